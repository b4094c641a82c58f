/*
 * Decides which menu belongs to the SP-12 file or files selected on screen 246 or 247 and hands it
 * back as a negative number. The selection is checked first, then the screen chain and image type,
 * and only a single selected file may be loaded to test its layout. Failures after the selection
 * check go to a result screen and leave the menu at -1.
 */
#include "browse/sp12/sp12_file_menu.h"

#include <array>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_load.h"
#include "screen/item_selection.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr std::array<std::int32_t, 2> kSp12FileScreens = {246, 247};

} // namespace

// The answer is -type, or -(type + 2) when the one selected file respects the SysEx layout: screen
// 246 gives -246 or -248, screen 247 gives -247 or -249. None of these can be mistaken for the -1
// of a failure.
EventObject* ChooseSp12FileMenu(CallContext& ctx, EventObject* current, int* depth, int* menu) {
  if (menu != nullptr) *menu = -1;
  ResultRecord r = InitResultRecord();
  int selected = 0, check = 1;
  EventObject* file = CheckItemSelection(ctx, current,
                                         {.subcode = 1789, .wantedTypes = kSp12FileScreens,
                                          .noListMode = kReportFatal, .noneSelectedMode = kReportFatal,
                                          .showFlag = 1},
                                         &selected, &check, &r);
  if (file == nullptr || check != 1) return current;
  int passed = 0;
  bool met = false;
  // Counts the steps down from the file list to current, 0 when they are the same screen. The
  // result screen needs this count, so the walk comes before the first use of failed.
  for (EventObject* at = file; at != nullptr; at = at->child) {
    if (at == current) {
      met = true;
      break;
    }
    ++passed;
  }
  auto failed = [&](const ResultRecord& failure) { return ShowResultScreen(ctx, failure, current, passed, depth); };
  if (!met) return failed(MakeResult(1791, 'F', "Inconsistency error. Screen flow error. QORV can not continue."));
  const ImageType imageType = GetScreenImageType(ctx, file->type);
  if (imageType == kImageTypeNone)
    return failed(MakeResult(
        1790, 'F',
        Format("Inconsistency error. Invalid object type. Reason code is %d. QORV can not continue.", file->type)));
  const int type = file->type;
  int answer = -type;
  // With several files selected no single layout can answer, so the plain -type stands and nothing
  // is loaded.
  if (selected < 2) {
    const std::vector<LocationRecord>* locations = file->source.locations.get();
    const std::vector<BankListNode>* banks = file->source.banks.get();
    for (int i = 0; i < file->lineCount; ++i) {
      if (file->lines[static_cast<std::size_t>(i)].selected != 1) continue;
      // The two lists are bounds-checked because either may be absent or shorter than the lines;
      // the plain answer then stands without a failure.
      const LocationRecord* location =
          locations != nullptr && i < static_cast<int>(locations->size()) ? &(*locations)[static_cast<std::size_t>(i)]
                                                                          : nullptr;
      const BankListNode* node =
          banks != nullptr && i < static_cast<int>(banks->size()) ? &(*banks)[static_cast<std::size_t>(i)] : nullptr;
      // Only a file that was read cleanly and whose bank the screen does not
      // hold loaded is loaded to ask the question.
      if (location != nullptr && location->status < 2 && node != nullptr && node->status == kStatusValid &&
          file->source.bank.get() == nullptr) {
        BankRecord bank = NewBankRecord(ctx);
        std::int32_t reason = 0;
        r = LoadSp12Image(ctx, 1, 0, imageType, location, {}, {}, &bank, 1, &reason);
        int respects = 0;
        // Runs only on a bank that loaded; an error from either step is shown, while a layout that
        // is merely not respected is a normal answer.
        if (r.ok()) r = CheckSp12SysexLayout(ctx, type == 246 ? 0 : 1, 0, 1, &bank, nullptr, nullptr, &respects);
        if (!r.ok()) return failed(r);
        answer = respects == 1 ? -(type + 2) : -type;
      }
      break;
    }
  }
  if (menu != nullptr) *menu = answer;
  return current;
}

} // namespace qorv
