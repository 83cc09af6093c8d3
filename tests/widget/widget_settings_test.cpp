/*
 * Drives a live widget window through its settings dialog, its first-run guide and the smaller
 * dialogs opened from them, then checks the outcome in the widgets, the defaults store, the tools'
 * prefs.json and the captured relaunch arguments. A test usually stores the tab number under
 * settingsSection, opens the dialog, emits a control's signal or calls the window's handler, and
 * reads the result back. The window shows one current sheet at a time, so opening a dialog over
 * another replaces it, and many checks rest on which type is current. Closed dialogs are flushed
 * before the next one is searched, and results that arrive through the event loop are waited for
 * rather than read at once.
 */
#include "events.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "kit/menu.h"
#include "kit/menuview.h"
#include "kit/sheet.h"
#include "language.h"
#include "platform/appearance.h"
#include "probe.h"
#include "settings/loginitem.h"
#include "settings/onboarding.h"
#include "settings/settingsview.h"
#include "sheets.h"
#include "widget/widget.h"
#include "widgetfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

// Fixture that opens a shown Widget for each test and swaps the process launcher for a recorder. A
// relaunch is then counted and its arguments and environment kept, and no second copy of the
// program starts.
class SettingsTest : public test::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        launched = 0;
        // The launcher is shared by the whole process, so the old one is kept here for TearDown to
        // put back.
        saved = relaunchLauncher();
        // The recorder captures this fixture, so it must not stay installed once the test object
        // is gone. Returning true reports a successful launch to the caller.
        relaunchLauncher() = [this](const QString&, const QStringList& a, const QStringList& e) {
            ++launched;
            args = a;
            env = e;
            return true;
        };
        w = new Widget();
        w->show();
    }
    void TearDown() override {
        // Put back before the base class tears down, so nothing that runs later can call into this
        // fixture.
        relaunchLauncher() = saved;
        WidgetFixture::TearDown();
    }
    // Null when no sheet is open and also when the current sheet is of another type, so a null
    // result does not mean that the screen is free of dialogs.
    SettingsSheet* settings() const { return qobject_cast<SettingsSheet*>(Sheet::current()); }
    OnboardingSheet* guide() const { return qobject_cast<OnboardingSheet*>(Sheet::current()); }
    // Needs the settings dialog to be open, since settings() is used without a check. Take the
    // page again after a tab change instead of keeping the old pointer.
    QWidget* page() const { return settings()->sv()->widget(); }
    // Reads the raw bytes, so tests compare the exact JSON text. The word "missing" tells a file
    // that cannot be opened from one that is there but empty.
    QByteArray toolPrefs() const {
        QFile f(stateDir + u"/prefs.json"_s);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    // Hands the key straight to the window's handler, so the shortcut works in a test whichever
    // widget has the focus.
    void ctrlComma() {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Comma, Qt::ControlModifier);
        w->key(&e);
    }

    Widget* w = nullptr;
    int launched = 0;
    QStringList args, env;
    Launcher saved;
};

TEST_F(SettingsTest, OpensOnTheLastTabClampedAndToggles) {
    struct Case {
        int stored;
        int tab;
    };
    // The stored number is forced into the range 0 to 6: 9 becomes 6, -3 becomes 0, and 2 stays as
    // it is.
    for (const Case& c : {Case{9, 6}, Case{-3, 0}, Case{2, 2}}) {
        defaults().set(u"settingsSection"_s, c.stored);
        w->showSettings();
        ASSERT_NE(settings(), nullptr) << c.stored;
        EXPECT_EQ(settings()->section, c.tab);
        EXPECT_EQ(settings()->seg()->selected(), c.tab);
        w->showSettings();
        EXPECT_EQ(Sheet::current(), nullptr) << "the command toggles";
        // Lets the closed dialog go before the next round, so the next open starts from a clean
        // window.
        test::flushDeletes();
    }
    defaults().set(u"settingsSection"_s, 1);
    w->showSettings();
    emit settings()->seg()->picked(4);
    // The tab is stored at the moment it is picked, not when the dialog closes.
    EXPECT_EQ(defaults().integer(u"settingsSection"_s), 4);
    settings()->close(CloseReason::Dismissed);
    test::flushDeletes();
    w->showSettings();
    EXPECT_EQ(settings()->section, 4) << "reopens on the tab shown last";
}

