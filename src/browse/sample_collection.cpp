/*
 * Gathers the samples of a bank or of a selected screen item, may replace some with versions built
 * from a voice, and counts the valid and invalid ones. Without a selection the bank is loaded;
 * with one, CollectSelectedSamples supplies both samples and bank. A failure on the way leaves the
 * caller's samples and counts untouched.
 */
#include "browse/sample_collection.h"

#include "catalogue/sampler_types.h"
#include "samplers/emax/bank_parameters.h"
#include "diskops/voice_sample_lists.h"
#include "base/format.h"
#include "browse/bank_item_traits.h"
#include "catalogue/code_maps.h"
#include "filesys/neighbour_services.h"
#include "settings/preferences.h"
#include "samplers/sp12/sp12_load.h"

namespace qorv {

ResultRecord CollectBankSamples(CallContext& ctx, int mode, int acceptShort, LocationRecord location,
                                const BankHeader* header, int dataGiven, std::span<const std::uint8_t> data,
                                EventObject* selection, std::vector<BankSample>* samples, BankSampleCounts& counts) {
  // Needed even with a selection, because the traits tested below follow from the header's sampler
  // code.
  if (header == nullptr) return MakeResult(kSampleOffsetsUnknownType, Format(kSampleOffsetsUnknownTypeText, -2));
  const SamplerType samplerType{TranslateSamplerCode(ctx, header->samplerCode, 0)};
  BankRecord bank = NewBankRecord(ctx);
  std::vector<BankSample> list;
  ResultRecord r = InitResultRecord();
  if (selection == nullptr) {
    if (header->samplerCode == 8) {
      std::int32_t reason = 0;
      r = LoadSp12Image(ctx, 1, 0, location.imageType, &location, {}, {}, &bank, 0, &reason);
    } else {
      r = ValidateBankParameters(ctx, location, *header, &bank, dataGiven, data);
    }
    if (!r.ok()) return r;
    list = bank.samples;
  } else {
    int copied = 0, level = 0, found = 0;
    SamplerType type{};
    BankRecord selected;
    BankVoice voice;
    r = CollectSelectedSamples(ctx, selection, 0, 1, nullptr, 0,
                               {.samples = &list,
                                .copied = &copied,
                                .level = &level,
                                .bank = &selected,
                                .voice = &voice,
                                .count = &found,
                                .samplerType = &type});
    if (!r.ok()) return r;
    // BuildVoiceSampleList below reads `bank`, so the bank of the selection must be in place
    // before it runs.
    bank = std::move(selected);
  }
  if (mode == 1 && BankItemTraitsOf(samplerType).voicesHoldSamples &&
      Prefs().SampleSettingsSource != 0) {
    for (BankSample& s : list) {
      // Short samples are passed over as well, even with acceptShort, and so are those already
      // marked as a voice's sample.
      if (s.status != kStatusValid || s.voiceSample != 0) continue;
      BankSample replacement;
      int replaced = 0;
      std::int32_t voiceNumber = 0;
      r = BuildVoiceSampleList(ctx, 0, bank, s, &replacement, &replaced, &voiceNumber);
      if (!r.ok()) return r;
      if (replaced == 1) s = replacement;
    }
  }
  int good = 0, bad = 0;
  // Statuses 99, 98 and 0 count as two valid and one invalid with acceptShort 1, and as one and
  // two without it.
  for (const BankSample& s : list)
    (s.status == kStatusValid || (acceptShort == 1 && s.status == kStatusShort) ? good : bad) += 1;
  counts.valid = good;
  counts.invalid = bad;
  // Read before the move below, after which the list's size can no longer be relied on.
  counts.count = static_cast<int>(list.size());
  if (samples != nullptr) *samples = std::move(list);
  return r;
}

} // namespace qorv
