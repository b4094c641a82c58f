/*
 * Pins the small lookup functions that answer questions about sampler types and image types:
 * kinship, disk compatibility, block alignment, naming rules, ESI flags, effect conversion
 * summaries and the order of type lists. Most tests run a table of inputs and expected answers
 * through one function. The naming tests also write to Prefs(), which the functions read besides
 * their arguments, so the order of writes and calls matters there.
 */
#include "catalogue/image_types.h"
#include "catalogue/sampler_attributes.h"

#include <gtest/gtest.h>

#include <vector>

#include "catalogue/sampler_types.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class SamplerAttributes : public ::testing::Test {
protected:
  CallContext ctx;
};

TEST_F(SamplerAttributes, SiblingAndAffiliatedTypes) {
  // The answer is 2 for a type with itself, 1 for two types of one group and 0 otherwise. The size
  // is that of the group of a: Emax-I against Emulator III gives 2, although the group of the
  // Emulator III has 3. The Mirage has no group, so even compared with itself it gives 0 and 0.
  struct Case { SamplerType a, b; int answer, size; };
  for (const Case& c : {Case{kSamplerEmulatorIII, kSamplerEsi, 1, 3}, Case{kSamplerEsi, kSamplerEmulatorIIIX, 1, 3},
                        Case{kSamplerEmaxI, kSamplerEmaxII, 1, 2}, Case{kSamplerEmulatorII, kSamplerEmulatorII, 2, 1},
                        Case{kSamplerEmulatorII, kSamplerEmulatorI, 0, 1},
                        Case{kSamplerEmaxI, kSamplerEmulatorIII, 0, 2}, Case{kSamplerMirage, kSamplerMirage, 0, 0}}) {
    int size = -1;
    EXPECT_EQ(CompareSiblingSamplerTypes(ctx, c.a, c.b, &size), c.answer) << c.a << "," << c.b;
    EXPECT_EQ(size, c.size) << c.a << "," << c.b;
  }
  // Image types answer on a wider scale: 0 unrelated, 1 affiliated, 2 the same type, and 3 for WAV
  // with WAV. The two count outputs may be null.
  struct Pair { ImageType a, b; int answer; };
  for (const Pair& p : {Pair{kImageTypeEmaxIBank, kImageTypeEmaxIIBank, 1}, Pair{kImageTypeWav, kImageTypeWav, 3},
                        Pair{kImageTypeEmaxIBank, kImageTypeWav, 0}, Pair{kImageTypeEmaxIBank, kImageTypeEmaxIBank, 2},
                        Pair{kImageTypeEmaxIBank, kImageTypeEmuIIBank, 0}})
    EXPECT_EQ(CompareAffiliatedImageTypes(ctx, p.a, p.b, nullptr, nullptr), p.answer) << p.a << "," << p.b;
  int countA = -1, countB = -1;
  CompareAffiliatedImageTypes(ctx, kImageTypeEmaxIBank, kImageTypeWav, &countA, &countB);
  // Only the sign is pinned for the Emax-I bank; WAV must report exactly zero.
  EXPECT_GT(countA, 0);
  EXPECT_EQ(countB, 0);
}

TEST_F(SamplerAttributes, ImageTypeQuestions) {
  constexpr ImageType kNoSuchImageType = ImageType{999};
  EXPECT_EQ(IsEsiCompatibleDiskType(ctx, kImageTypeEmuIIIHardDisk, kSamplerAny), 1);
  // For a hard disk image the answer depends on the sampler asked about: ESI yes, Emulator III no.
  // A bank is refused even for the ESI.
  EXPECT_EQ(IsEsiCompatibleDiskType(ctx, kImageTypeEmuIIIHardDiskImage, kSamplerEsi), 1);
  EXPECT_EQ(IsEsiCompatibleDiskType(ctx, kImageTypeEmuIIIHardDiskImage, kSamplerEmulatorIII), 0);
  EXPECT_EQ(IsEsiCompatibleDiskType(ctx, kImageTypeEmuIIIBank, kSamplerEsi), 0);
  for (const ImageType t : {kImageTypeEmaxIBank, kImageTypeEmaxFloppyDisk, kImageTypeEmaxIIHardDisk,
                      kImageTypeEmaxIIHardDiskImage, kImageTypeEmuIIIHardDisk})
    EXPECT_EQ(IsImageType1To4Or19(ctx, t), 1);
  for (const ImageType t : {kImageTypeEmaxIEmx, kImageTypeEmaxIHardDisk, kImageTypeEmuIIIHardDiskImage})
    EXPECT_EQ(IsImageType1To4Or19(ctx, t), 0);
  EXPECT_EQ(IgnoresDiskNumber(ctx, kImageTypeEmuIIHardDiskImage), 1);
  EXPECT_EQ(IgnoresDiskNumber(ctx, kImageTypeEmaxIBank), 0);
  EXPECT_EQ(GetStandardSectorSize(ctx), 512);
  EXPECT_EQ(GetImageTypeLastFlag(ctx, kNoSuchImageType), 1);
}

