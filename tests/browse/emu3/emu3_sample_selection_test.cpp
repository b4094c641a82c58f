/*
 * Collects the samples of bank files built in memory and checks the counts, then checks which
 * voice a line of a key range stands for. The layout read by ReadEiiiBankHeader has to belong to
 * the same bank that is passed to the collector, so it is read again for the second bank.
 */
#include "browse/emu3/emu3_sample_selection.h"

#include <vector>

#include <gtest/gtest.h>

#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/emu3/emu3_bank_test_support.h"

namespace qorv {
namespace {

using namespace testing;

class EiiiSampleSelectionTest : public EiiiBankFileTest {};

TEST_F(EiiiSampleSelectionTest, EverySampleOfABankFile) {
  EiiiBankBuilder b;
  EiiiSampleSpec bad;
  // The control character in the name makes this sample invalid, while the one without points is
  // merely short and still counts as valid.
  bad.name = std::string("BAD") + '\x01';
  EiiiSampleSpec shortOne;
  shortOne.points = 0;
  b.samples.push_back({1, EiiiSampleBytes({})});
  b.samples.push_back({2, EiiiSampleBytes(bad)});
  b.samples.push_back({3, EiiiSampleBytes(shortOne)});
  const LocationRecord l = PutBank("S.E3B", b.Build());
  BankHeader header;
  EiiiBankLayout layout;
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, l, &header, &layout).ok());
  std::vector<EiiiSample> collected;
  BankSampleCounts counts{.count = -1, .invalid = -1, .valid = -1};
  // A null selection takes every sample, and the invalid one is collected too: three collected,
  // two of them valid.
  ASSERT_TRUE(CollectEiiiSelectedSamples(ctx, l, header, layout, nullptr, &collected, counts).ok());
  EXPECT_EQ(counts.count, 3);
  EXPECT_EQ(counts.invalid, 1);
  EXPECT_EQ(counts.valid, 2) << "status 98 counts as valid";
  ASSERT_EQ(collected.size(), 3u);
  EXPECT_EQ(collected[1].status, 2);

  const LocationRecord none = PutBank("N.E3B", EiiiBankBuilder{}.Build());
  ASSERT_TRUE(ReadEiiiBankHeader(ctx, none, &header, &layout).ok());
  std::vector<EiiiSample> kept(1);
  ASSERT_TRUE(CollectEiiiSelectedSamples(ctx, none, header, layout, nullptr, &kept, counts).ok());
  EXPECT_EQ(counts.count, 0);
  EXPECT_EQ(kept.size(), 1u) << "left as it was";
}

TEST_F(EiiiSampleSelectionTest, TheVoiceOfAKeyRangeLine) {
  EiiiKeyRange r;
  r.primaryVoice = 4;
  r.secondaryVoice = 2;
  EXPECT_EQ(ChooseKeyRangeVoice(r, 1), 2);
  EXPECT_EQ(ChooseKeyRangeVoice(r, 2), 4);
  r.secondaryVoice = -1;
  EXPECT_EQ(ChooseKeyRangeVoice(r, 1), 4);
  EXPECT_EQ(ChooseKeyRangeVoice(r, 2), 4);
}

} // namespace
} // namespace qorv
