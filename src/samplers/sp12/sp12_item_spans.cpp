#include "samplers/sp12/sp12_item_spans.h"

namespace qorv {

ResultRecord LoadSp12ItemSpans(CallContext&, const Sp12ItemSpanLoad&, BankRecord*, std::vector<Sp12ItemSpan>*,
                               std::vector<Sp12ItemSpan>*) {
  ResultRecord r;
  NotAvailableYet(r, "LoadSp12ItemSpans");
  return r;
}

} // namespace qorv
