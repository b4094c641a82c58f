/*
 * Asks the user what to format or generate: a standard medium or a partition type with its
 * profile, the sampler it is for, an Akai volume name, and the size. The screen functions take the
 * current event object and return the one to go on with, so a caller must replace its own pointer
 * with the result. Their status is 1 for an answer, 0 when the user went back and 2 for a failure,
 * which is normally shown before the return. Sizes are worked out by GenerateFileSystem in its
 * measuring and listing modes, and the size choice filters, marks and warns about what that
 * yields. The sampler last chosen for an image type is kept in the preference tables and marked
 * the next time.
 */
#include "diskmgmt/format_screens.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/format.h"
#include "diskmgmt/partition_profile_screens.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/sampler_attributes.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/format_run.h"
#include "diskmgmt/physical_format_warning.h"
#include "filesys/fs_generation.h"
#include "filesys/image_areas.h"
#include "media/partition.h"
#include "prefs/folder_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu3/esi_disk_compatibility.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"
#include "screen/value_entry.h"

namespace qorv {

namespace {

constexpr int kFormatChoiceScreen = 84;
constexpr int kFormatEntryScreen = kScreenPage;
constexpr int kFormatItemWidth = 64;
constexpr std::int64_t kMegabyte = 1048576;

// Describes one menu line to ShowChoiceMenu, tied to the screen line by its number. The selected
// field is reused here: it holds the line's place in its group, not a mark. The values passed in
// this code are 1 for first, 2 for last, 0 for between, 4 for a line on its own and 3 for text
// below the choices.
ScreenLine FormatGroupLine(int number, const char* first, const char* second, int kind) {
  ScreenLine line = NewScreenLine();
  line.number = number;
  line.columns[0] = first;
  line.columns[1] = second;
  line.selected = static_cast<char>(kind);
  return line;
}

// The test for a single line has to come first, because index 0 of a list of one would otherwise
// be reported as a first line with others to follow.
int ListPosition(int index, int count) {
  if (count == 1) return 4;
  if (index == 0) return 1;
  return index == count - 1 ? 2 : 0;
}

// Rounds up, so a started megabyte counts in full: 1048576 bytes give 1 and 1048577 give 2. Zero
// and negative sizes give 0.
std::int64_t MegabytesUp(std::int64_t bytes) { return bytes <= 0 ? 0 : (bytes + kMegabyte - 1) / kMegabyte; }

int CountTitleLines(const std::string& title) {
  return 1 + static_cast<int>(std::count(title.begin(), title.end(), '\n'));
}

// Real disks are "formatted" while images are "generated"; the wording of the kind menu and of the
// volume name screen depends on this test.
bool IsFormatMediumDisk(int kind) { return kind == kKindFloppyDisk || kind == kKindHardDisk; }

} // namespace

// ---------------------------------------------------------------------------
// The format kind.

namespace {

// The lines of the choice of format kind.
struct FormatKindTexts {
  std::string title;
  std::vector<std::string> texts;
  // Lines that can be chosen, always at the front of texts. The lines from items up to lineCount
  // are blanks and the footnote.
  int items = 0;
  int lineCount = 0;
};

// The title and the lines: a standard medium, then one line per partition
// type, with the footnote of the "select" wording.
ResultRecord ComposeFormatKindTexts(CallContext& ctx, const FormatKindRequest& req,
                                    const std::array<std::int32_t, kPartitionTypeCount>& allowed, int n,
                                    FormatKindTexts& out) {
  // A request may come before an image type is chosen. The labels then come from a general
  // partitioned type, a disk or an image according to genericDisk, and leave out the sampler
  // family.
  const ImageType imageType = req.imageType;
  const ImageType working = imageType != kImageTypeNotChosen ? imageType
                                                       : (req.genericDisk == 1 ? kImageTypePartitionedHardDisk
                                                                               : kImageTypePartitionedHardDiskImage);
  ResultRecord r = InitResultRecord();
  int variant = 0;
  int withFamily = kWithoutFamily;
  if (imageType != kImageTypeNotChosen) {
    ImageTypeInfo info;
    int present = 0;
    r = GetImageTypeInfo(ctx, working, info, present);
    if (r.ok() && present == 0)
      r = MakeResult(2567, 'F',
                     Format("Internal error. Image type not supported for being formatted or generated. "
                            "Reasoncode is %d. QORV can not continue",
                            working.value()));
    // The family variant matters only when several samplers share the image type; with a single
    // sampler it stays 0.
    if (r.ok() && info.SamplerTypeCount >= 2) variant = info.FamilyVariant;
    withFamily = kWithFamily;
  }
  int kind = 0;
  if (r.ok()) r = GetImageTypeObjectKind(ctx, working, kind);
  std::string participle = "selected", verb = "Select", present = "selecting";
  bool footnote = true;
  // In any other verb mode the neutral "Select" wording stays, with its footnote. In mode 0 a real
  // disk loses the footnote, whereas an image keeps it with the "generate" words.
  if (req.verbMode == 0) {
    if (IsFormatMediumDisk(kind)) {
      participle = "formatted", verb = "Format", present = "formatting";
      footnote = false;
    } else {
      participle = "generated", verb = "Generate", present = "generating";
    }
  }
  const std::string marker = footnote ? " (*)" : "";
  std::string longLabel, shortLabel, plainLabel;
  if (r.ok())
    r = GetImageTypeLabel(ctx, working, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, withFamily, variant,
                          longLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, working, kMediumName, kAsWritten, kAllCapitals, kKeepPunctuation, withFamily,
                          variant, shortLabel);
  if (r.ok())
    r = GetImageTypeLabel(ctx, working, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithoutFamily, 0,
                          plainLabel);
  std::vector<PartitionTypeInfo> types(static_cast<std::size_t>(n));
  for (int k = 0; k < n && r.ok(); ++k)
    r = GetPartitionTypeInfo(ctx, allowed[static_cast<std::size_t>(k)], types[static_cast<std::size_t>(k)]);
  // The label and type lookups above each run only while the result is good, so the first failure
  // is the one returned here, before anything is written to out.
  if (!r.ok()) return r;

  out.title = UpperCaseCopy(Format("SELECT THE TYPE OF %s TO BE %s", longLabel.c_str(), participle.c_str()));
  const auto lowerFirst = [](std::string s) {
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
  };
  // The long wording is kept up to 64 characters; beyond that the text with the short medium name
  // takes its place, and FitTextToWidth then fits whichever was picked to the item width.
  const auto fit = [&](const std::string& longText, const std::string& shortText) {
    return FitTextToWidth(ctx, static_cast<int>(longText.size()) > kFormatItemWidth ? shortText : longText,
                          kFormatItemWidth, 0, 0);
  };
  std::vector<std::string>& texts = out.texts;
  texts.push_back(fit(Format("%s a standard %s%s", verb.c_str(), longLabel.c_str(), marker.c_str()),
                      Format("%s a standard %s%s", verb.c_str(), shortLabel.c_str(), marker.c_str())));
  for (const PartitionTypeInfo& t : types) {
    const std::string noun = t.entryNoun.empty() ? "partition" : lowerFirst(t.entryNoun);
    texts.push_back(fit(Format("%s a multi-%s %s %s", verb.c_str(), noun.c_str(), t.name.c_str(), longLabel.c_str()),
                        Format("%s a multi-%s %s %s", verb.c_str(), noun.c_str(), t.name.c_str(),
                               shortLabel.c_str())));
  }
  out.items = n + 1;
  out.lineCount = out.items;
  // The footnote takes the third and second last lines, with a blank line at the end. Hence at
  // least items + 3 lines: with two partition types there are 3 items and at least 6 lines, so the
  // note lands on indexes 3 and 4 and cannot overwrite a choice. On a taller screen the padding
  // moves it to the bottom.
  if (footnote) out.lineCount = std::max(out.items + 3, CountFreeScreenLines(CountTitleLines(out.title) + 1));
  std::string noteNoun = "partition", noteName = "partitioned";
  // With one partition type the footnote can use that type's own noun and name; with several it
  // has to stay general.
  if (n == 1) {
    noteNoun = types[0].entryNoun.empty() ? "partition" : lowerFirst(types[0].entryNoun);
    noteName = types[0].name;
  }
  while (static_cast<int>(texts.size()) < out.lineCount) texts.push_back(" ");
  if (footnote) {
    texts[static_cast<std::size_t>(out.lineCount - 3)] = FitTextToWidth(
        ctx, Format("(*) this includes %s a single %s on an existing", present.c_str(), noteNoun.c_str()),
        kFormatItemWidth, 0, 0);
    texts[static_cast<std::size_t>(out.lineCount - 2)] =
        FitTextToWidth(ctx, Format("    multi-%s %s %s", noteNoun.c_str(), noteName.c_str(), plainLabel.c_str()),
                       kFormatItemWidth, 0, 0);
  }
  return r;
}

// The choice itself: the kinds shown, then for a partition type its profile.
class FormatKindChoice {
public:
  FormatKindChoice(CallContext& ctx, int* depth, const FormatKindRequest& req,
                   const std::array<std::int32_t, kPartitionTypeCount>& allowed, int n, const FormatKindTexts& texts)
      : ctx_(ctx), depth_(depth), req_(req), allowed_(allowed), n_(n), t_(texts) {}

