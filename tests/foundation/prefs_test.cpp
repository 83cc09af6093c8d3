/*
 * Exercises the settings from the stored JSON value up to what is read from it: the store behind
 * defaults(), the typed readers of Prefs, the metrics worked out from them, the folded sections
 * and the pinned items. The store and the pins are state of the whole process, so the fixture
 * drops the loaded pins before and after each test and holds a temporary home. Opening the store's
 * own file again plays the part of a new process. Tests that change pinned data behind PinStore
 * need PinStore::unload() before they look.
 */
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

class PrefsTest : public ::testing::Test {
protected:
    // Pins read by one test would otherwise still be in memory in the next. The home member is
    // built before SetUp and destroyed after TearDown, so both unloads happen while it exists.
    void SetUp() override { PinStore::unload(); }
    void TearDown() override { PinStore::unload(); }
    test::TempHome home;
};

TEST_F(PrefsTest, StoreKeepsTypesApartAndSurvivesReopen) {
    Defaults& d = defaults();
    d.set(u"sound"_s, false);
    d.set(u"harness.me/app"_s, u"codex"_s);
    d.set(u"width"_s, 512.5);
    d.open(d.file()); // as a new process would
    EXPECT_TRUE(d.has(u"sound"_s));
    EXPECT_EQ(d.boolean(u"sound"_s), false);
    EXPECT_FALSE(d.has(u"idleDim"_s));
    EXPECT_EQ(d.string(u"harness.me/app"_s), u"codex"_s);
    EXPECT_EQ(d.number(u"width"_s), 512.5);
    EXPECT_EQ(d.integer(u"width"_s), 512);
    d.remove(u"sound"_s);
    // Opening the file again shows that the removal reached it and not just the copy in memory.
    d.open(d.file());
    EXPECT_FALSE(d.has(u"sound"_s));
}

TEST_F(PrefsTest, StoreConvertsLikeTheFormerStore) {
    struct Case {
        QJsonValue stored;
        double num;
        bool flag;
    } cases[] = {
        {true, 1, true},       {false, 0, false}, {u"2.5"_s, 2.5, true}, {u"YES"_s, 0, true},
        {u"nope"_s, 0, false}, {3, 3, true},      {0, 0, false},         {QJsonArray{1}, 0, false},
    };
    // The fallbacks are picked so that they can't pass for a result: 9 is no expected number, and
    // the flag's fallback is the opposite of what is wanted. "nope" giving 0 therefore means that
    // a stored value which is no number reads as 0, not as absent.
    for (const auto& c : cases) {
        defaults().set(u"k"_s, c.stored);
        EXPECT_EQ(Prefs::num(u"k"_s, 9), c.num)
            << QJsonDocument(QJsonArray{c.stored}).toJson().constData();
        EXPECT_EQ(Prefs::flag(u"k"_s, !c.flag), c.flag);
    }
}

TEST_F(PrefsTest, DefaultsWhenAbsent) {
    EXPECT_DOUBLE_EQ(Prefs::bgOpacity(), 0.8);
    EXPECT_EQ(Prefs::material(), 1);
    EXPECT_EQ(Prefs::theme(), 0);
    EXPECT_EQ(Prefs::density(), 1);
    EXPECT_EQ(Prefs::fontSize(), 1);
    EXPECT_EQ(Prefs::dockSide(), 1);
    EXPECT_FALSE(Prefs::idleDim());
    EXPECT_DOUBLE_EQ(Prefs::idleAlpha(), 0.55);
    EXPECT_TRUE(Prefs::showBody());
    EXPECT_TRUE(Prefs::showAvatar());
    EXPECT_TRUE(Prefs::showCharts());
    EXPECT_EQ(Prefs::timeStyle(), 0);
    EXPECT_EQ(Prefs::lang(), 0);
    EXPECT_EQ(Prefs::windowLevel(), 0);
    EXPECT_EQ(Prefs::accent(), 0);
}

