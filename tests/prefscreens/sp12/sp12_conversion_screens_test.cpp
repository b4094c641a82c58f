/*
 * Checks the SP-12 conversion screens: sound and key assignment, the mapping keys with their drawn
 * keyboard, priority, output channels, filter and velocity settings, and tune or decay choices.
 * The helpers Assignment, Keys and Mapping bind a screen's arguments into a callable that takes
 * just the outcome pointer. Run plays such a callable to its end, while ScreenAt returns the
 * screen on which the keys ran out. Several screens edit the same preferences, so within a test a
 * later check can depend on what an earlier call stored.
 */
#include "prefscreens/sp12/sp12_conversion_screens.h"

#include <string>

#include "catalogue/sampler_type_names.h"
#include "prefscreens/preference_screen_test_support.h"
#include "prefscreens/screen_at_end_of_keys.h"

namespace qorv {
namespace {

class Sp12ConversionScreensTest : public preftest::PreferenceScreenTest {
protected:
  void SetUp() override {
    PreferenceScreenTest::SetUp();
    // Without pre-filling, typed numbers such as 31 are the complete entry.
    Prefs().PrefillResponse = 0;
  }
  // Screen is any callable that takes the outcome pointer and returns the event object that the
  // screen hands back.
  template <typename Screen> FlowOutcome Run(const std::string& typed, Screen screen) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(screen(&proceed));
    return proceed;
  }
  // Gives an empty string when the screen finishes before the keys run out, so a test should first
  // look for text that must be there.
  template <typename Screen> std::string ScreenAt(const std::string& typed, Screen screen) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] { (void)screen(&proceed); });
  }
  // The arguments are copied into the callable, but ctx, menu and depth are reached through this,
  // so it must not outlive the fixture.
  auto Assignment(int source, int mode = 0) {
    return [this, source, mode](FlowOutcome* p) { return ChooseSoundAssignment(ctx, menu, &depth, source, mode, p); };
  }
  auto Keys(int target) {
    return [this, target](FlowOutcome* p) { return ChooseKeyAssignment(ctx, menu, &depth, target, p); };
  }
  auto Mapping(int which) {
    return [this, which](FlowOutcome* p) { return ChooseMappingKey(ctx, menu, &depth, which, p); };
  }
};

TEST_F(Sp12ConversionScreensTest, SoundAssignmentLinesStoreTheirValues) {
  // The source decides which preference is edited: 9, -2 and -1 each have their own, and 3 shares
  // the one of -2.
  struct Case {
    int source;
    const char* typed;
    // Points into the global preferences, so the value is read after the screen has written it.
    int* preference;
    int stored;
  };
  // The stored value is the line number less one, so 05 gives 4. The longer lists take two digits,
  // hence the leading zero.
  const Case cases[] = {
      {9, "05\r", &Prefs().SoundAssignmentMode, 4},  {9, "10\r", &Prefs().SoundAssignmentMode, 9},
      {-2, "14\r", &Prefs().SoundAssignmentB, 13}, {-2, "16\r", &Prefs().SoundAssignmentB, 15},
      {3, "04\r", &Prefs().SoundAssignmentB, 3},    {-1, "3\r", &Prefs().SoundAssignmentStart, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.typed, Assignment(c.source)), FlowOutcome::Done) << c.source << c.typed;
    EXPECT_EQ(*c.preference, c.stored) << c.source << c.typed << console.Dump();
  }
  // The continuation of option 10 carries no number and cannot be chosen.
  EXPECT_EQ(Run("11\x1b", Assignment(9)), FlowOutcome::Cancelled);
  // Still the 9 that option 10 stored in the loop.
  EXPECT_EQ(Prefs().SoundAssignmentMode, 9);
  EXPECT_EQ(Run("\x1b", Assignment(-2)), FlowOutcome::Cancelled);
  // The 3 comes from the case with source 3, the last one in the table to write this preference.
  EXPECT_EQ(Prefs().SoundAssignmentB, 3);
}

