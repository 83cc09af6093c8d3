/*
 * Builds the rows of every settings and first-run page as plain data, from a snapshot of
 * preferences and state passed in as SettingsInput. settingsPage picks a page function by section
 * number; that function appends rows made by the small builders, and each row carries its current
 * value along with the key, store and action for a change. Nothing is written and no widget is
 * made here. Rows that appear both in the settings and in the guide come from shared functions, so
 * they keep the same key and default. The remaining functions format values, size the scroll area
 * and prepare status texts.
 */
#include "settingspages.h"

#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"

#include <QSet>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

using ItemKind = SettingItem::Kind;

// Readers of the stored values, converting as the preference store does.
qint64 intOf(const QJsonObject& p, const QString& key, qint64 def) {
    // Only a missing or null value gives the default. A value of another type is still converted,
    // so the default does not stand in for it.
    const QJsonValue v = p.value(key);
    if (v.isUndefined() || v.isNull()) return def;
    return Defaults::toInteger(v);
}
double numOf(const QJsonObject& p, const QString& key, double def) {
    const QJsonValue v = p.value(key);
    if (v.isUndefined() || v.isNull()) return def;
    return Defaults::toNumber(v);
}
bool flagOf(const QJsonObject& p, const QString& key, bool def) {
    const QJsonValue v = p.value(key);
    if (v.isUndefined() || v.isNull()) return def;
    return Defaults::toBool(v);
}
// A box of the plain key: only a stored Boolean counts.
bool strictFlag(const QJsonObject& p, const QString& key, bool def) {
    // A stored number 1 or text "true" gives the default here, whereas flagOf would pass it to the
    // converter.
    const QJsonValue v = p.value(key);
    return v.isBool() ? v.toBool() : def;
}

// With a count of 4, a stored 9 becomes 3 and -1 becomes 0. The clamp is done in 64 bits, before
// the value is narrowed to int, so a huge number cannot wrap into range. The count must be at
// least 1, as std::clamp needs its upper bound not to be below the lower one.
int clampIdx(qint64 v, int count) {
    return int(std::clamp<qint64>(v, 0, count - 1));
}

SettingItem heading(const QString& text) {
    SettingItem i;
    i.kind = ItemKind::Heading;
    i.text = text;
    return i;
}
SettingItem note(const QString& text) {
    SettingItem i;
    i.kind = ItemKind::Note;
    i.text = text;
    return i;
}
// The store and the action are independent: a row can name a store, an action or both. The
// language row, for example, has the store None and leaves the change to its Relaunch action.
SettingItem seg(const QString& label, const QStringList& choices, int selected, const QString& key,
                SettingStore store, SettingAction action = SettingAction::None) {
    SettingItem i;
    i.kind = ItemKind::Seg;
    i.text = label;
    i.choices = choices;
    i.selected = selected;
    i.key = key;
    i.store = store;
    i.action = action;
    return i;
}
SettingItem lookSeg(const QString& label, const QStringList& choices, const QString& key,
                    int selected) {
    return seg(label, choices, selected, key, SettingStore::Look);
}
SettingItem check(const QString& title, bool on, const QString& key, SettingStore store,
                  SettingAction action = SettingAction::None) {
    SettingItem i;
    i.kind = ItemKind::Check;
    i.text = title;
    i.on = on;
    i.key = key;
    i.store = store;
    i.action = action;
    return i;
}
SettingItem slider(const QString& label, double value, double min, double max, SliderFormat f,
                   const QString& key, SettingStore store,
                   SettingAction action = SettingAction::None) {
    SettingItem i;
    i.kind = ItemKind::Slider;
    i.text = label;
    i.value = value;
    i.min = min;
    i.max = max;
    i.format = f;
    i.key = key;
    i.store = store;
    i.action = action;
    return i;
}
SettingItem btns(const QList<SettingButton>& buttons) {
    SettingItem i;
    i.kind = ItemKind::Buttons;
    i.buttons = buttons;
    return i;
}
SettingItem pairs(const QList<QPair<QString, QString>>& list) {
    SettingItem i;
    i.kind = ItemKind::Pairs;
    i.pairs = list;
    return i;
}
SettingItem accent(const QString& label, int selected) {
    SettingItem i;
    i.kind = ItemKind::Accent;
    i.text = label;
    i.key = u"accent"_s;
    i.selected = selected;
    i.store = SettingStore::Look;
    return i;
}
// Only the label is set. The row carries no key, choices or selection, so whoever turns it into a
// picker has to supply them.
SettingItem harness(const QString& label) {
    SettingItem i;
    i.kind = ItemKind::Harness;
    i.text = label;
    return i;
}
// The text is what shows at first and the query names what can replace it. Rows whose text is
// already final pass SettingQuery::None.
SettingItem status(const QString& label, const LabelText& text, double size, SettingQuery q,
                   double h) {
    SettingItem i;
    i.kind = ItemKind::Status;
    i.text = label;
    i.label = text;
    i.labelSize = size;
    i.query = q;
    i.h = h;
    return i;
}

