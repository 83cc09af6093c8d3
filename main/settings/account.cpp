/*
 * Reads the account JSON into plain records and turns those into the sections of the GitHub status
 * view. readAccount does the parsing: a missing or mistyped member becomes a default or none, so
 * damaged data still gives an Account. accountView then builds the service status, the API limits,
 * billing and the latest runs in that order, each through its own row builder. The current time,
 * zone, locale and login come in through AccountInput. While building the billing rows it also
 * learns whether the control for wider token rights is needed.
 */
#include "account.h"

#include "foundation/i18n.h"
#include "foundation/jsonfields.h"
#include "foundation/numbers.h"
#include "foundation/process.h"
#include "foundation/text.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// Tests the type first, so a stored 0 stays apart from a missing member, and a number written as
// text is none.
Opt<double> optNumber(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    return v.isDouble() ? Opt<double>(v.toDouble()) : std::nullopt;
}

double numberOr0(const QJsonObject& o, const QString& key) {
    return optNumber(o, key).value_or(0);
}

// The object elements of an array member; anything else in it is no entry.
QList<QJsonObject> objects(const QJsonObject& o, const QString& key) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : o.value(key).toArray())
        if (v.isObject()) out.append(v.toObject());
    return out;
}

// An entry without a name or status is still kept, with whatever textOr gives for a missing text.
QList<StatusEntry> entries(const QJsonObject& o, const QString& key) {
    QList<StatusEntry> out;
    for (const QJsonObject& e : objects(o, key))
        out.append({textOr(e, u"name"_s), textOr(e, u"status"_s)});
    return out;
}

// The values are matched to the fields by position, so a change in the order of UsageInfo has to
// be made here too.
UsageInfo usageOf(const QJsonObject& u) {
    return {numberOr0(u, u"quantity"_s), textOr(u, u"unit"_s), numberOr0(u, u"gross"_s),
            numberOr0(u, u"net"_s)};
}

// error and need stay optional because billingRows branches on whether they are there.
BillingTarget targetOf(const QJsonObject& t) {
    BillingTarget out;
    out.name = textOr(t, u"name"_s);
    out.error = optText(t, u"error"_s);
    out.need = optText(t, u"need"_s);
    const QJsonObject usage = t.value(u"usage"_s).toObject();
    // The member names are the products. A value that is not an object reads as an empty one and
    // gives a usage of zeros.
    for (auto it = usage.begin(); it != usage.end(); ++it)
        out.usage.insert(it.key(), usageOf(it.value().toObject()));
    for (const QJsonObject& b : objects(t, u"budgets"_s)) {
        // Only a real true blocks further usage; a missing member or another type counts as false.
        const QJsonValue prevent = b.value(u"prevent_further_usage"_s);
        out.budgets.append({numberOr0(b, u"budget_amount"_s), optText(b, u"budget_product_sku"_s),
                            optText(b, u"budget_type"_s), prevent.isBool() && prevent.toBool()});
    }
    return out;
}

// Filled by position like usageOf. Duration and start stay optional, so runLink can leave them out
// instead of showing zero.
RunInfo runOf(const QJsonObject& r) {
    return {textOr(r, u"status"_s),     textOr(r, u"conclusion"_s), optNumber(r, u"duration"_s),
            optNumber(r, u"started"_s), optText(r, u"branch"_s),    textOr(r, u"repo"_s),
            textOr(r, u"name"_s),       textOr(r, u"url"_s)};
}

// Always two decimals: 12.5 becomes "$12.50".
QString money(double v) {
    return u'$' + QString::number(v, 'f', 2);
}

} // namespace

// None means there is no core object at all. When there is one, a missing number reads as 0, so
// unlike in readAccount the limit returned here can be 0.
Opt<QPair<qint64, qint64>> coreRate(const QJsonObject& account) {
    const QJsonValue core = account.value(u"rate"_s).toObject().value(u"core"_s);
    if (!core.isObject()) return std::nullopt;
    const QJsonObject c = core.toObject();
    return QPair<qint64, qint64>(wholeNumber(c.value(u"remaining"_s)).value_or(0),
                                 wholeNumber(c.value(u"limit"_s)).value_or(0));
}

