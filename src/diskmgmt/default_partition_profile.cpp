/*
 * Shows a screen with one line per eligible image type, giving its default partition profile and
 * its ask setting, and opens the profile list for each chosen line. Two snapshots of the
 * preference tables steer it: one stays as it was on entry, the other is read again after each
 * visit to the profile list. Every pass of the main loop rebuilds rows, column widths and screen
 * from the second snapshot, so a change appears on the next pass. Comparing the two snapshots at
 * the end gives the reported status.
 */
#include "diskmgmt/default_partition_profile.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_profile_screens.h"
#include "media/partition.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/choice_menu.h"
#include "screen/event_object.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

constexpr int kDefaultsImageTypes = 59;

struct DefaultProfileLine {
  ImageType imageType{};
  // An id of -1 means that no default is set, and the search through the profile slots is skipped
  // for such a row.
  int defaultId = -1;
  int alwaysAsk = 1;
};

using DefaultValues = std::array<std::array<int, 2>, kDefaultsImageTypes>;

// Each entry holds the default profile id at index 0 and the ask flag at index 1. partitionType is
// used directly as the second table index, so it must be valid for both tables.
DefaultValues ReadDefaultValues(int partitionType) {
  DefaultValues values{};
  const auto type = static_cast<std::size_t>(partitionType);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = {PrefTables().DefaultPartitionProfile[i][type], PrefTables().PartitionScanFlagC[i][type]};
  return values;
}

} // namespace