TEST_F(SettingsTest, PageLayoutAndBinds) {
    defaults().set(u"settingsSection"_s, 0);
    w->showSettings();
    QWidget* p = page();
    // Rows put their controls at 190, 302 wide.
    const auto segs = p->findChildren<SegmentedControl*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(segs.size(), 3);
    // Only x, width and height are pinned. The expected y is read from the control itself, so rows
    // may move up or down without failing here.
    for (SegmentedControl* s : segs)
        EXPECT_EQ(frameOf(s), QRectF(190, frameOf(s).y(), 302, 24));
    // The first heading has no separator above it; later ones do, 14 above.
    const auto labels = p->findChildren<Label*>(QString(), Qt::FindDirectChildrenOnly);
    // Relies on the child order: the first label created on the page is its first heading.
    EXPECT_EQ(labels.first()->text(), u"언어"_s);
    EXPECT_EQ(frameOf(labels.first()).y(), 16);
    int separators = 0;
    // A separator is recognised by its height of 1 alone, so another direct Flipped child of that
    // height would be counted too.
    for (auto* f : p->findChildren<Flipped*>(QString(), Qt::FindDirectChildrenOnly))
        if (frameOf(f).height() == 1) {
            ++separators;
            EXPECT_GT(frameOf(f).y(), 16);
        }
    EXPECT_EQ(separators, 3) << "four headings";
    // One box per control: three segmented controls and two check boxes.
    EXPECT_EQ(w->binds().size(), 5);
    // A copy of the list, kept only to compare addresses. The boxes may be gone after the tab
    // change, so the old pointers must not be followed.
    const QList<Bind*> before = w->binds();
    emit settings()->seg()->picked(1);
    for (Bind* b : before)
        EXPECT_FALSE(w->binds().contains(b));
    // Tab 1: five segmented rows, the accent pop-up, two sliders, three
    // boxes and the reset button.
    EXPECT_EQ(w->binds().size(), 5 + 1 + 2 + 3 + 1);
    // Closing must leave no box behind, or the window would keep references to controls of a page
    // that no longer exists.
    settings()->close(CloseReason::Done);
    EXPECT_TRUE(w->binds().isEmpty());
}

// A theme chosen with the dialog open reaches every open window at once:
// the dialog's check boxes repaint in the new appearance without another
// tab shown, and so does the search field of another widget window.
TEST_F(SettingsTest, OpenWindowsFollowAThemeChangeAtOnce) {
    // A second window whose search field lies outside the dialog, to show that the change is not
    // limited to the window that made it.
    Widget* other = w->openProjectWindow(u"team/app"_s, false);
    ASSERT_NE(other, nullptr);
    other->show();
    // Shown and faded in: nothing of its own repaints it any more.
    ASSERT_TRUE(test::waitFor(
        [other] {
            return other->panelVisible() && test::probe(other).panel()->windowOpacity() == 1.0;
        },
        5000));
    defaults().set(u"settingsSection"_s, 1);
    w->showSettings();
    auto* box = page()->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    QLineEdit* field = test::probe(other).search()->field();
    // Each paints once, in light.
    box->grab();
    field->grab();
    QCoreApplication::processEvents();
    // Both colours are fetched up front, and the asserts below confirm the light start. Otherwise
    // a widget that was dark already would pass the wait at once.
    const QColor light = platform::systemColor(SysColor::Label, false);
    const QColor dark = platform::systemColor(SysColor::Label, true);
    ASSERT_EQ(box->palette().color(QPalette::WindowText), light);
    ASSERT_EQ(field->palette().color(QPalette::Text), light);

    // The theme row is the page's first segmented control.
    emit page()->findChild<SegmentedControl*>()->picked(2);
    // Picking entry 2 switches the program to dark within the signal itself. The widgets may
    // follow a little later, so their palettes are waited for.
    ASSERT_TRUE(platform::darkAppearance());
    EXPECT_TRUE(
        test::waitFor([&] { return box->palette().color(QPalette::WindowText) == dark; }, 5000));
    EXPECT_TRUE(
        test::waitFor([&] { return field->palette().color(QPalette::Text) == dark; }, 5000));
}

// A menu open over the dialog (the accent picker's) turns dark with it.
TEST_F(SettingsTest, AnOpenMenuFollowsAThemeChange) {
    defaults().set(u"settingsSection"_s, 1);
    w->showSettings();
    // The page can hold several pop-up buttons. The accent picker is told apart by the colour dot
    // it carries.
    PickerButton* accent = nullptr;
    for (PickerButton* p : page()->findChildren<PickerButton*>())
        if (p->dot()) accent = p;
    ASSERT_NE(accent, nullptr);
    // Only a press is sent, with no release, because the press alone opens the menu. The global
    // position is mapped from the same point as the local one, so the two agree.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), accent->mapToGlobal(QPointF(4, 4)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(accent, &press);
    QMenu* menu = nullptr;
    // A pop-up menu is a window of its own, so it is looked for among the top-level widgets and
    // not under the page. Hidden menus are passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    const QColor light = popupPalette(false).color(QPalette::Window);
    const QColor dark = popupPalette(true).color(QPalette::Window);
    ASSERT_EQ(menu->palette().color(QPalette::Window), light);

    // The theme row is the page's first segmented control.
    emit page()->findChild<SegmentedControl*>()->picked(2);
    ASSERT_TRUE(platform::darkAppearance());
    EXPECT_TRUE(
        test::waitFor([&] { return menu->palette().color(QPalette::Window) == dark; }, 5000));
    // The menu is closed by hand so that it does not outlive the test as an open pop-up.
    menu->close();
}

