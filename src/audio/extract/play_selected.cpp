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

constexpr int kPlayWaitLevel = 0;

// Shows a notice of event type 89 with the lines and pops it.
EventObject* ShowPlayNotice(CallContext& ctx, EventObject* current, int* depth, const std::vector<std::string>& lines,
                            bool question, char* answer) {
  EventObject* q = PushEventObject(ctx, current, depth, 89);
  for (std::size_t i = 0; i < lines.size(); ++i) SetScreenLine(*q, static_cast<int>(i) + 1, lines[i]);
  if (question) ConfirmYesNo(ctx, q);
  else ShowWarningPrompt(ctx, q);
  if (answer) *answer = q->key;
  return PopEventObject(ctx, q, depth);
}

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
  std::vector<AudioPlayEntry> table;
  AudioItemList items;
  AudioIndexList index;
  int selected = 0;
};

AudioItem* FindItem(WavPlay& p, std::int32_t number) {
  for (AudioItem& item : p.items)
    if (item.itemNumber == number) return &item;
  return nullptr;
}

// Prepares the file of the line into its entry and item. Status 1 playable,
// 4 a warning (the file can not be played), 2 a failure.
int PrepareWavEntry(CallContext& ctx, WavPlay& p, const PortSettings& settings, const ScreenLine& line,
                    const WavRecordList& list, int entryIndex, int round, ResultRecord& r) {
  AudioPlayEntry& entry = p.table[entryIndex];
  AudioItem* item = nullptr;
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
  item->itemNumber = line.number;
  int found = 0;
  const WavFileRecord* listed = GetNthWavRecord(ctx, list, line.lineNumber, &found);
  if (listed == nullptr) {
    SetResult(r, 1913, 'F',
              Format("Inconsistency problem. %s information about selected item %d of type %d can not be found in "
                     "the internal memory. QORV can not continue.",
                     p.noun.c_str(), line.number, line.ownerType));
    return 2;
  }
  WavFileRecord source = *listed;
  int status = 1;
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
    SetResult(r, 1915, 'W',
              Format("%s file %s can not be played because it's invalid. Reasoncode: %d\n", p.noun.c_str(),
                     source.name.c_str(), source.status));
    status = 4;
  } else if (source.sampleRate < 1000 || source.sampleRate > 192000) {
    // No device plays such a rate (0 Hz passes the header check).
    SetResult(r, 1915, 'W',
              Format("%s file %s can not be played because it's invalid. Reasoncode: %d\n", p.noun.c_str(),
                     source.name.c_str(), source.sampleRate));
    status = 4;
  }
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
    info.number = line.number;
  }
  PreparedAudioFormat prepared;
  bool converted = false;
  if (status == 1) {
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
      prepared.rateChanged = node->rateChanged;
      prepared.channelsChanged = node->channelsChanged;
    }
    ResultRecord pr = PrepareAudioItem(ctx, settings, source, req, &prepared);
    if (pr.code != 0) {
      r = pr;
      return 2;
    }
    if (node == nullptr)
      (void)StoreAudioIndexNode(ctx, p.index, source.sampleRate, source.channels, prepared.rateChanged,
                                prepared.channelsChanged, prepared.outputRate, prepared.outputChannels);
    if (prepared.rateChanged != 0 || prepared.channelsChanged != 0) {
      ShowPreparationWait(ctx, p.noun, item->locationText);
      converted = true;
      ResultRecord conv = PrepareWavForImport(ctx, source, prepared.prepared);
      if (conv.code != 0 && conv.severity == 'F') {
        r = conv;
        return 2;
      }
      if (conv.code != 0) {
        SetResult(r, 1914, 'W',
                  Format("A problem occurred while making %s file %s ready for audio play. This %s file can not be "
                         "played. Reason: %d - %s\n",
                         p.noun.c_str(), source.name.c_str(), p.noun.c_str(), conv.code, conv.text.c_str()));
        status = 4;
      }
    } else {
      prepared.prepared = source;
    }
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
  int position = 0;
  for (int i = 0; i <= entryIndex; ++i)
    if (p.table[i].state != kPlayEntrySkipped) ++position;
  item->itemPosition = position;
  item->itemCount = p.selected;
  item->samplerType = -1;
  item->imageType = kWavImageType;
  item->objectKind = p.objectKind;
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
  entry.convertedCount = status == 1 ? 1 : 0;
  entry.wavBytes = status == 1 ? static_cast<std::int32_t>(SumConvertedSampleSizes(ctx, item->sampleItems)) : 0;
  entry.sampleCount = entry.convertedTotal = entry.filesTotal = entry.coveredCount = 0;
  entry.hasTemporaryFiles = converted && status == 1 ? 1 : 0;
  return status;
}

} // namespace

