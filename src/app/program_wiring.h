// The program's wiring: every service that a lower layer calls but a higher
// one provides is handed down here, in one place, when the program starts
// (and again before every test case, after the doubles of the last one).
#pragma once

#include <string>
#include <vector>

namespace qorv {

void WireProgramServices();

// The names of the service slots that are empty, each of which would answer
// "not available yet"; none once the program is wired.
std::vector<std::string> ListUnwiredServices();

} // namespace qorv
