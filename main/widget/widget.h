#pragma once

#include "feed/docview.h"
#include "feed/host.h"
#include "feed/rowbuild.h"
#include "feed/rows.h"
#include "foundation/process.h"
#include "foundation/records.h"
#include "foundation/snapshots.h"
#include "handoff/host.h"
#include "handoff/localhost.h"
#include "handoff/target.h"
#include "kit/menu.h"
#include "kit/row.h"
#include "kit/sheet.h"
#include "projects/host.h"
#include "projects/scope.h"
#include "projects/tabstate.h"
#include "settings/agentshost.h"
#include "settings/settingshost.h"
#include "settings/settingspages.h"
#include "team/gridhost.h"
#include "team/host.h"
#include "widget/geometry.h"
#include "widget/store.h"

#include <QAbstractAnimation>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QTimer>
#include <memory>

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
class Banners;
class OnboardingSheet;
class PickerButton;
class ResizeHandle;
class SearchBox;
class Spinner;
class TabBar;
class TextButton;
class WidgetPanel;
struct BuiltPage;
struct OtherRows;

class Widget;

namespace test {
class WidgetProbe;
}

// Every open widget window, the primary first. The list owns its windows:
// one adds itself while it is built and is deleted when it is taken out
// again (closeWindow) or when the list is cleared (at exit).
class WindowList final {
public:
    using const_iterator = QList<Widget*>::const_iterator;
    const_iterator begin() const { return list_.cbegin(); }
    const_iterator end() const { return list_.cend(); }
    const_iterator cbegin() const { return list_.cbegin(); }
    const_iterator cend() const { return list_.cend(); }
    qsizetype size() const { return list_.size(); }
    bool isEmpty() const { return list_.isEmpty(); }
    Widget* first() const { return list_.first(); }
    Widget* operator[](qsizetype i) const { return list_[i]; }
    bool contains(Widget* w) const { return list_.contains(w); }
    // A copy, to walk while windows may open or close.
    QList<Widget*> list() const { return list_; }

    // Appends a window that is being built; the list owns it from now on.
    void adopt(Widget* w);
    // Takes a window out; the caller owns it then. Null when it is not here.
    std::unique_ptr<Widget> take(Widget* w);
    // Deletes every window, the primary first, then the store.
    void clear();

    // What the windows share; made with the first of them, gone when the
    // last one leaves.
    Store& store();
    bool hasStore() const { return store_ != nullptr; }

private:
    friend class Widget; // a window deleted otherwise leaves the list
    QList<Widget*> list_;
    std::unique_ptr<Store> store_;
};
WindowList& windows();
// The windows' store.
Store& store();

