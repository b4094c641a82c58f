/*
 * Calls the EMULATOR-III list builders on hand-made screen stacks and compares the lines and
 * columns they write. A builder gets only its own screen and finds the bank through the preset
 * list below it, while the selected lines in between narrow down the preset, key area or voice.
 * The helpers Voice, Range, Sample and Preset make the bank data; PresetList and Child make the
 * stack. Refusals come back as a ResultRecord with a code, so these tests can tell which builder
 * refused and why.
 */
#include "browse/emu3/emu3_object_lists.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "bank/parameter_encodings.h"
#include "browse/emu3/emu3_bank_browse.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_object.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

EiiiVoice Voice(int number, int sample, int cutoff = 1000) {
  EiiiVoice v;
  v.number = number;
  v.status = kEiiiValid;
  v.sampleNumber = sample;
  v.vcfCutoff = cutoff;
  v.chorus = 0;
  v.originalKey = 24;
  return v;
}

// A voice number of -1 means the range has no voice in that role, which the list shows as none.
// The crossfade type 0 set here is shown as "XFade OFF".
EiiiKeyRange Range(int index, int first, int last, int pri, int sec) {
  EiiiKeyRange k;
  k.rangeIndex = index;
  k.voicegroupStatus = kEiiiValid;
  k.secondaryDirection = 0;
  k.crossfadeType = 0;
  k.primaryVoice = pri;
  k.secondaryVoice = sec;
  k.firstKey = first;
  k.lastKey = last;
  return k;
}

EiiiSample Sample(int number, int bytesPerChannel, int rate, bool left, bool right) {
  EiiiSample s;
  s.number = number;
  s.name = "PIANO C3";
  s.status = kEiiiSampleValid;
  s.sampleRate = rate;
  // The right channel follows directly on the left. With 1000 bytes per channel the left runs from
  // 100 to 1100 and the right from 1100 to 2100. An absent channel still gets offsets, so
  // channelPresent alone tells mono from stereo.
  s.start = {100, 100 + bytesPerChannel};
  s.end = {100 + bytesPerChannel, 100 + 2 * bytesPerChannel};
  s.channelPresent = {left ? 1 : 0, right ? 1 : 0};
  return s;
}

class EiiiObjectListsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Process-wide state is reset before and after each test, so nothing set by one test reaches
    // the next.
    ResetProcessStateForTest();
    bankScreen = PushEventObject(ctx, nullptr, &depth, 229);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, bankScreen);
    ResetProcessStateForTest();
  }
  // A preset list of the given family with one preset selected.
  EventObject* PresetList(int samplerCode, const EiiiPreset& preset, std::vector<EiiiSample> samples = {}) {
    EiiiBank bank = NewEiiiBank(ctx);
    bank.header.Set(BankRecord{});
    bank.header->samplerCode = static_cast<std::int8_t>(samplerCode);
    bank.presets.push_back(preset);
    bank.samples = std::move(samples);
    const int type = samplerCode == 9 ? 343 : samplerCode == 4 ? 232 : 133;
    EventObject* list = PushEventObject(ctx, bankScreen, &depth, type);
    list->source.contexts = NewScreenContextSet(ctx);
    list->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    list->source.contexts->emu3Catalogue->bank = std::move(bank);
    SetScreenLine(*list, 1, "P000");
    list->lines[0].selected = 1;
    return list;
  }
  // The line texts are just "x", so builders have to go by the position of the selected line. A
  // selectedLine of 0 selects nothing, as for a list that is about to be built.
  EventObject* Child(EventObject* parent, int type, int selectedLine = 0, int lines = 1) {
    EventObject* s = PushEventObject(ctx, parent, &depth, type);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "x");
    if (selectedLine > 0) s->lines[static_cast<std::size_t>(selectedLine - 1)].selected = 1;
    return s;
  }
  // Voice numbers 0, 2 and 7 have gaps, so voice 2 sits at index 1 and a mix-up of number and
  // index shows. The ranges cover both voices, a secondary voice only and no voice at all.
  EiiiPreset Preset() {
    EiiiPreset p;
    p.number = 12;
    p.name = "GRAND PIANO BRIGHT";
    p.status = kEiiiValid;
    p.voiceCount = 3;
    p.keyRangeCount = 3;
    p.voices = {Voice(0, 1), Voice(2, 2, 25000), Voice(7, 1)};
    p.keyRanges = {Range(0, 12, 23, 7, 2), Range(1, 36, 43, -1, 2), Range(2, 50, 60, -1, -1)};
    return p;
  }
  // The expected note names come from FormatNoteName itself, so the key area test checks which
  // keys are shown, not how notes are spelled.
  std::string Note(int key) {
    std::string n;
    FormatNoteName(ctx, key, &n);
    return n;
  }
  // Needs every line of the screen to have column c, as the index is not checked.
  std::vector<std::string> Column(const EventObject& s, int c) {
    std::vector<std::string> out;
    for (const ScreenLine& l : s.lines) out.push_back(l.columns[static_cast<std::size_t>(c)]);
    return out;
  }

  CallContext ctx;
  int depth = 0;
  EventObject* bankScreen = nullptr;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
};

