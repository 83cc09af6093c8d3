#pragma once

#include "colors.h"
#include "records.h"

#include <QString>

// The agent CLIs that can take a handed-off item.
namespace quill {

const QList<HarnessDef>& builtinHarnesses();
// The custom definitions of harnesses.json; a file larger than this is
// refused unread.
inline constexpr qsizetype harnessFileBytes = 1 << 20;
QList<HarnessDef> customHarnesses();
QList<HarnessDef> allHarnesses();
Opt<HarnessDef> harnessDef(const QString& id);
Opt<QString> findBin(const QString& bin);

struct HarnessChoice {
    QString id;
    QString name;
    bool operator==(const HarnessChoice&) const = default;
};
QList<HarnessChoice> installedHarnesses();

QString harnessFor(const QString& projectKey);
QString harnessName(const QString& id);

struct HarnessStyle {
    QString symbol;
    SysColor color;
    bool operator==(const HarnessStyle&) const = default;
};
HarnessStyle harnessStyle(const QString& id);

Opt<QString> shortModel(const Opt<QString>& model);
QString fmtTok(const Opt<double>& tokens);

} // namespace quill
