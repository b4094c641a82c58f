/*
 * Plays the selected WAV files one after another and lets the user step between them. Begin checks
 * the selection, asks the options and builds a table with one entry per selected line; Run then
 * loops over preparing an entry, playing it and moving to the entry the user's step leads to.
 * Preparing converts a file into a temporary one only when the device needs another rate or
 * channel count. The disk cache may clean such files again, so an entry's state decides whether it
 * is prepared anew on return. ChoosePlayOptions is the option walk that Begin uses and can also be
 * called by itself.
 */
#include "audio/extract/play_selected.h"

#include <algorithm>
#include <vector>

#include "audio/player/audio_items.h"
#include "audio/player/device_caps.h"
#include "audio/player/play_item.h"
#include "audio/player/player_pages.h"
#include "base/format.h"
#include "base/progress_sink.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/wav_resample.h"
#include "link/device_port_selection.h"
#include "prefscreens/use_preferences.h"
#include "prefscreens/wav_loop_screens.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"
#include "wav/wav_file.h"
#include "wav/wav_loops.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

// Shared by the three progress calls of ShowPreparationWait, which have to address the same level.
constexpr int kPlayWaitLevel = 0;

// Shows a notice of event type 89 with the lines and pops it.
EventObject* ShowPlayNotice(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                            bool question, char* answer) {
  // The notice gets its own event object on top of the current one; the pop at the end gives back
  // the object to go on with. Screen lines count from 1, hence the i + 1 below.
  EventObject* q = PushEventObject(ctx, current, depth, kPromptScreenType);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  if (question) ConfirmYesNo(ctx, q);
  else ShowWarningPrompt(ctx, q);
  // Read before the pop, while the notice's event object is still the current one.
  if (answer) *answer = q->key;
  return PopEventObject(ctx, q, depth);
}

// Called just before a conversion starts, so a file that plays as it is brings up no wait screen.
void ShowPreparationWait(CallContext& ctx, const std::string& noun, const std::string& location) {
  TextBlock block(96);
  block[0] = " ";
  block[1] = Format("QORV is preparing %s file", noun.c_str());
  block[2] = " ";
  block[3] = ShortenPlayLocation(ctx, location, 79);
  block[4] = " ";
  block[5] = "for being played on the selected audio device...";
  const std::string bottom = "PLEASE WAIT";
  BeginProgressLevelText(ctx, Format("%s PLAY PREPARATION IN PROGRESS", noun.c_str()), block, &bottom, 0,
                         kPlayWaitLevel, 1);
  ShowProgressLevel(ctx, kPlayWaitLevel);
  BeginProgressStep(ctx, kPlayWaitLevel, 0, 1000, 1000);
}

// One play's working values.
struct WavPlay {
  std::string noun;
  int objectKind = 0;
  // One entry per selected line in the order of lines_, so that the same index serves both.
  std::vector<AudioPlayEntry> table;
  // An item is added when its line is first prepared. The order is that of the first visits and
  // not that of the table, so items are found by number.
  AudioItemList items;
  // Remembers for each source rate and channel count what the device needs, for the length of this
  // play.
  AudioIndexList index;
  int selected = 0;
};

// Returns the first item with this number, or null when the line has not been prepared yet. The
// pointer leads into p.items, so it is looked up anew for each use and not kept while items are
// added.
AudioItem* FindItem(WavPlay& p, std::int32_t number) {
  for (AudioItem& item : p.items)
    if (item.itemNumber == number) return &item;
  return nullptr;
}

