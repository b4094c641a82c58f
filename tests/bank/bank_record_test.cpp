/*
 * Pins down the starting values of bank, voice, group and preset records, how a bank is emptied or
 * marked invalid, how lookups report a position, and which code a comparison returns. The tests
 * work on records in memory only. Fields are often set to a wrong value first, so that a reset
 * that skips them is noticed.
 */
#include "records/bank_record.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(BankRecords, DefaultsAndInitialisers) {
  CallContext ctx;
  BankRecord bank = NewBankRecord(ctx);
  bank.diskNumber = 5;
  InitBankRecord(ctx, &bank);
  EXPECT_EQ(bank.diskNumber, 1);
  EXPECT_EQ(bank.status, 99);
  EXPECT_EQ(bank.locationCount, 1);

  BankVoice voice;
  ASSERT_TRUE(InitVoiceRecord(ctx, 7, &voice).ok());
  EXPECT_EQ(voice.name, "VOICE 7");
  // No sample is assigned yet, so both the parameter and the attached sample record hold -1.
  EXPECT_EQ(voice.params[45], -1);
  EXPECT_EQ(voice.params[3], 32);
  EXPECT_EQ(voice.params[35], 120);
  EXPECT_EQ(voice.params[46], 7);
  EXPECT_EQ(voice.sample.number, -1);
  EXPECT_EQ(voice.sample.voiceSample, 1);
  EXPECT_EQ(BankVoice{}.sample.voiceSample, 1);

  BankVoiceGroup group;
  ASSERT_TRUE(InitVoiceGroup(ctx, 2, 3, &group).ok());
  // In both voice slots of a group 255 stands for no voice.
  EXPECT_EQ(group.values[5], 255);
  EXPECT_EQ(group.values[6], 255);
  EXPECT_EQ(group.values[4], 0);

  BankPreset preset;
  ResetPresetAsCorrupt(ctx, 4, 44, &preset);
  EXPECT_EQ(preset.name, "");
  EXPECT_EQ(preset.status, 44);
  EXPECT_EQ(preset.keyMap[87], 255);
}

TEST(BankRecords, EmptyBankAndInvalidBank) {
  CallContext ctx;
  // A null bank is accepted and reported as success.
  ASSERT_TRUE(ResetToEmptyBank(ctx, 1, nullptr).ok());
  BankRecord bank;
  bank.samples.resize(3);
  ASSERT_TRUE(ResetToEmptyBank(ctx, 1, &bank).ok());
  EXPECT_EQ(bank.presets.size(), 1u);
  EXPECT_TRUE(bank.samples.empty());
  EXPECT_EQ(bank.presetCount, 1);
  EXPECT_EQ(bank.bankSize, 28672);
  // With one preset the second address is unused and holds -1, while entry 100 is filled in.
  EXPECT_EQ(bank.presetAddress[1], -1);
  EXPECT_EQ(bank.presetAddress[100], 651);

  bank.locations.push_back(NewLocation(ctx));
  // The last argument becomes the status. The locations go together with their count, so the two
  // still agree.
  MarkBankInvalid(ctx, &bank, 3, "INVALID", 1, 2);
  EXPECT_EQ(bank.name, "INVALID");
  EXPECT_EQ(bank.status, 2);
  EXPECT_EQ(bank.indexState, 0x81);
  EXPECT_EQ(bank.diskNumber, 0);
  EXPECT_EQ(bank.locationCount, 0);
  EXPECT_TRUE(bank.locations.empty());
}

TEST(BankRecords, LookupsCountFromOne) {
  BankList list(2);
  list[1].bankNumber = 9;
  int found = -1;
  // Position 0 is treated like 1 and gives the first bank; found reports the position counted from
  // one, or 0 for none.
  EXPECT_EQ(GetNthBank(list, 0, &found), &list[0]);
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetNthBank(list, 2, &found)->bankNumber, 9);
  EXPECT_EQ(GetNthBank(list, 3, &found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(GetNthBank(BankList{}, 1, &found), nullptr);

  std::vector<BankSample> samples(2);
  samples[1].number = 4;
  EXPECT_EQ(FindSampleByNumber(samples, 4, &found), &samples[1]);
  EXPECT_EQ(FindSampleByNumber(samples, 5, &found), nullptr);
  EXPECT_EQ(found, 0);
}

// 40 means that nothing compared differs, and lower codes name the first difference; 0 is a
// different disk number, not equality. A last argument of 1 leaves the bank number out.
TEST(BankRecords, ComparisonCodes) {
  CallContext ctx;
  BankRecord a;
  ASSERT_TRUE(ResetToEmptyBank(ctx, 1, &a).ok());
  BankRecord b = a;
  b.diskNumber = 2;
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 0);
  b.diskNumber = 1;
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 40);
  EXPECT_EQ(CompareBankRecords(ctx, b, a, 0), 40);
  b.bankNumber = 4;
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 10);
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 1), 40);
  // Copying again removes the previous change, so each code comes from one difference alone.
  b = a;
  b.presetAddress[7] = 3;
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 11);
  b = a;
  b.presets[0].keyMap[3] = 0;
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 22);
  b = a;
  b.samples.resize(1); // a has no samples: not compared
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 40);
  // Two samples against one differ in count, 31; with one on each side the contents are compared
  // and the rate gives 30.
  a.samples.resize(2);
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 31);
  a.samples.resize(1);
  a.samples[0].rate = 1;
  EXPECT_EQ(CompareBankRecords(ctx, a, b, 0), 30);
}

} // namespace
} // namespace qorv
