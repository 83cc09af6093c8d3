// The feed's dialogs and menus, light and dark, in Korean and English: the
// reply and review forms, the item menus, the rows of local work, the
// pull-request form and the thread view, also saying that no browser
// opened its page.
#include "../feed/fakehost.h"
#include "../handoff/fakelocalwindow.h"
#include "events.h"
#include "fakegh.h"
#include "feed/forms.h"
#include "feed/itemmenus.h"
#include "feed/localrows.h"
#include "feed/prform.h"
#include "feed/threadview.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "kit/menuview.h"
#include "render.h"
#include "support.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

const QString pr12 = u"https://github.com/me/tool/pull/12"_s;
const QString issue7 = u"https://github.com/me/tool/issues/7"_s;

// Objects passed to deleteLater() wait for the event loop. Sending their events here destroys a
// closed sheet at once, so it is gone before the next one is opened.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString lang(bool english) {
    return english ? u"en"_s : u"ko"_s;
}

// The body mixes bold text, inline code and a quote, so a render shows how each is drawn.
Item prItem() {
    return Item{.key = u"k12"_s,
                .kind = u"리뷰 요청"_s,
                .repo = u"me/tool"_s,
                .who = u"bob"_s,
                .title = u"Parser"_s,
                .body = u"**Fixed** in `main`\n\n> quoted"_s,
                .url = pr12};
}

// The key takes the last two parts of the address, such as "k-pull/12" and "k-issues/7", so a pull
// request and an issue with the same number stay apart.
Item notif(const QString& url) {
    return Item{.key = u"k-"_s + url.section(u'/', -2),
                .kind = u"댓글"_s,
                .repo = u"me/tool"_s,
                .who = u"bob"_s,
                .title = u"Parser"_s,
                .body = u"**good** catch"_s,
                .url = url,
                .thread = u"9001"_s,
                .dir = u"/w/tool"_s};
}

// The key takes just the number, "s-12", and its own prefix keeps it distinct from a notification
// about the same page.
Item sent(const QString& url) {
    return Item{.key = u"s-"_s + url.section(u'/', -1),
                .kind = u"PR"_s,
                .repo = u"me/tool"_s,
                .who = u"me"_s,
                .title = u"Parser"_s,
                .body = u"본문"_s,
                .url = url,
                .dir = u"/w/tool"_s};
}

// Text that does not parse to a JSON object gives an empty object, so a broken fixture shows up
// later, in the calls that use it.
QJsonObject fixtureObject(const QString& name) {
    return QJsonDocument::fromJson(test::readFixture(u"feed/"_s + name)).object();
}

void saveMenu(const Menu& menu, const QString& name) {
    // Built without a parent, so the unique_ptr is its owner. The menu is never popped up, which
    // is why its size has to be set by hand before it is drawn.
    std::unique_ptr<QMenu> q(buildMenu(menu, nullptr));
    q->adjustSize();
    for (bool dark : {false, true})
        EXPECT_TRUE(QFile::exists(test::saveRender(q.get(), name, dark)));
}

class FeedRenders : public ::testing::Test {
protected:
    void SetUp() override {
        PinStore::unload();
        // Replaces the real browser and clipboard for the length of a test. The opener answers
        // true, as if the page had opened.
        setUrlOpener([](const QUrl&, const std::function<void(bool)>& answer) { answer(true); });
        setClipboardWriter([](const QString&) {});
    }
    // An ASSERT that fails leaves its test early, possibly with a sheet still open. The sheet is
    // closed and destroyed first, while the fake host and the temporary home it may use still
    // exist.
    void TearDown() override {
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        flushDeletes();
        // Opener, clipboard writer, pins and language are shared by the whole test program, so
        // they are put back for whichever test runs next.
        setUrlOpener({});
        setClipboardWriter({});
        PinStore::unload();
        I18n::reset(false, std::nullopt);
    }
    // Waits because the sheet need not exist yet when the call that asks for it returns. After a
    // timeout the result is null, so callers assert on it.
    Sheet* waitSheet() {
        test::waitFor([] { return Sheet::current() != nullptr; });
        return Sheet::current();
    }

    // Members are destroyed in reverse order: the host goes first, then the fake gh, and the
    // temporary home last.
    test::TempHome home;
    test::FakeGh gh;
    std::unique_ptr<test::FakeFeedHost> host = std::make_unique<test::FakeFeedHost>();
};

