/*
 * Sounds a key chosen in a live key list on the connected sampler and waits while it is held.
 * PlaySamplerKey looks up the key record behind the selected line, puts up a progress screen and
 * calls PlayNoteOnSampler, which blocks from opening the port to closing it. Note-on and release
 * go out through the same helper and differ in their velocity alone.
 */
#include "link/key_play.h"

#include <array>
#include <string>
#include <vector>

#include "bank/parameter_encodings.h"
#include "base/format.h"
#include "catalogue/sampler_types.h"
#include "link/link_model.h"
#include "ports/link_port.h"
#include "ports/link_timing.h"
#include "ports/link_transfer.h"
#include "ports/sysex.h"
#include "records/sampler_link.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {

// Sends status, note and velocity as three bytes: 90 39 64 strikes note 57 at velocity 100 on
// channel 0. No receive buffer is set, so the result tells about the sending alone.
ResultRecord SendNoteMessage(CallContext& ctx, const PortSettings& settings, PortRecord& record, int family,
                             int medium, int status, int note, int velocity) {
  std::string a, b, c;
  FormatHexByte(ctx, status, &a);
  FormatHexByte(ctx, note, &b);
  FormatHexByte(ctx, velocity, &c);
  std::vector<std::uint8_t> bytes;
  ResultRecord r = HexTextToBytes(ctx, Format("%s%s%s", a.c_str(), b.c_str(), c.c_str()), &bytes);
  if (r.code != 0) return r;
  int received = 0;
  LinkTransferRequest request;
  request.linkFamily = family;
  request.medium = medium;
  request.openMode = kOpenMidiSpeed;
  request.sendData = bytes.data();
  request.sendLength = static_cast<int>(bytes.size());
  request.rejectSecondMessage = 1;
  request.mainCount = &received;
  return TransferLinkMessage(ctx, settings, record, request);
}

} // namespace

ResultRecord PlayNoteOnSampler(CallContext& ctx, PortSettings settings, PortRecord& record, SamplerType samplerType,
                               int medium, int note, int channel, int holdMs) {
  const int family = LinkModelOf(samplerType).keyLinkFamily;
  // Read before opening, so both closes below can give the port back as it was found.
  const int keep = GetLinkPortState(ctx, medium, record);
  ResultRecord r = OpenLinkPort(ctx, family, medium, kOpenMidiSpeed, settings, record);
  if (r.code != 0) {
    (void)CloseLinkPort(ctx, family, medium, keep, settings, record);
    return r;
  }
  // The low four bits of the channel count: 0 gives 0x90, 15 gives 0x9F, and 16 would be 0 again.
  const int status = 0x90 | (channel & 0x0F);
  r = SendNoteMessage(ctx, settings, record, family, medium, status, note, 100);
  if (r.code == 0) {
    // A negative hold becomes 0 before the cast; cast as it is, -1 would be a wait of about 49
    // days.
    WaitMilliseconds(static_cast<std::uint32_t>(holdMs > 0 ? holdMs : 0));
    // The release is a note-on with velocity 0.
    r = SendNoteMessage(ctx, settings, record, family, medium, status, note, 0);
  }
  // A failed close after a played note still counts as played.
  (void)CloseLinkPort(ctx, family, medium, keep, settings, record);
  return r;
}

EventObject* PlaySamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port, SamplerType samplerType,
                            int medium) {
  std::string sampler;
  ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                      {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                      nullptr, &sampler, nullptr);
  if (r.code != 0) return ShowResultScreen(ctx, r, current, 0, depth);
  const char* mediumText = medium == 0 ? "RS422" : "MIDI";

  static constexpr std::array<std::int32_t, 2> kTypes{158, 160};
  int count = 0, status = 0;
  EventObject* list = CheckItemSelection(ctx, current,
                                         {.subcode = 1049, .wantedTypes = kTypes, .noun = nullptr,
                                          .samplerType = kSamplerEmaxII,
                                          .reserved = 1, .noListMode = kReportFatal, .noneSelectedMode = kReportFatal,
                                          .tooManyMode = kReportNone, .maxSelected = -1, .showFlag = 1},
                                         &count, &status, nullptr);
  if (list == nullptr || status != 1) {
    if (current != nullptr) current->key = 0;
    return current;
  }
  const SamplerLinkContext* link = list->source.contexts ? list->source.contexts->link.get() : nullptr;
  const SamplerKeyRecord* key = nullptr;
  // Line i of the list shows key record i, so the first selected line names the key; the loop
  // stops at the shorter of the two.
  if (link != nullptr)
    for (std::size_t i = 0; i < list->lines.size() && i < link->keys.size(); ++i)
      if (list->lines[i].selected != 0) {
        key = &link->keys[i];
        break;
      }
  if (key == nullptr) {
    if (current != nullptr) current->key = 0;
    return current;
  }
  const int channel = link->status.midiChannel;
  PortRecord record;
  ClearPortRecord(ctx, record);
  std::string note;
  FormatNoteName(ctx, key->keyNumber, &note);

  BeginProgressLevel(ctx, Format("%s PLAY", mediumText),
                     Format("QORV is playing key %s on the %s via %s", note.c_str(), sampler.c_str(), mediumText),
                     "This takes 2 seconds", 0, 0);
  ShowProgressLevel(ctx, 0);
  // Key numbers lie 21 below the note numbers sent: key 36 goes out as note 57. The 2000 ms must
  // agree with the 2 seconds promised on the progress screen.
  r = PlayNoteOnSampler(ctx, *port, record, samplerType, medium, key->keyNumber + 21, channel, 2000);
  if (r.code != 0) return ShowResultScreen(ctx, r, current, 0, depth);
  current->key = 0;
  return current;
}

} // namespace qorv
