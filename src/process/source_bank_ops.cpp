/*
 * Answers, through one constant table, two questions about a source bank: how many sample words it
 * holds and how much its generation weighs. SourceBankOpsOf finds the row of a record kind, and
 * the caller then calls the row's function pointers, which share their signatures so that no
 * caller needs to branch. The word counters turn a missing bank into 0, while the weights of the
 * three kinds read from a file fail on one. A weight is written on success alone; after a failure
 * the caller's int is as it was.
 */
#include "process/source_bank_ops.h"

#include <algorithm>

namespace qorv {

namespace {

// The sample words of a bank record: its sample bytes, counted in words of
// the source's width unless the type stores them as words already.
std::int64_t BankRecordWords(const SourceSampleBanks& banks, const ConversionSourceTraits& source, std::int64_t width) {
  // Width divides below, so it must not be zero when a bank is given.
  if (banks.bank == nullptr) return 0;
  // The cast comes before the multiplication, so the bit count is formed in 64 bits. 1000 bytes at
  // 16 bits give 8000 / 16 = 500 words.
  return source.sampleBytesAreWords ? banks.bank->totalSampleBytes
                                    : static_cast<std::int64_t>(banks.bank->totalSampleBytes) * 8 / width;
}

std::int64_t Sf2BankWords(const SourceSampleBanks& banks, const ConversionSourceTraits&, std::int64_t width) {
  return banks.soundFont != nullptr ? static_cast<std::int64_t>(banks.soundFont->header.sampleDataSize) * 8 / width
                                    : 0;
}

std::int64_t InternalBankWords(const SourceSampleBanks& banks, const ConversionSourceTraits&, std::int64_t) {
  // The length is passed on as it stands, without a conversion by width.
  return banks.construction != nullptr && banks.construction->bank != nullptr
             ? banks.construction->bank->totalSampleLength
             : 0;
}

// The generation of a source that is missing or not valid.
ResultRecord InvalidSource() {
  return MakeResult(kBankInvalidForConversion);
}

int HeldWithin(int value, int low, int high) { return std::min(std::max(value, low), high); }

int SampleAreaWeight(const BankHeader& header) {
  // Bounding the bytes first keeps the factor below between 2 and 102. 1,000,000 bytes and 20
  // samples give 20 * 20 = 400; with 10 samples the product 200 is raised to 250.
  const std::int64_t bytes = std::min<std::int64_t>(std::max<std::int64_t>(header.totalSampleBytes, 100000), 5100000);
  return HeldWithin(static_cast<int>(bytes / 50000 * header.sampleCount), 250, 600);
}

// A type that reads no banks weighs nothing.
ResultRecord NoWeight(const GenerationRequest&, const ConversionSourceTraits&, int* weight) {
  *weight = 0;
  return InitResultRecord();
}

ResultRecord BankRecordWeight(const GenerationRequest& request, const ConversionSourceTraits& source, int* weight) {
  // A fixed weight in the traits wins over the computed one; 0 there means compute it from the
  // header.
  if (request.sourceBank == nullptr || request.sourceBank->status != kStatusValid) return InvalidSource();
  *weight = source.generationWeight != 0 ? source.generationWeight : SampleAreaWeight(*request.sourceBank);
  return InitResultRecord();
}

ResultRecord EiiiBankWeight(const GenerationRequest& request, const ConversionSourceTraits&, int* weight) {
  // A missing bank and a bank without a header both end as null here, so one test covers them.
  const BankRecord* header = request.sourceEiiiBank != nullptr ? request.sourceEiiiBank->header.get() : nullptr;
  if (header == nullptr || header->status != kStatusValid) return InvalidSource();
  *weight = SampleAreaWeight(*header);
  return InitResultRecord();
}

ResultRecord Sf2BankWeight(const GenerationRequest& request, const ConversionSourceTraits&, int* weight) {
  if (request.sourceSf2Bank == nullptr || request.sourceSf2Bank->header.status != 99) return InvalidSource();
  const Sf2InfoHeader& h = request.sourceSf2Bank->header;
  // The bounded size divided by 200 gives 5 to 500. 40,000 bytes and 3 presets weigh 200 * 3 =
  // 600; a single preset gives 200, raised to 350.
  const std::int64_t bytes = std::min<std::int64_t>(std::max<std::int64_t>(h.pdtaSize, 1000), 100000);
  *weight = HeldWithin(static_cast<int>(bytes / 200 * h.presetCount), 350, 750);
  return InitResultRecord();
}

// A bank under construction weighs what its type states.
ResultRecord InternalBankWeight(const GenerationRequest&, const ConversionSourceTraits& source, int* weight) {
  *weight = source.generationWeight;
  return InitResultRecord();
}

// The first row doubles as the fallback of the lookup, so it has to stay first; the order of the
// others is free.
constexpr SourceBankOps kSourceBankOps[] = {
    {.record = SourceBankRecord::kNone, .sampleWords = BankRecordWords, .generationWeight = NoWeight},
    {.record = SourceBankRecord::kBankRecord, .sampleWords = BankRecordWords, .generationWeight = BankRecordWeight},
    {.record = SourceBankRecord::kEiiiBank, .sampleWords = BankRecordWords, .generationWeight = EiiiBankWeight},
    {.record = SourceBankRecord::kSf2Bank, .sampleWords = Sf2BankWords, .generationWeight = Sf2BankWeight},
    {.record = SourceBankRecord::kInternalBank,
     .sampleWords = InternalBankWords,
     .generationWeight = InternalBankWeight},
};

} // namespace

const SourceBankOps& SourceBankOpsOf(SourceBankRecord record) {
  for (const SourceBankOps& ops : kSourceBankOps)
    if (ops.record == record) return ops;
  // A kind without a row gets the kNone behaviour: a weight of 0, and words counted from the bank
  // record if there is one.
  return kSourceBankOps[0];
}

} // namespace qorv
