/*
 * Turns the samples of one item into WAV files, or prepares them for being played when the
 * request's mode is 1. One converter object lives per call and goes through fixed steps: texts,
 * source step, working list, progress, report items, the loop over the samples, report, flow state
 * and outputs. The state member steers this path: a failed or cancelled state skips the work that
 * is left, while the closing steps still run, so that results and counts reach the caller. Two
 * lists run side by side, the working list of what to write and the items of what to report, and
 * the sample number ties them together.
 */
#include "audio/extract/sample_conversion.h"

#include <algorithm>

#include "audio/extract/conversion_report.h"
#include "audio/extract/extract_texts.h"
#include "audio/extract/extraction_traits.h"
#include "audio/player/device_caps.h"
#include "base/format.h"
#include "bank/sample_location.h"
#include "browse/sf2/sf2_extraction.h"
#include "catalogue/image_types.h"
#include "catalogue/sample_list_traits.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/conversion_report_name.h"
#include "files/file_ops.h"
#include "files/unique_names.h"
#include "internal/wav_resample.h"
#include "media/location_text.h"
#include "records/sampler_family.h"
#include "samplers/sf2/sf2_lookups.h"
#include "samplers/sp12/sp12_items.h"
#include "samplers/sp12/sp12_sounds.h"
#include "screen/console_writer.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "settings/preferences.h"
#include "wav/wav_records.h"

namespace qorv {

namespace {

// One sample of the working list, whatever its family.
struct ConversionSample {
  std::int32_t number = 0;
  // Compared with the request's two selection marks to decide whether the sample is converted;
  // another value makes the loop pass over it.
  std::int32_t ownStatus = 0;
  std::string name;
  std::int32_t rate = 0;
  std::int32_t channels = 1;
  std::int32_t sampleType = 1;
  // Stays -1 for the families without linked samples; only the SF2 list fills it, and only the
  // stereo partner check reads it.
  std::int32_t link = -1;
  std::int32_t rom = 0;
  std::size_t index = 0; // in the family's working list
};

// The width comes from the printed text, so 999 gives 3 and 1000 gives 4; a minus sign would count
// as a digit.
int ConversionDigits(std::int64_t value) {
  return static_cast<int>(Format("%lld", static_cast<long long>(value)).size());
}

bool IsConversionMark(const SampleConversionRequest& request, std::int32_t status) {
  return status == request.selectMarkA || status == request.selectMarkB;
}

// The name is cut so that the whole text keeps within 260 characters: "12 samples:" takes 11 and
// leaves 249. The lower bound of 0 matters because a negative rest would turn into a huge size in
// the cast.
std::string ConversionStepText(CallContext&, int count, const std::string& itemName) {
  const std::string head = Format(count == 1 ? "%d sample:" : "%d samples:", count);
  return head + CutText(itemName, static_cast<std::size_t>(std::max(260 - TextLength(head), 0)));
}

// Where the conversion of an item stands: cancelled, going on, failed;
// nothing to convert (which ends as going on), or the items to be listed
// before that. The caller gets the value as its state.
enum class ConversionState {
  // The numbers leave this class: for a cancelled or failed item RecordFlow stores 0 or 2 as the
  // run's index, so renumbering would change what the flow tells its readers.
  kCancelled = 0,
  kGoingOn = 1,
  kFailed = 2,
  kNothingToConvert = 3,
  // Lives only between FillWorkingLists and the item listing in Run: the samples must still be
  // reported, though none of them is converted.
  kListItemsOnly = 4,
};

// The conversion of one item's samples, step by step; what the steps share
// lives here for one call.
class SampleConverter {
public:
  // Members are initialised in the order of their declaration, not of this list: the words depend
  // on disk_ and joinPairs_ depends on listed_, so those must stay declared first. The request,
  // progress and outputs are held by reference and must outlive the object.
  SampleConverter(CallContext& ctx, EventObject* current, int* depth, SampleConversionRequest& request,
                  const ProgressPart& progress, const SampleConversionOutputs& out)
      : ctx_(ctx), current_(current), depth_(depth), request_(request), progress_(progress), out_(out),
        play_(request.mode == 1), disk_(request.objectKind == 3 || request.objectKind == 4),
        preposition_(disk_ ? "on" : "in"), article_(disk_ ? "the " : ""), fileWord_(disk_ ? "" : " file"),
        mediumWord_(disk_ ? "disk" : "file"), listed_(SampleListTraitsOf(request.samplerType)),
        joinPairs_(listed_.list == SampleListRecord::kSf2Samples && request.stereoLinkMode == 1),
        toConvert_(request.preparedConvertibleCount), level_(progress.progressLevel), step_(progress.progressStep + 1),
        share_(progress.progressShare), showErrors_(request.autoSolveProblems == 0 ? 1 : 0) {}

  EventObject* Run();

private:
  // What one sample's conversion carries from step to step.
  struct SampleRun {
    // Refers to an entry of work_, so that list must not grow or move while a sample is being
    // converted.
    const ConversionSample& sample;
    LocationRecord readFrom;
    ResultRecord result = InitResultRecord();
    std::int32_t partnerNumber = -1;
    std::string partnerName{};
    // The progress amount at which this sample is finished, 3 above the amount drawn before it.
    double endAmount = 0;
    std::string identification{};
    std::int32_t rate = 0, channels = 1;
    FileNameRecord target{};
    // The family's writer fills writerWav, while targetWav is what gets reported. They describe
    // different files only when playing needs a change of format between them.
    WavFileRecord targetWav{}, writerWav{};
    bool formatChanges = false;
    SampleInfo settings{};
    int kind = 0;
  };

  void ComposeItemTexts();
  void RecordSourceStep();
  void FillWorkingLists();
  void FillEiiiWork();
  void FillSf2Work();
  void FillAkaiWork();
  void FillBankWork();
  void BeginProgress();
  void AddSampleItem(std::int32_t number, std::int32_t own, const std::string& name, int romFlag, int type,
                     std::int32_t link);
  void ListSampleItems();
  void ListEiiiItems();
  void ListSf2Items();
  void ListAkaiItems();
  void ListBankItems();

