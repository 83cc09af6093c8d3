/*
 * Checks the step that turns a login, a GitHub user record and the team feed into the head,
 * sections and buttons of a profile, without a window or a network. The fixture supplies the feed
 * and an input with a fixed clock, so ages and the seven-day window come out the same on each run.
 * The input points at the fixture's feed, which lets a test edit the feed and build a view again.
 * The work section, the percentage and the join date are also checked on their own, since the
 * profile texts rest on them.
 */
#include "fakes.h"
#include "foundation/i18n.h"
#include "foundation/text.h"
#include "team/profile.h"
#include "team/work.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Ages in the expected texts count from here. The week behind "최근 7일" starts at June 3rd, so a
// record of June 7th stays in and one of June 2nd drops out.
const QDateTime testNow(QDate(2024, 6, 10), QTime(12, 0), QTimeZone::utc());

class Profile : public ::testing::Test {
protected:
    // The signed-in user is mina, which is what makes her profile "나" and jun's a member's. The
    // result holds a pointer to this fixture's feed and must not outlive it.
    ProfileInput input(bool english = false) const {
        return {&feed, u"mina"_s, testNow, english, QTimeZone::utc(), std::nullopt};
    }
    QJsonObject jun() const {
        return QJsonDocument::fromJson(test::readFixture(u"team/user_jun.json"_s)).object();
    }
    // Keeps the order of the view, so one comparison covers which sections exist, which don't and
    // how they follow each other. A note section is listed by its text, marked with "note: " to
    // tell it from a title.
    static QStringList titles(const ProfileView& v) {
        QStringList out;
        for (const InfoSection& s : v.parts)
            out << (s.kind == InfoSection::Kind::Note ? u"note: "_s + s.note : s.title);
        return out;
    }
    // Titles are compared whole, counts included: a wrong number in "함께하는 저장소 3" gives null just
    // like a missing section. The pointer leads into v, so the view has to stay alive while it is
    // used.
    static const InfoSection* part(const ProfileView& v, const QString& title) {
        for (const InfoSection& s : v.parts)
            if (s.title == title) return &s;
        return nullptr;
    }

    // Built anew for each test, because gtest makes a fresh fixture object every time; an edit in
    // one test can't reach another.
    Opt<Feed> feed = test::teamFeed();
};

TEST_F(Profile, TheUser) {
    // The login equals the one in input(), and that match alone selects the user's own form; the
    // record has nothing special in it.
    const ProfileView v = profileView(u"mina"_s, QJsonObject{{u"login"_s, u"mina"_s}}, input());
    EXPECT_EQ(v.head, (SheetHead{u"person.crop.circle.fill"_s, SysColor::Blue, verbatim(u"mina"_s),
                                 u"나"_s}));
    EXPECT_EQ(titles(v),
              (QStringList{u"관리"_s, u"최근 7일 내가 보낸 것"_s,
                           u"note: 맡은 업무 없음 · 아래 「업무 맡기기」로 GitHub 이슈를 "
                           u"만들어 맡길 수 있음"_s}));
    // The user can't be invited or removed here, so the second button is for inviting someone
    // else.
    EXPECT_EQ(v.buttons,
              (QList<ProfileButton>{ProfileButton::Assign, ProfileButton::InviteSomeone}));
    EXPECT_EQ(part(v, u"관리"_s)->note, u"내가 관리자인 저장소에 다른 사람을 초대"_s);
    // The user's own sent items; the one of June 2nd is older than a week.
    EXPECT_EQ(part(v, u"최근 7일 내가 보낸 것"_s)->chips,
              (QList<ChipRow>{{u"이슈 2"_s, kindStyle(u"이슈"_s, {}, {}).color}}));
}

