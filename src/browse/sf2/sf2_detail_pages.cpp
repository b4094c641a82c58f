/*
 * Builds and shows the detail pages of a SoundFont 2 bank, sample, preset or instrument. The four
 * Show functions share one path: find the list screen that holds the selection, fetch the names
 * for the title, turn the selected line into an index, copy the record found there, and give
 * ShowDetailPage a callback that adds the rows. The records come from the Sf2FileContext attached
 * to the list screen, which is only read here. Failed results leave through EndSf2Page; a missing
 * selection, a corrupt item and a finished page leave through ClearedSf2Screen.
 */
#include "browse/sf2/sf2_detail_pages.h"

#include <array>
#include <string>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "browse/detail_frame.h"
#include "browse/sf2/sf2_lists.h"
#include "browse/sf2/sf2_owners.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "samplers/sf2/sf2_lookups.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// FindSf2Selection takes the accepted screen types as a list, hence arrays of one element, one for
// each kind of page.
constexpr std::array<std::int32_t, 1> kSf2FileList{kSf2FileScreen};
constexpr std::array<std::int32_t, 1> kSf2SampleList{kSf2SampleScreen};
constexpr std::array<std::int32_t, 1> kSf2PresetList{kSf2PresetScreen};
constexpr std::array<std::int32_t, 1> kSf2InstrumentList{kSf2InstrumentScreen};

// Common exit for a failed result. FinishDetailScreen may leave another screen current, so callers
// must return its result and not their old pointer.
EventObject* EndSf2Page(CallContext& ctx, EventObject* current, int* depth, const ResultRecord& r,
                        FlowOutcome* status) {
  return FinishDetailScreen(ctx, current, depth, r, kDetailNothing, status);
}

// Zeroes the key so that the caller does not find the old keystroke still on the screen. A null
// screen is passed through.
EventObject* ClearedSf2Screen(EventObject* current) {
  if (current != nullptr) current->key = 0;
  return current;
}

// A value field of `width` columns broken at blanks: every line shown, the
// first under the label.
void AddWrappedSf2Row(CallContext& ctx, DetailLines& l, const std::string& label, const std::string& text) {
  int lines = 0;
  std::string part;
  // This first call is made for the line count; its text is fetched again in the loop.
  GetWordWrappedLine(ctx, 1, 52, text, part, &lines);
  // The lower bound of 1 keeps a row for an empty text, so its label still appears. A text that
  // breaks into three lines gives three rows, the label on the first and blanks before the other
  // two.
  for (int n = 1; n <= std::max(lines, 1); ++n) {
    GetWordWrappedLine(ctx, n, 52, text, part);
    l.Add(26, n == 1 ? label : "", 52, part);
  }
}

// The name function is given the key counted from MIDI key 21, so key 60 is passed as 39 and a key
// below 21 as a negative number.
std::string Sf2PageNote(CallContext& ctx, int midiKey) {
  std::string text;
  FormatNoteName(ctx, midiKey - 21, &text);
  return text;
}

} // namespace

// The text is empty with a good result when the type has no partner. A link that finds no sample
// is a failure instead, and ShowSf2SampleDetails then shows no page.
ResultRecord DescribeSf2SamplePartner(CallContext& ctx, const Sf2Bank& bank, const Sf2Sample& s, std::string& out) {
  out.clear();
  if (s.sampleType < 2 || s.sampleType > 4) return InitResultRecord();
  Sf2Sample partner;
  ResultRecord r = FindSf2Sample(ctx, bank.samples, s.link, partner);
  if (!r.ok()) return r;
  out = "Sample " + FormatZeroPaddedNumber(ctx, partner.number, 3);
  // A linked sample is not half of a left and right pair, so the stereo check does not apply to
  // it.
  if (s.sampleType == 4) return r;
  int pair = 0;
  if (!(r = CheckSf2StereoPair(ctx, s, partner, &pair)).ok()) return r;
  // Only pair value 2 counts as a proper pair. A mismatch is marked in the text and is not an
  // error, so the page still opens.
  if (pair != 2) out += "  (*but incompatible with other channel)";
  return r;
}

