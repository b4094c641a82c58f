#include "catalogue/sampler_types.h"
#include "diskmgmt/format_run.h"

#include "browse/os_format_choice.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_traits.h"
#include "os/os_copy.h"

namespace qorv {

namespace {

// Kinds for which one choice serves every medium of the call.
bool OneOsChoiceServesAll(int kind) {
  return kind == kKindFloppyDisk || kind == kKindFloppyImage || kind == kKindHxcImage;
}

} // namespace

const FormatOsChoice* FindFormatOsChoice(const FormatRun& run, SamplerType samplerType) {
  for (const FormatOsChoice& c : run.osChoices)
    if (c.samplerType == samplerType) return &c;
  return nullptr;
}

EventObject* RunFormatOsStep(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, int* answer) {
  int a = *answer;
  if (a == 0 && run.executedOnce == 0) {
    bool unsupported = false;
    for (const FormatOsChoice& c : run.osChoices)
      if (!GetSamplerTypeTraits(c.samplerType).takesOs) unsupported = true;
    if (unsupported || (OneOsChoiceServesAll(run.objectKind) && !run.osChoices.empty())) {
      run.osQuestionsDone = 0;
      a = 1;
    }
  }
  if (run.osQuestionsDone == 0) {
    for (FormatOsChoice& c : run.osChoices) {
      InitOsInfo(ctx, &c.os);
      c.chosen = 0;
    }
    run.executedOnce = 0;
    for (std::size_t i = 0; i < run.osChoices.size() && a == 1; ++i) {
      FormatOsChoice& c = run.osChoices[i];
      if (!GetSamplerTypeTraits(c.samplerType).takesOs) {
        run.osQuestionsDone = 1;
        continue;
      }
      int chosen = 0, st = 1;
      OsInfo os;
      current = ChooseOsForFormat(ctx, current, depth,
                                  {.targetImageType = run.imageType,
                                   .samplerType = c.samplerType,
                                   .nameVariant = run.osVariant},
                                  {}, &chosen, &os, nullptr, &st);
      a = st;
      if (st == 2) run.reported = 1;
      if (st == 1) {
        c.chosen = chosen;
        c.os = os;
      }
    }
    if (a == 1 && OneOsChoiceServesAll(run.objectKind)) run.osQuestionsDone = 1;
  }
  *answer = a;
  return current;
}

EventObject* InstallFormatOs(CallContext& ctx, EventObject* current, int* depth, FormatRun& run, std::size_t index,
                             int share, int* status) {
  const FormatTarget& t = run.targets[index];
  const FormatOsChoice* c = FindFormatOsChoice(run, t.samplerType);
  if (c == nullptr || c->chosen != 1) return current;
  OsInfo target = c->os;
  target.location = t.location;
  if (t.samplerType == kSamplerAkai) {
    current = InstallAkaiOsFile(ctx, current, depth, run, index, share, status);
    return current;
  }
  int st = 1;
  OsCopyRequest how;
  how.progress = {.progressOn = run.progress, .progressLevel = 0, .progressStep = 0, .progressShare = share,
                  .progressStart = run.amountDone};
  // An image built under a temporary name shows its failure once it names
  // the user's file again, at the end of the process.
  const bool staged = !run.stagedImage.empty() && t.location.fullPath == run.stagedImage;
  how.resultScreen = staged ? 0 : 1;
  current = CopyOrGenerateOs(ctx, current, depth, c->os, target, how, &run.last, &st);
  if (st != 1) {
    *status = 2;
    run.reported = staged ? 0 : 1;
  }
  return current;
}

} // namespace qorv
