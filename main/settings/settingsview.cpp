/*
 * Turns the list of setting items into one page of widgets, and hosts such pages in the tabbed
 * settings sheet. A cursor walks down the page as each item adds its row, and the final position
 * gives the page height. Controls that report a change do so through a Bind kept in a list the
 * caller owns, which passes the new value or the clicked action to the handlers. Building a page
 * first empties that list, so the controls of the page before it go silent. The sheet asks its
 * host for a page on opening and on each tab change, then swaps it into the scroll area.
 */
#include "settingsview.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/menu.h"
#include "kit/style.h"
#include "settings/agentdialogs.h"
#include "settings/settingshost.h"

#include <QCheckBox>
#include <QPalette>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// The layout cursor and the page the builders add to.
struct Cursor {
    // The page is borrowed and w is its full width. cw is the width of the control column: a 520
    // wide page gives 520 - 190 - 28 = 302.
    Flipped* page;
    double w;
    double cw;
    // The top of the next row. Each builder places its widgets here, then moves it down by its own
    // height plus a gap.
    double y = 16;
    QList<Bind*>* binds;

    void add(QWidget* v, const QRectF& frame) {
        v->setParent(page);
        setFrame(v, frame);
        v->show();
    }
    // The Bind goes into the caller's list, which is how clearBinds finds it later. Builders use
    // it as the context of their connections, so deleting it also cuts them.
    Bind* bind(std::function<void(QObject*)> f) {
        auto* b = new Bind(std::move(f));
        binds->append(b);
        return b;
    }
};

void heading(Cursor& c, const QString& text) {
    // The cursor starts at 16, so a heading that opens the page gets no line above it; one that
    // follows any other item does.
    if (c.y > 20) {
        auto* line = new Flipped();
        line->setBackground(Tint(SysColor::Separator));
        c.add(line, QRectF(24, c.y, c.w - 48, 1));
        c.y += 14;
    }
    c.add(makeLabel(text, 11.5, Weight::Semibold, Tint(SysColor::SecondaryLabel)),
          QRectF(24, c.y, c.w - 48, 16));
    c.y += 24;
}

void note(Cursor& c, const QString& text) {
    // The text is measured at the same width and font size as the label below, so the cursor moves
    // by the wrapped height and the next row clears it.
    const double h = textHeight(T(text), c.w - 48, font(11), 200);
    c.add(makeLabel(text, 11, Weight::Regular, Tint(SysColor::TertiaryLabel), 4),
          QRectF(24, c.y, c.w - 48, h + 2));
    c.y += h + 10;
}

void row(Cursor& c, const QString& label, QWidget* control, double h) {
    // The 17 high label is centred on the control: in a 24 high row it sits 3.5 below the row's
    // top.
    c.add(makeLabel(label, 12.5), QRectF(pageMargin, c.y + (h - 17) / 2, rowLabelWidth, 17));
    c.add(control, QRectF(rowControlX, c.y, c.cw, h));
    c.y += h + 12;
}

QWidget* segControl(Cursor& c, const SettingItem& item, const PageHandlers& h) {
    auto* seg = new SegmentedControl(item.choices, QRectF(0, 0, c.cw, 24));
    seg->setSelected(item.selected);
    // Item and handlers are captured by copy, because the Bind is called long after the builder's
    // references have ended.
    Bind* b = c.bind([item, h](QObject* sender) {
        if (auto* s = qobject_cast<SegmentedControl*>(sender))
            h.changed(item, QJsonValue(s->selected()));
    });
    // The selection is set before the Bind runs, since the handler reads the index back from the
    // control and would otherwise depend on the control having updated itself.
    QObject::connect(seg, &SegmentedControl::picked, b, [b, seg](int i) {
        seg->setSelected(i);
        b->go(seg);
    });
    return seg;
}

// Native controls take the colours of the appearance they are painted in,
// so an open page follows a theme change; the palette changes only when the
// colours did, so painting does not loop.
void followLook(QWidget* w) {
    QPalette pal = w->palette();
    const QColor text = Tint(SysColor::Label).resolve();
    const QColor base = Tint(SysColor::ControlBackground).resolve();
    const QColor window = Tint(SysColor::WindowBackground).resolve();
    const QColor mark = accentColor().resolve();
    // Four colours are enough to compare: Text and ButtonText are set from the same value as
    // WindowText, and Button from the same value as Base.
    if (pal.color(QPalette::WindowText) == text && pal.color(QPalette::Base) == base &&
        pal.color(QPalette::Window) == window && pal.color(QPalette::Highlight) == mark)
        return;
    pal.setColor(QPalette::WindowText, text);
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::ButtonText, text);
    pal.setColor(QPalette::Base, base);
    pal.setColor(QPalette::Button, base);
    pal.setColor(QPalette::Window, window);
    pal.setColor(QPalette::Highlight, mark);
    w->setPalette(pal);
}

