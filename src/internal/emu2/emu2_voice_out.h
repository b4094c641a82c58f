// Internal voices and samples as Emulator II bank records: the voice's 63
// parameters quantised to the Emulator II's 48 voice values by the value
// tables, and the bank samples and voice cuts laid out in sample memory.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "internal/item_lookup.h"
#include "internal/multibank_clusters.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The index of the nearest entry of a rising table (a tie to the lower one)
// for a value inside the table's range.
int NearestEiiTableIndex(const std::int32_t* table, std::size_t count, std::int32_t value);

// Form 0 a bank sample (the internal sample of the cluster sample's number),
// form 1 a voice's own cut (`own`) of its main sample. Cluster number and
// position -1: no WAV file. *size is the points the sample takes. `places`,
// when given, finds the bank's samples by number (the bank's lists as they
// were when it was made).
ResultRecord TranslateSampleToEii(CallContext& ctx, const ClusterSample& clusterSample, const ClusterWavLookup& wav,
                                  const InternalBank& bank, const SampleInfo* own, int form, std::int32_t address,
                                  BankSample* out, std::int64_t* size, const ItemsByNumber* places = nullptr);

// Envelope 0 the first (internal 0..4), 1 the second (5..9).
ResultRecord ConvertEiiEnvelope(CallContext& ctx, const InternalVoice& voice, BankVoice* out, int envelope);
ResultRecord ConvertEiiLfo(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertEiiVoiceSmallValues(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertEiiFilterCutoff(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertEiiSignedAmount(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
ResultRecord ConvertEiiKeyTracking(CallContext& ctx, const InternalVoice& voice, BankVoice* out);
// The Emulator II tuning of an internal voice; *kept becomes 0 when it had to
// be held to -50..48.
std::int32_t ConvertEiiTuning(const InternalVoice& voice, int* kept);

// Where the samples of one cluster lie from the start of its sample memory:
// each member's size added in list order, walked once for all the voices of
// the cluster as far as they ask.
class EiiSampleWalk {
public:
  EiiSampleWalk(const std::vector<ClusterSample>& samples, std::int32_t sampleMemoryStart,
                const ItemsByNumber* places = nullptr)
      : samples_(samples), places_(places), addresses_{sampleMemoryStart} {}
  const std::vector<ClusterSample>& Samples() const { return samples_; }
  const ItemsByNumber* Places() const { return places_; }
  // The address of samples[index]: a failure of a sample before it is the answer.
  ResultRecord AddressOf(CallContext& ctx, const InternalBank& bank, std::size_t index, std::int64_t* address);

private:
  const std::vector<ClusterSample>& samples_;
  const ItemsByNumber* places_;
  std::vector<std::int64_t> addresses_; // of samples_[0..size - 1]
  ResultRecord failure_;                // of samples_[addresses_.size() - 1], when not ok
};

// The voice numbered `number` (status 1) of the internal bank, its sample
// placed by the walk over the cluster's samples from sampleMemoryStart.
// 646 'F' when the bank has no such voice.
ResultRecord TranslateVoiceToEii(CallContext& ctx, std::int32_t number, const InternalBank& bank,
                                 const std::vector<ClusterSample>& samples, std::int32_t sampleMemoryStart,
                                 BankVoice* out, int* tuningsKept);
// The same on a walk that the voices of the cluster share.
ResultRecord TranslateVoiceToEii(CallContext& ctx, std::int32_t number, const InternalBank& bank, EiiSampleWalk& walk,
                                 BankVoice* out, int* tuningsKept);

} // namespace qorv
