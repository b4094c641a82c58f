#include "app/shared_screen_records.h"

#include "app/construction_flows.h"
#include "app/family_menus.h"
#include "app/flow_handlers.h"
#include "app/main_menu.h"
#include "screen/event_types.h"

namespace qorv {
namespace {

constexpr ScreenRecord kSharedScreens[] = {
    {.type = kScreenHtmlReportMenu, .checkKeys = {"12"}},
    {.type = kMainMenuType, .handler = HandleMainMenu},
    {.type = kScreenWavFileOverview, .handler = HandleWavFileList, .checkKeys = {"XYWVBC", "XY"}},
    {.type = kScreenWavFileMenu, .handler = HandleWavFileMenu, .checkKeys = {"1345"}},
    {.type = kScreenUnloadSampleKeyMapOverview, .handler = HandleUnloadKeyMap, .checkKeys = {"WVBC"}},
    {.type = kScreenUnloadSampleKeyMapMenu, .handler = HandleUnloadKeyMapMenu, .checkKeys = {"1234"}},
    {.type = kScreenUploadSampleKeyMapOverview, .handler = HandleUploadKeyMap},
    {.type = kScreenBankPresetReportMenu, .handler = HandleReportMenu, .checkKeys = {"12"}},
    {.type = kScreenConstructionEmulatorIIIMenu, .handler = HandleConstructionStartMenu},
    {.type = kScreenWavFormatMenu, .handler = HandleWavFormatMenu},
    {.type = kScreenConstructionMainMenu, .handler = HandleConstructionStartMenu},
    {.type = kScreenPresetSelectionForBankConstructionOverview,
     .handler = HandleConstructionPresetList,
     .checkKeys = {"ZBC", "Y"}},
    {.type = kScreenPresetSelectionForBankConstructionMenu,
     .handler = HandleConstructionPresetMenu,
     .checkKeys = {"789"}},
    {.type = kScreenKeySelectionForKeyAreaConstructionOverview, .handler = HandleConstructionKeySelection},
    {.type = kScreenKeySelectionForKeyAreaConstructionMenu, .handler = HandleConstructionKeyMenu, .checkKeys = {"789"}},
    {.type = kScreenConstructionBankAndPresetDetailsMenu, .handler = HandleBankPresetDetailsMenu},
    {.type = kScreenWavConversionFileOverview, .handler = HandleWavConversionList, .checkKeys = {"DX"}},
    {.type = kScreenConstructionPresetManagementMenu, .handler = HandlePresetManagementMenu},
    {.type = kScreenConstructionFileOverview, .handler = HandleConstructionFileList, .checkKeys = {"Y"}},
    {.type = kScreenConstructionFileMenu, .handler = HandleConstructionGenerateMenu, .checkKeys = {"1"}},
    {.type = kScreenEmuSamplerMenu, .handler = HandleEmuSamplerMenu},
    {.type = kScreenBankSoundReportMenu, .handler = HandleReportMenu, .checkKeys = {"12"}},
    {.type = kScreenBankSequenceReportMenu, .handler = HandleReportMenu, .checkKeys = {"12"}},
};

} // namespace

std::span<const ScreenRecord> SharedScreenRecords() { return kSharedScreens; }

} // namespace qorv
