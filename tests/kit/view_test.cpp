#include "events.h"
#include "kit/view.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace quill
