// The whole memory image of an Emulator II bank as its bank file holds it:
// the encoded parameter memory, then the sample memory with every WAV file's
// channels delta-coded one after the other, each between its zero pads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "wav/wav_records.h"

namespace qorv {

// Data and pads that do not fit the sample memory.
inline constexpr std::int32_t kEiiCodeSampleMemoryFull = 596;

// Fills `memory` (the bytes from the end of parameter memory to the top of
// the bank; zeros past the samples) from the WAV files of the bank's
// samples, in list order. Nothing is written when the data would not fit.
// `data`, when given, holds each file's data chunk, made in memory: the
// files themselves are then not read (the chunks are taken).
ResultRecord WriteEiiSampleMemory(CallContext& ctx, const WavRecordList& wavs, const BankRecord* bank,
                                  std::span<std::uint8_t> memory,
                                  std::vector<std::vector<std::uint8_t>>* data = nullptr);

// The 485887 bytes of the bank file: parameter memory and sample memory.
ResultRecord BuildEiiBankImage(CallContext& ctx, const BankRecord& bank, const WavRecordList& wavs,
                               std::vector<std::uint8_t>* image,
                               std::vector<std::vector<std::uint8_t>>* data = nullptr);

// Bank images built together: each bank's parameters and the layout of its
// sample memory as it is added, the codes of all of them made at once, so
// that the decoder chains of several banks' samples overlap (a bank's last
// long sample alone would leave the processor waiting on one chain).
class EiiBankImages {
public:
  EiiBankImages();
  ~EiiBankImages();
  EiiBankImages(const EiiBankImages&) = delete;
  EiiBankImages& operator=(const EiiBankImages&) = delete;
  // BuildEiiBankImage's checks and work but for the codes; a bank that
  // fails adds nothing.
  ResultRecord Add(CallContext& ctx, const BankRecord& bank, const WavRecordList& wavs,
                   std::vector<std::vector<std::uint8_t>>* data = nullptr);
  std::size_t Count() const;
  // The codes of a WAV file's points in a bank: its path, rate and frames,
  // and each channel's sum of the squares of the decoded values (the codes
  // from a decoder at 0, as the sampler plays them).
  struct WrittenCodes {
    std::string path;
    std::int32_t rate = 0;
    std::uint32_t frames = 0;
    std::vector<std::int64_t> squares;
  };
  // The codes of every bank added since the last Encode; with `written`,
  // what each file's codes hold is added to it.
  void Encode(std::vector<WrittenCodes>* written = nullptr);
  // The i-th image added, once encoded.
  std::vector<std::uint8_t> Take(std::size_t i);
  void Clear();

private:
  struct Drafts;
  std::unique_ptr<Drafts> drafts_;
};

} // namespace qorv
