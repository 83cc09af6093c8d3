/*
 * Turns JSON bytes into the program's records and turns two of those record types, items and
 * harness definitions, back into JSON. Each decode function hands its type to one template, which
 * runs a JsonReader through overloads of rd() that call each other as deeply as the records nest.
 * A record's overload is only a list of key names and members; the same list serves to match keys
 * while the object is read and to look for missing ones afterwards. The first failure at any depth
 * travels up as false and fails the whole input, so callers get a complete value or an error.
 * Encoding goes through QJsonObject instead, and its key names must stay in step with the lists
 * used for decoding.
 */
#include "records.h"

#include "jsonreader.h"
#include "jsonwriter.h"

#include <QJsonArray>
#include <type_traits>

using namespace Qt::StringLiterals;

// Decoding reads the bytes once, straight into the records; no JSON tree is
// built. Choices the record rules leave open:
// - An integer field takes any number whose exact value is a whole number in
//   signed 64-bit range, so 3.0 and 3e0 read as 3; 3.5 and 1e19 fail the file.
// - A number field takes every JSON number; one beyond double range (1e400)
//   reads as infinity, a vanishing one (1e-400) as zero. Readers pass such
//   values through satInt/finiteOr0.
// - A key that occurs twice in one object: each occurrence must have the
//   field's type, the last one wins.
// - A \u escape of a lone surrogate is kept as that code unit; raw bytes must
//   be well-formed UTF-8.
namespace quill {
namespace {

// Decides at compile time whether a field is required: a std::optional member may be absent, any
// other type may not. A list or map member is therefore required too; an empty array satisfies it,
// a missing key does not.
template <class T> struct IsOpt : std::false_type {};
template <class T> struct IsOpt<std::optional<T>> : std::true_type {};

// The type of the member picks the overload. These take non-const references, so nothing converts
// on the way: a plain int member would not bind to the qint64 one and would fail to compile.
bool rd(JsonReader& r, QString& v) {
    return r.text(v);
}
bool rd(JsonReader& r, qint64& v) {
    return r.integer(v);
}
bool rd(JsonReader& r, double& v) {
    return r.number(v);
}
bool rd(JsonReader& r, bool& v) {
    return r.flag(v);
}
// These declarations must precede the templates below. Argument-dependent lookup does not search
// an unnamed namespace, so a template calling rd() finds only the overloads declared before it; a
// new record type needs its line here.
bool rd(JsonReader& r, Item& v);
bool rd(JsonReader& r, Invite& v);
bool rd(JsonReader& r, WorkItem& v);
bool rd(JsonReader& r, MemberWork& v);
bool rd(JsonReader& r, WorkInfo& v);
bool rd(JsonReader& r, Feed& v);
bool rd(JsonReader& r, Session& v);
bool rd(JsonReader& r, Commit& v);
bool rd(JsonReader& r, Ops& v);
bool rd(JsonReader& r, AgentInfo& v);
bool rd(JsonReader& r, McpInfo& v);
bool rd(JsonReader& r, SkillInfo& v);
bool rd(JsonReader& r, PluginInfo& v);
bool rd(JsonReader& r, HarnessInfo& v);
bool rd(JsonReader& r, AgentsFile& v);
bool rd(JsonReader& r, HarnessDef& v);
template <class T> bool rd(JsonReader& r, QList<T>& v);
template <class T> bool rd(JsonReader& r, QMap<QString, T>& v);
template <class T> bool rd(JsonReader& r, Opt<T>& v);

// Each element is built in place at the end of the list and decoded there. A failed element stays
// half filled, which does no harm because decode() drops the whole value. Clearing first keeps a
// repeated key from adding to the earlier occurrence's elements.
template <class T> bool rd(JsonReader& r, QList<T>& v) {
    v.clear();
    return r.array([&](qsizetype) { return rd(r, v.emplaceBack()); });
}

template <class T> bool rd(JsonReader& r, QMap<QString, T>& v) {
    v.clear();
    return r.object([&](std::string_view k) {
        const QString key = JsonReader::keyText(k); // before the value reuses the key buffer
        T value{};
        if (!rd(r, value)) return false;
        v.insert(key, std::move(value));
        return true;
    });
}

// An explicit null gives the same empty optional as an absent key, so readers cannot tell the two
// apart.
template <class T> bool rd(JsonReader& r, Opt<T>& v) {
    if (r.null()) {
        v.reset();
        return true;
    }
    return rd(r, v.emplace());
}

// Matches one member key against a record's field list. The list is walked a
// second time after the object ends to find the required fields never seen;
// a required field's bit is its position among the required fields.
class Fields final {
public:
    explicit Fields(JsonReader& r) : r_(r) {}

