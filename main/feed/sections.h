#pragma once

#include "foundation/tab.h"
#include "kit/row.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

// Ordering a tab's shown rows and splitting them into titled sections.
namespace quill {

struct Section {
    // Korean, a project title, or empty: one untitled section is a plain list.
    QString title{};
    // The project key of a project group.
    Opt<QString> subtitle{};
    QList<RowRef> rows{};
};

struct SectionContext {
    QDateTime now{};
    // Where "today" and "yesterday" are decided.
    QTimeZone zone = QTimeZone::systemTimeZone();
    // Keys of the pinned items, most recently pinned first.
    QStringList pinKeys{};
    // The signed-in login, for short project names.
    QString me{};
    // Whose rules order names; the interface language's.
    QLocale locale{};
    // Asked every few thousand rows while a large list is ordered by time:
    // once it says so the ordering ends and gives no sections.
    StopCheck stop{};
};

// The collation locale of the interface language.
QLocale collationLocale(bool english);

// Sorts and groups. The only change to the rows: rows of a project group
// stop showing their project. None when `ctx.stop` ended it.
QList<Section> sections(const QList<RowRef>& rows, Tab tab, qint64 sort, const SectionContext& ctx);

// The date group of one date: "오늘", "어제", "이번 주", "이전" or "날짜 없음".
QString dateGroup(const Opt<QDateTime>& date, const QDateTime& now, const QTimeZone& zone);

} // namespace quill
