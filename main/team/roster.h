#pragma once

#include "feed/itemmenus.h"
#include "foundation/records.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The team as the collector's feed lists it, cleaned for use in gh command
// lines: a repository name goes into an API path only when it has the
// owner/name shape, a login only when GitHub could have issued it. What
// fails is left out, so a form never offers it.
namespace quill {

// Repositories the user administers, in the collector's order.
QStringList adminRepos(const Opt<Feed>& feed);
// The login's repositories with their permission words.
QMap<QString, QString> memberRepos(const Opt<Feed>& feed, const QString& login);
// Pending invitations of exactly that login (letter case matters), in feed order.
QList<Invite> invitesOf(const Opt<Feed>& feed, const QString& login);
// The people work can go to: the user first, then the members in code point
// order; empty and malformed logins left out.
QStringList people(const Opt<Feed>& feed, const QString& me);

// A login typed in any letter case is still the user's own.
bool sameLogin(const QString& a, const QString& b);

// Ascending by Unicode code points, not by locale.
void sortByScalars(QStringList& list);

} // namespace quill