TEST_F(Profile, AMemberWithEverything) {
    const ProfileView v = profileView(u"jun"_s, jun(), input());
    EXPECT_EQ(v.head, (SheetHead{u"person.crop.circle"_s, SysColor::Green, verbatim(u"jun"_s),
                                 verbatim(u"Jun Park"_s)}));
    EXPECT_EQ(titles(v), (QStringList{u"프로필"_s, u"관리"_s, u"최근 7일 활동"_s,
                                      u"맡은 업무 1/3 완료 · 33%"_s, u"함께하는 저장소 3"_s}));
    // Changing the permission and removing appear because jun shares repositories; zed further
    // down shares none and gets neither.
    EXPECT_EQ(v.buttons, (QList<ProfileButton>{ProfileButton::Assign, ProfileButton::Invite,
                                               ProfileButton::Perm, ProfileButton::Branch,
                                               ProfileButton::Remove}));
    // Empty and non-text values are left out; a whole float counts. What the
    // person wrote is kept as it is.
    EXPECT_EQ(part(v, u"프로필"_s)->pairs, (QList<PairRow>{{u"이름"_s, verbatim(u"Jun Park"_s)},
                                                           {u"소속"_s, verbatim(u"Team Co"_s)},
                                                           {u"지역"_s, verbatim(u"Seoul"_s)},
                                                           {u"공개 저장소"_s, u"12개"_s},
                                                           {u"팔로워"_s, u"3명"_s},
                                                           {u"가입"_s, u"2019년 3월"_s}}));
    // PRs of June 9th and 7th (fractional seconds), a commit; the issue of
    // June 1st is older than a week.
    EXPECT_EQ(part(v, u"최근 7일 활동"_s)->chips,
              (QList<ChipRow>{{u"PR 2"_s, kindStyle(u"PR"_s, {}, {}).color},
                              {u"커밋 1"_s, kindStyle(u"커밋"_s, {}, {}).color}}));
    // A repository under the user's own account loses its owner, so mina/app reads "app", while
    // the others keep theirs. other/lib is not among the repositories the user administers, hence
    // the remark after its permission.
    EXPECT_EQ(part(v, u"함께하는 저장소 3"_s)->pairs,
              (QList<PairRow>{{verbatim(u"app"_s), u"쓰기"_s, SysColor::Green},
                              {verbatim(u"other/lib"_s), u"관리  (내 관리 밖)"_s, SysColor::Red},
                              {verbatim(u"team/web"_s), u"쓰기"_s, SysColor::Green}}));
    EXPECT_EQ(part(v, u"관리"_s)->note,
              u"내가 관리자인 저장소에서만 됨 · 초대·권한 변경은 GitHub에 바로 반영"_s);

    // This title and key stay Korean even with the English flag set; the date is what takes
    // another form. It is found with last() because the join date closes the section.
    const ProfileView en = profileView(u"jun"_s, jun(), input(true));
    EXPECT_EQ(part(en, u"프로필"_s)->pairs.last(), (PairRow{u"가입"_s, u"Mar 2019"_s}));
}

TEST_F(Profile, InvitationsAndNothingShared) {
    // The record has a bio but no name, so the subtitle falls back to the general text.
    ProfileView v = profileView(u"guest"_s, QJsonObject{{u"bio"_s, u"Hi"_s}}, input());
    EXPECT_EQ(v.head.subtitle, u"GitHub 팀원"_s);
    EXPECT_EQ(v.buttons,
              (QList<ProfileButton>{ProfileButton::Assign, ProfileButton::Invite,
                                    ProfileButton::Branch, ProfileButton::CancelInvite}));
    // An invitation still waiting is orange and an expired one gray. The recent one tells its age
    // in days, the older one gives a date instead.
    EXPECT_EQ(
        part(v, u"보낸 초대"_s)->pairs,
        (QList<PairRow>{
            {verbatim(u"team/web"_s), u"쓰기 권한 초대 · 수락 대기 · 2일 전"_s, SysColor::Orange},
            {verbatim(u"app"_s), u"관리 권한 초대 · 만료됨 · 5월 1일"_s, SysColor::Gray}}));
    // Invitations count as a shared record: no closing note.
    EXPECT_FALSE(titles(v).contains(u"note: 이 위젯이 보는 저장소에서 함께한 기록이 없음"_s));

    // Nothing at all, whatever the work: the closing note.
    feed->work->people.insert(u"zed"_s, feed->work->people.value(u"jun"_s));
    v = profileView(u"zed"_s, QJsonObject{{u"login"_s, u"zed"_s}}, input());
    // No invitation is on record for zed, so there is nothing to cancel and the fourth button seen
    // for guest is gone.
    EXPECT_EQ(v.buttons, (QList<ProfileButton>{ProfileButton::Assign, ProfileButton::Invite,
                                               ProfileButton::Branch}));
    EXPECT_EQ(titles(v), (QStringList{u"관리"_s, u"맡은 업무 1/3 완료 · 33%"_s,
                                      u"note: 이 위젯이 보는 저장소에서 함께한 기록이 없음"_s}));
}

