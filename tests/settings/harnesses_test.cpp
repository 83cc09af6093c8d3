/*
 * Checks custom harnesses from form values through the stored JSON file to the picker that selects
 * one. The first tests cover plain functions: ids, form validation, list order and preference
 * keys. The HarnessFileTest cases then work on real files in a temporary home, with stub
 * executables standing in for installed tools. A save goes from harnessFromForm to
 * saveCustomHarness and is read back with customHarnesses or allHarnesses, and the form tests take
 * the same path through the add sheet. File content, permission bits and stored preferences are
 * checked as well as return values, because a refused save must leave the file as it was.
 */
#include "events.h"
#include "fakes.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "settings/agentdialogs.h"
#include "settings/harnesses.h"
#include "sheets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

QStringList ids(const QList<HarnessDef>& rows) {
    QStringList out;
    for (const auto& r : rows)
        out << r.id;
    return out;
}

// Uses lstat so that a link reports its own mode and not that of its target. The mask keeps the
// permission, set-id and sticky bits and drops the file type; -1 means the path does not exist or
// can't be examined.
int modeOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
    return int(st.st_mode & 07777);
}

// A file that can't be opened gives the same empty result as an empty one. Callers rely on this to
// compare a missing file before and after a save.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Goes through the real form code, so the id is derived from the name. Both arguments must be
// non-empty, or there is no definition to dereference.
HarnessDef def(const QString& name, const QString& bin = u"x"_s) {
    return *harnessFromForm({{u"name"_s, name}, {u"bin"_s, bin}}).def;
}

