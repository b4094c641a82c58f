/*
 * Creates, frees and copies the in-memory records of an Emulator III family bank, and answers a
 * few questions about its samples. The bank functions work top down: freeing or copying a bank
 * hands its layout, samples and presets to the list functions below, which finish the work for
 * their own part. Freed records stay valid objects that are merely empty, so they can be filled
 * again. The sample queries first test the status, so a corrupt sample counts as having no loops
 * and no points.
 */
#include "records/emu3/emu3_records.h"

namespace qorv {

EiiiBank NewEiiiBank(CallContext&) { return EiiiBank{}; }

void FreeEiiiBank(CallContext& ctx, EiiiBank& bank) {
  bank.header.reset();
  FreeEiiiBankLayout(ctx, bank.layout);
  FreeEiiiSampleList(ctx, bank.samples);
  FreeEiiiPresetNodeList(ctx, bank.presets);
}

// Copies member by member, so a member added to EiiiBank must be added here too, or the copy keeps
// its default.
EiiiBank CopyEiiiBank(CallContext& ctx, const EiiiBank& bank) {
  EiiiBank copy;
  copy.header = bank.header;
  copy.layout = CopyEiiiBankLayout(ctx, bank.layout);
  copy.samples = CopyEiiiSampleList(ctx, bank.samples);
  copy.presets = CopyEiiiPresetNodeList(ctx, bank.presets);
  return copy;
}

EiiiBankLayout NewEiiiBankLayout(CallContext&) { return EiiiBankLayout{}; }

void FreeEiiiBankLayout(CallContext& ctx, std::optional<EiiiBankLayout>& layout) {
  // An absent layout makes this a no-op, so freeing a bank twice is harmless here.
  if (!layout) return;
  FreeEiiiPresetOffsetList(ctx, layout->presets);
  FreeEiiiSampleOffsetList(ctx, layout->samples);
  layout.reset();
}

std::optional<EiiiBankLayout> CopyEiiiBankLayout(CallContext& ctx, const std::optional<EiiiBankLayout>& layout) {
  // Keeps a layout that was not read distinct from one that was read but lists nothing.
  if (!layout) return std::nullopt;
  EiiiBankLayout copy;
  copy.bankNumber = layout->bankNumber;
  copy.presetAreaStart = layout->presetAreaStart;
  copy.sampleAreaStart = layout->sampleAreaStart;
  copy.presets = CopyEiiiPresetOffsetList(ctx, layout->presets);
  copy.samples = CopyEiiiSampleOffsetList(ctx, layout->samples);
  return copy;
}

EiiiPresetOffset NewEiiiPresetOffset(CallContext&) { return EiiiPresetOffset{}; }
void FreeEiiiPresetOffsetList(CallContext&, std::vector<EiiiPresetOffset>& list) { list.clear(); }
std::vector<EiiiPresetOffset> CopyEiiiPresetOffsetList(CallContext&, const std::vector<EiiiPresetOffset>& list) {
  return list;
}

EiiiSampleOffset NewEiiiSampleOffset(CallContext&) { return EiiiSampleOffset{}; }
void FreeEiiiSampleOffsetList(CallContext&, std::vector<EiiiSampleOffset>& list) { list.clear(); }
std::vector<EiiiSampleOffset> CopyEiiiSampleOffsetList(CallContext&, const std::vector<EiiiSampleOffset>& list) {
  return list;
}

EiiiPreset NewEiiiPreset(CallContext&) { return EiiiPreset{}; }
// Empties only these three lists; the counts, key map and stored bytes keep their values.
void FreeEiiiPresetLists(CallContext&, EiiiPreset& preset) {
  preset.voicegroups.clear();
  preset.keyRanges.clear();
  preset.voices.clear();
}
EiiiPreset CopyEiiiPreset(CallContext&, const EiiiPreset& preset) { return preset; }
void FreeEiiiPresetNodeList(CallContext& ctx, std::vector<EiiiPreset>& list) {
  for (EiiiPreset& preset : list) FreeEiiiPresetLists(ctx, preset);
  list.clear();
}
std::vector<EiiiPreset> CopyEiiiPresetNodeList(CallContext& ctx, const std::vector<EiiiPreset>& list) {
  std::vector<EiiiPreset> copy;
  copy.reserve(list.size());
  for (const EiiiPreset& preset : list) copy.push_back(CopyEiiiPreset(ctx, preset));
  return copy;
}
EiiiVoicegroup NewEiiiVoicegroup(CallContext&) { return EiiiVoicegroup{}; }
EiiiKeyRange NewEiiiKeyRange(CallContext&) { return EiiiKeyRange{}; }
EiiiVoice NewEiiiVoice(CallContext&) { return EiiiVoice{}; }

EiiiSample NewEiiiSample(CallContext&) { return EiiiSample{}; }
void FreeEiiiSampleList(CallContext&, std::vector<EiiiSample>& list) { list.clear(); }
std::vector<EiiiSample> CopyEiiiSampleList(CallContext&, const std::vector<EiiiSample>& list) { return list; }

ResultRecord GetEiiiChannelGuards(CallContext&, const EiiiBank&, const EiiiSample&, std::int32_t* before,
                                  std::int32_t* after) {
  // Either output may be null when the caller wants just the other; the values are the same for
  // every bank and sample.
  if (before != nullptr) *before = 2;
  if (after != nullptr) *after = 1;
  return InitResultRecord();
}

namespace {

bool Usable(const EiiiSample& s) { return s.status == kEiiiSampleValid || s.status == kEiiiSampleShort; }

} // namespace

void HasFlaggedEiiiSample(CallContext&, const EiiiSample& sample, int* found) {
  // A loop field counts as on only when it is exactly 1.
  const bool flagged =
      Usable(sample) && (sample.forwardLoop == 1 || sample.releaseLoop == 1 || sample.forwardBackwardLoop == 1);
  if (found != nullptr) *found = flagged ? 1 : 0;
}

void HasFlaggedReportItem(CallContext& ctx, const std::vector<EiiiSample>& list, int* found) {
  int any = 0;
  for (const EiiiSample& s : list) {
    HasFlaggedEiiiSample(ctx, s, &any);
    // Each call overwrites the flag, so without this break an unflagged sample after a flagged one
    // would set it back to 0. An empty list leaves it 0.
    if (any == 1) break;
  }
  if (found != nullptr) *found = any;
}

std::int64_t GetEiiiSamplePoints(CallContext&, int part, int force, const EiiiSample& sample) {
  // Tested before force, so a sample with status 3 gives 0 even with force 1.
  if (!Usable(sample)) return 0;
  std::int64_t points = 0;
  for (int c = 0; c < 2; ++c) {
    // Part 0 skips channel 1 and part 1 skips channel 0; part 2, say, skips neither. Force does
    // not override this choice.
    if ((part == 0 && c == 1) || (part == 1 && c == 0)) continue;
    if (sample.channelPresent[c] == 1 || force == 1)
      points += (static_cast<std::int64_t>(sample.end[c]) - sample.start[c]) / 2;
  }
  return points;
}

std::int64_t SumEiiiSamplePoints(CallContext& ctx, int part, int force, const std::vector<EiiiSample>& list) {
  std::int64_t sum = 0;
  for (const EiiiSample& s : list) sum += GetEiiiSamplePoints(ctx, part, force, s);
  return sum;
}

} // namespace qorv