EventObject* ChoosePlayOptions(CallContext& ctx, EventObject* current, int* depth, int loopScreenMode,
                               PortSettings* audioPort, std::string* deviceCaption, int* status) {
  int st = 1;
  int step = 1;
  const bool review = Prefs().ReviewPlayConversion == 1;
  auto shown = [&](int s) {
    if (s == 1) return review && (loopScreenMode == 2 || loopScreenMode == 4);
    if (s == 2) return review && (loopScreenMode == 3 || loopScreenMode == 4);
    return true;
  };
  for (;;) {
    if (step < 1 || step > 3) break;
    if (!shown(step)) {
      step += st == 1 ? 1 : -1;
      continue;
    }
    int answer = 1;
    if (step == 1) {
      current = ChooseLoopTypePriority(ctx, current, depth, 3, &answer);
    } else if (step == 2) {
      current = ChooseLoopSelection(ctx, current, depth, 1, 0, &answer);
    } else {
      DevicePortRequest req;
      req.samplerType = -1; // the audio device belongs to no sampler
      req.medium = 2;
      req.secondName = deviceCaption; // the audio device is the second name slot
      int out = 0;
      current = SelectDevicePort(ctx, current, depth, req, audioPort, &out, &answer);
      if (answer == 3) answer = 2;
    }
    if (answer == 1) {
      st = 1;
      ++step;
    } else if (answer == 0) {
      st = 0;
      --step;
    } else {
      st = answer;
      break;
    }
  }
  if (step > 3) st = 1;
  else if (current) current->key = 0;
  if (status) *status = st;
  return current;
}

