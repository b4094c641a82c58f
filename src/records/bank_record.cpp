/*
 * Builds, resets, looks up and compares the records of a bank. The reset functions overwrite a
 * record with a default-constructed one and then set the few fields that differ, so a reused
 * record keeps no old contents except where a function says so, and a null record pointer is
 * accepted. Lookups go through two templates that return pointers into the caller's vector.
 * CompareBankRecords works from the header through the address tables down to presets and samples
 * and stops at the first difference.
 */
#include "records/bank_record.h"

#include "base/format.h"

namespace qorv {

BankRecord NewBankRecord(CallContext&) { return BankRecord{}; }

BankListNode NewBankListNode(CallContext&) { return BankListNode{}; }

// Only the header part is assigned. When the pointer refers to the header of a BankRecord, its
// presets, samples and voices stay as they are.
void InitBankRecord(CallContext&, BankHeader* header) {
  if (header != nullptr) *header = BankHeader{};
}

// The sampler code is only stored; addresses, sizes and preset parameters are the same for every
// code. The bank number stays 0 and the status valid, from the defaults.
ResultRecord ResetToEmptyBank(CallContext& ctx, int samplerCode, BankRecord* bank) {
  ResultRecord r = InitResultRecord();
  if (bank == nullptr) return r;
  *bank = BankRecord{};
  bank->name = "Untitled";
  bank->samplerCode = static_cast<std::int8_t>(samplerCode);
  bank->diskNumber = 1;
  bank->requiredDisks = 1;
  bank->presetCount = 1;
  // Zero would read as an address, so unused entries get -1. Entry 0 holds 428, the value of
  // kBankHeaderSize.
  bank->presetAddress.fill(-1);
  bank->presetAddress[0] = 428;
  bank->presetAddress[100] = 651;
  // Only entries 0 to 50 are set here, the same range that CompareBankRecords looks at; entries 51
  // to 100 stay 0.
  for (int i = 0; i < 50; ++i) bank->sequenceAddress[static_cast<std::size_t>(i)] = -1;
  bank->sequenceAddress[50] = 0x80000;
  // 28672 is 0x7000, the value of kParameterAreaSize. With no samples, the data end and the bank
  // size equal the sample parameter address.
  bank->sampleParameterAddress = 28672;
  bank->sampleDataEnd = 28672;
  bank->bankSize = 28672;
  BankPreset preset = NewPresetRecord(ctx);
  preset.name = "Untitled";
  // Pairs of parameter index and value. An index that is not listed keeps the default 0:
  // params[23] becomes 12000, while params[2] stays 0.
  const struct {
    int index;
    std::int32_t value;
  } kValues[] = {{0, 1},  {1, 4},  {6, 3},  {7, 6},   {8, 1},   {9, 1},   {10, 1},     {11, 1},
                 {13, 1}, {14, 1}, {15, 1}, {16, 1},  {17, 32}, {18, 1},  {19, 33},    {20, -1},
                 {21, -1}, {22, -1}, {23, 12000}, {27, 1}, {28, 5}, {31, 12}, {33, 127}, {34, 87},
                 {38, 4}, {40, 6}};
  for (const auto& v : kValues) preset.params[static_cast<std::size_t>(v.index)] = v.value;
  // The default key map is all zeros, which would assign every key to key area 0.
  preset.keyMap.fill(kNoKeyArea);
  // The list now holds one preset, matching the presetCount of 1 set by hand above; nothing
  // derives the count from the list.
  bank->presets.push_back(std::move(preset));
  return r;
}

// Fields are set one by one instead of assigning a default header, because an invalid bank differs
// from a new one: disk number and location count become 0, not 1. osPartSize, memorySize and
// codedSampleCount keep their values, as do the lists of a BankRecord around the header.
void MarkBankInvalid(CallContext&, BankHeader* header, int number, const std::string& text, int samplerCode,
                     int status) {
  if (header == nullptr) return;
  header->bankNumber = number;
  header->name = text;
  header->presetName = text;
  header->presetNameStatus = 0;
  header->status = status;
  header->samplerCode = static_cast<std::int8_t>(samplerCode);
  header->presetAddress.fill(0);
  header->sequenceAddress.fill(0);
  header->voiceAddress.fill(0);
  header->sampleParameterAddress = 0;
  header->sampleDataEnd = 0;
  header->sequenceDataSize = 0;
  header->totalSampleBytes = 0;
  header->bankSize = 0;
  header->diskNumber = 0;
  header->startupPreset = 0;
  header->startupSequence = 0;
  header->familyValue = 0;
  header->requiredDisks = 0;
  header->sampleCount = 0;
  header->presetCount = 0;
  header->voiceCount = 0;
  header->sequenceCount = 0;
  header->locationCount = 0;
  header->indexState = 0x81;
  header->locations.clear();
}

BankPreset NewPresetRecord(CallContext&) { return BankPreset{}; }

void ResetPresetRecord(CallContext&, int number, BankPreset* preset) {
  if (preset == nullptr) return;
  // The lists are taken over by the caller or empty; they are not kept.
  *preset = BankPreset{};
  preset->number = number;
}

// Builds on ResetPresetRecord, which accepts null itself, so the null check can follow the call.
// The name becomes empty instead of the default blank, and no key plays an area. Only the low 8
// bits of the status are kept.
void ResetPresetAsCorrupt(CallContext& ctx, int number, int status, BankPreset* preset) {
  ResetPresetRecord(ctx, number, preset);
  if (preset == nullptr) return;
  preset->name.clear();
  preset->status = static_cast<std::uint8_t>(status);
  preset->keyMap.fill(kNoKeyArea);
}

ResultRecord InitVoiceGroup(CallContext&, int number, int keyArea, BankVoiceGroup* group) {
  if (group != nullptr) {
    // Saved before the assignment below wipes the group and put back afterwards, so slot 14
    // survives a reset. Code that needs a fully default group has to assign BankVoiceGroup{}
    // instead.
    const std::int32_t extra = group->values[14]; // written only by the code that uses it
    *group = BankVoiceGroup{};
    group->number = number;
    group->keyArea = keyArea;
    group->values[14] = extra;
  }
  return InitResultRecord();
}

ResultRecord InitVoiceRecord(CallContext& ctx, int number, BankVoice* voice) {
  if (voice == nullptr) return InitResultRecord();
  *voice = BankVoice{};
  voice->number = number;
  voice->name = Format("VOICE %d", number);
  ResultRecord r = InitSampleRecord(ctx, -1, &voice->sample);
  // InitSampleRecord replaces the whole sample and leaves voiceSample at 0, so the mark must be
  // set after that call.
  voice->sample.voiceSample = 1;
  return r;
}

ResultRecord InitSampleRecord(CallContext&, int number, BankSample* sample) {
  if (sample != nullptr) {
    *sample = BankSample{};
    sample->number = number;
  }
  return InitResultRecord();
}

void ClearBankLocations(CallContext&, BankHeader* header) {
  if (header != nullptr) header->locations.clear();
}

namespace {

// Linear search; with duplicate numbers the first entry wins. The decltype makes the pointer const
// for a const list and is not evaluated, so an empty list is fine.
template <class List> auto* FindByNumber(List& list, int number, int* found) {
  decltype(&list[0]) hit = nullptr;
  for (auto& item : list)
    if (item.number == number) {
      hit = &item;
      break;
    }
  if (found != nullptr) *found = hit != nullptr ? 1 : 0;
  return hit;
}

template <class List> auto* NthBank(List& list, int n, int* found) {
  decltype(&list[0]) hit = nullptr;
  // Values of 1 or less are caught before the cast, since a negative number would wrap to a huge
  // index. With two banks, n = 2 gives index 1, while n = 3 gives index 2, hence null and found 0.
  const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n - 1);
  if (index < list.size()) hit = &list[index];
  if (found != nullptr) *found = hit != nullptr ? 1 : 0;
  return hit;
}

} // namespace

