// The kit's views drawn light and dark, in Korean and English: cards,
// charts, controls and the dialogs.
#include "../kit/viewsymbols.h"
#include "events.h"
#include "foundation/app.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/prefs.h"
#include "foundation/text.h"
#include "kit/buttons.h"
#include "kit/card.h"
#include "kit/charts.h"
#include "kit/controls.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "kit/style.h"
#include "kit/tabbar.h"
#include "render.h"
#include "sheets.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {
namespace {

using test::flushDeletes;
using test::key;
using test::scrollOf;
using Field = FormSheet::Field;
using Values = FormSheet::Values;

// Shared by the tests below. They change two globals, the card metrics M and the language, and
// both are put back here before the base fixture tears down, so a test that stops halfway does not
// pass its settings on to the next.
class Kit : public test::SheetFixture {
protected:
    void TearDown() override {
        M = Metrics{};
        I18n::reset(false, std::nullopt);
        SheetFixture::TearDown();
    }
    // The widget inside the sheet's scroll area. It has the full height of the content, while the
    // panel shows no more than the scroll area lets through.
    static QWidget* doc(InfoSheet* s) { return scrollOf(s->body())->widget(); }
};

// One card of the column. The trailing fields have defaults, so an entry in samples() names just a
// title and a filler unless it needs hovering or its own metrics.
struct Sample {
    QString name;
    // Called by renderColumn on a freshly made Row, so it sets just the fields that differ from
    // that starting row.
    std::function<void(Row&)> fill;
    bool hovered = false;
    // Copied into the global M before this card is laid out, so one column can mix cards with
    // different settings.
    Metrics metrics{};
};

// Stacks one card per sample from top to bottom and saves the result light and dark. The column
// starts with a height of 10 as a placeholder, since the real height is known only after the last
// card is laid out. Its width of 448 is a card of 432 with 8 on either side.
void renderColumn(const QString& name, const QList<Sample>& samples) {
    Flipped column(QRectF(0, 0, 448, 10));
    double y = 6;
    for (const Sample& s : samples) {
        // Has to come before the layout and the card's constructor, so that both work with the
        // same metrics. Each sample overwrites it, which also clears what the one before had set.
        M = s.metrics;
        auto r = std::make_shared<Row>(
            s.name, u""_s, Leading::Symbol{u"bell.fill"_s, SysColor::Blue}, u""_s, u""_s);
        // The filler runs before the layout because the height depends on the text, chips and
        // other content it puts in the row.
        s.fill(*r);
        // The width given here must match the card's own below. A different one could wrap the
        // text differently and give a height that does not fit.
        const CardView::Layout l = CardView::layout(*r, 432);
        // The card becomes a child of column, which lives on the stack and deletes its children
        // when the function ends. The row is shared between the card and this scope.
        auto* card = new CardView(QRectF(8, y, 432, l.height), r, &column);
        if (s.hovered) card->hover(true);
        // Leaves 2 between cards. A first card 60 high starts at 6, puts the next at 68, and if it
        // were the last the column would be 74 high.
        y += l.height + 2;
    }
    // Back to the defaults before drawing, so a sample's metrics apply while its card is laid out
    // and built, not while the column is painted.
    M = Metrics{};
    column.resize(448, int(y + 6));
    for (bool dark : {false, true})
        test::saveRender(&column, name, dark);
}

// Describes the cards in one language. Most text is chosen here by t() and does not go through the
// translation table, so the caller has to ask for the language that matches the one it has set.
QList<Sample> samples(bool english) {
    // Taken once, so all dates in a column are measured from the same moment. They are offsets
    // from now, which keeps the ages steady between runs: -420 is seven minutes ago and -3600 * 30
    // is thirty hours ago.
    const QDateTime now = QDateTime::currentDateTime();
    // Holds english by value. The fillers below capture t, now and me by copy as well, because
    // they run after this function has returned.
    auto t = [english](const char* ko, const char* en) {
        return english ? QString::fromUtf8(en) : QString::fromUtf8(ko);
    };
    Metrics noAvatar;
    noAvatar.showAvatar = false;
    const Metrics large = metricsFor(2, 1, true, true);
    // Read while the list is being made, so setMeLogin must come first. With the login me, the
    // first card's project reads me/quill.
    const QString me = meLogin();
    return {
        {u"plain"_s,
         [=](Row& r) {
             // The first part of the project is the user's own login here, while the next card
             // belongs to another owner, so the column has both cases.
             r.project = me + u"/quill"_s;
             r.leading = Leading::Avatar{u"alice"_s, u"eye.fill"_s, SysColor::Orange};
             r.meta = t("리뷰 요청 · alice", "Review requested · alice");
             r.title = u"Parser: split tokens on Unicode boundaries"_s;
             r.date = now.addSecs(-420);
         }},
        {u"unread"_s,
         [=](Row& r) {
             // An avatar is named by login, and Cards writes a picture for both alice and bob
             // before the cards are built.
             r.project = u"octo/engine"_s;
             r.leading = Leading::Avatar{u"bob"_s, u"bubble.left.fill"_s, SysColor::Blue};
             r.meta = t("댓글 · bob", "Comment · bob");
             r.title = t("빌드 캐시가 브랜치를 바꿀 때마다 비워집니다",
                         "Build cache is wiped on every branch switch");
             r.body = t("재현 방법을 정리했습니다. 브랜치를 바꾸면 캐시 폴더의 타임스탬프가 "
                        "갱신되면서 전체 빌드가 다시 돕니다. 설정 파일을 첨부합니다.",
                        "I wrote down the steps. Switching branches touches the cache folder's "
                        "timestamps, so the whole build runs again. Config attached.");
             r.unread = true;
             r.date = now.addSecs(-3600 * 3);
         }},
        {u"dimmed"_s,
         [=](Row& r) {
             r.project = u"octo/engine"_s;
             r.leading = Leading::Symbol{u"arrow.triangle.merge"_s, SysColor::Purple};
             r.meta = t("PR 병합됨", "PR merged");
             r.title = u"Bump the toolchain to the latest stable"_s;
             // Unread and dim are set together on purpose of comparison with the card above, which
             // is unread alone.
             r.unread = true;
             r.dim = true;
             r.date = now.addDays(-2);
         }},
        {u"chips"_s,
         [=](Row& r) {
             r.project = me + u"/quill"_s;
             r.leading = Leading::Symbol{u"exclamationmark.shield.fill"_s, SysColor::Red};
             r.meta = t("이슈 · 보안", "Issue · security");
             r.title = t("토큰이 로그에 그대로 찍힙니다", "Tokens are printed to the log");
             r.body = t("디버그 모드에서 요청 헤더를 통째로 남깁니다.",
                        "Debug mode logs the request headers whole.");
             r.chips = {{u"bug"_s, SysColor::Red},
                        {t("보안", "security"), SysColor::Orange},
                        {u"v2.1"_s, SysColor::Gray}};
             // The first action has a symbol and an empty title, the other two have both. This
             // sample is also hovered, set by the true after the filler.
             r.actions = {{u""_s, u"pin"_s, {}},
                          {t("읽음", "Read"), u"checkmark"_s, {}},
                          {t("열기", "Open"), u"arrow.up"_s, {}}};
             r.date = now.addSecs(-60 * 25);
         },
         true},
        {u"progress"_s,
         [=](Row& r) {
             r.project = u"team/site"_s;
             r.leading = Leading::Letter{u"S"_s, SysColor::Teal};
             r.meta = t("작업 · 3명", "Tasks · 3 people");
             r.title = t("랜딩 페이지 개편", "Landing page refresh");
             // Each part is a fraction of the whole bar with its colour. 0.45 of 20 is 9, which
             // agrees with the text 9/20; the second part adds 4 more, and the remaining 0.35
             // stays unfilled.
             r.progress = {{0.45, SysColor::Green}, {0.2, SysColor::Orange}};
             r.progressText = u"9/20"_s;
             r.date = now.addDays(-1);
         }},
        {u"selected"_s,
         [=](Row& r) {
             r.project = me + u"/quill"_s;
             r.leading = Leading::Symbol{u"terminal.fill"_s, SysColor::Indigo};
             r.meta = t("세션 · 작업 중", "Session · working");
             r.title = t("카드 레이아웃 테스트 정리", "Tidy the card layout tests");
             r.body = t("남은 일: 렌더 확인", "Left: check the renders");
             r.selected = true;
             r.date = now.addSecs(-90);
         }},
        {u"hovered"_s,
         [=](Row& r) {
             // An avatar without a login, so there is no picture to look up and the symbol and
             // colour have to serve. The project is left unset as well.
             r.leading = Leading::Avatar{std::nullopt, u"person.fill"_s, SysColor::Gray};
             r.meta = t("초대 · carol", "Invite · carol");
             r.title = t("팀에 합류해 주세요", "Please join the team");
             r.date = now.addDays(-9);
         },
         true},
        {u"hovered, large text"_s,
         [=](Row& r) {
             r.project = u"trondel-team/api-gateway"_s;
             r.leading = Leading::Avatar{u"bob"_s, u"eye.fill"_s, SysColor::Orange};
             r.meta = t("seojun-k · 리뷰 요청", "seojun-k · Review requested");
             // Repeats the second half of the English meta text word for word, and the first
             // half's counterpart is the login. It must stay in step with meta in both languages.
             r.metaKeep = t("리뷰 요청", "Review requested");
             r.title = t("게이트웨이 재시도 정책", "Gateway retry policy");
             r.date = now.addDays(-1);
             // Four actions together with a long project name and the large metrics, which makes
             // this the most crowded card of the column. The last action again has no title.
             r.actions = {{t("내 세션", "My session"), u"arrow.uturn.forward"_s, {}},
                          {t("답글", "Reply"), u"arrowshape.turn.up.left"_s, {}},
                          {u"AI"_s, u"sparkles"_s, {}},
                          {QString(), u"pin"_s, {}}};
         },
         true, large},
        {u"no avatar"_s,
         [=](Row& r) {
             r.project = u"octo/engine"_s;
             r.leading = Leading::Avatar{u"alice"_s, u"arrow.branch"_s, SysColor::Green};
             r.meta = t("커밋 · main", "Commit · main");
             r.title = u"Fix a race in the file watcher"_s;
             r.body = t("감시자가 닫힌 뒤에도 콜백이 한 번 더 불렸습니다.",
                        "The callback ran once more after the watcher closed.");
             // Unread in combination with metrics that turn the avatar off, although the row still
             // names one.
             r.unread = true;
             r.date = now.addSecs(-3600 * 30);
         },
         false, noAvatar},
    };
}

TEST_F(Kit, Cards) {
    // The folder is made first because saving an image does not create missing folders. The
    // pictures must be on disk before renderColumn builds the cards that name these logins.
    QDir().mkpath(stateDir + u"/avatars"_s);
    for (const auto& [login, color] : {std::pair{u"alice"_s, QColor(0xE0, 0x8E, 0x5B)},
                                       std::pair{u"bob"_s, QColor(0x4C, 0x8B, 0xD6)}}) {
        // A small portrait: a head and shoulders on a soft background.
        QImage img(64, 64, QImage::Format_ARGB32);
        // The background is a lighter shade and the figure a darker shade of one colour, so each
        // login gets a picture that is easy to tell from the other.
        img.fill(color.lighter(150));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color.darker(130));
        p.drawEllipse(QRectF(20, 12, 24, 24));
        // Reaches from y = 40 to 80 in an image 64 high, so the lower part is cut off and the rest
        // looks like shoulders.
        p.drawEllipse(QRectF(8, 40, 48, 40));
        // The painter has to finish with the image before it is saved, and it must not outlive its
        // use within this pass.
        p.end();
        img.save(stateDir + u"/avatars/"_s + login + u".png"_s);
    }
    // Comes before both calls of samples(), which read the login while making their lists.
    setMeLogin(u"me"_s);
    renderColumn(u"cards-ko"_s, samples(false));
    // A small table is enough, since the samples bring their English text with them. It holds the
    // two strings about pinning that the samples do not supply.
    I18n::reset(
        true,
        QByteArray(
            R"js({"고정 해제": "Unpin", "맨 위에 고정 (읽어도 남음)": "Pin to top (stays after reading)"})js"));
    renderColumn(u"cards-en"_s, samples(true));
    I18n::reset(false, std::nullopt);
    // Kit::TearDown itself resets the metrics and the language but not the login, so that is
    // cleared here.
    setMeLogin(QString());
}

