/*
 * Checks how long names are shortened to a given width and how lists of names are built, reused,
 * copied and emptied. Shortening reads its settings from a structure, so the tests start from the
 * defaults and change single fields. The list builders replace the list they are given, except
 * when their source is empty.
 */
#include "catalogue/display_names.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

CallContext ctx;

TEST(ShortenForDisplay, KeepsTheLeadShareAndThePlaceholders) {
  NameDisplaySettings s = DefaultFileNameDisplay();
  s.LeadPercent = 50;
  s.PlaceholderLength = 3;
  s.PlaceholderCharacter = 0;
  // The lead is half of the full width, not of the letters left over: 5 of 10. Three placeholders
  // then leave room for 2 letters at the end; with two placeholders below, 3 letters remain.
  EXPECT_EQ(ShortenForDisplay(ctx, s, "ABCDEFGHIJKLMN", 10), "ABCDE...MN");
  s.PlaceholderCharacter = 1;
  s.PlaceholderLength = 2;
  EXPECT_EQ(ShortenForDisplay(ctx, s, "ABCDEFGHIJKLMN", 10), "ABCDE__LMN");
  EXPECT_EQ(ShortenForDisplay(ctx, s, "SHORT", 10), "SHORT");
}

TEST(ShortenWithDisplayMode, CutsAtTheEndOrInTheMiddleAsTheSettingsSay) {
  NameDisplaySettings s = DefaultFileNameDisplay();
  s.LeadPercent = 50;
  s.PlaceholderLength = 3;
  s.PlaceholderCharacter = 0;
  // The mode is UniqueNames: 1 (the factory setting) cuts in the middle,
  // 0 at the end; where the placeholders of a list go does not decide it.
  for (const int atEnd : {1, 0}) {
    s.PlaceholderAtEnd = atEnd;
    s.UniqueNames = 1;
    EXPECT_EQ(ShortenWithDisplayMode(ctx, s, "ABCDEFGHIJKLMN", 10), "ABCDE...MN");
    // Width 10 less three dots leaves 7 letters, all taken from the front.
    s.UniqueNames = 0;
    EXPECT_EQ(ShortenWithDisplayMode(ctx, s, "ABCDEFGHIJKLMN", 10), "ABCDEFG...");
  }
  // The 43 letters become 13 + 3 + 14 = 30, so the differing end "BCD" stays visible.
  EXPECT_EQ(ShortenWithDisplayMode(ctx, DefaultFileNameDisplay(), std::string(40, 'A') + "BCD", 30),
            std::string(13, 'A') + "..." + std::string(11, 'A') + "BCD");
  EXPECT_EQ(ShortenWithDisplayMode(ctx, s, "SHORT", 10), "SHORT");
}

DisplayNameList MakeList(std::initializer_list<const char*> names) {
  DisplayNameList list;
  // EXPECT is needed because ASSERT can't be used in a function that returns a value.
  for (const char* n : names) EXPECT_TRUE(AddNameToNameList(ctx, n, list).ok());
  return list;
}


TEST(NameNodes, InitAddCopy) {
  DisplayNameNode node = NewNameNode(ctx);
  node.displayName = "x";
  // 600 letters exceed the limit, so the name is cut to kDisplayNameMax. The old display name must
  // vanish as well.
  ASSERT_TRUE(InitNameNode(ctx, std::string(600, 'a'), node).ok());
  EXPECT_EQ(node.name.size(), kDisplayNameMax);
  EXPECT_EQ(node.displayName, "");
  EXPECT_EQ(node.leadKept, -1);
  EXPECT_EQ(node.ownerValue1, -1);
  EXPECT_EQ(node.ownerValue2, -1);

  // A node with an empty name is reused before anything is appended.
  DisplayNameList list = MakeList({"A", "B"});
  list[1].name.clear();
  ASSERT_TRUE(AddNameToNameList(ctx, "C", list).ok());
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1].name, "C");
  const DisplayNameList copy = CopyNameList(ctx, list);
  EXPECT_EQ(copy.size(), 2u);
  FreeNameList(ctx, list);
  EXPECT_TRUE(list.empty());
}

TEST(NameNodes, BuildersTakeTheRecordsNamesInOrder) {
  // The builders are templates, so these small types need just the name, or the location holding
  // it, that is read.
  struct Sample {
    std::string name;
  };
  struct Location {
    std::string name;
  };
  struct Image {
    Location location;
  };
  DisplayNameList out;
  int count = -1;
  ASSERT_TRUE(MakeNameListFromSamples(ctx, std::vector<Sample>{{"KICK"}, {"SNARE"}}, out, &count).ok());
  EXPECT_EQ(count, 2);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].name, "SNARE");
  // The list held two names before and is replaced, not extended.
  ASSERT_TRUE(MakeNameListFromCatalog(ctx, std::vector<Image>{{{"a.img"}}}, out, &count).ok());
  EXPECT_EQ(count, 1);
  EXPECT_EQ(out[0].name, "a.img");
  // An empty source leaves the list as it was.
  ASSERT_TRUE(MakeNameListFromLocations(ctx, std::vector<Location>{}, out, &count).ok());
  // Count and list size differ here: count is 0 while the old entry remains, so callers should go
  // by count.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out.size(), 1u);
}

} // namespace
} // namespace qorv
