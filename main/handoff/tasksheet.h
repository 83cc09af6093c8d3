#pragma once

#include "handoff/delivery.h"
#include "handoff/host.h"
#include "handoff/task.h"
#include "kit/sheet.h"

#include <QJsonObject>
#include <QPointer>
#include <functional>

class QPlainTextEdit;

// The task dialog: a free instruction for one piece of work, sent to a
// running session or to a new terminal session of an installed CLI.
namespace quill {

class FilledButton;
class Label;
class PickerButton;

class TaskSheet final : public Sheet {
    Q_OBJECT
public:
    // What the dialog reads of the program's set-up.
    struct Env {
        QString tools{};
        QList<HarnessDef> harnesses{};
        QList<HarnessChoice> installed{};
        // The harness preferred for the work's project.
        QString preferred = QStringLiteral("claude");
        QString me{};
        QString python = python3Path;
        // How long the hand-off script may run before it is killed.
        int limitMs = 30000;
        static Env current(const QString& project);
    };

    // Builds and shows the dialog. `session` preselects a running session;
    // none aims at a new session of the project's preferred CLI. `done` gets
    // true once the work was sent, false when the dialog closed without.
    // A draft kept for the same work brings back its text and target.
    TaskSheet(HandoffHost* host, const QJsonObject& payload, const Opt<Session>& session,
              const QString& heading, const QString& prefill, std::function<void(bool)> done,
              const Opt<Env>& env = std::nullopt);

    // Sends unless a send is under way.
    void submit() override;
    // Reports false to the opener unless the work was sent (Done), or a send
    // is under way (it reports when it ends). Closed unsent, the typed
    // instruction and the chosen target are kept for the next dialog about
    // the same work.
    void close(CloseReason reason) override;

    Menu targetMenu();
    void refresh();
    QList<Scenario> presets() const;
    void usePreset(const QString& text);
    bool sameProject(const Session& session) const;
    void restyleBox(bool focused);

    const TaskTarget& target() const { return target_; }
    QString project() const { return project_; }
    Opt<QString> dir() const { return dir_; }
    QPlainTextEdit* text() const { return text_; }
    Label* placeholder() const { return placeholder_; }
    PickerButton* targetButton() const { return targetBtn_; }
    Label* note() const { return note_; }
    Flipped* box() const { return box_; }
    Flipped* headingBox() const { return headingBox_; }
    FilledButton* sendButton() const { return sendBtn_; }
    QList<QWidget*> presetPills() const { return pills_; }
    bool sending() const { return sending_; }
    bool boxFocused() const { return boxFocused_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void setTarget(const TaskTarget& t);
    void sendFailed(const QString& message, std::function<void(bool)> done);

    HostRef<HandoffHost> host_;
    Env env_;
    TaskTarget target_;
    QJsonObject payload_;
    QString heading_;
    QString project_;
    Opt<QString> dir_;
    std::function<void(bool)> done_;
    QPlainTextEdit* text_ = nullptr;
    Label* placeholder_ = nullptr;
    PickerButton* targetBtn_ = nullptr;
    Label* note_ = nullptr;
    Flipped* box_ = nullptr;
    Flipped* headingBox_ = nullptr;
    FilledButton* sendBtn_ = nullptr;
    QList<QWidget*> pills_;
    // The form as the dialog opened with it, before a kept draft.
    Draft opened_;
    bool sending_ = false;
    bool closed_ = false;
    bool boxFocused_ = false;
};

// Shows the window when hidden, then opens the task dialog over it.
TaskSheet* sendTask(HandoffHost* host, const QJsonObject& payload, const Opt<Session>& session,
                    const QString& heading, const QString& prefill, std::function<void(bool)> done,
                    const Opt<TaskSheet::Env>& env = std::nullopt);

} // namespace quill
