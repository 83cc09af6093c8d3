#pragma once

#include "kit/sheet.h"
#include "settings/settingspages.h"

#include <QJsonValue>
#include <QMap>
#include <QPointer>
#include <functional>

namespace quill {

class Bind;
class FilledButton;
class Label;
class SegmentedControl;
class SettingsHost;

// What the controls of a page call back.
struct PageHandlers {
    // A control changed: the index, Boolean or number it now holds.
    std::function<void(const SettingItem&, const QJsonValue&)> changed;
    std::function<void(SettingAction)> clicked;
};

struct BuiltPage {
    Flipped* view = nullptr;
    // The labels an answer fills in later, by their query.
    QMap<SettingQuery, QPointer<Label>> labels;
    // The buttons by what they do, for an answer that takes some away.
    QMap<SettingAction, QPointer<FilledButton>> buttons;
};

// Lays the items out top to bottom `width` wide: labels at 24, controls at
// 190 and width − 218 wide. Every control's callback is kept in a Bind
// appended to `binds`.
BuiltPage buildSettingsPage(const QList<SettingItem>& items, double width, QList<Bind*>& binds,
                            const PageHandlers& handlers);

// Empties the list; the boxes go once the event that may run one is over.
void clearBinds(QList<Bind*>& binds);

// The settings dialog: seven tabs over a scrolling page.
class SettingsSheet final : public Sheet {
    Q_OBJECT
public:
    SettingsSheet(SettingsHost* host, int section);
    static const QStringList& names() { return settingsTabNames(); }
    static bool isSettings(Sheet* s) { return qobject_cast<SettingsSheet*>(s) != nullptr; }

    int section = 0;
    // Stores the tab and shows its page from the top.
    void load();
    void submit() override;
    void close(CloseReason reason) override;

    QScrollArea* sv() const { return sv_; }
    SegmentedControl* seg() const { return seg_; }

private:
    QScrollArea* sv_ = nullptr;
    SegmentedControl* seg_ = nullptr;
    HostRef<SettingsHost> host_;
};

} // namespace quill
