// What the feed benchmarks hold the widget against: the same feed shown the
// plainest ways Qt offers, in a window the size of the panel.
//   bench_reference bare W H                a bare window
//   bench_reference ticking W H             a bare window with an empty
//                                           2-second timer (the widget's tick)
//   bench_reference scrollarea W H FEED     a scroll area of one label a row
//   bench_reference listview W H FEED [CMDS]
//                                           a list view with a delegate
// The list view holds every text a card shows (the meta line, the title,
// the body); the scroll area's labels the first two. The window is titled
// "bench-reference".
// With CMDS, the list view does at a 2-second tick what the widget does with
// its command file, the plainest way and on its window's thread: a changed
// FEED is read again and the model replaced; the lines of CMDS, a file it
// then removes, say "tab 0" (every row) or "tab N" (the first ten rows),
// the model replaced each time, and "width W".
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
#include <sys/stat.h>
#include <tuple>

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

// The rows shown and the model over them.
void show(QStringListModel* model, QList<Entry>& shown, const QList<Entry>& rows) {
    shown = rows;
    QStringList keys;
    keys.reserve(rows.size());
    for (const Entry& e : rows)
        keys.append(e.title);
    model->setStringList(keys);
}

// What tells a changed file: its inode, size and time.
std::tuple<ino_t, off_t, long, long> version(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
    return {st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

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
    QList<Entry> rows = args.size() > 3 ? readFeed(args[3]) : QList<Entry>();
    QList<Entry> shown;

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
        auto* model = new QStringListModel(list);
        show(model, shown, rows);
        list->setModel(model);
        list->setItemDelegate(new ThreeLines(&shown, list));
        list->setUniformItemSizes(true);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        window = list;
        if (args.size() > 4) {
            const QString feed = args[3], cmds = args[4];
            auto* tick = new QTimer(list);
            auto onTick = [=, &rows, &shown, seen = version(feed), tab = 0]() mutable {
                if (const auto v = version(feed); v != seen) {
                    seen = v;
                    rows = readFeed(feed);
                    show(model, shown, tab == 0 ? rows : rows.mid(0, 10));
                }
                QFile f(cmds);
                if (!f.open(QIODevice::ReadOnly)) return;
                const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
                f.remove();
                for (const QString& line : lines) {
                    const QStringList w = line.split(u' ');
                    if (w.size() != 2) continue;
                    if (w[0] == u"tab"_s) {
                        tab = w[1].toInt();
                        show(model, shown, tab == 0 ? rows : rows.mid(0, 10));
                    } else if (w[0] == u"width"_s) {
                        list->resize(w[1].toInt(), list->height());
                    }
                }
            };
            QObject::connect(tick, &QTimer::timeout, list, onTick);
            tick->start(2000);
        }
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
