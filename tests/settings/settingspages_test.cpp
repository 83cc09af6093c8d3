/*
 * Checks the settings pages as plain data, with no window opened: settingsPage takes a section
 * number and a SettingsInput and returns a list of SettingItem, whose texts, values, actions and
 * buttons the tests read. Sections 0 to 6 are the tabs and 100 to 104 the guide pages. The
 * language that T translates into is shared by the whole process through I18n::reset, so a test
 * that switches it to English switches it back at its end. The LoginItem tests cover the autostart
 * file: where it lies, how it is turned on and off, and how a program path is escaped in it.
 */
#include "desktopentry.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "kit/style.h"
#include "settings/harnesses.h"
#include "settings/loginitem.h"
#include "settings/settingspages.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using Kind = SettingItem::Kind;

// The first item of a kind whose text is `text`.
const SettingItem* find(const QList<SettingItem>& page, const QString& text) {
    // Only the text is compared, not the kind. The result points into `page`, so a caller that
    // keeps it must first hold the page in a local.
    for (const SettingItem& i : page)
        if (i.text == text) return &i;
    // Callers dereference the result at once, so the text they pass must match the page's letter
    // for letter.
    return nullptr;
}

TEST(SettingsPages, SectionsAndClamps) {
    struct Case {
        qint64 stored;
        int tab;
    };
    // Out of range goes to the nearer end: 9 becomes 6 and -3 becomes 0, while 0 and 5 stay as
    // they are.
    for (const Case& c : {Case{9, 6}, Case{-3, 0}, Case{0, 0}, Case{5, 5}})
        EXPECT_EQ(clampSection(c.stored), c.tab) << c.stored;
    const SettingsInput in;
    // A section that names no page is the advanced tab.
    EXPECT_EQ(settingsPage(9, in), settingsPage(6, in));
    // 99 lies just below the first guide page, 100, and still falls back to the advanced tab.
    EXPECT_EQ(settingsPage(99, in), settingsPage(6, in));
    // Guards the two checks above, which would also pass if every section gave the same page.
    EXPECT_NE(settingsPage(5, in), settingsPage(6, in));
    for (int s : {0, 1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104}) {
        const QList<SettingItem> page = settingsPage(s, in);
        // An assertion, not an expectation, since first() on an empty list is not allowed.
        ASSERT_FALSE(page.isEmpty()) << s;
        EXPECT_TRUE(page.first().kind == Kind::Heading || page.first().kind == Kind::Intro) << s;
    }
}