TEST_F(Sp12ConversionScreensTest, TheDefaultsReadAsTheKeyWindowSays) {
  EXPECT_EQ(Run("\r", Assignment(-2)), FlowOutcome::Done);
  EXPECT_TRUE(Marked("start with C1 on Bass 1, convert white and black keys")) << console.Dump();
  EXPECT_TRUE(Shows("keys C1->G3 as defined in SP-12 MIDI key map"));
  EXPECT_TRUE(Shows("CONVERT EACH PRESET - ASSIGN KEYS TO SP-12 SOUNDS"));
  // Enter on the untouched screen stores the default 6 again.
  EXPECT_EQ(Prefs().SoundAssignmentB, 6);
}

TEST_F(Sp12ConversionScreensTest, EmulatorISourcesWithoutAWindowHaveNineteenLines) {
  // Mode 1 leaves out the key window and its note; mode 0, used further down, includes the window.
  const std::string plain = ScreenAt("", Assignment(6, 1));
  EXPECT_NE(plain.find("start mapping to Bass 1, keep relative key position"), std::string::npos) << plain;
  EXPECT_NE(plain.find("assign the keys as defined in SP-12 MIDI key map"), std::string::npos);
  // The searches above have shown that the text is not empty, so a missing note here is a real
  // result.
  EXPECT_EQ(plain.find("(Note:"), std::string::npos);
  EXPECT_NE(plain.find("ASSIGN KEYS TO SP-12 SOUNDS"), std::string::npos);
  // A start key above the source's keys shows as it is.
  Prefs().SoundRangeLowKey = 70;
  const std::string window = ScreenAt("", Assignment(6, 0));
  EXPECT_NE(window.find("keys G5->C5 as defined in SP-12 MIDI key map"), std::string::npos) << window;
}

TEST_F(Sp12ConversionScreensTest, MappingKeysKeepTheWindowInOrderAndDrawAKeyboard) {
  Prefs().SoundRangeLowKey = 40;
  EXPECT_EQ(Run("21\r", Mapping(kSp12MappingEndKey)), FlowOutcome::Done);
  EXPECT_EQ(Prefs().SoundRangeHighKey, 20);
  EXPECT_EQ(Prefs().SoundRangeLowKey, 20);
  // The other direction: a start at 50 lies above the end at 20 and pushes the end up to 50.
  EXPECT_EQ(Run("51\r", Mapping(kSp12MappingStartKey)), FlowOutcome::Done);
  EXPECT_EQ(Prefs().SoundRangeLowKey, 50);
  EXPECT_EQ(Prefs().SoundRangeHighKey, 50);

  Prefs().SoundRangeHighKey = 99;
  EXPECT_EQ(Run("\r", Mapping(kSp12MappingEndKey)), FlowOutcome::Done);
  // A stored end key of 99 is out of range and comes back as 87, which is C7.
  EXPECT_EQ(Prefs().SoundRangeHighKey, 87);
  Prefs().KeyAssignmentFirstKey = 99;
  EXPECT_EQ(Run("\r", Mapping(kSp12TargetStartKey)), FlowOutcome::Done);
  // An out-of-range target start key does not go to the top of the range but to 15, which is C1.
  EXPECT_EQ(Prefs().KeyAssignmentFirstKey, 15);

  // The byte 0xDB is the solid block of the console's code page. A black key has 7 blocks and 12
  // blanks before the bar, a white key 19 blocks, so both rows are 19 columns wide.
  const std::string black(7, '\xdb');
  const std::string sharp = Row("C#1 ");
  EXPECT_NE(sharp.find(black + std::string(12, ' ') + "|"), std::string::npos) << sharp;
  EXPECT_NE(Row("C1  ").find(std::string(19, '\xdb') + "|"), std::string::npos) << console.Dump();
  // The outcome pointer is optional here: the screen has to cope with null and still leave the key
  // at 15.
  FlowOutcome* none = nullptr;
  keys.Clear();
  keys.Type("\x1b");
  ExpectBack(ChooseMappingKey(ctx, menu, &depth, kSp12TargetStartKey, none));
  EXPECT_EQ(Prefs().KeyAssignmentFirstKey, 15);
}

