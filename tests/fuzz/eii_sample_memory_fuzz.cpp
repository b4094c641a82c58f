// The sample memory of an Emulator II bank from a WAV file: the first four
// bytes give the bank sample's pads and the size of the sample memory, the
// rest is the file. A refusal leaves the memory as it was; an accepted file
// fills exactly its channels with their pads, and zeros after them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bank/sample_codec_tables.h"
#include "fuzz/fuzz_buffer.h"
#include "fuzz/fuzz_state.h"
#include "fuzz/fuzz_target.h"
#include "platform/config.h"
#include "platform/testing/temp_drive.h"
#include "samplers/emu2/emu2_bank_image.h"
#include "wav/wav_file.h"

QORV_FUZZ_TARGET(eii_sample_memory) {
  using namespace qorv;
  if (size < 4) return;
  fuzz::ResetStateForInput();
  BuildDeltaTables();
  BuildDeltaTable51();
  // One drive for the process, mapped again after the reset, instead of a
  // folder made and removed for every input.
  static const plat::testing::TempDrive drive('M');
  plat::testing::MapFolderDrive(drive.letter(), drive.hostRoot());
  if (!drive.WriteHostFile("IN.WAV", fuzz::AsText(data + 4, size - 4))) return;
  CallContext ctx;
  WavFileRecord wav;
  wav.name = "IN.WAV";
  wav.path = drive.Win("IN.WAV");
  BankRecord bank = NewBankRecord(ctx);
  BankSample s;
  s.sourceText = wav.path;
  s.leadPoints = data[0] & 15;
  s.tailPoints = data[1] & 15;
  bank.samples = {s};
  static fuzz::KeptBytes kept;
  std::vector<std::uint8_t>& memory = kept.Assign(static_cast<std::size_t>(data[2] << 8 | data[3]), 0xAA);
  const ResultRecord r = WriteEiiSampleMemory(ctx, {wav}, &bank, memory);
  if (!r.ok()) {
    QORV_FUZZ_CHECK(std::all_of(memory.begin(), memory.end(), [](std::uint8_t b) { return b == 0xAA; }));
    return;
  }
  WavFileRecord read = wav;
  QORV_FUZZ_CHECK(ReadWavFile(ctx, 1, read).ok());
  const std::size_t frames = (read.dataEnd - read.dataStart + 1) / (2 * static_cast<std::size_t>(read.channels));
  const std::size_t part = static_cast<std::size_t>(s.leadPoints) + frames + static_cast<std::size_t>(s.tailPoints);
  const std::size_t used = part * static_cast<std::size_t>(read.channels);
  QORV_FUZZ_CHECK(used <= memory.size());
  for (std::size_t c = 0; c < static_cast<std::size_t>(read.channels); ++c)
    for (std::size_t i = 0; i < static_cast<std::size_t>(s.leadPoints); ++i) QORV_FUZZ_CHECK(memory[c * part + i] == 0);
  for (std::size_t i = used; i < memory.size(); ++i) QORV_FUZZ_CHECK(memory[i] == 0);
}