TEST_F(FeedRenders, ReplyAndReviewForms) {
    // Language is the outer loop because each language gets a newly built form, while one form is
    // drawn in both the light and the dark look.
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        // A QPointer turns null when the form is destroyed, so it can be asserted on and then
        // reused for the review form.
        QPointer<FormSheet> f = composeComment(host.get(), prItem(), u"me"_s);
        ASSERT_TRUE(f);
        for (bool dark : {false, true})
            EXPECT_TRUE(
                QFile::exists(test::saveRender(f->panel(), u"reply-"_s + lang(english), dark)));
        // Sent empty: refused with its note.
        f->area()->setPlainText(QString());
        f->submit();
        EXPECT_TRUE(QFile::exists(
            test::saveRender(f->panel(), u"reply-refused-"_s + lang(english), false)));
        f->close(CloseReason::Dismissed);
        flushDeletes();
        f = composeReview(host.get(), prItem(), u"me"_s);
        ASSERT_TRUE(f);
        f->seg()->setSelected(1);
        for (bool dark : {false, true})
            EXPECT_TRUE(
                QFile::exists(test::saveRender(f->panel(), u"review-"_s + lang(english), dark)));
        f->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

TEST_F(FeedRenders, ItemMenus) {
    FeedView view;
    view.me = u"me"_s;
    // The first pin has the same key as the item whose menu is drawn below, so that notification
    // is a pinned one.
    view.pins = {notif(pr12), notif(issue7)};
    // Supplied by the fake host, with a single teammate in the submenu.
    host->assign = submenuItem(u"팀원에게 맡기기"_s, u"checklist"_s, {menuItem(u"carol"_s)});
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        saveMenu(notifMenu(notif(pr12), view, host.get()), u"menu-notif-"_s + lang(english));
        saveMenu(sentRow(sent(pr12), view, host.get())->menu(), u"menu-sent-"_s + lang(english));
    }
}

