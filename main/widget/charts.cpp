/*
 * Works out a tab's overview cards as plain data, without making any widgets. chartData picks one
 * builder by the tab, and the builder reads the snapshots and returns its cards in display order.
 * Records are placed on a seven-day axis through Days and counted either in a matrix indexed by
 * day and then series, or in an OrderedTally when keys have to be ranked. A legend and the columns
 * it names are tied only by position, so the two must change together.
 */
#include "charts.h"

#include "foundation/harness.h"
#include "foundation/numbers.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "projects/dayaxis.h"
#include "projects/matching.h"

#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

using Matrix = QList<QList<double>>;

// Seven rows whatever the column count, so a day index from Days can pick a row directly.
Matrix zeros(qsizetype columns) {
    return Matrix(7, QList<double>(columns, 0.0));
}

// The axis day of a record's time; none when it has no day on the axis.
class Days final {
public:
    // The clock and zone are fixed here, so one chart measures all its records against the same
    // moment.
    explicit Days(const ChartInput& in) : now_(in.now), tz_(in.tz) {}
    Opt<int> of(const Opt<QString>& time) const { return dayIndex(parseDate(time), now_, tz_); }

private:
    QDateTime now_;
    QTimeZone tz_;
};

// Counts per key in the order the keys first came; ranking is a stable sort
// over that order, so equal counts keep it.
template <class V> class OrderedTally final {
public:
    // `start` matters only on a key's first arrival; later calls return the stored value. The
    // reference points into entries_, so use it before the next call, which may append and move
    // the entries.
    V& at(const QString& key, const V& start) {
        auto it = index_.constFind(key);
        if (it == index_.constEnd()) {
            // The size before the append is the position the new entry is about to take.
            it = index_.insert(key, entries_.size());
            entries_.append({key, start});
        }
        return entries_[*it].second;
    }
    bool isEmpty() const { return entries_.isEmpty(); }
    // Sorts a copy, heaviest first. entries_ must keep its arrival order, because index_ holds
    // positions in it.
    template <class Weight> QList<std::pair<QString, V>> ranked(Weight weight) const {
        QList<std::pair<QString, V>> out = entries_;
        std::stable_sort(out.begin(), out.end(), [&](const auto& a, const auto& b) {
            return weight(a.second) > weight(b.second);
        });
        return out;
    }

private:
    QHash<QString, qsizetype> index_;
    QList<std::pair<QString, V>> entries_;
};

double total(const Matrix& m) {
    double t = 0;
    for (const QList<double>& row : m)
        for (double v : row)
            t += v;
    return t;
}

QList<ChartData> sentCharts(const Snapshots& snap, const ChartInput& in) {
    // Without a feed or a sent list this is empty: the progress card is then left out, while the
    // bar card is still made, all zeros.
    const QList<Item> sent =
        snap.feed && snap.feed->sent ? inProject(*snap.feed->sent, in.project) : QList<Item>();
    QList<ChartData> out;

    // A PR or issue lands in at most one of these groups, tested in order: no longer open,
    // answered, waiting. The open segment is what remains, so the four segments add up to `mine`:
    // of 10 items with 4 done, 2 replied and 1 waiting, 3 are open.
    qint64 mine = 0, done = 0, replied = 0, waiting = 0;
    for (const Item& i : sent) {
        if (i.kind != u"PR"_s && i.kind != u"이슈"_s) continue;
        ++mine;
        const bool answered = hasFlag(i, u"reply"_s) || hasFlag(i, u"attention"_s);
        if (!hasFlag(i, u"open"_s))
            ++done;
        else if (answered)
            ++replied;
        else if (hasFlag(i, u"waiting"_s))
            ++waiting;
    }
    // Besides dropping an empty card, this keeps `mine` from being a zero divisor.
    if (mine > 0) {
        // Truncated: two of three done is 66, not 67.
        const qint64 pct = done * 100 / mine;
        out.append(ProgressData{
            u"내 PR·이슈 진행"_s,
            QString::number(pct) + u"% 마무리"_s,
            {{u"마무리"_s, done, Tint(SysColor::Purple)},
             {u"답 옴"_s, replied, Tint(SysColor::Blue)},
             {u"기다리는 중"_s, waiting, Tint(SysColor::Orange)},
             {u"열림"_s, mine - done - replied - waiting, Tint(SysColor::Green, 0.6)}}});
    }

    // The position in this list is the matrix column, and the legend below follows the same order.
    // Column 4 takes every kind not listed.
    static const QStringList kinds{u"PR"_s, u"리뷰"_s, u"댓글"_s, u"이슈"_s};
    const Days days(in);
    Matrix m = zeros(5);
    for (const Item& i : sent) {
        const Opt<int> d = days.of(i.time);
        // The bars leave out items without a day on the axis; the progress counts above take sent
        // items of any age.
        if (!d) continue;
        const qsizetype k = kinds.indexOf(i.kind);
        m[*d][k < 0 ? 4 : k] += 1;
    }
    out.append(BarData{u"내가 보낸 것 · 7일"_s,
                       countNote(m),
                       {{u"PR"_s, Tint(SysColor::Green)},
                        {u"리뷰"_s, Tint(SysColor::Orange)},
                        {u"댓글"_s, Tint(SysColor::Teal)},
                        {u"이슈"_s, Tint(SysColor::Pink)},
                        {u"기타"_s, Tint(SysColor::Gray)}},
                       dayLabels(in.now, in.tz, in.english),
                       m,
                       ChartFormat::Count});
    return out;
}

