// The sampler families as one table: each family hands in its operations as
// one record of functions, and code that serves any family asks the table
// for the family of a sampler or image type instead of switching on it. Each
// family states its record in its own folder; the program lists them once
// (app/program_wiring) and hands the table down in the context's services; a
// context without it finds no family.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_types.h"
#include "catalogue/tuning_ranges.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/os_info.h"
#include "records/sf2/sf2_records.h"
#include "records/validation_issue.h"

namespace qorv {

// The internal bank's lookups, built by the bank's owner and only passed on.
struct BankIndex;

// One WAV file of a bank's samples (wav/), only passed on.
struct WavFileRecord;

// What a family's translation of one of its banks into the internal bank is
// given: the source in the record its banks come in (the other two empty),
// where it lies, the target it goes to and the share of the step it runs.
struct FamilySourceTranslation {
  const BankRecord* bank = nullptr;
  const EiiiBank* eiiiBank = nullptr;
  const Sf2Bank* sf2Bank = nullptr;
  LocationRecord location;
  SamplerType targetSamplerType = kSamplerNone;
  int sf2Option = 0;
  int eiKindChange = -1;
  ProgressPart progress{};
};

// The working record of a conversion from the internal bank into a target
// family (process/target_conversion), built by the conversion and only
// passed on.
struct TargetConversionWork;

// The samples of one item that an extraction collects (audio/extract),
// built there and only passed on.
struct SampleListRequest;

// The conversion of one item's samples (audio/extract), built there and
// only passed on.
struct SampleConversionRequest;

// A screen of the stack (screen/), only passed on.
struct EventObject;

// What a family's writer of one sample of an item as a WAV file is given:
// the item's conversion, which holds the bank loaded in the family's record,
// the sample's entry in the working list of that record (the others null),
// the file it goes to and the one it is read from, and the share of the
// progress step it draws.
struct FamilySampleWrite {
  const SampleConversionRequest* request = nullptr;
  std::int32_t sampleNumber = 0;
  const BankSample* bankSample = nullptr;
  const EiiiSample* eiiiSample = nullptr;
  const Sf2Sample* sf2Sample = nullptr;
  LocationRecord target;
  LocationRecord source;
  int progressShare = 0, progressPosition = 0, progressShown = 0, progressLevel = 0, progressStep = 0;
};

// What a family's fit of one key area of its layouts found: ok 1 when it
// fits, kind the issue (0 none), changed 1 when the fix changed it. Set
// whole before the fit looks, so a failure leaves it as a fit.
struct LayoutAreaFit {
  int ok = 1;
  int kind = 0;
  int changed = 0;
};

// A bank that a family's reader loaded from a file, in the record its banks
// come in; the others stay empty.
struct FamilyLoadedBank {
  std::optional<BankRecord> bank;
  std::optional<EiiiBank> eiiiBank;
  std::optional<Sf2Bank> sf2Bank;
};

// What a family's reader of a source bank's header is given: where the bank
// lies and as which image type, how its parts are merged, the bytes read
// before it (dataGiven 1) and the sampler code it should carry; the Emulator
// III family keeps the layout it reads for the load of the bank.
struct FamilyHeaderRead {
  LocationRecord location;
  ImageType imageType = kImageTypeNone;
  int mergeKind = 0;
  int dataGiven = 0;
  std::span<const std::uint8_t> data;
  int expectedCode = -1;
  std::optional<EiiiBankLayout>* layout = nullptr;
};

// What a family's check of a bank against its limits is asked.
struct FamilyLimitQuery {
  int wording = 0;                    // 1 a bank to generate, 0 a change under consideration
  SamplerType samplerType = kSamplerNone;
  int subtype = -1;
  std::int32_t minRate = 0;
  int contentFlag = 0;
  std::int32_t sp12Setting = 0;
  const BankIndex* index = nullptr;   // the bank's lookups, up to date
};

struct SamplerFamily {
  const char* name = nullptr;
  std::vector<SamplerType> samplerTypes; // the sampler types the family serves
  // The bank against the family's limits: *valid 0 with the first issue
  // found; a family without limits of its own leaves both as they are.
  ResultRecord (*validateLimits)(CallContext& ctx, const FamilyLimitQuery& query, InternalBank& bank, int* valid,
                                 ValidationIssue* issue) = nullptr;
  // The lowest, highest and preferred original key the family allows a key
  // area lowKey..highKey of samples at the rate that dataSelector gives
  // (the middle root is the preferred one); found 0 when no key fits. A
  // family that does not tell found leaves it as given.
  ResultRecord (*checkKeyArea)(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                               FamilyKeyAreaRoots& roots) = nullptr;
  // The family's original key for the area by mode (0 preferred, 1 lowest,
  // 2 highest) and its tuning range; found 0 when no key fits.
  ResultRecord (*limitOriginalKey)(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey,
                                   int highKey, int mode, FamilyOriginalKey& key) = nullptr;
  // The family's tuning range in cents for the key area, with its default
  // and step (1 any cents, 100 whole semitones); narrow 1 when the area does
  // not transpose with the keys.
  ResultRecord (*tuningRange)(CallContext& ctx, SamplerType samplerType, int dataSelector, int lowKey, int highKey,
                              int originalKey, int narrow, FamilyTuningRange& range) = nullptr;
  // The parameter data of one of the family's banks that the Emax's reader
  // meets in its bank record; empty for a family whose banks it does not
  // carry (the Emax reads its own).
  ResultRecord (*readBankParameters)(CallContext& ctx, std::span<const std::uint8_t> data, const BankHeader& header,
                                     BankRecord* out) = nullptr;
  // The guard points the family keeps before and after a sample of the
  // settings; with loopAdjust 1 they widen where the loops come close to the
  // edges. A family without guard points leaves both as they are.
  ResultRecord (*evaluateSample)(CallContext& ctx, SamplerType samplerType, int loopAdjust, const SampleInfo& info,
                                 int* before, int* after) = nullptr;
  // The size a sample takes in the family's memory at the rate, with its
  // stereo halves apart when split is 1 (the Emax's halves, samples of their
  // own, are counted by the caller); a family without it takes no memory.
  ResultRecord (*sampleMemorySize)(CallContext& ctx, SamplerType samplerType, const SampleInfo& sample,
                                   std::int32_t rate, int split, std::int64_t* size) = nullptr;
  // The extra samples and voices that the stereo samples of a bank take in
  // the family's banks, counted once for the bank; empty for a family that
  // keeps a stereo sample as one or counts its halves by sample.
  ResultRecord (*countStereoExtras)(CallContext& ctx, const InternalBank& bank, std::int32_t* samples,
                                    std::int32_t* voices) = nullptr;
  // The memories of the model that the bank's valid samples fill one after
  // another, *overflow 1 when a sample fits into none; empty for a family
  // with one sample memory (both stay 0).
  ResultRecord (*countSampleMemories)(CallContext& ctx, int subtype, const InternalBank& bank,
                                      std::int32_t* memories, int* overflow) = nullptr;
  // The size by which the family's translation leaves out a sample too large
  // for its memory at the rate; ownRange 1 for a voice's own range of the
  // sample. Empty for a family that leaves out no sample so.
  ResultRecord (*oversizeSampleSize)(CallContext& ctx, const SampleInfo& sample, int ownRange, std::int32_t rate,
                                     std::int64_t* size) = nullptr;
  // Whether the family's limit checks hold one sample to the largest sample
  // of the type.
  bool limitsOneSample = false;
  // Whether the family's banks hold samples without presets, so that a bank
  // of samples alone converts to it.
  bool holdsSamplesWithoutPresets = false;
  // The family's own fit of one key area of its layouts (area 1..count of a
  // layout of count areas, upper 1 the upper sound), fix 1 repairing what
  // does not fit; empty for a family whose areas its key-area rules fit.
  ResultRecord (*fitLayoutArea)(CallContext& ctx, int fix, int upper, int area, int count, InternalBank& bank,
                                InternalVoicegroup& voicegroup, LayoutAreaFit& fit) = nullptr;
  // The family's own reader of an operating system, from its medium or file
  // or with fromMemory 1 from the bytes given; empty for a family whose
  // systems the reader of images reads, or that has none.
  ResultRecord (*readOs)(CallContext& ctx, OsInfo* info, int fromMemory,
                         std::span<const std::uint8_t> memory) = nullptr;
  // The family's translation of one of its banks into the internal bank,
  // its samples written to temporary WAV files counted in *count; empty for
  // a family whose banks are not converted.
  ResultRecord (*translateToInternal)(CallContext& ctx, const FamilySourceTranslation& source, InternalBank& bank,
                                      std::vector<WavFileRecord>& wavs, std::int32_t* count) = nullptr;
  // The presets a bank of the family yields in a target of the type, where
  // the family counts them itself; empty: the bank's own preset count.
  ResultRecord (*countSourcePresets)(CallContext& ctx, const BankRecord* bank, SamplerType targetSamplerType,
                                     int* presets) = nullptr;
  // The family's reader of the header of a bank it is a source of; empty for
  // a family whose headers are not read so (the header stays as it is).
  ResultRecord (*readBankHeader)(CallContext& ctx, const FamilyHeaderRead& read, BankHeader* header) = nullptr;
  // The family's reader of one of its bank files whole, for its samples to be
  // extracted: *loaded is filled only on success; empty for a family whose
  // files are not read so.
  ResultRecord (*loadBankFile)(CallContext& ctx, const LocationRecord& file, SamplerType samplerType,
                               FamilyLoadedBank* loaded) = nullptr;
  // The family's phases of a conversion from the internal bank: the
  // translation into its banks or file, their writing and the report of the
  // translation; empty for a family that a conversion makes no banks of.
  ResultRecord (*translateToTarget)(CallContext& ctx, TargetConversionWork& work) = nullptr;
  ResultRecord (*writeTargetBanks)(CallContext& ctx, TargetConversionWork& work) = nullptr;
  ResultRecord (*reportTargetTranslation)(CallContext& ctx, TargetConversionWork& work) = nullptr;
  // The extraction of an item's samples as WAV files and the source check
  // of a copy or conversion.
  // The collection of the item's samples into the request's list of the
  // family's record, with their counts and the marks of those to convert;
  // empty for a family without samples to extract (the outputs stay empty).
  ResultRecord (*collectItemSamples)(CallContext& ctx, SampleListRequest& request) = nullptr;
  // The writer of one of the item's samples as a WAV file, with its
  // settings where they are asked for and the kind of sample it was; empty
  // for a family without samples to extract (the sample counts as written).
  ResultRecord (*writeSampleAsWav)(CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                   SampleInfo* settings, int* kind) = nullptr;
  // The family's reader of the bank record of a bank it is a source of,
  // after its header, from the bytes read before it (dataGiven 1) or from
  // where it lies; empty for a family whose banks come in other records
  // (the record stays as it is).
  ResultRecord (*readBankRecord)(CallContext& ctx, const LocationRecord& location, const BankHeader& header,
                                 int dataGiven, std::span<const std::uint8_t> data, BankRecord* bank) = nullptr;
  // The family's own conversion of the banks selected on the current screen
  // into its files, for a family that the copy and convert run makes no
  // banks of: it runs its own screens and report, takes banks of the
  // sampler types of targetSources only (the first names their family) and
  // writes the family's bank files and nothing else; *state 1 done, 0
  // backed out, 2 failure shown. Empty for a family converted by the run.
  EventObject* (*runTargetConversion)(CallContext& ctx, EventObject* current, int* depth, int* state) = nullptr;
  std::vector<SamplerType> targetSources{};
};

// The family table as the one record of the services handed down.
struct SamplerFamilyTable {
  std::vector<SamplerFamily> families;
};

// The families the context hands down; none without them.
const std::vector<SamplerFamily>& GetSamplerFamilies(const CallContext& ctx);

// The family serving the sampler type, or the image type's sampler type;
// nullptr for none (WAV as a target, Mirage, construction files, unknown
// types) and when the context hands down no table.
const SamplerFamily* FamilyOf(const CallContext& ctx, SamplerType samplerType);
const SamplerFamily* FamilyOfImageType(CallContext& ctx, ImageType imageType);
// The family whose key-area and tuning rules the sampler type follows: its
// own, else the Emax's (a type without a family of its own keys and tunes
// its areas as the Emax does); nullptr when the context hands down no table.
const SamplerFamily* KeyRulesFamilyOf(const CallContext& ctx, SamplerType samplerType);
// The family of a bank whose record carries the sampler code.
const SamplerFamily* FamilyOfSamplerCode(CallContext& ctx, int samplerCode);

// Code 1838: a conversion of banks of the sampler type needs the slot that
// the family serving the type left empty (named both), or no family serves
// the type.
ResultRecord MissingFamilySlot(const SamplerFamily* family, SamplerType samplerType, const char* slot);

} // namespace qorv