// The range is widened to whole blocks, and head + length + tail equals the aligned length. For
// block 512, offset 700 and length 100 the start drops to 512 (head 188), the end 800 rises to
// 1024 (tail 224), and the span is 512. From offset 1000 the range crosses 1024, so it needs two
// blocks. Block size 0 means no alignment and returns the range as given.
TEST_F(SamplerAttributes, AlignToBlocks) {
  struct Case { int block, offset, length, start, span, head, tail; };
  for (const Case& c : {Case{512, 700, 100, 512, 512, 188, 224}, Case{512, 512, 512, 512, 512, 0, 0},
                        Case{512, 1000, 100, 512, 1024, 488, 436}, Case{0, 700, 100, 700, 100, 0, 0}}) {
    const BlockAlignment a = AlignToBlocks(ctx, c.block, c.offset, c.length);
    EXPECT_EQ(a.alignedStart, c.start) << c.offset;
    EXPECT_EQ(a.alignedLength, c.span) << c.offset;
    EXPECT_EQ(a.head, c.head) << c.offset;
    EXPECT_EQ(a.tail, c.tail) << c.offset;
  }
}

TEST_F(SamplerAttributes, XSuffixRules) {
  int kind = -1;
  // These checks need the naming rule at its default, so they must stay ahead of the first write
  // to Prefs().
  EXPECT_EQ(NeedsXSuffixChange(ctx, kSamplerEmulatorIIIX, &kind), 1);  // default rule 1
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(NeedsXSuffixChange(ctx, kSamplerEmulatorIII, &kind), 0);
  // When no change is needed the kind is written as 0, not left at the earlier 1.
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(GetEiiiTargetModelPref(ctx, kImageTypeEmuIIIXBank), 2);
  EXPECT_EQ(GetEiiiTargetModelPref(ctx, kImageTypeEmuIIBank), 0);
  Prefs().XSuffixNamingRule = 0;
  EXPECT_EQ(NeedsXSuffixChange(ctx, kSamplerEsi, &kind), 1);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(GetEiiiTargetModelPref(ctx, kImageTypeEmuIIIBank), 1);

  // Choice 1 selects the rule that goes with the type, 1 for the Emulator IIIX and 0 for the ESI.
  // Choice 0 moves away from that rule if it is set, so the IIIX goes from 1 to 2 and the Emulator
  // III from 0 to 1, and otherwise keeps it. A SoundFont leaves the rule alone.
  struct Case { int rule; SamplerType type; int choice, after; };
  for (const Case& c : {Case{1, kSamplerEmulatorIIIX, 1, 1}, Case{2, kSamplerEmulatorIIIX, 1, 1},
                        Case{1, kSamplerEmulatorIIIX, 0, 2}, Case{0, kSamplerEmulatorIII, 0, 1},
                        Case{1, kSamplerEsi, 1, 0}, Case{2, kSamplerEmulatorIII, 0, 2},
                        Case{1, kSamplerSoundFont, 1, 1}}) {
    Prefs().XSuffixNamingRule = c.rule;
    SetXSuffixRuleForChoice(ctx, c.type, c.choice);
    EXPECT_EQ(Prefs().XSuffixNamingRule, c.after) << c.rule << " " << c.type << " " << c.choice;
  }
}

TEST_F(SamplerAttributes, ExtractedSampleNameRules) {
  EXPECT_EQ(GetPairSelection(ctx, 1, 1), 1);
  EXPECT_EQ(GetPairSelection(ctx, 1, 0), 2);
  EXPECT_EQ(GetPairSelection(ctx, 0, 1), 0);
  EXPECT_EQ(ExtractNameRuleHasPrefix(ctx, 1, 3), 1);
  EXPECT_EQ(ExtractNameRuleHasPrefix(ctx, 1, 5), 0);
  // Rule 2 gives no prefix here but does with first argument 3 below, so a rule number has meaning
  // only together with that argument.
  EXPECT_EQ(ExtractNameRuleHasPrefix(ctx, 2, 2), 0);
  EXPECT_EQ(ExtractNameRuleHasPrefix(ctx, 3, 2), 1);
  // Set before the call because -1 passes no rule of its own and leaves the preference to decide.
  Prefs().ExtractNameRuleNumbered = 6;
  EXPECT_EQ(ExtractNameRuleHasPrefix(ctx, 1, -1), 0);
}

