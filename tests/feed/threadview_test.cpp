/*
 * Drives the thread dialogs from end to end against a fake gh and a fake window. A call flashes a
 * loading text, starts its reads, and once they are in either opens a sheet or flashes the
 * failure; the fake window records what it was asked to do. The fixture prepares answers for pull
 * request 12, and single tests replace the ones they care about before starting. Because answers
 * arrive from child processes, tests wait for a sheet or a flash, and let the children end before
 * they claim that something did not happen.
 */
#include "feed/threadview.h"

#include "browserstandin.h"
#include "events.h"
#include "fakegh.h"
#include "fakewindow.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/infosheet.h"
#include "sheets.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::issue7;
using test::pr12;

// The fake gh looks up its answers by these strings, so they must equal the paths the real code
// asks for, query included.
const QString issuePath = u"repos/me/tool/issues/12"_s;
const QString commentsPath = u"repos/me/tool/issues/12/comments?per_page=100"_s;
const QString pullPath = u"repos/me/tool/pulls/12"_s;
const QString reviewsPath = u"repos/me/tool/pulls/12/reviews?per_page=100"_s;
const QString codePath = u"repos/me/tool/pulls/12/comments?per_page=100"_s;
const QString openPath = u"repos/me/tool/issues?state=open&per_page=40&sort=updated"_s;

// Returns a fresh object each time, so a test can change fields without touching what another test
// reads.
QJsonObject feedObject(const QString& name) {
    return QJsonDocument::fromJson(test::readFixture(u"feed/"_s + name)).object();
}

// The order of findChildren follows how the widgets were created, not where they sit. Sorting by x
// gives the titles from left to right, as the user sees them.
QStringList buttonTitles(Sheet* s) {
    QList<FilledButton*> buttons = s->body()->findChildren<FilledButton*>();
    std::sort(buttons.begin(), buttons.end(),
              [](FilledButton* a, FilledButton* b) { return a->x() < b->x(); });
    QStringList out;
    for (FilledButton* b : buttons)
        out << b->label()->text();
    return out;
}

// Finds the button by its shown title, so the language has to match. Null means that no button
// carries it.
FilledButton* button(Sheet* s, const QString& title) {
    for (FilledButton* b : s->body()->findChildren<FilledButton*>())
        if (b->label()->text() == title) return b;
    return nullptr;
}

// Shared setting for the dialog tests. It holds a temporary home, the fake gh and the window, and
// collects the addresses sent to the browser.
class ThreadViewTest : public ::testing::Test {
protected:
    // The opener takes the place of a real browser, notes the address and reports success at once.
    // It captures this fixture, so it must be removed again before the fixture is gone.
    void SetUp() override {
        setUrlOpener([this](const QUrl& u, const std::function<void(bool)>& answer) {
            opened << u.toString();
            answer(true);
        });
        // Gives each test a complete set of answers to start from. A later answer for the same
        // path replaces the one set here.
        pullRequest();
    }
    // Sheet and language are shared by the whole process, so both are put back for the next test.
    // Deleted widgets are flushed here, while the window and the other members still exist.
    void TearDown() override {
        setUrlOpener({});
        I18n::reset(false, std::nullopt);
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }

    // Pull request 12 as the fixtures have it, the issue's state and the
    // pull's merge and draft flags changed as asked.
    void pullRequest(const QString& state = u"open"_s, const QJsonValue& mergedAt = {},
                     bool draft = false) {
        // The state is read from the issue and the merge and draft flags from the pull, so both
        // answers have to be changed to describe one consistent pull request.
        QJsonObject i = feedObject(u"issue_pr.json"_s);
        i.insert(u"state"_s, state);
        gh.answerJson(issuePath, i);
        QJsonObject p = feedObject(u"pull.json"_s);
        // Inserting an undefined value into a QJsonObject removes the key. Turning it into null
        // keeps merged_at present, the way a pull request that is not merged has it.
        p.insert(u"merged_at"_s, mergedAt.isUndefined() ? QJsonValue(QJsonValue::Null) : mergedAt);
        p.insert(u"draft"_s, draft);
        gh.answerJson(pullPath, p);
        gh.answerFixture(commentsPath, u"feed/comments.json"_s);
        gh.answerFixture(reviewsPath, u"feed/reviews.json"_s);
        gh.answerFixture(codePath, u"feed/review_comments.json"_s);
    }

