/*
 * Pushes bank, preset, key-area and voice screens as a chain of event objects and checks the
 * preset, voice and sample lines that the builders write on the last one. A builder finds its data
 * through the selected lines and the source lists of the screens above it, so the parents have to
 * be pushed first and the list last. An Emax-II bank comes from an encoded file or straight from a
 * record, the SP-12 bank from an image file. The helpers and the teardown share the depth counter
 * and the chain from bottom to top.
 */
#include "browse/sub_item_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bank/bank_fixtures.h"
#include "catalogue/image_types.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emax/bank_parameters.h"
#include "records/bank_record.h"
#include "bank/parameter_value_labels.h"
#include "platform/raw_device.h"
#include "platform/testing/temp_drive.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"
#include "samplers/sp12/sp12_image_builder.h"

namespace qorv {
namespace {

using testing::MakeGroup;
using testing::MakeVoice;

// Owns a temporary drive T and one chain of screens. A test that pops a screen itself has to set
// top back to a live one before the next Push, since top becomes the parent of the new screen.
class SubItemLinesTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitParameterValueLabels();
    plat::InstallRawDeviceHooks();
    drive = std::make_unique<plat::testing::TempDrive>('T');
  }
  void TearDown() override {
    if (bottom != nullptr) {
      // Popping starts at the deepest child, because each pop hands back the screen to pop next.
      EventObject* t = bottom;
      while (t->child != nullptr) t = t->child;
      while (t != nullptr) t = PopEventObject(ctx, t, &depth);
    }
    drive.reset();
    FlowTest::TearDown();
  }
  // Line numbers and the selected number count from 1, so selected 1 marks lines[0] and 0 selects
  // nothing. The first screen pushed becomes bottom, from which the teardown finds the others.
  EventObject* Push(int type, int lines, int selected, const ObjectLists* lists = nullptr) {
    EventObject* s = PushEventObject(ctx, top, &depth, type, lists);
    for (int i = 1; i <= lines; ++i) SetScreenLine(*s, i, "line");
    if (selected > 0) {
      s->lines[static_cast<std::size_t>(selected - 1)].selected = 1;
      s->selectedCount = 1;
    }
    if (bottom == nullptr) bottom = s;
    top = s;
    return s;
  }
  // A bank screen whose selected bank is `bank`, encoded into a bank file.
  EventObject* PushBankFile(const BankRecord& bank) {
    std::vector<std::uint8_t> block(28672, 0);
    const ResultRecord e = EncodeBankParameters(ctx, bank, block);
    EXPECT_TRUE(e.ok()) << e.text;
    EXPECT_TRUE(drive->WriteHostFile("BANK.EB2", std::string(block.begin(), block.end())));
    LocationRecord file = NewLocation(ctx);
    file.imageType = kImageTypeEmaxIIBank;
    file.name = "BANK.EB2";
    file.fullPath = drive->Win("BANK.EB2");
    file.status = 1;
    BankListNode node;
    // Completes the node from the file. The pushed screen carries just this bank list and no
    // decoded bank, so the preset builder has to read the bank itself.
    const ResultRecord r = ValidateBankHeader(ctx, 0, file, &node, 0, {}, 0, nullptr);
    EXPECT_TRUE(r.ok()) << r.text;
    ObjectLists lists;
    lists.banks.Set(std::vector<BankListNode>{node});
    return Push(218, 1, 1, &lists);
  }
  static std::vector<std::string> Column(const EventObject& s, int c) {
    std::vector<std::string> v;
    for (const ScreenLine& l : s.lines) v.push_back(l.columns[static_cast<std::size_t>(c)]);
    return v;
  }
  std::unique_ptr<plat::testing::TempDrive> drive;
  int depth = 0;
  EventObject* bottom = nullptr;
  EventObject* top = nullptr;
};

