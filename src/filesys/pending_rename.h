// Services of subsystems that are not built yet, as the formatting and
// copying code calls them. Each fails through NotAvailableYet; the work that
// builds one removes it here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/disk_access.h"
#include "prefs/pref_records.h"
#include "records/location.h"

namespace qorv {

// Akai S1000: mode 0 initialises an empty volume on the medium, mode 1 builds
// its header in `buffer`. The name is given in 12 characters.
ResultRecord InitAkaiVolume(CallContext& ctx, int mode, LocationRecord location, int density,
                            const std::string& volumeName, BankReadingContext* context,
                            std::span<std::uint8_t> buffer);

// Emulator II: writes initial preset banks into the empty slots of a new disk
// or image.
ResultRecord AddInitPresetBanks(CallContext& ctx, int firstFlag, LocationRecord location, int bankSlots,
                                PhysicalConfiguration configuration, const std::uint64_t* diskSize,
                                int* bankSlotsAfter, int progressShare, int progressStart, int progressOn,
                                int progressLevel, int progressStep);

} // namespace qorv
