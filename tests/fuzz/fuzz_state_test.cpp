// The state the WAV file targets start every input from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/paths.h"

namespace qorv::fuzz {
namespace {

namespace fs = std::filesystem;

// An input of the wav_file target that it reads, writes again and reads
// back. Each input lets go of the listings of the folder it wrote in (it ends
// holding the blocks it began with, or libFuzzer runs it again for its leak
// check), so each reads that folder afresh; but the listings' notice queue
// stays open from input to input, as closing one that has watched a folder
// waits for the kernel.
TEST(FuzzState, AWrittenFilesInputLetsGoOfItsListingsButNotOfTheirQueue) {
  const fs::path seed = fs::path(QORV_SOURCE_DIR) / "tests" / "fuzz" / "corpus" / "wav_file" / "odd_last_chunk";
  std::ifstream in(seed, std::ios::binary);
  const std::vector<std::uint8_t> wav{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(wav.empty()) << seed;
  const auto target = std::find_if(FuzzTargets().begin(), FuzzTargets().end(),
                                   [](const FuzzTarget& t) { return std::string(t.name) == "wav_file"; });
  ASSERT_NE(target, FuzzTargets().end());

  const std::size_t queues = plat::testing::CountFolderListingQueues();
  std::size_t reads[3] = {};
  for (std::size_t& r : reads) {
    const std::size_t before = plat::testing::CountFolderListingReads();
    target->body(wav.data(), wav.size());
    r = plat::testing::CountFolderListingReads() - before;
  }
  EXPECT_GT(reads[0], 0u);
  EXPECT_EQ(reads[1], reads[0]);
  EXPECT_EQ(reads[2], reads[0]);
  EXPECT_EQ(plat::testing::CountFolderListingQueues() - queues, 1u);
}

} // namespace
} // namespace qorv::fuzz
