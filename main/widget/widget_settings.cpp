/*
 * Opens a window's settings, guide and other dialogs and carries out what their controls ask for.
 * settingsInput gathers preferences, feed and account facts into one value, from which
 * settingsSection builds a page; startQueries then asks gh and the notification service for what
 * some labels show. A changed control goes through settingChanged, which stores the value before
 * settingAction acts on it, while a plain click goes straight to settingAction. Dialogs and
 * windows can go while an answer is pending, so the callbacks hold guarded pointers and test them
 * first.
 */
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "handoff/localmenus.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "kit/sheet.h"
#include "kit/style.h"
#include "kit/view.h"
#include "platform/bannerservice.h"
#include "projects/projectrows.h"
#include "settings/account.h"
#include "settings/agentdialogs.h"
#include "settings/loginitem.h"
#include "settings/onboarding.h"
#include "settings/settingspages.h"
#include "settings/settingsview.h"
#include "settings/signin.h"
#include "settings/signinview.h"
#include "settings/toolprefs.h"
#include "widget/widget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// How long the notification service may take to answer.
constexpr int permissionWaitMs = 2000;

// A copy, so later writes do not show in a page already built from it.
QJsonObject storedPrefs() {
    QJsonObject o;
    for (const QString& key : defaults().keys())
        o.insert(key, defaults().object(key));
    return o;
}

QString buildDate() {
    // The date is the executable's modification time, so touching the file moves it. With no valid
    // time the text is empty.
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    const QDateTime t = exe.lastModified();
    if (!t.isValid()) return {};
    return buildDateText(t, I18n::en());
}

// Closes the open dialog, then acts on the window while it exists.
template <typename F> void closeThen(Widget* w, F f) {
    // Taken before the close, since handlers run by closing may destroy the window and leave w
    // dangling.
    QPointer<Widget> self(w);
    if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
    if (self) f(self.data());
}

void askPermission(QPointer<Label> label) {
    // A page that goes takes its question with it.
    platform::BannerService::askAnswers(label, permissionWaitMs, [label](bool answered) {
        if (!label) return;
        if (answered)
            applyLabelText(label, {u"허용됨"_s, SysColor::Green});
        else
            applyLabelText(label, {u"아직 묻지 않음"_s, SysColor::SecondaryLabel});
    });
}

// What a control of the settings or the guide has to say goes into that
// dialog, which covers the window's footer.
void tell(Widget* w, const QString& text) {
    sayIn(Sheet::current(), w, text);
}

// Says so when there is nothing to open, rather than nothing at all.
void openBannerSettings(Widget* w) {
    const Opt<QStringList> cmd =
        bannerSettingsCommand([](const QString& name) { return findExecutable(name); });
    if (!cmd) {
        tell(w, noBannerSettingsText());
        return;
    }
    // The list must not be empty: its first entry is the program and mid(1) gives the arguments,
    // none for a single entry.
    if (!runForUser(cmd->first(), cmd->mid(1)))
        tell(w, bannerSettingsFailedText(tilde(cmd->first())));
}

} // namespace

void Widget::showSettings() {
    // Works as a toggle: asked for while the settings are open, it only closes them. The section
    // shown last is read from the preferences and clamped, as a stored number need not match a
    // section there is.
    if (Sheet* s = Sheet::current(); s && SettingsSheet::isSettings(s)) {
        s->close(CloseReason::Dismissed);
        return;
    }
    ensureShown();
    new SettingsSheet(this, clampSection(Prefs::integer(u"settingsSection"_s, 0)));
}

void Widget::addHarnessFromGuide(OnboardingSheet* guide) {
    // Copied out first, because the form's close handler runs long after the guide stepped aside
    // and must not reach through its pointer.
    const int step = guide->step;
    guide->stepAside();
    FormSheet* form = quill::addHarness(this, this);
    if (!form) return;
    // Added or cancelled, the guide comes back on the page it left, unless
    // another dialog took the form's place (checked once that one is up).
    QPointer<Widget> self(this);
    form->onClosed = [self, step](CloseReason) {
        if (!self) return;
        // Queued so that the form's closing is finished first; tested at once, Sheet::current()
        // could still be the form itself and the guide would stay away.
        QMetaObject::invokeMethod(
            self.data(),
            [self, step] {
                if (self && !Sheet::current()) self->showOnboarding(step);
            },
            Qt::QueuedConnection);
    };
}

void Widget::showEnv() {
    quill::showEnv(this, this, snapshots());
}

void Widget::showAccount() {
    quill::showAccount(this, this, snapshots().account, me());
}

void Widget::showAgent(const AgentInfo& agent) {
    quill::showAgent(this, this, snapshots(), agent, me());
}

void Widget::addHarness() {
    quill::addHarness(this, this);
}

void Widget::assignToSession(const Session& session) {
    sendTask(sessionPayload(session), session, sessionHeading(session), QString(), {});
}

void Widget::resumeAgent(const AgentInfo& agent) {
    quill::resumeAgent(agent, allHarnesses(), this);
}

