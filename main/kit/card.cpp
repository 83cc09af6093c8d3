#include "card.h"

#include "foundation/app.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/menuview.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// A segment of a progress bar, clipped to its track's rounded ends.
class BarSegment final : public Flipped {
public:
    using Flipped::Flipped;

protected:
    void paintEvent(QPaintEvent*) override {
        const auto* track = qobject_cast<const Flipped*>(parentWidget());
        if (!background() || !track) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        const double r = track->cornerRadius();
        clip.addRoundedRect(QRectF(track->rect()).translated(-QPointF(pos())), r, r);
        p.setClipPath(clip);
        p.fillRect(rect(), background()->resolve());
    }
};

} // namespace

CardView::CardView(const QRectF& frame, RowRef r, QWidget* parent)
    : Flipped(frame, parent), row(std::move(r)),
      timeLabel(makeLabel(stampTime(row->date), 10.5, Weight::Regular,
                          Tint(SysColor::TertiaryLabel), 1)) {
    if (row->date) timeLabel->setTip(fullTime(row->date));
    const double W = frame.width();
    const double H = frame.height();
    if (W <= 0) return;

    setCornerRadius(10);
    setPointingHand(true);
    const Layout L = layout(*row, W);
    const double lineH = cardLineHeight();
    const double textX = M.textX();

    if (row->selected) {
        setBackground(accentColor().alpha(0.1));
        setBorder(1, accentColor().alpha(0.35));
    }

    addLeading(M.avatar, M.padV, M.showAvatar);

    if (row->unread && !row->dim) {
        const double c = M.padV + (M.showAvatar ? M.avatar / 2 : 11);
        auto* dot = new Flipped(QRectF(4, c - 3.5, 7, 7), this);
        dot->setCornerRadius(3.5);
        dot->setBackground(Tint(SysColor::Blue));
        dotView = dot;
    }

    timeLabel->sizeToFit();
    const double timeW = std::min(124.0, std::max(44.0, timeLabel->fittingSize().width() + 2));

    double metaX = textX;
    if (row->showProject && !row->project.isEmpty()) {
        QWidget* chip = chipView(shortRepo(row->project), Tint(projectColor(row->project)), true,
                                 (W - textX - timeW) * 0.55);
        chip->setParent(this);
        chip->move(int(std::lround(textX)), int(std::lround(L.metaY)));
        metaX = textX + chip->width() + 7;
    }

    auto* meta = makeLabel(row->meta, 11, Weight::Medium, Tint(SysColor::SecondaryLabel), 1, this);
    meta->sizeToFit();
    const double metaH = meta->height();
    const double metaW = std::max(20.0, W - metaX - timeW - 6);
    setFrame(meta, QRectF(metaX, L.metaY + (lineH - metaH) / 2, metaW, metaH));

    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    timeLabel->setParent(this);
    timeLabel->sizeToFit();
    const double timeH = timeLabel->height();
    setFrame(timeLabel, QRectF(W - timeW - 10, L.metaY + (lineH - timeH) / 2, timeW, timeH));

    auto* title = makeLabel(row->title, 13, Weight::Semibold, Tint(SysColor::Label), 1, this);
    setFrame(title, QRectF(textX, L.titleY, W - textX - 12, lineH));

    if (L.bodyH > 0 && row->body) {
        auto* body = makeLabel(*row->body, 12, Weight::Regular, Tint(SysColor::SecondaryLabel),
                               M.bodyLines, this);
        setFrame(body, QRectF(textX, L.bodyY, W - textX - 14, L.bodyH + 1));
    }

    double x = textX;
    for (const RowChip& c : row->chips) {
        QWidget* chip = chipView(c.text, c.color, false, 400);
        // Chips never wrap: the first that overflows ends the row.
        if (x + chip->width() > W - 10) {
            delete chip;
            break;
        }
        chip->setParent(this);
        chip->move(int(std::lround(x)), int(std::lround(L.chipsY)));
        x += chip->width() + 5;
    }

    double px = W - 8;
    for (auto it = row->actions.crbegin(); it != row->actions.crend(); ++it) {
        auto run = it->run;
        auto* pill =
            new PillButton(it->title, Opt<QString>(it->symbol), accentColor(), [run](QWidget* p) {
                if (run) run(p);
            });
        if (it->title.isEmpty()) {
            if (it->symbol == u"pin.slash"_s)
                pill->setTip(u"고정 해제"_s);
            else if (it->symbol == u"pin"_s)
                pill->setTip(u"맨 위에 고정 (읽어도 남음)"_s);
        }
        const double pw = pill->width();
        const double ph = pill->height();
        setFrame(pill, QRectF(px - pw, L.metaY + (lineH - ph) / 2, pw, ph));
        pill->setParent(this);
        pill->hide();
        actionBtns.append(pill);
        px = px - pw - 5;
    }
    pillsMinX = px;
    metaLabel = meta;
    metaFullW = metaW;

    if (!row->progress.isEmpty()) {
        const double pH = std::ceil(13 * M.fs);
        double barX = textX;
        double room = W - textX;
        if (row->progressText) {
            auto* label = makeLabel(*row->progressText, 10.5, Weight::Medium,
                                    Tint(SysColor::SecondaryLabel), 1, this);
            label->sizeToFit();
            const double h = label->height();
            setFrame(label, QRectF(textX, L.progY + (pH - h) / 2, label->width(), h));
            barX = textX + label->width() + 8;
            room = W - barX;
        }
        Flipped* bar = progressBar(row->progress, std::max(40.0, room - 14), 6, this);
        setFrame(bar, QRectF(barX, L.progY + (pH - 6) / 2, bar->width(), 6));
    }

    auto* sep = new Flipped(QRectF(textX, H - 1, W - textX - 10, 1), this);
    sep->setBackground(Tint(SysColor::Separator, 0.4));

    if (row->dim) setAlpha(0.45);

    onEnter = [this] { hover(true); };
    onExit = [this] { hover(false); };
}

