/*
 * Turns the presets, voices or samples behind a screen into its text lines. Each builder collects
 * the records, keeps the bank on the screen where it belongs there, fills one line per record and
 * closes with the line and column counts. Damaged records keep their line, so line i stays record
 * i, which code that maps selections back to records depends on. One set of builders serves the
 * SP-12 and other samplers: the traits of the sampler type choose the wording and tell which
 * meaning a numbered parameter has.
 */
#include "browse/sub_item_lines.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "records/bank_record.h"
#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "browse/bank_item_traits.h"
#include "browse/sub_items.h"
#include "base/format.h"
#include "catalogue/display_names.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/voice_sample_lists.h"
#include "prefs/preference_tables.h"
#include "samplers/sp12/sp12_names.h"
#include "screen/display_name_lists.h"
#include "screen/event_object.h"

namespace qorv {
namespace {


std::string Digits(CallContext& ctx, int value, int width) { return FormatZeroPaddedNumber(ctx, value, width); }
std::string Cut(CallContext& ctx, const std::string& text, int width) { return FitTextToWidth(ctx, text, width, 0, 0); }
// A status shown as the signed character it is stored in.
int StatusCode(std::uint8_t status) { return static_cast<std::int8_t>(status); }

// The outcome goes to r, overwriting what it held, so callers must test r before they use the
// name.
std::string LongName(CallContext& ctx, SamplerType samplerType, ResultRecord& r) {
  std::string name;
  r = GetSamplerTypeName(ctx, samplerType,
                         {.wording = {.form = kLongName, .caseMode = kFirstCapital,
                                      .keepPunctuation = kKeepPunctuation}},
                         nullptr, &name, nullptr);
  return name;
}

// The i-th line (0-based) of the screen, made fresh.
ScreenLine& LineAt(EventObject& screen, int i) {
  // The list grows on demand, and a line left from an earlier build is reset before use. The
  // returned reference holds until the next call, which may move the lines when it grows the list.
  if (static_cast<std::size_t>(i) >= screen.lines.size()) screen.lines.resize(static_cast<std::size_t>(i) + 1);
  ScreenLine& line = screen.lines[static_cast<std::size_t>(i)];
  InitScreenLine(line);
  line.number = i + 1;
  line.lineNumber = i + 1;
  line.ownerType = screen.type;
  line.selected = 0;
  return line;
}

// Cuts off lines left over from a longer earlier list: 40 old lines and 12 new ones leave 12. At
// least one line remains even for 0, and lineCount then says 1, so the builders return their "not
// found" results before coming here.
void Finish(EventObject& screen, int lines, int columns) {
  screen.lines.resize(static_cast<std::size_t>(std::max(lines, 1)));
  screen.lineCount = static_cast<std::int32_t>(screen.lines.size());
  screen.columnCount = columns;
}

// The list's names made unique, for the SP-12 lists.
template <class Records>
ResultRecord UniqueNames(CallContext& ctx, const Records& records, int width, DisplayNameList& names) {
  // Builds one node per record in record order, because callers read names[i] for record i.
  names.clear();
  for (const auto& item : records) {
    DisplayNameNode node = NewNameNode(ctx);
    ResultRecord r = InitNameNode(ctx, item.name, node);
    if (!r.ok()) return r;
    names.push_back(node);
  }
  if (names.empty()) return InitResultRecord();
  // A copy, so that the width and extension settings of this list leave the preference itself
  // alone.
  NameDisplaySettings settings = PrefTables().FileNameDisplay;
  settings.MaxSize = width;
  settings.IgnoreExtension = 0;
  settings.ShowExtension = 0;
  return MakeUniqueDisplayNames(ctx, 1, settings, &names, nullptr, {});
}

// "%d", or "%dK" from 100000 on, right-aligned in 5.
std::string CountText(CallContext& ctx, int value) {
  // 99999 still fits the five places as it is; 100000 becomes 97K, since K stands for 1024 and the
  // rest is dropped.
  return RightAligned(ctx, value < 100000 ? Format("%d", value) : Format("%dK", value / 1024), 5);
}

// Numbers come from the file: one outside its range shows "Unknown".
std::string Sp12Name(CallContext& ctx, int kind, int number, ResultRecord& r) {
  r = InitResultRecord();
  return Sp12ItemNameOrUnknown(ctx, kind, number);
}

// Duration in ms; a rate of 0 has none.
long long Milliseconds(long long points, int rate) {
  // The product is formed as a double, so long sounds do not overflow, and fractions are cut off:
  // 1000 points at 44100 Hz give 22.
  return rate > 0 ? static_cast<long long>(static_cast<double>(points) * 1000.0 / rate) : 0;
}

// Fills two columns and leaves the others as LineAt made them. Status 255 shows as -1.
void PutCorrupt(ScreenLine& line, std::uint8_t status) {
  line.columns[0] = "-CORRUPT-";
  line.columns[1] = Format("Error: %d", StatusCode(status));
}

} // namespace

ResultRecord BuildPresetListLines(CallContext& ctx, EventObject* screen, int*, int definedSongs, int waitMode) {
  std::vector<BankPreset> presets;
  BankRecord bank;
  int count = 0;
  SamplerType type = kSamplerNone;
  ResultRecord r = CollectSelectedPresets(ctx, screen, waitMode, nullptr, definedSongs,
                                          {.presets = &presets, .bank = &bank, .count = &count, .samplerType = &type});
  if (!r.ok()) return r;
  // Read before the bank is moved to the screen a few lines down, because the local record cannot
  // be relied on afterwards.
  const int samplerCode = bank.samplerCode;
  const bool songs = BankItemTraitsOf(type).songsAndSounds;
  screen->source.bank.Set(std::move(bank));
  const std::string name = LongName(ctx, type, r);
  if (!r.ok()) return r;
  if (count <= 0 || presets.empty())
    return MakeResult(240, 'E', Format("No %s%s %s found.", definedSongs == 1 ? "defined " : "", name.c_str(),
                                       songs ? "songs" : "presets"));
  DisplayNameList names;
  if (songs) {
    r = UniqueNames(ctx, presets, 20, names);
    if (!r.ok()) return r;
  }
  const int lines = static_cast<int>(presets.size());
  for (int i = 0; i < lines; ++i) {
    const BankPreset& p = presets[static_cast<std::size_t>(i)];
    ScreenLine& line = LineAt(*screen, i);
    if (songs) {
      line.text = names[static_cast<std::size_t>(i)].displayName;
      if (p.status != kStatusValid) {
        PutCorrupt(line, p.status);
        continue;
      }
      const std::string songName = Sp12Name(ctx, 1, p.number, r);
      if (!r.ok()) return r;
      // -1 marks a song without content. It is tested first so that the marker is not printed as a
      // count.
      const int steps = p.params[41];
      if (steps == -1) {
        line.columns[0] = "(empty)";
        line.columns[1] = "N/A";
        line.columns[2] = "N/A";
      } else {
        line.columns[0] = "#Stp:" + CountText(ctx, steps);
        line.columns[1] = "#Segm:" + RightAligned(ctx, p.params[42] == -1 ? "0" : Format("%d", p.params[42]), 3);
        // The tempo is held in tenths: 1205 shows as 120.5.
        line.columns[2] = Format("BPM: %d.%d", p.params[23] / 10, p.params[23] % 10);
      }
      line.columns[3] = Cut(ctx, songName, 10);
      continue;
    }
    line.text = Format("P%s  %s", Digits(ctx, p.number, 2).c_str(), p.name.c_str());
    if (p.status != kStatusValid) {
      PutCorrupt(line, p.status);
      continue;
    }
    // The same slot 42 that counts segments in a song counts voices in a preset, so slot numbers
    // must be read together with the sampler type.
    line.columns[0] = Format("#Voice:%d", p.params[42]);
    line.columns[1] = p.params[24] == 1 ? "Arpeg on" : "Arpeg off";
    int low = -1, high = -1;
    for (const BankVoiceGroup& g : p.voiceGroups) {
      // 255 in both places means that the area has neither a first nor a second voice, so its keys
      // do not count towards the range.
      if (g.values[5] == 255 && g.values[6] == 255) continue;
      // -1 means no area so far; a plain minimum would keep it for good. Areas 36 to 60 and 48 to
      // 84 give 36 to 84.
      low = low < 0 ? g.values[0] : std::min(low, g.values[0]);
      high = std::max(high, g.values[1]);
    }
    line.columns[2] = low < 0 ? std::string("(no keys)") : NoteName(ctx, low) + "->" + NoteName(ctx, high);
    if (samplerCode == 5) {
      // The value comes from the bank, so it is held to the two settings that have a label: 7
      // would show as 1.
      line.columns[3] = "MIDI:" + GetParameterValueLabel(16, std::clamp(p.params[16], 0, 1));
    } else if (p.params[39] <= 0) {
      line.columns[3] = "(no stack)";
    } else {
      // The stack's end is found by position and kept within the list. Position 3 with a stack of
      // 2 ends at position 5, but in a list of five presets at position 4. The number shown is
      // read from that record.
      const std::size_t to = std::min(static_cast<std::size_t>(i) + static_cast<std::size_t>(p.params[39]),
                                      presets.size() - 1);
      line.columns[3] = Format("P%s -> P%s", Digits(ctx, p.number, 2).c_str(), Digits(ctx, presets[to].number, 2).c_str());
    }
  }
  Finish(*screen, lines, 4);
  return InitResultRecord();
}

// kind is 0 for sounds, 1 for segments and 2 for mixes, and matters for samplers with songs and
// sounds. level tells what the voices were taken from: a whole bank, or a smaller part such as a
// key area.
ResultRecord BuildVoiceListLines(CallContext& ctx, EventObject* screen, int*, int inUse, int waitMode, int kind) {
  std::vector<BankVoice> voices;
  BankRecord bank;
  BankPreset preset;
  BankVoiceGroup area;
  int count = 0, level = 0, sp12 = 0;
  SamplerType type = kSamplerNone;
  ResultRecord r = BuildSubItemList(ctx, screen, waitMode, nullptr, inUse, kind,
                                    {.voices = &voices,
                                     .sp12 = &sp12,
                                     .level = &level,
                                     .bank = &bank,
                                     .preset = &preset,
                                     .area = &area,
                                     .count = &count,
                                     .samplerType = &type});
  if (!r.ok()) return r;
  // Kept on the screen just for lists of a whole bank. It is a copy.
  if (level == kItemsOfBank) screen->source.bank.Set(bank);
  const std::string name = LongName(ctx, type, r);
  const BankItemTraits& items = BankItemTraitsOf(type);
  const bool sounds = items.songsAndSounds;
  if (!r.ok()) return r;
  // Never more lines than records.
  count = std::min<int>(count, static_cast<int>(voices.size()));
  if (count <= 0) {
    if (sounds && inUse == 1 && kind == 0)
      return MakeResult(kNoSoundsWithRamSamples, Format(kNoSoundsWithRamSamplesText, name.c_str()));
    if (sounds && inUse == 1 && kind == 1)
      return MakeResult(kNoDefinedSegments, Format(kNoDefinedSegmentsText, name.c_str()));
    const char* noun = !sounds ? "voice" : kind == 0 ? "sound" : kind == 1 ? "segment" : "mix";
    return MakeResult(kNoSubItemsFound, Format(kNoSubItemsFoundText, name.c_str(), noun));
  }
  DisplayNameList names;
  r = UniqueNames(ctx, voices, sounds && kind == 2 ? 10 : 20, names);
  if (!r.ok()) return r;
  for (int i = 0; i < count; ++i) {
    const BankVoice& v = voices[static_cast<std::size_t>(i)];
    ScreenLine& line = LineAt(*screen, i);
    // Where voices hold their own samples, a record with the short status still has settings to
    // show and is listed as usual.
    const bool valid = v.status == kStatusValid ||
                       (items.voicesHoldSamples && v.status == kStatusShort);
    if (sounds) {
      line.text = names[static_cast<std::size_t>(i)].displayName;
      if (!valid) {
        PutCorrupt(line, v.status);
        continue;
      }
      if (kind == 2) {
        std::string same;
        int flagged = 0;
        // Eight flags from slot 36 on tell which mixes equal this one. The mix itself is skipped,
        // so 7 means all others. For mix number 0 with flags in slots 37 and 39 the text names
        // mixes 2 and 4, since numbers are shown from 1.
        for (int m = 0; m < 8; ++m) {
          if (m == v.number || v.params[static_cast<std::size_t>(36 + m)] != 1) continue;
          same += (flagged++ == 0 ? "" : ", ") + Format("%d", m + 1);
        }
        line.columns[0] = flagged == 0 ? "(uniquely defined mix)"
                          : flagged >= 7 ? "(identical to all other mixes)"
                                         : Format("(identical to mixes %s)", same.c_str());
        continue;
      }
      // The name look-up has its own kinds, 2 for sounds and 0 for segments, so the list's kind is
      // translated.
      const std::string itemName = Sp12Name(ctx, kind == 0 ? 2 : 0, v.number, r);
      if (!r.ok()) return r;
      if (kind == 0) {
        if (v.params[45] == -1) {
          line.columns[0] = "(empty)";
          line.columns[1] = "0 ms";
        } else {
          line.columns[0] = (v.sample.romFlag != 0 ? " ROM S" : "*RAM S") + Digits(ctx, v.params[45], 2);
          if (IsUsableSample(v.sample)) {
            // In 64 bits: a long sound would overflow 32.
            const long long ms = v.sample.rate > 0 ? static_cast<long long>(v.sample.end) * 1000 / v.sample.rate : 0;
            line.columns[1] = Format("%lld ms", ms);
          } else {
            line.columns[1] = "  (invalid";
            line.columns[2] = "sample)";
          }
        }
        // The text for an invalid sample runs over columns 1 and 2, so the tuning or decay goes in
        // just when column 2 is still free. Empty sounds get it too.
        if (line.columns[2].empty()) {
          if (v.params[35] == 0) {
            // 16 is the centre of the tuning: 13 shows as -3, 16 as 0 and 20 as 4.
            const int t = v.params[17];
            line.columns[2] = "Tuned:" + RightAligned(ctx, t < 16 ? Format("-%d", 16 - t) : Format("%d", t - 16), 3);
          } else {
            line.columns[2] = "Decay: " + RightAligned(ctx, Format("%d", v.params[2]), 2);
          }
        }
      } else if (v.params[45] == -1) {
        line.columns[0] = "(empty)";
        line.columns[1] = "N/A";
        line.columns[2] = "N/A";
      } else {
        line.columns[0] = "#Evt:" + CountText(ctx, v.params[45]);
        line.columns[1] = "Len: " + Digits(ctx, v.params[37], 2) + "/" + Digits(ctx, v.params[38], 2);
        line.columns[2] = "Ts: " + Digits(ctx, v.params[36], 2) + "/" + Digits(ctx, v.params[35], 2);
      }
      line.columns[3] = Cut(ctx, itemName, 10);
      continue;
    }
    if (items.namedVoicesWithLfo)
      line.text = Format("V%s %s", Digits(ctx, v.number, 3).c_str(), v.name.c_str());
    else
      line.text = Format("VOICE %s-%s", Digits(ctx, v.number, 3).c_str(), LeftAligned(ctx, preset.name, 10).c_str());
    if (!valid) {
      PutCorrupt(line, v.status);
      continue;
    }
    if (level == kItemsOfKeyArea) {
      // Slot 5 of the key area holds the number of its first voice; a voice with another number is
      // shown as the second.
      line.columns[0] = v.number == area.values[5] ? "  PRI" : "  SEC";
    } else if (items.namedVoicesWithLfo) {
      line.columns[0] = v.params[13] > 0 || v.params[14] > 0 || v.params[15] > 0 ? "LFO: On" : "LFO: Off";
    } else if (v.params[34] == 0) {
      line.columns[0] = " No chorus";
    } else {
      line.columns[0] = v.params[33] < 10 ? Format(" Chorus 0%d", v.params[33]) : Format(" Chorus %d", v.params[33]);
    }
    line.columns[1] = "F:" + Digits(ctx, v.params[35], 3) + " Q:" + Digits(ctx, v.params[36], 2);
    line.columns[2] = Format("SAMPLE %d", v.params[45]);
    line.columns[3] =
        items.namedVoicesWithLfo ? Format("Attn:%ddB", v.params[43]) : "Orig: " + NoteName(ctx, v.params[44]);
  }
  // Mixes fill a single column with their comparison text, the other lists use four.
  Finish(*screen, count, sounds && kind == 2 ? 1 : 4);
  return InitResultRecord();
}

ResultRecord BuildSampleListLines(CallContext& ctx, EventObject* screen, int*, int ramOnly, int waitMode) {
  std::vector<BankSample> samples;
  BankRecord bank;
  int count = 0, level = 0;
  SamplerType type = kSamplerNone;
  ResultRecord r = CollectSelectedSamples(
      ctx, screen, waitMode, 1, nullptr, ramOnly,
      {.samples = &samples, .level = &level, .bank = &bank, .count = &count, .samplerType = &type});
  if (!r.ok()) return r;
  // Copied out now, because the lines below need the name after the bank may have been moved to
  // the screen.
  const std::string bankName = bank.name;
  const BankRecord* held = &bank;
  // After the move held must point at the screen's bank, not at the emptied local one; the loop
  // look-up reads it.
  if (level == kItemsOfBank) held = &screen->source.bank.Set(std::move(bank));
  const std::string name = LongName(ctx, type, r);
  const BankItemTraits& items = BankItemTraitsOf(type);
  const bool sounds = items.songsAndSounds;
  if (!r.ok()) return r;
  count = std::min<int>(count, static_cast<int>(samples.size()));
  if (count <= 0)
    return MakeResult(236, 'E', Format("No %s %ss found.", name.c_str(),
                                       sounds && ramOnly == 1 ? "RAM sample" : "sample"));
  DisplayNameList names;
  if (sounds) {
    r = UniqueNames(ctx, samples, 20, names);
    if (!r.ok()) return r;
  }
  const int bytesPerPoint = items.bytesPerPoint;
  for (int i = 0; i < count; ++i) {
    const BankSample& s = samples[static_cast<std::size_t>(i)];
    ScreenLine& line = LineAt(*screen, i);
    line.text = sounds ? names[static_cast<std::size_t>(i)].displayName
                              : Format("SAMPLE %s-%s", Digits(ctx, s.number, 3).c_str(), Cut(ctx, bankName, 9).c_str());
    if (!IsUsableSample(s)) {
      PutCorrupt(line, s.status);
      continue;
    }
    if (sounds) {
      line.columns[0] = (s.romFlag != 0 ? " ROM S" : "*RAM S") + Digits(ctx, s.number, 2);
      // Here the end alone gives the length, while the branch for other samplers takes the end
      // minus the start.
      line.columns[1] = Format("%lld ms", Milliseconds(s.end, s.rate));
      line.columns[2] = s.sustainLoop == 1 ? "Loop ON" : "Loop OFF";
      line.columns[3] = Format("%d Hz", s.rate);
      continue;
    }
    const long long points = static_cast<long long>(s.end) - s.start;
    line.columns[0] = Format("%d Hz", s.rate);
    line.columns[1] = Format("%lld ms", Milliseconds(points, s.rate));
    // Whole units, rounded down: 30000 points of 2 bytes are 60000 bytes, shown as 58 Kb.
    line.columns[2] = Format("%llu Kb", static_cast<unsigned long long>(points * bytesPerPoint) / 1024);
    // A sample that voices hold loops in them: it is shown with the loop of
    // the voice whose settings it is played and extracted with.
    BankSample played = s;
    if (items.voicesHoldSamples && s.voiceSample == 0) {
      int found = 0;
      r = BuildVoiceSampleList(ctx, 0, *held, s, &played, &found, nullptr);
      if (!r.ok()) return r;
      // Without a matching voice the sample's own loop flags are used, whatever the look-up left
      // in played.
      if (found != 1) played = s;
    }
    line.columns[3] = played.sustainLoop == 1 || played.releaseLoop == 1 || played.forwardBackward == 1 ? "Loop ON"
                                                                                                       : "Loop OFF";
  }
  Finish(*screen, count, 4);
  return InitResultRecord();
}

} // namespace qorv
