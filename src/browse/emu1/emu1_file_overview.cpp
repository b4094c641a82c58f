#include "browse/emu1/emu1_file_overview.h"

#include <string>

#include "base/progress_sink.h"
#include "browse/emu1/emu1_lists.h"
#include "browse/file_overview.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "samplers/emu1/emu1_parser.h"
#include "screen/event_object.h"

namespace qorv {

ResultRecord BuildEmuISoundFileOverviewList(CallContext& ctx, EventObject* screen, int* depth,
                                            const OverviewBuilderArgs& a) {
  const std::string qualifier = a.qualifier;
  FileOverviewRequest f;
  f.mode = a.mode;
  f.imageType = kImageTypeEmuIHalfBank;
  f.samplerType = kSamplerNone;
  f.readDetails = 1;
  f.itemPrefix = qualifier.empty() ? nullptr : qualifier.c_str();
  f.titlePrefix = a.purposePrefix.empty() ? nullptr : a.purposePrefix.c_str();
  f.invalidWarnings = a.invalidFileWarnings;
  f.folder = a.folder.c_str();
  f.sizeWarnings = 0;
  f.partitionImageType = kImageTypeNotChosen;
  f.resortOnly = a.resortOnly;
  f.sortColumn = a.sortKey;
  f.sortOrder = a.direction;
  f.fixedLines = a.specialLines;
  const int amount = a.progressSpan;
  const int share = amount * 8 / 10;
  const int step = a.progressStart + 1;
  const bool progress = a.progressShown == 1;
  f.progressTotal = share;
  f.progressOn = a.progressShown;
  f.progressLevel = a.progressLevel;
  f.progressStep = step;
  ResultRecord r = BuildFileOverviewList(ctx, screen, depth, f);
  const bool rebuild = r.ok() && a.resortOnly == 0;
  if (progress) {
    const int scanned = rebuild ? share : amount;
    BeginProgressStep(ctx, a.progressLevel, step, scanned, scanned);
    AdvanceProgress(ctx, 0, a.progressLevel, step, scanned);
  }
  if (!rebuild) return r;
  const int lineCount = static_cast<int>(screen->lines.size());
  if (progress) BeginProgressStep(ctx, a.progressLevel, step, lineCount, amount - share);
  const std::vector<LocationRecord>* locations = screen->source.locations.get();
  const BankList* banks = screen->source.banks.get();
  int done = 0;
  for (std::size_t i = 0; i < screen->lines.size() && r.ok(); ++i) {
    ScreenLine& line = screen->lines[i];
    const ScreenLine scanned = line;
    const LocationRecord* l = locations != nullptr && i < locations->size() ? &(*locations)[i] : nullptr;
    const BankListNode* b = banks != nullptr && i < banks->size() ? &(*banks)[i] : nullptr;
    if (l != nullptr && b != nullptr && l->status == 1 && (b->status == kStatusValid || b->status == 2)) {
      BankRecord full = NewBankRecord(ctx);
      r = ParseEmuIImage(ctx, *l, 0, {}, &full);
      if (r.ok() && !full.presets.empty())
        BuildEmuISoundLine(ctx, full.presets.front(), kImageTypeEmuIHalfBank, scanned.number, &scanned.text, &line);
      // The file's date, time and size stay beside the sound's own columns.
      for (std::size_t c = 3; c < 6 && c < line.columns.size(); ++c) line.columns[c] = scanned.columns[c];
    }
    ++done;
    if (progress) AdvanceProgress(ctx, 0, a.progressLevel, step, done);
  }
  if (progress && r.ok()) AdvanceProgress(ctx, 0, a.progressLevel, step, lineCount);
  return r;
}

} // namespace qorv
