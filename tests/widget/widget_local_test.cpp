/*
 * Runs a primary window, filled from the demo home's sessions, agents and commits, through
 * hand-offs, terminal resumes, the task dialog and folder opening. SetUp decodes the demo files
 * straight into the window's snapshots, so the tests take expected names, ids and counts from
 * those same snapshots. What would leave the program is caught: URLs land in a list, and the
 * scripts and terminals are small files the tests write. Hand-offs and resumes run as child
 * processes, so their results are polled for in the footer, the store's read set or a log, and
 * children must end before a script file is rewritten.
 */
#include "banneritems.h"
#include "feed/rows.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "handoff/delivery.h"
#include "handoff/localmenus.h"
#include "handoff/tasksheet.h"
#include "kit/card.h"
#include "kit/controls.h"
#include "kit/menuview.h"
#include "kit/sheet.h"
#include "widget/widget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMenu>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// A file that cannot be opened gives an empty array without a word here; SetUp's check of the
// decoded values is what has to notice it.
QByteArray demoFile(const QString& name) {
    QFile f(QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A window on the demo home's sessions, agents and commits.
class LocalWidgetTest : public test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Answers true within the call, so the window takes every URL as opened unless a test sets
        // another opener.
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u;
            answer(true);
        });
        w = new Widget();
        Decoded<Ops> ops = decodeOps(demoFile(u"ops.json"_s));
        Decoded<AgentsFile> agents = decodeAgents(demoFile(u"agents.json"_s));
        // Has to come before the two assignments: they dereference the decoded values, and a
        // failed ASSERT leaves SetUp before that happens.
        ASSERT_TRUE(ops && agents);
        test::probe(w).ops() = *ops.value;
        test::probe(w).agents() = *agents.value;
    }
    // fillLocalRows puts the row sources into `o`, and rows() picks the ones the tab needs. The
    // view points at the window's own snapshots, so a change made to them through the probe counts
    // at the next call.
    QList<RowRef> tabRows(Tab tab) {
        OtherRows o;
        w->fillLocalRows(o);
        FeedView view;
        view.snap = &w->snapshots();
        return rows(tab, view, nullptr, o);
    }
    // Needs a live session in the demo data, as first() must not be called on an empty list.
    Session firstLive() const { return w->liveSessions().first(); }
    // A pull request on the session's repository.
    static Item prOf(const Session& s) {
        Item it;
        it.key = u"pr-7"_s;
        it.kind = u"PR"_s;
        // The session must have a repository, since the optional is dereferenced unchecked.
        it.repo = *s.repo;
        it.title = u"리뷰 요청"_s;
        it.url = u"https://github.com/"_s + it.repo + u"/pull/7"_s;
        return it;
    }

    Widget* w = nullptr;
    QList<QUrl> opened;
};

// A tab has one row for each entry of its list. Without agent data the agents tab falls back to
// the sessions, which is the second case.
TEST_F(LocalWidgetTest, AgentsSessionsAndCommitsTabsHaveACardEach) {
    struct Case {
        const char* name;
        Tab tab;
        bool agents;
        qsizetype want;
    };
    // The sizes are taken before the loop, because the second case empties the agents snapshot.
    const qsizetype agents = w->snapshots().agents->agents.size();
    const qsizetype sessions = w->snapshots().ops->sessions.size();
    const qsizetype commits = w->snapshots().ops->commits.size();
    const Case cases[] = {
        {"agents", Tab::Agents, true, agents},
        {"sessions without agent data", Tab::Agents, false, sessions},
        {"commits", Tab::Commits, true, commits},
    };
    const Opt<AgentsFile> saved = test::probe(w).agents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::probe(w).agents() = c.agents ? saved : std::nullopt;
        // Were a demo list empty, zero rows would match zero wanted and the case would prove
        // nothing.
        EXPECT_GT(c.want, 0);
        EXPECT_EQ(tabRows(c.tab).size(), c.want);
    }
    test::probe(w).agents() = saved;
}

