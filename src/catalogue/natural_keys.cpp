#include "catalogue/natural_keys.h"

namespace qorv {

void IsNaturalKey(CallContext&, int key, int* flag) {
  if (flag == nullptr) return;
  const int note = ((key + 9) % 12 + 12) % 12;
  *flag = note == 1 || note == 3 || note == 6 || note == 8 || note == 10 ? 0 : 1;
}

} // namespace qorv
