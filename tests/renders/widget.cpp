// The agents, sessions and commits tabs of a window on the demo home, and
// their menus, light and dark, in Korean and English.
#include "widget/widget.h"
#include "feed/rows.h"
#include "foundation/i18n.h"
#include "handoff/localmenus.h"
#include "kit/menuview.h"
#include "render.h"
#include "widgetfixture.h"

#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// A file that cannot be opened gives empty bytes and no error here; SetUp judges the outcome by
// what the decoders return.
QByteArray demoFile(const QString& name) {
    QFile f(QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window on the demo home's sessions, agents and commits.
class WidgetRenders : public test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        w = new Widget();
        Decoded<Ops> ops = decodeOps(demoFile(u"ops.json"_s));
        Decoded<AgentsFile> agents = decodeAgents(demoFile(u"agents.json"_s));
        // Checked before the values are dereferenced. They are then put straight into the window
        // through the probe, so no collector has to run.
        ASSERT_TRUE(ops && agents);
        test::probe(w).ops() = *ops.value;
        test::probe(w).agents() = *agents.value;
    }
    // Builds the rows from the window's state at the moment of the call, so a test can change that
    // state and call again for a different list.
    QList<RowRef> tabRows(Tab tab) {
        OtherRows o;
        w->fillLocalRows(o);
        FeedView view;
        view.snap = &w->snapshots();
        return rows(tab, view, nullptr, o);
    }
    // Needs at least one live session in the demo data, as first() on an empty list is not
    // allowed.
    Session firstLive() const { return w->liveSessions().first(); }

    Widget* w = nullptr;
};

TEST_F(WidgetRenders, LocalTabsAndTheirMenus) {
    // A copy, because the window's own agents are cleared and put back in each language.
    const Opt<AgentsFile> saved = test::probe(w).agents();
    for (const bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        const QString lang = english ? u"-en"_s : u"-ko"_s;
        EXPECT_TRUE(test::saveCards(u"local-agents"_s + lang, tabRows(Tab::Agents)));
        // Six rows at most keep the picture short; mid() gives fewer when there are fewer.
        EXPECT_TRUE(test::saveCards(u"local-commits"_s + lang, tabRows(Tab::Commits).mid(0, 6)));
        // Without agents the same tab is drawn from sessions. The agents must be back before the
        // menus are built, since localView reads the same snapshots.
        test::probe(w).agents().reset();
        EXPECT_TRUE(test::saveCards(u"local-sessions"_s + lang, tabRows(Tab::Agents)));
        test::probe(w).agents() = saved;

        const LocalView view = localView(w->snapshots(), std::nullopt, std::nullopt);
        // The repository comes from a live session, so the item belongs to a place the demo has
        // sessions in.
        const Item it = [&] {
            Item i;
            i.key = u"k"_s;
            i.kind = u"PR"_s;
            i.repo = firstLive().repo.value_or(QString());
            i.title = u"가상 스크롤"_s;
            i.url = u"https://github.com/"_s + i.repo + u"/pull/7"_s;
            return i;
        }();
        const QList<QPair<QString, Menu>> menus{
            {u"local-agent-menu"_s, agentMenu(saved->agents.first(), view, w)},
            {u"local-session-menu"_s, sessionRowMenu(firstLive(), view, w)},
            {u"local-chooser-menu"_s,
             w->sessionMenu(firstLive().cwd, firstLive().repo.value_or(QString()), {}, u"PR · x"_s,
                            {})},
            {u"local-handoff-menu"_s, w->handoffMenu(it)},
        };
        for (const auto& [name, menu] : menus) {
            // The menu has no parent, so it is owned here and freed after its two pictures.
            std::unique_ptr<QMenu> q(buildMenu(menu, nullptr));
            // The menu is never shown, so its style and size are settled by hand. Polishing comes
            // first because the style decides how large the entries are.
            q->ensurePolished();
            q->adjustSize();
            for (const bool dark : {false, true})
                EXPECT_TRUE(QFile::exists(test::saveRender(q.get(), name + lang, dark)));
        }
    }
    // Puts the shared language back to Korean for later tests.
    I18n::reset(false, std::nullopt);
}

} // namespace
} // namespace quill