TEST_F(LocalWidgetTest, HandoffMenuHandsTheItemToTheRelatedSession) {
    const Session s = firstLive();
    const Item it = prOf(s);
    tools.answer(u"hollisk.py"_s, "log line\n{\"how\": \"typed\"}\n");
    const Menu m = w->handoffMenu(it);
    ASSERT_GE(m.size(), 2);
    EXPECT_TRUE(m[0].header);
    ASSERT_TRUE(m[1].action);
    m[1].action();

    // The script is a child process, so its call is recorded some time after the action has
    // returned.
    ASSERT_TRUE(test::waitFor([&] { return !tools.calls(u"hollisk.py"_s).isEmpty(); }));
    const test::FakeTools::Call call = tools.calls(u"hollisk.py"_s).first();
    ASSERT_EQ(call.args.size(), 1);
    const QJsonObject p = QJsonDocument::fromJson(call.files.value(call.args.first())).object();
    EXPECT_EQ(p.value(u"deliver"_s), u"live"_s);
    EXPECT_EQ(p.value(u"session"_s), *s.id);
    EXPECT_EQ(p.value(u"key"_s), u"pr-7"_s);
    EXPECT_TRUE(test::waitFor([&] { return store().read().contains(u"pr-7"_s); }))
        << "read once the session took it";
    const QString answered = T(answerText(u"log line\n{\"how\": \"typed\"}"_s, s.name, m[1].title));
    // A terminal that is not found is said after the answer.
    EXPECT_TRUE(test::waitFor([&] { return test::probe(w).footer()->text().startsWith(answered); }))
        << qPrintable(test::probe(w).footer()->text());
    QFile::remove(call.args.first());
}

// From a card's menu or a banner's Continue, a running session's script
// runs the one way every hand-off does: the footer says how it ended, and
// the item stays unread.
TEST_F(LocalWidgetTest, AHandOffToARunningSessionSaysHowItsScriptEnded) {
    const Session s = firstLive();
    const Item it = prOf(s);
    // answerBanner gets no more than the item's key, so the item must be in the feed for the
    // banner road to find it.
    test::probe(w).feed() = test::feedOf({it});
    // Three ways to fail: exit status 3, death by SIGKILL, and exit status 0 with nothing printed.
    // The last shows that a good status alone is not taken as delivery; the script has to answer.
    const struct {
        const char* what;
        QByteArray script;
        QString failure;
    } ends[] = {
        {"an exit status", "import sys\nsys.exit(3)\n", u"넘기지 못함 · 스크립트 종료 상태 3"_s},
        {"killed by a signal", "import os, signal\nos.kill(os.getpid(), signal.SIGKILL)\n",
         u"넘기지 못함 · 스크립트가 비정상 종료됨"_s},
        {"a good end in silence", "", u"넘기지 못함 · 스크립트가 답하지 않음"_s},
    };
    const struct {
        const char* what;
        std::function<void()> go;
    } roads[] = {
        {"card menu",
         [&] {
             const Menu m = w->handoffMenu(it);
             ASSERT_GE(m.size(), 2);
             m[1].action();
         }},
        {"banner", [&] { w->answerBanner(it.key, u"continue"_s); }},
    };
    for (const auto& e : ends)
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(r.what) + ", " + e.what);
            test::writeFile(tools.tool(u"hollisk.py"_s), "#!/usr/bin/python3\n" + e.script, 0755);
            // Both roads expect the same failure text, so without this reset the second would
            // match what the first left in the footer.
            w->flash(u"-"_s);
            r.go();
            EXPECT_TRUE(test::waitFor(
                [&] { return test::probe(w).footer()->text().startsWith(e.failure); }, 10000))
                << qPrintable(test::probe(w).footer()->text());
            // The next round overwrites the script file, so this round's child has to be gone
            // first.
            ASSERT_TRUE(test::waitChildrenEnded());
            EXPECT_FALSE(store().read().contains(u"pr-7"_s));
        }
}

