/*
 * Checks the value texts of a construction's bank settings and the dialogue that changes them. The
 * text tests write header slots directly and ask DescribeConstructionSetting for the wording. The
 * dialogue tests queue keys, run EditConstructionSettings on the preset list and then compare
 * outcome, screens and record. The fixture begins with an Emax II construction, and Start replaces
 * record and list together, so slots have to be filled after the family is chosen. The outcome is
 * seeded with FlowOutcomeOf(-1), so an expected result has to come from the flow itself.
 */
#include "construct/construction_bank_settings.h"

#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "construct/construction_undo.h"
#include "prefs/preference_tables.h"
#include "construction_dialog_support.h"

namespace qorv {
namespace {

using constructiontest::ConstructionDialogTest;

class ConstructionBankSettingsTest : public ConstructionDialogTest {
protected:
  // Describes whatever record Start installed last. A failed lookup is noted by EXPECT and the
  // text returned as it stands, so one bad setting does not end the test.
  std::string Text(int id) {
    std::string text;
    EXPECT_TRUE(DescribeConstructionSetting(ctx, *record, id, &text).ok());
    return text;
  }
};

TEST_F(ConstructionBankSettingsTest, ValueTextsOfTheSlots) {
  struct Case {
    int slot, value;
    const char* text;
  };
  // Slot 0 takes both -1 and 0 as no limit. In slot 3 the value 2 fills the lower figure and
  // leaves the upper at 0.
  const Case cases[] = {
      {0, -1, "Any size"},          {0, 0, "Any size"},          {0, 2048, "2048 KB"},
      {1, 0, "Original sample rate"}, {7, 44100, "44100 Hz"},    {5, 0, "Always Mono"},
      {5, 1, "PRI & SEC Voice"},    {5, 2, "Keep Stereo"},       {5, 3, "PRI & SEC or Mono"},
      {5, 4, "Stereo or Mono"},     {10, 1, "Standard"},         {3, 2, "Lower: 2, Upper: 0"},
  };
  for (const Case& c : cases) {
    // Clears what the previous case wrote, so a text can depend on the slot under test alone.
    record->header.settings.fill(0);
    record->header.settings[static_cast<std::size_t>(c.slot)] = c.value;
    EXPECT_EQ(Text(c.slot), c.text) << c.slot << " " << c.value;
  }
}

TEST_F(ConstructionBankSettingsTest, FamilyDependentTexts) {
  Start(kSamplerEmulatorI); // the Emulator I shares no samples of one file
  EXPECT_EQ(Text(11), "No (not supported)");
  Start(kSamplerEmaxII);
  // The slot has three states: -1 has its own wording and must be read neither as 0 nor as a plain
  // true value.
  record->header.settings[11] = -1;
  EXPECT_EQ(Text(11), "No (not set)");
  record->header.settings[11] = 0;
  EXPECT_EQ(Text(11), "No");
  record->header.settings[11] = 1;
  EXPECT_EQ(Text(11), "Yes");
  Start(kSamplerSp12);
  record->header.settings[10] = 1;
  EXPECT_EQ(Text(10), "SP-12 MIDI Map");
  record->header.settings[10] = 0;
  // Checks just that the text is an abridged list, leaving its entries free to change.
  EXPECT_NE(Text(10).find(", ..."), std::string::npos);
}

TEST_F(ConstructionBankSettingsTest, InformationLines) {
  // Each part is padded to two digits: 3, 11, 5 becomes 03.11.05.
  record->header.writerVersion = {3, 11, 5};
  EXPECT_EQ(Text(kSettingFileVersion), "03.11.05");
  EXPECT_EQ(Text(kSettingFirstSaved), "(not saved yet)");
  EXPECT_EQ(Text(kSettingLastSaved), "(not saved yet)");
  EXPECT_EQ(Text(kSettingModified), "(not modified yet)");
  record->header.times[0] = plat::SystemTime{2026, 3, 0, 4, 5, 6, 7, 0};
  const std::string saved = Text(kSettingFirstSaved);
  // Checks the shape rather than the digits: a date and time such as yyyy-mm-dd hh:mm:ss has 19
  // characters, with the first dash at index 4.
  EXPECT_EQ(saved.size(), 19u) << saved;
  EXPECT_EQ(saved.substr(4, 1), "-");
  // A record may lack its bank. The size then has a wording of its own, while the name is just
  // empty.
  record->bank.reset();
  EXPECT_EQ(Text(kSettingTotalSize), "Not available");
  EXPECT_EQ(Text(kSettingBankName), "");
}

TEST_F(ConstructionBankSettingsTest, FiguresAgainstTheLimit) {
  SamplerTypeInfo info;
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerEmaxII, -1, &info).ok());
  const std::string count = Text(kSettingTotalCount);
  // The count is left-aligned in eight places, so 0 is followed by seven blanks of padding before
  // the limit in brackets.
  EXPECT_EQ(count, Format("%-8d (<%d)", 0, info.MaxSamples));
  Start(kSamplerSoundFont);
  ASSERT_TRUE(GetSamplerTypeInfo(ctx, kSamplerSoundFont, -1, &info).ok());
  // With -1 as the catalogue's maximum there is no limit to print, and the count stands alone
  // without padding.
  if (info.MaxSamples == -1) {
    EXPECT_EQ(Text(kSettingTotalCount), "0");
  }
}

