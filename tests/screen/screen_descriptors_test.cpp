#include "catalogue/sampler_types.h"
#include "screen/screen_descriptors.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class DescriptorTest : public flowtest::FlowTest {};

// Everything one description yields, with the arguments the main loop uses
// to draw a screen unless given otherwise.
struct Description {
  ResultRecord result;
  std::string objectWord = "untouched", noun = "untouched", samplerName = "untouched", phrase = "untouched";
  SamplerType samplerType = SamplerType{-99};
  int nounClass = -99, listFlag = -99, menuFlag = -99;
  ScreenHeader header;
};

Description Describe(CallContext& ctx, int type, int nounPhrase = 0, int join = 0, int prefix = 0, int form = 1,
                     int samplerCase = 1, int nounCase = 0, int outputCase = 0, int defaultLegend = 0,
                     EventObject* object = nullptr) {
  Description d;
  d.header.title = "untouched";
  d.result = DescribeEventType(ctx, object, type,
                               {.nounPhrase = nounPhrase,
                                .join = join,
                                .samplerPrefix = prefix,
                                .form = form,
                                .samplerCaseMode = samplerCase,
                                .nounCaseMode = nounCase,
                                .outputCaseMode = outputCase,
                                .defaultLegend = defaultLegend},
                               {.objectWord = &d.objectWord,
                                .noun = &d.noun,
                                .samplerName = &d.samplerName,
                                .nounPhrase = &d.phrase,
                                .samplerType = &d.samplerType,
                                .nounClass = &d.nounClass,
                                .listFlag = &d.listFlag,
                                .menuFlag = &d.menuFlag,
                                .header = &d.header});
  return d;
}

TEST_F(DescriptorTest, MenuAndScreenShareTheirDescriptor) {
  const Description menu = Describe(ctx, -31, 1, 1, 1);
  const Description screen = Describe(ctx, 31, 1, 1, 1);
  ASSERT_TRUE(menu.result.ok());
  ASSERT_TRUE(screen.result.ok());
  EXPECT_EQ(menu.header.menuTitle, "EMULATOR-II BANK FILE MENU");
  EXPECT_EQ(menu.header.title, "EMULATOR-II BANK FILE OVERVIEW");
  EXPECT_EQ(menu.header.menuTitle, screen.header.menuTitle);
  EXPECT_EQ(menu.header.title, screen.header.title);
  EXPECT_EQ(menu.noun, screen.noun);
  EXPECT_EQ(menu.phrase, screen.phrase);
  EXPECT_EQ(menu.menuFlag, 1);
  EXPECT_EQ(screen.menuFlag, 0);
  EXPECT_EQ(menu.header.menuFlag, 1);
  EXPECT_EQ(screen.header.menuFlag, 0);
  EXPECT_EQ(screen.header.descriptorType, 31);
  EXPECT_EQ(menu.header.descriptorType, 31);
}

TEST_F(DescriptorTest, DescriptorNumbers) {
  int menu = -1;
  EXPECT_EQ(GetDescriptorNumber(-31, &menu), 31);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(GetDescriptorNumber('m', &menu), 77);
  EXPECT_EQ(menu, 1);
  EXPECT_EQ(GetDescriptorNumber('M', &menu), 77);
  EXPECT_EQ(menu, 0);
  EXPECT_EQ(GetDescriptorNumber(355, nullptr), 355);
}

TEST_F(DescriptorTest, MainMenuShowsTheProgramTitleLine) {
  const Description d = Describe(ctx, kMainMenuType);
  ASSERT_TRUE(d.result.ok());
  EXPECT_EQ(d.header.menuTitle, "QORV V3.11.05 MENU");
  EXPECT_EQ(d.header.hasMenuTitle, 1);
  EXPECT_EQ(d.header.hasTitle, 0);
  EXPECT_EQ(d.menuFlag, 1);
  EXPECT_EQ(d.samplerType, kSamplerNone);
  EXPECT_EQ(d.samplerName, "");
}

TEST_F(DescriptorTest, LetterWithoutDescriptorFailsWithItsDescriptorNumber) {
  const Description d = Describe(ctx, 'q');
  EXPECT_EQ(d.result.code, 2574);
  EXPECT_EQ(d.result.severity, 'F');
  EXPECT_EQ(d.result.text, "Internal error. Event type not supported, reasoncode is 81. QORV can not continue.");
  // Nothing is written on a failure.
  EXPECT_EQ(d.objectWord, "untouched");
  EXPECT_EQ(d.noun, "untouched");
  EXPECT_EQ(d.samplerName, "untouched");
  EXPECT_EQ(d.phrase, "untouched");
  EXPECT_EQ(d.menuFlag, -99);
  EXPECT_EQ(d.nounClass, -99);
  EXPECT_EQ(d.header.title, "untouched");
}

TEST_F(DescriptorTest, SweepFailsExactlyForTheDescriptorsWithoutEntry) {
  std::set<int> expected = {13, 76, 81, 82, 85, 131, 136, 141, 144, 154, 157, 163, 165, 187, 191, 193};
  for (int d = 33; d <= 64; ++d) expected.insert(d);
  for (int d = 91; d <= 127; ++d) expected.insert(d);
  ASSERT_EQ(expected.size(), 85u);
  // Menu -d has descriptor d for every d (positive types 97..122 are letters).
  std::set<int> failed;
  for (int d = 1; d <= 354; ++d) {
    const ResultRecord r = DescribeEventType(
        ctx, nullptr, -d,
        {.nounPhrase = 1, .join = 1, .samplerPrefix = 1, .form = 1, .samplerCaseMode = 1, .nounCaseMode = 2});
    if (!r.ok()) {
      EXPECT_EQ(r.code, 2574);
      EXPECT_EQ(r.text,
                Format("Internal error. Event type not supported, reasoncode is %d. QORV can not continue.", d));
      failed.insert(d);
    }
  }
  EXPECT_EQ(failed, expected);
  for (const int outside : {0, 355, -355, 1000})
    EXPECT_EQ(Describe(ctx, outside).result.code, 2574) << outside;
}

