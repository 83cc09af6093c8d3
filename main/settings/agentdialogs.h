#pragma once

#include "foundation/snapshots.h"
#include "settings/agentshost.h"
#include "settings/sections.h"

#include <QJsonObject>
#include <functional>

// The agent environment, agent detail, custom harness and GitHub status
// dialogs. Each shows its window first when it is hidden, replaces any open
// dialog and returns the new one.
namespace quill {

class FormSheet;
class InfoSheet;
class SegmentedControl;
class Sheet;
class SheetHost;

InfoSheet* showEnv(SheetHost* sheets, AgentsHost* host, const Snapshots& snap);
InfoSheet* showAgent(SheetHost* sheets, AgentsHost* host, const Snapshots& snap,
                     const AgentInfo& agent, const QString& me);
FormSheet* addHarness(SheetHost* sheets, AgentsHost* host);
InfoSheet* showAccount(SheetHost* sheets, AgentsHost* host, const Opt<QJsonObject>& account,
                       const QString& me);

// The harness for new sessions of `key` ("" the default), one segment per
// installed harness; a click stores the choice.
SegmentedControl* harnessPicker(const QString& key);

// Types `line` into a new terminal window for a button of `dialog`. Once a
// terminal opened, `opened` runs; when none did, that is said there, or in
// the window's footer once the dialog is gone (sayIn).
void typeInTerminal(const QString& line, Sheet* dialog, WindowHost* host,
                    std::function<void()> opened = {});
// What is said when no terminal opened: none found, or the ones tried.
QString terminalFailedText(const QStringList& tried);

} // namespace quill
