#include "kit/menu.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace quill {
namespace {

TEST(Boxes, ActAndBindRunTheirCallbacks) {
    int runs = 0;
    Act act([&] { ++runs; });
    act.go();
    act.go();
    // Once the event that chose the entry has returned.
    EXPECT_EQ(runs, 0);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(runs, 2);

    QObject sender;
    QObject* got = nullptr;
    Bind bind([&](QObject* w) { got = w; });
    bind.go(&sender);
    EXPECT_EQ(got, &sender);
}

} // namespace
} // namespace quill
