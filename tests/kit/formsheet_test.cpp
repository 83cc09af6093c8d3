/*
 * Tests a form dialog and its segmented control: geometry, which widget opens with the keyboard,
 * the values handed over on submit, drafts, and the busy and failed states. Each form test builds
 * a FormSetup, passes it to the fixture's open and then measures the live widgets or drives them
 * with synthetic keys and clicks. Submissions land in the fixture's list, where a test counts and
 * compares them. Submitting does not close a form by itself, so a test that opens several has the
 * old one closed and its deferred deletes flushed before the next open.
 */
#include "events.h"
#include "foundation/prefs.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "render.h"
#include "sheets.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::flushDeletes;
using test::key;
using Field = FormSheet::Field;
using Values = FormSheet::Values;

// What open needs to build one form. A default-constructed setup has no project, context, choices,
// fields or text area, and submitting it yields no values at all.
struct FormSetup {
    Opt<QString> project;
    Opt<QString> context;
    // Each pair is a segment's label and then the value submitted for it. The first pair is the
    // one selected on opening.
    QList<std::pair<QString, QString>> choices;
    QList<Field> fields;
    Opt<QString> areaLabel;
    QString areaValue;
    QString areaPlaceholder = u"내용을 입력하세요"_s;
    QString hint = u"보낸 뒤에는 고칠 수 없습니다"_s;
};

class FormTest : public test::SheetFixture {
protected:
    // Tests never delete the returned form: closing it and flushing deletes ends it. The callback
    // captures the fixture, so it must not run after the fixture is gone.
    FormSheet* open(const FormSetup& s) {
        return new FormSheet(nullptr, u"text.bubble.fill"_s, Tint(SysColor::Blue), u"답장"_s,
                             u"acme/web #12"_s, s.project, s.context, s.choices, s.fields,
                             s.areaLabel, s.areaValue, s.areaPlaceholder, s.hint, u"보내기"_s,
                             [this](FormSheet* f, const Values& v) {
                                 // Recorded before onSubmit runs, so the values are there to check
                                 // even when onSubmit closes the form.
                                 got.push_back(v);
                                 if (onSubmit) onSubmit(f, v);
                             });
    }
    static Field text(const QString& key, const QString& value = {}) {
        // Having no option list makes this a line edit; popup passes a list, even an empty one,
        // and gets a combo box. The caption does not vary, so tests tell fields apart by key.
        return {key, u"제목"_s, value, u"예: 버그 수정"_s, std::nullopt};
    }
    static Field popup(const QString& key, const QStringList& options, const QString& value) {
        return {key, u"기준 브랜치"_s, value, QString(), options};
    }
    // The placeholder is a named child of the area's box, not text of the editor, so its frame and
    // visibility can be checked by themselves. The lookup gives null when there is no such child.
    static QWidget* placeholder(FormSheet* f) { return f->areaBox()->findChild<QWidget*>(u"ph"_s); }
    QList<Values> got;
    std::function<void(FormSheet*, const Values&)> onSubmit;
};