// An empty object stands for a read that failed. A record with just a login is something else: zed
// above gets no profile section at all, while here the section is there and carries the error.
TEST_F(Profile, FailedRead) {
    // The feed still speaks for the person.
    const ProfileView v = profileView(u"jun"_s, QJsonObject(), input());
    EXPECT_EQ(v.head.subtitle, u"GitHub 팀원"_s);
    EXPECT_EQ(
        part(v, u"프로필"_s)->pairs,
        (QList<PairRow>{{u"프로필"_s, u"불러오지 못함 (네트워크·권한 확인)"_s, SysColor::Orange}}));
    EXPECT_NE(part(v, u"최근 7일 활동"_s), nullptr);
    EXPECT_NE(part(v, u"함께하는 저장소 3"_s), nullptr);
}

TEST_F(Profile, Work) {
    // No project is given, so the work comes as stored. The row of #22 has an empty age, which
    // leaves two spaces before its last word; the texts are compared to the character.
    const QList<InfoSection> parts = workParts(workOf(feed, u"jun"_s, std::nullopt), input());
    ASSERT_EQ(parts.size(), 1);
    // Only exactly "open" is in progress.
    EXPECT_EQ(parts[0].links,
              (QList<LinkEntry>{
                  {u"#21 "_s + verbatim(u"Retry webhooks"_s),
                   verbatim(u"team/web"_s) + u" · 진행 중 · 2일 전 맡음"_s, SysColor::Orange,
                   u"https://github.com/team/web/issues/21"_s},
                  {u"#4 "_s + verbatim(u"Docs"_s), verbatim(u"app"_s) + u" · 완료 · 1일 전 완료"_s,
                   SysColor::Green, u"https://github.com/mina/app/issues/4"_s},
                  {u"#22 "_s + verbatim(u"Logs"_s), verbatim(u"team/web"_s) + u" · 완료 ·  완료"_s,
                   SysColor::Green, u"https://github.com/team/web/issues/22"_s}}));
    // Recounted in a project.
    EXPECT_EQ(workParts(workOf(feed, u"jun"_s, u"team/web"_s), input())[0].title,
              u"맡은 업무 0/2 완료 · 0%"_s);

    // All 13 items are open although 5 are said to be done, which shows that the title uses the
    // stored counts and not the rows: 5/13 is 38.46, so 38%. The list itself stops at 12 rows.
    MemberWork many{13, 5, {}};
    for (int i = 1; i <= 13; ++i)
        many.items.append(WorkItem{u"team/web"_s, i, u"t"_s,
                                   u"https://github.com/team/web/issues/1"_s, u"open"_s});
    const QList<InfoSection> cut = workParts(many, input());
    EXPECT_EQ(cut[0].links.size(), 12);
    EXPECT_EQ(cut[0].title, u"맡은 업무 5/13 완료 · 38%"_s);

    // No work at all and counts without items both have no row to show, so either one gives a
    // note.
    EXPECT_EQ(workParts(std::nullopt, input())[0].kind, InfoSection::Kind::Note);
    EXPECT_EQ(workParts(MemberWork{4, 1, {}}, input())[0].kind, InfoSection::Kind::Note);
}

// 1/8 is 12.5 and becomes 13, 1/40 is 2.5 and becomes 3; rounding halves to even would give 12 and
// 2. Below zero it goes the other way, -12.5 to -13. A total of zero or less gives 0, so nothing
// is divided by it.
TEST(ProfileNumbers, PercentHalfAwayFromZero) {
    struct Case {
        qint64 done, total, percent;
    } cases[] = {
        {1, 8, 13}, {3, 8, 38},  {1, 40, 3}, {1, 3, 33}, {2, 3, 67},
        {0, 5, 0},  {5, 5, 100}, {4, 0, 0},  {1, -2, 0}, {-1, 8, -13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(percentDone(c.done, c.total), c.percent) << c.done << '/' << c.total;
}

TEST(ProfileNumbers, JoinedDate) {
    // Late on March 31st UTC is April in Seoul.
    const QDateTime d(QDate(2019, 3, 31), QTime(20, 0), QTimeZone::utc());
    // Looked up by its IANA name, so the system needs time zone data. Seoul is nine hours ahead:
    // 20:00 on March 31st is 05:00 on April 1st there.
    const QTimeZone seoul("Asia/Seoul");
    EXPECT_EQ(joinedDate(d, false, QTimeZone::utc()), u"2019년 3월"_s);
    EXPECT_EQ(joinedDate(d, false, seoul), u"2019년 4월"_s);
    EXPECT_EQ(joinedDate(d, true, QTimeZone::utc()), u"Mar 2019"_s);
    EXPECT_EQ(joinedDate(d, true, seoul), u"Apr 2019"_s);
}

} // namespace
} // namespace quill
