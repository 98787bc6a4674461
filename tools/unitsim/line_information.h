#pragma once
// The lines' part of a simulated unit's information file: their states, audio
// targets, holding stations, lock bytes, causes and numbers, kept up to date
// as the line model changes them, so that a PC that synchronises again (after
// "Set Factory Settings", a link loss or a restart) sees a call that is still
// up as a call.
//
//     unitsim::LineModel lines(unit, {.keepLines = unitsim::LineInformationKeeper(sync)});
#include "unitsim/line_model.h"

#include <functional>
#include <vector>

namespace unitsim {

class UnitSyncFiles;

// For LineModelOptions::keepLines; the sync files must outlive the line model.
std::function<void(const std::vector<SimLine>&)> LineInformationKeeper(UnitSyncFiles& sync);

} // namespace unitsim
