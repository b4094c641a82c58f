#include "process/process_stand_ins.h"

#include "base/stand_in_answers.h"
#include "screen/result_screen.h"

namespace qorv {

ResultRecord CopyEiiBankFile(CallContext&, LocationRecord, int, LocationRecord, int, int) {
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "CopyEiiBankFile");
  return r;
}

EventObject* ChooseKeyAssignment(CallContext&, EventObject* current, int*, int, int* state) {
  NoteStandInAnswer("ChooseKeyAssignment");
  if (state != nullptr) *state = 1;
  return current;
}

EventObject* ChooseFilterVelocitySettings(CallContext&, EventObject* current, int*, int* state) {
  NoteStandInAnswer("ChooseFilterVelocitySettings");
  if (state != nullptr) *state = 1;
  return current;
}

EventObject* ChooseLayerConversion(CallContext&, EventObject* current, int*, int, int* state) {
  NoteStandInAnswer("ChooseLayerConversion");
  if (state != nullptr) *state = 1;
  return current;
}

EventObject* ChooseConversionPriority(CallContext&, EventObject* current, int*, int* state) {
  NoteStandInAnswer("ChooseConversionPriority");
  if (state != nullptr) *state = 1;
  return current;
}

EventObject* ChooseOutputChannelAssignment(CallContext&, EventObject* current, int*, int* state) {
  NoteStandInAnswer("ChooseOutputChannelAssignment");
  if (state != nullptr) *state = 1;
  return current;
}

EventObject* AskFxConversionPreferences(CallContext&, EventObject* current, int*, int, const RunTypeTable*,
                                        int* shown, int* state) {
  NoteStandInAnswer("AskFxConversionPreferences");
  if (shown != nullptr) *shown = 0;
  if (state != nullptr) *state = 1;
  return current;
}

} // namespace qorv
