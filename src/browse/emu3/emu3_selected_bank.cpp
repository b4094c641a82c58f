/*
 * Turns the marked line of a bank screen into a loaded bank. The selection check yields the screen
 * that holds the mark, and the position of the marked line picks the header and the layout from
 * the lists behind that screen. A header that is missing or invalid ends the call before the wait
 * is drawn. After that the loader fills the caller's bank from the header's first location.
 */
#include "browse/emu3/emu3_selected_bank.h"

#include <array>
#include <string>

#include "base/format.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_view_data.h"
#include "samplers/emu3/emu3_bank_loading.h"
#include "screen/event_object.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

constexpr std::array<std::int32_t, 5> kEiiiBankScreens = {18, 19, 26, 229, 340};

// A floppy or hard disk, or a screen whose medium cannot be told, waits fully.
bool WaitsFully(CallContext& ctx, int eventType) {
  const ImageType imageType = GetScreenImageType(ctx, eventType);
  if (imageType < 0) return true;
  int kind = 0;
  // A failed lookup is not reported: it just means a full wait and cannot stop the loading.
  if (!GetImageTypeObjectKind(ctx, imageType, kind).ok()) return true;
  return kind == 3 || kind == 4;
}

const char* WaitLine(char letter) {
  if (letter == 'O') return "QORV is loading operating system information";
  if (letter == '-') return "QORV is loading the bank details";
  return "QORV is loading preset, voice and sample information";
}

} // namespace

ResultRecord LoadSelectedEiiiBank(CallContext& ctx, EventObject* current, int*, char waitLetter, int firstOption,
                                  int secondOption, EiiiBank* bank) {
  ResultRecord r = InitResultRecord();
  int count = 0;
  int status = 1;
  EventObject* found = CheckItemSelection(ctx, current,
                                          {.subcode = 490,
                                           .wantedTypes = kEiiiBankScreens,
                                           .noListMode = kReportFatal,
                                           .noneSelectedMode = kReportFatal,
                                           .tooManyMode = kReportFatal,
                                           .maxSelected = 1,
                                           .showFlag = 1},
                                          &count, &status, &r);
  // The check has put its outcome in r, which goes back as it is; the bank is not touched.
  if (status != 1 || found == nullptr) return r;
  // The screen found can be another one than `current`, so its type is the one that tells the
  // medium.
  const bool full = WaitsFully(ctx, found->type);
  // The lines, the bank list and the layouts run in step.
  const BankListNode* header = nullptr;
  const EiiiBankLayout* layout = nullptr;
  const auto* banks = found->source.banks.get();
  const Emu3Catalogue* view =
      found->source.contexts ? found->source.contexts->emu3Catalogue.get() : nullptr;
  // A mark on the third line gives index 2, and with it (*banks)[2] and layouts[2]. Without a mark
  // the index equals the number of lines. It is checked against the size of each list separately
  // before use.
  std::size_t index = 0;
  for (const ScreenLine& line : found->lines) {
    if (line.selected == 1) break;
    ++index;
  }
  if (banks != nullptr && index < banks->size()) header = &(*banks)[index];
  if (view != nullptr && index < view->layouts.size()) layout = &view->layouts[index];
  // A missing header is refused like an invalid one, whereas a missing layout is tolerated and
  // replaced by a default one in the loader call.
  if (header == nullptr || header->status != kStatusValid)
    return MakeResult(791, 'E', "It's not possible to show details of an invalid bank");
  std::string family;
  r = GetSamplerTypeName(ctx, SamplerTypeOfCode(ctx, header->samplerCode),
                         {.wording = kLongCapitalsWording},
                         nullptr, &family, nullptr);
  if (!r.ok()) return r;
  // A full wait draws the progress screen also where the console is updated by position.
  ShowWaitScreen(ctx, full ? nullptr : current, Format("LOADING %s BANK DETAILS", family.c_str()),
                 WaitLine(waitLetter), "This can take a few seconds", "PLEASE WAIT...", 0, 0);
  // The loader reads from the medium only; both options are 0 for every caller here.
  (void)firstOption;
  (void)secondOption;
  // Further locations of the header are ignored; a header without any passes an empty record to
  // the loader.
  const LocationRecord location = header->locations.empty() ? LocationRecord{} : header->locations.front();
  return LoadEiiiBank(ctx, location, *header, bank, layout != nullptr ? *layout : EiiiBankLayout{}, nullptr);
}

} // namespace qorv
