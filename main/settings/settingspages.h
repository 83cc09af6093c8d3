#pragma once

#include "foundation/harness.h"
#include "foundation/process.h"
#include "foundation/records.h"
#include "settings/signin.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The pages of the settings dialog and of the first-run guide as plain data:
// what each control shows and what its change does. The view turns the list
// into controls; the window carries out the actions.
namespace quill {

// Where a control's value goes when the user changes it.
enum class SettingStore {
    None,   // the action alone
    Global, // the plain key, no look refresh
    Look,   // the window's key, then a full look refresh
    Light,  // the window's key, then the light look refresh
};

// What follows a change or a click beyond storing the value.
enum class SettingAction {
    None,
    Relaunch,         // language index
    LoginItem,        // start at login on or off
    ResetLook,        // the look keys back to their defaults
    ResetFrame,       // the frame keys and "autoHeight" back to their defaults
    Shape,            // window shape index
    Lock,             // lock on or off
    IdleDim,          // after the dimming box changed: treat the pointer as inside
    Width,            // the width slider moved
    WriteToolPrefs,   // after "autoDeliver" changed
    AddHarness,       // closes the dialog, opens the harness form
    ShowEnv,          // closes the dialog, opens the agent environment
    BillingScope,     // types the billing scope command into a terminal
    RefetchTeam,      // collects the team again
    ShowAccount,      // closes the dialog, opens the GitHub status
    OpenDataFolder,   // shows the state folder
    RefetchAvatars,   // deletes the avatars, collects again
    ReplayOnboarding, // closes the dialog, opens the guide
    OpenBannerSettings,
    InstallGh, // types the install line into a terminal
    LoginGh,   // types the login line
    RefreshGh, // types the scope refresh line
    Recheck,   // builds the guide's page again
};

// A label filled in later by an answer that arrives after the page is built.
enum class SettingQuery {
    None,
    Permission,  // the notification service
    TokenScopes, // `gh auth status`, the scopes line of the GitHub tab
    GhStatus,    // `gh auth status -h HOST`, the guide's two labels: status ...
    GhScopes,    // ... and scopes
};

enum class SliderFormat { Percent, Point };

struct SettingButton {
    QString title;
    bool primary = false;
    SettingAction action = SettingAction::None;
    bool operator==(const SettingButton&) const = default;
};

struct SettingItem {
    enum class Kind {
        Heading,
        Note,
        Seg,     // a row with a segmented control
        Check,   // a check box across the page
        Slider,  // a row with a slider and its value
        Buttons, // a row of buttons
        Pairs,   // key and value lines
        Accent,  // a row with the accent colour pop-up
        Harness, // a row with the harness picker for `key`
        Status,  // a row with a label
        Intro,   // the guide's first page: icon and two-line title
    };
    Kind kind = Kind::Note;
    // A heading's or a note's text, a row's label, a check box's title.
    QString text{};
    // The preference written (without the window prefix), or the harness
    // picker's project key.
    QString key{};
    SettingStore store = SettingStore::None;
    SettingAction action = SettingAction::None;
    QStringList choices{};
    int selected = 0;
    bool on = false;
    double value = 0;
    double min = 0;
    double max = 1;
    SliderFormat format = SliderFormat::Percent;
    QList<SettingButton> buttons{};
    QList<QPair<QString, QString>> pairs{};
    // A status row's text before (or instead of) its answer, and the query
    // that replaces it.
    LabelText label{};
    double labelSize = 12.5;
    SettingQuery query = SettingQuery::None;
    // The row's height.
    double h = 24;
    bool operator==(const SettingItem&) const = default;
};

// Everything a page shows, gathered by the window.
struct SettingsInput {
    // The stored preferences by their plain keys.
    QJsonObject prefs{};
    // This window's own values.
    int dockSide = 1;
    int mode = 0;
    bool locked = false;
    bool autoHeight = true;
    double width = 448;
    double minW = 240;
    double maxW = 820;
    // Start at login: none when the state cannot be read.
    Opt<bool> loginItem{};
    // The feed's team lists; none before the feed loaded.
    Opt<int> members{};
    Opt<int> adminRepos{};
    int pendingInvites = 0;
    QString me{};
    // remaining, limit of the core rate; none before account.json loaded.
    Opt<QPair<qint64, qint64>> rate{};
    // The state folder with the home abbreviated.
    QString dataFolder{};
    // The application's version ("" when unknown) and the build date text.
    QString version{};
    QString buildDate{};
    bool ghFound = true;
    QList<HarnessChoice> installed{};
    bool hookRegistered = false;
};

// Where a page of `width` puts a row: its label from the left margin, then
// its control.
inline constexpr double pageMargin = 24;
inline constexpr double rowLabelWidth = 158;
inline constexpr double rowControlX = 190;
inline constexpr double rowControlWidth(double width) {
    return width - rowControlX - 28;
}

// The seven tab titles.
const QStringList& settingsTabNames();
// The stored last tab clamped to the tabs there are.
int clampSection(qint64 stored);
// The page for a section: 0 to 5 the tabs, 100 to 104 the guide, anything
// else the advanced tab.
QList<SettingItem> settingsPage(int section, const SettingsInput& in);

// 0.8 → "80%": rounded half away from zero.
QString percentText(double x);
// 448.7 → "448pt": truncated towards zero.
QString pointText(double x);
QString sliderText(SliderFormat format, double x);
// Slider steps per unit of value: fine enough that a tenth of a point (and
// a thousandth of a fraction) can be chosen.
int sliderScale(SliderFormat format);

// The settings page area for a visible screen height; none: no screen.
double settingsScrollHeight(const Opt<double>& visibleHeight);
// The guide's page area.
double guidePageHeight(const Opt<double>& visibleHeight);

// Whether the agent CLI's settings file mentions the hook: a regular file
// of at most 1 MiB only, read as text, never parsed.
bool hookRegistered(const QString& settingsFile);
inline constexpr qint64 hookFileLimit = 1024 * 1024;

// The guide's page 101 without gh: the status and the scopes text.
LabelText ghMissingStatus();

// The program that opens the desktop's notification settings, with its
// arguments: GNOME's, else KDE's; none when neither is installed.
Opt<QStringList> bannerSettingsCommand(const ProgramFinder& find);
QString noBannerSettingsText();
QString bannerSettingsFailedText(const QString& program);
// The data folder could not be shown: no program opens folders.
QString dataFolderFailedText(const QString& folder);

// Pending invitations: distinct logins of invitations that have not expired.
int pendingInviteCount(const QList<Invite>& invites);

} // namespace quill