TEST(Segmented, HitsAndSelection) {
    struct Case {
        double x, w;
        int n, want;
    };
    // Segments share the width equally and own their left edge: 400 over 2 gives 200 each, so
    // 199.9 is segment 0 and 200 is segment 1. With three segments 399 / 133.3 is 2.99, hence 2.
    // The right edge itself, a negative x and a count of zero all give -1.
    const Case cases[] = {{0, 400, 2, 0},    {199.9, 400, 2, 0}, {200, 400, 2, 1}, {399, 400, 3, 2},
                          {400, 400, 2, -1}, {-1, 400, 2, -1},   {10, 400, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SegmentedControl::segmentAt(c.x, c.w, c.n), c.want) << c.x << " " << c.n;

    SegmentedControl seg({u"승인"_s, u"변경 요청"_s, u"댓글"_s}, QRectF(0, 0, 300, 24));
    EXPECT_EQ(seg.selected(), -1);
    test::click(&seg, {150, 10});
    EXPECT_EQ(seg.selected(), 1);
    // An index past the last segment clears the selection instead of being clamped: with three
    // segments, 7 becomes -1.
    seg.setSelected(7);
    EXPECT_EQ(seg.selected(), -1);
}

// Walks down the form with y, adding each part's height and the gap after it, so one wrong step
// shows up in the checks that follow. Side margins of 20 leave 400 of the sheet's 440 points for
// the parts.
TEST_F(FormTest, Layout) {
    FormSetup s;
    s.project = u"acme/web"_s;
    s.context = u"리뷰 의견에 답합니다"_s;
    s.choices = {{u"댓글"_s, u"COMMENT"_s}, {u"승인"_s, u"APPROVE"_s}};
    s.fields = {text(u"title"_s), popup(u"base"_s, {u"main"_s, u"dev"_s}, u"dev"_s)};
    s.areaLabel = u"본문"_s;
    FormSheet* f = open(s);
    EXPECT_EQ(f->sheetW(), 440);

    const double chipH = std::ceil(18 * M.fs);
    const double c = std::ceil(QFontMetricsF(font(12)).height());
    const double cap = std::ceil(QFontMetricsF(font(11, Weight::Semibold)).height());
    double y = 68;
    // The project and context box.
    Flipped* box = nullptr;
    // The box has no accessor, so it is picked out by its corner radius, with the text area's box
    // ruled out by pointer.
    for (auto* v : f->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        if (v->cornerRadius() == 9 && v != f->areaBox()) box = v;
    ASSERT_NE(box, nullptr);
    // The height is 10 above the chip, the chip, 6 between, one line of context and 10 below. The
    // context label itself is a point taller than the measured line, but the box counts only c.
    EXPECT_EQ(frameOf(box), QRectF(20, y, 400, chipH + 16 + c + 10));
    auto* chip = box->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(frameOf(chip).topLeft(), QPointF(12, 10));
    auto* context = box->findChild<Label*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(frameOf(context), QRectF(12, chipH + 16, 376, c + 1));
    y += box->height() + 14;

    ASSERT_NE(f->seg(), nullptr);
    EXPECT_EQ(frameOf(f->seg()), QRectF(20, y, 400, 24));
    EXPECT_EQ(f->seg()->selected(), 0);
    EXPECT_EQ(f->choiceValues(), (QStringList{u"COMMENT"_s, u"APPROVE"_s}));
    y += 34;

    y += cap + 6;
    EXPECT_EQ(frameOf(f->inputs().value(u"title"_s)), QRectF(20, y, 400, 26));
    y += 36 + cap + 6;
    // The combo box reaches past the 400 by 26 slot of a line edit, by 2 points left and right and
    // 1 above and below, while the step to the next part stays 36.
    EXPECT_EQ(frameOf(f->pops().value(u"base"_s)), QRectF(18, y - 1, 404, 28));
    y += 36 + cap + 6;
    EXPECT_EQ(frameOf(f->areaBox()), QRectF(20, y, 400, 120));
    // The editor is inset by 6 on all sides of its box: 400 - 12 = 388 and 120 - 12 = 108.
    EXPECT_EQ(frameOf(f->area()), QRectF(6, 6, 388, 108));
    EXPECT_EQ(frameOf(placeholder(f)), QRectF(14, 10, 372, 34));
    y += 128;
    // Room for three lines of the status font, so a failure moves nothing.
    const double noteH =
        std::max(30.0, 3 * std::ceil(QFontMetricsF(font(11, Weight::Medium)).height()));
    EXPECT_EQ(frameOf(f->note()), QRectF(20, y, 400, noteH));
    EXPECT_EQ(f->note()->text(), u"보낸 뒤에는 고칠 수 없습니다"_s);
    EXPECT_EQ(f->note()->lines(), 3);
    y += noteH + 4;
    // The footer starts 6 points above the top of the send button, and the panel ends 50 points
    // below that top.
    EXPECT_EQ(f->footerTop(), y - 6);
    EXPECT_EQ(frameOf(f->sendBtn()).right(), 420);
    EXPECT_EQ(frameOf(f->sendBtn()).y(), y);
    EXPECT_EQ(f->panel()->height(), y + 30 + 20);
}

// The list of a pop-up field is a window of its own: it takes the look too.
TEST_F(FormTest, PopupListFollowsTheLook) {
    FormSetup s;
    s.fields = {popup(u"base"_s, {u"main"_s, u"dev"_s}, u"dev"_s)};
    FormSheet* f = open(s);
    QComboBox* box = f->pops().value(u"base"_s);
    ASSERT_NE(box, nullptr);
    box->showPopup();
    QWidget* list = box->view()->window();
    ASSERT_NE(list, f->panel());
    // The same open list is rendered in both looks, dark first, so colours fixed when the list was
    // built would fail one of the two. The commonest pixel colour stands for the background;
    // lightness runs from 0 to 255, and below 90 counts as dark.
    for (const bool dark : {true, false}) {
        const QImage img = test::render(list, dark);
        const QColor bg = test::commonestColor(img);
        EXPECT_EQ(bg.lightness() < 90, dark) << dark << " " << qPrintable(bg.name());
    }
    box->hidePopup();
}

TEST_F(FormTest, ContextCappedAndEmptyPartsSkipped) {
    FormSetup s;
    s.project = u""_s;
    s.context = QString(u"아주 긴 맥락 설명이 이어집니다. "_s).repeated(40);
    FormSheet* f = open(s);
    Flipped* box = nullptr;
    for (auto* v : f->body()->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        if (v->cornerRadius() == 9 && v != f->areaBox()) box = v;
    ASSERT_NE(box, nullptr);
    // No chip for an empty project; the context starts at 10 and is cut at 66.
    EXPECT_TRUE(box->findChildren<Flipped*>().isEmpty());
    EXPECT_EQ(box->height(), 10 + 66 + 10);
    EXPECT_EQ(f->seg(), nullptr);
    EXPECT_FALSE(f->hasArea());
    // The area's box exists even in a form without an area and is only hidden, so a non-null
    // areaBox() says nothing about whether the form has one; hasArea() does.
    EXPECT_FALSE(f->areaBox()->isVisible());
}

// The topmost field gets the keyboard if it is a line edit; otherwise the area does, if there is
// one. A line edit below a pop-up is passed over, so in "pop-up first" the area wins over the
// field "t". A form with just a pop-up focuses neither kind of text widget.
TEST_F(FormTest, Focus) {
    struct Case {
        const char* name;
        QList<Field> fields;
        bool area;
        const char* focus; // "field" (the topmost), "area" or nothing
        // Set here only when the area is the sole input. In "pop-up first" the area holds the
        // keyboard and is still not drawn as focused.
        bool styled;
    };
    const Case cases[] = {
        {"area only", {}, true, "area", true},
        {"pop-up first",
         {popup(u"base"_s, {u"main"_s}, u"main"_s), text(u"t"_s)},
         true,
         "area",
         false},
        {"text first", {text(u"t"_s)}, true, "field", false},
        // The later field takes the key's entry; the first still gets the keyboard.
        {"same key twice", {text(u"t"_s), text(u"t"_s)}, false, "field", false},
        {"pop-up, no area", {popup(u"base"_s, {u"main"_s}, u"main"_s)}, false, "", false},
    };
    for (const Case& c : cases) {
        FormSetup s;
        s.fields = c.fields;
        if (c.area) s.areaLabel = u"본문"_s;
        FormSheet* f = open(s);
        QWidget* want = nullptr;
        if (QString::fromLatin1(c.focus) == u"area"_s) want = f->area();
        // Searches the widgets rather than inputs(): with a repeated key the map holds just the
        // later line edit, while the one wanted is the highest on the form.
        if (QString::fromLatin1(c.focus) == u"field"_s)
            for (QLineEdit* e : f->body()->findChildren<QLineEdit*>())
                if (!want || e->y() < want->y()) want = e;
        if (want)
            EXPECT_EQ(f->panel()->focusWidget(), want) << c.name;
        else
            EXPECT_FALSE(qobject_cast<QLineEdit*>(f->panel()->focusWidget()) ||
                         f->panel()->focusWidget() == f->area())
                << c.name;
        EXPECT_EQ(f->areaStyledFocused(), c.styled) << c.name;
        f->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

// Holding the keyboard and looking focused are separate states. The area has the keyboard from the
// start, because the first field is a pop-up, but takes its focused colours only with the first
// typed character.
TEST_F(FormTest, AreaStyledFocusedOnceEditingBegins) {
    FormSetup s;
    s.fields = {popup(u"base"_s, {u"main"_s}, u"main"_s)};
    s.areaLabel = u"본문"_s;
    FormSheet* f = open(s);
    EXPECT_FALSE(f->areaStyledFocused());
    EXPECT_TRUE(f->areaBox()->background()->isSystem(SysColor::Label));
    test::type(f->area(), u"a"_s);
    EXPECT_TRUE(f->areaStyledFocused());
    EXPECT_TRUE(f->areaBox()->background()->isSystem(SysColor::ControlBackground));
    EXPECT_EQ(f->areaBox()->borderColor(), accentColor().alpha(0.7));
    // The dialog losing the keyboard to another window, or a context menu
    // over the area, does not end the editing; focus moving elsewhere does.
    struct Out {
        Qt::FocusReason reason;
        bool stillFocused;
    };
    for (const Out& o : {Out{Qt::ActiveWindowFocusReason, true}, Out{Qt::PopupFocusReason, true},
                         Out{Qt::TabFocusReason, false}}) {
        // The event is sent straight to the area, so the reason can be chosen without moving the
        // real focus. State carries over between passes: the first two must leave editing on, or
        // the third would have nothing to end.
        QFocusEvent out(QEvent::FocusOut, o.reason);
        QCoreApplication::sendEvent(f->area(), &out);
        EXPECT_EQ(f->areaStyledFocused(), o.stillFocused) << o.reason;
    }
    EXPECT_TRUE(f->areaBox()->borderColor()->isSystem(SysColor::Separator));
    // Typing starts the editing state again after Tab ended it, so the mouse reason is tested from
    // the same starting point.
    test::type(f->area(), u"b"_s);
    QFocusEvent click(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(f->area(), &click);
    EXPECT_FALSE(f->areaStyledFocused());
}

// The placeholder follows the content, not the focus: it shows although the area has the keyboard,
// stays away while "a" is left after one backspace, and returns when the second backspace empties
// the area.
TEST_F(FormTest, PlaceholderFollowsTheText) {
    FormSetup s;
    s.areaLabel = u"본문"_s;
    FormSheet* f = open(s);
    ASSERT_NE(placeholder(f), nullptr);
    // isHidden looks at the widget's own state, so the result does not depend on whether its
    // parents are on screen.
    EXPECT_FALSE(placeholder(f)->isHidden());
    test::type(f->area(), u"ab"_s);
    EXPECT_TRUE(placeholder(f)->isHidden());
    test::backspace(f->area());
    EXPECT_TRUE(placeholder(f)->isHidden());
    test::backspace(f->area());
    EXPECT_FALSE(placeholder(f)->isHidden());
    f->close(CloseReason::Dismissed);
    flushDeletes();

    // This form starts with text, so opening it has to hide the placeholder, with no edit to
    // trigger that.
    s.areaValue = u"초안"_s;
    f = open(s);
    EXPECT_TRUE(placeholder(f)->isHidden());
    EXPECT_EQ(f->area()->toPlainText(), u"초안"_s);
}

// Each case compares the whole set of values, so a key that should be absent fails the test just
// as a wrong value does. A form without an area submits no "body", and one without choices no
// "choice".
TEST_F(FormTest, SubmittedValues) {
    struct Case {
        const char* name;
        FormSetup setup;
        std::function<void(FormSheet*)> edit;
        Values want;
    };
    FormSetup trimmed;
    trimmed.fields = {text(u"title"_s, u"  word \n"_s), text(u"empty"_s)};
    // The optional is engaged although the label is null, and that is what gives the form its area
    // and the "body" value. Leaving it unset would give neither.
    trimmed.areaLabel = QString();
    FormSetup choice;
    choice.choices = {{u"댓글"_s, u"COMMENT"_s}, {u"승인"_s, u"APPROVE"_s}};
    FormSetup clash;
    clash.choices = {{u"댓글"_s, u"COMMENT"_s}};
    // These keys collide with the names the form uses for its own parts. The area and the segment
    // win, so the text of both fields is missing from the result.
    clash.fields = {text(u"body"_s, u"field"_s), text(u"choice"_s, u"field"_s)};
    clash.areaLabel = u"본문"_s;
    clash.areaValue = u"area"_s;
    FormSetup pops;
    // A starting value has to be among the options to be selected: "missing" falls back to the
    // first option, "main", and a pop-up without options submits an empty string whatever value it
    // was given.
    pops.fields = {popup(u"base"_s, {u"main"_s, u"dev"_s}, u"dev"_s),
                   popup(u"other"_s, {u"main"_s, u"dev"_s}, u"missing"_s),
                   popup(u"none"_s, {}, u"x"_s)};
    FormSetup twice;
    twice.fields = {text(u"k"_s, u"first"_s), text(u"k"_s, u"second"_s)};

    const Case cases[] = {
        {"trimmed, empty kept",
         trimmed,
         [](FormSheet* f) { test::type(f->area(), u"\n word  "_s); },
         {{u"title"_s, u"word"_s}, {u"empty"_s, QString()}, {u"body"_s, u"word"_s}}},
        {"choice 0", choice, {}, {{u"choice"_s, u"COMMENT"_s}}},
        {"choice 1",
         choice,
         [](FormSheet* f) {
             // The control is 400 wide with two segments, so 300 falls in the second.
             test::click(f->seg(), {300, 10});
         },
         {{u"choice"_s, u"APPROVE"_s}}},
        {"no choices", FormSetup{}, {}, {}},
        {"area and choice win", clash, {}, {{u"body"_s, u"area"_s}, {u"choice"_s, u"COMMENT"_s}}},
        {"pop-ups",
         pops,
         {},
         {{u"base"_s, u"dev"_s}, {u"other"_s, u"main"_s}, {u"none"_s, QString()}}},
        {"later key wins", twice, {}, {{u"k"_s, u"second"_s}}},
    };
    for (const Case& c : cases) {
        got.clear();
        FormSheet* f = open(c.setup);
        if (c.edit) c.edit(f);
        // Called directly, with onSubmit unset, so the form stays open for the checks and is
        // closed by the test.
        f->submit();
        ASSERT_EQ(got.size(), 1) << c.name;
        EXPECT_EQ(got[0], c.want) << c.name;
        if (QString::fromLatin1(c.name) == u"later key wins"_s) {
            EXPECT_EQ(f->body()->findChildren<QLineEdit*>().size(), 2);
        }
        f->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

// A form closed unsent keeps all of itself, not only its text: the
// segment's choice (a review's verdict) and each pop-up's come back with
// the text when the same form opens again.
TEST_F(FormTest, ADraftKeepsTheWholeForm) {
    // The pop-up's options are a parameter so that a form can come back offering fewer branches
    // than the one that was closed.
    const auto setup = [](const QStringList& bases) {
        FormSetup s;
        s.choices = {{u"의견"_s, u"COMMENT"_s},
                     {u"승인"_s, u"APPROVE"_s},
                     {u"수정 요청"_s, u"REQUEST_CHANGES"_s}};
        s.fields = {text(u"title"_s, u"Fix"_s), popup(u"base"_s, bases, u"main"_s)};
        s.areaLabel = u"본문"_s;
        return s;
    };
    const QStringList three{u"main"_s, u"dev"_s, u"release"_s};
    // A click on segment i, as the pointer picks it.
    const auto pick = [](FormSheet* f, int i) {
        const QList<double> ws = f->seg()->widths();
        double x = 4;
        // Segments can differ in width, so x adds up those before the wanted one and lands 4
        // points inside it: for i = 2 that is 4 + ws[0] + ws[1].
        for (int j = 0; j < i; ++j)
            x += ws[j];
        test::click(f->seg(), {x, 10});
    };
    // What an untouched form submits: the given field values, an empty body and the first choice.
    const Values opened{{u"title"_s, u"Fix"_s},
                        {u"base"_s, u"main"_s},
                        {u"body"_s, QString()},
                        {u"choice"_s, u"COMMENT"_s}};
    const struct {
        const char* what;
        std::function<void(FormSheet*)> edit;
        QStringList reopenBases;
        // Changes from `opened` when the form is back; none keeps no draft.
        Opt<Values> back;
    } cases[] = {
        {"the verdict alone", [&](FormSheet* f) { pick(f, 2); }, three,
         Values{{u"choice"_s, u"REQUEST_CHANGES"_s}}},
        {"a pop-up's choice alone",
         [](FormSheet* f) { f->pops().value(u"base"_s)->setCurrentIndex(1); }, three,
         Values{{u"base"_s, u"dev"_s}}},
        {"text and choices together",
         [&](FormSheet* f) {
             f->inputs().value(u"title"_s)->setText(u"Faster"_s);
             test::type(f->area(), u"why"_s);
             pick(f, 1);
             f->pops().value(u"base"_s)->setCurrentIndex(2);
         },
         three,
         Values{{u"title"_s, u"Faster"_s},
                {u"body"_s, u"why"_s},
                {u"choice"_s, u"APPROVE"_s},
                {u"base"_s, u"release"_s}}},
        {"a verdict picked and put back",
         [&](FormSheet* f) {
             // The form ends as it opened, so closing it leaves no draft. What counts is the
             // difference from the opening state, not that something was touched.
             pick(f, 2);
             pick(f, 0);
         },
         three, std::nullopt},
        {"a pop-up's choice the form no longer offers",
         [&](FormSheet* f) {
             // Reopened without "release", the pop-up keeps its opening value "main", while the
             // choice is still restored: one part that no longer fits does not cost the rest of
             // the draft.
             pick(f, 1);
             f->pops().value(u"base"_s)->setCurrentIndex(2);
         },
         {u"main"_s, u"dev"_s},
         Values{{u"choice"_s, u"APPROVE"_s}}},
    };
    for (const auto& c : cases) {
        // Each case has a key of its own, since the draft store is shared and a draft left by one
        // case would otherwise come back in the next.
        const QString key = u"review "_s + QString::fromUtf8(c.what);
        FormSheet* f = open(setup(three));
        // Ties the form to the key before the edits. The same call on the reopened form brings the
        // draft back, as open is never told the key.
        f->keepDraft(key);
        c.edit(f);
        test::key(f->area(), Qt::Key_Escape);
        flushDeletes();
        EXPECT_EQ(Drafts::shared().find(key).has_value(), c.back.has_value()) << c.what;

        f = open(setup(c.reopenBases));
        f->keepDraft(key);
        Values want = opened;
        // insert replaces keys that are already present, so a case lists just its changes: a back
        // of only REQUEST_CHANGES leaves title, base and body as opened.
        want.insert(c.back.value_or(Values()));
        got.clear();
        f->submit();
        ASSERT_EQ(got.size(), 1) << c.what;
        EXPECT_EQ(got[0], want) << c.what;
        f->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

// The area keeps plain Return for itself, while Ctrl+Return and Escape act on the whole form from
// the area and from a line edit alike. On a pop-up only Escape is checked.
TEST_F(FormTest, Keys) {
    FormSetup s;
    s.fields = {text(u"t"_s, u"x"_s)};
    s.areaLabel = u"본문"_s;
    FormSheet* f = open(s);
    // Return in the area is a line break; Ctrl+Return submits.
    test::type(f->area(), u"a"_s);
    key(f->area(), Qt::Key_Return);
    test::type(f->area(), u"b"_s);
    EXPECT_EQ(f->area()->toPlainText(), u"a\nb"_s);
    EXPECT_TRUE(got.isEmpty());
    key(f->area(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(u"body"_s), u"a\nb"_s);
    // The key that submits must leave no line break behind in the area.
    EXPECT_EQ(f->area()->toPlainText(), u"a\nb"_s);
    // From the text field the keys reach the panel.
    key(f->inputs().value(u"t"_s), Qt::Key_Return, Qt::ControlModifier);
    // The second submission goes through because submitting alone neither closes the form nor
    // marks it busy.
    EXPECT_EQ(got.size(), 2);
    key(f->inputs().value(u"t"_s), Qt::Key_Escape);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();

    // Escape in the area closes the form.
    f = open(s);
    key(f->area(), Qt::Key_Escape);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();

    // And on a pop-up.
    s.fields = {popup(u"base"_s, {u"main"_s}, u"main"_s)};
    f = open(s);
    key(f->pops().value(u"base"_s), Qt::Key_Escape);
    EXPECT_EQ(Sheet::current(), nullptr);
}

// Takes one form through its states: busy(true) blocks sending, busy(false) allows it again but
// leaves the status text, and fail does both, allowing sending and replacing the text.
TEST_F(FormTest, BusyThenFail) {
    FormSetup s;
    s.fields = {text(u"t"_s, u"x"_s)};
    FormSheet* f = open(s);
    f->busy(true);
    EXPECT_FALSE(f->sendBtn()->isEnabled());
    EXPECT_EQ(f->sendBtn()->alpha(), 0.45);
    EXPECT_EQ(f->note()->text(), u"보내는 중…"_s);
    EXPECT_TRUE(f->note()->color().isSystem(SysColor::SecondaryLabel));
    // Neither the button nor the keys send while busy.
    test::click(f->sendBtn());
    key(f->panel(), Qt::Key_Return, Qt::ControlModifier);
    // A direct call is refused too, so the check cannot rest on the disabled button alone.
    f->submit();
    EXPECT_TRUE(got.isEmpty());

    f->busy(false);
    EXPECT_TRUE(f->sendBtn()->isEnabled());
    EXPECT_EQ(f->note()->text(), u"보내는 중…"_s) << "turning busy off keeps the status";
    f->busy(true, u"푸시하는 중…"_s);
    EXPECT_EQ(f->note()->text(), u"푸시하는 중…"_s);

    // A failure: red, cut to 220 user-perceived characters, sending again.
    const QString accent = u"e\u0301"_s;
    f->fail(accent.repeated(500));
    EXPECT_TRUE(f->note()->color().isSystem(SysColor::Red));
    EXPECT_EQ(f->note()->text(), accent.repeated(220));
    EXPECT_EQ(graphemeCount(f->note()->text()), 220);
    EXPECT_TRUE(f->sendBtn()->isEnabled());
    EXPECT_EQ(f->sendBtn()->alpha(), 1);
    test::click(f->sendBtn());
    EXPECT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].value(u"t"_s), u"x"_s);

    // A null message falls back to a fixed word, so a failure is never blank. Other text keeps its
    // outer spaces, unlike the submitted values, which are trimmed.
    f->fail(QString());
    EXPECT_EQ(f->note()->text(), u"실패"_s);
    f->fail(u"  공백 유지  "_s);
    EXPECT_EQ(f->note()->text(), u"  공백 유지  "_s);
}

// The callback closes the form while the click on its own button is still being handled. The sheet
// stops being current at once, and the QPointer shows that the object is gone after the flush.
TEST_F(FormTest, CallerClosesOnSuccess) {
    onSubmit = [](FormSheet* f, const Values&) { f->close(CloseReason::Dismissed); };
    FormSetup s;
    s.fields = {text(u"t"_s, u"x"_s)};
    QPointer<FormSheet> f = open(s);
    test::click(f->sendBtn());
    EXPECT_EQ(got.size(), 1);
    EXPECT_EQ(Sheet::current(), nullptr);
    flushDeletes();
    EXPECT_TRUE(f.isNull());
}

// The table also has entries for the field's value and the pop-up's option, so finding them still
// in Korean shows that they bypass it: "제목" would otherwise read "Title". The placeholders and the
// area's starting text do go through it.
TEST_F(FormTest, FieldTextIsNotTranslated) {
    test::English en(R"({"제목":"Title","예: 버그 수정":"e.g. Fix a bug","본문":"Body",
        "초안":"Draft","내용을 입력하세요":"Type here"})");
    FormSetup s;
    s.fields = {text(u"t"_s, u"제목"_s), popup(u"p"_s, {u"본문"_s}, u"본문"_s)};
    s.areaLabel = u"본문"_s;
    s.areaValue = u"초안"_s;
    FormSheet* f = open(s);
    EXPECT_EQ(f->inputs().value(u"t"_s)->text(), u"제목"_s);
    EXPECT_EQ(f->inputs().value(u"t"_s)->placeholderText(), u"e.g. Fix a bug"_s);
    EXPECT_EQ(f->pops().value(u"p"_s)->currentText(), u"본문"_s);
    EXPECT_EQ(f->area()->toPlainText(), u"Draft"_s);
    EXPECT_EQ(static_cast<Label*>(placeholder(f))->text(), u"Type here"_s);
}

TEST_F(FormTest, AFailureOfThreeLinesIsReadWhole) {
    FormSetup s;
    s.fields = {text(u"title"_s)};
    FormSheet* f = open(s);
    // Taken before the first failure, so each message is compared with the untouched layout and
    // not with the one before it.
    const QRectF send = frameOf(f->sendBtn());
    Label* keys = nullptr;
    for (Label* l : f->body()->findChildren<Label*>())
        if (l->text() == u"Ctrl+Enter 보내기 · Esc 닫기"_s) keys = l;
    ASSERT_NE(keys, nullptr);
    const double lh = std::ceil(QFontMetricsF(f->note()->font()).height());

    // A command's output of 220 characters.
    const QString out =
        QString(u"remote: error: GH006: Protected branch update failed for refs/heads/main. "_s)
            .repeated(3)
            .left(220);
    // Three copies of the 74-character line make 222 characters, cut to 220, the length that fail
    // keeps. The Korean message is 20 characters times 12, or 240, so its tool tip holds the first
    // 220. The short message comes last and shows that the earlier tip is cleared.
    struct Case {
        QString message;
        bool tip; // more than three lines: the whole text is its tool tip
    } cases[] = {
        {out.left(150), false},
        {out, true},
        {QString(u"원격 저장소가 변경을 거부했습니다. "_s).repeated(12), true},
        {u"짧은 실패"_s, false},
    };
    for (const Case& c : cases) {
        f->fail(c.message);
        const QStringList lines = f->note()->shownLines();
        EXPECT_LE(lines.size(), 3);
        EXPECT_LE(lines.size() * lh, f->note()->height()) << "no line is clipped";
        EXPECT_LE(frameOf(f->note()).bottom(), frameOf(keys).top()) << "the hints stay clear";
        EXPECT_EQ(frameOf(f->sendBtn()), send) << "the send button never moves";
        EXPECT_EQ(f->note()->toolTip(), c.tip ? graphemeLeft(c.message, 220) : QString())
            << c.message.size();
    }
    f->busy(true);
    EXPECT_EQ(f->note()->toolTip(), QString()) << "the busy text has no tip";
}

} // namespace
} // namespace quill