// The controller of one widget window: one class over the widget*.cpp
// files, each section below naming its file. A member gathers its inputs,
// calls a plain function of the feature folders and wires the result.
class Widget final : public QObject,
                     public SheetHost,
                     public SettingsHost,
                     public FeedHost,
                     public TeamHost,
                     public TeamGridHost,
                     public HandoffHost,
                     public ProjectsHost,
                     public LocalHost,
                     public AgentsHost {
    Q_OBJECT
public:
    explicit Widget(const Opt<QString>& project = std::nullopt);
    ~Widget() override;

    // The project a project window stays on; none for the primary.
    const Opt<QString> fixedProject;
    // "" for the primary window, "p:" + project for a project window.
    const QString wid;

    // ---- Construction, the window list, per-window preferences: widget.cpp
    bool isPrimary() const { return wid.isEmpty(); }
    double panelWidth() const;
    Tab currentTab() const override;
    bool panelVisible() const;
    // The primary's bell is in a tray now; without it only the primary's
    // own window leads back to the program.
    bool trayAvailable() const;
    // The tray came or went.
    void trayChanged();
    // The window's key for a per-window name (see geometry.h).
    QString windowKey(const QString& name) const;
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
    bool& holdOpenFlag() override { return holdOpen_; }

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
    // A frame still moving is told where it ends when `whereFramesEnd`.
    void writeWins(bool whereFramesEnd = false);
    // A frame animation of this window is running.
    bool frameMoving() const;
    // The panel's frame in y-up screen coordinates.
    QRectF panelFrame() const;
    void setPanelFrame(const QRectF& yUp);

    // ---- Showing, hiding and keys: widget_visibility.cpp
    void show();
    void hide();
    void toggleShown();
    // Shows the window when its panel is not visible.
    void ensureShown() override;
    void armHide() override;
    void mouseInside(bool inside);
    void flash(const QString& message) override;
    bool key(QKeyEvent* e);
    void tabChanged();
    void switchTab(Tab tab) override;

    // ---- Look: widget_look.cpp
    void applyLook();
    void applyLookLight();
    void applyBackground();
    void applyLevel();
    void updatePin();
    void updateStatusTint();
    void updateBadge();

    // ---- State files and collectors: widget_refresh.cpp
    QList<Session> liveSessions() const override;
    // The two-second step: the changed state files, the signal file, the
    // command file and the flash messages that ran out.
    void tick();
    void collect(Collector kind) override;
    void refresh();
    // Asks first, then marks everything read on GitHub and refreshes.
    void readAll();
    void markRead(const Item& item) override;
    const Snapshots& snapshots() const override { return quill::store().snapshots(); }
    // The feed tabs' rows are being built off the window's thread; the
    // window shows the store's new snapshots once they are.
    bool preparingRows() const { return builder_ && builder_->busy(); }

    // ---- The feed: widget_render.cpp
    void render(bool keepScroll) override;
    void fillVisibleCards();
    void toggleFold(const QString& key, const Opt<QStringList>& all) override;
    void popUp(const Menu& menu, QObject* pill) override;
    void showAsRead(QObject* card) override;

    // ---- Threads and their forms: widget_feed.cpp
    void composeComment(const Item& item) override;
    void composeComment(const QString& url, const QString& repo, const Opt<QString>& title,
                        const Opt<QString>& quote, const Opt<Item>& item) override;
    void composeReview(const QString& url, const QString& repo, const Opt<QString>& title,
                       const Opt<Item>& item) override;
    void composePR(const QString& dir, const QString& repo, const Opt<QString>& branch,
                   const QString& name) override;
    void showThread(const QString& url, const Opt<Item>& item) override;
    void showOpenThreads(const QString& repo) override;
    Menu notifMenu(const Item& item) override;

    // ---- Filters and pickers: widget_filters.cpp
    Opt<Menu> projectMenu();
    Opt<Menu> filterMenu();
    Opt<Menu> sortMenu();
    // The three pickers' titles, dots and marks for the tab.
    void updatePickers(Tab tab);
    // Whether the header's reset button shows on the tab.
    bool isFiltered(Tab tab) const;
    void resetFilters();
    void selectProject(const Opt<QString>& project) override;
    TabState state(Tab tab) const override;
    void setState(const TabState& s, Tab tab) override;

    // ---- Projects, counts and the header line: widget_projects.cpp
    Opt<QString> project() const override;
    QString me() const override;
    ProjectScope projectScope() const;
    void togglePinProject(const QString& key) override;
    void openProjectWindow(const QString& project) override;
    // The projects tab's rows, for the row builder.
    void fillProjectRows(OtherRows& o);
    // The project's filter, folder and window entries of a row menu.
    void addProjectItems(Menu& menu, const QString& project, const Opt<QString>& dir) override;
    QString summaryText(Tab tab) const;
    void updateCounts();

    // ---- Hand-off: widget_handoff.cpp
    void handoff(const Item& item, const Scenario& entry, const HandoffTarget& target) override;
    void sendTask(const QJsonObject& payload, const Opt<Session>& session, const QString& heading,
                  const QString& prefill, std::function<void(bool)> done) override;
    void focusSession(const Session& session) override;
    Menu handoffMenu(const Item& item) override;

    // ---- Local sessions, agents and commits: widget_local.cpp
    // The agent, session and commit rows of the local tabs.
    void fillLocalRows(OtherRows& rows);
    Menu sessionMenu(const Opt<QString>& dir, const QString& project, const QJsonObject& payload,
                     const QString& heading, std::function<void()> after) override;
    void openFolder(const QString& dir) override;
    void runInTerminal(const QString& command, std::function<void()> opened = {}) override;
    void popUpAt(const Menu& menu, const QPoint& global) override;

    // ---- Answers to desktop banners: widget_banners.cpp
    void answerBanner(const QString& key, const QString& action);

    // ---- Team: widget_team.cpp
    QMap<QString, QJsonObject>& profiles() override { return quill::store().profiles(); }
    void showProfile(const QString& login) override;
    void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) override;
    void assignForm(const Opt<QString>& login, const Opt<QString>& repo) override;
    void branchForm(const QString& login) override;
    void permForm(const QString& login) override;
    void removeForm(const QString& login) override;
    void cancelInviteForm(const QString& login) override;
    // The entry that hands the issue or pull request at the address to a member.
    Opt<MenuEntry> assignMenu(const QString& url, const Opt<QString>& title) override;

    // ---- The Team tab's tiles and the chart cards: widget_charts.cpp
    Menu memberMenu(const QString& login) override;

    // ---- Settings, agent environment and account: widget_settings.cpp
    void showSettings();
    void showEnv();
    void showAccount();
    void showAgent(const AgentInfo& agent) override;
    void addHarness();
    // Opens the first-run guide on page `step`.
    void showOnboarding(int step = 0);
    void assignToSession(const Session& session) override;
    void resumeAgent(const AgentInfo& agent) override;
    SheetHost* sheetHost() override { return this; }
    QWidget* settingsSection(int section, double width) override;
    QList<Bind*>& binds() override { return binds_; }
    void writeToolPrefs() override;
    SettingsInput settingsInput() const;
    void settingChanged(const SettingItem& item, const QJsonValue& value);
    void settingAction(SettingAction action, const QJsonValue& value);
    // Stores the language and starts a new copy, which ends this one.
    void relaunch(int index);
    void resetLook();
    void resetFrame();

    // ---- The developer command file: widget_commands.cpp
    void handleCommands();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class test::WidgetProbe;
    // The developer commands' table (widget_commands.cpp).
    struct Commands;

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
    // "Add tool" on the guide: the harness form in its place, then the
    // guide again (widget_settings.cpp).
    void addHarnessFromGuide(OnboardingSheet* guide);
    void installObservers();
    void takeFirstSnapshots();
    // Has the feed tabs' rows that are not kept ready to place built off
    // the window's thread, then does `after` (at once when none is missing
    // and no build is under way). One build at a time: a newer request
    // cancels the one under way and takes over what was to follow it.
    void prepareRows(AfterRows after);
    // Shows the store's snapshots once their rows are kept: the banner
    // check, the counts, the render and the fit.
    void showSnapshots();
    void startBanners();
    void startTimers();
    void reopenProjectWindows();
    WindowPrefs prefs() const;

    // What the feed's rows read of this window (widget_render.cpp).
    FeedView feedView() const;
    // The panels above the tab's rows (widget_charts.cpp).
    QList<PanelSource> topPanels(Tab tab);
    // widget_settings.cpp: fills the labels of a page whose answers come later.
    void startQueries(const BuiltPage& page);

    // widget_visibility.cpp
    void fadeTo(double alpha, int ms, std::function<void()> done = {});

    // The views.
    WidgetPanel* panel_ = nullptr;
    Flipped* container_ = nullptr;
    Flipped* backdrop_ = nullptr;
    Flipped* tint_ = nullptr;
    Flipped* root_ = nullptr;
    DragArea* header_ = nullptr;
    ImageView* icon_ = nullptr;
    Label* titleLabel_ = nullptr;
    Label* summary_ = nullptr;
    TabBar* tabBar_ = nullptr;
    SearchBox* search_ = nullptr;
    PickerButton* projectBtn_ = nullptr;
    PickerButton* filterBtn_ = nullptr;
    PickerButton* sortBtn_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    Label* footer_ = nullptr;
    TextButton* resetBtn_ = nullptr;
    Spinner* spinner_ = nullptr;
    Flipped* sep1_ = nullptr;
    Flipped* sep2_ = nullptr;
    platform::StatusItem* status_ = nullptr;
    IconButton* refreshBtn_ = nullptr;
    IconButton* readAllBtn_ = nullptr;
    IconButton* settingsBtn_ = nullptr;
    IconButton* pinBtn_ = nullptr;
    IconButton* closeBtn_ = nullptr;
    IconButton* envBtn_ = nullptr;
    IconButton* statusBtn_ = nullptr;
    IconButton* shapeBtn_ = nullptr;
    QList<ResizeHandle*> handles_;
    Label* badge_ = nullptr;

    // The signal file's time at the last look.
    Opt<QDateTime> signalTime_;
    // A command file that ran but could not be removed.
    Opt<FileVersion> ranCommands_;
    // A failed read-all run, handed to the refresh that follows it so the
    // footer reports it instead of the success message.
    Opt<QString> refreshFailure_;

    QList<Bind*> binds_;
    Opt<QString> selectedKey_;
    // How long a banner click keeps its row selected; tests shorten it.
    static inline int selectionHoldMs_ = 12000;
    Banners* banners_ = nullptr;
    QPointer<QTimer> hideTimer_;
    QDateTime flashUntil_ = distantPast();
    bool holdOpen_ = false;
    double contentHeight_ = 200;
    QDateTime lastLiveRender_ = distantPast();
    double lastLiveWidth_ = 0;
    // The shown document's cards, and the rows they were made from.
    CardShelf cards_;
    RowCache rowCache_;
    // What the document shown was made for.
    ShownDoc shown_;
    // Builds the feed tabs' rows after a read, and frees the rows they
    // replace; stopped when the window goes.
    RowBuilder* builder_ = nullptr;
    QMetaObject::Connection scrollWatch_;
    // Gives the memory of released cards back once scrolling stops.
    QTimer* trimTimer_ = nullptr;
    int unreadAll_ = 0;

    // The primary's two-second tick.
    QTimer* tickTimer_ = nullptr;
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
// Every way out that runs code writes what is owed first: the position
// files owed while frames move (telling where they end) and the writes
// owed after one failed.
void settleOwedWrites();

} // namespace quill
