/*
 * Compares the source with what was recorded when the user selected it, and repeats this until it
 * matches, the user ignores the difference or goes back, or a check fails. VerifySourceUnchanged
 * steers the loop with `st`: 1 checks again, kAccepted leaves as a success, 0 as a step back and 2
 * as a failure. Each round compares the same request data, so a retry relies on the user having
 * put the medium right, not on another selection. All paths meet after the loop, where the outcome
 * is filled in.
 */
#include "diskmgmt/source_recheck.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/text_utils.h"
#include "diskops/source_verification.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/progress.h"
#include "screen/result_screen.h"
#include "screen/screen_print.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kCorrectionScreenType = kPromptScreenType;
constexpr std::size_t kRecheckLineLimit = 78;
// Lies outside the public statuses 0 to 2. Inside the loop 1 means "check again", so an ignored
// warning needs a value of its own to get out.
constexpr int kAccepted = 3;

std::string ShortenForRecheck(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

// "<head> <name>", the name shortened when the line would be too long.
std::string HeadAndName(CallContext& ctx, const std::string& head, const std::string& name) {
  // A head of 20 characters leaves 76 - 20 = 56 for the name, which makes a line of 77 with the
  // blank between them. A head of 76 or more leaves no width, and the name is dropped.
  const std::string whole = Format("%s %s", head.c_str(), name.c_str());
  if (whole.size() <= kRecheckLineLimit) return whole;
  return Format("%s %s", head.c_str(),
                ShortenForRecheck(ctx, name, 76 - static_cast<int>(head.size())).c_str());
}

} // namespace

EventObject* VerifySourceUnchanged(CallContext& ctx, EventObject* current, int* depth,
                                   const SourceRecheckRequest& request, SourceRecheckOutcome& outcome) {
  const LocationRecord& original = request.original;
  const LocationRecord& currentSource = request.currentSource;
  const LocationRecord* const target = request.target;
  int st = 1;
  int verdict = 0;
  int sameMedium = 0;
  int shownFlag = 0;
  ResultRecord r = InitResultRecord();
  DetailTextRecord o, c, t;
  DescribeLocation(ctx, original, &o);
  DescribeLocation(ctx, currentSource, &c);
  if (target != nullptr) DescribeLocation(ctx, *target, &t);
  std::string prefix;
  // The prefix ends in " - " and stays empty without a title, so the titles below can put it in
  // front without a test.
  if (!request.titlePrefix.empty())
    prefix = UpperCaseCopy(Format("%s - ", FitTextToWidth(ctx, request.titlePrefix, 32, 0, 0).c_str()));

  int originalKind = -1, currentKind = -1;
  r = GetImageTypeObjectKind(ctx, original.imageType, originalKind);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, currentSource.imageType, currentKind);
  // A failed lookup keeps the loop from running at all; `r` goes straight to the result screen.
  if (!r.ok()) st = 2;
  // The kind of the original source decides: only a floppy or hard disk gets the progress screen,
  // an image is compared without one.
  const bool withProgress =
      request.progress.progressOn != 0 && (originalKind == kKindFloppyDisk || originalKind == kKindHardDisk);

  bool firstAttempt = true;
  while (st == 1) {
    // Both answers are cleared each round so that a finding from the round before can't carry
    // over.
    verdict = 0;
    sameMedium = 0;
    if (withProgress) {
      shownFlag = 1;
      std::string line1 = Format("QORV is verifying if the source %s %s", o.noun.c_str(), o.taggedShortName.c_str());
      std::string line2 = "has not been changed";
      // The name moves to the second line when the first gets too long. line2 still holds its 20
      // characters while the width is worked out, so the name gets 56 and the line ends at 77 at
      // most.
      if (line1.size() > kRecheckLineLimit) {
        line1 = Format("QORV is verifying if the source %s", o.noun.c_str());
        line2 = Format("%s has not been changed",
                       ShortenForRecheck(ctx, o.taggedShortName, 76 - static_cast<int>(line2.size())).c_str());
      }
      BeginProgressLevel(ctx, UpperCaseCopy(Format("%sVERIFYING SOURCE %s", prefix.c_str(), o.mediumNoun.c_str())),
                         line1, line2, 0, request.progress.progressLevel);
      ShowProgressLevel(ctx, request.progress.progressLevel);
    }
    r = VerifySourceLocation(ctx, request.imageType, original, request.measured, currentSource, target, &verdict,
                             &sameMedium);
    if (!r.ok()) {
      st = 2;
      break;
    }
    if (verdict == kSourceUnchanged) {
      st = kAccepted;
      // A source that matches at once needed no exchange of media, so the target stays valid.
      // After a correction the value is kept and becomes retarget.
      if (firstAttempt) sameMedium = 0;
      break;
    }
    std::vector<std::string> lines;
    const std::string current1 =
        Format("QORV detected that the current %s %s", c.noun.c_str(), c.taggedShortName.c_str());
    if (current1.size() <= kRecheckLineLimit) {
      lines.push_back(current1);
    } else {
      lines.push_back(Format("QORV detected that the current %s", c.noun.c_str()));
      lines.push_back(ShortenForRecheck(ctx, c.taggedShortName, 77));
    }
    // A source that can't be verified is treated like a changed one; just the wording is more
    // careful.
    lines.push_back(verdict == kSourceUnverifiable
                        ? "has probably been changed and is not the same anymore as the original"
                        : "has been changed and is not the same anymore as the original");
    lines.push_back(HeadAndName(ctx, Format("source %s", o.noun.c_str()), o.taggedShortName));
    lines.push_back(HeadAndName(ctx, Format("Make sure %s", o.nounRef.c_str()), o.taggedShortName));
    lines.push_back(
        Format("corresponds with the original source %s again and press ENTER.", o.mediumNoun.c_str()));
    // Announces what retarget 1 will ask for once a retry succeeds.
    if (sameMedium == 1)
      lines.push_back(Format("(you will also have to select another target %s again)", t.mediumNoun.c_str()));
    lines.push_back("Alternatively you can also press [Y]es to ignore this warning");
    lines.push_back("and continue the process or press [ESC] to go back.");
    {
      // The inner block ends this screen before the next check begins.
      TemporaryScreen q(ctx, depth, kCorrectionScreenType);
      for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
      AskEnterYesEscape(ctx, *q, Format("%sPLEASE CORRECT", prefix.c_str()), "Done", "Ignore", "Cancel");
      // 'D' is "Done" and starts another round. 'N' is "Ignore" here, not a refusal: the source is
      // accepted as it is. Any other key goes back.
      if (q->key == 'D') st = 1;
      else if (q->key == 'N') st = kAccepted;
      else st = 0;
    }
    // An ignored or abandoned warning asks for no other target.
    if (st != 1) sameMedium = 0;
    // From here on a match comes after the user was asked to correct the source, so sameMedium
    // counts.
    firstAttempt = false;
  }
  // Turns the internal value back into the public "go on"; callers must not see 3.
  if (st == kAccepted) st = 1;
  if (st == 2) current = ShowResultScreen(ctx, r, current, 0, depth);
  // The record is handed over even after a failure was shown, so the caller can still tell what
  // went wrong.
  outcome.result = r;
  outcome.status = st;
  outcome.retarget = sameMedium;
  outcome.comparisonShown = shownFlag;
  return current;
}

} // namespace qorv