TEST(SettingsPages, ValueTexts) {
    struct Case {
        SliderFormat f;
        double x;
        QString text;
    };
    // Percentages round and points are cut off: 0.125 is 12.5 percent and shows as 13%, but 448.7
    // shows as 448pt.
    const Case cases[] = {
        {SliderFormat::Percent, 0.8, u"80%"_s},   {SliderFormat::Percent, 0.15, u"15%"_s},
        {SliderFormat::Percent, 0.125, u"13%"_s}, {SliderFormat::Percent, 1.0, u"100%"_s},
        {SliderFormat::Point, 448.7, u"448pt"_s}, {SliderFormat::Point, 512.6, u"512pt"_s},
        {SliderFormat::Point, 240, u"240pt"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sliderText(c.f, c.x), c.text) << c.x;
    // A width slider step is fine enough to land on 512.6.
    const int scale = sliderScale(SliderFormat::Point);
    // A slider position is a whole number of steps, the value times the scale. At scale 10, 512.6
    // is step 5126 and comes back as 512.6; at scale 1 it would be step 513 and come back as 513.
    EXPECT_GE(scale, 10);
    EXPECT_DOUBLE_EQ(std::lround(512.6 * scale) / double(scale), 512.6);
    // Rounding would give 513 where the text above says 512pt, so this sample does tell cutting
    // off from rounding.
    EXPECT_EQ(std::llround(512.6), 513);
}

TEST(SettingsPages, PageAreaHeights) {
    struct Case {
        Opt<double> visible;
        double settings;
        double guide;
    };
    // At 600 both heights lie between their limits, 230 and 250 less than the visible height. 900
    // reaches the upper limits, 500 and 400, and 450 and 300 the lower ones, 260 and 240. With no
    // visible height known the upper limits are used.
    const Case cases[] = {
        {600.0, 370, 350}, {900.0, 500, 400},        {450.0, 260, 240},
        {300.0, 260, 240}, {std::nullopt, 500, 400},
    };
    for (const Case& c : cases) {
        // -1 stands for the unknown height in the failure message only.
        EXPECT_EQ(settingsScrollHeight(c.visible), c.settings) << c.visible.value_or(-1);
        EXPECT_EQ(guidePageHeight(c.visible), c.guide) << c.visible.value_or(-1);
    }
}

TEST(SettingsPages, ControlsShowTheStoredValues) {
    SettingsInput in;
    // Several of these are bad on purpose: 9 and 99 are past the last choice, and autoDeliver
    // holds a string instead of a Boolean. The page must still show a valid choice for each.
    in.prefs = QJsonObject{{u"pollIdx"_s, 9}, {u"lang"_s, 2},        {u"autoDeliver"_s, u"no"_s},
                           {u"accent"_s, 99}, {u"bgOpacity"_s, 0.5}, {u"markOnOpen"_s, false}};
    in.mode = 7;
    const QList<SettingItem> general = settingsPage(0, in);
    // The stored 9 is pulled back to the last choice, index 3.
    EXPECT_EQ(find(general, u"GitHub 확인 주기"_s)->selected, 3);
    const SettingItem* lang = find(general, u"화면 언어"_s);
    EXPECT_EQ(lang->selected, 2);
    EXPECT_EQ(lang->store, SettingStore::None) << "the relaunch stores it";
    EXPECT_EQ(lang->action, SettingAction::Relaunch);
    EXPECT_FALSE(find(general, u"열면 GitHub 에서도 읽음 처리"_s)->on);
    // Start at login that cannot be read shows off.
    EXPECT_FALSE(find(general, u"로그인하면 위젯 켜기"_s)->on);
    in.loginItem = true;
    // The page is a temporary here. It lives until the end of the whole statement, which is long
    // enough for the pointer find returns.
    EXPECT_TRUE(find(settingsPage(0, in), u"로그인하면 위젯 켜기"_s)->on);

    const QList<SettingItem> look = settingsPage(1, in);
    // 99 ends on the last accent colour. The count is taken from accentChoices, so adding a colour
    // does not break this.
    EXPECT_EQ(find(look, u"강조 색"_s)->selected, int(accentChoices().size()) - 1);
    EXPECT_EQ(find(look, u"배경 불투명도"_s)->value, 0.5);
    EXPECT_EQ(find(look, u"배경 불투명도"_s)->store, SettingStore::Light);
    EXPECT_EQ(find(look, u"너비"_s)->action, SettingAction::Width);
    // The mode of 7 set above is past the end too and selects index 2.
    EXPECT_EQ(find(settingsPage(2, in), u"창 모양"_s)->selected, 2);
    // Only a stored Boolean turns automatic delivery off.
    const QList<SettingItem> ai = settingsPage(4, in);
    const SettingItem* deliver = find(ai, u"새 알림을 그 저장소에서 일하는 세션에 자동 전달"_s);
    EXPECT_TRUE(deliver->on);
    EXPECT_EQ(deliver->action, SettingAction::WriteToolPrefs);
}

TEST(SettingsPages, GitHubTabCounts) {
    SettingsInput in;
    // Builds the page anew on each call and reads `in` by reference, so a change to `in` between
    // two checks is seen by the next one.
    auto value = [&](const QString& key) {
        for (const SettingItem& i : settingsPage(5, in))
            for (const auto& [k, v] : i.pairs)
                if (k == key) return v;
        // A text no row holds, so a lost or renamed key fails with a readable message. It also has
        // to be a QString, because both returns must give the lambda the same type.
        return u"missing"_s;
    };
    // Nothing is set yet: the account and the limit say they are being checked, while the member
    // counts already show as 0.
    EXPECT_EQ(value(u"계정"_s), u"확인 중"_s);
    EXPECT_EQ(value(u"API 남은 한도"_s), u"확인 중"_s);
    EXPECT_EQ(value(u"구성원"_s), u"0명 (나 빼고) · 초대 대기 0명"_s);
    in.me = u"alice"_s;
    // What is left comes first and the hourly limit second.
    in.rate = QPair<qint64, qint64>(4990, 5000);
    in.members = 3;
    // Invites are counted by person: bob has two and carol one, so three invites give 2.
    in.pendingInvites = pendingInviteCount({{1, u"bob"_s}, {2, u"bob"_s}, {3, u"carol"_s}});
    EXPECT_EQ(value(u"계정"_s), u"alice"_s);
    EXPECT_EQ(value(u"API 남은 한도"_s), u"4990 / 5000 (시간당)"_s);
    EXPECT_EQ(value(u"구성원"_s), u"3명 (나 빼고) · 초대 대기 2명"_s);

    Invite expired{4, u"dave"_s};
    expired.expired = true;
    // The expired invite drops out and bob's two count once, which leaves 1.
    EXPECT_EQ(pendingInviteCount({{1, u"bob"_s}, {2, u"bob"_s}, expired}), 1);
}

TEST(SettingsPages, AdvancedTabVersion) {
    SettingsInput in;
    in.buildDate = u"12/1/26, 9:00 AM"_s;
    // Like the lookup in the test before, but an absent row gives an empty text, which neither
    // expected text equals.
    auto version = [&] {
        for (const SettingItem& i : settingsPage(6, in))
            for (const auto& [k, v] : i.pairs)
                if (k == u"버전"_s) return v;
        return QString();
    };
    // Without a version the row names a development build; the build date is shown as it was
    // given.
    EXPECT_EQ(version(), u"개발판 · 빌드 12/1/26, 9:00 AM"_s);
    in.version = u"1.2"_s;
    // An empty build date becomes a dash, so the row never ends in a bare label.
    in.buildDate.clear();
    EXPECT_EQ(version(), u"1.2 · 빌드 -"_s);
}

TEST(SettingsPages, GuideGitHubButtonsFollowGh) {
    struct Case {
        bool gh;
        QStringList titles;
        SettingQuery statusQuery;
    };
    // Without gh the install button comes first and no status is asked for, as there is no program
    // to ask. With gh that button is gone, and signing in becomes the first step.
    const Case cases[] = {
        {false,
         {u"gh 설치 (터미널)"_s, u"GitHub 로그인 (터미널)"_s, u"권한 추가"_s, u"다시 확인"_s},
         SettingQuery::None},
        {true,
         {u"GitHub 로그인 (터미널)"_s, u"권한 추가"_s, u"다시 확인"_s},
         SettingQuery::GhStatus},
    };
    for (const Case& c : cases) {
        SettingsInput in;
        in.ghFound = c.gh;
        const QList<SettingItem> page = settingsPage(101, in);
        QStringList titles;
        QList<bool> primary;
        // Both lists grow together, so an index means the same button in each. The buttons are
        // gathered over all items because the guide may spread them.
        for (const SettingItem& i : page)
            for (const SettingButton& b : i.buttons)
                titles << b.title, primary << b.primary;
        EXPECT_EQ(titles, c.titles);
        // The count and the check of the first entry belong together: one primary button in all,
        // and it is the first one.
        EXPECT_EQ(primary.count(true), 1) << "only the first is primary";
        EXPECT_TRUE(primary.first());
        const SettingItem* status = find(page, u"연결"_s);
        EXPECT_EQ(status->query, c.statusQuery);
        // With gh missing the status is known when the page is built, so the label is checked
        // here. With gh it is left to the query.
        if (!c.gh) {
            EXPECT_EQ(status->label, ghMissingStatus());
        }
    }
}

TEST(SettingsPages, GuideToolsAndTeam) {
    SettingsInput in;
    const QList<SettingItem> none = settingsPage(102, in);
    // Item 1 is the one right after the page's opening item. It is a note when no tool is found
    // and a list of pairs when one is.
    EXPECT_EQ(none[1].kind, Kind::Note) << "no tool found";
    // The same row goes from grey to green once the hook is registered.
    EXPECT_EQ(find(none, u"세션 알림 받기"_s)->label.color, SysColor::SecondaryLabel);
    in.installed = {{u"claude"_s, u"Claude Code"_s}};
    in.hookRegistered = true;
    const QList<SettingItem> some = settingsPage(102, in);
    EXPECT_EQ(some[1].pairs, (QList<QPair<QString, QString>>{{u"Claude Code"_s, u"설치됨"_s}}));
    EXPECT_EQ(find(some, u"세션 알림 받기"_s)->label.color, SysColor::Green);

    // Zero members may mean none or not loaded yet, so the text names both. Any count above zero
    // drops that wording.
    EXPECT_EQ(settingsPage(103, SettingsInput{})[1].pairs.first().second,
              u"0명 (불러오는 중이거나 아직 없음)"_s);
    in.members = 4;
    EXPECT_EQ(settingsPage(103, in)[1].pairs.first().second, u"4명 (나 빼고)"_s);
}

TEST(SettingsPages, BannerSettingsProgram) {
    // The order of preference shows in the first case: with both programs installed the GNOME one
    // wins. Each program gets its own argument to open the notifications page, and with neither
    // there is no command.
    const struct {
        QStringList installed;
        Opt<QStringList> command;
    } cases[] = {
        {{u"gnome-control-center"_s, u"systemsettings"_s},
         QStringList{u"/bin/gnome-control-center"_s, u"notifications"_s}},
        {{u"systemsettings"_s}, QStringList{u"/bin/systemsettings"_s, u"kcm_notifications"_s}},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        // Stands in for the search of the program path, so the result does not depend on the
        // machine. Inside this loop it hides the file's own find.
        const auto find = [&](const QString& name) -> Opt<QString> {
            if (!c.installed.contains(name)) return std::nullopt;
            return u"/bin/"_s + name;
        };
        EXPECT_EQ(bannerSettingsCommand(find), c.command) << c.installed.join(u' ').toStdString();
    }
    I18n::reset(true, std::nullopt);
    // The texts are built in Korean form and translated by T, with the program's path kept as it
    // is.
    EXPECT_EQ(T(noBannerSettingsText()),
              u"No notification settings program found (gnome-control-center, systemsettings)"_s);
    EXPECT_EQ(T(bannerSettingsFailedText(u"/bin/systemsettings"_s)),
              u"Could not open the notification settings · /bin/systemsettings"_s);
    I18n::reset(false, std::nullopt);
}

// Every text a page shows has its English, whatever the input.
TEST(SettingsPages, EveryTextHasAnEnglishEntry) {
    I18n::reset(true, std::nullopt);
    // The two inputs take the pages down different branches: one with an account, counts, tools
    // and the hook, the other with nothing, not even gh.
    SettingsInput full;
    full.me = u"alice"_s;
    full.rate = QPair<qint64, qint64>(4990, 5000);
    full.members = 3;
    full.adminRepos = 2;
    full.pendingInvites = 1;
    full.version = u"1.0"_s;
    full.buildDate = u"1/2/26"_s;
    full.installed = {{u"claude"_s, u"Claude Code"_s}};
    full.hookRegistered = true;
    SettingsInput empty;
    empty.ghFound = false;
    for (const SettingsInput& in : {full, empty}) {
        for (int s : {0, 1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104}) {
            QStringList texts;
            // Gathers every field of an item that holds words: its text, choices, label, pairs and
            // button titles. A new field with text has to be added here to be covered.
            for (const SettingItem& i : settingsPage(s, in)) {
                texts << i.text << i.choices << i.label.text;
                for (const auto& [k, v] : i.pairs)
                    texts << k << v;
                for (const SettingButton& b : i.buttons)
                    texts << b.title;
            }
            // A text left without its English entry gives itself away by Hangul in the translated
            // result.
            for (const QString& t : texts) {
                if (t == u"한국어"_s) continue; // the language's own name
                EXPECT_FALSE(I18n::hasHangul(T(t))) << s << ": " << qPrintable(T(t));
            }
        }
    }
    // The tab names are not items of a page, so the loop above does not reach them.
    for (const QString& t : settingsTabNames())
        EXPECT_FALSE(I18n::hasHangul(T(t))) << qPrintable(t);
    I18n::reset(false, std::nullopt);
}

TEST(SettingsPages, HookIsAPlainTextSearchOfASmallRegularFile) {
    QTemporaryDir dir;
    const QString file = dir.path() + u"/settings.json"_s;
    EXPECT_FALSE(hookRegistered(file)) << "missing";
    // The word stands in an unrelated note, yet it counts: the file's bytes are searched and the
    // JSON is not looked into.
    test::writeFile(file, R"({"note": "see pemberlux later"})");
    EXPECT_TRUE(hookRegistered(file)) << "not parsed";
    test::writeFile(file, R"({"hooks": {}})");
    EXPECT_FALSE(hookRegistered(file));
    // Spaces fill the file up to the limit and the word comes after them, so the file is nine
    // bytes too long.
    test::writeFile(file, QByteArray(hookFileLimit, ' ') + "pemberlux");
    EXPECT_FALSE(hookRegistered(file)) << "too large";
    const QString fifo = dir.path() + u"/fifo.json"_s;
    // Opening a FIFO for reading waits until someone writes to it, so the kind of file has to be
    // checked before it is opened, or this test would hang.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(hookRegistered(fifo)) << "a FIFO would block";
    const QString link = dir.path() + u"/link.json"_s;
    // The link leads to the FIFO. The check has to look at what the link points to, not at the
    // link.
    ASSERT_TRUE(QFile::link(fifo, link));
    EXPECT_FALSE(hookRegistered(link));
}

TEST(LoginItem, FileAndState) {
    // The config folder comes first and the home folder is the fallback, with .config added.
    EXPECT_EQ(autostartFile(u"/c"_s, u"/h"_s), u"/c/autostart/team.trondel.quillmere.desktop"_s);
    EXPECT_EQ(autostartFile(std::nullopt, u"/h"_s),
              u"/h/.config/autostart/team.trondel.quillmere.desktop"_s);
    // A relative config folder counts as unset; otherwise the file would depend on the working
    // folder.
    EXPECT_EQ(autostartFile(u"relative"_s, u"/h"_s),
              u"/h/.config/autostart/team.trondel.quillmere.desktop"_s);

    QTemporaryDir dir;
    // The autostart folder does not exist yet, so turning the item on has to create it.
    const QString file = dir.path() + u"/autostart/q.desktop"_s;
    EXPECT_EQ(loginItemEnabled(file), false) << "missing";
    // No value means success here; a value means that it failed.
    ASSERT_EQ(setLoginItem(file, true, u"/opt/q/quillmere"_s), std::nullopt);
    EXPECT_EQ(loginItemEnabled(file), true);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "[Desktop Entry]\nType=Application\nName=quillmere\n"
                           "Exec=\"/opt/q/quillmere\"\n");
    f.close();
    // The file being there is not enough: Hidden=true in the entry's group turns the item off.
    test::writeFile(file, "[Desktop Entry]\nType=Application\nHidden=true\n");
    EXPECT_EQ(loginItemEnabled(file), false);
    test::writeFile(file, "[Other]\nHidden=true\n[Desktop Entry]\nHidden=false\n");
    EXPECT_EQ(loginItemEnabled(file), true) << "only the entry's own group counts";
    // Turning it off deletes the file, so the program path is not needed and may be empty.
    EXPECT_EQ(setLoginItem(file, false, QString()), std::nullopt);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(setLoginItem(file, false, QString()), std::nullopt) << "already off";

    // A folder in the file's place gives the third answer: neither on nor off but unknown, unlike
    // a missing file, which is plainly off. Writing there must report a failure.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_EQ(loginItemEnabled(file), std::nullopt) << "a folder there cannot be read";
    EXPECT_NE(setLoginItem(file, true, u"/q"_s), std::nullopt);
}