class CheckBox final : public QCheckBox {
public:
    explicit CheckBox(const QString& text) : QCheckBox(text) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        followLook(this);
        QCheckBox::paintEvent(e);
    }
};

class Slider final : public QSlider {
public:
    explicit Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        followLook(this);
        QSlider::paintEvent(e);
    }
};

void check(Cursor& c, const SettingItem& item, const PageHandlers& h) {
    auto* box = new CheckBox(T(item.text));
    // Set before the signal is connected, so showing the stored state is not reported as a change
    // by the user.
    box->setChecked(item.on);
    box->setFont(font(12.5));
    Bind* b = c.bind([item, h](QObject* sender) {
        if (auto* s = qobject_cast<QCheckBox*>(sender)) h.changed(item, QJsonValue(s->isChecked()));
    });
    QObject::connect(box, &QCheckBox::toggled, b, [b, box] { b->go(box); });
    c.add(box, QRectF(22, c.y, c.w - 48, 20));
    c.y += 28;
}

QWidget* sliderControl(Cursor& c, const SettingItem& item, const PageHandlers& h) {
    auto* box = new Flipped(QRectF(0, 0, c.cw, 24));
    const int scale = sliderScale(item.format);
    auto* slider = new Slider(box);
    // QSlider counts in whole steps, so values are multiplied by the scale and divided again on
    // the way out: with a scale of 10, 448.7 becomes step 4487 and comes back as 448.7. Rounding
    // matters because a product just below a whole number would otherwise lose a step. The range
    // must come before the value, which QSlider clamps to the range it has at that moment, 0 to 99
    // by default.
    slider->setRange(int(std::lround(item.min * scale)), int(std::lround(item.max * scale)));
    slider->setValue(int(std::lround(item.value * scale)));
    setFrame(slider, QRectF(0, 2, c.cw - 58, 20));
    auto* value = new Label(sliderText(item.format, item.value), fontPx(11.5),
                            Tint(SysColor::SecondaryLabel), 1, box);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrame(value, QRectF(c.cw - 54, 4, 54, 16));
    // Runs for each step while the handle is dragged, not only on release, so the handler must
    // cope with a quick run of values.
    Bind* b = c.bind([item, h, value, scale](QObject* sender) {
        auto* s = qobject_cast<QSlider*>(sender);
        if (!s) return;
        const double v = double(s->value()) / scale;
        value->setText(sliderText(item.format, v));
        h.changed(item, QJsonValue(v));
    });
    QObject::connect(slider, &QSlider::valueChanged, b, [b, slider] { b->go(slider); });
    return box;
}

// Code-drawn like the other pickers, so it follows the look.
QWidget* accentControl(Cursor& c, const SettingItem& item, const PageHandlers& h) {
    auto* pick = new PickerButton(QRectF(0, 0, c.cw, 24));
    // Shared by the Bind, which reports it, and the menu, which ticks it. A pick is therefore the
    // ticked entry the next time the menu is made.
    auto chosen = std::make_shared<int>(item.selected);
    auto show = [](PickerButton* p, int i) {
        const QList<AccentChoice>& choices = accentChoices();
        // An index outside the list leaves the button's title and dot as they are.
        if (i < 0 || i >= choices.size()) return;
        p->setTitle(choices[i].label);
        p->setDot(Tint(choices[i].color.value_or(SysColor::Accent)));
    };
    show(pick, *chosen);
    const QPointer<Bind> b =
        c.bind([item, h, chosen](QObject*) { h.changed(item, QJsonValue(*chosen)); });
    pick->menuProvider = [p = QPointer(pick), chosen, b, show]() -> Opt<Menu> {
        Menu m;
        const QList<AccentChoice>& choices = accentChoices();
        for (int i = 0; i < int(choices.size()); ++i) {
            // The index is stored first because the Bind reads it from there, not from the sender.
            // Button and Bind are held weakly, so an entry chosen after the page has gone touches
            // neither.
            MenuEntry e = menuItem(choices[i].label, std::nullopt, i == *chosen, true,
                                   [p, chosen, b, show, i] {
                                       *chosen = i;
                                       if (p) show(p, i);
                                       if (b) b->go(p);
                                   });
            e.image = dotImage(Tint(choices[i].color.value_or(SysColor::Accent)), 12);
            m.append(e);
        }
        return m;
    };
    return pick;
}