// The file at a format the device plays, converted into Temp where the
// device takes another rate or channels. Status as PrepareWavEntry's.
int PrepareDeviceFile(CallContext& ctx, WavPlay& p, const PortSettings& settings, const WavFileRecord& source,
                      const std::string& locationText, PreparedAudioFormat* prepared, bool* converted,
                      ResultRecord& r) {
  // An earlier file with the same rate and channels has already settled the output format.
  // Example: of two stereo files at 44100 Hz, the first stores a node below and the second finds
  // it and sends the request with known set.
  const AudioIndexNode* node = FindAudioIndexNode(ctx, p.index, source.sampleRate, source.channels);
  AudioItemRequest req;
  req.toTemp = 1;
  req.setFormat = 1;
  req.rate = source.sampleRate;
  req.channels = source.channels;
  if (node != nullptr) {
    req.known = 1;
    req.rate = node->outputRate;
    req.channels = node->outputChannels;
    prepared->rateChanged = node->rateChanged;
    prepared->channelsChanged = node->channelsChanged;
  }
  // Any code other than 0 counts as a failure here, whatever its severity, and ends in status 2.
  ResultRecord pr = PrepareAudioItem(ctx, settings, source, req, prepared);
  if (pr.code != 0) {
    r = pr;
    return 2;
  }
  if (node == nullptr)
    (void)StoreAudioIndexNode(ctx, p.index, source.sampleRate, source.channels, prepared->rateChanged,
                              prepared->channelsChanged, prepared->outputRate, prepared->outputChannels);
  // The device takes the file as it is: the source itself becomes the prepared file, nothing is
  // written, and converted stays false so that the entry is not marked as having temporary files.
  if (prepared->rateChanged == 0 && prepared->channelsChanged == 0) {
    prepared->prepared = source;
    return 1;
  }
  ShowPreparationWait(ctx, p.noun, locationText);
  *converted = true;
  ResultRecord conv = PrepareWavForImport(ctx, source, prepared->prepared);
  // Only severity F is a failure for the whole play. Any other code concerns this file alone and
  // becomes warning 1914 with status 4, so the walk can go on to the next file.
  if (conv.code != 0 && conv.severity == 'F') {
    r = conv;
    return 2;
  }
  if (conv.code != 0) {
    SetResult(r, 1914, 'W',
              Format("A problem occurred while making %s file %s ready for audio play. This %s file can not be "
                     "played. Reason: %d - %s\n",
                     p.noun.c_str(), source.name.c_str(), p.noun.c_str(), conv.code, conv.text.c_str()));
    return 4;
  }
  return 1;
}

