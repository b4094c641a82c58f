/*
 * Lists the banks or the bank slots of one hard disk, lets the user choose a line and returns the
 * screen that is current afterwards. ListTargetDiskBanks serves mode 1 and ListTargetBankSlots the
 * other modes; both fill a TargetBankLines, which ShowTargetBankOverview turns into a list screen.
 * The preparing steps share one result and run only while it is ok, so the first failure is the
 * one reported and no list screen is pushed. The choice is handed back as the selected line of the
 * returned screen, whose bank records have the same order as its lines.
 */
#include "browse/target_bank_overview.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_screen_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_discovery.h"
#include "filesys/bank_index.h"
#include "filesys/emu2/emu2_meta.h"
#include "filesys/index_summary.h"
#include "records/bank_record.h"
#include "records/disk_index.h"
#include "screen/event_object.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_descriptors.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

// The -1 marks an image type that has no overview; ShowTargetBankOverview refuses it before
// anything is read.
int TargetBankListType(ImageType imageType) {
  return IsBankHardDiskType(imageType) ? ImageScreenTraitsOf(imageType).bankOverviewScreen : -1;
}

// An empty slot still carries its number and the target location, so choosing it tells where a
// bank would go. Its size of 0 is what the preselection recognises as empty.
BankListNode EmptySlotRecord(int number, const LocationRecord& target) {
  BankListNode node;
  node.bankNumber = number;
  node.name = "Empty Bank";
  node.bankSize = 0;
  node.indexState = 0x81;
  node.locations = {target};
  return node;
}

// The lines of an overview: the banks, their texts and their columns.
struct TargetBankLines {
  // Records and texts run in parallel, one of each per line. The columns are flat: four entries
  // per line in mode 1, one in mode 2 and none in mode 0, and perLine in ShowTargetBankOverview
  // has to match.
  BankList records;
  std::vector<std::string> texts;
  std::vector<std::string> columns;
};

// Every bank on the disk, with its size, counts and sampler.
ResultRecord ListTargetDiskBanks(CallContext& ctx, const LocationRecord& target, const std::string& label,
                                 TargetBankLines& out) {
  BankList& records = out.records;
  std::vector<std::string>& texts = out.texts;
  std::vector<std::string>& columns = out.columns;
  ResultRecord r;
  int count = 0;
  if (IsEmuIIHardDiskType(target.imageType)) {
    // As the disk's own bank overview reads them: a corrupt bank is listed
    // with its reason instead of ending the list.
    r = FindBanks(ctx, target, kSamplerNone, &records, &count, {}, nullptr);
    // This warning is dropped because a result that is not ok would keep the banks already found
    // from being shown.
    if (r.code == kNotAvailableYetCode && r.severity == 'W') r = InitResultRecord();
    if (r.code == 363) { // no banks on the disk: refused below as for the other disks
      r = InitResultRecord();
      records.clear();
    }
  } else {
    TargetBanks found;
    r = FindTargetBanks(ctx, target, found);
    if (r.ok()) records = std::move(found.banks);
  }
  if (r.ok() && records.empty()) r = MakeResult(106, 'E', Format("No banks available on %s", label.c_str()));
  for (const BankListNode& bank : records) {
    // Bank 7 named Strings becomes "B07 Strings".
    texts.push_back(Format("B%s %s", FormatZeroPaddedNumber(ctx, bank.bankNumber, 2).c_str(), bank.name.c_str()));
    std::string samplerName;
    GetSamplerTypeShortNameUpper(ctx, SamplerTypeOfCode(ctx, bank.samplerCode), 0, &samplerName,
                                 nullptr);
    // Whole kilobytes, rounded down: 1500 bytes show as 1 Kb. The four entries must be pushed for
    // each bank, or the columns of the lines after it shift.
    columns.push_back(Format("%d Kb", bank.bankSize / 1024));
    columns.push_back(Format("#Pres: %d", bank.presetCount));
    columns.push_back(Format("#Samp: %d", bank.sampleCount));
    columns.push_back(samplerName);
  }
  return r;
}

