/*
 * Loads the source bank of one sub-part into the kept source fields of a SourceBankContext and
 * settles what stands in the way of using it. CheckSourceBank fetches a word for each phase index,
 * lets PrepareObject build the objects in index order in a fresh AttemptObjects, and has Keep hand
 * over those whose word says so. When the parts of a merged bank are asked for in turn,
 * RequestNextBankPart compares the loaded part with the one due and either settles it or names
 * another place, which starts a new attempt. CheckSourceSampleRates may follow for a copy within a
 * family. Throughout, state 1 means go on and 2 means failure, with the ResultRecord holding the
 * reason, and EndWithResult decides whether a screen appears.
 */
#include "process/source_check.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/format.h"
#include "browse/drive_check.h"
#include "browse/drive_open.h"
#include "browse/overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_medium_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/construction_file.h"
#include "diskops/file_check.h"
#include "filesys/neighbour_services.h"
#include "media/location_text.h"
#include "prefs/preference_tables.h"
#include "prefscreens/compatibility_mode.h"
#include "process/copy_function_phases.h"
#include "process/flow_plan.h"
#include "process/step_family_traits.h"
#include "records/sampler_family.h"
#include "samplers/emax/emax_conversion.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "samplers/sf2/sf2_file_list.h"
#include "samplers/sf2/sf2_parser.h"
#include "screen/overview_request.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kLineWidth = 79;
constexpr int kShortNameWidth = 12;

// The phases whose words mean: prepare and keep.
bool Kept(int word) { return word == 1 || word == 3; }

// Overwrites the caller's result with its own, success included, so a caller has to test the
// result before the next call that writes it.
std::string SamplerLongName(CallContext& ctx, SamplerType samplerType, ResultRecord* r) {
  std::string name;
  *r = GetSamplerTypeName(ctx, samplerType, {.wording = kLongCapitalsWording}, nullptr, &name, nullptr);
  return name;
}

// The middle of a name shortened with the file-name display settings.
std::string FitPlace(CallContext& ctx, const std::string& place, int width) {
  // The caller deducts its lead-in text from the line width, so a long lead-in can leave nothing
  // or a negative width for the place.
  if (width <= 0) return std::string();
  const NameDisplaySettings& shown = PrefTables().FileNameDisplay;
  return ShortenWithDisplayMode(ctx, shown, place, width);
}

// Shows a failure at the end of a check: always when fatal, else when the
// check is to show it itself; a failure shown further down counts as shown.
EventObject* EndWithResult(CallContext& ctx, EventObject* current, int* depth, int outcome, int showState,
                           const ResultRecord& r, ResultRecord* result, int* shown) {
  // The caller's record first: a fatal result ends the program on its screen.
  if (result != nullptr) *result = r;
  // With showState 0 an ordinary failure is left to the caller, 1 shows it here and 2 means it has
  // been on screen already. Severity 'F' overrides all three, so a fatal result appears even under
  // automatic error handling.
  if (outcome == 2 && (showState == 1 || r.severity == 'F')) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    if (shown != nullptr) *shown = 1;
  } else if (showState == 2 && shown != nullptr) {
    *shown = 1;
  }
  return current;
}

// The objects of one attempt, before they become the kept ones.
struct AttemptObjects {
  // Later phases read from this place, so phase 0 has to fill it before they run.
  std::optional<FileNameRecord> location;
  std::vector<std::uint8_t> buffer;
  std::vector<std::uint8_t> headerCopy; // for the header check only
  // Set to 1 for data that are not empty, which tells the readers to use them.
  int hasBuffer = 0;
  std::optional<BankHeader> header;
  // Made in phase 2 or, failing that, in phase 5, which loads the bank with it; phases 2 and 4 can
  // keep it.
  std::optional<EiiiBankLayout> layout;
  std::optional<BankRecord> bank;
  std::optional<EiiiBank> eiiiBank;
  std::optional<Sf2FileInfo> sf2Info;
  std::optional<Sf2Bank> sf2Bank;
  std::unique_ptr<InternalBank> internalBank;
};

// Empties what an attempt may fill, but not sourceNameText and sourceShortName, nor the prev
// fields that a continued or split bank still needs.
void ClearKept(SourceBankContext& c) {
  c.sourceName.reset();
  c.sourceData.clear();
  c.sourceHeader.reset();
  c.sourceBank.reset();
  c.sourceEiiiLayout.reset();
  c.sourceEiiiBank.reset();
  c.sourceSf2Data.reset();
  c.sourceSf2Bank.reset();
  c.sourceInternalBank.reset();
}

// Makes the kept objects copies of what the previous sub-part read.
void ReuseHandedOn(CallContext& ctx, SourceBankContext& c) {
  // The copies below are conditional, so without this an object the previous sub-part lacked would
  // survive from an older load.
  ClearKept(c);
  c.sourceData = c.prevData;
  if (c.prevBank) c.sourceBank = *c.prevBank;
  if (c.prevLocation) {
    FileNameRecord name;
    // The name record is rebuilt from the location, as the previous sub-part hands on a location
    // and no name record.
    BuildFileNameRecord(ctx, *c.prevLocation, &name);
    c.sourceName = name;
  }
  if (c.prevHeader) c.sourceHeader = *c.prevHeader; // the location list is a vector: a deep copy
  c.sourceEiiiLayout = CopyEiiiBankLayout(ctx, c.prevLayout);
  if (c.prevEiiiBank) c.sourceEiiiBank = CopyEiiiBank(ctx, *c.prevEiiiBank);
  if (c.prevSf2Data) c.sourceSf2Data = *c.prevSf2Data;
  if (c.prevSf2Bank) c.sourceSf2Bank = CopySf2Bank(ctx, *c.prevSf2Bank);
  c.sourceInternalBank = CloneInternalBank(ctx, c.prevInternalBank.get());
}

