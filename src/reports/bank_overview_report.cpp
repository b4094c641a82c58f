/*
 * Builds an overview report of the banks selected on a list screen, with the presets, sounds or
 * sequences each one holds. Control runs one way: check the selection, settle which sampler codes
 * and disks count, derive names and widths, ask for a file name and label, load the banks, write
 * the file, show the result. OverviewRun carries the state between these steps, and its
 * OverviewEntryRequest is the part the counting and filling functions see. Codes must be settled
 * before the columns are prepared, and the columns before entries are filled, because entries take
 * widths and first number from there.
 */
#include "reports/bank_overview_report.h"

#include <algorithm>
#include <cctype>

#include "base/format.h"
#include "base/progress_sink.h"
#include "browse/file_name_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/location_text.h"
#include "prefs/extension_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "records/emu3/emu3_records.h"
#include "records/emu3/emu3_view_data.h"
#include "records/file_name_request.h"
#include "records/sf2/sf2_records.h"
#include "samplers/emax/bank_parameters.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sf2/sf2_parser.h"
#include "samplers/sp12/sp12_load.h"
#include "samplers/sp12/sp12_names.h"
#include "samplers/sp12/sp12_records.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/line_editor.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_descriptors.h"
#include "screen/temporary_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr int kSf2FileScreen = kScreenSoundFontFileOverview;
constexpr int kSp12SoundScreen = kScreenSp12SoundBankFileOverview;
constexpr int kSp12SequenceScreen = kScreenSp12SequenceFileOverview;
constexpr int kChoiceScreenType = 84;
constexpr int kOverviewTextScreenType = kScreenPage;
constexpr int kOverviewLabelMax = 40;
constexpr int kOverviewMaxCodes = 30;
constexpr int kSf2Code = 7;
constexpr int kSp12Code = 8;

// The list screens the report works on.
constexpr std::int32_t kOverviewReportScreens[] = {65,  66,  67,  69,  75,  137, 218, 220, 221, 222,
                                                   223, 273, 274, 282, 283, 31,  189, 281, 332, 333,
                                                   18,  19,  26,  229, 340, 132, 246, 247};

// The header form ends in a blank and is empty for presets, so that joined with "banks on" it
// gives "sound banks on" or plain "banks on" without a doubled space.
struct OverviewItemWords {
  const char* lower;
  const char* capital;
  const char* upper;
  const char* header;
};

OverviewItemWords OverviewWordsFor(int kind) {
  switch (kind) {
  case kOverviewSounds: return {"sound", "Sound", "SOUND", "sound "};
  case kOverviewSequences: return {"sequence", "Sequence", "SEQUENCE", "sequence "};
  default: return {"preset", "Preset", "PRESET", ""};
  }
}

const char* OverviewFormWord(int form) { return form == kReportFormCsv ? "CSV" : "TEXT"; }

// For these screens the noun from DescribeEventType goes into the titles, the header and the
// proposed file name. Each of them must also be in kOverviewReportScreens to be reached.
bool IsSingleFloppyContainer(int eventType) {
  for (int t : {69, 137, 220, 273, 274, 282, 283})
    if (t == eventType) return true;
  return false;
}

