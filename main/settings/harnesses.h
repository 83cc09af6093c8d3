#pragma once

#include "foundation/harness.h"
#include "foundation/records.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Custom harnesses: the id rule, the file they live in and the picker's choice.
namespace quill {

// Lower case; every run of characters other than a-z and 0-9 becomes "-".
QString harnessId(const QString& name);
// The list without the id, then the definition at the end.
QList<HarnessDef> withHarness(const QList<HarnessDef>& list, const HarnessDef& def);

// The form's values ("name", "bin", "new", "resume", already trimmed) as a
// definition, or the failure to show.
struct HarnessForm {
    Opt<HarnessDef> def{};
    QString error{};
};
HarnessForm harnessFromForm(const QMap<QString, QString>& values);

// What is in the custom harness file before it is rewritten. A file that
// is there but refused or unreadable is never replaced.
struct CustomFile {
    enum class State { Missing, Read, Untrusted, Undecodable };
    State state = State::Missing;
    QList<HarnessDef> rows{};
};
CustomFile readCustomFile(const QString& path);

// Adds the definition to the file at `path`; the failure text for the
// form, or none when it was saved.
Opt<QString> saveCustomHarness(const QString& path, const HarnessDef& def);

// The footer message once it is saved, by whether the executable is found.
QString addedMessage(const QString& name, bool found);

// The preference key the picker for `key` writes ("" the default).
QString harnessPrefKey(const QString& key);
// The segment shown selected: the first whose id is `current`, else the
// first; -1 without segments.
int pickerIndex(const QList<HarnessChoice>& installed, const QString& current);

// What the default-harness picker shows: a segment per installed harness,
// or, with none, one segment saying so that cannot be chosen.
struct HarnessPickerLook {
    QStringList labels{};
    int selected = -1;
    bool enabled = false;
    bool operator==(const HarnessPickerLook&) const = default;
};
HarnessPickerLook harnessPickerLook(const QList<HarnessChoice>& installed, const QString& current);

} // namespace quill