// An accent picked with the settings open reaches its main button at once,
// and the guide's step bar.
TEST_F(SettingsTest, AnAccentChangeReachesTheOpenDialog) {
    defaults().set(u"settingsSection"_s, 1);
    w->showSettings();
    // Several filled buttons sit in the dialog's panel. The primary one is the button that takes
    // its fill from the accent.
    FilledButton* main = nullptr;
    for (FilledButton* b : settings()->panel()->findChildren<FilledButton*>())
        if (b->primary()) main = b;
    ASSERT_NE(main, nullptr);
    // Built by hand with just the key and the store, so the change goes through settingChanged
    // without using the page's picker.
    SettingItem accent;
    accent.key = u"accent"_s;
    accent.store = SettingStore::Look;
    w->settingChanged(accent, 3); // green
    // Tints are compared by the colour they give in the light appearance, which is what
    // resolve(false) returns.
    EXPECT_EQ(main->fill().resolve(false), Tint(SysColor::Green).resolve(false));

    w->showOnboarding();
    // Steps count from 0, so 4 is the last of five. The flush that follows clears bars left from
    // the earlier step, which would otherwise be counted below.
    guide()->go(4);
    test::flushDeletes();
    w->settingChanged(accent, 2); // purple
    const Tint purple(SysColor::Purple);
    int done = 0;
    // Bars without a background are skipped. The rest count only if their colour equals the new
    // accent, so a bar still green from the first change lowers the total.
    for (Flipped* bar : guide()->dots()->findChildren<Flipped*>())
        if (bar->background() && bar->background()->resolve(false) == purple.resolve(false)) ++done;
    EXPECT_EQ(done, 5) << "every step up to the last in the new accent";
}

// Docked to the other side with the settings open, the dialog goes along.
TEST_F(SettingsTest, TheDialogMovesWithItsPanel) {
    // The panel is docked at the right edge with dockSide 1.0 and at the left with 0.0. setPref
    // only records the value; applyLook is called to act on it.
    w->setPref(u"pinned"_s, true);
    w->setPref(u"dockSide"_s, 1.0);
    w->applyLook();
    w->showSettings();
    QWidget* panel = test::probe(w).panel();
    QWidget* dialog = settings()->panel();
    // The middle of the usable screen area is taken once, while the panel is at its first side,
    // and serves as the dividing line for both checks.
    const int mid = panel->screen()->availableGeometry().center().x();
    // Over its panel: on the panel's half of the screen, overlapping it.
    auto over = [&](bool right) {
        // Both centres must lie on the wanted side and the two frames must overlap. A dialog left
        // behind on the old side fails, and so does one that moved without its panel.
        const QRect d = dialog->geometry(), p = panel->geometry();
        return (d.center().x() > mid) == right && (p.center().x() > mid) == right &&
               d.intersects(p);
    };
    ASSERT_TRUE(test::waitFor([&] { return over(true); }, 5000));
    w->setPref(u"dockSide"_s, 0.0);
    w->applyLook();
    EXPECT_TRUE(test::waitFor([&] { return over(false); }, 5000))
        << dialog->geometry().center().x() << " " << panel->geometry().center().x();
}

TEST_F(SettingsTest, SlidersShowAndStore) {
    defaults().set(u"settingsSection"_s, 1);
    w->showSettings();
    const auto sliders = page()->findChildren<QSlider*>();
    // The order matters: the opacity slider comes first on the page and the width slider second.
    ASSERT_EQ(sliders.size(), 2);
    QSlider* opacity = sliders[0];
    QSlider* width = sliders[1];
    // Finds the value text through the slider's parent, which holds the slider and its label
    // together.
    auto valueOf = [](QSlider* s) { return s->parentWidget()->findChild<Label*>()->text(); };
    // The lowest position stands for 15 percent, so the background cannot be made fully clear with
    // this slider.
    opacity->setValue(opacity->minimum());
    EXPECT_EQ(valueOf(opacity), u"15%"_s);
    EXPECT_DOUBLE_EQ(Prefs::bgOpacity(), 0.15);
    // The slider counts tenths of a point, so 5126 is 512.6. The label drops the fraction and
    // shows 512pt, while the stored width is rounded to 513.
    width->setValue(5126);
    EXPECT_EQ(valueOf(width), u"512pt"_s);
    EXPECT_EQ(defaults().number(u"width"_s), 513);
}

TEST_F(SettingsTest, ResetsKeepWhatTheyDoNotOwn) {
    // The values are arbitrary. What counts below is whether a key is still present, since a reset
    // removes keys and does not write default values.
    for (const QString& key : Prefs::lookKeys())
        defaults().set(key, 1);
    for (const QString& key : Prefs::frameKeys())
        defaults().set(key, 300);
    // These keys belong to neither list. They are set to show that a reset leaves alone what it
    // does not own.
    defaults().set(u"windowLevel"_s, 1);
    defaults().set(u"lang"_s, 2);
    defaults().set(u"pollIdx"_s, 3);
    defaults().set(u"locked"_s, true);
    w->resetLook();
    for (const QString& key : Prefs::lookKeys())
        EXPECT_FALSE(defaults().has(key)) << qPrintable(key);
    for (const QString& key : {u"windowLevel"_s, u"lang"_s, u"pollIdx"_s})
        EXPECT_TRUE(defaults().has(key)) << qPrintable(key);
    // autoHeight is cleared together with the frame although it is checked apart from frameKeys().
    // dockSide and locked must survive the same call.
    defaults().set(u"autoHeight"_s, false);
    defaults().set(u"dockSide"_s, 0);
    w->resetFrame();
    for (const QString& key : Prefs::frameKeys())
        EXPECT_FALSE(defaults().has(key)) << qPrintable(key);
    EXPECT_FALSE(defaults().has(u"autoHeight"_s));
    EXPECT_TRUE(defaults().has(u"locked"_s));
    EXPECT_TRUE(defaults().has(u"dockSide"_s));
}