bool HasCode(const std::vector<int>& codes, int code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string FittedName(CallContext& ctx, const std::string& name, int width) {
  return FitTextToWidth(ctx, name, width, 0, 1);
}

// The object-name text of a location: a file's name, a drive with its
// partition tag.
std::string LocationObjectName(CallContext& ctx, const LocationRecord& location) {
  DetailTextRecord text;
  DescribeLocation(ctx, location, &text);
  return text.taggedShortName;
}

// Counts the characters of the decimal text: 0 gives 1, 999 gives 3. A minus sign would count as
// well.
int DecimalDigits(std::int64_t value) { return static_cast<int>(std::to_string(value).size()); }

// The pointer is borrowed from the list and is null when the list carries no banks, so callers
// test it before indexing.
const std::vector<BankListNode>* ListedBanks(const EventObject& list) {
  return list.source.banks ? list.source.banks.get() : nullptr;
}

// Both levels may be absent: a list without contexts and contexts without a SoundFont file set
// each give null.
const Sf2FileContext* ListedSf2Files(const EventObject& list) {
  if (!list.source.contexts) return nullptr;
  return list.source.contexts->sf2File ? list.source.contexts->sf2File.get() : nullptr;
}

// The selected line indexes, in line order.
std::vector<std::size_t> SelectedLineIndexes(const EventObject& list) {
  // A line's index is also the index of its bank, its SoundFont file and its EIII layout. Those
  // collections may be shorter than the lines, which is why users of these indexes check the bound
  // first.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < list.lines.size(); ++i)
    if (list.lines[i].selected == 1) out.push_back(i);
  return out;
}

// The fitted name serves as both name and label; only SP-12 items get a label that differs from
// the name.
ReportItemEntry PresetItem(CallContext& ctx, std::int32_t number, const std::string& name, std::int32_t state,
                           int width) {
  ReportItemEntry item = NewReportItemEntry(ctx);
  item.number = number;
  item.name = FittedName(ctx, name, width);
  item.label = item.name;
  item.kind = kReportItemPreset;
  item.state = state;
  return item;
}

// Appends an item only when its standard name could be formed; on a failure the list stays as it
// was. nameKind is 0 for a segment, 1 for a song and 2 for a sound. The label is the standard name
// in capitals, fitted to 10 characters.
ResultRecord Sp12Item(CallContext& ctx, int nameKind, int itemKind, std::int32_t number, const std::string& name,
                      std::int32_t rom, std::int32_t state, int width, std::vector<ReportItemEntry>* out) {
  std::string standard;
  ResultRecord r = GetSp12ItemName(ctx, nameKind, number, 1, &standard);
  if (!r.ok()) return r;
  ReportItemEntry item = NewReportItemEntry(ctx);
  item.number = number;
  item.name = FittedName(ctx, name, width);
  item.label = UpperCaseCopy(FittedName(ctx, standard, 10));
  item.kind = itemKind;
  item.romFlag = rom;
  item.state = state;
  out->push_back(std::move(item));
  return InitResultRecord();
}

// A bank whose entry has no items: unreadable, or an SP-12 file its loader
// found faulty.
ReportBankEntry UnreadableEntry(CallContext& ctx, const std::string& name, std::int32_t number, std::int32_t model,
                                const OverviewEntryRequest& q, std::int32_t state) {
  // Also the starting point for readable banks: the fillers call it with a valid state and then
  // add the location and items. Whatever is not set here, such as the location, keeps the value of
  // a new entry.
  ReportBankEntry e = NewReportBankEntry(ctx);
  e.name = FittedName(ctx, name, q.bankNameWidth);
  e.number = number;
  e.model = model;
  e.mediumClass = q.mediumClass;
  e.state = state;
  return e;
}

// Fills one SoundFont file's entry. The presets come from parsing the file again from its header
// record, while the name, status and preset count come from the header the list already holds.
ResultRecord FillSf2Entry(CallContext& ctx, const OverviewEntryRequest& q, const Sf2FileInfo& file,
                          std::int32_t number, ReportBankEntry* e) {
  const Sf2InfoHeader& h = file.header;
  *e = UnreadableEntry(ctx, h.name, number, kSf2Code, q, h.status);
  // A file with a bad header still gives a good result, so it becomes one line of the report with
  // its status instead of ending the whole report.
  if (h.status != kStatusValid) return InitResultRecord();
  Sf2Bank bank;
  ResultRecord r = ParseSf2Pdta(ctx, h, bank);
  if (!r.ok()) return r;
  e->location = LocationObjectName(ctx, h.location);
  // Without presets the entry keeps its name and location and an empty item list.
  if (h.presetCount == 0) return r;
  std::vector<ReportItemEntry> items;
  for (const Sf2Preset& p : bank.presets) {
    ReportItemEntry item = PresetItem(ctx, p.presetNumber, p.name, p.status, q.itemNameWidth);
    // The bank stays a field of its own: bank 1 preset 0 is not bank 0
    // preset 1000.
    item.bank = p.bankNumber;
    items.push_back(std::move(item));
  }
  SortReportItems(ctx, &items);
  e->items = std::move(items);
  return r;
}

// Fills the entry of one listed bank, choosing the loader by sampler code. line is the bank's line
// on the screen, needed to find its EIII layout; running is the number it gets unless the medium
// gives it one of its own. A returned failure ends the whole report, whereas a bank that is merely
// unreadable comes back as a good result with its state set.
ResultRecord FillBankEntry(CallContext& ctx, const OverviewEntryRequest& q, const BankListNode& bank,
                           std::size_t line, std::int32_t running, ReportBankEntry* e) {
  const int code = bank.samplerCode;
  // An unreadable bank is shown under the first chosen code; its own code is used only when no
  // code was chosen. A bank with a valid status but no location gets state 0, so it does not
  // appear as valid.
  if (bank.status != kStatusValid || bank.locations.empty()) {
    *e = UnreadableEntry(ctx, bank.name, running, q.codes.empty() ? code : q.codes.front(), q,
                         bank.status != kStatusValid ? bank.status : 0);
    return InitResultRecord();
  }
  // A bank may have several locations; the report loads from and names the first. The check above
  // guarantees there is one.
  const LocationRecord& where = bank.locations.front();
  // On a hard disk or its image, the preset banks below replace the running number with the bank's
  // own number, so the report matches the disk even when only some banks are selected.
  const bool onHardDisk = q.mediumClass == kReportMediumHardDisk || q.mediumClass == kReportMediumHardDiskImage;
  *e = UnreadableEntry(ctx, bank.name, running, code, q, kStatusValid);
  e->location = LocationObjectName(ctx, where);
  std::vector<ReportItemEntry> items;
  ResultRecord r = InitResultRecord();
  // The codes fall into three groups by loader: 0, 1 and 5 here, 3, 4 and 9 through the EIII
  // loader, and 8 through the SP-12 loader.
  if (code == 0 || code == 1 || code == 5) {
    if (onHardDisk) e->number = bank.bankNumber;
    BankRecord loaded = NewBankRecord(ctx);
    r = ValidateBankParameters(ctx, where, bank, &loaded, 0, {});
    if (!r.ok()) return r;
    // The count in the list decides: a bank listed with no presets gets no items, whatever the
    // loaded record holds.
    if (bank.presetCount != 0)
      for (const BankPreset& p : loaded.presets)
        items.push_back(PresetItem(ctx, p.number, p.name, p.status, q.itemNameWidth));
  } else if (code == 3 || code == 4 || code == 9) {
    if (onHardDisk) e->number = bank.bankNumber;
    // The EIII loader needs the layout found when the list was built. It lives in the screen's
    // catalogue, so a list without a catalogue, or a line past its layouts, is answered as a
    // missing bank.
    const ScreenContextSet* set = q.list->source.contexts ? q.list->source.contexts.get() : nullptr;
    const Emu3Catalogue* catalogue = set != nullptr && set->emu3Catalogue ? set->emu3Catalogue.get() : nullptr;
    if (catalogue == nullptr || line >= catalogue->layouts.size())
      return MakeResult(kSelectedBankMissing);
    EiiiBank loaded = NewEiiiBank(ctx);
    r = LoadEiiiBank(ctx, where, bank, &loaded, catalogue->layouts[line], nullptr);
    if (!r.ok()) return r;
    if (bank.presetCount != 0)
      for (const EiiiPreset& p : loaded.presets)
        items.push_back(PresetItem(ctx, p.number, p.name, p.status, q.itemNameWidth));
    // The items were built from fitted copies of the names, so nothing in them refers to the
    // loaded bank any more.
    FreeEiiiBank(ctx, loaded);
  } else if (code == kSp12Code) {
    BankRecord loaded = NewBankRecord(ctx);
    // The SP-12 loader reports in two ways: a failed result ends the report, while a nonzero
    // reason concerns this file alone and becomes its entry's state.
    std::int32_t reason = 0;
    r = LoadSp12Image(ctx, 1, 0, GetScreenImageType(ctx, q.list->type), &where, {}, {}, &loaded, 0, &reason);
    if (!r.ok()) return r;
    if (reason != 0) {
      // The loader filled nothing: the file is listed as faulty rather
      // than as a file without items.
      *e = UnreadableEntry(ctx, bank.name, running, code, q, reason);
      return InitResultRecord();
    }
    if (q.itemKind == kOverviewSounds) {
      if (bank.voiceCount > 0)
        for (const BankVoice& v : loaded.voices) {
          // loaded.voices holds sounds and segments side by side; the kind slot tells them apart.
          if (v.params[kSp12SlotKind] != kSp12KindSound) continue;
          const bool sampled = v.params[kSp12SlotSampleNumber] != -1;
          // A valid sound without a sample number is an unused place and is left out. A faulty one
          // is kept even without a sample, so that its state shows in the report.
          if (!sampled && v.status == kStatusValid) continue;
          // The ROM flag is read only for a sound that has a sample; otherwise it is 0.
          r = Sp12Item(ctx, 2, kReportItemSound, v.number, v.name, sampled && v.sample.romFlag == 1 ? 1 : 0,
                       v.status, q.itemNameWidth, &items);
          if (!r.ok()) return r;
        }
    } else {
      // For sequence files the songs come from the presets and the segments from the voices. The
      // list's sequenceCount decides whether songs are collected, its sampleCount whether segments
      // are.
      if (bank.sequenceCount > 0)
        for (const BankPreset& p : loaded.presets) {
          // A step count of -1 marks an empty song. As with sounds, it is dropped only when its
          // status is valid.
          if (p.params[kSp12SlotStepCount] == -1 && p.status == kStatusValid) continue;
          r = Sp12Item(ctx, 1, kReportItemSong, p.number, p.name, 0, p.status, q.itemNameWidth, &items);
          if (!r.ok()) return r;
        }
      // Songs and segments are sorted apart and then joined, so all songs come before the
      // segments. That is why this branch stores its items and returns here: the common sort at
      // the end would run over the joined list.
      SortReportItems(ctx, &items);
      std::vector<ReportItemEntry> segments;
      if (bank.sampleCount > 0)
        for (const BankVoice& v : loaded.voices) {
          if (v.params[kSp12SlotKind] != kSp12KindSegment) continue;
          if (v.params[kSp12SlotEventCount] == -1 && v.status == kStatusValid) continue;
          r = Sp12Item(ctx, 0, kReportItemSegment, v.number, v.name, 0, v.status, q.itemNameWidth, &segments);
          if (!r.ok()) return r;
        }
      SortReportItems(ctx, &segments);
      items.insert(items.end(), segments.begin(), segments.end());
      e->items = std::move(items);
      return r;
    }
  } else {
    // A readable bank of a code this report cannot load.
    *e = UnreadableEntry(ctx, bank.name, running, code, q, kStatusValid);
    // Such a bank appears with a valid state and its running number but without location or items.
    return r;
  }
  // Reached by the preset banks and the SP-12 sounds, whose items form a single sorted list.
  SortReportItems(ctx, &items);
  e->items = std::move(items);
  return r;
}

// The sampler type's names: NAME (short, punctuation kept) in the plain or
// the family form, capitals.
ResultRecord OverviewSamplerName(CallContext& ctx, int code, int family, int keepPunctuation, std::string* out) {
  // family 1 asks for the name of the sampler's family instead of the single type. keepPunctuation
  // chooses between the name as shown in titles and the one used in file names.
  return GetSamplerTypeName(ctx, SamplerTypeOfCode(ctx, code),
                            {.wording = {.caseMode = kAllCapitals, .keepPunctuation = keepPunctuation,
                                         .familyVariant = family}},
                            nullptr, out, nullptr);
}

// A choice screen: the options as lines, one marked; Enter gives the marked
// option's index, ESC -1.
int AskOverviewChoice(CallContext& ctx, int* depth, const std::vector<std::string>& options, int marked,
                      const std::string& title, ResultRecord* r) {
  // SetScreenLine counts lines from 1 while screen->lines counts from 0, so option i is written to
  // line i + 1 but read back at index i. marked must be a valid index into options.
  TemporaryScreen screen(ctx, depth, kChoiceScreenType);
  for (std::size_t i = 0; i < options.size(); ++i)
    SetScreenLine(*screen, static_cast<int>(i) + 1, FitTextToWidth(ctx, options[i], 64, 0, 1));
  screen->lines[static_cast<std::size_t>(marked)].selected = 1;
  // The count must agree with the one line marked above.
  screen->selectedCount = 1;
  *r = ShowMessageScreen(ctx, screen.get(), title.c_str(), '-', nullptr, '-', nullptr, nullptr, 1, nullptr);
  // -1 stands for a failure as well as for ESC, so callers look at the result first and only then
  // at the index.
  if (!r->ok() || screen->key == 'Z') return -1;
  for (std::size_t i = 0; i < screen->lines.size(); ++i)
    if (screen->lines[i].selected == 1) return static_cast<int>(i);
  // If the screen comes back with no line marked, the option marked at the start counts as the
  // answer.
  return marked;
}

// State of one report run, filled step by step by CreateBankOverviewReport and its helpers. status
// starts at 2, failure, so an early return needs no assignment; it becomes 0 when the user leaves
// and 1 only after the report was shown.
struct OverviewRun {
  EventObject* list = nullptr;
  int form = kReportFormText;
  ImageType imageType = kImageTypeNone;
  ImageTypeInfo info;
  OverviewEntryRequest q;
  OverviewItemWords words = OverviewWordsFor(kOverviewPresets);
  int bankNameColumn = 1;
  int sf2Numbering = 0;
  std::vector<std::string> names; // NAME of each chosen code
  std::string family, familyC, noun;
  int itemNumberWidth = 0, bankNumberWidth = 0;
  int status = 2;
  bool shown = false; // the failure was shown already
};

// The distinct codes of the selected readable banks, ascending.
std::vector<int> ReadableSelectedCodes(const EventObject& list) {
  // Unreadable banks add no code here, so a damaged bank among good ones of one type does not
  // bring up the mix question.
  std::vector<int> codes;
  const std::vector<BankListNode>* banks = ListedBanks(list);
  if (banks == nullptr) return codes;
  for (std::size_t i : SelectedLineIndexes(list)) {
    if (i >= banks->size() || (*banks)[i].status != kStatusValid) continue;
    if (!HasCode(codes, (*banks)[i].samplerCode)) codes.push_back((*banks)[i].samplerCode);
  }
  // The ascending order fixes both the order of the options offered and which code names the
  // family later, since that is the first one.
  std::sort(codes.begin(), codes.end());
  // Cutting after the sort keeps the lowest codes.
  if (codes.size() > static_cast<std::size_t>(kOverviewMaxCodes)) codes.resize(kOverviewMaxCodes);
  return codes;
}

// The mix and multi-disk questions. Returns 1 to go on, 0 after ESC, 2 on
// a failure.
int AskOverviewQuestions(CallContext& ctx, int* depth, OverviewRun& run, ResultRecord* r) {
  // A second round happens only when the disk question is left with ESC after the mix question was
  // asked. The codes are then collected anew, because the earlier answer may have cut them down to
  // one.
  for (;;) {
    run.q.codes = ReadableSelectedCodes(*run.list);
    if (run.q.codes.empty()) {
      // Nothing readable selected: the codes of the selected banks name the
      // report all the same.
      const std::vector<BankListNode>* banks = ListedBanks(*run.list);
      for (std::size_t i : SelectedLineIndexes(*run.list))
        if (banks != nullptr && i < banks->size() && !HasCode(run.q.codes, (*banks)[i].samplerCode))
          run.q.codes.push_back((*banks)[i].samplerCode);
      std::sort(run.q.codes.begin(), run.q.codes.end());
    }
    // All disks count unless the question further down narrows this to the first.
    run.q.allDisks = 1;
    bool mixAsked = false;
    if (run.q.codes.size() >= 2) {
      std::vector<std::string> names;
      for (int code : run.q.codes) {
        std::string n;
        *r = OverviewSamplerName(ctx, code, 0, kKeepPunctuation, &n);
        if (!r->ok()) return 2;
        names.push_back(n);
      }
      std::vector<std::string> options;
      // Option i belongs to code i, and one more option for all banks follows them. That last one
      // is marked at the start.
      for (const std::string& n : names)
        options.push_back(Format("Create Bank/%s Report for %s banks only", run.words.capital, n.c_str()));
      options.push_back(Format("Create Bank/%s Report for all selected banks", run.words.capital));
      std::string title;
      if (names.size() == 2)
        title = Format("YOU SELECTED A MIX OF %s AND %s BANKS - PLEASE MAKE A CHOICE", names[0].c_str(),
                       names[1].c_str());
      else if (names.size() == 3)
        title = Format("YOU SELECTED A MIX OF %s, %s AND %s BANKS\nPLEASE MAKE A CHOICE", names[0].c_str(),
                       names[1].c_str(), names[2].c_str());
      else
        title = "YOU SELECTED A MIX OF SAMPLER BANK TYPES - PLEASE MAKE A CHOICE";
      const int chosen = AskOverviewChoice(ctx, depth, options, static_cast<int>(options.size()) - 1, title, r);
      if (!r->ok()) return 2;
      if (chosen < 0) return 0;
      // With codes {1, 3} the options are 0, 1 and 2: answer 0 leaves {1}, answer 1 leaves {3},
      // and answer 2 keeps both.
      if (chosen < static_cast<int>(run.q.codes.size())) run.q.codes = {run.q.codes[static_cast<std::size_t>(chosen)]};
      mixAsked = true;
    }
    // Multi-disk banks: asked only when a chosen bank that may span disks
    // lies on a later disk.
    std::vector<int> marked;
    bool later = false;
    const std::vector<BankListNode>* banks = ListedBanks(*run.list);
    for (std::size_t i : SelectedLineIndexes(*run.list)) {
      // The indexes ascend, so once one lies past the banks the remaining ones do too.
      if (banks == nullptr || i >= banks->size()) break;
      const BankListNode& b = (*banks)[i];
      if (b.status != kStatusValid || !HasCode(run.q.codes, b.samplerCode)) continue;
      // The image type lists its sampler types by type and not by code, so the bank's code is
      // translated before the comparison.
      const int type = TranslateSamplerCode(ctx, b.samplerCode, 0);
      bool spans = false;
      // The loop is held by the stated count and by the array's size, so a count larger than the
      // array cannot read past it. A type spans disks when its MultiDiskBanks entry at the same
      // index is nonzero.
      for (int k = 0; k < run.info.SamplerTypeCount && k < static_cast<int>(run.info.SamplerTypes.size()); ++k)
        if (run.info.SamplerTypes[static_cast<std::size_t>(k)] == type &&
            run.info.MultiDiskBanks[static_cast<std::size_t>(k)] != 0)
          spans = true;
      if (!spans) continue;
      // Collects the codes of spanning banks met so far, including those on disk 1. The search
      // stops at the first bank on a later disk, as that alone decides whether to ask.
      if (!HasCode(marked, b.samplerCode)) marked.push_back(b.samplerCode);
      if (b.diskNumber != 1) {
        later = true;
        break;
      }
    }
    // No spanning bank lies on a later disk, so both answers would list the same readable banks of
    // the chosen codes.
    if (!later) return 1;
    std::string which;
    // The question names the sampler type only when a single one was met; otherwise it speaks of
    // multidisk images in general.
    if (marked.size() == 1) {
      std::string n;
      *r = OverviewSamplerName(ctx, marked.front(), 0, kKeepPunctuation, &n);
      if (!r->ok()) return 2;
      which = " " + n;
    }
    const int chosen = AskOverviewChoice(
        ctx, depth,
        {Format("In case of multidisk%s images report about 1st image only", which.c_str()),
         Format("In case of multidisk%s images report about all images", which.c_str())},
        0, "QORV DETECTED IMAGES SPANNING MULTIPLE DISKS - PLEASE MAKE A CHOICE", r);
    if (!r->ok()) return 2;
    if (chosen < 0) {
      // ESC goes back one question: to the mix question if it was asked, otherwise out of the
      // report.
      if (mixAsked) continue;
      return 0;
    }
    run.q.allDisks = chosen == 0 ? 0 : 1;
    return 1;
  }
}

// Names, widths and the medium class of the chosen codes.
ResultRecord PrepareOverviewColumns(CallContext& ctx, OverviewRun& run) {
  // run.q.codes must hold at least one code, since the first one names the family. Widths are
  // taken as the largest over all chosen codes, so one layout fits every bank of a mixed report.
  ResultRecord r = InitResultRecord();
  run.names.clear();
  for (int code : run.q.codes) {
    std::string n;
    r = OverviewSamplerName(ctx, code, 0, kKeepPunctuation, &n);
    if (!r.ok()) return r;
    run.names.push_back(n);
  }
  // With several codes the family form of the first one's name stands for them all; a single code
  // uses its plain name.
  const int familyForm = run.q.codes.size() > 1 ? 1 : 0;
  r = OverviewSamplerName(ctx, run.q.codes.front(), familyForm, kKeepPunctuation, &run.family);
  if (!r.ok()) return r;
  // The form with punctuation blanked goes into the proposed file name only.
  r = OverviewSamplerName(ctx, run.q.codes.front(), familyForm, kBlankPunctuation, &run.familyC);
  if (!r.ok()) return r;
  run.itemNumberWidth = 0;
  run.bankNumberWidth = 0;
  run.q.itemNameWidth = 0;
  SamplerTypeInfo last;
  for (int code : run.q.codes) {
    SamplerTypeInfo t;
    r = GetSamplerTypeInfo(ctx, SamplerTypeOfCode(ctx, code), -1, &t);
    if (!r.ok()) return r;
    // Presets are the default; sounds and sequences replace both the limit and the first number
    // together, since the width depends on the two.
    std::int32_t most = t.MaxPresets, first = t.FirstPresetNumber;
    if (run.q.itemKind == kOverviewSounds) most = t.MaxVoices, first = t.FirstVoiceNumber;
    if (run.q.itemKind == kOverviewSequences) most = t.MaxSequences, first = t.FirstSequenceNumber;
    // The width is that of the highest number: 100 items counted from 1 give 100 - 1 + 1 = 100,
    // three digits, and 100 counted from 0 give 99, two digits. A negative limit means no usable
    // maximum and takes three.
    run.itemNumberWidth = std::max(run.itemNumberWidth, most < 0 ? 3 : DecimalDigits(std::int64_t{most} - 1 + first));
    const std::int32_t banks = t.HardDiskBankSlots;
    // Works like the item width, except that a slot count of -2 gives two digits and other
    // negative counts give three.
    run.bankNumberWidth = std::max(run.bankNumberWidth, banks == -2  ? 2
                                                        : banks < 0 ? 3
                                                                    : DecimalDigits(std::int64_t{banks} - 1 +
                                                                                    t.FirstBankNumber));
    // Names are given at most 30 characters; a negative maximum length also takes 30.
    const int nameWidth = t.MaxNameLength < 0 || t.MaxNameLength > 29 ? 30 : t.MaxNameLength;
    run.q.itemNameWidth = std::max(run.q.itemNameWidth, nameWidth);
    // After the loop this holds the type of the last, highest code, whose first bank number is
    // used below.
    last = t;
  }
  if (IsSingleFloppyContainer(run.list->type)) {
    r = DescribeEventType(ctx, run.list, run.list->type, EventTypeDescriptionOptions{}, {.noun = &run.noun});
    if (!r.ok()) return r;
  }
  run.q.bankNameWidth = 16;
  // SoundFont names may be longer than the usual 16 characters, so the column grows to the longest
  // selected one.
  if (run.list->type == kSf2FileScreen) {
    run.sf2Numbering = 1;
    const Sf2FileContext* files = ListedSf2Files(*run.list);
    for (std::size_t i : SelectedLineIndexes(*run.list))
      if (files != nullptr && i < files->files.size())
        run.q.bankNameWidth = std::max(run.q.bankNameWidth, static_cast<int>(files->files[i].header.name.size()));
  }
  int kind = 0;
  r = GetImageTypeObjectKind(ctx, run.imageType, kind);
  if (!r.ok()) return r;
  // Anything that is not a hard disk, a hard disk image or a floppy counts as a file. The class
  // decides the location and bank number columns, the header and the name suffix.
  run.q.mediumClass = kind == kKindHardDiskImage ? kReportMediumHardDiskImage
                      : kind == kKindFloppyDisk  ? kReportMediumFloppy
                      : kind == kKindHardDisk    ? kReportMediumHardDisk
                                                 : kReportMediumFile;
  // Running numbers start at 0 except on hard disks and their images, where they start at the
  // type's first bank number unless that is -1.
  run.q.firstBankNumber = 0;
  if ((run.q.mediumClass == kReportMediumHardDisk || run.q.mediumClass == kReportMediumHardDiskImage) &&
      last.FirstBankNumber != -1)
    run.q.firstBankNumber = last.FirstBankNumber;
  return r;
}

// SUFFIX: the name of the last readable counted bank's location for files
// and hard-disk images; none for several files or SoundFont 2 files.
std::string OverviewSuffix(CallContext& ctx, const OverviewRun& run, int count) {
  // SoundFont lists carry files and not banks, so there is no bank location to take a suffix from.
  if (run.list->type == kSf2FileScreen) return std::string();
  if (run.q.mediumClass != kReportMediumFile && run.q.mediumClass != kReportMediumHardDiskImage) return std::string();
  // The name of one file would not describe a report on several. For a hard disk image the limit
  // does not apply, and the last bank's location is used.
  if (run.q.mediumClass == kReportMediumFile && count > 1) return std::string();
  std::string suffix;
  const std::vector<BankListNode>* banks = ListedBanks(*run.list);
  if (banks == nullptr) return suffix;
  for (std::size_t i : SelectedLineIndexes(*run.list)) {
    if (i >= banks->size()) break;
    const BankListNode& b = (*banks)[i];
    // The same test as for counting and filling, narrowed to readable banks with a location. Each
    // match overwrites the one before, so the last one wins.
    if (!IsOverviewBankListed(b, run.q) || b.status != kStatusValid || b.locations.empty()) continue;
    DetailTextRecord text;
    DescribeLocationWithArticle(ctx, 1, 0, b.locations.front(), &text);
    suffix = text.taggedShortName;
  }
  return suffix;
}

// The report's proposed base name: family, medium, kind and the suffix.
std::string OverviewReportName(CallContext& ctx, const OverviewRun& run, int count, bool floppy) {
  // For presets without a suffix the proposal is the family name followed by _BankPreset; on
  // single floppy screens the noun stands between the two.
  const std::string suffix = OverviewSuffix(ctx, run, count);
  std::string proposal =
      floppy ? Format("%s_%s_Bank%s", run.familyC.c_str(), run.noun.c_str(), run.words.capital)
             : Format("%s_Bank%s", run.familyC.c_str(), run.words.capital);
  if (!suffix.empty()) proposal += "_" + suffix;
  return MakeSafeFileNameTrimmed(ctx, 0, proposal);
}

// The common way out. It passes the status on and shows a failure that was not shown yet, which
// may replace the current screen. In all other cases the current screen is kept and its key
// cleared.
EventObject* FinishOverviewReport(CallContext& ctx, EventObject* current, int* depth, const OverviewRun& run,
                                  const ResultRecord& r, int* status) {
  if (status != nullptr) *status = run.status;
  if (run.status == 2 && !run.shown && !r.ok()) return ShowResultScreen(ctx, r, current, 0, depth);
  if (current != nullptr) current->key = 0;
  return current;
}

} // namespace

