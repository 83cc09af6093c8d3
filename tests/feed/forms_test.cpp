/*
 * Opens the reply and review forms over a fake window, types into them and checks what reaches a
 * fake `gh` and what the window is told. An answer is set for an API path before the form is sent;
 * sending then runs asynchronously, so the tests wait for the form to close or its button to come
 * back before they look at the results. The current sheet and the language are shared by the whole
 * process, so the fixture puts both back after a test.
 */
#include "feed/forms.h"

#include "events.h"
#include "fakegh.h"
#include "fakewindow.h"
#include "foundation/i18n.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "sheets.h"

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::pr12;
const QString webIssue7 = u"https://github.com/acme/web/issues/7"_s;

// The body mixes bold, code, a blank line and a quote so that the form has something to flatten:
// "**Fixed** in `main`\n\n> quoted" is shown as "Fixed in main quoted".
Item prItem() {
    return Item{.key = u"k12"_s,
                .kind = u"리뷰 요청"_s,
                .repo = u"me/tool"_s,
                .who = u"bob"_s,
                .title = u"Parser"_s,
                .body = u"**Fixed** in `main`\n\n> quoted"_s,
                .url = pr12};
}

class FormsTest : public ::testing::Test {
protected:
    // Runs while the window and the fake gh still exist. The open sheet is closed first and the
    // deferred deletes are run after it, so that no form is left over for the next test.
    void TearDown() override {
        I18n::reset(false, std::nullopt);
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }

    // Types the text and sends, as Ctrl+Return would.
    void send(FormSheet* f, const QString& text, int choice = -1) {
        // Replaces the whole text, so a second send does not add to the first. The default choice
        // of -1 leaves the verdict alone, which a reply needs because its `seg()` is null.
        f->area()->setPlainText(text);
        if (choice >= 0) f->seg()->setSelected(choice);
        f->submit();
    }
    // The form may be deleted while the events run, so a cleared pointer counts as closed too. It
    // is taken by reference to let the lambda see the caller's pointer change.
    bool waitClosed(const QPointer<FormSheet>& f) {
        return test::waitFor([&] { return !f || !f->panel()->isVisible(); }, 10000);
    }

    test::TempHome home;
    test::FakeGh gh;
    // Held by pointer so that a test can destroy the window halfway. Declared last, it is also
    // destroyed before the fake gh and the temporary home.
    std::unique_ptr<test::FakeFeedWindow> host = std::make_unique<test::FakeFeedWindow>();
};

TEST_F(FormsTest, ReplyFormShowsTheThreadAndTheQuote) {
    FormSheet* f = composeComment(host.get(), prItem(), u"me"_s);
    ASSERT_TRUE(f);
    EXPECT_EQ(host->calls, QStringList{u"show"_s}) << "the window comes up first";
    EXPECT_EQ(Sheet::current(), f);
    const QStringList texts = test::labelTexts(f);
    for (const QString& t :
         {u"답글 달기"_s, u"tool #12 · GitHub에 바로 올라감"_s,
          u"Parser\n\u201cFixed in main quoted\u201d — bob"_s, u"답글"_s,
          u"보내면 내 계정으로 GitHub에 댓글이 올라감"_s, u"마크다운 사용 가능"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_EQ(f->sendBtn()->label()->text(), u"답글 보내기"_s);
    // A reply carries no verdict, so there is no choice to show.
    EXPECT_FALSE(f->seg());
}

TEST_F(FormsTest, NoFormForAnAddressThatCannotTakeIt) {
    // A commit page is neither an issue nor a pull request, so neither form has a place to post
    // to.
    const Item commit{
        .key = u"c"_s, .repo = u"me/tool"_s, .url = u"https://github.com/me/tool/commit/abc"_s};
    EXPECT_FALSE(composeComment(host.get(), commit, u"me"_s));
    EXPECT_FALSE(composeReview(host.get(), commit, u"me"_s));
    EXPECT_FALSE(composeReview(host.get(), webIssue7, u"acme/web"_s, u"t"_s, std::nullopt, u"me"_s))
        << "an issue takes no review";
    EXPECT_EQ(Sheet::current(), nullptr);
    // The refusal comes before the window is shown; a form that cannot exist must not bring the
    // window up.
    EXPECT_TRUE(host->calls.isEmpty());
}

TEST_F(FormsTest, AReplyIsSentAndReported) {
    QPointer<FormSheet> f = composeComment(host.get(), prItem(), u"me"_s);
    ASSERT_TRUE(f);
    // GitHub takes comments on a pull request through the issues address, with the same number.
    const QString path = u"repos/me/tool/issues/12/comments"_s;
    gh.answer(path, "https://github.com/me/tool/pull/12#issuecomment-1\n");

    // Text made of blanks counts as empty. The form stays open with a red note, and the single
    // call checked further down shows that gh was not run for it.
    send(f, u"  \n\t "_s);
    EXPECT_EQ(f->note()->text(), u"답글 내용을 적어 줘"_s);
    EXPECT_TRUE(f->note()->color().isSystem(SysColor::Red));

    // A text beginning with "@" goes as text.
    send(f, u"@bob 고쳤어요\n"_s);
    // `submit()` returns before gh has ended, so the busy state can be read here without waiting.
    EXPECT_FALSE(f->sendBtn()->isEnabled()) << "busy while gh runs";
    EXPECT_EQ(f->note()->text(), u"보내는 중…"_s);
    ASSERT_TRUE(waitClosed(f));
    // `-f` passes the value as plain text, where gh's `-F` would take a leading "@" as a file
    // name. The line break at the end of the typed text has been trimmed.
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, path, u"-f"_s, u"body=@bob 고쳤어요"_s,
                                               u"-q"_s, u".html_url"_s}}));
    EXPECT_EQ(host->flashes, QStringList{u"답글을 올렸음 · tool #12"_s});
    EXPECT_EQ(host->calls, (QStringList{u"show"_s, u"markRead k12"_s, u"collect gh"_s}));
}