struct CheckFlags {
  // A second or later part of a merged bank: the first attempt starts from the prev fields, not
  // from the item.
  bool continuation = false;
  // One file of a bank over several is copied by itself, so its header must list that file alone.
  bool oneFile = false;
  int variant = 0;
  // False in stages after a real conversion, where the names found earlier have to stay.
  bool namesRefresh = true;
  int expectedCode = -1;
};

void RefreshNames(CallContext& ctx, SourceBankContext& c, const std::string& name, bool withShort) {
  c.sourceNameText = name;
  // SoundFont and construction banks pass false for withShort, which leaves the short name as it
  // was.
  if (withShort) c.sourceShortName = FitTextToWidth(ctx, name, kShortNameWidth, 0, 0);
}

// The header of index 2 read by the family's reader.
ResultRecord ReadHeader(CallContext& ctx, const SourceBankContext& c, const CheckFlags& f, AttemptObjects& a,
                        BankHeader* header) {
  const FlowStage& stage = *c.stage;
  const SamplerFamily* family = FamilyOf(ctx, stage.sourceSamplerType);
  // A family without a header reader is no failure here: the header stays as it was created, and
  // the status test in PrepareObject decides whether it will do.
  if (family == nullptr || family->readBankHeader == nullptr) return InitResultRecord();
  FamilyHeaderRead read;
  read.location = a.location ? a.location->location : LocationRecord{};
  read.imageType = stage.sourceImageType;
  read.mergeKind = c.mergeKind;
  read.dataGiven = a.hasBuffer;
  read.data = a.headerCopy;
  read.expectedCode = f.expectedCode;
  // The reader gets the address of the attempt's layout, so what it finds out about the layout
  // reaches phases 4 and 5.
  read.layout = &a.layout;
  return family->readBankHeader(ctx, read, header);
}

