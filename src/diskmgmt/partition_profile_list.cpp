#include <string>
#include <vector>

#include "base/format.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/text_utils.h"
#include "diskmgmt/partition_profile_screens.h"
#include "diskmgmt/partition_profile_texts.h"
#include "media/address_scheme.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/list_screen.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_header.h"
#include "screen/temporary_screen.h"

namespace qorv {

namespace {

constexpr int kProfileListScreenType = kScreenPage;
constexpr int kProfileNameField = 28;

// The two "for" texts: F1 for titles, F2 for the toggle line.
ResultRecord ComposeProfileListFor(CallContext& ctx, int mode, ImageType imageType, std::string& f1, std::string& f2) {
  ResultRecord r = InitResultRecord();
  if (mode == 1 || mode == 3) {
    if (imageType < 0)
      return MakeResult(2200, 'F', "Internal error. Image type is missing. QORV can not continue");
    const bool generic = IsImageType49Or50(ctx, imageType, 0) == 1;
    if (!generic) {
      ImageTypeInfo info;
      int present = 0;
      r = GetImageTypeInfo(ctx, imageType, info, present);
      if (r.ok() && present == 0)
        r = MakeResult(2196, 'F',
                       Format("Internal error. No meta information can be found for the requested image type. "
                              "Reasoncode is %d. QORV can not continue.",
                              imageType.value()));
      if (!r.ok()) return r;
    }
    std::string longLabel, shortLabel;
    int kind = -1;
    r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation,
                          generic ? kWithoutFamily : kWithFamily, kFirstFamilyVariant, longLabel);
    if (r.ok()) r = GetImageTypeObjectKind(ctx, imageType, kind);
    if (r.ok())
      r = GetImageTypeLabel(ctx, imageType, kMediumName, kTitleCase, kAsWritten, kKeepPunctuation,
                            generic ? kWithoutFamily : kWithFamily, kFirstFamilyVariant, shortLabel);
    if (!r.ok()) return r;
    const bool disk = kind == kKindHardDisk || kind == 3;
    if (generic) {
      f1 = Format(disk ? "partitioned %s" : "partitioned %s files", longLabel.c_str());
      f2 = Format("partitioned %ss", shortLabel.c_str());
    } else {
      f1 = Format(disk ? "%ss" : "%s files", longLabel.c_str());
      f2 = Format("%ss", shortLabel.c_str());
    }
    return r;
  }
  std::string disk, image;
  r = GetObjectKindNameEx(ctx, kKindHardDisk, kLongName, kAsWritten, kKeepPunctuation, 0, disk);
  if (r.ok()) r = GetObjectKindNameEx(ctx, kKindHardDiskImage, kLongName, kAsWritten, kKeepPunctuation, 0, image);
  f1 = Format("%ss or %s files", disk.c_str(), image.c_str());
  f2 = Format("%ss or %ss", disk.c_str(), image.c_str());
  return r;
}

std::string ProfileLineText(CallContext& ctx, const PartitionProfile& p, int defaultId, int partitionType) {
  const bool valid = p.validMarker == kMarkerYes;
  const std::string state = !valid ? "N/A" : (p.id == defaultId && defaultId != -1 ? "DEFAULT" : "");
  const std::string name = p.name.empty() ? "(no name)" : p.name;
  std::string text =
      FitTextToWidth(ctx, name, kProfileNameField - static_cast<int>(state.size()), 0, 1) + state + " ";
  for (int i = 0; i < 4; ++i) {
    const PartitionEntry& e = p.entries[static_cast<std::size_t>(i)];
    std::string column = Format("No dev%d ", i + 1);
    if (valid && TakesPart(e)) {
      std::string number, unit;
      FormatByteSize(1, &e.sizeBytes, nullptr, nullptr, &number, &unit);
      column = Format("#%d:%s%s", PickByIdKind(ctx, 0, 0, partitionType, e), number.c_str(), unit.c_str());
    }
    text += " " + column;
  }
  return text;
}

bool IsUsableProfile(const PartitionProfile& p) {
  if (p.validMarker != kMarkerYes) return false;
  for (int i = 0; i < ClampProfileEntryCount(p.entryCount); ++i)
    if (TakesPart(p.entries[static_cast<std::size_t>(i)])) return true;
  return false;
}

// One showing of the list of a partition type's profiles: the header, then
// per pass the profiles, the lines and their first marks, the list itself
// and the choice taken, each a step.
class ProfileListShowing {
public:
  ProfileListShowing(CallContext& ctx, int* depth, int mode, int noUpdate, int partitionType, ImageType imageType,
                     int currentProfileId, PartitionProfile* edited)
      : ctx_(ctx), depth_(depth), toggle_(mode == 1 || mode == 3), update_(mode != 0 && mode != 2 && noUpdate == 0),
        mode_(mode == 4 ? 1 : mode), partitionType_(partitionType), currentProfileId_(currentProfileId),
        edited_(edited),
        image_(static_cast<std::size_t>(toggle_ || mode_ == 1 ? std::max(imageType.value(), 0) : 0)),
        type_(static_cast<std::size_t>(std::max(partitionType, 0))), imageType_(imageType) {}

