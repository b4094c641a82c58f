#include "records/os_info.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(OsInfoRecords, InitLeavesNoOperatingSystem) {
  CallContext ctx;
  OsInfo info;
  info.number = 7;
  info.name = "SOFTWARE REV.3.2";
  info.status = 2;
  info.modelIndex = 4;
  info.osType = 9;
  info.version = "3.2";
  info.size = 72704;
  info.location.name = "OS.EII";
  info.location.slot = 3;
  InitOsInfo(ctx, &info);
  EXPECT_EQ(info.number, -1);
  EXPECT_TRUE(info.name.empty());
  EXPECT_EQ(info.status, 0);
  EXPECT_EQ(info.modelIndex, 0);
  EXPECT_EQ(info.osType, 0);
  EXPECT_TRUE(info.version.empty());
  EXPECT_EQ(info.size, 0);
  EXPECT_TRUE(info.location.name.empty());
  EXPECT_EQ(info.location.slot, -1);
  // A fresh record is the same as an initialised one.
  const OsInfo fresh;
  EXPECT_EQ(fresh.number, info.number);
  EXPECT_EQ(fresh.location.slot, info.location.slot);
  InitOsInfo(ctx, nullptr);
}

} // namespace
} // namespace qorv
