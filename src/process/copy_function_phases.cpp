#include "process/copy_function_phases.h"

#include <initializer_list>
#include <utility>

#include "base/format.h"

namespace qorv {

namespace {

void SetPhases(CopyFunctionPhases& phases, std::initializer_list<std::pair<int, int>> words) {
  for (const auto& [phase, word] : words) phases[static_cast<std::size_t>(phase)] = word;
}

} // namespace

ResultRecord GetCopyFunctionPhases(CallContext&, int copyFunction, int direction, int variant,
                                   CopyFunctionPhases* phases) {
  CopyFunctionPhases words{};
  const auto refuse = [&](int reason) {
    if (phases != nullptr) *phases = CopyFunctionPhases{};
    return MakeResult(1487, 'F',
                      Format("Copy/conversion function %d with direction %d is not supported. Reasoncode is %d. "
                             "QORV can not continue.",
                             copyFunction, direction, reason));
  };
  if (direction != 0) return refuse(0);
  switch (copyFunction) {
  case 0: SetPhases(words, {{0, 1}, {1, 1}, {2, 2}, {3, 1}}); break;  // Emax family copy
  case 1:                                                           // Emulator I copy
  case 2:                                                           // Emulator II bank copy
  case 11: SetPhases(words, {{0, 1}}); break;                       // whole-image copy
  case 3:                                                           // from a hard disk
  case 4: SetPhases(words, {{0, 1}, {2, 1}}); break;                // a bank file onto a hard disk
  case 5:                                                           // Emax family conversion
  case 7: SetPhases(words, {{0, 1}, {1, 2}, {2, 2}, {3, 1}}); break; // Emulator II conversion
  case 6:                                                           // Emulator I conversion
  case 12: SetPhases(words, {{0, 1}, {3, 1}}); break;               // SP-12 conversion
  case 8: SetPhases(words, {{0, 1}, {2, 2}, {4, 2}, {5, 1}}); break; // Emulator III family conversion
  case 9: SetPhases(words, {{0, 1}, {6, 2}, {7, 1}}); break;        // SoundFont 2 conversion
  case 10: SetPhases(words, {{0, 1}, {9, 1}}); break;               // generation from a construction
  case 13:                                                          // floppy medium copy
    SetPhases(words, {{0, 1}});
    if (variant == 1) SetPhases(words, {{1, 1}, {2, 2}, {3, 1}});
    else if (variant == 2) SetPhases(words, {{1, 1}, {2, 1}});
    break;
  default: return refuse(2);
  }
  if (phases != nullptr) *phases = words;
  return InitResultRecord();
}

} // namespace qorv