// The result points into the vector, so adding or removing presets can invalidate it.
BankPreset* FindPresetByNumber(std::vector<BankPreset>& list, int number, int* found) {
  return FindByNumber(list, number, found);
}
const BankPreset* FindPresetByNumber(const std::vector<BankPreset>& list, int number, int* found) {
  return FindByNumber(list, number, found);
}
BankSample* FindSampleByNumber(std::vector<BankSample>& list, int number, int* found) {
  return FindByNumber(list, number, found);
}
const BankSample* FindSampleByNumber(const std::vector<BankSample>& list, int number, int* found) {
  return FindByNumber(list, number, found);
}
BankVoice* FindVoiceByNumber(std::vector<BankVoice>& list, int number, int* found) {
  return FindByNumber(list, number, found);
}
const BankVoice* FindVoiceByNumber(const std::vector<BankVoice>& list, int number, int* found) {
  return FindByNumber(list, number, found);
}
BankListNode* GetNthBank(BankList& list, int n, int* found) { return NthBank(list, n, found); }
const BankListNode* GetNthBank(const BankList& list, int n, int* found) { return NthBank(list, n, found); }

namespace {

// Returns 0 or the code of the first difference. A list pair is compared only when both sides have
// entries. The common length is checked before the sizes: with 3 groups against 2, a differing
// second group number gives 23, and 25 comes only if both shared groups match. Status, key areas
// and source bytes are not looked at, and of a group's values only 0 to 6 count.
std::uint8_t ComparePresets(const BankPreset& a, const BankPreset& b) {
  if (a.number != b.number || a.name != b.name) return 20;
  if (a.params != b.params) return 21;
  if (a.keyMap != b.keyMap) return 22;
  if (!a.voiceGroups.empty() && !b.voiceGroups.empty()) {
    std::size_t i = 0;
    for (; i < a.voiceGroups.size() && i < b.voiceGroups.size(); ++i) {
      const BankVoiceGroup& ga = a.voiceGroups[i];
      const BankVoiceGroup& gb = b.voiceGroups[i];
      if (ga.number != gb.number) return 23;
      for (int k = 0; k <= 6; ++k)
        if (ga.values[static_cast<std::size_t>(k)] != gb.values[static_cast<std::size_t>(k)]) return 24;
    }
    if (a.voiceGroups.size() != b.voiceGroups.size()) return 25;
  }
  if (!a.voices.empty() && !b.voices.empty()) {
    std::size_t i = 0;
    for (; i < a.voices.size() && i < b.voices.size(); ++i) {
      const BankVoice& va = a.voices[i];
      const BankVoice& vb = b.voices[i];
      if (va.number != vb.number || va.name != vb.name) return 26;
      if (va.params != vb.params) return 27;
    }
    if (a.voices.size() != b.voices.size()) return 28;
  }
  return 0;
}

// Compares position, loops, rate and flags. Name, status, guard points, forwardBackward and
// truncated are left out, so samples differing only there count as the same.
bool SameSample(const BankSample& a, const BankSample& b) {
  return a.number == b.number && a.start == b.start && a.end == b.end && a.loopStart == b.loopStart &&
         a.loopLength == b.loopLength && a.loop2Start == b.loop2Start && a.loop2Length == b.loop2Length &&
         a.rate == b.rate && a.romFlag == b.romFlag && a.flagBit5 == b.flagBit5 &&
         a.sustainLoop == b.sustainLoop && a.releaseLoop == b.releaseLoop && a.backward == b.backward;
}

} // namespace

