#include "ports/audio_device_services.h"

namespace qorv {

namespace {

AudioDeviceFormatTest& FormatTest() {
  static AudioDeviceFormatTest test = nullptr;
  return test;
}

} // namespace

void SetAudioDeviceFormatTest(AudioDeviceFormatTest test) { FormatTest() = test; }
AudioDeviceFormatTest GetAudioDeviceFormatTest() { return FormatTest(); }

ResultRecord CallTestAudioDeviceFormats(CallContext& ctx, int reportMissing, int store, int kind,
                                        PortSettings* settings, std::string* name, int* tested) {
  if (FormatTest() == nullptr) {
    if (name) name->clear();
    if (tested) *tested = 0;
    ResultRecord r = InitResultRecord();
    NotAvailableYet(r, "TestAudioDeviceFormats");
    return r;
  }
  return FormatTest()(ctx, reportMissing, store, kind, settings, name, tested);
}

} // namespace qorv
