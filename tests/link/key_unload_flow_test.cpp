/*
 * Runs UnloadKeySamplesToWav against the simulated sampler and judges it by the WAV files written,
 * the text on the virtual console and the outcome. SetUp reads the simulator's preset into a key
 * list; a test then marks lines, in some cases edits the list or the simulator so that the two
 * disagree, queues key strokes and calls the flow. The keys have to be queued first, since the
 * flow runs to its end inside the call. The closing tests check UnloadTruncatedChoiceOf against
 * the preference table and need no sampler.
 */
#include "link/key_unload_flow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "link/preset_exchange.h"
#include "link/preset_retrieval.h"
#include "link_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

// The preset exists twice here: an edit through list_->source changes what the program believes,
// an edit through sim_ changes what the sampler answers.
class KeyUnloadFlowTest : public testing::SimLinkTest {
protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    InitParameterValueLabels();
    // The indexes are key, then layer. Just key 40 gets its points here, so a test that unloads
    // another key has to fill that key itself.
    sim_->samples[40][0].assign(300, 1000);
    sim_->samples[40][1].assign(300, -1000);
    PresetExchangeLink link;
    link.medium = kPortMediumMidi;
    PortRecord record;
    SamplerLinkContext context;
    ASSERT_EQ(ExchangePresetData(ctx_, link, settings_, context.keys, context.status, 1, record).code, 0);
    // The voice length must agree with the 300 points above. The preset is exchanged again
    // afterwards, because the records of the first exchange were read before the length changed.
    for (testing::SimVoice& v : sim_->voices) v.length = 300;
    ASSERT_EQ(ExchangePresetData(ctx_, link, settings_, context.keys, context.status, 1, record).code, 0);
    context.hasStatus = true;
    ObjectLists source;
    // The tests reach this context again as list_->source.contexts->link when they need key
    // records that differ from the sampler's.
    source.contexts.Set(ScreenContextSet{}).link.Set(context);
    list_ = PushEventObject(ctx_, nullptr, &depth_, kUnloadKeyListType, &source);
    ASSERT_EQ(BuildSamplerKeyLines(ctx_, list_, &depth_).code, 0);
    // 5 is 1 + 4. The test with shown failures sets 1 alone, which keeps the names automatic and
    // takes away the part for failures.
    Prefs().AutomaticProcessingFlags = 5; // names and failures without asking
    Prefs().UnloadReport = 0;
  }
  // Searches row by row, so a text that the console wraps onto a second row is not found.
  bool Shows(const std::string& text) const {
    for (const std::string& row : console_.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The WAV files in the destination folder.
  std::vector<std::string> WavFiles() const {
    // Reads the top folder alone, not its subfolders, and matches the extension in capitals. The
    // names are sorted because directory_iterator promises no order.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(drive_.hostRoot()))
      if (e.path().extension() == ".WAV") names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Queues one Escape, runs the flow and also checks that it hands back the same list. A test
  // whose run takes more keys has to queue them before calling this.
  FlowOutcome Unload(int mode, LocationRecord* target) {
    keys_.Type("\x1b");
    FlowOutcome status = FlowOutcomeOf(-1);
    EXPECT_EQ(UnloadKeySamplesToWav(ctx_, list_, &depth_,
                                    {.port = &settings_,
                                     .samplerType = kSamplerEmaxI,
                                     .medium = kPortMediumMidi,
                                     .unloadMode = mode,
                                     .target = target},
                                    &status),
              list_);
    return status;
  }
  plat::testing::VirtualConsole console_{80, 40};
  plat::testing::ScriptedKeys keys_;
  // Win() gives the path that the flow is told to write to, hostRoot() and Host() the paths under
  // which the test finds the same files.
  plat::testing::TempDrive drive_;
  EventObject* list_ = nullptr;
  int depth_ = 0;
};

TEST_F(KeyUnloadFlowTest, TwoMonoFilesOfOneKeyAndTheReport) {
  // The selection is written straight into the list, so the line's flag and selectedCount have to
  // be changed together.
  list_->lines[40].selected = 1;
  list_->selectedCount = 1;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  keys_.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  // Mode 1 brings a file for each of the two layers; the tests with mode 2 expect the _PRI file
  // alone.
  EXPECT_EQ(UnloadKeySamplesToWav(ctx_, list_, &depth_,
                                  {.port = &settings_,
                                   .samplerType = kSamplerEmaxI,
                                   .medium = kPortMediumMidi,
                                   .unloadMode = 1,
                                   .target = &target},
                                  &status),
            list_);
  EXPECT_EQ(status, FlowOutcome::Done);
  EXPECT_TRUE(Shows("REPORT: UNLOAD OF")) << console_.Dump();
  EXPECT_TRUE(Shows("_PRI.WAV")) << console_.Dump();
  EXPECT_TRUE(Shows("_SEC.WAV"));
  int files = 0;
  // Counts suffixes, not rows: the break ends the search at the first hit, so a name shown on
  // several rows still counts once and the total cannot pass 2.
  for (const char* suffix : {"_PRI.WAV", "_SEC.WAV"})
    for (const std::string& row : console_.Lines())
      if (row.find(suffix) != std::string::npos) {
        ++files;
        break;
      }
  EXPECT_EQ(files, 2);
}

// The simulator as it runs by hand: every key's layers have the points of
// their voices, so an unload of any key brings its two files.
TEST_F(KeyUnloadFlowTest, AnyKeyOfTheSimulatorAsRunByHandCanBeUnloaded) {
  // Drops the points SetUp gave key 40, so that the sampler holds just what FillSimpleSamples puts
  // there. Key 60 is then unloaded, which SetUp did not fill.
  for (auto& key : sim_->samples)
    for (auto& layer : key) layer.clear();
  testing::FillSimpleSamples(*sim_);
  list_->lines[60].selected = 1;
  list_->selectedCount = 1;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  EXPECT_EQ(Unload(1, &target), FlowOutcome::Done) << console_.Dump();
  EXPECT_FALSE(Shows("1085")) << console_.Dump();
  const std::vector<std::string> files = WavFiles();
  ASSERT_EQ(files.size(), 2u) << console_.Dump();
  for (const std::string& name : files) {
    const std::string bytes = drive_.ReadHostFile(name);
    // In a WAV file the four letters of the chunk name are followed by a length of four bytes,
    // lowest byte first. Hence the check for data + 8 bytes before the length is read.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos) << name;
    ASSERT_GE(bytes.size(), data + 8) << name;
    // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise spread ones over the higher bytes when the four are joined. A length of 600 is
    // stored as 58 02 00 00.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    const std::uint32_t length = byte(data + 4) | byte(data + 5) << 8 | byte(data + 6) << 16 | byte(data + 7) << 24;
    // Nearly all of the voice's 300 points of 16 bits (the unload leaves out
    // its guard points); without them the transfer failed with nothing.
    EXPECT_GE(length, 2u * 290u) << name;
    // 300 points of two bytes are 600 bytes, the most the voice can give. The lower bound of 580
    // lets up to ten points be missing.
    EXPECT_LE(length, 2u * 300u) << name;
  }
}

TEST_F(KeyUnloadFlowTest, AMissingPrimaryVoiceIsReported) {
  // 0x7F in the voice map means no voice on that layer, and 255 is the same thing in a key record.
  // Both are set because SetUp has already read the map, and a change in the simulator alone would
  // not reach the list.
  sim_->voiceMap[0][40] = 0x7F;
  list_->lines[40].selected = 1;
  list_->selectedCount = 1;
  list_->source.contexts->link->keys[40].voices[0].voiceNumber = 255;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  keys_.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  UnloadKeySamplesToWav(ctx_, list_, &depth_,
                        {.port = &settings_,
                         .samplerType = kSamplerEmaxI,
                         .medium = kPortMediumMidi,
                         .unloadMode = 2,
                         .target = &target},
                        &status);
  EXPECT_TRUE(Shows("No unload possible because there are no samples on the selected key")) << console_.Dump();
}

TEST_F(KeyUnloadFlowTest, TwoSelectedLinesOfOneKeyAreaAreOneItemNamedByTheAreasKeys) {
  // Every key of the preset lies in one key area.
  list_->lines[40].selected = list_->lines[45].selected = 1;
  list_->selectedCount = 2;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  EXPECT_EQ(Unload(2, &target), FlowOutcome::Done);
  // With a single area, the first and last key records are its edges. The report names both edges,
  // while the file name carries the low one and not the selected key 40 or 45.
  std::string low, high;
  FormatNoteName(ctx_, list_->source.contexts->link->keys.front().keyNumber, &low);
  FormatNoteName(ctx_, list_->source.contexts->link->keys.back().keyNumber, &high);
  EXPECT_TRUE(Shows(Format("keys %s-->%s", low.c_str(), high.c_str()))) << console_.Dump();
  const std::vector<std::string> files = WavFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0].find("_" + low + "_PRI"), std::string::npos) << files[0];
}

