/*
 * Builds the task dialog from top to bottom, lets the user edit an instruction and a target, and
 * hands both to the hand-off script. The constructor settles project, environment and opening
 * target first, then lays out the controls, restores a kept draft and calls refresh(), which later
 * target picks call again. submit() builds the payload and starts an asynchronous send whose
 * callback either closes the dialog or gives it back for another try. Three members tie this
 * together: sending_ blocks a second send, closed_ makes closing happen once, and done_ is held by
 * whichever side still owes the opener a report. Callbacks that can outlive the dialog hold a
 * QPointer to it and test it before use.
 */
#include "tasksheet.h"

#include "foundation/app.h"
#include "foundation/collectorlines.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"
#include "handoff/delivery.h"
#include "kit/buttons.h"
#include "kit/controls.h"
#include "kit/drafts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <cmath>

using namespace Qt::StringLiterals;

namespace quill {

TaskSheet::Env TaskSheet::Env::current(const QString& project) {
    // The Python path and the time limit are not set here and keep the defaults of Env.
    Env env;
    env.tools = toolsDir;
    env.harnesses = allHarnesses();
    env.installed = installedHarnesses();
    env.preferred = harnessFor(project);
    env.me = meLogin();
    return env;
}

TaskSheet::TaskSheet(HandoffHost* host, const QJsonObject& payload, const Opt<Session>& session,
                     const QString& heading, const QString& prefill, std::function<void(bool)> done,
                     const Opt<Env>& env)
    : Sheet(host ? host->sheetHost() : nullptr, 420), host_(host), payload_(payload),
      heading_(heading), done_(std::move(done)) {
    target_.session = session;
    const QJsonValue repo = payload.value(u"repo"_s);
    // Without a string repo the project is empty, which later leaves out the chip in the heading
    // box.
    project_ = repo.isString() ? repo.toString() : QString();
    const QJsonValue folder = payload.value(u"dir"_s);
    if (folder.isString()) dir_ = folder.toString();
    // Has to follow project_, because the preferred harness is looked up for it. An Env passed in
    // is taken whole and nothing is read from the set-up.
    env_ = env ? *env : Env::current(project_);
    // Set even when a session is preselected, so drafts and later menu picks have a CLI to carry.
    target_.harness = env_.preferred;

    Flipped* b = body();
    // Created without a parent; it joins the instruction box further down, once that box and its
    // editor exist.
    placeholder_ = makeLabel(u"무엇을 하면 되는지 적기 (비워 두면 내용을 파악해 대응안 제시)"_s,
                             12.5, Weight::Regular, Tint(SysColor::TertiaryLabel), 2);
    note_ = makeLabel(QString(), 11, Weight::Medium, Tint(SysColor::Orange), 2, b);

    double y = 20;
    headerRow(u"sparkles"_s, accentColor(), u"AI에 맡기기"_s,
              u"고른 세션이 이 일을 이어서 처리함"_s, y, 420);

    caption(u"보낼 곳"_s, y);
    targetBtn_ = new PickerButton(QRectF(20, y, 380, 30), b);
    QPointer<TaskSheet> self(this);
    // The menu is built anew on each call, so it lists the sessions running at that moment and
    // checks the current target.
    targetBtn_->menuProvider = [self]() -> Opt<Menu> {
        if (!self) return Menu{};
        return self->targetMenu();
    };
    y += 38;

    caption(u"맡길 일"_s, y);
    headingBox_ = new Flipped(QRectF(20, y, 380, 20), b);
    headingBox_->setCornerRadius(9);
    headingBox_->setBackground(Tint(SysColor::Label, 0.05));
    // Next free height inside the heading box. A chip 18 high would put the first line at 10 + 18
    // + 6 = 34; without a project it starts at 10.
    double inner = 10;
    if (!project_.isEmpty()) {
        Flipped* chip =
            chipView(verbatim(shortRepo(project_, env_.me)), projectColor(project_), true, 340);
        chip->setParent(headingBox_);
        setFrame(chip, QRectF(12, 10, chip->width(), chip->height()));
        inner = 10 + chip->height() + 6;
    }
    // The first non-empty line becomes the small context line, and the remaining ones are joined
    // into the bold title below it. An empty heading gives neither.
    const QStringList parts = heading.split(u'\n', Qt::SkipEmptyParts);
    if (!parts.isEmpty()) {
        QString first = parts.first();
        // The chip already names the project.
        if (!project_.isEmpty()) first.remove(u" · "_s + verbatim(shortRepo(project_, env_.me)));
        Label* l =
            makeLabel(first, 11, Weight::Medium, Tint(SysColor::SecondaryLabel), 1, headingBox_);
        const double h = std::ceil(l->fittingSize().height());
        setFrame(l, QRectF(12, inner, 356, h));
        inner += h + 2;
    }
    if (parts.size() > 1) {
        const QString second = parts.mid(1).join(u'\n');
        // Capped at 36 to go with the label's limit of two lines; a longer title does not push the
        // rest of the form further down.
        const double h =
            std::min(36.0, textHeight(T(second), 356, font(13, Weight::Semibold), 200));
        Label* l = makeLabel(second, 13, Weight::Semibold, Tint(SysColor::Label), 2, headingBox_);
        setFrame(l, QRectF(12, inner, 356, h));
        inner += h;
    }
    // The box was created 20 high and gets its real height only here, when the content has been
    // measured.
    setFrame(headingBox_, QRectF(20, y, 380, inner + 10));
    y += inner + 10 + 14;

    caption(u"지시"_s, y);
    box_ = new Flipped(QRectF(20, y, 380, 92), b);
    box_->setCornerRadius(9);
    text_ = new AreaEdit(QMargins(8, 4, 2, 4), box_);
    setFrame(text_, QRectF(6, 6, 368, 80));
    text_->setFont(font(13));
    text_->setPlainText(T(prefill));
    // Taken after the prefill but before any draft, so that close() can compare against the form
    // as first offered. The text is read back from the editor, as it is on closing, so both sides
    // went through the same conversion.
    opened_ = taskDraft(text_->toPlainText(), target_);
    if (const Opt<Draft> kept = Drafts::shared().find(taskDraftKey(payload_))) {
        text_->setPlainText(kept->value(u"instruction"_s));
        // The opening target is the fallback. Without a host the session list is empty, so a draft
        // that names a session falls back to it.
        target_ = keptTaskTarget(*kept, target_, host_ ? host_->liveSessions() : QList<Session>());
    }
    text_->installEventFilter(this);
    placeholder_->setParent(box_);
    setFrame(placeholder_, QRectF(14, 10, 380 - 28, 34));
    // Set by hand once, since the textChanged connection is made after the first text is already
    // in place.
    placeholder_->setHidden(!text_->toPlainText().isEmpty());
    connect(text_, &QPlainTextEdit::textChanged, this,
            [this] { placeholder_->setHidden(!text_->toPlainText().isEmpty()); });
    y += 100;

    double x = 20;
    for (const Scenario& p : presets()) {
        const QString instruction = p.second;
        auto* pill = new PillButton(p.first, std::nullopt, Tint(SysColor::SecondaryLabel),
                                    [self, instruction](QWidget*) {
                                        if (self) self->usePreset(instruction);
                                    });
        const QRectF f = frameOf(pill);
        // The row ends with the first pill that does not fit.
        if (x + f.width() > 400) {
            // The pill has no parent yet, so nothing else would free it. For example, a pill 120
            // wide at x 290 would end at 410, past the right edge of 400.
            delete pill;
            break;
        }
        pill->setParent(b);
        setFrame(pill, QRectF(x, y, f.width(), f.height()));
        pills_.append(pill);
        x += f.width() + 6;
    }
    y += 34;

    setFrame(note_, QRectF(20, y, 380, 30));
    y += 34;

    Label* keys = makeLabel(u"Ctrl+Enter 보내기 · Esc 닫기"_s, 10.5, Weight::Regular,
                            Tint(SysColor::TertiaryLabel), 1, b);
    keys->sizeToFit();
    setFrame(keys, QRectF(20, y + 8, keys->width(), keys->height()));
    auto* cancel = new FilledButton(u"취소"_s, false, [self] {
        if (self) self->close(CloseReason::Dismissed);
    });
    sendBtn_ = new FilledButton(u"맡기기"_s, true, [self] {
        if (self) self->submit();
    });
    buttons({cancel, sendBtn_}, y, 420);

    // Needs the target button, the note and the final target, so it runs after the draft has been
    // applied.
    refresh();
    finish(y + 20);
    text_->setFocus(Qt::OtherFocusReason);
    QTextCursor c = text_->textCursor();
    // setPlainText leaves the cursor at the start; typing should continue after a prefill or a
    // draft.
    c.movePosition(QTextCursor::End);
    text_->setTextCursor(c);
    // Styles the box at once instead of waiting for the focus event.
    restyleBox(true);
}

QList<Scenario> TaskSheet::presets() const {
    return taskPresets(payload_);
}

bool TaskSheet::sameProject(const Session& session) const {
    return quill::sameProject(session, project_, dir_);
}

Menu TaskSheet::targetMenu() {
    const QList<Session> live = host_ ? host_->liveSessions() : QList<Session>();
    QPointer<TaskSheet> self(this);
    return taskTargetMenu(target_, env_.installed, env_.harnesses, live, project_, dir_, env_.me,
                          [self](const TaskTarget& t) {
                              if (self) self->setTarget(t);
                          });
}

void TaskSheet::setTarget(const TaskTarget& t) {
    target_ = t;
    refresh();
}

// Redraws the target button and the note from target_ alone. It overwrites whatever the note said,
// so picking another target also clears an earlier failure message.
void TaskSheet::refresh() {
    if (!target_.session) {
        const QString name = harnessNameIn(env_.harnesses, target_.harness);
        targetBtn_->setTitle(u"새 "_s + verbatim(name) + u" 세션 (터미널)"_s);
        targetBtn_->setDot(std::nullopt);
        targetBtn_->setSymbol(u"plus.rectangle.on.rectangle"_s);
        note_->setColor(Tint(SysColor::SecondaryLabel));
        note_->setText(u"터미널 새 창에서 프로젝트 폴더로 "_s + verbatim(name) + u"를 시작함"_s);
    } else {
        const Session& s = *target_.session;
        const bool busy = s.status == u"busy"_s;
        targetBtn_->setTitle(verbatim(s.name) + u"  ·  "_s + (busy ? u"작업 중"_s : u"대기"_s));
        targetBtn_->setDot(Tint(busy ? SysColor::Green : SysColor::Gray));
        targetBtn_->setSymbol(std::nullopt);
        // The note depends on the state because delivery does: a busy session picks the work up by
        // itself, an idle one only with its next input, hence the orange.
        if (busy) {
            note_->setColor(Tint(SysColor::SecondaryLabel));
            note_->setText(u"작업 중인 세션이라 다음 도구 실행이나 응답을 끝낼 때 바로 받음"_s);
        } else {
            note_->setColor(Tint(SysColor::Orange));
            note_->setText(u"대기 중인 세션이라 그 세션에 다음 입력을 넣을 때 함께 전달됨"_s);
        }
    }
    targetBtn_->update();
}

void TaskSheet::usePreset(const QString& text) {
    const QString add = T(text);
    const QString now = text_->toPlainText();
    // Presets add to the text and never replace it: "a" followed by preset "b" becomes two lines,
    // while an empty editor gets no leading line break.
    text_->setPlainText(now.isEmpty() ? add : now + u'\n' + add);
    QTextCursor c = text_->textCursor();
    c.movePosition(QTextCursor::End);
    text_->setTextCursor(c);
    text_->setFocus(Qt::OtherFocusReason);
}

void TaskSheet::restyleBox(bool focused) {
    boxFocused_ = focused;
    styleTextBox(box_, focused);
}

bool TaskSheet::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text_) {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Returning true for the handled keys keeps the editor from seeing them; otherwise
            // Ctrl+Enter could also edit the text that is being sent.
            if (k->key() == Qt::Key_Escape) {
                close(CloseReason::Dismissed);
                return true;
            }
            // Key_Return is the main key and Key_Enter the one on the keypad. Without Ctrl both
            // reach the editor and start a new line.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                (k->modifiers() & Qt::ControlModifier)) {
                submit();
                return true;
            }
            break;
        }
        case QEvent::FocusIn:
            restyleBox(true);
            break;
        case QEvent::FocusOut: {
            // The picker's menu or another window taking the keyboard leaves
            // the instruction being edited.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason)
                restyleBox(false);
            break;
        }
        default:
            break;
        }
    }
    // The focus cases above only restyle, so their events still go on to the base class and the
    // editor.
    return Sheet::eventFilter(watched, e);
}

