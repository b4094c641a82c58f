// The Emulator II bank services that the file systems call. The family's
// bank code lies above the file systems (samplers/emu2), so the program hands
// them down in the context (base/service_registry.h); without them each call
// answers 4991.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "filesys/emu2/emu2_meta.h"
#include "media/disk_access.h"

namespace qorv {

struct EiiBankServices {
  // The fast-load answer (0, 1 or 2) of raw bank data with its end of sample
  // memory and start of sequence memory.
  int (*checkFastLoad)(CallContext&, int context, int headerOnly, ImageType imageType,
                       const std::uint8_t* data, std::size_t length, std::int32_t* sampleEnd,
                       std::int32_t* sequenceStart) = nullptr;
  // The raw bank of the NULL PRESET bank and its encoded size.
  ResultRecord (*buildNullPresetImage)(CallContext&, std::vector<std::uint8_t>* buffer,
                                       std::int32_t* size) = nullptr;
  // 0 when the bytes begin with a valid current-preset block.
  int (*checkCurrentPreset)(const std::uint8_t* data, std::size_t length) = nullptr;
  // The empty-bank detection mode (3 with the force flag); *mustVerify 1 when
  // the slot's bank is read from an open medium.
  int (*emptyBankMode)(CallContext&, int force, int* mustVerify) = nullptr;
  // Whether a slot counts as empty: 0 not empty, 1, 2 or 3 empty.
  ResultRecord (*detectEmptyBank)(CallContext&, int force, int bankNumber, const EiiFileSystemMeta& meta,
                                  BankReadingContext* reading, int* answer) = nullptr;
};

// 0 when the context hands down no check.
int CallCheckEiiFastLoadBank(CallContext& ctx, int context, int headerOnly, ImageType imageType,
                             const std::uint8_t* data, std::size_t length, std::int32_t* sampleEnd,
                             std::int32_t* sequenceStart);
// 1 (not a preset block) when the context hands down no check.
int CallCheckEiiCurrentPresetBlock(CallContext& ctx, const std::uint8_t* data, std::size_t length);
ResultRecord CallBuildNullPresetBankImage(CallContext& ctx, std::vector<std::uint8_t>* buffer, std::int32_t* size);
// Mode 2 (names only, nothing read) when the context hands down none.
int CallGetEmptyBankDetectionMode(CallContext& ctx, int force, int* mustVerify);
ResultRecord CallDetectEmptyEiiBank(CallContext& ctx, int force, int bankNumber, const EiiFileSystemMeta& meta,
                                    BankReadingContext* reading, int* answer);

} // namespace qorv
