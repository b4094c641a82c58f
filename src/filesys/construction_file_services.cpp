#include "filesys/construction_file_services.h"

namespace qorv {
namespace {

ConstructionFileDetailsService& DetailsService() {
  static ConstructionFileDetailsService service = nullptr;
  return service;
}

} // namespace

void SetConstructionFileDetailsService(ConstructionFileDetailsService service) { DetailsService() = service; }
ConstructionFileDetailsService GetConstructionFileDetailsService() { return DetailsService(); }

ResultRecord ReadConstructionFileDetails(CallContext& ctx, const LocationList& locations,
                                         std::vector<std::int32_t>* statuses, int progressShare, int progressFlag,
                                         int progressLevel, int progressStep) {
  if (DetailsService() == nullptr) {
    ResultRecord r;
    NotAvailableYet(r, "ReadConstructionFileDetails");
    return r;
  }
  return DetailsService()(ctx, locations, statuses, progressShare, progressFlag, progressLevel, progressStep);
}

} // namespace qorv
