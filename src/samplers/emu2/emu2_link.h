// The Emulator II link over RS422: moving byte ranges of a bank image between
// the host and the sampler, and the operations built on it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "ports/port_record.h"
#include "records/location.h"
#include "prefs/link_settings.h"

namespace qorv {

struct BankRecord;

// One range of the Emulator II's memory, as offsets of the raw bank image.
struct EiiBankDataRead {
  std::int32_t startAddress = 0;
  std::int32_t length = 0;
  int addressingMode = 0; // 0 bank memory, 1 system window (revision text at 0x220), 2 plain pages, 3 whole bank
  int progressOn = 0;
  int divisor = 1;
  int share = 0;
  int level = 0;
  int step = 0;
};

// Receives `read.length` bytes of the sampler's memory into `buffer`.
ResultRecord ReceiveEiiBankData(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                                const EiiBankDataRead& read, std::uint8_t* buffer);

// Writes `range.length` bytes from `buffer` into the sampler's memory.
ResultRecord SendEiiBankData(CallContext& ctx, const PortSettings& settings, PortRecord& record,
                             const EiiBankDataRead& range, const std::uint8_t* buffer);

// One layer of the selected key's sample parameters.
struct EiiKeySampleLayer {
  int voice = 0xFF;               // the key's voice in this layer, 0xFF none
  std::uint8_t control = 0;       // the layer's control byte
  std::array<std::int32_t, 13> words{}; // range, control values, cut, sample start, loop (-1 unusable)
};

// The selected key's sample parameters, both layers.
struct EiiKeySampleRecord {
  std::array<EiiKeySampleLayer, 2> layers{};
};

// How `UpdateEiiKeyVoices` picks the voices and reports progress.
struct EiiKeyVoiceUpdate {
  int listMode = 0;        // 0 the key's own voice per layer, else the lists below
  int layer1Selector = 0;  // 2 leaves the layer out
  int layer2Selector = 0;
  std::vector<int> layer1Voices;
  std::vector<int> layer2Voices;
  int progressOn = 0;
  int divisor = 1;
  int share = 0;
  int level = 0;
  int step = 0;
};

// Reads the 1280-byte header of the bank in the sampler into `bank`.
ResultRecord ReceiveEiiBankHeader(CallContext& ctx, PortSettings settings, PortRecord& record, BankRecord& bank,
                                  std::int32_t* endOfVoices, std::int32_t* sequenceStart);

// Lists the voices (the given one included) that use the given voice's sample.
ResultRecord FindEiiVoicesOfSample(CallContext& ctx, const std::uint8_t* bankData, std::size_t size, int voice,
                                   std::vector<int>& voices);

// Points the voices of a key at new sample data in the sampler's memory.
ResultRecord UpdateEiiKeyVoices(CallContext& ctx, PortSettings settings, PortRecord& record, BankRecord bank,
                                EiiKeySampleRecord key, const EiiKeyVoiceUpdate& update);

// A whole bank image (485888 bytes; an Emulator II takes 485887 of them),
// reporting in progressShare of the caller's step when progressOn is 1.
ResultRecord SendWholeEiiBank(CallContext& ctx, PortSettings settings, const std::uint8_t* image,
                              const ProgressPart& progress);
ResultRecord UploadEiiBankFile(CallContext& ctx, PortSettings settings, LocationRecord bank,
                               const ProgressPart& progress);
ResultRecord ReceiveWholeEiiBank(CallContext& ctx, PortSettings settings, std::uint8_t* image,
                                 const ProgressPart& progress);
ResultRecord UnloadEiiBankToFile(CallContext& ctx, PortSettings settings, LocationRecord target,
                                 const ProgressPart& progress);

// Sends the control command F9 c 00 00 and waits for its completion.
ResultRecord SendEiiControlCommand(CallContext& ctx, PortSettings settings, PortRecord& record, int command);

} // namespace qorv
