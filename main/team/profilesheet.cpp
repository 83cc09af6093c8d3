/*
 * Opens the profile dialog and connects its buttons to the window's forms. showProfile gets the
 * users-API object, from the window's cache or by a read, and hands it to openProfile, which has
 * profileView work out the content and builds the sheet from it. The buttons are made before the
 * sheet exists, so they share a holder that is filled in once the sheet is there.
 */
#include "profilesheet.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/infosheet.h"
#include "settings/sectionview.h"
#include "team/access.h"
#include "team/host.h"
#include "team/profile.h"
#include "team/roster.h"

#include <QDateTime>
#include <QPointer>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

using SheetRef = std::shared_ptr<QPointer<Sheet>>;

// Closes the profile, then opens the form while the window exists.
FilledButton* formButton(ProfileButton b, const QString& login, bool me,
                         const HostRef<TeamHost>& ref, const SheetRef& self) {
    auto tap = [b, login, me, ref, self] {
        // The holder's QPointer turns null when the sheet is deleted, so a sheet that is already
        // gone is not closed again.
        if (*self) (*self)->close(CloseReason::Done);
        TeamHost* h = ref.get();
        if (!h) return;
        switch (b) {
        case ProfileButton::Assign:
            // On the user's own profile the form opens with no person chosen.
            h->assignForm(me ? Opt<QString>() : Opt<QString>(login), h->project());
            break;
        case ProfileButton::InviteSomeone:
            h->inviteForm(std::nullopt, h->project());
            break;
        case ProfileButton::Invite:
            h->inviteForm(login, h->project());
            break;
        case ProfileButton::Perm:
            h->permForm(login);
            break;
        case ProfileButton::Branch:
            h->branchForm(login);
            break;
        case ProfileButton::Remove:
            h->removeForm(login);
            break;
        case ProfileButton::CancelInvite:
            h->cancelInviteForm(login);
            break;
        }
    };
    return new FilledButton(buttonTitle(b), b == ProfileButton::Assign, b == ProfileButton::Remove,
                            tap);
}

} // namespace

void showProfile(TeamHost* host, const QString& login) {
    if (!validLogin(login)) return;
    host->ensureShown();
    // A lookup rather than a plain value tells a login never read from one whose read failed. A
    // failure is stored as an empty object and is found here too, so it is not read again.
    const auto cached = host->profiles().constFind(login);
    if (cached != host->profiles().constEnd()) {
        openProfile(host, login, *cached);
        return;
    }
    ghJSON(accountArgs(login), [ref = HostRef(host), login](const Opt<QJsonDocument>& value,
                                                            const QString&) {
        // The window may have closed before the answer came; then nothing is stored or opened.
        TeamHost* h = ref.get();
        if (!h) return;
        const QJsonObject user = value && value->isObject() ? value->object() : QJsonObject();
        h->profiles().insert(login, user);
        openProfile(h, login, user);
    });
}

InfoSheet* openProfile(TeamHost* host, const QString& login, const QJsonObject& user) {
    // The values follow the field order of ProfileInput. The feed is passed as a pointer into the
    // window's snapshots, which is only used while profileView runs; the closures below do not
    // keep it.
    const ProfileInput in{&host->snapshots().feed,      host->me(),
                          QDateTime::currentDateTime(), I18n::en(),
                          QTimeZone::systemTimeZone(),  host->project()};
    const ProfileView v = profileView(login, user, in);
    const HostRef ref(host);
    // Starts out empty and is set after the sheet is built. The closures copy the shared pointer,
    // not the QPointer inside, so they all see the sheet then.
    const SheetRef self = std::make_shared<QPointer<Sheet>>();

    QList<QWidget*> buttons;
    for (ProfileButton b : v.buttons)
        buttons.append(formButton(b, login, login == in.me, ref, self));
    // The callback given to infoParts returns this same widget each time, which fits because
    // profileView makes exactly one control part.
    QWidget* row = buttonRow(buttons, 420);

    auto* web = new FilledButton(u"GitHub 프로필"_s, false, [self, ref, login] {
        openWebIn(*self, ref.get(), profileAddress(login));
    });
    auto* close = new FilledButton(u"닫기"_s, true, [self] {
        if (*self) (*self)->close(CloseReason::Done);
    });
    auto* sheet = new InfoSheet(host->sheetHost(), v.head.symbol, Tint(v.head.color), v.head.title,
                                v.head.subtitle,
                                infoParts(
                                    v.parts, [row](const InfoSection&) { return row; }, host),
                                {web, close});
    *self = sheet;
    return sheet;
}

} // namespace quill