// Prepares the object of one phase index; a failure comes back in r.
ResultRecord PrepareObject(CallContext& ctx, SourceBankContext& c, const CheckFlags& f, const NextPartSource& next,
                           int attempt, int index, AttemptObjects& a) {
  const FlowStage& stage = *c.stage;
  const FlowPart& part = *c.part;
  const SamplerType sampler = stage.sourceSamplerType;
  const bool fromItem = c.isFirst == 1;
  // Taken before the switch, so it reflects phase 0 of the same attempt; if that phase did not
  // run, it is a default location.
  const LocationRecord here = a.location ? a.location->location : LocationRecord{};
  ResultRecord r = InitResultRecord();
  switch (index) {
  case 0: {
    FileNameRecord name;
    if (fromItem) {
      LocationRecord location;
      InitLocation(ctx, &location);
      // The first attempt reads the previous part's place for a continued bank and the item's own
      // place otherwise. Later attempts go where RequestNextBankPart pointed; without such a place
      // the freshly initialised location stands.
      if (attempt == 0) {
        if (f.continuation && c.prevLocation) location = *c.prevLocation;
        else if (c.itemLocation != nullptr) location = *c.itemLocation;
      } else if (next.hasLocation == 1) {
        location = next.location;
      }
      BuildFileNameRecord(ctx, location, &name);
    } else {
      // Form 2 is for a file written by a real conversion stage just before this one: with
      // conversionStageIndex 2, stage 3 gets form 2 and stage 4 gets form 0.
      const int form =
          c.stageIndex - 1 == c.conversionStageIndex && c.hasConversion == 1 && c.conversionFamilyCopy == 0 ? 2 : 0;
      // The file was written by the stage before, so its name is built from stageIndex - 1. The
      // image index goes in just when the source has several files; otherwise 0 keeps the name the
      // same for each sub-part.
      r = MakeInternalFileName(ctx, {form, c.stageIndex - 1, c.partIndex, part.sourceMulti == 1 ? c.imageIndex : 0}, 1,
                               stage.sourceImageType, sampler, c.extensionVariant, c.intermediateName, &name);
      if (!r.ok()) return r;
    }
    a.location = std::move(name);
    return r;
  }
  case 1: {
    const std::vector<std::uint8_t>* source = nullptr;
    // The item's data are those of the item's own source; a later stage reads
    // its intermediate file (the part it copies, not the item's first part).
    if (attempt == 0) source = f.continuation ? &c.prevData : fromItem ? c.itemBuffer : nullptr;
    else source = &next.data;
    // Empty data count as no data: hasBuffer stays 0 and the readers are told that nothing was
    // given.
    if (source != nullptr && !source->empty()) {
      a.headerCopy = *source;
      a.buffer = *source;
      a.hasBuffer = 1;
    }
    return r;
  }
  case 2: {
    // A bank read as an Emulator III family bank keeps the layout its header gives.
    if (ConversionSourceTraitsOf(sampler).record == SourceBankRecord::kEiiiBank) {
      // The layout follows the same choice as the header below: the item's, the previous part's,
      // or a new one for the reader to fill. Copies are taken, so the item and the prev fields
      // keep theirs.
      if (attempt == 0 && fromItem && !f.continuation && c.itemEiiiBank != nullptr && c.itemEiiiBank->layout)
        a.layout = CopyEiiiBankLayout(ctx, c.itemEiiiBank->layout);
      else if (attempt == 0 && fromItem && f.continuation && c.prevLayout)
        a.layout = CopyEiiiBankLayout(ctx, c.prevLayout);
      else
        a.layout = NewEiiiBankLayout(ctx);
    }
    if (attempt == 0 && fromItem && !f.continuation && c.itemBank != nullptr) {
      // Copies just the header part of the item's bank record. The location list may be cut down
      // below, and the item's own list must not change with it.
      BankHeader header = static_cast<const BankHeader&>(*c.itemBank);
      // One file of a bank over several: only the location of its own part.
      if (f.oneFile && header.diskNumber >= 1 && static_cast<std::size_t>(header.diskNumber) <= header.locations.size()) {
        // Disk numbers count from 1 and the list from 0: file 2 of 3 takes locations[1], and the
        // list shrinks to that one entry. The entry is copied out first because assign replaces
        // the elements it would otherwise refer to.
        LocationRecord own = header.locations[static_cast<std::size_t>(header.diskNumber - 1)];
        header.locations.assign(1, own);
        header.locationCount = 1;
      }
      a.header = std::move(header);
    } else if (attempt == 0 && fromItem && f.continuation && c.prevHeader) {
      a.header = *c.prevHeader;
    } else {
      // Reached for later stages, for later attempts, and when neither the item nor the previous
      // part has a header to offer.
      BankHeader header = NewBankRecord(ctx);
      r = ReadHeader(ctx, c, f, a, &header);
      if (!r.ok()) return r;
      a.header = std::move(header);
    }
    // Tested for handed-over headers as well as for those just read, since a reader can succeed
    // and still report a bank that is not valid.
    if (a.header->status != kStatusValid)
      return MakeResult(1729, 'E',
                        "Bank is invalid or corrupt. QORV can not not copy or convert invalid or corrupt banks.");
    if (f.namesRefresh) RefreshNames(ctx, c, a.header->name, true);
    return r;
  }
  case 3: {
    BankRecord bank = NewBankRecord(ctx);
    const SamplerFamily* family = FamilyOf(ctx, sampler);
    // A family without a record reader leaves the new, blank record and succeeds. If phase 2 was
    // skipped, the reader gets a default header.
    if (family != nullptr && family->readBankRecord != nullptr)
      r = family->readBankRecord(ctx, here, a.header ? *a.header : BankHeader{}, a.hasBuffer, a.buffer, &bank);
    if (!r.ok()) return r;
    // Runs after phase 2, so the name in the bank record replaces the one taken from the header.
    if (f.namesRefresh) RefreshNames(ctx, c, bank.name, true);
    a.bank = std::move(bank);
    return r;
  }
  case 4: return r; // the layout made with the header
  case 5: {
    EiiiBank bank = NewEiiiBank(ctx);
    // Phase 2 may have been skipped, and the load below dereferences the layout, so one must exist
    // by now.
    if (!a.layout) a.layout = NewEiiiBankLayout(ctx);
    BankHeader header;
    if (a.header) header = *a.header;
    r = LoadEiiiBank(ctx, here, header, &bank, *a.layout, nullptr);
    if (!r.ok()) return r;
    if (f.namesRefresh && bank.header) RefreshNames(ctx, c, bank.header->name, true);
    a.eiiiBank = std::move(bank);
    return r;
  }
  case 6: {
    Sf2FileInfo info;
    r = LoadSf2File(ctx, here, info.header);
    if (!r.ok()) return r;
    // A successful load is not enough; the status in the header has to be 99 too, the value
    // Sf2BankWeight asks for before it weighs the bank.
    if (info.header.status != 99)
      return MakeResult(1730, 'E',
                        "Bank is invalid or corrupt. QORV can not not copy or convert invalid or corrupt banks.");
    if (f.namesRefresh) RefreshNames(ctx, c, info.header.name, false);
    a.sf2Info = std::move(info);
    return r;
  }
  case 7: {
    Sf2Bank bank;
    // Works on the header phase 6 loaded, so phase 6 must run first, even if its own word does not
    // keep the result.
    r = ParseSf2Pdta(ctx, a.sf2Info ? a.sf2Info->header : Sf2InfoHeader{}, bank);
    if (!r.ok()) return r;
    if (f.namesRefresh) RefreshNames(ctx, c, bank.header.name, false);
    a.sf2Bank = std::move(bank);
    return r;
  }
  case 9: {
    std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
    r = ReadConstructionFile(ctx, here, record.get());
    if (r.ok()) {
      // The bank is cloned because the record that owns it is released below.
      a.internalBank = CloneInternalBank(ctx, record->bank.get());
      if (f.namesRefresh && a.internalBank != nullptr) RefreshNames(ctx, c, a.internalBank->name, false);
    }
    // Reached after a failed read too, which is why the failure is not returned at once.
    FreeConstructionRecord(ctx, record.get());
    return r;
  }
  default: return r;
  }
}

