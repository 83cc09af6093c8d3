/*
 * Holds unsent form inputs in one process-wide map and decides whether a closing form left
 * anything to keep.
 */
#include "drafts.h"

namespace quill {

Opt<Draft> draftToKeep(const Draft& opened, const Draft& now) {
    // A key absent from `opened` reads as an empty string, so a blank extra input is no change.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value() != opened.value(it.key())) return now;
    return std::nullopt;
}

Drafts& Drafts::shared() {
    static Drafts drafts;
    return drafts;
}

void Drafts::keep(const QString& key, const Opt<Draft>& draft) {
    if (draft)
        drafts_.insert(key, *draft);
    else
        drafts_.remove(key);
}

Opt<Draft> Drafts::find(const QString& key) const {
    const auto it = drafts_.constFind(key);
    if (it == drafts_.cend()) return std::nullopt;
    return *it;
}

} // namespace quill
