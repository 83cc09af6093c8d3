/*
 * Checks how the JSON reading of a GitHub account turns into the sections of the status dialog,
 * and how that dialog answers clicks. The plain tests pass JSON through readAccount and
 * accountView and compare titles, texts and colors with the expected Korean. The AccountDialog
 * tests open the dialog over fake hosts and press its buttons and run rows. The terminal starter,
 * URL opener and primary window are process-wide hooks, so they are set before the click that
 * needs them and must be cleared before what they refer to is gone.
 */
#include "browserstandin.h"
#include "dialogs.h"
#include "events.h"
#include "fakes.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/infosheet.h"
#include "settings/account.h"
#include "settings/agentdialogs.h"
#include "settings/signin.h"
#include "sheets.h"
#include "support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::now;

// The clock, locale and time zone are given here and not taken from the machine, so a reset time
// reads "1:00 PM" wherever the tests run.
AccountInput input() {
    return {u"mina"_s, now, false, QLocale(QLocale::English, QLocale::UnitedStates),
            QTimeZone::utc()};
}

// Text that does not parse gives an empty object and no error, so a typo in a case would look like
// a missing snapshot.
QJsonObject json(const QByteArray& text) {
    return QJsonDocument::fromJson(text).object();
}

// Returns the first section with that title, or null. The pointer leads into v, so the view has to
// outlive it.
const InfoSection* part(const AccountView& v, const QString& title) {
    for (const InfoSection& s : v.sections)
        if (s.title == title) return &s;
    return nullptr;
}

// Runs both steps, reading and layout, as the dialog's content depends on the two together.
AccountView view(const QByteArray& text) {
    return accountView(readAccount(json(text)), input());
}

