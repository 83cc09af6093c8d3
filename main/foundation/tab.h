#pragma once

#include <QtGlobal>
#include <array>
#include <optional>

namespace quill {

// The window's tabs, in the order the tab bar shows them. Preferences, the
// command file and Ctrl+number keep a tab as its position in this order.
enum class Tab { Inbox, Sent, Team, Agents, Commits, Projects };

inline constexpr int tabCount = 6;
inline constexpr std::array<Tab, tabCount> allTabs{Tab::Inbox,  Tab::Sent,    Tab::Team,
                                                   Tab::Agents, Tab::Commits, Tab::Projects};

inline constexpr int tabIndex(Tab tab) {
    return int(tab);
}

// The tab at a stored or typed position; none outside the bar.
inline constexpr std::optional<Tab> tabAt(qint64 index) {
    if (index < 0 || index >= tabCount) return std::nullopt;
    return Tab(index);
}

// The tabs built from the GitHub feed; the others come from local files.
inline constexpr bool isFeedTab(Tab tab) {
    return tab == Tab::Inbox || tab == Tab::Sent || tab == Tab::Team;
}

} // namespace quill
