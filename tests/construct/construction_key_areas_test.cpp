/*
 * Plays typed keys into the dialogs that edit the marked keys of a construction's preset, then
 * checks the collected screen text, the outcome and the record. A test queues its keys before it
 * calls the dialog, because the dialog reads them while it runs. StartKeys has to come first:
 * Info, MarkKeys and Dialog work on the record it sets up, and the edit flow works on its key
 * screen. Some tests go through the whole edit flow, others call one entry dialog, the key area
 * check or the parameter text directly, for families that differ in voice layers, tuning unit and
 * allowed keys.
 */
#include "construct/construction_key_areas.h"

#include "catalogue/sampler_types.h"
#include "construct/key_area_dialogs.h"
#include "bank/parameter_encodings.h"
#include "construction_dialog_support.h"
#include "prefs/working_folders.h"
#include "wav/wav_test_support.h"

namespace qorv {
namespace {

using constructiontest::ConstructionDialogTest;

class ConstructionKeyAreasTest : public ConstructionDialogTest {
protected:
  // A construction for the target with one empty preset, current, on a key
  // selection screen.
  void StartKeys(SamplerType target) {
    // Start goes first because the preset, its selection and the key lines are all built on the
    // record it prepares.
    Start(target);
    AddPreset("PRESET 0", 0, 0);
    record->selectedPreset = 0;
    keyScreen = PushEventObject(ctx, list, &depth, kKeySelectionScreen, &list->source);
    // A failed assertion here leaves StartKeys but not the test that called it, which then goes on
    // with an unfinished key screen.
    ASSERT_TRUE(BuildConstructionKeyLines(ctx, keyScreen, &depth, 0, *record, 0).ok());
  }
  SamplerTypeInfo Info() {
    // EXPECT is used below because an ASSERT macro returns without a value and does not compile in
    // a method that returns one.
    SamplerTypeInfo info;
    EXPECT_TRUE(GetSamplerTypeInfo(ctx, record->header.targetSamplerType, -1, &info).ok());
    return info;
  }
  void MarkKeys(int low, int high) {
    // Both ends are included, so 3 to 5 marks three keys. Marks set earlier stay, and a negative
    // key would become a huge index through the cast.
    for (int k = low; k <= high; ++k) record->selectedKeys[static_cast<std::size_t>(k)] = 1;
  }
  KeyAreaDialog Dialog(int low, int high) {
    KeyAreaDialog d;
    // The dialog borrows the record without owning it, so it has to be built after StartKeys and
    // used while that record lives.
    d.record = record.get();
    d.lowKey = low;
    d.highKey = high;
    d.title = "TUNING";
    return d;
  }
  EventObject* keyScreen = nullptr;
};

TEST_F(ConstructionKeyAreasTest, WithoutAMarkedKeyNothingIsEdited) {
  StartKeys(kSamplerEmaxII);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaPriWav, nullptr, &status); });
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Seen("Errorcode 1257")) << keys.seen;
  // The undo steps are kept in actions. That it is empty here also shows that StartKeys records no
  // step of its own.
  EXPECT_TRUE(record->actions.empty());
}

TEST_F(ConstructionKeyAreasTest, OneVoiceFamiliesListFourParametersAndRefuseSecCodes) {
  StartKeys(kSamplerSp12);
  const SamplerTypeInfo info = Info();
  MarkKeys(info.LowestKey, info.LowestKey);
  // ESC leaves the parameter list without a choice, which is why the outcome is Cancelled and not
  // Failed.
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaAllParameters, nullptr, &status); });
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Seen("Assigned WAV File")) << keys.seen;
  EXPECT_TRUE(Seen("Additional Tuning")) << keys.seen;
  // With one voice per key there is no layer to tell apart, so the parameter names carry no
  // prefix.
  EXPECT_FALSE(Seen("PRI Voice:")) << keys.seen;
  keys.Type("x");
  // The refusal ends the program, which arrives here as a thrown ProcessExit. The queued x is
  // there to get past the message shown before that.
  EXPECT_THROW(EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaSecWav, nullptr, &status), plat::ProcessExit);
  EXPECT_TRUE(Seen("Parameter 11000 not known. QORV can not continue.")) << keys.seen;
}

