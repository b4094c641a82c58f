#include "app/program_wiring.h"

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "filesys/akai/akai_volume_services.h"
#include "filesys/emu2/eii_bank_services.h"
#include "filesys/os_services.h"
#include "os/os_copy.h"

namespace qorv {
namespace {

TEST(ProgramWiring, EveryServiceSlotIsFilled) {
  WireProgramServices();
  EXPECT_EQ(ListUnwiredServices(), std::vector<std::string>{});
}

// The check sees a slot that nothing filled, which a caller would meet as
// "not available yet".
TEST(ProgramWiring, AnEmptySlotIsNamed) {
  SetOsServices(OsServices{});
  SetAkaiVolumeServices(AkaiVolumeServices{});
  OsCopyScreenCalls screens = GetOsCopyScreenCalls();
  screens.listMediumOs = nullptr;
  SetOsCopyScreenCalls(screens);
  EXPECT_EQ(ListUnwiredServices(),
            (std::vector<std::string>{"Akai volume services", "operating-system services",
                                      "operating-system copy screens"}));
  ResetProcessStateForTest();
  EXPECT_EQ(ListUnwiredServices(), std::vector<std::string>{});
}

} // namespace
} // namespace qorv
