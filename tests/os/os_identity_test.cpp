/*
 * Runs a table of Emax-family names through IdentifyOsRevision without any data, then spot-checks
 * the mapping from revision to OS type.
 */
#include "catalogue/sampler_types.h"
#include "os/os_identify.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(OsIdentity, EmaxFamilyNames) {
  const struct {
    const char* name;
    int revision;
    const char* version;
    int recognised;
  } cases[] = {{"EMAX II REV 2.14", 5, "2.14", 1}, {"emaxplus10/16/89", 7, "10.16.89", 1}, {"SOFTWARE REV.2.5", -2, "2.5", 1},
               {"EMAX SE REV 2.0", -3, "2.0", 1},   {"EMAX II REV 1.5", -4, "1.5", 1},    {"EMAX II REV X", -5, "N/A", 1},
               {"MYSTERY OS", -1, "N/A", 0}};
  CallContext ctx;
  for (const auto& c : cases) {
    // A fresh record per name keeps one case's values from passing for the next one's.
    OsRevision out;
    EXPECT_EQ(IdentifyOsRevision(ctx, 0, c.name, {}, &out).code, 0);
    EXPECT_EQ(out.revision, c.revision) << c.name;
    EXPECT_EQ(out.version, c.version) << c.name;
    EXPECT_EQ(out.recognised, c.recognised) << c.name;
  }
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmaxI, 7), 4);
  // Revision 1 gives type 11 even for the plain Emulator III sampler.
  EXPECT_EQ(MapOsRevisionToOsType(ctx, kSamplerEmulatorIII, 1), 11);
}

} // namespace
} // namespace qorv
