#include "link/key_details_screen.h"

#include <array>
#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "link/link_model.h"
#include "link/preset_retrieval.h"
#include "records/sampler_link.h"
#include "samplers/emax/emax_conversion.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

constexpr int kDetailsScreenType = kScreenPage;

const std::string& OnOffName(int value) { return GetParameterValueName(value == 1 ? 1 : 0); }

const std::string& CrossfadeName(int mode) {
  if (mode >= 0 && mode <= 5) return GetParameterValueName(4 + mode);
  return GetParameterValueName(mode == 6 ? 250 : 0);
}

const std::string& OutputName(int channel) { return GetParameterValueName(channel >= 4 && channel <= 7 ? 87 + channel - 4 : 0); }

std::string KeyName(CallContext& ctx, int key) {
  std::string name;
  FormatNoteName(ctx, key, &name);
  return name;
}

std::string Points(int value) { return value >= 2097151 ? std::string("2M or more") : Format("%d", value); }

class DetailLines {
public:
  explicit DetailLines(EventObject& screen) : screen_(screen) {}
  void Add(std::initializer_list<ColumnField> fields) {
    std::array<ColumnField, 6> row{};
    std::size_t i = 0;
    for (const ColumnField& f : fields)
      if (i < row.size()) row[i++] = f;
    SetScreenLineFields(screen_, ++count_, row);
  }
  void Blank() { Add({{20, " "}}); }

private:
  EventObject& screen_;
  int count_ = 0;
};

void AddVoice(CallContext& ctx, DetailLines& out, const SamplerStatus& status, const SamplerKeyRecord& key, int layer) {
  const SamplerKeyVoice& v = key.voices[static_cast<std::size_t>(layer)];
  const SamplerKeySample& s = key.samples[static_cast<std::size_t>(layer)];
  const LinkModel& model = LinkModelOf(status.samplerType);
  // Keys read through the Emulator II's messages carry truncation and the forward/backward loop.
  const bool eii = model.keyLinkFamily == kLinkFamilyEmuII;
  out.Blank();
  out.Add({{79, layer == 0 ? "..PRIMARY VOICE DETAILS........................................................"
                           : "..SECONDARY VOICE DETAILS......................................................"}});
  out.Blank();
  if (v.voiceNumber == 255) {
    out.Add({{17, "Voice:"}, {20, "No voice defined"}});
    return;
  }
  const std::string voice = Format("V%s", FormatZeroPaddedNumber(ctx, v.voiceNumber, 2).c_str());
  if (eii) out.Add({{17, "Voice:"}, {10, voice}, {17, "Truncated:"}, {10, s.truncated == 1 ? "Yes" : "No"}});
  else out.Add({{17, "Voice:"}, {10, voice}});
  const std::string output = model.stereoKeyAreas ? OutputName(v.outputChannelTo)
                                                     : Format("%d -> %d", v.outputChannelFrom + 1, v.outputChannelTo + 1);
  out.Add({{17, "Original Key:"}, {10, KeyName(ctx, v.originalKey)}, {17, "Output Channel:"}, {10, output}});
  out.Add({{17, "Sample Rate:"}, {10, Format("%d Hz", s.sampleRate)}, {17, "Sample Length:"}, {12, Points(s.sampleLength)},
           {17, "(sample points)"}});
  out.Add({{17, "Sustain Loop:"}, {10, OnOffName(s.sustainLoopOn)}, {17, Format("from %d", s.sustainLoop[0])},
           {12, Format("to %d", s.sustainLoop[1])}, {17, "(sample points)"}});
  out.Add({{17, "Release Loop:"}, {10, OnOffName(s.releaseLoopOn)}, {17, Format("from %d", s.releaseLoop[0])},
           {12, Format("to %d", s.releaseLoop[1])}, {17, "(sample points)"}});
  if (eii)
    out.Add({{17, "Backward Play:"}, {10, OnOffName(s.backwardPlay)}, {17, "Forw/Backw Loop:"}, {10, OnOffName(s.forwardBackwardLoop)}});
  else
    out.Add({{17, "Backward Play:"}, {10, OnOffName(s.backwardPlay)}});
  if (!eii || s.truncated != 1) return;
  out.Add({{79, "--TRUNCATED SAMPLE INFORMATION:--"}});
  out.Add({{17, "Truncation at:"}, {10, Format("%d", s.truncationStart)}, {17, "Length:"}, {12, Format("%d", s.truncatedLength)},
           {17, "(sample points)"}});
  const bool sustain = s.sustainLoopOn != 0;
  out.Add({{17, "Sustain Loop:"}, {10, " "}, {17, sustain ? Format("from %d", s.truncatedSustainLoop[0]) : "(n/a)"},
           {12, sustain ? Format("to %d", s.truncatedSustainLoop[1]) : "(n/a)"}, {17, "(sample points)"}});
  const bool release = s.releaseLoopOn != 0 && sustain;
  out.Add({{17, "Release Loop:"}, {10, " "}, {17, release ? Format("from %d", s.truncatedReleaseLoop[0]) : "(n/a)"},
           {12, release ? Format("to %d", s.truncatedReleaseLoop[1]) : "(n/a)"}, {17, "(sample points)"}});
}

} // namespace

