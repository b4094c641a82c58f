/*
 * Checks two ways of making names fit: numbering a name until it is unique within a width, and
 * building display texts that fill a column and still tell long names apart. Lists are made by
 * MakeList and then worked on in place, so a test can run several settings over the same list and
 * read the latest texts from its nodes. The last test runs generated settings and names to check
 * that the column width holds.
 */
#include "screen/display_name_lists.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

CallContext ctx;

// Uses EXPECT because the fatal ASSERT macros need a function that returns void. Callers may pass
// c_str() of temporaries, which live until this call has returned.
DisplayNameList MakeList(std::initializer_list<const char*> names) {
  DisplayNameList list;
  for (const char* n : names) EXPECT_TRUE(AddNameToNameList(ctx, n, list).ok());
  return list;
}

ResultRecord GiveNames(DisplayNameList& list, NameDisplaySettings s = DefaultFileNameDisplay()) {
  return MakeUniqueDisplayNames(ctx, 1, s, &list, nullptr, {});
}

TEST(MakeUniqueListName, NumbersWithinTheWidth) {
  DisplayNameList list = MakeList({"BASS", "BASS_0"});
  std::string out;
  // The width is 6 and the 1 behind it picks '_' as separator; 2 picks '-' and 0 none. BASS and
  // BASS_0 are taken, so the number goes on to 1, and the list is not extended.
  ASSERT_TRUE(MakeUniqueListName(ctx, "BASS", list, 6, 1, 0, 0, &out).ok());
  EXPECT_EQ(out, "BASS_1");
  EXPECT_EQ(list.size(), 2u);

  // Case-blind by default, exact with compare mode 1; added on request.
  ASSERT_TRUE(MakeUniqueListName(ctx, "bass", list, 6, 2, 0, 1, &out).ok());
  EXPECT_EQ(out, "bass-0");
  EXPECT_EQ(list.back().name, "bass-0");
  ASSERT_TRUE(MakeUniqueListName(ctx, "bass", list, 6, 1, 1, 0, &out).ok());
  EXPECT_EQ(out, "bass");

  // From 10 on the name gives way to the number.
  DisplayNameList full = MakeList({"BASS"});
  for (int n = 0; n < 10; ++n) AddNameToNameList(ctx, "BASS_" + std::to_string(n), full);
  // "BASS_10" would need 7 characters, so the name loses its last letter to stay within 6.
  ASSERT_TRUE(MakeUniqueListName(ctx, "BASS", full, 6, 1, 0, 0, &out).ok());
  EXPECT_EQ(out, "BAS_10");

  // No separator; the list's names are compared cut to the width.
  DisplayNameList programs = MakeList({"STRINGS 1  A"});
  // Cut to 10 characters both names read "STRINGS 1 ", so they clash although A and B differ. The
  // number 0 then takes the tenth place.
  ASSERT_TRUE(MakeUniqueListName(ctx, "STRINGS 1  B", programs, 10, 0, 0, 0, &out).ok());
  EXPECT_EQ(out, "STRINGS 10");

  // A width that cannot hold another number fails instead of passing it.
  DisplayNameList tiny = MakeList({"A", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  // The name and the ten digits are taken, and 10 does not fit into one character.
  const ResultRecord r = MakeUniqueListName(ctx, "A", tiny, 1, 0, 0, 0, &out);
  EXPECT_EQ(r.code, 1221);
}

TEST(MakeUniqueDisplayNames, ShortNamesArePaddedToTheColumn) {
  DisplayNameList list = MakeList({"Piano.wav", "Organ", std::string(30, 'x').c_str(), "lower.E4B"});
  ASSERT_TRUE(GiveNames(list).ok());
  // The extension is dropped and the 5 letters are padded to 30. Padding alone also counts as a
  // change, as "Organ" shows, while a name of exactly 30 characters is left as it is.
  EXPECT_EQ(list[0].displayName, "Piano" + std::string(25, ' '));
  EXPECT_EQ(list[0].changed, 1);
  EXPECT_EQ(list[1].displayName.size(), 30u);
  EXPECT_EQ(list[1].changed, 1);
  EXPECT_EQ(list[2].displayName, std::string(30, 'x'));
  EXPECT_EQ(list[2].changed, 0);
  EXPECT_EQ(list[2].leadKept, -1);

  NameDisplaySettings s = DefaultFileNameDisplay();
  // Alignment 2 puts the padding in front, and 0 leaves it out, so the text is then shorter than
  // the column.
  s.Alignment = 2;
  s.UpperCase = 1;
  ASSERT_TRUE(GiveNames(list, s).ok());
  EXPECT_EQ(list[3].displayName, std::string(25, ' ') + "LOWER");
  s.Alignment = 0;
  s.ShowExtension = 1;
  ASSERT_TRUE(GiveNames(list, s).ok());
  EXPECT_EQ(list[3].displayName, "LOWER.E4B");
  s.UpperCase = 0;
  ASSERT_TRUE(GiveNames(list, s).ok());
  EXPECT_EQ(list[3].displayName, "lower.E4B");
  EXPECT_EQ(list[3].changed, 0);
}

TEST(MakeUniqueDisplayNames, LongNamesKeepTheCharacterThatTellsThemApart) {
  const std::string common = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"; // 40 characters
  const std::string a = common + "X" + "0123456789opqrst" + ".wav";
  const std::string b = common + "Y" + "0123456789opqrst" + ".wav";
  DisplayNameList list = MakeList({a.c_str(), b.c_str()});
  ASSERT_TRUE(GiveNames(list).ok());
  // The 30 cells hold 14 leading characters, 3 dots, "jklmnX0123" and 3 more dots. The deciding
  // letter follows 14 + 3 + 5 characters and so stands at index 22.
  EXPECT_EQ(list[0].displayName, "ABCDEFGHIJKLMN...jklmnX0123...");
  EXPECT_EQ(list[1].displayName, "ABCDEFGHIJKLMN...jklmnY0123...");
  EXPECT_EQ(list[0].displayName.size(), 30u);
  EXPECT_NE(list[0].displayName[22], list[1].displayName[22]);
  EXPECT_EQ(list[0].changed, 1);
  EXPECT_EQ(list[0].leadKept, 14);
  EXPECT_EQ(list[0].innerCount, 6);
  EXPECT_EQ(list[0].placeholderCount, 6);

  // Mode 0 gives the one name its text against the list's names.
  DisplayNameNode single;
  // This node is not in the list but has the name of its first entry, so it must get the same text
  // as that entry.
  InitNameNode(ctx, a, single);
  ASSERT_TRUE(MakeUniqueDisplayNames(ctx, 0, DefaultFileNameDisplay(), &list, &single, {.progressOn = 1}).ok());
  EXPECT_EQ(single.displayName, "ABCDEFGHIJKLMN...jklmnX0123...");
}

TEST(MakeUniqueDisplayNames, IdenticalNamesAndPlainCuts) {
  const std::string long1 = std::string(40, 'Q') + ".wav";
  DisplayNameList same = MakeList({long1.c_str(), long1.c_str()});
  ASSERT_TRUE(GiveNames(same).ok());
  // Equal names cannot be told apart; that is no error, and both get the plain cut of 27 + 3
  // characters.
  EXPECT_EQ(same[0].displayName, same[1].displayName);
  EXPECT_EQ(same[0].displayName, std::string(27, 'Q') + "...");

  NameDisplaySettings s = DefaultFileNameDisplay();
  s.UniqueNames = 0;
  DisplayNameList list = MakeList({(std::string(40, 'R') + ".wav").c_str()});
  ASSERT_TRUE(GiveNames(list, s).ok());
  EXPECT_EQ(list[0].displayName, std::string(27, 'R') + "...");
  EXPECT_EQ(list[0].leadKept, 27);
  EXPECT_EQ(list[0].innerCount, 17);
  EXPECT_EQ(list[0].placeholderCount, 3);
  s.PlaceholderAtEnd = 0;
  s.PlaceholderCharacter = 1;
  ASSERT_TRUE(GiveNames(list, s).ok());
  // Without a placeholder at the end the name itself fills the 30 cells.
  EXPECT_EQ(list[0].displayName, std::string(30, 'R'));
  s.PlaceholderAtEnd = 1;
  s.ShowExtension = 1;
  ASSERT_TRUE(GiveNames(list, s).ok());
  // The extension and the placeholder come off the name's share: 30 - 4 - 3 = 23.
  EXPECT_EQ(list[0].displayName, std::string(23, 'R') + "___.wav");
}

TEST(MakeUniqueDisplayNames, RefusesSettingsAndWidthsThatCannotWork) {
  DisplayNameList list = MakeList({"name.wav"});
  const auto code = [&](NameDisplaySettings s, int mode = 1, DisplayNameNode* single = nullptr) {
    return MakeUniqueDisplayNames(ctx, mode, s, &list, single, {}).code;
  };
  NameDisplaySettings s = DefaultFileNameDisplay();
  EXPECT_EQ(code(s, 2), 1221);
  EXPECT_EQ(code(s, 0), 1221); // mode 0 without the single node
  s.Alignment = 3;
  EXPECT_EQ(code(s), 1221);
  s = DefaultFileNameDisplay();
  s.LeadPercent = 90; // 30 - 27 - 3 - 1 leaves nothing
  EXPECT_EQ(code(s), 1221);
  s = DefaultFileNameDisplay();
  s.ShowExtension = 2;
  EXPECT_EQ(code(s), 1221);
  s = DefaultFileNameDisplay();
  s.MaxSize = 9;
  s.LeadPercent = 0;
  s.ShowExtension = 1;
  // These settings pass the check that gives 1221 and fail later with a code and a fatal severity
  // of their own.
  const ResultRecord r = MakeUniqueDisplayNames(ctx, 1, s, &list, nullptr, {});
  EXPECT_EQ(r.code, 1725);
  EXPECT_EQ(r.severity, 'F');
  EXPECT_EQ(r.text, "Internal error. Impossible to create displayable string. QORV can not continue.");
  // Still empty: none of the refused calls above wrote a text into the list.
  EXPECT_EQ(list[0].displayName, "");
}

TEST(MakeUniqueDisplayNames, FolderDefaultsKeepTheExtension) {
  const std::string longName = std::string(70, 'F') + ".ext";
  DisplayNameList list = MakeList({longName.c_str(), "short.dir"});
  ASSERT_TRUE(GiveNames(list, DefaultFolderNameDisplay()).ok());
  // The folder column is 60 wide, so 9 characters get 51 blanks; in the long name the extension
  // takes the last 4 cells, from index 56.
  EXPECT_EQ(list[1].displayName, "short.dir" + std::string(51, ' '));
  EXPECT_EQ(list[0].displayName.size(), 60u);
  EXPECT_EQ(list[0].displayName.substr(56), ".ext");
}

} // namespace
} // namespace qorv

