#include "sections.h"

#include "foundation/process.h"

#include <QCollator>
#include <QHash>
#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

using Rows = QList<RowRef>;

// Today's and yesterday's calendar days in the zone as instants, found once
// per call, so each row costs two comparisons instead of a zone conversion.
class DayBounds {
public:
    DayBounds(const QDateTime& now, const QTimeZone& zone) {
        const QDate today = now.toTimeZone(zone).date();
        yesterday_ = today.addDays(-1).startOfDay(zone).toMSecsSinceEpoch();
        today_ = today.startOfDay(zone).toMSecsSinceEpoch();
        tomorrow_ = today.addDays(1).startOfDay(zone).toMSecsSinceEpoch();
        weekAgo_ = now.toMSecsSinceEpoch() - 604800LL * 1000;
    }

    QString group(const Opt<QDateTime>& date) const {
        if (!date || !date->isValid()) return u"날짜 없음"_s;
        const qint64 t = date->toMSecsSinceEpoch();
        if (t >= today_ && t < tomorrow_) return u"오늘"_s;
        if (t >= yesterday_ && t < today_) return u"어제"_s;
        // A rolling week, not the calendar's; the future lands here too.
        if (t > weekAgo_) return u"이번 주"_s;
        return u"이전"_s;
    }

private:
    qint64 yesterday_ = 0, today_ = 0, tomorrow_ = 0, weekAgo_ = 0;
};

// Undated rows count as the earliest moment.
bool newer(const RowRef& a, const RowRef& b) {
    if (!a->date) return false;
    if (!b->date) return true;
    return *a->date > *b->date;
}

// How many rows are ordered between two asks of the stop check.
constexpr qsizetype stopEvery = 4096;

// std::stable_sort's order, in runs of stopEvery sorted and then merged, so
// `stop` is asked between runs and merges; false when it said so.
template <class T, class Less> bool stableSort(QList<T>& v, Less less, const StopCheck& stop) {
    const qsizetype n = v.size();
    if (!stop || n <= stopEvery) {
        std::stable_sort(v.begin(), v.end(), less);
        return true;
    }
    for (qsizetype i = 0; i < n; i += stopEvery) {
        if (stop()) return false;
        std::stable_sort(v.begin() + i, v.begin() + std::min(n, i + stopEvery), less);
    }
    for (qsizetype w = stopEvery; w < n; w *= 2)
        for (qsizetype i = 0; i + w < n; i += 2 * w) {
            if (stop()) return false;
            std::inplace_merge(v.begin() + i, v.begin() + i + w, v.begin() + std::min(n, i + 2 * w),
                               less);
        }
    return true;
}

// Sorted by time as newer orders them, or reversed with undated rows as
// the latest moment, on one number a row:
// comparing dates is what sorting a large feed spent its time on.
// None when `stop` ended it.
Opt<Rows> byTime(const Rows& rows, bool newest, const StopCheck& stop) {
    constexpr qint64 undated = std::numeric_limits<qint64>::min();
    QList<std::pair<qint64, qsizetype>> keys;
    keys.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (stop && i % stopEvery == stopEvery - 1 && stop()) return std::nullopt;
        const Opt<QDateTime>& d = rows[i]->date;
        // An invalid date comes before every valid one and after no date.
        const qint64 t = !d ? undated : d->isValid() ? d->toMSecsSinceEpoch() : undated + 1;
        // Undated rows: the earliest moment newest first, the latest oldest first.
        keys.append({newest ? t
                            : (t == undated       ? std::numeric_limits<qint64>::max()
                               : t == undated + 1 ? undated
                                                  : t),
                     i});
    }
    const bool sorted = stableSort(
        keys,
        [newest](const auto& a, const auto& b) {
            return newest ? a.first > b.first : a.first < b.first;
        },
        stop);
    if (!sorted) return std::nullopt;
    Rows out;
    out.reserve(rows.size());
    for (const auto& k : keys)
        out.append(rows[k.second]);
    return out;
}

Rows newestFirst(const Rows& rows) {
    return *byTime(rows, true, {});
}

Rows byWeight(Rows rows) {
    std::stable_sort(rows.begin(), rows.end(),
                     [](const RowRef& a, const RowRef& b) { return a->weight > b->weight; });
    return rows;
}

Rows byWeightThenNewest(Rows rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const RowRef& a, const RowRef& b) {
        if (a->weight != b->weight) return a->weight > b->weight;
        return newer(a, b);
    });
    return rows;
}

// The file manager's order: case ignored, digit runs by value.
Rows byName(Rows rows, const QLocale& locale) {
    QCollator c(locale);
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    std::stable_sort(rows.begin(), rows.end(), [&c](const RowRef& a, const RowRef& b) {
        return c.compare(a->title, b->title) < 0;
    });
    return rows;
}

Rows pinOrder(Rows rows, const QStringList& pinKeys) {
    QHash<QString, qsizetype> at;
    for (qsizetype i = pinKeys.size(); i-- > 0;)
        at.insert(pinKeys[i], i);
    // A key missing from the list counts as the most recent pin.
    std::stable_sort(rows.begin(), rows.end(), [&at](const RowRef& a, const RowRef& b) {
        return at.value(a->key, 0) < at.value(b->key, 0);
    });
    return rows;
}

bool has(const RowRef& r, const QString& flag) {
    return r->flags.contains(flag);
}

Rows withFlag(const Rows& rows, const QString& flag, bool want = true) {
    Rows out;
    for (const RowRef& r : rows)
        if (has(r, flag) == want) out.append(r);
    return out;
}

