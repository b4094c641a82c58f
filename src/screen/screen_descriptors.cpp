#include "screen/screen_descriptors.h"

#include "base/helpers.h"
#include "screen/descriptor_table.h"
#include "screen/item_selection.h"
#include "screen/key_legends.h"
#include "screen/screen_header.h"

namespace qorv {
namespace {

// The operating-system screens offer Erase only when they were reached from
// a hard disk or a hard-disk image.
bool IsOsDescriptor(int descriptor) {
  switch (descriptor) {
  case 68: case 192: case 237: case 314: case 315: return true;
  default: return false;
  }
}

} // namespace

ResultRecord DescribeEventType(CallContext& ctx, EventObject* eventObject, int eventType, int nounPhrase, int join,
                               int samplerPrefix, int form, int samplerCaseMode, int nounCaseMode,
                               int outputCaseMode, int defaultLegend, std::string* objectWordOut,
                               std::string* nounOut, std::string* samplerNameOut, std::string* nounPhraseOut,
                               int* samplerTypeOut, int* nounClassOut, int* listFlagOut, int* menuFlagOut,
                               ScreenHeader* headerOut) {
  EventTypeTexts texts;
  ResultRecord result = DescribeEventTypeTexts(ctx, eventType, nounPhrase, join, samplerPrefix, form,
                                               samplerCaseMode, nounCaseMode, outputCaseMode,
                                               samplerNameOut != nullptr ? 1 : 0, headerOut != nullptr ? 1 : 0,
                                               texts);
  if (!result.ok()) return result;
  if (headerOut != nullptr) {
    const int bankContext =
        IsOsDescriptor(texts.descriptor) ? IsBankScreenContext(ctx, eventObject) : 0;
    FillDescriptorLegend(ctx, eventObject, bankContext, texts.descriptor, texts.header);
    if (defaultLegend == 1) FillDefaultLegend(ctx, texts.descriptor, texts.header);
    *headerOut = texts.header;
  }
  SetOut(objectWordOut, texts.objectWord);
  SetOut(nounOut, texts.noun);
  SetOut(samplerNameOut, texts.samplerName);
  SetOut(nounPhraseOut, texts.nounPhrase);
  SetOut(samplerTypeOut, texts.samplerType);
  SetOut(nounClassOut, texts.nounClass);
  SetOut(listFlagOut, texts.listFlag);
  SetOut(menuFlagOut, texts.menuFlag);
  return result;
}

} // namespace qorv
