/*
 * Walks the selected lines of an item screen, or a series of disks inserted one after another, and
 * turns the samples of each into WAV files or plays them. Run is the loop: PrepareItem takes a new
 * item through source lookup, checks, sample collection, naming, source preparation and
 * conversion, PlayItem hands it to the player, ReportAndDecide deals with errors, and ToNextItem
 * picks the next line or disk. A DriverItem lives for one preparation, a DriverPass for one turn
 * of the loop, and DriverPlay for the whole run. Item state and DriverState share their numbers,
 * and a step runs while the item's state is 1.
 */
#include "audio/extract/extract_driver.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_traits.h"
#include "audio/extract/item_requests.h"
#include "audio/extract/sample_conversion.h"
#include "audio/extract/source_preparation.h"
#include "audio/extract/extracted_wav_names.h"
#include "audio/player/audio_items.h"
#include "audio/player/play_item.h"
#include "audio/player/player_state.h"
#include "base/format.h"
#include "browse/flow_calls.h"
#include "browse/overview_screen.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_type_groups.h"
#include "catalogue/image_type_traits.h"
#include "catalogue/image_types.h"
#include "catalogue/sample_list_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "prefs/preference_catalogue.h"
#include "records/emu3/emu3_view_data.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/sf2/sf2_file_list.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/choice_list.h"
#include "screen/event_types.h"
#include "screen/overview_request.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// Run works on lines whose mark is 1, so a line marked 3 is passed over. Finish turns 3 back into
// 1, which leaves the user's selection as it was.
constexpr char kLineHandled = 3; // a line handled together with an earlier item
constexpr int kDriverSoundFontList = kScreenSoundFontFileOverview;

bool IsDriverAkaiScreen(int type) { return type == 2 || type == 8 || type == 10 || type == 23 || type == 284; }
bool IsDriverEiii(SamplerType samplerType) {
  return SampleListTraitsOf(samplerType).list == SampleListRecord::kEiiiSamples;
}

// The result has severity 'F'. ReportAndDecide shows such results even when problems are solved
// automatically or a screen has already told of the item.
ResultRecord DriverItemFault(int code, const char* what, int number, int owner) {
  return MakeResult(code, 'F',
                    Format("Inconsistency problem. %s information about selected item %d of type %d can not be found "
                           "in the internal memory. QORV can not continue.",
                           what, number, owner));
}

// The texts that name one item in messages.
struct DriverItemTexts {
  std::string family, label, fileWord, article, preposition, location, extension, bankName, bankLabel, wav;
  int objectKind = -2;
};

// What play mode keeps between items.
struct DriverPlay {
  std::vector<AudioPlayEntry> table;
  AudioItemList items;
  AudioIndexList index;
  int playAllBanks = 0, playAllSamples = 0, autoStart = 0, autoStartInitial = 0, autoEnabled = 0;
  int navigation = 1, navigationStep = 0, loopWithCycles = 0, played = 0;
  PlayerState player;
};

// Returns the index of the first entry with this number, or -1. Run keeps the index in
// pass_.entryIndex, so it must be tested for -1 before it is used on the table.
int FindDriverEntry(const DriverPlay& play, std::int32_t itemNumber) {
  for (std::size_t i = 0; i < play.table.size(); ++i)
    if (play.table[i].itemNumber == itemNumber) return static_cast<int>(i);
  return -1;
}

// Gives null for an item that was not prepared yet. The pointer leads into play.items, to which
// OpenItemLog adds, so the methods look the item up anew and do not keep the pointer from one pass
// to the next.
AudioItem* FindDriverAudioItem(DriverPlay& play, std::int32_t itemNumber) {
  for (AudioItem& item : play.items)
    if (item.itemNumber == itemNumber) return &item;
  return nullptr;
}

// What one pass over an item line leaves for the steps after its preparation.
struct DriverPass {
  std::int32_t itemNumber = 0;
  int entryIndex = -1;
  // failedInPlayer covers each outcome of the player other than going on, ESC included;
  // escInPlayer is set in addition for ESC. It tells an ESC during playing, which ends the run
  // without a question, from an ESC during preparation.
  bool preparedNow = false, failedInPlayer = false, escInPlayer = false;
  int itemShown = 0;
  int sampleCount = 0;
  DriverItemTexts t;
};

// One item while it is made ready: its log, its source, its family's
// references and the four requests of its samples.
struct DriverItem {
  explicit DriverItem(CallContext& ctx)
      : samples(NewSampleListRequest(ctx)), naming(NewNamingRequest(ctx)),
        preparation(NewSourcePreparationRequest(ctx)), conversion(NewSampleConversionRequest(ctx)) {}
  // 1 goes on, 0 is cancelled, 2 failed and 4 warned about. RecordItemOutcome casts the number to
  // DriverState, so both must be changed together.
  int state = 1;
  SamplerType samplerType = kSamplerNone;
  ImageType imageType = kImageTypeNone;
  int objectKind = -2, bankNumber = -1;
  // 99 marks a valid source. Banks and SoundFont files overwrite it with their own status; Akai
  // items keep the 99 and so pass the validity check in SkipWithWarning.
  std::int32_t status = 99;
  std::string name;
  int position = 0, titleCount = 0, cells = 0;
  ProcessFlow* flow = nullptr;
  LocationList noLocations;
  // Starts on the empty list so that it can be read without a null test when the screen has no
  // locations. GetNthLocation then finds nothing and the item fails with result 1596.
  const LocationList* locations = &noLocations;
  LocationRecord source;
  std::optional<BankRecord> bank;
  const Sf2FileInfo* soundFont = nullptr;
  const EiiiBankLayout* eiiiAddress = nullptr;
  const DiskIndexRecord* akaiIndex = nullptr;
  // Holds the index when it had to be read from the floppy for this item; akaiIndex then points
  // here instead of at the index of the screen.
  std::optional<DiskIndexRecord> ownAkaiIndex;
  // The bank's locations as they were before RebindBankLocation, from which CleanUpItem restores
  // them when the item did not succeed.
  LocationList keptLocations;
  int rebound = 0;
  SamplerTypeInfo info;
  std::unique_ptr<SampleListRequest> samples;
  std::unique_ptr<NamingRequest> naming;
  std::unique_ptr<SourcePreparationRequest> preparation;
  std::unique_ptr<SampleConversionRequest> conversion;
  int coveredCount = 0;
};

// Where the walk goes after an item.
enum class DriverNext { kLoop, kStop, kNextDisk };

// Where the run stands: cancelled, going on, an item failed; the run failed
// (its failure shown at the end, then failed), or an item warned about
// (shown as a failure, then going on). The caller gets cancelled, going on
// (done) or failed as the final state.
enum class DriverState {
  kCancelled = 0,
  kGoingOn = 1,
  kFailed = 2,
  kRunFailed = 3,
  kWarned = 4,
};

// The walk over the selected items, one run of ExtractOrPlaySamples.
class ExtractDriver {
public:
  ExtractDriver(CallContext& ctx, EventObject* current, int* depth, ExtractionRequest& request,
                const ExtractDriverProgress& progress)
      : ctx_(ctx), current_(current), depth_(depth), request_(request), progress_(progress),
        play_(request.play == 1), series_(request.sameImageType == 1), modeWord_(play_ ? "play" : "extract"),
        level_(progress.part.progressLevel + 1), stillToDo_(request.itemCount), itemCount_(request.itemCount),
        selectedTotal_(request.itemCount), itemScreen_(request.itemScreen) {}

  EventObject* Run(int* finalState, int* listOrder);

private:
  // The bar belongs to extraction. Play has a wait screen of its own, drawn by
  // ShowPlayPreparation, so progress calls guarded by this test are left out there.
  bool ShowsBar() const { return !play_ && progress_.part.progressOn == 1; }
  void Fail(DriverItem& item, ResultRecord why);
  void StopOnEscape(DriverItem& item);
  void Begin();
  void FillPlayTable();
  void PrepareItem(ScreenLine& line);
  void OpenItemLog(DriverItem& item);
  void FindItemSource(DriverItem& item, const ScreenLine& line);
  void FindFamilyReferences(DriverItem& item, const ScreenLine& line);
  void CheckImageType(DriverItem& item);
  void ComposeItemTexts(DriverItem& item);
  void SkipWithWarning(DriverItem& item);
  void ShowPlayPreparation();
  void CollectSamples(DriverItem& item);
  void DeriveTargetNames(DriverItem& item);
  void PrepareSource(DriverItem& item);
  void ConvertSamples(DriverItem& item);
  void MarkCoveredLines(DriverItem& item);
  void CleanUpItem(DriverItem& item);
  void KeepForPlay(DriverItem& item);
  void RecordItemOutcome(DriverItem& item);
  void RecallPreparedTexts();
  void PlayItem();
  void ReportAndDecide();
  void AskWhetherToGoOn();
  DriverNext ToNextItem();
  DriverNext ToChosenPlayEntry();
  void WarnNothingPlayable(const PlayEntryChoice& choice);
  bool InsertNextDisk();
  void Finish();

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  ExtractionRequest& request_;
  const ExtractDriverProgress& progress_;
  // Members are initialized in the order of their declaration, and modeWord_ is chosen from play_.
  // play_ must therefore stay declared before it.
  const bool play_, series_;
  const char* const modeWord_;
  const int level_;
  DriverState state_ = DriverState::kGoingOn;
  int orderFlag_ = 0;
  ResultRecord itemResult_ = InitResultRecord(), endResult_ = InitResultRecord();
  DriverPlay playing_;
  std::string seriesLabel_;
  // stillToDo_ still includes the item in work until the end of ReportAndDecide, while done_ grows
  // already in PrepareItem. rounds_ counts preparations, also repeated ones, and akaiCounter_
  // starts at -1 so that the first Akai sample file of an extraction gets 0.
  int stillToDo_, done_ = 0, rounds_ = 0, diskNumber_ = 1, akaiCounter_ = -1;
  // Both start at the number of selected items and grow with each new disk of a series.
  // MarkCoveredLines lowers itemCount_ by the lines done together with another item, while
  // selectedTotal_ keeps them.
  int itemCount_, selectedTotal_;
  // handled_ counts sources, including disks of a set that no selected line stands for;
  // handledSelected_ counts selected lines. KeepForPlay takes an item's earlier share out again
  // when it is prepared a second time.
  int handled_ = 0, handledSelected_ = 0, samplesTotal_ = 0, filesTotal_ = 0, selectedSamples_ = 0;
  // The screen being walked: at first the one of the request, later the overview of the disk
  // inserted last. seriesScreen_ is set for screens the walk itself opened, so the first screen,
  // which came from the caller, is not popped here.
  EventObject* itemScreen_;
  EventObject* seriesScreen_ = nullptr;
  std::size_t lineIndex_ = 0;
  // Tells Run to prepare the line before using it. Play clears it to return to an item whose WAV
  // files are still there.
  bool newItem_ = true;
  int lastWarned_ = 0;
  DriverPass pass_;
};

