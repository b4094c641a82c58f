#include "base/service_registry.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

struct RegistryFirstService {
  int value = 0;
};
struct RegistrySecondService {
  int value = 0;
};

TEST(ServiceRegistry, FindsEachTypeItsOwnService) {
  ServiceRegistry services;
  EXPECT_EQ(services.Find<RegistryFirstService>(), nullptr);
  services.Put(RegistryFirstService{1});
  services.Put(RegistrySecondService{2});
  ASSERT_NE(services.Find<RegistryFirstService>(), nullptr);
  EXPECT_EQ(services.Find<RegistryFirstService>()->value, 1);
  EXPECT_EQ(services.Find<RegistrySecondService>()->value, 2);
  // A second one of a type takes the first one's place.
  services.Put(RegistryFirstService{3});
  EXPECT_EQ(services.Find<RegistryFirstService>()->value, 3);
}

TEST(ServiceRegistry, AContextWithoutServicesFindsNone) {
  CallContext ctx;
  EXPECT_EQ(FindService<RegistryFirstService>(ctx), nullptr);
  ServiceRegistry services;
  services.Put(RegistrySecondService{2});
  ctx.services = &services;
  EXPECT_EQ(FindService<RegistryFirstService>(ctx), nullptr);
  ASSERT_NE(FindService<RegistrySecondService>(ctx), nullptr);
  EXPECT_EQ(FindService<RegistrySecondService>(ctx)->value, 2);
}

} // namespace
} // namespace qorv
