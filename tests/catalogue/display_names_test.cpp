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
  s.PlaceholderAtEnd = 1;
  EXPECT_EQ(ShortenWithDisplayMode(ctx, s, "ABCDEFGHIJKLMN", 10), "ABCDEFG...");
  s.PlaceholderAtEnd = 0;
  EXPECT_EQ(ShortenWithDisplayMode(ctx, s, "ABCDEFGHIJKLMN", 10), "ABCDE...MN");
  EXPECT_EQ(ShortenWithDisplayMode(ctx, s, "SHORT", 10), "SHORT");
}

DisplayNameList MakeList(std::initializer_list<const char*> names) {
  DisplayNameList list;
  for (const char* n : names) EXPECT_TRUE(AddNameToNameList(ctx, n, list).ok());
  return list;
}


TEST(NameNodes, InitAddCopy) {
  DisplayNameNode node = NewNameNode(ctx);
  node.displayName = "x";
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
  ASSERT_TRUE(MakeNameListFromCatalog(ctx, std::vector<Image>{{{"a.img"}}}, out, &count).ok());
  EXPECT_EQ(count, 1);
  EXPECT_EQ(out[0].name, "a.img");
  // An empty source leaves the list as it was.
  ASSERT_TRUE(MakeNameListFromLocations(ctx, std::vector<Location>{}, out, &count).ok());
  EXPECT_EQ(count, 0);
  EXPECT_EQ(out.size(), 1u);
}

} // namespace
} // namespace qorv
