/*
 * Turns GitHub's JSON answers about a pull request or issue into texts, colours and parts ready to
 * show, without doing any reading itself. threadReads names the requests, storeRead files each
 * answer into a shared ThreadReads in whatever order they come, and threadSheet then builds the
 * summary, the opening text and the conversation from it. Only the issue answer is required; the
 * other answers just add to the sheet. A separate, shorter path lists the open threads of a
 * repository: openThreadsPath gives the request, and openThreads splits its answer into pulls and
 * issues. The current time and language come in through ThreadInput, so nothing here asks the
 * clock.
 */
#include "thread.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/jsonfields.h"
#include "foundation/process.h"
#include "foundation/text.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

QString countOr0(const QJsonObject& o, const QString& key) {
    return QString::number(wholeNumber(o.value(key)).value_or(0));
}

// The login of the object's author; "?" when it names none.
QString login(const QJsonObject& o) {
    // GitHub can answer null for the user, for instance when an account is gone, so the object
    // test covers null as well as a missing member.
    const QJsonValue user = o.value(u"user"_s);
    if (!user.isObject()) return u"?"_s;
    return optText(user.toObject(), u"login"_s).value_or(u"?"_s);
}

// One text member of every object of a list member, those that have it.
QStringList each(const QJsonObject& o, const QString& list, const QString& key) {
    QStringList out;
    // A missing member or one that is no array reads as an empty array, so the result is empty and
    // summaryPairs leaves that row out.
    for (const QJsonValue& v : o.value(list).toArray())
        if (v.isObject())
            if (const Opt<QString> t = optText(v.toObject(), key)) out.append(*t);
    return out;
}

QString refOf(const QJsonObject& pull, const QString& side) {
    return textOr(pull.value(side).toObject(), u"ref"_s);
}

// ThreadMsg holds its time only as display text, which cannot be ordered, so the parsed date
// travels beside it until conversation has sorted.
struct Entry {
    Opt<QDateTime> date;
    ThreadMsg msg;
};

Opt<QDateTime> dateOf(const QJsonObject& o, const QString& key) {
    return parseDate(optText(o, key));
}

} // namespace

QList<ThreadRead> threadReads(const ThreadRef& ref) {
    // GitHub treats every pull request as an issue too, so this address serves both kinds, and its
    // comments are the general discussion. For repository "a/b" and number 7 it is
    // "repos/a/b/issues/7".
    const QString issue = u"repos/"_s + ref.repo + u"/issues/"_s + QString::number(ref.number);
    QList<ThreadRead> out{{ThreadSlot::Issue, issue},
                          {ThreadSlot::Comments, issue + u"/comments?per_page=100"_s}};
    // A pull request makes five reads in all, an issue two. The code comments come from the pull's
    // own comments address, a different list from the issue's comments above.
    if (ref.isPR) {
        const QString pull = u"repos/"_s + ref.repo + u"/pulls/"_s + QString::number(ref.number);
        out.append({ThreadSlot::Pull, pull});
        out.append({ThreadSlot::Reviews, pull + u"/reviews?per_page=100"_s});
        out.append({ThreadSlot::CodeComments, pull + u"/comments?per_page=100"_s});
    }
    return out;
}

// All or nothing: one element that is no object rejects the whole array. An empty array gives an
// empty list rather than none, which lets showOpenThreads tell "nothing is open" from a failed
// read.
Opt<QList<QJsonObject>> objectList(const Opt<QJsonDocument>& value) {
    if (!value || !value->isArray()) return std::nullopt;
    QList<QJsonObject> out;
    const QJsonArray array = value->array();
    out.reserve(array.size());
    for (const QJsonValue& v : array) {
        if (!v.isObject()) return std::nullopt;
        out.append(v.toObject());
    }
    return out;
}

void storeRead(ThreadReads& reads, ThreadSlot slot, const Opt<QJsonDocument>& value,
               const QString& output) {
    switch (slot) {
    // The one slot whose failure is kept as text, because threadSheet cannot do without the issue.
    // JSON that is no object sets neither the issue nor the error.
    case ThreadSlot::Issue:
        if (value && value->isObject())
            reads.issue = value->object();
        else if (!value)
            reads.error = output;
        return;
    case ThreadSlot::Pull:
        // A failure here is silent: the sheet still opens, with its state taken from the issue
        // alone and without the branch, change and reviewer rows.
        if (value && value->isObject()) reads.pull = value->object();
        return;
    case ThreadSlot::Comments:
        // For the three lists a failed read becomes an empty list, so conversation simply has
        // fewer entries and its total counts only what arrived.
        reads.comments = objectList(value).value_or(QList<QJsonObject>());
        return;
    case ThreadSlot::Reviews:
        reads.reviews = objectList(value).value_or(QList<QJsonObject>());
        return;
    case ThreadSlot::CodeComments:
        reads.codeComments = objectList(value).value_or(QList<QJsonObject>());
        return;
    }
}

