/*
 * Checks RetrieveCurrentPreset, which reads the sampler's current preset and puts a key list on
 * the chain of screen objects. The tests start from a base object, run the retrieval with queued
 * keys and then look at the chain, its depth and the preset number held by the list. They cover a
 * first list, a refresh that replaces the old list, and a refresh that fails and must leave the
 * old one alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "catalogue/sampler_type_names.h"
#include "link/preset_retrieval.h"
#include "link_fixture.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "records/sampler_link.h"
#include "screen/screen_context.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

class PresetRetrievalFlowTest : public testing::SimLinkTest {
protected:
  void SetUp() override {
    SimLinkTest::SetUp();
    base_ = PushEventObject(ctx_, nullptr, &depth_, 84, nullptr);
  }
  void TearDown() override {
    // Takes the objects off from the innermost child outwards, so none is popped while it still
    // has a child; the base goes last.
    while (base_->child != nullptr) {
      EventObject* top = base_;
      while (top->child != nullptr) top = top->child;
      PopEventObject(ctx_, top, &depth_);
    }
    PopEventObject(ctx_, base_, &depth_);
    SimLinkTest::TearDown();
  }
  // Unload over the Emax II MIDI entry, no port question.
  EventObject* Retrieve(EventObject* from, const std::string& typed, ScreenHeader* header) {
    // The keys must be waiting before the call. The check for none remaining afterwards catches a
    // screen that was expected but did not come.
    keys_.Type(typed);
    PresetRetrieval q;
    q.portIndex = 4;
    q.samplerType = kSamplerEmaxI;
    q.medium = 1;
    q.mode = 0;
    q.askPort = 0;
    q.progress = 1;
    q.header = header;
    EventObject* back = RetrieveCurrentPreset(ctx_, from, &depth_, &settings_, q);
    EXPECT_EQ(keys_.Remaining(), 0u);
    return back;
  }
  // The line break after each row keeps a search from matching across two rows.
  std::string Screen() const {
    std::string all;
    for (const std::string& line : console_.Lines()) all += line + "\n";
    return all;
  }

  plat::testing::VirtualConsole console_{80, 25};
  plat::testing::ScriptedKeys keys_;
  EventObject* base_ = nullptr;
  int depth_ = 0;
};

TEST_F(PresetRetrievalFlowTest, AnUnloadListNamesThePresetTheSamplerReportedAndListsItsKeys) {
  ScreenHeader header;
  EventObject* list = Retrieve(base_, "\x1b", &header);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->type, kUnloadKeyListType);
  EXPECT_EQ(list->parent, base_);
  // The base counts as one, so 2 means that just the list was added.
  EXPECT_EQ(depth_, 2);
  ASSERT_TRUE(list->source.contexts && list->source.contexts->link);
  const SamplerLinkContext& link = *list->source.contexts->link;
  EXPECT_EQ(link.status.currentPreset, 7);
  EXPECT_EQ(header.title, "SELECT SOURCE KEY(S) IN P7 - " + link.status.presetName);
  // rfind with position 0 tests for a beginning, which leaves room for the blanks that pad the
  // preset name.
  EXPECT_EQ(header.title.rfind("SELECT SOURCE KEY(S) IN P7 - GRAND PIANO", 0), 0u) << header.title;
  EXPECT_EQ(list->lineCount, static_cast<int>(link.keys.size()));
  ASSERT_GT(list->lineCount, 0);
  EXPECT_EQ(list->lines[0].columns[0], "PRI: V01");
  EXPECT_EQ(list->lines[0].columns[2], "SEC: V02");
  EXPECT_NE(Screen().find("SELECT SOURCE KEY(S) IN P7 - GRAND PIANO"), std::string::npos) << Screen();
}

TEST_F(PresetRetrievalFlowTest, ARefreshReplacesTheOldListAndWhatLiesAboveIt) {
  EventObject* old = Retrieve(base_, "\x1b", nullptr);
  ASSERT_EQ(old->type, kUnloadKeyListType);
  EventObject* menu = PushEventObject(ctx_, old, &depth_, 84, nullptr);
  ASSERT_EQ(depth_, 3);
  // Another preset number tells a newly read list from the old one.
  sim_->currentPreset = 9;
  EventObject* fresh = Retrieve(menu, "\x1b", nullptr);
  EXPECT_EQ(fresh->type, kUnloadKeyListType);
  // Depth goes from 3 to 2: the menu and the old list leave, the new list comes. After this call
  // old and menu are off the chain and must not be used.
  EXPECT_EQ(fresh->parent, base_);
  EXPECT_EQ(base_->child, fresh);
  EXPECT_EQ(depth_, 2);
  EXPECT_EQ(fresh->source.contexts->link->status.currentPreset, 9);
}

TEST_F(PresetRetrievalFlowTest, AFailedRefreshShowsItsFailureAndLeavesTheOldList) {
  EventObject* old = Retrieve(base_, "\x1b", nullptr);
  ASSERT_EQ(old->type, kUnloadKeyListType);
  // Set after the first retrieval, which needs its answers to build the list.
  sim_->dropAnswers = 1000;
  // The result screen takes one key.
  EventObject* back = Retrieve(old, " ", nullptr);
  EXPECT_EQ(back, old);
  EXPECT_EQ(base_->child, old);
  // No child may remain, so the result screen has been taken off again. The preset number 7 shows
  // that the old list kept its data.
  EXPECT_EQ(old->child, nullptr);
  EXPECT_EQ(depth_, 2);
  EXPECT_EQ(old->source.contexts->link->status.currentPreset, 7);
}

} // namespace
} // namespace qorv