  // What differs by the list the family's record keeps its samples in: the
  // working list filled from the request's list, and its items.
  struct SampleListOps {
    SampleListRecord list;
    void (SampleConverter::*fillWork)();
    void (SampleConverter::*listItems)();
  };
  // The fill and the listing both search this table by the family's list kind. A new kind needs a
  // row here, or its working list and its report items stay empty.
  static constexpr SampleListOps kSampleListOps[] = {
      {SampleListRecord::kEiiiSamples, &SampleConverter::FillEiiiWork, &SampleConverter::ListEiiiItems},
      {SampleListRecord::kSf2Samples, &SampleConverter::FillSf2Work, &SampleConverter::ListSf2Items},
      {SampleListRecord::kAkaiSamples, &SampleConverter::FillAkaiWork, &SampleConverter::ListAkaiItems},
      {SampleListRecord::kBankSamples, &SampleConverter::FillBankWork, &SampleConverter::ListBankItems},
  };
  void ConvertSample(const ConversionSample& sample, const LocationRecord& readFrom);
  void CheckStereoPartner(SampleRun& s);
  void NameTarget(SampleRun& s);
  void PrepareDeviceFormat(SampleRun& s);
  void WriteSample(SampleRun& s);
  void RecordSampleItem(SampleRun& s);
  void AddTargetLocation(const SampleRun& s);
  void AskAfterFailure(const SampleRun& s);
  void Close();
  void RecordFlow();
  EventObject* Finish();

  CallContext& ctx_;
  // Changes whenever a result screen or a question comes and goes; Finish hands the last value
  // back to the caller.
  EventObject* current_;
  int* depth_;
  SampleConversionRequest& request_;
  const ProgressPart& progress_;
  const SampleConversionOutputs& out_;
  ConversionState state_ = ConversionState::kGoingOn;
  // Holds the result of the latest step or sample, so a later success replaces an earlier failure
  // that processing went on from.
  ResultRecord r_ = InitResultRecord();
  // Set once a failure has been on screen, so that Finish does not show it a second time and can
  // tell the caller about it.
  int resultShown_ = 0;
  const bool play_;
  const bool disk_;
  FileNameRecord reportName_;

  // The item's texts.
  std::string family_, wav_, label_, locationName_, shortLocation_, bankLabel_;
  int numberWidth_ = 1;
  // Taken from the image type of the first temporary file, so it describes what is really read,
  // which can differ from the request's object kind.
  int readKind_ = 0;
  const char* preposition_;
  const char* article_;
  const char* fileWord_;
  const char* mediumWord_;

  // The working lists.
  std::vector<BankSample> bankWork_;
  // Of the four family lists only the one matching listed_ is filled. WriteSample relies on this
  // when it looks up a sample's record by index alone.
  std::vector<EiiiSample> eiiiWork_;
  Sf2SampleList sf2Work_;
  AkaiSampleList akaiWork_;
  std::vector<ConversionSample> work_;
  const SampleListTraits& listed_;
  const bool joinPairs_;
  // Starts as the request's count, but a fill step that builds its own list replaces it. The
  // progress total and the number of samples left are both based on it.
  int toConvert_;
  // Only used to decide whether a hard-disk item is long enough for a progress level of its own.
  std::int64_t totalLength_ = 0;

  // The progress, and what the samples make.
  int level_, step_, share_;
  double drawn_ = 0;
  // Complete before the first sample is converted, and in a fixed order: an item's ordinal is its
  // position here, and stereo partners point to each other through it.
  SampleItemList items_;
  int showErrors_;
  int remaining_ = 0;
  // Makes the samples left count as cancelled by the user even when problems are solved
  // automatically.
  bool escapePressed_ = false;
  int targetStepMade_ = 0;
  std::vector<InternalSample> settingsList_;

