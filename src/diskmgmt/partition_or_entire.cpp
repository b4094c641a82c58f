#include "diskmgmt/partition_or_entire.h"

#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "media/address_scheme.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "records/partition_records.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/list_screen.h"
#include "screen/result_screen.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

constexpr int kPartitionChoiceScreenType = 84;
constexpr int kItemWidth = 64;

ScreenLine ChoiceGroupLine(int number, int position) {
  ScreenLine line = NewScreenLine();
  line.number = number;
  line.columns[0] = Format("%d", 1);
  line.columns[1] = "1";
  line.selected = static_cast<char>(position);
  return line;
}

} // namespace

EventObject* ChooseSelectedOrEntire(CallContext& ctx, EventObject* current, int* depth, int wording,
                                    LocationRecord source, int previousChoice, int* choice, LocationRecord* chosen,
                                    int* status) {
  int st = 1;
  int answer = 0;
  LocationRecord result = source;
  ResultRecord r = InitResultRecord();
  const AddressScheme& scheme = source.addressScheme;
  std::array<std::int32_t, kPartitionTypeCount> allowed{};
  const bool ask = ListAllowedPartitionTypes(ctx, source.imageType, 0, &allowed) > 0 && scheme.partitioned != 0 &&
                   scheme.partitionNumber != -1;

  if (ask) {
    int kind = -1;
    r = GetImageTypeObjectKind(ctx, source.imageType, kind);
    const std::string verb = wording == 0 ? "Copy" : "Select";
    const ImageType entireType =
        kind == kKindHardDiskImage ? kImageTypePartitionedHardDiskImage : kImageTypePartitionedHardDisk;
    ImageTypeInfo info;
    int present = 0;
    if (r.ok()) r = GetImageTypeInfo(ctx, source.imageType, info, present);
    if (r.ok() && present == 0)
      r = MakeResult(2246, 'F',
                     Format("Internal error. Image type not supported. Reasoncode is %d. QORV can not continue",
                            source.imageType.value()));
    std::string kindNoun, samplerName;
    if (r.ok())
      r = GetImageTypeLabel(ctx, source.imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                            kWithoutFamily, kFirstFamilyVariant, kindNoun);
    if (r.ok())
      r = GetSamplerTypeName(ctx, info.SamplerTypes[0],
                             {.wording = {.caseMode = kAllCapitals, .keepPunctuation = kKeepPunctuation,
                                          .familyVariant = info.SamplerTypeCount > 1 ? info.FamilyVariant : 0}},
                             nullptr, &samplerName, nullptr);
    const int partitionType = scheme.profile.partitionType;
    PartitionTypeInfo part;
    if (r.ok()) r = GetPartitionTypeInfo(ctx, partitionType, part);
    PartitionEntry entry;
    std::uint32_t entryIndex = 0;
    if (r.ok()) r = GetPartitionEntryByNumber(ctx, scheme.profile, scheme.partitionNumber, &entry, &entryIndex);
    std::string id;
    if (r.ok())
      id = Format("%s%d", GetPartitionIdLabel(ctx, 0, 0, partitionType, 0).c_str(),
                  PickByIdKind(ctx, 0, 0, partitionType, entry));
    const std::string article = GetIndefiniteArticle(ctx, part.name, 0);

    if (r.ok()) {
      const std::string title = UpperCaseCopy(Format(
          "YOU SELECTED %s OF %s %s %s\nSHOULD QORV %s ONLY THE SELECTED %s %s (%s)\nOR SHOULD QORV %s THE ENTIRE "
          "%s %s ?",
          id.c_str(), article.c_str(), part.name.c_str(), kindNoun.c_str(), verb.c_str(), part.name.c_str(),
          part.entryNoun.c_str(), id.c_str(), verb.c_str(), part.name.c_str(), kindNoun.c_str()));
      const int count = FindPartitionEntry(ctx, 0, 0, 0, -1, scheme.profile, nullptr, nullptr, nullptr);
      EventObject* screen = PushEventObject(ctx, current, depth, kPartitionChoiceScreenType);
      SetScreenLine(*screen, 1,
                    FitTextToWidth(ctx,
                                   Format("%s the selected %s %s %s (%s) only", verb.c_str(), samplerName.c_str(),
                                          part.name.c_str(), part.entryNoun.c_str(), id.c_str()),
                                   kItemWidth, 0, 0));
      SetScreenLine(*screen, 2,
                    FitTextToWidth(ctx,
                                   Format(count > 1 ? "%s the entire %s %s containing %d %ss"
                                                    : "%s the entire %s %s containing %d %s",
                                          verb.c_str(), part.name.c_str(), kindNoun.c_str(), count,
                                          part.entryNoun.c_str()),
                                   kItemWidth, 0, 0));
      std::vector<ScreenLine> groups{ChoiceGroupLine(1, 1), ChoiceGroupLine(2, 2)};
      screen->columnCount = 0;
      const int preselected = previousChoice == 1 ? 2 : 1;
      screen->lines[static_cast<std::size_t>(preselected - 1)].selected = 1;
      screen->selectedCount = 1;
      const std::string prompt = "-";
      r = ShowChoiceMenu(ctx, screen,
                         {.title = &title,
                          .singleChoice = 1,
                          .layout = 2,
                          .prompt = &prompt,
                          .selectionMode = kSelectByKinds,
                          .lineStyle = 2},
                         &groups);
      if (r.ok() && screen->key == 'D') {
        for (std::size_t i = 0; i < 2; ++i)
          if (screen->lines[i].selected == 1) answer = static_cast<int>(i);
        if (answer == 1) {
          result.imageType = entireType;
          result.addressScheme.partitionNumber = -1;
          result.addressScheme.partitionIndex = 0;
        }
      } else if (r.ok()) {
        st = 0;
      }
      current = PopEventObject(ctx, screen, depth);
    }
  }

  if (!r.ok()) {
    st = 2;
    answer = 0;
    result = source;
    current = ShowResultScreen(ctx, r, current, 0, depth);
  }
  if (choice != nullptr) *choice = answer;
  if (chosen != nullptr) *chosen = result;
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