// The number of rows up to the loop parameters is the same for each kind of sample: branches with
// less to say add blank rows. Keep that balance when adding a row to one branch.
void BuildSf2SampleDetailLines(CallContext& ctx, DetailLines& l, const Sf2Sample& s, const Sf2InfoHeader& header,
                        const std::string& partner) {
  const std::uint32_t frames = s.end - s.start;
  // A 24 bit bank keeps the extra 8 bits of each point in a separate chunk, so a nonzero size of
  // that chunk means 3 bytes per point. For 44100 points the size row shows 86 Kb at 2 bytes and
  // 129 Kb at 3, rounded down.
  const std::uint32_t bytes = header.sample24Size == 0 ? 2u : 3u;
  l.Heading("..GENERAL PARAMETERS");
  l.Add(25, "Sample:", 54, Format("%s  -  %s", FormatZeroPaddedNumber(ctx, s.number, 3).c_str(), s.name.c_str()));
  l.Add(25, "Sample Rate:", 30, Format("%u Hz", s.rate));
  l.Add(25, "Sample Length:", 30, FormatSf2Duration(s, 999999));
  l.Add(25, "Sample Size:", 40, Format("%u Kb  (%s sample points)", frames * bytes / 1024, Format("%u", frames).c_str()));
  l.Add(25, "Original Key:", 10, Sf2PageNote(ctx, s.rootKey));
  l.Add(25, "Pitch Correction:", 30, Format("%d Cents", s.correction));
  l.Add(25, "Resolution:", 40,
        header.sample24Size == 0 ? "16 bit raw linear audio data" : "24 bit raw linear audio data");
  l.Add(25, "Audio Source:", 30, s.romFlag == 1 ? "Internal ROM" : "Audio in SoundFont2 file");
  // Status 98 samples reach this page on purpose; ShowSf2SampleDetails lets them through so that
  // this warning can be read.
  if (s.status == 98) {
    // With -1 here the warning is worded for the sample itself, otherwise for the zone it was
    // reached through.
    if (s.zoneRefs[2] == -1)
      l.Add(25, "Warning:", 45, "This sample is too small ! [errorcode 98]");
    else
      l.Add(25, "Warning:", 54, "In this zone the sample is too small ! [errorcode 98]");
  } else {
    // Stands in for the warning row, so the headings below do not move.
    l.Add(79, "");
  }
  l.Heading("..CHANNEL PARAMETERS");
  // Types 2 and 3 name the opposite side in the label, because the partner of a right sample is
  // the left one and the other way round. Values other than 2, 3 and 4 are shown as mono.
  switch (s.sampleType) {
  case 2:
    l.Add(25, "Channel:", 40, "RIGHT Channel of Stereo Sample");
    l.Add(25, "Left Channel:", 54, partner);
    break;
  case 3:
    l.Add(25, "Channel:", 40, "LEFT Channel of Stereo Sample");
    l.Add(25, "Right Channel:", 54, partner);
    break;
  case 4:
    l.Add(25, "Channel:", 40, "LINKED circular sample");
    l.Add(25, "Linked Sample:", 54, partner);
    break;
  default:
    l.Add(25, "Channel:", 40, "MONO Sample");
    // Takes the place of the partner row of the other branches.
    l.Add(25, "");
    break;
  }
  l.Add(25, "");
  l.Heading("..LOOP PARAMETERS");
  l.Add(25, "Loop Start:", 30, Format("%d (sample points)", s.loopStart));
  // The length is derived from the two loop points: a start of 1000 and an end of 5000 give 4000.
  l.Add(25, "Loop Length:", 30, Format("%d (sample points)", s.loopEnd - s.loopStart));
  // One nonzero shortfall of the three is enough, but the remark also needs a zone that plays the
  // loop; without one the mismatch has no effect to report.
  const bool shortLoop = s.zoneShortfall[0] != 0 || s.zoneShortfall[1] != 0 || s.zoneShortfall[2] != 0;
  if (shortLoop && s.zoneLoopPlayed == 1)
    l.Add(79, "(Some instruments using this sample have incompatible loop settings !)");
}