TEST_F(FormsTest, AFailedReplyStaysOpenToSendAgain) {
    // This overload takes an address instead of an item. As the owner "acme" is not `me`, the
    // report names "acme/web #7" in full, while me/tool is shortened to "tool #12".
    QPointer<FormSheet> f = composeComment(host.get(), webIssue7, u"acme/web"_s, u"Bug"_s,
                                           std::nullopt, std::nullopt, u"me"_s);
    ASSERT_TRUE(f);
    gh.answer(u"repos/acme/web/issues/7/comments"_s, "HTTP 403: Resource not accessible", 1);
    send(f, u"thanks"_s);
    // The button coming back is the sign that the failed request has ended; the form itself does
    // not close.
    ASSERT_TRUE(test::waitFor([&] { return f->sendBtn()->isEnabled(); }, 10000));
    EXPECT_EQ(f->note()->text(), u"HTTP 403: Resource not accessible"_s);
    EXPECT_EQ(Sheet::current(), f.data());
    EXPECT_TRUE(host->flashes.isEmpty());
    EXPECT_EQ(host->calls, QStringList{u"show"_s});

    gh.answer(u"repos/acme/web/issues/7/comments"_s, "https://github.com/acme/web/issues/7#c");
    // Sends without typing again. Had the failure emptied the text, this would be refused as blank
    // and the form would stay open.
    f->submit();
    ASSERT_TRUE(waitClosed(f));
    EXPECT_EQ(host->flashes, QStringList{u"답글을 올렸음 · acme/web #7"_s});
    EXPECT_EQ(host->calls, (QStringList{u"show"_s, u"collect gh"_s})) << "no item to mark";
}

TEST_F(FormsTest, ReviewForm) {
    QPointer<FormSheet> f = composeReview(host.get(), prItem(), u"me"_s);
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->seg());
    EXPECT_EQ(f->seg()->labels(), (QStringList{u"의견"_s, u"승인"_s, u"수정 요청"_s}));
    // The index follows the labels: 0 is a comment, 1 an approval, 2 a request for changes. The
    // sends below pass these numbers.
    EXPECT_EQ(f->seg()->selected(), 0);
    const QStringList texts = test::labelTexts(f);
    for (const QString& t : {u"리뷰 남기기"_s, u"tool #12"_s, u"Parser"_s, u"리뷰 내용"_s,
                             u"내 PR 에는 승인·수정 요청을 할 수 없음 (GitHub 규칙)"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();

    send(f, u""_s);
    EXPECT_EQ(f->note()->text(), u"의견·수정 요청은 내용을 적어 줘"_s);
    send(f, u" "_s, 2);
    EXPECT_EQ(f->note()->text(), u"의견·수정 요청은 내용을 적어 줘"_s);
    EXPECT_TRUE(gh.calls().isEmpty());

    const QString path = u"repos/me/tool/pulls/12/reviews"_s;
    gh.answer(path, "https://github.com/me/tool/pull/12#pullrequestreview-1");
    // An approval may go without text. The call then has no `body` field at all instead of an
    // empty one.
    send(f, u""_s, 1);
    ASSERT_TRUE(waitClosed(f));
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, path, u"-f"_s, u"event=APPROVE"_s, u"-q"_s,
                                               u".html_url"_s}}));
    EXPECT_EQ(host->flashes, QStringList{u"리뷰를 올렸음 · tool #12"_s});
    EXPECT_EQ(host->calls, (QStringList{u"show"_s, u"markRead k12"_s, u"collect gh"_s}));
}

