// Reading an Emulator I disk image, HxC image, bank file or sound file into
// the bank records: sounds as presets, key areas as voice groups, their
// voices and samples, and the sequence head, every item rated by a status.
#pragma once

#include <cstdint>
#include <span>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

// Slot states of a sample header.
inline constexpr int kEmuISlotInUse = 0;
inline constexpr int kEmuISlotInvalid = 1; // in use, but its header fails a check
inline constexpr int kEmuISlotEmpty = 2;

// The file size of an Emulator I image type (0 for other types).
std::int32_t GetEmuIFileSize(ImageType imageType);

// Fills the caller's bank from the location's file or, with fromMemory 1 and
// a buffer, from the buffer laid out as that file; a buffer shorter than the
// file is 1138 'F' and nothing is read.
ResultRecord ParseEmuIImage(CallContext& ctx, LocationRecord location, int fromMemory,
                            std::span<const std::uint8_t> memory, BankRecord* bank);
// Only the header of what ParseEmuIImage gives, with its own location list.
ResultRecord ReadEmuIBankRecord(CallContext& ctx, LocationRecord location, int fromMemory,
                                std::span<const std::uint8_t> memory, BankRecord* bank);

// The steps, on a sound's first 256 bytes.
ResultRecord ParseEmuISound(CallContext& ctx, int soundIndex, int namingMode, int firstSample,
                            std::span<const std::uint8_t> bytes, BankPreset* sound);
ResultRecord BuildEmuIKeyAreas(CallContext& ctx, int count, std::vector<BankVoiceGroup>* areas,
                               std::array<std::int32_t, kKeyCount>* keyMap);
ResultRecord ParseEmuISampleHeader(CallContext& ctx, int sampleNumber, int multiSample,
                                   std::span<const std::uint8_t> header, BankSample* sample, int* slotState);
// `table` holds the sound's bytes from the block's tuning address on; one
// shorter than the 50 bytes of a table gives the voice status 2.
ResultRecord BuildEmuIVoice(CallContext& ctx, int multiSample, int voiceNumber, int sampleNumber, int area,
                            int count, int sampleStatus, std::uint8_t filterByte,
                            std::span<const std::uint8_t> table, BankVoice* voice);
// The two sequences a head describes. countOrCode: the number of non-empty
// sequences (0..2), or the reason 3..8 of an invalid head, when lengths and
// offsets are 0.
struct EmuISequenceArea {
  int length1 = 0;
  int offset1 = 0;
  int length2 = 0;
  int offset2 = 0;
  int countOrCode = 0;
};

// Always sets the whole area.
ResultRecord ParseEmuISequenceArea(CallContext& ctx, std::span<const std::uint8_t> bytes, EmuISequenceArea& out);

} // namespace qorv