// Name, version, resolution, sizes and counts are always listed. The descriptive texts get a row
// only when the file supplies them, so the page length varies from bank to bank.
void BuildSf2BankDetailLines(CallContext& ctx, DetailLines& l, const Sf2InfoHeader& h) {
  AddWrappedSf2Row(ctx, l, "Bank Name:", h.name);
  l.Add(26, "");
  // The minor version is printed without padding: major 2 and minor 4 give 2.4.
  l.Add(26, "SoundFont Version:", 52, Format("%d.%d", h.versionMajor, h.versionMinor));
  if (!h.creationDate.empty()) AddWrappedSf2Row(ctx, l, "Created:", h.creationDate);
  // A header without a file name has no location to describe, so the row is left out.
  if (!h.location.name.empty()) {
    DetailTextRecord text;
    DescribeLocation(ctx, h.location, &text);
    AddWrappedSf2Row(ctx, l, "Filename:", text.taggedName);
  }
  if (!h.engineers.empty()) AddWrappedSf2Row(ctx, l, "Designed by:", h.engineers);
  if (!h.copyright.empty()) AddWrappedSf2Row(ctx, l, "Copyright:", h.copyright);
  if (!h.engine.empty()) AddWrappedSf2Row(ctx, l, "Sound Engine:", h.engine);
  l.Add(26, "Sample Resolution:", 52, h.sample24Size == 0 ? "16 Bit" : "24 Bit");
  l.Add(26, "");
  l.Add(26, "Total Sample Size:", 52, Format("%u Bytes", h.sampleChunksSize));
  l.Add(26, "Number of Presets:", 52, Format("%d", h.presetCount));
  l.Add(26, "Number of Instruments:", 52, Format("%d", h.instrumentCount));
  l.Add(26, "Number of Samples:", 52, Format("%d", h.sampleCount));
  l.Add(26, "");
  // From here a row holds two label and value pairs, preset figures on the left and instrument
  // figures on the right. The widths 26, 10, 26 and 10 add up to 72, within the 78 columns of the
  // single rows above.
  l.Add(26, "No of Preset Zones:", 10, Format("%d", h.presetZoneCount), 26, "Instrument Zones:", 10,
        Format("%d", h.instrumentZoneCount));
  l.Add(26, "No of Preset Generators:", 10, Format("%d", h.presetGeneratorCount), 26, "Instrument Generators:",
        10, Format("%d", h.instrumentGeneratorCount));
  l.Add(26, "No of Preset Modulators:", 10, Format("%d", h.presetModulatorCount), 26, "Instrument Modulators",
        10, Format("%d", h.instrumentModulatorCount));
}

EventObject* ShowSf2BankDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  // Set first, so that only the paths that show no page need to change it. The pointer may be
  // null, as in the other Show functions.
  if (status != nullptr) *status = kDetailShown;
  EventObject* overview = FindSf2Selection(ctx, current, kSf2FileList, 902, 1, nullptr);
  if (overview == nullptr) {
    if (status != nullptr) *status = kDetailNothing;
    return ClearedSf2Screen(current);
  }
  std::string noun, objectText, shortName;
  ResultRecord r = GetSf2ScreenNoun(ctx, overview, noun, &objectText);
  if (r.ok()) r = GetSf2SamplerName(ctx, 0, shortName);
  if (!r.ok()) return EndSf2Page(ctx, current, depth, r, status);
  const Sf2FileContext* held = Sf2ContextOf(*overview);
  // A missing context and a missing selection both become -1 and end in the same error, so held is
  // not null once the check below has passed.
  const int at = held == nullptr ? -1 : SelectedSf2Item(*overview, held->files.size());
  if (at < 0)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(kSf2DetailLineNoFile), status);
  // A copy, so the title and rows do not depend on the overview's file list while the page is up.
  const Sf2InfoHeader h = held->files[static_cast<std::size_t>(at)].header;
  // Only status 99 is a readable bank. The notice takes the place of the page, and the outcome
  // stays kDetailShown.
  if (h.status != 99) {
    ShowCorruptItemNotice(ctx, current, depth, Format("The selected %s file is corrupt.", objectText.c_str()),
                          Format("It is not possible to show details of this %s file.", objectText.c_str()));
    return ClearedSf2Screen(current);
  }
  const std::string title =
      Format("%s BANK DETAILS %s", shortName.c_str(), Sf2TitleName(ctx, h.name).c_str());
  // The callback refers to locals of this function, so it must not be kept after ShowDetailPage
  // returns. The same holds for the other pages.
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& l) { BuildSf2BankDetailLines(ctx, l, h); });
  return ClearedSf2Screen(current);
}

