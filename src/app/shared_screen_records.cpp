#include "app/shared_screen_records.h"

#include "app/construction_flows.h"
#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "app/main_menu.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kSharedScreens[] = {
    {.type = kMainMenuType, .handler = HandleMainMenu},
    {.type = kScreenWavFileOverview, .handler = HandleWavFileList},
    {.type = kScreenWavFileMenu, .handler = HandleWavFileMenu},
    {.type = kScreenUnloadSampleKeyMapOverview, .handler = HandleUnloadKeyMap},
    {.type = kScreenUnloadSampleKeyMapMenu, .handler = HandleUnloadKeyMapMenu},
    {.type = kScreenUploadSampleKeyMapOverview, .handler = HandleUploadKeyMap},
    {.type = kScreenBankPresetReportMenu, .handler = HandleReportMenu},
    {.type = kScreenConstructionEmulatorIIIMenu, .handler = HandleConstructionStartMenu},
    {.type = kScreenWavFormatMenu, .handler = HandleWavFormatMenu},
    {.type = kScreenConstructionMainMenu, .handler = HandleConstructionStartMenu},
    {.type = kScreenPresetSelectionForBankConstructionOverview, .handler = HandleConstructionPresetList},
    {.type = kScreenPresetSelectionForBankConstructionMenu, .handler = HandleConstructionPresetMenu},
    {.type = kScreenKeySelectionForKeyAreaConstructionOverview, .handler = HandleConstructionKeySelection},
    {.type = kScreenKeySelectionForKeyAreaConstructionMenu, .handler = HandleConstructionKeyMenu},
    {.type = kScreenConstructionBankAndPresetDetailsMenu, .handler = HandleBankPresetDetailsMenu},
    {.type = kScreenWavConversionFileOverview, .handler = HandleWavConversionList},
    {.type = kScreenConstructionPresetManagementMenu, .handler = HandlePresetManagementMenu},
    {.type = kScreenConstructionFileOverview, .handler = HandleConstructionFileList},
    {.type = kScreenConstructionFileMenu, .handler = HandleConstructionGenerateMenu},
    {.type = kScreenEmuSamplerMenu, .handler = HandleEmuSamplerMenu},
    {.type = kScreenBankSoundReportMenu, .handler = HandleReportMenu},
    {.type = kScreenBankSequenceReportMenu, .handler = HandleReportMenu},
};

} // namespace

std::span<const ScreenRecord> SharedScreenRecords() { return kSharedScreens; }

} // namespace qorv