  EventObject* Run(EventObject* current) {
    PrepareHeader();
    while (r_.ok()) {
      bool done = false;
      current = ShowOnce(current, done);
      if (st_ == 2 || !r_.ok() || done) break;
    }
    if (!r_.ok()) {
      st_ = 2;
      current = ShowResultScreen(ctx_, r_, current, 0, depth_);
    }
    return current;
  }

  int st_ = 1;
  int selected_ = -1;
  int changedFlag_ = 0;

private:
  void PrepareHeader() {
    InitScreenHeader(ctx_, header_);
    header_.selectionStyle = 1;
    if (update_) {
      LegendSlot& slot = header_.legend[0][0];
      slot.key = 'U';
      slot.label = "Update";
      slot.minSelected = 0;
      slot.maxSelected = 2;
      header_.legendRowCount = 1;
      header_.legendSwitch = 1;
    }
    r_ = GetPartitionTypeInfo(ctx_, partitionType_, info_);
    std::string f1;
    if (r_.ok()) r_ = ComposeProfileListFor(ctx_, mode_, imageType_, f1, f2_);
    std::string title;
    if (mode_ == 0) title = Format("DEFINE %sS\nFOR %s", info_.title.c_str(), f1.c_str());
    if (mode_ == 1) title = Format("PLEASE SELECT %s %s\nFOR %s", "a", info_.title.c_str(), f1.c_str());
    if (mode_ == 3) title = Format("PLEASE SELECT THE DEFAULT %s\nFOR %s", info_.title.c_str(), f1.c_str());
    if (mode_ == 2) title = Format("PLEASE SELECT A SOURCE %s", info_.title.c_str());
    header_.title = UpperCaseCopy(title);
    profiles_ = info_.profileCount;
    p_ = profiles_ + (mode_ == 3 ? 1 : 0);
    t_ = profiles_;
    if (toggle_) {
      const int titleLines = CountTextLines(ctx_, header_.title.c_str());
      t_ = std::max(CountListLinesForHeader(header_, titleLines + 1, header_.legendSwitch), p_ + 1);
    }
  }

  // One pass: the profiles read, the list shown and the choice taken.
  EventObject* ShowOnce(EventObject* current, bool& done) {
    std::vector<PartitionProfile> work(static_cast<std::size_t>(profiles_));
    for (int i = 0; i < profiles_ && r_.ok(); ++i) {
      r_ = GetPartitionProfile(ctx_, partitionType_, i, &work[static_cast<std::size_t>(i)]);
      if (mode_ == 2 && edited_ != nullptr && work[static_cast<std::size_t>(i)].id == edited_->id)
        work[static_cast<std::size_t>(i)] = *edited_;
    }
    if (!r_.ok()) {
      done = true;
      return current;
    }
    int defaultId = -1, alwaysAsk = 1;
    if (mode_ == 1 || mode_ == 3) defaultId = PrefTables().DefaultPartitionProfile[image_][type_];
    if (toggle_) alwaysAsk = PrefTables().PartitionScanFlagC[image_][type_];

    EventObject* screen = PushEventObject(ctx_, current, depth_, kProfileListScreenType);
    std::vector<ScreenLine> groups = SetLines(*screen, work, defaultId);
    if (first_) MarkFirst(work, defaultId, alwaysAsk);
    int count = 0;
    for (int n = 1; n <= t_; ++n) {
      screen->lines[static_cast<std::size_t>(n - 1)].selected = saved_[static_cast<std::size_t>(n - 1)];
      count += saved_[static_cast<std::size_t>(n - 1)] == 1 ? 1 : 0;
    }
    screen->selectedCount = count;
    screen->columnCount = 0;
    r_ = RunListScreen(ctx_, screen, header_, nullptr,
                       {.layout = 3, .selectionMode = kSelectByKinds, .acceptEmpty = 1}, &groups);
    if (!r_.ok()) {
      done = true;
      return PopEventObject(ctx_, screen, depth_);
    }
    const char key = screen->key;
    const bool byUpdate = update_ && key == 'X' && screen->item == 0;
    if (key == 'Z') {
      st_ = 0;
      done = true;
    } else if (key == 'D' || byUpdate) {
      done = TakeChoice(screen, work, byUpdate, defaultId, alwaysAsk);
    }
    return PopEventObject(ctx_, screen, depth_);
  }

