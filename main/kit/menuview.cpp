#include "menuview.h"

#include "foundation/i18n.h"
#include "kit/menuview.h"
#include "kit/style.h"
#include "kit/view.h"
#include "platform/appearance.h"

#include <QEvent>
#include <QIcon>
#include <QIconEngine>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

namespace quill {

namespace {

// `fg` laid over `bg`: opaque, so the style's lighter and darker shades of
// it stay true.
QColor over(const QColor& fg, const QColor& bg) {
    const float a = fg.alphaF();
    return QColor::fromRgbF(fg.redF() * a + bg.redF() * (1 - a),
                            fg.greenF() * a + bg.greenF() * (1 - a),
                            fg.blueF() * a + bg.blueF() * (1 - a));
}

// Keeps a pop-up's colours those of the look when it shows and whenever it
// paints, so an open one follows a theme or accent change.
class PopupLook final : public QObject {
public:
    explicit PopupLook(QWidget* popup) : QObject(popup) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint || e->type() == QEvent::Show)
            applyPopupLook(static_cast<QWidget*>(watched));
        return false;
    }
};

// A symbol drawn in the text colour of the menu it is in, read when drawn:
// a theme change re-tints it with the menu.
class SymbolIcon final : public QIconEngine {
public:
    SymbolIcon(QString symbol, QWidget* menu) : symbol_(std::move(symbol)), menu_(menu) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        p->drawImage(QRectF(rect), image(mode));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QPixmap pm = QPixmap::fromImage(image(mode));
        return pm.size() == size ? pm
                                 : pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QIconEngine* clone() const override { return new SymbolIcon(symbol_, menu_); }
    QString key() const override { return QStringLiteral("quill.symbol"); }

private:
    QImage image(QIcon::Mode mode) const {
        const QPalette pal = menu_ ? menu_->palette() : QPalette();
        // The style draws the entry under the pointer (Active) on the accent.
        const QColor ink = mode == QIcon::Disabled
                               ? pal.color(QPalette::Disabled, QPalette::WindowText)
                           : mode == QIcon::Normal ? pal.color(QPalette::WindowText)
                                                   : pal.color(QPalette::HighlightedText);
        return tinted(symbolImage(symbol_, 12, Weight::Regular), ink);
    }

    QString symbol_;
    QPointer<QWidget> menu_;
};

} // namespace

QPalette popupPalette(bool dark) {
    const QColor bg = Tint(SysColor::ControlBackground).resolve(dark);
    const QColor text = over(Tint(SysColor::Label).resolve(dark), bg);
    const QColor dim = over(Tint(SysColor::SecondaryLabel).resolve(dark), bg);
    const QColor line = over(Tint(SysColor::Separator).resolve(dark), bg);
    const QColor mark = over(accentColor().resolve(dark), bg);
    QPalette pal;
    for (const QPalette::ColorGroup g :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        for (const QPalette::ColorRole r : {QPalette::Window, QPalette::Base, QPalette::Button,
                                            QPalette::AlternateBase, QPalette::ToolTipBase})
            pal.setColor(g, r, bg);
        for (const QPalette::ColorRole r :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            pal.setColor(g, r, off ? dim : text);
        pal.setColor(g, QPalette::PlaceholderText, dim);
        pal.setColor(g, QPalette::Highlight, mark);
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
        // The frame and the separators.
        for (const QPalette::ColorRole r :
             {QPalette::Mid, QPalette::Dark, QPalette::Shadow, QPalette::Midlight})
            pal.setColor(g, r, line);
        pal.setColor(g, QPalette::Light, bg);
    }
    return pal;
}

void applyPopupLook(QWidget* popup) {
    const QPalette pal = popupPalette(platform::darkAppearance());
    // Only when the colours changed: setting a palette repaints. Views
    // inside that were given the look keep it too.
    QList<QWidget*> views = popup->findChildren<QWidget*>();
    views.prepend(popup);
    for (QWidget* w : views)
        if ((w == popup || w->testAttribute(Qt::WA_SetPalette)) && w->palette() != pal)
            w->setPalette(pal);
}

void followPopupLook(QWidget* popup) {
    // Once per pop-up: a list's window is shown again and again.
    static const char* const followed = "quillFollowsLook";
    if (popup->property(followed).toBool()) return;
    popup->setProperty(followed, true);
    applyPopupLook(popup);
    popup->installEventFilter(new PopupLook(popup));
}

QMenu* buildMenu(const Menu& entries, QWidget* parent) {
    auto* menu = new QMenu(parent);
    followPopupLook(menu);
    menu->setToolTipsVisible(true);
    for (const MenuEntry& e : entries) {
        if (e.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = nullptr;
        if (e.header) {
            // QMenu::addSection depends on the style (Fusion draws no text).
            action = menu->addAction(e.title);
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
            action->setEnabled(false);
            continue;
        }
        if (!e.submenu.isEmpty() || e.isSubmenu) {
            QMenu* sub = buildMenu(e.submenu, menu);
            sub->setTitle(e.title);
            action = menu->addMenu(sub);
        } else {
            action = menu->addAction(e.title);
            // The box is the action's child, so the callback lives exactly as
            // long as the item.
            auto* act = new Act(e.action, action);
            QObject::connect(action, &QAction::triggered, act, &Act::go);
        }
        // Symbols are templates: drawn in the menu's own text colour.
        if (e.image)
            action->setIcon(QIcon(QPixmap::fromImage(*e.image)));
        else if (e.symbol)
            action->setIcon(QIcon(new SymbolIcon(*e.symbol, menu)));
        if (e.tooltip) action->setToolTip(e.rawTooltip ? *e.tooltip : T(*e.tooltip));
        // Unchecked entries are not checkable at all, so no empty box shows.
        action->setCheckable(e.checked);
        action->setChecked(e.checked);
        action->setEnabled(e.enabled);
    }
    return menu;
}

QMenu* popUpMenu(const Menu& entries, QWidget* anchor, const QPoint& global) {
    QMenu* menu = buildMenu(entries, anchor->window());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The views under the menu heard nothing of the pointer while it was up.
    QObject::connect(menu, &QMenu::aboutToHide, menu, &followPointerSoon);
    menu->popup(global);
    return menu;
}

} // namespace quill
