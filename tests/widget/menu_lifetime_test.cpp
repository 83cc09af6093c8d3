#include "events.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/prefs.h"
#include "kit/card.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "projects/projectmenu.h"
#include "widget/widget.h"
#include "widgettest.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <gtest/gtest.h>

// Menus opened as the user opens them and entries chosen with the menu's own
// mouse release: an entry that redraws the list must leave the menu alive
// until its release has returned, and do what it says.
namespace quill {
namespace {

using namespace Qt::StringLiterals;
using test::probe;

QString menuDemoState() {
    return QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet");
}

// Where the menu is opened from.
enum class MenuOpener { Card, Tile, ShapeButton, Header, ProjectPicker, FilterPicker, SortPicker };

// One entry chosen from one kind of menu.
struct MenuCase {
    const char* name;
    Tab tab;
    MenuOpener opener;
    // The card the menu is opened on (Card only): by its row's key.
    std::function<bool(const Row&, Widget*)> card;
    // The entry, by its title.
    std::function<bool(const QString& title, const Row*)> entry;
    // What the entry promised, once it has run.
    std::function<bool(Widget*, const Row*)> holds;
    // Changes the demo state folder before the window opens.
    std::function<void(const QString& state)> prepare = {};
};

void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

// The keys of the notifications of the feed, which a card of any tab may show.
QSet<QString> feedUnreadKeys(Widget* w) {
    QSet<QString> keys;
    for (const Item& i : probe(w).feed()->unread)
        keys.insert(i.key);
    return keys;
}

const Item* feedUnreadItem(Widget* w, const QString& key) {
    for (const Item& i : probe(w).feed()->unread)
        if (i.key == key) return &i;
    return nullptr;
}

bool isNotification(const Row& r, Widget* w) {
    return feedUnreadKeys(w).contains(r.key);
}

// The project entry of the local and feed menus, and what it leaves.
bool projectOnly(const QString& t, const Row*) {
    return t.endsWith(u" 프로젝트만 보기"_s);
}
bool projectChosen(Widget* w, const Row* r) {
    return w->project() == r->project;
}

// Whether the menu has the case's entry, enabled and not checked (a checked
// entry is what holds already).
bool offers(const Menu& menu, const MenuCase& c, const Row* row) {
    return std::any_of(menu.cbegin(), menu.cend(), [&](const MenuEntry& e) {
        return e.enabled && !e.checked && e.action && c.entry(e.title, row);
    });
}

// The demo home's state folder, copied into the test's own.
void copyMenuDemoState(const QString& state) {
    QDir().mkpath(state);
    for (QDirIterator it(menuDemoState(), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString from = it.next();
        const QString to = state + from.mid(menuDemoState().size());
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
}

class MenuLifetime : public test::WidgetFixture, public ::testing::WithParamInterface<MenuCase> {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        copyMenuDemoState(home.state());
        PinStore::unload();
        if (GetParam().prepare) GetParam().prepare(home.state());
    }
    void TearDown() override {
        PinStore::unload();
        WidgetFixture::TearDown();
    }

    // The open menu, which must be a real popup.
    static QMenu* popup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
};

// Counts the mouse releases the menu is sent and whether it still lives;
// a plain QObject pointer, since a dying menu is no QMenu any more.
class ReleaseWatch final : public QObject {
public:
    explicit ReleaseWatch(QMenu* m) : target(m), menu(m) { qApp->installEventFilter(this); }
    ~ReleaseWatch() override { qApp->removeEventFilter(this); }
    const QObject* target;
    QPointer<QObject> menu;
    int released = 0;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == target && e->type() == QEvent::MouseButtonRelease) ++released;
        return false;
    }
};

TEST_P(MenuLifetime, EntryChosenByMouseKeepsItsMenuUntilTheReleaseReturns) {
    const MenuCase& c = GetParam();
    auto* w = new Widget();
    w->show();
    auto p = probe(w);
    ASSERT_TRUE(p.feed().has_value());
    w->switchTab(c.tab);
    QCoreApplication::processEvents();

    RowRef row;
    switch (c.opener) {
    case MenuOpener::Card: {
        p.makeAllCards();
        CardView* card = nullptr;
        for (CardView* v : p.cards().live())
            if (v->row->menu && c.card(*v->row, w) && offers(v->row->menu(), c, v->row.get())) {
                card = v;
                break;
            }
        ASSERT_NE(card, nullptr) << "no such card";
        row = card->row;
        // Where the feed shows it, as a right click there does.
        p.scroll()->ensureWidgetVisible(card);
        const QPoint at(20, 10);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, card->mapToGlobal(at));
        QApplication::sendEvent(card, &e);
        break;
    }
    case MenuOpener::Tile: {
        ProfileTile* tile = nullptr;
        for (ProfileTile* t : p.scroll()->widget()->findChildren<ProfileTile*>())
            if (t->onMenu) {
                tile = t;
                break;
            }
        ASSERT_NE(tile, nullptr);
        test::mouse(tile, QEvent::MouseButtonPress, QPointF(10, 10), {}, Qt::RightButton);
        break;
    }
    case MenuOpener::ShapeButton:
        test::click(p.shapeBtn(), QPointF(5, 5));
        break;
    case MenuOpener::Header: {
        const QPoint at(40, 10);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, p.header()->mapToGlobal(at));
        QApplication::sendEvent(p.header(), &e);
        break;
    }
    case MenuOpener::ProjectPicker:
        test::press(p.projectBtn(), QPointF(5, 5));
        break;
    case MenuOpener::FilterPicker:
        test::press(p.filterBtn(), QPointF(5, 5));
        break;
    case MenuOpener::SortPicker:
        test::press(p.sortBtn(), QPointF(5, 5));
        break;
    }

    QMenu* menu = popup();
    ASSERT_NE(menu, nullptr) << "no menu popped up";
    QAction* chosen = nullptr;
    QStringList titles;
    for (QAction* a : menu->actions()) {
        titles << a->text();
        if (!chosen && a->isEnabled() && !a->isChecked() && !a->menu() &&
            c.entry(a->text(), row.get()))
            chosen = a;
    }
    ASSERT_NE(chosen, nullptr) << "no such entry in: " << qPrintable(titles.join(u" | "_s));
    const QRect r = menu->actionGeometry(chosen);
    ASSERT_FALSE(r.isEmpty());

    ReleaseWatch watch(menu);
    test::click(menu, QPointF(r.center()));
    EXPECT_EQ(watch.released, 1);
    EXPECT_TRUE(watch.menu) << "the menu was deleted inside its own mouse release";
    EXPECT_FALSE(watch.menu && menu->isVisible()) << "the chosen entry closes the menu";

    // The entry runs, the menu and what the entry replaced go.
    ASSERT_TRUE(test::waitFor([&] { return c.holds(w, row.get()); }))
        << "the entry did not do what it says";
    EXPECT_TRUE(test::waitFor([&] { return !watch.menu; }));
}

