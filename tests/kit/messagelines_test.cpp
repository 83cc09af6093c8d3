/*
 * Checks two ways of fitting a message into little room. footerLine shortens a text to one line of
 * a given width, treating " · " as the border between parts, while dialogMessage decides whether a
 * message goes beside the buttons or above them and in how many lines. Expected widths are mostly
 * measured from the expected strings in the same font, so the cases follow the font in use. The
 * first test also switches the global language and has to put it back.
 */
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/messagelines.h"
#include "kit/style.h"
#include "printers.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Both addresses end in a number, and that number is what has to survive the cut.
const QString pull = u"https://github.com/trondel-team/api-gateway/pull/1287"_s;
const QString run = u"https://github.com/trondel-team/api-gateway/actions/runs/1287654321"_s;

// A hand-off's outcome with the "window not found" after it, as the
// footer gets it.
QString notFoundAfter(const QString& said) {
    // The two halves are translated separately and joined afterwards, so the separator between
    // them is the same in both languages.
    return T(said) + u" · "_s + T(u"세션 창을 찾지 못함 (tmux·원격 세션)"_s);
}

// The footer's line at 448 px (350 px beside the reset button, 330 beside
// its longer English title) keeps what says which message it is, in both
// languages and at the normal and the large text size: an address's
// number, the first words of the "not found" a hand-off adds, and what
// happened before them.
TEST(FooterLine, KeepsWhatTellsAMessageApart) {
    const struct {
        const char* what;
        bool english;
        QString text; // Korean, as the code composes it
        QString head; // what happened: shown whole
        QString kept; // what tells it apart
    } cases[] = {
        {"a pull request", false, webOpenFailedText(pull), u"웹 브라우저로 열지 못함 · "_s,
         u"/pull/1287"_s},
        {"a pull request", true, webOpenFailedText(pull), u"No web browser opened · "_s,
         u"/pull/1287"_s},
        {"a run", false, webOpenFailedText(run), u"웹 브라우저로 열지 못함 · "_s,
         u"/runs/1287654321"_s},
        {"a run", true, webOpenFailedText(run), u"No web browser opened · "_s,
         u"/runs/1287654321"_s},
        {"a failed hand-off", false, u"넘기지 못함 · 스크립트 종료 상태 3"_s, u"넘기지 못함 · "_s,
         u" · 세션 창을 찾지 못함"_s},
        {"a failed hand-off", true, u"넘기지 못함 · 스크립트 종료 상태 3"_s,
         u"Could not hand off · "_s, u" · Session window not found"_s},
        {"a hand-off typed in", false,
         u"「api-gateway-fix」 세션에 바로 넘김 · 게이트웨이 재시도 정책 리뷰"_s,
         u"「api-gateway-fix」 세션에 바로 넘김 · "_s, u" · 세션 창을 찾지 못함"_s},
        {"a hand-off typed in", true,
         u"「api-gateway-fix」 세션에 바로 넘김 · 게이트웨이 재시도 정책 리뷰"_s,
         u"Handed straight to"_s, u" · Session window not found"_s},
    };
    for (const auto& c : cases)
        for (const double fs : {1.0, 1.1}) {
            SCOPED_TRACE(std::string(c.what) + (c.english ? ", English" : "") +
                         (fs > 1 ? ", large" : ""));
            // The language is global and must be set before T is called below, since the text is
            // translated at that moment.
            I18n::reset(c.english, std::nullopt);
            // Decided on the Korean source text, so it gives the same answer for the English
            // cases. Only the two web browser messages start with this word; the others get the
            // "not found" part added.
            const bool handoff = !c.text.startsWith(u"웹"_s);
            const QString text = handoff ? notFoundAfter(c.text) : T(c.text);
            const QFont f = fontAt(10.5, fs);
            // The narrower width goes with English, where the button beside the line has the
            // longer title.
            const double width = c.english ? 330 : 350;
            const QString shown = footerLine(text, f, width);
            EXPECT_LE(QFontMetricsF(f).horizontalAdvance(shown), width) << shown.toStdString();
            EXPECT_TRUE(shown.startsWith(c.head)) << shown.toStdString();
            EXPECT_TRUE(shown.contains(c.kept)) << shown.toStdString();
            if (!handoff) {
                // An address is the last part, so its number must end the line. In a hand-off the
                // kept words are followed by a bracket that may be cut, so there it is enough that
                // the line contains them.
                EXPECT_TRUE(shown.endsWith(c.kept)) << shown.toStdString();
            }
        }
    // Back to Korean, or the tests that run after this one would get English texts.
    I18n::reset(false, std::nullopt);
}