// Escape, Cancel or another dialog never throw typed text away: the same
// form for the same thread brings it back; only a sent one forgets it.
TEST_F(FormsTest, WhatWasTypedComesBackToTheSameForm) {
    const struct {
        const char* what;
        std::function<FormSheet*(const Item&)> open;
        QString path;
    } forms[] = {
        {"reply", [this](const Item& i) { return composeComment(host.get(), i, u"me"_s); },
         u"repos/me/tool/issues/12/comments"_s},
        {"review", [this](const Item& i) { return composeReview(host.get(), i, u"me"_s); },
         u"repos/me/tool/pulls/12/reviews"_s},
    };
    // Differs from `prItem()` in its address alone, the key stays "k12". So this checks that kept
    // text belongs to the thread's address and not to the item's key.
    Item other = prItem();
    other.url = u"https://github.com/me/tool/pull/13"_s;
    for (const auto& c : forms) {
        QPointer<FormSheet> f = c.open(prItem());
        f->area()->setPlainText(u"반쯤 쓴 글"_s);
        test::key(f->area(), Qt::Key_Escape);
        EXPECT_EQ(Sheet::current(), nullptr) << c.what;
        // The closed form is deleted before the next one opens, so the text cannot come from the
        // old widget.
        test::flushDeletes();

        f = c.open(other);
        EXPECT_EQ(f->area()->toPlainText(), u""_s) << c.what << ": another thread's form";
        f->close(CloseReason::Dismissed);
        test::flushDeletes();

        f = c.open(prItem());
        EXPECT_EQ(f->area()->toPlainText(), u"반쯤 쓴 글"_s) << c.what;
        EXPECT_TRUE(f->areaBox()->findChild<QWidget*>(u"ph"_s)->isHidden())
            << c.what << ": no placeholder over it";
        // Replaced by another dialog: still kept.
        new ConfirmSheet(host->sheetHost(), u"trash"_s, Tint(SysColor::Red), u"?"_s, u"?"_s,
                         u"ok"_s, true, [] {});
        test::flushDeletes();
        // The sheet closed here is the dialog that took the form's place.
        Sheet::current()->close(CloseReason::Dismissed);
        test::flushDeletes();

        f = c.open(prItem());
        EXPECT_EQ(f->area()->toPlainText(), u"반쯤 쓴 글"_s) << c.what;
        gh.answer(c.path, "https://github.com/me/tool/pull/12#x\n");
        f->submit();
        ASSERT_TRUE(waitClosed(f)) << c.what;
        test::flushDeletes();
        f = c.open(prItem());
        EXPECT_EQ(f->area()->toPlainText(), u""_s) << c.what << ": sent, so forgotten";
        f->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

// The verdict is part of the review: it comes back with the text and is
// what goes out when the kept review is sent.
TEST_F(FormsTest, AKeptReviewKeepsItsVerdict) {
    QPointer<FormSheet> f = composeReview(host.get(), prItem(), u"me"_s);
    f->area()->setPlainText(u"이름을 고쳐 줘"_s);
    f->seg()->setSelected(2);
    test::key(f->area(), Qt::Key_Escape);
    test::flushDeletes();

    f = composeReview(host.get(), prItem(), u"me"_s);
    EXPECT_EQ(f->seg()->selected(), 2);
    EXPECT_EQ(f->area()->toPlainText(), u"이름을 고쳐 줘"_s);
    const QString path = u"repos/me/tool/pulls/12/reviews"_s;
    gh.answer(path, "https://github.com/me/tool/pull/12#pullrequestreview-2");
    f->submit();
    ASSERT_TRUE(waitClosed(f));
    // Must be an assertion, because the next check indexes the first call.
    ASSERT_EQ(gh.calls().size(), 1);
    // Skips "api" and the path, which leaves the two field pairs: verdict and text.
    EXPECT_EQ(gh.calls()[0].mid(2, 4), (QStringList{u"-f"_s, u"event=REQUEST_CHANGES"_s, u"-f"_s,
                                                    u"body=이름을 고쳐 줘"_s}));
}

TEST_F(FormsTest, AWindowClosedMeanwhileGetsNoMessage) {
    QPointer<FormSheet> f = composeComment(host.get(), prItem(), u"me"_s);
    ASSERT_TRUE(f);
    gh.answer(u"repos/me/tool/issues/12/comments"_s, "ok", 0, {}, 0.3);
    send(f, u"hi"_s);
    // The window goes while the request is still running, so the form's completion runs without
    // one.
    host.reset();
    EXPECT_TRUE(test::waitFor([&] { return gh.answered() == 1; }, 10000));
    // The answer reaches the form's completion, which finds no window.
    EXPECT_TRUE(test::waitChildrenEnded());
}

TEST_F(FormsTest, EnglishTexts) {
    I18n::reset(true, std::nullopt);
    Item it = prItem();
    it.title = u"Parser"_s;
    it.body = u"Fixed"_s;
    QPointer<FormSheet> f = composeComment(host.get(), it, u"me"_s);
    ASSERT_TRUE(f);
    // Sending an empty form brings up its error note, which puts that text among the labels
    // collected next.
    send(f, u""_s);
    QStringList texts = test::labelTexts(f);
    f->close(CloseReason::Dismissed);
    test::flushDeletes();
    f = composeReview(host.get(), it, u"me"_s);
    send(f, u""_s);
    texts += test::labelTexts(f);
    texts += f->seg()->labels();
    for (const QString& t : texts)
        EXPECT_FALSE(I18n::hasHangul(T(t))) << t.toStdString();
    // These two reports appear in the window after a send and not on the form, so they are checked
    // by hand.
    for (const QString& t : {u"답글을 올렸음 · tool #12"_s, u"리뷰를 올렸음 · tool #12"_s})
        EXPECT_FALSE(I18n::hasHangul(T(t))) << t.toStdString();
}

} // namespace
} // namespace quill