namespace qorv {
namespace {

// Every accepted setting gives display names within the column, whatever the
// names: a simple generator walks many combinations.
TEST(MakeUniqueDisplayNames, NeverPassesTheColumn) {
  // A fixed seed gives the same combinations in each run, so a failure can be repeated.
  unsigned seed = 12345;
  auto next = [&](unsigned n) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat quickly, so 8 of them are dropped. The argument n
    // must not be 0; callers with a computed bound add 1.
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 3000; ++round) {
    NameDisplaySettings s;
    s.MaxSize = 4 + static_cast<int>(next(60));
    s.LeadPercent = static_cast<int>(next(101));
    s.PlaceholderLength = 1 + static_cast<int>(next(3));
    s.PlaceholderAtEnd = static_cast<int>(next(2));
    s.PlaceholderCharacter = static_cast<int>(next(2));
    s.Alignment = static_cast<int>(next(3));
    s.CaseSensitive = static_cast<int>(next(2));
    s.UpperCase = static_cast<int>(next(2));
    s.IgnoreExtension = static_cast<int>(next(2));
    s.ShowExtension = static_cast<int>(next(2));
    s.UniqueNames = static_cast<int>(next(2));
    DisplayNameList list;
    const int count = 1 + static_cast<int>(next(6));
    const std::string stem(next(40), 'k');
    for (int i = 0; i < count; ++i) {
      // Names begin with a piece of the same stem, which makes long common beginnings likely. The
      // stem can be empty, and so can a name.
      std::string name = stem.substr(0, next(static_cast<unsigned>(stem.size()) + 1));
      // The literal has 7 characters, so the index never reaches its terminator.
      for (unsigned j = next(30); j > 0; --j) name.push_back("abAB. _"[next(7)]);
      if (next(2)) name += std::string(".") + std::string(next(8), 'e');
      AddNameToNameList(ctx, name, list);
    }
    const ResultRecord r = MakeUniqueDisplayNames(ctx, 1, s, &list, nullptr, {});
    if (!r.ok()) {
      // A refusal is fine for odd settings, as long as it carries one of the two known codes.
      EXPECT_TRUE(r.code == 1221 || r.code == 1725) << r.code;
      continue;
    }
    for (const DisplayNameNode& node : list) {
      // Without alignment there is no padding, so the width is just an upper limit; with it the
      // text must fill the column exactly.
      if (s.Alignment == 0)
        EXPECT_LE(node.displayName.size(), static_cast<std::size_t>(s.MaxSize)) << node.name;
      else
        EXPECT_EQ(node.displayName.size(), static_cast<std::size_t>(s.MaxSize)) << node.name;
    }
  }
}

} // namespace
} // namespace qorv