TEST_F(KeyUnloadFlowTest, AFileOfTheNameInTheFolderGivesTheNextANumber) {
  list_->lines[40].selected = 1;
  list_->selectedCount = 1;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  EXPECT_EQ(Unload(2, &target), FlowOutcome::Done);
  ASSERT_EQ(WavFiles().size(), 1u);
  const std::string first = WavFiles()[0];
  EXPECT_EQ(Unload(2, &target), FlowOutcome::Done);
  const std::vector<std::string> files = WavFiles();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_TRUE(files[0] == first || files[1] == first);
  // Where the number lands in the name decides which file sorts first, so the new one is found by
  // excluding the old.
  const std::string second = files[0] == first ? files[1] : files[0];
  // Cutting four characters takes off ".WAV". The new name must begin with the whole old stem, so
  // the number may come only after it.
  EXPECT_EQ(second.substr(0, first.size() - 4), first.substr(0, first.size() - 4)) << second;
}

TEST_F(KeyUnloadFlowTest, AFailedTransferDecidedWithoutAskingIsReportedAndTheNextKeyAreaFollows) {
  // Two key areas: keys from 50 on form the second.
  auto& keys = list_->source.contexts->link->keys;
  // Changes the areas in the list alone; the simulator's voice map stays as it was. Without the
  // split, keys 40 and 60 would be one item and no second area could follow the failure.
  for (std::size_t k = 50; k < keys.size(); ++k) keys[k].keyAreaNumber = keys[40].keyAreaNumber + 1;
  sim_->samples[60][0].assign(300, 500);
  list_->lines[40].selected = list_->lines[60].selected = 1;
  list_->selectedCount = 2;
  Prefs().EscapeWithPendingRequests = 1; // would ask, were failures not decided without asking
  keys[40].voices[0].voiceName = "OTHER "; // the sampler no longer holds what the list says
  LocationRecord target;
  target.fullPath = drive_.Win("");
  // No key is queued for the failure itself, just the one Escape from Unload. The single file
  // expected below is that of key 60, as the name check stops key 40.
  EXPECT_EQ(Unload(2, &target), FlowOutcome::Done);
  EXPECT_FALSE(Shows("Do you want to cancel all remaining downloads ?"));
  EXPECT_TRUE(Shows("Some changes have been applied")) << console_.Dump();
  EXPECT_EQ(WavFiles().size(), 1u) << console_.Dump();
}

