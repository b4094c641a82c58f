// The conversion of an internal bank (generated from a source, or a bank
// under construction) into the banks or file of the target family: translate,
// record what was produced under its numbered names, write, report. The three
// phases are the target family's (its slots of the family table), reached
// through the context's services (TargetConversionCalls) so that a test can
// put doubles in their place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "catalogue/image_types.h"
#include "internal/target_names.h"
#include "process/copy_function_requests.h"
#include "records/bank_record.h"
#include "records/emu3/emu3_records.h"
#include "records/internal_bank.h"
#include "records/sf2/sf2_records.h"
#include "reports/translation_report_frame.h"
#include "screen/event_object.h"
#include "wav/wav_frames.h"
#include "wav/wav_records.h"

namespace qorv {

class ClusterWavPlan;

// What a family translation tells its report; each family sets its own.
struct TargetTranslationOutcome {
  int tuningsCompatible = 1; // 0: some voice tunings could not be carried over
  int stereoVerdict = 1;     // Emulator III and Emax: how the stereo voices came through
  int chorusTranslated = 1;  // Emulator II: 0 some chorus settings were lost
  int sampleMode = 0;        // SP-12: 1 the sounds were made from the samples
};

// The working values that the three phases share.
struct TargetConversionWork {
  // The job the conversion serves (borrowed): its sources, the name and the
  // written image type of its target, its settings.
  const ConversionRequest* job = nullptr;
  // The target, whose family's phases run: the job's, or one resolved from
  // its settings where it brought none.
  const TargetChoice* target = nullptr;
  int construction = 0;
  InternalBank* bank = nullptr;
  WavRecordList* wavFiles = nullptr;
  // Where and under which names the target banks go, as every family
  // translator takes it; alwaysNumber 0 when the translation is the item's
  // last stage.
  TargetNamingRecord naming{.firstNumber = 1, .alwaysNumber = 1, .useCurrentPreset = 0};
  int sourceCode = -1;
  int reportSubtype = 0;
  ImageType sourceImageType = kImageTypeNone;
  // Produced.
  BankPointerList banks;
  std::vector<EiiiBank> eiiiBanks;
  Sf2Bank sf2;
  std::int32_t count = 0;
  WavRecordList outputWavs;
  std::int32_t outputWavCount = 0;
  // Where the translation only planned the files of outputWavs: their
  // writer makes and deletes them bank by bank.
  std::shared_ptr<ClusterWavPlan> outputPlan;
  // What the writer's codes of those files hold, for the report's measure
  // of the points held (the Emulator II's).
  HeldCodesOf writtenCodes;
  TargetTranslationOutcome outcome;
  // The share of the phase that runs.
  ProgressPart progress{};
  // The report.
  EventObject* reportScreen = nullptr;
  int reportNamed = 0;
  FileNameRecord reportName;
};

// The target family's phases (the family the work's target holds for the
// job's target sampler type); a type whose family lacks them fails with its
// missing slot named (MissingFamilySlot).
ResultRecord TranslateToTargetFamily(CallContext& ctx, TargetConversionWork& work);
ResultRecord WriteTargetFamilyBanks(CallContext& ctx, TargetConversionWork& work);
ResultRecord ReportTargetFamilyTranslation(CallContext& ctx, TargetConversionWork& work);

// The three phases in the order the conversion calls them, reached through
// the context's services so that a test can put doubles in their place; the
// real ones where the context hands none down.
struct TargetConversionCalls {
  decltype(&qorv::TranslateToTargetFamily) Translate = &qorv::TranslateToTargetFamily;
  decltype(&qorv::WriteTargetFamilyBanks) Write = &qorv::WriteTargetFamilyBanks;
  decltype(&qorv::ReportTargetFamilyTranslation) Report = &qorv::ReportTargetFamilyTranslation;
};

// The calls the context hands down; the real ones without them.
const TargetConversionCalls& TargetConversionCallsOf(const CallContext& ctx);

// A fatal result that a bank's content reached, as a refusal: its words
// but for the end of the program, then `refusal`, which names what is
// refused; severity 'E', so that the run goes on.
ResultRecord RefusedForContent(const ResultRecord& fatal, const std::string& refusal);

// The words of a bank refused whole, by the name the user knows it by.
std::string RefusedBankWords(const std::string& bank);

// What the family report writers are told of the translation.
TranslationReportRequest FamilyReportRequest(const TargetConversionWork& work);

// The internal bank (with the WAV files of its samples) that the generation
// made, or the bank under construction (construction 1), into the request's
// target; a bank under construction is copied and its WAV files copied to
// temporary files, which are deleted again. The output WAV files of the
// translation are always deleted. On success the request's report screen,
// report name, produced count, numbers, names and locations are filled.
ResultRecord ConvertToTargetSampler(CallContext& ctx, int construction, ConversionRequest& request,
                                    const InternalBank* internalBank, const WavRecordList* wavFiles,
                                    const ProgressPart& progress);

} // namespace qorv
