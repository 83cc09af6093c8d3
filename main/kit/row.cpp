#include "row.h"

#include "foundation/app.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace quill {

Opt<QString> avatarFile(const QString& login) {
    static const QRegularExpression unsafe(u"[^A-Za-z0-9_.-]"_s);
    const QString path =
        stateDir + u"/avatars/"_s + QString(login).replace(unsafe, u"_"_s) + u".png"_s;
    if (!QFileInfo::exists(path)) return std::nullopt;
    return path;
}

} // namespace quill
