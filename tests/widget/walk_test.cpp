#include "feed/prform.h"
#include "feed/thread.h"
#include "feed/threadref.h"
#include "feed/threadview.h"
#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "handoff/delivery.h"
#include "kit/card.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/sheet.h"
#include "kit/tabbar.h"
#include "render.h"
#include "settings/onboarding.h"
#include "settings/settingsview.h"
#include "textrecorder.h"
#include "widget/widget.h"
#include "widgetfixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QEnterEvent>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Every tab, menu and dialog of the program on the demo home, opened one
// after the other as a new user would, in each language. In English no
// interface text may be left in Korean (the snapshots' own titles, bodies,
// names and labels are data and stay); in neither language may an
// interface text outside the feed be cut short. What was seen goes to
// build/renders/walk-<language>: texts.txt, clipped.txt, feed-clipped.txt
// and, in English, hangul.txt. With QUILL_RENDER_DIR set (scripts/snapshot
// --renders) each screen is also saved there as a render, light and dark,
// for a look by eye; drawing them is nine tenths of the walk's time, so
// the test run goes without.
namespace quill {
namespace {

QString demoState() {
    return QStringLiteral(QUILL_FIXTURES "/../../demo/.claude/state/brindlet");
}

QJsonDocument readJson(const QString& path) {
    return QJsonDocument::fromJson(test::readFile(path));
}

// The text as card and thread bodies show it: markdown marks dropped, every
// run of blanks one space.
QString flat(QString s) {
    static const QRegularExpression marks(u"\\*\\*|`|^#+ |^> "_s,
                                          QRegularExpression::MultilineOption);
    static const QRegularExpression blanks(u"\\s+"_s);
    s.replace(marks, QString());
    s.replace(blanks, u" "_s);
    return s.trimmed();
}

// The Korean data of the snapshots and fixtures: what people wrote (titles,
// bodies, commit messages, descriptions) and the names they chose.
class DataTexts {
public:
    void addFile(const QString& path) {
        const QJsonDocument doc = readJson(path);
        walk(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), QString());
    }
    void addObject(const QJsonObject& o) { walk(o, QString()); }
    void add(const QString& text) { set_.insert(text); }

    // Whether a line cut short with "…" was cut in a value of the snapshots
    // (a title, a name, a folder) or just after one, as a column of names
    // must, rather than in an interface text.
    bool cutData(const QString& shown) const {
        QString head = shown.simplified();
        head = head.left(head.indexOf(u'…')).trimmed();
        for (QChar c : {u'“', u'「'})
            head.remove(c);
        if (head.isEmpty()) return true;
        qsizetype end = -1;
        for (const QString& d : values_) {
            if (d.contains(head)) return true;
            if (d.size() < 3) continue;
            for (qsizetype at = head.indexOf(d); at >= 0; at = head.indexOf(d, at + 1))
                end = std::max(end, at + d.size());
        }
        return end >= 0 && head.size() - end < 8;
    }

    // What is left of a shown text once the data in it is taken out. A
    // painted line may be a piece of a wrapped or elided title or body; a
    // short piece counts only as a data text's first or last line (a chip
    // "CI 실패" is no part of the session named "... CI 실패").
    QString interfacePart(const QString& shown, bool painted) const {
        QString s = flat(shown);
        if (painted) {
            QString core = s;
            const bool cut = core.contains(u'…');
            for (const QChar c : {u'…', u'“', u'”'})
                core.remove(c);
            core = core.trimmed();
            const bool piece = core.size() >= 8 || cut;
            for (const QString& d : texts_)
                if (piece && d.contains(core)) return QString();
            for (const QString& d : wrapped_)
                if (d.startsWith(core) || d.endsWith(core)) return QString();
        }
        for (const QString& d : texts_)
            if (s.contains(d)) s.replace(d, u" "_s);
        return s;
    }

