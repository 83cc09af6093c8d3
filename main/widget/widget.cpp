#include "widget.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "platform/colorscheme.h"
#include "platform/desktop.h"
#include "platform/screens.h"
#include "widget/banners.h"
#include "widget/chrome.h"
#include "widget/rules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <utility>

using namespace Qt::StringLiterals;

namespace quill {

WindowList& windows() {
    static WindowList list;
    return list;
}

void WindowList::adopt(Widget* w) {
    list_.append(w);
}

std::unique_ptr<Widget> WindowList::take(Widget* w) {
    std::unique_ptr<Widget> taken(list_.removeAll(w) ? w : nullptr);
    if (list_.isEmpty()) store_.reset();
    return taken;
}

void WindowList::clear() {
    // Out of the list first: nothing a window does while it goes sees the
    // others half deleted.
    for (Widget* w : std::exchange(list_, {}))
        delete w;
    store_.reset();
}

Store& WindowList::store() {
    if (!store_) store_ = std::make_unique<Store>();
    return *store_;
}

Store& store() {
    return windows().store();
}

Widget::Widget(const Opt<QString>& project) : fixedProject(project), wid(windowId(project)) {
    build();
    // What a closed project window or dialog hears late is said here.
    if (isPrimary()) setPrimaryWindow(this);
}

Widget::~Widget() {
    // Rows still being built are dropped unseen; their end reaches nothing.
    if (builder_) builder_->stop();
    // Deleting the panel sends events that must not reach a half-destroyed
    // controller.
    qApp->removeEventFilter(this);
    if (tickTimer_) tickTimer_->stop();
    if (isPrimary() && windows().hasStore()) store().stop();
    windows().list_.removeAll(this);
    delete panel_;
}

double Widget::panelWidth() const {
    return root_ ? root_->width() : 0;
}
Tab Widget::currentTab() const {
    return tabBar_ ? tabAt(tabBar_->selected()).value_or(Tab::Inbox) : Tab::Inbox;
}

WindowPrefs Widget::prefs() const {
    return readWindowPrefs(wid);
}

QString Widget::windowKey(const QString& name) const {
    return quill::windowKey(wid, name);
}

void Widget::setPref(const QString& name, const QJsonValue& value) {
    defaults().set(prefKeyFor(wid, name), value);
}

bool Widget::pinned() const {
    return prefs().pinned;
}

bool Widget::locked() const {
    return prefs().locked;
}

int Widget::mode() const {
    return prefs().mode;
}

int Widget::anchor() const {
    return prefs().anchor;
}

int Widget::dockSide() const {
    return int(prefs().dockSide);
}

bool Widget::panelVisible() const {
    return panel_ && panel_->isVisible();
}

bool Widget::trayAvailable() const {
    return status_ && status_->shown();
}

void Widget::trayChanged() {
    // Without a tray nothing brings a hidden primary back: it loses its
    // close button and comes up if it was gone.
    closeBtn_->setHidden(isPrimary() && !trayAvailable());
    layout();
    if (!isPrimary()) return;
    if (!trayAvailable() && (!panelVisible() || hiding_))
        show();
    else if (panelVisible())
        armHide();
}

void Widget::build() {
    makeViews();
    updateMetrics();
    styleWindow();
    makeHeaderButtons();
    makeBadge();
    arrangeHeader();
    wireTabsSearchAndPickers();
    styleFeedArea();
    makeResizeHandles();
    if (isPrimary()) makeTray();
    installObservers();
    windows().adopt(this);
    takeFirstSnapshots();
    // The tray bell counts from the first load, shown or not.
    updateCounts();
    // A signal file touched before start triggers nothing.
    signalTime_ = mtime(signalPath);
    applyLook();
    updatePin();
    if (!isPrimary()) return;
    // The flag of a relaunch is for the first window only.
    if (showAtStart(pinned(), trayAvailable(), std::exchange(relaunched, false))) show();
    startBanners();
    startTimers();
    reopenProjectWindows();
    // What reading the state files and the first render left behind.
    platform::releaseFreeMemory();
}

void Widget::makeViews() {
    panel_ = new WidgetPanel(QRectF(0, 0, 448, 600));
    container_ = new Flipped(QRectF(0, 0, 448, 600), panel_);
    backdrop_ = new Flipped({}, container_);
    tint_ = new Flipped({}, container_);
    root_ = new Flipped({}, container_);
    header_ = new DragArea({}, root_);
    header_->widget = this;
    icon_ = new ImageView({}, header_);
    titleLabel_ = makeLabel(u"GitHub"_s, 15, Weight::Bold, Tint(SysColor::Label), 1, header_);
    summary_ =
        makeLabel(QString(), 11, Weight::Regular, Tint(SysColor::SecondaryLabel), 1, header_);
    tabBar_ = new TabBar({}, root_);
    search_ = new SearchBox({}, root_);
    projectBtn_ = new PickerButton({}, root_);
    filterBtn_ = new PickerButton({}, root_);
    sortBtn_ = new PickerButton({}, root_);
    sep1_ = new Flipped({}, root_);
    scroll_ = new QScrollArea(root_);
    sep2_ = new Flipped({}, root_);
    footer_ = makeLabel(QString(), 10.5, Weight::Regular, Tint(SysColor::TertiaryLabel), 1, root_);
    // A message's end (an address's number, a hand-off's "not found") says
    // which it is.
    footer_->setKeepsParts(true);
    resetBtn_ = new TextButton(u"필터 해제"_s, root_);
    spinner_ = new Spinner(header_);
}

// The panel, its rounded container and background layers, root on top.
void Widget::styleWindow() {
    applyLevel();
    container_->setCornerRadius(14);
    container_->setBorder(0.5, Tint(SysColor::Separator).alpha(0.6));
    root_->onEnter = [w = QPointer(this)] {
        if (w) w->mouseInside(true);
    };
    root_->onExit = [w = QPointer(this)] {
        if (w) w->mouseInside(false);
    };
    panel_->setWindowTitle(isPrimary() ? u"quillmere"_s : u"quillmere — "_s + *fixedProject);
    // Keys reach the controller whichever view of the panel has the focus.
    qApp->installEventFilter(this);
}

void Widget::makeHeaderButtons() {
    auto button = [this](const QString& symbol, const QString& tip, void (Widget::*fn)()) {
        return new IconButton(symbol, tip, [w = QPointer(this), fn] {
            if (w) (w->*fn)();
        });
    };
    refreshBtn_ = button(u"arrow.clockwise"_s, u"새로 고침 (Ctrl+R)"_s, &Widget::refresh);
    readAllBtn_ = button(u"checkmark.circle"_s, u"알림 모두 읽음"_s, &Widget::readAll);
    settingsBtn_ =
        button(u"gearshape"_s, u"설정: 테마·모양·알림·AI (Ctrl+,)"_s, &Widget::showSettings);
    pinBtn_ = button(u"pin"_s, u"옆에 고정"_s, &Widget::togglePin);
    closeBtn_ = button(u"xmark"_s, isPrimary() ? u"숨기기 (esc)"_s : u"이 프로젝트 창 닫기"_s,
                       &Widget::closeTapped);
    envBtn_ = button(u"puzzlepiece.extension"_s, u"에이전트 환경: 하네스·설정·MCP·스킬"_s,
                     &Widget::showEnv);
    statusBtn_ = button(u"waveform.path.ecg"_s, u"GitHub 현황: 서비스 상태·API 한도·Actions·예산"_s,
                        &Widget::showAccount);
    shapeBtn_ = button(u"minus"_s, u"접기 — 막대·아이콘만·자리 고정"_s, &Widget::shapeTapped);
}

// The icon shape's count badge, not scaled with the text.
void Widget::makeBadge() {
    badge_ = new Label(QString(), fontPx(9.5, Weight::Bold), Tint(QColor(Qt::white)), 1, root_);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->hide();
}

// Header children, in order.
void Widget::arrangeHeader() {
    for (QWidget* v : {static_cast<QWidget*>(refreshBtn_), static_cast<QWidget*>(readAllBtn_),
                       static_cast<QWidget*>(envBtn_), static_cast<QWidget*>(statusBtn_),
                       static_cast<QWidget*>(settingsBtn_), static_cast<QWidget*>(pinBtn_),
                       static_cast<QWidget*>(shapeBtn_), static_cast<QWidget*>(closeBtn_)})
        v->setParent(header_);
    spinner_->raise();
}

void Widget::wireTabsSearchAndPickers() {
    const qint64 storedTab = defaults().integer(windowKey(u"tab"_s)).value_or(0);
    tabBar_->setSelected(int(std::clamp<qint64>(storedTab, 0, tabCount - 1)));
    tabBar_->update();
    tabBar_->onSelect = [w = QPointer(this)](int) {
        if (w) w->tabChanged();
    };
    search_->setPlaceholder(u"검색  Ctrl+F"_s, u"검색"_s);
    // The panel does not hand the keyboard to the search field by itself;
    // a click into it or Ctrl+F does.
    search_->field()->setFocusPolicy(Qt::ClickFocus);
    search_->onChange = [w = QPointer(this)](const QString&) {
        if (w) w->render(false);
    };
    projectBtn_->setSymbol(u"square.grid.2x2"_s);
    filterBtn_->setSymbol(u"line.3.horizontal.decrease"_s);
    sortBtn_->setSymbol(u"arrow.up.arrow.down"_s);
    projectBtn_->menuProvider = [w = QPointer(this)]() -> Opt<Menu> {
        return w ? w->projectMenu() : std::nullopt;
    };
    filterBtn_->menuProvider = [w = QPointer(this)]() -> Opt<Menu> {
        return w ? w->filterMenu() : std::nullopt;
    };
    sortBtn_->menuProvider = [w = QPointer(this)]() -> Opt<Menu> {
        return w ? w->sortMenu() : std::nullopt;
    };
}

// The feed area and the reset button.
void Widget::styleFeedArea() {
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setWidgetResizable(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    // On the bar alone: a style sheet over the scroll view would put every
    // card of the document under the style-sheet style, each made heavier.
    scroll_->verticalScrollBar()->setStyleSheet(
        u"QScrollBar:vertical{background:transparent;width:8px;margin:2px}"
        "QScrollBar::handle:vertical{background:rgba(128,128,128,110);border-radius:3px;"
        "min-height:24px}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0}"
        "QScrollBar::add-page,QScrollBar::sub-page{background:transparent}"_s);
    resetBtn_->action = [w = QPointer(this)] {
        if (w) w->resetFilters();
    };
}

// Root children are in creation order; the resize handles go on top.
void Widget::makeResizeHandles() {
    for (auto edge :
         {ResizeHandle::Edge::Left, ResizeHandle::Edge::Right, ResizeHandle::Edge::Bottom,
          ResizeHandle::Edge::BottomLeft, ResizeHandle::Edge::BottomRight}) {
        auto* h = new ResizeHandle(edge, this);
        h->setParent(root_);
        handles_.append(h);
    }
    // They leave the list's scroll bar its own presses, so they are laid out
    // again when it comes or goes; queued, as the scroll view is then still
    // inside its own layout.
    connect(
        scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { layout(); },
        Qt::QueuedConnection);
}

// The tray bell, primary window only.
void Widget::makeTray() {
    status_ = new platform::StatusItem(this);
    status_->onClick = [w = QPointer(this)] {
        if (w) w->toggleShown();
    };
    connect(status_, &platform::StatusItem::shownChanged, this, [this] { trayChanged(); });
    closeBtn_->setHidden(!trayAvailable());
}

// The primary reads the state files; a project window shows what the
// store holds already.
void Widget::takeFirstSnapshots() {
    if (isPrimary() || windows().first() == this) {
        store().loadAll();
        // A large feed is read on the store's thread from now on.
        if (store().feedComing()) store().reload();
    }
    updateStatusTint();
    // Counted and shown once the feed tabs' rows are built off this thread.
    connect(&store(), &Store::snapshotsChanged, this, [this] { prepareRows({.show = true}); });
    connect(&store(), &Store::accountChanged, this, &Widget::updateStatusTint);
}
void Widget::startBanners() {
    banners_ = new Banners(this);
    banners_->check(snapshots().feed);
}

void Widget::reopenProjectWindows() {
    const QJsonArray saved = defaults().object(u"projectWindows"_s).toArray();
    for (const QJsonValue& v : saved) {
        if (v.isString()) openProjectWindow(v.toString(), false);
    }
}

void Widget::installObservers() {
    // Keys reach the controller through the panel's event filter, and so does
    // a palette change (the desktop's light or dark setting without a portal).
    new platform::ColorSchemeWatch(
        [this] { QTimer::singleShot(300, this, [this] { applyLook(); }); }, this);
    new platform::ScreenWatch([this] { fitToTarget(); }, this);
}

void Widget::startTimers() {
    tickTimer_ = new QTimer(this);
    tickTimer_->setInterval(2000);
    connect(tickTimer_, &QTimer::timeout, this, &Widget::tick);
    tickTimer_->start();
    store().start();
}

bool Widget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* view = qobject_cast<QWidget*>(watched);
        if (view && view->window() == panel_ && key(static_cast<QKeyEvent*>(e))) return true;
        return false;
    }
    if (e->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        // The desktop's light or dark setting changed.
        QTimer::singleShot(300, this, [this] { applyLook(); });
        return false;
    }
    if (watched == badge_ && e->type() == QEvent::Paint) {
        // A label has no layer of its own: the red pill goes under its text.
        QPainter p(badge_);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Tint(SysColor::Red).resolve());
        const double r = std::min(8.0, badge_->height() / 2.0);
        p.drawRoundedRect(QRectF(badge_->rect()), r, r);
        return false;
    }
    if (watched == panel_) {
        switch (e->type()) {
        case QEvent::WindowActivate:
            if (search_->field()->hasFocus()) search_->setFocused(true);
            search_->restyle(false);
            break;
        case QEvent::WindowDeactivate:
            search_->restyle(false);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}

Widget* Widget::openProjectWindow(const QString& project, bool save) {
    for (Widget* w : windows())
        if (w->fixedProject == project) {
            w->show();
            return w;
        }
    auto* w = new Widget(project);
    if (save) {
        QJsonArray list = defaults().object(u"projectWindows"_s).toArray();
        if (!list.contains(project)) list.append(project);
        defaults().set(u"projectWindows"_s, list);
        if (!defaults().has(w->windowKey(u"pinned"_s)))
            defaults().set(w->windowKey(u"pinned"_s), true);
        w->updatePin();
    }
    if (w->pinned() || save) w->show();
    return w;
}

void Widget::closeWindow() {
    if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
    panel_->hide();
    // Out of the list now, deleted once the events queued for it have run.
    if (std::unique_ptr<Widget> self = windows().take(this)) self.release()->deleteLater();
    QJsonArray kept;
    for (const QJsonValue& v : defaults().object(u"projectWindows"_s).toArray())
        if (!fixedProject || v.toString() != *fixedProject) kept.append(v);
    defaults().set(u"projectWindows"_s, kept);
    relayoutPinned();
    if (!windows().isEmpty()) windows().first()->writeWins();
    rewriteWinsWhenSettled();
}

void Widget::closeTapped() {
    if (!wid.isEmpty())
        closeWindow();
    else if (trayAvailable())
        hide();
}

QWidget* Widget::hostPanel() {
    return panel_;
}
QWidget* Widget::hostRoot() {
    return root_;
}

} // namespace quill
