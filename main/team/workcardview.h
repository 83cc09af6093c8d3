#pragma once

#include "team/workcard.h"

namespace quill {

class TeamGridHost;
class WorkCard;

// The work card at a width; a click on a line opens that person's profile.
WorkCard* workCard(double width, const WorkSummary& summary, TeamGridHost* host);

} // namespace quill