    void finish() {
        QStringList list(set_.cbegin(), set_.cend());
        // Longest first, so a name inside a title goes with the title.
        std::sort(list.begin(), list.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        texts_ = list;
    }

private:
    void walk(const QJsonValue& v, const QString& key) {
        static const QSet<QString> dataKeys{u"title"_s, u"body"_s,         u"name"_s,
                                            u"msg"_s,   u"session_name"_s, u"desc"_s,
                                            u"bio"_s,   u"company"_s,      u"location"_s};
        if (v.isObject()) {
            const QJsonObject o = v.toObject();
            for (auto it = o.begin(); it != o.end(); ++it) {
                values_ << it.key();
                walk(it.value(), it.key());
            }
        } else if (v.isArray()) {
            for (const QJsonValue& x : v.toArray())
                walk(x, key);
        } else if (v.isString()) {
            values_ << v.toString().simplified() << flat(v.toString());
        }
        if (v.isString() && dataKeys.contains(key) && I18n::hasHangul(v.toString())) {
            const QString s = flat(v.toString());
            set_.insert(s);
            set_.insert(v.toString().simplified());
            // Names stay on one line; these may wrap.
            if (key != u"name"_s && key != u"session_name"_s)
                wrapped_ << s << v.toString().simplified();
            // Titles are shown after a prefix ("PR 닫음: ...") or cut.
            if (const qsizetype colon = s.indexOf(u": "_s); colon > 0)
                set_.insert(s.mid(colon + 2));
        }
    }

    QSet<QString> set_;
    QStringList texts_;
    QStringList wrapped_;
    // Every key and string value, for telling cut data from cut interface.
    QStringList values_;
};

// The maximal runs of Hangul (with the blanks and signs between syllables).
QStringList hangulRuns(const QString& s) {
    static const QRegularExpression run(
        u"[\\x{AC00}-\\x{D7A3}\\x{3131}-\\x{318E}]"
        u"([\\x{AC00}-\\x{D7A3}\\x{3131}-\\x{318E}0-9 .,·()]*[\\x{AC00}-\\x{D7A3}\\x{3131}-\\x{318E}])?"_s);
    QStringList out;
    for (auto it = run.globalMatch(s); it.hasNext();)
        out << it.next().captured();
    return out;
}

// The menus popped up since the last look, with their submenus.
QList<QMenu*> openMenus() {
    QList<QMenu*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) out << m;
    return out;
}

// Whether a pop-up drawn in dark is dark with light text: its most common
// colour (the background) dark, and enough light pixels for its entries.
QString darkProblem(const QImage& img) {
    const QColor bg = test::commonestColor(img);
    if (bg.lightness() > 90) return u"background "_s + bg.name();
    int light = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).lightness() > 170) ++light;
    if (light < 20) return u"no light text"_s;
    return {};
}

// A comment with a word too long for a line and a fenced code block under
// a line of Korean.
QString longComment() {
    return u"See https://github.com/me/tool/blob/4f1c2e9a7b3d5f6e8a9b0c1d2e3f4a5b6c7d8e9f/"
           u"src/parser/empty_input_handling_test.rs\n이 경우를 봐 주세요:\n```\nfn empty() {\n"
           u"    assert!(parse(\"\").is_ok());\n}\n```\nThanks"_s;
}

