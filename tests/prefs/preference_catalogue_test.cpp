#include "prefs/preference_catalogue.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {
TEST(PreferenceCatalogue, Builds) { EXPECT_GT(GetPreferenceCatalogue().size(), 0u); }
} // namespace
} // namespace qorv
