#pragma once

#include "foundation/snapshots.h"
#include "settings/sections.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

// One agent session in detail: its set-up, use, work and what it can reach.
namespace quill {

enum class AgentButton { Close, Resume, Focus, Assign };

struct AgentDetail {
    SheetHead head;
    QList<InfoSection> sections;
    // Footer, left to right.
    QList<AgentButton> buttons;
    Opt<Session> live;
    // The repository, else the folder's last component, else "".
    QString project;
};

struct AgentDetailInput {
    const Snapshots* snap = nullptr;
    // The signed-in login, for short repository names.
    QString me;
    QDateTime now;
    bool english = false;
    QLocale locale;
    QTimeZone zone;
};

QString agentProject(const AgentInfo& agent);
// The first live session with the agent's id; a session without id never matches.
Opt<Session> liveSessionOf(const AgentInfo& agent, const Opt<Ops>& ops);
QString agentStatusText(const QString& status);
AgentDetail agentDetail(const AgentInfo& agent, const AgentDetailInput& in);

} // namespace quill