const MenuCase menuCases[] = {
    {"notification_mark_read", Tab::Inbox, MenuOpener::Card,
     [](const Row& r, Widget* w) {
         const Item* i = feedUnreadItem(w, r.key);
         return i && i->thread && !probe(w).read().contains(r.key);
     },
     [](const QString& t, const Row*) { return t == u"읽음 처리"_s; },
     [](Widget* w, const Row* r) { return probe(w).read().contains(r->key); }},
    {"notification_pin", Tab::Inbox, MenuOpener::Card, isNotification,
     [](const QString& t, const Row*) { return t == u"맨 위에 고정"_s; },
     [](Widget*, const Row* r) { return PinStore::has(r->key); }},
    {"notification_show_only_author", Tab::Inbox, MenuOpener::Card, isNotification,
     [](const QString& t, const Row*) { return t.endsWith(u" 것만 보기"_s); },
     [](Widget* w, const Row*) { return w->state(Tab::Inbox).facets.contains(u"who"_s); }},
    {"notification_project", Tab::Inbox, MenuOpener::Card, isNotification, projectOnly,
     projectChosen},
    {"sent_project", Tab::Sent, MenuOpener::Card,
     [](const Row& r, Widget* w) { return !isNotification(r, w); }, projectOnly, projectChosen},
    {"thread_reply_pin", Tab::Sent, MenuOpener::Card, isNotification,
     [](const QString& t, const Row*) { return t == u"맨 위에 고정"_s; },
     [](Widget*, const Row* r) { return PinStore::has(r->key); }},
    {"team_card_show_only_author", Tab::Team, MenuOpener::Card,
     [](const Row& r, Widget*) { return r.key.startsWith(u"t:"_s); },
     [](const QString& t, const Row*) { return t.endsWith(u" 것만 보기"_s); },
     [](Widget* w, const Row*) { return w->state(Tab::Team).facets.contains(u"who"_s); }},
    {"agent_commits", Tab::Agents, MenuOpener::Card,
     [](const Row& r, Widget*) { return r.key.startsWith(u"a:"_s); },
     [](const QString& t, const Row*) { return t == u"이 에이전트 커밋 보기"_s; },
     [](Widget* w, const Row* r) {
         return w->currentTab() == Tab::Commits &&
                w->state(Tab::Commits).facets.value(u"session"_s) == r->title;
     }},
    {"agent_project", Tab::Agents, MenuOpener::Card,
     [](const Row& r, Widget*) { return r.key.startsWith(u"a:"_s); }, projectOnly, projectChosen},
    // Without an agents file the tab lists the sessions of the ops file.
    {"session_project", Tab::Agents, MenuOpener::Card,
     [](const Row& r, Widget*) { return r.key.startsWith(u"s:"_s); }, projectOnly, projectChosen,
     [](const QString& state) { QFile::remove(state + u"/agents.json"_s); }},
    {"commit_project", Tab::Commits, MenuOpener::Card,
     [](const Row& r, Widget*) { return r.key.startsWith(u"c:"_s); }, projectOnly, projectChosen},
    {"project_row_select", Tab::Projects, MenuOpener::Card,
     [](const Row& r, Widget*) { return r.key.startsWith(u"p:"_s); },
     [](const QString& t, const Row*) { return t == u"이 프로젝트만 보기"_s; }, projectChosen},
    {"project_row_pin", Tab::Projects, MenuOpener::Card,
     [](const Row& r, Widget*) {
         return r.key.startsWith(u"p:"_s) && !pinnedProjects().contains(r.project);
     },
     [](const QString& t, const Row*) { return t == u"목록 위에 고정"_s; },
     [](Widget*, const Row* r) { return pinnedProjects().contains(r->project); }},
    {"member_show_only",
     Tab::Team,
     MenuOpener::Tile,
     {},
     [](const QString& t, const Row*) { return t.endsWith(u" 활동만 보기"_s); },
     [](Widget* w, const Row*) { return w->state(Tab::Team).facets.contains(u"who"_s); }},
    {"shape_button_bar",
     Tab::Inbox,
     MenuOpener::ShapeButton,
     {},
     [](const QString& t, const Row*) { return t == u"막대로 접기"_s; },
     [](Widget* w, const Row*) { return w->mode() == 1; }},
    {"header_menu_pin",
     Tab::Inbox,
     MenuOpener::Header,
     {},
     [](const QString& t, const Row*) { return t == u"화면 옆에 길게 고정"_s; },
     [](Widget* w, const Row*) { return w->pinned(); }},
    {"project_picker",
     Tab::Inbox,
     MenuOpener::ProjectPicker,
     {},
     [](const QString& t, const Row*) { return t.contains(u'/'); },
     [](Widget* w, const Row*) { return w->project().has_value(); }},
    {"filter_picker",
     Tab::Inbox,
     MenuOpener::FilterPicker,
     {},
     [](const QString& t, const Row*) { return t.startsWith(u"새 것만"_s); },
     [](Widget* w, const Row*) {
         const TabState s = w->state(Tab::Inbox);
         return s.flag.has_value() || !s.facets.isEmpty();
     }},
    {"sort_picker",
     Tab::Inbox,
     MenuOpener::SortPicker,
     {},
     [](const QString&, const Row*) { return true; },
     [](Widget* w, const Row*) { return w->state(Tab::Inbox).sort != 0; }},
};

