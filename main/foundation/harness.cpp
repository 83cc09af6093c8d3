/*
 * Merges the built-in agent CLIs with the user's own definitions, finds which are installed, and
 * picks one for a project. Lookups go through allHarnesses, which reads the custom file afresh on
 * each call, so edits show without a restart but each lookup costs a file read. setupPaths must
 * have run first, since harnessFile and home come from it.
 */
#include "harness.h"

#include "app.h"
#include "defaults.h"
#include "numbers.h"
#include "process.h"
#include "text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace quill {

// The quotes around $(cat ...) keep a prompt with spaces or line breaks as one shell argument.
// Only claude and codex have a second command, which continues the session {id}; entries whose
// command is the bare program name pass no prompt.
const QList<HarnessDef>& builtinHarnesses() {
    // "--" ends the options before the prompt, so a prompt that starts
    // with "-" is not read as one; gemini's option takes its value after "=".
    static const QList<HarnessDef> rows{
        {u"claude"_s, u"Claude Code"_s, u"claude"_s, u"claude -- \"$(cat {prompt_file})\""_s,
         u"claude -r {id} -- \"$(cat {prompt_file})\""_s, std::nullopt},
        {u"codex"_s, u"Codex"_s, u"codex"_s, u"codex -- \"$(cat {prompt_file})\""_s,
         u"codex resume {id} -- \"$(cat {prompt_file})\""_s, std::nullopt},
        {u"gemini"_s, u"Gemini CLI"_s, u"gemini"_s,
         u"gemini --prompt-interactive=\"$(cat {prompt_file})\""_s, std::nullopt, std::nullopt},
        {u"copilot"_s, u"GitHub Copilot CLI"_s, u"copilot"_s, u"copilot"_s, std::nullopt,
         std::nullopt},
        {u"cursor-agent"_s, u"Cursor Agent"_s, u"cursor-agent"_s, u"cursor-agent"_s, std::nullopt,
         std::nullopt},
        {u"opencode"_s, u"OpenCode"_s, u"opencode"_s, u"opencode"_s, std::nullopt, std::nullopt},
        {u"aider"_s, u"Aider"_s, u"aider"_s, u"aider"_s, std::nullopt, std::nullopt},
        {u"amp"_s, u"Amp"_s, u"amp"_s, u"amp"_s, std::nullopt, std::nullopt},
        {u"qwen"_s, u"Qwen Code"_s, u"qwen"_s, u"qwen"_s, std::nullopt, std::nullopt},
        {u"goose"_s, u"Goose"_s, u"goose"_s, u"goose"_s, std::nullopt, std::nullopt},
        {u"crush"_s, u"Crush"_s, u"crush"_s, u"crush"_s, std::nullopt, std::nullopt},
    };
    return rows;
}

QList<HarnessDef> customHarnesses() {
    // Read through the checked descriptor: a swapped-in link is never read.
    const Opt<QByteArray> bytes = readOwnedFile(harnessFile, harnessFileBytes);
    // A file that cannot be read or decoded counts as no custom definitions, so the built-in ones
    // still work.
    if (!bytes) return {};
    auto decoded = decodeHarnesses(*bytes);
    if (!decoded.value) return {};
    QList<HarnessDef> rows = std::move(*decoded.value);
    for (HarnessDef& h : rows)
        h.custom = true;
    return rows;
}

// A custom definition replaces the built-in one with the same id, and custom ones come last. One
// custom "codex" leaves ten built-ins followed by that entry.
QList<HarnessDef> allHarnesses() {
    const QList<HarnessDef> custom = customHarnesses();
    QList<HarnessDef> out;
    for (const HarnessDef& b : builtinHarnesses()) {
        const bool replaced = std::any_of(custom.cbegin(), custom.cend(),
                                          [&](const HarnessDef& c) { return c.id == b.id; });
        if (!replaced) out.append(b);
    }
    out.append(custom);
    return out;
}

Opt<HarnessDef> harnessDef(const QString& id) {
    for (const HarnessDef& h : allHarnesses())
        if (h.id == id) return h;
    return std::nullopt;
}

// A name starting with "/" or "~" is checked only at that place, never searched for: "~/bin/x"
// becomes home + "/bin/x". Other names go to findExecutable.
Opt<QString> findBin(const QString& bin) {
    if (bin.startsWith(u'/') || bin.startsWith(u'~')) {
        const QString path = bin.startsWith(u'~') ? home + bin.mid(1) : bin;
        if (executableFile(path)) return path;
        return std::nullopt;
    }
    return findExecutable(bin);
}

QList<HarnessChoice> installedHarnesses() {
    QList<HarnessChoice> out;
    for (const HarnessDef& h : allHarnesses())
        if (findBin(h.bin)) out.append({h.id, h.name});
    return out;
}

// The project's own setting wins, then the general default, then claude. A stored value that has
// no text form, such as a boolean, counts as unset. The id is not checked against the known or
// installed harnesses.
QString harnessFor(const QString& projectKey) {
    if (auto v = defaults().string(u"harness."_s + projectKey)) return *v;
    if (auto v = defaults().string(u"harness.default"_s)) return *v;
    return u"claude"_s;
}

QString harnessName(const QString& id) {
    for (const HarnessDef& h : allHarnesses())
        if (h.id == id) return h.name;
    // An id without a definition is shown as it is, so a caller always has something to display.
    return id;
}

HarnessStyle harnessStyle(const QString& id) {
    if (id == u"claude"_s) return {u"sparkle"_s, SysColor::Orange};
    if (id == u"codex"_s) return {u"hexagon.fill"_s, SysColor::Teal};
    if (id == u"gemini"_s) return {u"diamond.fill"_s, SysColor::Blue};
    if (id == u"copilot"_s) return {u"airplane"_s, SysColor::Indigo};
    return {u"terminal.fill"_s, projectColor(id)};
}

// Removes the text wherever it occurs, not only at the front: "claude-opus-4" becomes "opus-4".
Opt<QString> shortModel(const Opt<QString>& model) {
    if (!model) return std::nullopt;
    QString s = *model;
    return s.remove(u"claude-"_s);
}

QString fmtTok(const Opt<double>& tokens) {
    if (!tokens) return u"0"_s;
    // A count from a file: nothing below zero and never longer than "999.9B".
    const double v = std::min(finiteOr0(*tokens), 999.9e9);
    if (v < 0) return u"0"_s;
    // The largest unit is tested first, since 2e9 would also pass the test for millions. 1234567
    // gives "1.2M" and 45300 gives "45K"; without the cap above, 1e12 would print as "1000.0B".
    if (v >= 1e9) return QString::asprintf("%.1fB", v / 1e9);
    if (v >= 1e6) return QString::asprintf("%.1fM", v / 1e6);
    if (v >= 1000) return QString::asprintf("%.0fK", v / 1000);
    return QString::number(satInt(v));
}

} // namespace quill
