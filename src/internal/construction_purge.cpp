/*
 * Removes voices and samples that are unused or were not valid on entry, then renumbers the bank.
 * Voices go first, because removing them can leave samples without a user.
 */
#include "internal/construction_purge.h"

#include <memory>

#include "internal/item_edit.h"
#include "internal/item_lookup.h"
#include "internal/level_scale.h"

namespace qorv {

ResultRecord PurgeConstructionBank(CallContext& ctx, InternalBank& bank, std::int32_t lowestRate, int stereoPart) {
  // The decisions read the statuses as they were before the marking.
  const std::unique_ptr<InternalBank> before = CloneInternalBank(ctx, &bank);
  ResultRecord r = MarkInvalidVoicesAndPresets(ctx, bank);
  if (!r.ok()) return r;
  // Looping over the clone keeps the iteration intact while the bank's own items are removed.
  for (const InternalVoice& voice : before->voices) {
    int usage = kUsageNone;
    r = GetVoiceUsage(ctx, bank, voice.number, -1, -1, &usage);
    if (!r.ok()) return r;
    // Usage comes from the marked bank, but the status from the clone, so an item marked just now
    // is not removed for that mark alone.
    if (usage != kUsageNone && voice.status == kItemValid) continue;
    if (FindVoice(ctx, bank, voice.number, -1, -1) == nullptr) continue;
    std::int32_t voices = 0, samples = 0;
    // Renumbering waits until the end; otherwise the clone's numbers would no longer match the
    // bank.
    r = RemoveVoice(ctx, &bank, voice.number, kRenumberNone, lowestRate, stereoPart, &voices, &samples);
    if (!r.ok()) return r;
  }
  for (const InternalSample& sample : before->samples) {
    // A voice's removal may already have taken the sample with it.
    if (FindSample(ctx, bank, sample.number) == nullptr) continue;
    int usage = kUsageNone;
    r = GetSampleUsage(ctx, bank, sample.number, -1, &usage);
    if (!r.ok()) return r;
    if (usage != kUsageNone && sample.status == kItemValid) continue;
    std::int32_t removed = 0;
    r = RemoveSample(ctx, &bank, sample.number, kRenumberNone, lowestRate, stereoPart, 0, &removed);
    if (!r.ok()) return r;
  }
  return RenumberBank(ctx, bank, kRenumberKeepPresets);
}

} // namespace qorv
