#pragma once

#include "foundation/records.h"
#include "settings/sections.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QTimeZone>

// A person's profile as plain data: what GitHub says of them, their week,
// their work, invitations and shared repositories, and which forms the
// dialog offers.
namespace quill {

struct ProfileInput {
    // The window's feed; none counts as empty.
    const Opt<Feed>* feed = nullptr;
    QString me{};
    QDateTime now{};
    bool english = false;
    QTimeZone zone{};
    Opt<QString> project{};
};

// The control part's buttons, in the order shown.
enum class ProfileButton { Assign, InviteSomeone, Invite, Perm, Branch, Remove, CancelInvite };
QString buttonTitle(ProfileButton b);

struct ProfileView {
    SheetHead head{};
    // In order; the control part is where the buttons go.
    QList<InfoSection> parts{};
    QList<ProfileButton> buttons{};
    bool operator==(const ProfileView&) const = default;
};

ProfileView profileView(const QString& login, const QJsonObject& user, const ProfileInput& in);
// The member's assigned work: a link per item (the first 12) under the
// finished share, or a note when there is none.
QList<InfoSection> workParts(const Opt<MemberWork>& work, const ProfileInput& in);

// "Mar 2020" in English, "2020년 3월" in Korean, in the given zone.
QString joinedDate(const QDateTime& d, bool english, const QTimeZone& zone);
// Done over total in percent, rounded half away from zero; 0 without a total.
qint64 percentDone(qint64 done, qint64 total);

} // namespace quill
