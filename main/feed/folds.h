#pragma once

#include "foundation/records.h"
#include "foundation/tab.h"

#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <Qt>

// What is folded: top panels and sections by their titles, and the threads
// whose older replies are unfolded, shared by every window.
namespace quill {

// "0|구성원": the panel is folded.
QString panelFoldKey(Tab tab, const QString& title);
// "0|s|오늘": the section is folded.
QString sectionFoldKey(Tab tab, const QString& title);
// "1|t|KEY": the thread shows all its replies.
QString threadFoldKey(Tab tab, const QString& rowKey);

// The stored list as a set; anything but a list of texts is empty.
QSet<QString> foldSet(const QJsonValue& stored);
// The set as it is stored: sorted ascending.
QStringList foldList(const QSet<QString>& set);
// One key flips; with `all`, every listed key takes the opposite of the
// clicked key's old state, and keys outside the list stay.
QSet<QString> toggledFolds(QSet<QString> set, const QString& key, const Opt<QStringList>& all);

// The preference "foldedSections", read and written whole.
QSet<QString> readFolds();
void storeFoldToggle(const QString& key, const Opt<QStringList>& all);

// A header click that folds or unfolds every section: Alt, or Shift, which
// window managers leave alone while they take Alt-drag.
bool foldsAll(Qt::KeyboardModifiers modifiers);

// What an empty tab says.
QString emptyText(Tab tab);
// What a tab says when its rows exist but the filters hide them all.
QString filteredEmptyText();
// What a tab says while its rows are still being built.
QString preparingText();
QString emptySymbol(bool filtered);

} // namespace quill