    // Must run before each walk of the field list, since the numbering of the required fields
    // starts again at 0 with every key.
    void next(std::string_view key) {
        key_ = key;
        nreq_ = 0;
    }
    // Switches to the second walk, in which every call returns false so that the ||-chain reaches
    // its last field.
    void checkRequired() {
        checking_ = true;
        nreq_ = 0;
    }
    bool ok() const { return ok_; }

    template <class T> bool operator()(std::string_view name, T& field) {
        constexpr bool required = !IsOpt<T>::value;
        // Counted before the name is compared, so a field that does not match still takes its
        // number and the numbering is the same for every key. In HarnessDef, id, name, bin and new
        // get bits 0 to 3.
        const int bit = required ? nreq_++ : 0;
        if (checking_) {
            // If a HarnessDef object had id, name and new but no bin, seen_ is binary 1011 and bit
            // 2 is clear, so bin is reported. Once ok_ is false the remaining fields are passed
            // over, so the error names the first missing key in declaration order.
            if (required && ok_ && !(seen_ >> bit & 1)) {
                ok_ = r_.fail(u"missing required key"_s);
                r_.under(name);
            }
            return false;
        }
        if (key_ != name) return false;
        // Reading the value may reuse the buffer key_ points into, so key_ must not be compared
        // after this. Returning true ends the ||-chain before another field could do so, even when
        // the value failed to decode.
        ok_ = rd(r_, field);
        if constexpr (required) seen_ |= quint64(1) << bit;
        return true;
    }

private:
    JsonReader& r_;
    std::string_view key_;
    // One bit for each required field, so a record can have at most 64 of them; a shift beyond
    // that is undefined. The longest list here, AgentInfo's, has 27 keys in all.
    quint64 seen_ = 0;
    int nreq_ = 0;
    bool checking_ = false;
    bool ok_ = true;
};

// `fields(f)` is an ||-chain of f(name, member) calls in declaration order.
template <class T, class F> bool record(JsonReader& r, T& v, F&& fields) {
    // Starts from defaults, so a record decoded again for a repeated key keeps nothing from the
    // earlier occurrence.
    v = T{};
    Fields f(r);
    const bool ok = r.object([&](std::string_view key) {
        f.next(key);
        // A true chain means only that the key was known; ok() tells whether its value decoded.
        // Unknown keys are skipped and not kept, so decoding and encoding again loses them.
        return fields(f) ? f.ok() : r.skip();
    });
    // Leaves before the check for missing keys, so the error that broke off the object is not
    // replaced by one about a key that had not been reached yet.
    if (!ok) return false;
    f.checkRequired();
    fields(f);
    return f.ok();
}

// A member added to a record without Opt makes every input lacking its key fail to decode, files
// already written included; an Opt member does not.
bool rd(JsonReader& r, Item& v) {
    return record(r, v, [&](Fields& f) {
        return f("key", v.key) || f("kind", v.kind) || f("repo", v.repo) || f("who", v.who) ||
               f("title", v.title) || f("body", v.body) || f("url", v.url) ||
               f("thread", v.thread) || f("new", v.new_) || f("quiet", v.quiet) ||
               f("team", v.team) || f("dir", v.dir) || f("avatar", v.avatar) || f("time", v.time) ||
               f("status", v.status) || f("flags", v.flags) || f("session", v.session);
    });
}

bool rd(JsonReader& r, Invite& v) {
    return record(r, v, [&](Fields& f) {
        return f("id", v.id) || f("login", v.login) || f("repo", v.repo) || f("perm", v.perm) ||
               f("at", v.at) || f("expired", v.expired);
    });
}

bool rd(JsonReader& r, WorkItem& v) {
    return record(r, v, [&](Fields& f) {
        return f("repo", v.repo) || f("n", v.n) || f("title", v.title) || f("url", v.url) ||
               f("state", v.state) || f("at", v.at) || f("closed", v.closed) || f("due", v.due) ||
               f("by", v.by);
    });
}

bool rd(JsonReader& r, MemberWork& v) {
    return record(r, v, [&](Fields& f) {
        return f("total", v.total) || f("done", v.done) || f("items", v.items);
    });
}

bool rd(JsonReader& r, WorkInfo& v) {
    return record(r, v, [&](Fields& f) { return f("since", v.since) || f("people", v.people); });
}

bool rd(JsonReader& r, Feed& v) {
    return record(r, v, [&](Fields& f) {
        return f("at", v.at) || f("me", v.me) || f("unread", v.unread) || f("team", v.team) ||
               f("sent", v.sent) || f("members", v.members) || f("member_repos", v.member_repos) ||
               f("invites", v.invites) || f("admin_repos", v.admin_repos) || f("work", v.work);
    });
}

bool rd(JsonReader& r, Session& v) {
    return record(r, v, [&](Fields& f) {
        return f("id", v.id) || f("pid", v.pid) || f("name", v.name) || f("cwd", v.cwd) ||
               f("status", v.status) || f("updated", v.updated) || f("branch", v.branch) ||
               f("repo", v.repo) || f("dirty", v.dirty) || f("ahead", v.ahead) ||
               f("tasks", v.tasks);
    });
}

bool rd(JsonReader& r, Commit& v) {
    return record(r, v, [&](Fields& f) {
        return f("sha", v.sha) || f("branch", v.branch) || f("msg", v.msg) || f("dir", v.dir) ||
               f("session", v.session) || f("time", v.time) || f("repo", v.repo) ||
               f("state", v.state) || f("url", v.url) || f("session_name", v.session_name);
    });
}

bool rd(JsonReader& r, Ops& v) {
    return record(r, v, [&](Fields& f) {
        return f("at", v.at) || f("sessions", v.sessions) || f("commits", v.commits);
    });
}

bool rd(JsonReader& r, AgentInfo& v) {
    return record(r, v, [&](Fields& f) {
        return f("id", v.id) || f("harness", v.harness) || f("name", v.name) || f("cwd", v.cwd) ||
               f("repo", v.repo) || f("branch", v.branch) || f("model", v.model) ||
               f("mode", v.mode) || f("effort", v.effort) || f("version", v.version) ||
               f("entry", v.entry) || f("status", v.status) || f("pid", v.pid) ||
               f("first", v.first) || f("last", v.last) || f("today", v.today) ||
               f("week", v.week) || f("tok", v.tok) || f("d7", v.d7) || f("commits", v.commits) ||
               f("tasks", v.tasks) || f("dirty", v.dirty) || f("ahead", v.ahead) ||
               f("pending", v.pending) || f("project_skills", v.project_skills) ||
               f("project_mcp", v.project_mcp) || f("local_settings", v.local_settings);
    });
}

bool rd(JsonReader& r, McpInfo& v) {
    return record(r, v, [&](Fields& f) {
        return f("name", v.name) || f("target", v.target) || f("status", v.status) || f("ok", v.ok);
    });
}

bool rd(JsonReader& r, SkillInfo& v) {
    return record(r, v, [&](Fields& f) {
        return f("name", v.name) || f("desc", v.desc) || f("source", v.source);
    });
}

bool rd(JsonReader& r, PluginInfo& v) {
    return record(r, v, [&](Fields& f) {
        return f("name", v.name) || f("version", v.version) || f("scope", v.scope);
    });
}

bool rd(JsonReader& r, HarnessInfo& v) {
    return record(r, v, [&](Fields& f) {
        return f("id", v.id) || f("name", v.name) || f("path", v.path) || f("version", v.version);
    });
}

bool rd(JsonReader& r, AgentsFile& v) {
    return record(r, v, [&](Fields& f) {
        return f("at", v.at) || f("agents", v.agents) || f("totals", v.totals) ||
               f("days", v.days) || f("day_keys", v.day_keys) || f("mcp", v.mcp) ||
               f("skills", v.skills) || f("plugins", v.plugins) || f("harnesses", v.harnesses) ||
               f("settings", v.settings);
    });
}

bool rd(JsonReader& r, HarnessDef& v) {
    return record(r, v, [&](Fields& f) {
        return f("id", v.id) || f("name", v.name) || f("bin", v.bin) || f("new", v.new_) ||
               f("resume", v.resume) || f("custom", v.custom);
    });
}

// The value is moved out only when the start, the value and the end of the input were all
// accepted; otherwise the partly filled record is dropped and the reader's error returned.
// `stopped` is set either way, so a caller can tell an abandoned read from bad input.
template <class T> Decoded<T> decode(const QByteArray& bytes, const StopCheck& stop = {}) {
    JsonReader r(bytes);
    if (stop) r.stopWhen(stop);
    T value{};
    Decoded<T> out;
    if (r.begin() && rd(r, value) && r.finish())
        out.value = std::move(value);
    else
        out.error = r.error();
    out.stopped = r.stopped();
    return out;
}

// An empty optional writes no key at all rather than null, and decodes back as empty.
void put(QJsonObject& o, const QString& key, const Opt<QString>& v) {
    if (v) o.insert(key, *v);
}

void put(QJsonObject& o, const QString& key, const Opt<bool>& v) {
    if (v) o.insert(key, *v);
}

} // namespace

Decoded<Feed> decodeFeed(const QByteArray& bytes, const StopCheck& stop) {
    return decode<Feed>(bytes, stop);
}
Decoded<Ops> decodeOps(const QByteArray& bytes, const StopCheck& stop) {
    return decode<Ops>(bytes, stop);
}
Decoded<AgentsFile> decodeAgents(const QByteArray& bytes, const StopCheck& stop) {
    return decode<AgentsFile>(bytes, stop);
}
// The top level is an array here, and one bad element fails the whole list.
Decoded<QList<Item>> decodeItems(const QByteArray& bytes) {
    return decode<QList<Item>>(bytes);
}
Decoded<QList<HarnessDef>> decodeHarnesses(const QByteArray& bytes) {
    return decode<QList<HarnessDef>>(bytes);
}

// Keys without put() are written even when their text is empty, because decoding requires them to
// be present. The order of the inserts has no effect, as QJsonObject keeps its keys sorted.
QJsonObject encodeItem(const Item& item) {
    QJsonObject o;
    o.insert(u"key"_s, item.key);
    o.insert(u"kind"_s, item.kind);
    o.insert(u"repo"_s, item.repo);
    put(o, u"who"_s, item.who);
    put(o, u"title"_s, item.title);
    put(o, u"body"_s, item.body);
    o.insert(u"url"_s, item.url);
    put(o, u"thread"_s, item.thread);
    put(o, u"new"_s, item.new_);
    put(o, u"quiet"_s, item.quiet);
    put(o, u"team"_s, item.team);
    put(o, u"dir"_s, item.dir);
    put(o, u"avatar"_s, item.avatar);
    put(o, u"time"_s, item.time);
    // A status that is set but holds no cells is written as an empty array, so it stays distinct
    // from an unset one when read back.
    if (item.status) {
        QJsonArray cells;
        for (const QList<QString>& cell : *item.status)
            cells.append(QJsonArray::fromStringList(cell));
        o.insert(u"status"_s, cells);
    }
    if (item.flags) o.insert(u"flags"_s, QJsonArray::fromStringList(*item.flags));
    put(o, u"session"_s, item.session);
    return o;
}

QByteArray encodeItems(const QList<Item>& items) {
    QJsonArray list;
    for (const Item& item : items)
        list.append(encodeItem(item));
    return jsonText(list);
}

// Encodes a single definition, whereas decodeHarnesses() expects an array of them.
QJsonObject encodeHarness(const HarnessDef& def) {
    QJsonObject o;
    o.insert(u"id"_s, def.id);
    o.insert(u"name"_s, def.name);
    o.insert(u"bin"_s, def.bin);
    o.insert(u"new"_s, def.new_);
    put(o, u"resume"_s, def.resume);
    put(o, u"custom"_s, def.custom);
    return o;
}

} // namespace quill