TEST_F(SettingsTest, LanguageRelaunchesOnlyOnAChange) {
    // Undoes the environment changes when the test ends, so the PATH set here does not reach later
    // tests.
    test::EnvScope scope;
    scope.set("PATH", "/opt/x/bin:/usr/bin:/bin");
    scope.unset("PYTHONDONTWRITEBYTECODE");
    // Must run after PATH is set and the Python variable is cleared: it takes the starting PATH
    // from the environment and then prepares the one for child processes.
    setupChildEnvironment(quill::home);
    defaults().set(u"lang"_s, 1);
    // Language 1 is already stored, so nothing is launched. The call with 2 differs, stores the
    // new value and launches once.
    w->relaunch(1);
    EXPECT_EQ(launched, 0);
    w->relaunch(2);
    EXPECT_EQ(launched, 1);
    EXPECT_EQ(defaults().integer(u"lang"_s), 2);
    // The copy shows its panel and builds its children's PATH from the
    // PATH this one started with, not from the one it gives its children.
    EXPECT_EQ(args, QStringList{u"--relaunched"_s});
    // The whole filtered list is compared, so a second PATH entry beside the right one would fail
    // as well.
    EXPECT_EQ(env.filter(QRegularExpression(u"^PATH="_s)),
              QStringList{u"PATH=/opt/x/bin:/usr/bin:/bin"_s});
    // The variable was unset at the start, so finding it here shows that the prepared child
    // environment is passed on to the new copy.
    EXPECT_TRUE(env.contains(u"PYTHONDONTWRITEBYTECODE=1"_s));
}

TEST_F(SettingsTest, AutoDeliverWritesTheToolPrefsAtOnce) {
    defaults().set(u"settingsSection"_s, 4);
    w->showSettings();
    auto* box = page()->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    // The test has stored nothing for this key, so the box shows the default, which is on.
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    // Compared as a JSON value, so a key that is absent does not pass for a stored false.
    EXPECT_EQ(defaults().object(u"autoDeliver"_s), QJsonValue(false));
    EXPECT_EQ(toolPrefs(), R"({"autoDeliver":false})");
}