// The disk number is not part of the header check, because it decides the final result. Bank-level
// voices, voice addresses and the voice count are not compared.
std::uint8_t CompareBankRecords(CallContext&, const BankRecord& a, const BankRecord& b, int mode) {
  if ((mode != 1 && a.bankNumber != b.bankNumber) || a.name != b.name || a.samplerCode != b.samplerCode ||
      a.sampleParameterAddress != b.sampleParameterAddress || a.sampleDataEnd != b.sampleDataEnd ||
      a.sequenceDataSize != b.sequenceDataSize || a.totalSampleBytes != b.totalSampleBytes ||
      a.bankSize != b.bankSize || a.startupPreset != b.startupPreset || a.startupSequence != b.startupSequence ||
      a.requiredDisks != b.requiredDisks || a.sampleCount != b.sampleCount || a.sequenceCount != b.sequenceCount ||
      a.presetCount != b.presetCount)
    return 10;
  if (a.presetAddress != b.presetAddress) return 11;
  for (std::size_t i = 0; i <= 50; ++i)
    if (a.sequenceAddress[i] != b.sequenceAddress[i]) return 12;
  if (!a.presets.empty() && !b.presets.empty()) {
    std::size_t i = 0;
    for (; i < a.presets.size() && i < b.presets.size(); ++i)
      if (const std::uint8_t code = ComparePresets(a.presets[i], b.presets[i]); code != 0) return code;
    if (a.presets.size() != b.presets.size()) return 29;
  }
  if (!a.samples.empty() && !b.samples.empty()) {
    std::size_t i = 0;
    for (; i < a.samples.size() && i < b.samples.size(); ++i)
      if (!SameSample(a.samples[i], b.samples[i])) return 30;
    if (a.samples.size() != b.samples.size()) return 31;
  }
  // The order of the arguments matters: disk 1 as a and disk 2 as b give 0, while the reverse, or
  // two equal disk numbers, gives 40.
  return b.diskNumber == a.diskNumber + 1 ? 0 : 40;
}

} // namespace qorv
