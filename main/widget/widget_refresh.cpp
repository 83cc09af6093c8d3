#include "feed/rows.h"
#include "foundation/app.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/sheet.h"
#include "kit/style.h"
#include "platform/desktop.h"
#include "widget/banners.h"
#include "widget/chrome.h"
#include "widget/collectors.h"
#include "widget/widget.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QPointer>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Far above any snapshot a collector writes (a busy feed is about 1 MB);
// a larger file is refused unread.
constexpr qsizetype snapshotBytes = 64 << 20;
constexpr qsizetype accountBytes = 1 << 20;

// Reads a snapshot file; the time is recorded before reading so a file
// that fails to decode is read again only after it changes.
template <class T, class Decode>
bool loadInto(const QString& path, const char* label, Opt<QDateTime>& time, Opt<T>& snapshot,
              Decode decode) {
    time = mtime(path);
    const Opt<QByteArray> bytes = readRegularFile(path, snapshotBytes);
    if (!bytes) return false;
    auto decoded = decode(*bytes);
    if (!decoded.value) {
        std::fprintf(stderr, "%s 읽기 실패: %s\n", label, decoded.error.toUtf8().constData());
        std::fflush(stderr);
        return false;
    }
    snapshot = std::move(*decoded.value);
    return true;
}

bool changed(const Opt<QDateTime>& now, const Opt<QDateTime>& seen) {
    return now != seen;
}

QString accountPath() {
    return stateDir + u"/account.json"_s;
}

} // namespace

void Widget::loadFeed() {
    if (!loadInto(feedPath, "unread.json", feedTime_, snap_.feed, decodeFeed)) return;
    compactFeed(*snap_.feed);
    if (snap_.feed->me) setMeLogin(*snap_.feed->me);
    QSet<QString> still;
    for (const Item& i : snap_.feed->unread)
        still.insert(i.key);
    setSharedRead(QSet<QString>(sharedRead()).intersect(still));
}

void Widget::loadOps() {
    loadInto(opsPath, "ops.json", opsTime_, snap_.ops, decodeOps);
}

void Widget::loadAgents() {
    loadInto(agentsPath, "agents.json", agentsTime_, snap_.agents, decodeAgents);
}

void Widget::loadAccount() {
    accountTime_ = mtime(accountPath());
    const Opt<QByteArray> bytes = readRegularFile(accountPath(), accountBytes);
    if (!bytes) return;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isObject()) return;
    snap_.account = doc.object();
    updateStatusTint();
}

QList<Session> Widget::liveSessions() const {
    QList<Session> out;
    if (!snap_.ops) return out;
    for (const Session& s : snap_.ops->sessions)
        if (s.id) out.append(s);
    return out;
}

namespace {

// A collector script that is not there starts no interpreter; it is said
// once per script and process, on the error output like a failed read.
bool scriptThere(const QString& script) {
    static QSet<QString> told;
    if (script.isEmpty() || QFileInfo::exists(script)) {
        told.remove(script);
        return true;
    }
    if (!told.contains(script)) {
        told.insert(script);
        std::fprintf(stderr, "%s\n", missingScriptText(script).toUtf8().constData());
        std::fflush(stderr);
    }
    return false;
}

} // namespace

void Widget::collect(const QString& kind) {
    if (collecting_.contains(kind)) return;
    QStringList cmd = collectorCommand(kind, toolsDir);
    if (!scriptThere(collectorScript(cmd))) return;
    collecting_.insert(kind);
    const QString exe = cmd.takeFirst();
    run(exe, cmd, [w = QPointer(this), kind] {
        if (w) w->collecting_.remove(kind);
    });
}

void Widget::pollCheck() {
    const int p = pollPeriod(Prefs::integer(u"pollIdx"_s, 0));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (lastGhPoll_.msecsTo(now) < (p - 1) * 1000LL) return;
    // Set even when a run is still going and this one is refused.
    lastGhPoll_ = now;
    collect(u"gh"_s);
}

