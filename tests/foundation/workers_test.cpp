#include "foundation/workers.h"

#include <QSemaphore>
#include <QThreadPool>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace quill {
namespace {

// At quit every pool is told to stop and waited for: the work running ends
// before stopAll() returns, and what is queued is dropped. A pool gone
// before is not touched.
TEST(Workers, StopAllCancelsDropsQueuedAndWaits) {
    auto gone = std::make_unique<QThreadPool>();
    workers::add(gone.get(), [] { ADD_FAILURE() << "a pool gone is not cancelled"; });
    gone.reset();

    QThreadPool own;
    own.setMaxThreadCount(1);
    std::atomic_bool cancelled = false;
    std::atomic_int ran = 0, queuedRan = 0;
    QSemaphore started, go;
    workers::add(&own, [&] { cancelled = true; });
    own.start([&] {
        started.release();
        go.acquire();
        ++ran;
    });
    // Freed with the queued work when that is dropped.
    auto token = std::make_shared<int>();
    std::weak_ptr<int> queued = token;
    own.start([&, token = std::move(token)] { ++queuedRan; });
    ASSERT_TRUE(started.tryAcquire(1, 10000));

    // The work running ends once stopAll() has dropped what is queued.
    std::thread release([&] {
        while (!queued.expired())
            std::this_thread::yield();
        go.release();
    });
    workers::stopAll();
    release.join();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(ran, 1) << "the work running is waited for";
    EXPECT_EQ(queuedRan, 0) << "what is queued is dropped";
}

} // namespace
} // namespace quill
