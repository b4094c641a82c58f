// The program's wiring: every service that a lower layer calls but a higher
// one provides is put, in one place, in the registry that the program's
// contexts hand down; a test hands its context this registry or its own.
#pragma once

#include <string>
#include <vector>

namespace qorv {

class ServiceRegistry;

void WireProgramServices();

// The services the program hands down through its contexts, built once.
const ServiceRegistry& ProgramServices();

// The names of the service slots that are empty, each of which would answer
// "not available yet"; none once the program is wired. The services handed
// down are looked for in `services`, by default the program's.
std::vector<std::string> ListUnwiredServices();
std::vector<std::string> ListUnwiredServices(const ServiceRegistry& services);

} // namespace qorv
