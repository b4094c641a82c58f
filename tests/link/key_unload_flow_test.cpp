#include "link/key_unload_flow.h"

#include <gtest/gtest.h>

#include "bank/parameter_value_labels.h"
#include "link/preset_exchange.h"
#include "link/preset_retrieval.h"
#include "link_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"

namespace qorv {
namespace {

class KeyUnloadFlowTest : public testing::SimLinkTest {
protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    InitParameterValueLabels();
    sim_->samples[40][0].assign(300, 1000);
    sim_->samples[40][1].assign(300, -1000);
    PresetExchangeLink link;
    link.medium = kPortMediumMidi;
    PortRecord record;
    SamplerLinkContext context;
    ASSERT_EQ(ExchangePresetData(ctx_, link, settings_, context.keys, context.status, 1, record).code, 0);
    for (testing::SimVoice& v : sim_->voices) v.length = 300;
    ASSERT_EQ(ExchangePresetData(ctx_, link, settings_, context.keys, context.status, 1, record).code, 0);
    context.hasStatus = true;
    ObjectLists source;
    source.contexts.Set(ScreenContextSet{}).link.Set(context);
    list_ = PushEventObject(ctx_, nullptr, &depth_, kUnloadKeyListType, &source);
    ASSERT_EQ(BuildSamplerKeyLines(ctx_, list_, &depth_).code, 0);
    Prefs().AutomaticProcessingFlags = 5; // names and failures without asking
    Prefs().UnloadReport = 0;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console_.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  plat::testing::VirtualConsole console_{80, 40};
  plat::testing::ScriptedKeys keys_;
  plat::testing::TempDrive drive_;
  EventObject* list_ = nullptr;
  int depth_ = 0;
};

TEST_F(KeyUnloadFlowTest, TwoMonoFilesOfOneKeyAndTheReport) {
  list_->lines[40].selected = 1;
  list_->selectedCount = 1;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  keys_.Type("\x1b");
  int status = -1;
  EXPECT_EQ(UnloadKeySamplesToWav(ctx_, list_, &depth_, &settings_, nullptr, 0, kPortMediumMidi, 1, 0, &target, &status), list_);
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(Shows("REPORT: UNLOAD OF")) << console_.Dump();
  EXPECT_TRUE(Shows("_PRI.WAV")) << console_.Dump();
  EXPECT_TRUE(Shows("_SEC.WAV"));
  int files = 0;
  for (const char* suffix : {"_PRI.WAV", "_SEC.WAV"})
    for (const std::string& row : console_.Lines())
      if (row.find(suffix) != std::string::npos) {
        ++files;
        break;
      }
  EXPECT_EQ(files, 2);
}

TEST_F(KeyUnloadFlowTest, AMissingPrimaryVoiceIsReported) {
  sim_->voiceMap[0][40] = 0x7F;
  list_->lines[40].selected = 1;
  list_->selectedCount = 1;
  list_->source.contexts->link->keys[40].voices[0].voiceNumber = 255;
  LocationRecord target;
  target.fullPath = drive_.Win("");
  keys_.Type("\x1b");
  int status = -1;
  UnloadKeySamplesToWav(ctx_, list_, &depth_, &settings_, nullptr, 0, kPortMediumMidi, 2, 0, &target, &status);
  EXPECT_TRUE(Shows("No unload possible because there are no samples on the selected key")) << console_.Dump();
}

} // namespace
} // namespace qorv
