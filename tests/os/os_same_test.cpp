/*
 * Compares one base record with variants that differ in status, number or path, and checks that
 * IsSameOs gives 1 or 0 as its flags direct.
 */
#include "catalogue/image_types.h"
#include "os/os_list.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

OsInfo OsOn(const std::string& path) {
  OsInfo os;
  os.status = 1;
  os.modelIndex = 1;
  os.osType = 5;
  os.version = "2.1";
  os.name = "SOFTWARE REV.2.1";
  os.location.fullPath = path;
  os.location.name = path.substr(path.find_last_of('\\') + 1);
  os.location.imageType = kImageTypeEmaxIIFloppyImage;
  return os;
}

TEST(IsSameOsTest, FieldsAndLocationsDecideByTheFlags) {
  CallContext ctx;
  const OsInfo a = OsOn("P:\\A.EII");
  OsInfo elsewhere = OsOn("P:\\B.EII");
  OsInfo unverified = a;
  unverified.status = 2;
  OsInfo renumbered = a;
  renumbered.number = 4;
  struct Case {
    const char* name;
    // A reference, so the records above must outlive the table, and the first row compares the
    // record with itself.
    const OsInfo& b;
    int compareNumbers, locationOnly, skipLocation;
    int same;
  };
  // The status row fails with only the location skipped, and passes once locationOnly is set too,
  // so that flag takes the status out of the comparison.
  const Case cases[] = {
      {"itself", a, 0, 0, 0, 1},
      {"another disk", elsewhere, 0, 0, 0, 0},
      {"another disk, location skipped", elsewhere, 0, 0, 1, 1},
      {"another status", unverified, 0, 0, 1, 0},
      {"only the location", unverified, 0, 1, 1, 1},
      {"another number", renumbered, 0, 0, 0, 1},
      {"another number compared", renumbered, 1, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSameOs(ctx, a, c.b, c.compareNumbers, 0, 0, c.locationOnly, c.skipLocation), c.same) << c.name;
}

} // namespace
} // namespace qorv