EventObject* ShowSf2SampleDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  Sf2SampleList samples;
  Sf2SampleListOwner found;
  // Gathers the samples behind the lines of the list. The selected line is an index into this
  // result and not into the samples of the bank, since a list need not show the whole bank.
  ResultRecord r = CollectSf2SelectedSamples(ctx, current, samples, found);
  if (!r.ok()) return EndSf2Page(ctx, current, depth, r, status);
  EventObject* list = FindSf2Selection(ctx, current, kSf2SampleList, 898, 1, nullptr);
  if (list == nullptr) {
    if (status != nullptr) *status = kDetailNothing;
    return ClearedSf2Screen(current);
  }
  std::string noun, objectText, shortName;
  r = GetSf2ScreenNoun(ctx, list, noun, &objectText);
  if (r.ok()) r = GetSf2SamplerName(ctx, 0, shortName);
  if (!r.ok()) return EndSf2Page(ctx, current, depth, r, status);
  const Sf2FileContext* held = Sf2ContextOf(*list);
  if (held == nullptr)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(kSf2DetailSampleListNoBank), status);
  // Line and sample are matched by position alone. With differing counts the index could pick
  // another sample than the one marked, so no page is shown.
  if (static_cast<int>(samples.size()) != list->lineCount)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(899, 'F',
                                 Format("Inconsistency error. Number of items differs from actual number of %s.",
                                        objectText.c_str())),
                      status);
  const int at = SelectedSf2Item(*list, samples.size());
  if (at < 0)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(kSf2DetailLineNoSample), status);
  const Sf2Sample s = samples[static_cast<std::size_t>(at)];
  // Unlike the other pages this one also accepts status 98, a sample that is too small but can
  // still be described.
  if (s.status != 99 && s.status != 98) {
    ShowCorruptItemNotice(ctx, current, depth, objectText);
    return ClearedSf2Screen(current);
  }
  std::string partner;
  // The partner is looked up in the whole bank, because it need not be among the samples listed on
  // the screen.
  if (!(r = DescribeSf2SamplePartner(ctx, held->bank, s, partner)).ok()) return EndSf2Page(ctx, current, depth, r, status);
  const Sf2InfoHeader header = held->bank.header;
  const std::string title =
      Format("%s SAMPLE DETAILS %s: SAMPLE %s", shortName.c_str(), Sf2TitleName(ctx, header.name).c_str(),
             FormatZeroPaddedNumber(ctx, s.number, 3).c_str());
  current = ShowDetailPage(ctx, current, depth, title,
                           [&](DetailLines& l) { BuildSf2SampleDetailLines(ctx, l, s, header, partner); });
  return ClearedSf2Screen(current);
}