EventObject* PlaySelectedItems(CallContext& ctx, EventObject* current, int* depth, PortSettings* audioPort,
                               int* status) {
  CallContext& c = ctx;
  ResultRecord r = InitResultRecord();
  int st = 1;
  PlayerState player;
  ResetPlayerState(c, 0, &player);
  WavPlay p;
  // The noun stays empty on failure.
  (void)GetSamplerTypeName(c, kSamplerWav, kNoOption, kValueIsOption, kWithNames, kLongName, kAsWritten,
                           kKeepPunctuation, kFirstFamilyVariant, nullptr, &p.noun, nullptr);
  static const std::int32_t kWanted[] = {87, 185};
  ItemSelectionCheck check;
  check.subcode = 1312;
  check.wantedTypes = kWanted;
  check.noun = p.noun.c_str();
  check.noListMode = kReportFatal;
  check.showFlag = 1;
  int count = 0, checkStatus = 1;
  EventObject* screen = CheckItemSelection(c, current, check, &count, &checkStatus, &r);
  bool resultShown = checkStatus == 2;
  if (screen == nullptr || checkStatus == 2) {
    if (status) *status = 2;
    return current;
  }
  if (count == 0) {
    SetResult(r, 1910, 'W',
              Format("No %s file has been selected. It's not possible to play %s files.", p.noun.c_str(),
                     p.noun.c_str()));
    current = ShowResultScreen(c, r, current, 0, depth);
    if (status) *status = 2;
    return current;
  }
  p.selected = count;
  (void)GetImageTypeObjectKind(c, kWavImageType, p.objectKind); // WAV files are files
  PortSettings settings = audioPort ? *audioPort : PortSettings{};
  static const WavRecordList kNoRecords;
  const WavRecordList& list = screen->source.wavRecords ? *screen->source.wavRecords : kNoRecords;
  int anyLoops = 0, severalKinds = 0, severalOfKind = 0;
  (void)GetWavListLoopFlags(c, list, &anyLoops, &severalKinds, &severalOfKind); // no loops on failure
  const int loopMode = anyLoops == 0 ? 0 : (severalKinds && severalOfKind ? 4 : (severalOfKind ? 3 : (severalKinds ? 2 : 1)));
  if (Prefs().ShowUsePreferencesOnPlay == 1) current = AskUsePreferences(c, 10, current, depth, &st);
  std::string caption;
  if (st == 1) current = ChoosePlayOptions(c, current, depth, loopMode, audioPort, &caption, &st);
  if (audioPort) settings = *audioPort;
  if (st != 1) resultShown = true;

  std::vector<const ScreenLine*> lines;
  for (const ScreenLine& line : screen->lines)
    if (line.selected == 1) lines.push_back(&line);
  for (const ScreenLine* line : lines) {
    AudioPlayEntry e;
    e.itemNumber = line->number;
    p.table.push_back(e);
  }
  int round = 0, stillToGo = count;
  int requestedStep = 0, stepToHere = 1; // the walk goes forward
  bool navigation = false, prepareNeeded = true;
  int requestedItem = 1, loopWithCycles = 0;
  int playAllBanks = 0, playAllSamples = 0, autoStart = 0, autoEnabled = 0;
  const int wholeItems = count > 1 ? 1 : 0;
  GetAutoPlayModes(c, 1, wholeItems, std::max(count, 1), 1, &playAllBanks, &playAllSamples, &autoStart, &autoEnabled);
  std::size_t currentIndex = 0;
  while (st == 1 && currentIndex < lines.size()) {
    const ScreenLine& line = *lines[currentIndex];
    bool failureInPlay = false;
    resultShown = false;
    r = InitResultRecord();
    bool prepared = false;
    if (prepareNeeded) {
      st = PrepareWavEntry(c, p, settings, line, list, static_cast<int>(currentIndex), round, r);
      prepared = true;
      if (st == 4 || st == 1) {
        if (p.table[currentIndex].playRound == 0 && round == 0) --stillToGo;
      }
    }
    if (st == 1) {
      navigation = true;
      requestedStep = 0;
      AudioItem* item = FindItem(p, line.number);
      if (item == nullptr) {
        SetResult(r, 1917, 'F',
                  Format("Inconsistency error. Audio item can not be found in internal memory. Reasoncode is %d-%d. "
                         "QORV can not continue.",
                         line.number, static_cast<int>(currentIndex)));
        st = 2;
      } else {
        AudioItemPlay call;
        call.wholeItems = wholeItems;
        call.navigationMode = 1;
        call.requestedItem = &requestedItem;
        call.autoStart = &autoStart;
        call.playAllSamples = &playAllSamples;
        call.playAllBanks = &playAllBanks;
        call.autoEnabled = &autoEnabled;
        call.loopWithCycles = &loopWithCycles;
        call.state = &player;
        call.barFlag = 1;
        call.progressLevel = 0;
        int shownFlag = 0, itemResultShown = 0, playStatus = 1;
        call.screenShown = &shownFlag;
        call.result = &r;
        call.resultShown = &itemResultShown;
        call.status = &playStatus;
        current = PlayAudioItem(c, current, depth, settings, &caption, *item, call);
        st = playStatus;
        if (st == 1) {
          requestedStep = requestedItem - item->itemPosition;
        } else {
          failureInPlay = true;
          if (itemResultShown) resultShown = true;
          // A file the player failed on is not offered again: an error that
          // repeats can not hold the user in the play.
          if (st == 2) p.table[currentIndex].state = kPlayEntryNothingPlayable;
        }
      }
    }
    if ((st == 2 || st == 4) && r.code != 0) {
      if (r.severity == 'F') {
        int cleaned = 0;
        std::int64_t bytes = 0;
        (void)TrimAudioDiskCache(c, 0, p.table, static_cast<int>(p.table.size()), p.items, &cleaned, &bytes);
      }
      if (!resultShown) current = ShowResultScreen(c, r, current, 0, depth);
      resultShown = true;
    }
    if (st == 2 && prepared) p.table[currentIndex].state = kPlayEntryNothingPlayable;
    const bool warned = st == 4;
    if (st == 4) st = 1;
    if (st != 1 && stillToGo > 1 && !(st == 0 && !failureInPlay)) {
      const int escape = Prefs().EscapeWithPendingRequests;
      if (escape == 2) {
        if (!(st == 0 && failureInPlay)) st = 1;
      } else if (escape == 1 && !(st == 0 && failureInPlay)) {
        const std::string prefix = Format("%s file ", p.noun.c_str());
        char answer = 0;
        const AudioItem* item = FindItem(p, line.number);
        const std::string where = item ? item->locationText : "";
        current = ShowPlayNotice(
            c, current, depth,
            {failureInPlay ? "An error has occurred while QORV was playing"
                           : "An error has occurred while QORV was preparing the audio play of",
             prefix + ShortenPlayLocation(c, where, 79 - static_cast<int>(prefix.size())),
             "Do you want to cancel the audio play of",
             Format("the remaining selected %s files (still %d to go) ?", p.noun.c_str(), stillToGo - 1)},
            true, &answer);
        st = answer == 'D' ? 0 : 1;
      }
    }
    if (prepared) ++round;
    if (!navigation) {
      ++currentIndex;
      prepareNeeded = true;
      continue;
    }
    prepareNeeded = false;
    if (st == 1 && (requestedStep != 0 || warned || p.table[currentIndex].state == kPlayEntryNothingPlayable)) {
      // An unplayable file is left by the step that led to it.
      if (requestedStep == 0) requestedStep = stepToHere;
      stepToHere = requestedStep;
      PlayEntryChoice choice;
      ResultRecord sel = SelectAudioPlayEntry(c, p.table, static_cast<int>(p.table.size()), line.number,
                                              static_cast<int>(p.table.size()), requestedStep, &choice);
      if (sel.code != 0) {
        r = sel;
        st = 2;
        break;
      }
      if (choice.outcome == 1) {
        current = ShowPlayNotice(
            c, current, depth,
            {Format("You requested to play %s selected %s files", choice.steps > 0 ? "one of the previous" : "one of the next",
                    p.noun.c_str()),
             "but none of them can be played.",
             Format("So QORV has automatically selected the %s playable %s file.", choice.steps > 0 ? "next" : "previous",
                    p.noun.c_str())},
            false, nullptr);
      } else if (choice.outcome == 2) {
        current = ShowPlayNotice(c, current, depth,
                                 {Format("You requested to play %s selected %s files", "another", p.noun.c_str()),
                                  "but none of them can be played."},
                                 false, nullptr);
        st = 0;
        break;
      }
      std::size_t next = lines.size();
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i]->number == choice.itemNumber) next = i;
      if (next == lines.size()) {
        SetResult(r, 1918, 'F',
                  Format("Inconsistency error. Selected item not found. Reasoncode is %d. QORV can not continue.",
                         choice.itemNumber));
        current = ShowResultScreen(c, r, current, 0, depth);
        st = 2;
        break;
      }
      const int state = p.table[next].state;
      prepareNeeded = state == kPlayEntryNotPrepared || state == kPlayEntryCleaned;
      currentIndex = next;
      requestedStep = 0;
    }
  }
  int cleaned = 0;
  std::int64_t bytes = 0;
  ResultRecord trim = TrimAudioDiskCache(c, 0, p.table, static_cast<int>(p.table.size()), p.items, &cleaned, &bytes);
  if (trim.code != 0 && (st == 1 || st == 0)) {
    st = 2;
    r = trim;
    resultShown = false;
  }
  FreeAudioItemList(c, p.items);
  FreeAudioIndexList(c, p.index);
  if (st == 2 && !resultShown && r.code != 0) current = ShowResultScreen(c, r, current, 0, depth);
  else if (current) current->key = 0;
  if (status) *status = st;
  return current;
}

} // namespace qorv