    // Gives null after ten seconds without a sheet, so callers assert on the result. A sheet that
    // is still open is returned at once; a test that opens several must close the earlier one
    // first.
    Sheet* waitSheet() {
        test::waitFor([] { return Sheet::current() != nullptr; }, 10000);
        return Sheet::current();
    }
    // Waits for every gh started so far, and any its answer starts, to answer
    // and its answer to arrive.
    void settle() { test::waitChildrenEnded(); }

    // Its key k12 comes back in the recorded calls, which is how the tests see that the right item
    // was marked or passed on.
    Item item() const {
        return Item{.key = u"k12"_s, .kind = u"댓글"_s, .repo = u"me/tool"_s, .url = pr12};
    }

    // Members are destroyed in reverse order, so the temporary home outlives both the fake gh and
    // the window.
    test::TempHome home;
    test::FakeGh gh;
    // Held by pointer so that a test can destroy the window while reads are still running.
    std::unique_ptr<test::FakeFeedWindow> host = std::make_unique<test::FakeFeedWindow>();
    QStringList opened;
};

TEST_F(ThreadViewTest, ReadsRunSideBySideAndJoinOnce) {
    int calls = 0;
    ThreadReads got;
    // The record is copied out, since the reference is only good for the length of the callback.
    readThread({u"me/tool"_s, 12, true}, [&](const ThreadReads& r) {
        ++calls;
        got = r;
    });
    ASSERT_TRUE(test::waitFor([&] { return calls > 0; }, 10000));
    // Reaching one call is not proof of one call. Letting all children end first gives a second,
    // wrong callback the chance to arrive before the count is checked.
    settle();
    EXPECT_EQ(calls, 1);
    QList<QStringList> args = gh.calls();
    // The reads run at the same time and may be logged in any order, so both lists are sorted
    // before they are compared.
    std::sort(args.begin(), args.end());
    QList<QStringList> want{{u"api"_s, issuePath},
                            {u"api"_s, commentsPath},
                            {u"api"_s, pullPath},
                            {u"api"_s, reviewsPath},
                            {u"api"_s, codePath}};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(args, want);
    EXPECT_TRUE(got.issue);
    EXPECT_TRUE(got.pull);
    // The counts show that each list landed in its own slot: 4, 7 and 3 entries cannot be mixed up
    // unnoticed.
    EXPECT_EQ(got.comments.size(), 4);
    EXPECT_EQ(got.reviews.size(), 7);
    EXPECT_EQ(got.codeComments.size(), 3);
}

