// Wires the program as its entry does, linked like the program against the
// static archive, and names every service slot left empty. A service whose
// code the archive's link left out would show here as a missing slot.
#include <cstdio>

#include "app/program_wiring.h"

int main() {
  qorv::WireProgramServices();
  const auto missing = qorv::ListUnwiredServices();
  for (const auto& name : missing) std::printf("not wired: %s\n", name.c_str());
  return missing.empty() ? 0 : 1;
}
