#pragma once

#include "faketools.h"
#include "probe.h"
#include "support.h"
#include "widget/widget.h"

#include <gtest/gtest.h>

namespace quill::test {

// Tests of widget windows: a temporary home where the first-run guide was
// seen, the fake tools folder, and one teardown for all of them.
class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    // Closes the open dialog, lets the collectors end, deletes every window
    // (their store with them) with the events queued for it, and puts back
    // what a test may change of the process: the tray, the URL opener, the
    // login, the metrics, the appearance and the selection time.
    void TearDown() override;

    // Deletes one window now, as the teardown deletes them all.
    static void dispose(Widget* w);
    // Whether the desktop has a tray from now on; `tray` can change later.
    void trayIs(bool on);

    TempHome home;
    FakeTools tools;
    bool tray = false;
};

} // namespace quill::test