CardView::~CardView() {
    // A card of zero width never adopted its time label.
    if (!timeLabel->parent()) delete timeLabel;
}

void CardView::addLeading(double a, double padV, bool showAvatar) {
    const Leading& lead = row->leading;
    if (!showAvatar) {
        QString symbol;
        Tint color;
        if (const auto* av = std::get_if<Leading::Avatar>(&lead.value)) {
            symbol = av->badge;
            color = av->badgeColor;
        } else if (const auto* sy = std::get_if<Leading::Symbol>(&lead.value)) {
            symbol = sy->name;
            color = sy->color;
        } else if (const auto* le = std::get_if<Leading::Letter>(&lead.value)) {
            symbol = u"folder.fill"_s;
            color = le->color;
        }
        auto* iv = new ImageView(QRectF(14, padV + 1, 16, 16), this);
        iv->setImage(symbolImage(symbol, 12, Weight::Semibold));
        iv->setTint(color);
        return;
    }

    const QRectF square(14, padV, a, a);
    if (const auto* av = std::get_if<Leading::Avatar>(&lead.value)) {
        auto* iv = new ImageView(square, this);
        iv->setCornerRadius(a / 2);
        iv->setClips(true);
        iv->setScaleUp(true);
        const Opt<QImage> img = av->login ? avatarImage(avatarFile(*av->login)) : std::nullopt;
        if (img) {
            iv->setImage(*img);
        } else {
            iv->setImage(symbolImage(u"person.crop.circle.fill"_s, a * 0.8, Weight::Regular));
            iv->setTint(Tint(SysColor::TertiaryLabel));
        }
        const double b = std::round(a / 2);
        auto* badge = new Flipped(QRectF(14 + a - b + 3, padV + a - b + 3, b, b), this);
        badge->setCornerRadius(b / 2);
        badge->setBackground(av->badgeColor);
        badge->setBorder(2, Tint(SysColor::WindowBackground));
        const double in = 0.24 * b;
        auto* sym = new ImageView(QRectF(in, in, b - 2 * in, b - 2 * in), badge);
        sym->setImage(symbolImage(av->badge, b * 0.45, Weight::Bold));
        sym->setTint(Tint(QColor(Qt::white)));
    } else if (const auto* sy = std::get_if<Leading::Symbol>(&lead.value)) {
        auto* bg = new Flipped(square, this);
        bg->setCornerRadius(a / 2);
        bg->setBackground(sy->color.alpha(0.15));
        const double in = 0.25 * a;
        auto* iv = new ImageView(QRectF(in, in, a - 2 * in, a - 2 * in), bg);
        iv->setImage(symbolImage(sy->name, a * 0.4, Weight::Semibold));
        iv->setTint(sy->color);
    } else if (const auto* le = std::get_if<Leading::Letter>(&lead.value)) {
        auto* bg = new Flipped(square, this);
        bg->setCornerRadius(a * 0.28);
        bg->setBackground(le->color);
        auto* label = makeLabel(le->text, a * 0.42, Weight::Bold, Tint(QColor(Qt::white)), 1, bg);
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        label->sizeToFit();
        const double h = label->height();
        setFrame(label, QRectF(0, (a - h) / 2, a, h));
    }
}

void CardView::hover(bool on) {
    hovering = on;
    // A selected card keeps its selection colours.
    if (!row->selected)
        setBackground(on ? std::optional(Tint(SysColor::Label, 0.055)) : std::nullopt);
    if (actionBtns.isEmpty()) return;
    for (QWidget* pill : actionBtns)
        pill->setVisible(on);
    timeLabel->setVisible(!on);
    if (metaLabel) {
        const QRectF f = frameOf(metaLabel);
        const double w = on ? std::max(0.0, std::min(metaFullW, pillsMinX - f.x() - 4)) : metaFullW;
        setFrame(metaLabel, QRectF(f.x(), f.y(), w, f.height()));
    }
}

void CardView::mousePressEvent(QMouseEvent* e) {
    // Taken so the release comes here; the window need not be active.
    e->accept();
}

void CardView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    // Half-open bounds, tested on the exact position.
    const QPointF p = e->position();
    if (p.x() < 0 || p.y() < 0 || p.x() >= width() || p.y() >= height()) return;
    if (row->open) row->open(this, e);
}

void CardView::contextMenuEvent(QContextMenuEvent* e) {
    if (!row->menu) return;
    QMenu* menu = buildMenu(row->menu(), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

Flipped* progressBar(const QList<RowSegment>& segments, double w, double h, QWidget* parent) {
    auto* track = new Flipped(QRectF(0, 0, w, h), parent);
    track->setCornerRadius(h / 2);
    track->setBackground(Tint(SysColor::Label, 0.08));
    double x = 0;
    for (const RowSegment& s : segments) {
        if (!(s.fraction > 0)) continue;
        const double sw = std::min(w - x, std::round(std::min(1.0, s.fraction) * w));
        auto* seg = new BarSegment(QRectF(x, 0, sw, h), track);
        seg->setBackground(s.color);
        x += sw;
    }
    return track;
}

} // namespace quill