TEST_F(EiiiObjectListsTest, KeyAreaLines) {
  EventObject* presets = PresetList(4, Preset());
  EventObject* areas = Child(presets, 233);
  const ResultRecord r = BuildEiiiKeyAreaList(ctx, areas, &depth);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(areas->lineCount, 3);
  EXPECT_EQ(areas->columnCount, 4);
  // The text is cut to 20 characters: "KEY AREA 001-" takes 13 and leaves 7 for the preset name.
  // The area with index 0 is shown as 001, whereas voice numbers are shown unchanged.
  EXPECT_EQ(areas->lines[0].text, "KEY AREA 001-GRAND P");
  EXPECT_EQ(areas->lines[0].columns[0], Note(12) + "->" + Note(23));
  EXPECT_EQ(Column(*areas, 1), (std::vector<std::string>{"PRI: V007", "PRI: none", "PRI: none"}));
  EXPECT_EQ(Column(*areas, 2), (std::vector<std::string>{">SEC: V002", ">SEC: V002", ">SEC: none"}));
  EXPECT_EQ(areas->lines[2].columns[3], "XFade OFF");
  EXPECT_EQ(areas->lines[2].ownerType, 233);
}

TEST_F(EiiiObjectListsTest, VoicesOfAPresetAndOfKeyAreas) {
  struct Row {
    int samplerCode;
    int areaLine; // 0: the voices of the preset
    std::vector<std::string> texts;
    std::vector<std::string> first;
    std::vector<std::string> cutoff;
  };
  // A cutoff of 25000 is listed as 22049Hz for the codes 4 and 9 but in full for code 3. Opened
  // from a key area, the first column shows the role of the voice instead of the chorus. Area 1
  // has primary 7 and secondary 2 and is listed in voice order, so SEC comes before PRI.
  const std::vector<Row> rows = {
      {4, 0, {"VOICE 000-GRAND PIAN", "VOICE 002-GRAND PIAN", "VOICE 007-GRAND PIAN"},
       {" No chorus", " No chorus", " No chorus"}, {"Fc:1000Hz", "Fc:22049Hz", "Fc:1000Hz"}},
      {3, 0, {"VOICE 000-GRAND PIAN", "VOICE 002-GRAND PIAN", "VOICE 007-GRAND PIAN"},
       {" No chorus", " No chorus", " No chorus"}, {"Fc:1000Hz", "Fc:25000Hz", "Fc:1000Hz"}},
      {9, 1, {"VOICE 002-GRAND PIAN", "VOICE 007-GRAND PIAN"}, {"  SEC", "  PRI"}, {"Fc:22049Hz", "Fc:1000Hz"}},
      {4, 2, {"VOICE 002-GRAND PIAN"}, {"  SEC"}, {"Fc:22049Hz"}},
  };
  for (const Row& row : rows) {
    EventObject* presets = PresetList(row.samplerCode, Preset());
    EventObject* above = row.areaLine > 0 ? Child(presets, 233, row.areaLine, 3) : presets;
    // The type is 234 for all rows, so the different cutoffs cannot come from the type of the
    // voice screen.
    EventObject* voices = Child(above, 234);
    const ResultRecord r = BuildEiiiVoiceList(ctx, voices, &depth);
    ASSERT_TRUE(r.ok()) << r.text;
    std::vector<std::string> texts;
    for (const ScreenLine& l : voices->lines) texts.push_back(l.text);
    EXPECT_EQ(texts, row.texts) << row.samplerCode << "/" << row.areaLine;
    EXPECT_EQ(Column(*voices, 0), row.first) << row.samplerCode << "/" << row.areaLine;
    EXPECT_EQ(Column(*voices, 1), row.cutoff) << row.samplerCode << "/" << row.areaLine;
    // The first line is voice 0 with sample 1 when the preset is listed, and voice 2 with sample 2
    // when an area is.
    EXPECT_EQ(voices->lines[0].columns[2], row.areaLine == 0 ? "SAMPLE001" : "SAMPLE002");
    // Takes the whole stack of this row down to bankScreen; child and depth are reset by hand
    // because nothing was popped.
    FreeEventObjectChain(ctx, presets);
    bankScreen->child = nullptr;
    depth = 1;
  }
}

