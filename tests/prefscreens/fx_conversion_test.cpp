/*
 * Checks the questions about converting effects and voice channels, both one by one and as a walk
 * that skips those which don't apply. A table of planned conversions, indexed by source sampler,
 * decides which questions come up and which sampler names appear in their titles. The walk can
 * start at the first or the last question, and it reports whether it showed one at all. Answers
 * are stored as the walk goes on, so an earlier answer can change the title of a later question.
 */
#include "prefscreens/fx_conversion.h"

#include <string>
#include <vector>

#include "preference_screen_test_support.h"
#include "screen_at_end_of_keys.h"

namespace qorv {
namespace {

class FxConversionTest : public preftest::PreferenceScreenTest {
protected:
  // Items of each source type converted to the target given.
  static SourceSamplerTable Conversions(const std::vector<std::pair<SamplerType, SamplerType>>& pairs) {
    // Rows start with no target, and only the sources listed get a conversion. A row holds one
    // target, so naming the same source twice would keep the last pair only.
    SourceSamplerTable t{};
    for (auto& row : t) row = {0, 0, 0, 0, 0, kSamplerNone, 0, 0, 0, 0};
    for (const auto& [source, target] : pairs) t[static_cast<std::size_t>(source)] = {3, 1, 0, 0, 0, target, 0, 0, 0, 0};
    return t;
  }
  // Meant for walks that don't finish: the keys run out on the question of interest and its screen
  // is returned. The outcome is dropped, as there is none to check.
  std::string WalkScreen(const std::string& typed, const SourceSamplerTable& table, int startAtEnd = 0) {
    keys.Clear();
    keys.Type(typed);
    return preftest::ScreenWhenKeysRunOut(ctx, menu, &depth, [&] {
      (void)AskFxConversionSettings(ctx, menu, &depth, startAtEnd, &table, nullptr, nullptr); // ends by the keys
    });
  }
  // Meant for walks that finish, so the keys must answer or leave each question that comes up;
  // otherwise they run out.
  FlowOutcome Walk(const std::string& typed, const SourceSamplerTable& table, int startAtEnd, int* shown) {
    keys.Clear();
    keys.Type(typed);
    FlowOutcome proceed = FlowOutcomeOf(-1);
    ExpectBack(AskFxConversionSettings(ctx, menu, &depth, startAtEnd, &table, shown, &proceed));
    return proceed;
  }
};

// Fragments of the titles, long enough to tell the questions apart. They leave out the sampler
// names, which depend on the table.
constexpr const char* kSubmixTitle = "DEFINE TO WHAT EXTENT THE ASSIGNMENT OF";
constexpr const char* kSourceModelTitle = "DEFINE IF THE ASSUMED SOURCE SAMPLER";
constexpr const char* kTargetModelTitle = "DEFINE IF THE ASSUMED TARGET SAMPLER";
constexpr const char* kTurboTitle = "DEFINE IF A TURBO OPTION";
constexpr const char* kFxTitle = "DEFINE HOW EFFECTS PROCESSOR SETTINGS OF THE SOURCE SAMPLER";
constexpr const char* kCutoffTitle = "CUTOFF FREQUENCY OF NON-LOWPASS";
constexpr const char* kChannelsTitle = "DEFINE HOW VOICE CHANNEL ASSIGNMENTS SHOULD BE CONVERTED";

// ESI banks to the Emax II and Emax-I banks to the ESI: the questions that
// apply come in the fixed order, each after the answer to the one before.
TEST_F(FxConversionTest, TheWalkShowsTheQuestionsThatApplyInOrder) {
  const SourceSamplerTable table = Conversions({{kSamplerEsi, kSamplerEmaxII}, {kSamplerEmaxI, kSamplerEsi}});
  const std::vector<const char*> order = {kSubmixTitle, kSourceModelTitle, kTargetModelTitle, kFxTitle, kCutoffTitle,
                                          kChannelsTitle};
  std::string typed;
  // Each pass starts the walk anew with one Enter more than the last: no key shows the submix
  // question, one Enter the source model, and so on. After the loop six Enters are queued, enough
  // to answer the six questions and finish.
  for (const char* title : order) {
    const std::string screen = WalkScreen(typed, table);
    EXPECT_NE(screen.find(title), std::string::npos) << typed.size() << screen;
    typed += "\r";
  }
  int shown = 0;
  EXPECT_EQ(Walk(typed, table, 0, &shown), FlowOutcome::Done);
  // The walk reports that a question was shown, which lets a caller tell a real answer from a walk
  // with nothing to ask.
  EXPECT_EQ(shown, 1);
  // From the end the channel question comes first; an answer there ends it.
  EXPECT_NE(WalkScreen("", table, 1).find(kChannelsTitle), std::string::npos);
  EXPECT_EQ(Walk("\r", table, 1, &shown), FlowOutcome::Done);
  // ESC on the first question backs out, a question having been shown.
  EXPECT_EQ(Walk("\x1b", table, 0, &shown), FlowOutcome::Cancelled);
  EXPECT_EQ(shown, 1);
}

TEST_F(FxConversionTest, WithNothingToAskTheStartValueComesBack) {
  const SourceSamplerTable table = Conversions({{kSamplerEmulatorI, kSamplerEmulatorII}});
  // Starts at -1 so that the 0 below must have been written by the walk.
  int shown = -1;
  // No keys are queued, so a question shown by mistake would find no answer. With nothing to ask
  // the walk passes straight through in its direction: Done from the start, Cancelled from the
  // end.
  EXPECT_EQ(Walk("", table, 0, &shown), FlowOutcome::Done);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Walk("", table, 1, &shown), FlowOutcome::Cancelled);
  EXPECT_EQ(shown, 0);
}

TEST_F(FxConversionTest, SuffixesNameTheSourceAndTargetAndSayEgForSeveral) {
  const SourceSamplerTable table = Conversions({{kSamplerEsi, kSamplerEmaxII}, {kSamplerEmaxI, kSamplerEsi}});
  // Two conversions are planned, so the names are examples only and get "E.G."; starting at the
  // end brings up the channel question, whose title names both sides.
  const std::string screen = WalkScreen("", table, 1);
  EXPECT_NE(screen.find("THE SOURCE SAMPLER (E.G. ESI"), std::string::npos) << screen;
  EXPECT_NE(screen.find("AND THE TARGET SAMPLER (E.G. EMAX"), std::string::npos) << screen;
  keys.Clear();
  keys.Type("\x1b");
  FlowOutcome proceed = FlowOutcomeOf(-1);
  // Opened directly, without a conversion table, the same question has no samplers to name and the
  // brackets must disappear from its title.
  ExpectBack(EditFxConversionPreferences(ctx, menu, &depth, {0, kFxVoiceChannels, -2, 0, 10, 0, -1}, nullptr,
                                         &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Cancelled);
  EXPECT_FALSE(Shows("(ESI")) << console.Dump();
  EXPECT_TRUE(Shows("THE SOURCE SAMPLER AND THE TARGET SAMPLER"));
}

// The Turbo answer decides whether the ESI counts as having an effects
// processor, and so which title the effects question has.
TEST_F(FxConversionTest, SoundFontToEsiTheEffectsTitleFollowsTheTurboAnswer) {
  const SourceSamplerTable table = Conversions({{kSamplerSoundFont, kSamplerEsi}});
  EXPECT_NE(WalkScreen("", table).find(kTurboTitle), std::string::npos);
  const std::string without = WalkScreen("1\r", table);
  EXPECT_NE(without.find("SHOULD BE CONVERTED SINCE THE TARGET SAMPLER"), std::string::npos) << without;
  // The answer is stored as soon as the question is left with Enter; the walk itself was cut off
  // at the next question.
  EXPECT_EQ(Prefs().AssumeTurboOption, 0);
  // The same walk with the other answer: with a Turbo option the ESI has an effects processor, so
  // the question is about differing voices and no longer about a missing processor.
  const std::string with = WalkScreen("2\r", table);
  EXPECT_NE(with.find("DIFFER BETWEEN THE VOICES/INSTRUMENTS OF THE SAME PRESET"), std::string::npos) << with;
}

TEST_F(FxConversionTest, ChannelQuestionKeepsAMarkInEachSectionAndDefaultsLineUp) {
  keys.Clear();
  // Option 5 lies in the second section. Enter stores both sections, so the first keeps its mark
  // and gives 0 while the second gives 1, in the preferences as well as in the values handed back.
  keys.Type("5\r");
  FxQuestionValues values{.first = -1, .second = -1};
  FlowOutcome proceed = FlowOutcomeOf(-1);
  ExpectBack(EditFxConversionPreferences(ctx, menu, &depth, {0, kFxVoiceChannels}, &values, &proceed));
  EXPECT_EQ(proceed, FlowOutcome::Done);
  EXPECT_TRUE(Marked("Increase or decrease channel range based on polyphony")) << console.Dump();
  EXPECT_TRUE(Marked("Mono channel assignments can become multiple channel assignments"));
  EXPECT_EQ(Prefs().MonoChannelExpansion, 1);
  EXPECT_EQ(Prefs().VoiceChannelRangeMode, 0);
  EXPECT_EQ(values.first, 0);
  EXPECT_EQ(values.second, 1);

  for (int question : {kFxAssumedSource, kFxAssumedTarget, kFxTurboOption}) {
    keys.Clear();
    keys.Type("\x1b");
    ExpectBack(EditFxConversionPreferences(ctx, menu, &depth, {0, question}, &values, &proceed));
    const std::string row = Row("(DEFAULT)");
    // The distance is measured from the start of the option text and not from the edge of the
    // screen, so the three questions must put (DEFAULT) 58 characters further on whatever stands
    // before the text.
    const std::size_t start = row.find(question == kFxTurboOption ? "Yes, the target" : "The assumed");
    ASSERT_NE(start, std::string::npos) << console.Dump();
    EXPECT_EQ(row.find("(DEFAULT)") - start, 58u) << row;
    // The values still hold the 1 from the answer above, so any write on ESC would be likely to
    // show.
    EXPECT_EQ(values.second, 1) << "ESC hands no values back";
  }
}

TEST_F(FxConversionTest, AMissingTableIsAFatalError) {
  keys.Type("x");
  int shown = -1;
  FlowOutcome proceed = FlowOutcomeOf(-1);
  // Without a table the walk can't go on and ends the program, which the test platform turns into
  // an exception. Shown and the outcome are set to 0 and Failed before that happens.
  EXPECT_THROW(AskFxConversionSettings(ctx, menu, &depth, 0, nullptr, &shown, &proceed), plat::ProcessExit);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(proceed, FlowOutcome::Failed);
  EXPECT_TRUE(Shows("Errorcode 2554")) << console.Dump();
  // The exception skips the normal way back, so an event object may still hang below the menu. It
  // is freed here, the pointer is cleared so that it can't be freed twice, and the depth is put
  // back to 1 for the fixture's own cleanup.
  if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
  menu->child = nullptr;
  depth = 1;
}

} // namespace
} // namespace qorv