// How the line is cut, part by part.
TEST(FooterLine, CutsThePartsInTurn) {
    const QFont f = fontAt(10.5, 1.0);
    const QFontMetricsF fm(f);
    // Rounded up so that the expected string itself fits in the width made from it; rounded down,
    // it could be cut once more.
    const auto widthOf = [&](const QString& s) { return std::ceil(fm.horizontalAdvance(s)); };
    // The cases get narrower step by step. For the missing folder, the path first shrinks to
    // …/src/api-gateway while the first part stays whole; with less room the path keeps only
    // …/api-gateway and the first part is cut to 폴더… as well.
    const struct {
        const char* what;
        QString text;
        double width;
        QString shown;
    } cases[] = {
        {"whole when it fits", u"폴더를 열지 못함 · ~/src/app"_s,
         widthOf(u"폴더를 열지 못함 · ~/src/app"_s), u"폴더를 열지 못함 · ~/src/app"_s},
        {"one part: cut at its end", u"새로 고침 완료 뒤 다시 읽는 중"_s,
         widthOf(u"새로 고침 완료 뒤…"_s), u"새로 고침 완료 뒤…"_s},
        {"a path loses its first folders", u"폴더가 없음 · /home/minji/src/api-gateway"_s,
         widthOf(u"폴더가 없음 · …/src/api-gateway"_s), u"폴더가 없음 · …/src/api-gateway"_s},
        {"then the first part, for the last name", u"폴더가 없음 · /home/minji/src/api-gateway"_s,
         widthOf(u"폴더… · …/api-gateway"_s), u"폴더… · …/api-gateway"_s},
        {"the parts between go before the last is cut",
         u"Could not hand off · the script exited with status 3 · Session window not found"_s,
         widthOf(u"Could not hand off · the script … · Session window not found"_s),
         u"Could not hand off · the script … · Session window not found"_s},
        {"and only show as … once it is",
         u"Could not hand off · the script exited with status 3 · Session window not found "
         u"(tmux · remote session)"_s,
         widthOf(u"Could not hand off · … · Session window not found (tm…"_s),
         u"Could not hand off · … · Session window not found (tm…"_s},
        {"a bracket's separator splits nothing", u"A · B (tmux · remote session)"_s,
         widthOf(u"A · B (tmux · rem…"_s), u"A · B (tmux · rem…"_s},
        {"narrow: the first words and the number",
         u"웹 브라우저로 열지 못함 · trondel-team/api-gateway/pull/1287"_s,
         widthOf(u"웹 브라우저로 … · …/1287"_s), u"웹 브라우저로 … · …/1287"_s},
        {"no room for the first part: the last alone",
         u"웹 브라우저로 열지 못함 · trondel-team/api-gateway/pull/1287"_s,
         widthOf(u"…/pull/1287"_s), u"…/pull/1287"_s},
    };
    // The whole string is compared, so a line that fits but was cut in another order fails too.
    for (const auto& c : cases)
        EXPECT_EQ(footerLine(c.text, f, c.width), c.shown) << c.what;
}

// A dialog's message stays beside its buttons while it wraps there at its
// spaces, whole, into the lines there are; else it takes lines of its own.
TEST(DialogMessageTest, BesideTheButtonsOnlyWhenItFitsThereWhole) {
    const QFont f = fontAt(11, 1.0, Weight::Medium);
    const QFontMetricsF fm(f);
    const QString shortText = u"터미널을 찾지 못함"_s;
    const QString address =
        u"웹 브라우저로 열지 못함 · trondel-team/api-gateway/actions/runs/1287654321"_s;
    // Exactly one line's width, so 4 less no longer holds the text on one line and makes it wrap
    // at a space.
    const double wide = std::ceil(fm.horizontalAdvance(shortText));
    // The expected values are above, width and lines, in that order. Beside the buttons the width
    // is the one offered; above them it is the full 420. In the third case the room is one less
    // than the word 터미널을 needs, so wrapping at spaces cannot help.
    const struct {
        const char* what;
        QString text;
        double beside;
        DialogMessage want;
    } cases[] = {
        {"one line beside", shortText, wide, {false, wide, 1}},
        {"wrapped at a space beside", shortText, wide - 4, {false, wide - 4, 2}},
        {"a word cut beside: above",
         shortText,
         std::ceil(fm.horizontalAdvance(u"터미널을"_s)) - 1,
         {true, 420, 1}},
        {"more lines than there are: above",
         u"하나 둘 셋 넷 다섯"_s,
         std::ceil(fm.horizontalAdvance(u"다섯"_s)),
         {true, 420, 1}},
        {"the 50 px beside four buttons", address, 50, {true, 420, 1}},
    };
    for (const auto& c : cases) {
        // 420 is the width a message gets above the buttons, and 3 the number of lines there are
        // beside them. Five words at the width of 다섯 alone need more than 3, so that message goes
        // above, where one line is enough.
        const DialogMessage got = dialogMessage(c.text, f, c.beside, 420, 3);
        EXPECT_EQ(got, c.want) << c.what << ": " << got.above << ' ' << got.width << ' '
                               << got.lines;
    }
}

} // namespace
} // namespace quill