EventObject* ChooseDefaultPartitionProfile(CallContext& ctx, EventObject* current, int* depth, int partitionType,
                                           int* status) {
  int st = 0;
  ImageTypeSlots order{}, groups{};
  ResultRecord r = GetImageTypeOrder(ctx, &order, &groups, nullptr);
  PartitionTypeInfo info;
  if (r.ok()) r = GetPartitionTypeInfo(ctx, partitionType, info);
  bool shown = false, used = false;
  DefaultValues found{}, now{};
  if (r.ok()) found = now = ReadDefaultValues(partitionType);

  while (r.ok()) {
    std::vector<DefaultProfileLine> rows;
    for (std::size_t i = 0; i < order.size(); ++i) {
      const ImageType imageType{order[i]};
      const int group = groups[i];
      // The snapshot has entries for image types 0 to 58, so other types must be dropped before
      // they serve as an index below.
      if (imageType < 0 || imageType >= kDefaultsImageTypes) continue;
      if (group != 0 && group != 1 && group != 6 && group != 7) continue;
      if (IsPartitionTypeAllowed(ctx, partitionType, imageType, 0, 0) != 1) continue;
      rows.push_back({imageType, now[static_cast<std::size_t>(imageType)][0],
                      now[static_cast<std::size_t>(imageType)][1]});
    }
    std::vector<std::string> profileTexts;
    int profileWidth = 0;
    for (const DefaultProfileLine& row : rows) {
      // This text stays when the row has no default, and also when no slot holds a profile with
      // the row's id.
      std::string text = Format("No Default %s", info.configWordLong.c_str());
      for (int slot = 0; slot < info.profileCount && row.defaultId != -1 && r.ok(); ++slot) {
        PartitionProfile p;
        r = GetPartitionProfile(ctx, partitionType, slot, &p);
        if (r.ok() && p.id == row.defaultId)
          text = p.name.empty() ? Format("#%d: (No name)", p.id) : Format("#%d: %s", p.id, p.name.c_str());
      }
      profileTexts.push_back(text);
      profileWidth = std::max(profileWidth, static_cast<int>(text.size()));
    }
    if (!r.ok()) break;
    // Room left for the label beside the 10 columns of the ask text. With a widest profile text of
    // 25 it is 61 - 10 - 25 = 26; a profile text above 51 makes it negative, which the cut below
    // treats as 0.
    const int room = 61 - 10 - profileWidth;
    std::vector<std::string> labels;
    // Runs at most twice: if one long name exceeds the room, all labels are composed again in the
    // medium form, so that the rows keep one style.
    for (int form = kLongName; r.ok(); form = kMediumName) {
      labels.clear();
      bool tooLong = false;
      for (const DefaultProfileLine& row : rows) {
        const bool generic = IsImageType49Or50(ctx, row.imageType, 0) == 1;
        if (!generic) {
          ImageTypeInfo meta;
          int present = 0;
          r = GetImageTypeInfo(ctx, row.imageType, meta, present);
          if (r.ok() && present == 0)
            r = MakeResult(2201, 'F',
                           Format("Internal error. No meta information found for image type %d. QORV can not "
                                  "continue.",
                                  row.imageType.value()));
        }
        std::string label;
        if (r.ok())
          r = GetImageTypeLabel(ctx, row.imageType, form, kTitleCase, kAsWritten, kKeepPunctuation,
                                generic ? kWithoutFamily : kWithFamily, kFirstFamilyVariant, label);
        if (!r.ok()) break;
        if (static_cast<int>(label.size()) > room) tooLong = true;
        labels.push_back(Format(generic ? "Any %s" : "%ss", label.c_str()));
      }
      if (!tooLong || form == kMediumName) break;
    }
    // Failures up to here leave before the screen is pushed, so there is nothing to pop.
    if (!r.ok()) break;
    int labelWidth = 0;
    for (std::string& label : labels) {
      // The length test above measures the bare label, without "Any " or the plural "s", so even a
      // label that passed it may need this cut.
      if (static_cast<int>(label.size()) > room) label = label.substr(0, static_cast<std::size_t>(std::max(room, 0)));
      labelWidth = std::max(labelWidth, static_cast<int>(label.size()));
    }
    // The spare columns are split, with at most 5 before the ask text. Widths 20 and 25 leave 65 -
    // 20 - 25 - 10 = 10, giving gaps of 5 and 5; widths 10 and 25 leave 20, giving 5 and 15.
    const int firstGap = std::clamp((65 - labelWidth - profileWidth - 10) / 2, 0, 5);
    const int secondGap = std::max(65 - labelWidth - profileWidth - 10 - firstGap, 0);

    EventObject* screen = PushEventObject(ctx, current, depth, 84);
    for (std::size_t i = 0; i < rows.size(); ++i)
      SetScreenLineFields(*screen, static_cast<int>(i) + 1,
                          {ColumnField{labelWidth, labels[i]}, ColumnField{firstGap, ""},
                           ColumnField{10, rows[i].alwaysAsk == 1 ? "Always Ask" : "Never Ask"},
                           ColumnField{secondGap, ""}, ColumnField{profileWidth, profileTexts[i]}, ColumnField{}});
    screen->selectedCount = 0;
    screen->columnCount = 0;
    const std::string title = Format(
        "DEFINE THE DEFAULT %s FOR HARD DISKS AND HARD DISK IMAGES\nAND SPECIFY WHETHER QORV SHOULD ALWAYS ASK FOR "
        "IT OR NOT",
        info.titleUpper.c_str());
    const std::string prompt = "-";
    r = ShowChoiceMenu(ctx, screen, {.title = &title, .singleChoice = 0, .layout = 3, .prompt = &prompt}, nullptr);
    const char key = r.ok() ? screen->key : 0;
    bool leave = !r.ok() || key == 'Z';
    if (key == 'D') {
      for (std::size_t i = 0; i < rows.size() && !leave; ++i) {
        if (screen->lines[i].selected != 1) continue;
        int list = 1;
        current = ShowPartitionProfileList(ctx, screen, depth,
                                           {.mode = 3,
                                            .partitionType = partitionType,
                                            .imageType = rows[i].imageType,
                                            .currentProfileId = rows[i].defaultId},
                                           nullptr, nullptr, nullptr, &list);
        // The pop after the loop starts from this screen, whatever the profile list returned.
        current = screen;
        if (list == 2) {
          // The list has reported its failure itself. r is still ok here, so st = 2 must survive
          // the final status choice.
          st = 2;
          shown = true;
          leave = true;
          break;
        }
        now = ReadDefaultValues(partitionType);
        used = true;
      }
    }
    current = PopEventObject(ctx, screen, depth);
    if (leave) break;
  }

  if (!r.ok()) {
    st = 2;
    if (!shown) current = ShowResultScreen(ctx, r, current, 0, depth);
  } else if (st != 2) {
    // Compares end values, not visits: a default changed from 3 to 5 and back to 3 reports 0.
    st = used && now != found ? 1 : 0;
  }
  if (status != nullptr) *status = st;
  return current;
}

} // namespace qorv
