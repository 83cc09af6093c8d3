/*
 * Collects the texts a widget and its children paint, in painting order, by rendering them onto a
 * device whose engine keeps text and drops the rest. paintedTexts turns graphics effects off,
 * renders, and reads the engine's list; the device reports size and resolution and hands out the
 * engine.
 */
#include "textrecorder.h"

#include <QGraphicsEffect>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace quill::test {
namespace {

// A paint engine that draws nothing and keeps the text of every text item.
class RecordingEngine final : public QPaintEngine {
public:
    // A painter works around features an engine lacks; claiming all of them lets text arrive as
    // text items.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    }
    // A line of text comes in one item per script and font: the items that
    // continue the last one on its baseline join it.
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QString text = item.text();
        if (text.isEmpty()) return;
        const QTransform m = painter()->transform();
        const QPointF p = m.map(at);
        // Measured after the transform, since end_ is kept in device units: at scale 2 a width of
        // 30 counts as 60.
        const double w = m.map(QLineF(at, at + QPointF(item.width(), 0))).length();
        // With the last item ending at x = 40, one at 41 on the same baseline joins it, and one at
        // 45 starts a new entry.
        if (!texts.isEmpty() && std::abs(p.y() - end_.y()) < 0.5 &&
            std::abs(p.x() - end_.x()) < 1.5)
            texts.last() += text;
        else
            texts.append(text);
        end_ = p + QPointF(w, 0);
    }
    Type type() const override { return QPaintEngine::User; }

    QStringList texts;

private:
    QPointF end_;
};

class RecordingDevice final : public QPaintDevice {
public:
    explicit RecordingDevice(QSize size) : size_(size) {}
    QPaintEngine* paintEngine() const override { return &engine; }

    // Mutable because paintEngine() is const yet must hand out a writable engine.
    mutable RecordingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            // 96 pixels make 25.4 mm, so 480 across give 127.
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
};

} // namespace

QStringList paintedTexts(QWidget* view) {
    // An effect paints its view into an image first, which hides the text
    // from the engine: switched off while recording.
    QList<QGraphicsEffect*> effects;
    QList<QWidget*> all = view->findChildren<QWidget*>();
    all.prepend(view);
    // Only enabled effects are listed, so one that was off before stays off afterwards.
    for (QWidget* w : all)
        if (QGraphicsEffect* fx = w->graphicsEffect(); fx && fx->isEnabled()) effects.append(fx);
    for (QGraphicsEffect* fx : effects)
        fx->setEnabled(false);
    RecordingDevice device(view->size().expandedTo(QSize(1, 1)));
    {
        // The painter ends with this scope, before the effects come back on.
        QPainter p(&device);
        view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    for (QGraphicsEffect* fx : effects)
        fx->setEnabled(true);
    return device.engine.texts;
}

} // namespace quill::test