// The walk ends when the lines run out, when the state leaves kGoingOn, or when the next step says
// stop or no further disk was read. Finish must come before the final state is handed out, because
// it may still turn the state into a failure.
EventObject* ExtractDriver::Run(int* finalState, int* listOrder) {
  if (finalState != nullptr) *finalState = 1;
  Begin();
  while (itemScreen_ != nullptr && lineIndex_ < itemScreen_->lines.size() && state_ == DriverState::kGoingOn) {
    ScreenLine& line = itemScreen_->lines[lineIndex_];
    pass_ = DriverPass{};
    // In a series the disk number identifies the item, since each disk brings its own screen and
    // the walk starts again at its first line. The play table and the log are then searched by
    // disk number.
    pass_.itemNumber = series_ ? diskNumber_ : line.number;
    pass_.entryIndex = play_ ? FindDriverEntry(playing_, pass_.itemNumber) : -1;
    if (line.selected == 1) {
      if (newItem_) PrepareItem(line);
      // An item returned to was prepared in another turn, and its message texts went with the old
      // pass_. They must be back before PlayItem or ReportAndDecide may need them.
      if (!pass_.preparedNow && play_) RecallPreparedTexts();
      if (play_ && state_ == DriverState::kGoingOn && pass_.entryIndex >= 0) PlayItem();
      // Runs for each selected line, also after success: besides reporting, it turns a warning
      // back into going on and takes the prepared item off the number still to do.
      ReportAndDecide();
    }
    const DriverNext next = ToNextItem();
    if (next == DriverNext::kStop) break;
    if (next == DriverNext::kNextDisk && !InsertNextDisk()) break;
  }
  Finish();
  if (finalState != nullptr) *finalState = static_cast<int>(state_);
  if (listOrder != nullptr) *listOrder = orderFlag_;
  return current_;
}

// ESC pressed while a step of an extraction ran cancels the item before its
// next step; any other key stays for the screen that reads it. Play reads
// its keys in the player.
void ExtractDriver::StopOnEscape(DriverItem& item) {
  // TakeEscapeKey stands last in the condition, so the key is not taken for play or for an item
  // that has already stopped.
  if (item.state == 1 && !play_ && TakeEscapeKey()) item.state = 0;
}

// The first failure keeps its message, because the result is stored only while the state is still
// 1. A second call for the same item changes nothing but the state. Callers that find a cancel
// rather than an error set the state to 0 afterwards.
void ExtractDriver::Fail(DriverItem& item, ResultRecord why) {
  if (item.state == 1) itemResult_ = std::move(why);
  item.state = 2;
}

void ExtractDriver::Begin() {
  ResetPlayerState(ctx_, 0, &playing_.player);
  if (series_) {
    const ResultRecord l = GetExtractKindLabel(ctx_, request_.commonImageType, &seriesLabel_);
    if (!l.ok()) {
      // With the state off kGoingOn the loop in Run does not start, and Finish shows endResult_
      // and reports the run as failed.
      state_ = DriverState::kRunFailed;
      endResult_ = l;
    }
  }
  if (play_) FillPlayTable();
  if (ShowsBar()) {
    BeginProgressLevel(ctx_, progress_.heading, progress_.line1, progress_.line2, 1, level_);
    ShowProgressLevel(ctx_, level_);
    // At least one step is announced, also for an item count of 0, so that the level is not
    // divided into zero parts.
    BeginProgressStep(ctx_, level_, 0, std::max(itemCount_, 1), progress_.part.progressShare);
  }
  // Two forms of call: whole items are played for a series, for more than one item or when no
  // single samples were chosen, and then the number of items counts. Otherwise the number of
  // chosen samples of the one item does.
  const AutoPlayModes modes = series_ || request_.itemCount > 1 || request_.sampleCount == 0
                                  ? GetAutoPlayModes(ctx_, 1, 1, series_ ? 1 : request_.itemCount, 1)
                                  : GetAutoPlayModes(ctx_, 1, 0, 1, request_.sampleCount);
  playing_.playAllBanks = modes.playAllBanks;
  playing_.playAllSamples = modes.playAllSamples;
  playing_.autoStart = modes.autoStart;
  playing_.autoEnabled = modes.autoEnabled;
  // The player changes autoStart through a pointer and ToChosenPlayEntry may clear it. This copy
  // lets InsertNextDisk start the next disk as the run began.
  playing_.autoStartInitial = playing_.autoStart;
  request_.processRequests.clear();
}

// The play table: the selected lines, or in disk series mode a first block of disks.
void ExtractDriver::FillPlayTable() {
  const int block = series_ ? 20 : std::max(request_.itemCount, 0);
  int n = 0;
  if (request_.itemScreen != nullptr && !series_) {
    for (const ScreenLine& line : request_.itemScreen->lines)
      if (line.selected == 1 && n < block) {
        AudioPlayEntry entry;
        entry.itemNumber = line.number;
        entry.hasTemporaryFiles = 1;
        playing_.table.push_back(entry);
        ++n;
      }
  } else {
    for (int i = 0; i < block; ++i) {
      AudioPlayEntry entry;
      entry.itemNumber = i + 1;
      entry.hasTemporaryFiles = 1;
      playing_.table.push_back(entry);
    }
  }
}

// Each step sees to it that a failure, warning or cancel keeps the later ones from running, but
// counting, clean-up and recording are done for each outcome. RecordItemOutcome comes after
// KeepForPlay because trimming the cache there can still make the item fail.
void ExtractDriver::PrepareItem(ScreenLine& line) {
  pass_.preparedNow = true;
  itemResult_ = InitResultRecord();
  DriverItem item(ctx_);
  item.position = play_ ? pass_.entryIndex + 1 : done_ + 1;
  item.titleCount = selectedTotal_;
  // With a bar, the item gets the cells of its own step, number done_ + 1; otherwise it takes the
  // whole share handed in by the caller.
  item.cells = ShowsBar() ? CountProgressCells(ctx_, level_, 0, done_ + 1) : progress_.part.progressShare;
  OpenItemLog(item);
  FindItemSource(item, line);
  FindFamilyReferences(item, line);
  // The check needs the sampler type that FindFamilyReferences settled, and the texts need the
  // image type as corrected by the check. These calls must keep their order.
  CheckImageType(item);
  ComposeItemTexts(item);
  SkipWithWarning(item);
  if (item.state == 1 && play_ && progress_.part.progressOn == 1) ShowPlayPreparation();
  if (item.state == 1) CollectSamples(item);
  StopOnEscape(item);
  if (item.state == 1) DeriveTargetNames(item);
  StopOnEscape(item);
  if (item.state == 1) PrepareSource(item);
  StopOnEscape(item);
  if (item.state == 1) ConvertSamples(item);
  // The count is the one CollectSamples left, replaced by the count of PrepareSource if that step
  // succeeded. An item that failed before collecting adds 0.
  selectedSamples_ += pass_.sampleCount;
  ++handled_;
  ++handledSelected_;
  ++done_;
  // For kinds 2 and 4 a line number counts banks within one source, not locations, so lines can
  // not be matched by location and are left unmarked.
  if (item.coveredCount > 0 && item.objectKind != 2 && item.objectKind != 4 && !series_) MarkCoveredLines(item);
  // A disk of a series that is one of a set read the set's other disks
  // too: they count as sources of the run, though no line stands for them.
  else if (series_ && item.coveredCount > 1) handled_ += item.coveredCount - 1;
  CleanUpItem(item);
  if (play_ && pass_.entryIndex >= 0) KeepForPlay(item);
  RecordItemOutcome(item);
  FreeSampleListRequest(ctx_, item.samples);
  FreeNamingRequest(ctx_, item.naming);
  FreeSourcePreparationRequest(ctx_, item.preparation);
}

