// The Emulator II bank image: 485888 bytes of sampler memory holding the
// current-preset block, the address tables, the 256-byte voice records, the
// preset records, the delta-coded sample memory and the sequences at the top.
// Checked and decoded into the disk bank records, and encoded back from them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "base/byte_access.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "records/location.h"

namespace qorv {

inline constexpr std::int32_t kEiiMemorySize = 485888;
inline constexpr std::int32_t kEiiHighestOffset = 485887;
inline constexpr std::int32_t kEiiHeaderSize = 1280;
inline constexpr std::int32_t kEiiVoiceSize = 256;
inline constexpr std::int32_t kEiiCurrentPresetSize = 719;
inline constexpr std::int32_t kEiiPresetHeaderSize = 35;
inline constexpr std::int32_t kEiiParameterLimit = 27136;
inline constexpr std::int32_t kEiiVoicesEndLimit = 26880;
inline constexpr std::int32_t kEiiFloppyBankStart = 78848;
inline constexpr std::int32_t kEiiAddressBase = 38400;
inline constexpr int kEiiKeyCount = 61;
inline constexpr int kEiiFirstKey = 15; // key index 0 in the bank records' 88 keys
inline constexpr int kEiiTableEntries = 99;

// Codes of the bank's state (the failing check) and of its items.
inline constexpr std::int32_t kEiiCodeCurrentPreset = 567;
inline constexpr std::int32_t kEiiCodePresetAddresses = 568;
inline constexpr std::int32_t kEiiCodeVoiceAddresses = 569;
inline constexpr std::int32_t kEiiCodeMainAddresses = 571;
inline constexpr std::int32_t kEiiCodeSampleAddresses = 572;
inline constexpr std::int32_t kEiiCodeSampleAddress = 573;
inline constexpr std::int32_t kEiiCodeSampleNotFound = 574;
inline constexpr std::int32_t kEiiCodePreset = 592;
inline constexpr std::int32_t kEiiCodeVoice = 593;
// The encoded parameter memory is longer than the bank record says.
inline constexpr std::int32_t kEiiCodeEncodedTooLong = 586;
// A bank whose numbers its own reader would refuse is not written.
inline constexpr std::int32_t kEiiCodeInconsistentBank = 578;

// Stored addresses: three bytes (24-bit offset + 38400), two bytes (16-bit
// offset + 38400, 0 0 none) and page bytes (0 none).
std::int32_t DecodeEiiThreeByteAddress(ByteReader& data, std::size_t at);
std::int32_t DecodeEiiTwoByteAddress(ByteReader& data, std::size_t at); // -1 none
std::int32_t DecodeEiiPageByte(std::uint8_t byte);                     // -1 none
std::int32_t DecodeEiiSequenceAddress(ByteReader& data, std::size_t at); // -1 none
std::int32_t GetLe24(ByteReader& data, std::size_t at);
// Tuning values -50..48 of the voice record's tuning byte; false for 0x20..0xDF.
bool DecodeEiiTuningCode(std::uint8_t byte, int* value);
std::uint8_t EncodeEiiTuningCode(int value);
// Decay rates 1..32 as the voice record's triples; 33 for bytes of no rate.
int DecodeEiiDecayTriple(const std::array<std::uint8_t, 3>& bytes);
void EncodeEiiDecayTriple(int rate, std::array<std::uint8_t, 3>* out);
// Whether the top nibbles of a voice record's counts (bytes 8, 16 and 21)
// are of the address forms the reader takes.
bool IsEiiVoiceCountForm(std::uint8_t byte8, std::uint8_t byte16, std::uint8_t byte21);
// Code 593 for a voice that fails check `error`.
ResultRecord EiiVoiceProblem(int number, int error);

// ---- Checks ----------------------------------------------------------------

// Checks a raw bank: its 1280-byte header and (unless skipped) the sample
// addresses of its voices, filling the header fields of the record; a broken
// bank keeps the number of its failing check in `status`. Without given data
// the bytes are read from the location (78848 bytes into floppy images).
ResultRecord CheckEiiBank(CallContext& ctx, LocationRecord location, int givenData, int namingMode,
                          int skipSamples, std::span<const std::uint8_t> data, BankRecord* bank,
                          std::int32_t* voicesEnd, std::int32_t* sequenceStart);
ResultRecord ValidateEiiBankAddresses(CallContext& ctx, std::span<const std::uint8_t> data, int namingMode,
                                      BankRecord* bank, std::int32_t* voicesEnd, std::int32_t* sequenceStart);
// 0 when the current-preset block passes, else the number of the failing test.
int CheckEiiCurrentPresetBlock(std::span<const std::uint8_t> data);
ResultRecord CountEiiSamples(CallContext& ctx, std::span<const std::uint8_t> data, BankRecord* bank);
ResultRecord ValidateEiiSamples(CallContext& ctx, std::span<const std::uint8_t> data, int number,
                                BankSample* sample, const BankHeader& bank);

// ---- Decoding --------------------------------------------------------------

// One key of the current-preset block, as the sampler link reads it.
struct EiiKeyRecord {
  std::int32_t key = 0;
  std::array<std::int32_t, 2> voice{255, 255};
  std::array<std::int32_t, 2> voiceAddress{-1, -1};
  std::array<std::int32_t, 2> rootKey{-1, -1};
  std::array<std::int32_t, 2> pitchOffset{-1, -1};
  std::array<std::int32_t, 2> lowNibble{-1, -1};
  std::array<std::int32_t, 2> highNibble{-1, -1};
  std::array<std::int32_t, 2> fixedPitch{-1, -1};
  std::int32_t inKeyRange = 0;
  std::int32_t mode = 0;
  std::int32_t option = 0;

