/*
 * Judges an Emulator II bank against the NULL PRESET bank, once for fast loading and once for
 * empty hard-disk slots. Both judgements take the same path: CheckEiiBank tests the header,
 * ReadEiiBankParameters decodes voices and presets, and IsNullPresetBank compares the result. The
 * slot check puts the cheap tests first, the index name before the header and the header before
 * the parameter memory, and stops once the answer is settled. Stored preferences choose how strict
 * each judgement is. MakeEiiBankServices bundles the functions as pointers for the file systems to
 * call.
 */
#include "samplers/emu2/emu2_bank_rules.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "catalogue/family_areas.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "filesys/bank_clusters.h"
#include "filesys/emu2/emu2_bank_services.h"
#include "filesys/emu2/emu2_preset_banks.h"
#include "filesys/fs_details.h"
#include "media/location_text.h"
#include "prefs/folder_prefs.h"
#include "prefs/store_utils.h"
#include "samplers/emu2/emu2_bank.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// An out-of-range value yields the fallback, not the nearest bound: a stored 7 with range 0 to 3
// and fallback 0 reads as 0. The stored value itself is left as it is.
int Ranged(int& stored, int low, int high, int fallback) { return stored < low || stored > high ? fallback : stored; }
void Store(int& stored, int value, int low, int high, int fallback) {
  stored = value < low || value > high ? fallback : value;
}

// DetectEmptyEiiBank passes reason 1 for a missing reading context and 2 for one whose index is
// not loaded.
ResultRecord MissingMeta(int reason) {
  return MakeResult(kEmuIIImageMetaMissing,
                    Format(kEmuIIImageMetaMissingText,
                           reason));
}

// Adapts a pointer and length to the span version. Null data becomes an empty span whatever the
// length says, so no span is built over a null pointer.
int FastLoadService(CallContext& ctx, int context, int headerOnly, ImageType imageType, const std::uint8_t* data,
                    std::size_t length, std::int32_t* sampleEnd, std::int32_t* sequenceStart) {
  return CheckEiiFastLoadBank(ctx, context, headerOnly, imageType,
                              data == nullptr ? std::span<const std::uint8_t>() : std::span(data, length), sampleEnd,
                              sequenceStart);
}

int CurrentPresetService(const std::uint8_t* data, std::size_t length) {
  return CheckEiiCurrentPresetBlock(data == nullptr ? std::span<const std::uint8_t>() : std::span(data, length));
}

} // namespace

EiiBankServices MakeEiiBankServices() {
  EiiBankServices s;
  s.checkFastLoad = &FastLoadService;
  s.buildNullPresetImage = &BuildNullPresetBankImage;
  s.checkCurrentPreset = &CurrentPresetService;
  s.emptyBankMode = &GetEmptyBankDetectionMode;
  s.detectEmptyBank = &DetectEmptyEiiBank;
  return s;
}

// DetectEmptyEiiBank gives the modes their meaning: 0 verifies a matching name on the medium and
// takes a damaged bank as not empty, 1 verifies too but reports the damage as answer 2, 2 goes by
// the name alone, and 3 finds no slot empty.
int GetEmptyBankDetectionMode(CallContext&, int force, int* mustVerify) {
  const int mode = force == 1 ? 3 : Ranged(Prefs().EmptyBankDetectionMode, 0, 3, 0);
  if (mustVerify != nullptr) *mustVerify = mode <= 1 ? 1 : 0;
  return mode;
}
void SetEmptyBankDetectionMode(CallContext&, int value) { Store(Prefs().EmptyBankDetectionMode, value, 0, 3, 0); }
int GetNullPresetCaseMode(CallContext&) { return Ranged(Prefs().EmptyBankDetectionB, 0, 1, 0); }
void SetNullPresetCaseMode(CallContext&, int value) { Store(Prefs().EmptyBankDetectionB, value, 0, 1, 0); }

