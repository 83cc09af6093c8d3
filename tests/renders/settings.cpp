// The settings dialogs drawn light and dark, in Korean and English, on the
// demo's agents, sessions and account.
#include "../settings/fakes.h"
#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/records.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "language.h"
#include "render.h"
#include "settings/agentdialogs.h"
#include "sheets.h"
#include <QLineEdit>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// The demo's snapshots with their times moved to just before now.
class SettingsRenders : public test::SheetFixture {
protected:
    // Both files get their times moved by one constant each, so the gaps inside a file stay as
    // recorded while its ages read as recent.
    void SetUp() override {
        const QString bin = home.path() + u"/.local/bin"_s;
        QDir().mkpath(bin);
        // Stub scripts with the executable bit, under the test's own home, stand in for the
        // installed tools.
        for (const QString& name : {u"claude"_s, u"codex"_s, u"gemini"_s})
            test::writeFile(bin + u'/' + name, "#!/bin/sh\n", 0755);
        const double t = double(QDateTime::currentSecsSinceEpoch());

        AgentsFile agents = *decodeAgents(test::readFixture(u"settings/agents.json"_s)).value;
        // With a recorded time of 1000 and a present of 5000 the shift is 3880, so an agent first
        // seen at 400 moves to 4280 and stays 600 seconds before the reading. A file without a
        // time shifts by -120.
        const double shift = t - 120 - agents.at.value_or(t);
        agents.at = t - 120;
        for (AgentInfo& a : agents.agents) {
            // An absent time stays absent; only times that are there are moved.
            if (a.first) *a.first += shift;
            if (a.last) *a.last += shift;
        }
        snap.agents = agents;
        snap.ops = *decodeOps(test::readFixture(u"settings/ops.json"_s)).value;

        QJsonObject acc =
            QJsonDocument::fromJson(test::readFixture(u"settings/account.json"_s)).object();
        // The account reading is placed 300 seconds back, so it needs a shift of its own.
        const double accShift = t - 300 - acc.value(u"at"_s).toDouble();
        acc.insert(u"at"_s, t - 300);
        QJsonArray runs;
        // Qt's JSON values are copies, so each run is changed apart, collected in a new array and
        // put back into acc.
        for (const QJsonValue& r : acc.value(u"runs"_s).toArray()) {
            QJsonObject o = r.toObject();
            if (o.contains(u"started"_s))
                o.insert(u"started"_s, o.value(u"started"_s).toDouble() + accShift);
            runs.append(o);
        }
        acc.insert(u"runs"_s, runs);
        QJsonObject rate = acc.value(u"rate"_s).toObject();
        // keys() returns a list of its own, so inserting into rate inside the loop does not
        // disturb the walk.
        for (const QString& k : rate.keys()) {
            QJsonObject r = rate.value(k).toObject();
            r.insert(u"reset"_s, r.value(u"reset"_s).toDouble() + accShift);
            rate.insert(k, r);
        }
        acc.insert(u"rate"_s, rate);
        // One target lacks the user scope, so the control shows too.
        QJsonObject billing = acc.value(u"billing"_s).toObject();
        QJsonArray targets = billing.value(u"targets"_s).toArray();
        targets.append(QJsonObject{
            {u"name"_s, u"minji"_s}, {u"error"_s, u"HTTP 403"_s}, {u"need"_s, u"user"_s}});
        // The same holds for the nested billing object: targets goes back into billing, and
        // billing into acc, or the added target would be lost.
        billing.insert(u"targets"_s, targets);
        acc.insert(u"billing"_s, billing);
        account = acc;
    }

    // Draws the open sheet in both brightnesses and then closes it, so a caller must not use the
    // pointer afterwards and opens a new sheet for the next picture.
    void save(Sheet* s, const QString& name, bool english) {
        const QString full = name + (english ? u"-en"_s : u"-ko"_s);
        for (bool dark : {false, true}) {
            EXPECT_TRUE(QFile::exists(test::saveRender(s->panel(), full, dark)));
            // The panel shows just the part of a scroll area that fits, so the whole content gets
            // a second picture with "-doc" in its name.
            if (auto* area = s->body()->findChild<QScrollArea*>()) {
                EXPECT_TRUE(
                    QFile::exists(test::saveRender(area->widget(), full + u"-doc"_s, dark)));
            }
        }
        s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }

    Snapshots snap;
    QJsonObject account;
    test::FakeSheetHost sheets;
    test::FakeAgentsHost host;
};

TEST_F(SettingsRenders, Dialogs) {
    for (bool english : {false, true}) {
        test::Language lang(english);
        save(showEnv(&sheets, &host, snap), u"settings-env"_s, english);
        save(showAgent(&sheets, &host, snap, snap.agents->agents[0], u"minji-dev"_s),
             u"settings-agent"_s, english);
        // Agents are picked by position, so the fixture must hold at least three, with the gemini
        // one third.
        save(showAgent(&sheets, &host, snap, snap.agents->agents[2], u"minji-dev"_s),
             u"settings-agent-gemini"_s, english);
        save(showAccount(&sheets, &host, account, u"minji-dev"_s), u"settings-account"_s, english);
        save(showAccount(&sheets, &host, std::nullopt, u"minji-dev"_s), u"settings-account-none"_s,
             english);
        FormSheet* form = addHarness(&sheets, &host);
        save(form, u"settings-addharness"_s, english);
        // The first form was closed by save, so the failing case starts from a fresh one.
        form = addHarness(&sheets, &host);
        form->inputs().value(u"name"_s)->setText(u"My Agent"_s);
        form->inputs().value(u"bin"_s)->setText(u"myagent"_s);
        // The file has to be in place, with group write allowed by mode 0664, before submit runs.
        // The form is drawn after that as the failed state, so it must still be open.
        test::writeFile(harnessFile, "[]", 0664);
        form->submit();
        save(form, u"settings-addharness-fail"_s, english);
        // Removed so that the English pass meets the same empty start as the Korean one.
        QFile::remove(harnessFile);
    }
}

} // namespace
} // namespace quill
