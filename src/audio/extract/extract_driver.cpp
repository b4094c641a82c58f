#include "audio/extract/extract_driver.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "audio/extract/extract_texts.h"
#include "audio/extract/item_requests.h"
#include "audio/extract/sample_conversion.h"
#include "audio/extract/source_preparation.h"
#include "audio/extract/target_names.h"
#include "audio/player/audio_items.h"
#include "audio/player/play_item.h"
#include "audio/player/player_state.h"
#include "base/format.h"
#include "browse/flow_calls.h"
#include "catalogue/code_maps.h"
#include "catalogue/image_maps.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "prefs/preference_catalogue.h"
#include "records/eiii_view_data.h"
#include "samplers/akai/akai_reading.h"
#include "samplers/emax/bank_header.h"
#include "samplers/emu3/emu3_bank_header.h"
#include "samplers/sf2/sf2_file_list.h"
#include "screen/event_object.h"
#include "screen/choice_list.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

constexpr char kLineHandled = 3; // a line handled together with an earlier item
constexpr int kDriverSoundFontList = 132;

bool IsDriverAkaiScreen(int type) { return type == 2 || type == 8 || type == 10 || type == 23 || type == 284; }
bool IsDriverEiii(int samplerType) {
  return samplerType == kSamplerEmulatorIII || samplerType == kSamplerEmulatorIIIX || samplerType == kSamplerEsi;
}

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

int FindDriverEntry(const DriverPlay& play, std::int32_t itemNumber) {
  for (std::size_t i = 0; i < play.table.size(); ++i)
    if (play.table[i].itemNumber == itemNumber) return static_cast<int>(i);
  return -1;
}

AudioItem* FindDriverAudioItem(DriverPlay& play, std::int32_t itemNumber) {
  for (AudioItem& item : play.items)
    if (item.itemNumber == itemNumber) return &item;
  return nullptr;
}

} // namespace