// Writes the picture to path and also returns it. Charts uses the file alone and loads it again
// for its tiles.
QImage avatarPng(const QString& path) {
    QImage img(64, 64, QImage::Format_ARGB32);
    img.fill(QColor(0x5B, 0x8D, 0xEF));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 64, 64);
    g.setColorAt(0, QColor(0x7A, 0xB8, 0xF5));
    g.setColorAt(1, QColor(0x4A, 0x5F, 0xD9));
    // Covers the whole image, so the plain fill above does not show. The gradient runs from the
    // top left corner to the bottom right one.
    p.fillRect(img.rect(), g);
    p.setPen(Qt::NoPen);
    // White at 230 of 255, about nine tenths opaque, so a little of the gradient shows through the
    // figure.
    p.setBrush(QColor(255, 255, 255, 230));
    p.drawEllipse(QRectF(21, 12, 22, 22));
    // Ends at y = 78, past the edge at 64, so just the upper part of the ellipse is seen.
    p.drawEllipse(QRectF(10, 38, 44, 40));
    p.end();
    img.save(path);
    return img;
}

// The overview's cards stacked as the feed shows them, and two tiles.
std::unique_ptr<Flipped> chartSheet(const QString& avatar) {
    // The sheet is 340 + 2 * 12 = 364 wide. All text is given in Korean, which serves as the key
    // for the English table, so the caller sets the language before calling this. The widgets
    // become children of the sheet and go away with it.
    const double W = 340, gap = 8, pad = 12;
    auto sheet = std::make_unique<Flipped>(QRectF(0, 0, W + 2 * pad, 100));
    Flipped* s = sheet.get();
    double y = pad;
    // Puts a widget below the previous one and moves y down by its height and the gap. The height
    // is read from the widget, so it must have settled on one in its constructor. The default x of
    // 12 equals pad.
    auto place = [&](QWidget* w, double x = 12) {
        w->setParent(s);
        setFrame(w, QRectF(x, y, w->width(), w->height()));
        y += w->height() + gap;
    };

    const QStringList days{u"목"_s, u"금"_s, u"토"_s, u"일"_s, u"월"_s, u"화"_s, u"오늘"_s};
    // Each inner list is one day, with its values in the order of the series: {2, 1, 0} is 2 pull
    // requests, 1 issue and no review. There must be as many lists as days, seven here. The third
    // day is all zero, to show a column with nothing in it.
    place(new BarChart(
        W, u"최근 7일 활동"_s, u"42건"_s,
        {{u"PR"_s, Tint(SysColor::Purple)},
         {u"이슈"_s, Tint(SysColor::Orange)},
         {u"리뷰"_s, Tint(SysColor::Teal)}},
        days, {{2, 1, 0}, {4, 2, 1}, {0, 0, 0}, {1, 0, 0}, {5, 3, 2}, {3, 1, 4}, {6, 2, 3}},
        [](double v) { return QString::number(qint64(v)); }));
    // A single series without a total in the corner. The values run from 0 to 3.1 million, so the
    // chart has to deal with very small bars next to tall ones, and the formatter shortens the
    // numbers.
    place(new BarChart(W, u"토큰 사용량 · 7일"_s, u""_s, {{u"토큰"_s, Tint(SysColor::Indigo)}},
                       days, {{1.2e6}, {860000}, {0}, {45000}, {2.4e6}, {1.8e6}, {3.1e6}},
                       [](double v) { return fmtTok(v); }));
    // Each row has a name, a colour of its own and one value per series, so {14, 6} is 14 done and
    // 6 open. The third name is too long for a narrow label column, and the last row has no work
    // at all.
    place(new HBarChart(W, u"프로젝트별 작업"_s, u"5개"_s,
                        {{u"완료"_s, Tint(SysColor::Green)}, {u"진행"_s, Tint(SysColor::Blue)}},
                        {{u"quill-desktop"_s, Tint(SysColor::Purple), {14, 6}},
                         {u"collector"_s, Tint(SysColor::Orange), {8, 2}},
                         {u"아주 긴 이름을 가진 문서 저장소"_s, Tint(SysColor::Teal), {3, 5}},
                         {u"infra"_s, Tint(SysColor::Pink), {0, 0}}},
                        [](double v) { return QString::number(qint64(v)); }));
    // No series are named here, so each row carries one value and its own colour is what tells it
    // apart.
    place(new HBarChart(W, u"에이전트별 토큰"_s, u""_s, {},
                        {{u"리뷰 도우미"_s, Tint(SysColor::Indigo), {2.3e6}},
                         {u"테스트 봇"_s, Tint(SysColor::Cyan), {640000}}},
                        [](double v) { return fmtTok(v); }));
    // Each person has two counts, such as 9 of 10. The entry with 0 of 0 is there because it has
    // no total to divide by, and the third name tests the room for long logins.
    place(new WorkCard(W,
                       {{u"mina"_s, 9, 10},
                        {u"joon-seo"_s, 3, 5},
                        {u"a-very-long-login-name"_s, 1, 4},
                        {u"ara"_s, 0, 0}},
                       u"4명"_s));
    // The card with nobody in it, to show what it says when there is no work to list.
    place(new WorkCard(W, {}, u""_s));
    // The headline agrees with the parts: 12 + 5 + 3 + 0 is 20, and 12 of 20 is 60%. The last part
    // is zero, so it has a legend entry but no length in the bar.
    place(new ProgressCard(W, u"이번 주기 진행"_s, u"60%"_s,
                           {{u"완료"_s, 12, Tint(SysColor::Green)},
                            {u"진행"_s, 5, Tint(SysColor::Blue)},
                            {u"대기"_s, 3, Tint(SysColor::Gray)},
                            {u"막힘"_s, 0, Tint(SysColor::Red)}}));

    // Two tiles share a row with 8 between them: (340 - 8) / 2 is 166. The second one starts at 12
    // + 166 + 8 = 186 and ends at 352, which leaves the 12 of padding on the right.
    const double tw = (W - 8) / 2;
    auto* a =
        new ProfileTile(QRectF(0, 0, tw, ProfileTile::tileHeight), QImage(avatar), u"person.fill"_s,
                        Tint(SysColor::Blue), u"mina"_s, u"구성원 · 이슈 3건"_s);
    // This tile has no picture, so the symbol is what it can show, and it passes one more tint
    // than the first tile does.
    auto* b = new ProfileTile(QRectF(0, 0, tw, ProfileTile::tileHeight), std::nullopt,
                              u"cpu.fill"_s, Tint(SysColor::Purple), u"리뷰 도우미"_s,
                              u"에이전트 · 대기 중"_s, Tint(SysColor::Green));
    a->setParent(s);
    setFrame(a, QRectF(pad, y, tw, a->height()));
    b->setParent(s);
    setFrame(b, QRectF(pad + tw + 8, y, tw, b->height()));
    // The tiles are placed by hand because place() would move y down after each one. Here it moves
    // once for the pair.
    y += ProfileTile::tileHeight + gap;
    auto* dim = new ProfileTile(QRectF(0, 0, tw, ProfileTile::tileHeight), std::nullopt,
                                u"person.fill"_s, Tint(SysColor::Orange), u"old-member"_s,
                                u"초대 대기"_s, Tint(SysColor::SecondaryLabel), true);
    dim->setParent(s);
    setFrame(dim, QRectF(pad, y, tw, dim->height()));
    auto* hovered =
        new ProfileTile(QRectF(0, 0, tw, ProfileTile::tileHeight), QImage(avatar), u"person.fill"_s,
                        Tint(SysColor::Blue), u"joon-seo"_s, u"구성원 · 이슈 1건"_s);
    hovered->setParent(s);
    setFrame(hovered, QRectF(pad + tw + 8, y, tw, hovered->height()));
    // Sent after the tile has its parent and its place, so the pointer's arrival acts on the
    // finished tile.
    test::enter(hovered);
    // The last row ends with the padding instead of the gap, which makes the bottom margin equal
    // to the top one.
    y += ProfileTile::tileHeight + pad;
    s->resize(int(W + 2 * pad), int(y));
    return sheet;
}