// Makes the prepared object of a phase the kept one (word 1 or 3); a word 2
// object stays in the attempt and goes with it. The two banks no later
// phase reads are moved, not copied: a General MIDI bank's records are
// megabytes.
void Keep(int index, int word, AttemptObjects& a, SourceBankContext& c) {
  if (!Kept(word)) return;
  // Index 9 is missing here because CheckSourceBank moves the internal bank itself. The other
  // objects are copied, as later phases of the attempt still read the attempt's own.
  switch (index) {
  case 0: c.sourceName = a.location; break;
  case 1: c.sourceData = a.buffer; break;
  case 2:
    c.sourceHeader = a.header;
    // The guard matters because phase 2 makes a layout just for Emulator III family sources.
    if (a.layout) c.sourceEiiiLayout = a.layout;
    break;
  case 3: c.sourceBank = a.bank; break;
  case 4: c.sourceEiiiLayout = a.layout; break;
  case 5: c.sourceEiiiBank = std::move(a.eiiiBank); break;
  case 6: c.sourceSf2Data = a.sf2Info; break;
  case 7: c.sourceSf2Bank = std::move(a.sf2Bank); break;
  default: break;
  }
}

// The file chosen or the disk inserted is not the part asked for.
void WarnWrongPart(CallContext& ctx, int* depth, const SourceBankContext& c, bool file, const std::string& label,
                   int expected, int total, const std::string& sampler, const std::string& bankName) {
  TemporaryScreen warning(ctx, depth);
  std::string title = "WARNING";
  // The two wordings differ in what the user can do next: choose another file or insert another
  // disk.
  if (file) {
    SetScreenLine(*warning, 1, Format("The %s file you have selected", label.c_str()));
    SetScreenLine(*warning, 2,
                  Format("is not %s file %d of %d of %s bank %s", label.c_str(), expected, total, sampler.c_str(),
                         bankName.c_str()));
    SetScreenLine(*warning, 3, Format("Please select another %s file.", label.c_str()));
    title = Format("PROCESSING ITEM %d/%d - WARNING", c.itemNumber, c.itemCount);
  } else {
    SetScreenLine(*warning, 1, Format("The %s you have inserted", label.c_str()));
    SetScreenLine(*warning, 2,
                  Format("is not %s %d of %d of %s bank %s", label.c_str(), expected, total, sampler.c_str(),
                         bankName.c_str()));
    SetScreenLine(*warning, 3, Format("Please insert another %s.", label.c_str()));
  }
  SetScreenLine(*warning, 4, "Press any key to continue...");
  ShowSkippablePrompt(ctx, warning.get(), title);
}

} // namespace

// Repeats the test after each change of the compatibility mode, until the bank passes, the user
// declines or something fails. Under automatic error handling it tests once and asks nothing. An
// outcome of 1 with compatible 0 then means that the rates do not fit, and the caller has to turn
// this into an error.
EventObject* CheckSourceSampleRates(CallContext& ctx, EventObject* current, int* depth, int itemNumber, int itemCount,
                                    LocationRecord location, const BankRecord& bank, int errorsAutomatic,
                                    const SampleRateCheckOutputs& outputs) {
  int* const compatible = outputs.compatible;
  int* const asked = outputs.asked;
  ResultRecord* const result = outputs.result;
  int* const shown = outputs.shown;
  int* const outcome = outputs.outcome;
  ResultRecord r = InitResultRecord();
  int state = 1, showState = errorsAutomatic == 1 ? 0 : 1;
  if (shown != nullptr) *shown = 0;
  *compatible = 0;
  if (asked != nullptr) *asked = 0;

  std::string bankSampler, emaxI, label, place;
  int kind = 0;
  // The texts are fetched before the test, so a label that cannot be had ends the check even for a
  // bank whose rates would pass.
  bankSampler = SamplerLongName(ctx, SamplerTypeOfCode(ctx, bank.samplerCode), &r);
  if (r.ok()) emaxI = SamplerLongName(ctx, kSamplerEmaxI, &r);
  if (r.ok()) r = GetImageTypeLabel(ctx, location.imageType, 1, 0, 0, 1, 0, 0, label);
  if (r.ok()) r = GetImageTypeObjectKind(ctx, location.imageType, kind);
  if (!r.ok()) state = 2;
  if (state == 1) {
    // These two kinds are described by their drive, the rest by the file's path.
    if (kind == 3 || kind == 4) {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx, 0, 1, location, &text);
      place = Format("on the %s in drive %s", label.c_str(), text.name.c_str());
    } else {
      const std::string lead = Format("in %s file ", label.c_str());
      // The path gets what the lead-in leaves of the line: a lead-in of 20 characters leaves 59.
      place = lead + FitPlace(ctx, location.fullPath, kLineWidth - static_cast<int>(lead.size()));
    }
  }

  bool open = true;
  while (state == 1 && open) {
    int unsupported = 0;
    r = HasUnsupportedSampleRate(ctx, bank, &unsupported);
    if (!r.ok()) {
      state = 2;
      break;
    }
    if (unsupported == 0) {
      *compatible = 1;
      open = false;
    } else if (errorsAutomatic == 1) {
      // Leaves state at 1 and compatible at 0, the pair that tells the caller of rates that do not
      // fit.
      open = false;
    } else {
      if (asked != nullptr) *asked = 1;
      char answer = 0;
      {
        TemporaryScreen question(ctx, depth);
        const std::string name = StripCharacter(ctx, bank.name, ' ', 1);
        const std::vector<std::string> lines = {
            Format("%s bank %s", bankSampler.c_str(), name.c_str()),
            place,
            Format("contains samples with sample rates not supported by %s.", emaxI.c_str()),
            Format("The current %s compatibility mode does not allow the copy.", emaxI.c_str()),
            Format("Do you want to change the %s compatibility mode ?", emaxI.c_str()),
            "Press [Y]es to change the mode or any other key to cancel the conversion."};
        for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*question, static_cast<int>(i) + 1, lines[i]);
        AskYesNo(ctx, question.get(), Format("PROCESSING ITEM %d/%d - PLEASE CONFIRM", itemNumber, itemCount));
        // The key is copied out because the question ends with this block, before the mode screen
        // opens.
        answer = question->key;
      }
      if (answer != 'D') {
        state = 0;
      } else {
        int chosen = 0;
        current = ChooseCompatibilityMode(ctx, &ctx.compressedMode, current, depth, NumberAsOutcome(&chosen).get());
        // 0 gives up without an error, and 2 is a failure marked as already shown. Other values
        // leave state at 1, so the loop tests the bank again under the mode now in force.
        if (chosen == 0) state = 0;
        else if (chosen == 2) {
          state = 2;
          showState = 2;
        }
      }
    }
  }

  if (outcome != nullptr) *outcome = state;
  // Under automatic error handling the caller records the failure.
  if (errorsAutomatic == 1 && showState != 2) {
    // Returns without EndWithResult, which would put up a fatal result even with showState 0.
    if (result != nullptr) *result = r;
    return current;
  }
  return EndWithResult(ctx, current, depth, state, showState, r, result, shown);
}

