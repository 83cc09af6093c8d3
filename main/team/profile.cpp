/*
 * Works out a profile as plain data, without widgets or network reads. profileView is the entry:
 * it takes the users-API object and the feed, gathers the week's chips, the shared repositories
 * and the invitations, and only then chooses the buttons and puts the parts in order, since both
 * depend on which of those lists are empty. The user's own profile and another person's take
 * different branches for the head, the buttons and the parts. The time, the zone and the language
 * come in through ProfileInput, so the same input gives the same view.
 */
#include "profile.h"

#include "foundation/i18n.h"
#include "foundation/jsonfields.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "team/access.h"
#include "team/roster.h"
#include "team/work.h"

#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Fields that are missing or empty get no row, so the section has only what the person filled in.
// The name comes first, then the fields in the order of the list, the counters and the joining
// date.
QList<PairRow> profilePairs(const QJsonObject& user, bool english, const QTimeZone& zone) {
    static const QList<std::pair<QString, QString>> fields{
        {u"company"_s, u"소속"_s},
        {u"location"_s, u"지역"_s},
        {u"bio"_s, u"소개"_s},
        {u"blog"_s, u"웹"_s},
    };
    QList<PairRow> rows;
    if (const QString name = textOr(user, u"name"_s); !name.isEmpty())
        rows.append({u"이름"_s, verbatim(name)});
    for (const auto& [key, label] : fields)
        if (const QString v = textOr(user, key); !v.isEmpty()) rows.append({label, verbatim(v)});
    // The counters' Korean unit words have no English form: bare numbers there.
    if (const Opt<qint64> n = wholeNumber(user.value(u"public_repos"_s)))
        rows.append({u"공개 저장소"_s, QString::number(*n) + (english ? QString() : u"개"_s)});
    if (const Opt<qint64> n = wholeNumber(user.value(u"followers"_s)))
        rows.append({u"팔로워"_s, QString::number(*n) + (english ? QString() : u"명"_s)});
    if (const Opt<QDateTime> d = parseDate(textOr(user, u"created_at"_s)))
        rows.append({u"가입"_s, joinedDate(*d, english, zone)});
    // An empty object stands for a failed read. It yields none of the rows above, so this one says
    // why the section has nothing else.
    if (user.isEmpty())
        rows.append({u"프로필"_s, u"불러오지 못함 (네트워크·권한 확인)"_s, SysColor::Orange});
    return rows;
}

// The week's items of the person, counted per kind, largest first; equal
// counts keep the order their kind was first seen in.
QList<ChipRow> activityChips(const QList<Item>& items, const QDateTime& now) {
    // Seven days of 86400 seconds. An item has to be later than the cutoff, so one exactly a week
    // old is left out.
    const QDateTime cutoff = now.addSecs(-604800);
    QStringList kinds;
    QMap<QString, qint64> counts;
    for (const Item& item : items) {
        const Opt<QDateTime> t = parseDate(item.time);
        // An item whose time cannot be parsed is not counted.
        if (!t || !(*t > cutoff)) continue;
        // The map sorts by key, so this list keeps the order in which the kinds were first seen.
        if (!counts.contains(item.kind)) kinds.append(item.kind);
        counts[item.kind] += 1;
    }
    // The sort has to be stable for ties to keep that order: items of kinds a, b, c, c give c 2, a
    // 1, b 1.
    std::stable_sort(kinds.begin(), kinds.end(), [&counts](const QString& a, const QString& b) {
        return counts.value(a) > counts.value(b);
    });
    QList<ChipRow> chips;
    for (const QString& kind : kinds)
        chips.append({kind + u' ' + QString::number(counts.value(kind)),
                      kindStyle(kind, std::nullopt, std::nullopt).color});
    return chips;
}

// The user's own items come from the feed's `sent` list, taken whole; another person's are picked
// out of `team` by exact login. A missing feed or `sent` list gives no items.
QList<Item> weekItems(const Opt<Feed>& feed, const QString& login, bool me) {
    if (!feed) return {};
    if (me) return feed->sent.value_or(QList<Item>());
    QList<Item> out;
    for (const Item& item : feed->team)
        if (item.who == login) out.append(item);
    return out;
}

} // namespace

QString buttonTitle(ProfileButton b) {
    switch (b) {
    case ProfileButton::Assign:
        return u"업무 맡기기"_s;
    case ProfileButton::InviteSomeone:
        return u"팀원 초대"_s;
    case ProfileButton::Invite:
        return u"저장소 초대"_s;
    case ProfileButton::Perm:
        return u"권한 바꾸기"_s;
    case ProfileButton::Branch:
        return u"브랜치 초대"_s;
    case ProfileButton::Remove:
        return u"내보내기"_s;
    case ProfileButton::CancelInvite:
        return u"초대 취소"_s;
    }
    // Every enumerator returns above, so only a value outside the enum gets here.
    return {};
}

// The zone is applied before the month is read, because it can change the month: 20:00 UTC on 31
// March 2020 is already April in Seoul, so English gives "Apr 2020".
QString joinedDate(const QDateTime& d, bool english, const QTimeZone& zone) {
    const QDateTime local = d.toTimeZone(zone);
    if (english)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(local, u"MMM yyyy"_s);
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(local, u"yyyy년 M월"_s);
}

// A total below 1 returns early, which keeps the division from meeting zero. 1 of 8 is 12.5 and
// gives 13.
qint64 percentDone(qint64 done, qint64 total) {
    if (total < 1) return 0;
    // std::round takes halves away from zero.
    return qint64(std::round(double(done) * 100.0 / double(total)));
}

