// The two conversions into Akai S1000 files on the computer: Emax banks into
// program and sample files, WAV files into sample files. Both run one frame:
// the selection, a set-up the user walks forwards and backwards, the items
// one by one with the escape preference after a cancel or failure, and the
// report of every item.
#pragma once

#include <functional>

#include "base/call_context.h"
#include "browse/file_name_screen.h"
#include "prefscreens/automation_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "prefscreens/use_preferences.h"
#include "process/automation_level.h"
#include "process/conversion_settings.h"
#include "process/process_report.h"
#include "process/target_location.h"
#include "screen/event_object.h"

namespace qorv {

// The screens and services the runs call; the real ones unless a test puts
// doubles in their place.
struct AkaiConversionCalls {
  std::function<decltype(qorv::SelectAutomationLevel)> SelectAutomationLevel = &qorv::SelectAutomationLevel;
  std::function<decltype(qorv::AskUsePreferences)> AskUsePreferences = &qorv::AskUsePreferences;
  std::function<decltype(qorv::DefineAutomationPreferences)> DefineAutomationPreferences =
      &qorv::DefineAutomationPreferences;
  std::function<decltype(qorv::AskConversionSettings)> AskConversionSettings = &qorv::AskConversionSettings;
  std::function<decltype(qorv::EditLoopConversionPreferences)> EditLoopConversionPreferences =
      &qorv::EditLoopConversionPreferences;
  std::function<decltype(qorv::ChooseLoopTypePriority)> ChooseLoopTypePriority = &qorv::ChooseLoopTypePriority;
  std::function<decltype(qorv::ChooseLoopSelection)> ChooseLoopSelection = &qorv::ChooseLoopSelection;
  std::function<decltype(qorv::ChooseLoopTypeConversion)> ChooseLoopTypeConversion = &qorv::ChooseLoopTypeConversion;
  std::function<decltype(qorv::SelectTargetLocation)> SelectTargetLocation = &qorv::SelectTargetLocation;
  std::function<decltype(qorv::RunFileNameScreen)> RunFileNameScreen = &qorv::RunFileNameScreen;
  std::function<decltype(qorv::WriteProcessReport)> WriteProcessReport = &qorv::WriteProcessReport;
};

// The selected Emax-I and Emax II banks of a bank list as Akai program and
// sample files. *state: 1 the run went through, 0 the user went back out of
// the set-up or cancelled the remaining items, 2 after a failure. Returns the
// screen current afterwards.
EventObject* RunEmaxToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* RunEmaxToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                         const AkaiConversionCalls& calls);

// The selected WAV files of a WAV list as Akai sample files, two for a
// stereo file; *state as above. The key of the returned screen is cleared.
EventObject* RunWavToAkaiConversion(CallContext& ctx, EventObject* current, int* depth, int* state);
EventObject* RunWavToAkaiConversionWith(CallContext& ctx, EventObject* current, int* depth, int* state,
                                        const AkaiConversionCalls& calls);

} // namespace qorv