// The item log: a new entry, or in play mode the one of an item prepared again.
void ExtractDriver::OpenItemLog(DriverItem& item) {
  const std::int32_t itemNumber = pass_.itemNumber;
  const int entryIndex = pass_.entryIndex;
  ProcessRequest* logged = nullptr;
  const bool again = play_ && entryIndex >= 0 &&
                     (playing_.table[static_cast<std::size_t>(entryIndex)].state == kPlayEntryCleaned ||
                      playing_.table[static_cast<std::size_t>(entryIndex)].state == kPlayEntrySkipped);
  if (again) {
    for (ProcessRequest& node : request_.processRequests)
      if (node.flow && node.flow->itemNumber == itemNumber) logged = &node;
    if (logged == nullptr)
      Fail(item, MakeResult(1893, 'F',
                            Format("Inconsistency error. Log item can not be found in internal memory. Reasoncode is "
                                   "%d-%d. QORV can not continue.",
                                   itemNumber, entryIndex)));
    else FreeProcessRequest(ctx_, *logged);
    AudioItem* audio = FindDriverAudioItem(playing_, itemNumber);
    if (audio == nullptr)
      Fail(item, MakeResult(1894, 'F',
                            Format("Inconsistency error. Audio item can not be found in internal memory. Reasoncode "
                                   "is %d-%d. QORV can not continue.",
                                   itemNumber, entryIndex)));
    else FreeAudioItemBody(ctx_, audio);
  }
  if (logged == nullptr) {
    request_.processRequests.push_back(NewProcessRequest(ctx_));
    logged = &request_.processRequests.back();
    if (play_) {
      AudioItem audio = NewAudioItem(ctx_);
      audio.itemNumber = itemNumber;
      playing_.items.push_back(std::move(audio));
    }
  }
  // A fresh flow replaces what an earlier preparation recorded. The item number is set at once,
  // because a later preparation of the same item finds the log entry by it.
  logged->flow = NewProcessFlow(ctx_);
  item.flow = &*logged->flow;
  item.flow->itemNumber = itemNumber;
}

void ExtractDriver::FindItemSource(DriverItem& item, const ScreenLine& line) {
  const ImageType ownerImageType = GetScreenImageType(ctx_, line.ownerType);
  int screenKind = 0;
  (void)GetImageTypeObjectKind(ctx_, ownerImageType, screenKind); // an unknown kind takes the line's location
  if (itemScreen_->source.locations) item.locations = &*itemScreen_->source.locations;
  const LocationRecord* where = GetNthLocation(*item.locations, screenKind == 2 || screenKind == 4 ? 1 : line.number);
  InitLocation(ctx_, &item.source);
  if (where == nullptr) Fail(item, DriverItemFault(1596, "Image", line.number, line.ownerType));
  else item.source = *where;
  if (item.state == 1) {
    item.imageType = item.source.imageType;
    // If the catalogue does not know the location's image type, the kind derived from the screen
    // is used, so that objectKind does not stay at -2 for a source that was found.
    if (!GetImageTypeObjectKind(ctx_, item.imageType, item.objectKind).ok()) item.objectKind = screenKind;
    (void)GetImageTypeSamplerType(ctx_, item.imageType, item.samplerType); // refined by the family below
  }
  // The step is written for a failed item too. FindFamilyReferences dereferences it without a test
  // at its end.
  item.flow->step = NewProcessStep(ctx_);
  ProcessStep& step = *item.flow->step;
  step.state = 2;
  step.imageType = item.imageType;
  step.mediumClass = item.objectKind;
  step.samplerType = item.samplerType;
  step.locationCount = 1;
  step.locations.assign(1, item.source);
}

// The family's references: the Akai volume index, the SoundFont file, or the bank (with its Emulator III address).
void ExtractDriver::FindFamilyReferences(DriverItem& item, const ScreenLine& line) {
  // There are three cases: Akai screens, the SoundFont file list, and all others as bank lists.
  // The contexts can be missing, so each use tests the pointer first and a missing reference
  // becomes a failure or, for Akai, a read from the floppy.
  ScreenContextSet* contexts = itemScreen_->source.contexts ? &*itemScreen_->source.contexts : nullptr;
  if (item.state == 1 && IsDriverAkaiScreen(line.ownerType)) {
    item.samplerType = kSamplerAkai;
    if (contexts != nullptr && contexts->akaiIndex) {
      // The index of the screen saves reading the disk again. For an Akai source that is no floppy
      // and has no such index, akaiIndex stays null.
      item.akaiIndex = contexts->akaiIndex.get();
    } else if (IsAkaiFloppyType(item.imageType)) {
      item.ownAkaiIndex.emplace();
      const ResultRecord a = GetAkaiVolumeMetaData(ctx_, item.source, &*item.ownAkaiIndex);
      if (!a.ok()) Fail(item, a);
      item.akaiIndex = &*item.ownAkaiIndex;
    }
  } else if (item.state == 1 && line.ownerType == kDriverSoundFontList) {
    item.samplerType = kSamplerSoundFont;
    int found = 0;
    if (contexts != nullptr && contexts->sf2File)
      item.soundFont = GetNthSf2FileInfo(ctx_, contexts->sf2File->files, line.number, &found);
    if (item.soundFont == nullptr) {
      Fail(item, DriverItemFault(1599, "Bank", line.number, line.ownerType));
    } else {
      item.status = item.soundFont->header.status;
      item.name = item.soundFont->header.name;
    }
  } else if (item.state == 1) {
    const BankListNode* node =
        itemScreen_->source.banks ? GetNthBank(*itemScreen_->source.banks, line.number) : nullptr;
    if (node == nullptr) {
      Fail(item, DriverItemFault(1598, "Bank", line.number, line.ownerType));
    } else {
      BankRecord record = NewBankRecord(ctx_);
      // Copies the header part of the list node into a complete bank record. The item works on
      // this record, so rebinding its location does not touch the node of the screen.
      static_cast<BankHeader&>(record) = *node;
      // Must come before RebindBankLocation, which may change the locations in the record.
      item.keptLocations = record.locations;
      const ResultRecord b = RebindBankLocation(ctx_, 0, record, LocationList{}, &item.rebound);
      if (!b.ok()) Fail(item, b);
      item.samplerType = SamplerTypeOfCode(ctx_, record.samplerCode);
      item.status = record.status;
      item.name = record.name;
      // A bank number is kept for kinds 2 and 4, where one source holds several numbered banks.
      // Elsewhere -1 means none, and ComposeItemTexts then leaves the bank label empty.
      item.bankNumber = item.objectKind == 2 || item.objectKind == 4 ? record.bankNumber : -1;
      // Banks of this family also need the address found when the catalogue was read. It is looked
      // up by the same line number as the bank, so both lists must be in the same order.
      if (IsDriverEiii(item.samplerType)) {
        int found = 0;
        item.eiiiAddress = contexts != nullptr && contexts->emu3Catalogue
                               ? GetNthEiiiListNode(ctx_, contexts->emu3Catalogue->layouts, line.number, &found)
                               : nullptr;
        if (item.eiiiAddress == nullptr || found == 0)
          Fail(item, DriverItemFault(1597, "Bank address", line.number, line.ownerType));
      }
      item.bank = std::move(record);
    }
  }
  item.name = StripCharacter(ctx_, item.name, ' ', 1);
  if (item.state == 1) {
    const ResultRecord i = GetSamplerTypeInfo(ctx_, item.samplerType, -1, &item.info);
    if (!i.ok()) Fail(item, i);
  }
  ProcessStep& step = *item.flow->step;
  step.samplerType = item.samplerType;
  // The prefix takes 8 characters, which leaves 252 for the name and keeps the whole at 260 or
  // less.
  step.name = "Samples:" + CutText(item.name, 260 - 8);
  step.number = item.bankNumber;
}

// The image type from here on, checked against the catalogue.
void ExtractDriver::CheckImageType(DriverItem& item) {
  // For kinds 2, 3 and 4 the type of the first location counts for the whole item, also when the
  // line itself led to a later location.
  if (item.state == 1 && (item.objectKind == 2 || item.objectKind == 3 || item.objectKind == 4) &&
      !item.locations->empty())
    item.imageType = item.locations->front().imageType;
  if (item.state != 1) return;
  ImageTypeInfo typeInfo;
  int present = 0;
  const ResultRecord g = GetImageTypeInfo(ctx_, item.imageType, typeInfo, present);
  bool listed = false;
  for (int k = 0; k < typeInfo.SamplerTypeCount; ++k)
    if (typeInfo.SamplerTypes[static_cast<std::size_t>(k)] == item.samplerType) listed = true;
  // The lookup is judged before the list of sampler types, since that list means nothing for a
  // type that was not found. An unknown type gives result 1601, a known type that can not hold
  // this family 1632.
  if (!g.ok() || present == 0)
    Fail(item, MakeResult(1601, 'F', Format("Source image type %d not supported. QORV can not continue.", item.imageType.value())));
  else if (!listed)
    Fail(item, MakeResult(1632, 'F',
                          Format("Inconsistency error. Source image type does not support sampler type. Reason is "
                                 "%d/%d. QORV can not continue.",
                                 item.imageType.value(), item.samplerType.value())));
}