  // The profiles' lines, the no-default line and the toggle, with their
  // groups.
  std::vector<ScreenLine> SetLines(EventObject& screen, const std::vector<PartitionProfile>& work, int defaultId) {
    std::vector<ScreenLine> groups;
    int group = 0;
    for (int n = 1; n <= t_; ++n) {
      if (n == 1 || (n == p_ + 1 && n != t_) || (toggle_ && n == t_)) ++group;
      std::string text = " ";
      if (n <= profiles_)
        text = ProfileLineText(ctx_, work[static_cast<std::size_t>(n - 1)], defaultId, partitionType_);
      else if (mode_ == 3 && n == p_)
        text = Format("-- No Default %s --", info_.configWordLong.c_str());
      else if (toggle_ && n == t_)
        text = mode_ == 1 ? "Don't show this screen anymore"
                          : Format("Always show this screen when selecting %s", f2_.c_str());
      SetScreenLine(screen, n, text);
      if (n <= p_)
        groups.push_back(ProfileGroupLine(group, true, false, p_ < 2 ? 4 : (n == 1 ? 1 : (n == p_ ? 2 : 0))));
      else if (toggle_ && n == t_)
        groups.push_back(ProfileGroupLine(group, false, false, 1));
      else
        groups.push_back(ProfileGroupLine(group, false, false, 3));
    }
    return groups;
  }

  // The first pass marks the current or default profile and the toggle.
  void MarkFirst(const std::vector<PartitionProfile>& work, int defaultId, int alwaysAsk) {
    saved_.assign(static_cast<std::size_t>(t_), 0);
    std::vector<int> candidates;
    if (mode_ == 1 || mode_ == 3) candidates = {currentProfileId_, defaultId};
    if (mode_ == 2 && edited_ != nullptr) candidates = {edited_->id};
    int marked = 0;
    for (const int candidate : candidates) {
      for (int i = 0; i < profiles_ && marked == 0 && candidate != -1; ++i) {
        const PartitionProfile& pr = work[static_cast<std::size_t>(i)];
        if (pr.validMarker == kMarkerYes && pr.id == candidate) marked = i + 1;
      }
      if (marked != 0) break;
    }
    if (marked == 0 && mode_ == 1) marked = 1;
    if (marked == 0 && mode_ == 3) marked = p_;
    if (marked != 0) saved_[static_cast<std::size_t>(marked - 1)] = 1;
    if (toggle_ && ((mode_ == 1 && alwaysAsk == 0) || (mode_ == 3 && alwaysAsk == 1)))
      saved_[static_cast<std::size_t>(t_ - 1)] = 1;
    first_ = false;
  }

