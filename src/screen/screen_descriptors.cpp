/*
 * Turns an event type into the texts, flags and key legend of its screen. The descriptor table
 * fills a local record first, the legend is then built inside it, and only after that are the
 * requested outputs copied out.
 */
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

ResultRecord DescribeEventType(CallContext& ctx, EventObject* eventObject, int eventType,
                               const EventTypeDescriptionOptions& options, const EventTypeDescriptionOutputs& outputs) {
  EventTypeTexts texts;
  ResultRecord result =
      DescribeEventTypeTexts(ctx, eventType, options, outputs.samplerName != nullptr ? 1 : 0,
                             outputs.header != nullptr ? 1 : 0, texts);
  // Nothing has been written to the outputs yet, so a failure leaves the caller's values as they
  // were.
  if (!result.ok()) return result;
  if (outputs.header != nullptr) {
    // The surroundings are looked up for the five operating-system descriptors alone; the others
    // get 0.
    const int bankContext =
        IsOsDescriptor(texts.descriptor) ? IsBankScreenContext(ctx, eventObject) : 0;
    FillDescriptorLegend(ctx, eventObject, bankContext, texts.descriptor, texts.header);
    // Must follow the descriptor's own legend, because both write to the same header.
    if (options.defaultLegend == 1) FillDefaultLegend(ctx, texts.descriptor, texts.header);
    *outputs.header = texts.header;
  }
  SetOut(outputs.objectWord, texts.objectWord);
  SetOut(outputs.noun, texts.noun);
  SetOut(outputs.samplerName, texts.samplerName);
  SetOut(outputs.nounPhrase, texts.nounPhrase);
  SetOut(outputs.samplerType, texts.samplerType);
  SetOut(outputs.nounClass, texts.nounClass);
  SetOut(outputs.listFlag, texts.listFlag);
  SetOut(outputs.menuFlag, texts.menuFlag);
  return result;
}

} // namespace qorv
