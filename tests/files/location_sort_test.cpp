#include "files/location_sort.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qorv {
namespace {

class LocationSortTest : public ::testing::Test {
protected:
  LocationRecord Loc(const char* name, std::uint64_t size, int slot, int day = 1) {
    LocationRecord l = NewLocation(ctx);
    l.name = name;
    l.sizeHigh = static_cast<std::uint32_t>(size >> 32);
    l.sizeLow = static_cast<std::uint32_t>(size);
    l.slot = slot;
    l.modified = plat::SystemTime{2020, 5, 0, static_cast<plat::WORD>(day), 12, 0, 0, 0};
    return l;
  }
  static std::vector<std::string> Names(const LocationList& list) {
    std::vector<std::string> out;
    for (const LocationRecord& l : list) out.push_back(l.name);
    return out;
  }
  CallContext ctx;
};

TEST_F(LocationSortTest, ByKeyAndOrder) {
  const LocationList base{Loc("b.img", 4096, 7, 3), Loc("A.IMG", 5ull << 30, 3, 1),
                          Loc("C.img", 1, 5, 2)};
  struct Case {
    int key;
    int descending;
    int exact;
    std::vector<std::string> order;
  } cases[] = {
      {0, 0, 0, {"A.IMG", "b.img", "C.img"}}, {0, 1, 0, {"C.img", "b.img", "A.IMG"}},
      {0, 0, 1, {"A.IMG", "C.img", "b.img"}}, {1, 0, 0, {"A.IMG", "C.img", "b.img"}},
      {1, 1, 0, {"b.img", "C.img", "A.IMG"}}, {2, 1, 0, {"A.IMG", "b.img", "C.img"}},
      {2, 0, 0, {"C.img", "b.img", "A.IMG"}}, {9, 0, 0, {"A.IMG", "b.img", "C.img"}},
  };
  for (const Case& c : cases) {
    LocationList list = base;
    SortLocationList(ctx, c.key, c.descending, c.exact, 0, &list, nullptr, 1);
    EXPECT_EQ(Names(list), c.order) << c.key << "/" << c.descending << "/" << c.exact;
  }
}

TEST_F(LocationSortTest, RecordsKeepTheirSlots) {
  LocationList list{Loc("c", 0, 7), Loc("a", 0, 3), Loc("b", 0, 5)};
  SortLocationList(ctx, 0, 0, 0, 0, &list, nullptr, 1);
  ASSERT_EQ(Names(list), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list[0].slot, 3);
  EXPECT_EQ(list[1].slot, 5);
  EXPECT_EQ(list[2].slot, 7);
}

TEST_F(LocationSortTest, ArraysAndMissingSources) {
  LocationRecord array[] = {Loc("z", 0, 0), Loc("y", 0, 1), Loc("x", 0, 2)};
  SortLocationList(ctx, 0, 0, 0, 1, nullptr, array, 2); // only the first two
  EXPECT_EQ(array[0].name, "y");
  EXPECT_EQ(array[1].name, "z");
  EXPECT_EQ(array[2].name, "x");

  LocationList list{Loc("b", 0, 0), Loc("a", 0, 1)};
  SortLocationList(ctx, 0, 0, 0, 0, &list, nullptr, 0);
  EXPECT_EQ(list[0].name, "b") << "a count below 1 sorts nothing";
  SortLocationList(ctx, 0, 0, 0, 1, &list, nullptr, 2);
  EXPECT_EQ(list[0].name, "b") << "no array";
  SortLocationList(ctx, 0, 0, 0, 0, nullptr, array, 3);
  EXPECT_EQ(array[0].name, "y") << "no list";
  SortLocationList(ctx, 0, 0, 0, 5, &list, nullptr, 1);
  EXPECT_EQ(list[0].name, "a") << "another source kind is the list";
}

} // namespace
} // namespace qorv
