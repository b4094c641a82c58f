// The details of the translation report of a SoundFont converted through the
// screens to each family: every sample's origin names a sample of the
// source that a preset plays, and the presets whose hold and decay follow
// the key are named, small key scaling included.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/app_test_support.h"
#include "app/main_loop.h"
#include "app/program_entry.h"
#include "app/sf2/sf2_target_walker.h"

namespace qorv {
namespace {

struct ReportTarget {
  std::string target; // the line of the target sampler format
  std::string type;   // the line of the target file type
};

void PrintTo(const ReportTarget& t, std::ostream* os) { *os << t.target << t.type; }

// One bank file target of each family.
std::vector<ReportTarget> ReportTargets() {
  return {{"EMAX-I ", "in Bank File"},          {"EMAX-II", "in Bank File"},
          {"EMULATOR-I ", "in Bank File"},      {"EMULATOR-II ", "in Bank File"},
          {"EMULATOR-III ", "in Bank File"},    {"EMULATOR-IIIX", "in Bank File"},
          {"ESI-V3", "in Bank File"},           {"SP-12", "in Sound Bank File"}};
}

// The lines of the text, CR LF or LF ended, without their leading and
// trailing blanks.
std::vector<std::string> ReportLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(from, end - from);
    from = end + 1;
    const std::size_t first = line.find_first_not_of(" \r");
    const std::size_t last = line.find_last_not_of(" \r");
    lines.push_back(first == std::string::npos ? "" : line.substr(first, last - first + 1));
  }
  return lines;
}

// The source sample numbers that the sample lines of the generated banks
// give as origins ("(original: S001)", "(orig: S001)", "... + S002)").
std::vector<int> SampleOrigins(const std::vector<std::string>& lines) {
  std::vector<int> origins;
  bool samples = false;
  for (const std::string& line : lines) {
    if (line == "Samples:") samples = true;
    else if (line.empty() || line.back() == ':') samples = false;
    if (!samples) continue;
    for (std::size_t at = line.find("orig"); at != std::string::npos; at = line.find(" S", at + 1)) {
      const std::size_t s = line.find('S', at);
      if (s == std::string::npos) break;
      std::size_t end = s + 1;
      while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
      if (end > s + 1) origins.push_back(std::stoi(line.substr(s + 1, end - s - 1)));
      at = end;
    }
  }
  return origins;
}

// The presets the note on key-scaled envelopes names, as its lines give them.
std::vector<std::string> KeyScaledPresets(const std::vector<std::string>& lines) {
  std::vector<std::string> named;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("Hold and decay times that follow the key", 0) != 0) continue;
    for (std::size_t k = i + 2; k < lines.size() && !lines[k].empty(); ++k) named.push_back(lines[k]);
  }
  return named;
}

class Sf2ReportDetailsTest : public apptest::AppTest, public ::testing::WithParamInterface<ReportTarget> {
protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_EQ(StartApplication(app), StartOutcome::kReady);
  }
  void TearDown() override {
    app.log.reset();
    app.ctx.logFile = nullptr;
    AppTest::TearDown();
  }
  ApplicationState app;
};

// report_details.sf2 holds four samples, S000 used by no preset; its "Pad"
// plays S001 from two starts, which some families keep as two samples. The
// origins name S001 to S003 and nothing else; the key-scaled presets are
// those of the fixture's README.
TEST_P(Sf2ReportDetailsTest, OriginsAndKeyScaledPresetsNameTheSourcesItems) {
  const ReportTarget& c = GetParam();
  {
    std::ifstream in(std::string(QORV_SOURCE_DIR) + "/tests/fixtures/sf2/report_details.sf2", std::ios::binary);
    const std::string font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(font.empty()) << "report_details.sf2 is missing";
    ASSERT_TRUE(drive.WriteHostFile("Images/SOURCE.SF2", font));
  }
  apptest::Sf2TargetWalker walk(console, c.target, c.type, drive);
  try {
    RunMainLoop(app);
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
  ASSERT_TRUE(walk.done) << console.Dump();
  const std::string report = apptest::ReportFileText(drive);
  ASSERT_NE(report.find("HAS BEEN CONVERTED TO"), std::string::npos) << report;
  const std::vector<std::string> lines = ReportLines(report);

  const std::vector<int> origins = SampleOrigins(lines);
  ASSERT_FALSE(origins.empty()) << report;
  const std::set<int> named(origins.begin(), origins.end());
  EXPECT_EQ(named, (std::set<int>{1, 2, 3})) << report;

  EXPECT_EQ(KeyScaledPresets(lines),
            (std::vector<std::string>{"P002 Echo Bell", "P003 SFX", "P004 Strings", "P005 Soft", "P008 Held"}))
      << report;
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, Sf2ReportDetailsTest, ::testing::ValuesIn(ReportTargets()),
                         [](const ::testing::TestParamInfo<ReportTarget>& info) {
                           std::string name;
                           for (const char ch : info.param.target + info.param.type)
                             if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
                           return name;
                         });

} // namespace
} // namespace qorv