EventObject* ShowSamplerKeyDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* outcome) {
  *outcome = FlowOutcome::Done;
  static constexpr std::array<std::int32_t, 2> kTypes{kUnloadKeyListType, kUploadKeyListType};
  int count = 0, status = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1096, .wantedTypes = kTypes, .noun = nullptr,
                                          .samplerType = kSamplerEmaxII,
                                          .reserved = 1, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportError, .maxSelected = 1, .showFlag = 1},
                                         &count, &status, nullptr);
  if (list == nullptr || status != 1) {
    if (current != nullptr) current->key = 0;
    return current;
  }
  SamplerLinkContext context;
  if (list->source.contexts && list->source.contexts->link) context = *list->source.contexts->link;
  SamplerKeyRecord key;
  for (std::size_t i = 0; i < list->lines.size() && i < context.keys.size(); ++i)
    if (list->lines[i].selected != 0) {
      key = context.keys[i];
      break;
    }
  const SamplerStatus& st = context.status;
  std::string model;
  int option = 0;
  ResultRecord r = GetSamplerTypeName(ctx, st.samplerType, {.wording = kLongCapitalsWording}, &option, &model, nullptr);
  if (r.code != 0) {
    *outcome = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, current, 0, depth);
  }
  const std::string presetLabel = Format("P%s", FormatZeroPaddedNumber(ctx, st.currentPreset, 2).c_str());
  const std::string presetName = StripCharacter(ctx, st.presetName, ' ', 1);
  const std::string title = Format("DETAILS KEY %s OF PRESET %s %s", KeyName(ctx, key.keyNumber).c_str(), presetLabel.c_str(), presetName.c_str());
  EventObject* screen = PushEventObject(ctx, current, depth, kDetailsScreenType);
  DetailLines out(*screen);
  out.Add({{79, "..CURRENT SAMPLER STATUS......................................................."}});
  out.Blank();
  out.Add({{26, "Sampler:"}, {15, model}});
  out.Add({{26, "Operating System:"}, {35, st.osName}});
  out.Add({{26, "Available sample memory:"}, {12, Points(st.freeSampleMemory)}, {15, "sample points"}});
  out.Add({{26, "Available preset memory:"}, {12, Format("%d", st.freePresetMemory)}, {15, "bytes"}});
  out.Add({{26, "Current Preset:"}, {5, presetLabel}, {20, presetName}});
  out.Add({{26, "Current MIDI Channel:"}, {5, Format("CH%s", FormatZeroPaddedNumber(ctx, st.midiChannel + 1, 2).c_str())}});
  out.Blank();
  out.Add({{79, "..KEY AREA DETAILS............................................................."}});
  out.Blank();
  std::vector<KeyOverviewEntry> overview;
  for (const SamplerKeyRecord& k : context.keys) overview.push_back({k.keyNumber, k.keyAreaNumber});
  int lowest = -1, highest = -1;
  r = FindKeyAreaKeyRange(ctx, overview, key.keyAreaNumber, &lowest, &highest);
  if (r.code != 0) {
    *outcome = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, screen, 1, depth);
  }
  out.Add({{17, "Selected Key:"}, {9, KeyName(ctx, key.keyNumber)},
           {46, Format("(part of key area %s -> %s)", KeyName(ctx, lowest).c_str(), KeyName(ctx, highest).c_str())}});
  auto yesAssumed = [](int v) { return std::string(v == 1 ? "Yes" : v == 2 ? "Assumed" : "No"); };
  if (LinkModelOf(st.samplerType).truncatesSamples && (key.samples[0].truncated == 1 || key.samples[1].truncated == 1))
    out.Add({{17, "Stereo Voice:"}, {9, yesAssumed(key.stereoVoice)}, {27, "Stereo Voice Truncation:"}, {15, yesAssumed(key.stereoTruncation)}});
  else
    out.Add({{17, "Stereo Voice:"}, {9, yesAssumed(key.stereoVoice)}});
  out.Add({{17, "Crossfade:"}, {15, CrossfadeName(key.crossfadeMode)}});
  const int top = key.voiceOnTop == 1 ? 1 : 0;
  out.Add({{75, Format("%s Voice on top of %s Voice", GetParameterValueName(2 + top).c_str(), GetParameterValueName(3 - top).c_str())}});
  out.Blank();
  out.Add({{79, "..VOICE AND SAMPLE DETAILS : See Next Page....................................."}});
  out.Blank();
  AddVoice(ctx, out, st, key, 0);
  AddVoice(ctx, out, st, key, 1);
  ChooseFromList(ctx, screen, title);
  return PopEventObject(ctx, screen, depth);
}

} // namespace qorv