  bool operator==(const EiiKeyRecord&) const = default;
};

// `data` is the parameter memory (at least the header and the voices); the
// voice's state byte keeps its error code, reported with 593.
ResultRecord DecodeEiiVoice(CallContext& ctx, std::span<const std::uint8_t> data, int number, std::int32_t offset,
                            BankVoice* voice, const std::vector<BankSample>& samples, const BankHeader& bank);
// `data` is the parameter memory; a record running past it is invalid.
ResultRecord DecodeEiiPreset(CallContext& ctx, std::span<const std::uint8_t> data, int number, std::int32_t offset,
                             BankPreset* preset, const std::vector<BankVoice>& voices);
ResultRecord DecodeEiiPresetHeader(CallContext& ctx, std::span<const std::uint8_t> header, BankPreset* preset,
                                   int* error);
// The 61 keys of the current-preset block; 1111 when the block fails its tests.
ResultRecord DecodeEiiCurrentPreset(CallContext& ctx, std::span<const std::uint8_t> data,
                                    std::vector<EiiKeyRecord>* keys);

// The Emulator II branch of the bank-parameter reader: samples, voices and
// presets of the parameter memory, broken items kept with their states.
ResultRecord ReadEiiBankParameters(CallContext& ctx, std::span<const std::uint8_t> data, const BankHeader& header,
                                   BankRecord* out);

// ---- Encoding --------------------------------------------------------------

// The parameter memory of the bank. `out` (when given) is sized by the
// record's end of parameter memory; an encoding longer than that fails and
// copies nothing, a shorter one leaves zeros up to it.
ResultRecord TranslateBankToEii(CallContext& ctx, const BankRecord* bank, std::span<std::uint8_t> out,
                                std::int32_t* length);
ResultRecord EncodeEiiCurrentPreset(CallContext& ctx, const BankPreset& preset, const BankRecord& bank,
                                    std::vector<std::uint8_t>* out);
ResultRecord CheckEiiMemoryLimits(CallContext& ctx, const BankRecord& bank, std::vector<std::uint8_t>* out);
ResultRecord EncodeEiiVoice(CallContext& ctx, const BankVoice& voice, const BankSample& sample, std::int32_t offset,
                            std::vector<std::uint8_t>* out);
ResultRecord GetEiiPresetSize(CallContext& ctx, const BankPreset& preset, std::int32_t* length);
ResultRecord EncodeEiiPreset(CallContext& ctx, const BankPreset& preset, std::vector<std::uint8_t>* out);
ResultRecord EncodeEiiPresetHeader(CallContext& ctx, const BankPreset& preset,
                                   std::array<std::uint8_t, kEiiPresetHeaderSize>* out);
// 0..15: position values above 15 are refused by the reader.
int ComputeEiiCrossfadeStep(int length, int crossfade, int position);
std::uint8_t ComputeEiiRampByte(int count, int value);
ResultRecord EncodeEiiEnvelopeStep(int variation, int rate, int step, std::array<std::uint8_t, 2>* out);

} // namespace qorv
