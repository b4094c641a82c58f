/*
 * Checks the detail pages for voices, presets, key areas and samples in two ways. Page tests fill
 * a bare event object from hand-made records and look up the resulting lines by label and column,
 * often once for each sampler code 3, 4 and 9. Screen tests build a chain from the bank screen
 * through preset, key area and voice lists, queue the keys, run the Show function and read the
 * virtual console. The selected lines along that chain decide which record is shown, and the bank
 * data hangs on the list screen that starts it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "browse/emu3/emu3_key_area_details.h"
#include "browse/emu3/emu3_preset_details.h"
#include "browse/emu3/emu3_sample_details.h"
#include "browse/emu3/emu3_voice_details.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

// The raw numbers are chosen so that their shown form is easy to tell apart: a tuning of 125 reads
// 12.5 cents and a delay of 20 reads 0.020 seconds. Tests change single fields of the returned
// copy.
EiiiVoice PageVoice(int number, int sample) {
  EiiiVoice v;
  v.number = number;
  v.status = kEiiiValid;
  v.sampleNumber = sample;
  v.vcfCutoff = 1000;
  v.chorus = 0;
  v.originalKey = 24;
  v.outputFirst = 1;
  v.outputLast = 32;
  v.submix = 1;
  v.loopEnabled = 1;
  v.leftEnabled = 1;
  v.rightEnabled = 1;
  v.voiceTuning = 125;
  v.voiceDelay = 20;
  v.filterType = 18;
  return v;
}

// The index counts from 0 while the pages show it from 1, so index 1 appears as area 002. Voices
// are given by their number, not by their position in the preset, and -1 stands for no voice.
EiiiKeyRange PageRange(int index, int first, int last, int pri, int sec) {
  EiiiKeyRange k;
  k.rangeIndex = index;
  k.voicegroupStatus = kEiiiValid;
  k.secondaryDirection = 0;
  k.crossfadeType = 1;
  k.primaryVoice = pri;
  k.secondaryVoice = sec;
  k.firstKey = first;
  k.lastKey = last;
  return k;
}

// Lays the right channel directly behind the left one. Offsets are in bytes, two to a sample
// point, so 100000 bytes per channel make 50000 points.
EiiiSample PageSample(int number, int bytesPerChannel, int rate, bool left, bool right) {
  EiiiSample s;
  s.number = number;
  s.name = "STRINGS";
  s.status = kEiiiSampleValid;
  s.sampleRate = rate;
  s.start = {0, bytesPerChannel};
  s.end = {bytesPerChannel, 2 * bytesPerChannel};
  // The loops differ on purpose: the left runs from 100 to 120, which is 10 sample points, and the
  // right from 200 to 300, which is 50. Mixing up the channels would show at once.
  s.loopStart = {100, 200};
  s.loopEnd = {120, 300};
  s.channelPresent = {left ? 1 : 0, right ? 1 : 0};
  return s;
}

EiiiPreset PagePreset() {
  EiiiPreset p;
  p.number = 12;
  p.name = "Warm Pad";
  p.status = kEiiiValid;
  p.voiceCount = 3;
  p.keyRangeCount = 3;
  // The numbers 1, 3 and 7 leave gaps, so looking up a voice by position instead of by number
  // gives a wrong title. Their sample numbers are 1, 2 and 1.
  p.voices = {PageVoice(1, 1), PageVoice(3, 2), PageVoice(7, 1)};
  // Covers an area with only a primary voice, one with both, and one with only a secondary voice.
  // In the middle one the primary has the higher number, which matters for the order of the voice
  // list.
  p.keyRanges = {PageRange(0, 12, 23, 7, -1), PageRange(1, 24, 24, 3, 1), PageRange(2, 36, 43, -1, 3)};
  p.linkedPreset = -1;
  p.pitchWheelRange = 2;
  p.velocityCurve = 0;
  p.realtimeTarget = {1, 2, 0, 0, 3, 4};
  p.footswitchFunction = {6, 0};
  p.portamento = {1050, 2};
  p.attackTrajectory = {0, 1};
  p.arpTempo = 12005;
  return p;
}

// The lines of a page as texts, and the columns of a line found by its label.
class EiiiPageLines {
public:
  // Copies the texts, so the result stays valid when the page is cleared and filled again. That
  // lets a test hold the pages of several samplers side by side.
  explicit EiiiPageLines(const EventObject& page) {
    for (const ScreenLine& l : page.lines) texts.push_back(l.text);
  }
  // Matches only at the start of a line and returns the first hit, or -1. A label that is indented
  // on the page must be given with its leading blanks.
  int Find(const std::string& label) const {
    for (std::size_t i = 0; i < texts.size(); ++i)
      if (texts[i].rfind(label, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  bool Has(const std::string& text) const {
    for (const std::string& t : texts)
      if (t.find(text) != std::string::npos) return true;
    return false;
  }
  // The text of the column at `from` (width `width`) of line `at`, blanks cut.
  std::string Column(int at, std::size_t from, std::size_t width) const {
    if (at < 0 || static_cast<std::size_t>(at) >= texts.size()) return "<none>";
    const std::string& t = texts[static_cast<std::size_t>(at)];
    std::string c = from < t.size() ? t.substr(from, width) : "";
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c;
  }
  std::vector<std::string> texts;
};

// Keeps two separate chains, each with its own depth: the screens under bankScreen, and a lone
// page that the Fill functions write to. Filling the page directly thus cannot disturb the screen
// chain.
class EiiiDetailPagesTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitParameterValueLabels();
    bankScreen = PushEventObject(ctx, nullptr, &depth, 18);
    page = PushEventObject(ctx, nullptr, &pageDepth, 113);
  }
  // Frees the bank screen with everything still below it, so a test may leave its last lists in
  // place.
  void TearDown() override {
    PopEventObject(ctx, page, &pageDepth);
    FreeEventObjectChain(ctx, bankScreen);
    FlowTest::TearDown();
  }
  EventObject* PresetList(int samplerCode, const EiiiPreset& preset, std::vector<EiiiSample> samples = {},
                          int selectedLine = 1) {
    EiiiBank bank = NewEiiiBank(ctx);
    bank.header.Set(BankRecord{});
    bank.header->samplerCode = static_cast<std::int8_t>(samplerCode);
    bank.header->name = "Strings B";
    bank.presets.push_back(preset);
    bank.samples = std::move(samples);
    // The list's type has to fit the sampler code: 9 gives 343, 4 gives 232, and other codes, here
    // 3, give 133.
    const int type = samplerCode == 9 ? 343 : samplerCode == 4 ? 232 : 133;
    EventObject* list = PushEventObject(ctx, bankScreen, &depth, type);
    list->source.contexts = NewScreenContextSet(ctx);
    list->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
    // The bank is moved into the catalogue, so the local one must not be used after this.
    list->source.contexts->emu3Catalogue->bank = std::move(bank);
    SetScreenLine(*list, 1, "P012");
    SetScreenLine(*list, 2, "P013");
    list->lines[static_cast<std::size_t>(selectedLine - 1)].selected = 1;
    return list;
  }
  // The line texts are mere placeholders, because the Show functions go by which line is selected.
  // Selected numbers count from 1 and must not exceed the number of lines.
  EventObject* Child(EventObject* parent, int type, std::vector<int> selected, int lines = 3) {
    EventObject* s = PushEventObject(ctx, parent, &depth, type);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "x");
    for (const int n : selected) s->lines[static_cast<std::size_t>(n - 1)].selected = 1;
    return s;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Asks the program for the note name, so the page checks do not depend on how octaves are
  // numbered.
  std::string Note(int key) {
    std::string n;
    FormatNoteName(ctx, key, &n);
    return n;
  }
  // Clears the shared page first; otherwise lines from an earlier fill would stay and be found by
  // their labels. Preset and Sample do the same.
  EiiiPageLines Voice(const EiiiVoice& v, int code) {
    page->lines.clear();
    FillEiiiVoicePage(ctx, *page, v, code);
    return EiiiPageLines(*page);
  }
  EiiiPageLines Preset(const EiiiPreset& p, int code) {
    page->lines.clear();
    FillEiiiPresetPage(ctx, *page, p, code);
    return EiiiPageLines(*page);
  }
  EiiiPageLines Sample(const EiiiSample& s, int code) {
    page->lines.clear();
    FillEiiiSamplePage(ctx, *page, s, code);
    return EiiiPageLines(*page);
  }

  int depth = 0;
  int pageDepth = 0;
  EventObject* bankScreen = nullptr;
  EventObject* page = nullptr;
};

// ---- Voices ----------------------------------------------------------------------------

TEST_F(EiiiDetailPagesTest, VoicePageByFamily) {
  // A voice line carries two pairs: a label at 0 with its value at 20, and a second label at 39
  // with its value at 60. That is why the output channels are looked up through the line labelled
  // "Voice Tuning:".
  const EiiiPageLines iii = Voice(PageVoice(3, 2), 3);
  const int output = iii.Find("Voice Tuning:");
  EXPECT_EQ(iii.Column(output, 39, 21), "Output Channels:");
  EXPECT_EQ(iii.Column(output, 60, 19), "1 --> 32");
  EXPECT_EQ(iii.Column(iii.Find("Voice Delay:"), 39, 40), "") << "no submix on the Emulator III";
  EXPECT_FALSE(iii.Has("Filter Type:"));

  const EiiiPageLines iiix = Voice(PageVoice(3, 2), 4);
  EXPECT_EQ(iiix.Column(iiix.Find("Voice Delay:"), 39, 21), "Submix:");
  EXPECT_EQ(iiix.Column(iiix.Find("Voice Delay:"), 60, 19), "Sub1");

  const EiiiPageLines esi = Voice(PageVoice(3, 2), 9);
  EXPECT_EQ(esi.Column(esi.Find("Voice Tuning:"), 60, 19), "Poly All");
  const int tracking = esi.Find("Keyboard Tracking:");
  EXPECT_EQ(esi.Find("Filter Type:"), tracking + 1);
  EXPECT_EQ(esi.Column(tracking + 1, 20, 19), "ESI/E3X Lowpass");
  EXPECT_EQ(esi.Find("..AUX ENVELOPE"), iiix.Find("..AUX ENVELOPE") + 1) << "every later line one down";
  // One of the two extra lines is the filter type, which shifts what follows; the other is the
  // note-on line at the very end.
  EXPECT_EQ(esi.texts.size(), iiix.texts.size() + 2);
  EXPECT_EQ(esi.Column(static_cast<int>(esi.texts.size()) - 1, 0, 35), "  VCF NoteOn Q:");
}

// For codes 4 and 9 a cutoff above 22049 Hz is shown as 22049, and exactly 22049 stays as it is.
// Code 3 shows 25000 unchanged.
TEST_F(EiiiDetailPagesTest, VoiceValues) {
  struct Case {
    int code;
    int cutoff;
    const char* shown;
  };
  for (const Case c : {Case{3, 25000, "25000 Hz"}, Case{4, 25000, "22049 Hz"}, Case{9, 25000, "22049 Hz"},
                       Case{4, 22049, "22049 Hz"}}) {
    EiiiVoice v = PageVoice(3, 2);
    v.vcfCutoff = c.cutoff;
    const EiiiPageLines lines = Voice(v, c.code);
    EXPECT_EQ(lines.Column(lines.Find("Cutoff Frequency:"), 20, 19), c.shown) << c.code;
  }
  EiiiVoice v = PageVoice(3, 2);
  // The page states what is disabled, so the flags read inverted: left 1 and right 0 appear as
  // "Off/On", and an enabled loop appears as "Off".
  v.leftEnabled = 1;
  v.rightEnabled = 0;
  v.lfoWaveform = 9; // outside the names
  const EiiiPageLines lines = Voice(v, 4);
  EXPECT_EQ(lines.Column(lines.Find("Sample Number:"), 60, 19), "Off") << "loop enabled: not disabled";
  EXPECT_EQ(lines.Column(lines.Find("Original Key:"), 60, 19), "Off/On");
  EXPECT_EQ(lines.Column(lines.Find("Original Key:"), 20, 19), Note(24));
  EXPECT_EQ(lines.Column(lines.Find("Voice Tuning:"), 20, 19), "12.5   Cents");
  EXPECT_EQ(lines.Column(lines.Find("Voice Delay:"), 20, 19), "0.020 Sec");
  EXPECT_EQ(lines.Column(lines.Find("LFO Rate:"), 60, 19), "Off");
}

TEST_F(EiiiDetailPagesTest, TheVoiceOfAKeyAreaLine) {
  struct Case {
    int area;     // line of the key area list
    int line;     // line of the voice list
    const char* title;
  };
  const Case cases[] = {{2, 1, "VOICE V001"}, {2, 2, "VOICE V003"}, {3, 1, "VOICE V003"}, {0, 3, "VOICE V007"}};
  for (const Case& c : cases) {
    EventObject* presets = PresetList(4, PagePreset());
    EventObject* above = c.area > 0 ? Child(presets, 233, {c.area}) : presets;
    EventObject* voices = Child(above, 234, {c.line});
    // Queued beforehand to close the details page, which otherwise waits for a key.
    keys.Type("\x1b");
    // Starts at an outcome that is not expected, so the check shows that the call has set it.
    FlowOutcome status = FlowOutcome::Cancelled;
    EventObject* now = ShowEiiiVoiceDetails(ctx, voices, &depth, &status);
    EXPECT_EQ(status, FlowOutcome::Done);
    EXPECT_EQ(now, voices);
    EXPECT_TRUE(Shows("EMU-IIIX VOICE DETAILS STRINGS B - P012 WARM PAD : " + std::string(c.title)))
        << c.area << "/" << c.line << console.Dump();
    FreeEventObjectChain(ctx, presets);
    // The freed list was the bank screen's child. Without clearing the pointer, TearDown would
    // free it a second time. The freeing call is not given the depth, so that is put back to 1 by
    // hand.
    bankScreen->child = nullptr;
    depth = 1;
  }
}

TEST_F(EiiiDetailPagesTest, CorruptOrMissingVoiceIsRefused) {
  EiiiPreset p = PagePreset();
  p.voices[0].status = 4;
  p.voiceCount = 9; // more than the list holds
  for (const int line : {1, 3 + 1}) {
    EventObject* presets = PresetList(3, p);
    EventObject* voices = Child(presets, 135, {line}, 4);
    keys.Type(" ");
    FlowOutcome status = FlowOutcome::Cancelled;
    EventObject* now = ShowEiiiVoiceDetails(ctx, voices, &depth, &status);
    EXPECT_EQ(status, FlowOutcome::Done);
    EXPECT_EQ(now, voices) << "the user stays on the voice list";
    EXPECT_EQ(now->child, nullptr);
    EXPECT_TRUE(Shows("The selected voice is corrupt.")) << console.Dump();
    EXPECT_TRUE(Shows("It is not possible to show details of this voice.")) << console.Dump();
    EXPECT_FALSE(Shows("VOICE DETAILS"));
    EXPECT_EQ(keys.Remaining(), 0u);
    FreeEventObjectChain(ctx, presets);
    bankScreen->child = nullptr;
    depth = 1;
  }
}

// ---- Presets ---------------------------------------------------------------------------

TEST_F(EiiiDetailPagesTest, PresetPageByFamily) {
  // On the preset page the right-hand values start at column 59, one earlier than on the voice
  // page.
  const EiiiPageLines iii = Preset(PagePreset(), 3);
  const int curve = iii.Find("Velo Switch Level:");
  EXPECT_EQ(iii.Column(curve, 39, 20), "Velocity Curve:");
  // The stored curve counts from 0 and the page from 1, so 0 reads "1: Linear".
  EXPECT_EQ(iii.Column(curve, 59, 19), "1: Linear");
  EXPECT_EQ(iii.Column(curve + 1, 0, 79), "");
  EXPECT_EQ(iii.Column(curve + 2, 0, 79), "");
  EXPECT_FALSE(iii.Has("Portamento"));
  EXPECT_EQ(iii.Column(iii.Find("Source:") + 1, 0, 79), "") << "a blank before the first source";
  EXPECT_TRUE(iii.Has("Local Control:"));
  EXPECT_TRUE(iii.Has("Snd/Rcv Seq.On/Off:"));

  const EiiiPageLines iiix = Preset(PagePreset(), 4);
  EXPECT_FALSE(iiix.Has("Velocity Curve:"));
  EXPECT_EQ(iiix.Column(iiix.Find("Portamento PRI:"), 20, 19), "1.050 sec/oct");
  EXPECT_EQ(iiix.Column(iiix.Find("Portamento SEC:"), 20, 19), "0.002 sec/oct");
  EXPECT_EQ(iiix.Column(iiix.Find("Portamento SEC:"), 59, 19), "Linear");
  EXPECT_FALSE(iiix.Has("Local Control:"));
  EXPECT_FALSE(iiix.Has("Snd/Rcv Seq.On/Off:"));
  EXPECT_TRUE(iiix.Has("Pressure Control:"));
  EXPECT_TRUE(iiix.Has("MIDI B Controller:"));
  EXPECT_EQ(iiix.Column(iiix.Find("Tempo:"), 20, 19), "120.05");

  const EiiiPageLines esi = Preset(PagePreset(), 9);
  EXPECT_EQ(esi.Column(esi.Find("Source:") + 1, 0, 20), "1:Left wheel") << "no blank line on the ESI";
  EXPECT_TRUE(esi.Has("Velocity Range PRI:"));
  EXPECT_FALSE(esi.Has("..ARPEGGIATOR"));
}

// The same raw number goes through both formats: portamento counts thousandths and tempo
// hundredths. The fraction keeps its leading zeros, so 12005 gives 12.005 and 120.05, and 2 gives
// 0.002 and 0.02.
TEST_F(EiiiDetailPagesTest, PresetValues) {
  struct Timed {
    int value;
    const char* portamento;
    const char* tempo;
  };
  for (const Timed t : {Timed{1050, "1.050 sec/oct", "10.50"}, Timed{2, "0.002 sec/oct", "0.02"},
                        Timed{32738, "32.738 sec/oct", "327.38"}, Timed{12005, "12.005 sec/oct", "120.05"},
                        Timed{12050, "12.050 sec/oct", "120.50"}, Timed{12000, "12.000 sec/oct", "120.00"}}) {
    EXPECT_EQ(FormatEiiiPortamento(t.value), t.portamento);
    EXPECT_EQ(FormatEiiiTempo(t.value), t.tempo);
  }
  EiiiPreset p = PagePreset();
  p.linkedPreset = 5;
  // A target without a name keeps its number and is shown as off, here "77:Off".
  p.realtimeTarget[0] = 77; // outside the target names
  const EiiiPageLines linked = Preset(p, 3);
  EXPECT_EQ(linked.Column(linked.Find("Linked Preset:"), 20, 19), "P005");
  EXPECT_EQ(linked.Column(linked.Find("1:Left wheel"), 20, 19), "77:Off");
  EXPECT_EQ(linked.Column(linked.Find("3:Pressure(ext.key)"), 59, 19), "6:Sustain");
  const EiiiPageLines alone = Preset(PagePreset(), 3);
  EXPECT_EQ(alone.Column(alone.Find("Linked Preset:"), 20, 19), "None");
}

TEST_F(EiiiDetailPagesTest, EsiEffectsWithoutAType) {
  EiiiPreset p = PagePreset();
  // On the page for code 9 these two oddly named fields carry the effect types of the processors.
  // With A off, the seven lines after its type must read "N/A", while B is filled in as usual.
  p.midiBasicChannel = 0; // effects processor A: off
  p.overflow = 3;         // effects processor B type
  p.fxBDelayTime = 20;
  const EiiiPageLines lines = Preset(p, 9);
  const int a = lines.Find("..EFFECTS PROCESSOR A");
  EXPECT_EQ(lines.Column(a + 1, 20, 19), "Off/Master effects");
  for (int i = 2; i <= 8; ++i) EXPECT_EQ(lines.Column(a + i, 20, 19), "N/A") << lines.texts[a + i];
  const int b = lines.Find("..EFFECTS PROCESSOR B");
  EXPECT_EQ(lines.Column(b + 1, 20, 19), "Chorus 3");
  // The stored 20 is shown as 100 ms, five milliseconds to a unit.
  EXPECT_EQ(lines.Column(lines.Find("Delay Time:"), 20, 19), "100 ms");
}

TEST_F(EiiiDetailPagesTest, PresetPageAndCorruptPreset) {
  EventObject* presets = PresetList(4, PagePreset());
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowEiiiPresetDetails(ctx, presets, &depth, &status), presets);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMU-IIIX PRESET DETAILS STRINGS B: P012 WARM PAD")) << console.Dump();

  EiiiPreset bad = PagePreset();
  // A preset with this status is refused with a message. The outcome is still Done, the space
  // dismisses the message, and no details page is left below the list.
  bad.status = 3;
  FreeEventObjectChain(ctx, presets);
  bankScreen->child = nullptr;
  depth = 1;
  presets = PresetList(3, bad);
  keys.Type(" ");
  EXPECT_EQ(ShowEiiiPresetDetails(ctx, presets, &depth, &status), presets);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("The selected preset is corrupt.")) << console.Dump();
  EXPECT_EQ(presets->child, nullptr);
}

// ---- Key areas -------------------------------------------------------------------------

TEST_F(EiiiDetailPagesTest, KeyAreaPage) {
  // Index 1 reads as area 002, a missing primary voice as "None", and the area of a single key as
  // the same note twice.
  EiiiKeyRange area = PageRange(1, 24, 24, -1, 3);
  area.secondaryDirection = 1;
  FillEiiiKeyAreaPage(ctx, *page, area);
  EiiiPageLines lines(*page);
  // The checks below use fixed line numbers, which only make sense if the page has exactly these
  // 11 lines.
  ASSERT_EQ(lines.texts.size(), 11u);
  EXPECT_EQ(lines.Column(1, 25, 19), "002");
  EXPECT_EQ(lines.Column(2, 25, 19), Note(24) + " -> " + Note(24));
  EXPECT_EQ(lines.Column(5, 25, 19), "Velocity fade");
  EXPECT_EQ(lines.Column(6, 0, 50), "Secondary Voice on top of Primary Voice");
  EXPECT_EQ(lines.Column(8, 25, 19), "None");
  EXPECT_EQ(lines.Column(9, 25, 19), "V003");

  area.crossfadeType = 12; // outside the names: an empty column
  // Direction 1 puts the secondary voice on top and 0 the primary, so the sentence has to turn
  // round on the second fill.
  area.secondaryDirection = 0;
  page->lines.clear();
  FillEiiiKeyAreaPage(ctx, *page, area);
  lines = EiiiPageLines(*page);
  EXPECT_EQ(lines.Column(5, 0, 79), "Crossfade Type:");
  EXPECT_EQ(lines.Column(6, 0, 50), "Primary Voice on top of Secondary Voice");
}

TEST_F(EiiiDetailPagesTest, KeyAreaTitleAndTooManySelected) {
  EventObject* presets = PresetList(4, PagePreset());
  EventObject* areas = Child(presets, 233, {3});
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowEiiiKeyAreaDetails(ctx, areas, &depth, &status), areas);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMU-IIIX KEY AREA DETAILS STRINGS B - P012 WARM PAD : AREA 003")) << console.Dump();
  EXPECT_TRUE(Shows("Key Area Number:         003")) << console.Dump();

  areas->lines[1].selected = 1;
  keys.Type(" ");
  EXPECT_EQ(ShowEiiiKeyAreaDetails(ctx, areas, &depth, &status), areas) << "the key area list stays";
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_EQ(keys.Remaining(), 0u) << "the error is shown once";
  EXPECT_EQ(areas->child, nullptr);
}

// ---- Samples ---------------------------------------------------------------------------

TEST_F(EiiiDetailPagesTest, SampleSizesAndChannels) {
  // Two channels of 100000 bytes are 200000 bytes, shown as 195 Kb. The length comes from one
  // channel: 50000 points at 25000 per second last 2000 ms.
  const EiiiPageLines stereo = Sample(PageSample(1, 100000, 25000, true, true), 3);
  EXPECT_EQ(stereo.Column(stereo.Find("Sample Size:"), 25, 15), "195 Kb");
  EXPECT_EQ(stereo.Column(stereo.Find("Sample Size:"), 40, 39), "(50000 stereo sample points)");
  EXPECT_EQ(stereo.Column(stereo.Find("Sample Length:"), 25, 15), "2000 ms");
  EXPECT_EQ(stereo.Column(stereo.Find("Sample Length:"), 40, 39), "(STEREO)");

  // With only the right channel present, the left loop lines read "Not applicable". The right loop
  // starts at byte 200, which is point 100, and is 50 points long; the display figure is one
  // higher, 51.
  const EiiiPageLines right = Sample(PageSample(1, 100000, 25000, false, true), 3);
  EXPECT_EQ(right.Column(right.Find("Sample Length:"), 40, 39), "(only RIGHT channel in use)");
  EXPECT_EQ(right.Column(right.Find("Left Loop Start:"), 25, 27), "Not applicable");
  EXPECT_EQ(right.Column(right.Find("Left Loop Length:"), 25, 54), "Not applicable");
  EXPECT_EQ(right.Column(right.Find("Right Loop Start:"), 25, 27), "100 (sample point)");
  EXPECT_EQ(right.Column(right.Find("Right Loop Length:"), 25, 27), "50 (sample points)");
  EXPECT_EQ(right.Column(right.Find("Right Loop Length:"), 52, 26), "(51 on display)");

  const EiiiPageLines left = Sample(PageSample(1, 100000, 25000, true, false), 3);
  EXPECT_EQ(left.Column(left.Find("Left Loop Length:"), 25, 27), "10 (sample points)") << "a loop of 20 bytes";
  EXPECT_EQ(left.Column(left.Find("Left Loop Length:"), 52, 26), "(11 on display)");

  EiiiSample flagged = PageSample(1, 100000, 25000, true, true);
  // With this flag set, the remark about the display length is dropped.
  flagged.loopEndFlag = 1;
  EXPECT_FALSE(Sample(flagged, 3).Has("on display"));
}

TEST_F(EiiiDetailPagesTest, SampleLinesByFamilyAndShortSample) {
  struct Case {
    int code;
    bool backward;
    bool alternating;
  };
  // Code 3 shows both play mode lines, code 4 only the backward one, and code 9 neither.
  for (const Case c : {Case{3, true, true}, Case{4, true, false}, Case{9, false, false}}) {
    const EiiiPageLines lines = Sample(PageSample(1, 1000, 25000, true, true), c.code);
    EXPECT_EQ(lines.Has("Backward Play Mode:"), c.backward) << c.code;
    EXPECT_EQ(lines.Has("Forw/Backw Loop:"), c.alternating) << c.code;
    EXPECT_FALSE(lines.Has("too small"));
  }
  EiiiSample small = PageSample(1, 10, 25000, true, false);
  // The status brings up the warning, so it is set by hand here in addition to the small size.
  small.status = kEiiiSampleShort;
  const EiiiPageLines lines = Sample(small, 4);
  // The label includes the indentation because Find compares from the start of the line. The
  // warning has to follow the compression line directly.
  EXPECT_EQ(lines.Find("Compression:") + 1, lines.Find("                         This sample is too small"));
  EXPECT_TRUE(lines.Has("This sample is too small ! [errorcode 98]"));
}

TEST_F(EiiiDetailPagesTest, TheSampleOfAVoiceOrOfTheBankList) {
  std::vector<EiiiSample> samples = {PageSample(1, 1000, 25000, true, true), PageSample(2, 1000, 25000, true, true)};
  EventObject* presets = PresetList(4, PagePreset(), samples);
  EventObject* voices = Child(presets, 234, {2});
  EventObject* list = Child(voices, 230, {1}, 1);
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowEiiiSampleDetails(ctx, list, &depth, &status), list);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("EMU-IIIX SAMPLE DETAILS STRINGS B: SAMPLE 002")) << console.Dump();
  FreeEventObjectChain(ctx, presets);
  bankScreen->child = nullptr;
  depth = 1;

  // The bank's own sample list: the sample at the selected line; a line past
  // the bank's samples is refused as corrupt.
  EventObject* bankSamples = Child(bankScreen, 341, {2});
  // No preset list stands above this screen, so it gets its own context set and bank. The selected
  // line then picks the sample by position.
  bankSamples->source.contexts = NewScreenContextSet(ctx);
  bankSamples->source.contexts->emu3Catalogue.Set(NewEiiiViewData(ctx));
  EiiiBank bank = NewEiiiBank(ctx);
  bank.header.Set(BankRecord{});
  bank.header->samplerCode = 9;
  bank.header->name = "Esi Bank";
  bank.samples = samples;
  bankSamples->source.contexts->emu3Catalogue->bank = std::move(bank);
  keys.Type("\x1b");
  EXPECT_EQ(ShowEiiiSampleDetails(ctx, bankSamples, &depth, &status), bankSamples);
  EXPECT_TRUE(Shows("SAMPLE DETAILS ESI BANK: SAMPLE 002")) << console.Dump();
  bankSamples->lines[1].selected = 0;
  bankSamples->lines[2].selected = 1;
  keys.Type(" ");
  EXPECT_EQ(ShowEiiiSampleDetails(ctx, bankSamples, &depth, &status), bankSamples);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("The selected sample is corrupt.")) << console.Dump();
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(EiiiDetailPagesTest, AVoiceNamingNoSampleIsRefused) {
  EiiiPreset p = PagePreset();
  // The bank holds only sample 1, so following the voice to sample 40 finds nothing. This must end
  // in the corrupt-sample message, with the user back on the sample list.
  p.voices[0].sampleNumber = 40;
  EventObject* presets = PresetList(3, p, {PageSample(1, 1000, 25000, true, true)});
  EventObject* voices = Child(presets, 135, {1});
  EventObject* list = Child(voices, 24, {1}, 1);
  keys.Type(" ");
  FlowOutcome status = FlowOutcome::Cancelled;
  EXPECT_EQ(ShowEiiiSampleDetails(ctx, list, &depth, &status), list);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("The selected sample is corrupt.")) << console.Dump();
  EXPECT_EQ(list->child, nullptr);
}

} // namespace
} // namespace qorv