// The settings page's pair: integers only, 0 for anything else.
TEST(Account, CoreRateForTheSettingsPage) {
    using Pair = QPair<qint64, qint64>;
    // No pair at all means that core is missing or no object. A core that is an object gives a
    // pair even when it is empty, with 0 for each number it lacks. 4990.0 counts as an integer,
    // since its value is whole, while 12.5 and "10" do not.
    const struct {
        const char* json;
        Opt<Pair> rate;
    } cases[] = {
        {R"({"rate":{"core":{"remaining":4990,"limit":5000}}})", Pair{4990, 5000}},
        {R"({"rate":{"core":{"remaining":"10","limit":12.5}}})", Pair{0, 0}},
        {R"({"rate":{"core":{"remaining":4990.0}}})", Pair{4990, 0}},
        {R"({"rate":{"core":{}}})", Pair{0, 0}},
        {R"({"rate":{"core":[1]}})", std::nullopt},
        {R"({"rate":{}})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(coreRate(QJsonDocument::fromJson(c.json).object()), c.rate) << c.json;
}

TEST(Account, RateRows) {
    struct Case {
        QByteArray rate;
        QString value;
        SysColor color;
    };
    // 1718024400 is 13:00 UTC.
    const Case cases[] = {
        {R"({"remaining":4000,"limit":5000,"reset":1718024400})",
         u"남음 4000 / 5000 · 1:00 PM 초기화"_s, SysColor::Green},
        {R"({"remaining":1000,"limit":5000})", u"남음 1000 / 5000 · - 초기화"_s, SysColor::Orange},
        {R"({"remaining":500,"limit":5000})", u"남음 500 / 5000 · - 초기화"_s, SysColor::Red},
        {R"({"remaining":500.0,"limit":5000.0})", u"남음 500 / 5000 · - 초기화"_s, SysColor::Red},
        // A fractional or huge count falls back: 0 remaining, a limit of 1.
        {R"({"remaining":4000.5,"limit":1e300})", u"남음 0 / 1 · - 초기화"_s, SysColor::Red},
        {R"({"remaining":1,"limit":0})", u"남음 1 / 1 · - 초기화"_s, SysColor::Green},
        {R"({"remaining":1,"limit":-5})", u"남음 1 / 1 · - 초기화"_s, SysColor::Green},
        {R"({})", u"남음 0 / 1 · - 초기화"_s, SysColor::Red},
    };
    for (const Case& c : cases) {
        // Only core is filled in, so the section must hold exactly one row, the REST one.
        const AccountView v = view(R"({"rate":{"core":)" + c.rate + "}}");
        const InfoSection* s = part(v, u"API 남은 한도"_s);
        // Fatal, because the next lines read through the pointer and index the first pair.
        ASSERT_NE(s, nullptr) << c.rate.toStdString();
        ASSERT_EQ(s->pairs.size(), 1);
        EXPECT_EQ(s->pairs[0], (PairRow{u"REST"_s, c.value, c.color})) << c.rate.toStdString();
    }
    // The bounds belong to the worse color: 3000 of 10000 is exactly 30% and already orange, 1000
    // is exactly 10% and already red. One more call left lifts either to the better color.
    EXPECT_EQ(rateColor(3001, 10000), SysColor::Green);
    EXPECT_EQ(rateColor(3000, 10000), SysColor::Orange);
    EXPECT_EQ(rateColor(1001, 10000), SysColor::Orange);
    EXPECT_EQ(rateColor(1000, 10000), SysColor::Red);

    // Fixed order; a resource that is missing or no object is skipped.
    const AccountView v = view(
        R"({"rate":{"search":{"remaining":3,"limit":30},"graphql":5,"core":{"remaining":9,"limit":10}}})");
    QStringList labels;
    // The input names search first and core last, yet REST leads; graphql is the number 5 and gets
    // no row.
    for (const PairRow& r : part(v, u"API 남은 한도"_s)->pairs)
        labels << r.key;
    EXPECT_EQ(labels, (QStringList{u"REST"_s, u"검색"_s}));
}

TEST(Account, ServiceStatus) {
    struct Case {
        const char* what;
        QByteArray text;
        QList<PairRow> rows;
        SysColor header;
    };
    // The header is green for the indicator "none" and orange otherwise, even where the row itself
    // is red. A description wins over an error, and the error is shown when there is no
    // description. Components that are operational are left out. The incident without a name keeps
    // its separator, giving " · x", and the bare 7 is skipped.
    const Case cases[] = {
        {"minor",
         R"({"status":{"indicator":"minor","description":"Partial outage",
              "components":[{"name":"A","status":"operational"},{"name":"B","status":"degraded"}]}})",
         {{u"GitHub"_s, u"Partial outage"_s, SysColor::Orange},
          {u"B"_s, u"degraded"_s, SysColor::Orange}},
         SysColor::Orange},
        {"none",
         R"({"status":{"indicator":"none","description":"All good"}})",
         {{u"GitHub"_s, u"All good"_s, SysColor::Green}},
         SysColor::Green},
        {"major with incident",
         R"({"status":{"indicator":"major","error":"ignored","description":"Down",
              "incidents":[{"name":"Slow","status":"investigating"},{"status":"x"},7]}})",
         {{u"GitHub"_s, u"Down"_s, SysColor::Red},
          {u"장애"_s, u"Slow · investigating"_s, SysColor::Red},
          {u"장애"_s, u" · x"_s, SysColor::Red}},
         SysColor::Orange},
        {"unread status",
         R"({"status":{"indicator":"none","error":"timeout"}})",
         {{u"GitHub"_s, u"timeout"_s, SysColor::Green}},
         SysColor::Green},
        {"no snapshot", "{}", {{u"GitHub"_s, u"확인 못 함"_s, SysColor::Red}}, SysColor::Orange},
        {"wrong types",
         R"({"status":{"indicator":3,"description":["x"]}})",
         {{u"GitHub"_s, u"확인 못 함"_s, SysColor::Red}},
         SysColor::Orange},
    };
    for (const Case& c : cases) {
        const AccountView v = view(c.text);
        const InfoSection* s = part(v, u"서비스 상태"_s);
        // A fatal check, as the rows are read through this pointer; the section must be there even
        // for an empty object.
        ASSERT_NE(s, nullptr) << c.what;
        EXPECT_EQ(s->pairs, c.rows) << c.what;
        EXPECT_EQ(v.head.color, c.header) << c.what;
    }
}