TEST_F(EiiiObjectListsTest, SampleOfAVoiceAndAVoiceNamingNoSample) {
  // The lengths follow from two bytes per point: 88200 bytes are 44100 points, 1000 ms at 44100
  // Hz, and 1000 bytes are 500 points, 20 ms at 25000 Hz.
  std::vector<EiiiSample> samples = {Sample(1, 88200, 44100, true, true), Sample(2, 1000, 25000, false, true)};
  samples[1].status = kEiiiSampleShort;
  EiiiPreset p = Preset();
  p.voices.push_back(Voice(9, 44)); // names no sample of the bank
  EventObject* presets = PresetList(4, p, samples);
  EventObject* voices = Child(presets, 234, 2, 4);
  EventObject* list = Child(voices, 230);
  ResultRecord r = BuildEiiiSampleList(ctx, list, &depth);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(list->lineCount, 1);
  EXPECT_EQ(list->lines[0].text, "S002  PIANO C3");
  EXPECT_EQ(list->lines[0].columns[0], "25000 Hz");
  EXPECT_EQ(list->lines[0].columns[1], "20 ms") << "status 98 is listed as valid";
  EXPECT_EQ(list->lines[0].columns[2], "MONO");
  voices->lines[1].selected = 0;
  voices->lines[0].selected = 1;
  // Building again on the same screen replaces its line, so only the selection below has changed:
  // voice 0 with the stereo sample 1.
  ASSERT_TRUE(BuildEiiiSampleList(ctx, list, &depth).ok());
  EXPECT_EQ(list->lines[0].columns[1], "1000 ms");
  EXPECT_EQ(list->lines[0].columns[2], "STEREO");
  voices->lines[0].selected = 0;
  voices->lines[3].selected = 1;
  // Voice 9 names sample 44, which the bank does not hold, so the builder reports an error instead
  // of an empty list.
  r = BuildEiiiSampleList(ctx, list, &depth);
  EXPECT_EQ(r.code, 715);
  EXPECT_EQ(r.severity, 'E');
}

TEST_F(EiiiObjectListsTest, CountsBeyondTheListsNameNothing) {
  EiiiPreset p = Preset();
  // The counts claim 40 entries while the vectors hold three voices and, after the clear, no key
  // ranges. The builders have to go by the vectors, or they would read past their ends.
  p.voiceCount = 40;
  p.keyRangeCount = 40;
  p.keyRanges.clear();
  EventObject* presets = PresetList(3, p);
  EventObject* areas = Child(presets, 134);
  ResultRecord r = BuildEiiiKeyAreaList(ctx, areas, &depth);
  EXPECT_EQ(r.code, 710);
  EXPECT_EQ(r.text, "No EMULATOR-III key areas found.");
  EventObject* voices = Child(presets, 135);
  ASSERT_TRUE(BuildEiiiVoiceList(ctx, voices, &depth).ok());
  EXPECT_EQ(voices->lineCount, 3) << "the voice list's own length";
}

TEST_F(EiiiObjectListsTest, CorruptPresetRefusesItsKeyAreasAndVoices) {
  EiiiPreset p = Preset();
  p.status = 16;
  EventObject* presets = PresetList(4, p);
  EventObject* areas = Child(presets, 233);
  // Both builders refuse the same preset but with codes of their own, 709 for key areas and 703
  // for voices.
  EXPECT_EQ(BuildEiiiKeyAreaList(ctx, areas, &depth).code, 709);
  EXPECT_EQ(BuildEiiiVoiceList(ctx, areas, &depth).code, 703);
}

TEST_F(EiiiObjectListsTest, VoicesOfAnEsiPresetOpenOnTheEsiVoiceList) {
  EventObject* presets = PresetList(9, Preset());
  FlowOutcome status = FlowOutcome::Cancelled;
  // Run-now 0 builds the list without reading a key, which is why no key is typed. Its three lines
  // are the three voices of Preset.
  EventObject* now = ShowBankObjectList(ctx, presets, &depth, 'V', "-", 0, &status);
  EXPECT_EQ(status, FlowOutcome::Done);
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->type, 345);
  EXPECT_EQ(now->lineCount, 3);
  EXPECT_NE(GetScreenEiiiBank(now), nullptr) << "the list carries a copy of the bank";
}

TEST_F(EiiiObjectListsTest, AnInvalidBankIsNotLoadedAndItsScreenStays) {
  EventObject* banks = PushEventObject(ctx, bankScreen, &depth, 26);
  // The one bank entry is marked with status 12, so the builder has to refuse it before loading
  // anything.
  banks->source.banks.Set(std::vector<BankListNode>(1));
  (*banks->source.banks)[0].status = 12;
  (*banks->source.banks)[0].samplerCode = 3;
  SetScreenLine(*banks, 1, "B00");
  banks->lines[0].selected = 1;
  EventObject* presets = PushEventObject(ctx, banks, &depth, 133);
  const ResultRecord r = BuildEiiiPresetList(ctx, presets, &depth);
  EXPECT_EQ(r.code, 791);
  EXPECT_EQ(r.severity, 'E');
  EXPECT_EQ(r.text, "It's not possible to show details of an invalid bank");
  // The builder only reports the refusal. The preset screen stays on the stack without a bank, and
  // removing it is left to whoever pushed it, here TearDown.
  EXPECT_EQ(GetScreenEiiiBank(presets), nullptr) << "nothing handed over";
}

} // namespace
} // namespace qorv
