/*
 * Shows one of four questions about accepting or naming partitions and stores the answer for a
 * single partition type. The wording comes from the type's info record, the present choice from
 * the table that AcceptanceTable picks for the question. The options carry the values to store, so
 * the marked line leads directly to the new table entry. ESC or a failure leaves the table as it
 * was.
 */
#include "prefscreens/hard_disk_acceptance.h"

#include <string>
#include <vector>

#include "base/format.h"
#include "base/result_record.h"
#include "catalogue/text_utils.h"
#include "prefs/partition_prefs.h"
#include "prefs/preference_tables.h"
#include "prefscreens/preference_screen.h"
#include "records/partition_records.h"
#include "screen/result_screen.h"

namespace qorv {

namespace {

struct AcceptanceLine {
  std::string text;
  int kind;
  int value; // -1: not selectable
};

// The last branch serves question 3 but would also take any other number, so the caller checks the
// range first. Questions 2 and 3 use the tables ending in B and A, in that order.
PartitionTable& AcceptanceTable(int question) {
  switch (question) {
  case 0: return PrefTables().PartitionRoomCheck;
  case 1: return PrefTables().PartitionIdKind;
  case 2: return PrefTables().PartitionSizeCheckB;
  default: return PrefTables().PartitionSizeCheckA;
  }
}

} // namespace

EventObject* ChooseHardDiskAcceptance(CallContext& ctx, EventObject* parent, int* depth, int partitionType,
                                      int question, FlowOutcome* status) {
  FlowOutcome own = FlowOutcome::Done;
  FlowOutcome& st = status != nullptr ? *status : own;
  st = FlowOutcome::Done;
  PartitionTypeInfo info;
  if (const ResultRecord r = GetPartitionTypeInfo(ctx, partitionType, info); !r.ok()) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(ctx, r, parent, 0, depth);
  }
  // Has to come before the table is indexed below: partitionType is used there as a subscript
  // without a further check.
  if (partitionType < 0 || partitionType >= kPartitionTableSize || question < 0 || question > 3) {
    st = FlowOutcome::Failed;
    return ShowResultScreen(
        ctx,
        MakeResult(kPartitionTypeUnsupported,
                   Format(kPartitionTypeUnsupportedText,
                          partitionType)),
        parent, 0, depth);
  }
  // These three point into info, which therefore must stay unchanged while the texts are being
  // built.
  const char* noun = info.entryNoun.c_str();
  const char* word = info.configWordLong.c_str();
  const char* profile = info.title.c_str();
  const std::string ignore = Format("   (and ignore the Setting defined on an individual %s)", word);
  const std::string unlessDifferent = Format("   (unless the Setting on an individual %s is different)", word);
  const std::string unlessStricter = Format("   (unless the Setting on an individual %s is more strict)", word);
  std::string title;
  std::vector<AcceptanceLine> lines;
  // Each case builds its title and lines together. Explanatory lines have value -1 but still count
  // as lines when the answer is looked up.
  switch (question) {
  case 0:
    title = Format("SHOULD HARD DISKS AND HARD DISK IMAGES OF ANY %s\n"
                   "BE ACCEPTED IF THEY DON'T HAVE ROOM FOR ALL ENABLED %ss ?",
                   profile, noun);
    lines = {{Format("No. Only accept Disks/Images with Room for all Enabled %ss", noun), kFirstOption, 0},
             {ignore, kNotSelectable, -1},
             {Format("Yes. Accept Disks/Images with Room for at least one Enabled %s", noun), kLastOption, 1},
             {unlessDifferent, kNotSelectable, -1}};
    break;
  case 1:
    title = Format("WHICH %s %s IDENTIFIER SHOULD BE DISPLAYED IN QORV ?", info.name.c_str(), noun);
    lines = {{Format("Display the %s of the %s %s", info.idName.c_str(), info.name.c_str(), noun), kFirstOption, 0},
             {Format("Display the %s of the %s %s", Format("%s No", noun).c_str(), info.name.c_str(), noun),
              kLastOption, 1}};
    break;
  case 2:
    title = Format("SHOULD %sS ON HARD DISKS OR HARD DISK IMAGES OF ANY\n"
                   "%s BE ACCEPTED IF THEIR PHYSICAL SIZE IS SMALLER\n"
                   "THAN THE PHYSICAL SIZE DEFINED IN THE %s ?",
                   noun, profile, profile);
    lines = {{Format("No. Only accept %ss with a Size matching the Configured Size", noun), kFirstOption, 0},
             {ignore, kNotSelectable, -1},
             {Format("Yes. Accept %ss with a Size smaller than the Configured Size", noun), kLastOption, 1},
             {unlessDifferent, kNotSelectable, -1}};
    break;
  default:
    title = Format("SHOULD HARD DISKS AND HARD DISK IMAGES OF ANY %s\n"
                   "BE ACCEPTED IF THEY CONTAIN %sS WITH A LOGICAL FORMATTED SIZE LARGER\n"
                   "THAN THE PHYSICAL SIZE DEFINED IN THE %s ?",
                   profile, noun, profile);
    // The values don't follow the order of the options here: No stores 1, the unrestricted Yes
    // stores 0 and the Yes limited to EMU File Systems stores 2. Reordering the options is
    // harmless as long as each keeps its value.
    lines = {{Format("No. All %ss should have a Logical Formatted Size <= Physical Size", noun), kFirstOption, 1},
             {ignore, kNotSelectable, -1},
             {Format("Yes. %ss can have a Logical Formatted Size > Physical Size", noun), kFurtherOption, 0},
             {unlessStricter, kNotSelectable, -1},
             {Format("Yes. %ss can have a Logical Formatted Size > Physical Size", noun), kLastOption, 2},
             {"        but only if the Logical File System is an EMU File System", kNotSelectable, -1},
             {unlessStricter, kNotSelectable, -1}};
    break;
  }
  // A reference to this type's entry, so that the assignment at the end changes this one element
  // and no other type.
  std::int32_t& entry = AcceptanceTable(question)[static_cast<std::size_t>(partitionType)];
  // A value the question does not offer marks its fallback option.
  int markedValue = entry;
  // Works on the copy: a stored 5 marks the option with value 0, but the entry itself stays 5 if
  // the user leaves with ESC.
  if (question < 3 && markedValue != 1) markedValue = 0;
  // For question 3 the fallback is 2, so a stored 7 marks the last option, the one limited to EMU
  // File Systems.
  if (question == 3 && markedValue != 0 && markedValue != 1) markedValue = 2;
  QuestionList list;
  for (std::size_t i = 0; i < lines.size(); ++i)
    list.AddLine(lines[i].text, lines[i].kind, i == 0, lines[i].value >= 0 && lines[i].value == markedValue);
  std::vector<int> marked;
  EventObject* current = RunQuestionList(ctx, parent, depth, UpperCaseCopy(title), list,
                                         {.layout = 3, .numbering = 0}, &marked, &st);
  // Only an answer may reach the loop that stores.
  if (st != FlowOutcome::Done) return current;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].value >= 0 && IsLineMarked(marked, static_cast<int>(i) + 1)) entry = lines[i].value;
  return current;
}

} // namespace qorv
