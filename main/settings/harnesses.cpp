/*
 * Turns the add-harness form into a definition, merges it into a JSON file of custom harnesses,
 * and works out what the default picker shows. A save passes from harnessFromForm to
 * saveCustomHarness, which reads the file through readCustomFile, merges with withHarness and
 * writes the whole list back. The id made by harnessId is the key for merging and for the picker's
 * selection. Nothing is cached between calls, so each save starts from what is on disk.
 */
#include "harnesses.h"

#include "foundation/i18n.h"
#include "foundation/jsonwriter.h"
#include "foundation/process.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace quill {

// "My  Tool 2" becomes "my-tool-2". Names that differ only in case or punctuation get the same id,
// so saving one replaces the other in withHarness.
QString harnessId(const QString& name) {
    static const QRegularExpression re(u"[^a-z0-9]+"_s);
    QString id = name.toLower();
    id.replace(re, u"-"_s);
    return id;
}

QList<HarnessDef> withHarness(const QList<HarnessDef>& list, const HarnessDef& def) {
    QList<HarnessDef> out;
    for (const HarnessDef& h : list)
        if (h.id != def.id) out.append(h);
    out.append(def);
    return out;
}

HarnessForm harnessFromForm(const QMap<QString, QString>& values) {
    const QString name = values.value(u"name"_s), bin = values.value(u"bin"_s);
    if (name.isEmpty() || bin.isEmpty()) return {std::nullopt, u"이름과 실행 파일은 꼭 적어 줘"_s};
    const QString cmd = values.value(u"new"_s), resume = values.value(u"resume"_s);
    // Without a command for new sessions the bare executable is used. An empty resume command is
    // stored as none, not as an empty string.
    HarnessDef def{harnessId(name),
                   name,
                   bin,
                   cmd.isEmpty() ? bin : cmd,
                   resume.isEmpty() ? Opt<QString>() : Opt<QString>(resume),
                   true};
    return {def, QString()};
}

CustomFile readCustomFile(const QString& path) {
    if (const Opt<QByteArray> bytes = readOwnedFile(path, harnessFileBytes)) {
        auto decoded = decodeHarnesses(*bytes);
        if (!decoded.value) return {CustomFile::State::Undecodable, {}};
        QList<HarnessDef> rows = std::move(*decoded.value);
        // The flag is set here for every row, so it does not depend on what the file says.
        for (HarnessDef& h : rows)
            h.custom = true;
        return {CustomFile::State::Read, rows};
    }
    // The read above gives no reason when it fails, so a missing file is told apart here. lstat
    // does not follow links: a dangling link still counts as present and is refused. Only ENOENT
    // means missing; another error, such as a folder that may not be searched, is refused too.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 && errno == ENOENT)
        return {CustomFile::State::Missing, {}};
    return {CustomFile::State::Untrusted, {}};
}

Opt<QString> saveCustomHarness(const QString& path, const HarnessDef& def) {
    const CustomFile current = readCustomFile(path);
    switch (current.state) {
    case CustomFile::State::Untrusted:
        return u"harnesses.json 이 링크이거나 다른 사람도 고칠 수 있는 파일이라 그대로 둠 · "
               u"직접 확인한 뒤 다시 추가"_s;
    case CustomFile::State::Undecodable:
        return u"harnesses.json 을 읽을 수 없어 그대로 둠 · 고치거나 지운 뒤 다시 추가"_s;
    // A missing file has no rows, so the first save creates it with this one definition.
    default:
        break;
    }
    QJsonArray rows;
    for (const HarnessDef& h : withHarness(current.rows, def))
        rows.append(encodeHarness(h));
    const QByteArray bytes = jsonText(rows);
    // The write returns an error text on failure and none on success.
    if (const Opt<QString> err = writePrivateFile(path, bytes))
        return u"harnesses.json 을 저장하지 못함: "_s + verbatim(*err);
    return std::nullopt;
}

QString addedMessage(const QString& name, bool found) {
    return verbatim(name) + (found ? u" 추가 · 새 세션 하네스로 고를 수 있음"_s
                                   : u" 추가 · 실행 파일을 아직 못 찾음"_s);
}

QString harnessPrefKey(const QString& key) {
    return key.isEmpty() ? u"harness.default"_s : u"harness."_s + key;
}

int pickerIndex(const QList<HarnessChoice>& installed, const QString& current) {
    if (installed.isEmpty()) return -1;
    for (qsizetype i = 0; i < installed.size(); ++i)
        if (installed[i].id == current) return int(i);
    // A preference naming a harness that is no longer installed falls back to the first segment.
    return 0;
}

HarnessPickerLook harnessPickerLook(const QList<HarnessChoice>& installed, const QString& current) {
    if (installed.isEmpty()) return {{u"설치된 도구 없음"_s}, -1, false};
    HarnessPickerLook out;
    for (const HarnessChoice& h : installed)
        out.labels << h.name;
    out.selected = pickerIndex(installed, current);
    out.enabled = true;
    return out;
}

} // namespace quill
