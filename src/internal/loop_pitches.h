// Loops that a family's rate would cut to part of a point: a loop of L
// points at S Hz holds L x R / S points at the R Hz a bank stores it at, and
// cut to whole points it plays sharp. Such a sample's points are declared
// at the rate that makes the loop whole there, and its voices carry the
// difference in their tuning, so that the loop and the rest of the sample
// keep their pitch.
#pragma once

#include <cstdint>
#include <functional>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/internal_bank.h"
#include "wav/wav_records.h"

namespace qorv {

// The rate to declare a sample's points at for the voices that play a loop
// of `loop` points of it, or (`loop` 0) that play it once (0: the sample
// stays as it is).
using LoopRateChoice = std::function<std::int32_t(const InternalSample& sample, std::int32_t loop)>;

// Every valid sample whose voices' loop `choose` gives a rate for is
// declared at that rate: in place where all its voices play one loop, else
// as a copy for the voices of each loop (samples of more than copyMost
// points at `storedRate`, the rate the bank keeps them at, or at their own
// where that is 0, are declared then, given that rate, at the one of their
// loops' rates that plays the furthest loop nearest its pitch there). The
// copies' WAV files join wavList.
ResultRecord KeepLoopPitches(CallContext& ctx, InternalBank& bank, WavRecordList& wavList, std::int32_t copyMost,
                             std::int32_t storedRate, const LoopRateChoice& choose);

// The periods a sound's points need to tell a pitch: fewer before a loop
// (an attack of 2.9 periods, 0.9 ms) sound as a click, and the key plays
// at its loop's pitch.
inline constexpr double kPitchTellingPeriods = 4;

// Whether the points of a sample before its loop hold kPitchTellingPeriods
// periods or more, as their rises through their mean count them (a sound of
// overtones rises more often than once a period, and counts more); true
// where they can not be read, false where none lie before the loop.
bool PointsBeforeTheLoopTellAPitch(CallContext& ctx, const SampleInfo& sample);

} // namespace qorv
