#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The collectors' snapshot records. Field names are the JSON keys; `new` is
// spelled `new_` because the word is taken in C++.
namespace quill {

template <class T> using Opt = std::optional<T>;
using StrMap = QMap<QString, QString>;

struct Item {
    QString key{};
    QString kind{};
    QString repo{};
    Opt<QString> who{};
    Opt<QString> title{};
    Opt<QString> body{};
    QString url{};
    Opt<QString> thread{};
    Opt<bool> new_{};
    Opt<bool> quiet{};
    Opt<bool> team{};
    Opt<QString> dir{};
    Opt<QString> avatar{};
    Opt<QString> time{};
    Opt<QList<QList<QString>>> status{};
    Opt<QList<QString>> flags{};
    Opt<QString> session{};

    bool operator==(const Item&) const = default;
};

inline bool hasFlag(const Item& item, const QString& flag) {
    return item.flags && item.flags->contains(flag);
}

struct Invite {
    qint64 id = 0;
    QString login{};
    QString repo{};
    Opt<QString> perm{};
    Opt<QString> at{};
    Opt<bool> expired{};

    bool operator==(const Invite&) const = default;
};

struct WorkItem {
    QString repo{};
    qint64 n = 0;
    QString title{};
    QString url{};
    QString state{};
    Opt<QString> at{};
    Opt<QString> closed{};
    Opt<QString> due{};
    Opt<QString> by{};

    bool operator==(const WorkItem&) const = default;
};

struct MemberWork {
    qint64 total = 0;
    qint64 done = 0;
    QList<WorkItem> items{};

    bool operator==(const MemberWork&) const = default;
};

struct WorkInfo {
    Opt<QString> since{};
    QMap<QString, MemberWork> people{};

    bool operator==(const WorkInfo&) const = default;
};

struct UnreadTally;

struct Feed {
    Opt<double> at{};
    Opt<QString> me{};
    QList<Item> unread{};
    QList<Item> team{};
    Opt<QList<Item>> sent{};
    Opt<QList<QString>> members{};
    Opt<QMap<QString, StrMap>> member_repos{};
    Opt<QList<Invite>> invites{};
    Opt<QList<QString>> admin_repos{};
    Opt<WorkInfo> work{};
    // The unread list counted once when the feed is read (see tally.h);
    // absent in a feed made otherwise.
    std::shared_ptr<const UnreadTally> tally{};

    bool operator==(const Feed&) const = default;
};

struct Session {
    Opt<QString> id{};
    qint64 pid = 0;
    QString name{};
    QString cwd{};
    QString status{};
    Opt<double> updated{};
    Opt<QString> branch{};
    Opt<QString> repo{};
    Opt<qint64> dirty{};
    Opt<qint64> ahead{};
    Opt<qint64> tasks{};

    bool operator==(const Session&) const = default;
};

struct Commit {
    QString sha{};
    Opt<QString> branch{};
    QString msg{};
    QString dir{};
    Opt<QString> session{};
    QString time{};
    Opt<QString> repo{};
    Opt<QString> state{};
    Opt<QString> url{};
    Opt<QString> session_name{};

    bool operator==(const Commit&) const = default;
};

struct Ops {
    Opt<double> at{};
    QList<Session> sessions{};
    QList<Commit> commits{};

    bool operator==(const Ops&) const = default;
};

struct AgentInfo {
    QString id{};
    QString harness{};
    QString name{};
    Opt<QString> cwd{};
    Opt<QString> repo{};
    Opt<QString> branch{};
    Opt<QString> model{};
    Opt<QString> mode{};
    Opt<QString> effort{};
    Opt<QString> version{};
    Opt<QString> entry{};
    QString status{};
    Opt<qint64> pid{};
    Opt<double> first{};
    Opt<double> last{};
    Opt<double> today{};
    Opt<double> week{};
    Opt<QList<double>> tok{};
    Opt<QList<double>> d7{};
    Opt<qint64> commits{};
    Opt<qint64> tasks{};
    Opt<qint64> dirty{};
    Opt<qint64> ahead{};
    Opt<qint64> pending{};
    Opt<QList<QString>> project_skills{};
    Opt<QList<QString>> project_mcp{};
    Opt<QList<QString>> local_settings{};

    bool operator==(const AgentInfo&) const = default;
};

struct McpInfo {
    QString name{};
    Opt<QString> target{};
    QString status{};
    Opt<bool> ok{};

    bool operator==(const McpInfo&) const = default;
};

struct SkillInfo {
    QString name{};
    Opt<QString> desc{};
    QString source{};

    bool operator==(const SkillInfo&) const = default;
};

struct PluginInfo {
    QString name{};
    Opt<QString> version{};
    Opt<QString> scope{};

    bool operator==(const PluginInfo&) const = default;
};

struct HarnessInfo {
    QString id{};
    QString name{};
    Opt<QString> path{};
    Opt<QString> version{};

    bool operator==(const HarnessInfo&) const = default;
};

struct AgentsFile {
    Opt<double> at{};
    QList<AgentInfo> agents{};
    Opt<QMap<QString, QMap<QString, double>>> totals{};
    Opt<QMap<QString, double>> days{};
    Opt<QList<QString>> day_keys{};
    Opt<QList<McpInfo>> mcp{};
    Opt<QList<SkillInfo>> skills{};
    Opt<QList<PluginInfo>> plugins{};
    Opt<QList<HarnessInfo>> harnesses{};
    Opt<StrMap> settings{};

    bool operator==(const AgentsFile&) const = default;
};

// One harness of the catalogue; also the row format of harnesses.json.
struct HarnessDef {
    QString id{};
    QString name{};
    QString bin{};
    QString new_{};
    Opt<QString> resume{};
    Opt<bool> custom{};

    bool operator==(const HarnessDef&) const = default;
};

// A decode either gives the record or an error text naming the failing key path.
template <class T> struct Decoded {
    Opt<T> value{};
    QString error{};
    // No value because the decode was told to stop, not because of the bytes.
    bool stopped = false;
    explicit operator bool() const { return value.has_value(); }
};

// `stop` is asked every few thousand list elements; once it says so the
// decode ends at once, with no value and `stopped` set, so a quit need not
// wait for the end of a large file.
using StopCheck = std::function<bool()>;
Decoded<Feed> decodeFeed(const QByteArray& bytes, const StopCheck& stop = {});
Decoded<Ops> decodeOps(const QByteArray& bytes, const StopCheck& stop = {});
Decoded<AgentsFile> decodeAgents(const QByteArray& bytes, const StopCheck& stop = {});
Decoded<QList<Item>> decodeItems(const QByteArray& bytes);
Decoded<QList<HarnessDef>> decodeHarnesses(const QByteArray& bytes);

// Optional fields are left out, never written as null.
QJsonObject encodeItem(const Item& item);
QByteArray encodeItems(const QList<Item>& items);
QJsonObject encodeHarness(const HarnessDef& def);

} // namespace quill
