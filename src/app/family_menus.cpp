#include "app/family_menus.h"

#include "app/flow_actions.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"
#include "screen/screen_descriptors.h"
#include "base/format.h"
#include "catalogue/image_types.h"

namespace qorv {
void HandleEmuSamplerMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.PushScreen(kScreenEmaxISamplerMenu); return;
  case '2': app.PushScreen(kScreenEmaxIISamplerMenu); return;
  case '3': app.PushScreen(kScreenEmulatorISamplerMenu); return;
  case '4': app.PushScreen(kScreenEmulatorIISamplerMenu); return;
  case '5': app.PushScreen(kScreenEmulatorIIISamplerMenu); return;
  case '6': app.PushScreen(kScreenSp12SamplerMenu); return;
  default: return;
  }
}

void HandleWavFormatMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1':
    app.RequestFileOverview(kImageTypeWav);
    return;
  case '2': {
    app.RequestFileOverview(kImageTypeWav, kSamplerNone, 0, std::string(), kScreenWavConversionFileOverview);
    std::string wavName;
    const ResultRecord r = DescribeEventType(app.ctx, app.current, turn.type, {.form = 1, .samplerCaseMode = 1},
                                             {.samplerName = &wavName});
    if (!r.ok()) {
      app.running = 0;
      app.ShowResult(r);
      return;
    }
    app.fileOverview.title = Format("SELECT %s FILES TO BE CONVERTED", wavName.c_str());
    return;
  }
  case '3': app.PushScreen(kScreenConstructionMainMenu); return;
  default:
    return;
  }
}

void HandleEmaxIMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeEmaxIBank); return;
  case '2': app.RequestFileOverview(kImageTypeEmaxIEmx); return;
  case '3': app.RequestFileOverview(kImageTypeEmaxOs, kSamplerEmaxI); return;
  case '4': app.PushScreen(kScreenEmaxIHardDiskImageMenu); return;
  case '5': app.RequestDriveSelection(kImageTypeEmaxIHardDisk, 2); return;
  case '6': app.RequestFileOverview(kImageTypeEmaxIFloppyImage); return;
  case '7': app.RequestFileOverview(kImageTypeEmaxIHxcImage); return;
  case '8': app.PushScreen(kScreenEmaxIAdditionalSamplerMenu); return;
  case '9': app.PushScreen(kScreenEmaxIRs422OrMidiDownloadMenu); return;
  default: return;
  }
}

void HandleEmaxIAdditionalMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeEmaxISounddesigner); return;
  case '2': app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0); return;
  default: return;
  }
}

void HandleEmaxIIMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeEmaxIIBank); return;
  case '2': app.RequestFileOverview(kImageTypeEmaxIIEmx); return;
  case '3': app.RequestFileOverview(kImageTypeEmaxOs, kSamplerEmaxII); return;
  case '4': app.PushScreen(kScreenEmaxIIHardDiskImageMenu); return;
  case '5': app.RequestDriveSelection(kImageTypeEmaxIIHardDisk, 2); return;
  case '6': app.RequestFileOverview(kImageTypeEmaxIIFloppyImage); return;
  case '7': app.RequestFileOverview(kImageTypeEmaxIIHxcImage); return;
  case '8': app.RequestDriveSelection(kImageTypeEmaxFloppyDisk, 0); return;
  case '9': app.PushScreen(kScreenEmaxIIRs422OrMidiSampleDownloadMenu); return;
  default: return;
  }
}

void HandleAkaiMenu(ApplicationState& app, const EventObject& turn) {
  // The Akai overviews read the catalogue of what they list.
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeAkaiAnyFile, kSamplerNone, 1); return;
  case '2': app.RequestFileOverview(kImageTypeAkaiProgram, kSamplerNone, 1); return;
  case '3': app.RequestFileOverview(kImageTypeAkaiSample, kSamplerNone, 1); return;
  case '4': app.RequestFileOverview(kImageTypeAkaiDrums, kSamplerNone, 1); return;
  case '5': app.RequestFileOverview(kImageTypeAkaiOs, kSamplerNone, 1); return;
  case '6': app.PushScreen(kScreenAkaiFloppyDiskImageMenu); return;
  case '7': app.PushScreen(kScreenAkaiHxcFloppyImageMenu); return;
  case '8': app.RequestDriveSelection(kImageTypeAkaiFloppyDisk, 0); return;
  default: return;
  }
}

void HandleEmulatorIIIMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeEmuIIIBank); return;
  case '2': app.RequestFileOverview(kImageTypeEmuIIIXBank); return;
  case '3': app.RequestFileOverview(kImageTypeEsiBank); return;
  case '4': app.PushScreen(kScreenEmulatorIIIHardDiskImageMenu); return;
  case '5': app.RequestDriveSelection(kImageTypeEmuIIIHardDisk, 2); return;
  case '6': app.PushScreen(kScreenEmulatorIIIOperatingSystemMenu); return;
  case '7': app.PushScreen(kScreenEmulatorIIIXOperatingSystemMenu); return;
  default: return;
  }
}

void HandleEmulatorIIIHardDiskImageMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(kImageTypeEmuIIIHardDiskImage); return;
  case '2': flow::CreateBlankImage(app, kImageTypeEmuIIIHardDiskImage); return;
  default: return;
  }
}

void HandleEmaxHardDiskImageMenu(ApplicationState& app, const EventObject& turn) {
  const ImageType imageType =
      turn.type == kScreenEmaxIHardDiskImageMenu ? kImageTypeEmaxIHardDiskImage : kImageTypeEmaxIIHardDiskImage;
  switch (turn.key) {
  case '1': app.RequestFileOverview(imageType); return;
  case '2': flow::CreateBlankImage(app, imageType); return;
  default: return;
  }
}

void HandlePreferencesMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.PushScreen(kScreenAutomationWorkflowPreferencesMenu); return;
  case '2': app.PushScreen(kScreenCopyConversionPreferencesMenu); return;
  case '3': app.PushScreen(kScreenLookAndFeelPreferencesMenu); return;
  case '4': app.PushScreen(kScreenFileDrivePreferencesMenu); return;
  case '5': app.PushScreen(kScreenCommunicationPreferencesMenu); return;
  case '6': app.PushScreen(kScreenAudioPreferencesMenu); return;
  case '7': app.PushScreen(kScreenReportAndLogPreferencesMenu); return;
  case '8': app.PushScreen(kScreenOtherPreferencesMenu); return;
  case '9': app.PushScreen(kScreenResetPreferencesMenu); return;
  default: return;
  }
}

} // namespace qorv
