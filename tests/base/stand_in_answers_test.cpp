#include "base/stand_in_answers.h"

#include <gtest/gtest.h>

#include "base/result_record.h"

namespace qorv {
namespace {

TEST(StandInAnswers, TellWhichStandInAnsweredAfterAMarkAndWhetherItWasShown) {
  ResultRecord r;
  NotAvailableYet(r, "Earlier"); // before the mark: not counted
  const std::uint64_t mark = StandInMark();
  NotAvailableYet(r, "Shown", 'W');
  NoteStandInAnswerShown(r.text);
  NotAvailableYet(r, "Dropped");
  NoteStandInAnswer("Tagged");
  struct Case {
    const char* name;
    bool answered;
    bool shown;
  };
  const Case cases[] = {
      {"Shown", true, true},    {"Dropped", true, false}, {"Tagged", true, false},
      {"Earlier", false, false}, {"Never", false, false}, {"Shown is", false, false},
  };
  for (const Case& c : cases) {
    bool shown = !c.shown;
    EXPECT_EQ(StandInAnsweredSince(mark, c.name, &shown), c.answered) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
  }
  // Nothing counts after a later mark.
  EXPECT_FALSE(StandInAnsweredSince(StandInMark(), "Shown", nullptr));
}

TEST(StandInAnswers, AShownAnswerOfAnotherFunctionIsNotItsAnswer) {
  const std::uint64_t mark = StandInMark();
  ResultRecord r;
  NotAvailableYet(r, "Inner");
  NoteStandInAnswerShown(r.text);
  NoteStandInAnswer("Outer");
  bool shown = true;
  EXPECT_TRUE(StandInAnsweredSince(mark, "Outer", &shown));
  EXPECT_FALSE(shown);
}

} // namespace
} // namespace qorv
