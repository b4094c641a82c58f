/*
 * Puts up the list of operating-system files for a target sampler type and hands back the one
 * chosen, or the wish to leave the system blank. The names for the title, the file type to list
 * and the target's operating-system information are gathered first, and the first failure among
 * them skips the list. The outputs are written on each outcome, after the list has been taken off
 * the event stack. A failure record is shown last, so its result screen lies on the caller's event
 * and not on the list.
 */
#include "process/target_os.h"

#include <memory>

#include "base/format.h"
#include "browse/overview_screen.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "screen/overview_request.h"
#include "screen/result_screen.h"

namespace qorv {

EventObject* SelectTargetOs(CallContext& ctx, EventObject* current, int* depth, const TargetOsChoiceRequest& q,
                            OsInfo* os, int* leftBlank, int* status) {
  int st = 1;
  int blank = 0;
  // Written back to os at the end whatever happens. With preselect 1 the caller gets its own
  // system back after ESC or a failure; without it, ESC replaces the caller's record with a
  // freshly initialised one.
  OsInfo working;
  InitOsInfo(ctx, &working);
  if (q.preselect == 1 && os != nullptr) working = *os;

  const std::string prefix = q.alternative ? "ALTERNATIVE " : "";
  const std::string noOs = q.alternative ? "\nIF SOURCE FILE OR SOURCE DISK DOES NOT CONTAIN AN OS" : "";
  const std::string noneEither = q.alternative ? "\nAND IF NO OS AVAILABLE ON SOURCE FILE OR SOURCE DISK NEITHER" : "";
  const std::string joiner = q.alternative ? "AND " : "";
  int kind = 0;
  std::string kindShort, kindLong, samplerVariantName, samplerName;
  // Each lookup runs only while the ones before it succeeded, so r still holds the first failure
  // when the result screen is shown.
  ResultRecord r = GetImageTypeObjectKind(ctx, q.targetImageType, kind);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kind, 0, 1, 1, 0, kindShort);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kind, 1, 1, 1, 0, kindLong);
  if (r.ok())
    r = GetSamplerTypeName(ctx, q.targetSamplerType,
                           {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                        .keepPunctuation = kKeepPunctuation, .familyVariant = q.nameVariant}},
                           nullptr, &samplerVariantName, nullptr);
  if (r.ok()) r = GetSamplerTypeName(ctx, q.targetSamplerType,
                                     {.wording = kLongCapitalsWording},
                                     nullptr, &samplerName, nullptr);
  const std::string upperArticle = GetIndefiniteArticle(ctx, samplerName, 1);
  const std::string lowerArticle = GetIndefiniteArticle(ctx, samplerName, 0);
  if (!r.ok()) st = 2;

  ImageType osFileType = kImageTypeNotChosen;
  if (st == 1) {
    int found = 0;
    osFileType = GetSamplerOsImageType(ctx, q.targetSamplerType, &found);
    if (found != 1) {
      r = MakeResult(1529, 'F',
                     Format("Operating system for sampler type (%d) not supported. QORV can not continue.",
                            q.targetSamplerType.value()));
      st = 2;
    }
  }
  ImageTypeInfo osSide;
  if (st == 1) {
    int present = 0;
    r = GetImageTypeOsInfo(ctx, q.targetImageType, osSide, present);
    if (r.ok() && present != 1)
      r = MakeResult(kTargetTypeHoldsNoOs,
                     Format(kTargetTypeHoldsNoOsText,
                            q.targetImageType.value()));
    if (!r.ok()) st = 2;
  }

  if (st == 1) {
    std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
    SetupFileChoiceRequest(ctx, osFileType, request.get());
    // A list of operating systems of its own: never the caller's file
    // overview rescanned for its type, which would also drop its lines.
    request->refreshInPlace = 0;
    // Fewer than two sampler types on the operating-system side name the first slot; with two or
    // more the request names none and is not tied to one of them.
    request->samplerType = osSide.SamplerTypeCount < 2 ? osSide.SamplerTypes[0] : kSamplerNone;
    request->offerNewFile = q.blankEntry == 1 ? 1 : 0;
    if (q.blankEntry == 1) request->newFileText = "-- LEAVE OS BLANK--";
    request->notFoundAdvice = Format("Change the OS preferences, or make sure %s %s OS file is available.",
                                     lowerArticle.c_str(), samplerName.c_str());
    // The list opens on the stored system; without one on the blank entry,
    // or on the first system when there is no blank entry.
    if (q.preselect == 1) {
      request->preselect = 0;
      request->preselectOs.Set(working);
    } else {
      request->preselect = q.blankEntry == 1 ? 2 : 1;
    }
    // With alternative 1, mode 0 reads "SELECT ALTERNATIVE OS TO BE STORED ON" and its last line
    // opens with "(AND IF TARGET BANK IS". Mode 5 has no bank line and so needs neither joiner nor
    // article. The default title uses the short kind name, the other three the long one.
    switch (q.titleMode) {
    case 0:
      request->title = Format("SELECT %sOS TO BE STORED ON %s%s\n(%sIF TARGET BANK IS %s %s BANK)", prefix.c_str(),
                              kindLong.c_str(), noOs.c_str(), joiner.c_str(), upperArticle.c_str(), samplerName.c_str());
      break;
    case 5:
      request->title = Format("SELECT %sOS TO BE COPIED TO %s %s(S)%s", prefix.c_str(), samplerVariantName.c_str(),
                              kindLong.c_str(), noOs.c_str());
      break;
    case 2:
      request->title = Format("SELECT %sOS TO BE USED IF NO OS ON %s YET%s\n(%sIF TARGET BANK IS %s %s BANK)",
                              prefix.c_str(), kindLong.c_str(), noneEither.c_str(), joiner.c_str(),
                              upperArticle.c_str(), samplerName.c_str());
      break;
    default:
      request->title =
          Format("SELECT %sOS TO BE USED IF NO OS ON %s YET OR IF IT'S UNKNOWN%s\n(%sIF TARGET BANK IS %s %s BANK)",
                 prefix.c_str(), kindShort.c_str(), noneEither.c_str(), joiner.c_str(), upperArticle.c_str(),
                 samplerName.c_str());
      break;
    }
    // Comes back as 1 when the list was accepted and 0 after ESC; any other value is a failure.
    int listed = 1;
    EventObject* before = current;
    current = RunOverviewScreen(ctx, current, depth, request.get(), nullptr, 0, {}, &r, &listed);
    if (listed == 1) {
      // The blank entry counts only if it was offered. An accepted list without a selected system
      // is turned into a failure, so status 1 always means a system or a deliberate blank.
      if (request->newFileChosen == 1 && q.blankEntry == 1) {
        blank = 1;
      } else if (request->chosenOs && request->selectedCount >= 1) {
        working = *request->chosenOs;
      } else {
        r = MakeResult(kNoSelectedOsItems, Format(kNoSelectedOsItemsText,
                                         samplerVariantName.c_str()));
        st = 2;
      }
    } else if (listed == 0) {
      // ESC on the list goes back to the step before.
      st = 0;
      r = InitResultRecord();
    } else {
      st = 2;
    }
    // Popped only if the list left an event of its own; without the comparison the caller's event
    // would be removed.
    if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
    DeleteOverviewRequest(ctx, request.get());
  }
  if (leftBlank != nullptr) *leftBlank = blank;
  if (status != nullptr) *status = st;
  if (os != nullptr) *os = working;
  // A failure whose record is ok has nothing to say and shows no screen; the caller still learns
  // of it from the status.
  if (st == 2 && !r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  return current;
}

} // namespace qorv
