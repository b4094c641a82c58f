/*
 * Opens and closes whole links, choosing between one COM port and a pair of MIDI ports with their
 * buffers. Both directions get two attempts. OpenLinkPort calls CloseLinkPort after each failed
 * attempt, so that the second one starts from closed ports and a final failure does not leave half
 * a link behind unless the closing failed too. The reason codes in the messages tell which step
 * went wrong.
 */
#include "ports/link_port.h"

#include "base/format.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"
#include "ports/com_port.h"
#include "ports/link_timing.h"
#include "ports/midi_port.h"
#include "ports/sysex.h"

namespace qorv {

namespace {

// Serves the error messages only. Any family not named here, kLinkFamilyEmuII among them, is shown
// as kSamplerEmulatorII.
std::string LinkSamplerName(CallContext& ctx, int linkFamily) {
  SamplerType type = kSamplerEmulatorII;
  int variant = 0;
  if (linkFamily == kLinkFamilyEmax) type = kSamplerEmaxI;
  else if (linkFamily == kLinkFamilySp12) type = kSamplerSp12;
  else if (linkFamily == kLinkFamilyDpx1) variant = 1;
  std::string name;
  int ok = 0;
  GetSamplerLinkName(ctx, type, variant, 1, &name, &ok);
  return name;
}

} // namespace

ResultRecord OpenLinkPort(CallContext& ctx, int linkFamily, int medium, int openMode, const PortSettings& settings,
                          PortRecord& record) {
  // An unknown mode counts as success without opening anything. For MIDI the mode is ignored.
  if (medium == kPortMediumRs422 && (openMode < 0 || openMode > 2)) return InitResultRecord();
  int closeCode = 0;
  int step = 0;
  int stepCode = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    ResultRecord r = InitResultRecord();
    step = 1;
    if (medium == kPortMediumRs422) {
      // Modes 0 and 1 are handed on as the COM purpose, so kOpenMidiSpeed and kOpenExternalClock
      // must keep the same values as their kComPurpose counterparts.
      r = openMode == kOpenComputerControl ? StartComputerControl(ctx, settings, record)
                                           : OpenComPort(ctx, linkFamily, openMode, settings, record);
    } else {
      r = OpenMidiPort(ctx, kMidiIn, settings, record);
      if (r.code == 0) r = OpenMidiPort(ctx, kMidiOut, settings, record);
      if (r.code == 0) {
        // Step 2 means that both MIDI ports opened and the buffers failed; RS422 never gets past
        // step 1.
        step = 2;
        r = PrepareMidiBuffers(ctx, linkFamily, kMidiIn, settings, record);
        if (r.code == 0) r = PrepareMidiBuffers(ctx, linkFamily, kMidiOut, settings, record);
      }
    }
    if (r.code == 0) {
      // The waits of the exchange need the timer: calibrate before sending.
      (void)GetLinkTimerCalibration();
      return r;
    }
    stepCode = r.code;
    const ResultRecord closed = CloseLinkPort(ctx, linkFamily, medium, 0, settings, record);
    closeCode = closed.code;
    // A link that cannot be closed is not opened again.
    if (closed.code != 0) break;
  }
  const char* mediumName = LinkMediumName(medium);
  // The reason code starts with 3 if the closing failed as well and with 2 if not, followed by the
  // step, its code and the closing code, all from the last attempt.
  return MakeResult(1752, 'E',
                    Format("Opening %s port for communication with %s failed. The %s port may be open, but it's not ready for being used by QORV. Reasoncode %d-%d-%d-%d.",
                           mediumName, LinkSamplerName(ctx, linkFamily).c_str(), mediumName, closeCode != 0 ? 3 : 2, step,
                           stepCode, closeCode));
}

ResultRecord CloseLinkPort(CallContext& ctx, int linkFamily, int medium, int keep, const PortSettings& settings,
                           PortRecord& record) {
  if (keep == 1) return InitResultRecord();
  int score = 0;
  int outReleaseCode = 0;
  int lastCode = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    score = 0;
    if (medium == kPortMediumRs422) {
      // The way of closing follows from the family, not from the mode the port was opened with.
      const ResultRecord r = linkFamily == kLinkFamilyEmuII || linkFamily == kLinkFamilyDpx1
                                 ? StopComputerControl(ctx, settings, record)
                                 : CloseComPort(ctx, settings, record);
      if (r.code != 0) score += 10;
      lastCode = r.code;
    } else {
      // Buffers go before their ports, because Windows refuses to close a MIDI input that still
      // has buffers queued. A failure does not stop the later steps; it adds its own weight, so a
      // score of 26 means both releases and the output port failed.
      if (ReleaseMidiBuffers(ctx, linkFamily, kMidiIn, 1, settings, record).code != 0) score += 2;
      const ResultRecord outRelease = ReleaseMidiBuffers(ctx, linkFamily, kMidiOut, 1, settings, record);
      outReleaseCode = outRelease.code;
      if (outRelease.code != 0) score += 4;
      const ResultRecord in = CloseMidiPort(ctx, kMidiIn, settings, record);
      const ResultRecord out = CloseMidiPort(ctx, kMidiOut, settings, record);
      if (in.code != 0) score += 10;
      if (out.code != 0) score += 20;
      // When both ports fail, the output's code is the one reported.
      lastCode = out.code != 0 ? out.code : in.code;
    }
    // Buffers that would not let go alone do not keep the link from closing.
    if (score < 10) return InitResultRecord();
  }
  const char* mediumName = LinkMediumName(medium);
  return MakeResult(1753, 'E',
                    Format("Closing %s port for communication with %s failed. The %s port may be still be open, and it may not be possible to reuse it anymore in QORV. Reasoncode %d-%d-%d.",
                           mediumName, LinkSamplerName(ctx, linkFamily).c_str(), mediumName, score,
                           medium == kPortMediumRs422 ? 0 : outReleaseCode, lastCode));
}

} // namespace qorv