// The parameter: English.
class Walk : public test::WidgetFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        english = GetParam();
        I18n::reset(english, std::nullopt);
        QDir().mkpath(home.state());
        for (QDirIterator it(demoState(), QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString from = it.next();
            const QString to = home.state() + from.mid(demoState().size());
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(from, to);
        }
        const QString bin = home.path() + u"/.local/bin"_s;
        QDir().mkpath(bin);
        for (const QString& name : {u"claude"_s, u"codex"_s, u"gemini"_s})
            test::writeFile(bin + u'/' + name, "#!/bin/sh\n", 0755);
        for (const QString& f : QDir(demoState()).entryList({u"*.json"_s}, QDir::Files))
            data.addFile(demoState() + u'/' + f);
        for (const QString& f : QDir(test::fixture(u"feed"_s)).entryList({u"*.json"_s}))
            data.addFile(test::fixture(u"feed/"_s + f));
        data.addObject(QJsonObject{{u"body"_s, longComment()}});
        // The demo repositories' labels, which the collector passes on among
        // the status cells: names people chose, like titles.
        for (const QString& label : {u"버그"_s, u"문서"_s, u"우선순위 높음"_s, u"미리보기"_s})
            data.add(label);
        // A language is offered under its own name.
        data.add(u"한국어"_s);
        data.finish();
        QFile dict(u":/en.json"_s);
        if (dict.open(QIODevice::ReadOnly)) {
            const QJsonObject o = QJsonDocument::fromJson(dict.readAll()).object();
            for (auto it = o.begin(); it != o.end(); ++it)
                entryTexts << it.key().simplified() << it.value().toString().simplified();
        }
        pictures = qEnvironmentVariableIsSet("QUILL_RENDER_DIR");
        out = qEnvironmentVariable("QUILL_RENDER_DIR", QStringLiteral(QUILL_RENDER_DIR)) +
              (english ? u"/walk-en"_s : u"/walk-ko"_s);
        QDir(out).removeRecursively();
        QDir().mkpath(out);
    }
    void TearDown() override {
        WidgetFixture::TearDown();
        I18n::reset(false, std::nullopt);
    }

    // One text of the interface, seen on `where`; `painted` when it is a
    // line as drawn, which may be a piece of a longer text.
    void seen(const QString& where, const QString& text, bool painted = false) {
        if (text.isEmpty()) return;
        all << where + u"\t"_s + text.simplified();
        if (!I18n::hasHangul(text)) return;
        const QString rest = data.interfacePart(text, painted);
        for (const QString& r : hangulRuns(rest)) {
            const QString key = r + u"\t"_s + text.simplified();
            if (keys.contains(key)) continue;
            keys.insert(key);
            found << where + u"\t"_s + key;
        }
    }

    void painted(const QString& where, const QString& text) {
        seen(where, text, true);
        // A text whose "…" is its own ("확인 중…") is whole.
        if (text.contains(u'…') && !data.cutData(text) && !entryTexts.contains(text.simplified())) {
            QStringList& list = inFeed ? feedClipped : clipped;
            const QString line = where + u"\t"_s + text.simplified();
            if (!list.contains(line)) list << line;
        }
    }

    void menu(const QString& where, QMenu* m) {
        popup(where, m);
        for (QAction* a : m->actions()) {
            seen(where, a->text());
            seen(where, a->toolTip() == a->text() ? QString() : a->toolTip());
            if (a->menu()) menu(where + u" › "_s + a->text(), a->menu());
        }
    }
    // A menu or a list's pop-up: dark in dark, drawn for a look once per screen.
    void popup(const QString& where, QWidget* m) {
        m->ensurePolished();
        m->resize(m->sizeHint().expandedTo(m->size()));
        const QString problem = darkProblem(test::render(m, true));
        if (!problem.isEmpty()) lightPopups << where + u"\t"_s + problem;
        if (!pictures) return;
        QString name = u"popup-"_s + where;
        name.replace(QRegularExpression(u"[^A-Za-z0-9가-힣]+"_s), u"-"_s);
        if (!savedPopups.contains(name)) {
            savedPopups.insert(name);
            save(name, m);
        }
    }
    // Walks and closes every menu that opened.
    void menus(const QString& where) {
        for (QMenu* m : openMenus()) {
            menu(where, m);
            m->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static bool shown(QWidget* w, QWidget* root) { return w == root || w->isVisibleTo(root); }

    // What a view shows: painted texts, tool tips, placeholders, the
    // choices of pop-ups and pickers, and the whole of each scrolled document.
    void view(const QString& where, QWidget* root) {
        // Views released before (cards scrolled away) go first: the menus
        // opened below let deletions run while the list is walked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QString& t : test::paintedTexts(root))
            painted(where, t);
        QList<QWidget*> views = root->findChildren<QWidget*>();
        views.prepend(root);
        for (QWidget* w : views) {
            if (!shown(w, root)) continue;
            seen(where + u" (tip)"_s, w->toolTip());
            if (auto* e = qobject_cast<QLineEdit*>(w)) seen(where, e->placeholderText());
            if (auto* e = qobject_cast<QPlainTextEdit*>(w)) seen(where, e->placeholderText());
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                for (int i = 0; i < c->count(); ++i)
                    seen(where, c->itemText(i));
                c->showPopup();
                popup(where + u" › list"_s, c->view()->window());
                c->hidePopup();
            }
            if (auto* a = qobject_cast<QScrollArea*>(w);
                a && a->widget() && !a->widget()->isHidden())
                for (const QString& t : test::paintedTexts(a->widget()))
                    painted(where, t);
            if (auto* p = qobject_cast<PickerButton*>(w); p && p->menuProvider) {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4),
                                  p->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton,
                                  Qt::NoModifier);
                QCoreApplication::sendEvent(p, &press);
                menus(where + u" › "_s + p->title());
            }
        }
    }

    void save(const QString& name, QWidget* v) {
        if (!pictures) return;
        for (const bool dark : {false, true}) {
            const QString path = out + u'/' + name + (dark ? u"-dark.png"_s : u"-light.png"_s);
            test::render(v, dark).save(path);
        }
    }

    // The open dialog, its whole scrolled content included.
    void sheet(const QString& name) {
        Sheet* s = Sheet::current();
        ASSERT_NE(s, nullptr) << qPrintable(name);
        view(name, s->panel());
        save(name, s->panel());
        for (QScrollArea* a : s->panel()->findChildren<QScrollArea*>())
            if (a->widget() && a->widget()->height() > a->viewport()->height() + 1)
                save(name + u"-all"_s, a->widget());
    }
    void closeSheet() {
        if (Sheet* s = Sheet::current()) s->close(CloseReason::Dismissed);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The tab's feed from top to bottom, its cards hovered and their menus.
    void tab(Widget* w, const QString& name) {
        auto p = test::probe(w);
        QScrollBar* bar = p.scroll()->verticalScrollBar();
        for (int y = 0;; y += std::max(1, bar->pageStep())) {
            bar->setValue(std::min(y, bar->maximum()));
            QCoreApplication::processEvents();
            if (y >= bar->maximum()) break;
        }
        bar->setValue(0);
        save(name, p.panel());
        // Back at the top the cards far below are released; the whole
        // document's picture and its texts need every card.
        p.makeAllCards();
        QWidget* doc = p.scroll()->widget();
        if (!doc) {
            view(name, p.panel());
            return;
        }
        if (doc->height() > p.scroll()->viewport()->height() + 1) save(name + u"-all"_s, doc);
        // The window's own parts, then the feed's.
        doc->hide();
        view(name, p.panel());
        doc->show();
        inFeed = true;
        view(name + u" (feed)"_s, doc);
        fits(name, w);
        for (CardView* c : doc->findChildren<CardView*>()) {
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), c->mapToGlobal(QPointF(2, 2)));
            QCoreApplication::sendEvent(c, &enter);
            view(name + u" (hover)"_s, c);
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(c, &leave);
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(4, 4),
                                   c->mapToGlobal(QPoint(4, 4)));
            QCoreApplication::sendEvent(c, &menu);
            menus(name + u" › card menu"_s);
        }
        for (ProfileTile* t : doc->findChildren<ProfileTile*>()) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4),
                              t->mapToGlobal(QPointF(4, 4)), Qt::RightButton, Qt::RightButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(t, &press);
            menus(name + u" › member menu"_s);
        }
        inFeed = false;
    }

    // At the window's width and text size: the header's title and summary
    // are whole, every tab count and every chip shows, and every meta line's
    // kind is whole; an unpinned project's pin pill says what it does.
    void fits(const QString& name, Widget* w) {
        auto p = test::probe(w);
        const QString at = name + u" @ "_s + QString::number(M.fs);
        for (Label* l : {p.titleLabel(), p.summary()})
            if (const QString shown = l->shownLines().join(u' '); shown.contains(u'…'))
                cutHeader << at + u"\t"_s + shown;
        for (int i = 0; i < p.tabBar()->titles.size(); ++i)
            if (!p.tabBar()->countShown(i))
                dropped << at + u"\ttab count of "_s + p.tabBar()->titles[i];
        QWidget* doc = p.scroll()->widget();
        if (!doc) return;
        for (CardView* c : doc->findChildren<CardView*>()) {
            int chips = 0;
            for (const CardPart& part : c->parts())
                if (part.role == CardPart::Role::ChipText) {
                    ++chips;
                    if (part.shown.join(u' ').contains(u'…'))
                        dropped << at + u"\tchip cut: "_s + part.text;
                }
            if (chips != c->row->chips.size())
                dropped << at + u"\tchips "_s + QString::number(chips) + u" of "_s +
                               QString::number(c->row->chips.size()) + u": "_s + T(c->row->title);
            if (const CardPart* meta = c->part(CardPart::Role::Meta);
                meta && !c->row->metaKeep.isEmpty() &&
                !meta->shown.join(u' ').contains(T(c->row->metaKeep)))
                cutKinds << at + u"\t"_s + meta->shown.join(u' ');
            if (c->row->key.startsWith(u"p:"_s) && !c->row->flags.contains(u"pinned"_s) &&
                !c->row->actions.isEmpty()) {
                const QString pin = T(c->row->actions.first().title);
                if (pin != T(u"고정하기"_s) || (english && pin != u"Pin"_s))
                    pinTexts << at + u"\t"_s + pin;
            }
        }
    }

    // Opens every screen in turn, then writes what was seen beside the renders.
    void walkAll();
    void finish();
    void write(const QString& name, const QStringList& lines) const {
        QFile f(out + u'/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(f.fileName());
        QTextStream(&f) << lines.join(u'\n') << u'\n';
    }

    bool english = false;
    DataTexts data;
    QString out;
    bool pictures = false;
    QStringList found;
    QSet<QString> keys;
    // Every text seen, for a reader of the renders.
    QStringList all;
    // Menus and pop-ups not dark in dark; their renders written once each.
    QStringList lightPopups;
    QSet<QString> savedPopups;
    // Tab counts and chips left out, meta lines whose kind is cut, pin
    // pills that read as a state.
    QStringList dropped;
    QStringList cutKinds;
    // Header titles and summaries cut short.
    QStringList cutHeader;
    QStringList pinTexts;
    // Interface texts cut short where they are shown: in the window's own
    // parts and dialogs, and in the feed, whose lines hold data and elide
    // as they must (listed for a reader, not checked).
    QStringList clipped;
    QStringList feedClipped;
    bool inFeed = false;
    // The texts of the translation entries, both languages.
    QSet<QString> entryTexts;
};

