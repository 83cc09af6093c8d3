/*
 * Builds the sections of the environment dialog from two sources: the collected agents file, which
 * may be missing altogether, and the harness catalogue, whose programs are looked up when
 * harnessCatalogue runs. envSections takes the catalogue, the time and the language as arguments
 * instead of fetching them. It goes from installed and selectable harnesses through their use to
 * servers, settings, plugins and skills, and a missing list counts as an empty one. Titles that
 * carry a count are put together after their rows, because the loops do the counting.
 */
#include "environment.h"

#include "foundation/harness.h"
#include "foundation/i18n.h"
#include "foundation/process.h"
#include "foundation/text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

// Searches for every program again on each call. A harness that is not found stays in the list
// without a path, which is how envSections knows to show it as not installed.
QList<CatalogueEntry> harnessCatalogue() {
    QList<CatalogueEntry> out;
    for (const HarnessDef& h : allHarnesses())
        out.append({h, findBin(h.bin)});
    return out;
}

// The colour depends on the source text starting with the word for plugin, so a change to that
// wording where the source is written would turn plugin chips grey. An empty description or source
// is skipped, which keeps a stray separator out of the tip.
QList<ChipRow> skillChips(const QList<SkillInfo>& skills) {
    QList<ChipRow> out;
    for (const SkillInfo& s : skills) {
        QStringList tip;
        if (s.desc && !s.desc->isEmpty()) tip << verbatim(*s.desc);
        if (!s.source.isEmpty()) tip << s.source;
        out.append({s.name, s.source.startsWith(u"플러그인"_s) ? SysColor::Teal : SysColor::Gray,
                    tip.join(u" · "_s)});
    }
    return out;
}

// Gives the first line that is not blank, trimmed: "\n 1.2.3 \nUpdate available" becomes "1.2.3".
// Text with only blank lines gives an empty string, which the caller tests for.
QString versionLine(const QString& text) {
    for (const QString& line : text.split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) return t;
    }
    return {};
}

namespace {

// A harness with neither version nor path still gets its row, with an empty value.
QList<PairRow> installedRows(const QList<HarnessInfo>& found) {
    QList<PairRow> out;
    for (const HarnessInfo& h : found) {
        QStringList parts;
        // Some CLIs print a second line (an update hint) after the version.
        if (h.version && !versionLine(*h.version).isEmpty())
            parts << verbatim(versionLine(*h.version));
        if (h.path && !h.path->isEmpty()) parts << verbatim(tilde(*h.path));
        out.append({verbatim(h.name), parts.join(u" · "_s), SysColor::Green});
    }
    return out;
}

// The entry must have a path, since it is dereferenced without a test; envSections calls this only
// for entries that were found.
QString abilities(const CatalogueEntry& e) {
    QString v = verbatim(tilde(*e.path)) + u" · "_s;
    // The placeholder in the command template decides: with it the first instruction can be handed
    // over as a file, without it the instruction is left on the clipboard.
    v += e.def.new_.contains(u"{prompt_file}"_s) ? u"첫 지시 전달"_s : u"실행 후 지시는 클립보드"_s;
    if (e.def.resume) v += u" · 이어 가기"_s;
    if (e.def.custom.value_or(false)) v += u" · 직접 추가"_s;
    return v;
}

// A missing sum prints as "0".
Opt<double> total(const Opt<AgentsFile>& a, const QString& span, const QString& id) {
    // Any level can be absent: the file, its totals, the span or the harness. The lookup stops at
    // the first gap, and the iterator is compared with the end before it is read.
    if (!a || !a->totals) return std::nullopt;
    const auto per = a->totals->constFind(span);
    if (per == a->totals->constEnd()) return std::nullopt;
    const auto v = per->constFind(id);
    if (v == per->constEnd()) return std::nullopt;
    return *v;
}

} // namespace