  EventObject* Run(EventObject* current) {
    preselected_ = 1;
    for (int k = 0; k < n_; ++k)
      if (req_.preselectType >= 0 && allowed_[static_cast<std::size_t>(k)] == req_.preselectType) preselected_ = k + 2;
    // Both steps work on this one pushed screen. Step 1 is the kind and step 2 the profile; step 3
    // or a status other than 1 ends the loop, and the screen is popped once whichever way it ends.
    screen_ = PushEventObject(ctx_, current, depth_, kFormatChoiceScreen);
    int stepNo = 1;
    while (stepNo >= 1 && stepNo <= 2 && st_ == 1) stepNo = stepNo == 1 ? ChooseKind() : ChooseProfile();
    return PopEventObject(ctx_, screen_, depth_);
  }

  int st_ = 1;
  int chosenType_ = -1;
  int chosenProfile_ = -1;
  ResultRecord r_ = InitResultRecord();

private:
  // The kinds' menu; the next step.
  int ChooseKind() {
    std::vector<ScreenLine> groups;
    for (int i = 0; i < t_.lineCount; ++i) {
      // The lines are filled again on each visit, so coming back from the profile list restores
      // the kinds with the mark on the line chosen before.
      SetScreenLine(*screen_, i + 1, t_.texts[static_cast<std::size_t>(i)]);
      ScreenLine& line = screen_->lines[static_cast<std::size_t>(i)];
      line.ownerType = kFormatChoiceScreen;
      line.lineNumber = i + 1;
      if (i < t_.items) {
        line.number = i + 1;
        // ChooseFormatKind runs this only with at least one partition type, so there are two or
        // more items and a first and a last line always exist.
        groups.push_back(FormatGroupLine(i + 1, "1", "1", i == 0 ? 1 : (i == t_.items - 1 ? 2 : 0)));
      } else {
        groups.push_back(FormatGroupLine(i + 1, "2", "0", 3));
      }
      line.selected = i + 1 == preselected_ ? 1 : 0;
    }
    screen_->selectedCount = 1;
    screen_->columnCount = 0;
    const std::string prompt = "-";
    r_ = ShowChoiceMenu(ctx_, screen_,
                        {.title = &t_.title,
                         .singleChoice = 1,
                         .layout = 2,
                         .prompt = &prompt,
                         .selectionMode = kSelectByKinds,
                         .lineStyle = 2},
                        &groups);
    if (!r_.ok()) {
      // The returned step no longer matters here, since a status other than 1 stops the loop in
      // Run.
      st_ = 2;
      return 1;
    }
    if (screen_->key == 'Z') {
      st_ = 0;
      return 1;
    }
    for (int i = 0; i < t_.items; ++i)
      if (screen_->lines[static_cast<std::size_t>(i)].selected == 1) {
        preselected_ = i + 1;
        break;
      }
    chosenType_ = preselected_ > 1 ? allowed_[static_cast<std::size_t>(preselected_ - 2)] : -1;
    return req_.profileStep == 1 ? 2 : 3;
  }

  // The partition type's profile; the next step.
  int ChooseProfile() {
    // The standard medium has no partition profile, so the choice is complete.
    if (chosenType_ == -1) return 3;
    const int pre = GetDefaultPartitionProfile(ctx_, chosenType_, profileChoice_, req_.imageType, 1);
    // The status starts at 2, so a list that ends without setting it counts as a failure and not
    // as an answer.
    int chosenId = -1, listStatus = 2;
    screen_ = FormatCalls(ctx_).ShowPartitionProfileList(
        ctx_, screen_, depth_,
        {.mode = 4, .partitionType = chosenType_, .imageType = req_.imageType, .currentProfileId = pre}, nullptr,
        &chosenId, nullptr, &listStatus);
    if (listStatus == 1) {
      chosenProfile_ = chosenId;
      profileChoice_ = chosenId;
      return 3;
    }
    // Going back from the profiles leads to the kinds, not out of the whole choice.
    if (listStatus == 0) return 1;
    st_ = 2; // the profile list showed its failure
    // A good result together with status 2 tells ChooseFormatKind that the failure has been shown,
    // which keeps it from putting up a second result screen.
    r_ = InitResultRecord();
    return 2;
  }

