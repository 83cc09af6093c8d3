/*
 * Checks that the settings dialogs show no Korean once the app is set to English. Data tests build
 * sections from Latin-only input, flatten them with texts() and pass them to expectEnglish, which
 * translates each string and looks for Hangul. DialogChrome instead reads the text straight from
 * open dialogs. A separate test covers the opposite risk, that text from outside gets translated
 * when it should be left alone.
 */
#include "dialogs.h"
#include "fakes.h"
#include "foundation/app.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "language.h"
#include "settings/account.h"
#include "settings/agentdetail.h"
#include "settings/agentdialogs.h"
#include "settings/environment.h"
#include "settings/harnesses.h"
#include "settings/settingspages.h"
#include "settings/signin.h"
#include "settings/toolprefs.h"
#include "sheets.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Every text a section shows, as the dialog passes it through translation.
QStringList texts(const QList<InfoSection>& sections) {
    // Gathers titles, notes, pairs, chips and links into one flat list. A chip without a tip adds
    // an empty string, which passes the Hangul check. A new kind of visible row has to be added
    // here, or its texts go unchecked.
    QStringList out;
    for (const InfoSection& s : sections) {
        out << s.title << s.note;
        for (const PairRow& r : s.pairs)
            out << r.key << r.value;
        for (const ChipRow& c : s.chips)
            out << c.text << c.tip.value_or(QString());
        for (const LinkEntry& l : s.links)
            out << l.title << l.detail;
    }
    return out;
}

void expectEnglish(const QStringList& list) {
    // The failure message prints the source beside its translation, which shows which string still
    // lacks an English entry.
    for (const QString& s : list)
        EXPECT_FALSE(I18n::hasHangul(T(s))) << s.toStdString() << " -> " << T(s).toStdString();
}

// The language is global state, so it is switched to English before each test and put back
// afterwards. The base teardown runs first, while the language is still English.
class English : public test::SheetFixture {
protected:
    void SetUp() override { I18n::reset(true, std::nullopt); }
    void TearDown() override {
        test::SheetFixture::TearDown();
        I18n::reset(false, std::nullopt);
    }
};

