// The Emulator II physical configurations on screen: the list of the six
// slots (defining them, choosing one for a format, restore, operating-system
// copy or assignment), the editor of one configuration with its choice
// screens, and the import of a configuration from a disk or file. Each
// screen is pushed above the caller's and popped before the call returns; a
// failure is shown where it arose.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "base/flow_outcome.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/drive_info.h"
#include "filesys/emu2/emu2_config_choice.h"
#include "prefs/pref_records.h"
#include "records/location.h"
#include "records/os_info.h"

namespace qorv {

struct EventObject;

// ---- The configuration list --------------------------------------------------

// What one showing of the list is for. Modes: 0 define, 1 format or create,
// 2 the editor's copy source, 3 assign a medium, 5 (or 50 + sub-mode) save a
// hard-disk operating system, 7 restore, backup or copy. Every pointer may be
// null.
struct PhysicalConfigurationListRequest {
  int mode = 0;
  int noUpdate = 0;
  int packedOptions = 0;
  int skip = 0;
  LocationRecord* target = nullptr;
  DriveInfo* targetDrive = nullptr;
  std::int64_t* targetSize = nullptr;
  ImageType titleImageType = kImageTypeNotChosen;
  ImageType sourceImageType = kImageTypeNotChosen;
  int* bankCount = nullptr;
  int layoutFlag = 0;
  int preselectedId = -1;
  PhysicalConfiguration* sourceConfiguration = nullptr;
};

// What a configuration list gave: the identifier chosen (0..5, -1 the
// source's or none), and shown 1 when something was shown.
struct PhysicalConfigurationListOutcome {
  int chosen = -1;
  int shown = 0;
};

// outcome (may be null) is set on every return. *status (may be null)
// Done, Cancelled when left, Failed after a failure.
EventObject* ShowPhysicalConfigurationList(CallContext& ctx, EventObject* current, int* depth,
                                           const PhysicalConfigurationListRequest& request,
                                           PhysicalConfigurationListOutcome* outcome, FlowOutcome* status);

// Assigns the physical format of the selected disk, image or operating-system
// file to a configuration (the "ToConfig" action). *status Done, Cancelled left, Failed a
// failure.
EventObject* AssignSelectionToConfiguration(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status);

// *status Done with *configIndex, Cancelled when left, Failed (shown; *unshown, which may be
// null, stays clear). *asked (may be null) 1 when a screen was shown. The
// returned screen's key is cleared.
EventObject* ChoosePhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth,
                                         const PhysicalConfigurationChoice& choice, int* configIndex,
                                         ResultRecord* unshown, FlowOutcome* status, int* asked = nullptr);

// The name entry of a configuration (field 0). *status Done when set, Cancelled after ESC.
EventObject* EnterConfigurationName(CallContext& ctx, EventObject* current, int* depth, int field,
                                    PhysicalConfiguration* config, FlowOutcome* status);

// What a configuration list is told of the system the target gets: whether
// it is the target's own, whether it is asked only on detecting a hard-disk
// system, and the source value (0..2).
struct ConfigChoiceOptions {
  int targetFlag = 0;
  int detectionFlag = 0;
  int sourceValue = 0;
};

// direction 0 packs the options into *packed, 1 unpacks *packed into them.
void PackConfigChoiceOptions(CallContext& ctx, int direction, ConfigChoiceOptions& options, int* packed);

// One row of the list's plan: what a line shows and how the list treats it.
struct ConfigPlanRow {
  int kind = 5;      // 0 configuration, 1 source configuration, 2..11 options, 5 blank
  int style = 3;     // 0 group member, 1 first, 2 last, 3 not choosable, 4 a group of one
  int groupStart = 1;
  int flagA = 0;
  int flagB = 0;
  int slot = 0;
  int subLine = 0;
};
inline constexpr int kConfigPlanRows = 128;
using ConfigPlan = std::array<ConfigPlanRow, kConfigPlanRows>;

// Writes the rows of a plan kind (0 configurations, 7 those of the assignment
// plan, 1 the source pair, 5 a blank, else an option) from firstRow on.
void BuildConfigListRowPlan(CallContext& ctx, int planKind, int groupOpened, int firstRow, ConfigPlan& plan,
                            int* rows, int* integers);

// ---- The editor and its dialogues ---------------------------------------------

// Edits a configuration; in assign mode imports it from the medium at once.
// Outs may be null. On *status Done the configuration and the three defaults
// are written back; Cancelled when the assign-mode import was abandoned;
// Failed after a failure (shown).
struct ConfigEditorOut {
  int* hdosCopyDefault = nullptr;
  int* default23Banks = nullptr;
  int* default46Banks = nullptr;
  int* shown = nullptr;
  FlowOutcome* status = nullptr;
};
EventObject* EditPhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int assign,
                                       const LocationRecord* medium, int* bankCount, PhysicalConfiguration* config,
                                       const ConfigEditorOut& out);

// The values a configuration choice starts from and gives; value2 and value3
// are used by mode 1 (default roles) only.
struct ConfigChoiceValues {
  int value1 = 0;
  int value2 = 0;
  int value3 = 0;
};

// Modes: 0 enable, 1 default roles, 2 format origin, 3 reset, 4 import source,
// 6 format reset. useValues 1 starts from the values handed in. values may be
// null; it is written only on *status Done confirmed (value2 and value3 in mode 1
// only), else left as handed in. *status Cancelled after ESC, Failed after a failure (shown).
EventObject* ShowConfigurationChoice(CallContext& ctx, EventObject* current, int* depth, int mode, int useValues,
                                     const PhysicalConfiguration* config, ConfigChoiceValues* values,
                                     FlowOutcome* status);

// Imports a configuration from a medium of the import mode's kind (0..9).
// *status Done when replaced, Cancelled when nothing was imported, Failed after a failure (shown).
EventObject* ImportPhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int importMode,
                                         int assign, const LocationRecord* medium, PhysicalConfiguration* config,
                                         int* shown, FlowOutcome* status);

// The image type and derive flag of an import mode; false outside 0..9.
bool GetConfigImportSource(int importMode, ImageType* imageType, int* derive);

} // namespace qorv
