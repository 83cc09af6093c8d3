#pragma once

#include "foundation/records.h"

#include <QMap>
#include <QString>

// What was typed and chosen in a form that closed without sending, kept per
// form and item while the program runs: opening the same form for the same
// item brings it back, so Escape never throws typed text away.
namespace quill {

// An input's name to its text or chosen value.
using Draft = QMap<QString, QString>;

// The draft worth keeping when a form closes unsent: its inputs when any
// differs from what the form opened with; none when nothing was typed or
// chosen (or all was put back).
Opt<Draft> draftToKeep(const Draft& opened, const Draft& now);

// The process's drafts, by a key naming the form and its item.
class Drafts final {
public:
    static Drafts& shared();
    // Keeps the draft under `key`; none forgets the key.
    void keep(const QString& key, const Opt<Draft>& draft);
    Opt<Draft> find(const QString& key) const;
    void drop(const QString& key) { keep(key, std::nullopt); }
    void clear() { drafts_.clear(); }
    qsizetype size() const { return drafts_.size(); }

private:
    QMap<QString, Draft> drafts_;
};

} // namespace quill
