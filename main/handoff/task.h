#pragma once

#include "handoff/target.h"
#include "kit/drafts.h"
#include "kit/menu.h"

#include <QJsonObject>
#include <functional>

// The decisions of the task dialog: presets, which sessions belong to the
// work's project, the target menu and what is sent.
namespace quill {

// (title, instruction) pairs; "push" only for a commit or a work payload.
QList<Scenario> taskPresets(const QJsonObject& payload);

// The session's repository is the project, or its folder and the work's
// folder lie one inside the other (or are the same).
bool sameProject(const Session& session, const QString& project, const Opt<QString>& dir);

// The live sessions, those of the project first, each group in its order.
QList<Session> sessionsByProject(const QList<Session>& live, const QString& project,
                                 const Opt<QString>& dir);

// "name  ·  repo  ·  state" of a session in the pickers.
QString sessionMenuTitle(const Session& session, const QString& me);

// Which target the dialog aims at: a chosen session, else a new session of
// `harness`.
struct TaskTarget {
    Opt<Session> session{};
    QString harness{};
};

// The target picker's menu; `choose` gets the new target.
Menu taskTargetMenu(const TaskTarget& current, const QList<HarnessChoice>& installed,
                    const QList<HarnessDef>& harnesses, const QList<Session>& live,
                    const QString& project, const Opt<QString>& dir, const QString& me,
                    const std::function<void(TaskTarget)>& choose);

// The payload with the instruction and the target's keys.
QJsonObject taskPayload(QJsonObject payload, const QString& instruction, const TaskTarget& target,
                        const QList<HarnessDef>& harnesses);

// What a closed dialog's instruction is kept under until it opens again
// for the same work: the work's key, else its kind, address and title.
QString taskDraftKey(const QJsonObject& payload);

// The whole form as a draft: the instruction and the target.
Draft taskDraft(const QString& instruction, const TaskTarget& target);
// The target a kept draft brings back: its session as it runs now, or a new
// session of its CLI. A session that has ended since gives way to
// `fallback`, the target the dialog opens with.
TaskTarget keptTaskTarget(const Draft& kept, const TaskTarget& fallback,
                          const QList<Session>& live);

// The footer text once the work was sent.
QString taskSentText(const TaskTarget& target);
QString taskTimedOutText();

} // namespace quill
