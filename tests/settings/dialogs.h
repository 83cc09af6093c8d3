#pragma once

#include "kit/buttons.h"
#include "kit/sheet.h"
#include "kit/view.h"

#include <QStringList>

// Finding the parts of a built dialog by what they show.
namespace quill::test {

inline FilledButton* buttonTitled(Sheet* s, const QString& title) {
    for (FilledButton* b : s->body()->findChildren<FilledButton*>())
        if (b->label()->text() == title) return b;
    return nullptr;
}

// The footer's button titles, left to right.
inline QStringList footerTitles(Sheet* s) {
    QList<FilledButton*> list =
        s->body()->findChildren<FilledButton*>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(list.begin(), list.end(),
              [](FilledButton* a, FilledButton* b) { return a->x() < b->x(); });
    QStringList out;
    for (FilledButton* b : list)
        out << b->label()->text();
    return out;
}

inline bool showsText(Sheet* s, const QString& text) {
    for (Label* l : s->body()->findChildren<Label*>())
        if (l->text() == text) return true;
    return false;
}

} // namespace quill::test