// A harness's name, a program, a folder or a skill's description set into
// a message shows as it is, whatever it holds, and the rest in English.
TEST_F(English, OutsideTextStaysWhole) {
    // Each entry wraps one message builder as a function of the outside text, so test::misread can
    // call it with texts of its own. An empty result means that nothing was misread.
    const struct {
        const char* what;
        std::function<QString(const QString&)> build;
    } cases[] = {
        {"a harness added", [](const QString& x) { return addedMessage(x, true); }},
        {"a harness without its program", [](const QString& x) { return addedMessage(x, false); }},
        {"no terminal",
         [](const QString& x) {
             // The same text fills both fields, so a mistake in handling either one shows up.
             return terminalFailedText({x, x});
         }},
        {"no notification settings", [](const QString& x) { return bannerSettingsFailedText(x); }},
        {"no data folder", [](const QString& x) { return dataFolderFailedText(x); }},
        {"a skill's description",
         [](const QString& x) {
             // Goes through the chip's tip, since that is where a skill's description is shown.
             return *skillChips({{u"release"_s, x, u"user"_s}}).first().tip;
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::misread(c.build), QStringList{}) << c.what;
}

// Data with no Korean of its own: whatever Korean is left is ours.
TEST_F(English, EveryTextHasAnEntry) {
    // Uses the real clock, but the times below are set relative to it, so the ages stay the same
    // on each run: 100 seconds for the file and 4000 for the agent's start.
    const QDateTime now = QDateTime::currentDateTime();
    const double t = double(now.toSecsSinceEpoch());
    AgentsFile agents;
    agents.at = t - 100;
    AgentInfo a;
    a.id = u"s1"_s;
    a.harness = u"claude"_s;
    a.name = u"app"_s;
    a.cwd = u"/src/app"_s;
    a.status = u"busy"_s;
    a.effort = u"high"_s;
    a.entry = u"cli"_s;
    a.branch = u"main"_s;
    a.local_settings = QStringList{u"x"_s};
    a.first = t - 4000;
    // Non-zero counts make their rows appear; a count of zero can drop the row and leave its text
    // unchecked.
    a.dirty = 2;
    a.ahead = 1;
    a.pending = 1;
    a.project_skills = QStringList{u"lint"_s};
    a.project_mcp = QStringList{u"db"_s};
    agents.agents = {a};
    // One server has its last field set and the other leaves it empty, so both ways of showing a
    // server are built.
    agents.mcp = QList<McpInfo>{{u"gh"_s, u"npx"_s, u"ok"_s, true}, {u"x"_s, {}, u"down"_s, {}}};
    agents.settings = StrMap{{u"model"_s, u"opus"_s}};
    agents.plugins = QList<PluginInfo>{{u"tools"_s, u"1"_s, u"user"_s}};
    agents.skills = QList<SkillInfo>{{u"a"_s, u"b"_s, u"plugin"_s}};
    agents.harnesses =
        QList<HarnessInfo>{{u"claude"_s, u"Claude Code"_s, u"/bin/claude"_s, u"1"_s}};
    // Mixes built-in definitions, one written by hand and one without a program path, so the text
    // for a harness that is not installed is covered as well.
    const QList<CatalogueEntry> cat{
        {*harnessDef(u"claude"_s), u"/bin/claude"_s},
        {*harnessDef(u"copilot"_s), u"/bin/copilot"_s},
        {HarnessDef{u"pi"_s, u"Pi"_s, u"pi"_s, u"pi"_s, u"pi -r"_s, true}, u"/bin/pi"_s},
        {*harnessDef(u"gemini"_s), std::nullopt}};
    expectEnglish(texts(envSections(agents, cat, now, true)));
    // The second call has no agents file at all, which brings out the texts for missing data.
    expectEnglish(texts(envSections(std::nullopt, cat, now, true)));
    const SheetHead env = envHead();
    expectEnglish({env.title, env.subtitle});

    Snapshots snap;
    snap.agents = agents;
    // Each status has its own wording in the head and the work section. Only the local a changes;
    // the copy inside snap keeps its first status.
    for (const QString& status : {u"busy"_s, u"ended"_s, u"idle"_s}) {
        a.status = status;
        const AgentDetail d = agentDetail(
            a, {&snap, u"me"_s, now, true, displayLocale(true), QTimeZone::systemTimeZone()});
        expectEnglish(texts(d.sections));
        expectEnglish({d.head.title, d.head.subtitle});
    }
    // Another harness gets different headings for its project servers and skills, so the claude
    // passes above do not cover them.
    a.harness = u"codex"_s;
    expectEnglish(texts(agentDetail(a, {&snap, u"me"_s, now, true, displayLocale(true),
                                        QTimeZone::systemTimeZone()})
                            .sections));

    // Built to reach as many branches as possible: billing errors with and without a stated need,
    // empty usage, an entry without a unit, budgets with fields left out, and runs that are in
    // progress or ended in four different ways.
    const QJsonObject account = QJsonDocument::fromJson(R"({
        "at": 1, "status": {"indicator": "minor", "description": "Degraded",
          "components": [{"name": "API", "status": "degraded"}],
          "incidents": [{"name": "Slow", "status": "investigating"}]},
        "rate": {"core": {"remaining": 1, "limit": 2, "reset": 1}, "graphql": {}, "search": {}},
        "billing": {"targets": [
          {"name": "u", "error": "x", "need": "user"}, {"name": "o", "error": "x", "need": "admin"},
          {"name": "e", "error": "HTTP 500"}, {"name": "n", "usage": {}},
          {"name": "m", "usage": {"actions": {"quantity": 3, "unit": "min", "gross": 1, "net": 0},
                                  "odd": {"quantity": 1}},
           "budgets": [{"budget_amount": 0, "budget_product_sku": "actions", "prevent_further_usage": true},
                       {"budget_amount": 5, "budget_type": "SkuPricing"}, {}]}]},
        "runs": [{"status": "in_progress", "branch": "main", "started": 1, "repo": "a/b", "name": "CI"},
                 {"status": "completed", "conclusion": "success", "duration": 125, "repo": "a/b"},
                 {"status": "completed", "conclusion": "failure", "duration": 5},
                 {"status": "completed", "conclusion": "cancelled"},
                 {"status": "completed", "conclusion": "neutral"}]})")
                                    .object();
    // The empty object stands for an account with nothing read yet, where the fallback texts
    // appear.
    for (const QJsonObject& o : {account, QJsonObject()}) {
        const AccountView v = accountView(
            readAccount(o), {u"me"_s, now, true, displayLocale(true), QTimeZone::systemTimeZone()});
        expectEnglish(texts(v.sections));
        expectEnglish({v.head.title, v.head.subtitle});
    }

    // Three outputs: a login with the repo scope alone, one that also has notifications and
    // read:org, and a text with no login line.
    QStringList signin;
    for (const QString& out :
         {u"Logged in to github.com as a\nToken scopes: repo"_s,
          u"Logged in to github.com as a\nToken scopes: repo, notifications, read:org"_s,
          u"nothing"_s}) {
        // The same output goes through both readers, because each words its result separately.
        const GhAuth g = readGhAuth(true, out);
        signin << g.status.text << g.scopes.text << readTokenScopes(true, out).text;
    }
    expectEnglish(signin);
    expectEnglish({addedMessage(u"A"_s, true), addedMessage(u"A"_s, false)});
}

// Opens each dialog and collects what its widgets show, including the notes the form gives after a
// submit. The strings are copied into one list, so they can be checked after the dialogs have
// closed.
TEST_F(English, DialogChrome) {
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
    FormSheet* f = addHarness(&sheets, &host);
    QStringList shown;
    // Placeholders belong to the input fields and are not labels, so the label search below would
    // miss them.
    for (QLineEdit* e : f->inputs())
        shown << e->placeholderText();
    for (Label* l : f->body()->findChildren<Label*>())
        shown << l->text();
    // Submits with the fields still empty. The note is read again after each submit, since the
    // labels were gathered before it changed.
    f->submit();
    shown << f->note()->text();
    // A well-formed list in a file the group may write to. With name and bin filled in next, the
    // note no longer comes from empty fields.
    test::writeFile(harnessFile, "[]", 0664);
    f->inputs().value(u"name"_s)->setText(u"x"_s);
    f->inputs().value(u"bin"_s)->setText(u"x"_s);
    f->submit();
    shown << f->note()->text();
    // Now the permissions are narrow but the JSON is cut short, so the content is tested apart
    // from the file mode.
    test::writeFile(harnessFile, "{", 0600);
    f->submit();
    shown << f->note()->text();
    f->close(CloseReason::Dismissed);
    // Each dialog is opened from empty data, which brings up its fallback texts. The functions run
    // one at a time in the loop below, so two sheets are not open together.
    const std::function<Sheet*()> dialogs[] = {
        [&] { return showEnv(&sheets, &host, Snapshots()); },
        [&] { return showAgent(&sheets, &host, Snapshots(), AgentInfo(), QString()); },
        [&] { return showAccount(&sheets, &host, QJsonObject(), QString()); }};
    for (const auto& open : dialogs) {
        Sheet* s = open();
        // Labels are read before close(), while the widgets still exist.
        for (Label* l : s->body()->findChildren<Label*>())
            shown << l->text();
        s->close(CloseReason::Dismissed);
    }
    // Checks the text without calling T(), unlike expectEnglish. Translating here would hide a
    // widget that was given the Korean source directly.
    for (const QString& s : shown)
        EXPECT_FALSE(I18n::hasHangul(s)) << s.toStdString();
}

} // namespace
} // namespace quill