TEST(Account, NoSnapshot) {
    // An empty object leaves two sections, the status and the closing note. Limits, billing and
    // runs have no section when there is nothing to put in them.
    const AccountView v = accountView(readAccount(QJsonObject()), input());
    EXPECT_EQ(v.head, (SheetHead{u"waveform.path.ecg"_s, SysColor::Orange, u"GitHub 현황"_s,
                                 u"서비스 상태 · API 한도 · Actions · 예산"_s}));
    ASSERT_EQ(v.sections.size(), 2);
    EXPECT_EQ(v.sections[0].title, u"서비스 상태"_s);
    EXPECT_EQ(
        v.sections[1],
        InfoSection::noteOf(u"상태·한도·실행은 5분마다, 결제는 30분마다 다시 읽음 · 갱신 -"_s));
    // The reading is dated 600 seconds before the clock the view uses, which the note gives as 10
    // minutes; without a date it shows a dash.
    const AccountView at =
        view(R"({"at":)" + QByteArray::number(now.toSecsSinceEpoch() - 600) + "}");
    EXPECT_TRUE(at.sections.last().note.endsWith(u"갱신 10분 전"_s));
}

TEST(Account, Billing) {
    // size() counts UTF-16 units, and the flag alone takes four of them, so this proves only that
    // the text is long in units. The cut is made by graphemes, which keeps a flag from being
    // split; the count further down confirms it.
    const QString longError = QString(u"권한이 없어 결제 정보를 읽지 못했습니다 🇰🇷 "_s).repeated(8);
    ASSERT_GT(longError.size(), 120);
    // The first three targets fail in different ways. One needs the user scope, and its usage is
    // ignored because the error comes first. One needs an organization's billing admin. The last
    // has an error with no need named, so the message itself is shown, cut to length.
    const QJsonObject targets{
        {u"billing"_s,
         QJsonObject{
             {u"targets"_s,
              QJsonArray{
                  QJsonObject{{u"name"_s, u"mina"_s},
                              {u"error"_s, u"403"_s},
                              {u"need"_s, u"user"_s},
                              {u"usage"_s, QJsonObject{{u"x"_s, QJsonObject()}}}},
                  QJsonObject{
                      {u"name"_s, u"org"_s}, {u"error"_s, u"403"_s}, {u"need"_s, u"admin"_s}},
                  QJsonObject{{u"name"_s, u"other"_s}, {u"error"_s, longError}},
                  QJsonObject{
                      {u"name"_s, u"team"_s},
                      {u"usage"_s, QJsonObject()},
                      {u"budgets"_s, QJsonArray{QJsonObject{{u"budget_amount"_s, 0},
                                                            {u"budget_product_sku"_s, u"actions"_s},
                                                            {u"prevent_further_usage"_s, true}},
                                                QJsonObject{{u"budget_amount"_s, 0},
                                                            {u"budget_type"_s, u"SkuPricing"_s},
                                                            {u"prevent_further_usage"_s, u"yes"_s}},
                                                QJsonObject{{u"budget_amount"_s, 12.5},
                                                            {u"prevent_further_usage"_s, true}}}}},
                  QJsonObject{{u"name"_s, u"solo"_s},
                              {u"usage"_s,
                               QJsonObject{{u"z_storage"_s, QJsonObject{{u"quantity"_s, 0.72},
                                                                        {u"unit"_s, u"GB-hours"_s},
                                                                        {u"gross"_s, 0.18}}},
                                           {u"actions"_s, QJsonObject{{u"quantity"_s, 812.6},
                                                                      {u"unit"_s, u"%3 min"_s},
                                                                      {u"gross"_s, 6.5},
                                                                      {u"net"_s, 0}}}}}},
              }}}}};
    const AccountView v = accountView(readAccount(targets), input());
    // The section holds the rows of all targets in the order of the array, and one target can give
    // several: team has a usage row and three budgets.
    const InfoSection* s = part(v, u"Actions·결제 사용량과 예산"_s);
    ASSERT_NE(s, nullptr);
    // Names and what GitHub said are kept as they are.
    const QList<PairRow> want{
        {verbatim(u"mina"_s), u"결제 정보를 보려면 토큰에 user 권한 필요"_s, SysColor::Orange},
        {verbatim(u"org"_s), u"조직 결제 관리자만 볼 수 있음"_s, SysColor::Gray},
        {verbatim(u"other"_s), verbatim(graphemeLeft(longError, 120)), SysColor::Gray},
        {verbatim(u"team"_s), u"이번 달 사용 없음"_s, SysColor::Green},
        {verbatim(u"team"_s) + u" · actions 예산"_s, u"$0.00 · 넘으면 사용 막힘"_s, SysColor::Red},
        {verbatim(u"team"_s) + u" · SkuPricing 예산"_s, u"$0.00 · 넘어도 알림만"_s, SysColor::Blue},
        {verbatim(u"team"_s) + u" ·  예산"_s, u"$12.50 · 넘으면 사용 막힘"_s, SysColor::Blue},
        // Products by name; the unit is never read as a placeholder.
        {verbatim(u"solo"_s) + u" · actions"_s, u"이번 달 813 %3 min · 정가 $6.50 · 청구 $0.00"_s,
         std::nullopt},
        {verbatim(u"solo"_s) + u" · z_storage"_s, u"이번 달 1 GB-hours · 정가 $0.18 · 청구 $0.00"_s,
         std::nullopt},
    };
    // A zero budget that blocks further use is red; zero without a block, or 12.50 with one, is
    // blue. The text "yes" is not a boolean and counts as no block. A budget with neither a
    // product nor a type leaves its name empty, hence the double space. Quantities are rounded to
    // whole numbers, 812.6 to 813 and 0.72 to 1, and a missing net amount reads as $0.00.
    EXPECT_EQ(s->pairs, want);
    // 120 user-perceived characters, flags and all.
    EXPECT_EQ(graphemeCount(T(want[2].value)), 120);

    // The "user" need adds the control right after the billing rows.
    const qsizetype at = v.sections.indexOf(*s);
    // Guards the index below: the billing section must not be the last one.
    ASSERT_LT(at + 1, v.sections.size());
    EXPECT_EQ(
        v.sections[at + 1],
        InfoSection::controlOf(u"개인 계정 결제 정보 열기"_s,
                               u"터미널에서 GitHub 로그인 창이 뜸 · 허용하면 다음 갱신부터 보임"_s,
                               ControlId::BillingScope));
    // An admin need alone brings no control, as a wider scope on the personal token would not make
    // the user an admin.
    const AccountView admin =
        view(R"({"billing":{"targets":[{"name":"org","error":"x","need":"admin"}]}})");
    EXPECT_EQ(part(admin, u"개인 계정 결제 정보 열기"_s), nullptr);
}