// Judges the part just loaded and, if it is the wrong one, finds out where to read next. Settled 1
// ends the caller's loop; settled 0 with outcome 1 makes it load again from next.location. The
// next record works both ways: it also brings back whether the last place was taken from the part
// list without asking.
EventObject* RequestNextBankPart(CallContext& ctx, EventObject* current, int* depth, const SourceBankContext& c,
                                 NextPartSource& next, int answeredBefore, const ProgressPart& progress,
                                 const NextBankPartOutputs& outputs) {
  int* const settled = outputs.settled;
  int* const asked = outputs.asked;
  ResultRecord* const result = outputs.result;
  int* const shown = outputs.shown;
  int* const outcome = outputs.outcome;
  ResultRecord r = InitResultRecord();
  int state = 1, showState = c.errorAutomation == 1 ? 0 : 1;
  if (shown != nullptr) *shown = 0;
  *settled = 0;
  if (asked != nullptr) *asked = 0;
  const FlowStage& stage = *c.stage;
  const FlowPart& part = *c.part;
  const ImageType imageType = stage.sourceImageType;

  std::string sampler, label, capital;
  sampler = SamplerLongName(ctx, stage.sourceSamplerType, &r);
  if (r.ok()) r = GetImageTypeLabel(ctx, imageType, 1, 0, 0, 1, 0, 0, label);
  if (r.ok()) r = GetImageTypeLabel(ctx, imageType, 1, 1, 0, 1, 0, 0, capital);
  if (!r.ok()) state = 2;

  // Other families do not ask for their parts in turn, so what was loaded is accepted without a
  // comparison.
  if (state == 1 && !StepFamilyTraitsOf(stage.sourceSamplerType).partsAskedInTurn) *settled = 1;
  if (state == 1 && *settled == 0) {
    const std::string bankName =
        c.referenceBank ? UpperCaseCopy(StripCharacter(ctx, c.referenceBank->name, ' ', 1)) : std::string();
    // The part list gives the number if it reaches this far, else it is counted up. With parts {2,
    // 5}, index 1 expects part 5, while index 2 lies past the end and expects 3.
    const int expected = static_cast<std::size_t>(c.imageIndex) < part.sourceParts.size()
                             ? part.sourceParts[static_cast<std::size_t>(c.imageIndex)]
                             : c.imageIndex + 1;
    const int total = part.sourcePartTotal;
    // The disk number must fit first; the comparison with the reference bank then rules out the
    // same-numbered part of another bank. Without a reference bank the number alone decides.
    bool match = c.sourceBank && c.sourceBank->diskNumber == expected;
    if (match && c.referenceBank) {
      const std::uint8_t same = CompareBankRecords(ctx, *c.referenceBank, *c.sourceBank, 1);
      // Two results of the comparison, 0 and 40, are accepted as the same bank.
      match = same == 0 || same == 40;
    }
    const bool file = IsEmaxDiskFileType(imageType);
    // A candidate from the part list that did not match counts as an answer:
    // asking again instead of taking it again for ever.
    const bool missedCandidate = !match && next.unpromptedCandidate == 1;
    // Cleared once it has been read, so the flag speaks of one attempt and not of all later ones.
    next.unpromptedCandidate = 0;
    if (match) {
      *settled = 1;
    } else if (missedCandidate && c.errorAutomation == 1) {
      // Nobody can be asked for another file under automatic error handling, so a wrong candidate
      // ends the check.
      state = 2;
      r = MakeResult(kPartFileNotExpected,
                     Format(kPartFileNotExpectedText, label.c_str(), label.c_str(),
                            expected, total, sampler.c_str(), bankName.c_str()));
    } else {
      // A first mismatch brings no warning, because the first attempt read a place the user was
      // not asked for. The warning needs an earlier answer or a candidate that failed.
      if ((answeredBefore == 1 || missedCandidate) && (file || TakesNextDiskInDrive(imageType)))
        WarnWrongPart(ctx, depth, c, file, label, expected, total, sampler, bankName);
      if (TakesNextDiskInDrive(imageType)) {
        if (asked != nullptr) *asked = 1;
        // The next disk goes into the drive that served the previous part; the item's drive is
        // used where there is no previous part.
        next.location = part.merged == 1 && c.imageIndex >= 1 && c.prevLocation
                            ? *c.prevLocation
                            : (c.itemLocation != nullptr ? *c.itemLocation : LocationRecord{});
        next.hasLocation = 1;
        DriveState drive;
        InitDriveState(ctx, &drive);
        // The drive letter is the fifth character of a Windows device path such as \\.\A:, and a
        // shorter path gives 0.
        drive.driveLetter = next.location.device.path.size() >= 5 ? next.location.device.path[4] : 0;
        drive.addressScheme = next.location.addressScheme;
        drive.imageType = imageType;
        drive.samplerType = stage.sourceSamplerType;
        // The prompt says which disk of the bank it asks for.
        drive.name = Format("PROCESSING ITEM %d/%d", c.itemNumber, c.itemCount);
        drive.promptTitle =
            Format("QORV IS PROCESSING A BANK WHICH SPANS MULTIPLE %sS\nPLEASE INSERT %s %d OF %d OF %s BANK %s",
                   capital.c_str(), capital.c_str(), expected, total, sampler.c_str(), bankName.c_str());
        // The user is asked for the disk: a drive check that took the disk in
        // the drive unasked would load the wrong part again and again.
        drive.driveFirst = 1;
        drive.acceptCurrent = answeredBefore == 0 ? 1 : 0;
        drive.escAllowed = 1;
        int driveShown = 0, driveStatus = 0;
        current = OpenDriveDevice(ctx, current, depth, nullptr, 0, &drive, {.progressLevel = progress.progressLevel},
                                  &r, &driveShown, &driveStatus);
        // The status of the drive check becomes the state here, so anything but 1 also ends the
        // caller's loop.
        state = driveStatus;
        if (state == 2) showState = 2;
      } else if (file) {
        LocationRecord candidate;
        bool hasCandidate = false;
        if (c.referenceBank && expected >= 1 &&
            static_cast<std::size_t>(expected) <= c.referenceBank->locations.size()) {
          // Part numbers count from 1, so part 3 is found at locations[2]; the bounds were tested
          // above.
          candidate = c.referenceBank->locations[static_cast<std::size_t>(expected - 1)];
          // A part the set's folder lacks stands as the folder alone: no file.
          hasCandidate = !(candidate.name.empty() && candidate.status != 1);
        }
        if (hasCandidate) {
          std::int32_t notUsable = 0, readOnly = 0;
          // A candidate that is not usable is dropped and the user is asked instead, while an
          // error of the validation itself ends the check.
          r = ValidateFileOfType(ctx, 0, 0, candidate, &notUsable, &readOnly);
          if (!r.ok()) state = 2;
          else if (notUsable != 0) hasCandidate = false;
        }
        if (state == 1 && hasCandidate) {
          // Set before any question: if none is asked, this is the place the next attempt reads,
          // and a file the user picks replaces it.
          next.location = candidate;
          next.hasLocation = 1;
        }
        // The user is asked when the flow wants each part confirmed, when the list offers no
        // usable file, or when the file it offered has just proved wrong.
        if (state == 1 && (part.confirmParts == 1 || !hasCandidate || missedCandidate)) {
          if (asked != nullptr) *asked = 1;
          std::unique_ptr<OverviewRequest> request = NewOverviewRequest(ctx);
          SetupFileChoiceRequest(ctx, imageType, request.get());
          // A list of its own: the overview the conversion was started from,
          // rescanned in place, would lose both its lines and the candidate.
          request->refreshInPlace = 0;
          request->offerNewFile = 0;
          if (hasCandidate) {
            request->preselect = 0;
            request->preselectLocation.Set(candidate);
          }
          request->title = Format(
              "PROCESSING ITEM %d/%d - THE BANK SPANS MULTIPLE %s FILES\nPLEASE SELECT %s FILE %d OF %d OF %s BANK %s",
              c.itemNumber, c.itemCount, capital.c_str(), capital.c_str(), expected, total, sampler.c_str(),
              bankName.c_str());
          request->purposeText = "source";
          int status = 0;
          // Remembered to tell afterwards whether the overview came back with another event
          // object.
          EventObject* before = current;
          current = RunOverviewScreen(ctx, current, depth, request.get(), nullptr, 0,
                                      {.progressLevel = progress.progressLevel}, &r, &status);
          if (status == 1) {
            // The overview can end with status 1 and no file chosen, which is treated as a failure
            // and not as a cancellation.
            if (request->chosenFile) {
              next.location = request->chosenFile->location;
              next.hasLocation = 1;
            } else {
              state = 2;
              r = MakeResult(kNoPartFileSelected,
                             Format(kNoPartFileSelectedText,
                                    capital.c_str()));
            }
          } else {
            state = status;
            if (status == 2) showState = 2;
          }
          // Pops just what the overview added; the event object this function was given stays with
          // the caller.
          if (current != nullptr && current != before) current = PopEventObject(ctx, current, depth);
        } else if (state == 1) {
          // The candidate is taken unasked. The flag lets the next call recognise a mismatch as
          // the list's and ask, where it would otherwise take the same file again without end.
          next.unpromptedCandidate = 1;
        }
      } else {
        // Neither a disk to swap nor a file to choose, so there is no way to ask for the part. The
        // severity 'F' brings this up even under automatic error handling.
        state = 2;
        r = MakeResult(1479, 'F',
                       Format("The image type of the source bank does not support multi-image mode, while this "
                              "mode is assumed by QORV. Reason code is %d-%d. QORV can not continue.",
                              imageType.value(), stage.sourceSamplerType.value()));
      }
    }
  }

  if (outcome != nullptr) *outcome = state;
  return EndWithResult(ctx, current, depth, state, showState, r, result, shown);
}

