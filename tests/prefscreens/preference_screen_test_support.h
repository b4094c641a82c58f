// Shared set-up of the preference screen tests: a virtual console, scripted
// keys, preferences at their defaults and a menu screen to open them on.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "base/call_context.h"
#include "platform/base.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "prefs/config_file.h"
#include "prefs/config_image.h"
#include "prefs/folder_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/screen_header.h"
#include "settings/preferences.h"

namespace qorv::preftest {

class PreferenceScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
    ResetScreenTables(ctx);
    plat::testing::ThrowOnExit(true);
    menu = PushEventObject(ctx, nullptr, &depth, -216);
    menu->key = '1';
  }
  void TearDown() override {
    PopEventObject(ctx, menu, &depth);
    plat::testing::ThrowOnExit(false);
    ResetPreferencesForTest();
    ResetPreferenceTablesForTest();
  }
  // The screen ran and left the menu current, at its depth.
  void ExpectBack(EventObject* current) {
    EXPECT_EQ(current, menu);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(menu->child, nullptr);
  }
  // The preferences as the file would hold them.
  std::vector<std::uint8_t> PreferencesImage() {
    std::vector<std::uint8_t> image(kConfigImageSize);
    PortSettingsTable ports{};
    (void)BuildConfigImage(ctx, kImageProbe, FolderPrefs().defaultDevices, ports, image.data(), nullptr); // cannot fail
    return image;
  }
  // The console row that holds the text, or "".
  std::string Row(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return row;
    return "";
  }
  bool Shows(const std::string& text) const { return !Row(text).empty(); }
  // The row of the text shows a marked box.
  bool Marked(const std::string& text) const {
    const std::string row = Row(text);
    const std::string box = row.substr(0, row.find(text));
    return box.find("[X]") != std::string::npos || box.find("]X[") != std::string::npos;
  }
  // Rows that show a marked box.
  int MarkedRows() const {
    int n = 0;
    for (const std::string& row : console.Lines())
      if (row.find("[X]") != std::string::npos || row.find("]X[") != std::string::npos)
        ++n;
    return n;
  }
  // Row number (0-based) of the text on the screen, or -1.
  int RowOf(const std::string& text) const {
    const auto lines = console.Lines();
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  }

  CallContext ctx{.services = &ProgramServices()};
  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  int depth = 0;
  EventObject* menu = nullptr;
};

} // namespace qorv::preftest
