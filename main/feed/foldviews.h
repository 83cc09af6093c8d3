#pragma once

#include "feed/host.h"
#include "kit/view.h"

#include <QString>
#include <QStringList>

// The views that fold and unfold parts of the feed, and the empty view.
namespace quill {

class FoldHit;

// Stands in for a folded top panel; a click unfolds it.
Flipped* foldBar(const QString& title, const QString& note, const QString& key, double width,
                 FeedHost* host, QWidget* parent = nullptr);
// Lays a click target over the top of an open panel that folds it.
void addFoldHit(QWidget* panel, const QString& key, FeedHost* host);
Flipped* sectionHeader(const QString& title, const Opt<QString>& subtitle, qsizetype count,
                       double width, bool folded, QWidget* parent = nullptr);
// The click target over a header: folds or unfolds its section, or with Alt
// or Shift every section of `allKeys`.
FoldHit* addSectionHit(QWidget* header, const QString& key, const QStringList& allKeys, bool folded,
                       FeedHost* host);
// The strip above a long thread's replies; a click shows or hides the older ones.
FoldHit* threadStrip(const QRectF& frame, const QString& text, bool expanded, const QString& key,
                     FeedHost* host, QWidget* parent = nullptr);
Flipped* emptyView(const QString& text, const QString& symbol, double width,
                   QWidget* parent = nullptr);

} // namespace quill