void buttons(Cursor& c, const SettingItem& item, const PageHandlers& h, BuiltPage& out) {
    QList<QWidget*> views;
    for (const SettingButton& sb : item.buttons) {
        // The Bind is the target: a button of a page that was replaced does nothing.
        QPointer<Bind> b = c.bind([h, a = sb.action](QObject*) { h.clicked(a); });
        auto* button = new FilledButton(sb.title, sb.primary, [b] {
            if (b) b->go(nullptr);
        });
        // Filed by action, so that whoever receives the built page can reach a button again.
        out.buttons.insert(sb.action, button);
        views << button;
    }
    Flipped* r = buttonRow(views, c.w - 48);
    // The row's size is known only once the buttons are laid out, so the frame is read back and
    // the cursor moves by its height.
    const QRectF f = frameOf(r);
    c.add(r, QRectF(24, c.y, f.width(), f.height()));
    c.y += f.height() + 14;
}

void pairs(Cursor& c, const SettingItem& item) {
    for (const auto& [key, value] : item.pairs) {
        c.add(makeLabel(key, 12, Weight::Regular, Tint(SysColor::SecondaryLabel)),
              QRectF(pageMargin, c.y, rowLabelWidth, 16));
        // A value that wraps gets its second line instead of being cut.
        const double h = std::min(textHeight(T(value), c.cw, font(12), 200),
                                  2 * (textHeight(u"X"_s, c.cw, font(12)) + 1));
        Label* v = makeLabel(value, 12, Weight::Regular, Tint(SysColor::Label), 2);
        // Holds the full value, which can still be read when two lines are not enough.
        v->setTip(value);
        c.add(v, QRectF(rowControlX, c.y, c.cw, std::max(16.0, h)));
        c.y += std::max(22.0, h + 6);
    }
    c.y += 6;
}

Label* statusLabel(const SettingItem& item) {
    // Only a row higher than the usual 24 has room for a second line. Without a colour of its own
    // the text is in the secondary one.
    Label* l =
        makeLabel(item.label.text, item.labelSize, Weight::Regular,
                  Tint(item.label.color.value_or(SysColor::SecondaryLabel)), item.h > 24 ? 2 : 1);
    if (item.label.tip) l->setTip(*item.label.tip);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

void intro(Cursor& c, const SettingItem& item) {
    // The program has no icon file of its own: its bell stands for it.
    auto* badge = new Flipped();
    badge->setCornerRadius(14);
    badge->setBackground(accentColor().alpha(0.16));
    // The positions here are fixed and ignore the cursor, so this item has to come first on its
    // page. The cursor is then set to 90, which is 18 below the badge's lower edge at 72.
    c.add(badge, QRectF(24, 16, 56, 56));
    auto* icon = new ImageView(QRectF(12, 12, 32, 32), badge);
    icon->setImage(symbolImage(u"bell.badge.fill"_s, 28, Weight::Semibold));
    icon->setTint(accentColor());
    c.add(makeLabel(item.text, 17, Weight::Bold, Tint(SysColor::Label), 2),
          QRectF(94, 22, c.w - 118, 46));
    c.y = 90;
}

} // namespace

// Deletion is deferred because a handler may rebuild the page while one of these Binds is still
// running. The list is emptied at once, ready for the next page.
void clearBinds(QList<Bind*>& binds) {
    for (Bind* b : binds)
        b->deleteLater();
    binds.clear();
}

