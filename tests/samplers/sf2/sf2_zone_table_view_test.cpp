#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "samplers/sf2/sf2_generator_memo.h"
#include "samplers/sf2/sf2_generator_rules.h"
#include "samplers/sf2/sf2_test_bank.h"

namespace qorv {
namespace {

using sf2test::BankBuilder;

// Each question asked of one view, forwards and then backwards, with and
// without a memo of the bank: `check` gets the view, the question's place
// and the table CollectSf2ZoneGenerators gives for it (read off a copy,
// which no memo answers for) with its result.
template <class Check>
void AskInTurn(CallContext& ctx, const Sf2Bank& bank, std::vector<Sf2ZoneQuestion> asks, const Check& check) {
  const std::vector<Sf2ZoneQuestion> forwards = asks;
  asks.insert(asks.end(), forwards.rbegin(), forwards.rend());
  const Sf2Bank copy = bank;
  for (const bool withMemo : {true, false}) {
    std::optional<Sf2GeneratorMemo> memo;
    if (withMemo) memo.emplace(bank);
    Sf2ZoneTableView view;
    for (std::size_t k = 0; k < asks.size(); ++k) {
      const Sf2ZoneQuestion& a = asks[k];
      SCOPED_TRACE(testing::Message() << "memo " << withMemo << " zone " << a.zone << " level " << a.level
                                      << " preset " << a.preset << " instrument " << a.instrument
                                      << " preset zone " << a.presetZone);
      Sf2GeneratorList want;
      const ResultRecord r1 = CollectSf2ZoneGenerators(ctx, copy, want,
                                                       {.zone = a.zone,
                                                        .level = a.level,
                                                        .preset = a.preset,
                                                        .instrument = a.instrument,
                                                        .apply = a.apply,
                                                        .presetZone = a.presetZone},
                                                       'I');
      check(view, k, a, want, r1);
    }
  }
}

// A view of a run of questions gives every table CollectSf2ZoneGenerators
// gives, failures alike, whatever question came before: over a bank with
// global zones, zones without key ranges, amounts the clamps cut, a preset
// linking one instrument twice and one with a global zone alone.
TEST(Sf2ZoneTableView, GivesTheTablesOfEveryQuestionInAnyOrder) {
  CallContext ctx;
  BankBuilder b;
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpCoarseTune, 12}, {kSf2OpInitialAttenuation, 1500}, {kSf2OpPan, -700}});
  const int low = b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpPan, 400}, {kSf2OpSampleId, s}});
  const int high = b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpInitialAttenuation, 300},
                                     {kSf2OpStartOffset, 5}, {kSf2OpSampleModes, 1}, {kSf2OpSampleId, s}});
  const int bare = b.InstrumentZone({{kSf2OpSampleId, s}});
  b.Instrument("J");
  const int lone = b.InstrumentZone({{kSf2OpFineTune, 90}, {kSf2OpReverbEffectsSend, 2000}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpCoarseTune, 5}, {kSf2OpPan, 900}});
  const int first = b.PresetZone({{kSf2OpKeyRange, 48, 96}, {kSf2OpInitialAttenuation, -200}, {kSf2OpInstrument, 0}});
  const int second = b.PresetZone({{kSf2OpKeyRange, 0, 40}, {kSf2OpCoarseTune, -7}, {kSf2OpInstrument, 0}});
  const int other = b.PresetZone({{kSf2OpFineTune, 50}, {kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpPan, -300}, {kSf2OpVelRange, 10, 100}});
  b.Preset("R", 2);
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Finish(ctx);
  std::vector<Sf2ZoneQuestion> asks;
  for (const int zone : {0, low, high, bare, lone, 77})
    for (const int preset : {-1, 0, 1, 2})
      for (const int instrument : {-1, 0, 1})
        for (const int presetZone : {-1, first, second, other, 99})
          asks.push_back({.zone = zone, .level = 'I', .preset = preset, .instrument = instrument, .apply = 1,
                          .presetZone = presetZone});
  asks.push_back({.zone = low, .level = 'I', .preset = 0, .instrument = 0, .apply = 0});
  asks.push_back({.zone = first, .level = 'P', .preset = 0, .instrument = -1});
  // As a translation asks: the zones of an instrument one after another.
  for (const int preset : {0, 1, 2})
    for (const int presetZone : {-1, first, second, other})
      for (const int instrument : {0, 1})
        for (const int zone : {low, high, bare, lone, 0})
          asks.push_back({.zone = zone, .level = 'I', .preset = preset, .instrument = instrument, .apply = 1,
                          .presetZone = presetZone});
  // The same questions backwards too: each table follows another one.
  AskInTurn(ctx, b.bank, asks,
            [&](Sf2ZoneTableView& view, std::size_t, const Sf2ZoneQuestion& a, const Sf2GeneratorList& want,
                const ResultRecord& r1) {
              ResultRecord r2 = InitResultRecord();
              const Sf2GeneratorList* got = view.View(ctx, b.bank, a, r2);
              ASSERT_EQ(r1.code, r2.code);
              ASSERT_EQ(got != nullptr, r1.ok());
              if (got == nullptr) return;
              ASSERT_EQ(got->size(), want.size());
              for (std::size_t op = 0; op < want.size(); ++op) {
                const Sf2Generator &g = (*got)[op], &w = want[op];
                EXPECT_EQ(g.number, w.number) << "operator " << op;
                EXPECT_EQ(g.status, w.status) << "operator " << op;
                EXPECT_EQ(g.op, w.op) << "operator " << op;
                EXPECT_EQ(g.amount, w.amount) << "operator " << op;
                EXPECT_EQ(g.amount2, w.amount2) << "operator " << op;
                EXPECT_EQ(g.value, w.value) << "operator " << op;
              }
            });
}