TEST_F(Kit, Charts) {
    // The tiles load the avatar from this folder while the sheet is being built, so it has to
    // exist until then. It is removed when the test ends.
    QTemporaryDir dir;
    const QString avatar = dir.filePath(u"joon.png"_s);
    avatarPng(avatar);
    for (bool english : {false, true}) {
        // Declared before the sheet, so in each pass it is made first and destroyed last. It stays
        // empty in the Korean pass, where the keys themselves are the text.
        std::optional<test::English> en;
        // The keys must match the Korean text exactly, since that is how an entry is found. An
        // entry with {} is a pattern for text with a number in it, such as 42건 on the first chart.
        if (english)
            en.emplace(R"({"최근 7일 활동":"Last 7 days","{}건":"{} items","이슈":"Issues",
                "리뷰":"Reviews","목":"Thu","금":"Fri","토":"Sat","일":"Sun","월":"Mon",
                "화":"Tue","오늘":"Today","토큰 사용량 · 7일":"Token use · 7 days",
                "프로젝트별 작업":"Work by project","{}개":"{}","완료":"Done","진행":"Open",
                "아주 긴 이름을 가진 문서 저장소":"A documentation repository with a long name",
                "에이전트별 토큰":"Tokens by agent","리뷰 도우미":"Review helper",
                "테스트 봇":"Test bot","토큰":"Tokens","업무 완료율 · 30일":"Work done · 30 days",
                "{}명":"{} people",
                "아직 맡긴 이슈 없음 · 구성원을 눌러 「업무 맡기기」":"No issues assigned yet · click a member to “Assign work”",
                "이번 주기 진행":"This cycle","대기":"Waiting","막힘":"Blocked",
                "구성원":"Member","에이전트":"Agent","대기 중":"Idle","초대 대기":"Invite pending",
                "이슈 {}건":"{} issues"})");
        // Built again in each pass, after the table is in place. The same sheet then serves for
        // the light and the dark image.
        auto sheet = chartSheet(avatar);
        for (bool dark : {false, true}) {
            const QString name = english ? u"charts-en"_s : u"charts-ko"_s;
            EXPECT_TRUE(QFile::exists(test::saveRender(sheet.get(), name, dark)));
        }
    }
}