// A change made while the disk is full reaches its files at the first tick
// after there is room again, whichever file it is, and however many ticks
// failed before: each file then agrees with what the program uses.
TEST_F(SettingsTest, FilesCatchUpAtTheTickAfterAFullDisk) {
    test::SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    // The state folder and the defaults file are shared by the whole process. Both are moved onto
    // the small disk for this test and put back at the end.
    const QString savedState = stateDir, savedFile = defaults().file();
    stateDir = disk.path();
    defaults().open(disk.path() + u"/defaults.json"_s);
    // Reads the file and not the store in memory. After a failed write the store already holds the
    // new value, and only the file shows that it is behind.
    const auto stored = [&](const QString& key) {
        return QJsonDocument::fromJson(test::readFile(defaults().file())).object().value(key);
    };
    const auto global = [](const QString& key, SettingAction action) {
        SettingItem i;
        i.key = key;
        i.store = SettingStore::Global;
        i.action = action;
        return i;
    };
    // Each case pairs a change with a check that the file on disk has caught up. The cases cover
    // different files written by different code.
    const struct {
        const char* name;
        std::function<void()> change;
        std::function<bool()> agrees;
    } cases[] = {
        {"auto-delivery: the store and the tools' prefs.json",
         [&] {
             w->settingChanged(global(u"autoDeliver"_s, SettingAction::WriteToolPrefs),
                               QJsonValue(false));
         },
         [&] {
             return stored(u"autoDeliver"_s) == QJsonValue(false) &&
                    toolPrefs() == R"({"autoDeliver":false})";
         }},
        {"a plain setting: the store",
         [&] { w->settingChanged(global(u"pollIdx"_s, SettingAction::None), QJsonValue(2)); },
         [&] { return stored(u"pollIdx"_s) == QJsonValue(2); }},
        {"the language file the collectors read", [] { I18n::install(); },
         [&] { return test::readFile(stateDir + u"/lang"_s) == "ko"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes the old values while there is still room. The assert below then proves that the
        // check is false beforehand, so a later pass must come from the catch-up.
        defaults().set(u"autoDeliver"_s, true);
        defaults().set(u"pollIdx"_s, 0);
        w->writeToolPrefs();
        QFile::remove(stateDir + u"/lang"_s);
        ASSERT_FALSE(c.agrees());

        disk.fill();
        // Messages about the failed writes are captured and dropped, which keeps them out of the
        // test's output.
        testing::internal::CaptureStderr();
        c.change();
        // Two ticks fail in a row, to show that a failed retry does not use up the pending write.
        w->tick();
        w->tick();
        testing::internal::GetCapturedStderr();
        EXPECT_FALSE(c.agrees()) << "written on a full disk";

        disk.release();
        w->tick();
        EXPECT_TRUE(c.agrees()) << "still old after a tick with room";
        // Once the files agree, no write may stay on the waiting list, or later ticks would go on
        // repeating it.
        EXPECT_EQ(owedWrites(), QStringList());
    }
    // Put back while the small disk still exists, so the store does not point to a file on a disk
    // that has been released.
    stateDir = savedState;
    defaults().open(savedFile);
}

TEST_F(SettingsTest, ShapeClosesTheDialog) {
    defaults().set(u"settingsSection"_s, 2);
    w->showSettings();
    // The shape row is the third segmented control directly on tab 2. The count of three entries
    // guards against another row having taken its place.
    auto* shape = page()->findChildren<SegmentedControl*>(QString(), Qt::FindDirectChildrenOnly)[2];
    ASSERT_EQ(shape->count(), 3);
    emit shape->picked(2);
    // Changing the shape takes effect at once and also closes the dialog, unlike the theme change,
    // which leaves it open.
    EXPECT_EQ(w->mode(), 2);
    EXPECT_EQ(Sheet::current(), nullptr);
}

TEST_F(SettingsTest, GuideNavigationAndEveryWayOut) {
    w->switchTab(Tab::Team);
    w->showOnboarding();
    OnboardingSheet* g = guide();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->backBtn()->isEnabled(), false);
    g->go(-1);
    EXPECT_EQ(g->step, 0) << "back is inert on the first page";
    EXPECT_EQ(g->nextBtn()->label()->text(), u"다음"_s);
    // Each submit moves one page forward, so four of them lead from step 0 to step 4, where the
    // button's text changes. The fifth, below, finishes the guide.
    for (int i = 0; i < 4; ++i)
        g->submit();
    EXPECT_EQ(g->step, 4);
    EXPECT_EQ(g->nextBtn()->label()->text(), u"시작하기"_s);
    // Walking through the pages writes nothing for the tools. Their file first appears when the
    // guide is finished.
    EXPECT_EQ(toolPrefs(), "missing");
    g->submit();
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_TRUE(Prefs::flag(u"onboarded"_s, false));
    EXPECT_EQ(w->currentTab(), Tab::Inbox) << "Get started switches to the inbox";
    EXPECT_EQ(toolPrefs(), R"({"autoDeliver":true})");
    EXPECT_TRUE(w->binds().isEmpty());
    test::flushDeletes();

    // Escape keeps the tab.
    defaults().remove(u"onboarded"_s);
    // The file from the first way out is deleted, so the check below can only be met by a new
    // write.
    QFile::remove(stateDir + u"/prefs.json"_s);
    w->switchTab(Tab::Team);
    w->showOnboarding();
    test::key(guide()->panel(), Qt::Key_Escape);
    EXPECT_EQ(Sheet::current(), nullptr);
    EXPECT_TRUE(Prefs::flag(u"onboarded"_s, false));
    EXPECT_EQ(w->currentTab(), Tab::Team);
    EXPECT_EQ(toolPrefs(), R"({"autoDeliver":true})");
    test::flushDeletes();

    // Opening the settings over the guide finishes it too.
    defaults().remove(u"onboarded"_s);
    QFile::remove(stateDir + u"/prefs.json"_s);
    w->showOnboarding();
    // Left from the middle this time: the guide need not be on its last page to count as seen.
    guide()->go(2);
    ctrlComma();
    EXPECT_NE(settings(), nullptr);
    EXPECT_TRUE(Prefs::flag(u"onboarded"_s, false));
    EXPECT_EQ(w->currentTab(), Tab::Team);
    EXPECT_EQ(toolPrefs(), R"({"autoDeliver":true})");
    EXPECT_FALSE(w->binds().isEmpty()) << "the settings page keeps its own boxes";
}

// "Add tool" on the AI page puts the harness form in the guide's place; the
// guide comes back on that page, added or cancelled, and is seen only once
// it is left itself.
TEST_F(SettingsTest, GuideComesBackFromAddTool) {
    // Both ways of closing the form must lead back to the guide, so the same steps run once for a
    // cancelled form and once for a completed one.
    for (const CloseReason how : {CloseReason::Dismissed, CloseReason::Done}) {
        SCOPED_TRACE(how == CloseReason::Done ? "added" : "cancelled");
        defaults().remove(u"onboarded"_s);
        w->showOnboarding();
        guide()->go(2);
        w->settingAction(SettingAction::AddHarness, QJsonValue());
        auto* form = qobject_cast<FormSheet*>(Sheet::current());
        ASSERT_NE(form, nullptr);
        // The guide has left the screen but was not finished, so the flag must stay unset.
        // Otherwise it would not show again after a restart.
        EXPECT_FALSE(defaults().has(u"onboarded"_s)) << "not seen yet";
        form->close(how);
        // The guide returns from the event loop and not inside close(). Until then guide() is
        // null, because no sheet or one of another type is current.
        ASSERT_TRUE(test::waitFor([&] { return guide() != nullptr; }));
        EXPECT_EQ(guide()->step, 2);
        EXPECT_FALSE(defaults().has(u"onboarded"_s));
        test::key(guide()->panel(), Qt::Key_Escape);
        EXPECT_TRUE(Prefs::flag(u"onboarded"_s, false));
        test::flushDeletes();
    }

    // Another dialog taking the form's place keeps the guide away; it was
    // not seen, so it shows at the next start.
    defaults().remove(u"onboarded"_s);
    w->showOnboarding();
    guide()->go(2);
    w->settingAction(SettingAction::AddHarness, QJsonValue());
    ctrlComma();
    ASSERT_NE(settings(), nullptr);
    // Runs whatever is still pending, so a guide that came back late would show up now and fail
    // the check below.
    test::flushDeletes();
    QCoreApplication::processEvents();
    EXPECT_NE(settings(), nullptr);
    EXPECT_FALSE(defaults().has(u"onboarded"_s));

    // From the settings' AI tab the form opens without any guide to return.
    settings()->close(CloseReason::Dismissed);
    test::flushDeletes();
    w->settingAction(SettingAction::AddHarness, QJsonValue());
    auto* form = qobject_cast<FormSheet*>(Sheet::current());
    ASSERT_NE(form, nullptr);
    form->close(CloseReason::Dismissed);
    test::flushDeletes();
    QCoreApplication::processEvents();
    EXPECT_EQ(Sheet::current(), nullptr);
}

// A token whose scopes gh cannot list (fine-grained) gets no buttons that
// add scopes, on the GitHub tab and on the guide's GitHub page.
TEST_F(SettingsTest, NoScopeButtonsForATokenWithoutScopes) {
    // Stands in for the gh program with a shell script in a temporary folder, so the test needs
    // neither an account nor a network.
    QTemporaryDir dir;
    const QString savedGh = ghPath;
    ghPath = dir.path() + u"/gh"_s;
    const QByteArray fine = "#!/bin/sh\necho 'github.com'\n"
                            "echo '  ✓ Logged in to github.com account mona (keyring)'\n"
                            "echo '  - Active account: true'\n"
                            "echo '  - Token: github_pat_****'\n";
    // The same report with one more line listing the scopes. That line is the only difference
    // between the two tokens.
    const QByteArray classic = fine + "echo \"  - Token scopes: 'repo'\"\n";
    // Finds a button by its exact caption and returns null if there is none, so callers assert on
    // the result before using it.
    const auto button = [](QWidget* page, const QString& title) -> FilledButton* {
        for (FilledButton* b : page->findChildren<FilledButton*>())
            if (b->label()->text() == title) return b;
        return nullptr;
    };
    const auto labelShows = [](QWidget* page, const QString& text) {
        for (Label* l : page->findChildren<Label*>())
            if (l->text() == text) return true;
        return false;
    };
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "classic" : "fine-grained");
        // Written anew in each round and marked executable, since it is run as a program.
        test::writeFile(ghPath, readable ? classic : fine, 0755);

        defaults().set(u"settingsSection"_s, 5);
        w->showSettings();
        QWidget* p = page();
        FilledButton* billing = button(p, u"결제 권한 추가 (터미널)"_s);
        ASSERT_NE(billing, nullptr);
        // The account is looked up in the background. Until the "checking" text is gone, the
        // button's visibility does not yet reflect the answer.
        ASSERT_TRUE(test::waitFor([&] { return !labelShows(p, u"확인 중…"_s); }));
        // isVisibleTo asks whether the button itself is hidden within the page, so the result does
        // not depend on the window being on screen.
        EXPECT_EQ(billing->isVisibleTo(p), readable);
        // A second call closes the dialog, which clears the way for the guide.
        w->showSettings();
        test::flushDeletes();

        w->showOnboarding();
        guide()->go(1);
        QWidget* g = guide()->sv()->widget();
        FilledButton* refresh = button(g, u"권한 추가"_s);
        ASSERT_NE(refresh, nullptr);
        ASSERT_TRUE(test::waitFor([&] { return labelShows(g, u"mona 로 연결됨"_s); }));
        EXPECT_EQ(refresh->isVisibleTo(g), readable);
        // The guide also says that the scopes cannot be read, so the absent button is explained.
        // With a readable token the note must not appear.
        EXPECT_EQ(labelShows(g, u"토큰 권한을 읽을 수 없음"_s), !readable);
        guide()->close(CloseReason::Dismissed);
        test::flushDeletes();
    }
    ghPath = savedGh;
}

