// One copy or conversion request started with the Copy or Convert key of an
// overview: the selection is checked, the automation level chosen, the
// target types and locations worked out, the items processed, and the
// process report written and shown.
#pragma once

#include <array>
#include <cstdint>

#include "base/call_context.h"
#include "records/target_choice.h"
#include "screen/event_object.h"
#include "screen/event_types.h"

namespace qorv {

// The overviews whose selected items a copy or conversion takes.
inline constexpr std::array<std::int32_t, 32> kCopyConvertItemLists{
    kScreenEmaxIEmxFileOverview,
    kScreenEmaxIIEmxFileOverview,
    kScreenEmaxIBankFileOverview,
    kScreenEmaxIIBankFileOverview,
    kScreenEmaxIFloppyDiskBankOverview,
    kScreenEmaxIIFloppyDiskBankOverview,
    kScreenEmaxIHardDiskBankOverview,
    kScreenEmaxIIHardDiskBankOverview,
    kScreenEmaxIHardDiskImageBankOverview,
    kScreenEmaxIIHardDiskImageBankOverview,
    kScreenEmaxISounddesignerForEmaxFileOverview,
    kScreenEmulatorIIIHardDiskBankOverview,
    kScreenEmulatorIIIHardDiskImageBankOverview,
    kScreenEmulatorIIIBankFileOverview,
    kScreenEmulatorIIIXBankFileOverview,
    kScreenEmulatorIIBankFileOverview,
    kScreenEmulatorIIFloppyDiskImageFileOverview,
    kScreenSoundFontFileOverview,
    kScreenEmulatorIBankFileOverview,
    kScreenEmulatorILowerUpperSoundFileOverview,
    kScreenEmulatorIFloppyDiskImageFileOverview,
    kScreenEmulatorILowerUpperSoundOverview,
    kScreenSp12SoundBankFileOverview,
    kScreenEmaxIFloppyDiskImageFileOverview,
    kScreenEmaxIIFloppyDiskImageFileOverview,
    kScreenEmulatorIHxcFloppyImageFileOverview,
    kScreenEmulatorIIHxcFloppyImageFileOverview,
    kScreenEmaxIHxcFloppyImageFileOverview,
    kScreenEmaxIIHxcFloppyImageFileOverview,
    kScreenEmulatorIIHardDiskBankOverview,
    kScreenEmulatorIIHardDiskImageBankOverview,
    kScreenEsiBankFileOverview,
};

// What a copy or conversion request makes of the selection: the target the
// user chose, resolved at the target menu, and how the items go to it.
struct CopyConvertTarget {
  const TargetChoice& target;
  int convertSameType = 0; // 1 converts items already of the target sampler type too
  int diskSelection = 0;   // 1 when the selected lines are disks
};

// What RunCopyConvertProcess gives back besides its state, set on every
// return: reportHasItems 1 when the report lists targets; value is always 0.
struct CopyConvertRunOutputs {
  int reportHasItems = 0;
  int value = 0;
};

// *state 1 done, 2 failed, 0 backed out of the target choice.
EventObject* RunCopyConvertProcess(CallContext& ctx, EventObject* current, int* depth,
                                   const CopyConvertTarget& target, CopyConvertRunOutputs& outputs, int* state);

// A free report name in the folder: the name itself, else with "_1", "_2"...
std::string MakeFreeReportBaseName(CallContext& ctx, const std::string& folder, const std::string& base,
                                   const std::string& extension);

} // namespace qorv
