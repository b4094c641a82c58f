/*
 * Builds the sample detail page from hand-made BankSample records and checks its text rows for
 * several sampler family codes. The fixture keeps one pushed page object, which
 * BuildSampleDetailPage fills from a sample and a code. The tests then look for text anywhere on
 * the page with Has, or at a fixed row with Line.
 */
#include "browse/sample_detail_page.h"

#include <gtest/gtest.h>

#include "records/bank_record.h"
#include "bank/parameter_value_labels.h"
#include "screen/event_object.h"
#include "screen/flow_test_support.h"

namespace qorv {
namespace {

class SampleDetailPageTest : public flowtest::FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    InitParameterValueLabels();
    page = PushEventObject(ctx, nullptr, &depth, 113);
  }
  void TearDown() override {
    PopEventObject(ctx, page, &depth);
    FlowTest::TearDown();
  }
  // Rows are counted from 1 here, so Line(8) reads lines[7]; passing 0 would index far outside the
  // vector.
  std::string Line(int n) const { return page->lines[static_cast<std::size_t>(n - 1)].text; }
  bool Has(const std::string& text) const {
    for (const ScreenLine& l : page->lines)
      if (l.text.find(text) != std::string::npos) return true;
    return false;
  }
  static BankSample Sample(int start, int end, int rate) {
    BankSample s;
    s.start = start, s.end = end, s.rate = rate;
    return s;
  }
  int depth = 0;
  EventObject* page = nullptr;
};

TEST_F(SampleDetailPageTest, SizesAndLengthsByFamily) {
  struct Case { int code, start, end, rate; const char* size; const char* length; };
  // Code 1 takes two bytes a point, code 8 one and a half rounded up, codes 0 and 5 one. So 1365
  // points at code 8 give 2048 bytes and 2 Kb, and 5 points give 8 bytes. Kb and ms are cut, not
  // rounded: 2047 points at code 1 are 4094 bytes, shown as 3 Kb, and last 73 ms at rate 27778.
  const Case cases[] = {
      {1, 100, 600, 27778, "1000 Bytes  (500 sample points)", "17 ms"},
      {1, 0, 2047, 27778, "3 Kb  (2047 sample points)", "73 ms"},
      {8, 0, 1365, 27778, "2 Kb  (1365 sample points)", "49 ms"},
      {8, 0, 5, 27778, "8 Bytes  (5 sample points)", "0 ms"},
      {0, 0, 27778, 27778, "27 Kb  (27778 sample points)", "1000 ms"},
      {5, 0, 13, 27778, "13 Bytes  (13 sample points)", "0 ms"},
      {1, 0, 44100, 0, "86 Kb  (44100 sample points)", "0 ms"}, // no rate: no division
  };
  for (const Case& c : cases) {
    BuildSampleDetailPage(ctx, *page, Sample(c.start, c.end, c.rate), c.code);
    EXPECT_TRUE(Has(c.size)) << c.code << " " << c.end;
    EXPECT_TRUE(Has(std::string("Sample Length:           ") + c.length)) << c.code << " " << c.end;
    // The same page object is reused for all cases, so the count also proves that a rebuild
    // replaces the old rows instead of adding to them.
    EXPECT_EQ(page->lineCount, c.code == 8 ? 17 : 18);
  }
}

TEST_F(SampleDetailPageTest, FamilyLines) {
  BuildSampleDetailPage(ctx, *page, Sample(0, 10, 27778), 0);
  EXPECT_TRUE(Has("12-bit audio compressed to 8-bit."));
  EXPECT_TRUE(Has("Backward Play Mode:      Off"));
  EXPECT_FALSE(Has("Sample Name:"));
  EXPECT_TRUE(Has("Release Loop Start:"));

  BankSample sp = Sample(0, 10, 27778);
  sp.name = "KICK";
  sp.backward = 1, sp.sustainLoop = 1;
  BuildSampleDetailPage(ctx, *page, sp, 8);
  EXPECT_TRUE(Has("Sample Name:             KICK"));
  EXPECT_TRUE(Has("Sample Type:             RAM"));
  EXPECT_FALSE(Has("Backward Play Mode:"));
  EXPECT_FALSE(Has("Release Loop:"));
  EXPECT_TRUE(Has("(Sample will play till the *end* at least once before the loop will start !)"));
}

TEST_F(SampleDetailPageTest, WarningAndTruncationLines) {
  BankSample s = Sample(0, 10, 27778);
  s.status = kStatusShort;
  s.truncated = 1;
  BuildSampleDetailPage(ctx, *page, s, 5);
  EXPECT_EQ(Line(8).rfind("(this is a truncated version of the original sample)", 0), 0u);
  EXPECT_NE(Line(9).find("This sample is too small ! [errorcode 98]"), std::string::npos);
  EXPECT_TRUE(Has("(but loop can be enabled on voice level)"));

  // Without the truncation row the warning moves up from row 9 to row 8, and row 9 holds a single
  // space.
  s.truncated = 0;
  s.voiceSample = 1;
  BuildSampleDetailPage(ctx, *page, s, 5);
  EXPECT_NE(Line(8).find("This sample is too small !"), std::string::npos);
  EXPECT_EQ(Line(9), " ");
  EXPECT_FALSE(Has("(but loop can be enabled"));
}

} // namespace
} // namespace qorv
