#include "events.h"
#include "kit/style.h"
#include "kit/view.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::enter;
using test::leave;

TEST(Flipped, ExitAloneNeverFires) {
    Flipped v(QRectF(0, 0, 20, 20));
    int exits = 0;
    v.onExit = [&] { ++exits; };
    enter(&v);
    leave(&v);
    EXPECT_EQ(exits, 0);
    v.onEnter = [] {};
    enter(&v);
    leave(&v);
    EXPECT_EQ(exits, 1);
}

// A line feed in a text of several lines starts a new line; a one-line
// label shows it as a space.
TEST(LabelLines, LineFeedsBreak) {
    const struct {
        int lines;
        QString text;
        QStringList shown;
    } cases[] = {
        {4, u"Parser\n\u201cFixed\u201d — bob"_s, {u"Parser"_s, u"\u201cFixed\u201d — bob"_s}},
        {2, u"a\nb\nc"_s, {u"a"_s, u"b c"_s}},
        {1, u"a\nb"_s, {u"a b"_s}},
    };
    for (const auto& c : cases) {
        Label label(c.text, font(12), Tint(SysColor::Label), c.lines);
        label.resize(300, 80);
        EXPECT_EQ(label.shownLines(), c.shown) << c.text.toStdString();
    }
}

} // namespace
} // namespace quill