// The texts that name the item in messages.
void ExtractDriver::ComposeItemTexts(DriverItem& item) {
  DriverItemTexts& t = pass_.t;
  const bool disk = item.objectKind == 3 || item.objectKind == 4;
  t.objectKind = item.objectKind;
  if (item.state == 1) {
    (void)GetExtractSamplerName(ctx_, item.samplerType, 0, 0, &t.family); // checked with the catalogue above
    (void)GetExtractSamplerName(ctx_, kSamplerWav, 0, 0, &t.wav);
    (void)GetExtractKindLabel(ctx_, item.imageType, &t.label);
  }
  t.fileWord = disk ? "" : " file";
  t.article = disk ? "the " : "";
  t.preposition = disk ? "on" : "in";
  t.location = DescribeExtractLocation(ctx_, item.source, disk ? 1 : 0);
  if (!disk) {
    t.extension = CopyFileExtension(ctx_, item.source.name, nullptr);
    // The extension follows the name in every text: the name goes without it.
    const std::size_t ext = t.extension.size();
    // Comparing the end first protects a location text that does not end in the extension. For a
    // location "bank.sf2" with the extension ".sf2" the text becomes "bank", and location and
    // extension joined give the full name again.
    if (ext > 0 && t.location.size() > ext && t.location.compare(t.location.size() - ext, ext, t.extension) == 0)
      t.location.resize(t.location.size() - ext);
    t.location = CutText(t.location, 264);
  }
  if (ExtractionTraitsOf(item.samplerType).itemIsBank)
    t.bankName = FitTextToWidth(ctx_, item.name, 16, 1, 0);
  if (item.bankNumber != -1) {
    // The width is that of the highest bank number, so that labels line up. With 100 slots counted
    // from 0 the highest is 99, which makes bank 5 "B05 "; without a slot count 999 is taken, and
    // counted from 0 the highest, 998, makes it "B005 ".
    const int banks = item.info.HardDiskBankSlots > 0 ? item.info.HardDiskBankSlots : 999;
    t.bankLabel =
        Format("B%s ", FormatZeroPaddedNumber(ctx_, item.bankNumber,
                                              static_cast<int>(Format("%d", banks - 1 + item.info.FirstBankNumber).size()))
                           .c_str());
  }
}

// Items that are skipped with a warning: Akai programs and drum files, and invalid banks.
void ExtractDriver::SkipWithWarning(DriverItem& item) {
  const DriverItemTexts& t = pass_.t;
  const VolumeFileKind file = VolumeFileOf(item.imageType);
  if (item.state == 1 && (file == VolumeFileKind::kProgram || file == VolumeFileKind::kDrums)) {
    item.state = 4;
    itemResult_ = MakeResult(1600, 'W',
                             Format("The selected %s file %s%s is %s %s%s. It's not possible to %s samples from "
                                    "%s%ss.",
                                    t.family.c_str(), t.location.c_str(), t.extension.c_str(),
                                    GetIndefiniteArticle(ctx_, t.label, 0).c_str(), t.label.c_str(),
                                    t.fileWord.c_str(), modeWord_, t.label.c_str(), t.fileWord.c_str()));
  } else if (item.state == 1 && item.status != 99) {
    item.state = 4;
    itemResult_ = t.bankName.empty()
                      ? MakeResult(kExtractSourceInvalid,
                                   Format(kExtractSourceInvalidText,
                                          UpperCaseFirst(t.article).c_str(), t.family.c_str(), t.label.c_str(),
                                          t.fileWord.c_str(), (t.location + t.extension).c_str(), modeWord_))
                      : MakeResult(kExtractBankInvalid,
                                   Format(kExtractBankInvalidText,
                                          t.family.c_str(), t.bankName.c_str(), t.preposition.c_str(),
                                          t.article.c_str(), t.label.c_str(), t.fileWord.c_str(),
                                          (t.location + t.extension).c_str(), modeWord_));
  } else if (item.state == 1 && file == VolumeFileKind::kSample) {
    // Counts the selected Akai sample files for CollectItemSamples. In play the table index is
    // used instead, so that a file prepared again, or reached out of order, gets the same number
    // as before.
    akaiCounter_ = play_ ? pass_.entryIndex : akaiCounter_ + 1;
  }
}

// Play: the wait screen while the item is made ready.
void ExtractDriver::ShowPlayPreparation() {
  const DriverItemTexts& t = pass_.t;
  TextBlock block(96, std::string());
  // A sample count of 0 means that whole items were chosen, hence the plain word without
  // "selected".
  const char* samplesWord =
      request_.sampleCount >= 2 ? "selected samples" : request_.sampleCount == 1 ? "selected sample" : "samples";
  block[0] = Format("QORV is preparing the %s", samplesWord);
  block[1] = t.bankName.empty()
                 ? Format("from %s%s %s%s", t.article.c_str(), t.family.c_str(), t.label.c_str(), t.fileWord.c_str())
                 : Format("of %s bank %s from %s%s%s", t.family.c_str(), t.bankName.c_str(), t.article.c_str(),
                          t.label.c_str(), t.fileWord.c_str());
  block[2] = ShortenExtractFileName(ctx_, t.location + t.extension, 79);
  block[3] = "for being played on the selected audio device...";
  const std::string bottom = "PLEASE WAIT";
  BeginProgressLevelText(ctx_, "SAMPLE PLAY PREPARATION IN PROGRESS", block, &bottom, 1, level_, 1);
  ShowProgressLevel(ctx_, level_);
  BeginProgressStep(ctx_, level_, 0, progress_.part.progressShare, progress_.part.progressShare);
}

// Fills the sample lists that naming, preparation and conversion read by pointer. The request must
// therefore live until ConvertSamples is done.
void ExtractDriver::CollectSamples(DriverItem& item) {
  SampleListRequest& samples = *item.samples;
  samples.sampleScreen = request_.sampleScreen;
  samples.selectedSampleCount = request_.sampleCount;
  samples.samplerType = item.samplerType;
  samples.imageType = item.imageType;
  samples.objectKind = item.objectKind;
  samples.source = item.source;
  samples.bankRecord = item.bank ? &*item.bank : nullptr;
  samples.sf2Info = item.soundFont;
  samples.eiiiBankAddress = item.eiiiAddress;
  samples.akaiIndex = item.akaiIndex;
  samples.akaiFileCounter = akaiCounter_;
  // The work buffer is that of the screen being walked, shared with PrepareSource, so neither may
  // expect its contents to survive the other.
  samples.workBuffer = &itemScreen_->buffer;
  const ResultRecord c = CollectItemSamples(ctx_, samples);
  if (!c.ok()) Fail(item, c);
  // Set before the outcome is tested, since the question after an error chooses between one file
  // and several by it.
  pass_.sampleCount = samples.totalSamples;
  // An item without samples is a warning, not a failure, so the other items still get their turn.
  if (item.state == 1 && pass_.sampleCount == 0) {
    const DriverItemTexts& t = pass_.t;
    item.state = 4;
    const char* chosen = request_.sampleScreen != nullptr ? " (selected)" : "";
    itemResult_ = t.bankName.empty()
                      ? MakeResult(kNoValidSamples,
                                   Format(kNoValidSamplesText,
                                          t.family.c_str(), t.label.c_str(), t.fileWord.c_str(), t.location.c_str(),
                                          t.extension.c_str(), chosen, modeWord_, t.label.c_str(),
                                          t.fileWord.c_str()))
                      : MakeResult(kBankNoValidSamples,
                                   Format(kBankNoValidSamplesText,
                                          t.family.c_str(), t.bankName.c_str(), t.preposition.c_str(),
                                          t.article.c_str(), t.label.c_str(), t.fileWord.c_str(), t.location.c_str(),
                                          t.extension.c_str(), chosen, modeWord_, t.preposition.c_str(),
                                          t.label.c_str(), t.fileWord.c_str()));
  }
}

// Chooses the WAV names before the source is prepared, so a user who cancels the naming does not
// wait for the reading of the source first. The names stay in the request, from which
// ConvertSamples takes them.
void ExtractDriver::DeriveTargetNames(DriverItem& item) {
  SampleListRequest& samples = *item.samples;
  NamingRequest& naming = *item.naming;
  naming.samplerType = item.samplerType;
  naming.imageType = item.imageType;
  naming.objectKind = item.objectKind;
  naming.autoTargetNames = request_.autoTargetNames;
  naming.autoSolveProblems = request_.autoSolveProblems;
  naming.itemIndex = item.position;
  naming.itemCount = item.titleCount;
  naming.hasSamples = request_.sampleCount > 0 ? 1 : 0;
  naming.source = item.source;
  naming.bankRecord = samples.bankRecord;
  naming.sf2Info = item.soundFont;
  naming.bankSamples = &samples.bankSamples;
  naming.sf2Samples = &samples.sf2Samples;
  naming.eiiiSamples = &samples.eiiiSamples;
  naming.akaiSamples = &samples.akaiSamples;
  naming.akaiVolumeIndex = samples.akaiVolumeIndex ? &*samples.akaiVolumeIndex : nullptr;
  naming.totalSamples = samples.totalSamples;
  naming.convertibleSamples = samples.convertibleSamples;
  naming.invalidSamples = samples.invalidSamples;
  naming.selectMarkA = samples.selectMarkA;
  naming.selectMarkB = samples.selectMarkB;
  naming.target = request_.targetLocation;
  int asked = 0, shown = 0;
  FlowOutcome s = FlowOutcome::Done;
  ResultRecord n = InitResultRecord();
  current_ = DeriveSampleTargetNames(ctx_, current_, depth_, naming, request_.portSettings,
                                     {.progressLevel = level_}, &asked, &n, &shown, &s);
  if (shown == 1) pass_.itemShown = 1;
  if (s != FlowOutcome::Done) {
    Fail(item, n);
    // An outcome other than Done with a good result means that the user cancelled. Fail has just
    // set the state to 2, so this line must follow it to make it 0.
    if (n.ok()) item.state = 0;
  }
  if (ShowsBar()) AdvanceProgress(ctx_, asked, level_, 0, done_);
}

