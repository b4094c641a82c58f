/*
 * Requests the WAV file overview first and then replaces its title with one built from the event
 * type's description.
 */
#include "app/family_menus.h"

#include "app/flow_actions.h"
#include "catalogue/sampler_types.h"
#include "screen/event_types.h"
#include "screen/screen_descriptors.h"
#include "base/format.h"
#include "catalogue/image_types.h"

namespace qorv {
void RequestWavConversion(ApplicationState& app) {
  app.RequestFileOverview(kImageTypeWav, kSamplerNone, 0, std::string(), kScreenWavConversionFileOverview);
  std::string wavName;
  const ResultRecord r = DescribeEventType(app.ctx, app.current, app.current->type, {.form = 1, .samplerCaseMode = 1},
                                           {.samplerName = &wavName});
  // The overview has already been requested here, so a failed description clears app.running and
  // shows the result, leaving the title unset.
  if (!r.ok()) {
    app.running = 0;
    app.ShowResult(r);
    return;
  }
  app.fileOverview.title = Format("SELECT %s FILES TO BE CONVERTED", wavName.c_str());
}

} // namespace qorv