TEST_F(Sp12ConversionScreensTest, KeyAssignmentVariants) {
  // The start key of 70 must not show in the EMULATOR-I line checked next, which reads C1->C5
  // regardless.
  Prefs().KeyAssignmentFirstKey = 70;
  const std::string emuI = ScreenAt("", Keys(kSamplerEmulatorI));
  EXPECT_NE(emuI.find("to keys C1->C5, maximum  2 SP-12 sounds per EMU-I bank"), std::string::npos) << emuI;
  EXPECT_EQ(Run("10\r", Keys(kSamplerEmulatorI)), FlowOutcome::Done);
  EXPECT_EQ(Prefs().KeyAssignmentStart, 9);
  // Enter alone accepts the 9 stored just before.
  EXPECT_EQ(Run("\r", Keys(kSamplerEmulatorI)), FlowOutcome::Done);
  EXPECT_EQ(Prefs().KeyAssignmentStart, 9);

  const std::string general = ScreenAt("", Keys(kSamplerNone));
  EXPECT_NE(general.find("->C7 according to SP-12 MIDI key map"), std::string::npos) << general;
  EXPECT_NE(general.find("ASSIGNED TO TARGET KEYS"), std::string::npos);
  EXPECT_EQ(Run("9\r", Keys(kSamplerEmulatorIII)), FlowOutcome::Done);
  EXPECT_EQ(Prefs().KeyAssignmentMode, 8);
}

// With 25 console lines the list has 18 lines: six blanks, then the note.
TEST_F(Sp12ConversionScreensTest, TheKeyAssignmentNoteStandsOnTheLastListLine) {
  Prefs().ScreenLineCount = 25;
  EXPECT_EQ(Run("\x1b", Keys(kSamplerNone)), FlowOutcome::Cancelled);
  const int last = RowOf("start on C1, use white and black keys");
  const int note = RowOf("(Note: the Start Key (C1) can be changed in the Preferences Menu)");
  // Stops here if the last option is not on the screen, because the distance below would then mean
  // nothing.
  ASSERT_GE(last, 0) << console.Dump();
  // Six blank rows lie between the two, so the row numbers differ by seven.
  EXPECT_EQ(note - last, 7) << console.Dump();
}

TEST_F(Sp12ConversionScreensTest, OptionScreensMarkTheDefaultsAndStoreTheirSections) {
  EXPECT_EQ(Run("\r", [&](FlowOutcome* p) { return ChooseConversionPriority(ctx, menu, &depth, p); }),
            FlowOutcome::Done);
  EXPECT_TRUE(Marked("Convert in key order, the lower the key the more priority")) << console.Dump();
  EXPECT_EQ(Run("1\r", [&](FlowOutcome* p) { return ChooseOutputChannelAssignment(ctx, menu, &depth, p); }),
            FlowOutcome::Done);
  EXPECT_EQ(Prefs().OutputChannelAssignment, 0);
  // This screen has two sections. The 1 changes the filter setting in the first, and the velocity
  // setting in the second keeps its default of 1.
  EXPECT_EQ(Run("1\r", [&](FlowOutcome* p) { return ChooseFilterVelocitySettings(ctx, menu, &depth, p); }),
            FlowOutcome::Done);
  EXPECT_EQ(Prefs().EmulateOutputFilters, 0);
  EXPECT_EQ(Prefs().VelocityToVolume, 1);
  // The 3 would change the velocity section, but ESC discards it.
  EXPECT_EQ(Run("3\x1b", [&](FlowOutcome* p) { return ChooseFilterVelocitySettings(ctx, menu, &depth, p); }),
            FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().VelocityToVolume, 1);
}

