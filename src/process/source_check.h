// The source of one image of an item's flow: read and checked per family
// before the stage copies or converts it, with the further files or disks
// of an Emax II bank that spans several and the sample-rate question of an
// Emax II bank copied to an Emax-I target.
// Outcomes: 1 go on, 2 the image failed (the result says why), 0 the user
// cancelled the item.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/progress_part.h"
#include "base/result_record.h"
#include "process/process_records.h"
#include "process/sub_step_io.h"
#include "records/bank_record.h"
#include "records/location.h"
#include "screen/event_object.h"

namespace qorv {

// The next file or disk of a bank that spans several, for the next attempt
// of the source check; made for one call of it.
struct NextPartSource {
  std::vector<std::uint8_t> data; // read from the disk, when a disk was asked for
  LocationRecord location;
  int hasLocation = 0;
  int unpromptedCandidate = 0; // the location was taken from the bank's part list without asking
};

// Whether a source of the sampler type brings a bank header of its own
// (the E-mu families and the SP-12); SoundFont files and constructions
// bring none.
bool HasOwnBankHeader(SamplerType samplerType);

// Reads what the stage's copy function needs into the context's results.
// ctx.compressedMode may change when the user changes the compatibility
// mode. *redraw 1: a screen was shown, the progress display is redrawn.
// Every output may be null.
EventObject* CheckSourceBank(CallContext& ctx, EventObject* current, int* depth, SourceBankContext& context,
                             const ProgressPart& progress, const SubStepOutputs& outputs);

// Where RequestNextBankPart tells what it found; settled must be given, the
// others may be null. *asked 1: the user was asked for the part.
struct NextBankPartOutputs {
  int* settled = nullptr;
  int* asked = nullptr;
  ResultRecord* result = nullptr;
  int* shown = nullptr;
  int* outcome = nullptr;
};

// Whether the loaded part of an Emax II bank is the one the stage needs;
// when not, the next location to try (a known part file, one the user
// chose, or the disk the user inserted) goes into `next`. *settled 1: the
// loaded part is the right one or no further part is needed.
EventObject* RequestNextBankPart(CallContext& ctx, EventObject* current, int* depth, const SourceBankContext& context,
                                 NextPartSource& next, int answeredBefore, const ProgressPart& progress,
                                 const NextBankPartOutputs& outputs);

// Where CheckSourceSampleRates tells what it found; compatible must be
// given, the others may be null. *asked 1: the user was asked.
struct SampleRateCheckOutputs {
  int* compatible = nullptr;
  int* asked = nullptr;
  ResultRecord* result = nullptr;
  int* shown = nullptr;
  int* outcome = nullptr;
};

// Whether the samples of an Emax II bank fit an Emax-I target under the
// current compatibility mode; without automatic error handling the user may
// change the mode and the check runs again.
EventObject* CheckSourceSampleRates(CallContext& ctx, EventObject* current, int* depth, int itemNumber,
                                    int itemCount, LocationRecord location, const BankRecord& bank,
                                    int errorsAutomatic, const SampleRateCheckOutputs& outputs);

} // namespace qorv
