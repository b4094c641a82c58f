/*
 * Builds, resets, frees and deep-copies the intermediate bank and the items in it. The Init
 * functions overwrite an object of the caller's and, given null, do nothing and return the same
 * fresh result record as after success. The New functions for presets, voicegroups, voices and
 * samples run the matching Init with number -1, while a new bank or preset node is only
 * default-constructed. Free and Clone start at the bank and work down through the list functions,
 * so a list can also be released or copied by itself.
 */
#include "records/internal_bank.h"

#include "base/format.h"

namespace qorv {

// The braces zero all 72 entries, so an index not written below defaults to 0. The header uses
// this table as the initial value of a preset's parameters, so a change here reaches every
// default-constructed preset.
std::array<std::int32_t, kPresetParameterCount> DefaultPresetParameters() {
  std::array<std::int32_t, kPresetParameterCount> p{};
  const std::int32_t controls[6] = {1, 4, 0, 0, 0, 0};
  for (int i = 0; i < 6; ++i) p[i] = controls[i];
  p[7] = 11;
  p[8] = 3;
  p[9] = 1;
  p[16] = 1;
  p[18] = 1;
  p[19] = 2;
  p[20] = 1;
  p[21] = 32;
  p[22] = 1;
  for (int i = 23; i <= 29; ++i) p[i] = -1;
  p[30] = 12000;
  p[36] = 5;
  p[42] = p[43] = -1;
  p[45] = 2;
  // Index 46 is kPresetVelocityCurve: 6 is neither 0 (linear) nor 13 (a switch), so a new preset
  // has a concave curve.
  p[46] = 6;
  p[47] = 64;
  for (int i = 58; i <= 61; ++i) p[i] = -1;
  p[71] = 128;
  return p;
}

std::array<std::int32_t, kVoiceParameterCount> DefaultVoiceParameters() {
  std::array<std::int32_t, kVoiceParameterCount> p{};
  p[3] = p[8] = p[13] = 100000; // the three envelopes sustain fully
  p[15] = 280;
  p[19] = 20000;
  p[48] = p[51] = 1;
  // Index 59, kVoiceOwnSampleUsed, stays 0, so a new voice does not use its own sample settings,
  // and this -1 says that it refers to no sample of the bank either.
  p[kVoiceSampleNumber] = -1;
  p[55] = p[56] = p[57] = 1;
  p[60] = p[61] = p[62] = -1;
  return p;
}

// Sets the header alone. The three lists keep what they hold while the counts go to 0, so a caller
// that reuses a bank has to deal with the lists itself. Number 5 gives "BANK 5" as both name and
// source name.
ResultRecord InitBankHeader(CallContext&, std::int32_t number, InternalBank* bank) {
  if (bank == nullptr) return InitResultRecord();
  bank->number = number;
  bank->name = Format("BANK %d", number);
  bank->sourceName = bank->name;
  bank->carriedHeaderWord1 = bank->totalSampleLength = bank->currentPreset = 0;
  bank->carriedHeaderWord2 = bank->carriedHeaderWord3 = bank->currentVoice = 0;
  bank->sampleCount = bank->presetCount = bank->voiceCount = bank->reservedWord = 0;
  bank->status = kItemValid;
  bank->backupFlag = 0;
  return InitResultRecord();
}

ResultRecord InitVoicegroup(CallContext&, std::int32_t number, InternalVoicegroup* voicegroup) {
  if (voicegroup == nullptr) return InitResultRecord();
  *voicegroup = InternalVoicegroup{};
  // Number and name follow the reset, which puts them back to 0 and "VOICEGROUP 0" and both voices
  // to -1.
  voicegroup->number = number;
  voicegroup->name = "VOICEGROUP " + std::to_string(number);
  return InitResultRecord();
}

ResultRecord InitPreset(CallContext& ctx, int mode, std::int32_t number, InternalPreset* preset) {
  if (preset == nullptr) return InitResultRecord();
  *preset = InternalPreset{};
  preset->number = number;
  preset->name = Format("PRESET %d", number);
  if (mode != 1) return InitResultRecord();
  // The reset left -1 on all 88 keys. The 0 written here refers to the voicegroup numbered 0 that
  // is added below, so the fill and the push belong together: without the push every key would
  // point at a missing voicegroup.
  preset->keyMap.fill(0);
  InternalVoicegroup first;
  ResultRecord r = InitVoicegroup(ctx, 0, &first);
  preset->voicegroups.push_back(first);
  return r;
}

ResultRecord InitVoice(CallContext& ctx, std::int32_t number, InternalVoice* voice) {
  if (voice == nullptr) return InitResultRecord();
  *voice = InternalVoice{};
  voice->number = number;
  voice->name = "VOICE " + std::to_string(number);
  // A default SampleInfo has number 0, which could pass for a real sample; -1 marks the voice's
  // own copy as none of the bank's list.
  return InitSampleInfo(ctx, -1, &voice->ownSample);
}

ResultRecord InitSampleInfo(CallContext&, std::int32_t number, SampleInfo* info) {
  if (info == nullptr) return InitResultRecord();
  *info = SampleInfo{};
  info->number = number;
  return InitResultRecord();
}

std::unique_ptr<InternalBank> NewInternalBank(CallContext&) { return std::make_unique<InternalBank>(); }

PresetNode NewPresetNode(CallContext&) { return PresetNode{}; }

// Mode 0 leaves the preset without voicegroups. The number -1 also shows in the name, "PRESET -1",
// until the caller numbers and names the preset.
InternalPreset NewInternalPreset(CallContext& ctx) {
  InternalPreset preset;
  (void)InitPreset(ctx, 0, -1, &preset); // always succeeds
  return preset;
}

InternalVoicegroup NewInternalVoicegroup(CallContext& ctx) {
  InternalVoicegroup voicegroup;
  (void)InitVoicegroup(ctx, -1, &voicegroup); // always succeeds
  return voicegroup;
}

InternalVoice NewInternalVoice(CallContext& ctx) {
  InternalVoice voice;
  (void)InitVoice(ctx, -1, &voice); // always succeeds
  return voice;
}

// A sample gets no name from its number, unlike the other items: its name stays empty.
InternalSample NewInternalSample(CallContext& ctx) {
  InternalSample sample;
  (void)InitSampleInfo(ctx, -1, &sample); // always succeeds
  return sample;
}

// The pointer is taken by reference and is null afterwards, so a second call returns at once.
void FreeInternalBank(CallContext& ctx, std::unique_ptr<InternalBank>& bank) {
  if (bank == nullptr) return;
  FreeInternalSampleList(ctx, bank->samples);
  FreeInternalVoiceList(ctx, bank->voices);
  FreePresetNodeList(ctx, bank->presets);
  bank.reset();
}
void FreePresetNodeList(CallContext& ctx, std::vector<PresetNode>& list) {
  for (PresetNode& node : list) FreeInternalPreset(ctx, node.preset);
  list.clear();
}
// Leaves the optional empty rather than holding a default preset, the same state as in a new node.
void FreeInternalPreset(CallContext& ctx, std::optional<InternalPreset>& preset) {
  if (!preset) return;
  FreeInternalVoicegroupList(ctx, preset->voicegroups);
  preset.reset();
}
void FreeInternalVoicegroupList(CallContext&, std::vector<InternalVoicegroup>& list) { list.clear(); }
void FreeInternalVoiceList(CallContext&, std::vector<InternalVoice>& list) { list.clear(); }
void FreeInternalSampleList(CallContext&, std::vector<InternalSample>& list) { list.clear(); }

std::unique_ptr<InternalBank> CloneInternalBank(CallContext& ctx, const InternalBank* bank) {
  if (bank == nullptr) return nullptr;
  auto copy = std::make_unique<InternalBank>();
  // The header fields whole; the three lists through their own copies.
  InternalBank& c = *copy;
  // Copied field by field: a header field added to InternalBank has to be added here too, or the
  // copy keeps that field's default.
  c.number = bank->number;
  c.name = bank->name;
  c.sourceName = bank->sourceName;
  c.carriedHeaderWord1 = bank->carriedHeaderWord1;
  c.totalSampleLength = bank->totalSampleLength;
  c.currentPreset = bank->currentPreset;
  c.carriedHeaderWord2 = bank->carriedHeaderWord2;
  c.carriedHeaderWord3 = bank->carriedHeaderWord3;
  c.currentVoice = bank->currentVoice;
  c.sampleCount = bank->sampleCount;
  c.presetCount = bank->presetCount;
  c.voiceCount = bank->voiceCount;
  c.reservedWord = bank->reservedWord;
  c.status = bank->status;
  c.backupFlag = bank->backupFlag;
  c.samples = CloneInternalSampleList(ctx, bank->samples);
  c.voices = CloneInternalVoiceList(ctx, bank->voices);
  c.presets = ClonePresetNodeList(ctx, bank->presets);
  return copy;
}
std::vector<PresetNode> ClonePresetNodeList(CallContext& ctx, const std::vector<PresetNode>& list) {
  std::vector<PresetNode> copy;
  copy.reserve(list.size());
  // A node without a preset is passed on as null and comes back as an empty node, so the copy has
  // the same length and order as the source.
  for (const PresetNode& node : list)
    copy.push_back({CloneInternalPreset(ctx, node.preset ? &*node.preset : nullptr)});
  return copy;
}
std::optional<InternalPreset> CloneInternalPreset(CallContext& ctx, const InternalPreset* preset) {
  if (preset == nullptr) return std::nullopt;
  std::optional<InternalPreset> copy(*preset);
  // The copy above already took the voicegroups along; this puts equal ones in their place through
  // the list's own copy function.
  copy->voicegroups = CloneInternalVoicegroupList(ctx, preset->voicegroups);
  return copy;
}
std::vector<InternalVoicegroup> CloneInternalVoicegroupList(CallContext&,
                                                            const std::vector<InternalVoicegroup>& list) {
  // Voicegroups, like voices and samples, hold values and no pointers, so copying the vector is
  // already a deep copy.
  return list;
}
std::vector<InternalVoice> CloneInternalVoiceList(CallContext&, const std::vector<InternalVoice>& list) {
  return list;
}
std::vector<InternalSample> CloneInternalSampleList(CallContext&, const std::vector<InternalSample>& list) {
  return list;
}

} // namespace qorv
