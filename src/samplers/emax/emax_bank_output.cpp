#include "samplers/emax/emax_bank_output.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "samplers/emax/bank_parameters.h"
#include "samplers/emax/bank_sample_writing.h"
#include "base/format.h"
#include "files/file_ops.h"
#include "files/host_files.h"
#include "filesys/bank_writing.h"
#include "samplers/emax/emax_bank_copy.h"
#include "samplers/emax/emax_bank_conversion.h"
#include "platform/files.h"
#include "platform/safe_replace.h"
#include "base/progress_sink.h"

namespace qorv {

namespace {

ResultRecord WriteEmaxBankIn(CallContext& ctx, const BankRecord* bank, LocationRecord target,
                             const WavRecordList& wavs, const std::string& sequenceFile, const std::string& seFile,
                             BankFileBytes& file, const PlannedWavFiles* planned = nullptr);

// The planned files a bank reads: each once, in the order its samples name them.
void BankWavFiles(CallContext& ctx, const BankRecord& bank, const WavPathIndex& byPath, WavRecordList& own) {
  own.clear();
  std::unordered_set<const WavFileRecord*> taken;
  for (const BankSample& s : bank.samples) {
    if (s.romFlag == 1 || s.sourceText.empty()) continue;
    const WavFileRecord* wav = byPath.Find(ctx, s.sourceText);
    if (wav != nullptr && taken.insert(wav).second) own.push_back(*wav);
  }
}

} // namespace

ResultRecord WriteEmaxBanks(CallContext& ctx, const BankPointerList& banks, const WavRecordList& wavs,
                            const ProgressPart& progress, const PlannedWavFiles* planned) {
  const int progressShare = progress.progressShare, progressOn = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  if (progressOn != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(banks.size()) + 0.1, progressShare);
  WavRecordList all = planned != nullptr ? wavs : WavRecordList{};
  const WavPathIndex byPath(all);
  BankFileBytes file; // every bank is assembled in it
  // Room for the largest bank at once: a larger bank met later would move the
  // file to fresh memory, and each fresh page costs a fault on its first touch.
  std::int64_t largest = 0;
  for (const BankRecord& bank : banks)
    largest = std::max(largest, static_cast<std::int64_t>(bank.sampleDataEnd) + std::max<std::int64_t>(bank.sequenceDataSize, 0));
  file.reserve(static_cast<std::size_t>(largest));
  int written = 0;
  // The planned files' data are made where the bank's sound goes: no file
  // is written to be read back.
  WavRecordList own;
  for (const BankRecord& bank : banks) {
    const LocationRecord target = bank.locations.empty() ? LocationRecord{} : bank.locations[0];
    if (planned != nullptr) BankWavFiles(ctx, bank, byPath, own);
    const ResultRecord r = WriteEmaxBankIn(ctx, &bank, target, planned != nullptr ? own : wavs, "", "", file, planned);
    if (!r.ok()) return r;
    ++written;
    if (progressOn != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, written);
  }
  return InitResultRecord();
}

namespace {

// The bank file's bytes as the writes of its parts lay them down in a file:
// a write behind the end leaves zeros before it.
void PutBytes(BankFileBytes& file, std::uint64_t at, std::span<const std::uint8_t> bytes) {
  if (at >= file.size()) {
    // Behind the end (the usual case: the parts come in order): appended,
    // without zeros written first and then overwritten.
    file.resize(static_cast<std::size_t>(at), 0);
    file.insert(file.end(), bytes.begin(), bytes.end());
    return;
  }
  if (file.size() < at + bytes.size()) file.resize(at + bytes.size(), 0);
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// The writers' steps of one bank, the whole file laid down in `file`: the
// parameter data (a bank file holds them as they are encoded, from its
// first byte), and the sample memory and sequence behind them.
ResultRecord AssembleBankFile(CallContext& ctx, const BankRecord& bank, const LocationRecord& target,
                              const WavRecordList& wavs, const std::string& sequenceFile, const std::string& seFile,
                              BankFileBytes& file, const PlannedWavFiles* planned) {
  // The bank writer's checks of the target (its sector size, its sampler);
  // for a bank file they write nothing.
  BankReadingContext context = NewBankReadingContext(ctx);
  ResultRecord r = WriteBankToDisk(ctx, bank, target, 0, &context, 0, SavingArgs{});
  FreeBankReadingContext(ctx, &context);
  if (!r.ok()) return r;
  file.assign(static_cast<std::size_t>(kEmaxParameterBytes), 0);
  r = EncodeBankParameters(ctx, bank, file);
  if (!r.ok()) return r;
  // Room for the whole file at once: the sample memory is most of it.
  const std::int64_t whole = static_cast<std::int64_t>(bank.sampleDataEnd) + std::max<std::int64_t>(bank.sequenceDataSize, 0);
  file.reserve(static_cast<std::size_t>(std::max<std::int64_t>(whole, static_cast<std::int64_t>(file.size()))));
  // The sample memory's positions count from the end of the parameter block.
  const SampleDataSink toFile = [&file](std::int64_t position, std::span<const std::uint8_t> bytes) {
    PutBytes(file, static_cast<std::uint64_t>(kParameterBlockSize + position), bytes);
    return InitResultRecord();
  };

  // Without an SE file the SE areas keep the zeros the sample writer clears them to.
  BankRecord samples = bank;
  if (seFile.empty())
    for (BankSample& s : samples.samples)
      if (s.romFlag == 1) s.end = s.start;
  r = WriteBankSampleData(ctx, samples, target.imageType, wavs, seFile,
                          SampleMemory{.bytes = &file, .offset = static_cast<std::size_t>(kParameterBlockSize)},
                          planned);
  if (!r.ok()) return r;

  if (bank.sequenceDataSize > 0 && sequenceFile.empty()) {
    // No sequence file named: zeros, so that the bank file reaches its full size.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(bank.sequenceDataSize), 0);
    return toFile(static_cast<std::int64_t>(bank.sampleDataEnd) - kEmaxParameterBytes, zeros);
  }
  return WriteSequenceData(ctx, bank, target.imageType, sequenceFile, toFile);
}

} // namespace

namespace {

// WriteEmaxBank with the bank file assembled in `file`, whose memory the
// banks of a list share: a fresh one per bank costs its pages again.
// With `planned`, the files of `wavs` are only planned.
ResultRecord WriteEmaxBankIn(CallContext& ctx, const BankRecord* bank, LocationRecord target,
                             const WavRecordList& wavs, const std::string& sequenceFile, const std::string& seFile,
                             BankFileBytes& file, const PlannedWavFiles* planned) {
  if (bank == nullptr) return InitResultRecord();
  // The sequence writer's check of the target comes first, before any data is written.
  BankHeader probe = *bank;
  probe.sequenceDataSize = 0;
  ResultRecord r = WriteSequenceData(ctx, probe, target, "");
  if (!r.ok()) return r;

  // The bank file is assembled in memory and takes the place of the target
  // only when complete: a failure leaves an existing file.
  r = AssembleBankFile(ctx, *bank, target, wavs, sequenceFile, seFile, file, planned);
  if (r.ok()) r = WriteWholeFile(ctx, CompleteHostPath(ctx, target.fullPath), file);
  return r;
}

} // namespace

ResultRecord WriteEmaxBank(CallContext& ctx, const BankRecord* bank, LocationRecord target,
                           const WavRecordList& wavs, const std::string& sequenceFile, const std::string& seFile) {
  BankFileBytes file;
  return WriteEmaxBankIn(ctx, bank, target, wavs, sequenceFile, seFile, file);
}

} // namespace qorv