ThreadState threadState(const QJsonObject& issue, const Opt<QJsonObject>& pull) {
    ThreadState s{textOr(issue, u"state"_s), SysColor::Purple};
    if (s.key == u"open"_s) s.color = SysColor::Green;
    if (pull) {
        const QJsonValue draft = pull->value(u"draft"_s);
        // GitHub reports a merged pull as "closed", so the merge date is what tells the two apart.
        // It is null while unmerged, hence the test for a string and not for the member's
        // presence. This test comes first, so a merge outranks the draft flag.
        if (pull->value(u"merged_at"_s).isString()) {
            s = {u"merged"_s, SysColor::Purple};
        } else if (draft.isBool() && draft.toBool() && s.key == u"open"_s) {
            // The draft flag counts only while the pull is open; a draft that was closed keeps the
            // key "closed", and threadSheet then offers no review.
            s = {u"draft"_s, SysColor::Gray};
        }
    } else if (s.key == u"closed"_s) {
        s.color = SysColor::Gray;
    }
    return s;
}

QString stateLabel(const QString& key) {
    if (key == u"open"_s) return u"열림"_s;
    if (key == u"closed"_s) return u"닫힘"_s;
    if (key == u"merged"_s) return u"병합됨"_s;
    if (key == u"draft"_s) return u"초안"_s;
    return key;
}

// A null, missing or unreadable stamp gives an empty text instead of an error, so the callers pass
// the raw JSON value without testing it first.
QString whenText(const QJsonValue& stamp, const ThreadInput& in) {
    if (!stamp.isString()) return {};
    const Opt<QDateTime> d = parseDate(stamp.toString());
    if (!d) return {};
    return clockTime(d, in.now, in.english) + u" · "_s + relTime(d, in.now, in.english);
}

Conversation conversation(const ThreadReads& reads, const ThreadInput& in) {
    QList<Entry> all;
    all.reserve(reads.comments.size() + reads.reviews.size() + reads.codeComments.size());
    for (const QJsonObject& c : reads.comments) {
        const QString who = login(c);
        // GitHub gives app accounts a login ending in "[bot]". Their comments get a badge and pass
        // 160 instead of 1500 to cleanMD, so that long automatic reports take less room than what
        // people write.
        const bool bot = who.endsWith(u"[bot]"_s);
        all.append({dateOf(c, u"created_at"_s),
                    {who, whenText(c.value(u"created_at"_s), in),
                     bot ? Opt<QString>(u"봇"_s) : std::nullopt, SysColor::Gray, std::nullopt,
                     cleanMD(optText(c, u"body"_s), bot ? 160 : 1500)}});
    }
    for (const QJsonObject& r : reads.reviews) {
        const QString state = textOr(r, u"state"_s);
        // A pending review has not been submitted yet. Skipping it here, before anything is
        // appended, also keeps it out of the total.
        if (state == u"PENDING"_s) continue;
        // Cleaned before the emptiness test below, so a body of which cleanMD leaves nothing
        // counts as empty too.
        const QString text = cleanMD(optText(r, u"body"_s), 1500);
        // An empty "commented" review is what GitHub leaves behind a code
        // comment; the code comment itself is listed.
        if (state == u"COMMENTED"_s && text.isEmpty()) continue;
        // These defaults stand for a "COMMENTED" review that has text, and for any state not named
        // below.
        QString badge = u"리뷰"_s;
        SysColor color = SysColor::Blue;
        if (state == u"APPROVED"_s) {
            badge = u"승인함"_s;
            color = SysColor::Green;
        } else if (state == u"CHANGES_REQUESTED"_s) {
            badge = u"수정 요청"_s;
            color = SysColor::Orange;
        } else if (state == u"DISMISSED"_s) {
            badge = u"취소됨"_s;
            color = SysColor::Gray;
        }
        all.append({dateOf(r, u"submitted_at"_s),
                    {login(r), whenText(r.value(u"submitted_at"_s), in), badge, color, std::nullopt,
                     text}});
    }
    for (const QJsonObject& c : reads.codeComments) {
        QString sub = textOr(c, u"path"_s);
        if (const Opt<qint64> line = wholeNumber(c.value(u"line"_s)))
            sub += u':' + QString::number(*line);
        else if (const Opt<qint64> orig = wholeNumber(c.value(u"original_line"_s)))
            sub += u':' + QString::number(*orig);
        all.append({dateOf(c, u"created_at"_s),
                    {login(c), whenText(c.value(u"created_at"_s), in), u"코드 댓글"_s,
                     SysColor::Teal, sub, cleanMD(optText(c, u"body"_s), 700)}});
    }
    // Undated first, as if from the distant past; ties keep the sources' order.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        // This test has to come before the next one. For two undated entries it answers false both
        // ways, making them equal; in the other order each would sort before the other, which
        // breaks the strict ordering std::stable_sort requires.
        if (!b.date) return false;
        if (!a.date) return true;
        return *a.date < *b.date;
    });
    Conversation out;
    out.total = all.size();
    // With 55 entries this is 15, so entries 15 to 54 are shown; with 12 the difference is -28 and
    // the maximum makes it 0. Since undated entries sort first, they are the first to be cut.
    const qsizetype from = std::max<qsizetype>(0, all.size() - 40);
    out.shown.reserve(all.size() - from);
    for (qsizetype i = from; i < all.size(); ++i)
        out.shown.append(all[i].msg);
    return out;
}