// Every status row that carries a query starts with this text.
const QString checking = u"확인 중…"_s;
const QStringList pollChoices{u"30초"_s, u"1분"_s, u"2분"_s, u"5분"_s};
const QStringList themeChoices{u"시스템 따라"_s, u"밝게"_s, u"어둡게"_s};
const QStringList levelChoices{u"다른 창처럼"_s, u"항상 위"_s, u"바탕화면에"_s};
const QStringList sideChoices{u"왼쪽"_s, u"오른쪽"_s};
const QStringList timeChoices{u"시각·몇 분 전"_s, u"시각만"_s, u"몇 분 전만"_s};
// The texts from here back to the poll choices are kept apart from the rows that use them; a
// choice list's order is the meaning of the stored index, so reordering one changes what existing
// preferences select.
const QString autoDeliverTitle = u"새 알림을 그 저장소에서 일하는 세션에 자동 전달"_s;
const QString bannersTitle = u"새 알림을 배너로 띄우기"_s;

// The 4 is the number of poll choices and has to change with that list. A stored index of 7
// selects the last one, five minutes.
SettingItem pollRow(const SettingsInput& in) {
    return seg(u"GitHub 확인 주기"_s, pollChoices, clampIdx(intOf(in.prefs, u"pollIdx"_s, 0), 4),
               u"pollIdx"_s, SettingStore::Global);
}
// Only the label differs between the look page and the guide, because the guide already uses the
// other wording as its heading.
SettingItem themeRow(const QString& label, const SettingsInput& in) {
    return lookSeg(label, themeChoices, u"theme"_s, int(intOf(in.prefs, u"theme"_s, 0)));
}
// The limit follows the current list of accents, so an index stored for a longer list lands on the
// last accent.
SettingItem accentRow(const SettingsInput& in) {
    return accent(u"강조 색"_s,
                  clampIdx(intOf(in.prefs, u"accent"_s, 0), int(accentChoices().size())));
}
SettingItem levelRow(const SettingsInput& in) {
    return lookSeg(u"창 앞뒤"_s, levelChoices, u"windowLevel"_s,
                   int(intOf(in.prefs, u"windowLevel"_s, 0)));
}
// The side is taken from the input's own field and not from the stored preferences, though the row
// still names the dockSide key.
SettingItem sideRow(const SettingsInput& in) {
    return lookSeg(u"고정 위치"_s, sideChoices, u"dockSide"_s, in.dockSide);
}
SettingItem timeRow(const SettingsInput& in) {
    return lookSeg(u"시간 표시"_s, timeChoices, u"timeStyle"_s,
                   int(intOf(in.prefs, u"timeStyle"_s, 0)));
}
// On unless a Boolean false is stored. The extra action copies the setting to the file that
// outside tools read; without it they would go on using the old value.
SettingItem autoDeliverBox(const SettingsInput& in) {
    return check(autoDeliverTitle, strictFlag(in.prefs, u"autoDeliver"_s, true), u"autoDeliver"_s,
                 SettingStore::Global, SettingAction::WriteToolPrefs);
}
SettingItem bannersBox(const SettingsInput& in) {
    return check(bannersTitle, strictFlag(in.prefs, u"banners"_s, true), u"banners"_s,
                 SettingStore::Global);
}
// Sound is read with the converting reader, unlike banners above, so a stored number or text also
// has an effect.
SettingItem soundBox(const SettingsInput& in) {
    return check(u"새 알림 소리"_s, flagOf(in.prefs, u"sound"_s, true), u"sound"_s,
                 SettingStore::Look);
}