// The one rule for what belongs in the report, shared by the count, the filling and the suffix so
// that they agree. With codes {3}, a readable bank of code 5 is left out but an unreadable one is
// listed. When allDisks is not 1, banks on disks other than 1 are left out, unreadable ones
// included.
bool IsOverviewBankListed(const BankHeader& bank, const OverviewEntryRequest& request) {
  const bool chosenOrUnreadable = HasCode(request.codes, bank.samplerCode) || bank.status != kStatusValid;
  return chosenOrUnreadable && (request.allDisks == 1 || bank.diskNumber == 1);
}

// Counts without loading anything. The result is the total for the progress display and the upper
// limit when filling.
int CountOverviewReportBanks(CallContext&, const OverviewEntryRequest& request) {
  if (request.list == nullptr) return 0;
  int count = 0;
  if (request.list->type == kSf2FileScreen) {
    const Sf2FileContext* files = ListedSf2Files(*request.list);
    for (std::size_t i : SelectedLineIndexes(*request.list))
      if (files != nullptr && i < files->files.size()) ++count;
    return count;
  }
  const std::vector<BankListNode>* banks = ListedBanks(*request.list);
  for (std::size_t i : SelectedLineIndexes(*request.list))
    if (banks != nullptr && i < banks->size() && IsOverviewBankListed((*banks)[i], request)) ++count;
  return count;
}