void Walk::walkAll() {
    auto* w = new Widget();
    w->show();
    auto p = test::probe(w);
    ASSERT_TRUE(p.feed().has_value());

    const QStringList tabs{u"inbox"_s,  u"sent"_s,    u"team"_s,
                           u"agents"_s, u"commits"_s, u"projects"_s};
    for (int i = 0; i < tabs.size(); ++i) {
        w->switchTab(tabAt(i).value());
        tab(w, u"tab-"_s + tabs[i]);
    }
    // The large text size: still every count and chip, every kind whole.
    defaults().set(u"fontSize"_s, 2);
    w->applyLook();
    for (int i = 0; i < tabs.size(); ++i) {
        w->switchTab(tabAt(i).value());
        p.makeAllCards();
        fits(u"tab-"_s + tabs[i], w);
        save(u"tab-"_s + tabs[i] + u"-large"_s, p.panel());
    }
    defaults().set(u"fontSize"_s, 1);
    w->applyLook();

    // A search that finds nothing: the empty view and the reset button.
    w->switchTab(Tab::Inbox);
    p.search()->setStringValue(u"zzz"_s);
    w->render(false);
    tab(w, u"tab-inbox-nothing-found"_s);
    p.search()->setStringValue(QString());
    w->render(false);

    w->shapeTapped();
    menus(u"shape menu"_s);

    for (int i = 0; i < int(SettingsSheet::names().size()); ++i) {
        defaults().set(u"settingsSection"_s, i);
        w->showSettings();
        sheet(u"settings-"_s + QString::number(i));
        closeSheet();
    }
    w->showOnboarding();
    for (int i = 0; i < int(OnboardingSheet::steps().size()); ++i) {
        auto* g = qobject_cast<OnboardingSheet*>(Sheet::current());
        ASSERT_NE(g, nullptr);
        g->step = i;
        g->load();
        // The step bar's old labels go on the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sheet(u"guide-"_s + QString::number(i));
    }
    closeSheet();

    w->showEnv();
    sheet(u"agent-environment"_s);
    closeSheet();
    w->showAccount();
    sheet(u"github-status"_s);
    closeSheet();
    int n = 0;
    for (const AgentInfo& a : p.agents()->agents) {
        w->showAgent(a);
        sheet(u"agent-"_s + QString::number(n++));
        closeSheet();
    }
    w->addHarness();
    sheet(u"add-harness"_s);
    closeSheet();

    const Feed& feed = *p.feed();
    w->composeComment(feed.unread.first());
    sheet(u"reply"_s);
    closeSheet();
    for (const Item& i : *feed.sent)
        if (i.kind == u"PR"_s) {
            w->composeReview(i.url, i.repo, i.title, i);
            sheet(u"review"_s);
            closeSheet();
            break;
        }
    // As the form opens once git has named the base, the branch and the commits.
    for (const AgentInfo& g : p.agents()->agents)
        if (g.repo && g.cwd && g.branch && *g.branch != u"main"_s) {
            openPRForm(*g.cwd, *g.repo, u"main"_s, *g.branch, u"Add a cache"_s, u"- one\n- two"_s,
                       g.name, w);
            sheet(u"pull-request"_s);
            closeSheet();
            break;
        }
    const QList<Session> live = w->liveSessions();
    w->sendTask(payload(feed.unread.first()),
                live.isEmpty() ? Opt<Session>() : Opt<Session>(live.first()), u"리뷰 요청"_s,
                QString(), {});
    sheet(u"task"_s);
    closeSheet();
    w->readAll();
    sheet(u"read-all"_s);
    closeSheet();

    // The thread view and the open threads, from what gh answers in the fixtures.
    const QString url = u"https://github.com/me/tool/pull/12"_s;
    const ThreadRef ref = *threadRef(url);
    ThreadReads reads;
    const QString dir = test::fixture(u"feed/"_s);
    // A title too long for a line, which the dialog shows whole.
    QJsonObject issue = readJson(dir + u"issue_pr.json"_s).object();
    const QString longTitle = u"파서가 빈 입력과 공백만 있는 입력을 오류 없이 처리하고 빈 문서 "
                              u"트리를 돌려주도록 고치기"_s;
    issue.insert(u"title"_s, longTitle);
    data.add(longTitle);
    // The dialog's title is the number and the title.
    data.add(u'#' + QString::number(ref.number) + u' ' + longTitle);
    data.finish();
    storeRead(reads, ThreadSlot::Issue, QJsonDocument(issue), QString());
    storeRead(reads, ThreadSlot::Pull, readJson(dir + u"pull.json"_s), QString());
    storeRead(reads, ThreadSlot::Comments, readJson(dir + u"comments.json"_s), QString());
    storeRead(reads, ThreadSlot::Reviews, readJson(dir + u"reviews.json"_s), QString());
    storeRead(reads, ThreadSlot::CodeComments, readJson(dir + u"review_comments.json"_s),
              QString());
    reads.comments.append(QJsonObject{{u"user"_s, QJsonObject{{u"login"_s, u"erin"_s}}},
                                      {u"created_at"_s, u"2025-03-02T10:00:00Z"_s},
                                      {u"body"_s, longComment()}});
    const ThreadInput in{w->me(), QDateTime::currentDateTime(), english};
    const ThreadSheet thread = *threadSheet(ref, reads, in);
    threadDialog(w, url, ref, thread, std::nullopt);
    EXPECT_TRUE(test::paintedTexts(Sheet::current()->panel())
                    .join(u' ')
                    .simplified()
                    .contains(T(thread.title).simplified()))
        << "the thread dialog shows its whole title: " << qPrintable(T(thread.title));
    sheet(u"thread"_s);
    closeSheet();
    openThreadsDialog(w, u"me/tool"_s, w->me(),
                      openThreads(*objectList(readJson(dir + u"open_threads.json"_s)), in));
    sheet(u"open-threads"_s);
    closeSheet();

    // The team's forms and a profile, for each member.
    QStringList logins;
    for (const QString& m : feed.members.value_or(QStringList()))
        logins << m;
    ASSERT_FALSE(logins.isEmpty());
    const QJsonObject user = readJson(test::fixture(u"team/user_jun.json"_s)).object();
    for (const QString& login : logins.mid(0, 2)) {
        w->profiles().insert(login, user);
        w->showProfile(login);
        sheet(u"profile-"_s + login);
        closeSheet();
    }
    const QString member = logins.first();
    const std::pair<QString, std::function<void()>> forms[] = {
        {u"invite"_s, [&] { w->inviteForm(std::nullopt, std::nullopt); }},
        {u"assign"_s, [&] { w->assignForm(member, std::nullopt); }},
        {u"branch"_s, [&] { w->branchForm(member); }},
        {u"permission"_s, [&] { w->permForm(member); }},
        {u"remove"_s, [&] { w->removeForm(member); }},
    };
    for (const auto& [name, open] : forms) {
        open();
        if (Sheet::current()) sheet(u"team-"_s + name);
        closeSheet();
    }
    for (const Item& i : feed.unread)
        if (const Opt<MenuEntry> e = w->assignMenu(i.url, i.title);
            e && !e->submenu.isEmpty() && e->submenu.first().action) {
            e->submenu.first().action();
            sheet(u"assign-confirm"_s);
            closeSheet();
            break;
        }

    // Without any agent CLI, the three harness pickers say so.
    for (const QString& name : {u"claude"_s, u"codex"_s, u"gemini"_s})
        QFile::remove(home.path() + u"/.local/bin/"_s + name);
    defaults().set(u"settingsSection"_s, 4);
    w->showSettings();
    sheet(u"settings-4-no-tools"_s);
    closeSheet();
    w->showEnv();
    sheet(u"agent-environment-no-tools"_s);
    closeSheet();
    w->showOnboarding();
    if (auto* g = qobject_cast<OnboardingSheet*>(Sheet::current())) {
        g->step = 2;
        g->load();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    sheet(u"guide-2-no-tools"_s);
    closeSheet();
}

// Writes what was seen and checks what must hold in either language.
void Walk::finish() {
    write(u"texts.txt"_s, all);
    write(u"clipped.txt"_s, clipped);
    write(u"feed-clipped.txt"_s, feedClipped);
    EXPECT_TRUE(clipped.isEmpty()) << "interface texts cut short (screen, text):\n"
                                   << qPrintable(clipped.join(u'\n'));
    write(u"popups.txt"_s, lightPopups);
    EXPECT_TRUE(lightPopups.isEmpty()) << "menus and pop-ups not dark in dark:\n"
                                       << qPrintable(lightPopups.join(u'\n'));
    EXPECT_FALSE(savedPopups.isEmpty() && pictures);
    EXPECT_TRUE(dropped.isEmpty()) << "counts and chips left out at width 448:\n"
                                   << qPrintable(dropped.join(u'\n'));
    EXPECT_TRUE(cutKinds.isEmpty()) << "meta lines whose kind is cut:\n"
                                    << qPrintable(cutKinds.join(u'\n'));
    EXPECT_TRUE(cutHeader.isEmpty()) << "header texts cut at width 448:\n"
                                     << qPrintable(cutHeader.join(u'\n'));
    EXPECT_TRUE(pinTexts.isEmpty()) << "pin pills that do not read as an action:\n"
                                    << qPrintable(pinTexts.join(u'\n'));
}

TEST_P(Walk, EveryScreen) {
    walkAll();
    finish();
    if (!english) return;
    write(u"hangul.txt"_s, found);
    EXPECT_TRUE(found.isEmpty()) << "Korean left in English (screen, run, text):\n"
                                 << qPrintable(found.join(u'\n'));
}

INSTANTIATE_TEST_SUITE_P(Languages, Walk, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "English" : "Korean";
                         });

} // namespace
} // namespace quill
