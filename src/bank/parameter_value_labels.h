// The names of bank parameter values, built once at program start.
#pragma once

#include <string>

namespace qorv {

inline constexpr int kParameterValueNameCount = 294;
inline constexpr int kParameterValueRowCount = 212;
inline constexpr int kParameterValueSlotCount = 50;

// Fills the name table and the value rows; until then every text is empty.
void InitParameterValueLabels();

// The name of value `value` of parameter row `row` (row k preset parameter k,
// 100 + n voice parameter n, 200 + n key-area value n, 210 the sample page).
// A slot that no parameter uses shows name 0, "Off"; a row or value outside
// the table gives an empty text.
const std::string& GetParameterValueLabel(int row, int value);

// The name of a name index; empty outside 0..293.
const std::string& GetParameterValueName(int index);

} // namespace qorv
