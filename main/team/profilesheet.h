#pragma once

#include <QJsonObject>
#include <QString>

// The member profile dialog.
namespace quill {

class InfoSheet;
class TeamHost;

// Opens the person's profile from the window's cache, or after one users
// read whose answer (an empty object when it failed) the cache keeps. An
// invalid login opens nothing.
void showProfile(TeamHost* host, const QString& login);
// Builds and shows the profile from the users-API object and the feed.
InfoSheet* openProfile(TeamHost* host, const QString& login, const QJsonObject& user);

} // namespace quill
