// Answers the drum machine's questions during a MIDI LOAD: which item of an
// SP-12 file lies at a memory page, the largest or smallest one, the average.
#pragma once

#include <cstdint>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "records/bank_record.h"
#include "samplers/sp12/sp12_records.h"

namespace qorv {

struct Sp12PageQuery {
  int fileKind = 0; // 0 sound bank, 1 sequences
  const BankRecord* bank = nullptr;
  int useGivenTables = 0;
  int segmentsOnly = 0;
  int tableSelector = 0; // mode 4: 1 the second table
  int itemNumber = 0;    // mode 4
  const std::vector<Sp12ItemSpan>* first = nullptr;
  const std::vector<Sp12ItemSpan>* second = nullptr;
  // 0 largest, 1 average, 2/3 largest at the page, 4 by number, 5/6 smallest
  // at the page, 7 every item at the page.
  int mode = 0;
  int page = 0;
  int pageCount = -1; // -1 any
};

struct Sp12PageAnswer {
  std::int32_t start = 0;
  std::int32_t length = 0;
  std::int32_t page = 0;
  std::int32_t pageCount = 0;
  int invalidItems = 0;
  std::vector<Sp12ItemSpan> items; // mode 7
  int code = 0;  // 0 answered, 1 invalid bank, 2 nothing to send, 3 no tables, 4 nothing at the page, 5 no bank
  int value = 0; // the bank's status with code 1, the page with code 4
};

ResultRecord LocateSp12ItemByPage(CallContext& ctx, const Sp12PageQuery& query, Sp12PageAnswer* answer);

} // namespace qorv