TEST_F(ConstructionBankSettingsTest, EscapingThreeMarkedSettingsAsksByPosition) {
  Prefs().EscapeWithPendingRequests = 1;
  // Lines 8, 9 and 10 open choice screens; each is left with ESC and the
  // question answered with "go on"; then ESC on the list.
  keys.Type("080910\r\x1bn\x1bn\x1bn\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  // Three settings are marked, so the first ESC leaves 2 to go and the second 1. After the third
  // nothing remains, and the question is about the applied changes alone.
  EXPECT_TRUE(Seen("Do you want to stop changing the remaining selected parameters (2 to go) ?")) << keys.seen;
  EXPECT_TRUE(Seen("and stop changing the remaining selected parameters (still 1 to go) ?")) << keys.seen;
  EXPECT_TRUE(Seen("Do you want QORV to ignore the changes that you have applied so far ?")) << keys.seen;
  // An unread key would mean that a question was not put.
  EXPECT_EQ(keys.Remaining(), 0u);
}

TEST_F(ConstructionBankSettingsTest, OneEscapedSettingAsksNothing) {
  Prefs().EscapeWithPendingRequests = 1;
  // The first ESC leaves the choice screen, the second the list. With nothing else marked and
  // nothing applied there is nothing to ask about.
  keys.Type("09\r\x1b\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_FALSE(Seen("Do you want")) << keys.seen;
}

TEST_F(ConstructionBankSettingsTest, TheSameBankNameIsNoChange) {
  record->bank->name = "MYBANK";
  keys.Type("03\r\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_TRUE(Seen("Suggested bank name is [MYBANK]")) << keys.seen;
  // An undo step here would let the user undo a change that never happened.
  EXPECT_EQ(record->actions.size(), 0u);
}

TEST_F(ConstructionBankSettingsTest, ANewBankNameIsOneStepNamedChangeBankSettings) {
  record->bank->name = "MYBANK";
  list->key = 'X';
  list->item = 1;
  keys.Type("03\r");
  // The field opens with MYBANK in it. End puts the cursor behind the name, so typing 2 gives
  // MYBANK2 instead of overwriting.
  keys.Press(plat::Key::End);
  keys.Type("2\r\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_EQ(record->bank->name, "MYBANK2");
  ASSERT_FALSE(record->actions.empty());
  const ConstructionAction& a = record->actions.back();
  std::string name;
  // The wording is derived from the step's event type, key, item and variant, so a wrong value in
  // these would show as another name.
  ASSERT_TRUE(DescribeConstructionAction(ctx, 1, a.eventType, a.key, a.item, a.variant, &name).ok());
  EXPECT_EQ(name, "change bank settings");
}

// When the validation refuses the change of the last marked setting, the
// changes accepted before it in the same pass go too: nothing is committed.
TEST_F(ConstructionBankSettingsTest, ARefusedLastSettingDropsThePassesEarlierChanges) {
  const std::filesystem::path wav = AddSampleOfWav("REFUSED_LAST.WAV");
  record->bank->name = "MYBANK";
  record->header.settings[5] = 0;
  // Taken after the sample was added, so that the comparison at the end covers the dialogue alone.
  const std::size_t steps = record->actions.size();
  // The file vanishes at a key read under the stereo screen and returns under the warning, so the
  // validation in between finds it missing.
  constructiontest::KeysHidingAFile hiding(wav, "STEREO SAMPLE HANDLING", "VALIDATION WARNING");
  hiding.Type("0307\r"); // the bank name and the stereo handling, Enter
  hiding.Press(plat::Key::End);
  hiding.Type("2\r");    // the bank name MYBANK2: accepted
  hiding.Type("2\r");    // PRI & SEC voices: refused while the WAV file is away
  hiding.Type("x\x1b");  // past the refusal, ESC on the list
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
  // The screens are searched in this script's own record, because Seen looks at those kept by the
  // fixture's keys.
  EXPECT_TRUE(hiding.seen.find("REFUSED_LAST.WAV") != std::string::npos) << hiding.seen;
  EXPECT_EQ(hiding.Remaining(), 0u) << hiding.seen;
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  EXPECT_EQ(record->bank->name, "MYBANK");
  EXPECT_EQ(record->header.settings[5], 0);
  EXPECT_EQ(record->actions.size(), steps);
}

TEST_F(ConstructionBankSettingsTest, TheFileNameProposesTheFamilyWithConstruction) {
  keys.Type("02\r\x1b\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
  EXPECT_TRUE(Seen("EMAXIICONSTRUCTION")) << keys.seen;
  EXPECT_TRUE(Seen("The file name defined here will be used when choosing the SAVE option.")) << keys.seen;
}

TEST_F(ConstructionBankSettingsTest, ALongFileNameIsShortenedAsTheUniquenessChoiceSays) {
  // 34 characters in 25: with the uniqueness choice on the middle goes (5
  // leading characters at 20 %), with it off the end. The list shows the
  // whole shortened value.
  record->header.fileName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234567.QORV";
  // Of 25 places, 20 % gives 5 leading characters and the dots take 3, which leaves 17 for the
  // end: ABCDE, the dots, RSTUVWXYZ01234567.
  PrefTables().FileNameDisplay.LeadPercent = 20;
  struct Case {
    int unique;
    bool middleCut;
  } cases[] = {{1, true}, {0, false}};
  for (const Case& c : cases) {
    PrefTables().FileNameDisplay.UniqueNames = c.unique;
    // The kept screens pile up over the passes; without this the first case's text would still be
    // found in the second.
    keys.seen.clear();
    keys.Type("\x1b");
    FlowOutcome status = FlowOutcomeOf(-1);
    Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
    EXPECT_EQ(Seen("ABCDE...RSTUVWXYZ01234567"), c.middleCut) << c.unique << "\n" << keys.seen;
    EXPECT_TRUE(Seen("ABCDE")) << keys.seen;
  }
}

TEST_F(ConstructionBankSettingsTest, TheListShowsEachValueWhole) {
  // Values of up to 25 characters stand whole beside their labels.
  struct Case {
    SamplerType target;
    std::vector<std::string> values;
  } cases[] = {
      {kSamplerEmaxII, {"(not saved yet)", "PRI & SEC Voice", "Not Applicable"}},
      {kSamplerEmulatorIII, {"(not modified yet)", "Min Sample Rate"}},
  };
  for (const Case& c : cases) {
    // SetUp has already started the Emax II. For another family Start must come before the slots
    // are set, since it brings a new record.
    if (c.target != kSamplerEmaxII) Start(c.target);
    record->header.settings[5] = 1;
    record->header.settings[8] = 0;
    // The figure "%-8d (<limit)" whole, its padding too.
    std::string expected;
    ASSERT_TRUE(DescribeConstructionSetting(ctx, *record, kSettingTotalSize, &expected).ok());
    // Makes sure the family has a limit, as a bare figure would not test the padding.
    ASSERT_NE(expected.find(" (<"), std::string::npos) << expected;
    keys.seen.clear();
    keys.Type("\x1b");
    FlowOutcome status = FlowOutcomeOf(-1);
    Run([&] { EditConstructionSettings(ctx, list, &depth, &status); });
    for (const std::string& v : c.values) EXPECT_TRUE(Seen(v)) << v << "\n" << keys.seen;
    EXPECT_TRUE(Seen(expected)) << expected << "\n" << keys.seen;
  }
}

TEST_F(ConstructionBankSettingsTest, WithoutAContextSetTheRecordIsMissing) {
  // This screen gets no construction of its own. Its parent holds one, yet the flow does not fall
  // back on it.
  EventObject* bare = PushEventObject(ctx, list, &depth, kPresetListScreen);
  keys.Type("x");
  FlowOutcome status = FlowOutcomeOf(-1);
  // The fatal end arrives as an exception because SetUp asked for that. Run is avoided here, since
  // it would turn the expected exit into a failure.
  EXPECT_THROW(EditConstructionSettings(ctx, bare, &depth, &status), plat::ProcessExit);
  EXPECT_EQ(status, FlowOutcome::Failed);
  EXPECT_TRUE(Seen("Errorcode 1227")) << keys.seen;
}

} // namespace
} // namespace qorv