// Prepares the file of the line into its entry and item. Status 1 playable,
// 4 a warning (the file can not be played), 2 a failure.
int PrepareWavEntry(CallContext& ctx, WavPlay& p, const PortSettings& settings, const ScreenLine& line,
                    const WavRecordList& list, int entryIndex, int round, ResultRecord& r) {
  // Meant for entries that are not prepared or were cleaned. Calling it on a prepared entry would
  // add a second item with the same number, and FindItem would keep returning the first.
  AudioPlayEntry& entry = p.table[entryIndex];
  AudioItem* item = nullptr;
  // A cleaned entry still has its item. The item is reused and its old body freed first, so that
  // the number stays unique in the list.
  if (entry.state == kPlayEntryCleaned) {
    item = FindItem(p, entry.itemNumber);
    if (item == nullptr) {
      SetResult(r, 1912, 'F',
                Format("Inconsistency error. Audio item can not be found in internal memory. Reasoncode is %d-%d. QORV "
                       "can not continue.",
                       entry.itemNumber, entryIndex));
      return 2;
    }
    FreeAudioItemBody(ctx, item);
  } else {
    p.items.push_back(NewAudioItem(ctx));
    item = &p.items.back();
  }
  // Set at once, because FindItem knows an item only by this number.
  item->itemNumber = line.number;
  int found = 0;
  // The record is found by the line's position in the list, while entries and items go by the
  // line's number.
  const WavFileRecord* listed = GetNthWavRecord(ctx, list, line.lineNumber, &found);
  if (listed == nullptr) {
    SetResult(r, 1913, 'F',
              Format("Inconsistency problem. %s information about selected item %d of type %d can not be found in "
                     "the internal memory. QORV can not continue.",
                     p.noun.c_str(), line.number, line.ownerType));
    return 2;
  }
  // A copy, because the list is const and ReadWavFile takes the record it works on.
  WavFileRecord source = *listed;
  int status = 1;
  // The checks that follow run from worst to mildest: a fatal read error ends the play, while
  // another read error, an invalid header or a rate outside 1000 to 192000 Hz makes just this file
  // unplayable.
  ResultRecord read = ReadWavFile(ctx, 1, source);
  if (read.code != 0 && read.severity == 'F') {
    r = read;
    return 2;
  }
  if (read.code != 0) {
    SetResult(r, 1921, 'W',
              Format("A problem occurred while reading %s file %s for audio play. This %s file can not be played. "
                     "Reason: %d - %s\n",
                     p.noun.c_str(), source.name.c_str(), p.noun.c_str(), read.code, read.text.c_str()));
    status = 4;
  } else if (source.status != kWavValid) {
    SetResult(r, kPlayFileInvalid,
              Format(kPlayFileInvalidText, p.noun.c_str(),
                     source.name.c_str(), source.status));
    status = 4;
  } else if (source.sampleRate < 1000 || source.sampleRate > 192000) {
    // No device plays such a rate (0 Hz passes the header check).
    SetResult(r, kPlayFileInvalid,
              Format(kPlayFileInvalidText, p.noun.c_str(),
                     source.name.c_str(), source.sampleRate));
    status = 4;
  }
  // The labels are filled for unplayable files too, and before the sample is built, so that
  // AskToGoOn can name the file when a later step fails.
  int extLength = 0;
  item->familyName = p.noun;
  item->itemKindLabel = "file";
  ResultRecord label = GetImageTypeLabel(ctx, kWavImageType, 0, 0, 0, 1, 0, 0, item->itemText);
  (void)label; // a missing label leaves the item text empty
  item->locationText = FitTextToWidth(ctx, CopyNameWithoutExtension(ctx, source.name, &extLength), 260, 0, 0);
  item->locationSuffix = CopyFileExtension(ctx, source.name, nullptr);
  InternalSample info = NewInternalSample(ctx);
  if (status == 1) {
    (void)InitSampleInfo(ctx, line.number, &info); // only resets the record
    ResultRecord made = MakeSampleInfoFromWav(ctx, 1, 1, 0, 1, source, &info);
    if (made.code != 0 && made.severity == 'F') {
      r = made;
      return 2;
    }
    if (made.code != 0) {
      SetResult(r, 1916, 'W',
                Format("A problem occurred while making %s file %s ready for audio play. This %s file can not be "
                       "played. Reason: %d - %s\n",
                       p.noun.c_str(), source.name.c_str(), p.noun.c_str(), made.code, made.text.c_str()));
      status = 4;
    }
    // Set after the record has been built, so the line's number holds whatever the building wrote
    // there.
    info.number = line.number;
  }
  PreparedAudioFormat prepared;
  bool converted = false;
  if (status == 1) {
    // Status 4 falls through on purpose: the item and the entry are still completed below, and the
    // entry is then marked as unplayable.
    status = PrepareDeviceFile(ctx, p, settings, source, item->locationText, &prepared, &converted, r);
    if (status == 2) return 2;
  }
  if (converted && status == 1) {
    // Trimmed before the entry counts its new file, so the file about to be
    // played is never the one deleted.
    int cleaned = 0;
    std::int64_t bytes = 0;
    ResultRecord trim = TrimAudioDiskCache(ctx, 1, p.table, static_cast<int>(p.table.size()), p.items, &cleaned, &bytes);
    if (trim.code != 0) {
      r = trim;
      return 2;
    }
  }
  // The position counts from 1 over the entries up to this one, leaving out skipped ones. Example:
  // for index 3 with entry 1 skipped the position is 3. PlayLine subtracts it from the requested
  // item to get the user's step.
  int position = 0;
  for (int i = 0; i <= entryIndex; ++i)
    if (p.table[i].state != kPlayEntrySkipped) ++position;
  item->itemPosition = position;
  item->itemCount = p.selected;
  item->samplerType = kSamplerWav;
  item->imageType = kWavImageType;
  item->objectKind = p.objectKind;
  // An unplayable file gets no sample; its item keeps only the labels and the position.
  if (status == 1) {
    SampleItem sample = NewSampleItem(ctx);
    sample.ordinal = 1;
    sample.sampleNumber = line.number;
    sample.status = kSampleItemConverted;
    sample.wav = prepared.prepared;
    sample.loopsConverted = prepared.prepared.loopsKept > 0 ? 1 : 0;
    item->sampleItems = {sample};
    item->sampleCount = 1;
    item->internalSamples = {info};
  }
  entry.playRound = round;
  // A prepared entry is playable again (also after the cache had cleaned it),
  // so its new files are trimmed and deleted like the others.
  entry.state = status == 1 ? kPlayEntryPrepared : kPlayEntryNothingPlayable;
  // The counts and sizes are written anew on every preparation, so nothing from before a cleaning
  // is left in the entry.
  entry.convertedCount = status == 1 ? 1 : 0;
  entry.wavBytes = status == 1 ? static_cast<std::int32_t>(SumConvertedSampleSizes(ctx, item->sampleItems)) : 0;
  entry.sampleCount = entry.convertedTotal = entry.filesTotal = entry.coveredCount = 0;
  // Set only for a converted file. A source played directly belongs to the user and must not be
  // listed as temporary.
  entry.hasTemporaryFiles = converted && status == 1 ? 1 : 0;
  return status;
}

} // namespace

