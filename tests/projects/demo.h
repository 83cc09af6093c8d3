/*
 * Gives tests the demo home's data and a feed host that does nothing. demoSnapshots reads and
 * decodes the three state files, and demoNow takes the matching clock from the decoded feed, so it
 * is called on that result. copyDemoAvatars writes below the global stateDir, which must already
 * point to the test's own folder. QuietFeedHost fills the place of a window where code insists on
 * having one.
 */
#pragma once

#include "feed/host.h"
#include "foundation/app.h"
#include "foundation/records.h"
#include "foundation/snapshots.h"
#include "foundation/text.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QString>

// The demo home's snapshots, decoded as the window decodes them, and its
// avatars copied into the test's state folder.
namespace quill::test {

inline QString demoState(const QString& name) {
    // The macro has to be a string literal: it is joined with the path after it at compile time.
    return QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet/") + name;
}

inline QByteArray readDemo(const QString& name) {
    QFile f(demoState(name));
    // A file that can't be opened gives empty bytes and no error of its own, so a wrong path only
    // shows in what the decoders return.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

inline Snapshots demoSnapshots() {
    Snapshots s;
    // Only the decoded value is kept; whatever else the decoder reports is dropped here.
    s.feed = decodeFeed(readDemo(QStringLiteral("unread.json"))).value;
    s.ops = decodeOps(readDemo(QStringLiteral("ops.json"))).value;
    s.agents = decodeAgents(readDemo(QStringLiteral("agents.json"))).value;
    return s;
}

// The moment the demo's feed was written: its 7-day counts are full then.
inline QDateTime demoNow(const Snapshots& s) {
    // Both the feed and its time may be absent, and each is checked before it is read. Without
    // them the time is taken from 0, so expectations about recent days would not hold.
    return dateFromEpoch(s.feed && s.feed->at ? *s.feed->at : 0);
}

inline void copyDemoAvatars() {
    const QString to = stateDir + QStringLiteral("/avatars");
    // QFile::copy does not create folders, so the target must exist first. It does not overwrite
    // either: on a second call the files already there stay as they are.
    QDir().mkpath(to);
    const QDir from(demoState(QStringLiteral("avatars")));
    for (const QString& name : from.entryList(QDir::Files))
        QFile::copy(from.filePath(name), to + u'/' + name);
}

// The fold views of a rendered document need a window; nothing is clicked.
class QuietFeedHost final : public QObject, public FeedHost {
public:
    QObject* hostObject() override { return this; }
    void render(bool) override {}
    Opt<QString> project() const override { return std::nullopt; }
    void markRead(const Item&) override {}
    void showThread(const QString&, const Opt<Item>&) override {}
    void toggleFold(const QString&, const Opt<QStringList>&) override {}
    Menu notifMenu(const Item&) override { return {}; }
    Menu handoffMenu(const Item&) override { return {}; }
    Menu sessionMenu(const Opt<QString>&, const QString&, const QJsonObject&, const QString&,
                     std::function<void()>) override {
        return {};
    }
    void composeComment(const Item&) override {}
    void composeComment(const QString&, const QString&, const Opt<QString>&, const Opt<QString>&,
                        const Opt<Item>&) override {}
    void composeReview(const QString&, const QString&, const Opt<QString>&,
                       const Opt<Item>&) override {}
    SheetHost* sheetHost() override { return nullptr; }
    void ensureShown() override {}
    void flash(const QString&) override {}
    void collect(Collector) override {}
    void openFolder(const QString&) override {}
    Opt<MenuEntry> assignMenu(const QString&, const Opt<QString>&) override { return {}; }
    void addProjectItems(Menu&, const QString&, const Opt<QString>&) override {}
    Tab currentTab() const override { return Tab::Inbox; }
    TabState state(Tab) const override { return {}; }
    void setState(const TabState&, Tab) override {}
    void popUp(const Menu&, QObject*) override {}
    void showAsRead(QObject*) override {}
};

} // namespace quill::test