TEST(Account, UsageLineIsOnePass) {
    // The unit looks like two placeholders. Filling the line in several passes would put the
    // amounts into the unit; in a single pass "%1%2" comes out unchanged. The double nearest to
    // 1.005 lies just below it, so two decimals give $1.00.
    EXPECT_EQ(usageLine({3, u"%1%2"_s, 1.005, 2}), u"이번 달 3 %1%2 · 정가 $1.00 · 청구 $2.00"_s);
    // With no unit the space before it remains, so two spaces stand before the dot.
    EXPECT_EQ(usageLine({}), u"이번 달 0  · 정가 $0.00 · 청구 $0.00"_s);
}

TEST(Account, Durations) {
    struct Case {
        Opt<double> d;
        QString text;
    };
    // Fractions of a second are dropped, not rounded: 59.9 stays at 59 seconds and does not become
    // a minute. Minutes are the largest unit, so 3725.4 is 62 minutes, which is 3720 seconds, and
    // 5 more. No duration gives an empty text, unlike a duration of 0.
    const Case cases[] = {
        {125, u"2분 5초"_s}, {60, u"1분 0초"_s},      {59.9, u"59초"_s},
        {0, u"0초"_s},       {3725.4, u"62분 5초"_s}, {std::nullopt, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(durationText(c.d), c.text);
}

TEST(Account, Runs) {
    QJsonArray runs;
    // Twenty runs are given and fifteen kept from the front, so the last link is run 14, counted
    // from 0.
    for (int i = 0; i < 20; ++i)
        runs.append(
            QJsonObject{{u"status"_s, u"completed"_s},
                        {u"conclusion"_s, u"success"_s},
                        {u"repo"_s, u"mina/app"_s},
                        {u"name"_s, u"run %1"_s.arg(i)},
                        {u"url"_s, u"https://github.com/mina/app/actions/runs/%1"_s.arg(i)}});
    AccountView v = accountView(readAccount(QJsonObject{{u"runs"_s, runs}}), input());
    const InfoSection* s = part(v, u"최근 Actions 실행 · 누르면 GitHub에서 열림"_s);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->links.size(), 15);
    // The owner is dropped from the repository's name when it is the user's own, so mina/app reads
    // "app" while team/web further down stays whole.
    EXPECT_EQ(s->links[14].title, u"app · run 14"_s);

    // The start is counted from the same clock the view gets, so 300 seconds come out as exactly 5
    // minutes.
    const qint64 t = now.toSecsSinceEpoch();
    const QByteArray text = R"({"runs":[
        {"status":"in_progress","branch":"main","repo":"mina/app","name":"CI","started":)" +
                            QByteArray::number(t - 300) + R"(,"url":"https://github.com/x"},
        {"status":"completed","conclusion":"failure","duration":125,"repo":"team/web","name":"test"},
        {"status":"completed","conclusion":"cancelled","branch":"","duration":5},
        {"status":"completed","conclusion":"skipped"},
        {"status":"completed"},
        {"status":"queued","conclusion":"success"}]})";
    v = view(text);
    // A run still going shows how long ago it started, a finished one how long it took. An empty
    // or missing branch leaves no separator behind. A conclusion without a translation is shown as
    // it came, and the status steps in when there is none. The queued run counts as running in
    // spite of its conclusion, because the status is looked at first.
    const QList<LinkEntry> want{
        {u"app · CI"_s, u"main · 진행 중 · 5분 전"_s, SysColor::Blue, u"https://github.com/x"_s},
        {u"team/web · test"_s, u"실패 · 2분 5초"_s, SysColor::Red, QString()},
        {u" · "_s, u"중단됨 · 5초"_s, SysColor::Gray, QString()},
        {u" · "_s, u"skipped"_s, SysColor::Orange, QString()},
        {u" · "_s, u"completed"_s, SysColor::Orange, QString()},
        {u" · "_s, u"진행 중"_s, SysColor::Blue, QString()},
    };
    EXPECT_EQ(part(v, u"최근 Actions 실행 · 누르면 GitHub에서 열림"_s)->links, want);
}

