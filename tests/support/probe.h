#pragma once

#include "widget/widget.h"

#include <QAbstractAnimation>

namespace quill::test {

// The inside of a widget window, for tests: its views and its state, which
// the program itself reaches only through the window's members.
class WidgetProbe final {
public:
    explicit WidgetProbe(Widget* w) : w_(w) {}

    WidgetPanel* panel() const { return w_->panel_; }
    Flipped* root() const { return w_->root_; }
    DragArea* header() const { return w_->header_; }
    ImageView* icon() const { return w_->icon_; }
    Label* titleLabel() const { return w_->titleLabel_; }
    Label* summary() const { return w_->summary_; }
    TabBar* tabBar() const { return w_->tabBar_; }
    SearchBox* search() const { return w_->search_; }
    PickerButton* projectBtn() const { return w_->projectBtn_; }
    PickerButton* filterBtn() const { return w_->filterBtn_; }
    PickerButton* sortBtn() const { return w_->sortBtn_; }
    QScrollArea* scroll() const { return w_->scroll_; }
    Label* footer() const { return w_->footer_; }
    TextButton* resetBtn() const { return w_->resetBtn_; }
    Spinner* spinner() const { return w_->spinner_; }
    platform::StatusItem* status() const { return w_->status_; }
    IconButton* refreshBtn() const { return w_->refreshBtn_; }
    IconButton* readAllBtn() const { return w_->readAllBtn_; }
    IconButton* settingsBtn() const { return w_->settingsBtn_; }
    IconButton* pinBtn() const { return w_->pinBtn_; }
    IconButton* closeBtn() const { return w_->closeBtn_; }
    IconButton* envBtn() const { return w_->envBtn_; }
    IconButton* statusBtn() const { return w_->statusBtn_; }
    IconButton* shapeBtn() const { return w_->shapeBtn_; }
    const QList<ResizeHandle*>& handles() const { return w_->handles_; }
    Label* badge() const { return w_->badge_; }
    Banners* banners() const { return w_->banners_; }
    QTimer* hideTimer() const { return w_->hideTimer_; }
    // A fade of the window's opacity is running.
    bool fading() const { return w_->fade_ && w_->fade_->state() == QAbstractAnimation::Running; }

    // The store's, writable, so a test can plant a snapshot or a marker and
    // see whether it was replaced.
    Opt<Feed>& feed() const { return store().snap_.feed; }
    Opt<Ops>& ops() const { return store().snap_.ops; }
    Opt<AgentsFile>& agents() const { return store().snap_.agents; }
    Opt<QJsonObject>& account() const { return store().snap_.account; }
    const Opt<FileVersion>& feedVersion() const { return store().feedVersion_; }
    QDateTime& lastGhPoll() const { return store().lastGhPoll_; }
    QSet<Collector>& collecting() const { return store().collecting_; }
    QSet<QString>& read() const { return store().read_; }
    Opt<QString>& selectedKey() const { return w_->selectedKey_; }
    QDateTime& flashUntil() const { return w_->flashUntil_; }
    bool holdOpen() const { return w_->holdOpen_; }
    double& contentHeight() const { return w_->contentHeight_; }
    int& unreadAll() const { return w_->unreadAll_; }
    // The cards of the last render.
    const CardShelf& cards() const { return w_->cards_; }
    // What the document shown was made for.
    const ShownDoc& shown() const { return w_->shown_; }
    const RowCache& rowCache() const { return w_->rowCache_; }
    FeedView feedView() const { return w_->feedView(); }
    // The feed tabs' row builder; none before the first build.
    RowBuilder* builder() const { return w_->builder_; }
    // Those of them without a view now.
    QList<PendingCard> pendingCards() const { return w_->cards_.pending(); }
    // Makes a view of every card of the document, as a band as tall as it.
    void makeAllCards() const {
        if (QWidget* doc = w_->cards_.document()) w_->cards_.fill(0, doc->height());
    }

    // How long a banner click keeps its row selected.
    static int& selectionHoldMs() { return Widget::selectionHoldMs_; }

private:
    Widget* w_;
};

inline WidgetProbe probe(Widget* w) {
    return WidgetProbe(w);
}

} // namespace quill::test
