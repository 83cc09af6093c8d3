/*
 * Keeps the list of pinned projects in the defaults and builds the project menu. togglePinProject
 * reads the stored list, flips one key, writes it back and returns the footer text. projectMenu
 * does not read the store: it takes pins, selection and login from its scope argument and shows
 * the pins first, then the other projects by latest activity. Its entries only call the host,
 * which does the selecting, pinning and opening.
 */
#include "projectmenu.h"

#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/style.h"
#include "projects/host.h"

#include <QJsonArray>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

const QString pinsKey = u"pinnedProjects"_s;

// A project's name is shown as it is: a folder's name is not interface text.
MenuEntry projectItem(const QString& key, bool checked, const QString& me,
                      std::function<void()> f) {
    MenuEntry e = rawItem(shortRepo(key, me), std::nullopt, std::move(f));
    e.checked = checked;
    e.image = dotImage(Tint(projectColor(key)));
    return e;
}

} // namespace

QStringList pinnedProjects() {
    const QJsonValue v = defaults().object(pinsKey);
    if (!v.isArray()) return {};
    QStringList out;
    for (const QJsonValue& e : v.toArray()) {
        // One element that is not a string voids the whole list, not just that element.
        if (!e.isString()) return {};
        out.append(e.toString());
    }
    return out;
}

QStringList togglePinned(QStringList pins, const QString& key) {
    // removeOne reports whether it found the key, so a single call both unpins and tells when to
    // append. A newly pinned project goes last.
    if (!pins.removeOne(key)) pins.append(key);
    return pins;
}

PinChange togglePinProject(const QString& key, const QString& me) {
    const QStringList pins = togglePinned(pinnedProjects(), key);
    defaults().set(pinsKey, QJsonArray::fromStringList(pins));
    PinChange out;
    out.pinned = pins.contains(key);
    out.flash = verbatim(shortRepo(key, me)) +
                (out.pinned ? u" 고정 · 프로젝트 탭과 고르기 메뉴 맨 위"_s : u" 고정 해제"_s);
    return out;
}

QStringList recentProjects(const ProjectStats& stats) {
    QStringList keys = stats.keys();
    // Sorting by key first fixes the order of ties, which the stable sort below then keeps: with a
    // and b undated and c dated, the result is c, a, b.
    std::sort(keys.begin(), keys.end());
    std::stable_sort(keys.begin(), keys.end(), [&stats](const QString& a, const QString& b) {
        const Opt<QDateTime>& x = stats[a].latest;
        const Opt<QDateTime>& y = stats[b].latest;
        // A dated project goes before an undated one; two undated ones compare as equal, as a
        // valid sort order requires.
        if (!y) return x.has_value();
        return x && *x > *y;
    });
    return keys;
}

Menu projectMenu(const ProjectStats& stats, const ProjectScope& scope, ProjectsHost* host) {
    HostRef guard(host);
    // Makes one callback per entry with its own copy of the key, since the callback can run after
    // the loop variable is gone.
    auto select = [guard, host](const Opt<QString>& p) {
        return [guard, host, p] {
            if (guard) host->selectProject(p);
        };
    };

    Menu m;
    m.append(
        menuItem(u"모든 프로젝트"_s, std::nullopt, !scope.project, true, select(std::nullopt)));
    m.append(separatorItem());

    if (!scope.pins.isEmpty()) {
        m.append(headerItem(u"고정한 프로젝트"_s));
        // Taken from the pins and not from the stats, so a pinned project without any records is
        // still offered.
        for (const QString& key : scope.pins)
            m.append(projectItem(key, scope.project == key, scope.me, select(key)));
        m.append(separatorItem());
        m.append(headerItem(u"최근 활동순"_s));
    }
    for (const QString& key : recentProjects(stats)) {
        // Already listed in the pinned section above.
        if (scope.pins.contains(key)) continue;
        m.append(projectItem(key, scope.project == key, scope.me, select(key)));
    }

    // Outside a project window the scope is the global selection.
    if (!scope.fixedProject && scope.project) {
        // Copied so that the callbacks below own the key and do not depend on scope, which is only
        // borrowed for this call.
        const QString p = *scope.project;
        const QString name = verbatim(shortRepo(p, scope.me));
        m.append(separatorItem());
        m.append(menuItem(name + (scope.pins.contains(p) ? u" 고정 해제"_s : u" 목록 위에 고정"_s),
                          u"pin"_s, false, true, [guard, host, p] {
                              if (guard) host->togglePinProject(p);
                          }));
        m.append(menuItem(name + u" 창 따로 띄워 고정"_s, u"rectangle.stack.badge.plus"_s, false,
                          true, [guard, host, p] {
                              if (guard) host->openProjectWindow(p);
                          }));
    }
    return m;
}

} // namespace quill