BuiltPage buildSettingsPage(const QList<SettingItem>& items, double width, QList<Bind*>& binds,
                            const PageHandlers& handlers) {
    BuiltPage out;
    // The height of 100 is provisional; the real one is set after the last item. The view has no
    // parent yet, so the caller has to take it over.
    out.view = new Flipped(QRectF(0, 0, width, 100));
    // Must come before the first item is built, as the new Binds go into the same list.
    clearBinds(binds);
    Cursor c{out.view, width, rowControlWidth(width), 16, &binds};
    using Kind = SettingItem::Kind;
    for (const SettingItem& item : items) {
        switch (item.kind) {
        case Kind::Heading:
            heading(c, item.text);
            break;
        case Kind::Note:
            note(c, item.text);
            break;
        case Kind::Seg:
            row(c, item.text, segControl(c, item, handlers), 24);
            break;
        case Kind::Check:
            check(c, item, handlers);
            break;
        case Kind::Slider:
            row(c, item.text, sliderControl(c, item, handlers), 24);
            break;
        case Kind::Buttons:
            buttons(c, item, handlers, out);
            break;
        case Kind::Pairs:
            pairs(c, item);
            break;
        case Kind::Accent:
            row(c, item.text, accentControl(c, item, handlers), 24);
            break;
        case Kind::Harness:
            row(c, item.text, harnessPicker(item.key), 24);
            break;
        case Kind::Status: {
            Label* l = statusLabel(item);
            // Only a label that waits for an answer is handed out, under its query, so the answer
            // can be written into it later.
            if (item.query != SettingQuery::None) out.labels.insert(item.query, l);
            row(c, item.text, l, item.h);
            break;
        }
        case Kind::Intro:
            intro(c, item);
            break;
        }
    }
    setFrame(out.view, QRectF(0, 0, width, c.y + 8));
    return out;
}

// ---- SettingsSheet

SettingsSheet::SettingsSheet(SettingsHost* host, int section_)
    : Sheet(host->sheetHost(), 520), section(section_), host_(host) {
    double y = 20;
    headerRow(u"gearshape.fill"_s, Tint(SysColor::Gray), u"설정"_s,
              u"바꾸면 바로 적용 · 이 컴퓨터에만 저장"_s, y, 520);
    seg_ = new SegmentedControl(names(), QRectF(20, y, 480, 26), body());
    seg_->setSelected(section);
    QPointer<SettingsSheet> self(this);
    // The tab row's box is the sheet's own: page builds empty the window's list.
    connect(seg_, &SegmentedControl::picked, this, [self](int i) {
        if (!self) return;
        self->section = i;
        self->load();
    });
    y += 36;
    auto* line = new Flipped(QRectF(0, y - 1, 520, 1), body());
    line->setBackground(Tint(SysColor::Separator).alpha(0.5));
    const Opt<QRectF> vis = visibleFrame(widget(), false);
    // Without a screen there is no height to pass on, and the helper chooses one for that case.
    const double H = settingsScrollHeight(vis ? Opt<double>(vis->height()) : std::nullopt);
    sv_ = makeScrollView(QRectF(0, y, 520, H), nullptr, body());
    y += H;
    auto* line2 = new Flipped(QRectF(0, y, 520, 1), body());
    line2->setBackground(Tint(SysColor::Separator).alpha(0.5));
    y += 14;
    Label* hint = makeLabel(u"Ctrl+, 로 열기 · Esc 닫기"_s, 10.5, Weight::Regular,
                            Tint(SysColor::TertiaryLabel), 1, body());
    hint->sizeToFit();
    setFrame(hint, QRectF(QPointF(20, y + 8), frameOf(hint).size()));
    footerHint(hint);
    auto* close = new FilledButton(u"닫기"_s, true, [self] {
        if (self) self->close(CloseReason::Done);
    });
    buttons({close}, y, 520);
    finish(y + 18);
    // Comes last because it uses the tab control and the scroll area made above.
    load();
}

// Shows the page of the current section and stores that section as the last one used. Without a
// host it does nothing.
void SettingsSheet::load() {
    if (!host_) return;
    defaults().set(u"settingsSection"_s, section);
    seg_->setSelected(section);
    // What a control of the page said goes with the page.
    clearMessage();
    QWidget* page = host_->settingsSection(section, 520);
    // The old page is taken out first because setWidget would delete it on the spot, even if one
    // of its own controls had led to this call. Taken out, it lives until control returns to the
    // event loop.
    if (QWidget* old = sv_->takeWidget()) old->deleteLater();
    sv_->setWidget(page);
    // The scroll area fills its document with the palette; ours shows through.
    page->setAutoFillBackground(false);
    // A widget put into a scroll area that is already visible stays hidden until it is shown
    // explicitly.
    page->show();
    // The scroll bars belong to the area and not to the page, so a new tab could otherwise open
    // part of the way down.
    sv_->verticalScrollBar()->setValue(0);
    sv_->horizontalScrollBar()->setValue(0);
}

void SettingsSheet::submit() {
    // There is nothing left to save here, as changes are reported while the page is in use.
    close(CloseReason::Done);
}

void SettingsSheet::close(CloseReason reason) {
    Sheet::close(reason);
    // The list belongs to the host and outlasts the sheet, so the last page's Binds would
    // otherwise stay in it until another page is built.
    if (host_) clearBinds(host_->binds());
}

} // namespace quill
