#include "filesys/emax_bank_output.h"

#include <vector>

#include "bank/bank_parameters.h"
#include "bank/bank_sample_writing.h"
#include "files/file_ops.h"
#include "filesys/emax_bank_copy.h"
#include "filesys/emax_bank_conversion.h"
#include "screen/progress.h"

namespace qorv {

ResultRecord WriteEmaxBanks(CallContext& ctx, const BankPointerList& banks, const WavRecordList& wavs,
                            int progressShare, int progressOn, int progressLevel, int progressStep) {
  if (progressOn != 0)
    BeginProgressStep(ctx, progressLevel, progressStep + 1, static_cast<double>(banks.size()) + 0.1, progressShare);
  int written = 0;
  for (const BankRecord& bank : banks) {
    const LocationRecord target = bank.locations.empty() ? LocationRecord{} : bank.locations[0];
    ResultRecord r = WriteEmaxBank(ctx, &bank, target, wavs, "", "");
    if (!r.ok()) return r;
    ++written;
    if (progressOn != 0) AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, written);
  }
  return InitResultRecord();
}

ResultRecord WriteEmaxBank(CallContext& ctx, const BankRecord* bank, LocationRecord target,
                           const WavRecordList& wavs, const std::string& sequenceFile, const std::string& seFile) {
  if (bank == nullptr) return InitResultRecord();
  // The sequence writer's check of the target comes first, before any data is written.
  BankHeader probe = *bank;
  probe.sequenceDataSize = 0;
  ResultRecord r = WriteSequenceData(ctx, probe, target, "");
  if (!r.ok()) return r;

  std::vector<std::uint8_t> block(kEmaxParameterBytes, 0);
  r = EncodeBankParameters(ctx, *bank, block);
  if (!r.ok()) return r;
  BankReadingContext context = NewBankReadingContext(ctx);
  r = WriteBankParameterData(ctx, *bank, target, block, 0, 0, 0, 0, 0, &context);
  FreeBankReadingContext(ctx, &context);
  if (!r.ok()) return r;

  // Without an SE file the SE areas keep the zeros the sample writer clears them to.
  BankRecord samples = *bank;
  if (seFile.empty())
    for (BankSample& s : samples.samples)
      if (s.romFlag == 1) s.end = s.start;
  r = WriteBankSampleData(ctx, samples, target, wavs, seFile);
  if (!r.ok()) return r;

  if (bank->sequenceDataSize > 0 && sequenceFile.empty()) {
    // No sequence file named: zeros, so that the bank file reaches its full size.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>(bank->sequenceDataSize), 0);
    const std::uint64_t at = static_cast<std::uint64_t>(bank->sampleDataEnd) - kEmaxParameterBytes;
    return WriteDataToLocation(ctx, target, at, at + zeros.size() - 1, zeros, "S");
  }
  return WriteSequenceData(ctx, *bank, target, sequenceFile);
}

} // namespace qorv