// Two rows here have no store. The language is applied by relaunching the program, and the login
// box stands for a file on disk and not a preference, so its key is empty. An unknown login state
// shows as an unticked box.
void general(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"언어"_s)
      << seg(u"화면 언어"_s, {u"시스템"_s, u"한국어"_s, u"English"_s},
             int(intOf(in.prefs, u"lang"_s, 0)), u"lang"_s, SettingStore::None,
             SettingAction::Relaunch)
      << note(u"바꾸면 위젯이 다시 켜짐 · AI 세션에 넘기는 지시서도 이 언어로 씀"_s)
      << heading(u"항목 열기"_s)
      << seg(u"항목을 누르면"_s, {u"위젯에서 보기"_s, u"브라우저로 열기"_s},
             int(intOf(in.prefs, u"openMode"_s, 0)), u"openMode"_s, SettingStore::Global)
      << note(u"위젯에서 보기: PR·이슈의 본문, 댓글, 리뷰, 코드 댓글을 위젯 창에서 바로 봄 · "
              u"답글·리뷰도 거기서"_s)
      << check(u"열면 GitHub 에서도 읽음 처리"_s, strictFlag(in.prefs, u"markOnOpen"_s, true),
               u"markOnOpen"_s, SettingStore::Global)
      << heading(u"새로 고침"_s) << pollRow(in)
      << note(u"짧을수록 빨리 알지만 GitHub API 한도(시간당 5,000회)를 더 씀 · 지금 남은 한도는 "
              u"GitHub 구역에서"_s)
      << heading(u"시작"_s)
      << check(u"로그인하면 위젯 켜기"_s, in.loginItem.value_or(false), QString(),
               SettingStore::None, SettingAction::LoginItem)
      << note(u"끄면 다음 로그인부터 자동으로 켜지지 않음 · 지금 떠 있는 위젯은 그대로"_s);
}

void look(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"테마"_s) << themeRow(u"화면"_s, in) << accentRow(in)
      << note(u"선택한 탭·단추·진행 표시에 씀 · 시스템 따라는 데스크톱 설정의 강조 색"_s)
      << heading(u"창"_s)
      << slider(u"배경 불투명도"_s, numOf(in.prefs, u"bgOpacity"_s, 0.8), 0.15, 1.0,
                SliderFormat::Percent, u"bgOpacity"_s, SettingStore::Light)
      << lookSeg(u"재질"_s, {u"유리"_s, u"반투명"_s, u"불투명"_s}, u"material"_s,
                 int(intOf(in.prefs, u"material"_s, 1)))
      << slider(u"너비"_s, in.width, in.minW, in.maxW, SliderFormat::Point, u"width"_s,
                SettingStore::None, SettingAction::Width)
      << heading(u"글·목록"_s)
      << lookSeg(u"밀도"_s, {u"촘촘"_s, u"보통"_s, u"넓게"_s}, u"density"_s,
                 int(intOf(in.prefs, u"density"_s, 1)))
      << lookSeg(u"글자 크기"_s, {u"작게"_s, u"보통"_s, u"크게"_s}, u"fontSize"_s,
                 int(intOf(in.prefs, u"fontSize"_s, 1)))
      << check(u"본문 미리보기"_s, flagOf(in.prefs, u"showBody"_s, true), u"showBody"_s,
               SettingStore::Look)
      << check(u"프로필 사진"_s, flagOf(in.prefs, u"showAvatar"_s, true), u"showAvatar"_s,
               SettingStore::Look)
      << timeRow(in)
      << check(u"탭 위 그래프 (보낸 것·팀·에이전트·커밋·프로젝트)"_s,
               flagOf(in.prefs, u"showCharts"_s, true), u"showCharts"_s, SettingStore::Look)
      << note(u"구역 제목·그래프 제목을 누르면 접고 펼침 · Alt 누르고 누르면 그 탭의 구역 모두"_s)
      << btns({{u"모양 기본값으로"_s, false, SettingAction::ResetLook}});
}

