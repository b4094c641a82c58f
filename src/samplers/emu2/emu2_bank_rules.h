// Two decisions about single Emulator II banks that rest on the NULL PRESET
// bank: whether a bank may be loaded or written fast (its used low memory and
// its sequences only), and whether a hard-disk slot counts as empty; with
// their preferences, and the raw image of the NULL PRESET bank.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_meta.h"
#include "prefs/fast_load_prefs.h"
#include "media/disk_access.h"

namespace qorv {

// The fast-load rule is in prefs/fast_load_prefs. Each getter gives the
// default for a stored value out of range; each setter
// stores a value in range, else resets the preference.
// 3 with the force flag; *mustVerify 1 for modes 0 and 1.
int GetEmptyBankDetectionMode(CallContext& ctx, int force, int* mustVerify);
void SetEmptyBankDetectionMode(CallContext& ctx, int value);
// 1: the case of "Null Preset" does not matter.
int GetNullPresetCaseMode(CallContext& ctx);
void SetNullPresetCaseMode(CallContext& ctx, int value);

// context 0 a disk or image, 1 the link sending, 2 the link receiving.
// Returns 0 not fast, 1 fast as a NULL PRESET bank, 2 fast allowed; the two
// offsets (may be null) whenever the bank was found valid.
int CheckEiiFastLoadBank(CallContext& ctx, int context, int headerOnly, ImageType imageType,
                         std::span<const std::uint8_t> data, std::int32_t* sampleEnd, std::int32_t* sequenceStart);

// *answer: 0 not empty, 1 a NULL PRESET bank, 2 its bank data is invalid
// (mode 1), 3 its place on the medium is not available.
ResultRecord DetectEmptyEiiBank(CallContext& ctx, int force, int bankNumber, const EiiFileSystemMeta& meta,
                                BankReadingContext* reading, int* answer);

// The NULL PRESET bank as the encoder writes it (each out may be null).
ResultRecord BuildNullPresetBankImage(CallContext& ctx, std::vector<std::uint8_t>* buffer, std::int32_t* size);

// The bank checks and the encoder as the file systems call them.
EiiBankServices MakeEiiBankServices();

} // namespace qorv
