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
#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>

class QMouseEvent;

// What one feed card shows and does. Row builders fill it; the card view
// and the render pipeline read it.
namespace quill {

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
// the pressed pill, to anchor a pop-up menu on; the model knows it as an
// object only.
struct RowAction {
    QString title{};
    QString symbol{};
    std::function<void(QObject* pill)> run{};
};

// A row's flags: a few short words in one small list, where a hash set
// would cost three allocations and a scattered lookup for each; the part
// of QSet's interface that rows need. Equal whatever the order.
class RowFlags final {
public:
    using const_iterator = QList<QString>::const_iterator;
    RowFlags() = default;
    RowFlags(std::initializer_list<QString> flags);
    RowFlags(const QSet<QString>& flags);

    void insert(const QString& flag);
    bool contains(QStringView flag) const;
    void remove(QStringView flag);
    bool isEmpty() const { return list_.isEmpty(); }
    qsizetype size() const { return list_.size(); }
    const_iterator begin() const { return list_.cbegin(); }
    const_iterator end() const { return list_.cend(); }
    const_iterator cbegin() const { return list_.cbegin(); }
    const_iterator cend() const { return list_.cend(); }
    friend bool operator==(const RowFlags& a, const RowFlags& b);

private:
    QList<QString> list_;
};

// A row's facets: a few (name, value) pairs in one small list, in name
// order as QMap keeps them; the part of QMap's interface that rows need.
class RowFacets final {
public:
    using Pair = std::pair<QString, QString>;
    class const_iterator {
    public:
        explicit const_iterator(QList<Pair>::const_iterator it) : it_(it) {}
        const QString& key() const { return it_->first; }
        const QString& value() const { return it_->second; }
        const QString& operator*() const { return it_->second; }
        const QString* operator->() const { return &it_->second; }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        QList<Pair>::const_iterator it_;
    };

    RowFacets() = default;
    RowFacets(std::initializer_list<Pair> facets);
    RowFacets(const QMap<QString, QString>& facets);

    const_iterator constFind(QStringView name) const;
    const_iterator cbegin() const { return const_iterator(list_.cbegin()); }
    const_iterator cend() const { return const_iterator(list_.cend()); }
    const_iterator begin() const { return cbegin(); }
    const_iterator end() const { return cend(); }
    const_iterator constEnd() const { return cend(); }
    QString value(QStringView name, const QString& fallback = {}) const;
    bool contains(QStringView name) const { return constFind(name) != cend(); }
    void insert(const QString& name, const QString& value);
    QString& operator[](const QString& name);
    bool isEmpty() const { return list_.isEmpty(); }
    qsizetype size() const { return list_.size(); }
    friend bool operator==(const RowFacets& a, const RowFacets& b) { return a.list_ == b.list_; }

private:
    // Sorted by name.
    QList<Pair> list_;
};

// The lower-cased text a search looks in: given as it is, or made the
// first time a search reads it, as most renders search nothing and the
// text repeats a row's longest fields. Reads as the text.
class Haystack final {
public:
    Haystack() = default;
    Haystack(QString text) : v_(std::move(text)) {}
    Haystack(std::function<QString()> make) : v_(std::move(make)) {}

    const QString& text() const;
    operator const QString&() const { return text(); }
    bool isEmpty() const { return text().isEmpty(); }
    bool contains(QStringView part) const { return text().contains(part); }

private:
    // The text, or what makes it until it is first read; one of the two,
    // as a feed keeps tens of thousands of rows.
    mutable std::variant<QString, std::function<QString()>> v_{};
};

// A row's quick actions: given as a list, or made the first time they are
// read, as only the cards near the visible part ever show them. Reads as
// the list.
class RowActions final {
public:
    using const_iterator = QList<RowAction>::const_iterator;
    using const_reverse_iterator = QList<RowAction>::const_reverse_iterator;
    RowActions() = default;
    RowActions(QList<RowAction> list) : v_(std::move(list)) {}
    RowActions(std::initializer_list<RowAction> list) : v_(QList<RowAction>(list)) {}
    RowActions(std::function<QList<RowAction>()> make) : v_(std::move(make)) {}

    const QList<RowAction>& list() const;
    operator const QList<RowAction>&() const { return list(); }
    void append(RowAction action);
    const RowAction& operator[](qsizetype i) const { return list()[i]; }
    const RowAction& at(qsizetype i) const { return list().at(i); }
    const RowAction& first() const { return list().first(); }
    const RowAction& last() const { return list().last(); }
    qsizetype size() const { return list().size(); }
    bool isEmpty() const { return list().isEmpty(); }
    const_iterator begin() const { return list().cbegin(); }
    const_iterator end() const { return list().cend(); }
    const_iterator cbegin() const { return list().cbegin(); }
    const_iterator cend() const { return list().cend(); }
    const_reverse_iterator crbegin() const { return list().crbegin(); }
    const_reverse_iterator crend() const { return list().crend(); }

private:
    // The list, or what makes it until it is first read.
    mutable std::variant<QList<RowAction>, std::function<QList<RowAction>()>> v_{};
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
    // The part of `meta` that says why the row is there (its kind): it
    // stays whole while the rest of the line (the author) gives way.
    QString metaKeep{};
    QString title;
    Opt<QString> body{};
    Opt<QDateTime> date{};
    QList<RowChip> chips{};
    QList<RowSegment> progress{};
    Opt<QString> progressText{};
    QList<RowRef> children{};
    RowFacets facets{};
    RowFlags flags{};
    Haystack haystack{};
    qint64 weight = 0;
    // Read at the moment of the click or the menu request, not when the card
    // is built. `card` is the clicked card view.
    std::function<void(QObject* card, QMouseEvent* event)> open{};
    std::function<Menu()> menu{};
    RowActions actions{};
    // The card's height as last measured and a digest of what it was
    // measured from (see cardHeight): a plan kept rows are placed in again,
    // as on every switch back to a tab, measures no text.
    mutable quint64 heightKey = 0;
    mutable float height = 0;
    // Last, beside the height: a row is kept for every card of a feed.
    bool unread = false;
    bool dim = false;
    bool showProject = true;
    bool selected = false;
};

// The avatar file the collector saved for a login, when there is one.
Opt<QString> avatarFile(const QString& login);

} // namespace quill
