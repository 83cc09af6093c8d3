/*
 * Each test writes lines to the widget's command file and checks what a real widget does with
 * them. There are two ways in: tickWith() goes through tick(), which decides whether the file may
 * run at all, while run() calls handleCommands() directly and so tests the commands themselves.
 * Effects are read from the widget, from the stored defaults and, through test::probe, from its
 * inner views. The state carries over from one run() to the next within a test, so many tables of
 * cases depend on the order of their rows.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "handoff/tasksheet.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "settings/onboarding.h"
#include "widget/widget.h"
#include "widgetfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <cmath>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// ---- The file and the commands, against a real widget

class CommandsTest : public test::WidgetFixture {
protected:
    // The preference and both record files are in place before the widget is built, because the
    // tests expect its feed and agents to be loaded without a further refresh.
    void SetUp() override {
        WidgetFixture::SetUp();
        defaults().set(u"devCommands"_s, true);
        QFile::copy(test::fixture(u"records/unread_full.json"_s), feedPath);
        QFile::copy(test::fixture(u"records/agents_full.json"_s), agentsPath);
        w = new Widget();
        w->show();
    }
    // Writes the command file as a script would, then lets a tick find it.
    void tickWith(const QByteArray& text, int mode = 0600) {
        // The mode matters here: tick() refuses a file that others may write, so 0600 is the
        // default and the refusal tests pass their own.
        test::writeFile(cmdPath, text, mode);
        w->tick();
    }
    // Runs lines directly, as the tick does once the file is trusted.
    void run(const QByteArray& text) {
        // The ASSERT below also proves that the file was used up, but a failure there leaves only
        // this helper, not the calling test.
        test::writeFile(cmdPath, text, 0600);
        w->handleCommands();
        ASSERT_FALSE(QFileInfo::exists(cmdPath));
    }
    // exists() follows links, so a link left behind with its target missing would look removed;
    // isSymLink() catches that case.
    bool gone() const { return !QFileInfo(cmdPath).exists() && !QFileInfo(cmdPath).isSymLink(); }
    // Frames count y upwards, so the top edge on the screen is y plus height.
    double top() const { return w->panelFrame().y() + w->panelFrame().height(); }

    Widget* w = nullptr;
};

TEST_F(CommandsTest, TickRunsATrustedFileAndRemovesIt) {
    // Four lines here do nothing: an unknown word, a mode without a number, a tab that is no
    // number and a blank one. The last line must still run.
    tickWith("bogus 1\nmode\ntab x\n\ntab 2\n");
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Team) << "bad lines do nothing, the rest still run";
    EXPECT_EQ(defaults().integer(u"tab"_s), 2);
    EXPECT_EQ(w->mode(), 0);
}

TEST_F(CommandsTest, DisabledFileIsRemovedWithoutEffect) {
    // Turned off after the widget was built, so the tick has to read the preference afresh. The
    // file goes even so, and cannot run later when the preference is turned on.
    defaults().set(u"devCommands"_s, false);
    tickWith("tab 3\n");
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
}

TEST_F(CommandsTest, LinkIsRemovedAndItsTargetKept) {
    const QString target = home.path() + u"/script"_s;
    // The target would pass every other check, being private and valid, so only the link itself
    // can be the reason for the refusal.
    test::writeFile(target, "tab 3\n", 0600);
    ASSERT_TRUE(QFile::link(target, cmdPath));
    w->tick();
    EXPECT_TRUE(gone());
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
}

TEST_F(CommandsTest, UntrustedOrUnreadableFileIsRemovedUnread) {
    // Every text begins with a valid "tab 3", so running even a part of the file would leave the
    // Inbox. The bad bytes come after it: the whole text has to be checked before the first line
    // runs.
    struct Case {
        int mode;
        QByteArray text;
    } cases[] = {
        {0620, "tab 3\n"},               // group-writable
        {0602, "tab 3\n"},               // world-writable
        {0600, "tab 3\n\xff\xfe tab\n"}, // not UTF-8
        {0600, "tab 3\n\xed\xa0\x80\n"}, // an encoded surrogate
    };
    for (const Case& c : cases) {
        tickWith(c.text, c.mode);
        EXPECT_TRUE(gone()) << std::oct << c.mode;
        EXPECT_EQ(w->currentTab(), Tab::Inbox) << std::oct << c.mode;
    }
}

// A file that cannot be removed (a read-only state folder) runs once, and
// again only once it changed.
TEST_F(CommandsTest, AFileThatCannotBeRemovedRunsOnceUntilItChanges) {
    // How many of four ticks ran the file while the folder was read-only.
    const auto runsOf = [&](const QByteArray& text) -> Opt<int> {
        test::writeFile(cmdPath, text, 0600);
        const test::ReadOnlyFolder locked(home.state());
        if (!locked.held()) return std::nullopt;
        int runs = 0;
        // The probe key is removed after each tick, so finding it again means the file ran again.
        // One run in four ticks gives 1; a file run at every tick would give 4.
        for (int i = 0; i < 4; ++i) {
            w->tick();
            EXPECT_TRUE(QFileInfo::exists(cmdPath)) << "the folder keeps it";
            if (defaults().has(u"probe"_s)) ++runs;
            defaults().remove(u"probe"_s);
        }
        return runs;
    };
    const Opt<int> first = runsOf("set probe 1\n");
    // The lock may not hold, for instance for root, who is not bound by the folder's permission
    // bits.
    if (!first) GTEST_SKIP() << "cannot make the state folder read-only here";
    EXPECT_EQ(first, 1);
    // The new text is also one byte longer, so the change shows in the file's size as well as in
    // its content.
    EXPECT_EQ(runsOf("set probe 22\n"), 1) << "rewritten in place: a new command";
    // Refused files are remembered too: a link is looked at once.
    QFile::remove(cmdPath);
    test::writeFile(home.path() + u"/script"_s, "set probe 3\n", 0600);
    ASSERT_TRUE(QFile::link(home.path() + u"/script"_s, cmdPath));
    {
        // The scope ends the lock before the last tick, which needs a writable folder to remove
        // the link.
        const test::ReadOnlyFolder locked(home.state());
        for (int i = 0; i < 2; ++i)
            w->tick();
        EXPECT_FALSE(defaults().has(u"probe"_s));
    }
    w->tick();
    EXPECT_TRUE(gone()) << "removed once the folder is writable again";
}

TEST_F(CommandsTest, WindowsLineEndsRun) {
    // The carriage return must not count as part of a word, or neither "show" nor the number 3
    // would be read as meant.
    tickWith("show\r\ntab 3\r\n");
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Agents);
}

TEST_F(CommandsTest, FileOver64KiBIsRemovedUnread) {
    // Padded with blank lines to the exact size; the command comes first.
    auto sized = [](qsizetype size) {
        // The command takes 6 bytes, so a size of 65537 adds 65531 line ends.
        QByteArray text = "tab 3\n";
        text.append(size - text.size(), '\n');
        return text;
    };
    tickWith(sized(65537));
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
    tickWith(sized(10 * 1024 * 1024));
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
    // The limit itself is still allowed: 65536 bytes run, 65537 do not. This case comes last
    // because it leaves the Inbox, which the refusals above rely on.
    tickWith(sized(65536));
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Agents);
}

TEST_F(CommandsTest, TabIsZeroBased) {
    run("tab 3");
    EXPECT_EQ(w->currentTab(), Tab::Agents);
    run("tab 0");
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
    EXPECT_EQ(defaults().integer(u"tab"_s), 0);
}

TEST_F(CommandsTest, OnlyTheWordOnSwitchesPinAndLock) {
    // Each row starts from the state the row before it left. "pin yes" and a bare "pin" follow a
    // "pin on", which shows that they switch it off rather than leave it alone.
    struct Case {
        const char* line;
        bool pinned, locked;
    } cases[] = {
        {"pin on", true, false},   {"pin", false, false},    {"pin on", true, false},
        {"pin yes", false, false}, {"lock on", false, true}, {"lock yes", false, false},
        {"lock on", false, true},  {"lock", false, false},
    };
    for (const Case& c : cases) {
        run(c.line);
        EXPECT_EQ(w->pinned(), c.pinned) << c.line;
        EXPECT_EQ(w->locked(), c.locked) << c.line;
    }
    run("pin on");
    EXPECT_EQ(test::probe(w).pinBtn()->toolTip(), u"고정 해제"_s) << "the pin button follows";
}

TEST_F(CommandsTest, ModeAndAnchorAreClamped) {
    // The rows build on each other. Mode is held to 0..2 and anchor to 0..4, so "mode 7" gives 2
    // and "anchor -3" gives 0. A missing or unreadable number is not taken as 0: "mode x" keeps
    // the 2, and a bare "anchor" keeps the 2 set before it.
    struct Case {
        const char* line;
        int mode, anchor;
    } cases[] = {
        {"mode 7", 2, 0},   {"mode x", 2, 0},    {"mode -1", 0, 0},  {"mode 1", 1, 0},
        {"anchor 9", 1, 4}, {"anchor -3", 1, 0}, {"anchor 2", 1, 2}, {"anchor", 1, 2},
    };
    for (const Case& c : cases) {
        run(c.line);
        // A key not yet stored reads as 0, as the anchor does in the first rows.
        EXPECT_EQ(defaults().integer(u"mode"_s).value_or(0), c.mode) << c.line;
        EXPECT_EQ(defaults().integer(u"anchor"_s).value_or(0), c.anchor) << c.line;
    }
}

TEST_F(CommandsTest, AgentPicksByIndexWhenInRange) {
    ASSERT_TRUE(test::probe(w).agents().has_value());
    ASSERT_EQ(test::probe(w).agents()->agents.size(), 2);
    // With two agents the valid indexes are 0 and 1. An index outside them is refused, not
    // clamped, while a missing or unreadable one still opens an agent.
    struct Case {
        const char* line;
        bool opens;
    } cases[] = {
        {"agent 99", false}, {"agent -1", false}, {"agent 2", false},
        {"agent", true},     {"agent 1", true},   {"agent x", true},
    };
    for (const Case& c : cases) {
        // Hidden before each row, so a visible panel can only come from this command.
        test::probe(w).panel()->hide();
        run(c.line);
        EXPECT_EQ(w->panelVisible(), c.opens) << c.line;
    }
}

TEST_F(CommandsTest, CommandsNeedingDataDoNothingWithout) {
    // The first pass shows that these commands do open the panel when there is data; without it,
    // the check for a hidden panel below would prove little.
    const char* lines[] = {"reply", "review", "thread", "prform", "agent"};
    for (const char* line : lines) {
        test::probe(w).panel()->hide();
        run(line);
        EXPECT_TRUE(w->panelVisible()) << line << " finds its item in the fixtures";
    }
    test::probe(w).feed().reset();
    test::probe(w).agents().reset();
    test::probe(w).panel()->hide();
    run("reply\nreview\nthread\nprform\nagent\nnotifclick\nsheet\ntype hi\nprofile ../x");
    EXPECT_FALSE(w->panelVisible());
}

TEST_F(CommandsTest, SizeNeedsTwoNumbers) {
    // Half a size must store nothing, not even the valid width.
    run("size 300 abc");
    run("size 300");
    for (const QString& key : {u"width"_s, u"height"_s, u"autoHeight"_s})
        EXPECT_FALSE(defaults().has(key)) << key.toStdString();

    run("size 300 400");
    EXPECT_EQ(defaults().number(u"width"_s), 300);
    EXPECT_EQ(defaults().number(u"height"_s), 400);
    // A size given by hand also ends the automatic height.
    EXPECT_EQ(defaults().boolean(u"autoHeight"_s), false);
    EXPECT_EQ(test::probe(w).panel()->size(), QSize(300, 400));
}

TEST_F(CommandsTest, WidthAndMove) {
    run("width 500");
    EXPECT_EQ(defaults().number(u"width"_s), 500);
    EXPECT_EQ(test::probe(w).panel()->width(), 500);
    run("move 100 500");
    EXPECT_EQ(defaults().number(u"posX"_s), 100);
    // posTop holds the top edge, not the frame's y, so it is compared with top().
    EXPECT_EQ(defaults().number(u"posTop"_s), 500);
    EXPECT_EQ(w->panelFrame().x(), 100);
    EXPECT_EQ(top(), 500);
    run("move 120 x");
    EXPECT_EQ(defaults().number(u"posX"_s), 100);
}

TEST_F(CommandsTest, DragByMovesPastThreePointsOnly) {
    run("move 100 500");
    const QRectF before = w->panelFrame();

    // Two points never reach the threshold: a click, which expands an icon.
    run("mode 2\ndragby 0 2");
    // The press counted as a click and brought the icon back to the full panel, with the stored
    // position untouched.
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(w->panelFrame().x(), before.x());
    EXPECT_EQ(defaults().number(u"posX"_s), 100);

    run("dragby 40 0");
    EXPECT_EQ(w->panelFrame().x(), before.x() + 40);
    EXPECT_EQ(defaults().number(u"posX"_s), before.x() + 40) << "the drag ended and stored";
    EXPECT_EQ(defaults().number(u"posTop"_s), 500);

    run("dragby 0 30");
    // The top was at 500 and y counts upwards in the frame, so 30 points down make it 470.
    EXPECT_EQ(top(), 470) << "DY counts downwards";
    EXPECT_EQ(defaults().number(u"posTop"_s), 470);

    run("lock on\ndragby 40 0");
    EXPECT_EQ(w->panelFrame().x(), before.x() + 40) << "a locked window stays";
}

TEST_F(CommandsTest, PressClicksTheViewUnderThePoint) {
    // The press takes panel coordinates, so a point inside the pin button is mapped to the panel
    // first.
    const QPointF at = test::probe(w).pinBtn()->mapTo(test::probe(w).panel(), QPointF(13, 13));
    ASSERT_FALSE(w->pinned());
    run(QStringLiteral("press %1 %2").arg(at.x()).arg(at.y()).toUtf8());
    EXPECT_TRUE(w->pinned());
    run(QStringLiteral("press %1 %2").arg(at.x()).arg(at.y()).toUtf8());
    EXPECT_FALSE(w->pinned());
    // A point outside the panel and one that is no number hit nothing. The window is unpinned
    // here, so a stray click on the button would show as pinned.
    run("press 5000 5000\npress x 3");
    EXPECT_FALSE(w->pinned());
}

TEST_F(CommandsTest, SearchJoinsTheWords) {
    // Runs of spaces count as one separator, and the words are joined again with single spaces.
    run("search  foo   bar");
    EXPECT_EQ(test::probe(w).search()->stringValue(), u"foo bar"_s);
    run("search");
    EXPECT_EQ(test::probe(w).search()->stringValue(), u""_s);
}

TEST_F(CommandsTest, SetTypesTheValueAndReappliesTheLook) {
    // The type follows from how the value is written: 2 is stored as an integer, 0.6 as a double,
    // false as a boolean and dark as text.
    struct Case {
        const char* line;
        const char* key;
        QMetaType::Type type;
    } cases[] = {
        {"set fontSize 2", "fontSize", QMetaType::LongLong},
        {"set bgOpacity 0.6", "bgOpacity", QMetaType::Double},
        {"set sound false", "sound", QMetaType::Bool},
        {"set theme dark", "theme", QMetaType::QString},
        {"set width 300", "width", QMetaType::LongLong},
    };
    for (const Case& c : cases) {
        run(c.line);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(defaults().object(key).toVariant().typeId(), c.type) << c.line;
    }
    // The font size 2 from the first row gives a scale of 1.1; removing the key below brings it
    // back to 1.0 at once.
    EXPECT_DOUBLE_EQ(M.fs, 1.1) << "the look was applied";
    EXPECT_EQ(defaults().object(u"theme"_s).toString(), u"dark"_s);

    run("set fontSize");
    EXPECT_EQ(defaults().integer(u"fontSize"_s), 2) << "a line without a value does nothing";
    run("unset fontSize");
    EXPECT_FALSE(defaults().has(u"fontSize"_s));
    EXPECT_DOUBLE_EQ(M.fs, 1.0);
}

TEST_F(CommandsTest, ConfirmOpensAndDismissCloses) {
    run("confirm");
    auto* sheet = qobject_cast<ConfirmSheet*>(Sheet::current());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->panel()->isVisible());
    run("dismiss");
    EXPECT_EQ(Sheet::current(), nullptr);
    // With no sheet open, a second dismiss must do nothing.
    run("dismiss");
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(CommandsTest, OnboardClampsTheStep) {
    run("onboard 9");
    auto* sheet = qobject_cast<OnboardingSheet*>(Sheet::current());
    ASSERT_NE(sheet, nullptr);
    // Steps run from 0 to 4, so 9 becomes 4 and, below, -2 becomes 0. Without a number an open
    // guide stays at its step.
    EXPECT_EQ(sheet->step, 4);
    run("onboard");
    EXPECT_EQ(Sheet::current(), sheet) << "an open guide is kept";
    EXPECT_EQ(sheet->step, 4);
    run("onboard -2");
    EXPECT_EQ(sheet->step, 0);
}

TEST_F(CommandsTest, ProjectWindowsOpenAndClose) {
    run("projwin a/b");
    // The first window is the primary one, so the project window is at index 1.
    ASSERT_EQ(windows().size(), 2);
    EXPECT_EQ(windows()[1]->fixedProject, u"a/b"_s);
    EXPECT_TRUE(windows()[1]->panelVisible());
    EXPECT_EQ(defaults().object(u"projectWindows"_s).toArray(), QJsonArray{u"a/b"_s});
    // Neither a project without a window nor a missing name may close a window.
    run("closeproj c/d\ncloseproj");
    EXPECT_EQ(windows().size(), 2);
    run("closeproj a/b");
    EXPECT_EQ(windows().size(), 1);
    EXPECT_EQ(defaults().object(u"projectWindows"_s).toArray(), QJsonArray{});
}

TEST_F(CommandsTest, SortFlagAndProjectFilters) {
    run("tab 1\nsort 2");
    // A TabState holds the facets, the flag and the sort, in this order. A bare "flag" clears the
    // flag, while "sort x" leaves the sort at 2. Each command changes the current tab only.
    EXPECT_EQ(w->state(Tab::Sent), (TabState{{}, std::nullopt, 2}));
    run("flag open");
    EXPECT_EQ(w->state(Tab::Sent), (TabState{{}, u"open"_s, 2}));
    run("flag\nsort x");
    EXPECT_EQ(w->state(Tab::Sent), (TabState{{}, std::nullopt, 2}));
    run("tab 0\nsort 1");
    EXPECT_EQ(w->state(Tab::Inbox), (TabState{{}, u"mine"_s, 1}))
        << "the inbox starts with its quick filter";
    EXPECT_TRUE(defaults().has(u"tabstate0"_s));

    run("project a/b");
    EXPECT_EQ(defaults().string(u"project"_s), u"a/b"_s);
    run("project");
    EXPECT_FALSE(defaults().has(u"project"_s));
}

TEST_F(CommandsTest, UnreadableFilterStateReadsAsTheDefault) {
    // The flag and sort here are well formed, but the facets are missing, so the whole state falls
    // back to the default and the sort of 1 is not kept. A missing flag, as in the second text, is
    // accepted.
    defaults().setData(u"tabstate2"_s, "{\"flag\": \"x\", \"sort\": 1}");
    EXPECT_EQ(w->state(Tab::Team), TabState{});
    defaults().setData(u"tabstate2"_s, "{\"facets\": {\"who\": \"jun\"}, \"sort\": 3}");
    EXPECT_EQ(w->state(Tab::Team), (TabState{{{u"who"_s, u"jun"_s}}, std::nullopt, 3}));
}

} // namespace
} // namespace quill

namespace quill {
namespace {

TEST_F(CommandsTest, NotificationClickAndTaskSheet) {
    // Starts on another tab with the panel hidden, so that the click has both to change.
    w->switchTab(Tab::Commits);
    test::probe(w).panel()->hide();
    run("notifclick");
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
    EXPECT_TRUE(w->panelVisible());
    ASSERT_TRUE(test::probe(w).selectedKey().has_value());
    EXPECT_FALSE(test::probe(w).selectedKey()->isEmpty());

    run("type");
    EXPECT_EQ(Sheet::current(), nullptr) << "nothing to type into";
    run("sheet");
    auto* sheet = qobject_cast<TaskSheet*>(Sheet::current());
    ASSERT_NE(sheet, nullptr) << "the task dialog for the first loud item";
    // Each "type" line adds its words on a new line of the text, with runs of spaces reduced to
    // one.
    run("type fix   the build\ntype  and test it");
    EXPECT_EQ(sheet->text()->toPlainText(), u"fix the build\nand test it"_s);
}

} // namespace
} // namespace quill

namespace quill {
namespace {

TEST_F(CommandsTest, FileOfAnotherUserIsRemovedUnread) {
    // Only root can give a file away; CI runs as root.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the file to another user";
    test::writeFile(cmdPath, "tab 3\n", 0600);
    // The file keeps its private mode and valid text, so its owner is the only ground for refusing
    // it. Root could still read it, so a failed read cannot be what keeps the tab at the Inbox.
    ASSERT_EQ(::chown(QFile::encodeName(cmdPath).constData(), 65534, 65534), 0);
    w->tick();
    EXPECT_TRUE(gone());
    EXPECT_EQ(w->currentTab(), Tab::Inbox);
}

} // namespace
} // namespace quill