// Every control on one sheet, for a look with the file tool.
std::unique_ptr<Flipped> controlSheet() {
    auto sheet = std::make_unique<Flipped>(QRectF(0, 0, 460, 460));
    Flipped* s = sheet.get();
    // Unlike the helper in chartSheet, this one leaves x and y to the caller, because controls
    // stand side by side in rows and each row moves on by its own amount.
    auto place = [s](QWidget* w, double x, double y) {
        w->setParent(s);
        setFrame(w, QRectF(x, y, w->width(), w->height()));
        return w;
    };
    const double left = 16;
    double y = 16;

    // Pills and icon buttons.
    double x = left;
    // The buttons are created in the list and given to place() right away, which makes the sheet
    // their owner. The offset of 2 lowers the pills within the row they share with the icon
    // buttons.
    for (QWidget* w : QList<QWidget*>{
             new PillButton(u"답장"_s, u"arrowshape.turn.up.left"_s, [](QWidget*) {}),
             new PillButton(u"읽음"_s, u"checkmark"_s, Tint(SysColor::Green), [](QWidget*) {}),
             new PillButton(u"나중에"_s, std::nullopt, Tint(SysColor::Orange), [](QWidget*) {})}) {
        place(w, x, y + 2);
        x += w->width() + 8;
    }
    // Lines the icon buttons up with the right margin. Three of 26 with two gaps of 4 take 86, so
    // the first starts at 460 - 16 - 86 = 358. With steps of 30 the last one starts at 418 and
    // ends at 444.
    x = 460 - left - 3 * 26 - 2 * 4;
    // Made outside the loop so that there is a name for it when the pointer is sent in after
    // placing.
    auto* hovered = new IconButton(u"arrow.clockwise"_s, u"새로 고침"_s);
    for (IconButton* b : {new IconButton(u"pin"_s, u"고정"_s), hovered,
                          new IconButton(u"gearshape"_s, u"설정"_s)}) {
        place(b, x, y);
        x += 30;
    }
    test::enter(hovered);
    y += 40;

    // Filled buttons.
    x = left;
    // Needs a name for the same reason: it is switched off before it joins the others in the row.
    auto* disabled = new FilledButton(u"저장"_s, true, [] {});
    disabled->setEnabled(false);
    for (QWidget* w : QList<QWidget*>{new FilledButton(u"보내기"_s, true, [] {}),
                                      new FilledButton(u"삭제"_s, true, true, [] {}),
                                      new FilledButton(u"취소"_s, false, [] {}), disabled}) {
        place(w, x, y);
        x += w->width() + 8;
    }
    y += 46;

    // Tab bars: a wide one with badges, a narrow one that drops them.
    auto* tabs = new TabBar(QRectF(left, y, 460 - 2 * left, 30), s);
    // One number per tab, in tab order, and the alerts below follow the same order. The values
    // cover zero, single digits and a three digit count.
    tabs->counts = {3, 0, 120, 0, 7, 0};
    tabs->alerts = {true, false, false, false, false, false};
    tabs->setSelected(2);
    // Moves the pointer 5 inside the left edge of the fourth cell, taken from the bar's own layout
    // so it stays right if the widths change. The selected tab is the third, so hover and
    // selection can be seen on separate tabs.
    test::moveTo(tabs, {tabs->cells().cells[3].x + 5, 10});
    y += 40;
    // 300 wide against 428 for the bar above, with counts and alerts again given for six tabs.
    auto* narrow = new TabBar(QRectF(left, y, 300, 30), s);
    narrow->counts = {12, 4, 0, 0, 1, 0};
    narrow->alerts = {true, false, false, false, true, false};
    y += 46;

    // Pickers: plain, active, with a dot, compact.
    x = left;
    // Makes a picker and places it to the right of the last one. It moves the row's shared x, so
    // the calls must stay in the order the pickers are to appear in.
    auto addPicker = [&](const QString& title, Opt<QString> symbol, Opt<Tint> dot, bool active,
                         bool compact, double max) {
        auto* p = new PickerButton(QRectF(0, 0, 10, 26), s);
        p->setTitle(title);
        p->setSymbol(symbol);
        p->setDot(dot);
        p->setActive(active);
        p->setCompact(compact);
        // The button starts 10 wide and is measured here, after the title, symbol, dot and compact
        // setting are in place, because its width depends on its content. Measuring earlier would
        // size it for less than it shows.
        setFrame(p, QRectF(x, y, p->fittingWidth(max), 26));
        x += p->width() + 6;
        return p;
    };
    addPicker(u"모든 프로젝트"_s, u"folder.fill"_s, std::nullopt, false, false, 130);
    addPicker(u"리뷰 대기"_s, u"line.3.horizontal.decrease"_s, std::nullopt, true, false, 130);
    addPicker(u"내 저장소"_s, std::nullopt, Tint(SysColor::Purple), false, false, 130);
    addPicker(u"정렬"_s, u"arrow.up.arrow.down"_s, std::nullopt, false, true, 200);
    y += 38;

    // Search boxes: empty with its placeholder, and with text.
    auto* empty = new SearchBox(QRectF(left, y, 205, 28), s);
    empty->setPlaceholder(u"검색"_s);
    // The two boxes fill the row: 205, a gap of 10 and 213 make 428, the width between the
    // margins.
    auto* filled = new SearchBox(QRectF(left + 215, y, 213, 28), s);
    filled->setPlaceholder(u"검색"_s);
    filled->setStringValue(u"review queue"_s);
    y += 40;

    // A fold bar: a label under its transparent click target.
    auto* fold = makeLabel(u"3개 더 보기"_s, 11, Weight::Medium, Tint(SysColor::SecondaryLabel));
    // place() keeps the widget's current size, so the label has to be fitted to its text first.
    // The click target below is measured from it too.
    fold->sizeToFit();
    place(fold, left + 4, y + 4);
    // Created after the label, so it lies on top and receives the clicks. It is 8 wider than the
    // label, which sits 4 in from its left edge, so the target reaches 4 past the text on both
    // sides.
    new FoldHit(QRectF(left, y, fold->width() + 8, 22), s);
    y += 30;

    // Link rows: resting and hovered.
    new LinkRow(QRectF(left, y, 428, 40), u"저장소 열기"_s, u"github.com/acme/quill"_s,
                Tint(SysColor::Green), u"https://github.com/acme/quill"_s, s);
    y += 44;
    auto* hoverRow = new LinkRow(QRectF(left, y, 428, 40), u"새 이슈 만들기"_s,
                                 u"github.com/acme/quill/issues/new"_s, Tint(SysColor::Blue),
                                 u"https://github.com/acme/quill/issues/new"_s, s);
    // The row is entered once it has its final frame, and the one above is left alone for
    // comparison.
    test::enter(hoverRow);
    y += 52;

    // Chips with and without a dot, one clamped.
    x = left;
    // Chips are as wide as their text, so x moves on by each one's width. The last is limited to
    // 110, with a name too long to fit in it.
    for (Flipped* chip :
         {chipView(u"검토 요청"_s, Tint(SysColor::Orange), true),
          chipView(u"병합됨"_s, Tint(SysColor::Purple)),
          chipView(u"CI 실패"_s, Tint(SysColor::Red), true),
          chipView(u"아주 긴 저장소 이름이 들어간 칩"_s, Tint(SysColor::Teal), false, 110)}) {
        place(chip, x, y);
        x += chip->width() + 6;
    }
    // The chips' row of 18 and a margin of 16 below it, the same as at the top and the left.
    y += 18 + 16;
    // The height of 460 given at the start was a placeholder. This cuts or extends the sheet to
    // what the rows took.
    s->resize(460, int(y));
    return sheet;
}

