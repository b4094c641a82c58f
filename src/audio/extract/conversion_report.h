// The report of one item's conversion to WAV files or play preparation: a
// header, one summary line per kind of outcome, and one section per kind
// listing the samples with their WAV file or the reason they have none. It
// is built twice, as an 80-column screen copy and as a file copy with long
// lines, which goes to a report file when one is asked for.
#pragma once

#include <string>

#include "audio/player/sample_items.h"
#include "base/call_context.h"
#include "base/result_record.h"
#include "records/location.h"

namespace qorv {

struct EventObject;

// The screen copy's lines are appended to reportScreen; *written 1 when the
// report file was written.
ResultRecord WriteSampleConversionReport(CallContext& ctx, SamplerType samplerType, int hasSamples,
                                         const std::string& itemName, int writeFile, int mode,
                                         const FileNameRecord& reportFile, const SampleItemList& items,
                                         EventObject* reportScreen, int* written);

// What one sample's line shows and how wide its columns are.
struct ReportSampleLine {
  int sectionKind = 0; // 0 converted samples, 1 the other sections
  int withNumbers = 1;
  int stereoPresent = 0;
  int width = 75;
  int numberWidth = 0;
  int nameWidth = 0;
  int partnerNameWidth = 0;
  std::int32_t sampleNumber = 0;
  std::int32_t partnerNumber = -1;
  std::string name;
  std::string partnerName;
  std::string reason;
  std::string wavName;
  int wavNameWidth = 0;
  std::string arrow = " --> ";
  int anyLoops = 0;
  int loop = 0;
};

// The line or lines of one sample; each out may be null.
void FormatReportSampleLine(CallContext& ctx, const ReportSampleLine& line, std::string* screenLine1,
                            std::string* screenLine2, std::string* fileLine, int* lineCount);

} // namespace qorv
