#include "app/family_menus.h"

#include "app/flow_actions.h"
#include "screen/screen_descriptors.h"
#include "base/format.h"
#include "catalogue/image_types.h"

namespace qorv {
void HandleEmuSamplerMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.PushScreen(-14); return;
  case '2': app.PushScreen(-235); return;
  case '3': app.PushScreen(-166); return;
  case '4': app.PushScreen(-30); return;
  case '5': app.PushScreen(-16); return;
  case '6': app.PushScreen(-245); return;
  default: return;
  }
}

void HandleWavFormatMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1':
    app.RequestFileOverview(7);
    return;
  case '2': {
    app.RequestFileOverview(7, -2, 0, std::string(), 185);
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
  case '3':
    app.PushScreen(-180);
    return;
  default:
    return;
  }
}

void HandleEmaxIMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(1); return;
  case '2': app.RequestFileOverview(0); return;
  case '3': app.RequestFileOverview(10, 0); return;
  case '4': app.PushScreen(-29); return;
  case '5': app.RequestDriveSelection(5, 2); return;
  case '6': app.RequestFileOverview(42); return;
  case '7': app.RequestFileOverview(46); return;
  case '8': app.PushScreen(-287); return;
  case '9': app.PushScreen(-153); return;
  default: return;
  }
}

void HandleEmaxIAdditionalMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(24); return;
  case '2': app.RequestDriveSelection(2, 0); return;
  default: return;
  }
}

void HandleEmaxIIMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(38); return;
  case '2': app.RequestFileOverview(37); return;
  case '3': app.RequestFileOverview(10, 1); return;
  case '4': app.PushScreen(-238); return;
  case '5': app.RequestDriveSelection(3, 2); return;
  case '6': app.RequestFileOverview(43); return;
  case '7': app.RequestFileOverview(47); return;
  case '8': app.RequestDriveSelection(2, 0); return;
  case '9': app.PushScreen(-240); return;
  default: return;
  }
}

void HandleAkaiMenu(ApplicationState& app, const EventObject& turn) {
  // The Akai overviews read the catalogue of what they list.
  switch (turn.key) {
  case '1': app.RequestFileOverview(18, -2, 1); return;
  case '2': app.RequestFileOverview(13, -2, 1); return;
  case '3': app.RequestFileOverview(14, -2, 1); return;
  case '4': app.RequestFileOverview(17, -2, 1); return;
  case '5': app.RequestFileOverview(16, -2, 1); return;
  case '6': app.PushScreen(-278); return;
  case '7': app.PushScreen(-292); return;
  case '8': app.RequestDriveSelection(12, 0); return;
  default: return;
  }
}

void HandleEmulatorIIIMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(21); return;
  case '2': app.RequestFileOverview(39); return;
  case '3': app.RequestFileOverview(58); return;
  case '4': app.PushScreen(-28); return;
  case '5': app.RequestDriveSelection(19, 2); return;
  case '6': app.PushScreen(-319); return;
  case '7': app.PushScreen(-320); return;
  default: return;
  }
}

void HandleEmulatorIIIHardDiskImageMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.RequestFileOverview(20); return;
  case '2': flow::CreateBlankImage(app, kImageTypeEmuIIIHardDiskImage); return;
  default: return;
  }
}

void HandleEmaxHardDiskImageMenu(ApplicationState& app, const EventObject& turn) {
  const int imageType = turn.type == -29 ? kImageTypeEmaxIHardDiskImage : kImageTypeEmaxIIHardDiskImage;
  switch (turn.key) {
  case '1': app.RequestFileOverview(imageType); return;
  case '2': flow::CreateBlankImage(app, imageType); return;
  default: return;
  }
}

void HandlePreferencesMenu(ApplicationState& app, const EventObject& turn) {
  switch (turn.key) {
  case '1': app.PushScreen(-215); return;
  case '2': app.PushScreen(-178); return;
  case '3': app.PushScreen(-194); return;
  case '4': app.PushScreen(-214); return;
  case '5': app.PushScreen(-177); return;
  case '6': app.PushScreen(-270); return;
  case '7': app.PushScreen(-202); return;
  case '8': app.PushScreen(-242); return;
  case '9': app.PushScreen(-241); return;
  default: return;
  }
}

} // namespace qorv
