#include "app/process_state.h"

#include "app/app_state.h"
#include "app/program_entry.h"
#include "app/program_wiring.h"
#include "ports/link_timing.h"
#include "prefs/lower_layer_state.h"
#include "screen/console_writer.h"
#include "screen/line_editor.h"
#include "screen/progress.h"

namespace qorv {

void ResetProcessStateForTest() {
  ResetLowerLayerStateForTest();
  ResetLinkTimerCalibration();
  ResetProgressForTest();
  ResetDefaultEditLengthForTest();
  WireProgramServices();

  NoSizingFlag = 0;
  ScreenRefreshFlag = 0;
  FolderLengthAllowance = 128;
  ScreenRefreshMode = kRefreshNormal;
  ConsoleSizingDisabled = 0;
  ConsoleSizeNoteGiven = 0;
  ForgetConsoleSizeNote();
}

} // namespace qorv
