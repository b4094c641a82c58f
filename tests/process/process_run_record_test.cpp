/*
 * Checks the life of a run record: a new one starts empty, freeing it releases what was put in it
 * and nulls the caller's pointer, and freeing that null pointer again does nothing.
 */
#include "process/process_run_record.h"

#include <gtest/gtest.h>

namespace qorv {
namespace {

TEST(ProcessRunRecordTest, ANewRecordHoldsNothing) {
  CallContext ctx;
  std::unique_ptr<ProcessRunRecord> record = NewProcessRunRecord(ctx);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->sourceScreen, nullptr);
  EXPECT_FALSE(record->typeTable.has_value());
  EXPECT_TRUE(record->requests.empty());
  FreeProcessRunRecord(ctx, record);
  EXPECT_EQ(record, nullptr);
  FreeProcessRunRecord(ctx, record); // null does nothing
}

TEST(ProcessRunRecordTest, FreeingReleasesEveryRequest) {
  CallContext ctx;
  std::unique_ptr<ProcessRunRecord> record = NewProcessRunRecord(ctx);
  for (int i = 0; i < 3; ++i) {
    ProcessRequest request = NewProcessRequest(ctx);
    request.flow = NewProcessFlow(ctx);
    request.flow->itemNumber = i + 1;
    record->requests.push_back(std::move(request));
  }
  record->sourceLocations.push_back(NewLocation(ctx));
  record->itemNames.push_back(NewItemNameNode(ctx));
  // The count is set by hand to match the three requests pushed above, since adding to the vector
  // does not change it.
  record->count = 3;
  FreeProcessRunRecord(ctx, record); // the sanitizer build checks that nothing is left
  EXPECT_EQ(record, nullptr);
}

} // namespace
} // namespace qorv