// Walks up to three screens: loop type priority, loop selection and audio device. The device
// screen comes up in every walk that gets that far; the other two depend on the preference and on
// loopScreenMode. Example: mode 3 shows the loop selection and then the device. ESC on the device
// goes back to the loop selection, and ESC there passes the hidden first step and ends as
// Cancelled.
EventObject* ChoosePlayOptions(CallContext& ctx, EventObject* current, int* depth, int loopScreenMode,
                               PortSettings* audioPort, std::string* deviceCaption, FlowOutcome* status) {
  FlowOutcome st = FlowOutcome::Done;
  int step = 1;
  const bool review = Prefs().ReviewPlayConversion == 1;
  // Mode 4 stands for both loop screens, 2 for the first alone and 3 for the second alone; 0 and 1
  // show neither.
  auto shown = [&](int s) {
    if (s == 1) return review && (loopScreenMode == 2 || loopScreenMode == 4);
    if (s == 2) return review && (loopScreenMode == 3 || loopScreenMode == 4);
    return true;
  };
  for (;;) {
    if (step < 1 || step > 3) break;
    if (!shown(step)) {
      // The last answer gives the direction: after Done a hidden step is passed forwards, after
      // Cancelled backwards. Always going forwards would trap the user on the device screen.
      step += st == FlowOutcome::Done ? 1 : -1;
      continue;
    }
    FlowOutcome answer = FlowOutcome::Done;
    if (step == 1) {
      current = ChooseLoopTypePriority(ctx, current, depth, 3, &answer);
    } else if (step == 2) {
      current = ChooseLoopSelection(ctx, current, depth, 1, 0, &answer);
    } else {
      DevicePortRequest req;
      req.samplerType = kSamplerWav; // the audio device belongs to no sampler
      req.medium = 2;
      req.secondName = deviceCaption; // the audio device is the second name slot
      // Starts at 1, the number that means going on.
      int out = 0, port = 1;
      current = SelectDevicePort(ctx, current, depth, req, audioPort, &out, &port);
      answer = port == 3 ? FlowOutcome::Failed : FlowOutcomeOf(port); // 3: no device to choose
    }
    if (answer == FlowOutcome::Done) {
      st = FlowOutcome::Done;
      ++step;
    } else if (answer == FlowOutcome::Cancelled) {
      st = FlowOutcome::Cancelled;
      --step;
    } else {
      // A failure leaves the loop with step still within 1 to 3, so the check after the loop keeps
      // the failure and does not turn it into Done.
      st = answer;
      break;
    }
  }
  // Only a step past the third is a success; on every other way out the key is cleared.
  if (step > 3) st = FlowOutcome::Done;
  else if (current) current->key = 0;
  if (status) *status = st;
  return current;
}

namespace {

// A play of the selected WAV files, step by step; what the steps share
// lives here for one call.
class WavFilesPlay {
public:
  WavFilesPlay(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort)
      : ctx_(ctx), current_(current), depth_(depth), audioPort_(audioPort) {}

