// Loops between WAV files and sampler samples: the loop a single-loop
// sampler takes, flags about a file's loops, a WAV file as sample settings,
// a bank sample's loops as the loops of its WAV file, and the loop points of
// a sample sent to a sampler.
#pragma once

#include <cstdint>

#include "catalogue/sampler_types.h"
#include "records/bank_record.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "records/sample_send.h"
#include "wav/wav_records.h"

namespace qorv {

// The first kind in the loop-type priority whose slot 0 is used; without a
// loop found 0, start 0 and the frame count as end.
ResultRecord SelectWavLoop(CallContext& ctx, const WavFileRecord& record, std::uint32_t* start, std::uint32_t* end,
                           int* kind, int* found);

// Whether a file has loops, a kind with several loops, several kinds.
struct WavLoopFlags {
  int hasLoops = 0;
  int kindWithSeveral = 0;
  int severalKinds = 0;
};

WavLoopFlags GetWavLoopFlags(CallContext& ctx, const WavFileRecord& record);
// The same over the records of status 1 of a list: each flag set when any
// record's is. flags is always set.
ResultRecord GetWavListLoopFlags(CallContext& ctx, const WavRecordList& list, WavLoopFlags& flags);

// The loops of the file's "smpl" chunk of a type other than forward,
// alternating and backward, which the reader takes as absent.
std::int32_t CountWavLoopsOfOtherTypes(const WavFileRecord& record);

// Range mode 0: no loop range; 1: the whole file; 2: trimmed by the
// general minimums. The settings keep their number (and, unless
// setSecondPath is 1, their second path).
ResultRecord MakeSampleInfoFromWav(CallContext& ctx, int takeLoop, int loopAlsoRelease, int setSecondPath,
                                   int rangeMode, const WavFileRecord& record, SampleInfo* info);

// The frames a bank writer leaves out of a sample and, for a cut sample, its reference start and margins.
struct WavLoopRequest {
  int writeLoops = 0;
  SamplerType samplerType{};
  int cut = 0;
  std::int32_t referenceStart = 0;
  std::int32_t lead = 0;
  std::int32_t trail = 0;
  std::int32_t startMargin = 0;
  std::int32_t endMargin = 0;
  std::int32_t firstLoopStartMargin = 0;
  std::int32_t secondLoopStartMargin = 0;
  std::int32_t firstLoopEndMargin = 0;
  std::int32_t secondLoopEndMargin = 0;
};

// The loop table of the WAV file a bank writer is about to write for the
// sample; the writer passes the frames it leaves out (lead and trail) and,
// for a sample cut from its main sample, the reference start and margins.
ResultRecord SetWavLoopsFromBankSample(CallContext& ctx, const WavLoopRequest& req, const BankSample& sample,
                                       int* firstWritten, int* secondWritten, WavFileRecord& record);

// The keeps of a cut sample for the loops written: the frames of the margins
// that stay around them (start keep, end keep).
void GetCutSampleKeeps(int firstWritten, int secondWritten, std::int32_t firstLoopStartMargin,
                       std::int32_t secondLoopStartMargin, std::int32_t firstLoopEndMargin,
                       std::int32_t secondLoopEndMargin, std::int32_t* startKeep, std::int32_t* endKeep);

// Which of a bank sample's loops are written (first, second).
void ChooseBankSampleLoops(const BankSample& sample, int writeLoops, int* first, int* second);

// Sets and limits the loop points of one slot of a sample sent to a sampler.
ResultRecord FitWavLoopsToSendSlot(CallContext& ctx, SamplerType samplerType, int slot, const WavFileRecord& record,
                                   std::uint32_t startOffset, std::uint32_t extraLength, int takeLoops, int force,
                                   SampleSendRecord* send, int* changed);

} // namespace qorv