TEST_F(ConstructionKeyAreasTest, TwoVoiceFamiliesNameTheLayers) {
  StartKeys(kSamplerEmaxII);
  const SamplerTypeInfo info = Info();
  MarkKeys(info.LowestKey + 3, info.LowestKey + 5);
  keys.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaAllParameters, nullptr, &status); });
  EXPECT_TRUE(Seen("PRI Voice:  Assigned WAV File")) << keys.seen;
  EXPECT_TRUE(Seen("SEC Voice:  Additional Tuning")) << keys.seen;
  // The search uses just the start of "(not assigned yet)", so it also matches where a column cuts
  // the text short.
  EXPECT_TRUE(Seen("(not assig")) << keys.seen;
}

TEST_F(ConstructionKeyAreasTest, AnEmptyLayerCanNotBeTuned) {
  StartKeys(kSamplerEmaxII);
  const SamplerTypeInfo info = Info();
  MarkKeys(info.LowestKey, info.LowestKey + 2);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaPriTuning, nullptr, &status); });
  // Keys are marked here, unlike in the test without a marked key, so the flow gets as far as the
  // voices. The refusal of an empty layer then counts as Cancelled and adds no undo step.
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Seen("It's not possible to set the tuning of empty voices.")) << keys.seen;
  EXPECT_TRUE(Seen("Please assign a WAV file first.")) << keys.seen;
  EXPECT_TRUE(record->actions.empty());
}

TEST_F(ConstructionKeyAreasTest, EmaxTuningStaysWithinItsCents) {
  StartKeys(kSamplerEmaxII);
  const SamplerTypeInfo info = Info();
  // The -5 is no current value: the dialog must show +0 cents all the same, so it does not take
  // its starting value from the output variable.
  int tuning = -5, changed = -1;
  // 46 is one above the upper limit of 45 and is refused; the dialog then asks again and takes the
  // 5.
  keys.Type("46\r5\r");
  Run([&] {
    ASSERT_TRUE(EnterKeyAreaTuning(ctx, Dialog(info.LowestKey, info.LowestKey + 4), -1, -1, -1, &tuning, &changed).ok());
  });
  EXPECT_TRUE(Seen("Value should be in the range -48 --> +45 cents.")) << keys.seen;
  EXPECT_TRUE(Seen("Current tuning value is +0 cents (default: +0 cents)")) << keys.seen;
  EXPECT_TRUE(Seen("Wrong value ! Value should be within specified range.")) << keys.seen;
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(tuning, 5);
}

TEST_F(ConstructionKeyAreasTest, Sp12TuningIsInSemitones) {
  StartKeys(kSamplerSp12);
  const SamplerTypeInfo info = Info();
  int tuning = 0, changed = 0;
  // The entry is in semitones but the result is in cents: 3 typed gives 3 * 100 = 300.
  keys.Type("3\r");
  Run([&] {
    ASSERT_TRUE(EnterKeyAreaTuning(ctx, Dialog(info.LowestKey, info.LowestKey), info.LowestKey, 1, -1, &tuning,
                                   &changed)
                    .ok());
  });
  EXPECT_TRUE(Seen("Value should be in the range -16 --> +15 semitones.")) << keys.seen;
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(tuning, 300);
}

TEST_F(ConstructionKeyAreasTest, TranspositionWithoutAFlagPreselectsOn) {
  StartKeys(kSamplerEmaxII);
  const SamplerTypeInfo info = Info();
  int flag = -1, changed = 0;
  // Enter alone takes the preselected line. Going from no flag (-1) to that line counts as a
  // change, and the flag for ON is 0, not 1.
  keys.Type("\r");
  Run([&] {
    ASSERT_TRUE(ChooseKeyAreaTransposition(ctx, Dialog(info.LowestKey, info.LowestKey), -1, &flag, &changed).ok());
  });
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(flag, 0);
  EXPECT_TRUE(Seen("Transposition is ON  for the PRI voice of key area")) << keys.seen;
}