TEST_F(SubItemLinesTest, PresetLinesWithLinksAndKeyRanges) {
  BankRecord bank;
  ASSERT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
  BankPreset first = bank.presets[0];
  bank.presets = {first, first, first, first};
  for (int i = 0; i < 4; ++i) {
    BankPreset& p = bank.presets[static_cast<std::size_t>(i)];
    p.number = i;
    p.name = "PRESET " + std::to_string(i);
  }
  bank.presetCount = 4;
  for (int i = 1; i < 4; ++i) bank.presetAddress[static_cast<std::size_t>(i)] = 0;
  // params[24] switches the arpeggio text in column 1, and params[39] the stack link in column 3.
  bank.presets[0].params[24] = 1;
  bank.presets[2].params[39] = 2; // second-to-last: reaches the last
  // Key areas that play no voice give no key range.
  bank.presets[1].params[41] = 1;
  bank.presets[1].voiceGroups = {MakeGroup(0, 0, 5, 30, 255, 255, 0)};
  // The key map has to agree with the group: keys 5 to 30 point to group 0, and 255 stands for a
  // key outside any group.
  bank.presets[1].keyMap.fill(255);
  for (int k = 5; k <= 30; ++k) bank.presets[1].keyMap[static_cast<std::size_t>(k)] = 0;
  PushBankFile(bank);
  EventObject* list = Push(224, 1, 0);
  const ResultRecord r = BuildPresetListLines(ctx, list, &depth, 0, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(list->lineCount, 4);
  EXPECT_EQ(list->columnCount, 4);
  EXPECT_EQ(list->lines[0].text, "P00  PRESET 0");
  EXPECT_EQ(Column(*list, 1), (std::vector<std::string>{"Arpeg on", "Arpeg off", "Arpeg off", "Arpeg off"}));
  EXPECT_EQ(list->lines[0].columns[2], "(no keys)");
  EXPECT_EQ(list->lines[1].columns[2], "(no keys)");
  EXPECT_EQ(list->lines[1].columns[0], "#Voice:0");
  EXPECT_EQ(Column(*list, 3), (std::vector<std::string>{"(no stack)", "(no stack)", "P02 -> P03", "(no stack)"}));
  // The bank read from the file is left on the preset list, which is where the voice and sample
  // builders look for it.
  ASSERT_TRUE(list->source.bank);
  EXPECT_EQ(list->source.bank->presets.size(), 4u);
}

TEST_F(SubItemLinesTest, VoiceLinesOfAPresetAndOfAKeyArea) {
  BankRecord bank;
  bank.samplerCode = 1;
  BankPreset p;
  p.name = "STRINGS";
  p.params[42] = 3;
  BankVoice a = MakeVoice(0, 4, "A");
  // params[33] is the chorus number, params[35] the F: value, params[36] the Q: value and
  // params[44] the original key, where 39 prints as C3.
  a.params[34] = 1, a.params[33] = 9, a.params[35] = 7, a.params[36] = 3, a.params[44] = 39;
  BankVoice b = MakeVoice(1, 5, "B");
  b.params[34] = 1, b.params[33] = 10;
  BankVoice c = MakeVoice(2, 6, "C");
  c.params[34] = 0;
  c.status = 98;
  p.voices = {a, b, c};
  // The group spans keys 0 to 87 and refers to voices 1 and 0, so voice C belongs to the preset
  // but to no key area.
  p.voiceGroups = {MakeGroup(0, 0, 0, 87, 1, 0, 0)};
  bank.presets = {p};
  ObjectLists lists;
  lists.bank.Set(bank);
  EventObject* presets = Push(224, 1, 1, &lists);
  EventObject* list = Push(226, 1, 0);
  ResultRecord r = BuildVoiceListLines(ctx, list, &depth, 0, 1, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(list->lineCount, 3);
  // The text fills 20 characters: 10 for the word and the three-digit voice number with its dash,
  // 10 for the padded preset name.
  EXPECT_EQ(list->lines[0].text, "VOICE 000-STRINGS   ");
  EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{" Chorus 09", " Chorus 10", "-CORRUPT-"}));
  EXPECT_EQ(list->lines[0].columns[1], "F:007 Q:03");
  EXPECT_EQ(list->lines[0].columns[2], "SAMPLE 4");
  EXPECT_EQ(list->lines[0].columns[3], "Orig: C3");
  EXPECT_EQ(list->lines[2].columns[1], "Error: 98"); // valid only for the Emulator II
  EXPECT_FALSE(list->source.bank) << "the preset's bank stays with the preset list";

  PopEventObject(ctx, list, &depth);
  top = presets;
  // A key-area screen in between narrows the list from the preset's three voices to the two of the
  // group, and the first column then gives their role in place of the chorus.
  Push(225, 1, 1);
  list = Push(226, 1, 0);
  r = BuildVoiceListLines(ctx, list, &depth, 0, 1, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(list->lineCount, 2);
  EXPECT_EQ(Column(*list, 0), (std::vector<std::string>{"  SEC", "  PRI"}));
}

TEST_F(SubItemLinesTest, SampleLineOfAVoiceAndEmptyLists) {
  BankRecord bank;
  bank.samplerCode = 1;
  bank.name = "ORCHESTRAL HITS";
  BankPreset p;
  p.voices = {MakeVoice(0, 3, "A"), MakeVoice(1, 4, "B")};
  bank.presets = {p};
  BankSample s;
  // 44200 - 100 = 44100 sample words last 1000 ms at 44100 Hz. They take 88200 bytes, and 88200 /
  // 1024 is cut to 86 Kb.
  s.number = 3, s.start = 100, s.end = 44200, s.rate = 44100, s.releaseLoop = 1;
  BankSample silent;
  silent.number = 4, silent.end = 13, silent.rate = 0;
  bank.samples = {s, silent};
  ObjectLists lists;
  lists.bank.Set(bank);
  Push(224, 1, 1, &lists);
  EventObject* voices = Push(226, 2, 1);
  EventObject* list = Push(227, 1, 0);
  ResultRecord r = BuildSampleListLines(ctx, list, &depth, 0, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(list->lineCount, 1);
  // "SAMPLE 003-" takes 11 of the 20 characters, so the bank name is cut to 9.
  EXPECT_EQ(list->lines[0].text, "SAMPLE 003-ORCHESTRA");
  EXPECT_EQ(list->lines[0].columns[0], "44100 Hz");
  EXPECT_EQ(list->lines[0].columns[1], "1000 ms");
  EXPECT_EQ(list->lines[0].columns[2], "86 Kb");
  EXPECT_EQ(list->lines[0].columns[3], "Loop ON");
  // A rate of 0 has no duration.
  voices->lines[0].selected = 0;
  // The selection moves to voice 1, which plays sample 4. One line is selected as before, so
  // selectedCount needs no change.
  voices->lines[1].selected = 1;
  r = BuildSampleListLines(ctx, list, &depth, 0, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(list->lines[0].columns[1], "0 ms");
  EXPECT_EQ(list->lines[0].columns[3], "Loop OFF");

  // A preset without voices.
  voices->lines[1].selected = 0;
  PopEventObject(ctx, list, &depth);
  PopEventObject(ctx, voices, &depth);
  top = bottom;
  // The two voice records are still in the preset; the 0 in params[42] is what makes it count as
  // empty. The builder reads the bank held by this screen, so the change reaches the next build.
  bottom->source.bank->presets[0].params[42] = 0;
  list = Push(226, 1, 0);
  r = BuildVoiceListLines(ctx, list, &depth, 0, 1, 0);
  EXPECT_EQ(r.code, 242);
  EXPECT_EQ(r.text, "No Emax-II voices found.");
  EXPECT_EQ(list->lineCount, 1);
}

// The lines of an SP-12 sound bank read from its file: sounds and samples.
TEST_F(SubItemLinesTest, Sp12SoundAndSampleLines) {
  sp12test::SoundImage image;
  // The 1200 words hold both RAM sounds end to end: 1000 words from 0 and 200 words from 1000. At
  // 26040 Hz they last 38.4 and 7.7 ms, cut to 38 and 7. The 13 is the tuning of sound 1, shown as
  // 13 - 16 = -3.
  image.Words(1200, 0).RamSound(0, 0, 1000).RamSound(1, 1000, 200, 13);
  ASSERT_TRUE(drive->WriteHostFile("KIT.SP1", [&] {
    const std::vector<std::uint8_t> f = sp12test::File(image.bytes, sp12test::SoundNames({{"KICK", "DRUMS"}}));
    return std::string(f.begin(), f.end());
  }()));
  LocationRecord file = NewLocation(ctx);
  file.imageType = kImageTypeSp12SoundBank;
  file.name = "KIT.SP1";
  file.fullPath = drive->Win("KIT.SP1");
  file.status = 1;
  BankListNode node;
  node.samplerCode = 8;
  node.status = 99;
  node.locations = {file};
  ObjectLists lists;
  lists.banks.Set(std::vector<BankListNode>{node});
  lists.locations.Set(std::vector<LocationRecord>{file});
  Push(246, 1, 1, &lists);
  // Joins the text and the four columns, so one comparison covers the whole line.
  auto line = [](const ScreenLine& l) {
    return l.text + "|" + l.columns[0] + "|" + l.columns[1] + "|" + l.columns[2] + "|" + l.columns[3];
  };
  // Every sound: names made unique in 20 characters, the RAM sample and its
  // length, the tuning around 16, and the sound's own name cut to 10.
  EventObject* sounds = Push(251, 1, 0);
  ResultRecord r = BuildVoiceListLines(ctx, sounds, &depth, 0, 1, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(sounds->lineCount, 32);
  EXPECT_EQ(sounds->columnCount, 4);
  // KICK comes from the names stored in the file. Sound 1 has no name there and shows its default
  // name in both places.
  EXPECT_EQ(line(sounds->lines[0]), "KICK                |*RAM S00|38 ms|Tuned:  0|Bass 1");
  EXPECT_EQ(line(sounds->lines[1]), "Bass 2              |*RAM S01|7 ms|Tuned: -3|Bass 2");
  EXPECT_EQ(line(sounds->lines[4]), "El Snare 1          |(empty)|0 ms|Tuned:  0|El Snare 1");
  PopEventObject(ctx, sounds, &depth);
  top = bottom;
  // The sounds in use: the two with RAM samples.
  EventObject* used = Push(252, 1, 0);
  r = BuildVoiceListLines(ctx, used, &depth, 1, 1, 0);
  ASSERT_TRUE(r.ok()) << r.text;
  EXPECT_EQ(used->lineCount, 2);
  PopEventObject(ctx, used, &depth);
  top = bottom;
  EventObject* samples = Push(260, 1, 0);
  r = BuildSampleListLines(ctx, samples, &depth, 0, 1);
  ASSERT_TRUE(r.ok()) << r.text;
  ASSERT_EQ(samples->lineCount, 2);
  EXPECT_EQ(line(samples->lines[0]), "KICK                |*RAM S00|38 ms|Loop OFF|26040 Hz");
}

} // namespace
} // namespace qorv
