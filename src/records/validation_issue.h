// The first problem a check of a bank against a target sampler family found.
#pragma once

#include <cstdint>
#include <string>

namespace qorv {

struct ValidationIssue {
  std::int32_t code = 0; // 0 none
  char severity = 'E';
  std::string text;
};

} // namespace qorv
