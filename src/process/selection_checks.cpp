#include "process/selection_checks.h"

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "records/location.h"

namespace qorv {

namespace {
constexpr int kFloppyDiskKind = 3;
}

ResultRecord GetCommonSelectionImageType(CallContext& ctx, const EventObject& selection, int* same, int* imageType,
                                         std::string* label) {
  *same = 0;
  *imageType = -1;
  label->clear();
  int common = -1, selected = 0;
  bool agree = true;
  for (const ScreenLine& line : selection.lines) {
    if (!agree) break;
    if (line.selected != 1) continue;
    int type = GetScreenImageType(ctx, line.ownerType);
    int kind = -1;
    if (type < 0 || !GetImageTypeObjectKind(ctx, type, kind).ok())
      return MakeResult(1532, 'F',
                        Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. "
                               "QORV can not continue.",
                               line.number, line.ownerType));
    if (kind >= 2 && kind <= 4 && selection.source.locations && !selection.source.locations->empty()) {
      type = selection.source.locations->front().imageType;
      ResultRecord r = GetImageTypeObjectKind(ctx, type, kind);
      if (!r.ok()) return r;
    }
    agree = kind == kFloppyDiskKind && (selected == 0 || type == common);
    common = type;
    ++selected;
  }
  if (!agree || selected == 0) return InitResultRecord();
  ResultRecord r = GetImageTypeLabel(ctx, common, 1, 1, 1, 1, 1, 1, *label);
  if (!r.ok()) {
    label->clear();
    return r;
  }
  *same = 1;
  *imageType = common;
  return r;
}

} // namespace qorv