QList<InfoSection> envSections(const Opt<AgentsFile>& agents,
                               const QList<CatalogueEntry>& catalogue, const QDateTime& now,
                               bool english) {
    QList<InfoSection> out;
    const QList<HarnessInfo> found =
        agents ? agents->harnesses.value_or(QList<HarnessInfo>()) : QList<HarnessInfo>();
    appendShown(out, InfoSection::pairsOf(u"설치된 하네스"_s, installedRows(found)));

    QList<PairRow> cat;
    // Counts the entries with a path for the title, so 3 found out of 5 known reads as 3/5.
    int present = 0;
    for (const CatalogueEntry& e : catalogue) {
        if (e.path) {
            ++present;
            cat.append({e.def.name, abilities(e), SysColor::Green});
        } else {
            cat.append({e.def.name, u"설치 안 됨"_s, SysColor::Gray});
        }
    }
    appendShown(out, InfoSection::pairsOf(u"쓸 수 있는 AI 하네스 "_s + QString::number(present) +
                                              u'/' + QString::number(catalogue.size()),
                                          cat));

    out.append(InfoSection::controlOf(
        u"목록에 없는 AI"_s,
        u"새 세션 명령 틀만 적으면 어떤 코딩 AI CLI 든 「AI에 맡기기」에서 고를 수 있음"_s,
        ControlId::AddHarness));

    QList<PairRow> usage;
    const QList<AgentInfo> list = agents ? agents->agents : QList<AgentInfo>();
    for (const CatalogueEntry& e : catalogue) {
        // Agents are matched to installed harnesses only, so those of a harness that is missing or
        // not in the catalogue appear in no row.
        if (!e.path) continue;
        const QString& id = e.def.id;
        qint64 n = 0, running = 0;
        for (const AgentInfo& a : list) {
            if (a.harness != id) continue;
            ++n;
            // Whatever has not ended counts as running, waiting agents included: one busy, one
            // waiting and one ended give 3 agents, 2 of them running.
            if (a.status != u"ended"_s) ++running;
        }
        usage.append({e.def.name,
                      u"에이전트 "_s + QString::number(n) + u" · 실행 중 "_s +
                          QString::number(running) + u" · 오늘 "_s +
                          fmtTok(total(agents, u"today"_s, id)) + u" · 7일 "_s +
                          fmtTok(total(agents, u"week"_s, id)) + u" 토큰"_s,
                      std::nullopt});
    }
    appendShown(out, InfoSection::pairsOf(u"하네스별 사용량"_s, usage));

    // The empty key stands for the default; the agent's detail dialog uses the same control with a
    // project's name.
    out.append(InfoSection::controlOf(u"새 세션 기본 하네스"_s,
                                      u"프로젝트마다 따로 정하려면 에이전트 자세히 보기에서"_s,
                                      ControlId::HarnessPicker, QString()));

    QList<PairRow> mcp;
    int ok = 0;
    const QList<McpInfo> servers =
        agents ? agents->mcp.value_or(QList<McpInfo>()) : QList<McpInfo>();
    for (const McpInfo& m : servers) {
        // A server without a recorded result counts as not connected: it turns orange and is left
        // out of the first number in the title.
        const bool up = m.ok.value_or(false);
        if (up) ++ok;
        QString v = m.status;
        if (m.target && !m.target->isEmpty()) v += u" · "_s + *m.target;
        mcp.append({m.name, v, up ? SysColor::Green : SysColor::Orange});
    }
    appendShown(out, InfoSection::pairsOf(u"MCP 연결 "_s + QString::number(ok) + u'/' +
                                              QString::number(servers.size()),
                                          mcp));

    QList<PairRow> settings;
    if (agents && agents->settings) {
        QStringList keys = agents->settings->keys();
        // Puts the rows in an order set by scalarOrder, so it does not depend on how the container
        // returns its keys.
        std::sort(keys.begin(), keys.end(), scalarOrder);
        for (const QString& k : keys)
            settings.append({k, agents->settings->value(k), std::nullopt});
    }
    appendShown(out, InfoSection::pairsOf(u"Claude Code 공용 설정"_s, settings));

    QList<ChipRow> plugins;
    // Both branches yield a list by value, which the loop keeps alive until it ends, so p stays
    // valid throughout.
    for (const PluginInfo& p :
         agents ? agents->plugins.value_or(QList<PluginInfo>()) : QList<PluginInfo>())
        plugins.append({p.name + u' ' + p.version.value_or(QString()), SysColor::Teal, p.scope});
    appendShown(out, InfoSection::chipsOf(
                         u"플러그인 "_s + QString::number(plugins.size()) + u"개"_s, plugins));

    // Converted before the section is built because the title needs the number of chips.
    const QList<ChipRow> skills =
        skillChips(agents ? agents->skills.value_or(QList<SkillInfo>()) : QList<SkillInfo>());
    appendShown(out, InfoSection::chipsOf(
                         u"스킬 "_s + QString::number(skills.size()) +
                             u"개 · 청록 플러그인 · 회색 공용 (이름에 마우스를 올리면 설명)"_s,
                         skills));

    // A dash stands in when there is no file or it carries no time, so the note is shown either
    // way.
    const QString updated =
        agents && agents->at ? relTime(dateFromEpoch(*agents->at), now, english) : u"-"_s;
    out.append(InfoSection::noteOf(
        u"MCP 상태는 10분마다, 스킬·플러그인·하네스 버전은 하루 한 번 다시 읽음 · 갱신 "_s +
        updated));
    return out;
}

SheetHead envHead() {
    return {u"puzzlepiece.extension.fill"_s, SysColor::Indigo, u"에이전트 환경"_s,
            u"하네스 · 설정 · MCP · 플러그인 · 스킬"_s};
}

} // namespace quill
