/*
 * Opens the dialogs for the environment, one agent, a custom harness and the GitHub account, and
 * wires their buttons. The three info dialogs follow one path: show the window, make a Reach, have
 * the settings code turn the data into sections, then pass those to infoSheet with a function that
 * makes the control for a section. The button actions hold copies of the Reach and run much later,
 * so they ask alive() before they touch the window. The form instead gets itself passed to its
 * submit action and stays open until saving has worked.
 */
#include "agentdialogs.h"

#include "foundation/app.h"
#include "foundation/defaults.h"
#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "kit/buttons.h"
#include "kit/formsheet.h"
#include "kit/infosheet.h"
#include "settings/account.h"
#include "settings/agentdetail.h"
#include "settings/environment.h"
#include "settings/harnesses.h"
#include "settings/sectionview.h"
#include "settings/signin.h"
#include "settings/toolprefs.h"

#include <QPointer>
#include <QTimeZone>
#include <memory>

using namespace Qt::StringLiterals;

namespace quill {

namespace {

// What a button needs to act on its window and dialog after the fact. The
// dialog is set right after it is built; both are held weakly.
struct Reach {
    // Does not follow the object's lifetime; sheetsAlive does, so a later action must ask alive()
    // before using this pointer.
    SheetHost* sheets = nullptr;
    HostRef<SheetHost> sheetsAlive;
    HostRef<AgentsHost> host;
    // Shared by all copies of the Reach. The buttons copy it before the sheet exists, and the
    // pointer filled in afterwards still reaches them; with a plain member their copies would stay
    // null and closing would do nothing.
    std::shared_ptr<QPointer<Sheet>> self = std::make_shared<QPointer<Sheet>>();

    Reach(SheetHost* s, AgentsHost* h) : sheets(s), sheetsAlive(s), host(h) {}

