#pragma once

#include "kit/menu.h"

#include <QStringList>
#include <gtest/gtest.h>

// What a test reads of a menu built as a list of entries.
namespace quill::test {

enum class Marks { Plain, Marked };

// Titles of a menu's entries in order, "---" for a separator. Marked also
// tells what else an entry is: "# " before a header, "[x] " before a
// checked entry, "(off) " before a disabled one, "> " before a submenu.
inline QStringList titles(const Menu& m, Marks marks = Marks::Marked) {
    QStringList out;
    for (const MenuEntry& e : m) {
        if (e.separator) {
            out << QStringLiteral("---");
            continue;
        }
        if (marks == Marks::Plain) {
            out << e.title;
            continue;
        }
        if (e.header) {
            out << QStringLiteral("# ") + e.title;
            continue;
        }
        QString mark;
        if (e.checked) mark += QStringLiteral("[x] ");
        if (!e.enabled) mark += QStringLiteral("(off) ");
        if (e.isSubmenu) mark += QStringLiteral("> ");
        out << mark + e.title;
    }
    return out;
}

// The entry with that title, separators and headers aside; a failure and
// an empty entry when there is none.
inline const MenuEntry& entry(const Menu& m, const QString& title) {
    for (const MenuEntry& e : m)
        if (!e.separator && !e.header && e.title == title) return e;
    ADD_FAILURE() << "no entry " << title.toStdString();
    static const MenuEntry none;
    return none;
}

// Runs the entry with that title; false when there is none to run.
inline bool choose(const Menu& m, const QString& title) {
    for (const MenuEntry& e : m)
        if (!e.separator && !e.header && e.title == title && e.action) {
            e.action();
            return true;
        }
    return false;
}

} // namespace quill::test