QList<ChartData> teamCharts(const Snapshots& snap, const ChartInput& in) {
    const QList<Item> team = snap.feed ? inProject(snap.feed->team, in.project) : QList<Item>();
    const Days days(in);
    // Bots count nowhere, not even among everyone else.
    auto counted = [&](const Item& i) -> Opt<int> {
        // Items without an author stop here too, which is why the callers may dereference `who`
        // once they have a day.
        if (!i.who || i.who->endsWith(u"[bot]"_s)) return std::nullopt;
        return days.of(i.time);
    };

    // Two passes are needed: the columns cannot be filled until the week's busiest authors are
    // known.
    OrderedTally<qint64> tally;
    for (const Item& i : team)
        if (counted(i)) tally.at(*i.who, 0) += 1;
    QStringList top;
    for (const auto& [login, n] : tally.ranked([](qint64 n) { return n; })) {
        // The limit matches the four colours below, which are indexed by position in `top`.
        if (top.size() == 4) break;
        top.append(login);
    }

    // The extra last column collects everyone outside `top` and pairs with the last legend entry.
    // With two authors there are three columns; with none, just that one.
    Matrix m = zeros(top.size() + 1);
    for (const Item& i : team) {
        const Opt<int> d = counted(i);
        if (!d) continue;
        const qsizetype k = top.indexOf(*i.who);
        m[*d][k < 0 ? top.size() : k] += 1;
    }
    static const QList<SysColor> colors{SysColor::Blue, SysColor::Green, SysColor::Orange,
                                        SysColor::Pink};
    QList<LegendEntry> legend;
    for (qsizetype k = 0; k < top.size(); ++k)
        legend.append({top[k], Tint(colors[k])});
    legend.append({u"그 외"_s, Tint(SysColor::Gray)});

    return {workSummary(snap.feed, in.me, in.project),
            BarData{u"팀원별 활동 · 7일"_s, countNote(m), legend,
                    dayLabels(in.now, in.tz, in.english), m, ChartFormat::Count}};
}

QList<ChartData> agentCharts(const Snapshots& snap, const ChartInput& in) {
    // A missing snapshot gives no cards, but one without agents still gives a token card of zeros.
    if (!snap.agents) return {};
    const QList<AgentInfo> agents = inProject(snap.agents->agents, in.project);

    QStringList harnesses;
    // Only harnesses found among the agents get a column, and the fixed order keeps the stacking
    // independent of the order of the agents.
    for (const QString& id : {u"claude"_s, u"codex"_s, u"gemini"_s})
        if (std::any_of(agents.cbegin(), agents.cend(),
                        [&](const AgentInfo& a) { return a.harness == id; }))
            harnesses.append(id);

    // At least one column, so the rows are not empty when none of the three harnesses is present.
    Matrix m = zeros(std::max<qsizetype>(1, harnesses.size()));
    for (const AgentInfo& a : agents) {
        const qsizetype k = harnesses.indexOf(a.harness);
        // A list of any other length cannot be lined up with the days, so it is skipped whole.
        // Such an agent can still be ranked below, which goes by `week` and not by `d7`.
        if (k < 0 || !a.d7 || a.d7->size() != 7) continue;
        for (int j = 0; j < 7; ++j)
            m[j][k] += finiteOr0(a.d7->at(j));
    }
    QList<LegendEntry> legend;
    for (const QString& id : harnesses)
        legend.append({harnessName(id), Tint(harnessStyle(id).color)});
    double today = 0;
    // Row 6 is the last of the seven days, the one the note calls today.
    for (double v : m[6])
        today += v;
    QList<ChartData> out{BarData{
        u"에이전트 토큰 · 7일"_s, u"오늘 "_s + fmtTok(today) + u" · 7일 "_s + fmtTok(total(m)),
        legend, dayLabels(in.now, in.tz, in.english), m, ChartFormat::Tokens}};

    // A week that is not a finite positive number is no use.
    auto week = [](const AgentInfo& a) { return finiteOr0(a.week.value_or(0)); };
    QList<AgentInfo> busy;
    for (const AgentInfo& a : agents)
        if (week(a) > 0) busy.append(a);
    if (busy.isEmpty()) return out;
    // Agents with equal weeks keep the snapshot's order, which also decides who makes the five
    // rows.
    std::stable_sort(busy.begin(), busy.end(),
                     [&](const AgentInfo& a, const AgentInfo& b) { return week(a) > week(b); });
    QList<HBarRow> rows;
    for (qsizetype i = 0; i < std::min<qsizetype>(5, busy.size()); ++i)
        rows.append({busy[i].name, Tint(harnessStyle(busy[i].harness).color), {week(busy[i])}});
    out.append(
        HBarData{u"토큰 많이 쓴 에이전트 · 7일"_s, QString(), {}, rows, ChartFormat::Tokens});
    return out;
}