// An open guide stays on its page and step is ignored. A dialog of another kind is dismissed first
// to make room for the guide.
void Widget::showOnboarding(int step) {
    if (Sheet* s = Sheet::current()) {
        if (OnboardingSheet::isOnboarding(s)) return;
        s->close(CloseReason::Dismissed);
    }
    ensureShown();
    new OnboardingSheet(this, step);
}

SettingsInput Widget::settingsInput() const {
    SettingsInput in;
    in.prefs = storedPrefs();
    const WindowPrefs p = prefs();
    in.dockSide = int(p.dockSide);
    in.mode = p.mode;
    in.locked = p.locked;
    in.autoHeight = p.autoHeight;
    in.width = p.panelWidth();
    in.minW = minW;
    in.maxW = maxW;
    in.loginItem = loginItemEnabled(autostartFile());
    // Without a feed, or without one of its lists, the matching field keeps its initial value. A
    // list that is there but empty gives 0, so the two cases are set differently.
    if (const Opt<Feed>& f = snapshots().feed) {
        if (f->members) in.members = int(f->members->size());
        if (f->admin_repos) in.adminRepos = int(f->admin_repos->size());
        if (f->invites) in.pendingInvites = pendingInviteCount(*f->invites);
    }
    in.me = me();
    if (snapshots().account) in.rate = coreRate(*snapshots().account);
    in.dataFolder = tilde(stateDir);
    in.version = QCoreApplication::applicationVersion();
    in.buildDate = buildDate();
    // ghPath holds this path when gh was not found. The program does nothing but exit with
    // failure, so runs through ghPath then end as failed ones without a check at each call.
    in.ghFound = ghPath != u"/usr/bin/false"_s;
    in.installed = installedHarnesses();
    in.hookRegistered = hookRegistered(home + u"/.claude/settings.json"_s);
    return in;
}

QWidget* Widget::settingsSection(int section, double width) {
    QPointer<Widget> self(this);
    // The page's controls call these later, so they guard the window. A click carries no value:
    // the null QJsonValue reads as 0 from toInt() and false from toBool().
    PageHandlers h;
    h.changed = [self](const SettingItem& item, const QJsonValue& v) {
        if (self) self->settingChanged(item, v);
    };
    h.clicked = [self](SettingAction a) {
        if (self) self->settingAction(a, QJsonValue());
    };
    const BuiltPage page =
        buildSettingsPage(settingsPage(section, settingsInput()), width, binds_, h);
    // Needs the finished page, as the answers are written into its labels and may hide its
    // buttons.
    startQueries(page);
    return page.view;
}

// Asks only for what the page shows: a query without a label here gives a null pointer, and no
// process is started for it. Labels and buttons are tested again when the answer comes, since the
// page may have been replaced meanwhile.
void Widget::startQueries(const BuiltPage& page) {
    const auto& labels = page.labels;
    if (QPointer<Label> l = labels.value(SettingQuery::Permission)) askPermission(l);
    if (QPointer<Label> l = labels.value(SettingQuery::TokenScopes)) {
        QPointer<FilledButton> billing = page.buttons.value(SettingAction::BillingScope);
        runOut(ghPath, {u"auth"_s, u"status"_s}, std::nullopt,
               [l, billing](bool ok, const QString& out) {
                   if (l) applyLabelText(l, readTokenScopes(ok, out));
                   if (billing && !scopesReadable(out)) billing->hide();
               });
    }
    QPointer<Label> status = labels.value(SettingQuery::GhStatus);
    QPointer<Label> scopes = labels.value(SettingQuery::GhScopes);
    // One run of gh serves both labels, so either is reason enough to start it. The -h option
    // limits it to one host, while the run above reports on each host gh knows.
    if (status || scopes) {
        QPointer<FilledButton> refresh = page.buttons.value(SettingAction::RefreshGh);
        runOut(ghPath, {u"auth"_s, u"status"_s, u"-h"_s, githubHost()}, std::nullopt,
               [status, scopes, refresh](bool ok, const QString& out) {
                   const GhAuth a = readGhAuth(ok, out);
                   if (status) applyLabelText(status, a.status);
                   if (scopes) applyLabelText(scopes, a.scopes);
                   if (refresh && !a.scopeButtons) refresh->hide();
               });
    }
}

// Storing comes first so that an action reading the preferences finds the new value. With
// SettingStore::None nothing is written here, and the action alone has to deal with v.
void Widget::settingChanged(const SettingItem& item, const QJsonValue& v) {
    switch (item.store) {
    case SettingStore::None:
        break;
    case SettingStore::Global:
        defaults().set(item.key, v);
        break;
    case SettingStore::Look:
        setPref(item.key, v);
        applyLook();
        break;
    case SettingStore::Light:
        setPref(item.key, v);
        applyLookLight();
        break;
    }
    settingAction(item.action, v);
}