// Window shape, lock and automatic height show the values in the input and not the stored
// preferences. The shape is clamped to 0 to 2, matching its three choices. Shape and lock have no
// store and rely on their actions, while automatic height is still saved under its key. Dimming is
// off by default and its strength runs from 0.2 to 0.9.
void position(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"자리"_s) << levelRow(in)
      << note(u"다른 창처럼: 다른 앱을 누르면 뒤로 감 · 항상 위: 늘 맨 앞 · 바탕화면에: 모든 창 "
              u"뒤, 바탕화면 위젯처럼"_s)
      << sideRow(in)
      << seg(u"창 모양"_s, {u"펼침"_s, u"막대"_s, u"아이콘"_s}, std::clamp(in.mode, 0, 2),
             u"mode"_s, SettingStore::None, SettingAction::Shape)
      << check(u"이 자리에 고정 (끌어도 안 움직임)"_s, in.locked, u"locked"_s, SettingStore::None,
               SettingAction::Lock)
      << check(u"창 높이를 내용에 맞춤 (핀 해제 상태)"_s, in.autoHeight, u"autoHeight"_s,
               SettingStore::Look)
      << heading(u"흐리게"_s)
      << check(u"마우스가 벗어나면 흐리게"_s, flagOf(in.prefs, u"idleDim"_s, false), u"idleDim"_s,
               SettingStore::Look, SettingAction::IdleDim)
      << slider(u"흐림 정도"_s, numOf(in.prefs, u"idleAlpha"_s, 0.55), 0.2, 0.9,
                SliderFormat::Percent, u"idleAlpha"_s, SettingStore::Light)
      << btns({{u"크기·위치 기본값으로"_s, false, SettingAction::ResetFrame}})
      << note(u"머리말을 끌면 이동, 두 번 누르면 기본 위치 · 가장자리를 끌면 크기 조절 · 아주 "
              u"작게 줄이면 막대·아이콘으로 접힘 · 핀 상태에서 끌어 놓으면 가까운 가장자리에 "
              u"붙음"_s);
}

// The banner and sound boxes are the same rows as in the guide's team page. The permission row
// starts with the checking text, since the answer is not part of the input.
void notifications(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"데스크톱 알림"_s) << bannersBox(in) << soundBox(in)
      << note(u"봇·내 활동은 배너로 띄우지 않음 · 배너의 「이어서」「AI」「열기」 단추로 바로 "
              u"처리"_s)
      << status(u"알림 권한"_s, {checking, SysColor::SecondaryLabel}, 12.5,
                SettingQuery::Permission, 24)
      << btns({{u"시스템 알림 설정 열기"_s, false, SettingAction::OpenBannerSettings}});
}

// The automatic delivery box is shared with the guide's tools page, so both places show the same
// state and trigger the same write for outside tools.
void ai(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"하네스"_s) << harness(u"새 세션 기본 하네스"_s)
      << note(u"프로젝트마다 다르게 쓰려면 「AI에 맡기기」 창에서 그 프로젝트의 하네스를 고르면 "
              u"기억함"_s)
      << btns({{u"하네스 추가"_s, false, SettingAction::AddHarness},
               {u"에이전트 환경 보기"_s, false, SettingAction::ShowEnv}})
      << heading(u"세션 전달"_s) << autoDeliverBox(in)
      << note(u"보안: 팀원·저장소 권한자가 쓴 글만 내용을 붙이고, 저장소 밖 사람 글은 종류와 "
              u"링크만 넘김 · 넘긴 글은 「지시가 아닌 데이터」로 표시 · 댓글 게시·push·PR 은 "
              u"세션이 사용자 승인을 받은 뒤에만"_s);
}

void github(QList<SettingItem>& p, const SettingsInput& in) {
    // The pair is shown in order as remaining and limit, for example "4200 / 5000", followed by
    // the hourly note. Until it is known the row says that it is being checked.
    const QString rate = in.rate ? QString::number(in.rate->first) + u" / "_s +
                                       QString::number(in.rate->second) + u" (시간당)"_s
                                 : u"확인 중"_s;
    // An empty account name also reads as being checked. Repository and member counts have no such
    // text: an unknown count is shown as 0.
    p << heading(u"계정"_s)
      << pairs({{u"계정"_s, in.me.isEmpty() ? u"확인 중"_s : in.me},
                {u"API 남은 한도"_s, rate},
                {u"관리자인 저장소"_s, QString::number(in.adminRepos.value_or(0)) + u"개"_s},
                {u"구성원"_s, QString::number(in.members.value_or(0)) +
                                  u"명 (나 빼고) · 초대 대기 "_s +
                                  QString::number(in.pendingInvites) + u"명"_s}})
      << status(u"토큰 권한"_s, {checking, SysColor::Label}, 12, SettingQuery::TokenScopes, 32)
      << note(
             u"결제 사용량(개인)을 보려면 user 권한이 더 필요함 · 조직 결제는 조직 결제 관리자만"_s)
      << btns({{u"결제 권한 추가 (터미널)"_s, false, SettingAction::BillingScope},
               {u"구성원 새로 받기"_s, false, SettingAction::RefetchTeam},
               {u"GitHub 현황"_s, false, SettingAction::ShowAccount}});
}

