#include "records/sampler_link.h"

namespace qorv {

SamplerLinkContext NewSamplerLinkContext(CallContext&) { return SamplerLinkContext{}; }

SamplerLinkContext CopySamplerLinkContext(CallContext&, const SamplerLinkContext& context) { return context; }

SamplerKeyRecord NewSamplerKeyRecord(CallContext&) { return SamplerKeyRecord{}; }

ResultRecord InitSamplerKeyRecord(CallContext&, SamplerKeyRecord& record, int keyNumber) {
  record = SamplerKeyRecord{};
  record.keyNumber = keyNumber;
  return InitResultRecord();
}

std::vector<SamplerKeyRecord> CopySamplerKeyList(CallContext&, const std::vector<SamplerKeyRecord>& keys) { return keys; }

} // namespace qorv
