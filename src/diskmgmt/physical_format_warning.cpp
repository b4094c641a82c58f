/*
 * Builds a warning from the size verdict on a target and asks whether to go on. WarnPhysicalFormat
 * first gathers the texts and kinds it needs; lookups after a failure are skipped, so the first
 * failure is the one shown. Only then does it choose the lines by verdict, operation and kind of
 * medium, put them on a temporary screen and turn the key into the status. Status 1 is the
 * starting value, so a verdict that needs no warning falls straight through to it.
 */
#include "diskmgmt/physical_format_warning.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kWarningScreenType = 84;

bool IsDiskObject(int kind) { return kind == kKindFloppyDisk || kind == kKindHardDisk; }

// `sharing` counts the characters of the line that are not the name, blanks included. Beside "with
// size 700MB." (16) and one blank it is 17, which leaves 60 for the name and 77 for the whole
// line. When no width is left, the name is dropped.
std::string FitNameBeside(CallContext& ctx, const std::string& name, std::size_t sharing) {
  const int width = 77 - static_cast<int>(sharing);
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

// *r is overwritten, so this may be called only while the record is ok; an earlier failure would
// be lost. The label counts only if *r is still ok afterwards.
std::string KindLabel(CallContext& ctx, ImageType imageType, ResultRecord* r) {
  std::string label;
  *r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kBlankPunctuation, kWithoutFamily,
                         kFirstFamilyVariant, label);
  return label;
}

} // namespace

