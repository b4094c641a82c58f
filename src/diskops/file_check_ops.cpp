#include "diskops/file_check_ops.h"

namespace qorv {

int JudgeImageStatus(std::int32_t s) {
  if (s == 1 || (s >= 5 && s <= 9) || s == 25) return 1;
  if ((s >= 17 && s <= 24) || s == 26 || s == 36 || s == 37 || (s >= 40 && s <= 46) || (s >= 50 && s <= 58) ||
      (s >= 66 && s <= 69) || s == 74 || (s >= 100 && s <= 349))
    return 0;
  return -1;
}

} // namespace qorv