TEST_F(DescriptorTest, UploadPromptNamesTheSampler) {
  const Description d = Describe(ctx, 252);
  ASSERT_TRUE(d.result.ok());
  EXPECT_EQ(d.header.title,
            "PLEASE SELECT A SOUND FOR UPLOAD TO THE SP-12 AND PRESS ENTER\nOR PRESS ESCAPE TO LEAVE");
  EXPECT_EQ(d.header.menuTitle, "SP-12 SOUND MENU");
  EXPECT_EQ(d.samplerName, "SP-12");
  EXPECT_EQ(d.samplerType, kSamplerSp12);
}

TEST_F(DescriptorTest, TitlesWithTheMainLoopsArguments) {
  struct Case {
    int type;
    const char* menuTitle;
    const char* overviewTitle;
  };
  const Case cases[] = {
      {189, "EMULATOR-II FLOPPY DISK IMAGE FILE MENU", "EMULATOR-II FLOPPY DISK IMAGE FILE OVERVIEW"},
      {-239, "EMU SAMPLER MENU", ""},
      {211, "", "FOLDER OVERVIEW"},
      {212, "", "DRIVE OVERVIEW"},
      {-291, "EMAX-II OPERATING SYSTEM TO EMAX-I FLOPPY IMAGE MENU", ""},
      {-176, "QORV CONSTRUCTION EMULATOR-III MENU", ""},
      {-16, "EMULATOR-III/X/ESI SAMPLER MENU", ""},
      {-316, "EMULATOR-III/X FLOPPY DISK MENU", "EMULATOR-III/X FLOPPY DISK OVERVIEW"},
      {'f', "EMAX FLOPPY DISK MENU", "EMAX FLOPPY DISK OVERVIEW"},
      {74, "", ""},
  };
  for (const Case& c : cases) {
    const Description d = Describe(ctx, c.type);
    ASSERT_TRUE(d.result.ok()) << c.type;
    EXPECT_EQ(d.header.menuTitle, c.menuTitle) << c.type;
    EXPECT_EQ(d.header.title, c.overviewTitle) << c.type;
    EXPECT_EQ(d.header.hasMenuTitle, *c.menuTitle != 0 ? 1 : 0) << c.type;
    EXPECT_EQ(d.header.hasTitle, *c.overviewTitle != 0 ? 1 : 0) << c.type;
  }
}

TEST_F(DescriptorTest, SelectionCheckNounPhrase) {
  const Description d = Describe(ctx, 31, 1, 1, 1, 1, 1, 2, 0);
  ASSERT_TRUE(d.result.ok());
  EXPECT_EQ(d.phrase, "EMULATOR-II Bank file");
  EXPECT_EQ(d.noun, "bank file");
  EXPECT_EQ(d.objectWord, "file");
  EXPECT_EQ(d.nounClass, 0);
  EXPECT_EQ(d.listFlag, 1);
}

TEST_F(DescriptorTest, NounsJoinedWithTheirObjectWord) {
  struct Case {
    int type, join, form, outputCase;
    const char* noun;
    const char* objectWord;
  };
  const Case cases[] = {
      {5, 1, 1, 0, "hard hd", "hd"},           // blank between
      {5, 1, 0, 0, "hd", "hd"},                // empty short noun: no blank
      {4, 1, 0, 0, "floppydisk", "disk"},      // exactly the limit of 10
      {4, 1, 1, 0, "floppy disk", "disk"},
      {2, 1, 0, 0, "floppy img", "file"},      // 10 + 4 above the limit
      {2, 1, 1, 1, "FLOPPY DISK IMAGE", "FILE"}, // 17 + 4 above 20
      {4, 0, 1, 0, "floppy", "disk"},          // no join asked
      {80, 1, 1, 0, "preset", "object"},       // class 2 has no object word
      {155, 1, 1, 2, "Preference", "Object"},  // class 3 neither
      {211, 1, 1, 0, "folder folder", "folder"},
  };
  for (const Case& c : cases) {
    const Description d = Describe(ctx, c.type, 0, c.join, 0, c.form, 1, 0, c.outputCase);
    ASSERT_TRUE(d.result.ok()) << c.type;
    EXPECT_EQ(d.noun, c.noun) << c.type;
    EXPECT_EQ(d.objectWord, c.objectWord) << c.type;
  }
}

TEST_F(DescriptorTest, NounPhraseParts) {
  // Sampler prefix only: name and a blank.
  EXPECT_EQ(Describe(ctx, 31, 0, 1, 1, 1, 1).phrase, "EMULATOR-II ");
  // Short names with each word capitalised.
  const Description d = Describe(ctx, 229, 1, 1, 1, 0, 3, 1);
  EXPECT_EQ(d.samplerName, "Emu-IIIX");
  EXPECT_EQ(d.phrase, "Emu-IIIX BANK FILE");
  // No sampler for type -2: the phrase is the noun alone.
  EXPECT_EQ(Describe(ctx, 72, 1, 0, 1).phrase, "html report");
  // Family variant of the descriptor goes to the name.
  EXPECT_EQ(Describe(ctx, 70, 1, 1, 1).samplerName, "EMAX");
}

} // namespace
} // namespace qorv
