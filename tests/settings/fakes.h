#pragma once

#include "foundation/i18n.h"
#include "settings/agentshost.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimeZone>

// A window stand-in that records what the dialogs ask of it.
namespace quill::test {

class FakeAgentsHost final : public QObject, public AgentsHost {
public:
    QObject* hostObject() override { return this; }
    SheetHost* sheetHost() override { return nullptr; }
    void render(bool keepScroll) override { calls << QStringLiteral("render:%1").arg(keepScroll); }
    Opt<QString> project() const override { return std::nullopt; }
    void ensureShown() override { ++shown; }
    // As the footer shows it.
    void flash(const QString& message) override { flashes << T(message); }
    void collect(Collector kind) override { collects << collectorName(kind); }
    void focusSession(const Session& s) override {
        calls << QStringLiteral("focus:") + s.id.value_or(QString());
    }
    void assignToSession(const Session& s) override {
        calls << QStringLiteral("assign:") + s.id.value_or(QString());
    }
    void resumeAgent(const AgentInfo& a) override { calls << QStringLiteral("resume:") + a.id; }

    int shown = 0;
    QStringList flashes;
    QStringList collects;
    QStringList calls;
};

// The moment the settings samples are read at.
inline const QDateTime now(QDate(2024, 6, 10), QTime(12, 0), QTimeZone::utc());

} // namespace quill::test