TEST(LoginItem, ExecIsQuotedByTheDesktopEntryRules) {
    struct Case {
        QString program;
        Opt<QString> exec;
    };
    // Two layers of escaping apply. Quoting puts a backslash before a quote, dollar sign, backtick
    // or backslash; then the entry's string rules double every backslash. So one backslash becomes
    // two and then four, and a quote ends up behind two. A percent sign is doubled, and a line
    // break needs only the second layer. An empty path, other control characters and a lone
    // surrogate, which has no UTF-8 form, give no value.
    const Case cases[] = {
        {u"/usr/bin/quillmere"_s, u"\"/usr/bin/quillmere\""_s},
        {u"/opt/my apps/q"_s, u"\"/opt/my apps/q\""_s},
        {u"/a\"b"_s, u"\"/a\\\\\"b\""_s},
        {u"/a$b`c"_s, u"\"/a\\\\$b\\\\`c\""_s},
        {u"/a\\b"_s, u"\"/a\\\\\\\\b\""_s},
        {u"/100%"_s, u"\"/100%%\""_s},
        {u"/a\nb\tc\rd"_s, u"\"/a\\nb\\tc\\rd\""_s},
        {u""_s, std::nullopt},
        {u"/a"_s + QChar(0x01) + u"b"_s, std::nullopt},
        {u"/a"_s + QChar(0x7f) + u"b"_s, std::nullopt},
        {u"/a"_s + QChar(0xD800), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(desktopExec(c.program), c.exec) << qPrintable(c.program);
}

// Written and read back by the rules: the entry keeps its three keys and
// Exec gives back exactly the program, whatever its path holds.
TEST(LoginItem, EntryRoundTrip) {
    // The third path would add a Hidden line and a second Exec if its line breaks were written
    // raw. The one with a backslash followed by n must come back as those two characters, not as a
    // line break.
    const QString programs[] = {
        u"/usr/bin/quillmere"_s, u"/opt/my apps/q"_s, u"/x\nHidden=true\nExec=/bin/sh"_s,
        u"/a\"b$c`d\\e"_s,       u"/a\\nb"_s,         u"/t\ta\rb"_s,
        u"/100% %%u %f"_s,       u"/한글/퀼"_s,       u"/ends with a space "_s,
        u"/'quoted' #x ;y |z"_s,
    };
    for (const QString& program : programs) {
        const Opt<QByteArray> entry = desktopEntry(program);
        ASSERT_TRUE(entry) << qPrintable(program);
        const Opt<QMap<QString, QString>> keys = test::desktopEntryKeys(*entry);
        ASSERT_TRUE(keys) << entry->toStdString();
        // The map sorts its keys, hence this order and not the one in the file.
        EXPECT_EQ(keys->keys(), (QStringList{u"Exec"_s, u"Name"_s, u"Type"_s}))
            << entry->toStdString();
        // Exactly one argument must come back: a space may not split the path, and a percent code
        // may not be expanded.
        EXPECT_EQ(test::desktopExecArgs(keys->value(u"Exec"_s)), QStringList{program})
            << entry->toStdString();
    }
}

// Every text of every settings tab and guide page against the box it is
// drawn in, at the font's metrics, in both languages: row labels and pair
// keys in their column, headings and check boxes across the page, choices
// in their segments, the tabs and the guide's steps in their bars.
TEST(SettingsPages, TextsFitTheirBoxesInBothLanguages) {
    test::TempHome home;
    SettingsInput in;
    in.members = 12;
    in.adminRepos = 3;
    in.pendingInvites = 2;
    in.rate = QPair<qint64, qint64>{4000, 5000};
    in.loginItem = true;
    // With three tools and with none, since the pages and the tool picker differ between the two.
    const QList<QList<HarnessChoice>> tools{
        {{u"claude"_s, u"Claude Code"_s}, {u"codex"_s, u"Codex"_s}, {u"gemini"_s, u"Gemini CLI"_s}},
        {}};
    // A row is split into a label column and a control column of cw; headings and check boxes have
    // the page less both margins.
    const double W = 520, cw = rowControlWidth(W), across = W - 2 * pageMargin;
    for (const bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        const char* lang = english ? "en" : "ko";
        // Measures the translated text, so callers pass the Korean one in both runs. Rounding up
        // keeps a part of a pixel from being lost.
        auto width = [](const QString& text, const QFont& f) {
            return std::ceil(QFontMetricsF(f).horizontalAdvance(T(text)));
        };
        // segmentWidths shares out the total by the widths of the texts. Each segment must then
        // hold its own text and 12 of padding.
        auto segmentsFit = [&](const QStringList& labels, double total, const QString& where) {
            const QFont f = font(12, Weight::Medium);
            QList<double> texts;
            for (const QString& l : labels)
                texts << width(l, f);
            const QList<double> ws = segmentWidths(texts, total, 12);
            for (qsizetype i = 0; i < labels.size(); ++i)
                EXPECT_LE(texts[i] + 12, ws[i])
                    << lang << " " << qPrintable(where) << ": " << qPrintable(T(labels[i]));
        };
        segmentsFit(settingsTabNames(), 480, u"tabs"_s);
        const QStringList steps{u"1. 시작"_s, u"2. GitHub 연결"_s, u"3. AI 도구"_s, u"4. 팀·알림"_s,
                                u"5. 화면"_s};
        // Unlike the tabs, the five steps get equal shares: 480 / 5 is 96, less 4 leaves 92 for
        // each text.
        for (const QString& s : steps)
            EXPECT_LE(width(s, font(11, Weight::Semibold)), 480.0 / 5 - 4)
                << lang << " " << qPrintable(T(s));

        for (const QList<HarnessChoice>& installed : tools) {
            in.installed = installed;
            for (int section : {0, 1, 2, 3, 4, 5, 6, 100, 101, 102, 103, 104}) {
                for (const SettingItem& item : settingsPage(section, in)) {
                    const QString where = QString::number(section) + u" "_s + T(item.text);
                    switch (item.kind) {
                    case Kind::Heading:
                        EXPECT_LE(width(item.text, font(11.5, Weight::Semibold)), across)
                            << lang << " " << qPrintable(where);
                        break;
                    case Kind::Check:
                        // The box and its gap come first.
                        EXPECT_LE(width(item.text, font(12.5)) + 24, across)
                            << lang << " " << qPrintable(where);
                        break;
                    // A segmented row has a label as well, so after its choices it falls through
                    // to the label check the other rows share.
                    case Kind::Seg:
                        segmentsFit(item.choices, cw, where);
                        [[fallthrough]];
                    case Kind::Slider:
                    case Kind::Accent:
                    case Kind::Harness:
                    case Kind::Status:
                        EXPECT_LE(width(item.text, font(12.5)), rowLabelWidth)
                            << lang << " " << qPrintable(where);
                        break;
                    // Only the keys are held to the label column; the values are not measured.
                    case Kind::Pairs:
                        for (const auto& [key, value] : item.pairs)
                            EXPECT_LE(width(key, font(12)), rowLabelWidth)
                                << lang << " " << section << " " << qPrintable(T(key));
                        break;
                    default:
                        break;
                    }
                    if (item.kind == Kind::Harness) {
                        // The picker's segments come from its look, not from the item's choices,
                        // so they are measured apart.
                        const HarnessPickerLook look = harnessPickerLook(installed, u"claude"_s);
                        segmentsFit(look.labels, cw, where);
                    }
                }
            }
        }
    }
    I18n::reset(false, std::nullopt);
}

} // namespace
} // namespace quill
