/*
 * Writes the detail page of one sample as screen lines of up to three columns, general parameters
 * first and loop parameters after them. The sampler code picks the labels, the size formula and
 * the loop layout: 8 and 5 have their own cases, other codes share the general one. PageWriter
 * keeps the running line number, so the order of the calls is the order on the page.
 */
#include "browse/sample_detail_page.h"

#include <array>
#include <cstdint>
#include <string>

#include "records/bank_record.h"
#include "bank/parameter_value_labels.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

constexpr int kLabel = 25;

std::string OnOff(int value) {
  // Row 210 holds "Off" and "On"; a stored value outside them shows itself.
  if (value != 0 && value != 1) return Format("%d", value);
  return GetParameterValueLabel(210, value);
}

// Lines count from 1 and each Columns call uses up one, blank or not. The page is held by
// reference and must outlive the writer.
class PageWriter {
public:
  explicit PageWriter(EventObject& page) : page_(page) {}
  void Columns(int w0, const std::string& t0, int w1 = 0, const std::string& t1 = "", int w2 = 0,
               const std::string& t2 = "") {
    SetScreenLineFields(page_, next_++, {ColumnField{w0, t0}, ColumnField{w1, t1}, ColumnField{w2, t2}});
  }
  void Blank() { Columns(1, " "); }

private:
  EventObject& page_;
  int next_ = 1;
};

} // namespace

void BuildSampleDetailPage(CallContext& ctx, EventObject& page, const BankSample& sample, int samplerCode) {
  const bool sp12 = samplerCode == 8;
  const bool eii = samplerCode == 5;
  PageWriter w(page);
  w.Columns(79, "..GENERAL PARAMETERS...........................................................");
  w.Columns(kLabel, "Sample Number:", 6, FormatZeroPaddedNumber(ctx, sample.number, sp12 ? 2 : 3));
  if (sp12) {
    w.Columns(kLabel, "Sample Name:", 35, sample.name);
    w.Columns(kLabel, "Sample Type:", 35, sample.romFlag == 1 ? "ROM" : "RAM");
  }
  w.Columns(kLabel, "Sample Rate:", 30, Format("%d Hz", sample.rate));

  // For code 8 the end alone is the length; elsewhere the start is taken off. Start 100 and end
  // 44200 give 44100 points, which at 44100 Hz last 1000 ms.
  const std::uint32_t points = sp12 ? static_cast<std::uint32_t>(sample.end)
                                    : static_cast<std::uint32_t>(sample.end - sample.start);
  // A rate of 0 gives no duration rather than a division by zero.
  const std::int64_t ms =
      sample.rate > 0 ? static_cast<std::int64_t>(static_cast<double>(points) * 1000.0 / sample.rate) : 0;
  w.Columns(kLabel, "Sample Length:", 30, Format("%lld ms", static_cast<long long>(ms)));
  // Code 8 packs 12 bits to a point, and the + 7 rounds up to whole bytes: 3 points are 36 bits,
  // so 43 / 8 = 5 bytes. In the last case code 0 gives one byte per point and code 1 gives two.
  // Widening to 64 bits before the multiplication keeps large samples from overflowing.
  std::uint64_t bytes = 0;
  if (sp12)
    bytes = (static_cast<std::uint64_t>(points) * 12 + 7) / 8;
  else if (eii)
    bytes = points;
  else
    bytes = static_cast<std::uint64_t>(points) * static_cast<std::uint64_t>(samplerCode + 1);
  const std::string pointText = Format("%u", points);
  // Kilobytes are cut to whole numbers, so 1535 bytes read "1 Kb".
  const std::string size = bytes < 1024
                               ? Format("%llu Bytes  (%s sample points)", static_cast<unsigned long long>(bytes), pointText.c_str())
                               : Format("%llu Kb  (%s sample points)", static_cast<unsigned long long>(bytes / 1024), pointText.c_str());
  w.Columns(kLabel, "Sample Size:", 40, size);
  if (!sp12) w.Columns(kLabel, "Backward Play Mode:", 30, OnOff(sample.backward));
  const char* compression = sp12 ? "No compression. 12-bit raw linear audio data."
                            : (samplerCode == 0 || eii) ? "12-bit audio compressed to 8-bit."
                                                        : "No compression. 16-bit raw linear audio data.";
  w.Columns(kLabel, "Compression:", 54, compression);

  const bool tooShort = sample.status == kStatusShort;
  const bool truncatedNote = (eii || sp12) && sample.truncated == 1;
  // The truncation note takes the first of two lines and pushes the size warning to the second.
  // Each of the two tests writes exactly one line, so the loop section does not shift with the
  // sample's state.
  if (truncatedNote)
    w.Columns(60, "(this is a truncated version of the original sample)");
  else if (tooShort)
    w.Columns(kLabel, "Warning:", 45, "This sample is too small ! [errorcode 98]");
  else
    w.Blank();
  if (truncatedNote && tooShort)
    w.Columns(kLabel, "Warning:", 45, "This sample is too small ! [errorcode 98]");
  else
    w.Blank();

  w.Columns(79, "..LOOP PARAMETERS..............................................................");
  std::string loopNote;
  // The hint is for a sample with its loop off that is not marked as a voice's own.
  if (sample.sustainLoop == 0 && sample.voiceSample == 0) {
    if (eii) loopNote = "(but loop can be enabled on voice level)";
    if (sp12) loopNote = "(but loop can be enabled on sound level)";
  }
  w.Columns(kLabel, "Sustain Loop:", 5, OnOff(sample.sustainLoop), 44, loopNote);
  if (!sp12) w.Columns(kLabel, "Release Loop:", 30, OnOff(sample.releaseLoop));
  if (eii) w.Columns(kLabel, "Forward/Backward mode:", 30, OnOff(sample.forwardBackward));
  if (eii || sp12) {
    w.Blank();
    w.Columns(kLabel, "Loop Start:", 30, Format("%d (sample point)", sample.loopStart));
    w.Columns(kLabel, "Loop Length:", 30, Format("%d (sample points)", sample.loopLength));
    w.Blank();
    // Either branch writes one line, so the page keeps its length whether or not the note applies.
    if (sp12 && sample.backward == 1 && sample.sustainLoop == 1)
      w.Columns(77, "(Sample will play till the *end* at least once before the loop will start !)");
    else
      w.Blank();
  } else {
    // This layout has two separate loops: loopStart and loopLength describe the sustain loop,
    // loop2Start and loop2Length the release loop.
    w.Blank();
    w.Columns(kLabel, "Sustain Loop Start:", 30, Format("%d (sample point)", sample.loopStart));
    w.Columns(kLabel, "Sustain Loop Length:", 30, Format("%d (sample points)", sample.loopLength));
    w.Blank();
    w.Columns(kLabel, "Release Loop Start:", 30, Format("%d (sample point)", sample.loop2Start));
    w.Columns(kLabel, "Release Loop Length:", 30, Format("%d (sample points)", sample.loop2Length));
  }
}

} // namespace qorv