TEST_F(SamplerAttributes, EsiRoutingFlags) {
  // The flags combine as bits: 7 is 1 + 2 + 4 and 6 is 2 + 4. The same number can mean different
  // things per kind, and kind 2 or a number such as 30 yields no flags.
  struct Case { int kind, number, flags; };
  for (const Case& c : {Case{1, 21, 6}, Case{1, 23, 7}, Case{0, 8, 6}, Case{0, 9, 2}, Case{0, 0, 0},
                        Case{1, 3, 1}, Case{1, 19, 2}, Case{1, 30, 0}, Case{2, 5, 0}})
    EXPECT_EQ(GetEsiRoutingFlags(ctx, c.kind, c.number), c.flags) << c.kind << "," << c.number;
}

TEST_F(SamplerAttributes, FxSummaryCountsConcernedPairs) {
  // The index is the source type and the value its target; kSamplerNone marks a source that is not
  // converted.
  std::array<int, 30> none;
  none.fill(kSamplerNone);
  FxConversionSummary s = GetFxConversionSummary(ctx, 4, &none);
  EXPECT_EQ(s.any, 0);
  EXPECT_EQ(s.pairCount, 0);
  EXPECT_EQ(s.lastSource, kSamplerNone);
  EXPECT_EQ(s.lastTarget, kSamplerNone);
  // With no pair to classify the summary is -1, since 0 is a real result further down.
  EXPECT_EQ(s.classSummary, -1);
  EXPECT_EQ(GetFxConversionSummary(ctx, 4, nullptr).any, 0);

  // Question 5 concerns only ESI sources, and no pair whose target is the ESI.
  std::array<int, 30> table = none;
  table[kSamplerEsi] = kSamplerEmaxII;
  table[kSamplerEmulatorIII] = kSamplerEmaxII;
  s = GetFxConversionSummary(ctx, 5, &table);
  EXPECT_EQ(s.any, 1);
  EXPECT_EQ(s.pairCount, 1);
  EXPECT_EQ(s.lastSource, kSamplerEsi);
  EXPECT_EQ(s.lastTarget, kSamplerEmaxII);
  EXPECT_EQ(s.distinctTargets, 1);
  EXPECT_EQ(s.classSummary, 0);
  // The Emulator III entry is still set, so the zero shows that neither it nor an ESI kept as ESI
  // is counted.
  table[kSamplerEsi] = kSamplerEsi;
  EXPECT_EQ(GetFxConversionSummary(ctx, 5, &table).any, 0);
}

TEST_F(SamplerAttributes, MenuOrder) {
  std::array<int, 11> types{};
  // With 0 the list stops after nine types, so slot 8 is the last one filled. With 1 WAV and the
  // construction files follow, which takes all eleven slots.
  EXPECT_EQ(ListSamplerTypesInMenuOrder(ctx, 0, &types), 9);
  EXPECT_EQ(types[8], kSamplerAkai);
  EXPECT_EQ(ListSamplerTypesInMenuOrder(ctx, 1, &types), 11);
  EXPECT_EQ(types, (std::array<int, 11>{kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorI, kSamplerEmulatorII,
                                        kSamplerEmulatorIII, kSamplerEmulatorIIIX, kSamplerEsi, kSamplerSoundFont,
                                        kSamplerAkai, kSamplerWav, kSamplerConstruction}));
}

TEST_F(SamplerAttributes, TypesListedByAttributeColumn) {
  constexpr SamplerType kNoSuchSampler = SamplerType{30};
  const struct {
    // The higher columns are narrower: column 1 lacks WAV and the construction files, column 2
    // also lacks the Akai, and column 3 has no types. The order within a list is compared too.
    int column;
    std::vector<int> types;
  } cases[] = {
      {0,
       {kSamplerWav, kSamplerConstruction, kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII,
        kSamplerEmulatorIIIX, kSamplerSoundFont, kSamplerEmulatorI, kSamplerAkai, kSamplerSp12, kSamplerEsi}},
      {1,
       {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX,
        kSamplerSoundFont, kSamplerEmulatorI, kSamplerAkai, kSamplerSp12, kSamplerEsi}},
      {2,
       {kSamplerEmaxI, kSamplerEmaxII, kSamplerEmulatorII, kSamplerEmulatorIII, kSamplerEmulatorIIIX,
        kSamplerSoundFont, kSamplerEmulatorI, kSamplerSp12, kSamplerEsi}},
      {3, {}},
  };
  for (const auto& c : cases) {
    // Starts with a stray 42 to show that the call replaces the contents, also when the result is
    // empty.
    std::vector<int> types{42};
    EXPECT_EQ(ListSamplerTypesByAttribute(ctx, c.column, &types), static_cast<int>(c.types.size()));
    EXPECT_EQ(types, c.types) << c.column;
  }
  EXPECT_EQ(GetSamplerTypeAttribute(ctx, 0, kNoSuchSampler), 0);
  EXPECT_EQ(GetSamplerTypeAttribute(ctx, 2, kSamplerAkai), 0);
}

} // namespace
} // namespace qorv
