// The fixture of the Akai conversion runs' tests: recording doubles of the
// frame's screens and report, and lists of Emax banks and WAV files on the
// test drive.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/format.h"
#include "base/stand_in_answers.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/image_types.h"
#include "catalogue/sampler_type_names.h"
#include "platform/testing/faults.h"
#include "platform/testing/platform_state.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/virtual_console.h"
#include "process/akai/akai_conversion_frame.h"
#include "process/akai/wav_to_akai_run.h"
#include "process/bank_to_program_files.h"
#include "process/emax_bank_files.h"
#include "process/process_records.h"
#include "records/file_name_request.h"
#include "settings/preferences.h"

namespace qorv::testing::akai_run {

// What the recording doubles saw.
struct Seen {
  std::vector<std::string> screens; // in the order asked
  std::vector<ProcessFlow> flows;   // the report's items
  int reportCalls = 0;
  int writeToFile = -1;
  std::string reportBase;
};

class AkaiConversionFixture : public EmaxBankFilesTest {
protected:
  void SetUp() override {
    EmaxBankFilesTest::SetUp();
    plat::testing::ThrowOnExit(true);
    // Every set-up screen off unless a test turns it on.
    Prefs().AskAutomationLevel = 0;
    Prefs().ShowUsePreferencesScreen = 0;
    Prefs().ReviewAutomation = 0;
    Prefs().ReviewOs = 0;
    Prefs().ReviewCopyConversion = 0;
    Prefs().AutomaticProcessingFlags = 1;
    // The report's ESC is typed ahead: it must not reach the run as an ESC
    // pressed while an item is converted.
    keys.HoldKeysFromPolls(true);
    calls.SelectTargetLocation = [this](CallContext&, EventObject* current, int*, const TargetLocationRequest& request,
                                        LocationRecord* location, ResultRecord*, int* shown, int* state) {
      const ImageType imageType = request.imageType;
      seen.screens.push_back(Format("target %d", imageType.value()));
      const int answer = targetAnswers.empty() ? 1 : targetAnswers.front();
      if (!targetAnswers.empty()) targetAnswers.erase(targetAnswers.begin());
      if (answer == 1) location->fullPath = "P:\\QORV\\Out\\";
      *shown = 1;
      *state = answer;
      return current;
    };
    calls.WriteProcessReport = [this](CallContext&, int, const RequestList& requests, const ProcessReportCounts&,
                                      int writeToFile, FileNameRecord name, EventObject*) {
      ++seen.reportCalls;
      seen.writeToFile = writeToFile;
      seen.reportBase = name.baseName;
      for (const ProcessRequest& q : requests) seen.flows.push_back(*CopyProcessFlow(ctx, q.flow.get()));
      return InitResultRecord();
    };
    calls.RunFileNameScreen = [this](CallContext&, EventObject* current, int*, FileNameRequest* request,
                                     PortSettings*, const ProgressPart&, ResultRecord*, int* status) {
      seen.screens.push_back("file name " + request->proposal.baseName);
      request->result = request->proposal;
      if (!typedPrefix.empty()) {
        request->result.baseName = typedPrefix;
        ComposeFileRecordNames(ctx, &request->result);
      }
      *status = 1;
      return current;
    };
  }
  void TearDown() override {
    if (list != nullptr) FreeEventObjectChain(ctx, list);
    list = nullptr;
    EmaxBankFilesTest::TearDown();
  }
  // A bank list whose lines are the banks, all selected.
  void BankList(const std::vector<BankHeader>& banks) {
    list = PushEventObject(ctx, nullptr, &depth, 218);
    qorv::BankList nodes;
    LocationList locations;
    for (std::size_t i = 0; i < banks.size(); ++i) {
      SetScreenLine(*list, static_cast<int>(i) + 1, "bank");
      list->lines.back().number = static_cast<int>(i) + 1;
      list->lines.back().selected = 1;
      BankListNode node;
      static_cast<BankHeader&>(node) = banks[i];
      nodes.push_back(node);
      locations.push_back(banks[i].locations.front());
    }
    list->selectedCount = static_cast<int>(banks.size());
    list->source.banks.Set(nodes);
    list->source.locations.Set(locations);
  }
  // A WAV list of files read from Wav, all selected.
  void WavList(const std::vector<std::string>& names) {
    list = PushEventObject(ctx, nullptr, &depth, 87);
    WavRecordList records;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SetScreenLine(*list, static_cast<int>(i) + 1, names[i]);
      list->lines.back().number = static_cast<int>(i) + 1;
      list->lines.back().selected = 1;
      records.push_back(Read(names[i]));
    }
    list->selectedCount = static_cast<int>(names.size());
    list->source.wavRecords.Set(records);
  }
  // A bank file of the name, listed under its name.
  BankHeader Bank(const std::string& name, int samples = 1, std::vector<std::string> presets = {"PIANO"}) {
    return Listed(PutBank(MakeBank(kSamplerCodeEmaxII, presets, samples, name), name + ".EB2"), name);
  }
  static BankHeader Listed(BankHeader header, const std::string& name) {
    header.name = name;
    return header;
  }
  // A bank whose only sample is corrupt.
  BankHeader CorruptBank(const std::string& name) {
    BankRecord corrupt = MakeBank(kSamplerCodeEmaxII, {"PIANO"}, 1, name);
    corrupt.samples[0].end = -5;
    return Listed(PutBank(corrupt, name + ".EB2"), name);
  }
  // The final status, or 99 when the program ended with a fatal result.
  // ESC leaves the report unless it cannot be shown.
  int Run(bool wav, const std::string& typed = "", bool reportShown = true) {
    keys.Clear();
    keys.Type(reportShown ? typed + "\x1b" : typed);
    int status = -1;
    try {
      EventObject* after = wav ? RunWavToAkaiConversionWith(ctx, list, &depth, &status, calls)
                               : RunEmaxToAkaiConversionWith(ctx, list, &depth, &status, calls);
      EXPECT_EQ(after, list);
      EXPECT_EQ(list->child, nullptr) << "a screen was left pushed";
    } catch (const plat::ProcessExit& e) {
      EXPECT_EQ(e.status, 99);
      return 99;
    }
    return status;
  }
  bool Shows(const std::string& text) const {
    for (const std::string& row : console.Lines())
      if (row.find(text) != std::string::npos) return true;
    return false;
  }
  // The Akai name in a sample file's header.
  std::string SampleNameOf(const std::string& relative) const {
    const std::string file = drive_->ReadHostFile("QORV/" + relative);
    std::string name;
    for (std::size_t i = 3; i < 15 && i < file.size(); ++i) name += AkaiCharToAscii(static_cast<unsigned char>(file[i]));
    return name;
  }

  plat::testing::VirtualConsole console{80, 25};
  plat::testing::ScriptedKeys keys;
  AkaiConversionCalls calls;
  Seen seen;
  std::vector<int> targetAnswers;
  std::string typedPrefix;
  int depth = 0;
  EventObject* list = nullptr;
};

} // namespace qorv::testing::akai_run