int CheckEiiFastLoadBank(CallContext& ctx, int context, int headerOnly, ImageType imageType,
                         std::span<const std::uint8_t> data, std::int32_t* sampleEnd, std::int32_t* sequenceStart) {
  LocationRecord location;
  InitLocationForImageType(ctx, imageType, &location);
  BankRecord bank = NewBankRecord(ctx);
  std::int32_t voicesEnd = 0, sequence = 0;
  // Raw bank data carries no bank name and no index state: read it as a bank
  // of its own (naming mode 1) and let its current preset name it.
  ResultRecord r = CheckEiiBank(ctx, location, 1, 1, headerOnly == 1 ? 1 : 0, data, &bank, &voicesEnd, &sequence);
  if (!r.ok() || bank.status != kStatusValid) return 0;
  // Set before the parameters are decoded, so a caller can get both offsets together with an
  // answer of 0.
  if (sampleEnd != nullptr) *sampleEnd = bank.sampleDataEnd;
  if (sequenceStart != nullptr) *sequenceStart = sequence;
  BankRecord full = NewBankRecord(ctx);
  if (headerOnly != 1) {
    r = ReadEiiBankParameters(ctx, data, bank, &full);
    if (!r.ok() || full.status != kStatusValid) return 0;
  }
  int answer = 2;
  // The comparison needs decoded voices and presets, which a header-only call does not have. Such
  // a call in context 0 stays at 2 and drops to 0 under fast-load mode 1.
  if (context == 0 && headerOnly != 1) {
    int isNull = 0;
    if (full.name.empty()) {
      const BankPreset* current = FindPresetByNumber(full.presets, full.startupPreset);
      if (current != nullptr) full.name = current->name;
    }
    // A failing check only means the bank is not a NULL PRESET bank.
    if (IsNullPresetBank(ctx, 1, 1, &full, &isNull).ok() && isNull == 1) answer = 1;
  }
  if (context == 0) {
    // Mode 0 forbids fast loading, mode 1 allows it for the NULL PRESET bank alone, and other
    // modes leave the answer unchanged.
    const int mode = GetFastLoadMode(ctx);
    if (mode == 0) answer = 0;
    else if (mode == 1 && answer != 1) answer = 0;
  }
  return answer;
}

