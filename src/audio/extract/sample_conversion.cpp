#include "audio/extract/sample_conversion.h"

#include <algorithm>

#include "audio/extract/conversion_report.h"
#include "audio/extract/extract_texts.h"
#include "audio/player/device_caps.h"
#include "base/format.h"
#include "bank/sample_location.h"
#include "browse/sf2/sf2_extraction.h"
#include "catalogue/image_types.h"
#include "catalogue/sample_list_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "diskops/bank_samples_wav.h"
#include "files/conversion_report_name.h"
#include "files/file_ops.h"
#include "files/unique_names.h"
#include "internal/wav_resample.h"
#include "media/location_text.h"
#include "samplers/akai/akai_sample_wav.h"
#include "samplers/emu1/emu1_samples.h"
#include "samplers/emu3/emu3_sample_wav.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sf2/sf2_sample_wav.h"
#include "samplers/sp12/sp12_items.h"
#include "screen/event_object.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"

namespace qorv {

namespace {

// One sample of the working list, whatever its family.
struct ConversionSample {
  std::int32_t number = 0;
  std::int32_t ownStatus = 0;
  std::string name;
  std::int32_t rate = 0;
  std::int32_t channels = 1;
  std::int32_t sampleType = 1;
  std::int32_t link = -1;
  std::int32_t rom = 0;
  std::size_t index = 0; // in the family's working list
};

int ConversionDigits(std::int64_t value) {
  return static_cast<int>(Format("%lld", static_cast<long long>(value)).size());
}

bool IsConversionMark(const SampleConversionRequest& request, std::int32_t status) {
  return status == request.selectMarkA || status == request.selectMarkB;
}

std::string ConversionStepText(CallContext&, int count, const std::string& itemName) {
  const std::string head = Format(count == 1 ? "%d sample:" : "%d samples:", count);
  return head + CutText(itemName, static_cast<std::size_t>(std::max(260 - TextLength(head), 0)));
}

} // namespace

EventObject* ConvertSamplesToWav(CallContext& ctx, EventObject* current, int* depth, SampleConversionRequest& request,
                                 const SampleConversionProgress& progress, const SampleConversionOutputs& out) {
  int state = 1;
  if (out.shownA != nullptr) *out.shownA = 0;
  if (out.shownB != nullptr) *out.shownB = 0;
  if (out.state != nullptr) *out.state = 1;
  if (out.result != nullptr) *out.result = InitResultRecord();
  ResultRecord r = InitResultRecord();
  int resultShown = 0;
  const bool play = request.mode == 1;
  const bool disk = request.objectKind == 3 || request.objectKind == 4;
  FileNameRecord reportName;
  InitFileNameRecord(ctx, &reportName);

  // Item texts.
  std::string family, wav, label, locationName, shortLocation, bankLabel;
  int numberWidth = 1;
  int readKind = 0;
  SamplerTypeInfo info;
  if (request.temporaryFiles == nullptr || request.temporaryFiles->empty() || request.temporaryCount < 1) {
    state = 3;
  } else {
    r = GetImageTypeObjectKind(ctx, request.temporaryFiles->front().imageType, readKind);
    if (r.ok()) r = GetExtractSamplerName(ctx, request.samplerType, 0, 0, &family);
    if (r.ok()) r = GetExtractSamplerName(ctx, kSamplerWav, 0, 0, &wav);
    if (r.ok()) r = GetExtractKindLabel(ctx, request.imageType, &label);
    if (r.ok()) r = GetSamplerTypeInfo(ctx, request.samplerType, -1, &info);
    if (r.ok()) {
      const int most = std::max(std::min(info.MaxSamples, 999), request.preparedSampleCount);
      numberWidth = ConversionDigits(most + info.FirstSampleNumber - 1);
      const int banks = info.HardDiskBankSlots > 0 ? info.HardDiskBankSlots : 999;
      const int bankWidth = ConversionDigits(banks + info.FirstBankNumber - 1);
      if (request.bankNumber != -1 && (request.objectKind == 2 || request.objectKind == 4))
        bankLabel = Format("B%s ", FormatZeroPaddedNumber(ctx, request.bankNumber, bankWidth).c_str());
      locationName = DescribeExtractLocation(ctx, request.source, disk ? 1 : 0);
      shortLocation = disk ? locationName : ShortenExtractFileName(ctx, locationName, 79);
    }
    if (!r.ok()) state = 2;
  }
  const char* preposition = disk ? "on" : "in";
  const char* article = disk ? "the " : "";
  const char* fileWord = disk ? "" : " file";
  const char* mediumWord = disk ? "disk" : "file";

  // The source step.
  if (request.flow != nullptr && (state == 1 || state == 3)) {
    ProcessStep step = NewProcessStep(ctx);
    step.state = 1;
    step.imageType = request.imageType;
    step.mediumClass = request.objectKind;
    step.samplerType = request.samplerType;
    step.number = request.objectKind == 2 || request.objectKind == 4 ? request.bankNumber : -1;
    step.name = ConversionStepText(ctx, request.preparedSampleCount, request.itemName);
    if (request.coveredCount > 0 && request.coveredLocations != nullptr) {
      step.locations = *request.coveredLocations;
      step.locationCount = request.coveredCount;
    } else {
      step.locations.assign(1, request.source);
      step.locationCount = 1;
    }
    request.flow->step = step;
  }

  // The working lists.
  std::vector<BankSample> bankWork;
  std::vector<EiiiSample> eiiiWork;
  Sf2SampleList sf2Work;
  AkaiSampleList akaiWork;
  std::vector<ConversionSample> work;
  int toConvert = request.preparedConvertibleCount;
  std::int64_t totalLength = 0;
  const SampleListTraits& listed = SampleListTraitsOf(request.samplerType);
  const bool joinPairs = listed.list == SampleListRecord::kSf2Samples && request.stereoLinkMode == 1;
  if (state == 1) {
    switch (listed.list) {
    case SampleListRecord::kEiiiSamples:
      if (request.eiiiSamples != nullptr) eiiiWork = *request.eiiiSamples;
      totalLength = SumEiiiSamplePoints(ctx, 2, 0, eiiiWork);
      break;
    case SampleListRecord::kSf2Samples:
      if (request.sf2Samples != nullptr) sf2Work = *request.sf2Samples;
      if (joinPairs && request.loadedSf2Bank != nullptr) {
        Sf2SampleList joined;
        Sf2ExtractionListCounts counts;
        r = PrepareSf2ExtractionListFromBank(ctx, *request.loadedSf2Bank, sf2Work, joined, &counts);
        if (r.ok()) {
          sf2Work = std::move(joined);
          toConvert = counts.listedUsable;
        } else {
          state = 2;
        }
      }
      if (request.loadedSf2Bank != nullptr)
        totalLength = TotalSf2ExtractLength(joinPairs ? 1 : 0, request.loadedSf2Bank->samples, sf2Work);
      break;
    case SampleListRecord::kAkaiSamples:
      if (request.preparedAkaiSamples != nullptr) akaiWork = *request.preparedAkaiSamples;
      for (const AkaiSample& s : akaiWork) totalLength += s.length;
      break;
    case SampleListRecord::kBankSamples:
      if (listed.flaggedSamplesOnly) {
        int kept = 0, skipped = 0, valid = 0, invalid = 0;
        ResultRecord copied = InitResultRecord();
        if (request.bankSamples != nullptr)
          bankWork = CopySampleListByFlag(ctx, 2, *request.bankSamples, &kept, &copied, &skipped, &valid, &invalid);
        toConvert = valid;
      } else if (request.bankSamples != nullptr) {
        bankWork = *request.bankSamples;
      }
      totalLength = SumValidSampleLengths(ctx, bankWork);
      break;
    }
    for (std::size_t i = 0; i < bankWork.size(); ++i)
      work.push_back(
          {bankWork[i].number, bankWork[i].status,
           listed.showsBankSampleNames ? StripCharacter(ctx, bankWork[i].name, ' ', 1) : std::string(),
           bankWork[i].rate, 1, 1, -1, 0, i});
    for (std::size_t i = 0; i < eiiiWork.size(); ++i)
      work.push_back({eiiiWork[i].number, eiiiWork[i].status, StripCharacter(ctx, eiiiWork[i].name, ' ', 1),
                      eiiiWork[i].sampleRate,
                      std::max(1, eiiiWork[i].channelPresent[0] + eiiiWork[i].channelPresent[1]), 1, -1, 0, i});
    for (std::size_t i = 0; i < sf2Work.size(); ++i)
      work.push_back({sf2Work[i].number, sf2Work[i].status, StripCharacter(ctx, sf2Work[i].name, ' ', 1),
                      static_cast<std::int32_t>(sf2Work[i].rate), 1, sf2Work[i].sampleType, sf2Work[i].link, 0, i});
    for (std::size_t i = 0; i < akaiWork.size(); ++i)
      work.push_back({akaiWork[i].number, akaiWork[i].status, StripCharacter(ctx, akaiWork[i].name, ' ', 1),
                      akaiWork[i].rate, 1, 1, -1, 0, i});
    if (state == 1 && toConvert < 1) state = 4;
  }

  // Progress: a level of its own for floppies and long hard-disk items.
  int level = progress.level, step = progress.step + 1, share = progress.share;
  double drawn = 0;
  if (state == 1 && progress.shown == 1) {
    if (readKind == 3 || (readKind == 4 && totalLength > 300000)) {
      level = progress.level + 1;
      step = 0;
      share = 1000;
      if (play)
        BeginProgressLevel(ctx,
                           Format("PROCESSING ITEM %d/%d - PREPARING %s SAMPLES FOR BEING PLAYED", request.itemIndex,
                                  request.itemCount, UpperCaseCopy(family).c_str()),
                           Format("QORV is preparing the %s%s samples from the", request.hasSamples == 1 ? "selected " : "",
                                  family.c_str()),
                           Format("%s%s for being played. This can take a while...", label.c_str(), fileWord), 1, level);
      else
        BeginProgressLevel(ctx,
                           Format("PROCESSING ITEM %d/%d - CONVERTING %s SAMPLES TO %s FILES", request.itemIndex,
                                  request.itemCount, UpperCaseCopy(family).c_str(), UpperCaseCopy(wav).c_str()),
                           Format("QORV is converting the %s%s samples from the",
                                  request.hasSamples == 1 ? "selected " : "", family.c_str()),
                           Format("%s%s to %s files. This can take a while...", label.c_str(), fileWord, wav.c_str()),
                           1, level);
      ShowProgressLevel(ctx, level);
    }
    BeginProgressStep(ctx, level, step, 3.0 * toConvert, share);
  }

  // The sample items (the records of the request's list, ROM samples included).
  SampleItemList items;
  const std::optional<Sf2SampleList> noBank;
  if (state == 1 || state == 4) {
    if (state == 4) state = 3;
    const auto add = [&](std::int32_t number, std::int32_t own, const std::string& name, int romFlag, int type,
                         std::int32_t link) {
      SampleItem item = NewSampleItem(ctx);
      item.ordinal = static_cast<std::int32_t>(items.size());
      item.sampleNumber = number;
      item.name = name;
      if (romFlag == 1) {
        item.status = kSampleItemRom;
      } else if (!IsConversionMark(request, own)) {
        item.status = kSampleItemInvalid;
        item.reasonCode = own;
      } else if (joinPairs && (type == 2 || type == 3) && request.loadedSf2Bank != nullptr) {
        Sf2Sample partner;
        if (!FindSf2Sample(ctx, request.loadedSf2Bank->samples, link, partner).ok()) {
          item.status = kSampleItemPartnerMissing;
        } else if (partner.status != 99) {
          item.status = kSampleItemPartnerInvalid;
          item.reasonCode = partner.status;
        }
      }
      items.push_back(item);
    };
    switch (listed.list) {
    case SampleListRecord::kEiiiSamples:
      if (request.eiiiSamples != nullptr)
        for (const EiiiSample& s : *request.eiiiSamples) add(s.number, s.status, StripCharacter(ctx, s.name, ' ', 1), 0, 1, -1);
      break;
    case SampleListRecord::kSf2Samples:
      if (request.sf2Samples != nullptr)
        for (const Sf2Sample& s : *request.sf2Samples)
          add(s.number, s.status, StripCharacter(ctx, s.name, ' ', 1), 0, s.sampleType, s.link);
      break;
    case SampleListRecord::kAkaiSamples:
      if (request.preparedAkaiSamples != nullptr)
        for (const AkaiSample& s : *request.preparedAkaiSamples)
          add(s.number, s.status, StripCharacter(ctx, s.name, ' ', 1), 0, 1, -1);
      break;
    case SampleListRecord::kBankSamples:
      if (request.bankSamples != nullptr)
        for (const BankSample& s : *request.bankSamples)
          add(s.number, s.status, listed.showsBankSampleNames ? StripCharacter(ctx, s.name, ' ', 1) : std::string(),
              listed.marksRomSamples ? (s.romFlag == 1 ? 1 : 0) : 0, 1, -1);
      break;
    }
  }

  // Every valid sample.
  int showErrors = request.autoSolveProblems == 0 ? 1 : 0;
  int remaining = toConvert;
  std::size_t readIndex = 0;
  int targetStepMade = 0;
  std::vector<InternalSample> settingsList;
  for (std::size_t w = 0; w < work.size() && state == 1; ++w) {
    const ConversionSample& sample = work[w];
    const LocationRecord readFrom =
        request.temporaryFiles != nullptr && readIndex < request.temporaryFiles->size()
            ? (*request.temporaryFiles)[readIndex]
            : request.source;
    if (request.temporaryFiles != nullptr && request.temporaryFiles->size() > 1) ++readIndex;
    if (!IsConversionMark(request, sample.ownStatus)) continue;
    ResultRecord sampleResult = InitResultRecord();
    std::int32_t partnerNumber = -1;
    std::string partnerName;
    --remaining;
    const double endAmount = drawn + 3;
    const std::string number = FormatZeroPaddedNumber(ctx, sample.number, numberWidth);
    const std::string identification =
        request.samplerType == kSamplerAkai ? Format("[%s]", number.c_str()) : Format("S%s", number.c_str());
    std::int32_t rate = sample.rate, channels = sample.channels;
    if (joinPairs && (sample.sampleType == 2 || sample.sampleType == 3)) {
      Sf2Sample partner;
      int reason = 0;
      if (request.loadedSf2Bank == nullptr || !FindSf2Sample(ctx, request.loadedSf2Bank->samples, sample.link, partner).ok())
        reason = 1;
      else if (partner.status != 99)
        reason = 2;
      if (reason != 0) {
        sampleResult = MakeResult(1634, 'F',
                                  Format("Inconsistency error. Linked stereo sample of sample %d %s %s %s%s %s is "
                                         "missing or invalid. Reason code %d. QORV can not continue.",
                                         sample.number, preposition, family.c_str(), label.c_str(), fileWord,
                                         locationName.c_str(), reason));
        state = 2;
      } else {
        // Only two sides that make a stereo pair are written as one file; any
        // other partner stays a sample of its own.
        Sf2Sample self;
        int kind = 0;
        if (FindSf2Sample(ctx, request.loadedSf2Bank->samples, sample.number, self).ok())
          (void)CheckSf2StereoPair(ctx, self, partner, &kind); // always succeeds
        if (kind == 2) {
          partnerNumber = partner.number;
          partnerName = StripCharacter(ctx, partner.name, ' ', 1);
          channels = 2;
        }
      }
    }

    // The target name.
    FileNameRecord target = request.targetName;
    if (state == 1 && (request.prefixMode == 0 || target.numberPending == 1)) {
      target.numberPending = 0;
      target.numberLength = 0;
      int fits = 0;
      sampleResult = SetFileNamePart(ctx, "", kNamePartSuffix, &target, &fits);
      std::size_t part = 0;
      bool found = false;
      if (sampleResult.ok() && request.namePartNumbers != nullptr && request.nameParts != nullptr) {
        for (; part < request.namePartNumbers->size(); ++part)
          if ((*request.namePartNumbers)[part] == sample.number) {
            found = true;
            break;
          }
      }
      if (sampleResult.ok() && !found) {
        sampleResult = MakeResult(1633, 'F',
                                  Format("Inconsistency error. %s file name can not be generated because information "
                                         "is missing for sample %d %s %s %s%s %s. QORV can not continue.",
                                         wav.c_str(), sample.number, preposition, family.c_str(), label.c_str(),
                                         fileWord, locationName.c_str()));
      } else if (sampleResult.ok()) {
        const std::string base = request.prefixMode == 1 ? target.baseName + (*request.nameParts)[part]
                                                         : (*request.nameParts)[part];
        sampleResult = SetFileNamePart(ctx, base, kNamePartBase, &target, &fits);
      }
      if (!sampleResult.ok()) state = 2;
    }
    WavFileRecord targetWav = NewWavRecord(ctx);
    targetWav.id = sample.number;
    targetWav.name = target.location.name;
    targetWav.path = target.location.fullPath;
    targetWav.status = 1;
    WavFileRecord writerWav = targetWav;

    // Play: the format the device takes.
    bool formatChanges = false;
    if (state == 1 && play && request.audioDevice != nullptr) {
      AudioIndexList emptyIndex;
      AudioIndexList& index = request.audioIndex != nullptr ? *request.audioIndex : emptyIndex;
      const AudioIndexNode* node = FindAudioIndexNode(ctx, index, rate, channels);
      PreparedAudioFormat prepared;
      AudioItemRequest askFor;
      askFor.known = node != nullptr ? 1 : 0;
      askFor.rate = node != nullptr ? node->outputRate : rate;
      askFor.channels = node != nullptr ? node->outputChannels : channels;
      if (node != nullptr) {
        prepared.rateChanged = node->rateChanged;
        prepared.channelsChanged = node->channelsChanged;
      }
      sampleResult = PrepareAudioItem(ctx, *request.audioDevice, targetWav, askFor, &prepared);
      if (!sampleResult.ok()) {
        state = 2;
      } else {
        if (node == nullptr)
          (void)StoreAudioIndexNode(ctx, index, rate, channels, prepared.rateChanged, prepared.channelsChanged,
                                    prepared.outputRate, prepared.outputChannels);
        formatChanges = prepared.rateChanged == 1 || prepared.channelsChanged == 1;
        writerWav = prepared.prepared;
        writerWav.id = prepared.prepared.id + 1;
        targetWav.channels = prepared.outputChannels;
        targetWav.sampleRate = prepared.outputRate;
      }
    }

    // The family's writer.
    SampleInfo settings;
    (void)InitSampleInfo(ctx, sample.number, &settings); // always succeeds
    SampleInfo* settingsOut = play ? &settings : nullptr;
    int kind = 0;
    const int marks = progress.shown == 1 ? CountProgressCells(ctx, level, step, endAmount - 1) : 0;
    if (state == 1) {
      switch (request.samplerType) {
      case kSamplerEmaxI: case kSamplerEmaxII: case kSamplerEmulatorII: case kSamplerSp12:
        sampleResult = WriteBankSamplesAsWav(ctx, request.loadedBank, bankWork[sample.index], 1, request.mode,
                                             writerWav, settingsOut, &kind, marks, progress.position,
                                             progress.shown, level, step);
        break;
      case kSamplerEmulatorIII: case kSamplerEmulatorIIIX: case kSamplerEsi:
        if (request.loadedEiiiBank == nullptr)
          sampleResult = MakeResult(1732, 'F', "Bank information is missing. Samples can not be processed. QORV can not continue.");
        else
          sampleResult = WriteEmuIIISampleToWav(ctx, *request.loadedEiiiBank, eiiiWork[sample.index], request.mode,
                                                writerWav, settingsOut, &kind, marks, progress.position,
                                                progress.shown, level, step);
        break;
      case kSamplerSoundFont: {
        if (request.loadedSf2Bank == nullptr) {
          sampleResult = MakeResult(1732, 'F', "Bank information is missing. Samples can not be processed. QORV can not continue.");
          break;
        }
        Sf2SampleExtraction extraction;
        extraction.zoneFlag = 1;
        extraction.loopFlag = request.mode;
        extraction.usage = request.sf2SampleTable;
        extraction.usageCount = request.sf2SampleTableSize;
        extraction.sortedRefs = request.sf2SampleRefs;
        extraction.sortedCount = request.sf2SampleRefCount;
        extraction.stereoFlag = request.stereoLinkMode;
        extraction.progressShare = marks;
        extraction.progressFlag = progress.shown;
        extraction.progressLevel = level;
        extraction.progressStep = step;
        int source = 0, outcome = 0;
        sampleResult = ExtractSf2SampleToWav(ctx, *request.loadedSf2Bank, sf2Work[sample.index], extraction, writerWav,
                                             settingsOut, &source, &outcome);
        break;
      }
      case kSamplerEmulatorI:
        if (request.loadedBank == nullptr)
          sampleResult = MakeResult(1732, 'F', "Bank information is missing. Samples can not be processed. QORV can not continue.");
        else
          sampleResult = ExtractEmuISampleToWav(ctx, *request.loadedBank, sample.number, request.mode, writerWav,
                                                settingsOut, &kind, request.amplification);
        break;
      case kSamplerAkai: {
        std::int32_t flag = 0;
        sampleResult = ExtractAkaiSampleAudio(ctx, request.mode, target.location, readFrom, request.mode, writerWav,
                                              settingsOut, &flag);
        kind = flag;
        break;
      }
      default: break;
      }
      if (!sampleResult.ok()) state = 2;
    }

    // Play: the written file at the device's format.
    if (play && formatChanges) {
      if (state == 1) {
        if (progress.shown == 1) AdvanceProgress(ctx, 0, level, step, endAmount - 1);
        sampleResult = PrepareWavForImport(ctx, writerWav, targetWav);
        if (!sampleResult.ok()) state = 2;
      }
      // The intermediate file never stays in Temp, whatever happened.
      (void)DeleteLocationFile(ctx, MakeLocationFromWavRecord(ctx, writerWav)); // a file left is no failure
    } else if (state == 1) {
      targetWav = writerWav;
      targetWav.id = sample.number;
    }
    if (play && state == 1) settingsList.push_back(settings);

    // The sample's record.
    int found = 0;
    const SampleItem* listed = FindSampleItem(ctx, 1, sample.number, items, &found);
    if (listed == nullptr && state != 2) {
      sampleResult = MakeResult(1635, 'F',
                                Format("Inconsistency error. Report for sample-to-%s conversion of sample %d %s %s "
                                       "%s%s %s can not be generated. QORV can not continue.",
                                       wav.c_str(), sample.number, preposition, family.c_str(), label.c_str(),
                                       fileWord, locationName.c_str()));
      state = 2;
    } else if (listed != nullptr) {
      SampleItem& item = items[static_cast<std::size_t>(listed - items.data())];
      item.partnerNumber = partnerNumber;
      item.partnerName = partnerName;
      item.wav = targetWav;
      item.loopsConverted = 0;
      item.sampleKind = kind;
      if (partnerNumber != -1) {
        int partnerFound = 0;
        const SampleItem* other = FindSampleItem(ctx, 1, partnerNumber, items, &partnerFound);
        if (other != nullptr) {
          SampleItem& held = items[static_cast<std::size_t>(other - items.data())];
          held.status = kSampleItemRetrieved;
          held.heldByOrdinal = item.ordinal;
        }
      }
      item.result = sampleResult;
      if (state == 2) {
        item.status = kSampleItemFailed;
      } else {
        item.status = kSampleItemConverted;
        if (targetWav.loopsKept > 0) item.loopsConverted = 1;
      }
    }
    r = sampleResult;

    // The target step.
    if (state == 1 && request.flow != nullptr) {
      if (targetStepMade == 0) {
        ProcessStep targetStep = NewProcessStep(ctx);
        targetStep.state = 1;
        targetStep.imageType = kWavImageType;
        int wavKind = 0;
        (void)GetImageTypeObjectKind(ctx, kWavImageType, wavKind); // the WAV type is always known
        targetStep.mediumClass = wavKind;
        targetStep.samplerType = -1;
        targetStep.number = -1;
        targetStep.name = request.prefixMode == 1 ? request.targetName.baseName : std::string();
        request.flow->steps.assign(1, targetStep);
        targetStepMade = 1;
      }
      ProcessStep& targetStep = request.flow->steps.front();
      targetStep.locations.push_back(target.location);
      targetStep.locationCount = static_cast<std::int32_t>(targetStep.locations.size());
    }

    // The error, shown once until processing goes on after a question.
    if (state == 2 && (sampleResult.severity == 'F' || showErrors == 1)) {
      current = ShowResultScreen(ctx, sampleResult, current, 0, depth);
      resultShown = 1;
      showErrors = 0;
    }
    if (progress.shown == 1) AdvanceProgress(ctx, 0, level, step, endAmount);
    drawn = endAmount;

    // Going on after a failure.
    if (state != 1 && remaining > 0) {
      if (request.autoSolveProblems == 1) {
        state = 1;
      } else {
        const int escape = Prefs().EscapeWithPendingRequests;
        if (escape == 2) {
          state = 1;
        } else if (escape == 1) {
          EventObject* question = PushEventObject(ctx, current, depth, kPromptScreenType);
          int n = 0;
          SetScreenLine(*question, ++n, "An error has occurred");
          if (play)
            SetScreenLine(*question, ++n,
                          sample.name.empty()
                              ? Format("while preparing the audio play of sample %s", identification.c_str())
                              : Format("while preparing the audio play of sample %s %s", identification.c_str(),
                                       sample.name.c_str()));
          else
            SetScreenLine(*question, ++n,
                          sample.name.empty() ? Format("while creating a %s file from sample %s", wav.c_str(),
                                                       identification.c_str())
                                              : Format("while creating a %s file from sample %s %s", wav.c_str(),
                                                       identification.c_str(), sample.name.c_str()));
          std::string where;
          if (!request.itemName.empty()) {
            const std::string without = Format("of %s bank %s %s %s %s%s", family.c_str(), bankLabel.c_str(),
                                               preposition, article, label.c_str(), fileWord);
            where = Format("of %s bank %s%s %s %s%s%s", family.c_str(), bankLabel.c_str(),
                           FitTextToWidth(ctx, request.itemName, 77 - TextLength(without), 1, 0).c_str(), preposition,
                           article, label.c_str(), fileWord);
          } else {
            where = Format("%s %s %s%s%s", preposition, family.c_str(), article, label.c_str(), fileWord);
          }
          if (TextLength(where) + 1 + TextLength(shortLocation) <= 79) {
            SetScreenLine(*question, ++n, Format("%s %s", where.c_str(), shortLocation.c_str()));
          } else {
            SetScreenLine(*question, ++n, where);
            SetScreenLine(*question, ++n, shortLocation);
          }
          SetScreenLine(*question, ++n,
                        play ? std::string("Do you want to cancel the audio play preparation of")
                             : Format("Do you want to cancel the sample-to-%s conversion of", wav.c_str()));
          SetScreenLine(*question, ++n,
                        Format("the remaining selected samples %s the current %s (still %d to go) ?", preposition,
                               mediumWord, remaining));
          AskYesNo(ctx, question,
                   Format("PROCESSING SAMPLES OF ITEM %d/%d - PLEASE CONFIRM", request.itemIndex, request.itemCount));
          state = question->key == 'D' ? 0 : 1;
          current = PopEventObject(ctx, question, depth);
          if (progress.shown == 1) AdvanceProgress(ctx, 1, level, step, drawn);
        }
      }
      if (state == 1 && request.autoSolveProblems == 0) showErrors = 1;
    }
  }

  // Closing.
  int reportWritten = 0;
  EventObject* reportScreen = nullptr;
  int reportDepth = 0;
  bool reportCounts = false;
  if (!items.empty()) {
    for (SampleItem& item : items)
      if (item.status == kSampleItemPending)
        item.status = request.autoSolveProblems == 1 ? kSampleItemCancelledAuto : kSampleItemCancelled;
    for (const SampleItem& item : items) {
      if (item.status == kSampleItemConverted) {
        request.convertedCount += item.partnerNumber != -1 ? 2 : 1;
        if (item.partnerNumber != -1) ++request.stereoFileCount;
        ++request.fileCount;
      } else if (item.status == kSampleItemRetrieved && item.heldByOrdinal >= 0 &&
                 static_cast<std::size_t>(item.heldByOrdinal) < items.size() &&
                 items[static_cast<std::size_t>(item.heldByOrdinal)].status == kSampleItemConverted) {
        ++request.retrievedCount;
      }
    }
    int writeFile = 0;
    if (request.individualReport == 1) {
      std::string tag;
      if (!disk) {
        DetailTextRecord text;
        DescribeLocationWithArticle(ctx, 0, 1, request.source, &text);
        tag = text.shortName;
      } else {
        DetailTextRecord text;
        DescribeLocationWithArticle(ctx, 0, 1, request.source, &text);
        const std::string drive = Format("DiskDrive%s", text.shortName.c_str());
        const std::string& name = !request.itemName.empty() ? request.itemName : request.volumeName;
        tag = drive + (name.empty() ? std::string()
                                    : CutText(Format("_%s", name.c_str()),
                                              static_cast<std::size_t>(std::max(260 - TextLength(drive), 0))));
      }
      if (MakeConversionReportName(ctx, request.samplerType, -1, tag, &reportName).ok()) writeFile = 1;
    }
    reportScreen = PushEventObject(ctx, nullptr, &reportDepth, 113);
    const ResultRecord reported =
        WriteSampleConversionReport(ctx, request.samplerType, request.hasSamples, request.itemName, writeFile,
                                    request.mode, reportName, items, reportScreen, &reportWritten);
    if (!reported.ok()) {
      if (state != 2 || r.ok()) r = reported;
      state = 2;
      reportWritten = 0;
    } else {
      reportCounts = reportScreen->lineCount > 0;
    }
  }

  // The flow.
  if (request.flow != nullptr) {
    FlowRunState& run = request.flow->runState;
    if (state == 1 || state == 3) {
      run.state = 1;
      run.index = 1;
      run.result = InitResultRecord();
    } else {
      run.state = 0;
      run.index = state;
      run.result = r;
    }
    run.counter = request.autoSolveProblems == 1 ? 0 : 1;
    run.trailing = reportWritten;
    run.reportName = reportName;
    if (reportCounts) request.flow->eventObject.CopyFrom(ctx, reportScreen);
    else request.flow->eventObject.reset();
  }
  if (state == 3) state = 1;

  // Outputs.
  request.sampleItems = items;
  request.internalSamples = settingsList;
  if (request.flow != nullptr && request.flow->step)
    request.flow->step->name = ConversionStepText(
        ctx, request.preparedSampleCount + request.stereoFileCount - request.retrievedCount, request.itemName);
  if (state == 2 && resultShown == 0 && (r.severity == 'F' || request.autoSolveProblems == 0) && !r.ok()) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    resultShown = 1;
  }
  if (resultShown == 1) {
    if (out.shownA != nullptr) *out.shownA = 1;
    if (out.shownB != nullptr) *out.shownB = 1;
  }
  if (out.state != nullptr) *out.state = state;
  if (out.result != nullptr) *out.result = state == 1 ? InitResultRecord() : r;
  if (reportScreen != nullptr) (void)PopEventObject(ctx, reportScreen, &reportDepth);
  return current;
}

} // namespace qorv
