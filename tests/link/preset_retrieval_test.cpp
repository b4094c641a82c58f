/*
 * Checks how sampler key records become the text lines of a key list screen, and what such a
 * record holds before anything is read into it. The first test puts four records into a link
 * context, hands that to a screen object and builds its lines twice, with keys and without. The
 * second initialises one record and copies a context to show that the copy is deep.
 */
#include "link/preset_retrieval.h"

#include <gtest/gtest.h>

#include "records/sampler_link.h"
#include "screen/screen_context.h"

namespace qorv {
namespace {

TEST(SamplerKeyLines, VoicesSizesAndTheKeyboard) {
  CallContext ctx;
  int depth = 0;
  std::vector<SamplerKeyRecord> keys(4);
  for (int i = 0; i < 4; ++i) (void)InitSamplerKeyRecord(ctx, keys[static_cast<std::size_t>(i)], i);
  keys[0].voices[0].voiceNumber = 3;
  keys[0].samples[0].sampleLength = 99999;
  keys[1].voices[0].voiceNumber = 12;
  // The two lengths straddle the change of unit: 99999 still prints its five digits, while 100000
  // prints as 100 with ksmpl.
  keys[1].samples[0].sampleLength = 100000;
  keys[1].voices[1].voiceNumber = 1;
  keys[1].samples[1].sampleLength = 42;
  ObjectLists source;
  SamplerLinkContext context;
  context.keys = keys;
  source.contexts.Set(ScreenContextSet{}).link.Set(context);
  EventObject* screen = PushEventObject(ctx, nullptr, &depth, kUnloadKeyListType, &source);
  ASSERT_EQ(BuildSamplerKeyLines(ctx, screen, &depth).code, 0);
  ASSERT_EQ(screen->lineCount, 4);
  EXPECT_EQ(screen->columnCount, 4);
  EXPECT_EQ(screen->lines[0].columns[0], "PRI: V03");
  EXPECT_EQ(screen->lines[0].columns[1], "99999 smpl");
  EXPECT_EQ(screen->lines[0].columns[2], "SEC: ---");
  EXPECT_EQ(screen->lines[0].columns[3], "----- smpl");
  EXPECT_EQ(screen->lines[1].columns[0], "PRI: V12");
  EXPECT_EQ(screen->lines[1].columns[1], "100  ksmpl");
  EXPECT_EQ(screen->lines[1].columns[3], "42    smpl");
  // After its first five characters the text draws the key: fourteen blocks for the first key,
  // five blocks and nine spaces for the second, with the closing bar in the same column.
  const std::string natural = std::string(14, static_cast<char>(219)) + "|";
  const std::string sharp = std::string(5, static_cast<char>(219)) + std::string(9, ' ') + "|";
  EXPECT_EQ(screen->lines[0].text.substr(5), natural) << screen->lines[0].text;
  EXPECT_EQ(screen->lines[1].text.substr(5), sharp) << screen->lines[1].text;
  EXPECT_EQ(screen->lines[3].number, 4);
  EXPECT_EQ(screen->lines[3].ownerType, kUnloadKeyListType);
  // A preset without keys gives no lines.
  screen->source.contexts->link->keys.clear();
  ASSERT_EQ(BuildSamplerKeyLines(ctx, screen, &depth).code, 0);
  EXPECT_EQ(screen->lineCount, 0);
  PopEventObject(ctx, screen, &depth);
}

TEST(SamplerLinkRecords, ANewKeyKnowsNothingAndCopiesShareNothing) {
  CallContext ctx;
  SamplerKeyRecord key;
  (void)InitSamplerKeyRecord(ctx, key, 15);
  EXPECT_EQ(key.keyNumber, 15);
  EXPECT_EQ(key.voices[0].voiceName, "(empty)");
  EXPECT_EQ(key.voices[1].voiceNumber, 255);
  EXPECT_EQ(key.samples[1].truncatedReleaseLoop[1], -1);
  EXPECT_EQ(key.stereoTruncation, -1);
  SamplerLinkContext a;
  a.keys.push_back(key);
  SamplerLinkContext b = CopySamplerLinkContext(ctx, a);
  // Writing through the copy must leave the first context's key as it was.
  b.keys[0].voices[0].voiceName = "OTHER";
  EXPECT_EQ(a.keys[0].voices[0].voiceName, "(empty)");
}

} // namespace
} // namespace qorv
