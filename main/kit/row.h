#pragma once

#include "foundation/records.h"
#include "kit/menu.h"
#include "kit/style.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <variant>

class QMouseEvent;
class QWidget;

// What one feed card shows and does. Row builders fill it; the card view
// and the render pipeline read it.
namespace quill {

class CardView;

// The badge at a card's leading edge.
struct Leading {
    // The person's avatar with a small round status badge.
    struct Avatar {
        Opt<QString> login{};
        QString badge{};
        Tint badgeColor{};
    };
    // A symbol on a tinted round background.
    struct Symbol {
        QString name{};
        Tint color{};
    };
    // A short text on a filled rounded square.
    struct Letter {
        QString text{};
        Tint color{};
    };

    Leading(Avatar a) : value(std::move(a)) {}
    Leading(Symbol s) : value(std::move(s)) {}
    Leading(Letter l) : value(std::move(l)) {}

    std::variant<Avatar, Symbol, Letter> value;
};

struct RowChip {
    QString text{};
    Tint color{};
};

struct RowSegment {
    double fraction = 0;
    Tint color{};
};

// A quick action: an empty title makes an icon-only pill. The callback gets
// the pressed pill, to anchor a pop-up menu on.
struct RowAction {
    QString title{};
    QString symbol{};
    std::function<void(QWidget* pill)> run{};
};

class Row;
using RowRef = std::shared_ptr<Row>;

// Shared by the pipeline's pending rectangles, the card and the callbacks
// that capture it, so it is only ever held through RowRef.
class Row final {
public:
    Row(QString key, QString project, Leading leading, QString meta, QString title)
        : key(std::move(key)), project(std::move(project)), leading(std::move(leading)),
          meta(std::move(meta)), title(std::move(title)) {}

    const QString key;
    QString project;
    Leading leading;
    QString meta;
    QString title;
    Opt<QString> body{};
    Opt<QDateTime> date{};
    QList<RowChip> chips{};
    QList<RowSegment> progress{};
    Opt<QString> progressText{};
    QList<RowRef> children{};
    bool unread = false;
    bool dim = false;
    bool showProject = true;
    bool selected = false;
    QMap<QString, QString> facets{};
    QSet<QString> flags{};
    QString haystack{};
    qint64 weight = 0;
    // Read at the moment of the click or the menu request, not when the card is built.
    std::function<void(CardView* card, QMouseEvent* event)> open{};
    std::function<Menu()> menu{};
    QList<RowAction> actions{};
};

// The avatar file the collector saved for a login, when there is one.
Opt<QString> avatarFile(const QString& login);

} // namespace quill
