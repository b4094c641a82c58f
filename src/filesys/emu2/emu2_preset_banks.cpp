#include "filesys/emu2/emu2_preset_banks.h"

#include <algorithm>
#include <cctype>

#include "catalogue/family_areas.h"
#include "catalogue/sampler_types.h"
#include "filesys/bank_removal.h"
#include "filesys/emu2/emu2_config_fs.h"

namespace qorv {

namespace {

constexpr char kNullPresetName[] = "NULL PRESET ";
constexpr std::int8_t kEiiBankCode = 5;
constexpr std::uint8_t kNullBankState = 0x80;
constexpr std::uint8_t kInitBankState = 0x81;
constexpr std::int32_t kNullParameterEnd = 1389;

struct PresetValue {
  int index;
  std::int32_t value;
};
// The preset parameters of the NULL PRESET; the rest up to 43 are 0, and
// 38..40 may hold anything.
constexpr PresetValue kNullPresetValues[] = {
    {0, 1},  {8, 1},  {9, 1},  {11, 1},  {12, 1},  {13, 1},  {14, 1},  {15, 1},    {16, 1},  {27, 1},
    {1, 4},  {6, 2},  {7, 3},  {10, -1}, {17, -1}, {18, -1}, {20, -1}, {21, -1},   {22, -1}, {23, 12000},
    {28, 5}, {31, 12}, {34, 75}, {35, 15}};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

} // namespace

void InitNullPresetBank(CallContext& ctx, int mixedCase, const LocationRecord& location, BankRecord* bank) {
  if (bank == nullptr) return;
  *bank = NewBankRecord(ctx);
  bank->bankNumber = 0;
  bank->name = mixedCase == 1 ? "Null Preset " : kNullPresetName;
  bank->samplerCode = kEiiBankCode;
  bank->indexState = kNullBankState;
  bank->presetAddress.fill(-1);
  bank->sequenceAddress.fill(-1);
  bank->voiceAddress.fill(-1);
  bank->presetAddress[0] = 1280; // the end of the voices; there are none
  bank->sampleParameterAddress = kNullParameterEnd;
  bank->sampleDataEnd = kNullParameterEnd;
  bank->sequenceDataSize = 0;
  bank->totalSampleBytes = 0;
  bank->bankSize = kNullParameterEnd;
  bank->diskNumber = 99;
  bank->startupPreset = 1;
  bank->startupSequence = 1;
  bank->familyValue = 0;
  bank->requiredDisks = 1;
  bank->sampleCount = 0;
  bank->presetCount = 1;
  bank->voiceCount = 0;
  bank->sequenceCount = 0;
  bank->locationCount = 1;
  bank->locations.assign(1, location);
  BankPreset p = NewPresetRecord(ctx);
  ResetPresetRecord(ctx, 1, &p);
  p.number = 1;
  p.name = kNullPresetName;
  p.status = kStatusValid;
  p.params.fill(0);
  for (const PresetValue& v : kNullPresetValues) p.params[static_cast<std::size_t>(v.index)] = v.value;
  for (int i : {38, 39, 40}) p.params[static_cast<std::size_t>(i)] = -1;
  p.keyMap.fill(kNoKeyArea);
  p.voiceGroups.clear();
  p.voices.clear();
  bank->presets.assign(1, std::move(p));
}

ResultRecord IsNullPreset(CallContext&, const BankPreset& p, int ignoreCase, int* answer) {
  int yes = p.status == kStatusValid && (ignoreCase == 1 ? Upper(p.name) : p.name) == kNullPresetName &&
                    p.voiceGroups.empty() && p.voices.empty()
                ? 1
                : 0;
  for (int i = 0; i <= 43 && yes == 1; ++i) {
    if (i >= 38 && i <= 40) continue;
    std::int32_t expected = 0;
    for (const PresetValue& v : kNullPresetValues)
      if (v.index == i) expected = v.value;
    if (p.params[static_cast<std::size_t>(i)] != expected) yes = 0;
  }
  if (yes == 1 && std::any_of(p.keyMap.begin(), p.keyMap.end(), [](std::int32_t k) { return k != kNoKeyArea; }))
    yes = 0;
  if (answer != nullptr) *answer = yes;
  return InitResultRecord();
}

ResultRecord IsNullPresetBank(CallContext& ctx, int checkPreset, int ignoreCase, const BankRecord* b, int* answer) {
  int yes = 0;
  if (b != nullptr && b->status == kStatusValid) {
    yes = (ignoreCase == 1 ? Upper(b->name) : b->name) == kNullPresetName && b->samplerCode == kEiiBankCode &&
                  b->sequenceDataSize == 0 && b->totalSampleBytes == 0 && b->samples.empty() && b->voices.empty() &&
                  b->sequenceCount == 0 && b->sampleCount == 0 && b->voiceCount == 0 && b->presetCount == 1 &&
                  b->startupPreset == 1 && b->indexState != 0 && b->indexState != 0x82
              ? 1
              : 0;
    if (checkPreset == 1 && yes == 1) {
      if (b->presets.empty() || b->presets.front().number != 1) {
        yes = 0;
      } else {
        ResultRecord r = IsNullPreset(ctx, b->presets.front(), ignoreCase, &yes);
        if (!r.ok()) return r;
      }
    }
  }
  if (answer != nullptr) *answer = yes;
  return InitResultRecord();
}

void BuildInitPresetBankRecords(CallContext& ctx, int count, const LocationRecord& location,
                                std::vector<BankHeader>* banks) {
  if (count < 1 || banks == nullptr) return;
  SamplerTypeInfo info;
  const int first = GetSamplerTypeInfo(ctx, kSamplerEmulatorII, 0, &info).ok() ? info.FirstBankNumber : 0;
  EiiFileSystemValues v{};
  const std::int32_t size = GetEiiFileSystemInfo(ctx, location.imageType, &v).ok() ? static_cast<std::int32_t>(v[6]) : 0;
  banks->resize(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    BankHeader b;
    InitBankRecord(ctx, &b);
    b.bankNumber = first + i;
    b.name = "Init Preset ";
    b.samplerCode = kEiiBankCode;
    b.indexState = kInitBankState;
    b.bankSize = size;
    b.locations.assign(1, location);
    (*banks)[static_cast<std::size_t>(i)] = std::move(b);
  }
}

ResultRecord AddInitPresetBanks(CallContext& ctx, const LocationRecord& location, int slotsAsked,
                                PhysicalConfiguration configuration, const std::uint64_t* diskSize,
                                const EiiRemovalPassThrough& removal, int* slotCount, int* written) {
  int slots = 0, removed = 0;
  ResultRecord r = InitResultRecord();
  if (slotsAsked >= 1) {
    const std::uint64_t noSize = 0;
    r = ComputeEiiBankSlotCount(ctx,
                                {.checkFlag = 0, .preferenceFlag = 1, .imageTypeFlag = 0,
                                 .configuration = &configuration, .meta = nullptr,
                                 .diskSize = diskSize != nullptr ? diskSize : &noSize},
                                &slots);
    if (r.ok()) {
      std::vector<BankHeader> banks;
      BuildInitPresetBankRecords(ctx, slots, location, &banks);
      if (!banks.empty())
        r = RemoveBanks(ctx, removal.reinitOnly, location, slots, banks.data(), &removed,
                        {.progressOn = removal.progressFlag, .progressLevel = removal.progressLevel,
                         .progressStep = removal.progressStep, .progressShare = removal.progressTotal,
                         .progressStart = removal.progressStart});
    }
  }
  if (slotCount != nullptr) *slotCount = slots;
  if (written != nullptr) *written = removed;
  return r;
}

} // namespace qorv