TEST_F(SettingsTest, GuideStepBar) {
    w->showOnboarding();
    guide()->go(2);
    // Labels of the step shown before may still be waiting for deletion, and they would spoil the
    // count of five.
    test::flushDeletes();
    const auto labels = guide()->dots()->findChildren<Label*>();
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels[2]->text(), u"3. AI 도구"_s);
    // With step 2 current there are three shades: the current step is strongest, step 0 already
    // passed is weaker, and step 4 still ahead is weakest.
    EXPECT_EQ(labels[2]->color(), Tint(SysColor::Label));
    EXPECT_EQ(labels[0]->color(), Tint(SysColor::SecondaryLabel));
    EXPECT_EQ(labels[4]->color(), Tint(SysColor::TertiaryLabel));
}

// What a control of the settings or the guide has to say shows in that
// dialog, whole, beside its footer buttons: the dialog covers the window's
// own footer. In both languages, the English texts being the longer.
TEST_F(SettingsTest, ADialogsControlsSpeakInTheDialogWhole) {
    test::EnvScope scope;
    QTemporaryDir bin;
    // PATH is narrowed to one empty folder, so programs installed on the machine are not found
    // through it. The lookup also tries fixed folders, hence the skip below.
    scope.set("PATH", QFile::encodeName(bin.path()));
    if (findExecutable(u"gnome-control-center"_s) || findExecutable(u"systemsettings"_s))
        GTEST_SKIP() << "a settings program is installed in a fixed folder";
    const QString failing = bin.path() + u"/gnome-control-center"_s;
    const QString autostart = qEnvironmentVariable("XDG_CONFIG_HOME") + u"/autostart"_s;
    const QString away = stateDir + u".away"_s;
    bool terminalStarts = true;
    // The starter reads the flag by reference, so a case can make the terminal fail just by
    // changing the variable.
    setTerminalStarter([&terminalStarts](const QString&) { return terminalStarts; });
    // Clears the starter on every way out, including a failed assert. It is declared after the
    // flag and so destroyed before it, which means the starter never refers to a dead variable.
    const struct Restore {
        ~Restore() { setTerminalStarter({}); }
    } restore;
    // Titles are given in Korean and passed through T(), so the same case finds its button in
    // either language.
    const auto buttonOf = [](Sheet* s, const QString& title) -> FilledButton* {
        for (FilledButton* b : s->panel()->findChildren<FilledButton*>())
            if (b->label()->text() == T(title)) return b;
        return nullptr;
    };
    // The tab must be stored before the dialog opens, because that is when it is read.
    const auto settingsOn = [this](int tab) -> Sheet* {
        defaults().set(u"settingsSection"_s, tab);
        w->showSettings();
        return settings();
    };
    const auto clickOn = [&](Sheet* s, const QString& title) {
        FilledButton* b = buttonOf(s, title);
        // A failed assert leaves only this lambda. The case goes on and then fails on the message
        // that was never said.
        ASSERT_NE(b, nullptr) << title.toStdString();
        test::click(b);
    };
    // Each case opens a dialog, uses one control and names the sentence expected. The sentence is
    // kept in Korean and translated when the case runs.
    const struct {
        const char* name;
        std::function<Sheet*()> open;
        std::function<void(Sheet*)> act;
        QString said;
    } cases[] = {
        {"no notification settings program", [&] { return settingsOn(3); },
         [&](Sheet* s) { clickOn(s, u"시스템 알림 설정 열기"_s); },
         u"알림 설정 프로그램을 찾지 못함 (gnome-control-center, systemsettings)"_s},
        {"a notification settings program that fails to start",
         [&] {
             // The file is found as a program because it is executable, but starting it fails
             // because its interpreter does not exist.
             test::writeFile(failing, "#!/nonexistent/interpreter\n", 0755);
             return settingsOn(3);
         },
         [&](Sheet* s) { clickOn(s, u"시스템 알림 설정 열기"_s); },
         u"알림 설정을 열지 못함 · "_s + failing},
        {"start at login that cannot be written",
         [&] {
             // A plain file stands where the folder should be, so creating the folder fails
             // whatever rights the user has.
             test::writeFile(autostart, "not a folder", 0644);
             return settingsOn(0);
         },
         [](Sheet* s) {
             for (QCheckBox* box : s->panel()->findChildren<QCheckBox*>())
                 if (box->text() == T(u"로그인하면 위젯 켜기"_s)) box->setChecked(true);
         },
         u"자동 시작 폴더를 만들지 못함"_s},
        {"the billing scope without a terminal",
         [&] {
             terminalStarts = false;
             return settingsOn(5);
         },
         [&](Sheet* s) { clickOn(s, u"결제 권한 추가 (터미널)"_s); }, u"터미널을 찾지 못함"_s},
        {"members fetched again", [&] { return settingsOn(5); },
         [&](Sheet* s) { clickOn(s, u"구성원 새로 받기"_s); },
         u"구성원·초대 목록 다시 받는 중 (1~2분)"_s},
        {"the data folder with nothing to open it", [&] { return settingsOn(6); },
         [&](Sheet* s) { clickOn(s, u"데이터 폴더 열기"_s); },
         u"데이터 폴더를 열지 못함 · "_s + tilde(stateDir)},
        {"the data folder not there", [&] { return settingsOn(6); },
         [&](Sheet* s) {
             // The folder is moved away only after the dialog has opened, so just the button meets
             // the missing folder. The loop below moves it back.
             ASSERT_TRUE(QDir().rename(stateDir, away));
             clickOn(s, u"데이터 폴더 열기"_s);
         },
         u"폴더가 없음 · "_s + tilde(stateDir)},
        {"profile pictures fetched again", [&] { return settingsOn(6); },
         [&](Sheet* s) { clickOn(s, u"프로필 사진 다시 받기"_s); },
         u"프로필 사진을 다시 받는 중"_s},
        {"the guide's sign-in without a terminal",
         [&] {
             terminalStarts = false;
             w->showOnboarding(1);
             return guide();
         },
         [&](Sheet* s) { clickOn(s, u"GitHub 로그인 (터미널)"_s); }, u"터미널을 찾지 못함"_s},
    };
    // Whole: every character drawn, inside the dialog and clear of its buttons.
    const auto shownWhole = [](Sheet* s, const QString& said) {
        // Hidden labels are ignored, so a message that was set but never shown counts as not said.
        Label* message = nullptr;
        for (Label* l : s->panel()->findChildren<Label*>())
            if (l->isVisibleTo(s->panel()) && l->text() == said) message = l;
        if (!message) {
            ADD_FAILURE() << "not said in the dialog";
            return;
        }
        // Wrapping can drop the space at a line break, so spaces are removed on both sides. A
        // shortened text still fails, since its letters would differ.
        EXPECT_EQ(message->shownLines().join(QString()).remove(u' '), QString(said).remove(u' '));
        const QRect at(message->mapTo(s->panel(), QPoint(0, 0)), message->size());
        EXPECT_TRUE(s->panel()->rect().contains(at));
        for (FilledButton* b : s->panel()->findChildren<FilledButton*>()) {
            // Label and buttons have different parents. Both are mapped to the panel's coordinates
            // before their rectangles are compared.
            const QRect button(b->mapTo(s->panel(), QPoint(0, 0)), b->size());
            EXPECT_FALSE(b->isVisibleTo(s->panel()) && button.intersects(at))
                << b->label()->text().toStdString();
        }
    };
    for (const bool english : {false, true}) {
        test::Language language(english);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (english ? " (English)" : ""));
            // Some cases turn the terminal off, so it is turned on again before each one.
            terminalStarts = true;
            Sheet* s = c.open();
            ASSERT_NE(s, nullptr);
            c.act(s);
            // Translated here and not in the table, because the language is chosen by the loop
            // around the cases.
            const QString said = T(c.said);
            // A folder's opener answers from the event loop.
            EXPECT_TRUE(
                test::waitFor([&] { return s->message() && s->message()->text() == said; }));
            EXPECT_EQ(Sheet::current(), s) << "the dialog stays";
            // The window's own footer must not carry the sentence as well, since the dialog hides
            // it.
            EXPECT_NE(test::probe(w).footer()->text(), said) << "said under the dialog";
            shownWhole(s, said);
            s->close(CloseReason::Dismissed);
            test::flushDeletes();
            // The files planted by a case are removed even if this case made none, as removing an
            // absent file does no harm.
            QFile::remove(failing);
            QFile::remove(autostart);
            if (QFileInfo::exists(away)) {
                // The folder may have been made again while the real one was away. It is deleted
                // first, so the rename has a free name to move to.
                QDir(stateDir).removeRecursively();
                ASSERT_TRUE(QDir().rename(away, stateDir));
            }
        }
    }
}

