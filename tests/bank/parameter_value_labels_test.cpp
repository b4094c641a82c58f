#include "bank/parameter_value_labels.h"

#include <gtest/gtest.h>

#include <string>

namespace qorv {
namespace {

class ParameterValueLabels : public ::testing::Test {
protected:
  static void SetUpTestSuite() { InitParameterValueLabels(); }
};

TEST_F(ParameterValueLabels, ValuesShowTheirNames) {
  const struct {
    int row;
    int value;
    const char* text;
  } cases[] = {
      {0, 6, "Footswitch 1"},   {0, 15, "Footswitch 2"},     {1, 10, "VCF NoteOn Q"},
      {2, 24, "n/a"},           {29, 1, "Auto"},             {36, 11, "M7: Major seventh"},
      {36, 12, "Oct: Octave"},  {79, 0, "Off/Master effects"}, {87, 0, "Off/Master effects"},
      {87, 32, "Distorted Double"}, {130, 18, "ESI/E3X Lowpass"}, {140, 15, "1.87"},
      {162, 23, "Mono I"},      {204, 1, "Velocity fade"},   {204, 6, "Velocity ranges"},
      {211, 1, "Spectrum Synthesized"},
      // Switch rows; row 146 also names its outputs from slot 4 on.
      {9, 0, "Off"},            {9, 1, "On"},                {210, 1, "On"},
      {146, 1, "On"},           {146, 4, "A"},               {146, 7, "Main"},
      // Slots no parameter uses show "Off".
      {146, 3, "Off"},          {29, 0, "Off"},              {5, 49, "Off"},
      {204, 7, "Off"},          {211, 2, "Off"},
      // Outside the table.
      {212, 0, ""},             {-1, 0, ""},                 {0, 50, ""},
      {0, -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(GetParameterValueLabel(c.row, c.value), c.text) << c.row << "/" << c.value;
  EXPECT_EQ(GetParameterValueName(0), "Off");
  EXPECT_EQ(GetParameterValueName(293), "ESI/E3X Lowpass");
  EXPECT_EQ(GetParameterValueName(294), "");
}

TEST_F(ParameterValueLabels, EverySlotHasAName) {
  // 29 switch rows with "On", and 287 listed slots whose name is not "Off":
  // a name dropped from or added to a row's list changes the count.
  int notOff = 0;
  for (int row = 0; row < kParameterValueRowCount; ++row)
    for (int value = 0; value < kParameterValueSlotCount; ++value) {
      const std::string& text = GetParameterValueLabel(row, value);
      ASSERT_FALSE(text.empty()) << row << "/" << value;
      if (text != "Off") ++notOff;
    }
  EXPECT_EQ(notOff, 29 + 287);
  for (int index = 0; index < kParameterValueNameCount; ++index) {
    EXPECT_FALSE(GetParameterValueName(index).empty()) << index;
    EXPECT_LE(GetParameterValueName(index).size(), 29u) << index; // the slot's length
  }
}

} // namespace
} // namespace qorv
