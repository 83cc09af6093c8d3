#pragma once

#include "foundation/records.h"
#include "settings/sections.h"

#include <QDateTime>
#include <QList>

// The agent environment: what harnesses exist and how the agent CLI is set up.
namespace quill {

// One harness of the catalogue with where its executable was found.
struct CatalogueEntry {
    HarnessDef def;
    Opt<QString> path{};
    bool operator==(const CatalogueEntry&) const = default;
};

// The catalogue in its order, each executable looked up on this machine.
QList<CatalogueEntry> harnessCatalogue();

// The first line of a CLI's version text that is not blank, trimmed.
QString versionLine(const QString& text);

// Shared skills: teal for a plugin's, grey otherwise; the tip is the
// description and the source.
QList<ChipRow> skillChips(const QList<SkillInfo>& skills);

// Every part of the environment dialog, in order; lists that would be
// empty are left out.
QList<InfoSection> envSections(const Opt<AgentsFile>& agents,
                               const QList<CatalogueEntry>& catalogue, const QDateTime& now,
                               bool english);
SheetHead envHead();

} // namespace quill