TEST_F(Sp12ConversionScreensTest, ChangingTheDecayOpensTheEntryAndEscComesBack) {
  auto wav = [&](FlowOutcome* p) { return ChooseWavSoundTuneDecay(ctx, menu, &depth, 0, p); };
  // Section 1 answered, then the entry; ESC there brings the choice back.
  const std::string back = ScreenAt("2" "6\r\x1b", wav);
  EXPECT_NE(back.find("WHEN SHOULD A TARGET SP-12 SOUND BE TUNED OR DECAYED ?"), std::string::npos) << back;
  EXPECT_EQ(Prefs().WavTuneOrDecay, 1);
  EXPECT_EQ(Prefs().DefaultDecay, 16);
  // The first ESC leaves the number entry, the second the choice itself, and the decay stays at
  // 16.
  EXPECT_EQ(Run("6\r\x1b\x1b", wav), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().DefaultDecay, 16);
  // 32 is rejected, 31 and 0 are taken and select the user's value.
  Prefs().DecayFromWav = 0;
  const std::string rejected = ScreenAt("6\r32\r", wav);
  EXPECT_NE(rejected.find("Wrong value ! Value should be within specified range."), std::string::npos) << rejected;
  // The keys are option 6 to open the entry, 31 as the highest decay taken, and a last Enter on
  // the choice, which has returned.
  EXPECT_EQ(Run("6\r31\r\r", wav), FlowOutcome::Done);
  EXPECT_EQ(Prefs().DefaultDecay, 31);
  // Set to 0 before the entry, so the 1 shows that typing a decay also selects it as the one to
  // use.
  EXPECT_EQ(Prefs().DecayFromWav, 1);
  EXPECT_TRUE(Marked("Use the current user-specified Default Decay setting (value: 31)")) << console.Dump();
  // The lower limit: 0 is a real value and not an empty answer.
  EXPECT_EQ(Run("6\r0\r\r", wav), FlowOutcome::Done);
  EXPECT_EQ(Prefs().DefaultDecay, 0);
}

TEST_F(Sp12ConversionScreensTest, TuneDecayFormsWriteTheirOwnPreferences) {
  // Planted so that the check below can tell that this form left it at 1.
  Prefs().DecayFromWav = 1;
  // Two answers in one go, 3 for the first section and 4 for the next, both taken by the single
  // Enter. The 3 is stored as 2.
  EXPECT_EQ(Run("3"
                "4\r",
                [&](FlowOutcome* p) { return ChooseWavSoundTuneDecay(ctx, menu, &depth, 1, p); }),
            FlowOutcome::Done);
  EXPECT_EQ(Prefs().WavTuneOrDecay, 2);
  EXPECT_EQ(Prefs().DecayFromWav, 1);

  // Must still be 3 afterwards, because this form writes its first answer to DecaySource.
  Prefs().SoundTuneOrDecay = 3;
  EXPECT_EQ(Run("5"
                "6\r",
                [&](FlowOutcome* p) { return ChooseSoundTuneDecay(ctx, menu, &depth, 1, p); }),
            FlowOutcome::Done);
  EXPECT_TRUE(Shows("Always DECAYED, based on MID setting")) << console.Dump();
  EXPECT_EQ(Prefs().DecaySource, 4);
  EXPECT_EQ(Prefs().DecayFromWav, 0);
  EXPECT_EQ(Prefs().SoundTuneOrDecay, 3);

  // The values 2 and 3 mark the average and the most common decay. Enter must store each one again
  // unchanged.
  for (int source : {2, 3}) {
    Prefs().SoundTuneOrDecay = source;
    EXPECT_EQ(Run("\r", [&](FlowOutcome* p) { return ChooseSoundTuneDecay(ctx, menu, &depth, 0, p); }),
              FlowOutcome::Done);
    EXPECT_TRUE(Marked(source == 2 ? "Derive Default Decay as the average decay of all source voices"
                                   : "Derive Default Decay as the most common decay of all source voices"))
        << console.Dump();
    EXPECT_EQ(Prefs().SoundTuneOrDecay, source);
  }
}

} // namespace
} // namespace qorv
