#include "records/sf2/sf2_records.h"

#include <gtest/gtest.h>

#include "screen/screen_context.h"

namespace qorv {
namespace {

TEST(Sf2Records, CopiesAreDeepAndEmptyStaysEmpty) {
  CallContext ctx;
  EXPECT_TRUE(CopySf2SampleList(ctx, {}).empty());
  Sf2KeyMapList keys(2, NewSf2KeyMapEntry(ctx));
  keys[1].values = {3, 4};
  Sf2KeyMapList copy = CopySf2KeyMapList(ctx, keys);
  keys[1].values[0] = 9;
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[1].values, (std::vector<std::int32_t>{3, 4}));

  Sf2Bank bank = NewSf2Bank(ctx);
  bank.samples.push_back(NewSf2SampleRecord(ctx));
  bank.samples[0].name = "Alto";
  bank.outcomes[kSf2OutBank] = 99;
  Sf2Bank twin = CopySf2Bank(ctx, bank);
  FreeSf2Bank(ctx, bank);
  EXPECT_TRUE(bank.samples.empty());
  ASSERT_EQ(twin.samples.size(), 1u);
  EXPECT_EQ(twin.samples[0].name, "Alto");
  EXPECT_EQ(twin.outcomes[kSf2OutBank], 99);
}

TEST(Sf2Records, NthFileInfoCountsFromOne) {
  CallContext ctx;
  Sf2FileInfoList files(2, NewSf2FileInfo(ctx));
  files[1].header.name = "second";
  int found = -1;
  EXPECT_EQ(GetNthSf2FileInfo(ctx, files, 0, &found), &files[0]);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetNthSf2FileInfo(ctx, files, 2, &found)->header.name, "second");
  EXPECT_EQ(GetNthSf2FileInfo(ctx, files, 3, &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(GetNthSf2FileInfo(ctx, {}, 1, &found), nullptr);
  EXPECT_EQ(found, 0);
}

TEST(Sf2Records, ScreenContextSetCopiesTheFileContext) {
  CallContext ctx;
  RecordSlot<ScreenContextSet> set = NewScreenContextSet(ctx);
  Sf2FileContext& held = set->sf2File.Set(NewSf2FileContext(ctx));
  held.bank.header.name = "Strings";
  held.files.push_back(NewSf2FileInfo(ctx));
  RecordSlot<ScreenContextSet> copy = CopyScreenContextSet(ctx, set);
  held.bank.header.name = "changed";
  ASSERT_TRUE(copy->sf2File);
  EXPECT_EQ(copy->sf2File->bank.header.name, "Strings");
  EXPECT_EQ(copy->sf2File->files.size(), 1u);
  FreeScreenContextSet(ctx, set);
}

} // namespace
} // namespace qorv
