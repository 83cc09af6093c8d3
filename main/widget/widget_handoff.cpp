#include "foundation/app.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/sheet.h"
#include "kit/style.h"
#include "kit/tabbar.h"
#include "widget/widget.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// A session or agent belongs to a repository, or to a folder that contains
// the item's folder or lies inside it. Texts are compared as they are.
bool related(const Opt<QString>& repo, const Opt<QString>& folder, const QString& r,
             const Opt<QString>& d) {
    if (repo && *repo == r) return true;
    if (!d || !folder) return false;
    return *folder == *d || folder->startsWith(*d + u'/') || d->startsWith(*folder + u'/');
}

QSet<QString> commitSessions(const Opt<Ops>& ops, const QString& repo) {
    QSet<QString> out;
    if (!ops) return out;
    for (const Commit& c : ops->commits)
        if (c.repo && *c.repo == repo && c.session) out.insert(*c.session);
    return out;
}

// The payload of a new-session hand-off: the request, and what the script
// needs to open the session. The item's own session never goes along.
QJsonObject newSessionPayload(QJsonObject base, const Scenario& entry,
                              const HandoffTarget& target) {
    base.insert(u"instruction"_s, T(entry.second));
    base.insert(u"scenario"_s, T(entry.first));
    base.remove(u"session"_s);
    base.insert(u"harness"_s, target.harness);
    if (const Opt<HarnessDef> def = harnessDef(target.harness))
        base.insert(u"cmd_new"_s, def->new_);
    if (target.cwd) base.insert(u"dir"_s, *target.cwd);
    return base;
}

QString openedMessage(const HandoffTarget& target, const Scenario& entry) {
    return u"새 "_s + harnessName(target.harness) + u" 세션을 열어 넘김 · "_s + entry.first;
}

// The item a payload was made from; its repository and folder at least.
Item itemOf(const QJsonObject& payload) {
    const QByteArray bytes = QJsonDocument(QJsonArray{payload}).toJson(QJsonDocument::Compact);
    if (Decoded<QList<Item>> d = decodeItems(bytes); d && !d.value->isEmpty())
        return d.value->first();
    Item item;
    item.repo = payload.value(u"repo"_s).toString();
    if (payload.value(u"dir"_s).isString()) item.dir = payload.value(u"dir"_s).toString();
    return item;
}

} // namespace

QList<Scenario> Widget::scenarios(const Item&) const {
    return {{u"하던 일에 이어서"_s, u"이 알림을 확인하고 하던 작업에 이어서 대응"_s},
            {u"요약·대응안만"_s, u"무엇을 요구하는지 요약하고 대응안만 제시"_s}};
}

QList<HandoffTarget> Widget::handoffTargets(const Item& item) const {
    HandoffTarget t;
    t.kind = 2;
    t.harness = harnessFor(item.repo);
    t.name = u"새 "_s + harnessName(t.harness) + u" 세션"_s;
    t.cwd = item.dir;
    return {t};
}

QJsonObject Widget::payload(const Item& item) const {
    return encodeItem(item);
}

void Widget::handoff(const Item& item, const Scenario& entry, const HandoffTarget& target) {
    if (target.kind != 2) return;
    launchTask(newSessionPayload(payload(item), entry, target));
    flash(openedMessage(target, entry));
    markRead(item);
    render(true);
}

void Widget::launchTask(const QJsonObject& payload) {
    const QString path = QDir::tempPath() + u"/hollisk-"_s +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u".json"_s;
    QFile f(path);
    // A failed write is the script's to notice.
    if (f.open(QIODevice::WriteOnly))
        f.write(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    f.close();
    run(u"/usr/bin/python3"_s, {toolsDir + u"/hollisk.py"_s, path});
}

Opt<Session> Widget::relatedSession(const QString& repo, const Opt<QString>& dir) const {
    QList<Session> candidates;
    for (const Session& s : liveSessions())
        if (related(s.repo, s.cwd, repo, dir)) candidates.append(s);
    if (candidates.isEmpty()) return std::nullopt;
    const QSet<QString> made = commitSessions(snap_.ops, repo);
    for (const Session& s : candidates)
        if (made.contains(s.id.value_or(QString()))) return s;
    const Session* best = &candidates.first();
    for (const Session& s : candidates)
        if (s.updated.value_or(0) > best->updated.value_or(0)) best = &s;
    return *best;
}

void Widget::sendTask(const QJsonObject& payload, const Opt<Session>&, const QString& heading,
                      const QString&, std::function<void(bool)> done) {
    // A confirmation that sends the first scenario to a new session.
    if (!panelVisible()) show();
    const Item item = itemOf(payload);
    const Scenario entry = scenarios(item).first();
    const HandoffTarget target = handoffTargets(item).first();
    auto sent = std::make_shared<bool>(false);
    auto* sheet = new ConfirmSheet(this, u"sparkles"_s, accentColor(), heading.section(u'\n', 0, 0),
                                   heading.section(u'\n', 1), u"AI에 맡기기"_s, false,
                                   [w = QPointer(this), payload, entry, target, sent] {
                                       *sent = true;
                                       if (!w) return;
                                       w->launchTask(newSessionPayload(payload, entry, target));
                                       w->flash(openedMessage(target, entry));
                                   });
    // The dialog is deleted once closed, whichever way.
    connect(sheet, &QObject::destroyed, this, [sent, done = std::move(done)] {
        if (done) done(*sent);
    });
}

} // namespace quill