TEST_F(ThreadViewTest, OpensTheThreadAndMarksItsItemRead) {
    showThread(host.get(), pr12, item(), u"me"_s);
    // Checked before any answer is in: the window is shown and the loading text flashed at once,
    // but the item is not marked yet.
    EXPECT_EQ(host->calls, QStringList{u"show"_s});
    EXPECT_EQ(host->flashes, QStringList{u"tool #12 불러오는 중"_s});
    Sheet* s = waitSheet();
    ASSERT_TRUE(qobject_cast<InfoSheet*>(s));
    // The item counts as read only after the sheet is up, so a failed read leaves it unread.
    EXPECT_EQ(host->calls, (QStringList{u"show"_s, u"markRead k12"_s}));
    const QStringList texts = test::labelTexts(s);
    for (const QString& t :
         {u"#12 파서 빈 입력 처리"_s, u"tool · PR · 열림"_s, u"요약"_s, u"본문"_s, u"대화 11"_s,
          u"fix/empty-input → main"_s, u"bob, carol"_s, u"src/parse.cpp:12"_s, u"승인함"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // The note for an empty conversation must be absent, since the title counts 11 entries.
    EXPECT_FALSE(texts.contains(u"아직 댓글·리뷰 없음"_s));
    EXPECT_EQ(buttonTitles(s),
              (QStringList{u"답글"_s, u"리뷰"_s, u"GitHub에서 열기"_s, u"닫기"_s}));
    EXPECT_TRUE(button(s, u"닫기"_s)->primary());
}

TEST_F(ThreadViewTest, ReviewButtonOnlyForOpenPullRequests) {
    // The dialog has to repeat the rule of the sheet: a draft can be reviewed, a merged or closed
    // pull request cannot, and an issue has no review at all.
    struct Case {
        const char* name;
        QString url;
        QString state;
        QJsonValue mergedAt;
        bool draft;
        bool review;
    } cases[] = {
        {"merged", pr12, u"closed"_s, u"2025-03-01T18:00:00Z"_s, false, false},
        {"draft", pr12, u"open"_s, QJsonValue::Null, true, true},
        {"closed", pr12, u"closed"_s, QJsonValue::Null, false, false},
        {"an issue", issue7, u"open"_s, {}, false, false},
    };
    // Issue 7 needs just two answers. They are set once, because pullRequest rewrites only the
    // answers of number 12.
    gh.answerJson(u"repos/me/tool/issues/7"_s,
                  QJsonObject{{u"title"_s, u"설정"_s}, {u"state"_s, u"open"_s}});
    gh.answer(u"repos/me/tool/issues/7/comments?per_page=100"_s, "[]");
    for (const Case& c : cases) {
        pullRequest(c.state, c.mergedAt, c.draft);
        showThread(host.get(), c.url, std::nullopt, u"me"_s);
        Sheet* s = waitSheet();
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(buttonTitles(s).contains(u"리뷰"_s), c.review) << c.name;
        // The next round's wait would find this sheet and return it at once, so it is closed and
        // deleted first.
        s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
    EXPECT_FALSE(host->calls.join(u' ').contains(u"markRead"_s)) << "no item, nothing marked";
}

TEST_F(ThreadViewTest, AFailedIssueReadFlashesAndMarksNothing) {
    // The output is longer than 80 characters so that the cut can be seen in the flash.
    const QByteArray out = "HTTP 404: Not Found (https://api.github.com/repos/me/tool/issues/12) "
                           "and a long tail that goes beyond eighty characters";
    gh.answer(issuePath, out, 1);
    showThread(host.get(), pr12, item(), u"me"_s);
    // The first flash is the loading text, so the second one is the failure.
    ASSERT_TRUE(test::waitFor([&] { return host->flashes.size() == 2; }, 10000));
    // The other four reads succeed and may end later. Only after them is it certain that no sheet
    // follows and nothing gets marked.
    settle();
    EXPECT_EQ(host->flashes[1], u"불러오지 못함 · "_s + QString::fromUtf8(out).left(80));
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_EQ(host->calls, QStringList{u"show"_s});

    // An answer that is no object: the flash has nothing after the dot.
    gh.answer(issuePath, "[1, 2]");
    // Emptied so that two flashes again mean loading and failure of this second run.
    host->flashes.clear();
    showThread(host.get(), pr12, item(), u"me"_s);
    ASSERT_TRUE(test::waitFor([&] { return host->flashes.size() == 2; }, 10000));
    EXPECT_EQ(host->flashes[1], u"불러오지 못함 · "_s);
}

TEST_F(ThreadViewTest, OtherFailedReadsAreSilent) {
    // Three reads fail in two ways: two exit with an error and one answers with the wrong shape.
    // The issue read still works, and it alone decides whether a sheet opens.
    gh.answer(commentsPath, "boom", 1);
    gh.answer(reviewsPath, "{\"not\": \"a list\"}");
    gh.answer(pullPath, "boom", 1);
    showThread(host.get(), pr12, item(), u"me"_s);
    Sheet* s = waitSheet();
    ASSERT_TRUE(s);
    const QStringList texts = test::labelTexts(s);
    EXPECT_TRUE(texts.contains(u"대화 3"_s)) << "the code comments alone";
    EXPECT_FALSE(texts.contains(u"브랜치"_s));
    // Without the pull the state follows the issue, the review button the address.
    EXPECT_TRUE(texts.contains(u"tool · PR · 열림"_s));
    EXPECT_TRUE(buttonTitles(s).contains(u"리뷰"_s));
    // The single flash is the loading text, so the failures were not reported.
    EXPECT_EQ(host->flashes.size(), 1);
}

TEST_F(ThreadViewTest, AnAddressThatIsNoThreadGoesToTheBrowser) {
    const QString release = u"https://github.com/me/tool/releases/tag/v1"_s;
    // Neither address names a thread. The https one goes to the browser, while the http one is
    // dropped without a trace, as the list of opened addresses shows.
    showThread(host.get(), release, item(), u"me"_s);
    showThread(host.get(), u"http://github.com/me/tool/releases"_s, item(), u"me"_s);
    EXPECT_EQ(opened, QStringList{release});
    EXPECT_TRUE(host->calls.isEmpty());
    EXPECT_TRUE(host->flashes.isEmpty());
    // No read may start for an address that names no thread.
    EXPECT_TRUE(gh.calls().isEmpty());
    // The plain scheme still names a thread.
    showThread(host.get(), u"http://github.com/me/tool/pull/12"_s, std::nullopt, u"me"_s);
    EXPECT_TRUE(waitSheet());
}

TEST_F(ThreadViewTest, AWindowClosedMeanwhileIsLeftAlone) {
    QJsonObject i = feedObject(u"issue_pr.json"_s);
    gh.answer(issuePath, QJsonDocument(i).toJson(), 0, {}, 0.5);
    showThread(host.get(), pr12, item(), u"me"_s);
    // The window goes away while its reads are under way. Their answers arrive during settle and
    // must notice that there is no window left to put a sheet over.
    host.reset();
    settle();
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(ThreadViewTest, Buttons) {
    showThread(host.get(), pr12, item(), u"me"_s);
    // A QPointer, because a click can close the sheet and the flush then deletes it; the pointer
    // turns null instead of dangling.
    QPointer<Sheet> s = waitSheet();
    ASSERT_TRUE(s);
    // Opening the browser is the one button here that leaves the dialog up, so the user can go on
    // reading.
    test::click(button(s, u"GitHub에서 열기"_s));
    EXPECT_EQ(opened, QStringList{pr12});
    EXPECT_EQ(Sheet::current(), s) << "the sheet stays open";
    host->calls.clear();
    // The reply closes the dialog and hands over to the window with address, repository, title
    // without its number, no quote, and the item the thread was opened from.
    test::click(button(s, u"답글"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_EQ(host->calls, QStringList{u"composeComment "_s + pr12 +
                                       u" me/tool title=파서 빈 입력 처리 quote=- item k12"_s});

    // The closed sheet is really deleted before the next one opens, so the pointer cannot refer to
    // a leftover.
    test::flushDeletes();
    s = nullptr;
    showThread(host.get(), pr12, std::nullopt, u"me"_s);
    s = waitSheet();
    ASSERT_TRUE(s);
    host->calls.clear();
    // A review carries no item, unlike a reply, so the recorded call ends with the title.
    test::click(button(s, u"리뷰"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_EQ(host->calls,
              QStringList{u"composeReview "_s + pr12 + u" me/tool title=파서 빈 입력 처리"_s});

    test::flushDeletes();
    showThread(host.get(), pr12, std::nullopt, u"me"_s);
    s = waitSheet();
    ASSERT_TRUE(s);
    test::click(button(s, u"닫기"_s));
    EXPECT_EQ(Sheet::current(), nullptr);
}

// The dialog's "Open on GitHub" says in the dialog when no browser opened
// the thread (xdg-open failed at once, or there is none) and nothing when
// one did; the window under the dialog hears nothing of it.
TEST_F(ThreadViewTest, OpenOnGitHubSaysInTheDialogWhenNoBrowserOpenedIt) {
    // Translated up front, because the label shows the translated text and not the raw one.
    const QString failed = T(webOpenFailedText(pr12));
    for (const auto& c : test::browserCases) {
        SCOPED_TRACE(c.what);
        test::BrowserStandIn browser(c.status);
        showThread(host.get(), pr12, item(), u"me"_s);
        QPointer<Sheet> s = waitSheet();
        ASSERT_TRUE(s);
        // The gh children have to be out of the way, so that the later wait concerns only what the
        // click started.
        settle();
        host->flashes.clear();
        test::click(button(s, u"GitHub에서 열기"_s));
        // Safe to call while polling: a sheet or message that is gone reads as empty text.
        const auto said = [&] { return s && s->message() ? s->message()->text() : QString(); };
        if (!c.opens) {
            EXPECT_TRUE(test::waitFor([&] { return said() == failed; })) << said().toStdString();
        }
        // When a browser did open, the proof is that no message appears. All children end and the
        // pending events run before the text is judged, so a late message would still be caught.
        EXPECT_TRUE(test::waitChildrenEnded());
        test::drainEvents();
        EXPECT_EQ(said(), c.opens ? QString() : failed);
        EXPECT_EQ(Sheet::current(), s.data()) << "the dialog stays open";
        EXPECT_EQ(host->flashes, QStringList());
        // The brackets show that exactly one argument with the whole address was passed on. A case
        // without a status has no program that could receive anything.
        EXPECT_EQ(browser.given(), c.status ? QStringList{u'[' + pr12 + u']'} : QStringList());
        s->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
}

// The thread view has four buttons: a failure too long for the room left
// of them takes a line of its own above them, whole and naming the
// address, in both languages and at the normal and the large text size,
// over a 448 px panel.
TEST_F(ThreadViewTest, ANoBrowserMessageReadsWholeAboveTheButtons) {
    const QString url = u"https://github.com/trondel-team/api-gateway/pull/1287"_s;
    // Replaces the opener from SetUp with one that reports failure at once, so no process is
    // involved in the four rounds.
    setUrlOpener([](const QUrl&, const std::function<void(bool)>& answer) { answer(false); });
    for (const bool english : {false, true})
        for (const qint64 size : {1, 2}) {
            SCOPED_TRACE(std::string(english ? "English" : "Korean") +
                         (size == 2 ? ", large" : ""));
            I18n::reset(english, std::nullopt);
            defaults().set(u"fontSize"_s, size);
            // The new text size takes effect through this call, so it must come before the dialog
            // is built and measured.
            updateMetrics();
            // The sheet is filled by hand and no read takes place. Setting reviewable brings in
            // the fourth button, which makes the button row as full as it gets here.
            ThreadSheet sheet;
            sheet.title = u"재시도 정책"_s;
            sheet.reviewable = true;
            QPointer<InfoSheet> s = threadDialog(
                host.get(), url, {u"trondel-team/api-gateway"_s, 1287, true}, sheet, std::nullopt);
            // The room for the text depends on this width. If it changed, the checks below would
            // no longer cover the narrow case they are meant for.
            ASSERT_EQ(host->panel->width(), 448);
            const QList<FilledButton*> buttons = s->body()->findChildren<FilledButton*>();
            ASSERT_EQ(buttons.size(), 4) << "reply, review, GitHub, close";
            // Taken before the click, as the baseline for both the growth and the return to the
            // old size.
            const int heightBefore = s->panel()->height();
            FilledButton* web = button(s, T(u"GitHub에서 열기"_s));
            ASSERT_NE(web, nullptr);
            test::click(web);
            ASSERT_TRUE(test::waitFor([&] { return s->message() && s->message()->isVisible(); }));
            Label* m = s->message();
            const QString said = T(webOpenFailedText(url));
            EXPECT_EQ(m->text(), said);
            // Whole: every character drawn, at the width of the whole text
            // or wrapped at that of the dialog.
            const QStringList lines = m->shownLines();
            // Spaces are left out on both sides because wrapping swallows the one at a line break.
            // Everything else must be there, so a shortened text with an ellipsis fails.
            EXPECT_EQ(lines.join(QString()).remove(u' '), QString(said).remove(u' '))
                << lines.join(u'|').toStdString();
            const double whole = QFontMetricsF(m->font()).horizontalAdvance(said);
            // A text that fits needs its own full width; a longer one has to use the dialog's
            // width less 40, and not be squeezed into the gap beside the buttons.
            EXPECT_GE(m->width(), std::min(whole, s->sheetW() - 40));
            EXPECT_TRUE(lines.join(QString()).contains(u"api-gateway/pull/1287"_s));
            // Above the buttons, clear of them, inside the grown dialog.
            const QRect at(m->mapTo(s->panel(), QPoint(0, 0)), m->size());
            EXPECT_TRUE(s->panel()->rect().contains(at));
            for (FilledButton* b : buttons) {
                const QRect r(b->mapTo(s->panel(), QPoint(0, 0)), b->size());
                EXPECT_GT(r.top(), at.bottom()) << b->label()->text().toStdString();
            }
            // The dialog grows by the message and a gap of 10, so nothing below it is pushed out
            // or covered.
            EXPECT_EQ(s->panel()->height(), heightBefore + m->height() + 10);
            // Gone again, the dialog is as it was.
            s->clearMessage();
            EXPECT_EQ(s->panel()->height(), heightBefore);
            s->close(CloseReason::Dismissed);
            test::flushDeletes();
        }
    // TearDown restores the language but not the text size, so the normal size is put back here
    // for the tests that follow.
    defaults().set(u"fontSize"_s, 1);
    updateMetrics();
}

// ---- open threads

TEST_F(ThreadViewTest, OpenThreadsListOpensAThread) {
    gh.answerFixture(openPath, u"feed/open_threads.json"_s);
    showOpenThreads(host.get(), u"me/tool"_s, u"me"_s);
    EXPECT_EQ(host->calls, QStringList{u"show"_s});
    EXPECT_EQ(host->flashes, QStringList{u"tool 열린 PR·이슈 불러오는 중"_s});
    Sheet* s = waitSheet();
    ASSERT_TRUE(s);
    // One read serves the whole list; the threads themselves are read when one is chosen.
    EXPECT_EQ(gh.calls(), (QList<QStringList>{{u"api"_s, openPath}}));
    const QStringList texts = test::labelTexts(s);
    for (const QString& t : {u"tool"_s, u"열린 PR·이슈 · 누르면 본문·댓글·리뷰"_s, u"열린 PR 2"_s,
                             u"열린 이슈 2"_s, u"로그인 버튼 고침"_s, u"빌드 경고"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    EXPECT_FALSE(texts.contains(u"열린 PR·이슈 없음"_s));
    EXPECT_EQ(buttonTitles(s), (QStringList{u"GitHub에서 열기"_s, u"닫기"_s}));

    test::click(button(s, u"GitHub에서 열기"_s));
    // The button leads to the repository's pull request page, not to a single thread.
    EXPECT_EQ(opened, QStringList{u"https://github.com/me/tool/pulls"_s});
    // Two pull requests and two issues make four rows, pull requests first, so row 0 is number 31.
    const QList<LinkRow*> rows = s->panel()->findChildren<LinkRow*>();
    ASSERT_EQ(rows.size(), 4);
    host->calls.clear();
    // The row's action is called directly. It closes the list and asks the window for the thread,
    // which keeps two sheets from lying on top of each other.
    rows[0]->action();
    EXPECT_EQ(Sheet::current(), nullptr) << "the list closes first";
    EXPECT_EQ(host->calls, QStringList{u"showThread https://github.com/me/tool/pull/31"_s});
}

TEST_F(ThreadViewTest, OpenThreadsFailuresAndEmptyList) {
    // A failed command shows its output, but an answer that is JSON of the wrong shape leaves the
    // reason empty. A list with one entry that is no object counts as a failure, not as a shorter
    // list.
    struct Case {
        const char* name;
        QByteArray out;
        int code;
        QString flash;
    } cases[] = {
        {"failed", "gh: Not Found (HTTP 404)", 1, u"불러오지 못함 · gh: Not Found (HTTP 404)"_s},
        {"no list", "{\"message\": \"x\"}", 0, u"불러오지 못함 · "_s},
        {"not only objects", "[{}, 2]", 0, u"불러오지 못함 · "_s},
    };
    for (const Case& c : cases) {
        gh.answer(openPath, c.out, c.code);
        host->flashes.clear();
        showOpenThreads(host.get(), u"me/tool"_s, u"me"_s);
        // Again the loading text comes first, so the failure is the second flash. The list is
        // cleared for each case to keep this count valid.
        ASSERT_TRUE(test::waitFor([&] { return host->flashes.size() == 2; }, 10000)) << c.name;
        EXPECT_EQ(host->flashes[1], c.flash) << c.name;
        EXPECT_EQ(Sheet::current(), nullptr) << c.name;
    }
    // An empty list is a proper answer: it opens a sheet that says so and is not treated as a
    // failure.
    gh.answer(openPath, "[]");
    showOpenThreads(host.get(), u"me/tool"_s, u"me"_s);
    Sheet* s = waitSheet();
    ASSERT_TRUE(s);
    EXPECT_TRUE(test::labelTexts(s).contains(u"열린 PR·이슈 없음"_s));
}

TEST_F(ThreadViewTest, OpenThreadsOfAStrangeRepositoryNameAreNeverRead) {
    // These names fail the path check, and the call ends before the window is shown or a loading
    // text appears.
    for (const QString& repo : {u"me/tool/../../user"_s, u"me/tool?per_page=1"_s, u"tool"_s}) {
        showOpenThreads(host.get(), repo, u"me"_s);
        EXPECT_TRUE(host->calls.isEmpty()) << qPrintable(repo);
        EXPECT_TRUE(host->flashes.isEmpty()) << qPrintable(repo);
    }
    // A child started by mistake might log its call late, so the log is checked only after all
    // have ended.
    settle();
    EXPECT_TRUE(gh.calls().isEmpty());
}

// With GitHub's texts in English, nothing Korean is left.
TEST_F(ThreadViewTest, EnglishTexts) {
    // Switched before the dialog is built, since labels take their language when they are made.
    // TearDown switches back.
    I18n::reset(true, std::nullopt);
    QJsonObject i = feedObject(u"issue_pr.json"_s);
    // Title and body are other people's text and are not translated, so the Korean ones of the
    // fixture would fail the Hangul check below.
    i.insert(u"title"_s, u"Empty input"_s);
    i.insert(u"body"_s, u"Returns at once."_s);
    gh.answerJson(issuePath, i);
    // One shape serves all three lists: a review is dated by submitted_at, a comment by
    // created_at, and path matters only to code comments.
    auto by = [](const QString& who, const QString& state, const QString& body) {
        return QJsonObject{{u"user"_s, QJsonObject{{u"login"_s, who}}},
                           {u"state"_s, state},
                           {u"submitted_at"_s, u"2025-03-01T12:00:00Z"_s},
                           {u"created_at"_s, u"2025-03-01T12:00:00Z"_s},
                           {u"path"_s, u"a.cpp"_s},
                           {u"body"_s, body}};
    };
    // One comment, four reviews and one code comment make the 6 in the expected conversation
    // title. The approval has no text and still counts.
    gh.answerJson(commentsPath, QJsonArray{by(u"ci[bot]"_s, {}, u"Built."_s)});
    gh.answerJson(reviewsPath, QJsonArray{by(u"a"_s, u"APPROVED"_s, {}),
                                          by(u"b"_s, u"CHANGES_REQUESTED"_s, u"Tests?"_s),
                                          by(u"c"_s, u"DISMISSED"_s, u"Old."_s),
                                          by(u"d"_s, u"COMMENTED"_s, u"Nice."_s)});
    gh.answerJson(codePath, QJsonArray{by(u"e"_s, {}, u"Rename."_s)});
    showThread(host.get(), pr12, item(), u"me"_s);
    Sheet* s = waitSheet();
    ASSERT_TRUE(s);
    const QStringList texts = test::labelTexts(s) + buttonTitles(s);
    // Looks at every label and button of the sheet, so a text that was forgotten in the
    // translation is found without being listed here.
    for (const QString& t : texts)
        EXPECT_FALSE(I18n::hasHangul(t)) << t.toStdString();
    for (const QString& t :
         {u"Summary"_s, u"Conversation 6"_s, u"Awaiting review"_s, u"Code comment"_s,
          u"+42 \u22127 · 3 files · 2 commits"_s, u"tool · PR · Open"_s, u"Approved"_s})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // The window receives the untranslated text and T is applied afterwards, which is why the
    // recorded flash is passed through it first.
    EXPECT_EQ(T(host->flashes[0]), u"Loading tool #12…"_s);
    EXPECT_EQ(T(loadFailedText(u"HTTP 404"_s)), u"Couldn't load · HTTP 404"_s);
    // Texts with changing parts are translated by their form: the numbers, the login and the age
    // are carried over, and "updated" moves in front of the age.
    EXPECT_EQ(T(u"대화 45 · 최근 40"_s), u"Conversation 45 · latest 40"_s);
    EXPECT_EQ(T(u"#3 · bob · 3m ago 갱신 · 댓글 1"_s), u"#3 · bob · updated 3m ago · 1 comment"_s);
    // Texts that this one dialog does not show, such as empty lists, other states and the bot
    // badge, are translated directly. The row with nothing between its dots checks that even an
    // incomplete line leaves no Korean behind.
    for (const QString& t :
         {openThreadsLoadingText(u"me/tool"_s, u"me"_s), u"#3 ·  ·  갱신"_s, u"열린 PR 2"_s,
          u"열린 이슈 0"_s, u"열린 PR·이슈 없음"_s, u"열린 PR·이슈 · 누르면 본문·댓글·리뷰"_s,
          u"(본문 없음)"_s, u"아직 댓글·리뷰 없음"_s, u"병합됨"_s, u"초안"_s, u"닫힘"_s, u"라벨"_s,
          u"담당"_s, u"봇"_s})
        EXPECT_FALSE(I18n::hasHangul(T(t))) << t.toStdString();
}

} // namespace
} // namespace quill
