/*
 * Builds the menu as a list of entries whose actions run later, when one is chosen. Each action
 * holds the window through a HostRef, and most go through onHost, which looks the window up again
 * before calling the form or the profile.
 */
#include "membermenu.h"

#include "foundation/i18n.h"
#include "foundation/process.h"
#include "team/host.h"
#include "team/roster.h"

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// The window is fetched from the reference at each call, so f gets a live pointer or is not called
// at all.
std::function<void()> onHost(TeamHost* host, std::function<void(TeamHost*)> f) {
    return [ref = HostRef(host), f] {
        if (TeamHost* h = ref.get()) f(h);
    };
}

} // namespace

Menu memberMenu(const QString& login, TeamHost* host) {
    return {
        menuItem(u"프로필 보기"_s, u"person.crop.circle"_s, false, true,
                 onHost(host, [login](TeamHost* h) { h->showProfile(login); })),
        menuItem(verbatim(login) + u" 활동만 보기"_s, u"line.3.horizontal.decrease"_s, false, true,
                 onHost(host,
                        [login](TeamHost* h) {
                            // The stored state is read, changed and written back, so the tab's
                            // other filters stay as they are and only the "who" facet is set to
                            // this login.
                            TabState s = h->state(Tab::Team);
                            s.facets.insert(u"who"_s, login);
                            h->setState(s, Tab::Team);
                            // Storing the state does not redraw, so without this call the filter
                            // would not show yet.
                            h->render(false);
                        })),
        separatorItem(),
        menuItem(u"업무 맡기기…"_s, u"checklist"_s, false, true,
                 onHost(host, [login](TeamHost* h) { h->assignForm(login, h->project()); })),
        menuItem(u"저장소에 초대"_s, u"person.badge.plus"_s, false, true,
                 onHost(host, [login](TeamHost* h) { h->inviteForm(login, h->project()); })),
        menuItem(u"권한 바꾸기"_s, u"key"_s, false, true,
                 onHost(host, [login](TeamHost* h) { h->permForm(login); })),
        menuItem(u"브랜치 초대"_s, u"arrow.triangle.branch"_s, false, true,
                 onHost(host, [login](TeamHost* h) { h->branchForm(login); })),
        menuItem(u"저장소에서 내보내기"_s, u"person.badge.minus"_s, false, true,
                 onHost(host, [login](TeamHost* h) { h->removeForm(login); })),
        separatorItem(),
        menuItem(u"GitHub 프로필"_s, u"arrow.up.right.square"_s, false, true,
                 [login, ref = HostRef(host)] { openWebFrom(ref.get(), profileAddress(login)); }),
    };
}

} // namespace quill
