/*
 * Turns one agent session and the current local view into a card: texts, chips, filter flags, sort
 * weight, search text and the handlers behind a click, the menu and the pill. Everything but the
 * handlers is computed once, up front. The handlers run later, so they hold copies of the agent
 * and a guarded host reference, and do nothing once the host is gone.
 */
#include "agentrows.h"

#include "foundation/i18n.h"
#include "foundation/numbers.h"
#include "foundation/text.h"
#include "handoff/target.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

// No count weighs 0, like a count below a thousand: 950 tokens give 0, 12,000 give 12.
qint64 agentWeight(const Opt<double>& week) {
    return week ? satInt(*week / 1000.0) : 0;
}

RowRef agentRow(const AgentInfo& a, const LocalView& view, LocalHost* host) {
    const HarnessStyle style = harnessStyle(a.harness);
    const QString project = localProject(a);
    const QString harness = harnessNameIn(view.harnesses, a.harness);
    const Opt<QString> model = shortModel(a.model);
    // The harness name always leads; a missing or empty model or mode is left out, so no separator
    // stands alone.
    QStringList meta{verbatim(harness)};
    for (const Opt<QString>& part : {model, a.mode})
        if (part && !part->isEmpty()) meta << verbatim(*part);
    auto row =
        std::make_shared<Row>(u"a:"_s + a.id, project, Leading::Symbol{style.symbol, style.color},
                              meta.join(u" · "_s), a.name);
    // A time past any calendar is no time at all.
    if (a.last && std::isfinite(*a.last) && *a.last > 0) row->date = dateFromEpoch(*a.last);

    // Any status other than busy or ended, unknown ones included, shows as idle.
    if (a.status == u"busy"_s) {
        row->chips.append({u"작업 중"_s, SysColor::Green});
        row->flags.insert(u"busy"_s);
    } else if (a.status == u"ended"_s) {
        row->chips.append({u"종료"_s, SysColor::Gray});
        row->flags.insert(u"ended"_s);
    } else {
        row->chips.append({u"대기"_s, SysColor::Gray});
        row->flags.insert(u"idle"_s);
    }
    // At most one token chip: the week's count appears only when today's is missing or not
    // positive.
    if (a.today && *a.today > 0)
        row->chips.append({u"오늘 "_s + fmtTok(a.today), SysColor::Purple});
    else if (a.week && *a.week > 0)
        row->chips.append({u"7일 "_s + fmtTok(a.week), SysColor::Purple});

    const qint64 commits = a.commits.value_or(0), tasks = a.tasks.value_or(0),
                 dirty = a.dirty.value_or(0), ahead = a.ahead.value_or(0),
                 pending = a.pending.value_or(0);
    if (commits > 0) row->chips.append({u"커밋 "_s + QString::number(commits), SysColor::Indigo});
    if (tasks > 0) row->chips.append({u"맡긴 일 "_s + QString::number(tasks), SysColor::Blue});
    if (dirty > 0) row->chips.append({u"변경 "_s + QString::number(dirty), SysColor::Orange});
    if (ahead > 0)
        row->chips.append({u"안 올린 커밋 "_s + QString::number(ahead), SysColor::Orange});
    if (pending > 0)
        row->chips.append({u"전달 대기 "_s + QString::number(pending), SysColor::Blue});
    // One flag stands for local changes, unpushed commits and pending deliveries together; the sum
    // saturates instead of overflowing.
    if (satAdd(satAdd(dirty, ahead), pending) > 0) row->flags.insert(u"dirty"_s);

    row->weight = agentWeight(a.week);
    row->facets = {{u"harness"_s, harness}, {u"model"_s, model.value_or(u"모름"_s)}};
    // Lower-cased as a whole, so text looked up in it must be lower-cased too.
    row->haystack = QStringList{a.name,  a.cwd.value_or(QString()),   a.branch.value_or(QString()),
                                project, a.model.value_or(QString()), harness,
                                a.id}
                        .join(u' ')
                        .toLower();

    const HostRef ref(host);
    row->open = [ref, a](QObject*, QMouseEvent*) {
        if (LocalHost* h = ref.get()) h->showAgent(a);
    };
    // Built each time it is asked for, with the captured view passed through currentView and the
    // host of that moment.
    row->menu = [ref, a, view]() -> Menu {
        LocalHost* h = ref.get();
        if (!h) return {};
        return agentMenu(a, currentView(view, *h), h);
    };

    // The first live session with the agent's id wins over the reported status: an agent marked
    // ended that still has one is offered work, not a resume.
    Opt<Session> live;
    for (const Session& s : view.live)
        if (s.id && *s.id == a.id) {
            live = s;
            break;
        }
    if (live) {
        row->actions.append({u"맡기기"_s, u"sparkles"_s, [ref, s = *live](QObject*) {
                                 if (LocalHost* h = ref.get()) assignToSession(s, h);
                             }});
    } else if (a.status == u"ended"_s && a.cwd && canResume(a, view.harnesses)) {
        // Resuming needs the ended status, a known folder and a harness that canResume accepts;
        // otherwise the card has no pill.
        row->actions.append(
            {u"이어서"_s, u"arrow.uturn.forward"_s, [ref, a, harnesses = view.harnesses](QObject*) {
                 if (LocalHost* h = ref.get()) resumeAgent(a, harnesses, h);
             }});
    }
    return row;
}

} // namespace quill