// State and author are always listed; each later row appears only when its data is there, so the
// number of rows varies.
QList<ThreadPair> summaryPairs(const QJsonObject& issue, const Opt<QJsonObject>& pull,
                               const ThreadState& state, const ThreadInput& in) {
    QList<ThreadPair> out;
    out.append({u"상태"_s, stateLabel(state.key), state.color});
    out.append({u"작성자"_s, login(issue) + u" · "_s + whenText(issue.value(u"created_at"_s), in)});
    if (pull) {
        const QJsonObject& p = *pull;
        out.append({u"브랜치"_s, refOf(p, u"head"_s) + u" → "_s + refOf(p, u"base"_s)});
        // A count the answer lacks shows as 0. With 12 additions, 3 deletions, 2 files and 1
        // commit the text reads "+12 −3 · 파일 2개 · 커밋 1개".
        out.append({u"변경"_s, u"+"_s + countOr0(p, u"additions"_s) + u" \u2212"_s +
                                   countOr0(p, u"deletions"_s) + u" · 파일 "_s +
                                   countOr0(p, u"changed_files"_s) + u"개 · 커밋 "_s +
                                   countOr0(p, u"commits"_s) + u"개"_s});
        // GitHub drops reviewers from this member once they have submitted a review, so the row
        // names only those still awaited.
        const QStringList waiting = each(p, u"requested_reviewers"_s, u"login"_s);
        if (!waiting.isEmpty())
            out.append({u"리뷰 기다림"_s, waiting.join(u", "_s), SysColor::Orange});
    }
    const QStringList labels = each(issue, u"labels"_s, u"name"_s);
    if (!labels.isEmpty()) out.append({u"라벨"_s, labels.join(u", "_s)});
    const QStringList assignees = each(issue, u"assignees"_s, u"login"_s);
    if (!assignees.isEmpty()) out.append({u"담당"_s, assignees.join(u", "_s)});
    return out;
}

