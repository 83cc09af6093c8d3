#pragma once

#include "foundation/process.h"
#include "handoff/host.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>

// The payload file, the hand-off script's command line and its answer.
namespace quill {

// The item as JSON, its session included.
QJsonObject payload(const Item& item);
// The item with the instruction, the scenario and the keys of the target's
// kind; the item's own session never goes along.
QJsonObject handoffPayload(const Item& item, const Scenario& scenario, const HandoffTarget& target,
                           const QList<HarnessDef>& harnesses);

// Payload files are private: a folder of ours, mode 0700, under the runtime
// folder when there is one (it must be absolute), else under the temporary
// folder with the user id in its name.
QString payloadFolderPath(const QString& runtimeDir, const QString& tempDir, uint uid);
// "hollisk-<UUID in upper case>.json", new on every call.
QString payloadFileName();
// Creates the folder when missing; an existing one is used only when it is a
// directory (not a link) of ours with mode 0700. Writes a new file there,
// created exclusively with mode 0600. The path, or none on any failure;
// a file that failed half-way is removed.
Opt<QString> writePayloadIn(const QString& folder, const QJsonObject& payload);
// The same in the folder for this process's environment.
Opt<QString> writePayload(const QJsonObject& payload);
// Once the script has started, the file is the script's to remove; before
// that, one whose script could not start is removed here.
void removePayload(const QString& path);

inline const QString python3Path = QStringLiteral("/usr/bin/python3");
QString handoffScript(const QString& tools);
QStringList handoffScriptArgs(const QString& tools, const QString& payloadPath);

// Footer texts.
QString passingText(const QString& name, const QString& title);
QString resumedText(const QString& name, const QString& title);
QString openedText(const QString& harnessName, const QString& title);
// What the script reported it did: the last non-empty line of its trimmed
// output as {"how": "typed" | "inbox" | "clip"}; none without such a line.
Opt<QString> handoffAnswer(const QString& output);
// The message for the script's trimmed output: the answer, else the failure
// with the output's last line.
QString answerText(const QString& output, const QString& name, const QString& title);
// "Could not hand off" and why, in one line: the output's last non-empty line.
QString failedText(const QString& output);
QString writeFailedText();
QString startFailedText();
QString scriptMissingText(const QString& tools);
// A payload for a running session: its script must answer.
bool liveDelivery(const QJsonObject& payload);
// Why a hand-off failed once its script ended, in one line; none when the
// work was handed over. A script that printed its answer line handed it
// over, whatever status or signal ended it; for a running session (`live`)
// only that answer counts, for any other an exit with 0 does too. One
// killed at the time limit handed nothing over.
Opt<QString> handoffFailure(const RunResult& end, bool live);

// The session a running target stands for, for bringing its terminal forward.
Session sessionOf(const HandoffTarget& target);

// What delivery reads of the program's set-up.
struct DeliveryEnv {
    QString tools{};
    QList<HarnessDef> harnesses{};
    QString python = python3Path;
    // How long the script may run before it is killed.
    int limitMs = 30000;
    // Brings a running session's terminal forward; `said` is what the
    // footer shows then, which a window not found must not hide.
    std::function<void(const Session& session, const QString& said)> focus{};
    static DeliveryEnv current();
};

// The one way every hand-off runs its script: writes the payload and starts
// the script, killed after `limitMs`; once it ended, `ended` gets the
// failure (handoffFailure, live for a payload that goes to a running
// session) and the script's trimmed output. The text to show at once when
// the script is missing, the file could not be written or the script not
// started (then `ended` is never called).
Opt<QString>
startHandoff(const QJsonObject& payload, const QString& tools, const QString& python, int limitMs,
             std::function<void(const Opt<QString>& failure, const QString& output)> ended);

// Hands the item over and says how it went in the footer; a running
// session's terminal is brought forward after its script ended, and also
// when it never ran (missing, no payload file, not started). The item is
// read only once the script took the work.
void handoff(const Item& item, const Scenario& scenario, const HandoffTarget& target,
             HandoffHost* host, const DeliveryEnv& env);

} // namespace quill
