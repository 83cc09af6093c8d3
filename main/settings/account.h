#pragma once

#include "settings/sections.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QPair>
#include <QTimeZone>

// GitHub's status, the rate limits, Actions and billing, as account.json
// holds them. Every member falls back on its own when it is missing or of
// another type.
namespace quill {

struct StatusEntry {
    QString name;
    QString status;
    bool operator==(const StatusEntry&) const = default;
};

struct ServiceStatus {
    QString indicator = QStringLiteral("?");
    Opt<QString> description{};
    Opt<QString> error{};
    QList<StatusEntry> components{};
    QList<StatusEntry> incidents{};
    bool operator==(const ServiceStatus&) const = default;
};

struct RateInfo {
    qint64 remaining = 0;
    qint64 limit = 1; // never below 1
    Opt<double> reset{};
    bool operator==(const RateInfo&) const = default;
};

struct UsageInfo {
    double quantity = 0;
    QString unit{};
    double gross = 0;
    double net = 0;
    bool operator==(const UsageInfo&) const = default;
};

struct BudgetInfo {
    double amount = 0;
    Opt<QString> sku{};
    Opt<QString> type{};
    bool prevent = false;
    bool operator==(const BudgetInfo&) const = default;
};

struct BillingTarget {
    QString name{};
    Opt<QString> error{};
    Opt<QString> need{};
    QMap<QString, UsageInfo> usage{};
    QList<BudgetInfo> budgets{};
    bool operator==(const BillingTarget&) const = default;
};

struct RunInfo {
    QString status{};
    QString conclusion{};
    Opt<double> duration{};
    Opt<double> started{};
    Opt<QString> branch{};
    QString repo{};
    QString name{};
    QString url{};
    bool operator==(const RunInfo&) const = default;
};

struct Account {
    ServiceStatus status{};
    // "core", "graphql", "search", each when present as an object.
    QMap<QString, RateInfo> rates{};
    QList<BillingTarget> targets{};
    QList<RunInfo> runs{};
    Opt<double> at{};
    bool operator==(const Account&) const = default;
};

Account readAccount(const QJsonObject& json);
// The settings page's (remaining, limit) of the core rate: none without an
// object under rate and core; each 0 unless it is a whole number.
Opt<QPair<qint64, qint64>> coreRate(const QJsonObject& account);

// The rate's colour by remaining over limit.
SysColor rateColor(qint64 remaining, qint64 limit);
// "2분 5초", "42초"; empty when unknown.
QString durationText(const Opt<double>& seconds);
// One row of this month's use of a product.
QString usageLine(const UsageInfo& u);

struct AccountInput {
    QString me; // the signed-in login, for short repository names
    QDateTime now;
    bool english = false;
    QLocale locale;
    QTimeZone zone;
};

struct AccountView {
    SheetHead head;
    QList<InfoSection> sections;
};
AccountView accountView(const Account& account, const AccountInput& in);

} // namespace quill
