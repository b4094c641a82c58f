/*
 * Works out the rate and channel count a WAV file is to be played at, and picks a name for the
 * copy needed when either has to change. The answer comes from the caller's stored flags or from a
 * probe of the device, and the naming step then uses it. The audio data itself is not converted
 * here. The out record is filled in last, so a call that fails leaves it as it came in.
 */
#include "audio/player/device_caps.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "files/unique_names.h"
#include "prefs/working_folders.h"
#include "records/location.h"

namespace qorv {

ResultRecord PrepareAudioItem(CallContext& ctx, const PortSettings& settings, const WavFileRecord& source,
                              const AudioItemRequest& request, PreparedAudioFormat* out) {
  ResultRecord r = InitResultRecord();
  std::int32_t outRate = request.rate;
  std::int32_t outChannels = request.channels;
  std::int32_t rateChanged = 0;
  std::int32_t channelsChanged = 0;
  WavFileRecord target = source;
  if (request.toTemp == 1) {
    std::string folder = GetTypeFolder(ctx, kImageTypeTemporary);
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    target.path = folder + source.name;
  }
  // The known branch below overwrites this result. The probe branch can only add to it, since
  // nothing there sets channelsChanged back to 0.
  if (request.channels > GetPortSetting(settings, 5)) {
    channelsChanged = 1;
    outChannels = 1;
  }
  // The stored flags are read from out, so without out the device is probed even when known is 1.
  if (request.known == 1 && out != nullptr) {
    rateChanged = out->rateChanged;
    channelsChanged = out->channelsChanged;
    outRate = request.rate;
    outChannels = request.channels;
  } else {
    AudioDeviceProbe probe;
    const ResultRecord pr = ProbeAudioDeviceCaps(ctx, &settings, 0, 1, request.rate, request.channels, &probe);
    const int rateSupport = GetPortSetting(settings, 7);
    // A rate the probe rejects is an error only when port setting 7 is 2; with other values a
    // fallback rate is chosen below.
    if (pr.code != 0 || (probe.rateSupported == 0 && rateSupport == 2)) {
      SetResult(r, 1888, 'E',
                Format("The currently defined audio player (%d) can not be used by QORV. Reasoncode is %d-%d-%d-%d.",
                       GetPortSetting(settings, 11), pr.code, static_cast<int>(probe.error), probe.notAvailable,
                       rateSupport));
      return r;
    }
    if (probe.rateSupported == 0) {
      // If 48000 Hz is rejected, setting 7 at 0 gives 44100 and 1 gives 22050.
      outRate = rateSupport == 0 ? 44100 : 22050;
      rateChanged = 1;
      if (request.channels > GetPortSetting(settings, 9)) {
        channelsChanged = 1;
        outChannels = 1;
      }
    } else if (request.channels > probe.channelsSupported) {
      channelsChanged = 1;
      outChannels = 1;
    }
  }
  WavFileRecord prepared = source;
  if (rateChanged == 1 || channelsChanged == 1) {
    const LocationRecord sourceLocation = MakeLocationFromWavRecord(ctx, source);
    const LocationRecord targetLocation = MakeLocationFromWavRecord(ctx, target);
    FileNameRecord targetName;
    BuildFileNameRecord(ctx, targetLocation, &targetName);
    const LocationList sources{sourceLocation};
    UniqueNameRequest unique;
    InitUniqueNameRequest(ctx, &unique);
    unique.kind = 0;
    unique.sourceRecord = targetName;
    // Only a pointer is stored, so the local list has to outlive the GenerateUniqueFileName call.
    unique.locationList = &sources;
    unique.nameMode = 1;
    unique.checkWhere = 2;
    unique.numberPlacement = 1;
    unique.includePlain = 0;
    r = GenerateUniqueFileName(ctx, &unique);
    if (r.code != 0) return r;
    // The search can return code 0 and still have no name, so found is tested separately.
    if (unique.found != 1) {
      SetResult(r, 1889, 'E',
                "Internal error. It's not possible to determine unique file names for preparing the audio data. You "
                "may have to clean up the temporary folder.");
      return r;
    }
    prepared.name = unique.resultRecord.location.name;
    prepared.path = unique.resultRecord.location.fullPath;
    if (request.setFormat == 1) {
      prepared.sampleRate = outRate;
      prepared.channels = outChannels;
    }
  }
  if (out) {
    out->prepared = prepared;
    out->outputRate = outRate;
    out->outputChannels = outChannels;
    out->rateChanged = rateChanged;
    out->channelsChanged = channelsChanged;
  }
  return r;
}

} // namespace qorv
