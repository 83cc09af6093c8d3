/*
 * Turns a work payload, the live sessions and a chosen target into what the task dialog shows,
 * sends and keeps. Session matching feeds the ordering, and the ordering feeds the target menu,
 * whose rows hand a complete new target to the caller's callback. The chosen target then goes two
 * ways: into the JSON payload of a send, and into a flat draft of strings that can later be turned
 * back into a target. No function here holds state of its own, so the caller must pass the current
 * session list each time.
 */
#include "task.h"

#include "foundation/i18n.h"
#include "foundation/process.h"

using namespace Qt::StringLiterals;

namespace quill {

QList<Scenario> taskPresets(const QJsonObject& payload) {
    QList<Scenario> out{
        {u"대응안만"_s, u"무엇을 요구하는지 정리하고 대응안만 제시해 줘"_s},
        {u"고쳐서 커밋"_s,
         u"지적 반영해서 고치고 시험 통과하면 커밋까지 해 줘. push 는 물어보고"_s},
        {u"답글 초안"_s, u"답글 초안 써서 보여 줘"_s},
    };
    // A missing or non-string kind fails isString(), so such a payload gets just the three general
    // presets.
    const QJsonValue kind = payload.value(u"kind"_s);
    if (kind.isString() && (kind.toString() == u"커밋"_s || kind.toString() == u"작업"_s))
        out.append({u"push"_s, u"안 올린 커밋 push 해 줘"_s});
    return out;
}

bool sameProject(const Session& s, const QString& project, const Opt<QString>& dir) {
    if (s.repo && *s.repo == project) return true;
    if (!dir) return false;
    // The slash keeps sibling folders apart: with dir /w/app, a session in /w/app/src matches and
    // one in /w/app2 does not. A session of another repository can still match here through its
    // folder.
    return s.cwd == *dir || s.cwd.startsWith(*dir + u'/') || dir->startsWith(s.cwd + u'/');
}

QList<Session> sessionsByProject(const QList<Session>& live, const QString& project,
                                 const Opt<QString>& dir) {
    QList<Session> mine, rest;
    // Appending in input order keeps the relative order inside both groups.
    for (const Session& s : live)
        (sameProject(s, project, dir) ? mine : rest).append(s);
    return mine + rest;
}

QString sessionMenuTitle(const Session& s, const QString& me) {
    // Without a repository the last non-empty folder name stands in, so /w/app/ gives "app".
    const QString repo = s.repo ? *s.repo : s.cwd.section(u'/', -1, -1, QString::SectionSkipEmpty);
    return verbatim(s.name) + u"  ·  "_s + verbatim(shortRepo(repo, me)) + u"  ·  "_s +
           (s.status == u"busy"_s ? u"작업 중"_s : u"대기"_s);
}

Menu taskTargetMenu(const TaskTarget& current, const QList<HarnessChoice>& installed,
                    const QList<HarnessDef>& harnesses, const QList<Session>& live,
                    const QString& project, const Opt<QString>& dir, const QString& me,
                    const std::function<void(TaskTarget)>& choose) {
    Menu menu;
    for (const HarnessChoice& h : installed) {
        const QString id = h.id;
        menu.append(
            menuItem(u"새 "_s + verbatim(harnessNameIn(harnesses, id)) + u" 세션 (터미널)"_s,
                     u"plus.rectangle.on.rectangle"_s, !current.session && current.harness == id,
                     true, [choose, id] {
                         choose({std::nullopt, id});
                     }));
    }
    menu.append(separatorItem());
    menu.append(headerItem(live.isEmpty() ? u"실행 중인 세션 없음"_s : u"실행 중인 세션"_s));
    // Picking a session carries the current harness along, so the target still names a CLI if that
    // session is gone when a draft is restored.
    const QString harness = current.harness;
    for (const Session& s : sessionsByProject(live, project, dir)) {
        const bool same = sameProject(s, project, dir);
        // Belonging to the project wins over the state: a busy session of the project gets the
        // star, and its title still tells that it is busy.
        const QString symbol = same                    ? u"star.fill"_s
                               : s.status == u"busy"_s ? u"bolt.fill"_s
                                                       : u"moon.zzz"_s;
        menu.append(menuItem(sessionMenuTitle(s, me), symbol,
                             current.session && current.session->id == s.id, true,
                             [choose, s, harness] {
                                 choose({s, harness});
                             }));
    }
    return menu;
}

QJsonObject taskPayload(QJsonObject payload, const QString& instruction, const TaskTarget& target,
                        const QList<HarnessDef>& harnesses) {
    payload.insert(u"instruction"_s, instruction);
    // A session without an id can't be addressed, so it falls through to the new-session keys. The
    // payload is a by-value copy, which leaves the caller's object untouched.
    if (target.session && target.session->id) {
        payload.insert(u"session"_s, *target.session->id);
        payload.insert(u"session_name"_s, target.session->name);
        return payload;
    }
    payload.remove(u"session"_s);
    payload.insert(u"harness"_s, target.harness);
    if (const Opt<HarnessDef> def = harnessIn(harnesses, target.harness))
        payload.insert(u"cmd_new"_s, def->new_);
    else
        payload.remove(u"cmd_new"_s);
    return payload;
}

QString taskDraftKey(const QJsonObject& payload) {
    const auto text = [&](const QString& key) {
        const QJsonValue v = payload.value(key);
        return v.isString() ? v.toString() : QString();
    };
    if (!text(u"key"_s).isEmpty()) return u"task "_s + text(u"key"_s);
    // Line breaks separate the fields and empty ones keep their place: kind "a", no url and title
    // "x" give "task a", an empty line, then "x".
    return u"task "_s + text(u"kind"_s) + u'\n' + text(u"url"_s) + u'\n' + text(u"title"_s);
}

Draft taskDraft(const QString& instruction, const TaskTarget& target) {
    // An empty string stands for "new session"; keptTaskTarget reads it back that way.
    const QString session = target.session && target.session->id ? *target.session->id : QString();
    return {
        {u"instruction"_s, instruction}, {u"session"_s, session}, {u"harness"_s, target.harness}};
}

TaskTarget keptTaskTarget(const Draft& kept, const TaskTarget& fallback,
                          const QList<Session>& live) {
    const QString id = kept.value(u"session"_s);
    const QString harness = kept.value(u"harness"_s);
    // A draft without a harness describes no target, so the opening one is used.
    if (harness.isEmpty()) return fallback;
    if (id.isEmpty()) return {std::nullopt, harness};
    // The session is taken from the live list and not from the draft, which holds just its id;
    // name and state are therefore current.
    for (const Session& s : live)
        if (s.id == id) return {s, harness};
    return fallback;
}

QString taskSentText(const TaskTarget& target) {
    if (!target.session) return u"터미널에 새 세션을 열었음"_s;
    return u"「"_s + verbatim(target.session->name) +
           u"」 세션에 전달 대기로 넣음 · 보낸 것 탭에서 추적"_s;
}

QString taskTimedOutText() {
    return u"넘기지 못함 · 시간 안에 끝나지 않음"_s;
}

} // namespace quill