TEST_F(Kit, Controls) {
    for (bool english : {false, true}) {
        std::optional<test::English> en;
        if (english)
            en.emplace(R"({"답장":"Reply","읽음":"Read","나중에":"Later","새로 고침":"Refresh",
                "고정":"Pin","설정":"Settings","저장":"Save","보내기":"Send","삭제":"Delete",
                "취소":"Cancel","모든 프로젝트":"All projects","리뷰 대기":"Awaiting review",
                "내 저장소":"My repositories","정렬":"Sort","검색":"Search","지우기":"Clear",
                "3개 더 보기":"Show 3 more","저장소 열기":"Open repository",
                "새 이슈 만들기":"New issue","검토 요청":"Review requested","병합됨":"Merged",
                "CI 실패":"CI failed","아주 긴 저장소 이름이 들어간 칩":"A chip with a very long repository name"})");
        // The controls are built after the table is in place, so titles translated during building
        // and widths measured from them fit the language.
        auto sheet = controlSheet();
        for (bool dark : {false, true}) {
            const QString name = english ? u"controls-en"_s : u"controls-ko"_s;
            EXPECT_TRUE(QFile::exists(test::saveRender(sheet.get(), name, dark)));
        }
    }
}

TEST_F(Kit, Form) {
    for (bool english : {false, true}) {
        std::optional<test::English> en;
        if (english)
            en.emplace(
                R"({"풀 리퀘스트 만들기":"Create pull request","현재 브랜치에서":"From the current branch",
                "변경을 검토받을 브랜치를 고르세요":"Pick the branch to get the change reviewed on",
                "초안":"Draft","바로 열기":"Open now","제목":"Title","예: 로그인 오류 수정":"e.g. Fix the login error",
                "기준 브랜치":"Base branch","본문":"Body","무엇을 왜 바꿨는지 적어 주세요":"Say what changed and why",
                "보내기":"Send","취소":"Cancel","만들기":"Create","Ctrl+Enter 보내기 · Esc 닫기":"Ctrl+Enter sends · Esc closes",
                "브랜치를 푸시하지 못했습니다: 원격 저장소가 변경을 거부했습니다.":"Could not push the branch: the remote rejected the change."})");
        // The last value decides the kind of field: none for free text, a list for a choice
        // between the given branches. The second field starts out with main, which is one of its
        // options.
        const QList<Field> fields{
            Field{u"title"_s, u"제목"_s, QString(), u"예: 로그인 오류 수정"_s, std::nullopt},
            Field{u"base"_s, u"기준 브랜치"_s, u"main"_s, QString(),
                  QStringList{u"main"_s, u"release/2.4"_s}}};
        // The sheet is created without an owner in this scope. close() together with
        // flushDeletes() at the end of the pass gets rid of it. The callback does nothing because
        // the form is never sent.
        FormSheet* f = new FormSheet(nullptr, u"arrow.triangle.pull"_s, Tint(SysColor::Green),
                                     u"풀 리퀘스트 만들기"_s, u"현재 브랜치에서"_s, u"acme/web"_s,
                                     u"변경을 검토받을 브랜치를 고르세요"_s,
                                     {{u"바로 열기"_s, u"open"_s}, {u"초안"_s, u"draft"_s}}, fields,
                                     u"본문"_s, QString(), u"무엇을 왜 바꿨는지 적어 주세요"_s,
                                     QString(), u"만들기"_s, [](FormSheet*, const Values&) {});
        // The input is found by the field's key, not by its label, so this works in both
        // languages. The body is left empty for now, which keeps its placeholder in the first pair
        // of images.
        f->inputs().value(u"title"_s)->setText(u"Fix token refresh"_s);
        // Puts the form in its failed state without sending anything, so the message can be seen
        // next to what was filled in.
        f->fail(u"브랜치를 푸시하지 못했습니다: 원격 저장소가 변경을 거부했습니다."_s);
        for (bool dark : {false, true}) {
            const QString name = english ? u"form-en"_s : u"form-ko"_s;
            EXPECT_TRUE(QFile::exists(test::saveRender(f->panel(), name, dark)));
        }
        // Typed text starts where the placeholder stood.
        test::type(f->area(), u"Refresh tokens before they expire."_s);
        // A plain Return starts a new line in the body. According to the form's own hint, sending
        // takes Ctrl+Enter.
        key(f->area(), Qt::Key_Return);
        test::type(f->area(), u"Keeps the session alive."_s);
        for (bool dark : {false, true}) {
            const QString name = english ? u"form-typed-en"_s : u"form-typed-ko"_s;
            // Just the body's box this time, since the typed text is the one thing that has
            // changed since the panel was drawn.
            EXPECT_TRUE(QFile::exists(test::saveRender(f->areaBox(), name, dark)));
        }
        f->close(CloseReason::Dismissed);
        // Carries out the deletion that close() leaves pending, before the next pass opens a sheet
        // and before the table it was built with goes away.
        flushDeletes();
    }
}

