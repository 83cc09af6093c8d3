/*
 * Turns one agent record and the current snapshots into the plain data of the detail dialog: a
 * head, a list of sections and the footer buttons. agentDetail works out the project and the live
 * session first, because the subtitle, the harness picker's key and the choice of buttons depend
 * on them. The row builders read the record alone, plus the clock and locale handed in for the
 * times. No widget is made here, so the dialog code has to draw the result and give the buttons
 * their actions.
 */
#include "agentdetail.h"

#include "foundation/harness.h"
#include "foundation/process.h"
#include "settings/environment.h"
#include "settings/toolprefs.h"

using namespace Qt::StringLiterals;

namespace quill {

// Only the presence of a repository is tested, so one that is set but empty still wins over the
// folder. An empty result is valid: the picker then edits the default harness rather than a
// project's own.
QString agentProject(const AgentInfo& agent) {
    if (agent.repo) return *agent.repo;
    if (!agent.cwd) return {};
    const QString name = lastComponent(*agent.cwd);
    // The root keeps its slash as its name.
    return name.isEmpty() && agent.cwd->startsWith(u'/') ? u"/"_s : name;
}

// Hands back a copy, so the result stays usable after the snapshot is replaced.
Opt<Session> liveSessionOf(const AgentInfo& agent, const Opt<Ops>& ops) {
    if (!ops) return std::nullopt;
    for (const Session& s : ops->sessions)
        if (s.id && *s.id == agent.id) return s;
    return std::nullopt;
}

// Every status other than these two reads as waiting, an empty or unknown one included.
QString agentStatusText(const QString& status) {
    if (status == u"busy"_s) return u"작업 중"_s;
    if (status == u"ended"_s) return u"종료"_s;
    return u"대기"_s;
}

namespace {

QString count(const Opt<qint64>& n) {
    return QString::number(n.value_or(0)) + u"건"_s;
}

// Model and permission mode keep their row when missing and say that nothing was recorded; effort,
// entry, branch and local settings drop theirs instead.
QList<PairRow> setupRows(const AgentInfo& a) {
    QList<PairRow> rows;
    QString harness = harnessName(a.harness);
    if (a.version) harness += u' ' + *a.version;
    rows.append({u"하네스"_s, harness});
    rows.append({u"모델"_s, a.model.value_or(u"기록 없음"_s)});
    rows.append({u"권한 모드"_s, a.mode.value_or(u"기록 없음"_s)});
    if (a.effort) rows.append({u"노력 수준"_s, *a.effort});
    if (a.entry) rows.append({u"실행 위치"_s, *a.entry});
    rows.append({u"폴더"_s, a.cwd ? tilde(*a.cwd) : u"-"_s});
    if (a.branch && !a.branch->isEmpty()) rows.append({u"브랜치"_s, *a.branch});
    if (a.local_settings && !a.local_settings->isEmpty())
        rows.append({u"프로젝트 설정"_s, a.local_settings->join(u" · "_s)});
    rows.append({u"세션 ID"_s, a.id});
    return rows;
}

QList<PairRow> usageRows(const AgentInfo& a) {
    QList<double> t = a.tok.value_or(QList<double>());
    // Four zeros are added whatever the length, so the indexes 0 to 3 below always exist. With [5,
    // 7] the list becomes [5, 7, 0, 0, 0, 0] and reads as input 5, output 7 and no cache use;
    // entries past the fourth are ignored.
    t << 0 << 0 << 0 << 0;
    return {
        {u"오늘"_s, fmtTok(a.today) + u" 토큰"_s},
        {u"최근 7일"_s, fmtTok(a.week) + u" 토큰"_s},
        {u"7일 내역"_s, u"입력 "_s + fmtTok(t[0]) + u" · 출력 "_s + fmtTok(t[1]) +
                            u" · 캐시 읽기 "_s + fmtTok(t[2]) + u" · 캐시 쓰기 "_s + fmtTok(t[3])},
    };
}

QList<PairRow> workRows(const AgentInfo& a, const AgentDetailInput& in) {
    QList<PairRow> rows;
    rows.append({u"상태"_s, agentStatusText(a.status),
                 a.status == u"busy"_s ? SysColor::Green : SysColor::Gray});
    rows.append({u"AI 커밋 · 7일"_s, count(a.commits)});
    rows.append({u"맡긴 일 · 7일"_s, count(a.tasks)});
    // These three rows appear only above 0. The test also proves that the optional holds a value,
    // which the dereference in the row relies on.
    if (a.dirty.value_or(0) > 0)
        rows.append({u"커밋 안 한 변경"_s, u"파일 "_s + QString::number(*a.dirty) + u"개"_s,
                     SysColor::Orange});
    if (a.ahead.value_or(0) > 0) rows.append({u"안 올린 커밋"_s, count(a.ahead), SysColor::Orange});
    if (a.pending.value_or(0) > 0) rows.append({u"전달 대기"_s, count(a.pending), SysColor::Blue});
    rows.append({u"시작"_s, when(a.first, in.now, in.english, in.locale, in.zone)});
    rows.append({u"마지막 활동"_s, when(a.last, in.now, in.english, in.locale, in.zone)});
    return rows;
}

} // namespace

AgentDetail agentDetail(const AgentInfo& a, const AgentDetailInput& in) {
    // Static, so the reference below has an empty object to bind to when no snapshots were given,
    // and nothing needs copying when they were.
    static const Snapshots none;
    const Snapshots& snap = in.snap ? *in.snap : none;
    AgentDetail d;
    d.project = agentProject(a);
    d.live = liveSessionOf(a, snap.ops);
    // The MCP servers and skills in the snapshot are shown for this harness only; the others get
    // just what the project itself brings.
    const bool shared = a.harness == u"claude"_s;

    const HarnessStyle style = harnessStyle(a.harness);
    QStringList sub{harnessName(a.harness)};
    if (!d.project.isEmpty()) sub << shortRepo(d.project, in.me);
    sub << agentStatusText(a.status);
    d.head = {style.symbol, style.color, a.name, sub.join(u" · "_s)};

    appendShown(d.sections, InfoSection::pairsOf(u"설정"_s, setupRows(a)));
    appendShown(d.sections, InfoSection::pairsOf(u"사용량"_s, usageRows(a)));
    appendShown(d.sections, InfoSection::pairsOf(u"업무"_s, workRows(a, in)));

    QList<PairRow> mcp;
    if (shared && snap.agents)
        for (const McpInfo& m : snap.agents->mcp.value_or(QList<McpInfo>()))
            mcp.append(
                {m.name, m.status, m.ok.value_or(false) ? SysColor::Green : SysColor::Orange});
    // Names from the project carry no connection state, so they get their own colour instead of
    // green or orange.
    for (const QString& name : a.project_mcp.value_or(QStringList()))
        mcp.append({name, u"프로젝트 .mcp.json"_s, SysColor::Blue});
    appendShown(
        d.sections,
        InfoSection::pairsOf(shared ? u"MCP 연결 (공용 + 프로젝트)"_s : u"MCP (프로젝트)"_s, mcp));

    // Project skills go in first and the shared ones follow. The title counts the joined list, so
    // 2 project and 5 shared skills read as 7, and it must be built after both are in.
    QList<ChipRow> chips;
    for (const QString& name : a.project_skills.value_or(QStringList()))
        chips.append({name, SysColor::Purple, u"프로젝트 전용"_s});
    if (shared) {
        if (snap.agents) chips += skillChips(snap.agents->skills.value_or(QList<SkillInfo>()));
        appendShown(d.sections,
                    InfoSection::chipsOf(u"쓸 수 있는 스킬 "_s + QString::number(chips.size()) +
                                             u"개 · 보라 프로젝트 · 청록 플러그인 · 회색 공용"_s,
                                         chips));
    } else {
        appendShown(d.sections, InfoSection::chipsOf(u"프로젝트 스킬"_s, chips));
    }

    // The key is the full project name, not the shortened one of the subtitle, so the choice is
    // stored for exactly this project.
    d.sections.append(
        InfoSection::controlOf(u"이 프로젝트에서 새로 여는 세션의 하네스"_s,
                               u"AI에 맡기기에서 「새 세션」을 고르면 이 하네스로 터미널이 열림"_s,
                               ControlId::HarnessPicker, d.project));

    // Focus and Assign may be offered only while live is set, since the dialog dereferences it
    // when it builds them. Resume needs a known folder and is left out for gemini.
    d.buttons = {AgentButton::Close};
    if (d.live)
        d.buttons << AgentButton::Focus << AgentButton::Assign;
    else if (a.cwd && a.harness != u"gemini"_s)
        d.buttons << AgentButton::Resume;
    return d;
}

} // namespace quill