TEST(Account, SectionOrder) {
    // The fixture fills every kind of section, so their whole order can be checked at once.
    const AccountView v =
        accountView(readAccount(json(test::readFixture(u"settings/account.json"_s))), input());
    QStringList titles;
    for (const InfoSection& s : v.sections)
        titles << s.title;
    // The empty title at the end is the note about how often things are read again.
    EXPECT_EQ(titles,
              (QStringList{u"서비스 상태"_s, u"API 남은 한도"_s, u"Actions·결제 사용량과 예산"_s,
                           u"최근 Actions 실행 · 누르면 GitHub에서 열림"_s, QString()}));
}

// Catches the lines meant for a terminal in typed, so no terminal is started while the buttons are
// pressed.
class AccountDialog : public test::SheetFixture {
protected:
    void SetUp() override {
        // The starter captures the fixture, so a test can change terminalStarts between two clicks
        // and the next click sees the new value.
        setTerminalStarter([this](const QString& line) {
            typed << line;
            return terminalStarts;
        });
    }
    void TearDown() override {
        // Cleared while the fixture still exists, since the starter would otherwise keep a pointer
        // to a destroyed object.
        setTerminalStarter({});
        SheetFixture::TearDown();
    }
    QStringList typed;
    bool terminalStarts = true;
};

