/*
 * Routes the link operations through a table of functions: each entry forwards its arguments
 * unchanged to the function of the same name in qorv, and a lookup takes the table registered in
 * the context or, without one, the real table.
 */
#include "link/sp12/sp12_link_calls.h"

#include "base/service_registry.h"
#include "ports/link_port.h"
#include "ports/link_timing.h"

namespace qorv {

Sp12LinkCalls RealSp12LinkCalls() {
  Sp12LinkCalls c;
  c.OpenLinkPort = [](CallContext& ctx, int family, int medium, int mode, const PortSettings& s, PortRecord& p) {
    return qorv::OpenLinkPort(ctx, family, medium, mode, s, p);
  };
  c.CloseLinkPort = [](CallContext& ctx, int family, int medium, int keep, const PortSettings& s, PortRecord& p) {
    return qorv::CloseLinkPort(ctx, family, medium, keep, s, p);
  };
  c.TransferLinkMessage = [](CallContext& ctx, const PortSettings& s, PortRecord& p, const LinkTransferRequest& q) {
    return qorv::TransferLinkMessage(ctx, s, p, q);
  };
  c.WaitMilliseconds = [](std::uint32_t ms) { qorv::WaitMilliseconds(ms); };
  return c;
}

const Sp12LinkCalls& Sp12Link(const CallContext& ctx) {
  // Built once, on the first call, so the reference handed back stays valid.
  static const Sp12LinkCalls real = RealSp12LinkCalls();
  const Sp12LinkCalls* calls = FindService<Sp12LinkCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

} // namespace qorv