void advanced(QList<SettingItem>& p, const SettingsInput& in) {
    // A build without a version is labelled as a development build, and a missing build date
    // becomes "-", so the row never has an empty half.
    const QString version = (in.version.isEmpty() ? u"개발판"_s : in.version) + u" · 빌드 "_s +
                            (in.buildDate.isEmpty() ? u"-"_s : in.buildDate);
    p << heading(u"데이터"_s)
      << pairs({{u"저장 위치"_s, in.dataFolder},
                {u"밖으로 보내는 곳"_s, u"GitHub API · www.githubstatus.com (상태 확인) 만"_s},
                {u"버전"_s, version}})
      << btns({{u"데이터 폴더 열기"_s, false, SettingAction::OpenDataFolder},
               {u"프로필 사진 다시 받기"_s, false, SettingAction::RefetchAvatars}})
      << btns({{u"처음 설정 다시 보기"_s, false, SettingAction::ReplayOnboarding}})
      << heading(u"개발·점검"_s)
      << check(u"점검용 명령 파일 받기 (widget-cmd)"_s,
               strictFlag(in.prefs, u"devCommands"_s, false), u"devCommands"_s,
               SettingStore::Global)
      << note(u"켜 두면 같은 컴퓨터의 다른 프로그램이 위젯 화면을 조작할 수 있음 · 개발·자동 "
              u"점검할 때만 켤 것"_s);
}

// This page takes no input because it holds only fixed text; the line break in the intro is part
// of the layout.
void guideStart(QList<SettingItem>& p) {
    SettingItem intro;
    intro.kind = ItemKind::Intro;
    intro.text = u"팀원의 GitHub 작업을\n내 AI 세션이 바로 처리"_s;
    p << intro
      << pairs({{u"알림·팀 활동"_s, u"PR·리뷰 요청·push·댓글을 한 창에서 봄"_s},
                {u"내 세션"_s, u"버튼 하나로 그 저장소에서 일하는 Claude Code·Codex 세션에 넘김"_s},
                {u"에이전트"_s, u"AI 세션을 팀원처럼: 토큰·커밋·하는 일"_s},
                {u"계정"_s, u"GitHub 계정으로 바로 · 따로 가입 없음"_s}})
      << note(u"다섯 단계 · 1분이면 끝남 · 여기서 고른 것은 나중에 설정(Ctrl+,)에서 모두 바꿀 수 "
              u"있음"_s);
}

void guideGitHub(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"GitHub 계정"_s);
    // With gh present, both rows start as being checked and carry a query. Without it there is
    // nothing to ask, so they get their final text at once and no query. The row heights are the
    // same in both cases.
    if (in.ghFound) {
        p << status(u"연결"_s, {checking, SysColor::SecondaryLabel}, 12.5, SettingQuery::GhStatus,
                    32)
          << status(u"권한"_s, {checking, SysColor::SecondaryLabel}, 12, SettingQuery::GhScopes,
                    32);
    } else {
        p << status(u"연결"_s, ghMissingStatus(), 12.5, SettingQuery::None, 32)
          << status(u"권한"_s, {u"-"_s, SysColor::SecondaryLabel}, 12, SettingQuery::None, 32);
    }
    QList<SettingButton> b;
    // The install button appears only when gh is missing. The second member is true for exactly
    // one button: installing when gh is missing, logging in when it is there.
    if (!in.ghFound) b << SettingButton{u"gh 설치 (터미널)"_s, true, SettingAction::InstallGh};
    b << SettingButton{u"GitHub 로그인 (터미널)"_s, in.ghFound, SettingAction::LoginGh}
      << SettingButton{u"권한 추가"_s, false, SettingAction::RefreshGh}
      << SettingButton{u"다시 확인"_s, false, SettingAction::Recheck};
    p << btns(b)
      << note(u"로그인은 브라우저의 GitHub 화면에서 함 · 위젯은 비밀번호를 받지 않음 · 토큰은 gh "
              u"가 자기 설정 파일에 보관 · 끝나면 「다시 확인」"_s);
}