TEST_F(Kit, Info) {
    for (bool english : {false, true}) {
        std::optional<test::English> en;
        if (english)
            en.emplace(
                R"({"풀 리퀘스트 #482":"Pull request #482","로그인 흐름 정리":"Tidy the login flow",
                "요약":"Summary","상태":"State","열림":"Open","작성자":"Author","검토":"Review",
                "변경 요청됨":"Changes requested","브랜치":"Branch","라벨":"Labels","버그":"bug",
                "긴급":"urgent","프런트엔드":"frontend","문서":"docs","보기":"View",
                "알림 받기":"Notifications","스레드의 새 댓글마다 알립니다.":"Notifies on every new comment in the thread.",
                "링크":"Links","브라우저에서 열기":"Open in browser","작업":"Actions",
                "다시 요청":"Request again","검토자에게 다시 알립니다":"Notifies the reviewers again",
                "대화":"Conversation","3분 전":"3 min ago","어제":"yesterday","닫기":"Close",
                "열기":"Open","토큰 만료 처리가 빠져 있습니다. 새로 고침 토큰이 없을 때 로그인 화면으로 돌려보내 주세요.":
                "The token expiry is not handled. Send the user back to the login screen when there is no refresh token.",
                "고쳤습니다.":"Fixed.","목록은 30초마다 새로 고칩니다.":"The list refreshes every 30 seconds."})");
        // Made after the table is set and then handed to the control section below, which shows
        // that a section can carry a ready-made widget.
        auto* seg = new FilledButton(u"알림 받기"_s, false, [] {});
        // One section of each kind, in the order they appear. In the pairs, a value without a tint
        // is drawn plain, and the second message leaves out both its state and its file position,
        // so the optional parts are seen present and absent.
        InfoSheet* s = new InfoSheet(
            nullptr, u"arrow.triangle.pull"_s, Tint(SysColor::Green), u"풀 리퀘스트 #482"_s,
            u"로그인 흐름 정리"_s,
            {InfoPairs{u"요약"_s,
                       {{u"상태"_s, u"열림"_s, Tint(SysColor::Green)},
                        {u"작성자"_s, u"mina"_s, std::nullopt},
                        {u"검토"_s, u"변경 요청됨"_s, Tint(SysColor::Orange)},
                        {u"브랜치"_s, u"feature/login → main"_s, std::nullopt}}},
             InfoChips{u"라벨"_s,
                       {{u"버그"_s, Tint(SysColor::Red), std::nullopt},
                        {u"긴급"_s, Tint(SysColor::Orange), std::nullopt},
                        {u"프런트엔드"_s, Tint(SysColor::Blue), std::nullopt},
                        {u"문서"_s, Tint(SysColor::Gray), std::nullopt}}},
             InfoControl{u"보기"_s, u"스레드의 새 댓글마다 알립니다."_s, seg},
             InfoLinks{u"링크"_s,
                       {{u"브라우저에서 열기"_s, u"github.com/acme/web/pull/482"_s,
                         Tint(SysColor::Blue), u"https://github.com/acme/web/pull/482"_s}}},
             InfoActions{
                 u"작업"_s,
                 {{u"다시 요청"_s, u"검토자에게 다시 알립니다"_s, Tint(SysColor::Orange), [] {}}}},
             InfoMessages{u"대화"_s,
                          {Msg{u"joon"_s, u"3분 전"_s, u"변경 요청됨"_s, Tint(SysColor::Orange),
                               u"src/auth/session.ts:88"_s,
                               u"토큰 만료 처리가 빠져 있습니다. 새로 고침 토큰이 없을 때 로그인 "
                               u"화면으로 돌려보내 주세요."_s},
                           Msg{u"mina"_s, u"어제"_s, std::nullopt, Tint(SysColor::Gray),
                               std::nullopt, u"고쳤습니다."_s}}},
             InfoNote{u"목록은 30초마다 새로 고칩니다."_s}},
            {new FilledButton(u"열기"_s, false, [] {}), new FilledButton(u"닫기"_s, true, [] {})},
            true);
        // The panel and the full document are saved in each appearance, which makes four images
        // per language.
        for (bool dark : {false, true}) {
            const QString name = english ? u"info-en"_s : u"info-ko"_s;
            EXPECT_TRUE(QFile::exists(test::saveRender(s->panel(), name, dark)));
            // The whole document, past the scrolling area's cap.
            EXPECT_TRUE(QFile::exists(test::saveRender(doc(s), name + u"-doc"_s, dark)));
        }
        s->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

TEST_F(Kit, Confirm) {
    for (bool english : {false, true}) {
        std::optional<test::English> en;
        if (english)
            en.emplace(R"({"브랜치 삭제":"Delete branch","삭제":"Delete","취소":"Cancel",
                "원격 브랜치 feature/login을 지웁니다. 열린 풀 리퀘스트가 있으면 함께 닫힙니다.":
                "This deletes the remote branch feature/login. An open pull request on it is closed too."})");
        // The action is an empty function, so the sheet can be drawn without anything being
        // deleted. The message is one long string that has to wrap within the panel.
        auto* s = new ConfirmSheet(
            nullptr, u"exclamationmark"_s, Tint(SysColor::Red), u"브랜치 삭제"_s,
            u"원격 브랜치 feature/login을 지웁니다. 열린 풀 리퀘스트가 있으면 함께 닫힙니다."_s,
            u"삭제"_s, true, [] {});
        for (bool dark : {false, true}) {
            const QString name = english ? u"confirm-en"_s : u"confirm-ko"_s;
            EXPECT_TRUE(QFile::exists(test::saveRender(s->panel(), name, dark)));
        }
        s->close(CloseReason::Dismissed);
        flushDeletes();
    }
}