void TaskSheet::sendFailed(const QString& message, std::function<void(bool)> done) {
    // Clearing this lets submit() run again and lets close() keep the draft once more. Taking done
    // back means the opener still gets its one report, from a retry or from closing.
    sending_ = false;
    done_ = std::move(done);
    sendBtn_->setEnabled(true);
    note_->setColor(Tint(SysColor::Red));
    note_->setText(message);
}

void TaskSheet::submit() {
    if (sending_ || closed_) return;
    // The raw text is kept apart from the trimmed one: the script gets "fix it" for "  fix it ",
    // while a draft gives back exactly what was typed. An empty instruction is sent too.
    const QString typed = text_->toPlainText();
    const QString instruction = typed.trimmed();
    const QJsonObject p = taskPayload(payload_, instruction, target_, env_.harnesses);
    // Key and form are captured now because the callback may run after the dialog is gone.
    const QString draftKey = taskDraftKey(payload_);
    const Draft unsentForm = taskDraft(typed, target_);
    // From here the send owns the report to the opener: closing the dialog
    // meanwhile does not cancel it.
    std::function<void(bool)> done = std::move(done_);
    // A moved-from std::function has no specified content, and close() tests done_, so it is
    // emptied explicitly.
    done_ = nullptr;
    QPointer<TaskSheet> self(this);
    // The raw host pointer is used in the callback only after this reference still tests true.
    const HostRef<HandoffHost> alive = host_;
    HandoffHost* host = host_.get();
    const QString sent = taskSentText(target_);
    const QString tools = env_.tools;
    const QString python = env_.python;
    // There are two ways to fail: a reason returned here means the send did not start, while later
    // failures arrive through the callback. The lambda copies done, so the local one is still
    // usable for the first case.
    const Opt<QString> why =
        startHandoff(p, tools, python, env_.limitMs,
                     [self, alive, host, done, sent, tools, python, draftKey,
                      unsentForm](const Opt<QString>& failure, const QString&) {
                         // Nothing was handed over: the dialog keeps the instruction
                         // when it is still open, the opener hears nothing was sent.
                         if (failure) {
                             // The dialog takes done back without calling it, since the user can
                             // still retry.
                             if (self && !self->closed_) {
                                 self->sendFailed(*failure, done);
                                 return;
                             }
                             // close() skipped the draft because a send was under way, so the form
                             // captured at the start is stored here instead.
                             Drafts::shared().keep(draftKey, unsentForm);
                             if (alive && host) host->flash(*failure);
                             if (done) done(false);
                             return;
                         }
                         // Closing as Done drops the draft. done_ is empty by now, so close()
                         // reports nothing and the single true comes from the end of this
                         // callback.
                         if (self && !self->closed_) self->close(CloseReason::Done);
                         if (alive && host) host->flash(sent);
                         QStringList poll = collectorCommand(Collector::Gh, tools, python);
                         // The first entry of the command is the program and the rest are its
                         // arguments. The collector is started only after a successful hand-off.
                         const QString exe = poll.takeFirst();
                         run(exe, poll);
                         if (done) done(true);
                     });
    if (why) {
        sendFailed(*why, std::move(done));
        return;
    }
    // Set only once the start was accepted, so a refused start leaves the dialog ready for another
    // try.
    sending_ = true;
    sendBtn_->setEnabled(false);
    note_->setColor(Tint(SysColor::SecondaryLabel));
    note_->setText(u"보내는 중…"_s);
}

