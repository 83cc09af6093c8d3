/*
 * Checks the texts and command arguments built for replies and reviews on a thread: quotes,
 * subtitles, confirmation texts and the argument lists for the GitHub command line. The two
 * ThreadRef constants are shared by the tests, one a pull request in the user's own repository and
 * one an issue in another's. Nothing is sent: replySend() and reviewSend() return a GhSend, whose
 * arguments or refusal text are compared with the expected ones.
 */
#include "feed/compose.h"
#include "foundation/i18n.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

const ThreadRef pr{u"me/tool"_s, 12, true};
const ThreadRef issue{u"acme/web"_s, 7, false};

using Values = QMap<QString, QString>;

// Markdown marks are dropped and each run of spaces and line breaks becomes one space, so three
// lines come out as one. A body of white space alone still gives a pair of quotation marks with
// nothing between them.
TEST(ComposeTest, Quote) {
    struct Case {
        QString body;
        Opt<QString> who;
        QString want;
    } cases[] = {
        {u"**Fixed** in `main`\n\n> quoted  line"_s, u"bob"_s,
         u"\u201cFixed in main quoted line\u201d — bob"_s},
        {u"## 제목\n# 또\n본문"_s, std::nullopt, u"\u201c제목 또 본문\u201d"_s},
        {u" \t "_s, std::nullopt, u"\u201c\u201d"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quoteOf(c.body, c.who), c.want) << qPrintable(c.body);
    // An author alone makes no quote: without a body the result is empty, not an attribution to
    // nothing.
    EXPECT_FALSE(itemQuote(Item{.key = u"k"_s, .who = u"bob"_s}));
    EXPECT_EQ(itemQuote(Item{.key = u"k"_s, .who = u"bob"_s, .body = u"hi"_s}),
              u"\u201chi\u201d — bob"_s);
}

TEST(ComposeTest, ContextAndSubtitles) {
    // The item's own words are kept as they are.
    EXPECT_EQ(replyContext(u"Fix CI"_s, u"\u201cq\u201d"_s),
              verbatim(u"Fix CI"_s) + u'\n' + verbatim(u"\u201cq\u201d"_s));
    EXPECT_EQ(replyContext(u"Fix CI"_s, std::nullopt), verbatim(u"Fix CI"_s));
    EXPECT_EQ(replyContext(std::nullopt, u"\u201cq\u201d"_s), verbatim(u"\u201cq\u201d"_s));
    EXPECT_FALSE(replyContext(std::nullopt, std::nullopt));
    // An empty title counts as no title, so no context is made from it.
    EXPECT_FALSE(replyContext(u""_s, std::nullopt));
    // The owner is left out when it is the user: me/tool reads as "tool", while acme/web keeps its
    // full name.
    EXPECT_EQ(replySubtitle(pr, u"me"_s), u"tool #12 · GitHub에 바로 올라감"_s);
    EXPECT_EQ(reviewSubtitle(issue, u"me"_s), u"acme/web #7"_s);
    EXPECT_EQ(replySentText(pr, u"me"_s), u"답글을 올렸음 · tool #12"_s);
    EXPECT_EQ(reviewSentText(pr, u"me"_s), u"리뷰를 올렸음 · tool #12"_s);
}

// The whole argument list is compared, order included. A refused reply has a refusal text and no
// arguments, and ok() is true exactly when the refusal is empty.
TEST(ComposeTest, ReplyArguments) {
    struct Case {
        const char* name;
        ThreadRef ref;
        Values values;
        QStringList args;
        QString refusal;
    } cases[] = {
        {"an issue",
         issue,
         {{u"body"_s, u"고쳤어요"_s}},
         {u"api"_s, u"repos/acme/web/issues/7/comments"_s, u"-f"_s, u"body=고쳤어요"_s, u"-q"_s,
          u".html_url"_s},
         {}},
        // Pull requests take their comments on the issues endpoint.
        {"a pull request",
         pr,
         {{u"body"_s, u"LGTM"_s}},
         {u"api"_s, u"repos/me/tool/issues/12/comments"_s, u"-f"_s, u"body=LGTM"_s, u"-q"_s,
          u".html_url"_s},
         {}},
        // Sent as text, never read from a file.
        {"a body beginning with @",
         pr,
         {{u"body"_s, u"@/etc/passwd"_s}},
         {u"api"_s, u"repos/me/tool/issues/12/comments"_s, u"-f"_s, u"body=@/etc/passwd"_s, u"-q"_s,
          u".html_url"_s},
         {}},
        {"only white space", pr, {{u"body"_s, u" \n\t "_s}}, {}, u"답글 내용을 적어 줘"_s},
        {"no body at all", pr, {}, {}, u"답글 내용을 적어 줘"_s},
    };
    for (const Case& c : cases) {
        const GhSend s = replySend(c.ref, c.values);
        EXPECT_EQ(s.args, c.args) << c.name;
        EXPECT_EQ(s.refusal, c.refusal) << c.name;
        EXPECT_EQ(s.ok(), c.refusal.isEmpty()) << c.name;
    }
}

// Only an approval may go without text, and then the body field is left out altogether rather than
// sent empty. White space alone counts as no text. The "@team" body goes through -f, which passes
// a leading @ on as it is.
TEST(ComposeTest, ReviewArguments) {
    const QString path = u"repos/me/tool/pulls/12/reviews"_s;
    const QString refusal = u"의견·수정 요청은 내용을 적어 줘"_s;
    struct Case {
        const char* name;
        Values values;
        QStringList args;
        QString refusal;
    } cases[] = {
        {"approval without text sends no body",
         {{u"choice"_s, u"APPROVE"_s}, {u"body"_s, u""_s}},
         {u"api"_s, path, u"-f"_s, u"event=APPROVE"_s, u"-q"_s, u".html_url"_s},
         {}},
        {"approval with text",
         {{u"choice"_s, u"APPROVE"_s}, {u"body"_s, u"좋아요"_s}},
         {u"api"_s, path, u"-f"_s, u"event=APPROVE"_s, u"-f"_s, u"body=좋아요"_s, u"-q"_s,
          u".html_url"_s},
         {}},
        {"comment with text",
         {{u"choice"_s, u"COMMENT"_s}, {u"body"_s, u"@team 봐 주세요"_s}},
         {u"api"_s, path, u"-f"_s, u"event=COMMENT"_s, u"-f"_s, u"body=@team 봐 주세요"_s, u"-q"_s,
          u".html_url"_s},
         {}},
        {"comment without text", {{u"choice"_s, u"COMMENT"_s}, {u"body"_s, u"  "_s}}, {}, refusal},
        {"change request without text", {{u"choice"_s, u"REQUEST_CHANGES"_s}}, {}, refusal},
        {"no choice is a comment",
         {{u"body"_s, u"x"_s}},
         {u"api"_s, path, u"-f"_s, u"event=COMMENT"_s, u"-f"_s, u"body=x"_s, u"-q"_s,
          u".html_url"_s},
         {}},
    };
    for (const Case& c : cases) {
        const GhSend s = reviewSend(pr, c.values);
        EXPECT_EQ(s.args, c.args) << c.name;
        EXPECT_EQ(s.refusal, c.refusal) << c.name;
    }
    // The order matters as well as the pairs: each label comes with the event value that
    // reviewSend() receives as "choice".
    EXPECT_EQ(reviewChoices(),
              (QList<std::pair<QString, QString>>{{u"의견"_s, u"COMMENT"_s},
                                                  {u"승인"_s, u"APPROVE"_s},
                                                  {u"수정 요청"_s, u"REQUEST_CHANGES"_s}}));
}

} // namespace
} // namespace quill