void Widget::tick() {
    bool any = false;
    if (changed(mtime(feedPath), feedTime_)) loadFeed(), any = true;
    if (changed(mtime(opsPath), opsTime_)) loadOps(), any = true;
    if (changed(mtime(agentsPath), agentsTime_)) loadAgents(), any = true;
    if (changed(mtime(accountPath()), accountTime_)) {
        loadAccount();
        for (Widget* w : windows()) {
            if (w == this) continue;
            w->snap_.account = snap_.account;
            w->updateStatusTint();
        }
    }
    if (any) {
        if (banners_) banners_->check(snap_.feed);
        for (Widget* w : windows().list()) {
            // The others share this window's snapshots (the account is the
            // same everywhere already); the times stay each window's own.
            if (w != this) w->snap_ = snap_;
            w->updateCounts();
            if (w->panelVisible() && !Sheet::current()) {
                w->render(true);
                if (!w->pinned()) w->fitToTarget();
            }
        }
        // The old snapshots and rows are gone now.
        platform::releaseFreeMemory();
    }
    const Opt<QDateTime> sig = mtime(signalPath);
    if (changed(sig, signalTime_)) {
        signalTime_ = sig;
        if (Prefs::sound() && (!banners_ || !banners_->authorized())) platform::playAlertSound();
        show();
    }
    // A link counts even when it dangles, so that it is removed too.
    if (fileExists(cmdPath) || QFileInfo(cmdPath).isSymLink()) handleCommands();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (Widget* w : windows().list()) {
        if (!w->panelVisible() || w->flashUntil_ == distantPast() || now <= w->flashUntil_)
            continue;
        w->flashUntil_ = distantPast();
        w->render(true);
    }
}

void Widget::refresh() {
    refreshBtn_->hide();
    spinner_->start();
    // Each run keeps its own countdown and first failure, so overlapping
    // refreshes do not report each other's results.
    struct State {
        int left = 2;
        Opt<QString> failure;
    };
    auto st = std::make_shared<State>();
    st->failure = std::exchange(refreshFailure_, std::nullopt);
    auto done = [w = QPointer(this), st](bool ok, QString text) {
        if (!ok && !st->failure) st->failure = failureText(u"새로 고침 실패"_s, text);
        if (--st->left > 0 || !w) return;
        w->spinner_->stop();
        w->refreshBtn_->show();
        w->tick();
        w->flash(st->failure.value_or(u"새로 고침 완료"_s));
    };
    const QString py = u"/usr/bin/python3"_s;
    for (const QStringList& args : {QStringList{toolsDir + u"/brindlet.py"_s, u"refresh"_s},
                                    QStringList{toolsDir + u"/quenfold.py"_s, u"scan"_s}}) {
        if (scriptThere(args.first()))
            runOut(py, args, std::nullopt, done);
        else
            done(false, missingScriptText(args.first()));
    }
}

void Widget::readAll() {
    new ConfirmSheet(this, u"checkmark.circle.fill"_s, accentColor(),
                     u"알림을 모두 읽음으로 할까?"_s,
                     u"GitHub 쪽 읽음 상태도 함께 바뀌고 되돌릴 수 없음"_s, u"모두 읽음"_s, false,
                     [w = QPointer(this)] {
                         if (w) w->readAllNow();
                     });
}

void Widget::readAllNow() {
    runOut(ghPath, {u"api"_s, u"-X"_s, u"PUT"_s, u"notifications"_s, u"--silent"_s}, std::nullopt,
           [w = QPointer(this)](bool ok, QString text) {
               if (!w) return;
               if (!ok) w->refreshFailure_ = failureText(u"모두 읽음 실패"_s, text);
               w->refresh();
           });
}

void Widget::markRead(const Item& item) {
    setSharedRead(QSet<QString>(sharedRead()) << item.key);
    // Only a numeric thread id names a thread; anything else stays local.
    if (item.thread && threadIdOK(*item.thread)) run(ghPath, markReadArgs(*item.thread));
}

} // namespace quill
