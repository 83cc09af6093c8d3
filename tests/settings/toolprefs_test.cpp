/*
 * Checks how the stored autoDeliver choice reaches prefs.json in the state folder, and how moments
 * and build dates are worded. toolPrefsBytes turns a stored value into the file's bytes, and
 * writeToolPrefs takes the value from defaults() and replaces the file. The tests that write do so
 * in a TempHome, which has to exist before any path or default is used.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "settings/toolprefs.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

TEST(ToolPrefs, OnlyABooleanTurnsItOff) {
    struct Case {
        QJsonValue stored;
        QByteArray bytes;
    };
    // Only a real false turns it off. The text "false", the number 0, null and a value never
    // stored all leave it on.
    const Case cases[] = {
        {QJsonValue(QJsonValue::Undefined), R"({"autoDeliver":true})"},
        {true, R"({"autoDeliver":true})"},
        {false, R"({"autoDeliver":false})"},
        {u"false"_s, R"({"autoDeliver":true})"},
        {0, R"({"autoDeliver":true})"},
        {QJsonValue(QJsonValue::Null), R"({"autoDeliver":true})"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolPrefsBytes(c.stored), c.bytes) << c.bytes.toStdString();
}

TEST(ToolPrefs, WritesTheStoredChoiceIntoTheStateFolder) {
    test::TempHome home;
    const QString path = home.state() + u"/prefs.json"_s;
    // Opens the file anew each time, since a write replaces it. "missing" cannot be mistaken for
    // its JSON.
    auto read = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    writeToolPrefs();
    // Nothing has been stored yet, so the file says on.
    EXPECT_EQ(read(), R"({"autoDeliver":true})");
    defaults().set(u"autoDeliver"_s, false);
    writeToolPrefs();
    EXPECT_EQ(read(), R"({"autoDeliver":false})");
    // Replaced whole, whatever was there.
    test::writeFile(path, R"({"autoDeliver":false,"other":1,"padding":"xxxxxxxxxxxxxxxx"})");
    defaults().set(u"autoDeliver"_s, true);
    writeToolPrefs();
    EXPECT_EQ(read(), R"({"autoDeliver":true})");

    // Without the state folder nothing is written and nothing fails.
    ASSERT_TRUE(QDir(home.state()).removeRecursively());
    writeToolPrefs();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(ToolPrefs, ALinkIsReplacedNeverWrittenThrough) {
    test::TempHome home;
    const QString path = home.state() + u"/prefs.json"_s;
    const QString target = home.path() + u"/elsewhere.json"_s;
    // Readable by others on purpose: the new file must not take over this mode.
    test::writeFile(target, "mine", 0644);
    ASSERT_TRUE(QFile::link(target, path));
    writeToolPrefs();
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), "mine");
    const QFileInfo written(path);
    EXPECT_FALSE(written.isSymLink());
    EXPECT_TRUE(written.isFile());
    struct stat st {};
    // lstat does not follow links, so the mode is that of the path itself.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u) << "the owner's alone, also when it is new";
}

TEST(ToolPrefs, When) {
    const QTimeZone utc = QTimeZone::utc();
    const QDateTime now(QDate(2024, 6, 10), QTime(12, 0), utc);
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale ko(QLocale::Korean, QLocale::SouthKorea);
    const double hourAgo = double(now.toSecsSinceEpoch() - 3600);
    struct Case {
        Opt<double> moment;
        bool english;
        QLocale locale;
        QString text;
    };
    // Zero and negative moments count as none and give a dash. An hour before 12:00 is 11:00; the
    // zone is passed in, so the machine's own does not matter.
    const Case cases[] = {
        {std::nullopt, false, ko, u"-"_s},
        {0, false, ko, u"-"_s},
        {-5, true, us, u"-"_s},
        {hourAgo, false, ko,
         u"1시간 전 · "_s + ko.toString(now.addSecs(-3600), QLocale::ShortFormat)},
        {hourAgo, true, us, u"1h ago · 6/10/24 11:00 AM"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(when(c.moment, now, c.english, c.locale, utc), c.text);
}

TEST(ToolPrefs, BuildDateFollowsTheDisplayLanguage) {
    const QDateTime built(QDate(2026, 12, 17), QTime(15, 4));
    EXPECT_EQ(buildDateText(built, true), u"12/17/26 3:04 PM"_s);
    // Only the start of the date and the word for afternoon are checked, not the whole text.
    const QString ko = buildDateText(built, false);
    EXPECT_TRUE(ko.startsWith(u"26. 12. 17."_s)) << qPrintable(ko);
    EXPECT_TRUE(ko.contains(u"오후"_s)) << qPrintable(ko);
    // An invalid date gives an empty text, which the advanced tab shows as a dash.
    EXPECT_EQ(buildDateText(QDateTime(), false), QString());
}

} // namespace
} // namespace quill
