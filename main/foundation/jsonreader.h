#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quill {

// A single-pass JSON pull reader that decodes straight into typed values.
// Strict RFC 8259 syntax (a leading UTF-8 byte-order mark is skipped), UTF-8
// is validated, nesting is capped. The first failure stops the read; the
// callers' frames add their key or index on the way out, so the key path is
// only built when something went wrong.
class JsonReader final {
public:
    static constexpr int kMaxDepth = 512;
    // How many array elements, at any depth, are read between two asks of
    // the stop check: a large feed is some hundred thousand of them.
    static constexpr int kStopEvery = 2048;

    // Reads in place: the bytes must outlive the reader.
    explicit JsonReader(const QByteArray& bytes);

    // Before the top-level value: skips the byte-order mark, fails on empty input.
    bool begin();
    // After the top-level value: only whitespace may follow.
    bool finish();

    // The read ends as a failure as soon as `stop` says so; it is asked every
    // kStopEvery array elements, so a large file stops within moments.
    void stopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }
    // The read ended because the stop check said so.
    bool stopped() const { return stopped_; }

    // Consumes a `null` literal when one comes next.
    bool null();
    // The first byte of the next value, or '\0' at the end: lets a reader
    // that takes a value of any kind choose the call.
    char peek() {
        ws();
        return p_ < end_ ? *p_ : '\0';
    }

    bool text(QString& out);
    bool integer(qint64& out);
    bool number(double& out);
    bool flag(bool& out);
    bool skip();

    // onKey(std::string_view key) reads the member's value and returns false on
    // failure. The view holds UTF-8 and is only valid until the value is read.
    template <class F> bool object(F&& onKey);
    // onElem(qsizetype index) reads one element.
    template <class F> bool array(F&& onElem);

    static QString keyText(std::string_view key) {
        return QString::fromUtf8(key.data(), qsizetype(key.size()));
    }

    // Records a failure that is not about the bytes (a type or a missing key).
    bool fail(const QString& msg);
    // Adds the name of an object member to the failure's path.
    void under(std::string_view key);
    QString error() const;

private:
    struct Seg {
        QString key;
        qsizetype index = -1;
    };
    struct Num {
        const char* b = nullptr;
        const char* e = nullptr;
        bool neg = false;
        const char* intB = nullptr;
        const char* intE = nullptr;
        const char* fracB = nullptr;
        const char* fracE = nullptr;
        const char* expB = nullptr; // digits of the exponent, sign excluded
        const char* expE = nullptr;
        bool expNeg = false;
    };

    void ws() {
        while (p_ < end_) {
            const char c = *p_;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') break;
            ++p_;
        }
    }
    bool at(char c) const { return p_ < end_ && *p_ == c; }
    bool literal(std::string_view word) const;

    bool key(std::string_view& out);
    bool keySlow(const char* start, std::string_view& out);
    bool textSlow(const char* start, QString& out);
    bool escape(const char*& q, char32_t& cp);
    bool scanNumber(Num& n);

    bool syntax(const char* what);
    bool badLiteral();
    bool badUtf8(const char* at);
    bool typeError(const char* expected);
    bool enter();
    // After each array element: true when the read is to stop here.
    bool stopHere() {
        if (!stop_ || ++sinceAsked_ < kStopEvery) return false;
        sinceAsked_ = 0;
        return stopped_ = stop_();
    }
    bool halt();
    void underKeyAt(const char* keyAt);
    void underIndex(qsizetype i) { segs_.append(Seg{QString(), i}); }

    const char* begin_ = nullptr;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    int depth_ = 0;
    std::function<bool()> stop_;
    int sinceAsked_ = 0;
    bool stopped_ = false;
    std::string keyBuf_;
    std::unique_ptr<char16_t[]> textBuf_; // sized to the input, touched only as far as needed
    QString msg_;
    QList<Seg> segs_; // innermost first
};

template <class F> bool JsonReader::object(F&& onKey) {
    ws();
    if (!at('{')) return typeError("object");
    if (!enter()) return false;
    ++p_;
    ws();
    if (at('}')) {
        ++p_;
        --depth_;
        return true;
    }
    for (;;) {
        ws();
        const char* keyAt = p_;
        std::string_view k;
        if (!key(k)) return false;
        ws();
        if (!at(':')) return syntax("expected ':' after the key");
        ++p_;
        if (!onKey(k)) {
            underKeyAt(keyAt);
            return false;
        }
        ws();
        if (at(',')) {
            ++p_;
            continue;
        }
        if (at('}')) {
            ++p_;
            --depth_;
            return true;
        }
        return syntax("expected ',' or '}'");
    }
}

template <class F> bool JsonReader::array(F&& onElem) {
    ws();
    if (!at('[')) return typeError("array");
    if (!enter()) return false;
    ++p_;
    ws();
    if (at(']')) {
        ++p_;
        --depth_;
        return true;
    }
    for (qsizetype i = 0;; ++i) {
        if (!onElem(i)) {
            underIndex(i);
            return false;
        }
        if (stopHere()) return halt();
        ws();
        if (at(',')) {
            ++p_;
            continue;
        }
        if (at(']')) {
            ++p_;
            --depth_;
            return true;
        }
        return syntax("expected ',' or ']'");
    }
}

} // namespace quill