TEST_F(KeyUnloadFlowTest, AShownFailureWithWorkLeftAsksAndYesStopsTheRunBeforeTheReport) {
  auto& keys = list_->source.contexts->link->keys;
  for (std::size_t k = 50; k < keys.size(); ++k) keys[k].keyAreaNumber = keys[40].keyAreaNumber + 1;
  sim_->samples[60][0].assign(300, 500);
  list_->lines[40].selected = list_->lines[60].selected = 1;
  list_->selectedCount = 2;
  // Without the 4 in the flags the failure of key 40 waits for a key. Key 60 is still to come at
  // that point, which is what makes the question about the remaining work appear.
  Prefs().AutomaticProcessingFlags = 1; // names without asking, failures shown and asked about
  Prefs().EscapeWithPendingRequests = 1;
  keys[40].voices[0].voiceName = "OTHER ";
  LocationRecord target;
  target.fullPath = drive_.Win("");
  // The order of these keys is the order of the screens: the failure first, then the question,
  // then Escape.
  keys_.Type(" "); // the failure
  keys_.Type("Y"); // cancel the rest
  keys_.Type("\x1b");
  FlowOutcome status = FlowOutcomeOf(-1);
  UnloadKeySamplesToWav(ctx_, list_, &depth_,
                        {.port = &settings_,
                         .samplerType = kSamplerEmaxI,
                         .medium = kPortMediumMidi,
                         .unloadMode = 2,
                         .target = &target},
                        &status);
  EXPECT_EQ(status, FlowOutcome::Cancelled);
  // An empty folder also shows that key 40 was tried before key 60, which has points and would
  // have left a file.
  EXPECT_TRUE(WavFiles().empty());
  EXPECT_TRUE(Shows("REPORT: UNLOAD OF")) << console_.Dump();
  EXPECT_TRUE(Shows("1 sample on 1 key area")) << console_.Dump();
}

