#include "browse/overview_stand_ins.h"

#include "screen/result_screen.h"

namespace qorv {
namespace {

ResultRecord Missing(const char* name) {
  ResultRecord r;
  NotAvailableYetWarning(r, name);
  return r;
}

EventObject* ShowMissing(CallContext& ctx, EventObject* current, int* depth, const char* name, int* status) {
  if (status != nullptr) *status = 2;
  return ShowResultScreen(ctx, Missing(name), current, 0, depth);
}

} // namespace

ResultRecord BuildWavOverviewList(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  return Missing("BuildWavOverviewList");
}
ResultRecord BuildOsOverviewList(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  return Missing("BuildOsOverviewList");
}
ResultRecord BuildEmuIHalfOverviewList(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  return Missing("BuildEmuIHalfOverviewList");
}
ResultRecord ShowSf2FileOverview(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  return Missing("ShowSf2FileOverview");
}
ResultRecord ShowConstructionFileOverview(CallContext&, EventObject*, int*, const OverviewBuilderArgs&) {
  return Missing("ShowConstructionFileOverview");
}
ResultRecord BuildAkaiItemList(CallContext&, EventObject*, int*) { return Missing("BuildAkaiItemList"); }

EventObject* ShowEmuIBankDetails(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return ShowMissing(ctx, current, depth, "ShowEmuIBankDetails", status);
}
EventObject* ShowEmuIOsDetails(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return ShowMissing(ctx, current, depth, "ShowEmuIOsDetails", status);
}
EventObject* ShowSf2BankDetails(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return ShowMissing(ctx, current, depth, "ShowSf2BankDetails", status);
}
EventObject* ShowOsDetails(CallContext& ctx, EventObject* current, int* depth, int* status) {
  return ShowMissing(ctx, current, depth, "ShowOsDetails", status);
}
int IsSameOs(CallContext&, const OsInfo&, const OsInfo&, int, int, int, int, int) { return 0; }

} // namespace qorv
