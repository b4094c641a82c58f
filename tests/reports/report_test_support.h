// Internal banks, generated banks and line containers for the translation
// report tests.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/call_context.h"
#include "records/bank_record.h"
#include "records/internal_bank.h"
#include "screen/event_object.h"
#include "screen/temporary_screen.h"

namespace qorv::testing {

inline constexpr std::int32_t kLineContainerType = 113;

// The text of every line, trailing blanks cut.
inline std::vector<std::string> ReportTexts(const EventObject& lines) {
  std::vector<std::string> out;
  // Screen lines count from 1, so line n ends up at out[n - 1].
  for (int n = 1; n <= lines.lineCount; ++n) {
    std::string t = GetScreenLine(lines, n)->text;
    // On an all-blank line the search returns npos, and adding 1 wraps it to 0. The erase then
    // empties the text, so blank lines come back as "".
    t.erase(t.find_last_not_of(' ') + 1);
    out.push_back(t);
  }
  return out;
}

inline bool HasLine(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

// The line right after the one that is `text`, or "<none>".
inline std::string LineAfter(const std::vector<std::string>& texts, const std::string& text) {
  for (std::size_t i = 0; i + 1 < texts.size(); ++i)
    if (texts[i] == text) return texts[i + 1];
  return "<none>";
}

class ReportTest : public ::testing::Test {
protected:
  CallContext ctx;

public:
  // Being static, it cannot use the fixture's ctx and makes a context of its own. The name is set
  // after the header has been initialised, so the initialisation cannot overwrite it.
  static InternalBank Internal(const std::string& sourceName) {
    InternalBank bank;
    CallContext c;
    (void)InitBankHeader(c, 0, &bank);
    bank.sourceName = sourceName;
    return bank;
  }
  // The preset's own number is its index in call order, while `source` is the number it had in the
  // source bank. A first call with source 3 stores number 0 and sourceNumber 3.
  static void AddPreset(InternalBank& bank, std::int32_t source, const std::string& name, std::int32_t status) {
    PresetNode node;
    node.preset = InternalPreset{};
    node.preset->number = static_cast<std::int32_t>(bank.presets.size());
    node.preset->sourceNumber = source;
    node.preset->name = name;
    node.preset->status = status;
    bank.presets.push_back(std::move(node));
  }
  static void AddSample(InternalBank& bank, std::int32_t source, const std::string& name, std::int32_t status) {
    InternalSample s;
    s.number = static_cast<std::int32_t>(bank.samples.size());
    s.sourceNumber = source;
    s.name = name;
    s.status = status;
    bank.samples.push_back(s);
  }
  static void AddVoice(InternalBank& bank, std::int32_t sourcePreset, std::int32_t sourceVoice, const std::string& name,
                       std::int32_t status) {
    InternalVoice v;
    v.number = static_cast<std::int32_t>(bank.voices.size());
    v.sourcePresetNumber = sourcePreset;
    v.sourceVoiceNumber = sourceVoice;
    v.name = name;
    v.status = status;
    bank.voices.push_back(v);
  }
  // A generated Emax bank.
  static BankRecord Target(std::int32_t number, const std::string& name, std::int8_t code) {
    BankRecord bank;
    bank.bankNumber = number;
    bank.name = name;
    bank.samplerCode = code;
    return bank;
  }
  // The reference points into bank.presets, so it holds only until the next preset is added, which
  // may move the vector's elements.
  static BankPreset& TargetPreset(BankRecord& bank, std::int32_t number, std::int32_t source, const std::string& name) {
    BankPreset p;
    p.number = number;
    p.auxNumber = source;
    p.name = name;
    bank.presets.push_back(p);
    return bank.presets.back();
  }
  // As with TargetPreset, the reference is good only until bank.samples grows again.
  static BankSample& TargetSample(BankRecord& bank, std::int32_t number, std::int32_t source) {
    BankSample s;
    s.number = number;
    s.auxNumber = source;
    bank.samples.push_back(s);
    return bank.samples.back();
  }
};

} // namespace qorv::testing