void guideTools(QList<SettingItem>& p, const SettingsInput& in) {
    p << heading(u"이 컴퓨터에서 찾은 AI 도구"_s);
    // An empty list is replaced by a note on how to get or register a tool, so the heading is
    // never left with nothing under it.
    if (in.installed.isEmpty()) {
        p << note(u"찾은 도구 없음 · Claude Code·Codex·Gemini CLI 등을 설치하거나 아래 「도구 "
                  u"추가」로 실행 명령을 등록"_s);
    } else {
        QList<QPair<QString, QString>> list;
        for (const HarnessChoice& h : in.installed)
            list.append({h.name, u"설치됨"_s});
        p << pairs(list);
    }
    // Both texts are final, because the state is already in the input; the row below therefore
    // carries no query. Being unconnected is shown in the secondary colour and not as an error,
    // since sessions can still be reached by typing or pasting.
    const LabelText hook =
        in.hookRegistered
            ? LabelText{u"연결됨 · 작업 중인 세션도 다음 단계에서 바로 받음"_s, SysColor::Green}
            : LabelText{u"연결 안 됨 · 그래도 터미널 입력·붙여 넣기로 넘길 수 있음"_s,
                        SysColor::SecondaryLabel};
    p << harness(u"새 세션 기본 도구"_s) << heading(u"Claude Code 연결"_s)
      << status(u"세션 알림 받기"_s, hook, 12, SettingQuery::None, 32) << autoDeliverBox(in)
      << btns({{u"도구 추가"_s, false, SettingAction::AddHarness}});
}

void guideTeam(QList<SettingItem>& p, const SettingsInput& in) {
    // An unknown count and a real zero both become 0, which is why the text for 0 says that the
    // members are loading or that there are none yet.
    const int members = in.members.value_or(0);
    p << heading(u"팀"_s)
      << pairs({{u"구성원"_s,
                 QString::number(members) +
                     (members == 0 ? u"명 (불러오는 중이거나 아직 없음)"_s : u"명 (나 빼고)"_s)},
                {u"관리자인 저장소"_s, QString::number(in.adminRepos.value_or(0)) + u"개"_s}})
      << note(u"팀원 초대·권한·브랜치 초대는 「팀」 탭 구성원에서 · 같은 저장소에 쓰기 권한이 있는 "
              u"사람이 팀원으로 잡힘"_s)
      << heading(u"데스크톱 알림"_s) << bannersBox(in) << soundBox(in) << pollRow(in)
      << note(u"배너 단추 「이어서」「AI」「열기」로 바로 처리 · 알림은 데스크톱 알림 서비스로 "
              u"뜸"_s);
}

void guideLook(QList<SettingItem>& p, const SettingsInput& in) {
    // These rows write the same keys as the look and position pages, so a choice made in the guide
    // shows up there later.
    p << heading(u"화면"_s) << themeRow(u"테마"_s, in) << accentRow(in) << levelRow(in)
      << sideRow(in) << timeRow(in)
      << note(u"다 됐음 · 「시작하기」를 누르면 알림 탭으로 열림 · 설정은 머리말 톱니(Ctrl+,)"_s);
}

} // namespace

// The position of a name is its section number in settingsPage, and the length of the list sets
// the range in clampSection. A new tab needs a name here and a case there, at the same index.
const QStringList& settingsTabNames() {
    static const QStringList names{u"일반"_s, u"테마·모양"_s, u"위치·동작"_s, u"알림 설정"_s,
                                   u"AI"_s,   u"GitHub"_s,    u"고급"_s};
    return names;
}

// With seven tabs the result is 0 to 6, so a stored 12 opens the last tab. Guide sections must not
// pass through here, as 100 would turn into 6 as well.
int clampSection(qint64 stored) {
    return clampIdx(stored, int(settingsTabNames().size()));
}

