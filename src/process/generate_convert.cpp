#include "process/generate_convert.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "base/format.h"
#include "base/progress_sink.h"
#include "base/service_registry.h"
#include "catalogue/conversion_catalogue.h"
#include "catalogue/conversion_source_traits.h"
#include "catalogue/labels.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "internal/bank_validation.h"
#include "internal/sample_wav_lists.h"
#include "internal/target_validation.h"
#include "process/source_bank_ops.h"
#include "records/sampler_family.h"
#include "screen/console_writer.h"
#include "wav/wav_output.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

// The temporary files of a generated bank.
void DeleteGeneratedWavFiles(CallContext& ctx, WavRecordList& list) {
  for (WavFileRecord& w : list) w.id = -1;
  // Files that stay behind in Temp are no failure of the step.
  (void)DeleteTemporaryWavFiles(ctx, list);
}

// A bank under construction is copied and checked against the target;
// its samples are listed in the WAV files it already has.
ResultRecord CopyConstructionBank(CallContext& ctx, const GenerationRequest& request, const ProgressPart& progress,
                                  std::unique_ptr<InternalBank>& bank, WavRecordList& wavs, std::int32_t* count) {
  const int progressAmount = progress.progressShare, progressOn = progress.progressOn;
  const int progressLevel = progress.progressLevel, progressStep = progress.progressStep;
  bank = CloneInternalBank(ctx, request.sourceInternalBank);
  if (!bank) return MakeResult(kBankInvalidForConversion);
  int usable = 0;
  ValidationIssue reason;
  ResultRecord r = ValidateBankForTarget(ctx, 1, 1, 1, *bank,
                                         {.samplerType = request.targetSamplerType,
                                          .subtype = request.memoryVariant,
                                          .minRate = request.lowerRate,
                                          .contentFlag = request.stereoMode,
                                          .sp12Setting = request.constructionOption},
                                         &usable, &reason);
  if (!r.ok()) return r;
  if (usable == 1) {
    r = BuildSampleWavList(ctx, 1, 1, *bank, wavs, count);
  } else {
    std::string upper;
    int ok = 0;
    GetSamplerTypeNameUpper(ctx, request.targetSamplerType, 0, &upper, &ok);
    std::string typeText, article = "a";
    if (ok && !upper.empty()) {
      typeText = upper + " ";
      article = GetIndefiniteArticle(ctx, upper, 0);
    }
    std::string origin, kind;
    if (GetConstructionFileTypeName(ctx, request.constructionSubtype, 1, 2, 1, 1, &kind).ok() && !kind.empty())
      origin = Format(" from the selected %s", kind.c_str());
    r = MakeResult(reason.code, 'E',
                   Format("QORV can not generate %s %sbank%s. %s. Reasoncode 1581.", article.c_str(),
                          typeText.c_str(), origin.c_str(), reason.text.c_str()));
  }
  if (progressOn != 0) {
    BeginProgressStep(ctx, progressLevel, progressStep + 1, progressAmount, progressAmount);
    AdvanceProgress(ctx, 0, progressLevel, progressStep + 1, progressAmount);
  }
  return r;
}

} // namespace

ResultRecord GetGenerationWeight(CallContext&, const GenerationRequest& request, int* weight) {
  const ConversionSourceTraits& source = ConversionSourceTraitsOf(request.sourceSamplerType);
  int w = 0;
  const ResultRecord r = SourceBankOpsOf(source.record).generationWeight(request, source, &w);
  if (!r.ok()) return r;
  if (weight != nullptr) *weight = w;
  return InitResultRecord();
}