TEST_F(ConstructionKeyAreasTest, TheCheckReportsTheFirstRefusedRun) {
  StartKeys(kSamplerEmulatorII); // the Emulator II limits the width of a key area
  const SamplerTypeInfo info = Info();
  int ok = -1;
  MarkKeys(info.LowestKey, info.LowestKey + 2);
  Run([&] { CheckSelectedKeyAreas(ctx, keyScreen, &depth, &ok); });
  EXPECT_EQ(ok, 1);
  // MarkKeys just adds marks, so the three keys of the first check are cleared before the new
  // range is set.
  record->selectedKeys.fill(0);
  MarkKeys(info.LowestKey, info.HighestKey);
  keys.Type("x");
  Run([&] { CheckSelectedKeyAreas(ctx, keyScreen, &depth, &ok); });
  // The whole keyboard has HighestKey - LowestKey + 1 keys, so it is too wide once the limit is at
  // most the difference. With keys 0 to 60 a limit of 60 refuses the 61 keys, while 61 lets them
  // pass. A limit of 0 or less is taken as none, and then the second result is not checked.
  if (info.MaxKeySpan > 0 && info.MaxKeySpan <= info.HighestKey - info.LowestKey) {
    EXPECT_EQ(ok, 0);
    EXPECT_TRUE(Seen("is not an allowed key area in")) << keys.seen;
    EXPECT_TRUE(Seen("Please change your selection or choose another target sampler type.")) << keys.seen;
  }
}

TEST_F(ConstructionKeyAreasTest, AnEmptyRangeDescribesItsParameters) {
  StartKeys(kSamplerEmaxII);
  const SamplerTypeInfo info = Info();
  // A new query is made for each code, so nothing set in one round carries over to the next.
  for (int code : {1000, 5, 6, 2026}) {
    KeyAreaParameterQuery q;
    q.targetSamplerType = kSamplerEmaxII;
    q.presetReference = 0;
    q.lowKey = info.LowestKey;
    q.highKey = info.LowestKey + 3;
    q.baseCode = code;
    std::string text;
    ASSERT_TRUE(DescribeKeyAreaParameter(ctx, record.get(), q, &text).ok());
    EXPECT_EQ(text, "(not assigned yet)") << code;
  }
}