// The amounts a view gives are those of the tables CollectSf2ZoneGenerators
// gives, failures alike, in any order and with whole tables viewed in
// between: over a bank whose preset zones add past the clamps at both ends,
// narrow key and velocity ranges, set operators an instrument may not carry
// and unused ones, and whose entries stand for defaults or are out of range.
TEST(Sf2ZoneTableView, GivesTheAmountsOfEveryQuestionInAnyOrder) {
  CallContext ctx;
  BankBuilder b;
  const int s = b.Sample("S", 100, 10, 90);
  b.Instrument("I");
  b.InstrumentZone({{kSf2OpInitialFilterFc, 13000}, {kSf2OpPan, 450}, {kSf2OpKeyRange, 10, 90}, {14, 5}});
  const int low = b.InstrumentZone({{kSf2OpKeyRange, 0, 59}, {kSf2OpVelRange, 20, 110}, {kSf2OpCoarseTune, 110},
                                    {kSf2OpSampleId, s}});
  const int high = b.InstrumentZone({{kSf2OpKeyRange, 60, 127}, {kSf2OpInitialAttenuation, 1400},
                                     {kSf2OpDecayVolEnv, 7000}, {kSf2OpEndOffset, -20}, {kSf2OpSampleId, s}});
  const int odd = b.InstrumentZone({{kSf2OpPan, 300}, {kSf2OpFineTune, -95}, {42, 3}, {kSf2OpSampleId, s}});
  b.Instrument("J");
  const int lone = b.InstrumentZone({{kSf2OpAttackVolEnv, -11000}, {kSf2OpSampleModes, 3}, {kSf2OpSampleId, s}});
  b.Preset("P", 0);
  b.PresetZone({{kSf2OpCoarseTune, 40}, {kSf2OpPan, 200}, {kSf2OpInitialFilterFc, 3000}});
  const int first = b.PresetZone({{kSf2OpKeyRange, 30, 70}, {kSf2OpVelRange, 50, 127},
                                  {kSf2OpInitialAttenuation, 300}, {kSf2OpFineTune, -30}, {kSf2OpInstrument, 0}});
  const int second = b.PresetZone({{kSf2OpPan, -900}, {kSf2OpDecayVolEnv, 6000}, {kSf2OpSampleModes, 1},
                                   {kSf2OpStartOffset, 4}, {kSf2OpInstrument, 0}});
  const int other = b.PresetZone({{kSf2OpAttackVolEnv, -5000}, {kSf2OpFineTune, 20}, {kSf2OpInstrument, 1}});
  b.Preset("Q", 1);
  b.PresetZone({{kSf2OpKeyRange, 100, 127}, {kSf2OpInstrument, 0}});
  b.Preset("R", 2);
  b.PresetZone({{kSf2OpPan, -300}, {kSf2OpVelRange, 10, 100}});
  b.PresetZone({{kSf2OpInstrument, 1}});
  b.Finish(ctx);
  // Entries standing for their defaults, out of range and ignored.
  for (Sf2Generator& g : b.bank.instrumentGenerators) {
    if (g.op == kSf2OpFineTune) g.number = -1;
    if (g.op == kSf2OpCoarseTune || g.op == kSf2OpDecayVolEnv) g.status = 2;
    if (g.op == kSf2OpAttackVolEnv) g.status = 1;
  }
  for (Sf2Generator& g : b.bank.presetGenerators)
    if (g.op == kSf2OpPan || g.op == kSf2OpFineTune) g.status = 2;
  std::vector<Sf2ZoneQuestion> asks;
  for (const int preset : {-1, 0, 1, 2, 7})
    for (const int presetZone : {-1, first, second, other, 99})
      for (const int instrument : {0, 1, -1})
        for (const int zone : {low, high, odd, lone, 0, 77})
          asks.push_back({.zone = zone, .level = 'I', .preset = preset, .instrument = instrument, .apply = 1,
                          .presetZone = presetZone});
  asks.push_back({.zone = high, .level = 'I', .preset = 0, .instrument = 0, .apply = 0});
  asks.push_back({.zone = second, .level = 'P', .preset = 0, .instrument = -1});
  AskInTurn(ctx, b.bank, asks,
            [&](Sf2ZoneTableView& view, std::size_t k, const Sf2ZoneQuestion& a, const Sf2GeneratorList& want,
                const ResultRecord& r1) {
              ResultRecord r2 = InitResultRecord();
              const Sf2ZoneAmounts* got = view.Amounts(ctx, b.bank, a, r2);
              ASSERT_EQ(r1.code, r2.code);
              ASSERT_EQ(got != nullptr, r1.ok());
              if (got == nullptr) return;
              ASSERT_EQ(got->size, want.size());
              for (std::size_t op = 0; op < want.size(); ++op) {
                EXPECT_EQ(got->op[op], want[op].op) << "operator " << op;
                EXPECT_EQ(got->amount[op], want[op].amount) << "operator " << op;
                EXPECT_EQ(got->amount2[op], want[op].amount2) << "operator " << op;
              }
              // A whole table viewed in between leaves the next amounts as they are.
              if (k % 3 == 0) {
                const Sf2GeneratorList* table = view.View(ctx, b.bank, a, r2);
                ASSERT_NE(table, nullptr);
                for (std::size_t op = 0; op < want.size(); ++op) EXPECT_EQ((*table)[op].amount, want[op].amount);
              }
            });
}

} // namespace
} // namespace qorv
