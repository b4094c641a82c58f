// Names cut to the few characters a family holds that stay told apart:
// "Synth Strings 1" and "Synth Strings 3" cut to twelve are both
// "Synth String", and a user can not tell which preset is which.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "records/internal_bank.h"

namespace qorv {

// Each name cut to `width` characters (trailing blanks dropped). A name
// that had to be cut and whose cut equals that of another name (one that
// differs uncut) ends in a tail that tells it apart: its own last word where
// that is short (" 1", " B"), else a number (" 1", " 2", ...), the name cut
// to make room; names that fit stay as they are, and no name becomes one
// another holds. Names equal uncut stay equal.
std::vector<std::string> DistinctCutNames(const std::vector<std::string>& names, std::size_t width);

// The bank's preset names cut to `width` by DistinctCutNames, where a cut
// name would equal another's; the others are left as they are.
void MakeCutPresetNamesDistinct(InternalBank& bank, std::size_t width);

} // namespace qorv