// The notification settings program found is started with the page to open.
TEST_F(SettingsTest, NotificationSettingsProgramOpensItsPage) {
    test::EnvScope scope;
    QTemporaryDir bin;
    scope.set("PATH", QFile::encodeName(bin.path()));
    if (findExecutable(u"gnome-control-center"_s))
        GTEST_SKIP() << "a settings program is installed in a fixed folder";
    const QString log = bin.path() + u"/log"_s;
    test::writeFile(bin.path() + u"/systemsettings"_s,
                    "#!/bin/sh\necho \"$@\" > '" + QFile::encodeName(log) + "'\n", 0755);
    defaults().set(u"settingsSection"_s, 3);
    w->showSettings();
    w->settingAction(SettingAction::OpenBannerSettings, QJsonValue());
    // The program runs as a separate process, so the log appears some time later. The newline at
    // the end comes from echo.
    ASSERT_TRUE(test::waitFor([&] { return test::readFile(log) == "kcm_notifications\n"; }));
    EXPECT_NE(settings(), nullptr) << "the dialog stays";
}

TEST_F(SettingsTest, AgentDialogsOpenFromTheWindow) {
    // The dialogs are opened one after another without closing any, so each call must also replace
    // the sheet before it.
    w->showEnv();
    EXPECT_NE(qobject_cast<InfoSheet*>(Sheet::current()), nullptr);
    w->addHarness();
    EXPECT_NE(qobject_cast<FormSheet*>(Sheet::current()), nullptr);
    w->showAccount();
    EXPECT_NE(qobject_cast<InfoSheet*>(Sheet::current()), nullptr);
    // An id and a name are enough to open the agent's dialog. The other fields keep their
    // defaults.
    AgentInfo a;
    a.id = u"s1"_s;
    a.name = u"agent"_s;
    w->showAgent(a);
    EXPECT_NE(qobject_cast<InfoSheet*>(Sheet::current()), nullptr);
    // The AI tab's buttons close the settings before their dialog opens.
    defaults().set(u"settingsSection"_s, 4);
    w->showSettings();
    w->settingAction(SettingAction::ShowEnv, QJsonValue());
    EXPECT_NE(qobject_cast<InfoSheet*>(Sheet::current()), nullptr);
}

} // namespace
} // namespace quill
