// Every file of tests/fuzz/corpus/<target>/ runs through its target's body,
// so that an input that once broke a reader keeps being tried by the usual
// sanitizer build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/work_spread.h"

namespace qorv::fuzz {
namespace {

namespace fs = std::filesystem;

fs::path CorpusRoot() { return fs::path(QORV_SOURCE_DIR) / "tests" / "fuzz" / "corpus"; }

std::vector<fs::path> CorpusFiles(const std::string& target) {
  std::vector<fs::path> files;
  const fs::path dir = CorpusRoot() / target;
  if (!fs::is_directory(dir)) return files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<std::uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CorpusReplay, EveryTargetHasSeeds) {
  ASSERT_FALSE(FuzzTargets().empty());
  for (const FuzzTarget& t : FuzzTargets()) EXPECT_FALSE(CorpusFiles(t.name).empty()) << t.name;
}

TEST(CorpusReplay, EveryCorpusFolderHasItsTarget) {
  std::set<std::string> names;
  for (const FuzzTarget& t : FuzzTargets()) EXPECT_TRUE(names.insert(t.name).second) << t.name;
  ASSERT_TRUE(fs::is_directory(CorpusRoot()));
  for (const fs::directory_entry& e : fs::directory_iterator(CorpusRoot()))
    EXPECT_TRUE(names.count(e.path().filename().string()) == 1) << e.path();
}

// The input lengths the fuzz runs get, by target (tests/fuzz/max_len.txt).
std::map<std::string, std::uintmax_t> InputLengths() {
  std::map<std::string, std::uintmax_t> lengths;
  std::ifstream in(fs::path(QORV_SOURCE_DIR) / "tests" / "fuzz" / "max_len.txt");
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string name;
    std::uintmax_t bytes = 0;
    if (!(words >> name)) continue;
    EXPECT_TRUE(words >> bytes) << line;
    EXPECT_TRUE(lengths.emplace(name, bytes).second) << "twice: " << name;
  }
  return lengths;
}

// A fuzz run makes inputs up to its target's length, and a seed longer than
// that would be cut: every target has one, and every seed fits.
TEST(CorpusReplay, EveryTargetHasAnInputLengthItsSeedsFit) {
  const std::map<std::string, std::uintmax_t> lengths = InputLengths();
  std::set<std::string> names;
  for (const FuzzTarget& t : FuzzTargets()) {
    names.insert(t.name);
    const auto it = lengths.find(t.name);
    if (it == lengths.end()) {
      ADD_FAILURE() << "no input length for " << t.name;
      continue;
    }
    EXPECT_GT(it->second, 0u) << t.name;
    for (const fs::path& file : CorpusFiles(t.name))
      EXPECT_LE(fs::file_size(file), it->second) << file;
  }
  for (const auto& [name, bytes] : lengths) EXPECT_EQ(names.count(name), 1u) << "no target " << name;
}

TEST(CorpusReplay, EverySeedRunsClean) {
  std::vector<FuzzTarget> targets = FuzzTargets();
  std::sort(targets.begin(), targets.end(),
            [](const FuzzTarget& a, const FuzzTarget& b) { return std::string(a.name) < b.name; });
  for (const FuzzTarget& t : targets)
    for (const fs::path& file : CorpusFiles(t.name)) {
      // A crash ends the process: the last name printed is the input.
      std::fprintf(stderr, "replaying %s\n", file.string().c_str());
      const std::vector<std::uint8_t> bytes = ReadAll(file);
      t.body(bytes.data(), bytes.size());
    }
}

// A small SoundFont is read and translated on the caller's thread alone,
// even where many cores are free: starting workers costs more than they gain.
TEST(CorpusReplay, SmallSoundFontsStartNoWorker) {
  plat::SetWorkerLimit(8);
  for (const FuzzTarget& t : FuzzTargets()) {
    if (std::string(t.name) != "sf2_file" && std::string(t.name) != "sf2_translate") continue;
    for (const fs::path& file : CorpusFiles(t.name)) {
      const std::size_t before = plat::SpreadPasses();
      const std::vector<std::uint8_t> bytes = ReadAll(file);
      t.body(bytes.data(), bytes.size());
      EXPECT_EQ(plat::SpreadPasses(), before) << file;
    }
  }
  plat::SetWorkerLimit(0);
}

} // namespace
} // namespace qorv::fuzz
