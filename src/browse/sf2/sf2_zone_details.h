// The page of one SoundFont 2 preset or instrument zone: its general
// parameters, every generator in a fixed order with value, unit and origin,
// the loop warning, and its modulators.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "records/sf2/sf2_records.h"

namespace qorv {

struct EventObject;
class DetailLines;

// What the page of one zone shows, gathered before the page is pushed.
struct Sf2ZonePage {
  Sf2Zone zone;
  char level = 'I';
  Sf2GeneratorList table;     // all 59 types in display units
  Sf2ModulatorList modulators; // at instrument level with the defaults
  std::string linkedName;     // the instrument or sample of a local zone
  std::string sampler;        // the short sampler name of the loop warning
};
// Takes the zone's generator table, modulators and linked name from the bank.
ResultRecord GatherSf2ZonePage(CallContext& ctx, const Sf2Bank& bank, Sf2ZonePage& page);
void BuildSf2ZoneDetailLines(CallContext& ctx, DetailLines& l, const Sf2ZonePage& page);

// Whose zones GetSelectedSf2ZoneOwner found. count is set on success only,
// owner and level once the owner was found; second is always 0.
struct Sf2ZoneOwner {
  int count = 0;
  int owner = 0;     // the preset or instrument number
  char level = 'I';  // 'P' a preset, 'I' an instrument
  int second = 0;
};

// The preset or instrument whose zones the nearest zone list shows, with
// those zones (in the list's order).
ResultRecord GetSelectedSf2ZoneOwner(CallContext& ctx, EventObject* current, Sf2ZoneList& zones,
                                     Sf2ZoneOwner& found);

// Returns the screen it was called on with its key cleared (Done), or
// what a shown failure leaves current (Failed).
EventObject* ShowSf2ZoneDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

} // namespace qorv
