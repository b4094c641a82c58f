/*
 * Runs the dialog that edits one physical configuration of the Emulator II, or assigns a given
 * medium to it without showing the menu. EditPhysicalConfiguration works on a local copy: each
 * pass builds the page lines from it, collects the ids of the marked lines and hands them to
 * helpers that change the copy. The helpers report through actionState, which rules the current
 * pass, and through a shared CeProgress, which rules the whole dialog. The caller's configuration
 * and default roles are written at the end, after ValidatePhysicalConfiguration has accepted the
 * copy.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/physical_formats.h"
#include "prefs/preference_tables.h"
#include "prefscreens/emu2/emu2_config_screens.h"
#include "prefscreens/physical_format_screens.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kCePageType = kScreenPage;

std::string CeSuffix(const std::string& name) { return name.empty() ? std::string() : Format(" (%s)", name.c_str()); }

// The width is what a line has left after other text, so it can be zero or negative; the result is
// then empty.
std::string CeShorten(CallContext& ctx, const std::string& name, int width) {
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, name, width);
}

// The id selects the action in EditPhysicalConfiguration: 0 to 6 are actions, 7 and above plain
// text. In BuildCeLines kind 4 is a group of one line, kinds 1, 0 and 2 are the first, inner and
// last line of a larger group, and 3 is text whose mark is ignored.
struct CeLine {
  int id = 7;
  std::string text;
  int kind = 3;
  int group = 1;
  int flag = 0;
};

// Identifiers of the configurations that hold the three default roles, not yes-or-no flags; one
// configuration may hold several. The member order matters, because the struct is filled by
// position, from the current defaults and from the answers in CeAskChoice.
struct CeDefaults {
  int hdos = 0;
  int d23 = 1;
  int d46 = 0;
};

std::string CeSummary(CallContext& ctx, const std::string& label, const std::string& value) {
  return FitTextToWidth(ctx, label, 35, 0, 1) + FitTextToWidth(ctx, value, 30, 0, 2);
}

// The position in the result becomes the screen line, while the id stays the same across the
// layouts, so actions must be found by id: id 6 is the seventh line in layout 0 but the first in
// layout 1.
std::vector<CeLine> BuildCeLines(CallContext& ctx, const PhysicalConfiguration& c, const CeDefaults& d,
                                 const std::string& samplerLong) {
  std::vector<CeLine> out;
  // Type 1 offers nothing but the choice as default, type -1 the other actions without that
  // choice, and further types are treated as 0 and get the full list.
  const int layout = c.type == 1 ? 1 : c.type == -1 ? -1 : 0;
  if (layout != 1) {
    out.push_back({0, "Copy Configuration from an existing Configuration", 4, 1, 0});
    out.push_back({1, Format("Import Configuration from %s Disk/File", samplerLong.c_str()), 4, 2, 0});
    out.push_back({2, "Initialize/Reset Configuration", 4, 3, 0});
    out.push_back({3, "Change Physical Format for this Configuration", 1, 4, 1});
    out.push_back({4, "Change Name of this Configuration", 0, 4, 1});
    // The last line of group 4 carries kind 2. Layout -1 has no default line, so this line closes
    // the group; in layout 0 it is an inner line and the next one closes it.
    out.push_back({5, c.enabled == 1 ? "Disable this Configuration" : "Enable this Configuration", layout == -1 ? 2 : 0,
                   4, 1});
    if (layout == 0) out.push_back({6, "Set this Configuration as Default", 2, 4, 1});
  } else {
    out.push_back({6, "Set this Configuration as Default", 4, 1, 0});
  }
  const int textGroup = layout == 1 ? 2 : 5;
  auto text = [&](int id, const std::string& t) { out.push_back({id, t, 3, textGroup, 0}); };
  text(7, "");
  const PhysicalFormat& f = c.format;
  const bool on = f.enabled == 1;
  const std::string geometry = Format("%dx%dx%dx%d", f.cylinders, f.tracks, f.sectors, f.sectorSize);
  // Bytes left on the raw track after the header and the sectors. A raw track of 6250 with a
  // header of 100 and 10 sectors of 600 leaves 150, and the text below reads 100+10x600+150.
  // Sectors that need more than the track give 0, not a negative number.
  const int rest = std::max(0, f.rawTrackSize - f.rawTrackHeaderSize - f.sectors * f.rawSectorSize);
  const std::string raw = Format("%d+%dx%d+%d", f.rawTrackHeaderSize, f.sectors, f.rawSectorSize, rest);
  // Common width for right-aligning the size and raw track texts. The placeholder is measured
  // without its parentheses, 15 characters; the w + 2 used below makes room for them, 17 in all.
  const int w = on ? static_cast<int>(std::max(geometry.size(), raw.size())) : static_cast<int>(std::string("no phys. format").size());
  // The factors are converted before multiplying, so the product is unsigned 32-bit; 80x2x9x512
  // gives 737280. A disabled format counts as 0 bytes whatever its fields hold.
  const std::uint32_t bytes = on ? static_cast<std::uint32_t>(f.cylinders) * static_cast<std::uint32_t>(f.tracks) *
                                       static_cast<std::uint32_t>(f.sectors) * static_cast<std::uint32_t>(f.sectorSize)
                                 : 0;
  const std::string name = c.name.empty() ? "(no name)" : c.name;
  text(8, CeSummary(ctx, "Name and Status:", Format(c.enabled == 1 ? "%s, ENABLED" : "%s ,DISABLED", name.c_str())));
  text(9, CeSummary(ctx, "Default for copying HDOS to floppy:", d.hdos == c.identifier ? "YES" : "NO"));
  text(10, CeSummary(ctx, "Default for formatting HD/HD image:",
                     Format("%s, %s", d.d23 == c.identifier ? "23 BANKS: YES" : "23 BANKS: NO",
                            d.d46 == c.identifier ? "46 BANKS: YES" : "46 BANKS: NO")));
  text(11, CeSummary(ctx, "Physical Format Settings:", ""));
  const std::string formatName = f.name.empty() ? "(no name)" : f.name;
  text(12, CeSummary(ctx, "  Name and Status:", Format(on ? "%s, ENABLED" : "%s, DISABLED", formatName.c_str())));
  text(13, CeSummary(ctx, "  Origin:", c.formatSource == 0 ? "from physical format list" : "specific for this config"));
  text(14, CeSummary(ctx, "  Size:",
                     FitTextToWidth(ctx, FormatSizeText(ctx, 1, 1, 0, bytes, 0), 7, 0, 1) + " " +
                         RightAligned(ctx, on ? geometry : "(no phys. format)", w + 2)));
  const std::string track = on ? Format("%d:1, %s", f.interleave, FitTextToWidth(ctx, Format("%d", f.rawTrackSize), 7, 0, 1).c_str())
                               : Format("N/A, %s", FitTextToWidth(ctx, "0", 7, 0, 1).c_str());
  text(15, CeSummary(ctx, "  Interleave and Raw Track Size:",
                     track + " " + RightAligned(ctx, on ? raw : "(no phys. format)", w + 2)));
  text(16, CeSummary(ctx, "Number of Errors (Error Log):", Format("%d", c.errorCount)));
  text(17, CeSummary(ctx, "Number of Errors (Additional Cyl*):",
                     c.additionalCylinder == 1 ? Format("%d", c.errorSectorCount) : "N/A"));
  // The single entries need an enabled format, because the defect address is computed from it; the
  // two counts above are shown regardless.
  if (on) {
    for (int i = 0; i < c.errorCount && i < kErrorLogSlots; ++i) {
      const ErrorLogEntry& e = c.errorLog[static_cast<std::size_t>(i)];
      std::int64_t address = 0;
      // The address is not shown, it serves as a test: cylinder, head and byte are printed only if
      // the computation succeeded, the entry's first field is 1 and the address fits in 32
      // unsigned bits.
      const ResultRecord r = ComputeDefectAddress(ctx, 2, f, c.errorLog, c.errorCount, i, &address);
      std::string value = "(can't be determined)";
      if (r.ok() && e[0] == 1 && address >= 0 && address < (std::int64_t{1} << 32))
        value = Format("CYL:%s HEAD:%d BYTE:%s", FormatZeroPaddedNumber(ctx, e[1], 3).c_str(), e[2],
                       FormatZeroPaddedNumber(ctx, e[3], 5).c_str());
      text(18 + i, CeSummary(ctx, Format("  Error Log: Error #%d:", i + 1), value));
    }
    if (c.additionalCylinder == 1)
      for (int j = 0; j < c.errorSectorCount && j < kErrorLogSlots; ++j)
        text(18 + c.errorCount + j, CeSummary(ctx, Format("  Additional Cyl: Error #%d:", j + 1),
                                              Format("%u", c.errorSectors[static_cast<std::size_t>(j)])));
  }
  return out;
}

// A yes-or-no prompt; true for yes.
bool CeAsk(CallContext& ctx, int* depth, const std::vector<std::string>& lines) {
  TemporaryScreen q(ctx, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  ConfirmYesNo(ctx, q.get());
  // Yes arrives as 'D', not as the letter the prompt names. The key must be read before q goes out
  // of scope.
  return q->key == 'D';
}

// The editor's outcome so far: state -1 while it goes on, 3 for a failure
// still to show.
struct CeProgress {
  // A helper that sets state to 3 must also store the failure, since that record is shown at the
  // end. A failure reported through actionState alone ends the dialog without a result screen from
  // the editor.
  bool shown = false;
  int state = -1;
  ResultRecord failure = InitResultRecord();
};

// Takes over the contents of another configuration, keeping this one's place
// (and its name unless the user wants the other's).
EventObject* CeCopyOtherConfiguration(CallContext& ctx, EventObject* current, int* depth, int* bankCount,
                                      PhysicalConfiguration& work, CeProgress& p, int& actionState) {
  bool& shown = p.shown;
  ResultRecord& failure = p.failure;
  int& state = p.state;
  PhysicalConfigurationListOutcome listed;
  FlowOutcome st = FlowOutcome::Cancelled;
  current = ShowPhysicalConfigurationList(
      ctx, current, depth, {.mode = 2, .noUpdate = 1, .bankCount = bankCount, .sourceConfiguration = &work}, &listed,
      &st);
  const int chosen = listed.chosen;
  if (listed.shown == 1) shown = true;
  if (st == FlowOutcome::Failed) {
    actionState = 2;
    return current;
  }
  // A cancel, this configuration itself or a negative number leaves the copy unchanged;
  // actionState stays 1, so the page comes back.
  if (st != FlowOutcome::Done || chosen == work.identifier || chosen < 0) return current;
  PhysicalConfiguration source;
  bool found = false;
  // The list returns an identifier, not a position, so the six entries are searched for it. A read
  // error ends the whole dialog.
  for (int s = 0; s < 6 && !found; ++s) {
    PhysicalConfiguration c;
    const ResultRecord r = GetPhysicalConfig(ctx, s, &c);
    if (!r.ok()) {
      failure = r;
      actionState = 2;
      state = 3;
      break;
    }
    if (c.identifier == chosen) {
      source = c;
      found = true;
    }
  }
  if (!found) return current;
  shown = true;
  // A disabled configuration is overwritten without this question. On a no the copy is still
  // untouched.
  if (work.enabled == 1 &&
      !CeAsk(ctx, depth,
             {"Are you sure you want to replace the contents of",
              work.name.empty() ? Format("the current physical configuration %d ?", work.identifier + 1)
                                : Format("the current physical configuration %d %s ?", work.identifier + 1, work.name.c_str()),
              " ", "Press [Y]es to replace the current configuration's data,", "or any other key to continue..."}))
    return current;
  bool takeName = false;
  if (!work.name.empty() && work.name != source.name)
    takeName = CeAsk(ctx, depth,
                     {Format("Should the current configuration name [%s]", work.name.c_str()),
                      Format("be replaced by [%s] ?", source.name.c_str()), " ",
                      "Press [Y]es to replace the configuration name,", "or any other key to continue..."});
  // Status and format come from the source too. Identifier and type must be put back: the default
  // roles are compared with the identifier, and the type decides which lines BuildCeLines offers.
  const PhysicalConfiguration before = work;
  work = source;
  work.identifier = before.identifier;
  work.type = before.type;
  if (!takeName) work.name = before.name;
  return current;
}

// Imports from a medium of the chosen kind (or, when assigning, the given one).
EventObject* CeImportConfiguration(CallContext& ctx, EventObject* current, int* depth, int assign,
                                   const LocationRecord* medium, PhysicalConfiguration& work, int& importMode,
                                   bool& imported, CeProgress& p, int& actionState) {
  bool& shown = p.shown;
  // Without assigning, a cancelled import leads back to the choice of the mode, and a cancel there
  // leaves the loop. When assigning there is no mode to choose, and each outcome ends the loop on
  // the first turn.
  for (;;) {
    if (assign == 0) {
      ConfigChoiceValues mode{.value1 = importMode};
      FlowOutcome st = FlowOutcome::Cancelled;
      current = ShowConfigurationChoice(ctx, current, depth, 4, 1, &work, &mode, &st);
      shown = true;
      if (st == FlowOutcome::Failed) actionState = 2;
      if (st != FlowOutcome::Done) break;
      importMode = mode.value1;
      // The mode is kept at once, even if the import is cancelled afterwards; the editor starts
      // from this preference the next time it opens.
      Prefs().PhysicalConfigCount = mode.value1;
    }
    PhysicalConfiguration copy = work;
    int importShown = 0;
    FlowOutcome st = FlowOutcome::Cancelled;
    current = ImportPhysicalConfiguration(ctx, current, depth, importMode, assign, medium, &copy, &importShown, &st);
    if (importShown == 1) shown = true;
    if (st == FlowOutcome::Failed) {
      actionState = 2;
      break;
    }
    if (st == FlowOutcome::Done) {
      work = copy;
      // When assigning, this makes the editor's next pass validate and finish instead of importing
      // again.
      imported = true;
      break;
    }
    if (assign == 1) {
      // Ends the editor with state 0, so the caller's configuration stays as it was.
      actionState = 0;
      break;
    }
  }
  return current;
}

// A predefined format, one of the configuration's own, or the format reset.
EventObject* CeChooseFormat(CallContext& ctx, EventObject* current, int* depth, int* bankCount,
                            PhysicalConfiguration& work, CeProgress& p, int& actionState) {
  bool& shown = p.shown;
  ResultRecord& failure = p.failure;
  int& state = p.state;
  // The loop repeats only while back is set, that is when a sub-dialog was cancelled or gave no
  // enabled format; the user then chooses the origin again.
  for (;;) {
    ConfigChoiceValues choice{.value1 = work.formatSource};
    FlowOutcome st = FlowOutcome::Cancelled;
    current = ShowConfigurationChoice(ctx, current, depth, 2, 0, &work, &choice, &st);
    const int origin = choice.value1;
    shown = true;
    if (st == FlowOutcome::Failed) actionState = 2;
    if (st != FlowOutcome::Done) break;
    bool back = false;
    // Both origins pick from the format list. Origin 0 stays a format of the list, with
    // formatSource 0; origin 2 takes it over as the configuration's own, with formatSource 1.
    if (origin == 0 || origin == 2) {
      int slot = -1;
      FlowOutcome listStatus = FlowOutcome::Cancelled;
      current = ShowPhysicalFormatList(ctx, current, depth, 4, bankCount, work.formatSource == 0 ? work.formatNumber : -1,
                                       &work, &slot, &listStatus);
      if (listStatus == FlowOutcome::Failed) {
        actionState = 2;
        break;
      }
      if (listStatus != FlowOutcome::Done) back = true;
      else {
        PhysicalFormat f;
        const ResultRecord r = GetPhysicalFormat(ctx, slot, &f);
        if (!r.ok()) {
          failure = r;
          actionState = 2;
          state = 3;
          break;
        }
        work.format = f;
        work.formatNumber = slot;
        work.formatSource = origin == 0 ? 0 : 1;
      }
    } else if (origin == 1) {
      // The edit runs on a copy, and work.format changes only after Done with an enabled format. A
      // format left disabled leads back to the origin question.
      PhysicalFormat own = work.format;
      own.identifier = -1;
      own.type = -1;
      FlowOutcome editStatus = FlowOutcome::Cancelled;
      current = EditPhysicalFormat(ctx, current, depth, &own, work.identifier, &work, nullptr, nullptr, &editStatus);
      if (editStatus == FlowOutcome::Failed) {
        actionState = 2;
        break;
      }
      if (editStatus == FlowOutcome::Done && own.enabled == 1) {
        work.format = own;
        work.formatSource = 1;
        work.formatNumber = 0;
      } else {
        back = true;
      }
    } else {
      ConfigChoiceValues yes;
      FlowOutcome resetStatus = FlowOutcome::Cancelled;
      current = ShowConfigurationChoice(ctx, current, depth, 6, 0, &work, &yes, &resetStatus);
      if (resetStatus == FlowOutcome::Failed) {
        actionState = 2;
        break;
      }
      // An answer other than 1 keeps the format and still leaves the loop; a cancel goes back.
      if (resetStatus != FlowOutcome::Done) back = true;
      else if (yes.value1 == 1) InitPhysicalFormat(ctx, -1, &work.format);
    }
    if (!back) break;
  }
  return current;
}

// The page of the configuration's lines; when assigning, the import line is
// marked.
EventObject* CePushPage(CallContext& ctx, EventObject* current, int* depth, int assign, const std::vector<CeLine>& lines,
                        std::vector<ScreenLine>& layout) {
  EventObject* page = PushEventObject(ctx, current, depth, kCePageType);
  // Entry i goes to screen line i + 1, to page->lines[i] and to one entry of layout. The three
  // must stay in step, because the editor matches marks to ids by this index.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SetScreenLine(*page, static_cast<int>(i) + 1, lines[i].text.empty() ? " " : lines[i].text);
    ScreenLine kind = NewScreenLine();
    kind.selected = static_cast<char>(lines[i].kind);
    kind.columns[0] = Format("%d", lines[i].group);
    kind.columns[1] = Format("%d", lines[i].flag);
    kind.columns[2] = Format("%d", lines[i].flag);
    layout.push_back(kind);
    // The mark stands in for the user's choice, since no menu is shown when assigning.
    if (assign == 1 && lines[i].id == 1) page->lines[i].selected = 1;
  }
  page->selectedCount = assign == 1 ? 1 : 0;
  return page;
}

// Why the configuration cannot be left as it is.
void CeShowInvalidNotice(CallContext& ctx, int* depth, int assign, const PhysicalConfiguration& work,
                         const DetailTextRecord& mediumTexts, const std::string& fieldText,
                         const std::string& reasonText) {
  TemporaryScreen notice(ctx, depth, kPromptScreenType);
  int n = 0;
  SetScreenLine(*notice, ++n, Format("The %s parameter value of physical configuration %s", fieldText.c_str(),
                                     Format("%d", work.identifier + 1).c_str()));
  SetScreenLine(*notice, ++n, Format("is %s", reasonText.c_str()));
  SetScreenLine(*notice, ++n, " ");
  if (assign == 0) {
    SetScreenLine(*notice, ++n, "Please correct the parameter value. Press any key...");
  } else {
    const std::string head = Format("The physical configuration of %s ", mediumTexts.noun.c_str());
    // The name gets what is left of 79 columns. With the noun "HD image" the head takes 39, so 40
    // remain.
    const std::string name = CeShorten(ctx, mediumTexts.name, 79 - static_cast<int>(head.size()));
    SetScreenLine(*notice, ++n, head + name);
    SetScreenLine(*notice, ++n,
                  Format("could not be assigned to configuration %d. Press any key...", work.identifier + 1));
  }
  ShowWarningPrompt(ctx, notice.get());
}

// The configuration back to its initial state; the defaults that named it go
// back to the built-in ones.
void CeResetConfiguration(CallContext& ctx, PhysicalConfiguration& work, CeDefaults& d) {
  // The roles are compared before InitPhysicalConfiguration rewrites the copy. A role held by
  // another configuration is not touched.
  if (d.hdos == work.identifier) d.hdos = BuiltInHdosCopyConfig;
  if (d.d23 == work.identifier) d.d23 = BuiltInConfig23Banks;
  if (d.d46 == work.identifier) d.d46 = BuiltInConfig46Banks;
  InitPhysicalConfiguration(ctx, work.identifier, &work);
}

// The editor's three questions: line 2 whether to reset the configuration,
// line 5 whether it is enabled, line 6 the default roles; the answer is
// applied, and a cancel (status 2) ends the marked lines.
EventObject* CeAskChoice(CallContext& ctx, EventObject* current, int* depth, int line, PhysicalConfiguration& work,
                         CeDefaults& d, bool& shown, int& actionState) {
  const int question = line == 2 ? 3 : line == 5 ? 0 : 1;
  ConfigChoiceValues values;
  if (line == 5) values.value1 = work.enabled;
  FlowOutcome st = FlowOutcome::Cancelled;
  current = ShowConfigurationChoice(ctx, current, depth, question, 0, &work, &values, &st);
  shown = true;
  // Only a failure stops the remaining marked lines. A cancel returns with work and d unchanged,
  // and the next marked line is still handled.
  if (st == FlowOutcome::Failed) actionState = 2;
  if (st != FlowOutcome::Done) return current;
  if (line == 2 && values.value1 == 1) CeResetConfiguration(ctx, work, d);
  else if (line == 5) work.enabled = values.value1;
  else if (line == 6) d = {values.value1, values.value2, values.value3};
  return current;
}

} // namespace

// State is -1 while the dialog goes on, 0 when it is left, 1 when accepted, 2 when failed and 3
// when a failure must still be shown. With assign 1 the first pass runs the preset import line,
// and after a successful import the second goes straight to validation. The returned event object
// replaces the caller's current one.
EventObject* EditPhysicalConfiguration(CallContext& ctx, EventObject* current, int* depth, int assign,
                                       const LocationRecord* medium, int* bankCount, PhysicalConfiguration* config,
                                       const ConfigEditorOut& out) {
  CeProgress progress;
  bool& shown = progress.shown;
  int& state = progress.state;
  ResultRecord& failure = progress.failure;
  CeDefaults d{DefaultHdosCopyConfig(), DefaultConfig23Banks(), DefaultConfig46Banks()};
  int importMode = Prefs().PhysicalConfigCount;
  DetailTextRecord mediumTexts;
  // An assignment needs a medium whose image type maps to an import mode. Either error is only
  // stored here; it keeps the loop from running and is shown after it.
  if (assign == 1) {
    if (medium == nullptr) {
      failure = MakeResult(2434, 'F', "Internal error. Input image is missing. QORV can not continue");
    } else {
      const int source = EmuIIConfigSourceIndex(medium->imageType);
      if (source >= 0)
        importMode = source;
      else
        failure = MakeResult(2435, 'F',
                             Format("Internal error. Wrong image type, image can't be assigned to a physical configuration. Reasoncode is %d. QORV can not continue",
                                    medium->imageType.value()));
      DescribeLocation(ctx, *medium, &mediumTexts);
    }
  }
  // Without a configuration there is nothing to edit, which counts as done. A failure found above
  // is let through so that it gets shown, with an empty configuration standing in for the null
  // one.
  if (failure.ok() && config == nullptr) {
    if (out.status != nullptr) *out.status = FlowOutcome::Done;
    if (out.shown != nullptr) *out.shown = 0;
    return current;
  }
  PhysicalConfiguration work = config != nullptr ? *config : PhysicalConfiguration{};
  std::string samplerLong, hd, img;
  if (failure.ok())
    failure = GetSamplerTypeName(ctx, kSamplerEmulatorII,
                                 {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}}, nullptr,
                                 &samplerLong, nullptr);
  if (failure.ok()) failure = GetObjectKindNameEx(ctx, 4, kLongName, kAsWritten, kKeepPunctuation, 0, hd);
  if (failure.ok()) failure = GetObjectKindNameEx(ctx, 2, kLongName, kAsWritten, kKeepPunctuation, 0, img);
  if (!failure.ok()) state = 3; // shown at the end
  const std::string kinds = Format("%ss or %s files", hd.c_str(), img.c_str());
  bool imported = false;

  while (state == -1) {
    const std::vector<CeLine> lines = BuildCeLines(ctx, work, d, samplerLong);
    const std::string title =
        Format("DEFINE PHYSICAL CONFIGURATION %d%s%s", work.identifier + 1, CeSuffix(work.name).c_str(),
               UpperCaseCopy(Format("\nFOR %s %s", samplerLong.c_str(), kinds.c_str())).c_str());
    std::vector<ScreenLine> layout;
    EventObject* page = CePushPage(ctx, current, depth, assign, lines, layout);
    char key = 'D';
    if (assign == 0) {
      const ResultRecord r = ShowChoiceMenu(
          ctx, page, {.title = &title, .singleChoice = 0, .layout = 3, .selectionMode = kSelectByKinds}, &layout);
      shown = true;
      key = page->key;
      if (!r.ok()) {
        failure = r;
        current = PopEventObject(ctx, page, depth);
        state = 3;
        break;
      }
    } else {
      key = imported ? 'Z' : 'D';
    }
    std::vector<int> marked;
    // The marks live in the page, so they are read before it is popped. Ids are kept rather than
    // positions, as those depend on the layout.
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (page->lines[i].selected == 1 && lines[i].kind != 3) marked.push_back(lines[i].id);
    current = PopEventObject(ctx, page, depth);

    // 'Z' asks to finish: the copy is validated, and lines marked on this page are not carried
    // out.
    if (key == 'Z') {
      int field = 0;
      std::string fieldText, reasonText;
      if (ValidatePhysicalConfiguration(ctx, work, d.hdos, d.d23, d.d46, &field, &fieldText, &reasonText) == 1) {
        state = 1;
        break;
      }
      shown = true;
      CeShowInvalidNotice(ctx, depth, assign, work, mediumTexts, fieldText, reasonText);
      // An assignment offers no page for correcting the value, so it ends as failed, and continue
      // leaves the loop through its condition. Otherwise the page is shown again.
      if (assign == 1) state = 2;
      continue;
    }

    // 1 goes on, 2 skips the remaining lines and ends the dialog as failed, 0 ends it as left.
    // Marked lines run from top to bottom, each on the result of the one before.
    int actionState = 1;
    for (const int id : marked) {
      if (actionState == 2) break;
      switch (id) {
      case 0:
        current = CeCopyOtherConfiguration(ctx, current, depth, bankCount, work, progress, actionState);
        break;
      case 1:
        current = CeImportConfiguration(ctx, current, depth, assign, medium, work, importMode, imported, progress,
                                        actionState);
        break;
      case 2:
      case 5:
      case 6:
        current = CeAskChoice(ctx, current, depth, id, work, d, shown, actionState);
        break;
      case 3:
        current = CeChooseFormat(ctx, current, depth, bankCount, work, progress, actionState);
        break;
      case 4: {
        FlowOutcome st = FlowOutcome::Cancelled;
        current = EnterConfigurationName(ctx, current, depth, 0, &work, &st);
        shown = true;
        break;
      }
      default: break;
      }
    }
    // Must come before the next test: a helper that sets state 3 also sets actionState 2, which
    // would overwrite the 3 and lose the message.
    if (state == 3) break;
    if (actionState == 2) state = 2;
    else if (actionState == 0) state = 0;
  }

  if (state == 3) {
    current = ShowResultScreen(ctx, failure, current, 0, depth);
    shown = true;
    state = 2;
  }
  // The configuration and the three roles are written here and nowhere else, so another end leaves
  // them as they were.
  if (state == 1 && config != nullptr) {
    *config = work;
    if (out.hdosCopyDefault != nullptr) *out.hdosCopyDefault = d.hdos;
    if (out.default23Banks != nullptr) *out.default23Banks = d.d23;
    if (out.default46Banks != nullptr) *out.default46Banks = d.d46;
  }
  if (out.status != nullptr) *out.status = FlowOutcomeOf(state); // the editor's own word ends as 0..2
  if (out.shown != nullptr) *out.shown = shown ? 1 : 0;
  return current;
}

} // namespace qorv
