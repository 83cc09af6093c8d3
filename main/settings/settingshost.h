#pragma once

#include "foundation/tab.h"
#include "kit/menu.h"
#include "kit/windowhost.h"

#include <QList>

class QWidget;

namespace quill {

// What the settings and first-run dialogs ask of their window: built pages
// are widgets, so it is the UI's side. The widget implements it; the
// dialogs hold it weakly through hostObject().
class SettingsHost : public virtual WindowHost {
public:
    // One page of the settings dialog (sections 0 to 6) or of the first-run
    // guide (100 to 104), `width` wide.
    virtual QWidget* settingsSection(int section, double width) = 0;
    // Keeps the callbacks of the current page's controls alive; emptied when
    // a page is built and when the dialog closes.
    virtual QList<Bind*>& binds() = 0;
    // Copies the preferences the outside tools read into their file.
    virtual void writeToolPrefs() = 0;
    virtual void switchTab(Tab tab) = 0;
};

} // namespace quill