// Draws the symbols that the views use in a grid, as a quick way to spot one that is missing or
// looks wrong. They have no text, so there is one pass and no language.
TEST_F(Kit, Symbols) {
    const QStringList names = test::viewSymbols();
    // A first size to build in, replaced below once the symbols are placed.
    Flipped sheet(QRectF(0, 0, 12 + 28 * names.size() / 2.0, 64));
    int i = 0;
    for (const QString& n : names) {
        // Eighteen symbols to a row, 28 apart. The one with index 20 lands in column 2 of row 1,
        // at x = 8 + 56 = 64 and y = 8 + 28 = 36.
        auto* iv = new ImageView(QRectF(8 + 28 * (i % 18), 8 + 28 * (i / 18), 20, 20), &sheet);
        iv->setImage(symbolImage(n, 16, Weight::Semibold));
        // The images are coloured by the view's tint, so the same ones serve for light and dark.
        iv->setTint(Tint(SysColor::Label));
        ++i;
    }
    // Room for two rows, which is 36 symbols. A longer list would begin a third row at y = 64, and
    // the height here would have to grow with it.
    sheet.resize(8 + 28 * 18, 8 + 28 * 2 + 4);
    for (bool dark : {false, true})
        test::saveRender(&sheet, u"symbols"_s, dark);
}

} // namespace
} // namespace quill