Account readAccount(const QJsonObject& json) {
    Account a;
    const QJsonObject status = json.value(u"status"_s).toObject();
    // The "?" for a missing indicator matches no known level, so statusRows shows it in red.
    a.status.indicator = textOr(status, u"indicator"_s, u"?"_s);
    a.status.description = optText(status, u"description"_s);
    a.status.error = optText(status, u"error"_s);
    a.status.components = entries(status, u"components"_s);
    a.status.incidents = entries(status, u"incidents"_s);

    const QJsonObject rate = json.value(u"rate"_s).toObject();
    for (const QString& key : {u"core"_s, u"graphql"_s, u"search"_s}) {
        const QJsonValue v = rate.value(key);
        // A limit that was not reported stays out of the map, and rateRows then leaves out its
        // row.
        if (!v.isObject()) continue;
        const QJsonObject r = v.toObject();
        RateInfo info;
        info.remaining = wholeNumber(r.value(u"remaining"_s)).value_or(0);
        // At least 1, so that the limit can serve as a divisor.
        info.limit = std::max<qint64>(1, wholeNumber(r.value(u"limit"_s)).value_or(1));
        info.reset = optNumber(r, u"reset"_s);
        a.rates.insert(key, info);
    }

    for (const QJsonObject& t : objects(json.value(u"billing"_s).toObject(), u"targets"_s))
        a.targets.append(targetOf(t));
    for (const QJsonObject& r : objects(json, u"runs"_s))
        a.runs.append(runOf(r));
    a.at = optNumber(json, u"at"_s);
    return a;
}

// The bounds belong to the worse color: 1500 of 5000 is exactly 0.3 and gives orange, 500 of 5000
// gives red. A limit of 0 or less is taken as 1.
SysColor rateColor(qint64 remaining, qint64 limit) {
    const double ratio = double(remaining) / double(std::max<qint64>(1, limit));
    if (ratio > 0.3) return SysColor::Green;
    if (ratio > 0.1) return SysColor::Orange;
    return SysColor::Red;
}

// 125 seconds read "2분 5초" and 45 read "45초". No duration gives an empty text, which runLink
// drops.
QString durationText(const Opt<double>& seconds) {
    if (!seconds) return {};
    const qint64 s = satInt(*seconds);
    if (*seconds >= 60)
        return QString::number(s / 60) + u"분 "_s + QString::number(s % 60) + u"초"_s;
    return QString::number(s) + u"초"_s;
}

QString usageLine(const UsageInfo& u) {
    // One pass: a unit such as "%3" is never filled in again.
    return u"이번 달 %1 %2 · 정가 $%3 · 청구 $%4"_s.arg(QString::number(u.quantity, 'f', 0), u.unit,
                                                        QString::number(u.gross, 'f', 2),
                                                        QString::number(u.net, 'f', 2));
}