// A WAV file whose "smpl" chunk names its pitch, put on a key area: the
// area's original key is that note (key 0 is MIDI note 21), held within the
// keys the family allows for the area; a file of no pitch of its own keeps
// the key the family chooses. The parameter list shows the note.
TEST_F(ConstructionKeyAreasTest, AWavFilesOwnPitchBecomesTheOriginalKey) {
  // The expected key is the note minus 21: 48 gives 27, 60 gives 39 and 55 gives 34. On a keyboard
  // that starts at key 0, the 39 lies above its area of 0 to 20, so an original key may be outside
  // the keys it is played on.
  const struct {
    SamplerType target;
    int low, high;        // the marked keys, from the keyboard's lowest
    std::int32_t note;    // the file's unity note; -1 no "smpl" chunk
    int originalKey;      // -1: the key the family chooses without a note
  } cases[] = {
      {kSamplerEmaxII, 10, 30, 48, 27},
      {kSamplerEmaxII, 0, 20, 60, 39},
      {kSamplerEmulatorIII, 20, 40, 55, 34},
      {kSamplerEmaxII, 10, 30, -1, -1},
  };
  for (const auto& c : cases) {
    // Starting again for each case keeps the voices assigned in one case out of the next.
    StartKeys(c.target);
    MarkPresetLine(1); // the key screen is built again for the preset marked
    const SamplerTypeInfo info = Info();
    const int low = info.LowestKey + c.low, high = info.LowestKey + c.high;
    MarkKeys(low, high);
    using namespace testing;
    std::vector<Bytes> chunks{Chunk("fmt ", FmtPayload(1, 1, 22050, 16))};
    if (c.note >= 0) {
      Bytes smpl = SmplPayload({});
      // In a "smpl" chunk the unity note is a 32-bit number at offset 12, lowest byte first. A
      // MIDI note fits in that first byte, so the other three are left as the payload has them.
      smpl[12] = static_cast<std::uint8_t>(c.note);
      chunks.push_back(Chunk("smpl", smpl));
    }
    chunks.push_back(Chunk("data", Samples(std::vector<std::int16_t>(2000, 100))));
    const Bytes wave = RiffWave(chunks);
    // Declared inside the loop body, the drive lasts until the end of the case and so covers both
    // dialog runs below.
    plat::testing::TempDrive folder('V');
    ASSERT_TRUE(folder.WriteHostFile("PITCHED.WAV", std::string(wave.begin(), wave.end())));
    SetTypeFolder(ctx, kImageTypeWav, 0, folder.Win("").c_str());
    // The chooser lists the empty-voice and folder lines first.
    keys.seen.clear();
    keys.Type("3\r");
    FlowOutcome status = FlowOutcomeOf(-1);
    Run([&] { EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaPriWav, nullptr, &status); });
    // A key left over would mean that the dialog ended early, and it could be read by the next
    // dialog.
    EXPECT_EQ(keys.Remaining(), 0u) << keys.seen;
    const InternalPreset& preset = *record->bank->presets.front().preset;
    // The key map gives a voicegroup's number, not its index, so the group is looked up by number
    // and stays null if there is none.
    const std::int32_t number = preset.keyMap[static_cast<std::size_t>(low)];
    const InternalVoicegroup* g = nullptr;
    for (const InternalVoicegroup& v : preset.voicegroups)
      if (v.number == number) g = &v;
    ASSERT_NE(g, nullptr) << c.target << " " << c.note << "\n" << keys.seen;
    ASSERT_NE(g->priVoice, -1) << keys.seen;
    // Without a note there is no fixed key to expect. The stored key is taken so that its name can
    // be looked for in the list, and the comparison with 0 below is the real check for this case.
    const int expected = c.originalKey >= 0 ? c.originalKey : g->priSlot[1];
    EXPECT_EQ(g->priSlot[1], expected) << c.target << " " << c.note;
    if (c.originalKey < 0) {
      EXPECT_NE(g->priSlot[1], 0) << "a key the family chooses, not the keyboard's lowest";
    }
    std::string note;
    FormatNoteName(ctx, expected, &note);
    keys.seen.clear();
    keys.Type("\x1b");
    Run([&] { EditConstructionKeyArea(ctx, keyScreen, &depth, kKeyAreaAllParameters, nullptr, &status); });
    const std::size_t at = keys.seen.find("PRI Voice:  Original Note");
    ASSERT_NE(at, std::string::npos) << keys.seen;
    // If no line end follows, the length becomes very large and substr stops at the end of the
    // text.
    const std::string row = keys.seen.substr(at, keys.seen.find('\n', at) - at);
    EXPECT_NE(row.find(" " + note), std::string::npos) << note << "\n" << row;
  }
}

// An Emax-I area over the whole keyboard allows one original key, on the
// list's last page. Page Up leads to a page without it: its number can still
// be typed there, as the legend says, and the key lines keep their columns.
TEST_F(ConstructionKeyAreasTest, TheOnlyOriginalKeyOfAWholeKeyboardAreaCanBeTypedFromAnyPage) {
  StartKeys(kSamplerEmaxI);
  const SamplerTypeInfo info = Info();
  const int lines = info.HighestOriginalKey - info.LowestOriginalKey + 1;
  int key = -1, changed = -1;
  // Typed twice: the key was marked already.
  keys.Press(plat::Key::PageUp).Type(std::to_string(lines)).Type(std::to_string(lines) + "\r");
  Run([&] { ASSERT_TRUE(SelectOriginalKey(ctx, Dialog(info.LowestKey, info.HighestKey), -1, &key, &changed).ok()); });
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(key, info.HighestOriginalKey);
  // Both ends of the range are the same number because a single line can be chosen, for example
  // "[SPACE|61-61]".
  const std::string range = "[SPACE|" + std::to_string(lines) + "-" + std::to_string(lines) + "]";
  // Counts how often the legend was drawn. Two or more means that it also names the line on a page
  // that does not show it.
  std::size_t pages = 0;
  for (std::size_t at = keys.seen.find(range); at != std::string::npos; at = keys.seen.find(range, at + 1)) ++pages;
  EXPECT_GE(pages, 2u) << keys.seen;
  EXPECT_FALSE(Seen("[SPACE|  -  ]")) << keys.seen;
  EXPECT_FALSE(Seen("Wrong choice")) << keys.seen;
  EXPECT_TRUE(Seen("P:----- --------------- S:----- ---------------")) << keys.seen;
}

} // namespace
} // namespace qorv