// Makes the source's data ready for conversion and learns which other locations were read with it.
// The sample count is replaced here, because the prepared samples can differ in number from those
// collected.
void ExtractDriver::PrepareSource(DriverItem& item) {
  SampleListRequest& samples = *item.samples;
  SourcePreparationRequest& preparation = *item.preparation;
  preparation.samplerType = item.samplerType;
  preparation.imageType = item.imageType;
  preparation.objectKind = item.objectKind;
  preparation.autoAcceptPartialFiles = request_.autoAcceptPartialFiles;
  preparation.autoSolveProblems = request_.autoSolveProblems;
  preparation.itemIndex = item.position;
  preparation.itemCount = item.titleCount;
  preparation.hasSamples = item.naming->hasSamples;
  preparation.source = item.source;
  preparation.bankRecord = samples.bankRecord;
  preparation.sf2Info = item.soundFont;
  preparation.eiiiBankAddress = item.eiiiAddress;
  preparation.akaiVolumeIndex = item.naming->akaiVolumeIndex;
  preparation.akaiIndex = item.akaiIndex;
  preparation.workBuffer = &itemScreen_->buffer;
  preparation.bankSamples = &samples.bankSamples;
  preparation.sf2Samples = &samples.sf2Samples;
  preparation.eiiiSamples = &samples.eiiiSamples;
  preparation.akaiSamples = &samples.akaiSamples;
  preparation.totalSamples = samples.totalSamples;
  preparation.convertibleSamples = samples.convertibleSamples;
  preparation.invalidSamples = samples.invalidSamples;
  preparation.selectMarkA = samples.selectMarkA;
  preparation.selectMarkB = samples.selectMarkB;
  preparation.itemLocations = &request_.sourceLocations;
  preparation.itemNames = &request_.itemNames;
  preparation.copyShareBase = item.cells;
  ProgressPart p;
  p.progressShare = item.cells;
  p.progressOn = progress_.part.progressOn;
  p.progressLevel = level_;
  p.progressStep = 0;
  int used = 0, amount = 0, share = 0, shown = 0, answer = 0;
  FlowOutcome s = FlowOutcome::Done;
  ResultRecord prepared = InitResultRecord();
  SourcePreparationOutputs o;
  o.screenUsed = &used;
  o.itemAmount = &amount;
  o.copyShare = &share;
  o.result = &prepared;
  o.problemShown = &shown;
  o.status = &s;
  o.problemAnswer = &answer;
  current_ = PrepareSampleSource(ctx_, current_, depth_, preparation, p, o);
  if (shown == 1) pass_.itemShown = 1;
  if (s != FlowOutcome::Done) {
    Fail(item, prepared);
    // As with naming, a good result beside an outcome other than Done is a cancel and not an
    // error.
    if (prepared.ok()) item.state = 0;
  } else {
    // Taken over on success only. After a failure or cancel it stays 0, so PrepareItem marks no
    // other lines as done.
    item.coveredCount = preparation.coveredCount;
    pass_.sampleCount = preparation.preparedSampleCount;
  }
  if (ShowsBar()) AdvanceProgress(ctx_, used, level_, 0, done_);
}

// Brings together what the earlier steps left in their requests; most of it is passed by pointer,
// so those requests must still be alive. The counts, the sample items and the report come back in
// the conversion request and the flow, where KeepForPlay finds them.
void ExtractDriver::ConvertSamples(DriverItem& item) {
  SampleListRequest& samples = *item.samples;
  NamingRequest& naming = *item.naming;
  SourcePreparationRequest& preparation = *item.preparation;
  SampleConversionRequest& c = *item.conversion;
  c.samplerType = item.samplerType;
  c.imageType = item.imageType;
  c.objectKind = item.objectKind;
  c.autoAcceptPartialFiles = request_.autoAcceptPartialFiles;
  c.autoTargetNames = request_.autoTargetNames;
  c.autoSolveProblems = request_.autoSolveProblems;
  c.itemIndex = item.position;
  c.itemCount = item.titleCount;
  c.hasSamples = naming.hasSamples;
  c.source = item.source;
  c.coveredLocations = &preparation.coveredLocations;
  c.coveredCount = preparation.coveredCount;
  c.temporaryFiles = &preparation.temporaryFiles;
  c.temporaryCount = preparation.temporaryCount;
  c.deleteTemporaryFiles = preparation.deleteTemporaryFiles;
  // For a family whose items are volumes the item name is left empty, and the volume name is
  // handed over separately when there is a volume index.
  c.itemName = ExtractionTraitsOf(item.samplerType).itemName == ExtractItemName::kVolume ? std::string() : item.name;
  if (naming.akaiVolumeIndex != nullptr) c.volumeName = naming.akaiVolumeIndex->indexData.volumeName;
  c.bankNumber = item.bankNumber;
  // A bank that preparation did not load is passed as null, so the conversion has to go by which
  // of the three pointers is set.
  c.loadedBank = preparation.loadedBank ? &*preparation.loadedBank : nullptr;
  c.loadedEiiiBank = preparation.loadedEiiiBank ? &*preparation.loadedEiiiBank : nullptr;
  c.loadedSf2Bank = preparation.loadedSf2Bank ? &*preparation.loadedSf2Bank : nullptr;
  c.bankSamples = &samples.bankSamples;
  c.sf2Samples = &samples.sf2Samples;
  c.sf2SampleTable = &samples.sf2SampleTable;
  c.sf2SampleTableSize = samples.sf2SampleTableSize;
  c.sf2SampleRefs = &samples.sf2SampleRefs;
  c.sf2SampleRefCount = samples.sf2SampleRefCount;
  c.eiiiSamples = &samples.eiiiSamples;
  c.preparedAkaiSamples = &preparation.preparedAkaiSamples;
  c.preparedSampleCount = preparation.preparedSampleCount;
  c.preparedConvertibleCount = preparation.preparedConvertibleCount;
  c.preparedOtherCount = preparation.preparedOtherCount;
  c.selectMarkA = samples.selectMarkA;
  c.selectMarkB = samples.selectMarkB;
  // The sampler type serves as an index into the options. For a type outside the table the request
  // keeps its own default values.
  if (item.samplerType >= 0 && item.samplerType < kExtractSamplerTypes) {
    c.stereoLinkMode = request_.samplerOptions[static_cast<std::size_t>(item.samplerType)].stereoLinkChoice;
    c.amplification = request_.samplerOptions[static_cast<std::size_t>(item.samplerType)].amplificationChoice;
  }
  c.targetName = naming.targetName;
  c.namePartCount = naming.namePartCount;
  c.nameParts = &naming.nameParts;
  c.namePartNumbers = &naming.namePartNumbers;
  c.prefixMode = naming.prefixMode;
  // Play writes no report per conversion, whatever the preference says; the report it shows is the
  // one KeepForPlay copies from the flow.
  c.individualReport = play_ ? 0 : Prefs().PerConversionReport;
  c.mode = play_ ? 1 : 0;
  c.audioDevice = request_.portSettings;
  c.flow = item.flow;
  // One index serves the whole run and is freed in Finish, so the entries of earlier items stay
  // while later ones are converted.
  c.audioIndex = &playing_.index;
  ProgressPart cp;
  cp.progressShare = item.cells;
  cp.progressStart = 0;
  cp.progressOn = progress_.part.progressOn;
  cp.progressLevel = level_;
  cp.progressStep = 0;
  int shownA = 0, shownB = 0;
  FlowOutcome s = FlowOutcome::Done;
  ResultRecord converted = InitResultRecord();
  current_ = ConvertSamplesToWav(ctx_, current_, depth_, c, cp, {&shownA, &converted, &shownB, &s});
  if (shownA == 1 || shownB == 1) pass_.itemShown = 1;
  if (s != FlowOutcome::Done) {
    Fail(item, converted);
    // Here the cancel is read from the outcome itself, not from a good result as in the two steps
    // before.
    if (s == FlowOutcome::Cancelled) item.state = 0;
  }
  // Added whatever the outcome, so that samples converted before an error or ESC are still in the
  // totals.
  samplesTotal_ += c.convertedCount;
  filesTotal_ += c.fileCount + c.retrievedCount;
}

