/*
 * Builds and shows the page of one sample, reached by one of two routes. With a preset list up the
 * stack, the selections on the preset, key area and voice lists lead to a voice, and its sample
 * number to the sample; without one, the bank's sample list names it directly. Both routes end in
 * a sample pointer and a filled bank description, whose sampler code decides which switches the
 * page prints. Lookup errors end the flow before the page is built, while a null or corrupt sample
 * gets a notice in its place.
 */
#include "browse/emu3/emu3_sample_details.h"

#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/emu3/emu3_detail_frame.h"
#include "browse/emu3/emu3_value_names.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// A stored value other than 0 or 1 lies outside the OnOff set and reads "Off" as well.
std::string SampleSwitch(int value) { return EiiiValueName(EiiiNameSet::OnOff, value, "Off"); }

// The defaults stand for a channel that is not in use: "Not applicable" twice and no display note.
struct EiiiSampleLoopTexts {
  std::string start = "Not applicable";
  std::string length = "Not applicable";
  std::string display;
};

EiiiSampleLoopTexts EiiiLoopTexts(const EiiiSample& s, std::size_t channel) {
  EiiiSampleLoopTexts t;
  if (s.channelPresent[channel] == 0) return t;
  // Loop ends are byte offsets into 16-bit data, so half of them are sample points. A start of
  // 2000 and an end of 6000 with the flag at 0 give start 1000, length 2000 and "(2001 on
  // display)".
  const std::int64_t start = s.loopStart[channel];
  const std::int64_t end = s.loopEnd[channel];
  t.start = Format("%lld (sample point)", static_cast<long long>(start / 2));
  t.length = Format("%lld (sample points)", static_cast<long long>((end - start) / 2));
  // The loader has moved the loop ends one point on when the flag is set.
  if (s.loopEndFlag == 0) t.display = Format("(%lld on display)", static_cast<long long>((end - start + 2) / 2));
  return t;
}

// The sample of the voice selected below the preset list; *found null when
// the selections name none.
ResultRecord SampleOfSelectedVoice(CallContext& ctx, EventObject* current, EventObject* presetList,
                                   EiiiPageBank& info, const EiiiSample** found) {
  *found = nullptr;
  ResultRecord r = DescribeEiiiPageBank(ctx, presetList, info);
  if (!r.ok()) return r;
  const EiiiPreset* preset = SelectedEiiiPreset(*presetList, info.bank);
  // The key area list may be missing: the call then succeeds and areaList stays null. The voice
  // list is required, which is why voiceList is dereferenced below without a test of its own.
  EventObject* areaList = nullptr;
  r = FindEiiiPageList(ctx, current, kEiiiPageKeyAreaLists, 696, true, &areaList);
  if (!r.ok()) return r;
  EventObject* voiceList = nullptr;
  r = FindEiiiPageList(ctx, current, kEiiiPageVoiceLists, 697, false, &voiceList);
  if (!r.ok() || preset == nullptr) return r;
  const EiiiKeyRange* range = areaList != nullptr ? SelectedEiiiKeyRange(*areaList, *preset) : nullptr;
  // With a key area list on the stack, a selection without a range has to end here. Going on with
  // a null range would treat the voice list as one opened without key areas.
  if (areaList != nullptr && range == nullptr) return r;
  const EiiiVoice* voice = SelectedEiiiVoice(*voiceList, *preset, range);
  if (voice != nullptr) *found = FindEiiiSampleByNumber(*info.bank, voice->sampleNumber);
  return r;
}

} // namespace

