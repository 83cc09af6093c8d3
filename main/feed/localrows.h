#pragma once

#include "handoff/localmenus.h"
#include "kit/row.h"

#include <QJsonObject>

// The local side of the operations snapshot as cards: running agent
// sessions (while no agents snapshot is loaded) and the commits they made.
namespace quill {

// busy, dirty, ahead and tasks: what the session has waiting.
qint64 sessionWeight(const Session& session);
RowRef sessionRow(const Session& session, const LocalView& view, LocalHost* host);

// A full or abbreviated commit id: 7 to 64 hexadecimal digits (64 for
// SHA-256 repositories). Nothing else goes into a command line.
bool commitIdOK(const QString& sha);
QString commitProject(const Commit& commit);
// session_name, else "세션 " and the id's first 8 characters.
QString commitSessionLabel(const Commit& commit);
// The first live session whose id is the commit's session.
Opt<Session> commitSession(const Commit& commit, const QList<Session>& live);
QJsonObject commitPayload(const Commit& commit);
QString commitHeading(const Commit& commit, const QString& me);
QString pushInstruction(const Commit& commit);
// "cd <dir> && git show --stat <sha>", kept open; none for an id that is no
// commit id.
Opt<QString> showCommand(const Commit& commit);

RowRef commitRow(const Commit& commit, const LocalView& view, LocalHost* host);
Menu commitMenu(const Commit& commit, const Opt<Session>& live, const LocalView& view,
                LocalHost* host);

} // namespace quill
