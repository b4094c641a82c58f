// Shared set-up of the construction editing tests: a bank under
// construction held by a preset list screen, scripted keys that keep every
// screen shown before a key was read, and small builders of presets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/process_state.h"
#include "app/program_wiring.h"
#include "base/call_context.h"
#include "catalogue/sampler_type_names.h"
#include "construct/construction_editor.h"
#include "construct/construction_holder.h"
#include "internal/construction_history.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "records/construction_record.h"
#include "settings/preferences.h"

namespace qorv::constructiontest {

// Keeps the console's text at every key read.
class RecordingKeys : public plat::testing::ScriptedKeys {
public:
  int ReadKeyByte() override {
    if (auto* console = plat::testing::VirtualConsole::Current()) seen += console->Dump() + "\n";
    return ScriptedKeys::ReadKeyByte();
  }
  std::string seen;
};

// Takes a file away while a screen shows one text and puts it back once a
// screen shows another: a WAV file missing for one change only.
class KeysHidingAFile : public RecordingKeys {
public:
  KeysHidingAFile(std::filesystem::path file, std::string away, std::string back)
      : file_(std::move(file)), away_(std::move(away)), back_(std::move(back)) {}
  int ReadKeyByte() override {
    auto* console = plat::testing::VirtualConsole::Current();
    const std::string screen = console != nullptr ? console->Dump() : "";
    if (screen.find(away_) != std::string::npos) std::filesystem::remove(file_);
    if (screen.find(back_) != std::string::npos) std::ofstream(file_) << "RIFF";
    return RecordingKeys::ReadKeyByte();
  }

private:
  std::filesystem::path file_;
  std::string away_, back_;
};

class ConstructionDialogTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    plat::testing::ThrowOnExit(true);
    Start(kSamplerEmaxII);
  }
  void TearDown() override {
    Unwind();
    ResetProcessStateForTest();
  }
  // A fresh construction for the target on a preset list screen.
  void Start(SamplerType target) {
    Unwind();
    record = std::make_shared<ConstructionRecord>();
    ASSERT_TRUE(InitConstructionFileHeader(ctx, 1, 0, target, &record->header).ok());
    record->bank = NewInternalBank(ctx);
    list = PushEventObject(ctx, nullptr, &depth, kPresetListScreen);
    HoldConstruction(ctx, list, record);
  }
  void Unwind() {
    if (list == nullptr) return;
    EventObject* top = list;
    while (top->child != nullptr) top = top->child;
    while (top != nullptr) top = PopEventObject(ctx, top, &depth);
    list = nullptr;
  }
  InternalPreset& AddPreset(const std::string& name, int number, int alternate) {
    PresetNode node;
    node.preset.emplace();
    EXPECT_TRUE(InitPreset(ctx, 1, number, &*node.preset).ok());
    node.preset->sourceNumber = alternate;
    node.preset->name = name;
    record->bank->presets.push_back(std::move(node));
    ++record->bank->presetCount;
    return *record->bank->presets.back().preset;
  }
  // The preset list rebuilt with the line marked (1-based; 0 the new-preset line).
  void MarkPresetLine(int line) {
    ASSERT_TRUE(BuildConstructionPresetLines(ctx, list, &depth, 0).ok());
    for (ScreenLine& l : list->lines) l.selected = 0;
    const std::size_t at = line == 0 ? list->lines.size() - 1 : static_cast<std::size_t>(line - 1);
    list->lines[at].selected = 1;
    list->selectedCount = 1;
  }
  // Runs a flow; a fatal end of the program fails the test with the screens.
  template <class F> void Run(F&& flow) {
    try {
      flow();
    } catch (const plat::ProcessExit& e) {
      ADD_FAILURE() << "the program ended (" << e.status << "):\n" << keys.seen << console.Dump();
    }
  }
  bool Seen(const std::string& text) const {
    return keys.seen.find(text) != std::string::npos || console.Dump().find(text) != std::string::npos;
  }
  // A valid sample of the bank whose WAV file lies in the case's own
  // temporary folder; its host path.
  std::filesystem::path AddSampleOfWav(const std::string& name) {
    if (!wavFolder) wavFolder = std::make_unique<plat::testing::TempDrive>('W');
    EXPECT_TRUE(wavFolder->WriteHostFile(name, "RIFF"));
    InternalSample sample = NewInternalSample(ctx);
    sample.status = kItemValid;
    sample.wavPath = wavFolder->Win(name);
    record->bank->samples.push_back(sample);
    record->bank->sampleCount = static_cast<std::int32_t>(record->bank->samples.size());
    return wavFolder->Host(name);
  }
  std::vector<std::string> PresetNames() const {
    std::vector<std::string> names;
    for (const PresetNode& n : record->bank->presets) names.push_back(n.preset->name);
    return names;
  }

  CallContext ctx{.services = &ProgramServices()};
  plat::testing::VirtualConsole console{80, 25};
  RecordingKeys keys;
  std::shared_ptr<ConstructionRecord> record;
  std::unique_ptr<plat::testing::TempDrive> wavFolder;
  EventObject* list = nullptr;
  int depth = 0;
};

} // namespace qorv::constructiontest