TEST_F(KeyUnloadFlowTest, ARememberedDestinationOfADashIsNotUsedAndTheFolderUsedIsRemembered) {
  // Keeps the folder setting so that it can be put back; otherwise it would go on pointing into
  // this test's temporary drive.
  const std::string wavFolder = GetTypeFolder(ctx_, kImageTypeWav);
  // Comes before the setting is changed, so a failed ASSERT leaves nothing to restore.
  ASSERT_TRUE(drive_.MakeHostFolder("wav"));
  SetTypeFolder(ctx_, kImageTypeWav, 0, drive_.Win("wav\\").c_str());
  list_->lines[40].selected = 1;
  list_->selectedCount = 1;
  LocationRecord target;
  target.fullPath = "-";
  EXPECT_EQ(Unload(2, &target), FlowOutcome::Done);
  // Has to be compared before the old folder is restored on the next line.
  EXPECT_EQ(target.fullPath, GetTypeFolder(ctx_, kImageTypeWav));
  SetTypeFolder(ctx_, kImageTypeWav, 0, wavFolder.c_str());
  int written = 0;
  // WavFiles() looks at the top folder and would miss this file, so the subfolder is counted here.
  for (const auto& e : std::filesystem::directory_iterator(drive_.Host("wav")))
    if (e.path().extension() == ".WAV") ++written;
  EXPECT_EQ(written, 1);
}

TEST(KeyUnloadTruncatedChoice, EachSamplerTypeStartsFromItsOwnEntry) {
  // Neighbouring entries differ, so a neighbour's entry taken for a type shows.
  SamplerTable& table = PrefTables().UnloadTruncatedSamples;
  // Gives the entries 0, 1, 0, 1 and so on. The reference writes into the preference table itself,
  // not into a copy.
  for (int t = 0; t < kSamplerTableSize; ++t) table[static_cast<std::size_t>(t)] = t % 2;
  for (int t = 0; t < kSamplerTableSize; ++t) EXPECT_EQ(UnloadTruncatedChoiceOf(SamplerType{t}), t % 2) << t;
}

TEST(KeyUnloadTruncatedChoice, TheEmulatorIIUnloadsTruncatedSamplesByDefault) {
  EXPECT_EQ(UnloadTruncatedChoiceOf(kSamplerEmulatorII), 1);
  EXPECT_EQ(UnloadTruncatedChoiceOf(kSamplerEmulatorIII), 0);
}

TEST(KeyUnloadTruncatedChoice, ATypeOutsideTheTableTakesTheNearestEntry) {
  SamplerTable& table = PrefTables().UnloadTruncatedSamples;
  // With zeros in between, a choice of 1 can only come from the first or the last entry.
  // SamplerType{kSamplerTableSize} is the first value past the end.
  table.fill(0);
  table.front() = table.back() = 1;
  const struct {
    SamplerType type;
    int choice;
  } cases[] = {{kSamplerWav, 1}, {kSamplerNone, 1}, {SamplerType{kSamplerTableSize - 1}, 1},
               {SamplerType{kSamplerTableSize}, 1}, {kSamplerConstruction, 1}};
  for (const auto& c : cases) EXPECT_EQ(UnloadTruncatedChoiceOf(c.type), c.choice) << c.type.value();
}

} // namespace
} // namespace qorv
