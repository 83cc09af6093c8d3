#pragma once

#include "feed/threadref.h"
#include "foundation/colors.h"
#include "foundation/records.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One pull request or issue as the thread view shows it: what gh reads for
// it, and the sheet those reads make, decided without a display.
namespace quill {

// The answers of the thread's reads. A read that failed, or answered with
// something of another shape, leaves its slot absent or empty.
struct ThreadReads {
    Opt<QJsonObject> issue{};
    // What the issue read printed when it gave no JSON at all.
    QString error{};
    Opt<QJsonObject> pull{};
    QList<QJsonObject> comments{};
    QList<QJsonObject> reviews{};
    QList<QJsonObject> codeComments{};
};

enum class ThreadSlot { Issue, Comments, Pull, Reviews, CodeComments };

struct ThreadRead {
    ThreadSlot slot;
    // The one argument after "api".
    QString path;
    bool operator==(const ThreadRead&) const = default;
};

// The issue and its comments; for a pull request also the pull, its
// reviews and its code comments. Only the first page of each list.
QList<ThreadRead> threadReads(const ThreadRef& ref);
// Puts one read's answer into its slot.
void storeRead(ThreadReads& reads, ThreadSlot slot, const Opt<QJsonDocument>& value,
               const QString& output);
// The objects of an array, or none when it is no array or holds anything else.
Opt<QList<QJsonObject>> objectList(const Opt<QJsonDocument>& value);

// Times in the texts: `now` for the relative part, the language of the
// interface for the clock and age texts.
struct ThreadInput {
    QString me{};
    QDateTime now{};
    bool english = false;
};

struct ThreadState {
    QString key;
    SysColor color = SysColor::Gray;
    bool operator==(const ThreadState&) const = default;
};
// "open", "closed", "merged" or "draft" as GitHub's answers tell it, with
// the colour of the badge.
ThreadState threadState(const QJsonObject& issue, const Opt<QJsonObject>& pull);
// The Korean label of a state key; an unknown key shows itself.
QString stateLabel(const QString& key);

struct ThreadMsg {
    QString who;
    QString when;
    Opt<QString> badge{};
    SysColor color = SysColor::Gray;
    Opt<QString> sub{};
    QString text;
    bool operator==(const ThreadMsg&) const = default;
};

struct ThreadPair {
    QString key;
    QString value;
    Opt<SysColor> color{};
    bool operator==(const ThreadPair&) const = default;
};

// Comments, reviews and code comments by date, oldest first; only the
// newest 40 are kept, `total` counts them all.
struct Conversation {
    QList<ThreadMsg> shown;
    qsizetype total = 0;
};
Conversation conversation(const ThreadReads& reads, const ThreadInput& in);

QList<ThreadPair> summaryPairs(const QJsonObject& issue, const Opt<QJsonObject>& pull,
                               const ThreadState& state, const ThreadInput& in);

// The clock and age of a GitHub time stamp; empty when it is none.
QString whenText(const QJsonValue& stamp, const ThreadInput& in);

struct ThreadPart {
    enum class Kind { Pairs, Messages, Note };
    Kind kind = Kind::Note;
    QString title{};
    QList<ThreadPair> pairs{};
    QList<ThreadMsg> messages{};
    QString note{};
    bool operator==(const ThreadPart&) const = default;
};

struct ThreadSheet {
    QString symbol;
    SysColor color = SysColor::Gray;
    QString title;
    QString sub;
    QList<ThreadPart> parts;
    // The issue's title, for the reply and review forms.
    QString threadTitle;
    // Only an open or draft pull request can be reviewed.
    bool reviewable = false;
};
// None when the issue read gave nothing to show.
Opt<ThreadSheet> threadSheet(const ThreadRef& ref, const ThreadReads& reads, const ThreadInput& in);

// The footer texts while the reads run and when they failed.
QString threadLoadingText(const ThreadRef& ref, const QString& me);
QString loadFailedText(const QString& output);

// The newest pull requests and issues of a repository that are open.
struct OpenThreadRow {
    QString title;
    QString detail;
    SysColor color = SysColor::Gray;
    // Empty when the answer named none.
    QString url;
    bool operator==(const OpenThreadRow&) const = default;
};
struct OpenThreads {
    QList<OpenThreadRow> pulls;
    QList<OpenThreadRow> issues;
};
// The read's one argument; none for a repository name that could reach
// another endpoint.
Opt<QString> openThreadsPath(const QString& repo);
OpenThreads openThreads(const QList<QJsonObject>& list, const ThreadInput& in);
OpenThreadRow openThreadRow(const QJsonObject& issue, const ThreadInput& in);
QString openThreadsLoadingText(const QString& repo, const QString& me);
// The repository's pull-request list on the web.
QString pullsPage(const QString& repo);

} // namespace quill