void FillEiiiSamplePage(CallContext& ctx, EventObject& page, const EiiiSample& s, int samplerCode) {
  const bool left = s.channelPresent[0] != 0;
  const bool right = s.channelPresent[1] != 0;
  // One operand is widened to 64 bits before the subtraction, so the difference and the later sum
  // cannot overflow 32 bits. A channel not in use counts as 0 bytes whatever its stored start and
  // end.
  const std::int64_t leftBytes = left ? std::int64_t{s.end[0]} - s.start[0] : 0;
  const std::int64_t rightBytes = right ? std::int64_t{s.end[1]} - s.start[1] : 0;
  const std::int64_t bytes = leftBytes + rightBytes;
  std::string points = "(0 sample points)";
  std::string channels = "(no channels in use)";
  // A stereo point takes 2 bytes in each of two channels: twice 88200 bytes make 176400 / 4 =
  // 44100 points.
  if (left && right) {
    points = Format("(%lld stereo sample points)", static_cast<long long>(bytes / 4));
    channels = "(STEREO)";
  } else if (left || right) {
    points = Format("(%lld mono sample points)", static_cast<long long>(bytes / 2));
    channels = left ? "(only LEFT channel in use)" : "(only RIGHT channel in use)";
  }
  // The playing time is that of one channel, so stereo sizes are not added up; the right one
  // decides when it is in use.
  const std::int64_t lengthBytes = right ? rightBytes : leftBytes;
  // Bytes / 2 * 1000 / rate folds into bytes * 500 / rate: 88200 bytes at 44100 Hz give 1000 ms. A
  // rate of 0 or less gives 0 ms and avoids the division.
  const long long ms =
      s.sampleRate > 0 ? static_cast<long long>(static_cast<double>(lengthBytes) * 500.0 / s.sampleRate) : 0;

  DetailLines out(page);
  const auto blank = [&] { out.Add(25, " "); };
  out.Heading("..GENERAL PARAMETERS...........................................................");
  out.Add(25, "Sample Number:", 15, FormatZeroPaddedNumber(ctx, s.number, 3));
  out.Add(25, "Sample Name:", 30, s.name);
  out.Add(25, "Sample Rate:", 30, Format("%d Hz", s.sampleRate));
  out.Add(25, "Sample Size:", 15, Format("%lld Kb", static_cast<long long>(bytes / 1024)), 39, points);
  out.Add(25, "Sample Length:", 15, Format("%lld ms", ms), 39, channels);
  if (samplerCode != kEiiiCodeEsi) out.Add(25, "Backward Play Mode:", 30, SampleSwitch(s.backwardPlay));
  out.Add(25, "Compression:", 54, "No compression. 16-bit raw linear audio data.");
  // A short sample still gets its page. The note takes a row that is otherwise empty, so the loop
  // section does not move.
  if (s.status == kEiiiSampleShort)
    out.Add(25, "", 45, "This sample is too small ! [errorcode 98]");
  else
    out.Add(25, "");
  out.Heading("..LOOP PARAMETERS..............................................................");
  out.Add(25, "Forward Loop:", 30, SampleSwitch(s.forwardLoop));
  out.Add(25, "Release Loop:", 30, SampleSwitch(s.releaseLoop));
  if (samplerCode == kEiiiCodeEiii) out.Add(25, "Forw/Backw Loop:", 30, SampleSwitch(s.forwardBackwardLoop));
  const EiiiSampleLoopTexts l = EiiiLoopTexts(s, 0);
  const EiiiSampleLoopTexts r = EiiiLoopTexts(s, 1);
  blank();
  out.Add(25, "Left Loop Start:", 27, l.start);
  out.Add(25, "Left Loop Length:", 27, l.length, 26, l.display);
  blank();
  out.Add(25, "Right Loop Start:", 27, r.start);
  out.Add(25, "Right Loop Length:", 27, r.length, 26, r.display);
}

EventObject* ShowEiiiSampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  EventObject* presetList = nullptr;
  // A missing preset list is no error here but the sign to take the sample list route, so
  // presetList is tested apart from r.
  ResultRecord r = FindEiiiPageList(ctx, current, kEiiiPagePresetLists, 695, true, &presetList);
  EiiiPageBank info;
  const EiiiSample* sample = nullptr;
  if (r.ok() && presetList != nullptr) {
    r = SampleOfSelectedVoice(ctx, current, presetList, info, &sample);
  } else if (r.ok()) {
    EventObject* sampleList = nullptr;
    r = FindEiiiPageList(ctx, current, kEiiiPageSampleLists, 698, false, &sampleList);
    if (r.ok()) r = DescribeEiiiPageBank(ctx, sampleList, info);
    if (r.ok()) sample = SelectedEiiiSample(*sampleList, info.bank);
  }
  if (!r.ok()) return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
  // A selection that names no sample of the bank is refused as a corrupt one.
  if (sample == nullptr || (sample->status != kEiiiSampleValid && sample->status != kEiiiSampleShort)) {
    ShowCorruptItemNotice(ctx, current, depth, "sample");
    current->key = 0;
    return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
  }
  const std::string title = Format("%s SAMPLE DETAILS %s: SAMPLE %s", info.familyUpper.c_str(),
                                   info.bankUpper.c_str(), FormatZeroPaddedNumber(ctx, sample->number, 3).c_str());
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& lines) { FillEiiiSamplePage(ctx, lines.page(), *sample, info.samplerCode); });
  // ShowDetailPage can return null, so the key is cleared only when a screen came back.
  if (current != nullptr) current->key = 0;
  return FinishDetailScreen(ctx, current, depth, r, kDetailShown, status);
}

} // namespace qorv
