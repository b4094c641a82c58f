// Cases that share work within their process (one conversion that several
// cases judge) are kept in one shard of their folder when a ctest entry runs
// the folder as several: the test main deals the shards out by group. A
// rule gives a case's group from its suite and name, or "" where it does
// not know the case; a case no rule knows is a group of its own.
#pragma once

#include <string>
#include <vector>

namespace qorv::testing {

using ShardGroupRule = std::string (*)(const std::string& suite, const std::string& name);

inline std::vector<ShardGroupRule>& ShardGroupRules() {
  static std::vector<ShardGroupRule> rules;
  return rules;
}

// Registered from a static initializer: `const bool kGrouped = AddShardGroupRule(...)`.
inline bool AddShardGroupRule(ShardGroupRule rule) {
  ShardGroupRules().push_back(rule);
  return true;
}

// The case's group: the first rule's that knows it, else its own full name.
inline std::string ShardGroupOf(const std::string& suite, const std::string& name) {
  for (const ShardGroupRule rule : ShardGroupRules()) {
    std::string group = rule(suite, name);
    if (!group.empty()) return group;
  }
  return suite + "." + name;
}

} // namespace qorv::testing
