// The program in P:\QORV\ on a fresh temporary drive, with the Images folder
// as the working folder of the bank files, a virtual console, scripted keys
// and a menu screen to start the flows from.
#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "app/program_wiring.h"
#include "base/call_context.h"
#include "catalogue/image_types.h"
#include "platform/base.h"
#include "platform/paths.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/virtual_console.h"
#include "prefs/working_folders.h"
#include "screen/event_object.h"

namespace qorv::testing {

class OverviewFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetProcessStateForTest();
    // The context carries the program's services, as the program's root context does.
    ctx.services = &ProgramServices();
    plat::testing::ThrowOnExit(true);
    drive_ = std::make_unique<plat::testing::TempDrive>('P');
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Images"));
    ASSERT_TRUE(drive_->MakeHostFolder("QORV/Other"));
    ASSERT_TRUE(plat::SetCurrentDirectoryA("P:\\QORV"));
    for (const ImageType type : {kImageTypeEmaxIBank, kImageTypeEmuIIBank, kImageTypeEmaxIIBank})
      SetTypeFolder(ctx, type, 0, "P:\\QORV\\Images\\");
    menu = PushEventObject(ctx, nullptr, &depth, kMainMenuType);
  }
  void TearDown() override {
    FreeEventObjectChain(ctx, menu);
    ResetProcessStateForTest();
    drive_.reset();
  }
  void Touch(const std::string& relative, const std::string& contents = "x") {
    ASSERT_TRUE(drive_->WriteHostFile("QORV/" + relative, contents)) << relative;
  }
  void MakeReadOnly(const std::string& relative) {
    ASSERT_EQ(chmod(drive_->Host("QORV/" + relative).c_str(), 0444), 0);
  }
  std::string Win(const std::string& relative) const { return "P:\\QORV\\" + relative; }
  static bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
  }
  bool ScreenShows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // Screens left above the menu, freed (a flow stopped when its keys ran out).
  void DropScreensAboveMenu() {
    if (menu->child != nullptr) FreeEventObjectChain(ctx, menu->child);
    menu->child = nullptr;
    depth = 1;
  }

  CallContext ctx;
  std::unique_ptr<plat::testing::TempDrive> drive_;
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  EventObject* menu = nullptr;
  int depth = 0;
};

} // namespace qorv::testing