// The folds of the feed redraw it from a click on a view inside it: the
// view must outlive the click, as a menu outlives its release.
struct FoldCase {
    const char* name;
    Tab tab;
    // The tool tip of the fold's hit area.
    QString tip;
};

void PrintTo(const FoldCase& c, std::ostream* os) {
    *os << c.name;
}

class FoldLifetime : public test::WidgetFixture, public ::testing::WithParamInterface<FoldCase> {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        copyMenuDemoState(home.state());
    }
};

TEST_P(FoldLifetime, AFoldClickedKeepsItsViewUntilTheClickReturns) {
    const FoldCase& c = GetParam();
    auto* w = new Widget();
    w->show();
    w->switchTab(c.tab);
    QCoreApplication::processEvents();
    QWidget* doc = probe(w).scroll()->widget();
    ASSERT_NE(doc, nullptr);
    FoldHit* hit = nullptr;
    for (FoldHit* h : doc->findChildren<FoldHit*>())
        if (h->isVisibleTo(doc) && h->onClick && h->toolTip() == c.tip) {
            hit = h;
            break;
        }
    ASSERT_NE(hit, nullptr) << "no such fold";
    const QSet<QString> before = Prefs::folded();

    QPointer<FoldHit> alive(hit);
    test::click(hit, QPointF(4, 4));
    EXPECT_TRUE(alive) << "the fold was deleted inside its own click";
    EXPECT_NE(Prefs::folded(), before);
    EXPECT_NE(probe(w).scroll()->widget(), doc) << "the click redraws the feed";
    EXPECT_TRUE(test::waitFor([&] { return !alive; })) << "the old document goes after";
}

const FoldCase foldCases[] = {
    {"section_header", Tab::Inbox, u"접기 (Alt 누르고 누르면 모두)"_s},
    {"panel", Tab::Sent, u"접기"_s},
};

INSTANTIATE_TEST_SUITE_P(Folds, FoldLifetime, ::testing::ValuesIn(foldCases),
                         [](const ::testing::TestParamInfo<FoldCase>& i) {
                             return std::string(i.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Menus, MenuLifetime, ::testing::ValuesIn(menuCases),
                         [](const ::testing::TestParamInfo<MenuCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
} // namespace quill