TEST_F(PrefsTest, SoundFlagFollowsStoredValue) {
    EXPECT_TRUE(Prefs::sound());
    Prefs::set(u"sound"_s, false);
    EXPECT_FALSE(Prefs::sound());
    // Setting an undefined value takes the key away, so the reader is back at its default of true.
    // A stored false is a value and does not do that.
    Prefs::set(u"sound"_s, QJsonValue(QJsonValue::Undefined));
    EXPECT_TRUE(Prefs::sound());
}

TEST_F(PrefsTest, KeyLists) {
    // The order is part of the contract: the size and three positions catch most insertions and
    // moves among the look keys, and the frame keys are compared whole.
    EXPECT_EQ(Prefs::lookKeys().size(), 15);
    EXPECT_EQ(Prefs::lookKeys().first(), u"bgOpacity"_s);
    EXPECT_EQ(Prefs::lookKeys().at(11), u"autoHeight"_s);
    EXPECT_EQ(Prefs::lookKeys().last(), u"accent"_s);
    EXPECT_EQ(Prefs::frameKeys(),
              (QStringList{u"width"_s, u"height"_s, u"posX"_s, u"posTop"_s, u"dockScreen"_s}));
}

TEST(Metrics, FromPreferences) {
    // A font size out of range takes the nearest end, so -3 scales like 0 (0.92) and 9 gives 1.1.
    // A density out of range goes to the middle instead: 5 gives the 36, 10, 2 of density 1, not
    // the 40, 13, 3 of density 2.
    struct Case {
        qint64 fontSize, density;
        bool showBody;
        Metrics want;
    } cases[] = {
        {-3, 1, true, {0.92, 36, 10, 2, true}}, {9, 1, true, {1.1, 36, 10, 2, true}},
        {1, 5, true, {1.0, 36, 10, 2, true}},   {1, 0, false, {1.0, 28, 7, 0, true}},
        {0, 2, true, {0.92, 40, 13, 3, true}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(metricsFor(c.fontSize, c.density, c.showBody, true), c.want)
            << c.fontSize << " " << c.density;
    // The default metrics put the text at 36 + 25 = 61; with the avatar flag off it starts at 40.
    EXPECT_DOUBLE_EQ(Metrics{}.textX(), 36 + 25);
    EXPECT_DOUBLE_EQ((Metrics{1, 36, 10, 2, false}).textX(), 40);
}

TEST(Metrics, HalfPointRounding) {
    // Sizes go to the nearest half point: 13 * 1.1 = 14.3 becomes 14.5, and 13 * 0.92 = 11.96
    // becomes 12.
    EXPECT_DOUBLE_EQ(scaledSize(13, 1.1), 14.5);
    EXPECT_DOUBLE_EQ(scaledSize(13, 0.92), 12.0);
    EXPECT_DOUBLE_EQ(scaledSize(13, 1.0), 13.0);
}

TEST_F(PrefsTest, UpdateMetricsReadsStore) {
    Prefs::set(u"density"_s, 0);
    Prefs::set(u"showBody"_s, false);
    Prefs::set(u"showAvatar"_s, false);
    updateMetrics();
    EXPECT_EQ(M, (Metrics{1.0, 28, 7, 0, false}));
    // M is a global that updateMetrics overwrites; without this the metrics set here would leak
    // into later tests.
    M = Metrics{};
}

TEST_F(PrefsTest, FoldedSectionsSortedAndToggled) {
    EXPECT_TRUE(Prefs::folded().isEmpty());
    Prefs::toggleFold(u"오늘"_s);
    Prefs::toggleFold(u"b/c"_s);
    Prefs::toggleFold(u"a"_s);
    // The sections were folded in another order, so the stored array shows the sorting.
    EXPECT_EQ(defaults().object(u"foldedSections"_s).toArray(),
              QJsonArray::fromStringList({u"a"_s, u"b/c"_s, u"오늘"_s}));
    Prefs::toggleFold(u"b/c"_s);
    EXPECT_EQ(Prefs::folded(), (QSet<QString>{u"a"_s, u"오늘"_s}));
}

// On a full disk a change fails to reach the file: the file keeps what it
// held, the value holds for this run, flush says so, and the error output
// hears of it once however many changes follow.
TEST_F(PrefsTest, AFullDiskKeepsTheFileWholeAndSaysSoOnce) {
    test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    Defaults& d = defaults();
    const QString file = disk.path() + u"/defaults.json"_s;
    d.open(file);
    d.set(u"devCommands"_s, true);
    d.set(u"width"_s, 420);
    // Taken while there is still room, this is the content that every failed write below has to
    // leave alone.
    const QByteArray before = test::readFile(file);
    ASSERT_FALSE(before.isEmpty());
    disk.fill();

    testing::internal::CaptureStderr();
    for (int i = 0; i < 6; ++i) {
        d.set(u"probe"_s, i);
        EXPECT_EQ(test::readFile(file), before) << "after change " << i;
    }
    EXPECT_FALSE(d.flush());
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(err.count(u'\n'), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(file)) << err.toStdString();
    // The last of the six changes is the one held in memory, though none of them is in the file.
    EXPECT_EQ(d.integer(u"probe"_s), 5);
    QDir dir(disk.path());
    // Hidden entries are listed too, because a temporary file whose name starts with a dot would
    // go unnoticed otherwise.
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(dir.entryList(), (QStringList{u".filler"_s, u"defaults.json"_s}))
        << "no half-written file left behind";

    disk.release();
    // Once there is room, flush alone writes what is pending, with no further change needed.
    // Opening the file again then proves that the 5 comes from the disk.
    EXPECT_TRUE(d.flush());
    d.open(file);
    EXPECT_EQ(d.integer(u"probe"_s), 5);
    EXPECT_EQ(d.boolean(u"devCommands"_s), true);
}

// A link (a dotfiles folder) is written through when it leads to a regular
// file; whatever else stands at the path or at the link's end is left as
// it is, the settings kept in memory with one warning.
TEST_F(PrefsTest, ALinkIsFollowedOnlyToARegularFile) {
    QTemporaryDir dots;
    const QString file = home.path() + u"/.config/defaults.json"_s;
    const auto fifo = [](const QString& p) {
        return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
    };
    const struct {
        const char* what;
        // Puts the case's file, link or FIFO in place and tells whether that worked; the cases
        // share the same few paths.
        std::function<bool()> plant;
        bool written;
    } cases[] = {
        {"a link to a regular file",
         [&] {
             test::writeFile(dots.path() + u"/q.json"_s, "{\"sound\": false}", 0644);
             return QFile::link(dots.path() + u"/q.json"_s, file);
         },
         true},
        {"a link to a link to a regular file",
         [&] {
             test::writeFile(dots.path() + u"/q.json"_s, "{\"sound\": false}", 0644);
             return QFile::link(dots.path() + u"/q.json"_s, dots.path() + u"/mid"_s) &&
                    QFile::link(dots.path() + u"/mid"_s, file);
         },
         true},
        {"a link to a FIFO",
         [&] {
             return fifo(dots.path() + u"/q.json"_s) &&
                    QFile::link(dots.path() + u"/q.json"_s, file);
         },
         false},
        {"a link to a folder",
         [&] {
             return QDir().mkpath(dots.path() + u"/q.json"_s) &&
                    QFile::link(dots.path() + u"/q.json"_s, file);
         },
         false},
        {"a dangling link", [&] { return QFile::link(dots.path() + u"/q.json"_s, file); }, false},
        {"a FIFO", [&] { return fifo(file); }, false},
    };
    for (const auto& c : cases) {
        // Clears what the case before left at the shared paths. The target may be a folder or a
        // file, hence both removeRecursively and remove.
        QFile::remove(file);
        QFile::remove(dots.path() + u"/mid"_s);
        QDir(dots.path() + u"/q.json"_s).removeRecursively();
        QFile::remove(dots.path() + u"/q.json"_s);
        ASSERT_TRUE(c.plant()) << c.what;
        const QFileInfo planted(file);
        // Noted before the store writes, since a wrongly replaced link could no longer say where
        // it led. Empty means that the path itself is no link.
        const QString target = planted.isSymLink() ? planted.symLinkTarget() : QString();
        defaults().open(file);
        testing::internal::CaptureStderr();
        defaults().set(u"width"_s, 300);
        // The second change is there to show a warning that would be repeated.
        defaults().set(u"width"_s, 310);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(defaults().integer(u"width"_s), 310) << c.what;
        EXPECT_EQ(defaults().flush(), c.written) << c.what;
        EXPECT_EQ(QFileInfo(file).isSymLink(), !target.isEmpty()) << c.what << ": the link stays";
        if (c.written) {
            EXPECT_EQ(err, "") << c.what;
            EXPECT_EQ(QFileInfo(dots.path() + u"/q.json"_s).isSymLink(), false) << c.what;
            defaults().open(file);
            EXPECT_EQ(defaults().integer(u"width"_s), 310) << c.what;
            // The width was set by this test, but sound stood in the linked file beforehand: it is
            // kept only if the store read that file before writing it.
            EXPECT_EQ(defaults().boolean(u"sound"_s), false) << c.what << ": read through the link";
        } else {
            EXPECT_EQ(QString::fromStdString(err).count(u'\n'), 1) << c.what << ": " << err;
            struct stat st {};
            // Looks at the far end of the link, or at the path itself for the bare FIFO. A
            // dangling link must still lead nowhere, and a FIFO or folder must not have become a
            // regular file.
            const QString end = target.isEmpty() ? file : target;
            const bool exists = ::lstat(QFile::encodeName(end).constData(), &st) == 0;
            EXPECT_TRUE(!exists || !S_ISREG(st.st_mode)) << c.what << ": nothing replaced";
        }
    }
}

// Items made here differ in nothing but the key, so comparing two of them compares their keys.
Item item(const QString& key) {
    return Item{key, u"댓글"_s, u"o/r"_s, {}, {}, {}, u"https://x"_s};
}

TEST_F(PrefsTest, PinsNewestFirstAndSurviveAProcess) {
    PinStore::toggle(item(u"a"_s));
    PinStore::toggle(item(u"b"_s));
    PinStore::toggle(item(u"a"_s)); // unpin
    PinStore::toggle(item(u"a"_s)); // and pin again: now in front
    ASSERT_EQ(PinStore::items().size(), 2);
    EXPECT_EQ(PinStore::items()[0].key, u"a"_s);
    EXPECT_TRUE(PinStore::has(u"b"_s));
    PinStore::unload();
    defaults().open(defaults().file());
    ASSERT_EQ(PinStore::items().size(), 2);
    EXPECT_EQ(PinStore::items()[1], item(u"b"_s));
    // Clearing removes the stored key itself rather than leaving an empty list under it.
    PinStore::clear();
    EXPECT_FALSE(defaults().has(u"pinnedItems"_s));
    EXPECT_TRUE(PinStore::items().isEmpty());
}

TEST_F(PrefsTest, DuplicateKeysAreAllUnpinnedAndBadDataReadsEmpty) {
    // Written to the store directly, because toggling cannot make duplicates: a second toggle of a
    // key unpins it.
    defaults().setData(u"pinnedItems"_s, encodeItems({item(u"x"_s), item(u"y"_s), item(u"x"_s)}));
    PinStore::toggle(item(u"x"_s));
    ASSERT_EQ(PinStore::items().size(), 1);
    EXPECT_EQ(PinStore::items()[0].key, u"y"_s);

    // Without this the pin "y" would still be answered from memory and the bad data not be read.
    PinStore::unload();
    defaults().setData(u"pinnedItems"_s, "not json");
    EXPECT_TRUE(PinStore::items().isEmpty());
    EXPECT_TRUE(defaults().has(u"pinnedItems"_s)); // stays until the next change
}

} // namespace
} // namespace quill