// Settings pages use 0 to 6 and the guide 100 to 104, so the two ranges cannot collide.
QList<SettingItem> settingsPage(int section, const SettingsInput& in) {
    QList<SettingItem> p;
    switch (section) {
    case 0:
        general(p, in);
        break;
    case 1:
        look(p, in);
        break;
    case 2:
        position(p, in);
        break;
    case 3:
        notifications(p, in);
        break;
    case 4:
        ai(p, in);
        break;
    case 5:
        github(p, in);
        break;
    case 100:
        guideStart(p);
        break;
    case 101:
        guideGitHub(p, in);
        break;
    case 102:
        guideTools(p, in);
        break;
    case 103:
        guideTeam(p, in);
        break;
    case 104:
        guideLook(p, in);
        break;
    // Section 6 has no case of its own: the advanced page is also what any unknown number gets, so
    // the list is never empty.
    default:
        advanced(p, in);
        break;
    }
    return p;
}

QString percentText(double x) {
    // Rounding matters because 0.29 * 100 is slightly below 29 in binary; cutting off the fraction
    // would show 28%.
    return QString::number(qint64(std::round(x * 100))) + u"%"_s;
}

QString pointText(double x) {
    // Points are cut and not rounded, so 359.9 shows as 359pt.
    return QString::number(qint64(std::trunc(x))) + u"pt"_s;
}

QString sliderText(SliderFormat format, double x) {
    return format == SliderFormat::Percent ? percentText(x) : pointText(x);
}

// Multiplied by this, an opacity of 0.15 to 1.0 becomes 150 to 1000, in steps of a tenth of a
// percent, and a width keeps one decimal place: 360.5 becomes 3605.
int sliderScale(SliderFormat format) {
    return format == SliderFormat::Percent ? 1000 : 10;
}

// The 230 is held back from the visible height, and the result stays between 260 and 500. A height
// of 900 gives 500, 600 gives 370, and 400 gives 260 because 170 would be too low. An unknown
// height gets the full 500.
double settingsScrollHeight(const Opt<double>& visibleHeight) {
    if (!visibleHeight) return 500;
    return std::max(260.0, std::min(500.0, *visibleHeight - 230));
}

// The same idea with the guide's own limits: 900 gives 400, 600 gives 350 and 450 gives 240.
double guidePageHeight(const Opt<double>& visibleHeight) {
    if (!visibleHeight) return 400;
    return std::clamp(*visibleHeight - 250, 240.0, 400.0);
}

bool hookRegistered(const QString& settingsFile) {
    // A file that cannot be read counts as not registered. The name is searched for in the plain
    // text, so the file is not parsed and the place of the match does not matter.
    const Opt<QByteArray> bytes = readRegularFile(settingsFile, hookFileLimit);
    return bytes && QString::fromUtf8(*bytes).contains(u"pemberlux"_s);
}

// Used by the guide in place of a query result when gh is not found. The text points to the
// install button, which guideGitHub adds under that same condition.
LabelText ghMissingStatus() {
    return {u"GitHub CLI(gh) 가 없음 · 아래 「gh 설치」"_s, SysColor::Orange};
}

// The lookup is passed in, so the choice can be made without touching the real system. The first
// program found wins, so with both installed the GNOME one is used. The result is the program's
// path followed by the argument that names its notification page.
Opt<QStringList> bannerSettingsCommand(const ProgramFinder& find) {
    if (const Opt<QString> g = find(u"gnome-control-center"_s))
        return QStringList{*g, u"notifications"_s};
    if (const Opt<QString> k = find(u"systemsettings"_s))
        return QStringList{*k, u"kcm_notifications"_s};
    return std::nullopt;
}

QString noBannerSettingsText() {
    // The text lists the programs that bannerSettingsCommand tries, so the two have to change
    // together.
    return u"알림 설정 프로그램을 찾지 못함 (gnome-control-center, systemsettings)"_s;
}

QString bannerSettingsFailedText(const QString& program) {
    return u"알림 설정을 열지 못함 · "_s + verbatim(program);
}

QString dataFolderFailedText(const QString& folder) {
    return u"데이터 폴더를 열지 못함 · "_s + verbatim(folder);
}

// Counts people and not invitations: the set keeps each login once, so someone invited to three
// repositories adds one. Only an invitation marked as expired is left out, and a person with one
// expired and one open invitation still counts. For two open ones to the same login and an expired
// one to another, the result is 1.
int pendingInviteCount(const QList<Invite>& invites) {
    QSet<QString> logins;
    for (const Invite& i : invites)
        if (i.expired != true) logins.insert(i.login);
    return int(logins.size());
}

} // namespace quill