ResultRecord GenerateTargetBank(CallContext& ctx, GenerationRequest& request, const ProgressPart& progress) {
  request.internalBank.reset();
  FreeWavRecordList(ctx, request.wavFiles);
  request.wavCount = 0;

  LocationRecord location;
  InitLocation(ctx, &location);
  if (request.itemLocation != nullptr) location = *request.itemLocation;
  std::unique_ptr<InternalBank> bank = std::make_unique<InternalBank>();
  ResultRecord r = InitBankHeader(ctx, 0, bank.get());
  WavRecordList wavs{NewWavRecord(ctx)};
  std::int32_t count = 0;

  const SamplerType type = request.sourceSamplerType;
  const SourceBankRecord record = ConversionSourceTraitsOf(type).record;
  const SamplerFamily* family = FamilyOf(ctx, type);
  if (r.ok() && record == SourceBankRecord::kInternalBank) {
    r = CopyConstructionBank(ctx, request, progress, bank, wavs, &count);
  } else if (r.ok() && family != nullptr && family->translateToInternal != nullptr) {
    // The source in the record the type's banks come in.
    FamilySourceTranslation source;
    if (record == SourceBankRecord::kBankRecord) source.bank = request.sourceBank;
    if (record == SourceBankRecord::kEiiiBank) source.eiiiBank = request.sourceEiiiBank;
    if (record == SourceBankRecord::kSf2Bank) source.sf2Bank = request.sourceSf2Bank;
    source.location = location;
    source.targetSamplerType = request.targetSamplerType;
    source.sf2Option = request.sf2Option;
    source.eiKindChange = request.eiKindChange;
    source.progress = progress;
    if (source.bank == nullptr && source.eiiiBank == nullptr && source.sf2Bank == nullptr)
      r = MakeResult(kBankInvalidForConversion);
    else
      r = family->translateToInternal(ctx, source, *bank, wavs, &count);
  } else if (r.ok()) {
    // Without a translator the bank would stay empty and still be
    // reported as converted.
    r = MissingFamilySlot(family, type, "translateToInternal");
  }
  if (!r.ok()) {
    // The translators delete what they wrote on a failure; the list goes.
    FreeWavRecordList(ctx, wavs);
    return r;
  }
  if (count == 0) wavs.clear();
  request.wavCount = count;
  request.internalBank = std::move(bank);
  request.wavFiles = std::move(wavs);
  return r;
}

const GenerateConvertCalls& GenerateConvertCallsOf(const CallContext& ctx) {
  static const GenerateConvertCalls real{};
  const GenerateConvertCalls* calls = FindService<GenerateConvertCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

ResultRecord GenerateAndConvertBank(CallContext& ctx, ConversionRequest& request, const ProgressPart& progress) {
  const int progressStart = progress.progressStart, progressAmount = progress.progressShare;
  const int progressOn = progress.progressOn, progressLevel = progress.progressLevel;
  const int progressStep = progress.progressStep;
  const ConversionSettings& s = request.settings;
  const bool construction = s.sourceSamplerType == kSamplerConstruction;
  std::unique_ptr<GenerationRequest> generation = NewGenerationRequest(ctx);
  generation->sourceBank = request.sourceBank;
  generation->sourceEiiiBank = request.sourceEiiiBank;
  generation->sourceSf2Bank = request.sourceSf2Bank;
  generation->sourceInternalBank = request.sourceInternalBank;
  generation->itemLocation = request.itemLocation;
  generation->sourceSamplerType = s.sourceSamplerType;
  generation->constructionSubtype = s.constructionSubtype;
  generation->sf2Option = s.sf2Option;
  generation->targetSamplerType = s.targetSamplerType;
  generation->memoryVariant = s.memoryVariant;
  generation->lowerRate = s.lowerRate;
  generation->stereoMode = s.stereoMode;
  generation->constructionOption = s.constructionOption;
  generation->eiKindChange = s.eiKindChange;

  // The translation's WAV files are read back by the target's writing and
  // deleted below: they stay in memory. A bank under construction keeps its own.
  std::optional<HoldTemporaryWavFiles> holding;
  if (!construction) holding.emplace();
  int weight = 0;
  ResultRecord r = GetGenerationWeight(ctx, *generation, &weight);
  if (!r.ok()) {
    FreeGenerationRequest(ctx, generation);
    return r;
  }
  weight = static_cast<int>(static_cast<std::int64_t>(weight) * progressAmount / 1000);
  r = GenerateConvertCallsOf(ctx).Generate(ctx, *generation,
                                            {.progressOn = progressOn,
                                             .progressLevel = progressLevel,
                                             .progressStep = progressStep,
                                             .progressShare = weight,
                                             .progressStart = progressStart});
  // A translator's check that a source's content reaches refuses that
  // source, named, and the run goes on; the translators delete what they
  // wrote on a failure.
  if (r.severity == 'F')
    r = RefusedForContent(r, RefusedBankWords(request.itemLocation != nullptr ? request.itemLocation->name : ""));

  // ESC pressed while the source was translated stops the conversion
  // before anything of its target is written.
  if (r.ok() && TakeEscapeKey()) request.cancelled = 1;
  // The conversion fills the request's results itself; the generated bank is lent.
  if (r.ok() && request.cancelled == 0)
    r = ConvertToTargetSampler(ctx, construction ? 1 : 0, request, generation->internalBank.get(),
                               &generation->wavFiles,
                               {.progressOn = progressOn,
                                .progressLevel = progressLevel,
                                .progressStep = progressStep,
                                .progressShare = progressAmount - weight,
                                .progressStart = progressStart + weight});
  // The generated bank's WAV files are temporary; a bank under construction
  // keeps the files of its samples.
  if (!construction) DeleteGeneratedWavFiles(ctx, generation->wavFiles);
  FreeGenerationRequest(ctx, generation);
  return r;
}

} // namespace qorv