  // The marked profiles edited where asked, stored, and taken as the
  // choice; true when the list is done.
  bool TakeChoice(EventObject* screen, std::vector<PartitionProfile>& work, bool byUpdate, int& defaultId,
                  int alwaysAsk) {
    for (int n = 1; n <= t_; ++n)
      saved_[static_cast<std::size_t>(n - 1)] = screen->lines[static_cast<std::size_t>(n - 1)].selected == 1 ? 1 : 0;
    int ask = alwaysAsk;
    if (toggle_) {
      const bool on = saved_[static_cast<std::size_t>(t_ - 1)] == 1;
      ask = mode_ == 3 ? (on ? 1 : 0) : (on ? 0 : 1);
    }
    bool stopped = false;
    for (int n = 1; n <= p_ && !stopped && r_.ok(); ++n) {
      if (saved_[static_cast<std::size_t>(n - 1)] != 1) continue;
      if (mode_ == 3 && n == p_) {
        selected_ = -1;
        defaultId = -1;
        PrefTables().DefaultPartitionProfile[image_][type_] = -1;
        continue;
      }
      stopped = TakeProfile(screen, work, work[static_cast<std::size_t>(n - 1)], byUpdate, defaultId);
    }
    if (st_ != 2 && r_.ok() && !stopped) {
      if (toggle_) PrefTables().PartitionScanFlagC[image_][type_] = ask;
      if (mode_ != 2) ValidateDefaultPartitionProfiles(ctx_);
      if (mode_ != 0 && !byUpdate) return true;
    }
    return false;
  }

  // One marked profile; true when the choice stops here.
  bool TakeProfile(EventObject* screen, std::vector<PartitionProfile>& work, PartitionProfile& chosen, bool byUpdate,
                   int& defaultId) {
    if (mode_ == 0 || ((mode_ == 1 || mode_ == 3) && (chosen.validMarker != kMarkerYes || byUpdate))) {
      int editor = 1;
      (void)EditPartitionProfile(ctx_, screen, depth_, partitionType_, currentProfileId_, &chosen, &editor);
      if (editor == 2) {
        st_ = 2;
        return true;
      }
      if (editor == 1) changedFlag_ = 1;
    }
    if (mode_ != 2)
      for (int i = 0; i < profiles_ && r_.ok(); ++i)
        r_ = SetPartitionProfile(ctx_, partitionType_, i, work[static_cast<std::size_t>(i)]);
    if (!r_.ok()) return true;
    if ((mode_ == 1 || mode_ == 3) && !IsUsableProfile(chosen)) {
      if (chosen.id == defaultId) {
        defaultId = -1;
        PrefTables().DefaultPartitionProfile[image_][type_] = -1;
      }
      TemporaryScreen warning(ctx_, depth_);
      SetScreenLine(*warning, 1,
                    Format("The selected %s %d%s", info_.title.c_str(), chosen.id,
                           ProfileNameSuffix(chosen, 0).c_str()));
      SetScreenLine(*warning, 2,
                    chosen.validMarker != kMarkerYes
                        ? std::string("is invalid.")
                        : Format("does not contain any enabled %ss.", info_.entryNoun.c_str()));
      SetScreenLine(*warning, 3, " ");
      SetScreenLine(*warning, 4, Format("Please select another %s. Press any key...", info_.title.c_str()));
      ShowWarningPrompt(ctx_, warning.get());
      return true;
    }
    selected_ = chosen.id;
    if (mode_ == 1 || mode_ == 3) {
      defaultId = chosen.id;
      PrefTables().DefaultPartitionProfile[image_][type_] = chosen.id;
    }
    return false;
  }

  CallContext& ctx_;
  int* depth_;
  const bool toggle_;
  const bool update_;
  const int mode_;
  const int partitionType_;
  const int currentProfileId_;
  PartitionProfile* edited_;
  const std::size_t image_;
  const std::size_t type_;
  const ImageType imageType_;
  ResultRecord r_ = InitResultRecord();
  ScreenHeader header_;
  PartitionTypeInfo info_;
  std::string f2_;
  int profiles_ = 0;
  int p_ = 0;
  int t_ = 0;
  std::vector<char> saved_;
  bool first_ = true;
};

} // namespace

EventObject* ShowPartitionProfileList(CallContext& ctx, EventObject* current, int* depth,
                                      const PartitionProfileListRequest& request, PartitionProfile* edited,
                                      int* selectedId, int* changed, int* status) {
  ProfileListShowing showing(ctx, depth, request.mode, request.noUpdate, request.partitionType, request.imageType,
                             request.currentProfileId, edited);
  current = showing.Run(current);
  if (selectedId != nullptr) *selectedId = showing.st_ == 1 ? showing.selected_ : -1;
  if (changed != nullptr) *changed = showing.changedFlag_;
  if (status != nullptr) *status = showing.st_;
  return current;
}

} // namespace qorv