// True for the two kinds of source whose header CheckSourceBank may force phase 2 to keep;
// SoundFont banks have phase 6 treated in the same way.
bool HasOwnBankHeader(SamplerType samplerType) {
  const SourceBankRecord record = ConversionSourceTraitsOf(samplerType).record;
  return record == SourceBankRecord::kBankRecord || record == SourceBankRecord::kEiiiBank;
}

// Leaves the kept source fields filled for the rest of the sub-part. The stage and part pointers
// are tested first, then a sub-part that needs no reading is served from the prev fields. After
// that come the loading attempts, the sample rate check and the part number. The exits after the
// first resets run through finish, so outcome, result, shown and redraw are set alike.
EventObject* CheckSourceBank(CallContext& ctx, EventObject* current, int* depth, SourceBankContext& c,
                             const ProgressPart& progress, const SubStepOutputs& outputs) {
  const int progressLevel = progress.progressLevel;
  int* const redraw = outputs.redraw;
  ResultRecord* const result = outputs.result;
  int* const shown = outputs.shown;
  int* const outcome = outputs.outcome;
  ResultRecord r = InitResultRecord();
  if (result != nullptr) *result = InitResultRecord();
  if (redraw != nullptr) *redraw = 0;
  if (shown != nullptr) *shown = 0;
  int answeredBefore = 0, state = 1;
  int showState = c.errorAutomation == 1 ? 0 : 1;
  // Captures by reference, so it reports state, showState and r as they stand when it is called. A
  // failure that has been shown also asks for a redraw, since a screen has covered the caller's.
  const auto finish = [&](EventObject* screen) {
    if (outcome != nullptr) *outcome = state;
    int ownShown = 0;
    screen = EndWithResult(ctx, screen, depth, state, showState, r, result, &ownShown);
    if (shown != nullptr) *shown = ownShown;
    if (ownShown == 1 && redraw != nullptr) *redraw = 1;
    return screen;
  };
  if (c.stage == nullptr || c.part == nullptr) {
    state = 2;
    r = MakeResult(kSourceImageDataMissing);
    return finish(current);
  }
  const FlowStage& stage = *c.stage;
  const FlowPart& part = *c.part;
  const SamplerType sampler = stage.sourceSamplerType;
  const bool fromItem = c.isFirst == 1;

  CheckFlags f;
  // Construction sources have no code looked up and pass -1, the same value as the default of the
  // flag.
  f.expectedCode = sampler == kSamplerConstruction ? -1 : TranslateSamplerCode(ctx, sampler, 1);
  f.continuation = part.merged == 1 && fromItem && c.imageIndex >= 1;
  f.oneFile = c.mergeKind == 0 && fromItem && part.sourceMulti == 1 && part.sourcePartCount > 1;
  if ((fromItem && stage.sourceMediumClass == 3) || (c.lastKind != 0 && stage.targetMediumClass == 3)) f.variant = 2;
  const StepFamilyTraits& traits = StepFamilyTraitsOf(sampler);
  // Comes after the choice of variant 2 on purpose: a merged bank whose parts are asked in turn
  // gets variant 1 even if both conditions hold.
  if (part.merged == 1 && fromItem && traits.partsAskedInTurn) f.variant = 1;
  // With a real conversion in stage 1, stage 2 reads the converted file but leaves the names
  // alone, while stages 0 and 1 refresh them.
  f.namesRefresh = !(c.hasConversion == 1 && c.conversionFamilyCopy == 0 && c.conversionStageIndex != -1 &&
                     c.stageIndex > c.conversionStageIndex);

  // Later sub-parts of a split part read nothing: they write the next part
  // of the one source. A stage after the split reads a file per sub-part.
  if (part.split == 1 && part.sourceMulti != 1 && c.imageIndex >= 1) {
    ReuseHandedOn(ctx, c);
    return finish(current);
  }

  CopyFunctionPhases phases{};
  // One word per phase index: 0 skips the phase, 1 and 3 prepare and keep, and 2 prepares for
  // later phases of the same attempt.
  r = GetCopyFunctionPhases(ctx, stage.copyFunction, 0, f.variant, &phases);
  if (!r.ok()) {
    state = 2;
    return finish(current);
  }
  if (c.lastKind != 0) {
    // Raises a 0 or 2 to 3 when lastKind is set, so that the header is read and kept even where
    // the phase table would skip or drop it.
    if (HasOwnBankHeader(sampler) && phases[2] != 1)
      phases[2] = 3;
    if (ConversionSourceTraitsOf(static_cast<SamplerType>(sampler)).record == SourceBankRecord::kSf2Bank &&
        phases[6] != 1)
      phases[6] = 3;
  }

  NextPartSource next;
  InitLocation(ctx, &next.location);
  bool settledSource = false;
  // One round per load. Just the merged banks asked for in turn can need a second one; other
  // sources settle after the first.
  for (int attempt = 0; state == 1 && !settledSource; ++attempt) {
    // Nothing of an earlier attempt stays behind in the kept fields.
    ClearKept(c);
    // Created anew in each round, so what was prepared but not kept goes away with the attempt.
    AttemptObjects a;
    // The order of the indexes matters: 0 gives the place, 1 the data and 2 the header and layout
    // that 3 and 5 use, and 6 gives what 7 parses.
    for (int index = 0; index < kCopyPhaseCount && state == 1; ++index) {
      const int word = phases[static_cast<std::size_t>(index)];
      if (word == 0) continue;
      r = PrepareObject(ctx, c, f, next, attempt, index, a);
      if (!r.ok()) {
        state = 2;
        break;
      }
      if (index == 9) {
        if (Kept(word)) c.sourceInternalBank = std::move(a.internalBank);
      } else {
        Keep(index, word, a, c);
      }
    }
    // A failed load must not reach the comparison of parts, which would judge an incomplete bank.
    if (state != 1) break;
    if (part.merged == 1 && fromItem && traits.partsAskedInTurn) {
      // The part just loaded decides, also when its bank record is not kept.
      const bool borrowed = !c.sourceBank && a.bank;
      // RequestNextBankPart looks at c.sourceBank, so a bank prepared with word 2 is lent to it
      // for the call and taken back afterwards; otherwise it would count as kept.
      if (borrowed) c.sourceBank = a.bank;
      int settled = 0, asked = 0, partShown = 0, partState = 1;
      ResultRecord partResult = InitResultRecord();
      current = RequestNextBankPart(ctx, current, depth, c, next, answeredBefore, {.progressLevel = progressLevel},
                                    {&settled, &asked, &partResult, &partShown, &partState});
      if (borrowed) c.sourceBank.reset();
      if (asked == 1) {
        // Stays set for all further attempts, so a wrong part after an answer brings the warning.
        answeredBefore = 1;
        if (redraw != nullptr) *redraw = 1;
      }
      // Keeps finish from putting up an ordinary failure that the user has already seen.
      if (partShown == 1) showState = 2;
      state = partState;
      if (state != 1) r = partResult;
      settledSource = settled == 1;
    } else {
      settledSource = true;
    }
  }

  // The sample rates of an Emax II bank copied to an Emax-I target.
  if (state == 1 && fromItem && c.hasConversion == 1 && c.conversionFamilyCopy != 0 && traits.ratesCheckedInFamily &&
      c.sourceBank) {
    LocationRecord location;
    // The same choice of place as in the first attempt of phase 0, so the question names where
    // this part was read.
    if (f.continuation && c.prevLocation) location = *c.prevLocation;
    else if (c.itemLocation != nullptr) location = *c.itemLocation;
    int compatible = 0, asked = 0, rateShown = 0, rateState = 1;
    ResultRecord rateResult = InitResultRecord();
    current = CheckSourceSampleRates(ctx, current, depth, c.itemNumber, c.itemCount, location, *c.sourceBank,
                                     c.errorAutomation, {&compatible, &asked, &rateResult, &rateShown, &rateState});
    if (asked == 1 && redraw != nullptr) *redraw = 1;
    if (rateShown == 1) showState = 2;
    state = rateState;
    if (state != 1) r = rateResult;
    // Happens when errors are handled automatically: the rates do not fit and nobody was asked, so
    // the check fails here.
    if (state == 1 && compatible == 0) {
      // A result of its own: failing to fetch the name must not replace the error about the rates,
      // and a fixed text stands in for it.
      ResultRecord nameResult = InitResultRecord();
      std::string emaxI = SamplerLongName(ctx, kSamplerEmaxI, &nameResult);
      if (!nameResult.ok()) emaxI = "EMAX-I";
      state = 2;
      r = MakeResult(1483, 'E',
                     Format("The source bank contains samples with sample rates which are not compatible with the "
                            "%s Compatibility Preference setting.",
                            emaxI.c_str()));
    }
  }

  // The part number of the location read.
  if (state == 1 && fromItem && c.sourceName) {
    // With parts {1, 3}, index 1 gives slot 3. A source that is not over several files, or an
    // index past the list, gives 1. The name exists here just when phase 0 was kept.
    c.sourceName->location.slot =
        part.sourceMulti == 1 && static_cast<std::size_t>(c.imageIndex) < part.sourceParts.size()
            ? part.sourceParts[static_cast<std::size_t>(c.imageIndex)]
            : 1;
  }
  return finish(current);
}

} // namespace qorv