// bankNumber counts slots from 0. The answer has a meaning only together with an ok record: once
// the name has matched it stands at 1, and a later read failure returns with it unchanged.
ResultRecord DetectEmptyEiiBank(CallContext& ctx, int force, int bankNumber, const EiiFileSystemMeta& meta,
                                BankReadingContext* reading, int* answer) {
  int verify = 0;
  const int mode = GetEmptyBankDetectionMode(ctx, force, &verify);
  const int caseMode = GetNullPresetCaseMode(ctx);
  // The comparison is exact, so the trailing blank matters: it fills the name to 12 characters,
  // the length of a preset name.
  const std::string reference = caseMode == 1 ? UpperCaseCopy("Null Preset ") : std::string("Null Preset ");
  int result = 0;
  // Each exit goes through here so that *answer is written on failures too; result has to be set
  // before the call.
  auto finish = [&](ResultRecord r) {
    if (answer != nullptr) *answer = result;
    return r;
  };
  if (reading == nullptr) return finish(MissingMeta(1));
  if (reading->indexLoaded != 1) return finish(MissingMeta(2));
  SamplerTypeInfo info;
  ResultRecord r = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info);
  if (!r.ok()) return finish(r);
  // Messages and cluster reads use the number as the medium counts it; with a first bank number of
  // 1, slot 0 becomes 1.
  const int onMedium = bankNumber + info.FirstBankNumber;
  DetailTextRecord words;
  InitDetailTextRecord(ctx, &words);
  DescribeLocation(ctx, reading->indexData.location, &words);
  // Modes 2 and 3 read no bank data, so an open handle and known sizes are demanded just for
  // verifying.
  if (verify == 1 && (reading->osHandle == 0 || reading->osHandle == plat::INVALID_HANDLE_VALUE ||
                      reading->indexData.clusterSize == 0 || reading->indexData.dataSizeLow == 0))
    return finish(MakeResult(2387, 'F',
                             Format("Internal error. Image meta data is missing for %s %s. ReasonCode is %d. QORV "
                                    "can not continue",
                                    words.noun.c_str(), words.taggedName.c_str(), 1)));
  if (bankNumber < 0 || bankNumber >= meta.SlotCount)
    return finish(MakeResult(kEmuIIBankNumberBeyondMedium,
                             Format(kEmuIIBankNumberBeyondMediumText,
                                    words.noun.c_str(), words.taggedName.c_str(), onMedium, meta.SlotCount)));
  EiiFileSystemValues v{};
  r = GetEiiFileSystemInfo(ctx, reading->indexData.location.imageType, &v);
  if (!r.ok()) return finish(r);
  // Placed after the argument checks, so a forced call still fails for a bad bank number.
  if (mode == 3) return finish(r);
  std::string name;
  for (const EiiBankEntry& e : meta.BankEntries)
    if (e.bankNumber == bankNumber) {
      name = e.name;
      break;
    }
  if ((caseMode == 1 ? UpperCaseCopy(name) : name) != reference) return finish(r);
  result = 1;
  if (verify != 1) return finish(r);
  std::int64_t lowest = 0, highest = 0;
  std::int32_t fits = 1;
  r = ComputeBankAddressRange(ctx, reading->indexData, &reading->clusters, &reading->entries, onMedium, &lowest,
                              &highest, &fits);
  if (!r.ok()) return finish(r);
  if (fits == 0) {
    result = 3;
    return finish(r);
  }
  std::vector<std::uint8_t> head(kEiiHeaderSize, 0);
  r = ReadBankClusters(ctx, onMedium, reading->indexData.location,
                       {.first = 0, .last = static_cast<std::uint32_t>(kEiiHeaderSize) - 1, .buffer = head}, reading);
  if (!r.ok()) return finish(r);
  BankRecord bank = NewBankRecord(ctx);
  r = CheckEiiBank(ctx, reading->indexData.location, 1, 1, 1, head, &bank, nullptr, nullptr);
  // Codes in this span say that the bank's own contents are bad. Other failures go back to the
  // caller as errors.
  const bool rejected = (!r.ok() && r.code >= kEiiCodeCurrentPreset && r.code <= kEiiCodeSampleAddresses) ||
                        (r.ok() && bank.status != kStatusValid);
  if (rejected) {
    // Bad contents are an answer and not an error, so the failed record is replaced by a fresh
    // one.
    result = mode == 1 ? 2 : 0;
    return finish(InitResultRecord());
  }
  if (!r.ok()) return finish(r);
  if (bank.name.empty()) bank.name = name;
  int isNull = 0;
  // Compares what the header gives first; a bank that already differs costs no read of its
  // parameter memory.
  r = IsNullPresetBank(ctx, 0, caseMode, &bank, &isNull);
  if (!r.ok() || isNull == 0) {
    result = 0;
    return finish(r);
  }
  // The lower bound keeps room for the header copied below even if the bank's address is smaller;
  // in that case nothing more is read.
  const std::int32_t end = std::max(bank.sampleParameterAddress, kEiiHeaderSize);
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(end), 0);
  std::copy(head.begin(), head.end(), memory.begin());
  if (end > kEiiHeaderSize) {
    // Both ends of the range are inclusive, so it covers end minus kEiiHeaderSize bytes, exactly
    // the part of memory behind the header.
    r = ReadBankClusters(ctx, onMedium, reading->indexData.location,
                         {.first = static_cast<std::uint32_t>(kEiiHeaderSize),
                          .last = static_cast<std::uint32_t>(end) - 1,
                          .buffer = std::span(memory).subspan(static_cast<std::size_t>(kEiiHeaderSize))},
                         reading);
    if (!r.ok()) return finish(r);
  }
  BankRecord full = NewBankRecord(ctx);
  r = ReadEiiBankParameters(ctx, memory, bank, &full);
  if (!r.ok() || full.status != kStatusValid) {
    result = mode == 1 ? 2 : 0;
    return finish(InitResultRecord());
  }
  r = IsNullPresetBank(ctx, 1, caseMode, &full, &result);
  return finish(r);
}

ResultRecord BuildNullPresetBankImage(CallContext& ctx, std::vector<std::uint8_t>* buffer, std::int32_t* size) {
  LocationRecord location;
  InitLocationForImageType(ctx, kImageTypeEmuIIBank, &location);
  BankRecord bank = NewBankRecord(ctx);
  InitNullPresetBank(ctx, 1, location, &bank);
  FixedImageLayout sizes;
  ResultRecord r = GetImageTypeSizes(ctx, kImageTypeEmuIIBank, 0, sizes);
  if (!r.ok()) return r;
  // The encoder gets a buffer of the image type's full size, which is then cut to the length it
  // reports. Without the max a negative size would turn into a huge allocation.
  std::vector<std::uint8_t> memory(static_cast<std::size_t>(std::max(sizes.total, 0)), 0);
  std::int32_t length = 0;
  r = TranslateBankToEii(ctx, &bank, memory, &length);
  if (!r.ok()) return r;
  length = std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(memory.size()));
  memory.resize(static_cast<std::size_t>(length));
  if (size != nullptr) *size = length;
  if (buffer != nullptr) *buffer = std::move(memory);
  return r;
}

} // namespace qorv
