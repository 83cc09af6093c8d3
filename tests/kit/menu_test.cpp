#include "kit/menu.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Boxes, ActAndBindRunTheirCallbacks) {
    int runs = 0;
    Act act([&] { ++runs; });
    act.go();
    act.go();
    EXPECT_EQ(runs, 2);

    QWidget sender;
    QWidget* got = nullptr;
    Bind bind([&](QWidget* w) { got = w; });
    bind.go(&sender);
    EXPECT_EQ(got, &sender);
}

} // namespace
} // namespace quill
