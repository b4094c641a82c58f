// Windows-1252 names compared and matched without regard to case, as the
// file system of the drives does it.
#pragma once

#include <string_view>

namespace qorv::plat {

// Upper case of a Windows-1252 character.
unsigned char UpperWindows1252(unsigned char c);
// Compares names without regard to case: <0, 0, >0.
int CompareNamesIgnoringCase(std::string_view a, std::string_view b);
// '*' and '?' pattern match without regard to case; "*.*" matches every name.
bool MatchesWildcards(std::string_view pattern, std::string_view name);

} // namespace qorv::plat