// Lines handled together with this item are marked so that they are not done again.
void ExtractDriver::MarkCoveredLines(DriverItem& item) {
  int marked = 0;
  for (std::size_t i = 0; i < itemScreen_->lines.size(); ++i) {
    ScreenLine& other = itemScreen_->lines[i];
    if (i == lineIndex_ || other.selected != 1) continue;
    const LocationRecord* at = GetNthLocation(*item.locations, other.number);
    if (at == nullptr) {
      Fail(item, DriverItemFault(1627, "Image", other.number, other.ownerType));
      break;
    }
    for (const LocationRecord& covered : item.preparation->coveredLocations)
      if (CompareLocations(ctx_, covered, *at, 0, 0, 1) == 1 && !CompareLocations(ctx_, item.source, *at, 0, 0, 1)) {
        other.selected = kLineHandled;
        ++marked;
        if (play_) {
          const int e = FindDriverEntry(playing_, other.number);
          // The table entry must follow the line's mark, since the player's choice of items goes
          // by the table and not by the screen. Skipped entries are also left out of the item
          // positions.
          if (e >= 0) playing_.table[static_cast<std::size_t>(e)].state = kPlayEntrySkipped;
        }
        break;
      }
  }
  // If an item covered 3 locations and one of the other two was selected too, marked is 1: the
  // remaining and total counts drop by 1, done_ rises by 1, and handled_ rises by 2 because it
  // counts sources, selected or not.
  stillToDo_ -= marked;
  itemCount_ -= marked;
  done_ += marked;
  handledSelected_ += marked;
  handled_ += std::max(item.coveredCount - 1, 0);
  if (ShowsBar() && marked > 0) AdvanceProgress(ctx_, 0, level_, 0, done_);
}

// Runs for each outcome. The bank's location is put back only if it was changed and the item did
// not succeed; after a success the new location stays.
void ExtractDriver::CleanUpItem(DriverItem& item) {
  if (item.preparation->deleteTemporaryFiles == 1)
    for (const LocationRecord& file : item.preparation->temporaryFiles)
      (void)DeleteLocationFile(ctx_, file); // a temporary file left is no failure
  if (item.rebound == 1 && item.state != 1 && item.bank) {
    int changed = 0;
    (void)RebindBankLocation(ctx_, 1, *item.bank, item.keptLocations, &changed); // back as it was; nothing to report
  }
}

// Play: the cache, the table entry and the prepared item.
void ExtractDriver::KeepForPlay(DriverItem& item) {
  const DriverItemTexts& t = pass_.t;
  const SampleConversionRequest& conversion = *item.conversion;
  AudioPlayEntry& entry = playing_.table[static_cast<std::size_t>(pass_.entryIndex)];
  if (item.state == 1) {
    int cleaned = 0;
    std::int64_t bytes = 0;
    const ResultRecord trim = TrimAudioDiskCache(ctx_, 1, playing_.table, static_cast<int>(playing_.table.size()),
                                                 playing_.items, &cleaned, &bytes);
    if (!trim.ok()) Fail(item, trim);
  }
  // PrepareItem has just counted this item a second time, so its earlier share is taken out. An
  // entry that covered 3 sources had added 1 + 2 to handled_, and the same 3 are subtracted here.
  if (entry.state == kPlayEntryCleaned || entry.state == kPlayEntrySkipped) {
    handled_ -= 1 + std::max(entry.coveredCount - 1, 0);
    handledSelected_ -= 1;
    done_ -= 1;
    selectedSamples_ -= entry.sampleCount;
    samplesTotal_ -= entry.convertedTotal;
    filesTotal_ -= entry.filesTotal;
  }
  AudioItem* audio = FindDriverAudioItem(playing_, pass_.itemNumber);
  int convertedItems = 0;
  if (audio != nullptr) {
    // The position counts the entries up to this one without the skipped ones: at index 4 with one
    // skipped entry before it, the position is 4. PlayItem subtracts it from the item asked for to
    // get the step.
    int position = 0;
    for (std::size_t i = 0; i <= static_cast<std::size_t>(pass_.entryIndex) && i < playing_.table.size(); ++i)
      if (playing_.table[i].state != kPlayEntrySkipped) ++position;
    audio->itemPosition = position;
    // In a series one more disk than the present one is given, so that there is still a next item
    // for the player to ask for.
    audio->itemCount = series_ ? diskNumber_ + 1 : itemCount_;
    audio->samplerType = item.samplerType;
    audio->imageType = item.imageType;
    audio->objectKind = item.objectKind;
    audio->bankName = t.bankName;
    audio->bankLabel = t.bankLabel;
    audio->familyName = t.family;
    audio->itemKindLabel = t.label;
    audio->locationText = t.location;
    audio->locationSuffix = t.extension;
    if (item.state == 1) {
      int count = 0;
      audio->sampleItems = CopyConvertedSampleItems(ctx_, 2, conversion.sampleItems, &count);
      audio->internalSamples = conversion.internalSamples;
      convertedItems = count;
      if (item.flow->eventObject) audio->preparationReport = CopyEventObject(ctx_, item.flow->eventObject.get());
    }
    audio->sampleCount = convertedItems;
  }
  // A re-prepared entry takes its state anew, so that its files are trimmed and deleted.
  entry.state = item.state == 1 && convertedItems > 0 ? kPlayEntryPrepared : kPlayEntryNothingPlayable;
  entry.playRound = rounds_;
  entry.convertedCount = convertedItems;
  entry.wavBytes = static_cast<std::int32_t>(SumConvertedSampleSizes(ctx_, conversion.sampleItems));
  entry.sampleCount = pass_.sampleCount;
  entry.convertedTotal = item.state == 1 ? conversion.convertedCount : 0;
  entry.filesTotal = item.state == 1 ? conversion.fileCount + conversion.retrievedCount : 0;
  entry.coveredCount = item.coveredCount;
  // The warning comes right after the preparation and before the playing. The lines are copied
  // into the screen object, so the report in the audio item stays for later.
  if (item.state == 1 && audio != nullptr && audio->preparationReport != nullptr) {
    EventObject* report = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
    report->lines = audio->preparationReport->lines;
    report->lineCount = static_cast<std::int32_t>(report->lines.size());
    ChooseFromList(ctx_, report, Format("WARNING - SOME %s SAMPLES CAN NOT BE PLAYED", UpperCaseCopy(t.family).c_str()));
    current_ = PopEventObject(ctx_, report, depth_);
  }
}

// A good item keeps the run state its flow already has; the others get their outcome and message
// here. The counter is 0 only for a failure or warning that was solved automatically and of which
// no screen has told.
void ExtractDriver::RecordItemOutcome(DriverItem& item) {
  if (item.state != 1) {
    ProcessFlow& flow = *item.flow;
    flow.runState.state = 0;
    flow.runState.index = item.state == 0 ? 0 : 2;
    // A cancelled item is the user's doing, also when problems are solved automatically.
    flow.runState.counter = item.state == 0 || request_.autoSolveProblems == 0 || pass_.itemShown == 1 ? 1 : 0;
    flow.runState.result = itemResult_;
    flow.runState.trailing = 0;
  }
  state_ = static_cast<DriverState>(item.state);
  // Lets ToChosenPlayEntry leave out its notice when this item was itself skipped with a warning,
  // which would otherwise make two messages for one cause.
  lastWarned_ = item.state == 4 ? 1 : 0;
}

// Play: the texts of an item prepared in an earlier pass.
void ExtractDriver::RecallPreparedTexts() {
  if (const AudioItem* audio = FindDriverAudioItem(playing_, pass_.itemNumber)) {
    DriverItemTexts& t = pass_.t;
    t.family = audio->familyName;
    t.label = audio->itemKindLabel;
    t.bankName = audio->bankName;
    t.location = audio->locationText;
    t.extension = audio->locationSuffix;
    t.objectKind = audio->objectKind;
    const bool disk = audio->objectKind == 3 || audio->objectKind == 4;
    t.fileWord = disk ? "" : " file";
    t.article = disk ? "the " : "";
  }
}

