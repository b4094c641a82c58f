/*
 * Writes one key area as a run of column lines on a screen. A counter shared by the two lambdas
 * numbers the lines, so the order of the calls is the order on the page. The sampler code picks
 * the wording of the stereo or dual line and decides whether a voice takes one line or three.
 */
#include "browse/key_area_detail_page.h"

#include <string>

#include "records/bank_record.h"
#include "bank/parameter_encodings.h"
#include "bank/parameter_value_labels.h"
#include "base/format.h"
#include "catalogue/text_utils.h"
#include "screen/event_object.h"

namespace qorv {
namespace {

// A value outside its row of names shows the number itself.
std::string AreaValueName(int row, int value) {
  if (value < 0 || value >= kParameterValueSlotCount) return Format("%d", value);
  return GetParameterValueLabel(row, value);
}

} // namespace

void BuildKeyAreaDetailPage(CallContext& ctx, EventObject& page, const BankVoiceGroup& area, int samplerCode) {
  int n = 1;
  auto line = [&](int w0, const std::string& t0, int w1 = 0, const std::string& t1 = "", int w2 = 0,
                  const std::string& t2 = "", int w3 = 0, const std::string& t3 = "") {
    SetScreenLineFields(page, n++,
                        {ColumnField{w0, t0}, ColumnField{w1, t1}, ColumnField{w2, t2}, ColumnField{w3, t3}});
  };
  const auto& v = area.values;
  line(25, " ");
  line(25, "Key Area Number:", 19, FormatZeroPaddedNumber(ctx, area.number + 1, 3));
  line(25, "Key Area:", 19, Format("%s -> %s", NoteName(ctx, v[0]).c_str(), NoteName(ctx, v[1]).c_str()));
  if (samplerCode == 1)
    line(25, "Stereo Voice:", 19, AreaValueName(202, v[2]));
  else if (samplerCode == 5)
    line(25, " ");
  else
    line(25, "Dual Voice:", 19, AreaValueName(202, v[2]));
  line(25, " ");
  line(25, "Crossfade Type:", 19, AreaValueName(204, v[4]));
  line(50, v[3] == 0 ? "Primary Voice on top of Secondary Voice" : "Secondary Voice on top of Primary Voice");
  line(25, " ");
  auto voice = [&](const char* label, int number, int transpose, int note, int high, int low) {
    // An absent voice takes one line for either kind of sampler, so with code 5 the page has 15
    // lines with both voices, 13 with one and 11 with none.
    if (number == 255) {
      line(25, label, 19, "None");
      return;
    }
    const std::string id = "V" + FormatZeroPaddedNumber(ctx, number, 3);
    if (samplerCode != 5) {
      line(25, label, 19, id);
      return;
    }
    line(25, label, 19, id, 19, "Non Transpose:", 10, AreaValueName(207, transpose));
    line(25, "", 19, "", 19, "Original Note:", 10, NoteName(ctx, note));
    // Channels are stored from 0 and shown from 1: low 0 and high 7 read "1 --> 8".
    line(25, "", 19, "", 19, "Outputchannels:", 10, Format("%d --> %d", low + 1, high + 1));
  };
  // Values 7 to 10 belong to the primary voice, 11 to 14 to the secondary.
  voice("Primary Voice:", v[5], v[7], v[8], v[9], v[10]);
  voice("Secondary Voice:", v[6], v[11], v[12], v[13], v[14]);
  line(25, " ");
}

} // namespace qorv
