/*
 * Gives index -1 and hands `current` back unchanged; the status is 1 for target image types other
 * than 55 and 56, and 2 with an error record for those two.
 */
#include "samplers/emu2hd/physical_config_stand_ins.h"

namespace qorv {

EventObject* ChoosePhysicalConfiguration(CallContext&, EventObject* current, int*,
                                         const PhysicalConfigurationChoice& choice, int* configIndex,
                                         ResultRecord* unshown, int* status) {
  if (configIndex != nullptr) *configIndex = -1;
  const bool eiiHardDisk = choice.targetImageType == 55 || choice.targetImageType == 56;
  if (!eiiHardDisk) {
    if (status != nullptr) *status = 1;
    return current;
  }
  // The failure goes to the caller, as nothing is shown here.
  ResultRecord r;
  NotAvailableYet(r, "ChoosePhysicalConfiguration");
  if (unshown != nullptr) *unshown = r;
  if (status != nullptr) *status = 2;
  return current;
}

} // namespace qorv