EventObject* ExtractOrPlaySamples(CallContext& ctx, EventObject* current, int* depth, ExtractionRequest& request,
                                  const ExtractDriverProgress& progress, int* finalState, int* listOrder) {
  const bool play = request.play == 1;
  const bool series = request.sameImageType == 1;
  const char* modeWord = play ? "play" : "extract";
  int state = 1;
  if (finalState != nullptr) *finalState = 1;
  int orderFlag = 0;
  ResultRecord itemResult = InitResultRecord(), endResult = InitResultRecord();
  DriverPlay playing;
  ResetPlayerState(ctx, 0, &playing.player);

  std::string seriesLabel;
  if (series) {
    const ResultRecord l = GetExtractKindLabel(ctx, request.commonImageType, &seriesLabel);
    if (!l.ok()) {
      state = 3;
      endResult = l;
    }
  }
  if (play) {
    const int block = series ? 20 : std::max(request.itemCount, 0);
    int n = 0;
    if (request.itemScreen != nullptr && !series) {
      for (const ScreenLine& line : request.itemScreen->lines)
        if (line.selected == 1 && n < block) {
          AudioPlayEntry entry;
          entry.itemNumber = line.number;
          entry.hasTemporaryFiles = 1;
          playing.table.push_back(entry);
          ++n;
        }
    } else {
      for (int i = 0; i < block; ++i) {
        AudioPlayEntry entry;
        entry.itemNumber = i + 1;
        entry.hasTemporaryFiles = 1;
        playing.table.push_back(entry);
      }
    }
  }
  int stillToDo = request.itemCount, done = 0, rounds = 0, diskNumber = 1, akaiCounter = -1;
  int itemCount = request.itemCount, selectedTotal = request.itemCount;
  int handled = 0, handledSelected = 0, samplesTotal = 0, filesTotal = 0, selectedSamples = 0;
  const int level = progress.parentLevel + 1;
  if (!play && progress.show == 1) {
    BeginProgressLevel(ctx, progress.heading, progress.line1, progress.line2, 1, level);
    ShowProgressLevel(ctx, level);
    BeginProgressStep(ctx, level, 0, std::max(itemCount, 1), progress.share);
  }
  if (series || request.itemCount > 1 || request.sampleCount == 0)
    GetAutoPlayModes(ctx, 1, 1, series ? 1 : request.itemCount, 1, &playing.playAllBanks, &playing.playAllSamples,
                     &playing.autoStart, &playing.autoEnabled);
  else
    GetAutoPlayModes(ctx, 1, 0, 1, request.sampleCount, &playing.playAllBanks, &playing.playAllSamples,
                     &playing.autoStart, &playing.autoEnabled);
  playing.autoStartInitial = playing.autoStart;
  request.processRequests.clear();

  EventObject* itemScreen = request.itemScreen;
  EventObject* seriesScreen = nullptr;
  std::size_t lineIndex = 0;
  bool newItem = true;
  int lastWarned = 0;
  while (itemScreen != nullptr && lineIndex < itemScreen->lines.size() && state == 1) {
    ScreenLine& line = itemScreen->lines[lineIndex];
    const std::int32_t itemNumber = series ? diskNumber : line.number;
    int entryIndex = play ? FindDriverEntry(playing, itemNumber) : -1;
    bool preparedNow = false, failedInPlayer = false, escInPlayer = false;
    int itemShown = 0;
    int sampleCount = 0;
    DriverItemTexts t;
    if (line.selected == 1) {
      if (newItem) {
        preparedNow = true;
        itemResult = InitResultRecord();
        int itemState = 1;
        const auto fail = [&](ResultRecord why) {
          if (itemState == 1) itemResult = std::move(why);
          itemState = 2;
        };
        int samplerType = -2, imageType = -2, objectKind = -2, bankNumber = -1;
        std::int32_t itemStatus = 99;
        std::string itemName;
        const int position = play ? entryIndex + 1 : done + 1;
        const int titleCount = selectedTotal;
        const int cells = !play && progress.show == 1 ? CountProgressCells(ctx, level, 0, done + 1) : progress.share;

        // The item log.
        ProcessRequest* logged = nullptr;
        const bool again = play && entryIndex >= 0 &&
                           (playing.table[static_cast<std::size_t>(entryIndex)].state == kPlayEntryCleaned ||
                            playing.table[static_cast<std::size_t>(entryIndex)].state == kPlayEntrySkipped);
        if (again) {
          for (ProcessRequest& node : request.processRequests)
            if (node.flow && node.flow->itemNumber == itemNumber) logged = &node;
          if (logged == nullptr)
            fail(MakeResult(1893, 'F',
                            Format("Inconsistency error. Log item can not be found in internal memory. Reasoncode is "
                                   "%d-%d. QORV can not continue.",
                                   itemNumber, entryIndex)));
          else FreeProcessRequest(ctx, *logged);
          AudioItem* audio = FindDriverAudioItem(playing, itemNumber);
          if (audio == nullptr)
            fail(MakeResult(1894, 'F',
                            Format("Inconsistency error. Audio item can not be found in internal memory. Reasoncode "
                                   "is %d-%d. QORV can not continue.",
                                   itemNumber, entryIndex)));
          else FreeAudioItemBody(ctx, audio);
        }
        if (logged == nullptr) {
          request.processRequests.push_back(NewProcessRequest(ctx));
          logged = &request.processRequests.back();
          if (play) {
            AudioItem audio = NewAudioItem(ctx);
            audio.itemNumber = itemNumber;
            playing.items.push_back(std::move(audio));
          }
        }
        logged->flow = NewProcessFlow(ctx);
        ProcessFlow& flow = *logged->flow;
        flow.itemNumber = itemNumber;

        // The source.
        const int ownerImageType = GetScreenImageType(ctx, line.ownerType);
        int screenKind = 0;
        (void)GetImageTypeObjectKind(ctx, ownerImageType, screenKind); // an unknown kind takes the line's location
        const LocationList none;
        const LocationList& locations = itemScreen->source.locations ? *itemScreen->source.locations : none;
        const LocationRecord* where =
            GetNthLocation(locations, screenKind == 2 || screenKind == 4 ? 1 : line.number);
        LocationRecord source;
        InitLocation(ctx, &source);
        if (where == nullptr) fail(DriverItemFault(1596, "Image", line.number, line.ownerType));
        else source = *where;
        if (itemState == 1) {
          imageType = source.imageType;
          if (!GetImageTypeObjectKind(ctx, imageType, objectKind).ok()) objectKind = screenKind;
          (void)GetImageTypeSamplerType(ctx, imageType, samplerType); // refined by the family below
        }
        ProcessStep mainStep = NewProcessStep(ctx);
        mainStep.state = 2;
        mainStep.imageType = imageType;
        mainStep.mediumClass = objectKind;
        mainStep.samplerType = samplerType;
        mainStep.locationCount = 1;
        mainStep.locations.assign(1, source);

        // The family's references.
        ScreenContextSet* contexts = itemScreen->source.contexts ? &*itemScreen->source.contexts : nullptr;
        std::optional<BankRecord> bank;
        const Sf2FileInfo* soundFont = nullptr;
        const EiiiBankLayout* eiiiAddress = nullptr;
        const DiskIndexRecord* akaiIndex = nullptr;
        std::optional<DiskIndexRecord> ownAkaiIndex;
        LocationList keptLocations;
        int rebound = 0;
        if (itemState == 1 && IsDriverAkaiScreen(line.ownerType)) {
          samplerType = kSamplerAkai;
          if (contexts != nullptr && contexts->akaiIndex) {
            akaiIndex = contexts->akaiIndex.get();
          } else if (imageType == kImageTypeAkaiFloppyImage || imageType == kImageTypeAkaiFloppyDisk ||
                     imageType == kImageTypeAkaiHxcImage) {
            ownAkaiIndex.emplace();
            const ResultRecord a = GetAkaiVolumeMetaData(ctx, source, &*ownAkaiIndex);
            if (!a.ok()) fail(a);
            akaiIndex = &*ownAkaiIndex;
          }
        } else if (itemState == 1 && line.ownerType == kDriverSoundFontList) {
          samplerType = kSamplerSoundFont;
          int found = 0;
          if (contexts != nullptr && contexts->sf2File)
            soundFont = GetNthSf2FileInfo(ctx, contexts->sf2File->files, line.number, &found);
          if (soundFont == nullptr) {
            fail(DriverItemFault(1599, "Bank", line.number, line.ownerType));
          } else {
            itemStatus = soundFont->header.status;
            itemName = soundFont->header.name;
          }
        } else if (itemState == 1) {
          const BankListNode* node = itemScreen->source.banks ? GetNthBank(*itemScreen->source.banks, line.number) : nullptr;
          if (node == nullptr) {
            fail(DriverItemFault(1598, "Bank", line.number, line.ownerType));
          } else {
            BankRecord record = NewBankRecord(ctx);
            static_cast<BankHeader&>(record) = *node;
            keptLocations = record.locations;
            const ResultRecord b = RebindBankLocation(ctx, 0, record, LocationList{}, &rebound);
            if (!b.ok()) fail(b);
            samplerType = TranslateSamplerCode(ctx, record.samplerCode, 0);
            itemStatus = record.status;
            itemName = record.name;
            bankNumber = objectKind == 2 || objectKind == 4 ? record.bankNumber : -1;
            if (IsDriverEiii(samplerType)) {
              int found = 0;
              eiiiAddress = contexts != nullptr && contexts->emu3Catalogue
                                ? GetNthEiiiListNode(ctx, contexts->emu3Catalogue->layouts, line.number, &found)
                                : nullptr;
              if (eiiiAddress == nullptr || found == 0)
                fail(DriverItemFault(1597, "Bank address", line.number, line.ownerType));
            }
            bank = std::move(record);
          }
        }
        itemName = StripCharacter(ctx, itemName, ' ', 1);
        SamplerTypeInfo info;
        if (itemState == 1) {
          const ResultRecord i = GetSamplerTypeInfo(ctx, samplerType, -1, &info);
          if (!i.ok()) fail(i);
        }
        mainStep.samplerType = samplerType;
        mainStep.name = "Samples:" + CutText(itemName, 260 - 8);
        mainStep.number = bankNumber;
        flow.step = mainStep;

        // The image type from here on, checked against the catalogue.
        if (itemState == 1 && (objectKind == 2 || objectKind == 3 || objectKind == 4) && !locations.empty())
          imageType = locations.front().imageType;
        if (itemState == 1) {
          ImageTypeInfo typeInfo;
          int present = 0;
          const ResultRecord g = GetImageTypeInfo(ctx, imageType, typeInfo, present);
          bool listed = false;
          for (int k = 0; k < typeInfo.SamplerTypeCount; ++k)
            if (typeInfo.SamplerTypes[static_cast<std::size_t>(k)] == samplerType) listed = true;
          if (!g.ok() || present == 0)
            fail(MakeResult(1601, 'F', Format("Source image type %d not supported. QORV can not continue.", imageType)));
          else if (!listed)
            fail(MakeResult(1632, 'F',
                            Format("Inconsistency error. Source image type does not support sampler type. Reason is "
                                   "%d/%d. QORV can not continue.",
                                   imageType, samplerType)));
        }

        // The texts.
        const bool disk = objectKind == 3 || objectKind == 4;
        t.objectKind = objectKind;
        if (itemState == 1) {
          (void)GetExtractSamplerName(ctx, samplerType, 0, 0, &t.family); // checked with the catalogue above
          (void)GetExtractSamplerName(ctx, -1, 0, 0, &t.wav);
          (void)GetExtractKindLabel(ctx, imageType, &t.label);
        }
        t.fileWord = disk ? "" : " file";
        t.article = disk ? "the " : "";
        t.preposition = disk ? "on" : "in";
        t.location = DescribeExtractLocation(ctx, source, disk ? 1 : 0);
        if (!disk) {
          t.extension = CopyFileExtension(ctx, source.name, nullptr);
          // The extension follows the name in every text: the name goes without it.
          const std::size_t ext = t.extension.size();
          if (ext > 0 && t.location.size() > ext && t.location.compare(t.location.size() - ext, ext, t.extension) == 0)
            t.location.resize(t.location.size() - ext);
          t.location = CutText(t.location, 264);
        }
        if (samplerType != kSamplerAkai && samplerType != kSamplerSp12)
          t.bankName = FitTextToWidth(ctx, itemName, 16, 1, 0);
        if (bankNumber != -1) {
          const int banks = info.HardDiskBankSlots > 0 ? info.HardDiskBankSlots : 999;
          t.bankLabel = Format("B%s ", FormatZeroPaddedNumber(ctx, bankNumber,
                                                             static_cast<int>(Format("%d", banks - 1 + info.FirstBankNumber).size()))
                                           .c_str());
        }

        // Items that are skipped with a warning.
        if (itemState == 1 && (imageType == kImageTypeAkaiProgram || imageType == kImageTypeAkaiDrums)) {
          itemState = 4;
          itemResult = MakeResult(1600, 'W',
                                  Format("The selected %s file %s%s is %s %s%s. It's not possible to %s samples from "
                                         "%s%ss.",
                                         t.family.c_str(), t.location.c_str(), t.extension.c_str(),
                                         GetIndefiniteArticle(ctx, t.label, 0).c_str(), t.label.c_str(),
                                         t.fileWord.c_str(), modeWord, t.label.c_str(), t.fileWord.c_str()));
        } else if (itemState == 1 && itemStatus != 99) {
          itemState = 4;
          itemResult = t.bankName.empty()
                           ? MakeResult(1936, 'W',
                                        Format("%s%s %s%s %s is invalid. It's not possible to %s samples.",
                                               UpperCaseFirst(t.article).c_str(), t.family.c_str(), t.label.c_str(),
                                               t.fileWord.c_str(), (t.location + t.extension).c_str(), modeWord))
                           : MakeResult(1936, 'W',
                                        Format("%s bank %s %s %s%s%s %s is invalid. It's not possible to %s samples.",
                                               t.family.c_str(), t.bankName.c_str(), t.preposition.c_str(),
                                               t.article.c_str(), t.label.c_str(), t.fileWord.c_str(),
                                               (t.location + t.extension).c_str(), modeWord));
        } else if (itemState == 1 && imageType == kImageTypeAkaiSample) {
          akaiCounter = play ? entryIndex : akaiCounter + 1;
        }

        // Play: the wait screen.
        if (itemState == 1 && play && progress.show == 1) {
          TextBlock block(96, std::string());
          const char* samplesWord =
              request.sampleCount >= 2 ? "selected samples" : request.sampleCount == 1 ? "selected sample" : "samples";
          block[0] = Format("QORV is preparing the %s", samplesWord);
          block[1] = t.bankName.empty()
                         ? Format("from %s%s %s%s", t.article.c_str(), t.family.c_str(), t.label.c_str(),
                                  t.fileWord.c_str())
                         : Format("of %s bank %s from %s%s%s", t.family.c_str(), t.bankName.c_str(), t.article.c_str(),
                                  t.label.c_str(), t.fileWord.c_str());
          block[2] = ShortenExtractFileName(ctx, t.location + t.extension, 79);
          block[3] = "for being played on the selected audio device...";
          const std::string bottom = "PLEASE WAIT";
          BeginProgressLevelText(ctx, "SAMPLE PLAY PREPARATION IN PROGRESS", block, &bottom, 1, level, 1);
          ShowProgressLevel(ctx, level);
          BeginProgressStep(ctx, level, 0, progress.share, progress.share);
        }

        // The four steps.
        auto samples = NewSampleListRequest(ctx);
        auto naming = NewNamingRequest(ctx);
        auto preparation = NewSourcePreparationRequest(ctx);
        auto conversion = NewSampleConversionRequest(ctx);
        int coveredCount = 0;
        if (itemState == 1) {
          samples->sampleScreen = request.sampleScreen;
          samples->selectedSampleCount = request.sampleCount;
          samples->samplerType = samplerType;
          samples->imageType = imageType;
          samples->objectKind = objectKind;
          samples->source = source;
          samples->bankRecord = bank ? &*bank : nullptr;
          samples->sf2Info = soundFont;
          samples->eiiiBankAddress = eiiiAddress;
          samples->akaiIndex = akaiIndex;
          samples->akaiFileCounter = akaiCounter;
          samples->workBuffer = &itemScreen->buffer;
          const ResultRecord c = CollectItemSamples(ctx, *samples);
          if (!c.ok()) fail(c);
          sampleCount = samples->totalSamples;
          if (itemState == 1 && sampleCount == 0) {
            itemState = 4;
            const char* chosen = request.sampleScreen != nullptr ? " (selected)" : "";
            itemResult = t.bankName.empty()
                             ? MakeResult(1643, 'W',
                                          Format("The %s %s%s %s%s does not contain%s valid samples. It's not possible "
                                                 "to %s samples from this %s%s.",
                                                 t.family.c_str(), t.label.c_str(), t.fileWord.c_str(),
                                                 t.location.c_str(), t.extension.c_str(), chosen, modeWord,
                                                 t.label.c_str(), t.fileWord.c_str()))
                             : MakeResult(1643, 'W',
                                          Format("%s bank %s %s %s%s%s %s%s does not contain%s valid samples. It's not "
                                                 "possible to %s samples from this bank %s the %s%s.",
                                                 t.family.c_str(), t.bankName.c_str(), t.preposition.c_str(),
                                                 t.article.c_str(), t.label.c_str(), t.fileWord.c_str(),
                                                 t.location.c_str(), t.extension.c_str(), chosen, modeWord,
                                                 t.preposition.c_str(), t.label.c_str(), t.fileWord.c_str()));
          }
        }
        if (itemState == 1) {
          naming->samplerType = samplerType;
          naming->imageType = imageType;
          naming->objectKind = objectKind;
          naming->autoTargetNames = request.autoTargetNames;
          naming->autoSolveProblems = request.autoSolveProblems;
          naming->itemIndex = position;
          naming->itemCount = titleCount;
          naming->hasSamples = request.sampleCount > 0 ? 1 : 0;
          naming->source = source;
          naming->bankRecord = samples->bankRecord;
          naming->sf2Info = soundFont;
          naming->bankSamples = &samples->bankSamples;
          naming->sf2Samples = &samples->sf2Samples;
          naming->eiiiSamples = &samples->eiiiSamples;
          naming->akaiSamples = &samples->akaiSamples;
          naming->akaiVolumeIndex = samples->akaiVolumeIndex ? &*samples->akaiVolumeIndex : nullptr;
          naming->totalSamples = samples->totalSamples;
          naming->convertibleSamples = samples->convertibleSamples;
          naming->invalidSamples = samples->invalidSamples;
          naming->selectMarkA = samples->selectMarkA;
          naming->selectMarkB = samples->selectMarkB;
          naming->target = request.targetLocation;
          int asked = 0, shown = 0, s = 1;
          ResultRecord n = InitResultRecord();
          current = DeriveSampleTargetNames(ctx, current, depth, *naming, request.portSettings, level, &asked, &n,
                                            &shown, &s);
          if (shown == 1) itemShown = 1;
          if (s != 1) {
            fail(n);
            if (n.ok()) itemState = 0;
          }
          if (!play && progress.show == 1) AdvanceProgress(ctx, asked, level, 0, done);
        }
        if (itemState == 1) {
          preparation->samplerType = samplerType;
          preparation->imageType = imageType;
          preparation->objectKind = objectKind;
          preparation->autoAcceptPartialFiles = request.autoAcceptPartialFiles;
          preparation->autoSolveProblems = request.autoSolveProblems;
          preparation->itemIndex = position;
          preparation->itemCount = titleCount;
          preparation->hasSamples = naming->hasSamples;
          preparation->source = source;
          preparation->bankRecord = samples->bankRecord;
          preparation->sf2Info = soundFont;
          preparation->eiiiBankAddress = eiiiAddress;
          preparation->akaiVolumeIndex = naming->akaiVolumeIndex;
          preparation->akaiIndex = akaiIndex;
          preparation->workBuffer = &itemScreen->buffer;
          preparation->bankSamples = &samples->bankSamples;
          preparation->sf2Samples = &samples->sf2Samples;
          preparation->eiiiSamples = &samples->eiiiSamples;
          preparation->akaiSamples = &samples->akaiSamples;
          preparation->totalSamples = samples->totalSamples;
          preparation->convertibleSamples = samples->convertibleSamples;
          preparation->invalidSamples = samples->invalidSamples;
          preparation->selectMarkA = samples->selectMarkA;
          preparation->selectMarkB = samples->selectMarkB;
          preparation->itemLocations = &request.sourceLocations;
          preparation->itemNames = &request.itemNames;
          SourcePreparationProgress p;
          p.itemAmount = cells;
          p.copyBase = cells;
          p.shown = progress.show;
          p.level = level;
          p.step = 0;
          int used = 0, amount = 0, share = 0, shown = 0, s = 1, answer = 0;
          ResultRecord prepared = InitResultRecord();
          SourcePreparationOutputs o;
          o.screenUsed = &used;
          o.itemAmount = &amount;
          o.copyShare = &share;
          o.result = &prepared;
          o.problemShown = &shown;
          o.status = &s;
          o.problemAnswer = &answer;
          current = PrepareSampleSource(ctx, current, depth, *preparation, p, o);
          if (shown == 1) itemShown = 1;
          if (s != 1) {
            fail(prepared);
            if (prepared.ok()) itemState = 0;
          } else {
            coveredCount = preparation->coveredCount;
            sampleCount = preparation->preparedSampleCount;
          }
          if (!play && progress.show == 1) AdvanceProgress(ctx, used, level, 0, done);
        }
        if (itemState == 1) {
          SampleConversionRequest& c = *conversion;
          c.samplerType = samplerType;
          c.imageType = imageType;
          c.objectKind = objectKind;
          c.autoAcceptPartialFiles = request.autoAcceptPartialFiles;
          c.autoTargetNames = request.autoTargetNames;
          c.autoSolveProblems = request.autoSolveProblems;
          c.itemIndex = position;
          c.itemCount = titleCount;
          c.hasSamples = naming->hasSamples;
          c.source = source;
          c.coveredLocations = &preparation->coveredLocations;
          c.coveredCount = preparation->coveredCount;
          c.temporaryFiles = &preparation->temporaryFiles;
          c.temporaryCount = preparation->temporaryCount;
          c.deleteTemporaryFiles = preparation->deleteTemporaryFiles;
          c.itemName = samplerType == kSamplerAkai ? std::string() : itemName;
          if (naming->akaiVolumeIndex != nullptr) c.volumeName = naming->akaiVolumeIndex->indexData.volumeName;
          c.bankNumber = bankNumber;
          c.loadedBank = preparation->loadedBank ? &*preparation->loadedBank : nullptr;
          c.loadedEiiiBank = preparation->loadedEiiiBank ? &*preparation->loadedEiiiBank : nullptr;
          c.loadedSf2Bank = preparation->loadedSf2Bank ? &*preparation->loadedSf2Bank : nullptr;
          c.bankSamples = &samples->bankSamples;
          c.sf2Samples = &samples->sf2Samples;
          c.sf2SampleTable = &samples->sf2SampleTable;
          c.sf2SampleTableSize = samples->sf2SampleTableSize;
          c.sf2SampleRefs = &samples->sf2SampleRefs;
          c.sf2SampleRefCount = samples->sf2SampleRefCount;
          c.eiiiSamples = &samples->eiiiSamples;
          c.preparedAkaiSamples = &preparation->preparedAkaiSamples;
          c.preparedSampleCount = preparation->preparedSampleCount;
          c.preparedConvertibleCount = preparation->preparedConvertibleCount;
          c.preparedOtherCount = preparation->preparedOtherCount;
          c.selectMarkA = samples->selectMarkA;
          c.selectMarkB = samples->selectMarkB;
          if (samplerType >= 0 && samplerType < kExtractSamplerTypes) {
            c.stereoLinkMode = request.samplerOptions[static_cast<std::size_t>(samplerType)].stereoLinkChoice;
            c.amplification = request.samplerOptions[static_cast<std::size_t>(samplerType)].amplificationChoice;
          }
          c.targetName = naming->targetName;
          c.namePartCount = naming->namePartCount;
          c.nameParts = &naming->nameParts;
          c.namePartNumbers = &naming->namePartNumbers;
          c.prefixMode = naming->prefixMode;
          c.individualReport = play ? 0 : Prefs().PerConversionReport;
          c.mode = play ? 1 : 0;
          c.audioDevice = request.portSettings;
          c.flow = &flow;
          c.audioIndex = &playing.index;
          SampleConversionProgress cp;
          cp.share = cells;
          cp.position = 0;
          cp.shown = progress.show;
          cp.level = level;
          cp.step = 0;
          int shownA = 0, shownB = 0, s = 1;
          ResultRecord converted = InitResultRecord();
          current = ConvertSamplesToWav(ctx, current, depth, c, cp, {&shownA, &converted, &shownB, &s});
          if (shownA == 1 || shownB == 1) itemShown = 1;
          if (s != 1) {
            fail(converted);
            if (s == 0) itemState = 0;
          }
          samplesTotal += c.convertedCount;
          filesTotal += c.fileCount + c.retrievedCount;
        }
        selectedSamples += sampleCount;
        ++handled;
        ++handledSelected;
        ++done;

        // Lines handled together with this item are marked so that they are not done again.
        if (coveredCount > 0 && objectKind != 2 && objectKind != 4 && !series) {
          int marked = 0;
          for (std::size_t i = 0; i < itemScreen->lines.size(); ++i) {
            ScreenLine& other = itemScreen->lines[i];
            if (i == lineIndex || other.selected != 1) continue;
            const LocationRecord* at = GetNthLocation(locations, other.number);
            if (at == nullptr) {
              fail(DriverItemFault(1627, "Image", other.number, other.ownerType));
              break;
            }
            for (const LocationRecord& covered : preparation->coveredLocations)
              if (CompareLocations(ctx, covered, *at, 0, 0, 1) == 1 && !CompareLocations(ctx, source, *at, 0, 0, 1)) {
                other.selected = kLineHandled;
                ++marked;
                if (play) {
                  const int e = FindDriverEntry(playing, other.number);
                  if (e >= 0) playing.table[static_cast<std::size_t>(e)].state = kPlayEntrySkipped;
                }
                break;
              }
          }
          stillToDo -= marked;
          itemCount -= marked;
          done += marked;
          handledSelected += marked;
          handled += std::max(coveredCount - 1, 0);
          if (!play && progress.show == 1 && marked > 0) AdvanceProgress(ctx, 0, level, 0, done);
        }
        if (preparation->deleteTemporaryFiles == 1)
          for (const LocationRecord& file : preparation->temporaryFiles)
            (void)DeleteLocationFile(ctx, file); // a temporary file left is no failure
        if (rebound == 1 && itemState != 1 && bank) {
          int changed = 0;
          (void)RebindBankLocation(ctx, 1, *bank, keptLocations, &changed); // back as it was; nothing to report
        }

        // Play: the cache, the table entry and the prepared item.
        if (play && entryIndex >= 0) {
          AudioPlayEntry& entry = playing.table[static_cast<std::size_t>(entryIndex)];
          if (itemState == 1) {
            int cleaned = 0;
            std::int64_t bytes = 0;
            const ResultRecord trim = TrimAudioDiskCache(ctx, 1, playing.table, static_cast<int>(playing.table.size()),
                                                         playing.items, &cleaned, &bytes);
            if (!trim.ok()) fail(trim);
          }
          if (entry.state == kPlayEntryCleaned || entry.state == kPlayEntrySkipped) {
            handled -= 1 + std::max(entry.coveredCount - 1, 0);
            handledSelected -= 1;
            done -= 1;
            selectedSamples -= entry.sampleCount;
            samplesTotal -= entry.convertedTotal;
            filesTotal -= entry.filesTotal;
          }
          AudioItem* audio = FindDriverAudioItem(playing, itemNumber);
          int convertedItems = 0;
          if (audio != nullptr) {
            int position = 0;
            for (std::size_t i = 0; i <= static_cast<std::size_t>(entryIndex) && i < playing.table.size(); ++i)
              if (playing.table[i].state != kPlayEntrySkipped) ++position;
            audio->itemPosition = position;
            audio->itemCount = series ? diskNumber + 1 : itemCount;
            audio->samplerType = samplerType;
            audio->imageType = imageType;
            audio->objectKind = objectKind;
            audio->bankName = t.bankName;
            audio->bankLabel = t.bankLabel;
            audio->familyName = t.family;
            audio->itemKindLabel = t.label;
            audio->locationText = t.location;
            audio->locationSuffix = t.extension;
            if (itemState == 1) {
              int count = 0;
              audio->sampleItems = CopyConvertedSampleItems(ctx, 2, conversion->sampleItems, &count);
              audio->internalSamples = conversion->internalSamples;
              convertedItems = count;
              if (flow.eventObject) audio->preparationReport = CopyEventObject(ctx, flow.eventObject.get());
            }
            audio->sampleCount = convertedItems;
          }
          // A re-prepared entry takes its state anew, so that its files are trimmed and deleted.
          entry.state = itemState == 1 && convertedItems > 0 ? kPlayEntryPrepared : kPlayEntryNothingPlayable;
          entry.playRound = rounds;
          entry.convertedCount = convertedItems;
          entry.wavBytes = static_cast<std::int32_t>(SumConvertedSampleSizes(ctx, conversion->sampleItems));
          entry.sampleCount = sampleCount;
          entry.convertedTotal = itemState == 1 ? conversion->convertedCount : 0;
          entry.filesTotal = itemState == 1 ? conversion->fileCount + conversion->retrievedCount : 0;
          entry.coveredCount = coveredCount;
          if (itemState == 1 && audio != nullptr && audio->preparationReport != nullptr) {
            EventObject* report = PushEventObject(ctx, current, depth, kPromptScreenType);
            report->lines = audio->preparationReport->lines;
            report->lineCount = static_cast<std::int32_t>(report->lines.size());
            ChooseFromList(ctx, report,
                           Format("WARNING - SOME %s SAMPLES CAN NOT BE PLAYED", UpperCaseCopy(t.family).c_str()));
            current = PopEventObject(ctx, report, depth);
          }
        }
        if (itemState != 1) {
          flow.runState.state = 0;
          flow.runState.index = itemState == 0 ? 0 : 2;
          flow.runState.counter = request.autoSolveProblems == 0 || itemShown == 1 ? 1 : 0;
          flow.runState.result = itemResult;
          flow.runState.trailing = 0;
        }
        state = itemState;
        lastWarned = itemState == 4 ? 1 : 0;
      }

      if (!preparedNow && play) {
        if (const AudioItem* audio = FindDriverAudioItem(playing, itemNumber)) {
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
      if (play && state == 1 && entryIndex >= 0) {
        AudioPlayEntry& entry = playing.table[static_cast<std::size_t>(entryIndex)];
        if (entry.state == kPlayEntryNothingPlayable) {
          playing.navigationStep = playing.navigationStep < 0 ? -1 : 1;
        } else {
          playing.played = 1;
          playing.navigationStep = 0;
          AudioItem* audio = FindDriverAudioItem(playing, itemNumber);
          if (audio == nullptr) {
            itemResult = MakeResult(1896, 'F',
                                    Format("Inconsistency error. Audio item can not be found in internal memory. "
                                           "Reasoncode is %d-%d. QORV can not continue.",
                                           itemNumber, entryIndex));
            state = 2;
          } else {
            AudioItemPlay call;
            call.wholeItems = series || request.itemCount > 1 || request.sampleCount == 0 ? 1 : 0;
            call.navigationMode = audio->imageType == kImageTypeAkaiSample ? 1 : 0;
            call.requestedItem = &playing.navigation;
            call.autoStart = &playing.autoStart;
            call.playAllSamples = &playing.playAllSamples;
            call.playAllBanks = &playing.playAllBanks;
            call.autoEnabled = &playing.autoEnabled;
            call.loopWithCycles = &playing.loopWithCycles;
            call.state = &playing.player;
            call.barFlag = progress.show;
            call.progressLevel = level;
            int redraw = 0, shown = 0, s = 1;
            call.screenShown = &redraw;
            call.result = &itemResult;
            call.resultShown = &shown;
            call.status = &s;
            PortSettings settings = request.portSettings != nullptr ? *request.portSettings : PortSettings{};
            current = PlayAudioItem(ctx, current, depth, settings, &request.audioDeviceText, *audio, call);
            if (shown == 1) itemShown = 1;
            state = s;
            if (s == 1) {
              playing.navigationStep = playing.navigation - audio->itemPosition;
            } else {
              failedInPlayer = true;
              escInPlayer = s == 0;
              // An item that failed in the player is not offered again in this run.
              if (s == 2) entry.state = kPlayEntryNothingPlayable;
            }
          }
        }
      }

      // The error, and whether to go on.
      if ((state == 2 || state == 4) && itemResult.severity == 'F' && play) {
        int cleaned = 0;
        std::int64_t bytes = 0;
        (void)TrimAudioDiskCache(ctx, 0, playing.table, static_cast<int>(playing.table.size()), playing.items, &cleaned,
                                 &bytes); // the fatal screen ends the program
      }
      if ((state == 2 || state == 4) && !itemResult.ok() &&
          (itemResult.severity == 'F' || (request.autoSolveProblems == 0 && itemShown == 0))) {
        current = ShowResultScreen(ctx, itemResult, current, 0, depth);
        itemShown = 1;
      }
      if (play && state == 2 && preparedNow && entryIndex >= 0)
        playing.table[static_cast<std::size_t>(entryIndex)].state = kPlayEntryNothingPlayable;
      if (state == 4) state = 1;
      if (state != 1 && (stillToDo > 1 || series)) {
        if (state == 2 && request.autoSolveProblems == 1) {
          state = 1;
        } else {
          const int escape = Prefs().EscapeWithPendingRequests;
          if (escape == 2) {
            if (!escInPlayer) state = 1;
          } else if (escape == 1 && !escInPlayer) {
            EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
            const bool esc = state == 0;
            std::string first;
            if (!play)
              first = Format("%s while QORV was creating %s", esc ? "You have pressed ESC" : "An error has occurred",
                             sampleCount == 1 ? Format("%s %s file from", GetIndefiniteArticle(ctx, t.wav, 0).c_str(),
                                                       t.wav.c_str())
                                                    .c_str()
                                              : Format("%s files from", t.wav.c_str()).c_str());
            else if (failedInPlayer)
              first = esc ? "You have pressed ESC while QORV was playing" : "An error has occurred while QORV was playing";
            else
              first = esc ? "You have pressed ESC while QORV was preparing the audio play of"
                          : "An error has occurred while QORV was preparing the audio play of";
            const char* samplesWord =
                request.sampleCount >= 2 ? "selected samples" : request.sampleCount == 1 ? "selected sample" : "samples";
            SetScreenLine(*question, 1, first);
            SetScreenLine(*question, 2,
                          t.bankName.empty()
                              ? Format("the %s from %s%s %s%s", samplesWord, t.article.c_str(), t.family.c_str(),
                                       t.label.c_str(), t.fileWord.c_str())
                              : Format("the %s of %s bank %s from %s%s%s", samplesWord, t.family.c_str(),
                                       t.bankName.c_str(), t.article.c_str(), t.label.c_str(), t.fileWord.c_str()));
            // The texts without an extension field name the file whole.
            SetScreenLine(*question, 3, ShortenExtractFileName(ctx, t.location + t.extension, 79));
            SetScreenLine(*question, 4, play ? "Do you want to cancel the audio play of"
                                             : "Do you want to cancel the sample conversion of");
            SetScreenLine(*question, 5, series ? Format("any remaining %s%s ?", seriesLabel.c_str(), t.fileWord.c_str())
                                               : Format("the remaining selected items (still %d to go) ?", stillToDo - 1));
            ConfirmYesNo(ctx, question);
            state = question->key == 'D' ? 0 : 1;
            current = PopEventObject(ctx, question, depth);
            if (!play && progress.show == 1) AdvanceProgress(ctx, 1, level, 0, done);
          }
        }
        if (state == 1 && orderFlag == 1) {
          SetOverviewReturnRequest(ctx, -1);
          orderFlag = 0;
        }
      }
      if (preparedNow) {
        --stillToDo;
        ++rounds;
        if (!play && progress.show == 1) AdvanceProgress(ctx, 0, level, 0, done);
      }
    }

    // The next item.
    if (!play) {
      newItem = true;
      if (series) {
        ++diskNumber;
      } else {
        ++lineIndex;
        continue;
      }
    } else if (!series && playing.played == 0 &&
               (entryIndex < 0 || playing.table[static_cast<std::size_t>(entryIndex)].state == kPlayEntryNotPrepared)) {
      ++lineIndex;
      newItem = true;
      continue;
    } else {
      if (playing.played == 0 && !series) playing.navigationStep = 1;
      newItem = false;
      if (state != 1) break;
      if (playing.navigationStep == 0) continue; // the player asked for this item again
      if (series && diskNumber == static_cast<int>(playing.table.size()) && playing.navigationStep > 0)
        for (int i = 0; i < 20; ++i) {
          AudioPlayEntry entry;
          entry.itemNumber = static_cast<std::int32_t>(playing.table.size()) + 1;
          entry.hasTemporaryFiles = 1;
          playing.table.push_back(entry);
        }
      PlayEntryChoice choice;
      const ResultRecord sel = SelectAudioPlayEntry(ctx, playing.table, static_cast<int>(playing.table.size()),
                                                    itemNumber, itemCount + (series ? 1 : 0), playing.navigationStep,
                                                    &choice);
      if (!sel.ok()) {
        endResult = sel;
        state = 3;
        break;
      }
      if (choice.itemNumber == itemNumber && !series) playing.autoStart = 0;
      if (request.autoSolveProblems == 0 && (choice.outcome == 1 || choice.outcome == 2) && lastWarned == 0) {
        const bool named = !t.bankName.empty();
        const bool hardDisk = t.objectKind == 2 || t.objectKind == 4;
        EventObject* notice = PushEventObject(ctx, current, depth, kPromptScreenType);
        SetScreenLine(*notice, 1,
                      Format("You requested to play sample(s) %s one of %s selected%s", named ? "of" : "from",
                             choice.outcome == 2 ? "another" : choice.steps > 0 ? "the previous" : "the next",
                             named ? (choice.outcome == 1 ? " banks from" : " bank from") : ""));
        SetScreenLine(*notice, 2,
                      Format("%s%s%s%s, but none of them", named ? "the " : "", t.label.c_str(), t.fileWord.c_str(),
                             hardDisk ? "" : "(s)"));
        SetScreenLine(*notice, 3, "contain samples that can be played.");
        if (choice.outcome == 1) {
          SetScreenLine(*notice, 4, Format("So QORV has automatically selected the %s playable",
                                           choice.steps > 0 ? "next" : "previous"));
          std::string bankPart;
          if (named)
            bankPart = Format(t.objectKind == 3 || t.objectKind == 4 ? "bank on %s " : "bank in %s ",
                              GetIndefiniteArticle(ctx, t.label, 0).c_str());
          SetScreenLine(*notice, 5, Format("%s%s%s.", bankPart.c_str(), t.label.c_str(), t.fileWord.c_str()));
        }
        ShowWarningPrompt(ctx, notice);
        current = PopEventObject(ctx, notice, depth);
      }
      if (choice.outcome == 2) {
        state = 0;
        break;
      }
      playing.navigationStep = choice.steps;
      const int chosenState = playing.table[static_cast<std::size_t>(choice.index)].state;
      newItem = chosenState == kPlayEntryNotPrepared || chosenState == kPlayEntryCleaned;
      if (series) {
        diskNumber = choice.itemNumber;
      } else {
        std::size_t next = itemScreen->lines.size();
        for (std::size_t i = 0; i < itemScreen->lines.size(); ++i)
          if (itemScreen->lines[i].selected == 1 && itemScreen->lines[i].number == choice.itemNumber) next = i;
        if (next == itemScreen->lines.size()) {
          endResult = MakeResult(1892, 'F',
                                 Format("Inconsistency error. Selected item not found. Reasoncode is %d. QORV can not "
                                        "continue.",
                                        choice.itemNumber));
          state = 3;
          break;
        }
        lineIndex = next;
        continue;
      }
    }

    // Disk series: the next disk.
    if (series) {
      if (seriesScreen != nullptr && rounds > 1) {
        current = PopEventObject(ctx, seriesScreen, depth);
        seriesScreen = nullptr;
      }
      if (state != 1) break;
      const bool never = !play || (diskNumber - 1 < static_cast<int>(playing.table.size()) &&
                                   playing.table[static_cast<std::size_t>(diskNumber - 1)].state == kPlayEntryNotPrepared);
      const std::string prompt = Format(never ? "PLEASE INSERT THE NEXT %s OR PRESS ESCAPE" : "PLEASE INSERT THE %s OR PRESS ESCAPE",
                                        seriesLabel.c_str());
      int s = 1, recorded = 0;
      current = Flows().RunBankOverviewScreen(ctx, current, depth, -2, 0, 1, "-", prompt.c_str(), 11, &s, &recorded);
      if (orderFlag == 0) orderFlag = recorded;
      if (s != 1) {
        state = s == 0 ? 0 : 2;
        break;
      }
      seriesScreen = current;
      itemScreen = current;
      lineIndex = 0;
      newItem = true;
      if (never) {
        ++selectedTotal;
        ++itemCount;
        ++stillToDo;
      }
      if (play && playing.autoStartInitial == 1 && playing.playAllSamples == 1) playing.autoStart = 1;
      if (!play && progress.show == 1) {
        BeginProgressLevel(ctx, progress.heading, progress.line1, progress.line2, 1, level);
        ShowProgressLevel(ctx, level);
        BeginProgressStep(ctx, level, 0, 1, 1000);
      }
    }
  }

  // Finish.
  if (request.itemScreen != nullptr)
    for (ScreenLine& line : request.itemScreen->lines)
      if (line.selected == kLineHandled) line.selected = 1;
  if (play) {
    int cleaned = 0;
    std::int64_t bytes = 0;
    const ResultRecord trim = TrimAudioDiskCache(ctx, 0, playing.table, static_cast<int>(playing.table.size()),
                                                 playing.items, &cleaned, &bytes);
    if (!trim.ok() && (state == 0 || state == 1)) {
      state = 3;
      endResult = trim;
    }
  }
  if (state == 3) {
    state = 2;
    if (!endResult.ok()) current = ShowResultScreen(ctx, endResult, current, 0, depth);
  }
  request.sourcesProcessed = handled;
  request.selectedItemsProcessed = handledSelected;
  request.samplesProcessed = samplesTotal;
  request.selectedSamplesProcessed = filesTotal;
  request.selectedItems = selectedTotal;
  request.itemsToProcess = itemCount;
  request.samplesSelected = request.sampleCount;
  request.selectedSamples = selectedSamples;
  FreeAudioItemList(ctx, playing.items);
  FreeAudioIndexList(ctx, playing.index);
  if (finalState != nullptr) *finalState = state;
  if (listOrder != nullptr) *listOrder = orderFlag;
  return current;
}

} // namespace qorv
