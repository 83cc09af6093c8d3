#pragma once

#include "foundation/process.h"
#include "support.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

namespace quill::test {

// The program's own opener, looking for its programs in a scratch folder
// alone, where xdg-open is a stand-in that notes the arguments it was
// given and ends with the status asked for, or is missing altogether;
// $BROWSER is unset. The openers go again with the object.
class BrowserStandIn {
public:
    explicit BrowserStandIn(std::optional<int> status) {
        env_.unset("BROWSER");
        if (status) {
            const QByteArray log = QFile::encodeName(logPath());
            writeFile(bin_.path() + QStringLiteral("/xdg-open"),
                      "#!/bin/sh\nfor a; do printf '[%s]' \"$a\"; done >> \"" + log +
                          "\"\necho >> \"" + log + "\"\nexit " + QByteArray::number(*status) + "\n",
                      0755);
        }
        setUrlOpener(
            [find = programsIn(bin_.path())](const QUrl& url, std::function<void(bool)> answer) {
                openWithDesktop(url, std::move(answer), find);
            });
    }
    ~BrowserStandIn() { setUrlOpener({}); }
    BrowserStandIn(const BrowserStandIn&) = delete;
    BrowserStandIn& operator=(const BrowserStandIn&) = delete;

    // The stand-in's arguments, one line a run, each in brackets.
    QStringList given() const {
        return QString::fromUtf8(readFile(logPath())).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QString logPath() const { return bin_.path() + QStringLiteral("/log"); }

    QTemporaryDir bin_;
    EnvScope env_;
};

// An opener that holds each address until the test answers for it, so a
// dialog or window can close while the answer is on its way. The openers
// go again with the object.
class HeldOpener {
public:
    HeldOpener() {
        setUrlOpener([this](const QUrl& url, std::function<void(bool)> answer) {
            asked << url.toString();
            pending_ << std::move(answer);
        });
    }
    ~HeldOpener() { setUrlOpener({}); }
    HeldOpener(const HeldOpener&) = delete;
    HeldOpener& operator=(const HeldOpener&) = delete;

    bool waiting() const { return !pending_.isEmpty(); }
    // Answers every address held so far: a browser took it or none did.
    void answer(bool opened) {
        for (const auto& a : std::exchange(pending_, {}))
            a(opened);
    }

    QStringList asked;

private:
    QList<std::function<void(bool)>> pending_;
};

// What the stand-in does, for a table of tests: whether a browser takes
// the address.
struct BrowserCase {
    const char* what;
    std::optional<int> status; // xdg-open's, none when it is missing
    bool opens;
};
inline const BrowserCase browserCases[] = {
    {"xdg-open fails at once", 3, false},
    {"no xdg-open at all", std::nullopt, false},
    {"xdg-open opens it", 0, true},
};

} // namespace quill::test
