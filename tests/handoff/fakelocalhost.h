#pragma once

#include "printers.h"

#include "foundation/i18n.h"
#include "handoff/localhost.h"
#include "kit/row.h"
#include "language.h"
#include "menus.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <memory>
#include <ostream>

// A window stand-in for the local rows and menus: it records what it is
// asked to do. Without widgets, so dialogs have nothing to open over
// (FakeLocalWindow has).
namespace quill::test {

class FakeLocalHost : public QObject, public LocalHost {
public:
    // A test can end the window's life without ending the record.
    QObject* hostObject() override { return guard ? guard.data() : nullptr; }
    SheetHost* sheetHost() override { return sheets; }
    void ensureShown() override { calls << QStringLiteral("show"); }
    QList<Session> liveSessions() const override { return live; }
    Opt<QString> project() const override { return current; }
    // As the footer shows it.
    void flash(const QString& text) override { flashes << T(text); }
    void render(bool keepScroll) override {
        calls << (keepScroll ? QStringLiteral("render keep") : QStringLiteral("render top"));
    }
    void collect(Collector kind) override {
        calls << QStringLiteral("collect ") + collectorName(kind);
    }
    void showAgent(const AgentInfo& a) override { calls << QStringLiteral("showAgent ") + a.id; }
    void focusSession(const Session& s) override {
        calls << QStringLiteral("focus ") + s.id.value_or(QStringLiteral("-"));
    }
    struct Task {
        QJsonObject payload;
        Opt<Session> session;
        QString heading;
        QString prefill;
        std::function<void(bool)> done;
    };
    void sendTask(const QJsonObject& payload, const Opt<Session>& session, const QString& heading,
                  const QString& prefill, std::function<void(bool)> done) override {
        tasks.append({payload, session, heading, prefill, std::move(done)});
    }
    void composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
                   const QString& name) override {
        calls << QStringLiteral("composePR %1 %2 %3 %4")
                     .arg(dir, repo, branch.value_or(QStringLiteral("-")), name);
    }
    TabState state(Tab tab) const override { return states.value(tab); }
    void setState(const TabState& s, Tab tab) override {
        states[tab] = s;
        calls << QStringLiteral("setState %1").arg(tabIndex(tab));
    }
    void switchTab(Tab tab) override { calls << QStringLiteral("switchTab %1").arg(tabIndex(tab)); }
    void selectProject(const Opt<QString>& p) override {
        calls << QStringLiteral("selectProject ") + p.value_or(QStringLiteral("-"));
    }
    void openProjectWindow(const QString& p) override {
        calls << QStringLiteral("openProjectWindow ") + p;
    }
    void openFolder(const QString& dir) override { calls << QStringLiteral("openFolder ") + dir; }
    void runInTerminal(const QString& command, std::function<void()> opened) override {
        terminals << command;
        if (terminalStarts && opened) opened();
    }
    void popUpAt(const Menu& menu, const QPoint& at) override {
        popped = menu;
        calls << QStringLiteral("popUpAt %1,%2").arg(at.x()).arg(at.y());
    }

    QPointer<QObject> guard = this;
    QList<Session> live;
    Opt<QString> current;
    QMap<Tab, TabState> states;

    QStringList calls;
    QStringList flashes;
    QStringList terminals;
    bool terminalStarts = true;
    QList<Task> tasks;
    Menu popped;
    SheetHost* sheets = nullptr;
};

// Runs a terminal's command line the way the terminal would, with `bin`
// first on the path and a shell that ends at once; what it printed.
inline QString runLine(const QString& line, const QString& bin) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/bin:/bin"));
    env.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/true"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), line});
    // Nothing is typed: a line that waits for Enter reads the end instead.
    p.closeWriteChannel();
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAll());
}

// Texts a person sees in English mode that still hold Hangul.
inline QStringList untranslated(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts)
        if (I18n::hasHangul(t)) out << t;
    return out;
}

// What a card shows of a row, as the card translates it.
inline QStringList shownTexts(const Row& r) {
    QStringList out{T(r.meta)};
    if (r.body) out << T(*r.body);
    for (const RowChip& c : r.chips)
        out << T(c.text);
    for (const RowAction& a : r.actions)
        out << T(a.title);
    return out;
}

// Every title of a menu and its submenus (menuItem translates already).
inline QStringList menuTexts(const Menu& m) {
    QStringList out;
    for (const MenuEntry& e : m) {
        if (e.separator) continue;
        out << e.title;
        out << menuTexts(e.submenu);
    }
    return out;
}

} // namespace quill::test
