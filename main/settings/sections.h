#pragma once

#include "foundation/colors.h"
#include "foundation/records.h"

#include <QList>
#include <QString>

// What an information dialog of this folder shows, as plain data: the
// builders decide it without a display, the dialogs turn it into views.
namespace quill {

struct PairRow {
    QString key;
    QString value;
    Opt<SysColor> color{};
    bool operator==(const PairRow&) const = default;
};

struct ChipRow {
    QString text;
    SysColor color = SysColor::Gray;
    Opt<QString> tip{};
    bool operator==(const ChipRow&) const = default;
};

struct LinkEntry {
    QString title;
    QString detail;
    SysColor color = SysColor::Gray;
    QString url;
    bool operator==(const LinkEntry&) const = default;
};

// The controls a dialog embeds; the view makes them.
enum class ControlId {
    None,
    AddHarness,    // opens the custom harness form
    HarnessPicker, // the harness choice for `pickerKey` ("" the default)
    BillingScope,  // asks gh for the user scope in a terminal
};

struct InfoSection {
    enum class Kind { Pairs, Chips, Control, Note, Links };
    Kind kind = Kind::Note;
    QString title{};
    QList<PairRow> pairs{};
    QList<ChipRow> chips{};
    QList<LinkEntry> links{};
    // A control's note, or the text of a note.
    QString note{};
    ControlId control = ControlId::None;
    QString pickerKey{};

    bool operator==(const InfoSection&) const = default;

    static InfoSection pairsOf(const QString& title, const QList<PairRow>& rows) {
        return {Kind::Pairs, title, rows};
    }
    static InfoSection chipsOf(const QString& title, const QList<ChipRow>& chips) {
        return {Kind::Chips, title, {}, chips};
    }
    static InfoSection linksOf(const QString& title, const QList<LinkEntry>& links) {
        return {Kind::Links, title, {}, {}, links};
    }
    static InfoSection controlOf(const QString& title, const QString& note, ControlId id,
                                 const QString& key = QString()) {
        return {Kind::Control, title, {}, {}, {}, note, id, key};
    }
    static InfoSection noteOf(const QString& text) { return {Kind::Note, {}, {}, {}, {}, text}; }
};

// A dialog's header.
struct SheetHead {
    QString symbol;
    SysColor color = SysColor::Gray;
    QString title;
    QString subtitle;
    bool operator==(const SheetHead&) const = default;
};

// Lists with nothing in them are not shown.
void appendShown(QList<InfoSection>& out, const InfoSection& s);

// Ascending by Unicode scalar values, not by locale or UTF-16 units.
bool scalarOrder(const QString& a, const QString& b);

} // namespace quill
