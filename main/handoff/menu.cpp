/*
 * Turns an item into a menu of hand-offs, and offers the same work without a menu. handoffMenu
 * asks for targets and scenarios once, lists the scenarios for the first target, then repeats them
 * in a submenu for each remaining one. Choosing a scenario goes straight to the host's handoff,
 * while a free instruction goes through the task dialog. handOffFirst and writeTask take these two
 * routes directly and need a live host on entry.
 */
#include "menu.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "handoff/delivery.h"
#include "handoff/scenario.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// One entry per scenario; choosing one hands the item to `target`.
QList<MenuEntry> scenarioEntries(const Item& item, const QList<Scenario>& list,
                                 const HandoffTarget& target, HandoffHost* host, bool boltFirst) {
    // The raw pointer is captured next to the weak reference and may be used only after testing
    // it. Item, scenario and target are copied, since the lists they come from end with the menu's
    // construction.
    const HostRef alive(host);
    QList<MenuEntry> out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const Scenario s = list[i];
        // The bolt marks the pair of first target and first scenario, the same pair that
        // handOffFirst runs.
        const Opt<QString> symbol =
            boltFirst && i == 0 ? Opt<QString>(u"bolt.fill"_s) : std::nullopt;
        MenuEntry e = menuItem(s.first, symbol, false, true, [alive, host, item, s, target] {
            if (alive) host->handoff(item, s, target);
        });
        // The instruction, in the language it is sent in.
        e.tooltip = s.second;
        out.append(e);
    }
    return out;
}

void sendItemTask(const Item& item, const Opt<Session>& session, const QString& heading,
                  HandoffHost* host) {
    const HostRef alive(host);
    // The item is marked read only after the dialog reports a sent task, and only if the window
    // still exists; cancelling leaves it unread.
    host->sendTask(payload(item), session, heading, QString(), [alive, host, item](bool sent) {
        if (sent && alive) host->markRead(item);
    });
}

} // namespace

QString itemHeading(const Item& item, const QString& me) {
    return item.kind + u" · "_s + verbatim(shortRepo(item.repo, me)) + u'\n' +
           verbatim(item.title.value_or(QString()));
}

QList<HandoffTarget> otherTargets(const QList<HandoffTarget>& targets, const Item& item,
                                  const HandoffContext& ctx) {
    // The first target is the primary one, shown by itself. mid(1) gives an empty list when there
    // is one target or none.
    QList<HandoffTarget> others = targets.mid(1);
    const Opt<HandoffTarget> primary =
        targets.isEmpty() ? std::nullopt : Opt<HandoffTarget>(targets.first());
    for (const HarnessChoice& h : ctx.installed) {
        // Only a new-session target covers a CLI; a running session of the same harness does not.
        // With targets [running claude, new codex] and both CLIs installed, codex is covered and a
        // new claude session is appended.
        const bool covered =
            (primary && primary->kind == 2 && primary->harness == h.id) ||
            std::any_of(others.cbegin(), others.cend(),
                        [&](const HandoffTarget& t) { return t.kind == 2 && t.harness == h.id; });
        if (covered) continue;
        HandoffTarget t;
        t.kind = 2;
        t.name = newSessionName(ctx.harnesses, h.id);
        t.harness = h.id;
        t.cwd = item.dir;
        others.append(t);
    }
    return others;
}

Menu handoffMenu(const Item& item, const HandoffContext& ctx, HandoffHost* host) {
    const QList<HandoffTarget> targets = handoffTargets(item, ctx);
    const QList<Scenario> list = scenarios(item);
    // handoffTargets always ends with a new-session target, so the list has a first element. The
    // reference points into `targets`, which must stay unchanged while it is used.
    const HandoffTarget& primary = targets.first();

    Menu menu;
    // The label is translated before the arrow joins it, as the submenus'
    // labels are, and kept from a second translation after.
    menu.append(headerItem(u"→ "_s + verbatim(T(targetLabel(primary, ctx.harnesses)))));
    menu.append(scenarioEntries(item, list, primary, host, true));
    menu.append(separatorItem());

    QList<MenuEntry> others;
    for (const HandoffTarget& t : otherTargets(targets, item, ctx))
        others.append(submenuItem(targetLabel(t, ctx.harnesses), harnessStyle(t.harness).symbol,
                                  scenarioEntries(item, list, t, host, false)));
    menu.append(submenuItem(u"다른 세션으로"_s, u"rectangle.stack"_s, others));

    const HostRef alive(host);
    // The session is looked up now: the menu lives only while it is open.
    const Opt<Session> session = relatedSession(item.repo, item.dir, ctx);
    const QString heading = itemHeading(item, ctx.me);
    menu.append(menuItem(u"지시 직접 적기…"_s, u"square.and.pencil"_s, false, true,
                         [alive, host, item, session, heading] {
                             if (alive) sendItemTask(item, session, heading, host);
                         }));
    return menu;
}

void handOffFirst(const Item& item, const HandoffContext& ctx, HandoffHost* host) {
    // Both first() calls rely on scenarios and handoffTargets never returning an empty list.
    host->handoff(item, scenarios(item).first(), handoffTargets(item, ctx).first());
}

void writeTask(const Item& item, const HandoffContext& ctx, HandoffHost* host) {
    sendItemTask(item, relatedSession(item.repo, item.dir, ctx), itemHeading(item, ctx.me), host);
}

} // namespace quill
