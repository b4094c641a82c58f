/*
 * Resets a port record, reports the state of one medium in it, and turns link medium and family
 * codes into words for messages, the sampler name going through the family's sampler type.
 */
#include "ports/port_record.h"

#include "catalogue/labels.h"
#include "catalogue/sampler_type_names.h"

namespace qorv {

void ClearPortRecord(CallContext&, PortRecord& record) { record = PortRecord{}; }

int GetLinkPortState(CallContext&, int medium, const PortRecord& record) {
  // The COM state passes through whole, so this medium can also answer 2; the others answer 0 or
  // 1.
  if (medium == kPortMediumRs422) return record.comState;
  if (medium == kPortMediumWave) return record.waveOpen == 1 ? 1 : 0;
  return record.midiInOpen == 1 || record.midiOutOpen == 1 ? 1 : 0;
}

const char* LinkMediumName(int medium) { return medium == kPortMediumRs422 ? "RS422" : "MIDI"; }

SamplerType LinkFamilySamplerType(int linkFamily) {
  if (linkFamily == kLinkFamilyEmax) return kSamplerEmaxI;
  if (linkFamily == kLinkFamilySp12) return kSamplerSp12;
  return kSamplerEmulatorII;
}

std::string LinkFamilySamplerName(CallContext& ctx, int linkFamily) {
  std::string name;
  int ok = 0;
  GetSamplerTypeShortNameUpper(ctx, LinkFamilySamplerType(linkFamily), 0, &name, &ok);
  return ok == 1 ? name : std::string("sampler");
}

} // namespace qorv