// Fills one entry per listed bank in line order. The first failure ends it, and entries then holds
// what was filled up to that point.
ResultRecord FillOverviewReportEntries(CallContext& ctx, const OverviewEntryRequest& request,
                                       std::vector<ReportBankEntry>* entries) {
  entries->clear();
  if (request.list == nullptr) return InitResultRecord();
  const int count = CountOverviewReportBanks(ctx, request);
  const bool sf2 = request.list->type == kSf2FileScreen;
  const Sf2FileContext* files = ListedSf2Files(*request.list);
  const std::vector<BankListNode>* banks = ListedBanks(*request.list);
  for (std::size_t i : SelectedLineIndexes(*request.list)) {
    if (static_cast<int>(entries->size()) >= count) break;
    // Numbers follow the entries made and not the screen lines, so skipped lines leave no gaps:
    // with first number 1, the third listed bank gets 2 + 1 = 3.
    const std::int32_t running = static_cast<std::int32_t>(entries->size()) + request.firstBankNumber;
    ReportBankEntry entry;
    ResultRecord r;
    if (sf2) {
      if (files == nullptr || i >= files->files.size()) continue;
      r = FillSf2Entry(ctx, request, files->files[i], running, &entry);
    } else {
      if (banks == nullptr || i >= banks->size() || !IsOverviewBankListed((*banks)[i], request)) continue;
      r = FillBankEntry(ctx, request, (*banks)[i], i, running, &entry);
    }
    if (!r.ok()) return r;
    entries->push_back(std::move(entry));
    // Passes the number of entries done so far, to be measured against the total set when the
    // progress step began.
    AdvanceProgress(ctx, 0, 0, 0, static_cast<double>(entries->size()));
  }
  return InitResultRecord();
}