  EventObject* Run(FlowOutcome* status);

private:
  bool Begin();
  void PlayLine(const ScreenLine& line, bool* failureInPlay);
  void ShowFailure();
  void AskToGoOn(const ScreenLine& line, bool failureInPlay);
  bool MoveToChosenEntry(const ScreenLine& line);

  CallContext& ctx_;
  EventObject* current_;
  int* depth_;
  PortSettings* audioPort_;
  // The result of the current line; Run resets it for each round, so an old message is not shown
  // for another file.
  ResultRecord r_ = InitResultRecord();
  // The outcome's number, or 4 while a warned entry goes on.
  int st_ = 1;
  PlayerState player_;
  WavPlay p_;
  int count_ = 0;
  // Tells that r_ needs no further result screen; the end of Run tests it so that the user does
  // not see the same message twice.
  bool resultShown_ = false;
  PortSettings settings_{};
  // Points into the screen's records or at a static empty list, so it is never null once Begin has
  // returned true.
  const WavRecordList* list_ = nullptr;
  std::string caption_;

  // The walk through the selected lines.
  std::vector<const ScreenLine*> lines_;
  int round_ = 0, stillToGo_ = 0;
  // stepToHere_ keeps the last step taken, so that an unplayable file is passed in the direction
  // the user was going.
  int requestedStep_ = 0, stepToHere_ = 1; // the walk goes forward
  // navigation_ turns true with the first play and stays so; until then the walk simply takes the
  // next line. prepareNeeded_ is false when the entry at hand can be played without being prepared
  // again.
  bool navigation_ = false, prepareNeeded_ = true;
  int requestedItem_ = 1, loopWithCycles_ = 0;
  int playAllBanks_ = 0, playAllSamples_ = 0, autoStart_ = 0, autoEnabled_ = 0;
  int wholeItems_ = 0;
  std::size_t currentIndex_ = 0;
};

// Repeats prepare, play and move while st_ is 1. A cancel, a failure the user does not want to
// pass, or the end of the lines stops it, and the cleanup below runs on all of these ways out.
EventObject* WavFilesPlay::Run(FlowOutcome* status) {
  ResetPlayerState(ctx_, 0, &player_);
  // False also covers an empty selection, which is reported as Failed. Nothing has been prepared
  // at this point, so there is nothing to free.
  if (!Begin()) {
    if (status) *status = FlowOutcome::Failed;
    return current_;
  }
  while (st_ == 1 && currentIndex_ < lines_.size()) {
    const ScreenLine& line = *lines_[currentIndex_];
    bool failureInPlay = false;
    resultShown_ = false;
    r_ = InitResultRecord();
    bool prepared = false;
    if (prepareNeeded_) {
      st_ = PrepareWavEntry(ctx_, p_, settings_, line, *list_, static_cast<int>(currentIndex_), round_, r_);
      prepared = true;
      if (st_ == 4 || st_ == 1) {
        if (p_.table[currentIndex_].playRound == 0 && round_ == 0) --stillToGo_;
      }
    }
    // Skipped after a warning or a failed preparation, as there is no file to play then.
    if (st_ == 1) PlayLine(line, &failureInPlay);
    if ((st_ == 2 || st_ == 4) && r_.code != 0) ShowFailure();
    // Marks an entry whose preparation failed, so that the step selection can pass over it if the
    // user goes on.
    if (st_ == 2 && prepared) p_.table[currentIndex_].state = kPlayEntryNothingPlayable;
    // Remembered before the status goes back to 1; the move below needs to know that this file was
    // not played.
    const bool warned = st_ == 4;
    if (st_ == 4) st_ = 1;
    if (st_ != 1 && stillToGo_ > 1 && !(st_ == 0 && !failureInPlay)) AskToGoOn(line, failureInPlay);
    if (prepared) ++round_;
    // Before the first play there is no step from the user, so files that can not be prepared are
    // passed one by one. From the first play on, the user's steps choose the entry.
    if (!navigation_) {
      ++currentIndex_;
      prepareNeeded_ = true;
      continue;
    }
    prepareNeeded_ = false;
    // With no step requested and the entry still playable, the index stays and the next round
    // plays the same file again without preparing it.
    if (st_ == 1 && (requestedStep_ != 0 || warned || p_.table[currentIndex_].state == kPlayEntryNothingPlayable))
      if (!MoveToChosenEntry(line)) break;
  }
  int cleaned = 0;
  std::int64_t bytes = 0;
  // Runs before the lists are freed because it works on both the table and the items.
  ResultRecord trim =
      TrimAudioDiskCache(ctx_, 0, p_.table, static_cast<int>(p_.table.size()), p_.items, &cleaned, &bytes);
  // A trim failure becomes the outcome only when the play itself did not fail; an earlier failure
  // is the more useful message and stays.
  if (trim.code != 0 && (st_ == 1 || st_ == 0)) {
    st_ = 2;
    r_ = trim;
    resultShown_ = false;
  }
  FreeAudioItemList(ctx_, p_.items);
  FreeAudioIndexList(ctx_, p_.index);
  if (st_ == 2 && !resultShown_ && r_.code != 0) current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
  else if (current_) current_->key = 0;
  if (status) *status = FlowOutcomeOf(st_);
  return current_;
}

// The selection, the play options and the table of the selected files;
// false when the play ends before it starts.
bool WavFilesPlay::Begin() {
  // The noun stays empty on failure.
  (void)GetSamplerTypeName(ctx_, kSamplerWav, {.wording = {.form = kLongName, .keepPunctuation = kKeepPunctuation}},
                           nullptr, &p_.noun, nullptr);
  static const std::int32_t kWanted[] = {87, 185};
  ItemSelectionCheck check;
  check.subcode = 1312;
  check.wantedTypes = kWanted;
  check.noun = p_.noun.c_str();
  check.noListMode = kReportFatal;
  check.showFlag = 1;
  int checkStatus = 1;
  EventObject* screen = CheckItemSelection(ctx_, current_, check, &count_, &checkStatus, &r_);
  // Status 2 tells that the check has failed, and its result counts as shown.
  resultShown_ = checkStatus == 2;
  if (screen == nullptr || checkStatus == 2) return false;
  if (count_ == 0) {
    SetResult(r_, 1910, 'W',
              Format("No %s file has been selected. It's not possible to play %s files.", p_.noun.c_str(),
                     p_.noun.c_str()));
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    return false;
  }
  p_.selected = count_;
  (void)GetImageTypeObjectKind(ctx_, kWavImageType, p_.objectKind); // WAV files are files
  settings_ = audioPort_ ? *audioPort_ : PortSettings{};
  // Static because list_ keeps its address after Begin has returned.
  static const WavRecordList kNoRecords;
  list_ = screen->source.wavRecords ? &*screen->source.wavRecords : &kNoRecords;
  WavLoopFlags loops;
  (void)GetWavListLoopFlags(ctx_, *list_, loops); // no loops on failure
  const int anyLoops = loops.hasLoops, severalKinds = loops.severalKinds, severalOfKind = loops.kindWithSeveral;
  // 0 means no loops, 1 loops that need no choice, 2 several kinds, 3 several loops of one kind
  // and 4 both. Example: files with two loops of the same kind and no other kind give 3, so
  // ChoosePlayOptions asks for the loop selection and not for the type priority.
  const int loopMode =
      anyLoops == 0 ? 0 : (severalKinds && severalOfKind ? 4 : (severalOfKind ? 3 : (severalKinds ? 2 : 1)));
  if (Prefs().ShowUsePreferencesOnPlay == 1)
    current_ = AskUsePreferences(ctx_, 10, current_, depth_, NumberAsOutcome(&st_).get());
  // Asked only if the preference question before it was not cancelled.
  if (st_ == 1) {
    FlowOutcome options = FlowOutcome::Done;
    current_ = ChoosePlayOptions(ctx_, current_, depth_, loopMode, audioPort_, &caption_, &options);
    st_ = NumberOf(options);
  }
  // Copied a second time because the device screen has written the user's choice to audioPort_ in
  // the meantime.
  if (audioPort_) settings_ = *audioPort_;
  // A cancel or failure in the options ends the play without another result screen. Begin still
  // returns true, and Run then passes its loop and reports this status.
  if (st_ != 1) resultShown_ = true;

  for (const ScreenLine& line : screen->lines)
    if (line.selected == 1) lines_.push_back(&line);
  // Built from lines_ and in its order, which keeps the two in step.
  for (const ScreenLine* line : lines_) {
    AudioPlayEntry e;
    e.itemNumber = line->number;
    p_.table.push_back(e);
  }
  stillToGo_ = count_;
  wholeItems_ = count_ > 1 ? 1 : 0;
  const AutoPlayModes modes = GetAutoPlayModes(ctx_, 1, wholeItems_, std::max(count_, 1), 1);
  playAllBanks_ = modes.playAllBanks;
  playAllSamples_ = modes.playAllSamples;
  autoStart_ = modes.autoStart;
  autoEnabled_ = modes.autoEnabled;
  return true;
}

// The prepared file of the line played, with the step the user asked for.
void WavFilesPlay::PlayLine(const ScreenLine& line, bool* failureInPlay) {
  // From here on MoveToChosenEntry, and no longer the plain line order, decides what comes next.
  navigation_ = true;
  requestedStep_ = 0;
  AudioItem* item = FindItem(p_, line.number);
  if (item == nullptr) {
    SetResult(r_, 1917, 'F',
              Format("Inconsistency error. Audio item can not be found in internal memory. Reasoncode is %d-%d. "
                     "QORV can not continue.",
                     line.number, static_cast<int>(currentIndex_)));
    st_ = 2;
    return;
  }
  // The settings passed by address are members, so what the player changes in them, such as the
  // automatic start, carries over to the next file.
  AudioItemPlay call;
  call.wholeItems = wholeItems_;
  call.navigationMode = 1;
  call.requestedItem = &requestedItem_;
  call.autoStart = &autoStart_;
  call.playAllSamples = &playAllSamples_;
  call.playAllBanks = &playAllBanks_;
  call.autoEnabled = &autoEnabled_;
  call.loopWithCycles = &loopWithCycles_;
  call.state = &player_;
  call.barFlag = 1;
  call.progressLevel = 0;
  int shownFlag = 0, itemResultShown = 0, playStatus = 1;
  call.screenShown = &shownFlag;
  call.result = &r_;
  call.resultShown = &itemResultShown;
  call.status = &playStatus;
  current_ = PlayAudioItem(ctx_, current_, depth_, settings_, &caption_, *item, call);
  st_ = playStatus;
  if (st_ == 1) {
    // The player names the wanted item by position, and the difference is the step. Example: at
    // position 3 a request for 5 gives 2, a request for 2 gives -1, and a request for 3 gives 0,
    // which plays the file again.
    requestedStep_ = requestedItem_ - item->itemPosition;
    return;
  }
  *failureInPlay = true;
  if (itemResultShown) resultShown_ = true;
  // A file the player failed on is not offered again: an error that
  // repeats can not hold the user in the play.
  if (st_ == 2) p_.table[currentIndex_].state = kPlayEntryNothingPlayable;
}

// A failure shown once; a fatal one leaves the disk cache trimmed.
void WavFilesPlay::ShowFailure() {
  if (r_.severity == 'F') {
    int cleaned = 0;
    std::int64_t bytes = 0;
    (void)TrimAudioDiskCache(ctx_, 0, p_.table, static_cast<int>(p_.table.size()), p_.items, &cleaned, &bytes);
  }
  if (!resultShown_) current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
  resultShown_ = true;
}

// Going on after a failure: by the escape preference or the user's answer.
void WavFilesPlay::AskToGoOn(const ScreenLine& line, bool failureInPlay) {
  // With 2 the play goes on without a question, with 1 the user is asked, and with any other value
  // st_ stays as it is and the loop ends. A play that the player ended with 0 is never revived by
  // either choice.
  const int escape = Prefs().EscapeWithPendingRequests;
  if (escape == 2) {
    if (!(st_ == 0 && failureInPlay)) st_ = 1;
  } else if (escape == 1 && !(st_ == 0 && failureInPlay)) {
    const std::string prefix = Format("%s file ", p_.noun.c_str());
    char answer = 0;
    // May be null when the failure came before the item was made; the notice then shows an empty
    // location.
    const AudioItem* item = FindItem(p_, line.number);
    const std::string where = item ? item->locationText : "";
    current_ = ShowPlayNotice(
        ctx_, current_, depth_,
        {failureInPlay ? "An error has occurred while QORV was playing"
                       : "An error has occurred while QORV was preparing the audio play of",
         prefix + ShortenPlayLocation(ctx_, where, 79 - static_cast<int>(prefix.size())),
         "Do you want to cancel the audio play of",
         Format("the remaining selected %s files (still %d to go) ?", p_.noun.c_str(), stillToGo_ - 1)},
        true, &answer);
    // The question is whether to cancel, so 'D' ends the play and every other key goes on with the
    // remaining files.
    st_ = answer == 'D' ? 0 : 1;
  }
}

// The entry the user's step leads to; false when the play ends here.
bool WavFilesPlay::MoveToChosenEntry(const ScreenLine& line) {
  // An unplayable file is left by the step that led to it.
  if (requestedStep_ == 0) requestedStep_ = stepToHere_;
  // Kept for the next unplayable file. Example: a step of -1 onto a file that can not be played is
  // repeated as -1, so the walk goes on backwards and does not return to the file it came from.
  stepToHere_ = requestedStep_;
  PlayEntryChoice choice;
  ResultRecord sel = SelectAudioPlayEntry(ctx_, p_.table, static_cast<int>(p_.table.size()), line.number,
                                          static_cast<int>(p_.table.size()), requestedStep_, &choice);
  if (sel.code != 0) {
    r_ = sel;
    st_ = 2;
    return false;
  }
  if (choice.outcome == 1) {
    // Nothing playable lies in the requested direction, but an entry on the other side does. The
    // user is told, and the walk goes on with that entry.
    current_ = ShowPlayNotice(
        ctx_, current_, depth_,
        {Format("You requested to play %s selected %s files", choice.steps > 0 ? "one of the previous" : "one of the next",
                p_.noun.c_str()),
         "but none of them can be played.",
         Format("So QORV has automatically selected the %s playable %s file.", choice.steps > 0 ? "next" : "previous",
                p_.noun.c_str())},
        false, nullptr);
  } else if (choice.outcome == 2) {
    current_ = ShowPlayNotice(ctx_, current_, depth_,
                              {Format("You requested to play %s selected %s files", "another", p_.noun.c_str()),
                               "but none of them can be played."},
                              false, nullptr);
    // No other entry can be played, so the play ends with 0, which is not a failure.
    st_ = 0;
    return false;
  }
  // The size serves as the mark for not found, since no valid index equals it.
  std::size_t next = lines_.size();
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i]->number == choice.itemNumber) next = i;
  if (next == lines_.size()) {
    SetResult(r_, 1918, 'F',
              Format("Inconsistency error. Selected item not found. Reasoncode is %d. QORV can not continue.",
                     choice.itemNumber));
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    st_ = 2;
    return false;
  }
  const int state = p_.table[next].state;
  // A prepared entry is played from its existing item; only a new or a cleaned one goes through
  // PrepareWavEntry again.
  prepareNeeded_ = state == kPlayEntryNotPrepared || state == kPlayEntryCleaned;
  currentIndex_ = next;
  // The step has been used up. Left standing, it would move the walk once more if the new entry
  // turns out to be unplayable.
  requestedStep_ = 0;
  return true;
}

} // namespace

// Takes null for outcome as well as for audioPort; without a port the play starts from default
// settings.
EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort,
                               FlowOutcome* outcome) {
  return WavFilesPlay(ctx, current, depth, audioPort).Run(outcome);
}

} // namespace qorv