  // The item's report.
  int reportWritten_ = 0;
  // Kept on a stack of its own with its own depth, apart from the screens that the user sees. It
  // must live until RecordFlow has copied it.
  EventObject* reportScreen_ = nullptr;
  int reportDepth_ = 0;
  bool reportCounts_ = false;
};

// Returns the event object that is current at the end, which may not be the one passed in.
EventObject* SampleConverter::Run() {
  if (out_.shownA != nullptr) *out_.shownA = 0;
  if (out_.shownB != nullptr) *out_.shownB = 0;
  if (out_.state != nullptr) *out_.state = FlowOutcome::Done;
  if (out_.result != nullptr) *out_.result = InitResultRecord();
  // Done before any step can fail, because RecordFlow copies the report name even when no report
  // was made.
  InitFileNameRecord(ctx_, &reportName_);
  ComposeItemTexts();
  RecordSourceStep();
  if (state_ == ConversionState::kGoingOn) FillWorkingLists();
  if (state_ == ConversionState::kGoingOn && progress_.progressOn == 1) BeginProgress();
  if (state_ == ConversionState::kGoingOn || state_ == ConversionState::kListItemsOnly) {
    // The state is changed before the listing, so the items are created for the report while the
    // loop below, which needs the going-on state, never starts.
    if (state_ == ConversionState::kListItemsOnly) state_ = ConversionState::kNothingToConvert;
    ListSampleItems();
  }

  // Every valid sample.
  remaining_ = toConvert_;
  std::size_t readIndex = 0;
  for (std::size_t w = 0; w < work_.size() && state_ == ConversionState::kGoingOn; ++w) {
    const ConversionSample& sample = work_[w];
    // A single temporary file serves all samples. With several, each entry of the working list has
    // its own, in the same order, and an entry beyond them reads the request's source: with 3
    // files and 4 entries, the fourth reads the source.
    const LocationRecord readFrom =
        request_.temporaryFiles != nullptr && readIndex < request_.temporaryFiles->size()
            ? (*request_.temporaryFiles)[readIndex]
            : request_.source;
    // Advanced before the mark is tested, because samples that are not converted also use up their
    // file. Moved below the test, it would give the samples after a skipped one the wrong file.
    if (request_.temporaryFiles != nullptr && request_.temporaryFiles->size() > 1) ++readIndex;
    if (!IsConversionMark(request_, sample.ownStatus)) continue;
    ConvertSample(sample, readFrom);
    // ESC pressed while a sample was written stops the item before the
    // next one: the samples left are reported as cancelled by the user.
    if (state_ == ConversionState::kGoingOn && remaining_ > 0 && !play_ && TakeEscapeKey()) {
      // The key is asked for last in the condition, so it is not taken here during play, after a
      // failure or when no sample is left.
      state_ = ConversionState::kCancelled;
      escapePressed_ = true;
    }
  }

  // The report comes before the flow's state, because a failed report can still turn the item into
  // a failed one and the flow stores the report's outcome.
  Close();
  RecordFlow();
  // Finish treats a state other than going on or cancelled as failed, so an item with nothing to
  // convert would otherwise end as a failure.
  if (state_ == ConversionState::kNothingToConvert) state_ = ConversionState::kGoingOn;
  return Finish();
}

// The names and words that the item's texts use.
void SampleConverter::ComposeItemTexts() {
  SamplerTypeInfo info;
  // This also guards the access to the first file below. The item then ends well with empty texts,
  // no items and no report.
  if (request_.temporaryFiles == nullptr || request_.temporaryFiles->empty() || request_.temporaryCount < 1) {
    state_ = ConversionState::kNothingToConvert;
    return;
  }
  // Each step runs only when the one before succeeded, so r_ keeps the first failure.
  r_ = GetImageTypeObjectKind(ctx_, request_.temporaryFiles->front().imageType, readKind_);
  if (r_.ok()) r_ = GetExtractSamplerName(ctx_, request_.samplerType, 0, 0, &family_);
  if (r_.ok()) r_ = GetExtractSamplerName(ctx_, kSamplerWav, 0, 0, &wav_);
  if (r_.ok()) r_ = GetExtractKindLabel(ctx_, request_.imageType, &label_);
  if (r_.ok()) r_ = GetSamplerTypeInfo(ctx_, request_.samplerType, -1, &info);
  if (r_.ok()) {
    // The width fits the highest number that can occur. The sampler's maximum is capped at 999 but
    // never below the prepared count: a maximum of 2000, 1200 samples and a first number of 0 give
    // 1199 as the last number, so 4 digits.
    const int most = std::max(std::min(info.MaxSamples, 999), request_.preparedSampleCount);
    numberWidth_ = ConversionDigits(most + info.FirstSampleNumber - 1);
    // A sampler without hard-disk slots is given 999 banks. With 100 slots counted from 0 the last
    // bank is 99, so bank 7 becomes "B07 "; the space at the end belongs to the label, so that an
    // empty label leaves no gap.
    const int banks = info.HardDiskBankSlots > 0 ? info.HardDiskBankSlots : 999;
    const int bankWidth = ConversionDigits(banks + info.FirstBankNumber - 1);
    if (request_.bankNumber != -1 && (request_.objectKind == 2 || request_.objectKind == 4))
      bankLabel_ = Format("B%s ", FormatZeroPaddedNumber(ctx_, request_.bankNumber, bankWidth).c_str());
    locationName_ = DescribeExtractLocation(ctx_, request_.source, disk_ ? 1 : 0);
    // Only file names are shortened to one screen line of 79 characters; a disk's location is used
    // in full.
    shortLocation_ = disk_ ? locationName_ : ShortenExtractFileName(ctx_, locationName_, 79);
  }
  if (!r_.ok()) state_ = ConversionState::kFailed;
}

// The flow's step of the source, with the locations the item covers.
void SampleConverter::RecordSourceStep() {
  if (request_.flow == nullptr ||
      (state_ != ConversionState::kGoingOn && state_ != ConversionState::kNothingToConvert))
    return;
  ProcessStep sourceStep = NewProcessStep(ctx_);
  sourceStep.state = 1;
  sourceStep.imageType = request_.imageType;
  sourceStep.mediumClass = request_.objectKind;
  sourceStep.samplerType = request_.samplerType;
  sourceStep.number = request_.objectKind == 2 || request_.objectKind == 4 ? request_.bankNumber : -1;
  // A first version of the text: Finish writes it again once the stereo files are known.
  sourceStep.name = ConversionStepText(ctx_, request_.preparedSampleCount, request_.itemName);
  // An item spread over several locations lists them all; otherwise the source stands alone, so
  // the count is at least 1.
  if (request_.coveredCount > 0 && request_.coveredLocations != nullptr) {
    sourceStep.locations = *request_.coveredLocations;
    sourceStep.locationCount = request_.coveredCount;
  } else {
    sourceStep.locations.assign(1, request_.source);
    sourceStep.locationCount = 1;
  }
  request_.flow->step = sourceStep;
}

// The work is done on a copy, and the report items are later made from the request's list.
void SampleConverter::FillEiiiWork() {
  if (request_.eiiiSamples != nullptr) eiiiWork_ = *request_.eiiiSamples;
  totalLength_ = SumEiiiSamplePoints(ctx_, 2, 0, eiiiWork_);
}

void SampleConverter::FillSf2Work() {
  if (request_.sf2Samples != nullptr) sf2Work_ = *request_.sf2Samples;
  if (joinPairs_ && request_.loadedSf2Bank != nullptr) {
    Sf2SampleList joined;
    Sf2ExtractionListCounts counts;
    // With joining on, the list is built again from the whole bank, so its count of usable entries
    // must replace the request's. With the old count the progress and the number of samples to go
    // would not match the list.
    r_ = PrepareSf2ExtractionListFromBank(ctx_, *request_.loadedSf2Bank, sf2Work_, joined, &counts);
    if (r_.ok()) {
      sf2Work_ = std::move(joined);
      toConvert_ = counts.listedUsable;
    } else {
      state_ = ConversionState::kFailed;
    }
  }
  // Without a loaded bank the length stays 0, so a hard-disk item gets no progress level of its
  // own.
  if (request_.loadedSf2Bank != nullptr)
    totalLength_ = TotalSf2ExtractLength(joinPairs_ ? 1 : 0, request_.loadedSf2Bank->samples, sf2Work_);
}

void SampleConverter::FillAkaiWork() {
  if (request_.preparedAkaiSamples != nullptr) akaiWork_ = *request_.preparedAkaiSamples;
  totalLength_ = static_cast<std::int64_t>(SumValidAkaiSampleLengths(ctx_, akaiWork_));
}

void SampleConverter::FillBankWork() {
  // Where only flagged samples count, the copy drops the others and supplies the number of valid
  // ones. Without a list from the request that number is 0, and the item ends with nothing to
  // convert.
  if (listed_.flaggedSamplesOnly) {
    int kept = 0, skipped = 0, valid = 0, invalid = 0;
    ResultRecord copied = InitResultRecord();
    if (request_.bankSamples != nullptr)
      bankWork_ = CopySampleListByFlag(ctx_, 2, *request_.bankSamples, &kept, &copied, &skipped, &valid, &invalid);
    toConvert_ = valid;
  } else if (request_.bankSamples != nullptr) {
    bankWork_ = *request_.bankSamples;
  }
  totalLength_ = ExtractionTraitsOf(request_.samplerType).endHoldsLength ? SumSp12SampleLengths(ctx_, bankWork_)
                                                                          : SumValidSampleLengths(ctx_, bankWork_);
}

// The samples to convert in the list of the family's record, with their
// total length; nothing to convert ends the item well (state 4).
void SampleConverter::FillWorkingLists() {
  // After this the loops below bring the family's records into one common form. The lists of the
  // other families are empty, so their loops add nothing.
  for (const SampleListOps& ops : kSampleListOps)
    if (ops.list == listed_.list) (this->*ops.fillWork)();
  for (std::size_t i = 0; i < bankWork_.size(); ++i)
    work_.push_back(
        {bankWork_[i].number, bankWork_[i].status,
         listed_.showsBankSampleNames ? StripCharacter(ctx_, bankWork_[i].name, ' ', 1) : std::string(),
         bankWork_[i].rate, 1, 1, -1, 0, i});
  // The two presence flags are added up: both set give 2 channels, and a sample with neither still
  // counts as 1.
  for (std::size_t i = 0; i < eiiiWork_.size(); ++i)
    work_.push_back({eiiiWork_[i].number, eiiiWork_[i].status, StripCharacter(ctx_, eiiiWork_[i].name, ' ', 1),
                     eiiiWork_[i].sampleRate,
                     std::max(1, eiiiWork_[i].channelPresent[0] + eiiiWork_[i].channelPresent[1]), 1, -1, 0, i});
  // Each side of a stereo pair enters with 1 channel; CheckStereoPartner raises it to 2 when both
  // sides go into one file.
  for (std::size_t i = 0; i < sf2Work_.size(); ++i)
    work_.push_back({sf2Work_[i].number, sf2Work_[i].status, StripCharacter(ctx_, sf2Work_[i].name, ' ', 1),
                     static_cast<std::int32_t>(sf2Work_[i].rate), 1, sf2Work_[i].sampleType, sf2Work_[i].link, 0, i});
  for (std::size_t i = 0; i < akaiWork_.size(); ++i)
    work_.push_back({akaiWork_[i].number, akaiWork_[i].status, StripCharacter(ctx_, akaiWork_[i].name, ' ', 1),
                     akaiWork_[i].rate, 1, 1, -1, 0, i});
  // The state is tested first so that a failure from the fill step is not covered up by an empty
  // count.
  if (state_ == ConversionState::kGoingOn && toConvert_ < 1) state_ = ConversionState::kListItemsOnly;
}

// Progress: a level of its own for floppies and long hard-disk items.
void SampleConverter::BeginProgress() {
  // A hard-disk item of length 300000 stays in the caller's level, and one of 300001 gets its own.
  // A level of its own starts at step 0, while otherwise the step after the caller's is used.
  if (readKind_ == 3 || (readKind_ == 4 && totalLength_ > 300000)) {
    level_ = progress_.progressLevel + 1;
    step_ = 0;
    share_ = 1000;
    if (play_)
      BeginProgressLevel(ctx_,
                         Format("PROCESSING ITEM %d/%d - PREPARING %s SAMPLES FOR BEING PLAYED", request_.itemIndex,
                                request_.itemCount, UpperCaseCopy(family_).c_str()),
                         Format("QORV is preparing the %s%s samples from the",
                                request_.hasSamples == 1 ? "selected " : "", family_.c_str()),
                         Format("%s%s for being played. This can take a while...", label_.c_str(), fileWord_), 1,
                         level_);
    else
      BeginProgressLevel(ctx_,
                         Format("PROCESSING ITEM %d/%d - CONVERTING %s SAMPLES TO %s FILES", request_.itemIndex,
                                request_.itemCount, UpperCaseCopy(family_).c_str(), UpperCaseCopy(wav_).c_str()),
                         Format("QORV is converting the %s%s samples from the",
                                request_.hasSamples == 1 ? "selected " : "", family_.c_str()),
                         Format("%s%s to %s files. This can take a while...", label_.c_str(), fileWord_, wav_.c_str()),
                         1, level_);
    ShowProgressLevel(ctx_, level_);
  }
  // Every sample is worth 3 units, so 4 samples make 12. For the second one drawn_ is 3 and the
  // end is 6: writing may fill the bar up to 5, and the last unit is drawn when the sample is
  // finished.
  BeginProgressStep(ctx_, level_, step_, 3.0 * toConvert_, share_);
}

void SampleConverter::AddSampleItem(std::int32_t number, std::int32_t own, const std::string& name, int romFlag,
                                    int type, std::int32_t link) {
  SampleItem item = NewSampleItem(ctx_);
  // Equal to the item's position in the list. Close uses it as an index, so items must not be
  // sorted or removed later.
  item.ordinal = static_cast<std::int32_t>(items_.size());
  item.sampleNumber = number;
  item.name = name;
  if (romFlag == 1) {
    // The tests go from the strongest reason down: ROM first, then the sample's own status, then
    // its partner. An item that passes them all keeps the status it was created with.
    item.status = kSampleItemRom;
  } else if (!IsConversionMark(request_, own)) {
    item.status = kSampleItemInvalid;
    item.reasonCode = own;
  } else if (joinPairs_ && (type == 2 || type == 3) && request_.loadedSf2Bank != nullptr) {
    // The partner matters only when pairs are joined. It is looked up in the whole bank, not in
    // the request's list, because the other side need not have been requested.
    Sf2Sample partner;
    if (!FindSf2Sample(ctx_, request_.loadedSf2Bank->samples, link, partner).ok()) {
      item.status = kSampleItemPartnerMissing;
    } else if (partner.status != 99) {
      item.status = kSampleItemPartnerInvalid;
      item.reasonCode = partner.status;
    }
  }
  items_.push_back(item);
}

// The sample items: the records of the request's list, ROM samples included.
void SampleConverter::ListSampleItems() {
  // The items come from the request's lists and not from work_, so samples left out of the working
  // list still show up in the report.
  for (const SampleListOps& ops : kSampleListOps)
    if (ops.list == listed_.list) (this->*ops.listItems)();
}

void SampleConverter::ListEiiiItems() {
  if (request_.eiiiSamples != nullptr)
    for (const EiiiSample& s : *request_.eiiiSamples)
      AddSampleItem(s.number, s.status, StripCharacter(ctx_, s.name, ' ', 1), 0, 1, -1);
}

// The only listing that passes a type and a link, which AddSampleItem needs for checking the
// stereo partner.
void SampleConverter::ListSf2Items() {
  if (request_.sf2Samples != nullptr)
    for (const Sf2Sample& s : *request_.sf2Samples)
      AddSampleItem(s.number, s.status, StripCharacter(ctx_, s.name, ' ', 1), 0, s.sampleType, s.link);
}

void SampleConverter::ListAkaiItems() {
  if (request_.preparedAkaiSamples != nullptr)
    for (const AkaiSample& s : *request_.preparedAkaiSamples)
      AddSampleItem(s.number, s.status, StripCharacter(ctx_, s.name, ' ', 1), 0, 1, -1);
}

// The ROM flag counts only for families that mark ROM samples; for the others it is passed as 0
// whatever the record holds.
void SampleConverter::ListBankItems() {
  if (request_.bankSamples != nullptr)
    for (const BankSample& s : *request_.bankSamples)
      AddSampleItem(s.number, s.status,
                    listed_.showsBankSampleNames ? StripCharacter(ctx_, s.name, ' ', 1) : std::string(),
                    listed_.marksRomSamples ? (s.romFlag == 1 ? 1 : 0) : 0, 1, -1);
}

void SampleConverter::ConvertSample(const ConversionSample& sample, const LocationRecord& readFrom) {
  SampleRun s{.sample = sample, .readFrom = readFrom};
  // Counted down before anything can fail, so the question after an error names the samples still
  // to come without this one: with 5 samples and a failure in the second, 3 are left.
  --remaining_;
  s.endAmount = drawn_ + 3;
  const std::string number = FormatZeroPaddedNumber(ctx_, sample.number, numberWidth_);
  // With a width of 3, sample 7 is shown as "S007" or as "[007]", depending on the family.
  s.identification = ExtractionTraitsOf(request_.samplerType).ownSampleNumbers ? Format("S%s", number.c_str())
                                                                              : Format("[%s]", number.c_str());
  s.rate = sample.rate;
  s.channels = sample.channels;
  // Must come before the device format is prepared, because a joined pair has 2 channels and the
  // format is looked up by rate and channels.
  if (joinPairs_ && (sample.sampleType == 2 || sample.sampleType == 3)) CheckStereoPartner(s);
  // Called even after a failed partner check: it then only copies the request's name, so the
  // record built below still has a name and a path.
  NameTarget(s);
  s.targetWav = NewWavRecord(ctx_);
  s.targetWav.id = sample.number;
  s.targetWav.name = s.target.location.name;
  s.targetWav.path = s.target.location.fullPath;
  s.targetWav.status = 1;
  s.writerWav = s.targetWav;
  if (state_ == ConversionState::kGoingOn && play_ && request_.audioDevice != nullptr) PrepareDeviceFormat(s);
  WriteSample(s);

  // Play: the written file at the device's format.
  if (play_ && s.formatChanges) {
    if (state_ == ConversionState::kGoingOn) {
      if (progress_.progressOn == 1) AdvanceProgress(ctx_, 0, level_, step_, s.endAmount - 1);
      // Turns the file just written into the one the device can play. Only targetWav is kept
      // afterwards.
      s.result = PrepareWavForImport(ctx_, s.writerWav, s.targetWav);
      if (!s.result.ok()) state_ = ConversionState::kFailed;
    }
    // The intermediate file never stays in Temp, whatever happened.
    (void)DeleteLocationFile(ctx_, MakeLocationFromWavRecord(ctx_, s.writerWav)); // a file left is no failure
  } else if (state_ == ConversionState::kGoingOn) {
    // No change of format was needed, so the written file is the final one. The number is set
    // again because PrepareDeviceFormat gives the writer's record a different id.
    s.targetWav = s.writerWav;
    s.targetWav.id = sample.number;
  }
  if (play_ && state_ == ConversionState::kGoingOn) settingsList_.push_back(s.settings);

  // This step can fail as well and then replaces the sample's result, so r_ is set after it.
  RecordSampleItem(s);
  r_ = s.result;
  if (state_ == ConversionState::kGoingOn && request_.flow != nullptr) AddTargetLocation(s);

  // The error, shown once until processing goes on after a question.
  if (state_ == ConversionState::kFailed && (s.result.severity == 'F' || showErrors_ == 1)) {
    // A result of severity F is shown even when errors are switched off. The switch stays off
    // until AskAfterFailure lets processing go on.
    current_ = ShowResultScreen(ctx_, s.result, current_, 0, depth_);
    resultShown_ = 1;
    showErrors_ = 0;
  }
  // The bar moves to the sample's end even when the sample failed, so the next one starts from the
  // right amount.
  if (progress_.progressOn == 1) AdvanceProgress(ctx_, 0, level_, step_, s.endAmount);
  drawn_ = s.endAmount;
  // Nothing is asked when the last sample fails, so the item then ends as failed. A failure
  // further up can be turned back into going on, and the item can still end well.
  if (state_ != ConversionState::kGoingOn && remaining_ > 0) AskAfterFailure(s);
}

// A SoundFont sample joined with its linked side: only two sides that make
// a stereo pair are written as one file; any other partner stays a sample
// of its own.
void SampleConverter::CheckStereoPartner(SampleRun& s) {
  Sf2Sample partner;
  int reason = 0;
  if (request_.loadedSf2Bank == nullptr ||
      !FindSf2Sample(ctx_, request_.loadedSf2Bank->samples, s.sample.link, partner).ok())
    reason = 1;
  else if (partner.status != 99)
    reason = 2;
  // Reason 1 means no loaded bank or no such partner, reason 2 a partner that exists but whose
  // status is not 99.
  if (reason != 0) {
    s.result = MakeResult(1634, 'F',
                          Format("Inconsistency error. Linked stereo sample of sample %d %s %s %s%s %s is "
                                 "missing or invalid. Reason code %d. QORV can not continue.",
                                 s.sample.number, preposition_, family_.c_str(), label_.c_str(), fileWord_,
                                 locationName_.c_str(), reason));
    state_ = ConversionState::kFailed;
    return;
  }
  Sf2Sample self;
  int kind = 0;
  if (FindSf2Sample(ctx_, request_.loadedSf2Bank->samples, s.sample.number, self).ok())
    (void)CheckSf2StereoPair(ctx_, self, partner, &kind); // always succeeds
  // The partner's number is set only for a true pair. It tells RecordSampleItem that the file
  // holds two samples; otherwise it stays -1 and the sample is written with 1 channel.
  if (kind == 2) {
    s.partnerNumber = partner.number;
    s.partnerName = StripCharacter(ctx_, partner.name, ' ', 1);
    s.channels = 2;
  }
}

// The target name: the item's, or with one file per sample its name part.
void SampleConverter::NameTarget(SampleRun& s) {
  // Each sample starts again from the request's name, so nothing composed for one sample is
  // carried over to the next.
  s.target = request_.targetName;
  // A name of its own is composed only with prefix mode 0 or while a number is pending. In the
  // other cases the item's name is used as it is.
  if (state_ != ConversionState::kGoingOn || (request_.prefixMode != 0 && s.target.numberPending != 1)) return;
  // The number that made the prefix free stands in the suffix: it stays
  // with the prefix, or the files would take names already used.
  const std::string prefix = s.target.baseName + s.target.suffix;
  s.target.numberPending = 0;
  s.target.numberLength = 0;
  int fits = 0;
  // The suffix can be emptied only now that the prefix has taken it over.
  s.result = SetFileNamePart(ctx_, "", kNamePartSuffix, &s.target, &fits);
  std::size_t part = 0;
  bool found = false;
  // The two lists run in parallel: the position of the sample's number in the first is the
  // position of its name in the second, so they must have the same length.
  if (s.result.ok() && request_.namePartNumbers != nullptr && request_.nameParts != nullptr) {
    for (; part < request_.namePartNumbers->size(); ++part)
      if ((*request_.namePartNumbers)[part] == s.sample.number) {
        found = true;
        break;
      }
  }
  if (s.result.ok() && !found) {
    s.result = MakeResult(1633, 'F',
                          Format("Inconsistency error. %s file name can not be generated because information "
                                 "is missing for sample %d %s %s %s%s %s. QORV can not continue.",
                                 wav_.c_str(), s.sample.number, preposition_, family_.c_str(), label_.c_str(),
                                 fileWord_, locationName_.c_str()));
  } else if (s.result.ok()) {
    // With base "Piano", suffix "_2" and name part "C3", prefix mode 1 asks for "Piano_2C3" and
    // the other modes for "C3" alone.
    const std::string base = request_.prefixMode == 1 ? prefix + (*request_.nameParts)[part]
                                                      : (*request_.nameParts)[part];
    s.result = SetFileNamePart(ctx_, base, kNamePartBase, &s.target, &fits);
  }
  if (!s.result.ok()) state_ = ConversionState::kFailed;
}

// Play: the format the device takes, remembered per rate and channels.
void SampleConverter::PrepareDeviceFormat(SampleRun& s) {
  // Without a shared index the search finds nothing and what is stored below is lost on return, so
  // every sample is prepared as an unknown format.
  AudioIndexList emptyIndex;
  AudioIndexList& index = request_.audioIndex != nullptr ? *request_.audioIndex : emptyIndex;
  const AudioIndexNode* node = FindAudioIndexNode(ctx_, index, s.rate, s.channels);
  PreparedAudioFormat prepared;
  AudioItemRequest askFor;
  // A remembered format is passed on as known. After a first sample of 22050 Hz with 1 channel,
  // the next one with the same values finds its node and takes the output rate and channels from
  // there.
  askFor.known = node != nullptr ? 1 : 0;
  askFor.rate = node != nullptr ? node->outputRate : s.rate;
  askFor.channels = node != nullptr ? node->outputChannels : s.channels;
  if (node != nullptr) {
    // The change flags are copied from the node before the call, since formatChanges is read from
    // this record afterwards.
    prepared.rateChanged = node->rateChanged;
    prepared.channelsChanged = node->channelsChanged;
  }
  s.result = PrepareAudioItem(ctx_, *request_.audioDevice, s.targetWav, askFor, &prepared);
  if (!s.result.ok()) {
    state_ = ConversionState::kFailed;
    return;
  }
  if (node == nullptr)
    (void)StoreAudioIndexNode(ctx_, index, s.rate, s.channels, prepared.rateChanged, prepared.channelsChanged,
                              prepared.outputRate, prepared.outputChannels);
  s.formatChanges = prepared.rateChanged == 1 || prepared.channelsChanged == 1;
  s.writerWav = prepared.prepared;
  s.writerWav.id = prepared.prepared.id + 1;
  // The final file gets the device's format here; for a change of format this is what the
  // conversion in ConvertSample aims at.
  s.targetWav.channels = prepared.outputChannels;
  s.targetWav.sampleRate = prepared.outputRate;
}

// The family's writer, with the sample's settings for play.
void SampleConverter::WriteSample(SampleRun& s) {
  (void)InitSampleInfo(ctx_, s.sample.number, &s.settings); // always succeeds
  // Only play keeps the settings, so a plain conversion passes null to the writer.
  SampleInfo* settingsOut = play_ ? &s.settings : nullptr;
  // The writer may draw up to one unit before the sample's end; that unit is left for the steps
  // after the writing.
  const int marks = progress_.progressOn == 1 ? CountProgressCells(ctx_, level_, step_, s.endAmount - 1) : 0;
  if (state_ != ConversionState::kGoingOn) return;
  const SamplerFamily* writer = FamilyOf(ctx_, request_.samplerType);
  if (writer != nullptr && writer->writeSampleAsWav != nullptr) {
    FamilySampleWrite write;
    // The record only points into the request and the working lists, so it is valid for this one
    // call.
    write.request = &request_;
    write.sampleNumber = s.sample.number;
    // Only the working list of the family's record holds samples.
    if (s.sample.index < bankWork_.size()) write.bankSample = &bankWork_[s.sample.index];
    if (s.sample.index < eiiiWork_.size()) write.eiiiSample = &eiiiWork_[s.sample.index];
    if (s.sample.index < sf2Work_.size()) write.sf2Sample = &sf2Work_[s.sample.index];
    write.target = s.target.location;
    write.source = s.readFrom;
    write.progressShare = marks;
    write.progressPosition = progress_.progressStart;
    write.progressShown = progress_.progressOn;
    write.progressLevel = level_;
    write.progressStep = step_;
    s.result = writer->writeSampleAsWav(ctx_, write, s.writerWav, settingsOut, &s.kind);
  }
  // The failure is only noted in the state here; showing it and asking how to go on is left to
  // ConvertSample, after the item has been recorded.
  if (!s.result.ok()) state_ = ConversionState::kFailed;
}

// The sample's record, and its partner's when a stereo file holds both.
void SampleConverter::RecordSampleItem(SampleRun& s) {
  int found = 0;
  const SampleItem* own = FindSampleItem(ctx_, 1, s.sample.number, items_, &found);
  // A missing item becomes an error only when nothing has failed yet, so that an earlier and more
  // telling result is not replaced.
  if (own == nullptr && state_ != ConversionState::kFailed) {
    s.result = MakeResult(1635, 'F',
                          Format("Inconsistency error. Report for sample-to-%s conversion of sample %d %s %s "
                                 "%s%s %s can not be generated. QORV can not continue.",
                                 wav_.c_str(), s.sample.number, preposition_, family_.c_str(), label_.c_str(),
                                 fileWord_, locationName_.c_str()));
    state_ = ConversionState::kFailed;
    return;
  }
  if (own == nullptr) return;
  // The search returns a read-only pointer into items_. Its distance from the start gives the
  // index for changing the item, so the list must not grow in between.
  SampleItem& item = items_[static_cast<std::size_t>(own - items_.data())];
  item.partnerNumber = s.partnerNumber;
  item.partnerName = s.partnerName;
  item.wav = s.targetWav;
  item.loopsConverted = 0;
  item.sampleKind = s.kind;
  if (s.partnerNumber != -1) {
    int partnerFound = 0;
    const SampleItem* other = FindSampleItem(ctx_, 1, s.partnerNumber, items_, &partnerFound);
    if (other != nullptr) {
      SampleItem& held = items_[static_cast<std::size_t>(other - items_.data())];
      // Marked even when the stereo file failed; Close counts the partner as retrieved only if the
      // item holding it was converted.
      held.status = kSampleItemRetrieved;
      held.heldByOrdinal = item.ordinal;
    }
  }
  item.result = s.result;
  if (state_ == ConversionState::kFailed) {
    item.status = kSampleItemFailed;
  } else {
    item.status = kSampleItemConverted;
    if (s.targetWav.loopsKept > 0) item.loopsConverted = 1;
  }
}

// The flow's target step, made with the first file written.
void SampleConverter::AddTargetLocation(const SampleRun& s) {
  // Made only once a file exists, so an item without any written file leaves the flow's steps as
  // they were. The assignment replaces the steps already there.
  if (targetStepMade_ == 0) {
    ProcessStep targetStep = NewProcessStep(ctx_);
    targetStep.state = 1;
    targetStep.imageType = kWavImageType;
    int wavKind = 0;
    (void)GetImageTypeObjectKind(ctx_, kWavImageType, wavKind); // the WAV type is always known
    targetStep.mediumClass = wavKind;
    targetStep.samplerType = kSamplerWav;
    targetStep.number = -1;
    targetStep.name = request_.prefixMode == 1 ? request_.targetName.baseName : std::string();
    request_.flow->steps.assign(1, targetStep);
    targetStepMade_ = 1;
  }
  ProcessStep& targetStep = request_.flow->steps.front();
  targetStep.locations.push_back(s.target.location);
  // Kept equal to the size of the list after every added file.
  targetStep.locationCount = static_cast<std::int32_t>(targetStep.locations.size());
}

// Going on after a failure: by the automation, the escape preference or the
// user's answer.
void SampleConverter::AskAfterFailure(const SampleRun& s) {
  // Automation goes on without asking. Otherwise preference 2 goes on, 1 asks the user, and
  // another value leaves the failed state, which ends the loop.
  if (request_.autoSolveProblems == 1) {
    state_ = ConversionState::kGoingOn;
  } else {
    const int escape = Prefs().EscapeWithPendingRequests;
    if (escape == 2) {
      state_ = ConversionState::kGoingOn;
    } else if (escape == 1) {
      EventObject* question = PushEventObject(ctx_, current_, depth_, kPromptScreenType);
      int n = 0;
      SetScreenLine(*question, ++n, "An error has occurred");
      if (play_)
        SetScreenLine(*question, ++n,
                      s.sample.name.empty()
                          ? Format("while preparing the audio play of sample %s", s.identification.c_str())
                          : Format("while preparing the audio play of sample %s %s", s.identification.c_str(),
                                   s.sample.name.c_str()));
      else
        SetScreenLine(*question, ++n,
                      s.sample.name.empty() ? Format("while creating a %s file from sample %s", wav_.c_str(),
                                                     s.identification.c_str())
                                            : Format("while creating a %s file from sample %s %s", wav_.c_str(),
                                                     s.identification.c_str(), s.sample.name.c_str()));
      std::string where;
      if (!request_.itemName.empty()) {
        // The line is first measured without the item's name, and the name gets what is left of 77
        // columns: if the rest takes 50, the name is fitted to 27.
        const std::string without = Format("of %s bank %s %s %s %s%s", family_.c_str(), bankLabel_.c_str(),
                                           preposition_, article_, label_.c_str(), fileWord_);
        where = Format("of %s bank %s%s %s %s%s%s", family_.c_str(), bankLabel_.c_str(),
                       FitTextToWidth(ctx_, request_.itemName, 77 - TextLength(without), 1, 0).c_str(), preposition_,
                       article_, label_.c_str(), fileWord_);
      } else {
        where = Format("%s %s %s%s%s", preposition_, family_.c_str(), article_, label_.c_str(), fileWord_);
      }
      // The location joins the line when both and the space between them fit in 79 columns: 40 and
      // 38 do, 40 and 39 go on two lines.
      if (TextLength(where) + 1 + TextLength(shortLocation_) <= 79) {
        SetScreenLine(*question, ++n, Format("%s %s", where.c_str(), shortLocation_.c_str()));
      } else {
        SetScreenLine(*question, ++n, where);
        SetScreenLine(*question, ++n, shortLocation_);
      }
      SetScreenLine(*question, ++n,
                    play_ ? std::string("Do you want to cancel the audio play preparation of")
                          : Format("Do you want to cancel the sample-to-%s conversion of", wav_.c_str()));
      SetScreenLine(*question, ++n,
                    Format("the remaining selected samples %s the current %s (still %d to go) ?", preposition_,
                           mediumWord_, remaining_));
      AskYesNo(ctx_, question,
               Format("PROCESSING SAMPLES OF ITEM %d/%d - PLEASE CONFIRM", request_.itemIndex, request_.itemCount));
      // Only the key 'D' cancels; another answer goes on. The key is read before the question is
      // taken off the stack.
      state_ = question->key == 'D' ? ConversionState::kCancelled : ConversionState::kGoingOn;
      current_ = PopEventObject(ctx_, question, depth_);
      // The failed sample is already part of drawn_, so the bar returns to where it stood before
      // the question.
      if (progress_.progressOn == 1) AdvanceProgress(ctx_, 1, level_, step_, drawn_);
    }
  }
  // A user who chose to go on sees the next error again; with automation the screens stay off.
  if (state_ == ConversionState::kGoingOn && request_.autoSolveProblems == 0) showErrors_ = 1;
}

// Closing: the samples not reached, the counts and the item's report.
void SampleConverter::Close() {
  // Without items there is nothing to count or to report. This is the case when a step failed
  // before the listing or no temporary file was given.
  if (items_.empty()) return;
  // Items still pending were never reached by the loop. Each gets a final status before the report
  // is written.
  for (SampleItem& item : items_)
    if (item.status == kSampleItemPending)
      item.status = request_.autoSolveProblems == 1 && !escapePressed_ ? kSampleItemCancelledAuto
                                                                        : kSampleItemCancelled;
  for (const SampleItem& item : items_) {
    // One stereo file and one mono file add 3 converted samples, 2 files and 1 stereo file; the
    // second side of the pair adds 1 to the retrieved ones if it has an item of its own. The
    // counts are added to what the request already holds.
    if (item.status == kSampleItemConverted) {
      request_.convertedCount += item.partnerNumber != -1 ? 2 : 1;
      if (item.partnerNumber != -1) ++request_.stereoFileCount;
      ++request_.fileCount;
    } else if (item.status == kSampleItemRetrieved && item.heldByOrdinal >= 0 &&
               static_cast<std::size_t>(item.heldByOrdinal) < items_.size() &&
               items_[static_cast<std::size_t>(item.heldByOrdinal)].status == kSampleItemConverted) {
      ++request_.retrievedCount;
    }
  }
  int writeFile = 0;
  // When no name can be made, only the report file is dropped: the report is still produced for
  // the screen, and the item does not fail.
  if (request_.individualReport == 1) {
    std::string tag;
    if (!disk_) {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx_, 0, 1, request_.source, &text);
      tag = text.shortName;
    } else {
      DetailTextRecord text;
      DescribeLocationWithArticle(ctx_, 0, 1, request_.source, &text);
      const std::string drive = Format("DiskDrive%s", text.shortName.c_str());
      // The item's own name goes before the volume's. When both are empty the tag is the drive
      // alone, without an underscore.
      const std::string& name = !request_.itemName.empty() ? request_.itemName : request_.volumeName;
      tag = drive + (name.empty() ? std::string()
                                  : CutText(Format("_%s", name.c_str()),
                                            static_cast<std::size_t>(std::max(260 - TextLength(drive), 0))));
    }
    if (MakeConversionReportName(ctx_, request_.samplerType, kSamplerWav, tag, &reportName_).ok()) writeFile = 1;
  }
  reportScreen_ = PushEventObject(ctx_, nullptr, &reportDepth_, kScreenPage);
  const ResultRecord reported =
      WriteSampleConversionReport(ctx_, request_.samplerType, request_.hasSamples, request_.itemName, writeFile,
                                  request_.mode, reportName_, items_, reportScreen_, &reportWritten_);
  if (!reported.ok()) {
    // An earlier failure keeps its result. The report's own error takes its place only when there
    // was none, though the item ends as failed either way.
    if (state_ != ConversionState::kFailed || r_.ok()) r_ = reported;
    state_ = ConversionState::kFailed;
    reportWritten_ = 0;
  } else {
    reportCounts_ = reportScreen_->lineCount > 0;
  }
}

// The flow's run state and the report it shows.
void SampleConverter::RecordFlow() {
  if (request_.flow == nullptr) return;
  FlowRunState& run = request_.flow->runState;
  // An item with nothing to convert counts as a success for the flow.
  if (state_ == ConversionState::kGoingOn || state_ == ConversionState::kNothingToConvert) {
    run.state = 1;
    run.index = 1;
    run.result = InitResultRecord();
  } else {
    run.state = 0;
    run.index = static_cast<int>(state_);
    run.result = r_;
  }
  // The value is 0 only when automation ran without the user stopping it.
  run.counter = request_.autoSolveProblems == 1 && !escapePressed_ ? 0 : 1;
  run.trailing = reportWritten_;
  run.reportName = reportName_;
  // A copy is needed because Finish removes the report screen. A report without lines clears what
  // the flow held before.
  if (reportCounts_) request_.flow->eventObject.CopyFrom(ctx_, reportScreen_);
  else request_.flow->eventObject.reset();
}

// The outputs, and the failure shown where no screen showed it yet.
EventObject* SampleConverter::Finish() {
  // Filled for failed and cancelled items too, so the caller can see how far the conversion got.
  request_.sampleItems = CopySampleItemList(ctx_, items_);
  request_.internalSamples = CloneInternalSampleList(ctx_, settingsList_);
  // A stereo file whose other side was not in the request's list brings in one more sample. With
  // 10 prepared samples and 2 stereo files the text says 12 if neither partner was listed, and 10
  // if both were.
  if (request_.flow != nullptr && request_.flow->step)
    request_.flow->step->name = ConversionStepText(
        ctx_, request_.preparedSampleCount + request_.stereoFileCount - request_.retrievedCount, request_.itemName);
  // Catches failures outside the sample loop, such as the texts, the SF2 list or the report. With
  // automation only severity F is shown.
  if (state_ == ConversionState::kFailed && resultShown_ == 0 &&
      (r_.severity == 'F' || request_.autoSolveProblems == 0) && !r_.ok()) {
    current_ = ShowResultScreen(ctx_, r_, current_, 0, depth_);
    resultShown_ = 1;
  }
  if (resultShown_ == 1) {
    if (out_.shownA != nullptr) *out_.shownA = 1;
    if (out_.shownB != nullptr) *out_.shownB = 1;
  }
  // Nothing to convert has ended as going on by now.
  if (out_.state != nullptr)
    *out_.state = state_ == ConversionState::kGoingOn     ? FlowOutcome::Done
                  : state_ == ConversionState::kCancelled ? FlowOutcome::Cancelled
                                                          : FlowOutcome::Failed;
  // After a cancellation this is the result of the last sample: a success when ESC was pressed,
  // the failure when the user answered the question.
  if (out_.result != nullptr) *out_.result = state_ == ConversionState::kGoingOn ? InitResultRecord() : r_;
  // Comes after RecordFlow has taken its copy; the pointer is null when Close returned early.
  if (reportScreen_ != nullptr) (void)PopEventObject(ctx_, reportScreen_, &reportDepth_);
  return current_;
}

} // namespace

// Every call gets a fresh converter, so what remains between calls is only what the caller keeps
// in the request, such as its counts and its audio index.
EventObject* ConvertSamplesToWav(CallContext& ctx, EventObject* current, int* depth, SampleConversionRequest& request,
                                 const ProgressPart& progress, const SampleConversionOutputs& out) {
  return SampleConverter(ctx, current, depth, request, progress, out).Run();
}

} // namespace qorv
