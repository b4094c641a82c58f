/*
 * Settles a target sampler format in two ways, by preparing it without a dialogue and by asking
 * for it, and checks status, format and refusals. The fixture pushes one screen before each test,
 * and the calls work below it with the same depth counter. Keys are queued before a call, since
 * the call reads them while it runs. The selected tables are indexed by sampler type, where a
 * non-zero entry marks that type as present.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "process/target_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class TargetFormatTest : public flowtest::FlowTest {
protected:
  int depth = 0;
  EventObject* screen = nullptr;
  void SetUp() override {
    FlowTest::SetUp();
    screen = PushEventObject(ctx, nullptr, &depth, 273);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, screen);
    FlowTest::TearDown();
  }
  // The fatal refusal ends the program after a key.
  bool EndsWith(const std::string& code, const std::function<void()>& call) {
    keys.Clear();
    keys.Type("x");
    bool ended = false;
    try {
      call();
    } catch (const plat::ProcessExit& e) {
      // Another exit status leaves the result false, and an exception of another type passes
      // through and fails the test.
      ended = e.status == 99;
    }
    // The exception skips the call's own clean-up, so its screen still hangs here. Clearing the
    // pointer afterwards keeps TearDown and the next call away from freed records.
    if (screen->child != nullptr) FreeEventObjectChain(ctx, screen->child);
    screen->child = nullptr;
    return ended && console.Dump().find("Errorcode " + code) != std::string::npos;
  }
};

TEST_F(TargetFormatTest, SamplerTypesWithoutFormatAreRefused) {
  for (const SamplerType type : {kSamplerAkai, kSamplerMirage, kSamplerWav, SamplerType{11}}) {  // 11 is no sampler type
    SamplerFormat format;
    int status = 0;
    EXPECT_TRUE(EndsWith("1460", [&] {
      PrepareTargetSamplerFormat(ctx, screen, &depth, 1, type, kImageTypeSoundFontBank, nullptr, &format, &status);
    })) << type;
    EXPECT_TRUE(EndsWith("1461", [&] {
      AskTargetSamplerFormat(ctx, screen, &depth, {}, nullptr, type, kImageTypeSoundFontBank, &format, nullptr, &status);
    })) << type;
  }
}

TEST_F(TargetFormatTest, OnlySp12ItemsToEmulatorIHalfFilesTakeCategoryOne) {
  std::vector<std::int32_t> selected(30, 0);
  selected[kSamplerSp12] = 1;
  SamplerFormat format;
  int status = 0;
  PrepareTargetSamplerFormat(ctx, screen, &depth, 1, kSamplerEmulatorI, kImageTypeEmuIHalfBank, &selected, &format, &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(format.category, 1);
  // Now two types are marked, so the SP-12 rule no longer holds. The format enters with category 1
  // from the first call, and the expected value is built afresh instead of being written as a
  // number.
  selected[kSamplerEmaxI] = 1;
  PrepareTargetSamplerFormat(ctx, screen, &depth, 1, kSamplerEmulatorI, kImageTypeEmuIHalfBank, &selected, &format, &status);
  ASSERT_EQ(status, 1);
  SamplerFormat plain;
  ASSERT_TRUE(BuildSamplerFormat(ctx, 1, kSamplerEmulatorI, kImageTypeEmuIHalfBank, &plain).ok());
  EXPECT_EQ(format.category, plain.category) << "a mixed selection keeps the built category";
}

TEST_F(TargetFormatTest, ASourceWithoutChorusKeepsTheFormatsChorusAnswer) {
  std::vector<std::int32_t> selected(30, 0);
  selected[kSamplerEmulatorII] = 1; // no chorus settings
  SamplerFormat format;
  format.chorusToDetunedVoices = 1;
  // The -1 is neither of the values the call reports, so a call that never writes it fails the
  // test.
  int status = 0, shown = -1;
  // The Emax-I dialogue asks its rate limits: each answer taken as marked.
  keys.Type("\r\r\r\r");
  AskTargetSamplerFormat(ctx, screen, &depth, {}, &selected, kSamplerEmaxI, kImageTypeEmaxIIBank, &format, &shown, &status);
  ASSERT_EQ(status, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(format.chorusToDetunedVoices, 1);
  EXPECT_EQ(format.samplerType, kSamplerEmaxI);
}

TEST_F(TargetFormatTest, TheEmulatorIAsksLowerOrUpperOnlyForHalfBankFilesFromTheKeys) {
  std::vector<std::int32_t> sp12Only(30, 0);
  sp12Only[kSamplerSp12] = 1;
  // The first row alone asks. Rows two and three change the image type, row four the selection and
  // row five halfBankC, so one changed input is enough to drop the question.
  struct Case {
    ImageType imageType;
    const std::vector<std::int32_t>* selected;
    int halfBankC;
    int asked;
  } cases[] = {
      {kImageTypeEmuIHalfBank, nullptr, 0, 1},
      {kImageTypeEmuIBank, nullptr, 0, 0},
      {kImageTypeEmuIFloppyImage, nullptr, 0, 0},
      {kImageTypeEmuIHalfBank, &sp12Only, 0, 0},
      {kImageTypeEmuIHalfBank, nullptr, 1, 0},
  };
  for (const Case& c : cases) {
    keys.Clear();
    // The Enter is queued for rows without a question too, where Clear drops it on the next turn.
    keys.Type("\r");
    SamplerFormatQuestion question;
    question.secondValue = 0; // no layer question
    question.halfBankC = c.halfBankC;
    SamplerFormat format;
    int status = 0, shown = -1;
    AskTargetSamplerFormat(ctx, screen, &depth, question, c.selected, kSamplerEmulatorI, c.imageType, &format, &shown, &status);
    ASSERT_EQ(status, 1) << c.imageType;
    EXPECT_EQ(shown, c.asked) << c.imageType << " " << (c.selected != nullptr) << " " << c.halfBankC;
    if (c.selected != nullptr) {
      EXPECT_EQ(format.category, 1);
    }
  }
}

} // namespace
} // namespace qorv
