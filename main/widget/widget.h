#pragma once

#include "foundation/records.h"
#include "handoff/target.h"
#include "kit/menu.h"
#include "kit/row.h"
#include "kit/sheet.h"
#include "projects/tabstate.h"
#include "settings/settingshost.h"
#include "widget/geometry.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QTimer>

class QKeyEvent;
class QScrollArea;

namespace quill {

namespace platform {
class StatusItem;
}

class DragArea;
class Flipped;
class IconButton;
class ImageView;
class Label;
class Notifier;
class PickerButton;
class ResizeHandle;
class SearchBox;
class Spinner;
class TabBar;
class TextButton;
class WidgetPanel;

class Widget;
// Every open widget window, the primary first; the list owns them.
QList<Widget*>& windows();

QDateTime distantPast();

// The controller of one widget window: one class over the widget*.cpp
// files, each section below naming its file. A member gathers its inputs,
// calls a plain function of the feature folders and wires the result.
class Widget final : public QObject, public SheetHost, public SettingsHost {
    Q_OBJECT
public:
    explicit Widget(const Opt<QString>& project = std::nullopt);
    ~Widget() override;

    WidgetPanel* panel = nullptr;
    Flipped* container = nullptr;
    Flipped* fx = nullptr;
    Flipped* tint = nullptr;
    Flipped* root = nullptr;
    DragArea* header = nullptr;
    ImageView* icon = nullptr;
    Label* titleLabel = nullptr;
    Label* summary = nullptr;
    TabBar* tabBar = nullptr;
    SearchBox* search = nullptr;
    PickerButton* projectBtn = nullptr;
    PickerButton* filterBtn = nullptr;
    PickerButton* sortBtn = nullptr;
    QScrollArea* scroll = nullptr;
    Label* footer = nullptr;
    TextButton* resetBtn = nullptr;
    Spinner* spinner = nullptr;
    Flipped* sep1 = nullptr;
    Flipped* sep2 = nullptr;
    platform::StatusItem* status = nullptr;
    IconButton* refreshBtn = nullptr;
    IconButton* readAllBtn = nullptr;
    IconButton* settingsBtn = nullptr;
    IconButton* pinBtn = nullptr;
    IconButton* closeBtn = nullptr;
    IconButton* envBtn = nullptr;
    IconButton* statusBtn = nullptr;
    QDateTime lastGhPoll = distantPast();
    QMap<QString, QJsonObject> profileCache;
    Opt<QJsonObject> account;
    Opt<QDateTime> accountTime;
    QList<Bind*> sheetBinds;
    QList<ResizeHandle*> handles;
    QList<Bind*> binds_;
    Opt<Feed> feed;
    Opt<Ops> ops;
    Opt<AgentsFile> agents;
    Opt<QDateTime> feedTime;
    Opt<QDateTime> opsTime;
    Opt<QDateTime> signalTime;
    Opt<QDateTime> agentsTime;
    const Opt<QString> fixedProject;
    const QString wid;
    Opt<QString> selectedKey;
    Notifier* notifier = nullptr;
    QPointer<QTimer> hideTimer;
    QDateTime flashUntil = distantPast();
    bool holdOpen = false;
    double contentHeight = 200;
    QDateTime lastLiveRender = distantPast();
    double lastLiveWidth = 0;
    QList<QPair<QRectF, RowRef>> pendingCards;
    QPointer<QWidget> cardDoc;
    QMetaObject::Connection scrollWatch;
    QSet<QString> collecting;
    Label* badge = nullptr;
    IconButton* shapeBtn = nullptr;
    int unreadAll = 0;

    // ---- Construction, the window list, per-window preferences: widget.cpp
    bool isPrimary() const { return wid.isEmpty(); }
    double W() const;
    int currentTab() const;
    bool panelVisible() const;
    // The primary's bell is in a tray now; without it only the primary's
    // own window leads back to the program.
    bool trayAvailable() const;
    // The tray came or went.
    void trayChanged();
    // The window's key for a per-window name (see geometry.h).
    QString k(const QString& name) const;
    // Per window for the window's own names, else the plain name.
    void setPref(const QString& name, const QJsonValue& value);
    bool pinned() const;
    bool locked() const;
    int mode() const;
    int anchor() const;
    int dockSide() const;
    Widget* openProjectWindow(const QString& project, bool save);
    void closeWindow();
    void closeTapped();
    // What a dialog needs of its window.
    QObject* hostObject() override { return this; }
    QWidget* hostPanel() override;
    QWidget* hostRoot() override;
    bool& holdOpenFlag() override { return holdOpen; }

    // ---- Frame, shape and docking: widget_frame.cpp
    QRectF targetFrame() const;
    void applyFrame(bool animate);
    void fitToTarget();
    void layout();
    void liveResize(const QRectF& frame);
    void endResize(bool heightChanged);
    void endMove();
    void resetPosition();
    void setShape(int m);
    void setLocked(bool on);
    void setAnchor(int a);
    void togglePin();
    void shapeTapped();
    Menu shapeMenu();
    void writeWins();
    // A frame animation of this window is running.
    bool frameMoving() const;
    // The panel's frame in y-up screen coordinates.
    QRectF panelFrame() const;
    void setPanelFrame(const QRectF& yUp);

