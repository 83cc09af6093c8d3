#pragma once

#include "handoff/host.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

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
QStringList handoffScriptArgs(const QString& tools, const QString& payloadPath);

// Footer texts.
QString passingText(const QString& name, const QString& title);
QString resumedText(const QString& name, const QString& title);
QString openedText(const QString& harnessName, const QString& title);
// The message for the script's trimmed output: the last non-empty line as
// {"how": "typed" | "inbox" | "clip"}, else the failure with the output.
QString answerText(const QString& output, const QString& name, const QString& title);
QString failedText(const QString& output);
QString writeFailedText();
QString startFailedText();

// The session a running target stands for, for bringing its terminal forward.
Session sessionOf(const HandoffTarget& target);

// What delivery reads of the program's set-up.
struct DeliveryEnv {
    QString tools{};
    QList<HarnessDef> harnesses{};
    QString python = python3Path;
    static DeliveryEnv current();
};

// Writes the payload and starts the script without waiting. The text to
// flash when the file could not be written or the script not started.
Opt<QString> launchTask(const QJsonObject& payload, const DeliveryEnv& env);

// Hands the item over: a running session is answered in the footer and its
// terminal brought forward; the item is read once the script has started.
void handoff(const Item& item, const Scenario& scenario, const HandoffTarget& target,
             HandoffHost* host, const DeliveryEnv& env);

} // namespace quill
