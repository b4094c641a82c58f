// Traits of sampler families and image types that screens, writers and the
// conversion preference screens ask about: relations between types, sector
// sizes, the X suffix of Emulator IIIX bank names, the rule group of
// extracted sample names and which family pairs an effects or channel
// question concerns.
#pragma once

#include <array>
#include <vector>

#include "base/call_context.h"
#include "catalogue/type_kinds.h"

namespace qorv {

struct EventObject;

// The family variant of the image type's bank-side record, else of its
// OS-side record, else 1.
int GetImageTypeLastFlag(CallContext& ctx, ImageType imageType);

// 1 for the Emulator III family disks 19 and 20 when the sampler type is -1
// or the ESI.
int IsEsiCompatibleDiskType(CallContext& ctx, ImageType imageType, SamplerType samplerType);

// 2 when a = b and both lie in affiliation groups, 1 when b is one of a's
// affiliated types, 3 when neither lies in a group, else 0; the outs (may be
// null) get the other-member counts of the two groups.
int CompareAffiliatedImageTypes(CallContext& ctx, ImageType imageTypeA, ImageType imageTypeB, int* countA, int* countB);

// 2 when a = b, 1 when b is a sibling of a, else 0; *groupSize (may be null)
// gets a's sibling group size, 0 when a has no description.
int CompareSiblingSamplerTypes(CallContext& ctx, SamplerType samplerTypeA, SamplerType samplerTypeB, int* groupSize);

int IsImageType1To4Or19(CallContext& ctx, ImageType imageType);

// 1 for the image types on which a bank may be written over a slot whose
// disk number differs from the bank's.
int IgnoresDiskNumber(CallContext& ctx, ImageType imageType);

int GetStandardSectorSize(CallContext& ctx);

// A range widened to whole blocks: the aligned start and length, the bytes
// before the offset (head) and after the end (tail).
struct BlockAlignment {
  int alignedStart = 0;
  int alignedLength = 0;
  int head = 0;
  int tail = 0;
};

// Widens [offset, offset + length) to whole blocks. A block size of 0 leaves
// the range as it is.
BlockAlignment AlignToBlocks(CallContext& ctx, int blockSize, int offset, int length);

// For the Emulator III family image types 19, 20, 21, 39 and 58: 1 when the X
// suffix rule is 0, 2 when it is 1, else 0; 0 for other types.
int GetEiiiTargetModelPref(CallContext& ctx, ImageType imageType);

// 1 with *kind 1 (add the 'X') for the IIIX under rules 0 and 1; 1 with kind
// 2 (remove it) for the III and ESI under rule 0; else 0 and kind 0.
int NeedsXSuffixChange(CallContext& ctx, SamplerType samplerType, int* kind);

// The user's answer to the X suffix question: choice 0 keeps the names, 1
// changes them; the rule follows for the type.
void SetXSuffixRuleForChoice(CallContext& ctx, SamplerType samplerType, int choice);

// The rule group of extracted sample names from a family's name and number
// flags: 1 names and numbers, 2 names only, 0 others.
int GetPairSelection(CallContext& ctx, int sampleNames, int sampleNumbers);

// 0 when the group's rule (-1: the current preference) starts the name with
// the sample name or number, else 1.
int ExtractNameRuleHasPrefix(CallContext& ctx, int group, int rule);

// The source-target pairs an effects or channel question concerns: any 1
// when there are some, the last concerned source and its target (-2 none),
// the pair count, the number of distinct targets and the class summary (-1
// none, the common class, 2 mixed).
struct FxConversionSummary {
  int any = 0;
  int lastSource = -2;
  int pairCount = 0;
  int lastTarget = -2;
  int distinctTargets = 0;
  int classSummary = -1;
};

// Which source-target pairs of the table (entry s: target of source s, -2
// none) the effects or channel question 0..8 concerns; a null table has none.
FxConversionSummary GetFxConversionSummary(CallContext& ctx, int question, const std::array<int, 30>* table);

// Flag bits of one routing entry of an ESI voice: kind 0 a source number, 1
// a destination number.
int GetEsiRoutingFlags(CallContext& ctx, int kind, int number);

// The sampler types in the order of the menus; with files also WAV and
// construction files. Returns the count.
int ListSamplerTypesInMenuOrder(CallContext& ctx, int withFiles, std::array<int, 11>* types);

// The fixed attribute table of the sampler types, three columns: 0 the
// types with naming rules of their own besides the common rules and "any"
// (-1, 999 and 0..10 but 8), 1 the same without -1 and 999, 2 the types
// whose name patterns are offered for recall (0..6, 9, 10). 0 for a type
// outside -1..29 and 999 or a column outside 0..2.
int GetSamplerTypeAttribute(CallContext& ctx, int column, SamplerType samplerType);
// The types of the column whose attribute is 1, in the order -1, 999, 0..29;
// returns their count. out may be null.
int ListSamplerTypesByAttribute(CallContext& ctx, int column, std::vector<int>* out);

} // namespace qorv
