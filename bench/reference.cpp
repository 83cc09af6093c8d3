// What the feed benchmarks hold the widget against: the same feed shown the
// plainest ways Qt offers, in a window the size of the panel.
//   bench_reference bare W H                a bare window
//   bench_reference ticking W H             a bare window with an empty
//                                           2-second timer (the widget's tick)
//   bench_reference scrollarea W H FEED     a scroll area of one label a row
//   bench_reference listview W H FEED       a list view with a delegate
// The list view holds every text a card shows (the meta line, the title,
// the body); the scroll area's labels the first two. The window is titled
// "bench-reference".
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

struct Entry {
    QString meta;
    QString title;
    QString body;
};

QList<Entry> readFeed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
    QList<Entry> out;
    for (const QJsonValue& v : doc.value(u"unread"_s).toArray()) {
        const QJsonObject o = v.toObject();
        out.append({o.value(u"repo"_s).toString() + u" · "_s + o.value(u"who"_s).toString() +
                        u" · "_s + o.value(u"kind"_s).toString(),
                    o.value(u"title"_s).toString(), o.value(u"body"_s).toString()});
    }
    return out;
}

// Three lines a row, meta, title and the body's start, as a list delegate
// draws them.
class ThreeLines final : public QStyledItemDelegate {
public:
    explicit ThreeLines(const QList<Entry>* rows, QObject* parent)
        : QStyledItemDelegate(parent), rows_(rows) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& i) const override {
        const Entry& e = (*rows_)[i.row()];
        const QRect r = opt.rect.adjusted(12, 8, -12, -8);
        const int h = r.height() / 3;
        auto line = [&](int n, const QString& text, QPalette::ColorRole role) {
            p->setPen(opt.palette.color(role));
            p->drawText(QRect(r.x(), r.y() + n * h, r.width(), h), Qt::AlignLeft | Qt::AlignTop,
                        opt.fontMetrics.elidedText(QString(text).replace(u'\n', u' '),
                                                   Qt::ElideRight, r.width()));
        };
        p->save();
        line(0, e.meta, QPalette::PlaceholderText);
        line(1, e.title, QPalette::Text);
        line(2, e.body, QPalette::PlaceholderText);
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {200, 84};
    }

private:
    const QList<Entry>* rows_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr,
                     "usage: bench_reference bare|ticking|scrollarea|listview W H [FEED]\n");
        return 2;
    }
    const QString mode = args[0];
    const QSize size(args[1].toInt(), args[2].toInt());
    const QList<Entry> rows = args.size() > 3 ? readFeed(args[3]) : QList<Entry>();

    QWidget* window = nullptr;
    if (mode == u"bare"_s) {
        window = new QWidget;
    } else if (mode == u"ticking"_s) {
        window = new QWidget;
        auto* tick = new QTimer(window);
        tick->start(2000);
    } else if (mode == u"scrollarea"_s) {
        auto* area = new QScrollArea;
        auto* doc = new QWidget;
        auto* column = new QVBoxLayout(doc);
        for (const Entry& e : rows)
            column->addWidget(new QLabel(e.meta + u'\n' + e.title));
        area->setWidget(doc);
        area->setWidgetResizable(true);
        window = area;
    } else if (mode == u"listview"_s) {
        auto* list = new QListView;
        QStringList keys;
        keys.reserve(rows.size());
        for (const Entry& e : rows)
            keys.append(e.title);
        list->setModel(new QStringListModel(keys, list));
        list->setItemDelegate(new ThreeLines(&rows, list));
        list->setUniformItemSizes(true);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        window = list;
    } else {
        std::fprintf(stderr, "unknown mode\n");
        return 2;
    }
    window->setWindowTitle(u"bench-reference"_s);
    window->resize(size);
    window->show();
    const int rc = app.exec();
    delete window;
    return rc;
}