Opt<ThreadSheet> threadSheet(const ThreadRef& ref, const ThreadReads& reads,
                             const ThreadInput& in) {
    // An absent issue is the only reason for giving no sheet; showThread then shows the stored
    // error text instead.
    if (!reads.issue) return std::nullopt;
    const QJsonObject& issue = *reads.issue;
    ThreadSheet s;
    s.threadTitle = textOr(issue, u"title"_s);
    const ThreadState state = threadState(issue, reads.pull);
    const QString label = stateLabel(state.key);
    const QString kind = ref.isPR ? u"PR"_s : u"이슈"_s;
    s.symbol = ref.isPR ? u"arrow.triangle.pull"_s : u"smallcircle.filled.circle"_s;
    s.color = state.color;
    s.title = u'#' + QString::number(ref.number) + u' ' + s.threadTitle;
    s.sub = shortRepo(ref.repo, in.me) + u" · "_s + kind + u" · "_s + label;
    // The state, not the pull answer, decides this. If only the pull read failed, an open pull
    // request still has the key "open" from its issue and stays reviewable, while a merged one
    // reads "closed" and does not.
    s.reviewable = ref.isPR && (state.key == u"open"_s || state.key == u"draft"_s);

    ThreadPart summary{ThreadPart::Kind::Pairs, u"요약"_s};
    summary.pairs = summaryPairs(issue, reads.pull, state, in);
    s.parts.append(summary);

    QString body = cleanMD(optText(issue, u"body"_s), 2500);
    // Also reached when the text had content but cleanMD left nothing of it, so the opening
    // message is never blank.
    if (body.isEmpty()) body = u"(본문 없음)"_s;
    ThreadPart opening{ThreadPart::Kind::Messages, u"본문"_s};
    opening.messages = {{login(issue), whenText(issue.value(u"created_at"_s), in), kind,
                         ref.isPR ? SysColor::Purple : SysColor::Green, std::nullopt, body}};
    s.parts.append(opening);

    const Conversation c = conversation(reads, in);
    QString title = u"대화 "_s + QString::number(c.total);
    // The title gives the full count and, only when some were cut, the number shown: 55 entries
    // give "대화 55 · 최근 40", 12 give "대화 12".
    if (c.shown.size() < c.total) title += u" · 최근 "_s + QString::number(c.shown.size());
    ThreadPart talk{ThreadPart::Kind::Messages, title};
    talk.messages = c.shown;
    s.parts.append(talk);
    // The conversation part above stays even when empty, titled "대화 0", and this note follows it.
    // The three empty braces fill title, pairs and messages, so that the text lands in the note
    // member.
    if (c.total == 0)
        s.parts.append({ThreadPart::Kind::Note, {}, {}, {}, u"아직 댓글·리뷰 없음"_s});
    s.parts.append(
        {ThreadPart::Kind::Note,
         {},
         {},
         {},
         u"GitHub 글은 다른 사람이 쓴 것이라 위젯은 보여 주기만 함 · 링크는 브라우저로"_s});
    return s;
}

QString threadLoadingText(const ThreadRef& ref, const QString& me) {
    return verbatim(shortRepo(ref.repo, me)) + u" #"_s + QString::number(ref.number) +
           u" 불러오는 중"_s;
}

QString loadFailedText(const QString& output) {
    return u"불러오지 못함 · "_s + verbatim(graphemeLeft(output, 80));
}

Opt<QString> openThreadsPath(const QString& repo) {
    // The name is put into the path as it stands, so it has to pass the check before the text is
    // built.
    if (!threadRefRepoOK(repo)) return std::nullopt;
    return u"repos/"_s + repo + u"/issues?state=open&per_page=40&sort=updated"_s;
}

OpenThreadRow openThreadRow(const QJsonObject& issue, const ThreadInput& in) {
    const QJsonValue user = issue.value(u"user"_s);
    // Unlike login, a missing author gives an empty text here and not "?", so that the detail line
    // can drop it.
    const QString who = user.isObject() ? textOr(user.toObject(), u"login"_s) : QString();
    // A part the answer left out is left out, not shown empty between dots.
    QStringList detail{u'#' + countOr0(issue, u"number"_s)};
    if (!who.isEmpty()) detail << who;
    const QString age = relTime(dateOf(issue, u"updated_at"_s), in.now, in.english);
    if (!age.isEmpty()) detail << age + u" 갱신"_s;
    // A missing count is treated as zero, and zero comments are not mentioned at all.
    const qint64 comments = wholeNumber(issue.value(u"comments"_s)).value_or(0);
    if (comments >= 1) detail << u"댓글 "_s + QString::number(comments);
    return {textOr(issue, u"title"_s), detail.join(u" · "_s),
            issue.contains(u"pull_request"_s) ? SysColor::Purple : SysColor::Green,
            textOr(issue, u"html_url"_s)};
}

// GitHub's issue list contains pull requests as well and marks them by the presence of
// "pull_request". Both lists keep the order of the answer, and together they hold at most the 40
// entries openThreadsPath asks for.
OpenThreads openThreads(const QList<QJsonObject>& list, const ThreadInput& in) {
    OpenThreads out;
    for (const QJsonObject& o : list)
        (o.contains(u"pull_request"_s) ? out.pulls : out.issues).append(openThreadRow(o, in));
    return out;
}

QString openThreadsLoadingText(const QString& repo, const QString& me) {
    return verbatim(shortRepo(repo, me)) + u" 열린 PR·이슈 불러오는 중"_s;
}

QString pullsPage(const QString& repo) {
    return u"https://"_s + githubHost() + u'/' + repo + u"/pulls"_s;
}

} // namespace quill
