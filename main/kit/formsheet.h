#pragma once

#include "kit/drafts.h"
#include "kit/sheet.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <utility>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// The input dialog: labelled fields, an optional text area and choice, a
// status line and a send button. What is sent is the caller's business.
namespace quill {

// One segment selected at a time, segments of equal width unless a label
// needs more (see segmentWidths).
class SegmentedControl final : public Flipped {
    Q_OBJECT
public:
    // Labels translate themselves in English mode.
    explicit SegmentedControl(const QStringList& labels, const QRectF& frame = {},
                              QWidget* parent = nullptr);

    QStringList labels() const { return labels_; }
    int count() const { return int(labels_.size()); }
    // -1 when none is selected.
    int selected() const { return selected_; }
    void setSelected(int index);
    // The segment under x in a control `width` wide of equal segments, or -1.
    static int segmentAt(double x, double width, int count);
    // The segment under x with these widths from the left, or -1.
    static int segmentAt(double x, const QList<double>& widths);
    // The segments' widths at the control's width.
    QList<double> widths() const;
    static QFont labelFont();
    // The room each side of a label.
    static constexpr double labelPad = 6;

signals:
    // A click on a segment, also on the one already selected.
    void picked(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QStringList labels_;
    int selected_ = -1;
};

class FormSheet final : public Sheet {
    Q_OBJECT
public:
    struct Field {
        QString key;
        QString label;
        // A text field's content, or the option to preselect in a pop-up.
        QString value;
        QString placeholder;
        // With options the input is a pop-up of these titles.
        Opt<QStringList> options;
    };
    using Values = QMap<QString, QString>;

    // `choices` are (segment label, value) pairs; without `areaLabel` there
    // is no text area (an empty label still shows one). Builds and shows
    // the form at once.
    FormSheet(SheetHost* widget, const QString& symbol, Tint color, const QString& title,
              const QString& sub, const Opt<QString>& project, const Opt<QString>& context,
              const QList<std::pair<QString, QString>>& choices, const QList<Field>& fields,
              const Opt<QString>& areaLabel, const QString& areaValue,
              const QString& areaPlaceholder, const QString& hint, const QString& submitTitle,
              std::function<void(FormSheet*, const Values&)> onSubmit);

    // Gathers every input and hands it to onSubmit, unless sending is
    // disabled (busy).
    void submit() override;
    // Disables sending and shows `text` while the caller's command runs.
    void busy(bool on, const QString& text = QStringLiteral("보내는 중…"));
    // Enables sending again and shows the message in red.
    void fail(const QString& message);
    // Keeps the whole form (the text boxes, the pop-ups' and the segments'
    // choices) under `key` when the form closes unsent (not while a send is
    // under way), and brings back what was kept there now; a form closed as
    // done forgets it.
    void keepDraft(const QString& key);
    // What the form holds, as a draft keeps it: the text boxes' texts, each
    // pop-up's title and the segment's value ("choice").
    Draft typed() const;
    // Sending or saving closes as done; every other way out keeps the draft.
    void close(CloseReason reason) override;
    // Told once, after the form closed, however it closed.
    std::function<void(CloseReason)> onClosed;

    const QMap<QString, QLineEdit*>& inputs() const { return inputs_; }
    const QMap<QString, QComboBox*>& pops() const { return pops_; }
    QPlainTextEdit* area() const { return area_; }
    Flipped* areaBox() const { return areaBox_; }
    bool hasArea() const { return hasArea_; }
    SegmentedControl* seg() const { return seg_; }
    const QStringList& choiceValues() const { return choiceValues_; }
    Label* note() const { return note_; }
    FilledButton* sendBtn() const { return sendBtn_; }
    // Whether the area box shows the focused look.
    bool areaStyledFocused() const { return areaFocused_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void restyleArea(bool focused);
    void areaChanged();

    QMap<QString, QLineEdit*> inputs_;
    QMap<QString, QComboBox*> pops_;
    QPlainTextEdit* area_ = nullptr;
    Flipped* areaBox_ = nullptr;
    bool hasArea_ = false;
    SegmentedControl* seg_ = nullptr;
    QStringList choiceValues_;
    Label* note_ = nullptr;
    FilledButton* sendBtn_ = nullptr;
    std::function<void(FormSheet*, const Values&)> onSubmit_;
    Opt<QString> draftKey_;
    Draft opened_;
    bool areaFocused_ = false;
    bool editing_ = false;
};

} // namespace quill