    // A sheet host that was null from the start does not count as gone, only one that was given
    // and has since been destroyed. The window itself must always be there.
    bool alive() const { return host && (!sheets || sheetsAlive); }
    // Does nothing when the sheet was already deleted or has not been set yet.
    void closeSheet() const {
        if (*self) (*self)->close(CloseReason::Done);
    }
};

InfoSheet* infoSheet(const Reach& r, const SheetHead& head, const QList<InfoSection>& sections,
                     const ControlMaker& control, const QList<FilledButton*>& buttons) {
    auto* sheet = new InfoSheet(r.sheets, head.symbol, Tint(head.color), head.title, head.subtitle,
                                infoParts(sections, control, r.host.get()), buttons);
    *r.self = sheet;
    return sheet;
}

} // namespace

SegmentedControl* harnessPicker(const QString& key) {
    // The click handler keeps its own copy of this list, so segment i still means the harness it
    // was drawn for even if the installed set changes while the dialog is open.
    const QList<HarnessChoice> installed = installedHarnesses();
    const HarnessPickerLook look = harnessPickerLook(installed, harnessFor(key));
    auto* seg = new SegmentedControl(look.labels, QRectF(0, 0, 420, 24));
    seg->setSelected(look.selected);
    seg->setEnabled(look.enabled);
    QObject::connect(seg, &SegmentedControl::picked, seg, [installed, key](int i) {
        // An index outside the list stores nothing.
        if (i >= 0 && i < installed.size()) defaults().set(harnessPrefKey(key), installed[i].id);
    });
    return seg;
}

// The callback may be left empty and is tested before the call, as calling an empty std::function
// throws. It also runs when the window is gone by then, so a callback that needs the window must
// check for itself.
void typeInTerminal(const QString& line, Sheet* dialog, WindowHost* host,
                    std::function<void()> opened) {
    // A terminal takes a moment to tell whether it failed: the dialog or
    // the window may be gone by then.
    terminal(line, [d = QPointer<Sheet>(dialog), h = HostRef<WindowHost>(host),
                    opened](const TerminalStart& start) {
        if (!start.opened)
            sayIn(d.data(), h.get(), terminalFailedText(start.tried));
        else if (opened)
            opened();
    });
}

QString terminalFailedText(const QStringList& tried) {
    if (tried.isEmpty()) return u"터미널을 찾지 못함"_s;
    return u"터미널을 열지 못함 · "_s + verbatim(tried.join(u", "_s));
}

// A section whose control is not handled here gets no widget. The harness picker has an empty key
// in this dialog, so it edits the default for new sessions.
InfoSheet* showEnv(SheetHost* sheets, AgentsHost* host, const Snapshots& snap) {
    if (host) host->ensureShown();
    const Reach r(sheets, host);
    const QList<InfoSection> sections =
        envSections(snap.agents, harnessCatalogue(), QDateTime::currentDateTime(), I18n::en());
    auto control = [r](const InfoSection& s) -> QWidget* {
        switch (s.control) {
        case ControlId::AddHarness:
            return new FilledButton(u"하네스 추가"_s, false, [r] {
                // This dialog makes way before the form opens, and alive() is asked after the
                // close so that it holds at the moment the pointers are used.
                r.closeSheet();
                if (r.alive()) addHarness(r.sheets, r.host.get());
            });
        case ControlId::HarnessPicker:
            return harnessPicker(s.pickerKey);
        default:
            return nullptr;
        }
    };
    auto* close = new FilledButton(u"닫기"_s, true, [r] { r.closeSheet(); });
    return infoSheet(r, envHead(), sections, control, {close});
}

// The address of snap is used only during this call. The buttons take copies of the agent and the
// session, so they act on what was shown at opening even when newer snapshots have arrived since.
InfoSheet* showAgent(SheetHost* sheets, AgentsHost* host, const Snapshots& snap,
                     const AgentInfo& agent, const QString& me) {
    if (host) host->ensureShown();
    const Reach r(sheets, host);
    const bool en = I18n::en();
    const AgentDetail d = agentDetail(agent, {&snap, me, QDateTime::currentDateTime(), en,
                                              displayLocale(en), QTimeZone::systemTimeZone()});
    auto control = [](const InfoSection& s) -> QWidget* {
        return s.control == ControlId::HarnessPicker ? harnessPicker(s.pickerKey) : nullptr;
    };
    QList<FilledButton*> buttons;
    for (AgentButton b : d.buttons) {
        switch (b) {
        case AgentButton::Close:
            buttons << new FilledButton(u"닫기"_s, false, [r] { r.closeSheet(); });
            break;
        case AgentButton::Resume:
            buttons << new FilledButton(u"이어서 열기"_s, true, [r, agent] {
                r.closeSheet();
                if (r.alive()) r.host->resumeAgent(agent);
            });
            break;
        case AgentButton::Focus:
            // Dereferenced while the button is being built, not on the click. That holds because
            // agentDetail lists Focus and Assign only when it found a live session.
            buttons << new FilledButton(u"창으로 이동"_s, false, [r, live = *d.live] {
                r.closeSheet();
                if (r.alive()) r.host->focusSession(live);
            });
            break;
        case AgentButton::Assign:
            buttons << new FilledButton(u"일 맡기기"_s, true, [r, live = *d.live] {
                r.closeSheet();
                if (r.alive()) r.host->assignToSession(live);
            });
            break;
        }
    }
    return infoSheet(r, d.head, d.sections, control, buttons);
}

// Here the Reach serves only for its window check: its self pointer is never set, so closeSheet()
// would have no effect, and the submit action closes the form it is given.
FormSheet* addHarness(SheetHost* sheets, AgentsHost* host) {
    if (host) host->ensureShown();
    const Reach r(sheets, host);
    const QString path = harnessFile;
    const QList<FormSheet::Field> fields{
        {u"name"_s, u"이름"_s, QString(), u"예: My Agent"_s, std::nullopt},
        {u"bin"_s, u"실행 파일"_s, QString(), u"예: myagent 또는 ~/.local/bin/myagent"_s,
         std::nullopt},
        {u"new"_s, u"새 세션 명령"_s, QString(), u"예: myagent \"$(cat {prompt_file})\""_s,
         std::nullopt},
        {u"resume"_s, u"이어 가기 명령 (없으면 비움)"_s, QString(), u"예: myagent --resume {id}"_s,
         std::nullopt},
    };
    auto* form = new FormSheet(
        sheets, u"terminal.fill"_s, Tint(SysColor::Indigo), u"AI 하네스 추가"_s,
        u"목록에 없는 코딩 AI CLI 를 새 세션 하네스로 씀"_s, std::nullopt, std::nullopt, {}, fields,
        std::nullopt, QString(), QString(),
        u"{prompt_file} 자리에 첫 지시 파일 경로가 들어감 · 없으면 지시를 클립보드에 두고 실행"_s,
        u"추가"_s, [r, path](FormSheet* form, const FormSheet::Values& values) {
            // Both failures, unusable values and a failed save, are reported in the form and leave
            // it open, so what was typed is not lost.
            const HarnessForm f = harnessFromForm(values);
            if (!f.def) {
                form->fail(f.error);
                return;
            }
            // A value here means the save failed, and holds the text to show.
            if (const Opt<QString> err = saveCustomHarness(path, *f.def)) {
                form->fail(*err);
                return;
            }
            form->close(CloseReason::Done);
            // The harness is already saved at this point. Whether its program can be found only
            // changes the message, so one that is not installed yet can be added too.
            if (r.alive())
                r.host->flash(addedMessage(f.def->name, findBin(f.def->bin).has_value()));
        });
    form->keepDraft(u"harness"_s);
    return form;
}

// Without account data an empty object is read, so every member takes its fallback and the dialog
// still opens, with the button to read again.
InfoSheet* showAccount(SheetHost* sheets, AgentsHost* host, const Opt<QJsonObject>& account,
                       const QString& me) {
    if (host) host->ensureShown();
    const Reach r(sheets, host);
    const bool en = I18n::en();
    const AccountView v = accountView(
        readAccount(account.value_or(QJsonObject())),
        {me, QDateTime::currentDateTime(), en, displayLocale(en), QTimeZone::systemTimeZone()});
    auto control = [r](const InfoSection& s) -> QWidget* {
        if (s.control != ControlId::BillingScope) return nullptr;
        return new FilledButton(u"권한 추가 (터미널)"_s, false, [r] {
            // Checked here and again in the callback below, as the window can close between the
            // click and the terminal's answer.
            if (!r.alive()) return;
            // The dialog stays open: what the button did is said there.
            typeInTerminal(billingLine(githubHost()), *r.self, r.host.get(), [r] {
                if (r.alive())
                    sayIn(*r.self, r.host.get(), u"터미널에서 권한 추가를 마치면 5분 안에 반영"_s);
            });
        });
    };
    // The sections were built from the account as it was at opening, so the dialog is closed
    // rather than left showing old figures while the collector runs.
    auto* reread = new FilledButton(u"새로 읽기"_s, false, [r] {
        r.closeSheet();
        if (!r.alive()) return;
        r.host->collect(Collector::Account);
        r.host->flash(u"GitHub 현황 다시 읽는 중"_s);
    });
    auto* close = new FilledButton(u"닫기"_s, true, [r] { r.closeSheet(); });
    return infoSheet(r, v.head, v.sections, control, {reread, close});
}

} // namespace quill
