// The extraction slots of the family table that the families whose banks
// come in the bank record share (the Emax's, the Emulator II's and the
// SP-12's), and the failure of a family's writer of samples that finds no
// bank loaded in its family's record.
#pragma once

#include "audio/extract/item_requests.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/sample_collection.h"
#include "records/internal_bank.h"
#include "records/sampler_family.h"
#include "wav/wav_records.h"

namespace qorv {

// The counts of an item's collected samples into its request, all marked to
// convert; the caller moves the samples into the request's list of its kind.
void TakeCollectedSampleCounts(SampleListRequest& request, const BankSampleCounts& counts);

// The item's samples listed from its bank record, all marked to convert.
ResultRecord CollectBankItemSamples(CallContext& ctx, SampleListRequest& request);

// One of the item's samples written from its bank record with its voice settings.
ResultRecord WriteBankItemSample(CallContext& ctx, const FamilySampleWrite& write, WavFileRecord& wav,
                                 SampleInfo* settings, int* kind);

// Code 1732: the bank an item's samples are written from is not loaded.
ResultRecord MissingBankInformation();

} // namespace qorv
