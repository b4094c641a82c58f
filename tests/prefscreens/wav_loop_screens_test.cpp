/*
 * Tests the screens for handling loops between WAV files and samplers: whether to convert them, in
 * which order of type, to which type, and which loop to use. The conversion screen covers both
 * directions or one of them, depending on its arguments. The selection screen keeps one number for
 * each of three kinds of loop and opens a further screen when a specific number is wanted. Stored
 * preferences are checked after Enter and after Esc, because the two screens do not store at the
 * same moment.
 */
#include "prefscreens/wav_loop_screens.h"

#include <array>
#include <string>

#include "catalogue/sampler_type_names.h"
#include "preference_screen_test_support.h"
#include "prefs/preference_tables.h"

namespace qorv {
namespace {

class WavLoopScreensTest : public preftest::PreferenceScreenTest {
protected:
  FlowOutcome Conversion(const std::string& typed, int use, int direction, SamplerType samplerType) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(EditLoopConversionPreferences(ctx, menu, &depth, use, direction, samplerType, &proceed));
    return proceed;
  }
  // Unlike Conversion this leaves the key queue alone: the caller queues the whole sequence, which
  // may run through several screens.
  FlowOutcome Selection(int use, int plural) {
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(ChooseLoopSelection(ctx, menu, &depth, use, plural, &proceed));
    return proceed;
  }
  std::array<int, 3> Selected() const {
    const auto& t = PrefTables().LoopSelection;
    return {t[0], t[1], t[2]};
  }
};

TEST_F(WavLoopScreensTest, TheMenuShowsBothSectionsAndEnterStoresBoth) {
  const auto before = PreferencesImage()[20902];
  // The two sections are numbered as one list, so 1 is the \"No\" of the first and 3 the \"No\" of
  // the second. Both preferences become 0, which must also show in the preferences image.
  EXPECT_EQ(Conversion("1" "3\r", 0, 0, kSamplerNone), FlowOutcome::Done);
  EXPECT_TRUE(Shows("----WHEN CONVERTING/UPLOADING WAV FILES TO ANY SAMPLER")) << console.Dump();
  EXPECT_TRUE(Shows("----WHEN CONVERTING/UNLOADING SAMPLES FROM ANY SAMPLER TO WAV FILES"));
  EXPECT_TRUE(Shows("WHEN CONVERTING/TRANSFERRING SAMPLES TO OR FROM WAV FILES"));
  EXPECT_EQ(Prefs().ConvertLoopsTo, 0);
  EXPECT_EQ(Prefs().ConvertLoopsFrom, 0);
  EXPECT_NE(PreferencesImage()[20902], before);
}

TEST_F(WavLoopScreensTest, TheDefaultsMarkYesInBothSectionsAndEscStoresNothing) {
  EXPECT_EQ(Conversion("1" "3\x1b", 0, 0, kSamplerNone), FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().ConvertLoopsTo, 1);
  EXPECT_EQ(Prefs().ConvertLoopsFrom, 1);
  keys.Clear();
  // The choices cancelled above must not linger: the new screen marks the stored \"Yes\" in both
  // sections again.
  EXPECT_EQ(Conversion("\r", 0, 0, kSamplerNone), FlowOutcome::Done);
  EXPECT_TRUE(Marked("Yes, convert the loops of the WAV files to sampler loops")) << console.Dump();
  EXPECT_TRUE(Marked("Yes, save the sampler loops to the WAV files"));
  EXPECT_EQ(MarkedRows(), 2);
}

TEST_F(WavLoopScreensTest, OneDirectionShowsAndChangesOnlyItsOwnPreference) {
  EXPECT_EQ(Conversion("1\r", 1, 2, kSamplerWav), FlowOutcome::Done);
  EXPECT_TRUE(Shows("----SHOULD SAMPLE LOOPS BE CONVERTED TO LOOPS IN THE WAV FILES ?")) << console.Dump();
  EXPECT_FALSE(Shows("ignore the loop settings"));
  EXPECT_EQ(Prefs().ConvertLoopsFrom, 0);
  EXPECT_EQ(Prefs().ConvertLoopsTo, 1);
  EXPECT_EQ(Conversion("1\r", 1, 1, kSamplerNone), FlowOutcome::Done);
  EXPECT_FALSE(Shows("save the sampler loops"));
  EXPECT_EQ(Prefs().ConvertLoopsTo, 0);
  EXPECT_EQ(Prefs().ConvertLoopsFrom, 0);
}

// The upload's note: shortened for the SP-12, whole for other samplers, none
// for a conversion.
TEST_F(WavLoopScreensTest, TheUploadNoteFollowsTheSampler) {
  struct Case {
    int use;
    SamplerType samplerType;
    bool firstPart, rest;
  };
  // A use of 2 is an upload and 1 a conversion. The two parts of the note are looked up
  // separately, because the SP-12 gets the first without the second.
  for (const Case c : {Case{2, kSamplerSp12, true, false}, Case{2, kSamplerEmaxI, true, true},
                       Case{1, kSamplerAkai, false, false}}) {
    EXPECT_EQ(Conversion("\r", c.use, 1, c.samplerType), FlowOutcome::Done);
    EXPECT_EQ(Shows("      any loop, the sampler's loops will be switched OFF"), c.firstPart) << console.Dump();
    EXPECT_EQ(Shows("      sample, the sampler's loops will be retained."), c.rest) << c.samplerType;
    EXPECT_EQ(MarkedRows(), 1);
  }
}

TEST_F(WavLoopScreensTest, LoopTypePriorityStoresTheOrderOfItsLine) {
  keys.Type("4\r");
  FlowOutcome proceed = FlowOutcomeOf(-1);
  ExpectBack(ChooseLoopTypePriority(ctx, menu, &depth, 3, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_TRUE(Shows("WHICH OF THE LOOP TYPES SHOULD BE PLAYED IN THE AUDIO PLAYER ?")) << console.Dump();
  EXPECT_TRUE(Marked("ALTERNATING; if not defined: BACKWARD; if not defined: FORWARD"));
  EXPECT_EQ(Prefs().LoopTypePriority, 3);
  keys.Clear();
  keys.Type("1\x1b");
  ExpectBack(ChooseLoopTypePriority(ctx, menu, &depth, 0, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  EXPECT_EQ(Prefs().LoopTypePriority, 3);
}

TEST_F(WavLoopScreensTest, LoopTypeConversionCarriesItsNoteOnlyFromTheMenu) {
  FlowOutcome proceed = FlowOutcomeOf(-1);
  keys.Type("\r");
  ExpectBack(ChooseLoopTypeConversion(ctx, menu, &depth, 0, &proceed));
  EXPECT_TRUE(Marked("Convert the WAV Loop(s) to SUSTAIN Loop(s)")) << console.Dump();
  EXPECT_TRUE(Shows("NOTE: IN RELEASE loops will only be created if the target"));
  keys.Clear();
  keys.Type("2\r");
  ExpectBack(ChooseLoopTypeConversion(ctx, menu, &depth, 1, &proceed));
  EXPECT_FALSE(Shows("NOTE: IN RELEASE loops"));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(Prefs().LoopTypeTarget, 1);
}

TEST_F(WavLoopScreensTest, SelectionDefaultsMarkTheMostCyclesInEverySection) {
  keys.Type("03\r");
  EXPECT_EQ(Selection(2, 0), FlowOutcome::Done);
  EXPECT_EQ(MarkedRows(), 3) << console.Dump();
  EXPECT_TRUE(Shows("----FOR CONVERTING OR PLAYING FORWARD LOOPS (IF ANY DEFINED)-----"));
  EXPECT_EQ(Selected(), (std::array<int, 3>{1, 255, 255}));
  // A specific number stored earlier is named in the line itself and marked, and Enter writes the
  // same 7 back.
  PrefTables().LoopSelection[0] = 7;
  keys.Clear();
  keys.Type("\r");
  EXPECT_EQ(Selection(0, 0), FlowOutcome::Done);
  EXPECT_TRUE(Marked("Use loop 7")) << console.Dump();
  EXPECT_TRUE(Shows("Use the first loop"));
  EXPECT_EQ(Selected(), (std::array<int, 3>{7, 255, 255}));
  EXPECT_EQ(PreferencesImage()[20903], 7);
}

TEST_F(WavLoopScreensTest, TheNumberScreensFollowInKindOrderAndTheSelectionComesBack) {
  // A section has four lines, so 04 and 08 are the lines for a specific number in the first and
  // second. After Enter the number screens read 002 and 003 in that order, and the last Enter
  // confirms the selection, which is shown again.
  keys.Type("04" "08\r" "002\r" "003\r" "\r");
  EXPECT_EQ(Selection(0, 1), FlowOutcome::Done);
  EXPECT_EQ(Selected(), (std::array<int, 3>{2, 3, 255}));
  EXPECT_TRUE(Marked("Use loops starting at loop 2")) << console.Dump();
  EXPECT_TRUE(Marked("Use loops starting at loop 3"));
  EXPECT_TRUE(Shows("Select a specific range of loops"));
}

TEST_F(WavLoopScreensTest, EscOnTheNumberScreenStoresNothing) {
  // Esc leaves just the number screen. The selection returns with its old 255, and the final Enter
  // confirms that.
  keys.Type("04\r" "\x1b" "\r");
  EXPECT_EQ(Selection(0, 0), FlowOutcome::Done);
  EXPECT_EQ(Selected(), (std::array<int, 3>{255, 255, 255}));
  keys.Clear();
  // The number is stored as soon as its screen returns, so cancelling the selection afterwards
  // does not take the 2 back.
  keys.Type("04\r" "002\r" "\x1b");
  EXPECT_EQ(Selection(0, 0), FlowOutcome::Cancelled);
  EXPECT_EQ(Selected(), (std::array<int, 3>{2, 255, 255})); // stored when the number screen returned
}

TEST_F(WavLoopScreensTest, TheNumberScreenHas241LinesAndItsLastStoresZero) {
  int value = -1;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  keys.Type("241\r");
  ExpectBack(ChooseLoopNumber(ctx, menu, &depth, 2, 2, 0, &value, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_EQ(value, 0) << console.Dump();
  EXPECT_TRUE(Shows("Use the last alternating loop of the WAV file"));
  EXPECT_TRUE(Shows("OR WHICH LOOP SHOULD BE USED WHEN PLAYING WAV FILES"));
}

} // namespace
} // namespace qorv