    // ---- Showing, hiding and keys: widget_visibility.cpp
    void show();
    void hide();
    void toggleShown();
    void armHide() override;
    void mouseInside(bool inside);
    void flash(const QString& message);
    bool key(QKeyEvent* e);
    void tabChanged();
    void switchTab(int i) override;

    // ---- Look: widget_look.cpp
    void applyLook();
    void applyLookLight();
    void applyBackground();
    void applyLevel();
    void updatePin();
    void updateStatusTint();
    void updateBadge();

    // ---- State files and collectors: widget_refresh.cpp
    void loadFeed();
    void loadOps();
    void loadAgents();
    void loadAccount();
    QList<Session> liveSessions() const;
    void tick();
    void collect(const QString& kind);
    // The 30-second check: starts the GitHub poll when its period is due.
    void pollCheck();
    void refresh();
    void readAll();
    void readAllNow();
    void markRead(const Item& item);
    // A failed read-all run, handed to the refresh that follows it so the
    // footer reports it instead of the success message.
    Opt<QString> refreshFailure;

    // ---- The feed: widget_render.cpp
    void render(bool keepScroll);
    void renderNow(bool keepScroll);
    void fillVisibleCards();
    void updateCounts();

    // ---- Threads and their forms: widget_feed.cpp
    void composeComment(const Item& item);
    void composeReview(const QString& url, const QString& repo, const Opt<QString>& title,
                       const Opt<Item>& item);
    void composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
                   const QString& name);
    void showThread(const QString& url, const Opt<Item>& item);

    // ---- Filters and projects: widget_filters.cpp
    Opt<Menu> projectMenu();
    Opt<Menu> filterMenu();
    Opt<Menu> sortMenu();
    void resetFilters();
    void selectProject(const Opt<QString>& project);
    TabState state(int tab) const;
    void setState(const TabState& s, int tab);

    // ---- Hand-off: widget_handoff.cpp
    QList<Scenario> scenarios(const Item& item) const;
    QList<HandoffTarget> handoffTargets(const Item& item) const;
    QJsonObject payload(const Item& item) const;
    void handoff(const Item& item, const Scenario& entry, const HandoffTarget& target);
    void launchTask(const QJsonObject& payload);
    Opt<Session> relatedSession(const QString& repo, const Opt<QString>& dir) const;
    void sendTask(const QJsonObject& payload, const Opt<Session>& session, const QString& heading,
                  const QString& prefill, std::function<void(bool)> done);

    // ---- Answers to desktop banners: widget_notifications.cpp
    void handleNotification(const QString& key, const QString& action);
    // How long a banner click keeps its row selected; tests shorten it.
    static inline int selectionHoldMs = 12000;

    // ---- Team: widget_team.cpp
    void showProfile(const QString& login);
    void inviteForm(const Opt<QString>& login, const Opt<QString>& repo);
    void assignForm(const Opt<QString>& login, const Opt<QString>& repo);
    void branchForm(const QString& login);

    // ---- Settings, agent environment and account: widget_settings.cpp
    void showSettings();
    void showEnv();
    void showAccount();
    void showAgent(const AgentInfo& agent);
    void addHarness();
    void showOnboarding();
    SheetHost* sheetHost() override { return this; }
    QWidget* settingsSection(int section, double width) override;
    QList<Bind*>& binds() override { return binds_; }
    void writeToolPrefs() override;

    // ---- The developer command file: widget_commands.cpp
    void handleCommands();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Construction in its order (widget.cpp).
    void build();
    void makeViews();
    void styleWindow();
    void makeHeaderButtons();
    void makeBadge();
    void arrangeHeader();
    void wireTabsSearchAndPickers();
    void styleFeedArea();
    void makeResizeHandles();
    void makeTray();
    void installObservers();
    void takeFirstSnapshots();
    void startNotifier();
    void startTimers();
    void reopenProjectWindows();
    WindowPrefs prefs() const;

    // widget_visibility.cpp
    void fadeTo(double alpha, int ms, std::function<void()> done = {});

    QList<QTimer*> timers_;
    // The running fade; a new fade (or a show during a fade-out) replaces it.
    QPointer<QAbstractAnimation> fade_;
    // A hide's fade-out is running; only a show takes it back.
    bool hiding_ = false;
    // The running frame animation; a new frame replaces it.
    QPointer<QAbstractAnimation> frameAnim_;
};

// Re-applies the target frame of every visible pinned window
// (widget_frame.cpp).
void relayoutPinned();
// The position files are written again, through the primary, once every
// frame animation now running has ended; nothing when none runs.
void rewriteWinsWhenSettled();

} // namespace quill
