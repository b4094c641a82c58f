/*
 * Examines the selected lines of a list screen and gathers what a run needs from them. One
 * function finds out whether the selection shares a single floppy image type; the other resolves
 * each line to its image type, location and bank or SoundFont, and counts the items per sampler
 * type. Both take the image type of object kinds 2 to 4 from the screen's first location, when
 * there is one, instead of from the line. CheckSelectedItems gathers into local copies and hands
 * them over at the end, so a failure leaves the caller's table and lists as they were.
 */
#include "process/selection_checks.h"

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/code_maps.h"
#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "records/sf2/sf2_records.h"
#include "screen/event_types.h"
#include "screen/screen_context.h"

namespace qorv {

namespace {
constexpr int kFloppyTargetKind = 3;
}

ResultRecord GetCommonSelectionImageType(CallContext& ctx, const EventObject& selection, int* same, ImageType* imageType,
                                         std::string* label) {
  *same = 0;
  *imageType = kNoCommonImageType;
  label->clear();
  ImageType common = kNoCommonImageType;
  int selected = 0;
  bool agree = true;
  for (const ScreenLine& line : selection.lines) {
    if (!agree) break;
    if (line.selected != 1) continue;
    ImageType type = GetScreenImageType(ctx, line.ownerType);
    int kind = -1;
    if (type < 0 || !GetImageTypeObjectKind(ctx, type, kind).ok())
      return MakeResult(1532, 'F',
                        Format("Inconsistency problem. Selected item %d of type %d is not a supported image type. "
                               "QORV can not continue.",
                               line.number, line.ownerType));
    // The type has changed, so its kind must be looked up again before the floppy test below.
    if (kind >= 2 && kind <= 4 && selection.source.locations && !selection.source.locations->empty()) {
      type = selection.source.locations->front().imageType;
      ResultRecord r = GetImageTypeObjectKind(ctx, type, kind);
      if (!r.ok()) return r;
    }
    // The first selected line has nothing to be compared with and only needs to be a floppy.
    // Floppy types 5, 5, 7 agree twice and fail at the third, which ends the loop.
    agree = kind == kFloppyTargetKind && (selected == 0 || type == common);
    common = type;
    ++selected;
  }
  // An empty or mixed selection is a success with the outputs still at their no-type values.
  if (!agree || selected == 0) return InitResultRecord();
  // same and imageType are set only after the label is made, so a failure here reports no common
  // type.
  ResultRecord r = GetImageTypeLabel(ctx, common, 1, 1, 1, 1, 1, 1, *label);
  if (!r.ok()) {
    label->clear();
    return r;
  }
  *same = 1;
  *imageType = common;
  return r;
}

namespace {

constexpr int kSoundFontOverview = kScreenSoundFontFileOverview;
constexpr int kEmuIHalfOverview = kScreenEmulatorILowerUpperSoundFileOverview;

ResultRecord SelectionFault(int code, const std::string& text) { return MakeResult(code, 'F', text); }

} // namespace

ResultRecord CheckSelectedItems(CallContext& ctx, const EventObject& selection, const SelectionCheckRequest& request,
                                SelectionCheckOutputs& out) {
  out.locationCount = 0;
  out.nameCount = 0;
  out.mediumIndicator = 0;
  int selectedLines = 0;
  for (const ScreenLine& line : selection.lines)
    if (line.selected == 1) ++selectedLines;
  // With nothing selected the call succeeds and leaves the table and lists untouched.
  if (selectedLines == 0) return InitResultRecord();

  // Starts from the caller's rows, so item counts continue from what the table already holds.
  SourceSamplerTable table{};
  if (out.table != nullptr) table = *out.table;
  else table.fill(kUnsetSourceSamplerRow);
  // Without a target list a floppy target is taken as possible. Otherwise one listed type must
  // hold an operating system and not be a hard-disk type.
  bool floppyTarget = request.targetInfos == nullptr || request.targetInfos->empty();
  if (request.targetInfos != nullptr)
    for (const ImageTypeInfo& info : *request.targetInfos)
      if (info.HoldsOs != 0 && info.HardDiskType == 0) floppyTarget = true;

  LocationList locations;
  ItemNameList names;
  int medium = 0;
  int index = 0;
  const LocationList noLocations;
  const LocationList& screenLocations = selection.source.locations ? *selection.source.locations : noLocations;
  for (const ScreenLine& line : selection.lines) {
    if (line.selected != 1) continue;
    const bool first = index == 0;
    // The index counts selected lines, not screen lines. A list that is too short gives -1,
    // meaning no preset.
    const int preset = request.presetNumbers != nullptr && index < static_cast<int>(request.presetNumbers->size())
                           ? (*request.presetNumbers)[static_cast<std::size_t>(index)]
                           : -1;
    ++index;
    ImageType imageType = GetScreenImageType(ctx, line.ownerType);
    int kind = -1;
    if (imageType < 0 || !GetImageTypeObjectKind(ctx, imageType, kind).ok())
      return SelectionFault(1570, Format("Inconsistency problem. Selected item %d of type %d is not a supported image "
                                         "type. QORV can not continue.",
                                         line.number, line.ownerType));
    const bool wholeMedium = kind >= 2 && kind <= 4;
    if (wholeMedium && !screenLocations.empty()) imageType = screenLocations.front().imageType;
    ImageTypeInfo info;
    int present = 0;
    ResultRecord r = GetImageTypeInfo(ctx, imageType, info, present);
    if (!r.ok() || !present)
      return SelectionFault(1571, Format("Inconsistency problem. Image type %d of selected item %d of type %d is not "
                                         "supported. QORV can not continue.",
                                         imageType.value(), line.number, line.ownerType));
    // The last line that qualifies decides: a hard disk followed by a floppy ends as 1. Other
    // lines leave the value alone.
    if (info.HoldsOs != 0 && floppyTarget) medium = info.HardDiskType != 0 ? 2 : 1;

    ItemNameNode name = NewItemNameNode(ctx);
    // firstOnly limits only what is collected; later lines are still checked and counted.
    const bool collect = first || request.firstOnly == 0;
    if (collect) {
      // A whole medium uses the first location whatever its line number; other lines use the
      // location with their own number.
      const LocationRecord* where = GetNthLocation(screenLocations, wholeMedium ? 1 : line.number);
      if (where == nullptr)
        return SelectionFault(first ? 1576 : 1574,
                              Format("Inconsistency problem. Image of selected item %d of type %d is not found. QORV "
                                     "can not continue.",
                                     line.number, line.ownerType));
      locations.push_back(*where);
    }
    SamplerType samplerType = kSamplerNotChosen;
    int parts = 1;
    if (line.ownerType == kSoundFontOverview) {
      int found = 0;
      const Sf2FileInfo* file = nullptr;
      if (selection.source.contexts && selection.source.contexts->sf2File)
        file = GetNthSf2FileInfo(ctx, selection.source.contexts->sf2File->files, line.number, &found);
      if (file == nullptr)
        return SelectionFault(1575, Format("Inconsistency problem. Bank information of selected item %d of type %d is "
                                           "not found. QORV can not continue.",
                                           line.number, line.ownerType));
      samplerType = kSamplerSoundFont;
      name.number = 0;
      name.name = file->header.name;
    } else {
      const BankListNode* bank = selection.source.banks ? GetNthBank(*selection.source.banks, line.number) : nullptr;
      if (bank == nullptr)
        return SelectionFault(1572, Format("Inconsistency problem. Selected item %d of type %d can not be found in the "
                                           "internal memory. QORV can not continue.",
                                           line.number, line.ownerType));
      samplerType = SamplerTypeOfCode(ctx, bank->samplerCode);
      parts = bank->locationCount;
      // The bank number is kept only for lines that stand for a whole medium.
      name.number = wholeMedium ? bank->bankNumber : 0;
      name.name = bank->name;
    }
    if (collect) names.push_back(name);

    // A disk selection counts the item under each sampler type its image type lists, otherwise
    // only under the type of its own bank or SoundFont.
    std::vector<int> counted;
    if (request.diskSelection == 1)
      for (int k = 0; k < info.SamplerTypeCount && k < static_cast<int>(info.SamplerTypes.size()); ++k)
        counted.push_back(info.SamplerTypes[static_cast<std::size_t>(k)]);
    else
      counted.push_back(samplerType);
    // Needs more than one location as well as both multi-disk marks of the image type. In a disk
    // selection one matching sampler type marks the item in every row it is counted in.
    bool multiPart = false;
    for (int k = 0; k < info.SamplerTypeCount && k < static_cast<int>(info.SamplerTypes.size()); ++k)
      if ((request.diskSelection == 1 || info.SamplerTypes[static_cast<std::size_t>(k)] == samplerType) &&
          info.MultiDiskBanks[static_cast<std::size_t>(k)] == 1 && info.MultiDiskPart == 1 && parts > 1)
        multiPart = true;
    for (const int t : counted) {
      bool listed = false;
      for (int k = 0; k < info.SamplerTypeCount && k < static_cast<int>(info.SamplerTypes.size()); ++k)
        if (info.SamplerTypes[static_cast<std::size_t>(k)] == t) listed = true;
      // The range test must come before t is used as the table index.
      if (!listed || t < 0 || t >= kRunSamplerTypes)
        return SelectionFault(1573, Format("Inconsistency problem. Sampler type %d of selected item %d of type %d/%d "
                                           "is not supported. QORV can not continue.",
                                           t, line.number, line.ownerType, imageType.value()));
      auto& row = table[static_cast<std::size_t>(t)];
      // Negative values mean not set yet; raised to 0 first, the increment below gives 1 for the
      // first item.
      for (std::int32_t* counted : {&row.itemCount, &row.partialFiles, &row.partSelection, &row.halfScreenItems})
        if (*counted < 0) *counted = 0;
      ++row.itemCount;
      const bool withPreset = preset >= 0;
      // While counting, 1 means all items so far have a preset, 3 none has, and 2 they are mixed.
      // Presets 4, -1, 7 take the state from 0 to 1, then to 2, where it stays.
      std::int32_t& state = row.partSelection;
      if (state == 0) state = withPreset ? 1 : 3;
      else if (state == 1 && !withPreset) state = 2;
      else if (state == 3 && withPreset) state = 2;
      if (line.ownerType == kEmuIHalfOverview) row.halfScreenItems = 1;
      if (multiPart) row.partialFiles = 1;
    }
  }
  // State 3 serves only the loop above and is handed out as 0.
  for (auto& row : table)
    if (row.partSelection == 3) row.partSelection = 0;
  if (out.table != nullptr) *out.table = table;
  // The sizes are read before the lists are moved away.
  out.locationCount = static_cast<int>(locations.size());
  out.nameCount = static_cast<int>(names.size());
  if (out.locations != nullptr) *out.locations = std::move(locations);
  if (out.names != nullptr) *out.names = std::move(names);
  out.mediumIndicator = medium;
  return InitResultRecord();
}

} // namespace qorv
