// Which target families a source family converts to, which image types
// belong to a family, which image type holds one bank of it, the names of
// construction files and the automation level of copy and convert runs.
#pragma once

#include <string>
#include <vector>

#include "base/call_context.h"
#include "base/result_record.h"
#include "catalogue/type_kinds.h"

namespace qorv {

// The target entries of a source family (sourceIsImageType 1: the source is
// an image type and its sampler type is taken): per entry the target
// sampler type, the image type the conversion runs through (-2 none) and
// the menu group (0 a line of its own; entries sharing another group form
// one family line). Every out may be null; a failure writes none.
ResultRecord GetConversionTargets(CallContext& ctx, int source, int sourceIsImageType, int* count,
                                  std::vector<int>* targets, std::vector<int>* intermediates,
                                  std::vector<int>* groups);

// 1 when the family is a conversion target of itself.
int IsSelfConversionSupported(CallContext& ctx, SamplerType samplerType);

// Which image types of a family are listed. baseMember 1 without siblings
// answers the Emax II with the Emax-I list and the IIIX and ESI with the
// Emulator III list; siblings 1 adds the sibling families' types with member
// marks (2 the asked type's own, 1 a sibling's, 0 shared); os and drem
// append the operating-system and DREM description types; banksOnly keeps
// the bank side only; kinds and affiliations ask for the object kinds and
// the affiliation flags of the types.
struct ImageTypeListRequest {
  int baseMember = 0;
  int siblings = 0;
  int os = 0;
  int drem = 0;
  int banksOnly = 0;
  int kinds = 0;
  int affiliations = 0;
};

// A family's image types: their count, osCount 1 (4 for the Emulator III
// family) when OS types were appended, dremAdded 1 when DREM types were,
// and by type its object kind, member mark and affiliation flag.
struct SupportedImageTypes {
  int count = 0;
  int osCount = 0;
  int dremAdded = 0;
  std::vector<ImageType> imageTypes;
  std::vector<int> objectKinds;
  std::vector<int> memberMarks;
  std::vector<int> affiliated;
};

// The image types of a family. The kinds and affiliation flags are set only
// when asked, the member marks only with siblings; what is not set stays as
// given, and so does the whole list on failure. 1536 'F' for a family
// without a list.
ResultRecord GetSupportedImageTypes(CallContext& ctx, SamplerType samplerType, const ImageTypeListRequest& request,
                                    SupportedImageTypes& list);

// The image type that holds one bank of the family; -1 for none.
ImageType GetSamplerBankImageType(CallContext& ctx, SamplerType samplerType);

// "Construction file" and its relatives: kind 0 the file, 1 the plain
// family name, 2 the WAV file set. 1538 'F' for another kind.
ResultRecord GetConstructionFileTypeName(CallContext& ctx, int kind, int form, int caseMode, int upperFirstWord,
                                         int keepPunctuation, std::string* out);

// The level the automation preferences form (0 batch, 1 manual, 2 a mix) and
// the three bits of AutomaticProcessingFlags.
struct AutomationLevelState {
  int level = 0;
  int bit0 = 0;
  int bit1 = 0;
  int bit2 = 0;
};

// Applies level 0 (BATCH: no review screens, every automation bit set) or 1
// (MANUAL: every review screen, no bit) to the automation preferences
// (another level changes nothing) and reports the state they form.
AutomationLevelState SetAutomationLevel(CallContext& ctx, int level);

} // namespace qorv