QList<InfoSection> workParts(const Opt<MemberWork>& work, const ProfileInput& in) {
    if (!work || work->items.isEmpty())
        return {InfoSection::noteOf(
            u"맡은 업무 없음 · 아래 「업무 맡기기」로 GitHub 이슈를 만들어 맡길 수 있음"_s)};
    QList<LinkEntry> links;
    // The cap applies to the links only. The title below uses the counts of the whole work, so a
    // total of 15 with 6 done shows twelve links under 6/15 and 40%.
    for (const WorkItem& w : work->items.mid(0, 12)) {
        // Any state other than "open" is shown as finished, in green and with the age taken from
        // the closing time instead of the assignment.
        const bool open = w.state == u"open"_s;
        const QString age = open ? relTime(parseDate(w.at), in.now, in.english) + u" 맡음"_s
                                 : relTime(parseDate(w.closed), in.now, in.english) + u" 완료"_s;
        links.append({u'#' + QString::number(w.n) + u' ' + verbatim(w.title),
                      verbatim(shortRepo(w.repo, in.me)) + u" · "_s +
                          (open ? u"진행 중"_s : u"완료"_s) + u" · "_s + age,
                      open ? SysColor::Orange : SysColor::Green, w.url});
    }
    const QString title = u"맡은 업무 "_s + QString::number(work->done) + u'/' +
                          QString::number(work->total) + u" 완료 · "_s +
                          QString::number(percentDone(work->done, work->total)) + u'%';
    return {InfoSection::linksOf(title, links)};
}

ProfileView profileView(const QString& login, const QJsonObject& user, const ProfileInput& in) {
    const bool me = login == in.me;
    // An empty feed that outlives the call, so the reference below can bind to it or to the
    // window's feed without copying either.
    static const Opt<Feed> none;
    const Opt<Feed>& feed = in.feed ? *in.feed : none;
    ProfileView v;

    const QString name = textOr(user, u"name"_s);
    v.head = me ? SheetHead{u"person.crop.circle.fill"_s, SysColor::Blue, verbatim(login),
                            name.isEmpty() ? u"나"_s : verbatim(name)}
                : SheetHead{u"person.crop.circle"_s, SysColor::Green, verbatim(login),
                            name.isEmpty() ? u"GitHub 팀원"_s : verbatim(name)};

    const QList<ChipRow> week = activityChips(weekItems(feed, login, me), in.now);

    // These two stay empty on the user's own profile, and the buttons and parts further down rely
    // on that.
    QList<PairRow> shared;
    QList<PairRow> invited;
    if (!me) {
        const QStringList adminList = adminRepos(feed);
        // A set for the lookup in the loop: a shared repository outside it is still listed, with a
        // suffix saying that the user does not administer it.
        const QSet<QString> admin(adminList.cbegin(), adminList.cend());
        const QMap<QString, QString> repos = memberRepos(feed, login);
        QStringList names = repos.keys();
        sortByScalars(names);
        for (const QString& repo : names) {
            const QString perm = repos.value(repo);
            shared.append(
                {verbatim(shortRepo(repo, in.me)),
                 permName(perm) + (admin.contains(repo) ? QString() : u"  (내 관리 밖)"_s),
                 permColor(perm)});
        }
        for (const Invite& inv : invitesOf(feed, login)) {
            // An invitation that does not say whether it expired counts as still waiting.
            const bool expired = inv.expired.value_or(false);
            invited.append({verbatim(shortRepo(inv.repo, in.me)),
                            permName(inv.perm) + u" 권한 초대 · "_s +
                                (expired ? u"만료됨"_s : u"수락 대기"_s) + u" · "_s +
                                relTime(parseDate(inv.at), in.now, in.english),
                            expired ? SysColor::Gray : SysColor::Orange});
        }
    }

    if (me)
        v.buttons = {ProfileButton::Assign, ProfileButton::InviteSomeone};
    else {
        v.buttons = {ProfileButton::Assign, ProfileButton::Invite};
        // Changing permissions and removing need a shared repository, and cancelling needs an
        // invitation; the other buttons are there regardless. Someone with one shared repository
        // and no invitation gets Assign, Invite, Perm, Branch, Remove.
        if (!shared.isEmpty()) v.buttons << ProfileButton::Perm;
        v.buttons << ProfileButton::Branch;
        if (!shared.isEmpty()) v.buttons << ProfileButton::Remove;
        if (!invited.isEmpty()) v.buttons << ProfileButton::CancelInvite;
    }

    appendShown(v.parts,
                InfoSection::pairsOf(u"프로필"_s, profilePairs(user, in.english, in.zone)));
    // Appended without a condition, since the dialog puts its row of buttons in this part.
    v.parts.append(InfoSection::controlOf(
        u"관리"_s,
        me ? u"내가 관리자인 저장소에 다른 사람을 초대"_s
           : u"내가 관리자인 저장소에서만 됨 · 초대·권한 변경은 GitHub에 바로 반영"_s,
        ControlId::None));
    appendShown(v.parts,
                InfoSection::chipsOf(me ? u"최근 7일 내가 보낸 것"_s : u"최근 7일 활동"_s, week));
    // Only the work is narrowed to the window's project; the week, the invitations and the
    // repositories cover the whole feed.
    for (const InfoSection& s : workParts(workOf(feed, login, in.project), in))
        appendShown(v.parts, s);
    if (!me) {
        appendShown(v.parts, InfoSection::pairsOf(u"보낸 초대"_s, invited));
        appendShown(v.parts, InfoSection::pairsOf(
                                 u"함께하는 저장소 "_s + QString::number(shared.size()), shared));
        // Assigned work does not count here, as workParts has its own note for having none.
        if (week.isEmpty() && shared.isEmpty() && invited.isEmpty())
            v.parts.append(InfoSection::noteOf(u"이 위젯이 보는 저장소에서 함께한 기록이 없음"_s));
    }
    return v;
}

} // namespace quill