TEST_F(FeedRenders, ThreadAndOpenThreads) {
    // The thread is pull request 12, answered both as an issue and as a pull request. Its two
    // fixtures are edited before use, so that the page shows an open pull request that is neither
    // merged nor a draft.
    const QString issuePath = u"repos/me/tool/issues/12"_s;
    QJsonObject i = fixtureObject(u"issue_pr.json"_s);
    i.insert(u"state"_s, u"open"_s);
    gh.answerJson(issuePath, i);
    QJsonObject p = fixtureObject(u"pull.json"_s);
    // An explicit null, so the field is still present in the answer.
    p.insert(u"merged_at"_s, QJsonValue(QJsonValue::Null));
    p.insert(u"draft"_s, false);
    gh.answerJson(u"repos/me/tool/pulls/12"_s, p);
    gh.answerFixture(u"repos/me/tool/issues/12/comments?per_page=100"_s, u"feed/comments.json"_s);
    gh.answerFixture(u"repos/me/tool/pulls/12/reviews?per_page=100"_s, u"feed/reviews.json"_s);
    gh.answerFixture(u"repos/me/tool/pulls/12/comments?per_page=100"_s,
                     u"feed/review_comments.json"_s);
    // The list for the open-threads sheet at the end of the loop; the answers above belong to the
    // single thread.
    gh.answerFixture(u"repos/me/tool/issues?state=open&per_page=40&sort=updated"_s,
                     u"feed/open_threads.json"_s);
    // Carries no title, author or body, so whatever the thread view shows of these has to come
    // from the answers above.
    const Item item{.key = u"k12"_s, .kind = u"댓글"_s, .repo = u"me/tool"_s, .url = pr12};
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        showThread(host.get(), pr12, item, u"me"_s);
        Sheet* s = waitSheet();
        ASSERT_TRUE(s);
        for (bool dark : {false, true})
            EXPECT_TRUE(
                QFile::exists(test::saveRender(s->panel(), u"thread-"_s + lang(english), dark)));
        // The end of the conversation: reviews and code comments.
        if (auto* area = s->body()->findChild<QScrollArea*>()) {
            // The first pictures show the top of the thread, so this one starts from the other
            // end. If the sheet has no scroll area the picture is skipped without a failure.
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            EXPECT_TRUE(QFile::exists(
                test::saveRender(s->panel(), u"thread-end-"_s + lang(english), false)));
        }
        s->close(CloseReason::Dismissed);
        flushDeletes();
        // "Open on GitHub" with no browser: the message above the buttons,
        // at the normal and the large text size.
        setUrlOpener([](const QUrl&, const std::function<void(bool)>& answer) { answer(false); });
        for (const qint64 size : {1, 2}) {
            // The size is stored first and then applied by updateMetrics(), both before the new
            // sheet is built.
            defaults().set(u"fontSize"_s, size);
            updateMetrics();
            showThread(host.get(), pr12, item, u"me"_s);
            s = waitSheet();
            ASSERT_TRUE(s);
            FilledButton* web = nullptr;
            // The button is found by its translated label, which follows the language of this
            // pass. If the label changes, the assertion below fails.
            for (FilledButton* b : s->body()->findChildren<FilledButton*>())
                if (b->label()->text() == T(u"GitHub에서 열기"_s)) web = b;
            ASSERT_TRUE(web);
            test::click(web);
            // The message need not be there as soon as the click returns, and drawing before it
            // shows would save the wrong picture.
            EXPECT_TRUE(test::waitFor([s] { return s->message() && s->message()->isVisible(); }));
            const QString name =
                u"thread-no-browser-"_s + lang(english) + (size == 2 ? u"-large"_s : u""_s);
            for (bool dark : {false, true})
                EXPECT_TRUE(QFile::exists(test::saveRender(s->panel(), name, dark)));
            s->close(CloseReason::Dismissed);
            flushDeletes();
        }
        // Puts back the normal size and the answering browser. Otherwise the open threads and the
        // next language's first pictures would be drawn large.
        defaults().set(u"fontSize"_s, 1);
        updateMetrics();
        setUrlOpener([](const QUrl&, const std::function<void(bool)>& answer) { answer(true); });
        showOpenThreads(host.get(), u"me/tool"_s, u"me"_s);
        s = waitSheet();
        ASSERT_TRUE(s);
        for (bool dark : {false, true})
            EXPECT_TRUE(QFile::exists(
                test::saveRender(s->panel(), u"open-threads-"_s + lang(english), dark)));
        s->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

// The demo home's sessions and commits, their times moved to just before now.
TEST_F(FeedRenders, SessionAndCommitRows) {
    QFile f(QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/ops.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Ops ops = *decodeOps(f.readAll()).value;
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // Moves the snapshot's own time to 60 seconds ago and the records by the same amount, so the
    // distances between them stay. With at = 1000 and now = 5000 the shift is 3940, and a session
    // updated at 940 moves to 4880.
    const double shift = now - 60 - *ops.at;
    // A session without a time stays without one, and a commit whose time cannot be read keeps its
    // text.
    for (Session& s : ops.sessions)
        if (s.updated) *s.updated += shift;
    for (Commit& c : ops.commits)
        if (const Opt<QDateTime> d = parseDate(c.time))
            c.time = d->addSecs(qint64(shift)).toString(Qt::ISODate);
    Snapshots snap;
    snap.ops = ops;
    // The home folder and the login are globals that TearDown does not restore, so the test keeps
    // the old values and puts them back at its end.
    const QString savedHome = quill::home;
    const QString savedMe = meLogin();
    quill::home = u"/home/minji"_s;
    setMeLogin(u"minji-dev"_s);
    // The rows are built with a plain pointer to this window. They live inside the loop and are
    // gone before it is.
    auto local = std::make_unique<test::FakeLocalWindow>();
    // Built after the home and login are set, and used for both languages; the rows themselves are
    // made again for each.
    const LocalView view = localView(snap, std::nullopt, std::nullopt);
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        QList<RowRef> sessions, commits;
        for (const Session& s : ops.sessions)
            sessions << sessionRow(s, view, local.get());
        for (const Commit& c : ops.commits)
            commits << commitRow(c, view, local.get());
        EXPECT_TRUE(test::saveCards(u"session-rows-"_s + lang(english), sessions));
        EXPECT_TRUE(test::saveCards(u"commit-rows-"_s + lang(english), commits));
        // Needs at least one commit in the demo data.
        saveMenu(commits[0]->menu(), u"commit-menu-"_s + lang(english));
    }
    quill::home = savedHome;
    setMeLogin(savedMe);
}

// A checkout one branch ahead of its bare origin, and a gh that prints the
// new pull request's address.
class PRFormRenders : public FeedRenders {
protected:
    void SetUp() override {
        // The base version has to be called by hand, since this override replaces it.
        FeedRenders::SetUp();
        root = dir.path();
        work = root + u"/tool"_s;
        origin = root + u"/origin.git"_s;
        // The branch is named with -b because git's default name depends on the user's settings,
        // and the later push and the form rely on main.
        git(root, {u"init"_s, u"-q"_s, u"--bare"_s, u"-b"_s, u"main"_s, origin});
        git(root, {u"init"_s, u"-q"_s, u"-b"_s, u"main"_s, work});
        // A branch needs a commit before it can be pushed. With this one on origin's main, the
        // three commits made later on feat are exactly what the branch is ahead by.
        commit(u"start"_s);
        git(work, {u"remote"_s, u"add"_s, u"origin"_s, origin});
        git(work, {u"push"_s, u"-q"_s, u"origin"_s, u"main"_s});
        git(work, {u"checkout"_s, u"-q"_s, u"-b"_s, u"feat"_s});
        for (const QString& s : {u"one"_s, u"two"_s, u"three"_s})
            commit(s);
        env.git = u"/usr/bin/git"_s;
        env.gh = root + u"/gh"_s;
        env.me = u"acme"_s;
        // The script ignores its arguments and prints a fixed address, so no real gh is called.
        // The mode makes it executable.
        test::writeFile(env.gh, "#!/bin/sh\necho 'https://github.com/acme/tool/pull/7'\n", 0755);
    }
    void git(const QString& in, const QStringList& args) {
        QProcess p;
        p.setWorkingDirectory(in);
        p.setProcessChannelMode(QProcess::MergedChannels);
        // The name and address are passed with -c, ahead of the subcommand as git requires, so
        // commits work on a machine without a git identity. A failing command is reported with its
        // arguments but does not stop the set-up.
        p.start(u"/usr/bin/git"_s,
                QStringList{u"-c"_s, u"user.name=T"_s, u"-c"_s, u"user.email=t@example.com"_s} +
                    args);
        p.waitForFinished(20000);
        EXPECT_EQ(p.exitCode(), 0) << args.join(u' ').toStdString();
    }
    // The subject doubles as the file's content, so each commit has a change to record; git
    // refuses an empty one.
    void commit(const QString& subject) {
        test::writeFile(work + u"/file.txt"_s, subject.toUtf8());
        git(work, {u"add"_s, u"file.txt"_s});
        git(work, {u"commit"_s, u"-q"_s, u"-m"_s, subject});
    }

    // Holds both repositories and the script, and removes them when the fixture is destroyed.
    QTemporaryDir dir;
    QString root, work, origin;
    PREnv env;
    std::unique_ptr<test::FakeLocalWindow> local = std::make_unique<test::FakeLocalWindow>();
};

TEST_F(PRFormRenders, FilledAndFailed) {
    for (bool english : {false, true}) {
        I18n::reset(english, std::nullopt);
        composePR(work, u"acme/tool"_s, std::nullopt, u"tool-fix"_s, local.get(), env);
        // The cast gives null both for another kind of sheet and for none, and the assertion below
        // catches either.
        QPointer<FormSheet> f = qobject_cast<FormSheet*>(waitSheet());
        ASSERT_TRUE(f);
        for (bool dark : {false, true})
            EXPECT_TRUE(
                QFile::exists(test::saveRender(f->panel(), u"pr-form-"_s + lang(english), dark)));
        // A push to an origin that is gone fails; the form stays with its note.
        git(work, {u"remote"_s, u"set-url"_s, u"origin"_s, root + u"/missing.git"_s});
        f->submit();
        // Ends when the form is gone, which would mean it was sent, or when the send button is
        // enabled again after the failure. Checking for the first also keeps the lambda from using
        // a destroyed form.
        test::waitFor([&] { return !f || f->sendBtn()->isEnabled(); }, 20000);
        ASSERT_TRUE(f);
        EXPECT_TRUE(QFile::exists(
            test::saveRender(f->panel(), u"pr-form-failed-"_s + lang(english), false)));
        // Both languages share one checkout, so the working origin has to be back before the next
        // form is composed.
        git(work, {u"remote"_s, u"set-url"_s, u"origin"_s, origin});
        f->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

} // namespace
} // namespace quill
