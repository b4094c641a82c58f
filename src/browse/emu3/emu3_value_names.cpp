/*
 * Translates a stored parameter value into its name. The set picks a row of the label table, the
 * value is checked against the range of that row, and a value that passes is shifted to its label
 * slot.
 */
#include "browse/emu3/emu3_value_names.h"

#include "bank/parameter_value_labels.h"

namespace qorv {
namespace {

// Where a set lies in the value rows: the row, the first value named, how
// many values and the slot of the first.
struct EiiiNameRow {
  int row;
  int first;
  int count;
  int slot;
};

EiiiNameRow RowOfSet(EiiiNameSet set) {
  switch (set) {
  case EiiiNameSet::OnOff: return {9, 0, 2, 0};
  case EiiiNameSet::KeyboardMode: return {153, 0, 2, 0};
  case EiiiNameSet::LfoWaveform: return {118, 0, 4, 0};
  case EiiiNameSet::Submix: return {159, 0, 4, 0};
  case EiiiNameSet::EsiOutputChannel: return {162, 1, 24, 0};
  case EiiiNameSet::FilterType: return {130, 0, 19, 0};
  case EiiiNameSet::AuxEnvelopeRouting: return {132, 0, 8, 0};
  case EiiiNameSet::VelocityCurve: return {40, 0, 14, 0};
  case EiiiNameSet::AttackTrajectory: return {52, 0, 2, 0};
  case EiiiNameSet::RealtimeSource: return {0, 1, 8, 0};
  case EiiiNameSet::RealtimeTarget: return {1, 0, 11, 0};
  // These names start at slot 13 of their row: value 0 reads slot 13 and value 11 slot 24.
  case EiiiNameSet::FootswitchFunction: return {2, 0, 12, 13};
  case EiiiNameSet::EffectsAType: return {79, 0, 45, 0};
  case EiiiNameSet::EffectsBType: return {87, 0, 33, 0};
  // Value -1 reads slot 0 and the last one, 15, slot 16.
  case EiiiNameSet::Interval: return {36, -1, 17, 0};
  case EiiiNameSet::ArpResolution: return {28, 0, 11, 0};
  case EiiiNameSet::ArpMode: return {30, 0, 12, 0};
  case EiiiNameSet::ArpLatch: return {29, 0, 4, 0};
  case EiiiNameSet::ArpClock: return {44, 0, 5, 0};
  case EiiiNameSet::MidiMode: return {16, 0, 3, 0}; // its third slot is the table's "Off"
  case EiiiNameSet::CrossfadeType: return {204, 0, 7, 0};
  }
  // The count of 0 makes the range test fail for any value, so an unknown set yields the `outside`
  // text.
  return {0, 0, 0, 0};
}

} // namespace

std::string EiiiValueName(EiiiNameSet set, int value, const std::string& outside) {
  const EiiiNameRow row = RowOfSet(set);
  // The upper end is exclusive: EsiOutputChannel accepts 1 to 24, while 0 and 25 give `outside`.
  if (value < row.first || value >= row.first + row.count) return outside;
  return GetParameterValueLabel(row.row, value - row.first + row.slot);
}

} // namespace qorv