// Letters are lowercased, and a run of other characters becomes a single dash: "A.B__C" gives
// "a-b-c", with one dash for the two underscores. Nothing is trimmed, so "  Pi 2 " keeps a dash at
// both ends, and a name in Hangul shrinks to "-".
TEST(HarnessId, FromTheName) {
    struct Case {
        QString name;
        QString id;
    };
    const Case cases[] = {
        {u"My Agent"_s, u"my-agent"_s}, {u"A.B__C"_s, u"a-b-c"_s},   {u"Agent!"_s, u"agent-"_s},
        {u"코딩 도우미"_s, u"-"_s},     {u"  Pi 2 "_s, u"-pi-2-"_s}, {u"CLAUDE"_s, u"claude"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(harnessId(c.name), c.id) << c.name.toStdString();
}

// A result carries either a definition or an error. An empty executable is rejected even when a
// new-session command is given, since the command does not replace it.
TEST(HarnessForm, Values) {
    struct Case {
        QMap<QString, QString> values;
        Opt<HarnessDef> def;
        QString error;
    };
    const QString need = u"이름과 실행 파일은 꼭 적어 줘"_s;
    const Case cases[] = {
        {{{u"name"_s, u""_s}, {u"bin"_s, u"x"_s}}, std::nullopt, need},
        {{{u"name"_s, u"X"_s}, {u"bin"_s, u""_s}, {u"new"_s, u"x go"_s}}, std::nullopt, need},
        // No new-session command: the executable itself; no resume member.
        {{{u"name"_s, u"My Agent"_s},
          {u"bin"_s, u"myagent"_s},
          {u"new"_s, u""_s},
          {u"resume"_s, u""_s}},
         HarnessDef{u"my-agent"_s, u"My Agent"_s, u"myagent"_s, u"myagent"_s, std::nullopt, true},
         QString()},
        {{{u"name"_s, u"Pi"_s},
          {u"bin"_s, u"/opt/pi"_s},
          {u"new"_s, u"pi {prompt_file}"_s},
          {u"resume"_s, u"pi -r {id}"_s}},
         HarnessDef{u"pi"_s, u"Pi"_s, u"/opt/pi"_s, u"pi {prompt_file}"_s, u"pi -r {id}"_s, true},
         QString()},
    };
    for (const Case& c : cases) {
        const HarnessForm f = harnessFromForm(c.values);
        EXPECT_EQ(f.def, c.def);
        EXPECT_EQ(f.error, c.error);
    }
}

TEST(HarnessList, ReAddingMovesToTheEnd) {
    const QList<HarnessDef> list{def(u"A"_s), def(u"B"_s), def(u"C"_s)};
    // "a" and "A" both give the id a, so this counts as the same harness even though name and
    // executable differ.
    HarnessDef a2 = def(u"a"_s, u"other"_s);
    const QList<HarnessDef> out = withHarness(list, a2);
    EXPECT_EQ(ids(out), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(out.last().bin, u"other"_s);
    // Adding to an empty list is the plain case: nothing to replace, one entry out.
    EXPECT_EQ(ids(withHarness({}, a2)), QStringList{u"a"_s});
}

TEST(HarnessPicker, ChoiceAndKey) {
    const QList<HarnessChoice> installed{{u"claude"_s, u"Claude Code"_s}, {u"codex"_s, u"Codex"_s}};
    // A stored choice that is no longer installed falls back to index 0, and an empty list gives
    // -1, which means no selection. An empty project name maps to the default key, any other is
    // appended to "harness.".
    EXPECT_EQ(pickerIndex(installed, u"codex"_s), 1);
    EXPECT_EQ(pickerIndex(installed, u"gemini"_s), 0);
    EXPECT_EQ(pickerIndex({}, u"claude"_s), -1);
    EXPECT_EQ(harnessPrefKey(QString()), u"harness.default"_s);
    EXPECT_EQ(harnessPrefKey(u"octo/site"_s), u"harness.octo/site"_s);

    const struct {
        QList<HarnessChoice> installed;
        QString current;
        HarnessPickerLook want;
    } looks[] = {
        {installed, u"codex"_s, {{u"Claude Code"_s, u"Codex"_s}, 1, true}},
        {installed, u"gemini"_s, {{u"Claude Code"_s, u"Codex"_s}, 0, true}},
        // Never a blank bar: it says why there is nothing to choose.
        {{}, u"claude"_s, {{u"설치된 도구 없음"_s}, -1, false}},
    };
    for (const auto& c : looks)
        EXPECT_EQ(harnessPickerLook(c.installed, c.current), c.want) << qPrintable(c.current);
}

// Gives each test three runnable tools in its home, plus hosts for opening sheets. The stubs are
// what installedHarnesses and the form's lookup of an executable can find.
class HarnessFileTest : public test::SheetFixture {
protected:
    void SetUp() override {
        QDir().mkpath(home.path() + u"/.local/bin"_s);
        for (const QString& bin : {u"claude"_s, u"codex"_s, u"gemini"_s})
            stub(bin);
    }
    void stub(const QString& bin) {
        test::writeFile(home.path() + u"/.local/bin/"_s + bin, "#!/bin/sh\n", 0755);
    }
    // Types into the add form and sends it.
    FormSheet* submit(const QMap<QString, QString>& values) {
        FormSheet* f = addHarness(&sheets, &host);
        for (auto it = values.begin(); it != values.end(); ++it)
            f->inputs().value(it.key())->setText(it.value());
        f->submit();
        return f;
    }
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
};

// Walks through the states harnessFile can be in before a save. A missing file is fine and gets
// created, but an empty one counts as unreadable and is refused, so the two must not be treated
// alike. A link is refused even when its target is a private 0600 file.
TEST_F(HarnessFileTest, FileStates) {
    const QByteArray other = R"([{"id":"pi","name":"Pi","bin":"pi","new":"pi"}])";
    const QString real = home.path() + u"/real.json"_s;
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool saved;
        QString error;
    };
    const QString untrusted =
        u"harnesses.json 이 링크이거나 다른 사람도 고칠 수 있는 파일이라 그대로 둠 · 직접 확인한 "
        u"뒤 다시 추가"_s;
    const QString broken =
        u"harnesses.json 을 읽을 수 없어 그대로 둠 · 고치거나 지운 뒤 다시 추가"_s;
    const Case cases[] = {
        {"no file", [] {}, true, QString()},
        {"owned 0644", [&] { test::writeFile(harnessFile, other, 0644); }, true, QString()},
        {"owned 0600", [&] { test::writeFile(harnessFile, other, 0600); }, true, QString()},
        {"group-writable 0664", [&] { test::writeFile(harnessFile, other, 0664); }, false,
         untrusted},
        {"link",
         [&] {
             test::writeFile(real, other, 0600);
             QFile::link(real, harnessFile);
         },
         false, untrusted},
        {"not an array", [&] { test::writeFile(harnessFile, R"({"id":"pi"})", 0600); }, false,
         broken},
        {"empty", [&] { test::writeFile(harnessFile, "", 0600); }, false, broken},
    };
    for (const Case& c : cases) {
        // Removing a link leaves its target in place, so real is deleted separately. Later cases
        // expect it to be absent.
        QFile::remove(harnessFile);
        QFile::remove(real);
        c.prepare();
        // Taken after prepare(), so the comparison is with the state that the save actually met.
        const QByteArray before = readAll(harnessFile);
        const int modeBefore = modeOf(harnessFile);
        const Opt<QString> err = saveCustomHarness(harnessFile, def(u"My Agent"_s, u"myagent"_s));
        EXPECT_EQ(err.value_or(QString()), c.error) << c.what;
        if (c.saved) {
            // A file that was 0644 is tightened to 0600 by the save; the old mode is not carried
            // over.
            EXPECT_EQ(modeOf(harnessFile), 0600) << c.what;
            const QList<HarnessDef> rows = customHarnesses();
            ASSERT_FALSE(rows.isEmpty()) << c.what;
            EXPECT_EQ(rows.last().id, u"my-agent"_s) << c.what;
            // The user's other harnesses stay ahead of it.
            EXPECT_EQ(rows.size(), before.isEmpty() ? 1 : 2) << c.what;
        } else {
            EXPECT_EQ(readAll(harnessFile), before) << c.what;
            EXPECT_EQ(modeOf(harnessFile), modeBefore) << c.what;
            const bool link = std::string_view(c.what) == "link";
            // The link has to remain a link and its target keep its bytes: writing through it or
            // replacing it would both fail here.
            EXPECT_EQ(QFileInfo(harnessFile).isSymLink(), link);
            EXPECT_EQ(readAll(real), link ? other : QByteArray());
        }
        // No temporary file is left behind.
        const QStringList left =
            QDir(home.state()).entryList({u".harnesses.json.*"_s}, QDir::Files | QDir::Hidden);
        EXPECT_TRUE(left.isEmpty()) << c.what;
    }
}

// Saves twice, so the second save also has to read and keep the row written by the first.
TEST_F(HarnessFileTest, StoredAsTheFormatSays) {
    ASSERT_FALSE(saveCustomHarness(harnessFile, def(u"Pi"_s, u"pi"_s)));
    HarnessDef r = *harnessFromForm({{u"name"_s, u"Ro"_s},
                                     {u"bin"_s, u"ro"_s},
                                     {u"new"_s, u"ro {prompt_file}"_s},
                                     {u"resume"_s, u"ro -r {id}"_s}})
                        .def;
    ASSERT_FALSE(saveCustomHarness(harnessFile, r));
    const QJsonArray rows = QJsonDocument::fromJson(readAll(harnessFile)).array();
    ASSERT_EQ(rows.size(), 2);
    // Whole objects are compared, so an extra key fails too. Pi was given no resume command, and
    // its row must have no resume key at all, not an empty or null one. Its new command was filled
    // in from the executable.
    EXPECT_EQ(rows[0].toObject(), (QJsonObject{{u"id"_s, u"pi"_s},
                                               {u"name"_s, u"Pi"_s},
                                               {u"bin"_s, u"pi"_s},
                                               {u"new"_s, u"pi"_s},
                                               {u"custom"_s, true}}));
    EXPECT_EQ(rows[1].toObject().value(u"resume"_s), u"ro -r {id}"_s);
}

// The name Claude gives the id claude, the same as a built-in. The custom entry takes its place,
// so lookups by id find one match, but it sits at the end of the list and not where the built-in
// was.
TEST_F(HarnessFileTest, CustomIdOverridesBuiltin) {
    ASSERT_FALSE(saveCustomHarness(harnessFile, def(u"Claude"_s, u"my-claude"_s)));
    const QList<HarnessDef> all = allHarnesses();
    EXPECT_EQ(ids(all).count(u"claude"_s), 1);
    EXPECT_EQ(all.last().id, u"claude"_s);
    EXPECT_EQ(all.last().bin, u"my-claude"_s);
    EXPECT_EQ(harnessName(u"claude"_s), u"Claude"_s);
}

// Saving works whether or not the executable can be found; only the message differs. The cases
// share one file, so their order matters: the third replaces the first and leaves nowhere ahead of
// claude-two.
TEST_F(HarnessFileTest, FormSavesClosesAndFlashes) {
    struct Case {
        QString name;
        QString bin;
        QString flash;
    };
    const Case cases[] = {
        {u"Claude Two"_s, u"claude"_s, u"Claude Two 추가 · 새 세션 하네스로 고를 수 있음"_s},
        {u"Nowhere"_s, u"zz-nowhere-agent"_s, u"Nowhere 추가 · 실행 파일을 아직 못 찾음"_s},
        // Re-adding moves it behind the others.
        {u"Claude Two"_s, u"codex"_s, u"Claude Two 추가 · 새 세션 하네스로 고를 수 있음"_s},
    };
    int shown = 0;
    for (const Case& c : cases) {
        submit({{u"name"_s, c.name}, {u"bin"_s, c.bin}});
        // Opening the form raises the count by one, so sending it must not show the window again.
        EXPECT_EQ(host.shown, ++shown);
        EXPECT_EQ(Sheet::current(), nullptr);
        ASSERT_FALSE(host.flashes.isEmpty());
        // Taking the message out leaves the list empty, so the check above proves that the next
        // case flashed something itself.
        EXPECT_EQ(host.flashes.takeLast(), c.flash);
        test::flushDeletes();
    }
    EXPECT_EQ(ids(customHarnesses()), (QStringList{u"nowhere"_s, u"claude-two"_s}));
    EXPECT_EQ(customHarnesses().last().bin, u"codex"_s);
    EXPECT_EQ(modeOf(harnessFile), 0600);
}

// Covers one refusal by the form and two by the save. In each the sheet stays up with the reason
// in its note, the send button works again for another try, and nothing is flashed.
TEST_F(HarnessFileTest, FormStaysOpenOnFailure) {
    const QByteArray other = R"([{"id":"pi","name":"Pi","bin":"pi","new":"pi"}])";
    struct Case {
        const char* what;
        std::function<void()> prepare;
        QMap<QString, QString> values;
        QString note;
    };
    const QMap<QString, QString> good{{u"name"_s, u"My Agent"_s}, {u"bin"_s, u"myagent"_s}};
    const Case cases[] = {
        {"no executable", [] {}, {{u"name"_s, u"My Agent"_s}}, u"이름과 실행 파일은 꼭 적어 줘"_s},
        {"group-writable file", [&] { test::writeFile(harnessFile, other, 0664); }, good,
         u"harnesses.json 이 링크이거나 다른 사람도 고칠 수 있는 파일이라 그대로 둠 · 직접 "
         u"확인한 뒤 다시 추가"_s},
        {"no state folder", [&] { QDir(home.state()).removeRecursively(); }, good,
         u"harnesses.json 을 저장하지 못함: "_s},
    };
    for (const Case& c : cases) {
        // Restores the folder that a case may have removed. Without it, later cases would fail for
        // the wrong reason.
        QDir().mkpath(home.state());
        QFile::remove(harnessFile);
        c.prepare();
        const QByteArray before = readAll(harnessFile);
        FormSheet* f = submit(c.values);
        EXPECT_EQ(Sheet::current(), f) << c.what;
        // A write failure ends in the system's own reason.
        if (c.note.endsWith(u": "_s))
            EXPECT_GT(f->note()->text().size(), c.note.size()) << c.what;
        else
            EXPECT_EQ(f->note()->text(), c.note) << c.what;
        EXPECT_TRUE(f->note()->text().startsWith(c.note)) << c.what;
        EXPECT_TRUE(f->sendBtn()->isEnabled()) << c.what;
        EXPECT_TRUE(host.flashes.isEmpty()) << c.what;
        EXPECT_EQ(readAll(harnessFile), before) << c.what;
        // The form is still open after a refusal, so it is closed by hand before the next case
        // opens another.
        f->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

TEST_F(HarnessFileTest, PickerStoresOnlyOnClick) {
    const QList<HarnessChoice> installed = installedHarnesses();
    // The three stubs guarantee this minimum, and tools installed on the machine can raise it.
    // Index 2 below depends on it.
    ASSERT_GE(installed.size(), 3);
    struct Case {
        QString key;
        QString prefKey;
    };
    const Case cases[] = {{QString(), u"harness.default"_s},
                          {u"octo/site"_s, u"harness.octo/site"_s}};
    for (const Case& c : cases) {
        // An unknown id shows up as segment 0, yet the stored value must survive building the
        // picker. Otherwise just looking at the settings would overwrite the user's choice.
        defaults().set(c.prefKey, u"not-installed"_s);
        std::unique_ptr<SegmentedControl> seg(harnessPicker(c.key));
        EXPECT_EQ(seg->count(), installed.size());
        EXPECT_EQ(seg->selected(), 0);
        EXPECT_EQ(frameOf(seg.get()), QRectF(0, 0, 420, 24));
        EXPECT_EQ(defaults().string(c.prefKey), u"not-installed"_s);
        // A click on the segment already shown selected stores it too.
        const double w = seg->width() / seg->count();
        test::click(seg.get(), QPointF(w / 2, 12));
        EXPECT_EQ(defaults().string(c.prefKey), installed[0].id);
        // 2.5 segment widths is the middle of the third segment. With three tools the 420 wide bar
        // has segments of 140, so the clicks land at 70 and 350.
        test::click(seg.get(), QPointF(w * 2.5, 12));
        EXPECT_EQ(defaults().string(c.prefKey), installed[2].id);
        EXPECT_EQ(harnessFor(c.key), installed[2].id);
        // Clears the key so that the next case and the fallback check below start without a stored
        // choice.
        defaults().remove(c.prefKey);
    }
    // The project's own choice wins over the default once it is stored.
    defaults().set(u"harness.default"_s, installed[1].id);
    // octo/site has no choice of its own at this point, so the picker falls back to the default
    // and selects index 1.
    std::unique_ptr<SegmentedControl> seg(harnessPicker(u"octo/site"_s));
    EXPECT_EQ(seg->selected(), 1);
}

TEST_F(HarnessFileTest, PickerWithoutToolsSaysSoAndTakesNoClick) {
    for (const QString& bin : {u"claude"_s, u"codex"_s, u"gemini"_s})
        QFile::remove(home.path() + u"/.local/bin/"_s + bin);
    // Deleting the stubs does not hide tools installed elsewhere on the machine, and with one of
    // those the empty state can't be reached.
    if (!installedHarnesses().isEmpty()) GTEST_SKIP() << "an agent CLI is installed system-wide";
    std::unique_ptr<SegmentedControl> seg(harnessPicker(QString()));
    EXPECT_EQ(seg->labels(), QStringList{u"설치된 도구 없음"_s});
    EXPECT_EQ(seg->selected(), -1);
    EXPECT_FALSE(seg->isEnabled());
    // Clicks the middle of the single segment, which carries a message and not a tool. Neither the
    // selection nor the stored default may change.
    test::click(seg.get(), QPointF(seg->width() / 2, 12));
    EXPECT_EQ(seg->selected(), -1);
    EXPECT_FALSE(defaults().string(u"harness.default"_s));
}

} // namespace
} // namespace quill