void addIfAny(QList<Section>& out, const QString& title, const Rows& rows) {
    if (!rows.isEmpty()) out.append({title, std::nullopt, rows});
}

// Sections in the order their first row stands in `sorted`.
template <class Name> QList<Section> groupsInOrder(const Rows& sorted, Name name) {
    QList<Section> out;
    QHash<QString, qsizetype> index;
    // Sorted rows mostly go on in the group before them.
    qsizetype last = -1;
    for (const RowRef& r : sorted) {
        const QString n = name(r);
        if (last < 0 || out.at(last).title != n) {
            auto it = index.constFind(n);
            if (it == index.constEnd()) {
                it = index.insert(n, out.size());
                out.append({n, std::nullopt, {}});
            }
            last = *it;
        }
        out[last].rows.append(r);
    }
    return out;
}

QList<Section> projectGroups(const Rows& sorted, const QString& me) {
    QList<Section> groups = groupsInOrder(sorted, [](const RowRef& r) { return r->project; });
    for (Section& g : groups) {
        const QString project = g.title;
        QStringList kinds;
        QHash<QString, int> counts;
        for (RowRef& r : g.rows) {
            // The group's header names the project. Rows are kept from one
            // render to the next, so the card gets a copy without the chip.
            if (r->showProject) {
                r = std::make_shared<Row>(*r);
                r->showProject = false;
            }
            const QString kind = r->facets.value(u"kind"_s);
            if (kind.isEmpty()) continue;
            if (!counts.contains(kind)) kinds.append(kind);
            ++counts[kind];
        }
        // Equal counts keep the order the kinds were first met.
        std::stable_sort(kinds.begin(), kinds.end(), [&counts](const QString& a, const QString& b) {
            return counts[a] > counts[b];
        });
        QStringList parts;
        for (const QString& k : kinds)
            parts.append(k + u' ' + QString::number(counts[k]));
        g.title = shortRepo(project, me);
        if (!parts.isEmpty()) g.title += u"    "_s + parts.join(u" · "_s);
        g.subtitle = project;
    }
    return groups;
}

QList<Section> general(const Rows& rows, qint64 sort, const SectionContext& ctx) {
    const Opt<Rows> sorted = byTime(rows, sort != 1, ctx.stop);
    if (!sorted) return {};
    if (sort == 2) return projectGroups(*sorted, ctx.me);
    const DayBounds days(ctx.now, ctx.zone);
    return groupsInOrder(*sorted, [&days](const RowRef& r) { return days.group(r->date); });
}

QList<Section> agents(const Rows& rows, qint64 sort, const SectionContext& ctx) {
    QList<Section> out;
    switch (sort) {
    case 3:
        out.append({u"최근 7일 토큰 많은 순"_s, std::nullopt, byWeight(rows)});
        break;
    case 2: {
        const Rows sorted = newestFirst(rows);
        addIfAny(out, u"정리 필요"_s, withFlag(sorted, u"dirty"_s));
        addIfAny(out, u"정리됨"_s, withFlag(sorted, u"dirty"_s, false));
        break;
    }
    case 1:
        out.append({QString(), std::nullopt, byName(rows, ctx.locale)});
        break;
    default: {
        // A row lands in every state group whose flag it carries.
        const Rows sorted = newestFirst(rows);
        addIfAny(out, u"작업 중"_s, withFlag(sorted, u"busy"_s));
        addIfAny(out, u"대기"_s, withFlag(sorted, u"idle"_s));
        addIfAny(out, u"최근 종료 · 7일"_s, withFlag(sorted, u"ended"_s));
        break;
    }
    }
    return out;
}

QList<Section> projects(const Rows& rows, qint64 sort, const SectionContext& ctx) {
    const Rows sorted = sort == 2   ? byName(rows, ctx.locale)
                        : sort == 1 ? byWeightThenNewest(rows)
                                    : newestFirst(rows);
    const Rows pinned = withFlag(sorted, u"pinned"_s);
    if (pinned.isEmpty()) return {{QString(), std::nullopt, sorted}};
    QList<Section> out{{u"고정한 프로젝트"_s, std::nullopt, pinned}};
    addIfAny(out, u"나머지"_s, withFlag(sorted, u"pinned"_s, false));
    return out;
}

} // namespace

QLocale collationLocale(bool english) {
    return english ? QLocale(QLocale::English, QLocale::UnitedStates)
                   : QLocale(QLocale::Korean, QLocale::SouthKorea);
}

QString dateGroup(const Opt<QDateTime>& date, const QDateTime& now, const QTimeZone& zone) {
    return DayBounds(now, zone).group(date);
}

QList<Section> sections(const QList<RowRef>& rows, Tab tab, qint64 sort,
                        const SectionContext& ctx) {
    if (tab == Tab::Inbox || tab == Tab::Team) {
        const Rows pinned = withFlag(rows, u"pinned"_s);
        if (!pinned.isEmpty()) {
            QList<Section> out{{u"고정"_s, std::nullopt, pinOrder(pinned, ctx.pinKeys)}};
            for (Section& s : general(withFlag(rows, u"pinned"_s, false), sort, ctx)) {
                if (s.rows.isEmpty()) continue;
                if (s.title.isEmpty()) s.title = u"나머지"_s;
                out.append(std::move(s));
            }
            return out;
        }
    }
    if (tab == Tab::Projects) return projects(rows, sort, ctx);
    if (tab == Tab::Agents) return agents(rows, sort, ctx);
    return general(rows, sort, ctx);
}

} // namespace quill