EventObject* WarnPhysicalFormat(CallContext& ctx, EventObject* current, int* depth, const PhysicalFormatCheck& check,
                                int* status) {
  int st = 1;
  ResultRecord r = InitResultRecord();
  DetailTextRecord t, s;
  DescribeLocation(ctx, check.target, &t);
  int sourceKind = -1;
  // Every operation but formatting names the source in its texts, so the lines below can use `s`
  // without another null test.
  if (check.operation != 0 && check.source == nullptr)
    r = MakeResult(2254, 'F',
                   Format("Internal error. Input image is missing. Reasoncode is %d. QORV can not continue",
                          check.operation));
  if (r.ok() && check.source != nullptr) {
    DescribeLocation(ctx, *check.source, &s);
    r = GetImageTypeObjectKind(ctx, check.source->imageType, sourceKind);
  }

  const std::string samplerName = check.samplerName != nullptr ? check.samplerName : "sampler";
  // The name and the phrase differ so that a check without a sampler name reads "sampler" and not
  // "sampler sampler".
  const std::string samplerPhrase =
      check.samplerName != nullptr ? Format("%s sampler", check.samplerName) : std::string("sampler");
  std::string sourceNoun = "hard disk image";
  std::string targetNoun;
  if (r.ok()) {
    // The caller's noun wins over the label of the image type. Formatting without a source keeps
    // "hard disk image", which its texts do not use.
    if (check.sourceNoun != nullptr) sourceNoun = check.sourceNoun;
    else if (check.source != nullptr) sourceNoun = KindLabel(ctx, check.source->imageType, &r);
  }
  if (r.ok()) targetNoun = check.targetNoun != nullptr ? check.targetNoun : KindLabel(ctx, check.target.imageType, &r);
  // When the medium is not written as a whole, the sampler name goes before the noun, as in
  // "sampler hard disk image"; otherwise the noun stands alone.
  const std::string selected =
      check.entireMedium == 0 ? Format("%s %s", samplerName.c_str(), sourceNoun.c_str()) : sourceNoun;
  const unsigned requestedMb = static_cast<unsigned>(BytesToMegabytesRoundedUp(check.requestedSize));
  std::string gerund = "formatting";
  std::string process = "format process";
  switch (check.operation) {
  case 1: gerund = "restoring"; process = "restore process"; break;
  case 2: gerund = "copying"; process = "copy process"; break;
  case 3: gerund = "backing up"; process = "backup process"; break;
  default: break;
  }
  PartitionTypeInfo part;
  // `part` stays unfilled unless entireMedium is 1, which is also the only case whose text reads
  // it.
  if (r.ok() && check.entireMedium == 1) {
    if (check.partitionType == -1)
      r = MakeResult(2253, 'F', "Internal error. Input data is missing. QORV can not continue");
    else r = GetPartitionTypeInfo(ctx, check.partitionType, part);
  }

  const int v = check.verdict;
  // Of the verdicts that warn, 1 and 4 get the firm "too small" text and 3 the "may be too small"
  // one; a value outside 0 to 5 would show just the detected size and the question.
  const bool needsWarning = !(v == 0 || v == 2 || v == 5);
  int targetKind = -1;
  if (r.ok() && needsWarning) r = GetImageTypeObjectKind(ctx, check.target.imageType, targetKind);

  if (r.ok() && needsWarning) {
    const bool targetIsDisk = IsDiskObject(targetKind);
    const bool sourceIsDisk = IsDiskObject(sourceKind);
    // The sign is tested before the cast, because a negative size would turn into a huge unsigned
    // one.
    const std::string sizeText =
        check.physicalSize > 0
            ? Format("a size of %uMB",
                     static_cast<unsigned>(BytesToMegabytesRoundedUp(static_cast<std::uint64_t>(check.physicalSize))))
            : std::string("an unknown size");
    std::vector<std::string> lines;
    // A disk's name shares one line with the size, unshortened. Another target's name is cut to
    // what the head leaves free, and the size moves to the next line.
    if (targetIsDisk) {
      lines.push_back(Format("QORV detected that %s %s has %s.", t.nounRef.c_str(), t.taggedShortName.c_str(),
                             sizeText.c_str()));
    } else {
      const std::string head = Format("QORV detected that %s ", t.nounRef.c_str());
      lines.push_back(head + FitNameBeside(ctx, t.taggedShortName, head.size()));
      lines.push_back(Format("has %s.", sizeText.c_str()));
    }
    const std::string withSize = Format("with size %uMB.", requestedMb);
    if (v == 1 || v == 4) {
      if (check.operation == 0) {
        lines.push_back(Format("This is too small for being formatted to a size of %uMB.", requestedMb));
      } else {
        lines.push_back(Format("This is too small for %s the selected %s", gerund.c_str(), selected.c_str()));
        if (sourceIsDisk)
          lines.push_back(Format("in drive %s with size %uMB.", s.taggedShortName.c_str(), requestedMb));
        else
          lines.push_back(FitNameBeside(ctx, s.taggedShortName, withSize.size() + 1) + " " + withSize);
      }
      lines.push_back(Format("QORV can not guarantee that the %s will be able to use", samplerPhrase.c_str()));
      // The sentence begun above needs an object: for an entire medium it is "all ... on the hard
      // disk" on a line of its own, otherwise "the hard disk " opens the last line.
      if (check.entireMedium == 1) {
        lines.push_back(Format("all %s %ss on the hard disk", part.name.c_str(), part.entryNoun.c_str()));
        lines.push_back(Format("%sin a reliable way after the %s has completed.", "", process.c_str()));
      } else {
        lines.push_back(Format("%sin a reliable way after the %s has completed.", "the hard disk ", process.c_str()));
      }
    } else if (v == 3) {
      if (check.operation == 0) {
        lines.push_back(Format("The %s may be too small", targetNoun.c_str()));
        lines.push_back(Format("for being formatted to a size of %uMB.", requestedMb));
      } else {
        lines.push_back(Format("The %s may be too small for %s", targetNoun.c_str(), gerund.c_str()));
        if (sourceIsDisk) {
          lines.push_back(Format("the selected %s in drive %s with size %uMB.", selected.c_str(),
                                 s.taggedShortName.c_str(), requestedMb));
        } else {
          lines.push_back(Format("the selected %s", selected.c_str()));
          lines.push_back(FitNameBeside(ctx, s.taggedShortName, withSize.size() + 1) + " " + withSize);
        }
      }
      // The advice to format physically is given for disks only. When formatting is already the
      // operation, the hint to do it on the sampler is left out.
      if (targetIsDisk) {
        lines.push_back(Format("It is highly recommended to physically format the %s first.", targetNoun.c_str()));
        if (check.operation != 0)
          lines.push_back(Format("This should preferably be done on the %s itself.", samplerPhrase.c_str()));
      }
    }
    lines.push_back("Press [Y]es if you want to continue anyway or any other key to cancel...");

    // The warning has a screen of its own that ends with this block; `current` stays the screen to
    // return.
    TemporaryScreen q(ctx, depth, kWarningScreenType);
    for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
    if (check.noQuestion == 0) {
      ConfirmYesNo(ctx, q.get());
      // 'D' is the key value for yes here; any other value counts as a cancel.
      st = q->key == 'D' ? 1 : 0;
    } else {
      // Without a question nobody can accept the risk, so a warning that is needed becomes a
      // refusal. Verdicts 0, 2 and 5 do not get here and still answer 1.
      st = 0;
    }
  }

  // A failure overrides the status set so far, and only this branch can replace `current`.
  if (!r.ok()) {
    st = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (status != nullptr) *status = st;
  // A key left from earlier input is cleared so that the caller does not take it for a new one.
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace qorv
