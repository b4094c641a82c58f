#include "internal/cut_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qorv {
namespace {

TEST(CutNames, NamesEqualOnceCutAreToldApart) {
  const struct {
    std::vector<std::string> names;
    std::size_t width;
    std::vector<std::string> want;
  } cases[] = {
      // The last word tells them apart.
      {{"Synth Strings 1", "Synth Strings 3", "Whistle"}, 12, {"Synth Stri 1", "Synth Stri 3", "Whistle"}},
      {{"Strings Ensemble A", "Strings Ensemble B"}, 16, {"Strings Ensemb A", "Strings Ensemb B"}},
      // A name that fits keeps it; the cut one avoids it.
      {{"Synth String", "Synth Strings 1"}, 12, {"Synth String", "Synth Stri 1"}},
      // Long last words, or last words that are equal: numbers.
      {{"Piano Brightest", "Piano Brightness"}, 12, {"Piano Brig 1", "Piano Brig 2"}},
      {{"Orchestra Hit 1", "Orchestra Hits 1"}, 12, {"Orchestra 1", "Orchestra 2"}},
      // A tail that another name holds is not taken.
      {{"Synth Stri 1", "Synth Strings 1", "Synth Strings 2"}, 12, {"Synth Stri 1", "Synth Stri 2", "Synth Stri 3"}},
      // A name of one word: the digits it ends in.
      {{"SynthStrings1", "SynthStrings3"}, 12, {"SynthString1", "SynthString3"}},
      // Names equal uncut stay equal and take the same tail.
      {{"Synth Strings 1", "Synth Strings 1", "Synth Strings 3"}, 12, {"Synth Stri 1", "Synth Stri 1", "Synth Stri 3"}},
      // Names apart once cut are only cut, their trailing blanks dropped.
      {{"Acoustic Grand Piano", "Bright Piano", "Harpsi chord "}, 12, {"Acoustic Gra", "Bright Piano", "Harpsi chord"}},
      // No tail fits a width of one.
      {{"AB", "AC"}, 1, {"A", "A"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DistinctCutNames(c.names, c.width), c.want) << c.names.front() << " at " << c.width;
  }
}

TEST(CutNames, APresetBankKeepsTheNamesThatStayApart) {
  InternalBank bank;
  for (const char* name : {"Synth Strings 1", "Synth Strings 3", "Acoustic Grand Piano"}) {
    PresetNode node;
    node.preset.emplace();
    node.preset->name = name;
    bank.presets.push_back(node);
  }
  MakeCutPresetNamesDistinct(bank, 12);
  EXPECT_EQ(bank.presets[0].preset->name, "Synth Stri 1");
  EXPECT_EQ(bank.presets[1].preset->name, "Synth Stri 3");
  // Cut by the family's writer as before.
  EXPECT_EQ(bank.presets[2].preset->name, "Acoustic Grand Piano");
}

} // namespace
} // namespace qorv