QList<ChartData> commitCharts(const Snapshots& snap, const ChartInput& in) {
    const QList<Commit> commits =
        snap.ops ? inProject(snap.ops->commits, in.project) : QList<Commit>();
    const Days days(in);
    Matrix m = zeros(2);
    for (const Commit& c : commits) {
        const Opt<int> d = days.of(c.time);
        if (!d) continue;
        // Only the state "local" goes to the second column; any other state counts in the first.
        m[*d][c.state == u"local"_s ? 1 : 0] += 1;
    }
    return {BarData{u"AI 커밋 · 7일"_s,
                    countNote(m),
                    {{u"올림"_s, Tint(SysColor::Indigo)}, {u"안 올림"_s, Tint(SysColor::Orange)}},
                    dayLabels(in.now, in.tz, in.english),
                    m,
                    ChartFormat::Count}};
}

// Every project, whatever the window's scope.
QList<ChartData> projectCharts(const Snapshots& snap, const ChartInput& in) {
    const Days days(in);
    OrderedTally<QList<double>> tally;
    // A record without a key or a day is dropped before it can create an entry, so an empty tally
    // means nothing was counted at all. Columns are 0 for team items, 1 for sent ones and 2 for
    // commits, as in the legend below.
    auto count = [&](const QString& key, const Opt<QString>& time, int column) {
        if (key.isEmpty() || !days.of(time)) return;
        tally.at(key, QList<double>(3, 0.0))[column] += 1;
    };
    if (snap.feed) {
        for (const Item& i : snap.feed->team)
            count(i.repo, i.time, 0);
        if (snap.feed->sent)
            for (const Item& i : *snap.feed->sent)
                count(i.repo, i.time, 1);
    }
    // A commit without a repository is passed on with an empty key, which `count` drops.
    if (snap.ops)
        for (const Commit& c : snap.ops->commits)
            count(c.repo.value_or(QString()), c.time, 2);
    if (tally.isEmpty()) return {};

    QList<HBarRow> rows;
    // Projects rank by the sum of their three columns: 2 team items, 1 sent and 4 commits weigh 7.
    // Ties go to the project seen first, and team items are read before the others.
    for (const auto& [key, counts] :
         tally.ranked([](const QList<double>& c) { return c[0] + c[1] + c[2]; })) {
        if (rows.size() == 6) break;
        rows.append({shortRepo(key, in.me), Tint(projectColor(key)), counts});
    }
    return {HBarData{u"프로젝트별 활동 · 7일"_s,
                     QString(),
                     {{u"팀원"_s, Tint(SysColor::Teal)},
                      {u"나"_s, Tint(SysColor::Blue)},
                      {u"AI 커밋"_s, Tint(SysColor::Indigo)}},
                     rows,
                     ChartFormat::Count}};
}

} // namespace

QString formatValue(ChartFormat format, double value) {
    if (format == ChartFormat::Tokens) return fmtTok(value);
    return QString::number(satInt(value));
}

QString countNote(const QList<QList<double>>& values) {
    return QString::number(satInt(total(values))) + u"건"_s;
}

QString chartTitle(const ChartData& chart) {
    return std::visit(
        [](const auto& c) -> QString {
            // WorkSummary has no title member, so the other branch must be discarded at compile
            // time; a plain `if` would not build.
            if constexpr (std::is_same_v<std::decay_t<decltype(c)>, WorkSummary>)
                return u"업무 완료율 · 30일"_s;
            else
                return c.title;
        },
        chart);
}

QString chartNote(const ChartData& chart) {
    // This needs a `note` member in every type of the variant.
    return std::visit([](const auto& c) { return c.note; }, chart);
}

QList<ChartData> chartData(Tab tab, const Snapshots& snap, const ChartInput& in) {
    // This turns off the team's work summary as well, since it is one of the cards.
    if (!in.showCharts) return {};
    switch (tab) {
    case Tab::Inbox:
        break;
    case Tab::Sent:
        return sentCharts(snap, in);
    case Tab::Team:
        return teamCharts(snap, in);
    case Tab::Agents:
        return agentCharts(snap, in);
    case Tab::Commits:
        return commitCharts(snap, in);
    case Tab::Projects:
        return projectCharts(snap, in);
    }
    return {};
}

} // namespace quill