  CallContext& ctx_;
  int* depth_;
  const FormatKindRequest& req_;
  const std::array<std::int32_t, kPartitionTypeCount>& allowed_;
  const int n_;
  const FormatKindTexts& t_;
  EventObject* screen_ = nullptr;
  int preselected_ = 1;
  int profileChoice_ = -1;
};

} // namespace

// Returns partition type -1 for the standard medium. Where the image type allows no partition
// types nothing is asked, and the answer is status 1 with type and profile both -1. The three
// output pointers may be null.
EventObject* ChooseFormatKind(CallContext& ctx, EventObject* current, int* depth, const FormatKindRequest& req,
                              int* partitionType, int* profileIndex, int* status) {
  int st = 1;
  int chosenType = -1, chosenProfile = -1;
  ResultRecord r = InitResultRecord();
  std::array<std::int32_t, kPartitionTypeCount> allowed{};
  const int n = ListAllowedPartitionTypes(ctx, req.imageType, 0, &allowed);
  if (n > 0) {
    FormatKindTexts texts;
    r = ComposeFormatKindTexts(ctx, req, allowed, n, texts);
    if (r.ok()) {
      FormatKindChoice choice(ctx, depth, req, allowed, n, texts);
      current = choice.Run(current);
      st = choice.st_;
      chosenType = choice.chosenType_;
      chosenProfile = choice.chosenProfile_;
      r = choice.r_;
    }
  }
  if (st == 2 || !r.ok()) {
    st = 2;
    if (!r.ok()) current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  // A type may have been picked before the user left or the profile list failed; it is dropped so
  // that callers never see half an answer.
  if (st != 1) chosenType = -1, chosenProfile = -1;
  if (partitionType != nullptr) *partitionType = chosenType;
  if (profileIndex != nullptr) *profileIndex = chosenProfile;
  if (status != nullptr) *status = st;
  return current;
}

// ---------------------------------------------------------------------------
// The sampler.

namespace {

// Sizes in bytes. freeSize is 1 when the user may type a size of their own; it needs a formattable
// disk and both limits known.
struct SamplerLimits {
  int freeSize = 0;
  std::int64_t minimum = 0, maximum = 0, fallback = 0;
};

SamplerLimits ReadSamplerLimits(const SamplerTypeInfo& info) {
  SamplerLimits l;
  l.freeSize = info.DiskFormattable == 1 && info.MinDiskSectors != -1 && info.MaxDiskSectors != -1 ? 1 : 0;
  l.minimum = info.MinDiskSectors == -1 ? 0 : std::int64_t{info.MinDiskSectors} * 512;
  // A value of -1 means no limit is given, and 99999999 sectors stand in for it, which makes
  // 51199999488 bytes. The widening to 64 bits comes before the multiplication because that
  // product does not fit in 32 bits.
  l.maximum = std::int64_t{info.MaxDiskSectors == -1 ? 99999999 : info.MaxDiskSectors} * 512;
  l.fallback = std::int64_t{info.DefaultDiskSectors == -1 ? 99999999 : info.DefaultDiskSectors} * 512;
  return l;
}

} // namespace

// Shows the sampler list only for a hard disk or hard disk image whose samplers differ in their
// size limits; otherwise the preselected sampler is taken without asking. answer->shown tells
// whether a screen appeared. The returned samplerIndex is a position in the image type's sampler
// list, which the size choice also expects.
EventObject* ChooseFormatSampler(CallContext& ctx, EventObject* current, int* depth, ImageType imageType, int preselect,
                                 FormatSamplerAnswer* answer, int* status) {
  int st = 1;
  FormatSamplerAnswer out;
  ResultRecord r = InitResultRecord();
  ImageTypeInfo info;
  int present = 0;
  r = GetImageTypeInfo(ctx, imageType, info, present);
  if (r.ok() && present == 0)
    r = MakeResult(kImageMetaDataNotFound,
                   Format(kImageMetaDataNotFoundText, imageType.value()));
  const int n = r.ok() ? std::max(0, std::min<int>(info.SamplerTypeCount, kImageTypeInfoSlots)) : 0;
  int index = 0;
  if (r.ok()) {
    const bool inTable = imageType >= 0 && imageType < static_cast<int>(PrefTables().FormatSamplerChoice.size());
    // A valid preselect wins over the remembered choice, and the first sampler is the last resort.
    // The remembered value is a position in a list and not a sampler type, so it is checked
    // against the present count before use.
    index = preselect >= 0 && preselect < n ? preselect
                                            : (inTable ? PrefTables().FormatSamplerChoice[static_cast<std::size_t>(imageType)]
                                                       : 0);
    if (index < 0 || index >= n) index = 0;
    if (n > 0) out.samplerType = info.SamplerTypes[static_cast<std::size_t>(index)];
  }
  // An ESI disk then asks whether the other samplers will use it too; going
  // back from that question returns to the sampler choice when it was shown.
  for (;;) {
    // Worked out anew on each round. After the question below it also tells whether there was a
    // sampler list to go back to.
    bool ask = r.ok() && n > 1;
    int kind = 0;
    std::string label;
    if (ask) r = GetImageTypeObjectKind(ctx, imageType, kind);
    if (ask && r.ok()) ask = kind == kKindHardDiskImage || kind == kKindHardDisk;
    if (ask && r.ok())
      r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithoutFamily, 0,
                            label);
    std::vector<std::string> names;
    if (ask && r.ok()) {
      bool differ = false;
      SamplerLimits previous;
      for (int i = 0; i < n && r.ok(); ++i) {
        const SamplerType type = info.SamplerTypes[static_cast<std::size_t>(i)];
        names.push_back(SamplerLongName(ctx, type));
        SamplerTypeInfo sti;
        r = GetSamplerTypeInfo(ctx, type, -1, &sti);
        const SamplerLimits l = ReadSamplerLimits(sti);
        // Comparing neighbours is enough: if no sampler differs from the one before it, all are
        // alike. Minimum and maximum count only where a free size is allowed, since otherwise they
        // never reach the user.
        if (i > 0 && (l.freeSize != previous.freeSize ||
                      (l.freeSize == 1 && (l.minimum != previous.minimum || l.maximum != previous.maximum))))
          differ = true;
        previous = l;
      }
      ask = r.ok() && differ;
    }
    if (ask && r.ok()) {
      EventObject* screen = PushEventObject(ctx, current, depth, kFormatChoiceScreen);
      std::vector<ScreenLine> groups;
      for (int i = 0; i < n; ++i) {
        const std::string& name = names[static_cast<std::size_t>(i)];
        SetScreenLine(*screen, i + 1,
                      Format("Format %s for use on %s %s sampler", label.c_str(),
                             GetIndefiniteArticle(ctx, name, 0).c_str(), name.c_str()));
        ScreenLine& line = screen->lines[static_cast<std::size_t>(i)];
        line.number = i + 1;
        line.ownerType = kFormatChoiceScreen;
        line.lineNumber = i + 1;
        // index holds the sampler chosen in an earlier round, so the list comes back with that
        // line marked.
        line.selected = i == index ? 1 : 0;
        groups.push_back(FormatGroupLine(i + 1, "0", "1", i == 0 ? 1 : (i == n - 1 ? 2 : 0)));
      }
      screen->selectedCount = 1;
      screen->columnCount = 0;
      std::string title = Format("SELECT THE SAMPLER FOR WHICH THE %s SHOULD BE FORMATTED", label.c_str());
      // The fixed words take 53 characters, so a label of 27 makes 80 and the title is broken into
      // two lines.
      if (title.size() > 79) title = Format("SELECT THE SAMPLER FOR WHICH THE\n%s SHOULD BE FORMATTED", label.c_str());
      title = UpperCaseCopy(title);
      const std::string prompt = "-";
      out.shown = 1;
      r = ShowChoiceMenu(ctx, screen,
                         {.title = &title,
                          .singleChoice = 1,
                          .layout = 0,
                          .prompt = &prompt,
                          .selectionMode = kSelectByKinds,
                          .lineStyle = 3},
                         &groups);
      if (r.ok() && screen->key == 'Z') {
        st = 0;
      } else if (r.ok()) {
        for (int i = 0; i < n; ++i)
          if (screen->lines[static_cast<std::size_t>(i)].selected == 1) {
            index = i;
            break;
          }
        // Remembered only after a real choice; going back or a failed menu leaves the preference
        // as it was.
        if (imageType >= 0 && imageType < static_cast<int>(PrefTables().FormatSamplerChoice.size()))
          PrefTables().FormatSamplerChoice[static_cast<std::size_t>(imageType)] = index;
        out.samplerType = info.SamplerTypes[static_cast<std::size_t>(index)];
      }
      current = PopEventObject(ctx, screen, depth);
    }
    // The loop goes on only for an ESI compatible disk with a sampler chosen; a failure, going
    // back or another disk type ends it here.
    if (!r.ok() || st != 1 || IsEsiCompatibleDiskType(ctx, imageType, out.samplerType) != 1) break;
    int mediumKind = 0;
    r = GetImageTypeObjectKind(ctx, imageType, mediumKind);
    if (!r.ok()) break;
    MultiSamplerCompatibilityAnswer shared;
    current = AskMultiSamplerCompatibility(ctx, mediumKind == kKindHardDisk ? 1 : 2, imageType, out.samplerType,
                                           current, depth, &shared);
    if (shared.shown == 1) out.shown = 1;
    if (shared.proceed == 1) {
      out.esiLimit = shared.value;
      break;
    }
    // Proceed 2 is a failure. Any other value that gets here means going back: with a sampler list
    // the loop starts again, and without one there is nothing to return to, so the whole choice is
    // left.
    if (shared.proceed == 2 || !ask) {
      st = shared.proceed == 2 ? 2 : 0;
      break;
    }
  }
  out.samplerIndex = index;
  if (!r.ok()) {
    st = 2;
    out.shown = 1;
    out.result = r;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  // The returned screen carries no key, so the caller learns of going back from the status and not
  // from a leftover 'Z'.
  if (current != nullptr) current->key = 0;
  if (answer != nullptr) *answer = out;
  if (status != nullptr) *status = st;
  return current;
}

// ---------------------------------------------------------------------------
// The Akai volume name.

std::string NormaliseAkaiVolumeName(CallContext& ctx, const std::string& name) {
  std::string text = FitTextToWidth(ctx, name.empty() ? "NOT NAMED" : name, 12, 0, 1);
  for (char& c : text) c = AkaiCharToAscii(AsciiToAkaiChar(c));
  return text;
}

// name is both the proposal and the answer, and it changes only when the user confirms. With a
// null name no screen appears and the status stays 1 unless a label lookup fails. A locationLine
// of 1 adds where the target is, and wording 0 calls the proposal suggested, other values current.
EventObject* EnterVolumeName(CallContext& ctx, EventObject* current, int* depth, int locationLine, int wording,
                             LocationRecord target, std::string* name, ResultRecord* result, int* status) {
  int st = 1;
  ResultRecord r = InitResultRecord();
  std::string sampler, label;
  int kind = 0;
  r = GetSamplerTypeName(ctx, kSamplerAkai, {.wording = kLongCapitalsWording}, nullptr, &sampler, nullptr);
  if (r.ok())
    r = GetImageTypeLabel(ctx, target.imageType, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation,
                          kWithoutFamily, 0, label);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, target.imageType, kind);
  if (r.ok() && name != nullptr) {
    const std::string article = IsFormatMediumDisk(kind) || locationLine == 0 ? "the " : "";
    const std::string title =
        UpperCaseCopy(Format("PLEASE SPECIFY A VOLUME NAME FOR THE %s %s", sampler.c_str(), label.c_str()));
    // Normalised before it is shown, so the user starts from a name the volume can hold and not
    // from one that would change on entry.
    const std::string proposal = StripCharacter(ctx, NormaliseAkaiVolumeName(ctx, *name), ' ', 1);
    EventObject* screen = PushEventObject(ctx, current, depth, kFormatEntryScreen);
    int n = 0;
    SetScreenLine(*screen, ++n,
                  Format("Please specify a volume name for %s%s %s", article.c_str(), sampler.c_str(),
                         label.c_str()));
    if (locationLine == 1) {
      DetailTextRecord w;
      DescribeLocation(ctx, target, &w);
      if (IsFormatMediumDisk(kind)) SetScreenLine(*screen, ++n, Format("in drive %s", w.taggedShortName.c_str()));
      else SetScreenLine(*screen, ++n, ShortenFormatName(ctx, w.taggedName, 75));
    }
    SetScreenLine(*screen, ++n, "    ");
    SetScreenLine(*screen, ++n,
                  Format(wording == 0 ? "Suggested name is [%s]" : "Current name is [%s]", proposal.c_str()));
    const std::string typed = EnterText(ctx, screen, title, proposal, "name", 12, GetNameCharsetId(ctx, kSamplerAkai),
                                        1);
    if (screen->key == 'Z') st = 0;
    else *name = NormaliseAkaiVolumeName(ctx, typed); // a cleared field: "NOT NAMED"
    current = PopEventObject(ctx, screen, depth);
  }
  if (!r.ok()) {
    st = 2;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (current != nullptr) current->key = 0;
  if (result != nullptr) *result = r;
  if (status != nullptr) *status = st;
  return current;
}

// ---------------------------------------------------------------------------
// The size.

ImageType GetGenerationImageType(ImageType imageType) { return ImageMediumTraitsOf(imageType).generationImageType; }

namespace {

// Built from the image type alone, so sizes can be measured and models listed without involving
// the user's target.
LocationRecord GenerationLocation(CallContext& ctx, ImageType generationType) {
  LocationRecord l;
  InitLocationForImageType(ctx, generationType, &l);
  l.status = 1;
  return l;
}

} // namespace

// Has the generator measure the file system for one size code and turns the result into a menu
// candidate. out is written only on success and may be null. The position in the list is not set
// here; the caller has to fill it in.
ResultRecord DescribeFormatSize(CallContext& ctx, ImageType imageType, ImageType generationType, int sizeCode,
                                std::int64_t physicalSize, std::int64_t requestedSize, FormatSizeCandidate* out) {
  FormatSizeCandidate c;
  int kind = 0;
  ResultRecord r = GetImageTypeObjectKind(ctx, imageType, kind);
  if (!r.ok()) return r;
  // The medium class starts at a value SizeNote has no text for, so a size without a class gets no
  // note.
  std::int32_t index = 0, systemArea = 0, labelKind = -2, labelNumber = 0, slots = 0;
  std::uint64_t formatted = 0, medium = 0;
  r = GenerateFileSystem(ctx,
                         {.mode = kGenerateMeasure,
                          .eiiOption = 1,
                          .diskImageType = imageType,
                          .location = GenerationLocation(ctx, generationType),
                          .sizeCode = sizeCode,
                          .requestedSize = static_cast<std::uint64_t>(std::max<std::int64_t>(requestedSize, 0))},
                         {.selection = &index,
                          .fileSystemBytes = &formatted,
                          .headerBufferSize = &systemArea,
                          .physicalBytes = &medium,
                          .mediumClass = &labelKind,
                          .nominalSize = &labelNumber,
                          .bankSlots = &slots});
  if (!r.ok()) return r;
  c.samplerIndex = index;
  c.sizeCode = sizeCode;
  c.formattedSize = static_cast<std::int64_t>(formatted);
  c.mediumSize = static_cast<std::int64_t>(medium);
  c.labelKind = labelKind;
  c.labelNumber = labelNumber;
  c.bankSlots = slots;
  c.megabytes = static_cast<std::int32_t>(MegabytesUp(c.formattedSize));
  // Without a known physical size there is nothing to compare with, and fit keeps its initial
  // value.
  if (physicalSize > 0)
    c.fit = CheckImageSizeRange(ctx, imageType, 0, 0, physicalSize, systemArea, c.formattedSize, c.formattedSize,
                                nullptr);
  // Hard disks are labelled in megabytes and other media in kilobytes, both rounded up: 1474560
  // bytes on a floppy give "1440KB".
  c.sizeLabel = kind == kKindHardDiskImage || kind == kKindHardDisk
                    ? Format("%dMB", c.megabytes)
                    : Format("%dKB", static_cast<int>((c.formattedSize + 1023) / 1024));
  if (out != nullptr) *out = c;
  return r;
}

// Asks in whole megabytes but answers in bytes, repeating the question until the value is in
// range. size is written only for an answer, not when the user goes back.
EventObject* EnterFormatSize(CallContext& ctx, EventObject* current, int* depth, const DetailTextRecord& target,
                             std::int64_t defaultSize, std::int64_t suggestedSize, std::int64_t minimum,
                             std::int64_t maximum, std::int64_t* size, int* status) {
  std::int64_t low = MegabytesUp(minimum), high = MegabytesUp(maximum);
  // Keeps the range in order, which the std::clamp calls below require.
  if (high < low) low = high;
  const std::int64_t suggestedRounded = MegabytesUp(suggestedSize);
  const std::int64_t suggested = std::clamp(suggestedRounded, low, high);
  const std::int64_t fallback = std::clamp(MegabytesUp(defaultSize), low, high);
  // The entry field is as wide as the largest allowed number: 4 digits for a limit of 2000 MB.
  const int width = static_cast<int>(Format("%lld", static_cast<long long>(high)).size());
  const std::string title = UpperCaseCopy(Format("PLEASE ENTER A SIZE FOR THE TARGET %s", target.mediumNoun.c_str()));
  int st = 1;
  bool refused = false;
  std::int64_t chosen = 0;
  while (true) {
    EventObject* screen = PushEventObject(ctx, current, depth, kFormatEntryScreen);
    int n = 0;
    const std::string first =
        Format("Please provide a size in MB for the target %s %s", target.noun.c_str(), target.taggedName.c_str());
    if (first.size() >= 79) {
      SetScreenLine(*screen, ++n, Format("Please provide a size in MB for the target %s", target.noun.c_str()));
      SetScreenLine(*screen, ++n, ShortenFormatName(ctx, target.taggedName, 77));
    } else {
      SetScreenLine(*screen, ++n, first);
    }
    SetScreenLine(*screen, ++n,
                  Format("The size should be in the range [%u MB] - [%u MB]", static_cast<unsigned>(low),
                         static_cast<unsigned>(high)));
    SetScreenLine(*screen, ++n,
                  Format("The suggested size is [%u MB], the default is [%u MB]", static_cast<unsigned>(suggested),
                         static_cast<unsigned>(fallback)));
    if (refused) {
      SetScreenLine(*screen, ++n, " ");
      SetScreenLine(*screen, ++n, "Wrong value ! Value should be within specified range.");
    }
    const std::uint32_t proposal = static_cast<std::uint32_t>(suggested);
    std::uint32_t value = 0;
    (void)EnterNumber(ctx, screen, title, 0, width, 0, 1, &proposal, &value);
    // The key is read before the screen is popped, because each round pushes a new one.
    const char key = screen->key;
    current = PopEventObject(ctx, screen, depth);
    if (key == 'Z') {
      st = 0;
      break;
    }
    if (value < low || value > high) {
      refused = true;
      continue;
    }
    // Accepting the suggestion returns its exact bytes: 104857088 is offered as 100 MB and comes
    // back as 104857088, not 104857600. The test uses the value before clamping, so a suggestion
    // outside the range is never returned this way. Other values are capped, since rounding the
    // maximum up can put the top megabyte beyond it.
    chosen = value == suggestedRounded ? suggestedSize : std::min<std::int64_t>(std::int64_t{value} * kMegabyte, maximum);
    break;
  }
  if (st == 1 && size != nullptr) *size = chosen;
  if (status != nullptr) *status = st;
  return current;
}

namespace {

// Stored at the same index as the sampler in the image type's list. recommended and another say
// whether the size list offers a size made to fit the target and a size to be typed.
struct SizeLimitsOfSampler {
  std::string name;
  SamplerLimits limits;
  int recommended = 0;
  int another = 0;
};

// Being the recommended size takes precedence over any note on the medium class.
std::string SizeNote(const FormatSizeCandidate& c, int kind, int recommendedCode) {
  if (c.sizeCode == recommendedCode) return " (= recommended)";
  const auto nominal = [&]() {
    // Only whole gigabytes are shortened: 2048 becomes "2GB", while 1500 stays "1500MB".
    if (c.labelNumber >= 1024 && c.labelNumber % 1024 == 0) return Format("%dGB", c.labelNumber / 1024);
    return Format("%dMB", c.labelNumber);
  };
  switch (c.labelKind) {
  case 0: return Format(" (e.g. HD %s)", nominal().c_str());
  case 1: return Format(" (e.g. CD %s)", nominal().c_str());
  case 2: return Format(" (e.g. ZIP %s)", nominal().c_str());
  case 3: return " (= DSDD)";
  case 4: return " (= DSHD)";
  case 5: return kind == kKindHardDiskImage ? Format(" (%d Banks, e.g. DREM)", c.labelNumber)
                                            : Format(" (%d Banks)", c.labelNumber);
  case 6: return Format(" (%d Banks)", c.labelNumber);
  default: return std::string();
  }
}

// The size choice of a format: the candidates, the samplers' limits and the
// answer are shared by the steps of the listing and of the choice loop, so
// each step is a member.
class FormatSizeChoice {
public:
  FormatSizeChoice(CallContext& ctx, EventObject* current, int* depth, const FormatSizeRequest& request)
      : ctx_(ctx), current_(current), depth_(depth), q_(request) {}

  EventObject* Run(FormatSizeAnswer* answer, int* status);

private:
  void CheckRequest();
  void DescribeTarget();
  void ReadSamplers();
  void ListModels();
  void ListCandidates();
  void RefuseTooSmallTarget();
  bool RunPass();
  int PreselectLine(bool& show);
  void FillChoiceScreen(EventObject* screen, int pre, std::vector<ScreenLine>& groups);
  void ShowSizeChoice(EventObject* screen, std::vector<ScreenLine>& groups);
  int TakeTypedSize(FormatSizeCandidate& c);
  bool AcceptFit(const FormatSizeCandidate& c, int picked, bool show);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  const FormatSizeRequest& q_;
  int st_ = 1;
  // Set when the user has already seen the failure, so that Run does not show it again.
  bool shownFailure_ = false;
  FormatSizeAnswer out_;
  ResultRecord r_ = InitResultRecord();
  int automatic_ = 0;
  ImageType imageType_ = kImageTypeLeftUnset;
  ImageType generation_ = kImageTypeLeftUnset;
  std::vector<FormatSizeCandidate> lines_;
  std::vector<SizeLimitsOfSampler> samplers_;
  ImageTypeInfo info_;
  // Index into lines_ of the accepted size; -1 means that no size was accepted.
  int chosenLine_ = -1;
  // Bytes the file system may take on the target. 0 means the size is not known, and then neither
  // the samplers' limits nor the fit are held against it.
  std::int64_t usable_ = 0;
  DetailTextRecord w_;
  int kind_ = 0;
  std::string familyName_, label_, titleSampler_;
  // Codes of the two special lines, -1 while the line is not offered.
  int recommendedCode_ = -1, anotherCode_ = -1;
  int esi_ = 0;
  int n_ = 0;
  int firstCode_ = 0, codeCount_ = 0;
  int count_ = 0;
  // Line picked in the pass before, marked again when the list comes back.
  int previous_ = -1;
  bool firstPass_ = true;
};

// The steps build on each other: DescribeTarget sets n_, info_ and kind_ for ReadSamplers, which
// fills samplers_ for ListCandidates, and ListModels supplies the range of model codes. Each step
// runs only while r_ is good.
EventObject* FormatSizeChoice::Run(FormatSizeAnswer* answer, int* status) {
  automatic_ = q_.automatic == 1 ? 1 : 0;
  imageType_ = q_.imageType;
  generation_ = GetGenerationImageType(imageType_);
  CheckRequest();
  if (r_.ok()) DescribeTarget();
  if (r_.ok()) ReadSamplers();
  // Checked before the later steps, which use this index on samplers_ and on the model arrays
  // without testing it again.
  if (r_.ok() && (q_.samplerIndex < 0 || q_.samplerIndex >= n_))
    r_ = MakeResult(2297, 'F',
                    Format("Internal error. Sampler type not supported. Reasoncode is %d/%d/%d", imageType_.value(),
                           q_.samplerIndex, automatic_));
  if (r_.ok()) ListModels();
  if (r_.ok()) ListCandidates();
  if (r_.ok() && lines_.empty() && automatic_ == 0) RefuseTooSmallTarget();
  count_ = static_cast<int>(lines_.size());
  // Set after the filtering, since first and last depend on which candidates were kept.
  for (int k = 0; k < count_; ++k) lines_[static_cast<std::size_t>(k)].position = ListPosition(k, count_);

  // The choice loop.
  while (r_.ok() && st_ == 1 && count_ > 0)
    if (!RunPass()) break;
  if (!r_.ok()) st_ = 2;
  // An automatic choice shows no screen for a failure; its caller gets it through the status and
  // the result in the answer.
  if (st_ == 2 && !shownFailure_ && automatic_ == 0 && !r_.ok()) {
    out_.shown = 1;
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
  }
  if (chosenLine_ >= 0 && st_ == 1) {
    const FormatSizeCandidate& c = lines_[static_cast<std::size_t>(chosenLine_)];
    out_.sizeCode = c.sizeCode;
    out_.size = c.mediumSize;
    out_.bankSlots = c.bankSlots;
    out_.sizeLabel = c.sizeLabel;
    // The index comes from the generator, so it is held within the slots of the sampler table
    // before it is used there.
    const auto s = static_cast<std::size_t>(std::clamp(c.samplerIndex, 0, kImageTypeInfoSlots - 1));
    out_.samplerType = info_.SamplerTypes[s];
  }
  out_.result = r_;
  if (current_ != nullptr) current_->key = 0;
  if (answer != nullptr) *answer = out_;
  if (status != nullptr) *status = st_;
  return current_;
}

// The generation type and, for an automatic choice, the physical size; the
// usable bytes and the ESI limit.
void FormatSizeChoice::CheckRequest() {
  if (generation_ < 0)
    r_ = MakeResult(1691, 'F',
                    Format("Internal error. Image type %d not recognized as sampler disk or disk image type. QORV "
                           "can not continue.",
                           imageType_.value()));
  // An automatic choice has no user to ask for a size, so it needs the physical size of the
  // target.
  if (r_.ok() && automatic_ == 1 && q_.physicalSize <= 0) {
    // The message prints the 64-bit size as two 32-bit halves: -1 appears as -1/4294967295.
    const auto bits = static_cast<std::uint64_t>(q_.physicalSize);
    r_ = MakeResult(2237, 'F',
                    Format("Internal error. Automated derivation of size to be formatted is not possible. Reasoncode "
                           "is %d/%u. QORV can not continue.",
                           static_cast<int>(bits >> 32), static_cast<unsigned>(bits & 0xFFFFFFFFu)));
  }
  // 512 bytes of the target are held back: 1048576 physical bytes leave 1048064 usable. The result
  // never goes below 0.
  if (r_.ok() && q_.physicalSize > 0) usable_ = std::max<std::int64_t>(q_.physicalSize - 512, 0);
  esi_ = IsEsiCompatibleDiskType(ctx_, imageType_, kSamplerAny) == 1 ? q_.esiLimit : 0;
}

// The target's words, the image type's samplers, label and kind.
void FormatSizeChoice::DescribeTarget() {
  int present = 0;
  DescribeLocation(ctx_, q_.target, &w_);
  r_ = GetImageTypeInfo(ctx_, imageType_, info_, present);
  if (r_.ok() && present == 0)
    r_ = MakeResult(1689, 'F',
                    Format("Internal error. Meta data for image type %d not found. QORV can not continue.", imageType_.value()));
  if (!r_.ok()) return;
  n_ = std::max(0, std::min<int>(info_.SamplerTypeCount, kImageTypeInfoSlots));
  // With several samplers on the image type familyName_ stands for the whole family; with one it
  // is that sampler's own name.
  const int variant = n_ >= 2 ? info_.FamilyVariant : 0;
  if (n_ > 0)
    r_ = GetSamplerTypeName(ctx_, info_.SamplerTypes[0],
                            {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                         .keepPunctuation = kKeepPunctuation, .familyVariant = variant}},
                            nullptr, &familyName_, nullptr);
  if (r_.ok())
    r_ = GetImageTypeLabel(ctx_, imageType_, kLongName, kAsWritten, kAllCapitals, kKeepPunctuation, kWithoutFamily, 0,
                           label_);
  if (r_.ok()) r_ = GetImageTypeObjectKind(ctx_, imageType_, kind_);
}

// Each sampler of the image type with its name and, on a hard disk, its size
// limits within the usable bytes.
void FormatSizeChoice::ReadSamplers() {
  for (int i = 0; i < n_ && r_.ok(); ++i) {
    SizeLimitsOfSampler s;
    const SamplerType type = info_.SamplerTypes[static_cast<std::size_t>(i)];
    r_ = GetSamplerTypeName(ctx_, type, {.wording = kLongCapitalsWording}, nullptr, &s.name, nullptr);
    if (r_.ok() && i == q_.samplerIndex) titleSampler_ = s.name;
    // On other media the limits stay zero, so the list there offers neither a recommended nor a
    // typed size, only the models.
    if (r_.ok() && (kind_ == kKindHardDiskImage || kind_ == kKindHardDisk)) {
      SamplerTypeInfo sti;
      r_ = GetSamplerTypeInfoEx(ctx_, type, -1, esi_, &sti);
      if (r_.ok()) {
        s.limits = ReadSamplerLimits(sti);
        s.another = s.limits.freeSize;
        s.recommended = s.limits.freeSize == 1 && usable_ > 0 ? 1 : 0;
        if (usable_ > 0) {
          if (s.limits.minimum > usable_) {
            r_ = MakeResult(kMediumTooSmallForFileSystem,
                            Format(kMediumTooSmallForFileSystemText, w_.capNounRef.c_str(),
                                   w_.taggedName.c_str(), familyName_.c_str()));
          } else {
            // The default and the maximum are cut to what the target holds. The minimum was
            // compared first, so the range stays in order.
            s.limits.fallback = std::min(s.limits.fallback, usable_);
            s.limits.maximum = std::min(s.limits.maximum, usable_);
          }
        }
      }
    }
    samplers_.push_back(s);
  }
}

// The size models the generation offers for the chosen sampler.
void FormatSizeChoice::ListModels() {
  std::int32_t groups = 0;
  SizeModelGroupArray counts{}, starts{}, types{};
  r_ = GenerateFileSystem(ctx_,
                          {.mode = kGenerateListModels,
                           .variantFlag = esi_,
                           .eiiOption = 1,
                           .diskImageType = imageType_,
                           .location = GenerationLocation(ctx_, generation_)},
                          {.groupCounts = &counts, .groupStarts = &starts, .groupSamplerTypes = &types,
                           .groupCount = &groups});
  const auto s = static_cast<std::size_t>(q_.samplerIndex);
  // The generator has its own list of samplers. It must hold the same type at this index, or the
  // codes taken below would belong to another sampler.
  if (r_.ok() && (q_.samplerIndex >= groups || types[s] != info_.SamplerTypes[s]))
    r_ = MakeResult(2543, 'F',
                    Format("Internal error. Sampler type not supported. Reasoncode is %d/%d", imageType_.value(),
                           q_.samplerIndex));
  if (r_.ok()) {
    firstCode_ = starts[s];
    codeCount_ = counts[s];
  }
}

// The candidates: the recommended size, the models and another size, each
// described; those that cannot fit are left out.
void FormatSizeChoice::ListCandidates() {
  const SizeLimitsOfSampler& s = samplers_[static_cast<std::size_t>(q_.samplerIndex)];
  // Special codes lie in a block of 1000 per sampler: index 0 gives 1000 for a typed size and 1001
  // for the recommended one, index 2 gives 3000 and 3001. PreselectLine counts codes below 1000 as
  // models.
  const int base = (q_.samplerIndex + 1) * 1000;
  if (s.recommended == 1) recommendedCode_ = base + 1;
  if (s.another == 1) anotherCode_ = base;
  std::vector<int> codes;
  // The order here is the order on the screen: the recommended size first, then the models, and
  // the typed size last.
  if (recommendedCode_ >= 0) codes.push_back(recommendedCode_);
  for (int c = 0; c < codeCount_; ++c) codes.push_back(firstCode_ + c);
  if (anotherCode_ >= 0) codes.push_back(anotherCode_);
  if (codes.empty())
    r_ = MakeResult(1692, 'F',
                    Format("Internal error. No file systems can be generated for image type %d. QORV can not "
                           "continue.",
                           imageType_.value()));
  for (std::size_t k = 0; k < codes.size() && r_.ok(); ++k) {
    // When the target's size is unknown there is no recommended line, and the typed size starts
    // from the sampler's default. In other cases the usable bytes are requested.
    const std::int64_t requested = codes[k] == anotherCode_ && recommendedCode_ < 0 ? s.limits.fallback : usable_;
    FormatSizeCandidate c;
    r_ = DescribeFormatSize(ctx_, imageType_, generation_, codes[k], usable_, requested, &c);
    // Only fit 4 removes a size. One with fit 1 stays in the list, marked as too small, and is
    // warned about if chosen.
    if (r_.ok() && c.fit != 4) lines_.push_back(c);
  }
}

// The target cannot hold any of the sizes.
void FormatSizeChoice::RefuseTooSmallTarget() {
  EventObject* notice = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  // Serves only to measure the words around the name. "The disk is too small." has 22 characters,
  // which leaves 54 for the name and makes a line of at most 77 with the extra blank.
  const std::string measure = Format("%s is too small.", w_.capNounRef.c_str());
  SetScreenLine(*notice, 1, " ");
  SetScreenLine(*notice, 2,
                Format("%s %s is too small.", w_.capNounRef.c_str(),
                       ShortenFormatName(ctx_, w_.taggedName, 76 - static_cast<int>(measure.size())).c_str()));
  SetScreenLine(*notice, 3, Format("It can not be formatted for %s samplers.", familyName_.c_str()));
  SetScreenLine(*notice, 4, Format("Please select another (larger) %s.", w_.mediumNoun.c_str()));
  SetScreenLine(*notice, 5, "Press any key to continue...");
  ShowWarningPrompt(ctx_, notice);
  current_ = PopEventObject(ctx_, notice, depth_);
  out_.shown = 1;
  // Ends like going back, so the caller can let the user pick another target.
  st_ = 0;
}

// One pass of the choice: the line preselected, the list where the user
// chooses, another size typed and the fit warned about; false ends the loop.
bool FormatSizeChoice::RunPass() {
  bool show = false;
  const int pre = PreselectLine(show);
  firstPass_ = false;
  if (automatic_ == 1 && pre < 0) return false; // nothing fits: no choice
  // Pushed even when the list is not shown, because the pick is read from the marks on its lines
  // in every case.
  EventObject* screen = PushEventObject(ctx_, current_, depth_, kFormatChoiceScreen);
  std::vector<ScreenLine> groups;
  FillChoiceScreen(screen, pre, groups);
  if (show && automatic_ == 0) ShowSizeChoice(screen, groups);
  // Has to be read before the screen is popped.
  int picked = -1;
  if (r_.ok() && st_ == 1)
    for (int k = 0; k < count_ && picked < 0; ++k)
      if (screen->lines[static_cast<std::size_t>(k)].selected == 1) picked = k;
  current_ = PopEventObject(ctx_, screen, depth_);
  if (!r_.ok() || st_ != 1) return false;
  if (picked < 0) return false; // no choice
  previous_ = picked;
  // A reference, so a typed size stored by TakeTypedSize is also what AcceptFit checks below.
  FormatSizeCandidate& c = lines_[static_cast<std::size_t>(picked)];
  if (c.sizeCode == anotherCode_ && automatic_ == 0) {
    const int typed = TakeTypedSize(c);
    if (typed != 1) return typed == 0;
  }
  return AcceptFit(c, picked, show);
}

// The line marked at first: the recommended or best fitting size, or on a
// later pass the one chosen before. show says whether the list is shown.
int FormatSizeChoice::PreselectLine(bool& show) {
  bool tooSmall = false;
  for (const FormatSizeCandidate& c : lines_)
    if (c.fit == 1) tooSmall = true;
  int pre = -1;
  show = false;
  if (automatic_ == 1) {
    for (int k = 0; k < count_ && pre < 0; ++k)
      if (lines_[static_cast<std::size_t>(k)].sizeCode == recommendedCode_) pre = k;
    if (pre < 0) {
      std::int64_t best = -1;
      for (int k = 0; k < count_; ++k) {
        const FormatSizeCandidate& c = lines_[static_cast<std::size_t>(k)];
        // Finds the largest model that fits: with 100 million usable bytes and models of 40, 90
        // and 120 million it takes the 90. Among equal sizes the later one wins.
        if (c.sizeCode < 1000 && c.formattedSize <= usable_ && c.formattedSize >= best) {
          best = c.formattedSize;
          pre = k;
        }
      }
    }
  } else if (tooSmall || count_ >= 2) {
    show = true;
    // A later pass happens only after a line was picked, so previous_ is valid here.
    if (!firstPass_) pre = previous_;
    else {
      for (int k = 0; k < count_ && pre < 0; ++k)
        if (lines_[static_cast<std::size_t>(k)].sizeCode == recommendedCode_) pre = k;
      for (int k = 0; k < count_ && pre < 0; ++k)
        if (lines_[static_cast<std::size_t>(k)].sizeCode == anotherCode_) pre = k;
      if (pre < 0) pre = count_ - 1;
    }
  } else {
    pre = 0;
  }
  return pre;
}

void FormatSizeChoice::FillChoiceScreen(EventObject* screen, int pre, std::vector<ScreenLine>& groups) {
  // Finds the smallest gap the labels leave in their 7 columns and indents the typed size line by
  // it: "800KB" and "1440KB" give 1. The value 79 marks that no label was seen. Lengths are capped
  // at 7 because 7 - len is unsigned and would wrap.
  std::size_t padding = 79;
  for (const FormatSizeCandidate& c : lines_)
    if (c.sizeCode != anotherCode_) {
      const std::size_t len = std::min<std::size_t>(c.sizeLabel.size(), 7);
      padding = std::min(padding, 7 - len);
    }
  if (padding == 79) padding = 0;
  for (int k = 0; k < count_; ++k) {
    const FormatSizeCandidate& c = lines_[static_cast<std::size_t>(k)];
    std::string text;
    if (c.sizeCode == anotherCode_) {
      text = std::string(padding, ' ') + "Specify another size";
    } else {
      text = FitTextToWidth(ctx_, c.sizeLabel.substr(0, 7), 7, 0, 2) + SizeNote(c, kind_, recommendedCode_);
      if (c.fit == 1) {
        const std::string note = Format("(%s is too small)", w_.capMediumNoun.c_str());
        // Moves the remark to the right edge at 56 characters: 30 characters of text and a remark
        // of 19 get 7 blanks between them. Where there is no room it follows directly and the line
        // is cut.
        if (text.size() + note.size() < 56) text += std::string(56 - text.size() - note.size(), ' ');
        text += note;
        if (text.size() > 56) text.resize(56);
      }
    }
    SetScreenLine(*screen, k + 1, text);
    ScreenLine& line = screen->lines[static_cast<std::size_t>(k)];
    line.number = k + 1;
    line.ownerType = kFormatChoiceScreen;
    line.lineNumber = k + 1;
    line.selected = k == pre ? 1 : 0;
    groups.push_back(FormatGroupLine(k + 1, "0", "1", c.position));
  }
  // Must agree with the marks set above, which leave no line marked when pre is -1.
  screen->selectedCount = pre >= 0 ? 1 : 0;
  screen->columnCount = 0;
}

void FormatSizeChoice::ShowSizeChoice(EventObject* screen, std::vector<ScreenLine>& groups) {
  std::string title =
      Format("SELECT THE SIZE THAT THE %s %s SHOULD BE FORMATTED TO", titleSampler_.c_str(), label_.c_str());
  if (title.size() > 79)
    title = Format("SELECT THE SIZE THAT THE %s %s\nSHOULD BE FORMATTED TO", titleSampler_.c_str(), label_.c_str());
  title = UpperCaseCopy(title);
  const std::string prompt = "-";
  out_.shown = 1;
  r_ = ShowChoiceMenu(ctx_, screen,
                      {.title = &title,
                       .singleChoice = 1,
                       .layout = 0,
                       .prompt = &prompt,
                       .selectionMode = kSelectByKinds,
                       .lineStyle = 3},
                      &groups);
  if (!r_.ok()) {
    st_ = 2;
  } else if (screen->key == 'Z') {
    st_ = 0;
  }
}

// Another size typed for the picked line: 1 taken, 0 left (the list comes
// back), 2 the loop ends.
int FormatSizeChoice::TakeTypedSize(FormatSizeCandidate& c) {
  const SizeLimitsOfSampler& s = samplers_[static_cast<std::size_t>(q_.samplerIndex)];
  std::int64_t typed = 0;
  int entry = 1;
  // The line's current medium size is the suggestion. After an earlier entry that is the size
  // typed before, as the line was overwritten with it.
  current_ = EnterFormatSize(ctx_, current_, depth_, w_, s.limits.fallback, c.mediumSize, s.limits.minimum,
                             s.limits.maximum, &typed, &entry);
  out_.shown = 1;
  if (entry == 2) {
    st_ = 2;
    shownFailure_ = true;
    return 2;
  }
  if (entry == 0) return 0;
  FormatSizeCandidate typedLine;
  // Measured again, because the generator may settle on another size than the one typed, and the
  // fit has to be judged on that.
  r_ = DescribeFormatSize(ctx_, imageType_, generation_, anotherCode_, usable_, typed, &typedLine);
  if (!r_.ok()) return 2;
  // A newly described candidate has no position; without this copy the line would lose its place
  // in the group when the list is drawn again.
  typedLine.position = c.position;
  c = typedLine;
  return 1;
}

// A size that fits, or one the user accepts after the warning; true while
// the list is to come back.
bool FormatSizeChoice::AcceptFit(const FormatSizeCandidate& c, int picked, bool show) {
  // An automatic choice takes the size without a warning, as there is nobody to answer it.
  if (c.fit == 0 || automatic_ == 1) {
    chosenLine_ = picked;
    return false;
  }
  int warned = 1;
  PhysicalFormatCheck check;
  check.verdict = c.fit;
  check.requestedSize = static_cast<std::uint64_t>(c.formattedSize);
  check.target = q_.target;
  check.physicalSize = usable_;
  const SizeLimitsOfSampler& s = samplers_[static_cast<std::size_t>(q_.samplerIndex)];
  // The check holds bare pointers into samplers_ and label_, which stay unchanged during the call
  // below.
  check.samplerName = s.name.c_str();
  check.targetNoun = label_.c_str();
  current_ = WarnPhysicalFormat(ctx_, current_, depth_, check, &warned);
  out_.shown = 1;
  if (warned == 1) {
    chosenLine_ = picked;
    return false;
  }
  if (warned == 2) {
    st_ = 2;
    shownFailure_ = true;
    return false;
  }
  // The user declined the warning. Without a list there is nothing to return to, so this counts as
  // going back from the whole size choice.
  if (!show) {
    st_ = 0;
    return false;
  }
  return true;
}

} // namespace

// The choice object lives for this one call and refers to the request without copying it. The
// answer is written on every outcome, so the status has to be checked before the size in it is
// used.
EventObject* ChooseFormatSize(CallContext& ctx, EventObject* current, int* depth, const FormatSizeRequest& request,
                              FormatSizeAnswer* answer, int* status) {
  FormatSizeChoice choice(ctx, current, depth, request);
  return choice.Run(answer, status);
}

} // namespace qorv