// A terminal that ends with a failure before it could show a window has
// resumed nothing: the next is tried, and with none left the footer names
// the ones tried instead of saying the session was resumed.
TEST_F(LocalWidgetTest, AResumedSessionIsSaidOnlyOnceATerminalOpened) {
    QTemporaryDir bin;
    test::EnvScope scope;
    // Limits the search through PATH to the temporary folder. Folders searched regardless of PATH
    // are dealt with below.
    scope.set("PATH", QFile::encodeName(bin.path()));
    const QString log = bin.path() + u"/log"_s;
    const auto standIn = [&](const QString& name, const QByteArray& status) {
        test::writeFile(bin.path() + u'/' + name,
                        "#!/bin/sh\necho " + name.toUtf8() + " >> \"" + QFile::encodeName(log) +
                            "\"\nexit " + status + "\n",
                        0755);
    };
    // Every terminal looked for is a stand-in; $TERMINAL's cannot open its
    // window (no session bus for it, say).
    const QStringList known{u"x-terminal-emulator"_s,
                            u"gnome-terminal"_s,
                            u"konsole"_s,
                            u"xfce4-terminal"_s,
                            u"kitty"_s,
                            u"alacritty"_s,
                            u"foot"_s,
                            u"wezterm"_s,
                            u"xterm"_s};
    // All start out failing. A name found at any other path is a real terminal, which would be
    // started on the desktop, so the test is skipped then.
    for (const QString& name : known) {
        standIn(name, "1");
        if (findExecutable(name) != bin.path() + u'/' + name)
            GTEST_SKIP() << "a terminal is installed in a fixed folder";
    }
    standIn(u"broken-term"_s, "1");
    scope.set("TERMINAL", "broken-term");
    // An ended session whose folder is here.
    Opt<AgentInfo> agent;
    // Works on copies of the agents. The folder is replaced by one that exists, and the first
    // agent that then has a resume command is taken.
    for (AgentInfo a : w->snapshots().agents->agents) {
        a.cwd = bin.path();
        if (!agent && resumeCommand(a, allHarnesses())) agent = a;
    }
    ASSERT_TRUE(agent);
    // With status 0 the second terminal ends the search, so two names are logged. With status 1
    // the search goes through $TERMINAL's and all nine known ones, in the order of the list.
    const struct {
        const char* what;
        QByteArray next;
        QString said;
        QByteArray ran;
    } cases[] = {
        {"the next one opens", "0", u"「"_s + agent->name + u"」 세션을 터미널에서 이어서 열었음"_s,
         "broken-term\nx-terminal-emulator\n"},
        {"none opens", "1", u"터미널을 열지 못함 · broken-term, "_s + known.join(u", "_s),
         "broken-term\n" + known.join(u'\n').toUtf8() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(log);
        standIn(u"x-terminal-emulator"_s, c.next);
        w->flash(u"-"_s);
        w->resumeAgent(*agent);
        // Read before any event is handled: the outcome hangs on how the terminal's process ends,
        // so the dash must still be there.
        EXPECT_EQ(test::probe(w).footer()->text(), u"-"_s) << "nothing is said before it is known";
        EXPECT_TRUE(test::waitFor([&] {
            return test::probe(w).footer()->text().startsWith(c.said);
        })) << qPrintable(test::probe(w).footer()->text());
        ASSERT_TRUE(test::waitChildrenEnded());
        EXPECT_EQ(test::readFile(log), c.ran);
    }
}

TEST_F(LocalWidgetTest, ChoosingASessionOpensTheTaskDialogAimedAtIt) {
    const Session s = firstLive();
    const Menu m = w->sessionMenu(s.cwd, s.repo.value_or(QString()),
                                  QJsonObject{{u"kind"_s, u"PR"_s}}, u"PR · app\n제목"_s, {});
    // Both conditions are needed, because an entry may carry the session's name and have no action
    // to call.
    auto chosen = std::find_if(m.cbegin(), m.cend(), [&](const MenuEntry& e) {
        return e.title.startsWith(s.name) && e.action;
    });
    ASSERT_NE(chosen, m.cend());
    chosen->action();
    auto* sheet = qobject_cast<TaskSheet*>(Sheet::current());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->target().session.has_value());
    EXPECT_EQ(sheet->target().session->id, s.id);
    EXPECT_TRUE(w->panelVisible());
}

TEST_F(LocalWidgetTest, FoldersOpenAndMenusPopUpThroughTheWindow) {
    QTemporaryDir dir;
    const QString failed = u"폴더를 열지 못함 · "_s + tilde(dir.path());
    w->openFolder(dir.path());
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    // Gives a failure message that should not exist the time to reach the footer before the
    // comparison.
    test::drainEvents();
    EXPECT_NE(test::probe(w).footer()->text(), failed);
    // A folder nothing opened is said in the footer.
    setUrlOpener([](const QUrl&, const std::function<void(bool)>& answer) { answer(false); });
    w->openFolder(dir.path());
    EXPECT_TRUE(test::waitFor([&] { return test::probe(w).footer()->text() == failed; }));

    w->show();
    w->popUpAt({menuItem(u"하나"_s)}, QPoint(300, 300));
    // The popup is polled for, and closed afterwards so that it does not stay open over what runs
    // next.
    ASSERT_TRUE(test::waitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QApplication::activePopupWidget()->close();
}

} // namespace
} // namespace quill