// The play of the item.
void ExtractDriver::PlayItem() {
  AudioPlayEntry& entry = playing_.table[static_cast<std::size_t>(pass_.entryIndex)];
  if (entry.state == kPlayEntryNothingPlayable) {
    // Moves on in the direction of the last step, and forward if there was none. This also gets
    // the walk past an item that failed in the player: its step is 0, the loop comes back to it,
    // finds it marked as unplayable and sets 1.
    playing_.navigationStep = playing_.navigationStep < 0 ? -1 : 1;
    return;
  }
  playing_.played = 1;
  // Reset before the player runs, so that a failure does not leave the step of an earlier move
  // behind.
  playing_.navigationStep = 0;
  AudioItem* audio = FindDriverAudioItem(playing_, pass_.itemNumber);
  if (audio == nullptr) {
    itemResult_ = MakeResult(1896, 'F',
                             Format("Inconsistency error. Audio item can not be found in internal memory. "
                                    "Reasoncode is %d-%d. QORV can not continue.",
                                    pass_.itemNumber, pass_.entryIndex));
    state_ = DriverState::kFailed;
    return;
  }
  AudioItemPlay call;
  call.wholeItems = series_ || request_.itemCount > 1 || request_.sampleCount == 0 ? 1 : 0;
  call.navigationMode = VolumeFileOf(audio->imageType) == VolumeFileKind::kSample ? 1 : 0;
  call.requestedItem = &playing_.navigation;
  call.autoStart = &playing_.autoStart;
  call.playAllSamples = &playing_.playAllSamples;
  call.playAllBanks = &playing_.playAllBanks;
  call.autoEnabled = &playing_.autoEnabled;
  call.loopWithCycles = &playing_.loopWithCycles;
  call.state = &playing_.player;
  call.barFlag = progress_.part.progressOn;
  call.progressLevel = level_;
  int redraw = 0, shown = 0, s = 1;
  call.screenShown = &redraw;
  call.result = &itemResult_;
  call.resultShown = &shown;
  call.status = &s;
  PortSettings settings = request_.portSettings != nullptr ? *request_.portSettings : PortSettings{};
  current_ = PlayAudioItem(ctx_, current_, depth_, settings, &request_.audioDeviceText, *audio, call);
  if (shown == 1) pass_.itemShown = 1;
  state_ = static_cast<DriverState>(s);
  if (s == 1) {
    // The player answers with an item position. At position 4 a wish for 5 gives the step 1, for 3
    // the step -1, and for 4 the step 0, which plays the same item again.
    playing_.navigationStep = playing_.navigation - audio->itemPosition;
  } else {
    pass_.failedInPlayer = true;
    pass_.escInPlayer = s == 0;
    // An item that failed in the player is not offered again in this run.
    if (s == 2) entry.state = kPlayEntryNothingPlayable;
  }
}

// The error, and whether to go on.
void ExtractDriver::ReportAndDecide() {
  if ((state_ == DriverState::kFailed || state_ == DriverState::kWarned) && itemResult_.severity == 'F' && play_) {
    int cleaned = 0;
    std::int64_t bytes = 0;
    (void)TrimAudioDiskCache(ctx_, 0, playing_.table, static_cast<int>(playing_.table.size()), playing_.items,
                             &cleaned, &bytes); // the fatal screen ends the program
  }
  // A fatal result is shown in each case. Others are shown only if problems are not solved
  // automatically and no earlier screen has told of this item.
  if ((state_ == DriverState::kFailed || state_ == DriverState::kWarned) && !itemResult_.ok() &&
      (itemResult_.severity == 'F' || (request_.autoSolveProblems == 0 && pass_.itemShown == 0))) {
    current_ = ShowResultScreen(ctx_, itemResult_, current_, 0, depth_);
    pass_.itemShown = 1;
  }
  if (play_ && state_ == DriverState::kFailed && pass_.preparedNow && pass_.entryIndex >= 0)
    playing_.table[static_cast<std::size_t>(pass_.entryIndex)].state = kPlayEntryNothingPlayable;
  if (state_ == DriverState::kWarned) state_ = DriverState::kGoingOn;
  // stillToDo_ still includes the item just prepared, so more than 1 means that others wait. For
  // the last item there is nothing to ask and the state stays as it is; a series has no known last
  // disk, so it is asked about each time.
  if (state_ != DriverState::kGoingOn && (stillToDo_ > 1 || series_)) {
    if (state_ == DriverState::kFailed && request_.autoSolveProblems == 1) {
      state_ = DriverState::kGoingOn;
    } else {
      // With 2 the run goes on without a question, with 1 the user is asked, and with other values
      // it stops. An ESC pressed in the player ends the run in each of these cases.
      const int escape = Prefs().EscapeWithPendingRequests;
      if (escape == 2) {
        if (!pass_.escInPlayer) state_ = DriverState::kGoingOn;
      } else if (escape == 1 && !pass_.escInPlayer) {
        AskWhetherToGoOn();
      }
    }
    // orderFlag_ goes to the caller as listOrder at the end. As the run goes on after all, the
    // flag and the overview's return request are both taken back.
    if (state_ == DriverState::kGoingOn && orderFlag_ == 1) {
      SetOverviewReturnRequest(ctx_, -1);
      orderFlag_ = 0;
    }
  }
  // Only a preparation counts here; playing an item again does not bring the end nearer. The
  // decrement must follow the question above, which shows stillToDo_ - 1: with 3 items and ESC in
  // the first it says 2.
  if (pass_.preparedNow) {
    --stillToDo_;
    ++rounds_;
    if (ShowsBar()) AdvanceProgress(ctx_, 0, level_, 0, done_);
  }
}

// After an error or ESC with items still to go: the question whether to cancel the rest.
void ExtractDriver::AskWhetherToGoOn() {
  const DriverItemTexts& t = pass_.t;
  EventObject* question = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  const bool esc = state_ == DriverState::kCancelled;
  std::string first;
  // The inner Format results are temporaries whose c_str pointers hold until the end of the whole
  // statement, so they must not be moved out into pointer variables.
  if (!play_)
    first = Format("%s while QORV was creating %s", esc ? "You have pressed ESC" : "An error has occurred",
                   pass_.sampleCount == 1
                       ? Format("%s %s file from", GetIndefiniteArticle(ctx_, t.wav, 0).c_str(), t.wav.c_str()).c_str()
                       : Format("%s files from", t.wav.c_str()).c_str());
  else if (pass_.failedInPlayer)
    first = esc ? "You have pressed ESC while QORV was playing" : "An error has occurred while QORV was playing";
  else
    first = esc ? "You have pressed ESC while QORV was preparing the audio play of"
                : "An error has occurred while QORV was preparing the audio play of";
  const char* samplesWord =
      request_.sampleCount >= 2 ? "selected samples" : request_.sampleCount == 1 ? "selected sample" : "samples";
  SetScreenLine(*question, 1, first);
  SetScreenLine(*question, 2,
                t.bankName.empty()
                    ? Format("the %s from %s%s %s%s", samplesWord, t.article.c_str(), t.family.c_str(),
                             t.label.c_str(), t.fileWord.c_str())
                    : Format("the %s of %s bank %s from %s%s%s", samplesWord, t.family.c_str(), t.bankName.c_str(),
                             t.article.c_str(), t.label.c_str(), t.fileWord.c_str()));
  // The texts without an extension field name the file whole.
  SetScreenLine(*question, 3, ShortenExtractFileName(ctx_, t.location + t.extension, 79));
  SetScreenLine(*question, 4,
                play_ ? "Do you want to cancel the audio play of" : "Do you want to cancel the sample conversion of");
  SetScreenLine(*question, 5, series_ ? Format("any remaining %s%s ?", seriesLabel_.c_str(), t.fileWord.c_str())
                                      : Format("the remaining selected items (still %d to go) ?", stillToDo_ - 1));
  ConfirmYesNo(ctx_, question);
  // The key is read from the question before the object is popped. 'D' cancels the rest; any other
  // answer goes on, also after an error.
  state_ = question->key == 'D' ? DriverState::kCancelled : DriverState::kGoingOn;
  current_ = PopEventObject(ctx_, question, depth_);
  if (ShowsBar()) AdvanceProgress(ctx_, 1, level_, 0, done_);
}

// The next item: the next selected line or disk, or in play mode the entry the player asked for.
DriverNext ExtractDriver::ToNextItem() {
  if (!play_) {
    newItem_ = true;
    if (series_) {
      ++diskNumber_;
      return DriverNext::kNextDisk;
    }
    ++lineIndex_;
    return DriverNext::kLoop;
  }
  // Until something has been played, the walk looks for its first item line by line. Lines that
  // are not selected have no entry, so they are passed here and not handed to the step logic.
  if (!series_ && playing_.played == 0 &&
      (pass_.entryIndex < 0 ||
       playing_.table[static_cast<std::size_t>(pass_.entryIndex)].state == kPlayEntryNotPrepared)) {
    ++lineIndex_;
    newItem_ = true;
    return DriverNext::kLoop;
  }
  // The item just prepared had nothing to play and no player has set a step yet, so the search
  // goes forward.
  if (playing_.played == 0 && !series_) playing_.navigationStep = 1;
  newItem_ = false;
  if (state_ != DriverState::kGoingOn) return DriverNext::kStop;
  if (playing_.navigationStep == 0) return DriverNext::kLoop; // the player asked for this item again
  return ToChosenPlayEntry();
}

