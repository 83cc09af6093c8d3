// Stand-in for the translation layer until it lands; text tests pass the
// language explicitly.
#include "foundation/i18n.h"

namespace quill::I18n {
bool en() {
    return false;
}
} // namespace quill::I18n