namespace {

// The text form's optional header label; *escaped when the question was left with [ESC].
std::string AskOverviewLabel(CallContext& ctx, int* depth, const OverviewRun& run, const char* formWord, bool floppy,
                             bool* escaped) {
  // Only the text form asks for a label. For CSV the function returns an empty one and leaves
  // *escaped untouched, so the caller has to set it beforehand.
  std::string label;
  if (run.form != kReportFormText) return label;
  TemporaryScreen screen(ctx, depth, kOverviewTextScreenType);
  SetScreenLine(*screen, 1, Format("You can add a label for this %s report in the report header.", formWord));
  SetScreenLine(*screen, 2,
                Format("Please specify a label (max %d characters), or simply press Enter", kOverviewLabelMax));
  SetScreenLine(*screen, 3, "if you don't want to add a label to the report.");
  const std::string title =
      floppy ? Format("CREATE %s %s %s BANK/%s OVERVIEW REPORT", run.family.c_str(), run.noun.c_str(), formWord,
                      run.words.upper)
             : Format("CREATE %s %s BANK/%s OVERVIEW REPORT", run.family.c_str(), formWord, run.words.upper);
  label = EnterText(ctx, screen.get(), title, "", "label", kOverviewLabelMax, 5, 0);
  *escaped = screen->key == 'Z';
  return label;
}

// The report's header line and its one or two lines as shown on screen.
struct OverviewHeaderTexts {
  std::string header;
  std::string view1;
  std::string view2;
};

// Puts together the full header for the file and a form for the screen that may need two lines.
// view2 stays empty unless the text had to be split.
ResultRecord ComposeOverviewHeaders(CallContext& ctx, const OverviewRun& run, const std::vector<ReportBankEntry>& entries,
                                    bool floppy, OverviewHeaderTexts* out) {
  std::string who;
  // One or two sampler names are written out, each with its leading blank; with three or more the
  // header names none.
  if (run.names.size() == 1) who = " " + run.names[0];
  if (run.names.size() == 2) who = Format(" %s and %s", run.names[0].c_str(), run.names[1].c_str());
  const std::string first =
      floppy ? Format("Overview of selected%s %s %sbanks on ", who.c_str(), run.noun.c_str(), run.words.header)
             : Format("Overview of selected%s %sbanks on ", who.c_str(), run.words.header);
  std::string where = "PC hard disk";
  std::string& view1 = out->view1;
  std::string& view2 = out->view2;
  // For files the place stays "PC hard disk"; other media use the family and the image type's
  // label in small letters.
  if (run.q.mediumClass != kReportMediumFile) {
    std::string kind;
    const ResultRecord r = GetImageTypeLabel(ctx, run.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                                             kWithoutFamily, kFirstFamilyVariant, kind);
    if (!r.ok()) return r;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    std::transform(kind.begin(), kind.end(), kind.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    where = Format("%s %s", run.family.c_str(), kind.c_str());
    std::string location;
    // A hard disk image is named after the first entry that has a location; unreadable entries
    // have none and are passed over. For floppies and hard disks the location stays empty.
    if (run.q.mediumClass == kReportMediumHardDiskImage)
      for (const ReportBankEntry& e : entries)
        if (!e.location.empty()) {
          location = e.location;
          break;
        }
    // The 1 is the blank before the location. With lengths 45, 20 and 15 the line would be 45 + 20
    // + 1 + 15 = 81, more than 79, so the location moves to the second line, shortened to 78
    // behind its own blank.
    if (!location.empty() && first.size() + where.size() + 1 + location.size() > 79) {
      view1 = first + where;
      const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
      view2 = " " + ShortenWithDisplayMode(ctx, shown, location, 78);
    }
    // This comes after the split on purpose: the header for the file keeps the full location on
    // one line.
    if (!location.empty()) where += " " + location;
  }
  out->header = first + where;
  // Empty here means that no split took place, so the screen shows the same text as the file.
  if (view1.empty()) view1 = out->header;
  view1 = FitTextToWidth(ctx, view1, 79, 1, 0);
  return InitResultRecord();
}

// Where the report was written, before it is shown.
void ShowOverviewReportWritten(CallContext& ctx, int* depth, const OverviewRun& run, const char* formWord, bool floppy,
                               const std::string& fullPath, const std::string& baseName, const std::string& extension) {
  TemporaryScreen done(ctx, depth, kOverviewTextScreenType);
  SetScreenLine(*done, 1,
                Format("The %s report containing an overview of banks and %ss", formWord, run.words.lower));
  SetScreenLine(*done, 2,
                floppy ? Format("of the selected %s %s banks has been created and", run.family.c_str(),
                                run.noun.c_str())
                       : Format("of the selected %s banks has been created and", run.family.c_str()));
  // Base names of 60 or more characters are cut to the first 55 plus "(...)", which keeps the part
  // before the extension at 60. This affects the message only and not the file.
  const std::string file = baseName.size() < 60
                               ? Format("%s.%s", baseName.c_str(), extension.c_str())
                               : Format("%s(...).%s", baseName.substr(0, 55).c_str(), extension.c_str());
  SetScreenLine(*done, 3, Format("written to %s", file.c_str()));
  SetScreenLine(*done, 4, "which can be found in folder");
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the folder is empty.
  // Otherwise the closing backslash is included here and taken off below.
  std::string folder = fullPath.substr(0, fullPath.find_last_of('\\') + 1);
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  const NameDisplaySettings& shown = PrefTables().FolderNameDisplay;
  SetScreenLine(*done, 5,
                " " + ShortenWithDisplayMode(ctx, shown, folder, 76));
  SetScreenLine(*done, 6,
                run.form == kReportFormText ? "Press any key to view the report."
                                            : "Press any key to view a TEXT version of the report.");
  ShowProcessCompleted(ctx, done.get());
}

} // namespace

// Runs the whole report from selection to display and returns the screen to go on with, which may
// differ from the one passed in. Nothing is written before the name, the label and all entries are
// ready, so leaving earlier or a bank that fails to load leaves no report file behind.
EventObject* CreateBankOverviewReport(CallContext& ctx, EventObject* current, int* depth, int form,
                                      FlowOutcome* outcome) {
  // status points at the value held by number, so number has to live as long as status is used.
  OutcomeAsNumber number(outcome);
  int* status = number.get();
  OverviewRun run;
  // Any form other than CSV is treated as text.
  run.form = form == kReportFormCsv ? kReportFormCsv : kReportFormText;
  const char* formWord = OverviewFormWord(run.form);
  const ImageType reportImageType = run.form == kReportFormCsv ? kImageTypeReportCsv : kImageTypeReportText;
  std::string extension;
  ResultRecord r = GetFileExtensions(ctx, kImageTypeNone, 0, run.form, extension);
  if (!r.ok()) return FinishOverviewReport(ctx, current, depth, run, r, status);

  int selected = 0, checked = 0;
  run.list = CheckItemSelection(ctx, current,
                                {.subcode = 1128,
                                 .wantedTypes = kOverviewReportScreens,
                                 .noListMode = kReportFatal,
                                 .noneSelectedMode = kReportFatal,
                                 .showFlag = 1},
                                &selected, &checked, &r);
  // The failure counts as shown from here on, so the common exit does not put up a second message.
  if (run.list == nullptr || checked != 1) {
    run.shown = true;
    return FinishOverviewReport(ctx, current, depth, run, r, status);
  }
  // Clears what the selection check left in r, which is handed to the common exit later on.
  r = InitResultRecord();
  const int type = run.list->type;
  // SP-12 files are listed by sounds or by sequences and get no bank name column. The item kind
  // must be set before the words are chosen, as the messages below use them.
  if (type == kSp12SoundScreen || type == kSp12SequenceScreen) {
    run.q.itemKind = type == kSp12SoundScreen ? kOverviewSounds : kOverviewSequences;
    run.bankNameColumn = 0;
  }
  run.words = OverviewWordsFor(run.q.itemKind);
  run.imageType = GetScreenImageType(ctx, type);
  if (run.imageType == kImageTypeNone)
    return FinishOverviewReport(
        ctx, current, depth, run,
        MakeResult(2555, 'F',
                   Format("Internal error. Image type is not supported for creating the bank/%s report. Reasoncode is "
                          "%d. QORV can not continue",
                          run.words.lower, type)),
        status);
  int present = 0;
  r = GetImageTypeInfo(ctx, run.imageType, run.info, present);
  // A lookup that works but finds nothing gets its own message; a failed lookup keeps the result
  // it returned.
  if (r.ok() && present != 1)
    r = MakeResult(2556, 'F',
                   Format("Internal error. Image type is not supported for creating the bank/%s report. Reasoncode is "
                          "%d. QORV can not continue",
                          run.words.lower, run.imageType.value()));
  if (!r.ok()) return FinishOverviewReport(ctx, current, depth, run, r, status);

  // SoundFont and SP-12 screens hold a single sampler code, so the mix and disk questions are
  // skipped and all disks count as the request's default has it.
  if (type == kSf2FileScreen) {
    run.q.codes = {kSf2Code};
  } else if (type == kSp12SoundScreen || type == kSp12SequenceScreen) {
    run.q.codes = {kSp12Code};
  } else {
    const int answer = AskOverviewQuestions(ctx, depth, run, &r);
    // The answer is already a status: 0 after ESC, 2 after a failure whose result is in r.
    if (answer != 1) {
      run.status = answer;
      return FinishOverviewReport(ctx, current, depth, run, r, status);
    }
  }
  // Counting and filling read the list from the request and treat a missing one as no banks, so it
  // has to be set before either.
  run.q.list = run.list;
  r = PrepareOverviewColumns(ctx, run);
  if (!r.ok()) return FinishOverviewReport(ctx, current, depth, run, r, status);

  const int count = CountOverviewReportBanks(ctx, run.q);
  const bool floppy = IsSingleFloppyContainer(type);
  FileNameRequest request;
  InitFileNameRequest(ctx, &request);
  request.composeName = 1;
  request.baseNameText = OverviewReportName(ctx, run, count, floppy);
  // A name no file of the folder has: an earlier report's is the same.
  request.uniqueName = 1;
  request.includePlainName = 1;
  request.imageType = reportImageType;
  request.folderImageType = reportImageType;
  request.extensionVariant = run.form;
  request.titleKind = 2;
  request.title = UpperCaseCopy(Format("PLEASE SPECIFY A NAME FOR THE TARGET %s REPORT FILE", formWord));
  request.kindText = "report";
  request.nounText = "file name";
  request.introLine1 =
      floppy ? Format("Ready to create Bank/%s report of the selected %s %s banks.", run.words.capital,
                      run.family.c_str(), run.noun.c_str())
             : Format("Ready to create Bank/%s report of the selected %s banks.", run.words.capital,
                      run.family.c_str());
  request.updateFolderPrefs = Prefs().UpdateLocationPrefs != 0 ? 1 : 0;
  int nameStatus = 0;
  ResultRecord nameResult = InitResultRecord();
  current = RunFileNameScreen(ctx, current, depth, &request, nullptr, {}, &nameResult, &nameStatus);
  // Status 0 is passed on as leaving, anything else as a failure. Either way the common exit shows
  // nothing more.
  if (nameStatus != 1) {
    run.status = nameStatus == 0 ? 0 : 2;
    run.shown = true;
    return FinishOverviewReport(ctx, current, depth, run, nameResult, status);
  }
  const std::string fullPath = request.result.location.fullPath;
  const std::string baseName = request.result.baseName;

  bool labelEscaped = false;
  const std::string label = AskOverviewLabel(ctx, depth, run, formWord, floppy, &labelEscaped);
  // ESC at the label gives up the report; an empty label from Enter goes on without one.
  if (labelEscaped) {
    run.status = 0;
    return FinishOverviewReport(ctx, current, depth, run, r, status);
  }

  BeginProgressLevel(ctx, Format("PREPARING %s BANK-%s OVERVIEW REPORT", run.family.c_str(), run.words.upper),
                     floppy ? Format("QORV is preparing the %s %s Bank/%s Overview %s Report.", run.family.c_str(),
                                     run.noun.c_str(), run.words.capital, formWord)
                            : Format("QORV is preparing the %s Bank/%s Overview %s Report.", run.family.c_str(),
                                     run.words.capital, formWord),
                     "This can take a while", 1, 0);
  ShowProgressLevel(ctx, 0);
  // The count serves as the total here, which is why it has to follow the same rule as the
  // filling.
  BeginProgressStep(ctx, 0, 0, count, 1000);
  std::vector<ReportBankEntry> entries;
  r = FillOverviewReportEntries(ctx, run.q, &entries);
  if (!r.ok()) return FinishOverviewReport(ctx, current, depth, run, r, status);

  OverviewHeaderTexts headers;
  r = ComposeOverviewHeaders(ctx, run, entries, floppy, &headers);
  if (!r.ok()) return FinishOverviewReport(ctx, current, depth, run, r, status);

  OverviewReportLayout layout;
  layout.form = run.form;
  // A file is identified by its location and a bank on other media by its number, so exactly one
  // of these two columns is on.
  layout.locationColumn = run.q.mediumClass == kReportMediumFile ? 1 : 0;
  layout.bankNumberColumn = run.q.mediumClass == kReportMediumFile ? 0 : 1;
  // The model column is needed only when banks of several codes share the report.
  layout.modelColumn = run.q.codes.size() > 1 ? 1 : 0;
  layout.bankNameColumn = run.bankNameColumn;
  layout.bankNumberWidth = run.bankNumberWidth;
  layout.itemNumberWidth = run.itemNumberWidth;
  layout.sf2Numbering = run.sf2Numbering;
  r = WriteBankOverviewReport(ctx, layout, fullPath, headers.header, label, entries);
  if (!r.ok()) return FinishOverviewReport(ctx, current, depth, run, r, status);

  ShowOverviewReportWritten(ctx, depth, run, formWord, floppy, fullPath, baseName, extension);

  OverviewReportView view;
  view.family = run.family;
  view.itemWord = run.words.upper;
  view.header1 = headers.view1;
  view.header2 = headers.view2;
  view.label = label;
  // The view is built from the entries in memory and not from the written file, which lets a CSV
  // report be shown as text.
  current = ShowBankOverviewReport(ctx, current, depth, layout, view, entries);
  // Set only now, so that every earlier return reports 0 or 2.
  run.status = 1;
  return FinishOverviewReport(ctx, current, depth, run, r, status);
}

} // namespace qorv
