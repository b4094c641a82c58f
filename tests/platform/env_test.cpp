#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "platform/config.h"
#include "platform/env.h"
#include "platform/testing/platform_state.h"

namespace qorv::plat {
namespace {

class EnvTest : public ::testing::Test {
protected:
  void SetUp() override { ResetProcessStateForTest(); }
  void TearDown() override { ResetProcessStateForTest(); }
};

TEST_F(EnvTest, WineIsFoundOnlyWhenAVersionIsConfigured) {
  HMODULE ntdll = GetModuleHandleA("NTDLL.DLL");
  ASSERT_NE(ntdll, nullptr);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(ntdll, "wine_get_version"), nullptr);
  EXPECT_EQ(GetLastError(), 127u);

  // The configuration is copied, changed and put back whole; the lookup that failed above then
  // finds the export, and calling it returns the configured version.
  Configuration cfg = GetConfiguration();
  cfg.wineVersion = "9.0";
  testing::SetConfiguration(cfg);
  FARPROC proc = GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version");
  ASSERT_NE(proc, nullptr);
  EXPECT_STREQ(reinterpret_cast<WineGetVersionProc>(proc)(), "9.0");
  // Only ntdll has it.
  EXPECT_EQ(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_version"), nullptr);

  SetLastError(0);
  EXPECT_EQ(GetModuleHandleA("nosuch.dll"), nullptr);
  EXPECT_EQ(GetLastError(), 126u);
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

int FakeQuery() { return 7; }

TEST_F(EnvTest, ExportsCanBeAdded) {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  EXPECT_EQ(GetProcAddress(ntdll, "NtQueryVolumeInformationFile"), nullptr);
  RegisterModuleExport("ntdll.dll", "NtQueryVolumeInformationFile", reinterpret_cast<FARPROC>(&FakeQuery));
  FARPROC p = GetProcAddress(ntdll, "NtQueryVolumeInformationFile");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<int (*)()>(p)(), 7);
  // The module handle outlives the reset; just the registered export is gone.
  testing::ResetModuleExports();
  EXPECT_EQ(GetProcAddress(ntdll, "NtQueryVolumeInformationFile"), nullptr);
}

TEST_F(EnvTest, ClipboardHoldsOneText) {
  std::string text = "unchanged";
  SetLastError(0);
  // Reading needs an open clipboard: otherwise the call fails with 1418 and leaves the caller's
  // string alone.
  EXPECT_EQ(GetClipboardText(text), FALSE);
  EXPECT_EQ(GetLastError(), 1418u);
  ASSERT_EQ(OpenClipboard(nullptr), TRUE);
  EXPECT_EQ(OpenClipboard(nullptr), FALSE); // already open
  EXPECT_EQ(GetClipboardText(text), FALSE); // nothing held yet
  EXPECT_EQ(text, "unchanged");
  ASSERT_EQ(EmptyClipboard(), TRUE);
  // The length 11 is given because the literal holds a zero byte, at which the constructor would
  // otherwise stop. Reading back yields "Bank 1", so the held text ends at that byte.
  ASSERT_EQ(SetClipboardText(std::string("Bank 1\0rest", 11)), TRUE);
  ASSERT_EQ(CloseClipboard(), TRUE);

  ASSERT_EQ(OpenClipboard(nullptr), TRUE);
  EXPECT_EQ(GetClipboardText(text), TRUE);
  EXPECT_EQ(text, "Bank 1");
  EXPECT_EQ(EmptyClipboard(), TRUE);
  EXPECT_EQ(GetClipboardText(text), FALSE);
  EXPECT_EQ(CloseClipboard(), TRUE);
  EXPECT_EQ(CloseClipboard(), FALSE);

  testing::FailClipboardOpen(true);
  EXPECT_EQ(OpenClipboard(nullptr), FALSE);
}

} // namespace
} // namespace qorv::plat