// The bank slots of the disk from its index: the empty ones, or (mode 2)
// all of them with their sizes.
ResultRecord ListTargetBankSlots(CallContext& ctx, const LocationRecord& target, const SamplerTypeInfo& sampler,
                                 int mode, const std::string& label, TargetBankLines& out) {
  BankList& records = out.records;
  std::vector<std::string>& texts = out.texts;
  std::vector<std::string>& columns = out.columns;
  ResultRecord r;
  EiiFileSystemMeta eii;
  InitFileSystemInfo(ctx, &eii);
  // The summary has to be read first, as it tells ReadBankIndex and the slot range below what the
  // disk holds.
  DiskIndexData summary;
  r = ReadDiskIndexData(ctx, target, &summary, nullptr, nullptr, &eii, 1);
  DiskIndexEntryList entries;
  int listed = 0;
  if (r.ok()) r = ReadBankIndex(ctx, summary, entries, &listed, 0, &eii, 1);
  const int firstNumber = sampler.FirstBankNumber;
  // With a first number of 1 and 100 slots the range is 1 to 100; with a first number of 0 it is 0
  // to 99.
  const int highest = firstNumber + summary.bankSlots - 1;
  std::vector<int> unavailable;
  BankList used;
  for (const DiskIndexEntry& e : entries) {
    // These numbers are kept apart because a slot without a bank is listed as empty below, which
    // an unavailable slot must not be.
    if (e.state == kSlotUnavailable) {
      unavailable.push_back(e.number);
      continue;
    }
    // Free entries need no record: their number finds no bank in the loop below and so becomes an
    // empty slot. Numbers outside the range are ignored.
    if (e.state == kSlotFree || e.number > highest || e.number < firstNumber) continue;
    BankListNode node;
    node.bankNumber = e.number;
    node.name = e.name;
    node.bankSize = static_cast<std::int32_t>(e.size);
    node.indexState = e.state;
    node.locations = {target};
    used.push_back(node);
  }
  // Walking the numbers and not the index entries gives ascending lines and also finds slots that
  // have no entry at all. After a failed read the loop does not run.
  for (int number = firstNumber; r.ok() && number <= highest; ++number) {
    bool skip = false;
    for (const int u : unavailable) skip = skip || u == number;
    if (skip) continue;
    const BankListNode* bank = nullptr;
    // If two entries have the same number, the later one is used.
    for (const BankListNode& u : used)
      if (u.bankNumber == number) bank = &u;
    const std::string slot = FormatZeroPaddedNumber(ctx, number, 2);
    // In mode 0 a slot in use matches neither branch and gets no line.
    if (bank == nullptr) {
      records.push_back(EmptySlotRecord(number, target));
      texts.push_back(Format("B%s --Empty Bank--", slot.c_str()));
      // Ten characters wide, the width that the sizes of used slots are fitted to below.
      if (mode == 2) columns.push_back("      0 Kb");
    } else if (mode == 2) {
      records.push_back(*bank);
      texts.push_back(Format("B%s %s", slot.c_str(), bank->name.c_str()));
      columns.push_back(FitTextToWidth(ctx, Format("%d Kb", bank->bankSize / 1024), 10, 0, 2));
    }
  }
  if (r.ok() && mode == 0 && records.empty())
    r = MakeResult(105, 'E', Format("No empty banks available on %s.", label.c_str()));
  return r;
}

} // namespace