EventObject* ShowSf2PresetDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  EventObject* list = FindSf2Selection(ctx, current, kSf2PresetList, 904, 1, nullptr);
  if (list == nullptr) {
    if (status != nullptr) *status = kDetailNothing;
    return ClearedSf2Screen(current);
  }
  std::string noun, shortName;
  ResultRecord r = GetSf2ScreenNoun(ctx, list, noun, nullptr);
  if (r.ok()) r = GetSf2SamplerName(ctx, 0, shortName);
  if (!r.ok()) return EndSf2Page(ctx, current, depth, r, status);
  const Sf2FileContext* held = Sf2ContextOf(*list);
  // Presets are indexed straight in the bank, with no gathering step as for samples and
  // instruments. This holds only while the preset list shows the presets in the order of the bank.
  const int at = held == nullptr ? -1 : SelectedSf2Item(*list, held->bank.presets.size());
  if (at < 0)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(kSf2DetailLineNoPreset), status);
  const Sf2Preset p = held->bank.presets[static_cast<std::size_t>(at)];
  if (p.status != 99) {
    ShowCorruptItemNotice(ctx, current, depth, noun);
    return ClearedSf2Screen(current);
  }
  const std::string number = FormatZeroPaddedNumber(ctx, p.number, 3);
  const std::string title = Format("%s PRESET DETAILS %s: PRESET %s", shortName.c_str(),
                                   Sf2TitleName(ctx, held->bank.header.name).c_str(), number.c_str());
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(25, "Preset Number:", 35, number);
    l.Add(25, "Preset Name:", 35, p.name);
    l.Add(25, "");
    // Preset and bank number together are the MIDI address of the preset; they are separate from
    // the number in the title and the first row.
    l.Add(25, "MIDI Preset Number:", 35, FormatZeroPaddedNumber(ctx, p.presetNumber, 3));
    l.Add(25, "MIDI Bank Number:", 35, FormatZeroPaddedNumber(ctx, p.bankNumber, 3));
    l.Add(25, "");
    l.Add(25, "Number Of Zones:", 35, Format("%d", p.zoneCount));
    l.Add(25, "");
    l.Add(25, "Includes Global Zone:", 35, p.hasGlobalZone == 1 ? "Yes" : "No");
  });
  return ClearedSf2Screen(current);
}

EventObject* ShowSf2InstrumentDetails(CallContext& ctx, EventObject* current, int* depth, FlowOutcome* status) {
  if (status != nullptr) *status = kDetailShown;
  Sf2InstrumentList shown;
  Sf2InstrumentListOwner found;
  // Used here to fill the list of instruments behind the lines of the screen, which the selected
  // line then indexes.
  ResultRecord r = ShowSf2ItemDetails(ctx, current, shown, found);
  if (!r.ok()) return EndSf2Page(ctx, current, depth, r, status);
  EventObject* list = FindSf2Selection(ctx, current, kSf2InstrumentList, 906, 1, nullptr);
  if (list == nullptr) {
    if (status != nullptr) *status = kDetailNothing;
    return ClearedSf2Screen(current);
  }
  std::string noun, shortName;
  r = GetSf2ScreenNoun(ctx, list, noun, nullptr);
  if (r.ok()) r = GetSf2SamplerName(ctx, 0, shortName);
  if (!r.ok()) return EndSf2Page(ctx, current, depth, r, status);
  const Sf2FileContext* held = Sf2ContextOf(*list);
  // The context supplies only the bank name for the title, so a missing one gives an empty name
  // and not an error, unlike on the other pages.
  const std::string bankName = held == nullptr ? std::string() : held->bank.header.name;
  // Guards the match by position: a differing count would let the index below name the wrong
  // instrument.
  if (static_cast<int>(shown.size()) != list->lineCount)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(907, 'F', "Inconsistency error. Number of menu items differs from number of instruments."),
                      status);
  const int at = SelectedSf2Item(*list, shown.size());
  if (at < 0)
    return EndSf2Page(ctx, current, depth,
                      MakeResult(kSf2DetailLineNoInstrument), status);
  const Sf2Instrument i = shown[static_cast<std::size_t>(at)];
  if (i.status != 99) {
    ShowCorruptItemNotice(ctx, current, depth, noun);
    return ClearedSf2Screen(current);
  }
  const std::string number = FormatZeroPaddedNumber(ctx, i.number, 3);
  const std::string title = Format("%s INSTRUMENT DETAILS %s: INSTRUMENT %s", shortName.c_str(),
                                   Sf2TitleName(ctx, bankName).c_str(), number.c_str());
  current = ShowDetailPage(ctx, current, depth, title, [&](DetailLines& l) {
    l.Add(25, "Instrument Number:", 35, number);
    l.Add(25, "Instrument Name:", 35, i.name);
    l.Add(25, "");
    l.Add(25, "Number Of Zones:", 35, Format("%d", i.zoneCount));
    l.Add(25, "");
    l.Add(25, "Includes Global Zone:", 35, i.hasGlobalZone == 1 ? "Yes" : "No");
  });
  return ClearedSf2Screen(current);
}

} // namespace qorv
