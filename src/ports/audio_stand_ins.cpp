/*
 * Answers the device test with a not-available result after emptying its outputs, and counts audio
 * devices by asking CountLinkDevices for the audio medium.
 */
#include "ports/audio_stand_ins.h"

namespace qorv {

ResultRecord TestAudioDeviceFormats(CallContext&, int, int, int, PortSettings&, std::string* name, int* available) {
  if (name) name->clear();
  if (available) *available = 0;
  ResultRecord r = InitResultRecord();
  NotAvailableYet(r, "TestAudioDeviceFormats");
  return r;
}

int GetAudioDeviceCount(CallContext& ctx, int direction) { return CountLinkDevices(ctx, kLinkMediumAudio, direction); }

} // namespace qorv