// Lets SelectAudioPlayEntry find the entry for the step, then makes the walk go there: by line
// index for a screen, by disk number for a series.
DriverNext ExtractDriver::ToChosenPlayEntry() {
  const std::int32_t itemNumber = pass_.itemNumber;
  // On the last disk of the table a step forward needs new entries. With 20 entries at disk 20,
  // the loop adds the numbers 21 to 40, each taken from the table's size at that moment.
  if (series_ && diskNumber_ == static_cast<int>(playing_.table.size()) && playing_.navigationStep > 0)
    for (int i = 0; i < 20; ++i) {
      AudioPlayEntry entry;
      entry.itemNumber = static_cast<std::int32_t>(playing_.table.size()) + 1;
      entry.hasTemporaryFiles = 1;
      playing_.table.push_back(entry);
    }
  PlayEntryChoice choice;
  const ResultRecord sel = SelectAudioPlayEntry(ctx_, playing_.table, static_cast<int>(playing_.table.size()),
                                                itemNumber, itemCount_ + (series_ ? 1 : 0), playing_.navigationStep,
                                                &choice);
  if (!sel.ok()) {
    endResult_ = sel;
    state_ = DriverState::kRunFailed;
    return DriverNext::kStop;
  }
  // The choice came back to the same item, so automatic starting is switched off; otherwise it
  // would play itself over and over.
  if (choice.itemNumber == itemNumber && !series_) playing_.autoStart = 0;
  if (request_.autoSolveProblems == 0 && (choice.outcome == 1 || choice.outcome == 2) && lastWarned_ == 0)
    WarnNothingPlayable(choice);
  // No entry is left to go to, which ends the run as cancelled and not as failed. It must be
  // tested before choice.index is used below.
  if (choice.outcome == 2) {
    state_ = DriverState::kCancelled;
    return DriverNext::kStop;
  }
  playing_.navigationStep = choice.steps;
  const int chosenState = playing_.table[static_cast<std::size_t>(choice.index)].state;
  // Prepared entries are played from their kept files. One whose files were removed from the cache
  // is prepared again, and OpenItemLog then reuses its log entry.
  newItem_ = chosenState == kPlayEntryNotPrepared || chosenState == kPlayEntryCleaned;
  if (series_) {
    diskNumber_ = choice.itemNumber;
    return DriverNext::kNextDisk;
  }
  // The size of the list stands for not found. A table entry without a selected line means that
  // screen and table no longer agree, so the run ends with result 1892.
  std::size_t next = itemScreen_->lines.size();
  for (std::size_t i = 0; i < itemScreen_->lines.size(); ++i)
    if (itemScreen_->lines[i].selected == 1 && itemScreen_->lines[i].number == choice.itemNumber) next = i;
  if (next == itemScreen_->lines.size()) {
    endResult_ = MakeResult(1892, 'F',
                            Format("Inconsistency error. Selected item not found. Reasoncode is %d. QORV can not "
                                   "continue.",
                                   choice.itemNumber));
    state_ = DriverState::kRunFailed;
    return DriverNext::kStop;
  }
  lineIndex_ = next;
  return DriverNext::kLoop;
}

// The player's step led past items with nothing to play.
void ExtractDriver::WarnNothingPlayable(const PlayEntryChoice& choice) {
  const DriverItemTexts& t = pass_.t;
  const bool named = !t.bankName.empty();
  const bool hardDisk = t.objectKind == 2 || t.objectKind == 4;
  EventObject* notice = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
  SetScreenLine(*notice, 1,
                Format("You requested to play sample(s) %s one of %s selected%s", named ? "of" : "from",
                       choice.outcome == 2 ? "another" : choice.steps > 0 ? "the previous" : "the next",
                       named ? (choice.outcome == 1 ? " banks from" : " bank from") : ""));
  SetScreenLine(*notice, 2,
                Format("%s%s%s%s, but none of them", named ? "the " : "", t.label.c_str(), t.fileWord.c_str(),
                       hardDisk ? "" : "(s)"));
  SetScreenLine(*notice, 3, "contain samples that can be played.");
  if (choice.outcome == 1) {
    SetScreenLine(*notice, 4,
                  Format("So QORV has automatically selected the %s playable", choice.steps > 0 ? "next" : "previous"));
    std::string bankPart;
    if (named)
      bankPart = Format(t.objectKind == 3 || t.objectKind == 4 ? "bank on %s " : "bank in %s ",
                        GetIndefiniteArticle(ctx_, t.label, 0).c_str());
    SetScreenLine(*notice, 5, Format("%s%s%s.", bankPart.c_str(), t.label.c_str(), t.fileWord.c_str()));
  }
  ShowWarningPrompt(ctx_, notice);
  current_ = PopEventObject(ctx_, notice, depth_);
}

// Disk series: the next disk. False ends the walk.
bool ExtractDriver::InsertNextDisk() {
  if (seriesScreen_ != nullptr && rounds_ > 1) {
    current_ = PopEventObject(ctx_, seriesScreen_, depth_);
    seriesScreen_ = nullptr;
  }
  if (state_ != DriverState::kGoingOn) return false;
  // True for a disk that was not read before: in extraction each one, in play one whose entry was
  // not prepared yet. It chooses the wording of the prompt and keeps a disk asked for again from
  // being counted twice.
  const bool never = !play_ || (diskNumber_ - 1 < static_cast<int>(playing_.table.size()) &&
                                playing_.table[static_cast<std::size_t>(diskNumber_ - 1)].state == kPlayEntryNotPrepared);
  const std::string prompt = Format(never ? "PLEASE INSERT THE NEXT %s OR PRESS ESCAPE" : "PLEASE INSERT THE %s OR PRESS ESCAPE",
                                    seriesLabel_.c_str());
  int s = 1, recorded = 0;
  if (request_.commonImageType == kImageTypeAkaiFloppyDisk) {
    // An Akai floppy holds a volume, not banks: its file overview reads the next disk.
    std::unique_ptr<OverviewRequest> overview = NewOverviewRequest(ctx_);
    SetupFileOverviewRequest(ctx_, kImageTypeAkaiFloppyDisk, overview.get());
    overview->imageType = kImageTypeAkaiFloppyDisk;
    overview->showList = 0;
    overview->refreshInPlace = 0; // the disk just read keeps its screen until it is popped
    overview->driveTitle = prompt;
    overview->askDiskFirst = 1;
    current_ = RunOverviewScreen(ctx_, current_, depth_, overview.get(), request_.portSettings, 0, {.progressOn = 1},
                                 nullptr, &s);
  } else {
    FlowOutcome read = FlowOutcome::Done;
    current_ = Flows(ctx_).RunBankOverviewScreen(ctx_, current_, depth_,
                                                 {.driveFlag = 1, .driveText = prompt.c_str(), .listKind = 11}, &read,
                                                 &recorded);
    s = NumberOf(read);
  }
  // The first order recorded is kept; a later disk without one does not erase it.
  if (orderFlag_ == 0) orderFlag_ = recorded;
  if (s != 1) {
    state_ = s == 0 ? DriverState::kCancelled : DriverState::kFailed;
    return false;
  }
  seriesScreen_ = current_;
  itemScreen_ = current_;
  lineIndex_ = 0;
  newItem_ = true;
  // The length of a series is not known beforehand, so the totals grow by one with each new disk.
  if (never) {
    ++selectedTotal_;
    ++itemCount_;
    ++stillToDo_;
  }
  // Restores automatic starting for the new disk if the run began with it and all samples are to
  // be played, as the player may have switched it off meanwhile.
  if (play_ && playing_.autoStartInitial == 1 && playing_.playAllSamples == 1) playing_.autoStart = 1;
  if (ShowsBar()) {
    BeginProgressLevel(ctx_, progress_.heading, progress_.line1, progress_.line2, 1, level_);
    ShowProgressLevel(ctx_, level_);
    BeginProgressStep(ctx_, level_, 0, 1, 1000);
  }
  return true;
}

// Undoes the marks, clears the play files and hands the totals to the request. The marks are
// restored on the request's own screen, not on itemScreen_, which may be a later disk's by now.
void ExtractDriver::Finish() {
  if (request_.itemScreen != nullptr)
    for (ScreenLine& line : request_.itemScreen->lines)
      if (line.selected == kLineHandled) line.selected = 1;
  if (play_) {
    int cleaned = 0;
    std::int64_t bytes = 0;
    const ResultRecord trim = TrimAudioDiskCache(ctx_, 0, playing_.table, static_cast<int>(playing_.table.size()),
                                                 playing_.items, &cleaned, &bytes);
    // A failed clean-up becomes the run's error only if there was none before, so that it does not
    // hide an earlier failure.
    if (!trim.ok() && (state_ == DriverState::kCancelled || state_ == DriverState::kGoingOn)) {
      state_ = DriverState::kRunFailed;
      endResult_ = trim;
    }
  }
  // The failure of the run itself, unlike that of an item, has not been shown yet. The state is
  // changed first so that the caller gets the number 2.
  if (state_ == DriverState::kRunFailed) {
    state_ = DriverState::kFailed;
    if (!endResult_.ok()) current_ = ShowResultScreen(ctx_, endResult_, current_, 0, depth_);
  }
  request_.sourcesProcessed = handled_;
  request_.selectedItemsProcessed = handledSelected_;
  request_.samplesProcessed = samplesTotal_;
  // This field receives the number of files, both written and retrieved ones, while
  // samplesProcessed above receives the number of samples converted.
  request_.selectedSamplesProcessed = filesTotal_;
  request_.selectedItems = selectedTotal_;
  request_.itemsToProcess = itemCount_;
  request_.samplesSelected = request_.sampleCount;
  request_.selectedSamples = selectedSamples_;
  FreeAudioItemList(ctx_, playing_.items);
  FreeAudioIndexList(ctx_, playing_.index);
}

} // namespace

// The driver is a temporary that lives for this one call. The caller gets back the screen that is
// current after the run, which in a series may be the overview of the last disk, and finds the
// totals in the request.
EventObject* ExtractOrPlaySamples(CallContext& ctx, EventObject* current, int* depth, ExtractionRequest& request,
                                  const ExtractDriverProgress& progress, int* finalState, int* listOrder) {
  return ExtractDriver(ctx, current, depth, request, progress).Run(finalState, listOrder);
}

} // namespace qorv
