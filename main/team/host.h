#pragma once

#include "foundation/snapshots.h"
#include "projects/tabstate.h"

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

namespace quill {

class SheetHost;

// What the member menu, the profile and the administration forms ask of
// their window. Closures hold it weakly (TeamRef) and do nothing once the
// window is gone.
class TeamHost {
public:
    virtual ~TeamHost() = default;
    // Lifetime guard, the same object as SheetHost's.
    virtual QObject* hostObject() = 0;
    // What the dialogs open over.
    virtual SheetHost* sheetHost() = 0;
    // Brings the window up when its panel is hidden.
    virtual void ensureShown() = 0;
    // A one-line message in the window's footer.
    virtual void flash(const QString& message) = 0;
    // Starts a collector run of that kind unless one is running.
    virtual void collect(const QString& kind) = 0;

    // The window's last decoded state files.
    virtual const Snapshots& snapshots() const = 0;
    // The signed-in login, "" until a feed named it.
    virtual QString me() const = 0;
    // The window's project scope: its own project, else the global selection.
    virtual Opt<QString> project() const = 0;
    // The tab's stored filter state; storing it does not redraw.
    virtual TabState state(int tab) const = 0;
    virtual void setState(const TabState& state, int tab) = 0;
    virtual void render(bool keepScroll) = 0;
    // The window's users-API answers by login; an empty object is a failed read.
    virtual QMap<QString, QJsonObject>& profiles() = 0;

    // The profile and the forms, as the window opens them.
    virtual void showProfile(const QString& login) = 0;
    virtual void assignForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    virtual void inviteForm(const Opt<QString>& login, const Opt<QString>& repo) = 0;
    virtual void permForm(const QString& login) = 0;
    virtual void branchForm(const QString& login) = 0;
    virtual void removeForm(const QString& login) = 0;
    virtual void cancelInviteForm(const QString& login) = 0;
};

// A weak handle on a host for closures that outlive the call that made them.
class TeamRef final {
public:
    TeamRef() = default;
    explicit TeamRef(TeamHost* host) : guard_(host ? host->hostObject() : nullptr), host_(host) {}
    // The host while its window exists, else null.
    TeamHost* get() const { return guard_ ? host_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }

private:
    QPointer<QObject> guard_;
    TeamHost* host_ = nullptr;
};

} // namespace quill
