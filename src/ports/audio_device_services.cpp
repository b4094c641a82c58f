/*
 * Forwards the audio device test to the function found in the context's services, passing every
 * argument and the result through unchanged.
 */
#include "ports/audio_device_services.h"

#include "base/service_registry.h"

namespace qorv {

ResultRecord CallTestAudioDeviceFormats(CallContext& ctx, int reportMissing, int store, int kind,
                                        PortSettings* settings, std::string* name, int* tested) {
  const AudioDeviceServices* services = FindService<AudioDeviceServices>(ctx);
  if (services == nullptr || services->testFormats == nullptr) {
    // Without a test both outputs are emptied, so the caller finds no stale values.
    if (name) name->clear();
    if (tested) *tested = 0;
    ResultRecord r = InitResultRecord();
    NotAvailableYet(r, "TestAudioDeviceFormats");
    return r;
  }
  return services->testFormats(ctx, reportMissing, store, kind, settings, name, tested);
}

} // namespace qorv
