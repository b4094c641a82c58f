/*
 * Looks up the construction file reader in the context's services and passes the call on with its
 * arguments unchanged; when the services or their reader are absent, NotAvailableYet fills the
 * answer instead.
 */
#include "filesys/construction_file_services.h"

#include "base/service_registry.h"

namespace qorv {

ResultRecord ReadConstructionFileDetails(CallContext& ctx, const LocationList& locations,
                                         std::vector<std::int32_t>* statuses, const ProgressPart& progress) {
  const ConstructionFileServices* services = FindService<ConstructionFileServices>(ctx);
  if (services == nullptr || services->readDetails == nullptr) {
    ResultRecord r;
    NotAvailableYet(r, "ReadConstructionFileDetails");
    return r;
  }
  return services->readDetails(ctx, locations, statuses, progress);
}

} // namespace qorv