void Widget::settingAction(SettingAction a, const QJsonValue& v) {
    switch (a) {
    case SettingAction::None:
        break;
    case SettingAction::Relaunch:
        relaunch(v.toInt());
        break;
    case SettingAction::LoginItem: {
        const QString program = QCoreApplication::applicationFilePath();
        if (const Opt<QString> err = setLoginItem(autostartFile(), v.toBool(), program)) {
            // The box shows the state there is, without acting again.
            if (auto* s = qobject_cast<SettingsSheet*>(Sheet::current())) s->load();
            tell(this, *err);
        }
        break;
    }
    case SettingAction::ResetLook:
        resetLook();
        break;
    case SettingAction::ResetFrame:
        resetFrame();
        break;
    case SettingAction::Shape:
        setShape(v.toInt());
        break;
    case SettingAction::Lock:
        setLocked(v.toBool());
        break;
    case SettingAction::IdleDim:
        mouseInside(true);
        break;
    case SettingAction::Width:
        // Rounded to a whole number, so 412.6 is stored as 413. The order below matters: render
        // takes the document's width from the scroll view, which has to be laid out in the new
        // frame by then.
        setPref(u"width"_s, double(std::llround(v.toDouble())));
        applyFrame(false);
        layout();
        render(true);
        break;
    case SettingAction::WriteToolPrefs:
        writeToolPrefs();
        break;
    case SettingAction::AddHarness:
        // From the guide, closeThen would not do: it dismisses the open dialog and nothing would
        // bring the guide back after the form.
        if (auto* guide = qobject_cast<OnboardingSheet*>(Sheet::current())) {
            addHarnessFromGuide(guide);
            break;
        }
        closeThen(this, [](Widget* w) { w->addHarness(); });
        break;
    case SettingAction::ShowEnv:
        closeThen(this, [](Widget* w) { w->showEnv(); });
        break;
    case SettingAction::BillingScope:
        typeInTerminal(billingLine(githubHost()), Sheet::current(), this);
        break;
    case SettingAction::RefetchTeam:
        collect(Collector::Team);
        tell(this, u"구성원·초대 목록 다시 받는 중 (1~2분)"_s);
        break;
    case SettingAction::ShowAccount:
        closeThen(this, [](Widget* w) { w->showAccount(); });
        break;
    case SettingAction::OpenDataFolder:
        // Nothing has written there yet.
        if (!openableFolder(stateDir)) {
            tell(this, noFolderText(stateDir));
            break;
        }
        // The dialog open now is captured, so a late failure is told there and not in whichever
        // dialog is current by then.
        openLocalFolder(stateDir,
                        [w = QPointer<Widget>(this), d = QPointer<Sheet>(Sheet::current()),
                         folder = tilde(stateDir)](bool opened) {
                            if (!opened) sayIn(d.data(), w.data(), dataFolderFailedText(folder));
                        });
        break;
    case SettingAction::RefetchAvatars: {
        const QString dir = stateDir + u"/avatars"_s;
        const QFileInfo info(dir);
        // Never through a link: only a real folder is removed.
        if (info.isDir() && !info.isSymLink()) QDir(dir).removeRecursively();
        collect(Collector::Gh);
        tell(this, u"프로필 사진을 다시 받는 중"_s);
        break;
    }
    case SettingAction::ReplayOnboarding:
        closeThen(this, [](Widget* w) { w->showOnboarding(); });
        break;
    case SettingAction::OpenBannerSettings:
        openBannerSettings(this);
        break;
    case SettingAction::InstallGh:
        typeInTerminal(installLine(githubHost()), Sheet::current(), this);
        break;
    case SettingAction::LoginGh:
        typeInTerminal(loginLine(githubHost()), Sheet::current(), this);
        break;
    case SettingAction::RefreshGh:
        typeInTerminal(refreshLine(githubHost()), Sheet::current(), this);
        break;
    case SettingAction::Recheck:
        // Loads only the guide again; with the settings or no dialog open this does nothing.
        if (auto* s = qobject_cast<OnboardingSheet*>(Sheet::current())) s->load();
        break;
    }
}

void Widget::relaunch(int index) {
    if (index == Prefs::integer(u"lang"_s, 0)) return;
    defaults().set(u"lang"_s, index);
    // The new process reads the language from the stored preferences, so the write must be on disk
    // before it starts. Choosing the language already in use returned above, without a restart.
    defaults().flush();
    quill::relaunch(QCoreApplication::applicationFilePath());
}

void Widget::resetLook() {
    // Undefined stands for no value, which keeps the defaults themselves out of this method. The
    // look is applied once after the loop instead of for each key, and open settings are loaded
    // again because their controls still show the old values.
    for (const QString& key : Prefs::lookKeys())
        setPref(key, QJsonValue(QJsonValue::Undefined));
    applyLook();
    if (auto* s = qobject_cast<SettingsSheet*>(Sheet::current())) s->load();
}

void Widget::resetFrame() {
    for (const QString& key : Prefs::frameKeys())
        setPref(key, QJsonValue(QJsonValue::Undefined));
    setPref(u"autoHeight"_s, QJsonValue(QJsonValue::Undefined));
    // Waits until the stored frame is cleared, so that the old values are not applied again. The
    // render follows with its scroll kept, as the document is built to fit the frame.
    applyFrame(true);
    render(true);
}

void Widget::writeToolPrefs() {
    // Without the namespace the name would resolve to this method, which would call itself without
    // end.
    quill::writeToolPrefs();
}

} // namespace quill
