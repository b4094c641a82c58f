// The WAV files the samples of an Emulator III family bank are read from.
// A member whose file holds its points as the bank stores them (its channels
// and as many frames at the cluster's rate) is read in place from the file
// it was given; any other gets a copy at the cluster's rate and channels.
#pragma once

#include <cstdint>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/multibank_clusters.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// Every member sample of every cluster gets a record with the id
// ComposeNumber(cluster, base, index): in `made` when a copy was written
// ("%s_%d_%d" in the temporary folder, the caller deletes it), in `inPlace`
// when the file given is read as it is (never to be deleted). *count is the
// copies made. After a failure the copies made are deleted and both lists
// are left empty.
ResultRecord PrepareEiiiClusterWavFiles(CallContext& ctx, const BankClusterList& clusters, const InternalBank& bank,
                                        WavRecordList& made, WavRecordList& inPlace, std::int32_t* count);

} // namespace qorv
