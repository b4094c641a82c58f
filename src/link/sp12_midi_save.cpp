/*
 * Sets command index 0 and data kind 3 where pointers are given, then returns the result from
 * NotAvailableYet.
 */
#include "link/sp12_midi_save.h"

namespace qorv {

ResultRecord UnloadSp12ToFile(CallContext&, PortSettings, LocationRecord, int, const Sp12MidiProgress&,
                              int* commandIndex, int* dataKind) {
  if (commandIndex) *commandIndex = 0;
  if (dataKind) *dataKind = 3;
  ResultRecord r;
  NotAvailableYet(r, "UnloadSp12ToFile");
  return r;
}

} // namespace qorv
