#pragma once

#include "kit/sheet.h"

#include <QList>
#include <functional>
#include <variant>

// The read-only dialog: a header, a scrolling column of sections and the
// caller's footer buttons.
namespace quill {

// One message of a conversation; `when` is already formatted.
struct Msg {
    QString who;
    QString when;
    Opt<QString> badge;
    Tint color; // the badge's
    Opt<QString> sub;
    QString text;
};

// Labelled key/value rows in a box; a row with a colour gets a dot.
struct InfoPairs {
    struct Row {
        QString key;
        QString value;
        Opt<Tint> color;
    };
    QString title;
    QList<Row> rows;
};

// Wrapping chips in a box.
struct InfoChips {
    struct Chip {
        QString text;
        Tint color;
        Opt<QString> tip;
    };
    QString title;
    QList<Chip> chips;
};

// A control the caller built, with a note below it. The dialog takes the view.
struct InfoControl {
    QString title;
    QString note;
    QWidget* view = nullptr;
};

struct InfoNote {
    QString text;
};

// Rows that open an https address; that no browser opened one is said in
// the dialog, or in `window`'s footer once the dialog has closed.
struct InfoLinks {
    struct Row {
        QString title;
        QString detail;
        Tint color;
        QString url;
    };
    QString title;
    QList<Row> rows;
    WindowHost* window = nullptr;
};

// Rows that run a closure.
struct InfoActions {
    struct Row {
        QString title;
        QString detail;
        Tint color;
        std::function<void()> action;
    };
    QString title;
    QList<Row> rows;
};

struct InfoMessages {
    QString title;
    QList<Msg> messages;
};

using InfoPart =
    std::variant<InfoPairs, InfoChips, InfoControl, InfoNote, InfoLinks, InfoActions, InfoMessages>;

class InfoSheet final : public Sheet {
    Q_OBJECT
public:
    // `actions` are the footer buttons, left to right, with the caller's own
    // taps; `tall` raises the cap of the scrolling area.
    InfoSheet(SheetHost* widget, const QString& symbol, Tint color, const QString& title,
              const QString& sub, const QList<InfoPart>& parts, const QList<FilledButton*>& actions,
              bool tall = false);

    // The scrolling area's cap for a visible height (none without a screen).
    static double areaCap(Opt<double> visibleHeight, bool tall);
};

} // namespace quill