void TaskSheet::close(CloseReason reason) {
    if (closed_) return;
    // Set before anything else, so a second close, even one made from the callbacks below, returns
    // at once.
    closed_ = true;
    // A send under way owns the text: it keeps it should the send fail.
    if (reason == CloseReason::Done)
        Drafts::shared().drop(taskDraftKey(payload_));
    else if (!sending_)
        Drafts::shared().keep(taskDraftKey(payload_),
                              draftToKeep(opened_, taskDraft(text_->toPlainText(), target_)));
    Sheet::close(reason);
    // During a send done_ is empty, so closing then stays silent and the send's callback reports
    // the result.
    if (reason != CloseReason::Done && done_) {
        // Moved to a local and cleared before the call, so the member can't be reported through
        // twice and the function lives on while it runs.
        const std::function<void(bool)> done = std::move(done_);
        done_ = nullptr;
        done(false);
    }
}

TaskSheet* sendTask(HandoffHost* host, const QJsonObject& payload, const Opt<Session>& session,
                    const QString& heading, const QString& prefill, std::function<void(bool)> done,
                    const Opt<TaskSheet::Env>& env) {
    // Comes before the constructor, which takes its parent from the host. A null host is accepted
    // and gives a sheet without one.
    if (host) host->ensureShown();
    return new TaskSheet(host, payload, session, heading, prefill, std::move(done), env);
}

} // namespace quill

// Compiled here rather than with the library's other meta-object code, which
// also sees the widget's older declarations of the hand-off records.
#include "moc_tasksheet.cpp"
