/*
 * Turns a tab's index and a title or row key into a fold key, and keeps the set of such keys in
 * the preferences. A toggle goes through readFolds, toggledFolds and foldList in turn and writes
 * the whole list back. The rest picks the text and symbol for a document without rows.
 */
#include "folds.h"

#include "foundation/defaults.h"

#include <QJsonArray>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

namespace {
const QString storeKey = u"foldedSections"_s;
}

QString panelFoldKey(Tab tab, const QString& title) {
    return QString::number(tabIndex(tab)) + u'|' + title;
}

QString sectionFoldKey(Tab tab, const QString& title) {
    return QString::number(tabIndex(tab)) + u"|s|"_s + title;
}

QString threadFoldKey(Tab tab, const QString& rowKey) {
    return QString::number(tabIndex(tab)) + u"|t|"_s + rowKey;
}

QSet<QString> foldSet(const QJsonValue& stored) {
    if (!stored.isArray()) return {};
    QSet<QString> out;
    for (const QJsonValue& v : stored.toArray()) {
        // One entry that is not a text voids the whole list: ["a", 1] gives an empty set, not {a}.
        if (!v.isString()) return {};
        out.insert(v.toString());
    }
    return out;
}

QStringList foldList(const QSet<QString>& set) {
    QStringList out(set.begin(), set.end());
    std::sort(out.begin(), out.end());
    return out;
}

QSet<QString> toggledFolds(QSet<QString> set, const QString& key, const Opt<QStringList>& all) {
    if (!all) {
        if (!set.remove(key)) set.insert(key);
        return set;
    }
    // Read before the loop, which may remove the clicked key itself. With {a, c}, key a and the
    // list a, b, the result is {c}; starting from {c} it is {a, b, c}.
    const bool wasIn = set.contains(key);
    for (const QString& k : *all) {
        if (wasIn)
            set.remove(k);
        else
            set.insert(k);
    }
    return set;
}

QSet<QString> readFolds() {
    return foldSet(defaults().object(storeKey));
}

void storeFoldToggle(const QString& key, const Opt<QStringList>& all) {
    // Starts from the set as stored now, so a toggle stored since the last render is kept.
    defaults().set(storeKey,
                   QJsonArray::fromStringList(foldList(toggledFolds(readFolds(), key, all))));
}

bool foldsAll(Qt::KeyboardModifiers modifiers) {
    return modifiers.testAnyFlags(Qt::AltModifier | Qt::ShiftModifier);
}

QString emptyText(Tab tab) {
    switch (tab) {
    case Tab::Inbox:
        return u"새 알림 없음"_s;
    case Tab::Sent:
        return u"보낸 것 없음"_s;
    case Tab::Team:
        return u"최근 팀원 활동 없음"_s;
    case Tab::Agents:
        return u"최근 7일 에이전트 기록 없음"_s;
    case Tab::Commits:
        return u"최근 7일 AI 커밋 없음"_s;
    case Tab::Projects:
        break;
    }
    return u"프로젝트 없음"_s;
}

QString filteredEmptyText() {
    return u"조건에 맞는 항목 없음"_s;
}

QString preparingText() {
    return u"불러오는 중…"_s;
}

QString emptySymbol(bool filtered) {
    return filtered ? u"line.3.horizontal.decrease.circle"_s : u"checkmark.circle"_s;
}

} // namespace quill
