#pragma once

#include "records.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quill {

// Display metrics that scale fonts and size the feed cards.
struct Metrics {
    double fs = 1.0;
    double avatar = 36;
    double padV = 10;
    int bodyLines = 2;
    bool showAvatar = true;

    double textX() const { return showAvatar ? avatar + 14 + 11 : 40; }
    bool operator==(const Metrics&) const = default;
};

inline Metrics M;

// Metrics from the look preferences.
Metrics metricsFor(qint64 fontSize, qint64 density, bool showBody, bool showAvatar);
void updateMetrics();
// A point size scaled by the font scale, rounded to half points.
double scaledSize(double size, double fs);

namespace Prefs {

double num(const QString& key, double def);
qint64 integer(const QString& key, qint64 def);
bool flag(const QString& key, bool def);
// An undefined value removes the key.
void set(const QString& key, const QJsonValue& value);

double bgOpacity();
qint64 material();
qint64 theme();
qint64 density();
qint64 fontSize();
qint64 dockSide();
bool idleDim();
double idleAlpha();
bool sound();
bool showBody();
bool showAvatar();
bool showCharts();
qint64 timeStyle();
qint64 lang();
qint64 windowLevel();
qint64 accent();

const QStringList& lookKeys();
const QStringList& frameKeys();

QSet<QString> folded();
void toggleFold(const QString& name);

} // namespace Prefs

// Items pinned to the top of the feed, newest first; loaded once per process.
namespace PinStore {

const QList<Item>& items();
bool has(const QString& key);
void toggle(const Item& item);
void clear();
// Tests: forget the loaded list so the next use reads the store again.
void unload();

} // namespace PinStore

} // namespace quill