TEST_F(AccountDialog, Buttons) {
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
    // The single target needs the user scope, which is what brings the scope button into the
    // dialog.
    const QJsonObject user =
        json(R"({"billing":{"targets":[{"name":"mina","error":"x","need":"user"}]}})");
    InfoSheet* s = showAccount(&sheets, &host, user, u"mina"_s);
    EXPECT_EQ(host.shown, 1);
    // The footer lists two buttons; the scope button belongs to the body and is therefore not
    // among them.
    EXPECT_EQ(test::footerTitles(s), (QStringList{u"새로 읽기"_s, u"닫기"_s}));
    EXPECT_FALSE(test::buttonTitled(s, u"새로 읽기"_s)->primary());
    EXPECT_TRUE(test::buttonTitled(s, u"닫기"_s)->primary());

    // The scope button stays in the open dialog, which says what it did.
    FilledButton* scope = test::buttonTitled(s, u"권한 추가 (터미널)"_s);
    ASSERT_NE(scope, nullptr);
    EXPECT_FALSE(scope->primary());
    test::click(scope);
    // One click types one line, the billing command for the configured GitHub host.
    EXPECT_EQ(typed, QStringList{billingLine(githubHost())});
    ASSERT_NE(s->message(), nullptr);
    EXPECT_EQ(s->message()->text(), u"터미널에서 권한 추가를 마치면 5분 안에 반영"_s);
    EXPECT_EQ(Sheet::current(), s);
    // The same open dialog is used for the failing start, so its message has to be replaced and
    // not just set once.
    terminalStarts = false;
    test::click(scope);
    EXPECT_EQ(s->message()->text(), u"터미널을 찾지 못함"_s);
    // An answer given in the window's footer would be hidden by the dialog, so both outcomes must
    // appear in the dialog itself.
    EXPECT_EQ(host.flashes, QStringList()) << "nothing goes under the dialog";

    // Reading again closes the dialog, so here the answer does go to the window's footer.
    test::click(test::buttonTitled(s, u"새로 읽기"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_EQ(host.collects, QStringList{u"account"_s});
    EXPECT_EQ(host.flashes.last(), u"GitHub 현황 다시 읽는 중"_s);
    test::flushDeletes();

    // Without an account there is no target that needs a scope, so the button is absent, but the
    // dialog still opens.
    s = showAccount(&sheets, &host, std::nullopt, u"mina"_s);
    EXPECT_EQ(test::buttonTitled(s, u"권한 추가 (터미널)"_s), nullptr);
    test::click(test::buttonTitled(s, u"닫기"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
    // Still the one request from before: closing asks for nothing to be read.
    EXPECT_EQ(host.collects.size(), 1);
}

// A status file with one finished run of mina/app at `url`.
QJsonObject oneRun(const QString& url, const QString& conclusion) {
    // The run is marked completed, so its conclusion is what the row shows, and the repository
    // belongs to mina, the user the dialogs are opened for.
    return {{u"runs"_s, QJsonArray{QJsonObject{{u"status"_s, u"completed"_s},
                                               {u"conclusion"_s, conclusion},
                                               {u"repo"_s, u"mina/app"_s},
                                               {u"name"_s, u"CI"_s},
                                               {u"url"_s, url}}}}};
}

// The dialog's row that opens `url`; none when there is no such row.
LinkRow* rowOpening(const InfoSheet* s, const QString& url) {
    // Looks through all levels below the panel, as the rows sit inside the sections. The row stays
    // owned by its parent and is gone once the dialog is deleted.
    for (LinkRow* r : s->panel()->findChildren<LinkRow*>())
        if (r->url() == url) return r;
    return nullptr;
}

// A run row opens its address in the browser; when none takes it the open
// dialog says so, as it does for its terminal button.
TEST_F(AccountDialog, ARunRowNoBrowserOpensSaysSoInTheDialog) {
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
    const QString url = u"https://github.com/mina/app/actions/runs/7"_s;
    const QJsonObject account = oneRun(url, u"success"_s);
    const struct {
        const char* what;
        // The two flags are separate because having no opener and having one that says no take
        // different paths, yet must lead to the same message.
        bool installed, takes;
        QString message;
    } cases[] = {
        {"a browser takes it", true, true, QString()},
        {"no browser found", true, false, u"웹 브라우저로 열지 못함 · mina/app/actions/runs/7"_s},
        {"no opener at all", false, false, u"웹 브라우저로 열지 못함 · mina/app/actions/runs/7"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList opened;
        // Left unset in the last case, where the click has no opener to hand the address to and
        // opened must stay empty.
        if (c.installed)
            setUrlOpener([&](const QUrl& u, const std::function<void(bool)>& answer) {
                opened << u.toString();
                // The opener answers within the call, but the dialog must not react before the
                // event loop runs, which the check after the click proves.
                answer(c.takes);
            });
        InfoSheet* s = showAccount(&sheets, &host, account, u"mina"_s);
        LinkRow* row = rowOpening(s, url);
        ASSERT_NE(row, nullptr);
        test::click(row);
        // The opener refers to variables of this pass, so it is removed as soon as the click has
        // used it.
        setUrlOpener({});
        EXPECT_EQ(s->message(), nullptr) << "the answer comes from the event loop";
        test::drainEvents();
        // Exactly one entry with the full address; the message, in contrast, leaves out the scheme
        // and the host.
        EXPECT_EQ(opened, c.installed ? QStringList{url} : QStringList());
        EXPECT_EQ(Sheet::current(), s) << "the dialog stays open";
        // A dialog without a message counts as an empty text, so success is checked as silence.
        EXPECT_EQ(s->message() ? s->message()->text() : QString(), c.message);
        EXPECT_EQ(host.flashes, QStringList()) << "nothing goes under the dialog";
        s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

// The status dialog closed while the browser's answer was on its way: that
// none opened the run is said in the footer of the window it belonged to,
// or of the primary window once that one has gone too.
TEST_F(AccountDialog, ARunRowClosedBeforeTheAnswerStillSaysIt) {
    const QString url = u"https://github.com/mina/app/actions/runs/1287"_s;
    const QJsonObject account = oneRun(url, u"failure"_s);
    const QStringList said{u"웹 브라우저로 열지 못함 · mina/app/actions/runs/1287"_s};
    // In the first pass just the dialog closes, in the second its window goes too; the text must
    // be the same, only the window that says it changes.
    for (const bool windowStays : {true, false}) {
        SCOPED_TRACE(windowStays ? "the dialog closed" : "the window gone too");
        // Keeps the browser's answer back until answer() is called, which leaves time to close
        // things in between.
        test::HeldOpener opener;
        test::FakeSheetHost sheets;
        // Held by a pointer so the window can be destroyed in the middle of the test, while
        // primary lives on to the end of the pass.
        auto host = std::make_unique<test::FakeAgentsHost>();
        test::FakeAgentsHost primary;
        setPrimaryWindow(&primary);
        // A QPointer turns null when the sheet is deleted, so it cannot point at freed memory
        // after the flush.
        QPointer<InfoSheet> s = showAccount(&sheets, host.get(), account, u"mina"_s);
        LinkRow* row = rowOpening(s, url);
        ASSERT_NE(row, nullptr);
        test::click(row);
        // The request must be under way before the dialog closes, or the case would not be the one
        // meant here.
        ASSERT_TRUE(opener.waiting());
        s->close(CloseReason::Dismissed);
        // Runs the deferred deletion, so the answer finds a dialog that is gone and not merely
        // closed.
        test::flushDeletes();
        // Has to happen before the answer is given, because the receiver is chosen among the
        // windows still there.
        if (!windowStays) host.reset();
        opener.answer(false);
        test::FakeAgentsHost& told = windowStays ? *host : primary;
        // The answer travels through the event loop, so the flash is waited for and not read at
        // once.
        EXPECT_TRUE(test::waitFor([&] { return told.flashes == said; }));
        // Gives a second flash the time to arrive; the list must still hold a single entry
        // afterwards.
        test::drainEvents();
        EXPECT_EQ(told.flashes, said) << "once";
        // While the dialog's own window exists, the primary one must stay silent, or the same
        // failure would be told twice.
        if (windowStays) {
            EXPECT_EQ(primary.flashes, QStringList());
        }
    }
    // The primary window was a local of the loop, so the shared pointer must not stay set after
    // the test.
    setPrimaryWindow(nullptr);
}

} // namespace
} // namespace quill