namespace {

QList<PairRow> statusRows(const ServiceStatus& s) {
    QList<PairRow> rows;
    // Only "none" is green and "minor" orange; every other level, known or not, is red.
    const SysColor c = s.indicator == u"none"_s    ? SysColor::Green
                       : s.indicator == u"minor"_s ? SysColor::Orange
                                                   : SysColor::Red;
    // The description comes first, then the error, then a fixed text, so this row is there even
    // when the status could not be read.
    rows.append({u"GitHub"_s, s.description.value_or(s.error.value_or(u"확인 못 함"_s)), c});
    // Working components are left out, so a quiet day shows the GitHub row alone.
    for (const StatusEntry& e : s.components)
        if (e.status != u"operational"_s) rows.append({e.name, e.status, SysColor::Orange});
    for (const StatusEntry& e : s.incidents)
        rows.append({u"장애"_s, e.name + u" · "_s + e.status, SysColor::Red});
    return rows;
}

QList<PairRow> rateRows(const QMap<QString, RateInfo>& rates, const AccountInput& in) {
    static const std::pair<const char16_t*, const char16_t*> order[] = {
        {u"core", u"REST"}, {u"graphql", u"GraphQL"}, {u"search", u"검색"}};
    QList<PairRow> rows;
    // The pairs give each key its label and fix the order of the rows.
    for (const auto& [key, label] : order) {
        const auto it = rates.constFind(QString::fromUtf16(key));
        if (it == rates.constEnd()) continue;
        // Only the time of day is shown, in the given zone and the locale's short form; a missing
        // reset shows a dash.
        const QString reset =
            it->reset ? in.locale.toString(dateFromEpoch(*it->reset).toTimeZone(in.zone).time(),
                                           QLocale::ShortFormat)
                      : u"-"_s;
        rows.append({QString::fromUtf16(label),
                     u"남음 "_s + QString::number(it->remaining) + u" / "_s +
                         QString::number(it->limit) + u" · "_s + reset + u" 초기화"_s,
                     rateColor(it->remaining, it->limit)});
    }
    return rows;
}

// needUser is only ever set to true here, so the caller must start it at false. One target lacking
// the right is enough.
QList<PairRow> billingRows(const QList<BillingTarget>& targets, bool& needUser) {
    QList<PairRow> rows;
    for (const BillingTarget& t : targets) {
        const QString n = verbatim(t.name);
        // A target with an error gets a single row that names the cause, and its usage and budgets
        // are skipped.
        if (t.error) {
            if (t.need == u"user"_s) {
                rows.append({n, u"결제 정보를 보려면 토큰에 user 권한 필요"_s, SysColor::Orange});
                needUser = true;
            } else if (t.need == u"admin"_s) {
                rows.append({n, u"조직 결제 관리자만 볼 수 있음"_s, SysColor::Gray});
            } else {
                // An unknown cause shows the error's own words, cut to 120 characters so that a
                // long answer cannot fill the view.
                rows.append({n, verbatim(graphemeLeft(*t.error, 120)), SysColor::Gray});
            }
            continue;
        }
        // Having no usage does not end the target: its budgets are still listed below.
        if (t.usage.isEmpty()) rows.append({n, u"이번 달 사용 없음"_s, SysColor::Green});
        QStringList products = t.usage.keys();
        std::sort(products.begin(), products.end(), scalarOrder);
        for (const QString& p : products)
            rows.append({n + u" · "_s + p, usageLine(t.usage.value(p)), std::nullopt});
        for (const BudgetInfo& b : t.budgets) {
            // The product is the closer name for a budget, so its type is used only when there is
            // no product.
            const QString what = b.sku.value_or(b.type.value_or(QString()));
            // Red marks a budget of 0 that blocks usage, where nothing can be spent; a budget of 0
            // that only notifies stays blue.
            rows.append(
                {n + u" · "_s + what + u" 예산"_s,
                 money(b.amount) + (b.prevent ? u" · 넘으면 사용 막힘"_s : u" · 넘어도 알림만"_s),
                 b.prevent && b.amount == 0 ? SysColor::Red : SysColor::Blue});
        }
    }
    return rows;
}

LinkEntry runLink(const RunInfo& r, const AccountInput& in) {
    QString state;
    SysColor color = SysColor::Orange;
    // The conclusion counts only for a completed run, so whatever else the status says is shown as
    // in progress.
    if (r.status != u"completed"_s) {
        state = u"진행 중"_s;
        color = SysColor::Blue;
    } else if (r.conclusion == u"success"_s) {
        state = u"성공"_s;
        color = SysColor::Green;
    } else if (r.conclusion == u"failure"_s) {
        state = u"실패"_s;
        color = SysColor::Red;
    } else if (r.conclusion == u"cancelled"_s) {
        // Not "취소", which is the button.
        state = u"중단됨"_s;
        color = SysColor::Gray;
    } else {
        // A conclusion not listed above is shown as it came and stays orange; without one the
        // status takes its place.
        state = r.conclusion.isEmpty() ? r.status : r.conclusion;
    }
    QStringList detail;
    // Empty parts are dropped before joining, so a run without a branch or duration leaves no
    // doubled separators.
    for (const QString& part :
         {r.branch.value_or(QString()), state, durationText(r.duration),
          r.started ? relTime(dateFromEpoch(*r.started), in.now, in.english) : QString()})
        if (!part.isEmpty()) detail << part;
    return {shortRepo(r.repo, in.me) + u" · "_s + r.name, detail.join(u" · "_s), color, r.url};
}

} // namespace

AccountView accountView(const Account& a, const AccountInput& in) {
    AccountView v;
    // The head knows two colors only: a major outage is orange here and red in the status row
    // below.
    v.head = {u"waveform.path.ecg"_s,
              a.status.indicator == u"none"_s ? SysColor::Green : SysColor::Orange,
              u"GitHub 현황"_s, u"서비스 상태 · API 한도 · Actions · 예산"_s};
    appendShown(v.sections, InfoSection::pairsOf(u"서비스 상태"_s, statusRows(a.status)));
    appendShown(v.sections, InfoSection::pairsOf(u"API 남은 한도"_s, rateRows(a.rates, in)));
    bool needUser = false;
    appendShown(v.sections, InfoSection::pairsOf(u"Actions·결제 사용량과 예산"_s,
                                                 billingRows(a.targets, needUser)));
    // Has to come after the billing rows, which set needUser while they are built.
    if (needUser)
        v.sections.append(
            InfoSection::controlOf(u"개인 계정 결제 정보 열기"_s,
                                   u"터미널에서 GitHub 로그인 창이 뜸 · 허용하면 다음 "
                                   u"갱신부터 보임"_s,
                                   ControlId::BillingScope));
    QList<LinkEntry> runs;
    // Takes the first 15 in the order they were read, without sorting; a shorter list is used
    // whole.
    for (const RunInfo& r : a.runs.mid(0, 15))
        runs.append(runLink(r, in));
    appendShown(v.sections,
                InfoSection::linksOf(u"최근 Actions 실행 · 누르면 GitHub에서 열림"_s, runs));
    // Added whatever the data holds, with a dash when the time of the reading is unknown.
    v.sections.append(
        InfoSection::noteOf(u"상태·한도·실행은 5분마다, 결제는 30분마다 다시 읽음 · 갱신 "_s +
                            (a.at ? relTime(dateFromEpoch(*a.at), in.now, in.english) : u"-"_s)));
    return v;
}

} // namespace quill
