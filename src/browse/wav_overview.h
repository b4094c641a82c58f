// The WAV overview: the usable WAV files of a folder, one line each with
// their length, rate, channels and loops, date, time and size.
#pragma once

#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "browse/overview_builder_args.h"
#include "wav/wav_records.h"

namespace qorv {

struct EventObject;

// Fills the screen's WAV list and lines from the folder (args.folder, else
// the WAV working folder), warning once per unusable file while
// args.invalidFileWarnings is 1; with args.resortOnly 1 it only re-sorts the
// lines from args.specialLines on. args.details 1 gives six columns, 0 the
// date, time and size alone.
ResultRecord BuildWavOverviewList(CallContext& ctx, EventObject* screen, int* depth, const OverviewBuilderArgs& args);

// The length column of a record: its data bytes over its byte rate, in
// "%d ms" up to 9999999 ms, else "%d sec".
std::string FormatWavLengthColumn(const WavFileRecord& record);
// "mono" or "stereo", and with loops a mark of them ("Lp>", "Lp<", "Lp~", "Lps").
std::string FormatWavLayoutColumn(const WavFileRecord& record);

} // namespace qorv