// *status tells how it ended: 1 with the list as the current screen, 0 when the user cancelled, 2
// on failure. *result is ok after a cancel too, so only *status tells that apart from a choice.
EventObject* ShowTargetBankOverview(CallContext& ctx, LocationRecord target, EventObject* current, int* depth,
                                    const TargetBankOverviewRequest& request, ResultRecord* result, int* shown,
                                    int* status) {
  const int listLoop = request.listLoop;
  const int showFailure = request.showFailure;
  const int bankNumber = request.bankNumber;
  const int preselectRule = request.preselectRule;
  const int oneLineOnly = request.oneLineOnly;
  const int mode = request.mode;
  const char* const title = request.title;
  const char* const instruction = request.instruction;
  const char* const cancelQuestion = request.cancelQuestion;
  int st = 1;
  EventObject* const caller = current;
  int kind = -1;
  ResultRecord r = GetImageTypeObjectKind(ctx, target.imageType, kind);
  const int listType = TargetBankListType(target.imageType);
  // Both tests are needed: the type must be a hard disk or an image of one, and it must have an
  // overview screen.
  if (r.ok() && ((kind != kKindHardDiskImage && kind != kKindHardDisk) || listType == -1))
    r = MakeResult(107, 'F',
                   Format("Impossible to give bankoverview for files of imagetype %d. QORV can not continue.",
                          target.imageType.value()));
  ScreenHeader described;
  InitScreenHeader(ctx, described);
  if (r.ok()) r = DescribeEventType(ctx, current, listType, {}, {.header = &described});
  ImageTypeInfo meta;
  int present = 0;
  if (r.ok()) r = GetImageTypeInfo(ctx, target.imageType, meta, present);
  if (r.ok() && present == 0)
    r = MakeResult(1704, 'F',
                   Format("Internal error. No meta information can be found for image type %d. QORV can not "
                          "continue.",
                          target.imageType.value()));
  std::string label;
  if (r.ok())
    r = GetImageTypeLabel(ctx, target.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                          meta.SamplerTypeCount > 1 ? meta.FamilyVariant : 0, label);
  SamplerTypeInfo sampler;
  SamplerType samplerType = kSamplerNotChosen;
  if (r.ok()) r = GetImageTypeSamplerType(ctx, target.imageType, samplerType);
  if (r.ok()) r = GetSamplerTypeInfo(ctx, samplerType, -1, &sampler);

  TargetBankLines listed;
  if (r.ok() && mode == 1) r = ListTargetDiskBanks(ctx, target, label, listed);
  else if (r.ok()) r = ListTargetBankSlots(ctx, target, sampler, mode, label, listed);
  const BankList& records = listed.records;
  const std::vector<std::string>& texts = listed.texts;
  const std::vector<std::string>& columns = listed.columns;

  EventObject* list = nullptr;
  if (r.ok()) {
    list = PushEventObject(ctx, current, depth, listType);
    const int perLine = mode == 1 ? 4 : (mode == 2 ? 1 : 0);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      SetScreenLine(*list, static_cast<int>(i) + 1, texts[i]);
      ScreenLine& line = list->lines[i];
      line.ownerType = listType;
      line.lineNumber = static_cast<int>(i) + 1;
      // The flat entries are cut up by line: with four per line, the line at index 2 takes entries
      // 8 to 11.
      for (int c = 0; c < perLine; ++c)
        line.columns[static_cast<std::size_t>(c)] = columns[i * static_cast<std::size_t>(perLine) + static_cast<std::size_t>(c)];
    }
    list->columnCount = perLine;
    list->source.banks.Set(records);
    // `pick` counts from 1, so 0 means that nothing has been picked yet.
    int pick = 0;
    for (std::size_t i = 0; i < records.size() && bankNumber != -1; ++i)
      if (records[i].bankNumber == bankNumber) pick = static_cast<int>(i) + 1;
    // Only used when the wanted bank number was not found or not given. Rule 1 picks the first
    // empty bank and any other rule but 0 the first with a size: with sizes 4096, 0 and 0, rule 1
    // picks the second line.
    for (std::size_t i = 0; i < records.size() && pick == 0 && preselectRule != 0; ++i)
      if ((preselectRule == 1) == (records[i].bankSize == 0)) pick = static_cast<int>(i) + 1;
    if (pick == 0) pick = 1;
    if (!list->lines.empty()) list->lines[static_cast<std::size_t>(pick - 1)].selected = 1;
    list->selectedCount = 1;

    // With listLoop other than 1 the list is built and left as the current screen without being
    // run, and the status stays 1.
    while (listLoop == 1) {
      ScreenHeader header;
      if (mode == 1) {
        header = described;
      } else {
        InitScreenHeader(ctx, header);
        header.descriptorType = listType;
      }
      header.selectionStyle = oneLineOnly;
      if (IsGivenText(title)) header.title = title;
      if (IsGivenText(instruction)) header.prompt = instruction;
      r = RunDefaultListScreen(ctx, list, header);
      if (!r.ok()) {
        // The list must come off the stack before the failure is shown, so that `current` is the
        // screen below it again.
        current = PopEventObject(ctx, list, depth);
        list = nullptr;
        break;
      }
      // Any key but 'Z' ends the loop with the list still in place, which counts as a choice.
      if (list->key != 'Z') break;
      // Without a question, or with "-" for one, the cancel takes effect at once.
      if (cancelQuestion == nullptr || std::string(cancelQuestion) == "-") {
        st = 0;
      } else {
        // The question lives in this block only, so it is destroyed before the list is popped
        // below.
        TemporaryScreen question(ctx, depth);
        SetScreenLine(*question, 1, cancelQuestion);
        SetScreenLine(*question, 2, "Press [Y]es to cancel the process or any other key to continue.");
        ConfirmYesNo(ctx, question.get());
        // Any other answer leaves st at 1, and the loop runs the same list again.
        if (question->key == 'D') st = 0;
      }
      if (st == 0) {
        current = PopEventObject(ctx, list, depth);
        list = nullptr;
        break;
      }
    }
    if (list != nullptr) current = list;
  }

  int failureShown = 0;
  if (!r.ok()) {
    st = 2;
    if (result != nullptr) *result = r;
    if (showFailure == 1) {
      // The failure is shown on top of the current screen, or of the one the caller passed in when
      // popping left none.
      current = ShowResultScreen(ctx, r, current == nullptr ? caller : current, 1, depth);
      failureShown = 1;
    }
  } else {
    if (result != nullptr) *result = InitResultRecord();
    // The key that ended the list is cleared, so the caller does not find it still set on the
    // screen it gets back.
    if (st == 1 && current != nullptr) current->key = 0;
  }
  if (shown != nullptr) *shown = failureShown;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
