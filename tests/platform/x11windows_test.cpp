#include "platform/x11windows.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill::platform {
namespace {

TEST(X11Windows, FirstWindowOfEachProcessOfThisHost) {
    const QList<ClientWindow> list{
        {1, 100, u"box"_s},
        {2, 100, u"box"_s},          // a second window of the same process
        {3, std::nullopt, u"box"_s}, // no pid declared
        {4, 0, std::nullopt},        // no process
        {5, 200, u"remote"_s},       // another machine's pid means nothing here
        {6, 300, std::nullopt},      // no machine named: ours
        {7, 400, u""_s},
        {8, 500, u"BOX.example.org"_s},
    };
    const QHash<qint64, quint32> got = windowsByPid(list, u"box"_s);
    EXPECT_EQ(got, (QHash<qint64, quint32>{{100, 1}, {300, 6}, {400, 7}, {500, 8}}));
}

TEST(X11Windows, SameHost) {
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {u"box"_s, u"box"_s, true},
        {u"Box"_s, u"box"_s, true},
        {u"box.lan"_s, u"box"_s, true},
        {u"box"_s, u"boxer"_s, false},
        {u"other.lan"_s, u"box.lan"_s, false},
        {u""_s, u".lan"_s, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sameHost(c.a, c.b), c.same) << c.a.toStdString() << " " << c.b.toStdString();
}

// No display (Wayland without X, a remote shell): nothing found, nothing sent.
TEST(X11Windows, WithoutADisplay) {
    const XDisplay x(u":65000"_s);
    EXPECT_FALSE(x.connected());
    EXPECT_TRUE(x.clientWindows().isEmpty());
    EXPECT_FALSE(x.activate(42));
    EXPECT_FALSE(x.activeWindow());
}

} // namespace
} // namespace quill::platform
