/*
 * Uploads the selected WAV files of an overview list to a connected sampler, one after another.
 * UploadWavToSamplerKey gathers names, selection and loop flags, asks for the preferences and then
 * takes one of two paths per file. UploadWavToKey has the user pick a key, voice, receive mode and
 * rate, and SendWavToKey prepares and sends the copy; UploadWavAsSp12File instead builds a bank,
 * generates a sound file from it and hands that on. WavUploadRun carries the port, names, counters
 * and outcome from file to file, and the returned end state tells the outer loop whether to stop,
 * ask or go on.
 */
#include "link/wav_key_upload.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "bank/parameter_encodings.h"
#include "bank/sample_limits.h"
#include "base/format.h"
#include "base/service_registry.h"
#include "catalogue/image_types.h"
#include "catalogue/memory_options.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/file_ops.h"
#include "internal/construction_history.h"
#include "internal/emax/wav_bank_builder.h"
#include "link/items_upload.h"
#include "link/key_details_screen.h"
#include "link/key_play.h"
#include "link/link_model.h"
#include "link/live_prompts.h"
#include "link/preset_retrieval.h"
#include "link/sample_sending.h"
#include "link/upload_choices.h"
#include "link/upload_preparation.h"
#include "link/upload_settings.h"
#include "prefs/default_folders.h"
#include "prefs/extension_prefs.h"
#include "prefs/name_chars.h"
#include "prefs/working_folders.h"
#include "prefscreens/use_preferences.h"
#include "process/generation_run.h"
#include "process/target_format.h"
#include "records/bank_record.h"
#include "records/construction_record.h"
#include "records/internal_bank.h"
#include "records/location.h"
#include "records/sampler_link.h"
#include "samplers/sp12/sp12_load.h"
#include "screen/event_types.h"
#include "screen/item_selection.h"
#include "screen/list_screen.h"
#include "screen/progress.h"
#include "screen/prompts.h"
#include "screen/result_screen.h"
#include "screen/screen_context.h"
#include "screen/screen_header.h"
#include "screen/screen_lines.h"
#include "settings/preferences.h"
#include "wav/wav_loops.h"
#include "wav/wav_records.h"
#include "wav/wav_temporary_files.h"

namespace qorv {

namespace {

constexpr int kWavOverviewType = kScreenWavFileOverview;
constexpr int kSp12SoundFileListType = kScreenSp12SoundBankFileOverview;
constexpr int kMaxFileNameLength = 260;

// Per-file end states.
constexpr int kFileCancelled = 0;
// The loops below use 1 for "still working", so no end state may have that value.
constexpr int kFileFailed = 98;
constexpr int kFileDone = 99;

// Lives for one call of UploadWavToSamplerKey and is shared by all its files. The port and the
// outcome belong to the caller and are only pointed to.
struct WavUploadRun {
  PortSettings* port = nullptr;
  int portIndex = 0;
  SamplerType samplerType{};
  int medium = 0;
  FlowOutcome* outcome = nullptr;
  std::string target, wav, extension;
  int hasLoops = 0;
  int selected = 0;
  // Counts the files begun, not those sent: it is raised before each upload, so it equals selected
  // while the last file is being handled.
  int processed = 0;
  // Passed on as the request to ask for the port. It drops to 0 once a key has been confirmed or a
  // sound file has been sent, so later files start with the port settled.
  int firstUpload = 1;
  // SP-12 only.
  SamplerFormat format;
  int stereoHandling = 0;
  // Name of the last sound file sent, given to the next upload call; it is emptied when such a
  // call ends with anything but Done.
  std::string previous;
};

// What one file of a key upload settled on the way to the sending.
struct KeyUploadChoice {
  // The key, the status and the key list are copied out of the list's link context in step 2, so
  // they stay usable when a later screen replaces the list.
  SamplerKeyRecord key;
  SamplerStatus status;
  std::vector<SamplerKeyRecord> keys;
  std::string note;
  int voice = 0;
  int receiveMode = 0;
  int rate = -1;
};

// The pushed levels of a key list go from the top down to `before`.
EventObject* PopKeyListLevels(CallContext& ctx, EventObject* top, int* depth, int before) {
  while (top != nullptr && *depth > before) top = PopEventObject(ctx, top, depth);
  return top;
}

bool AnyLineSelected(const EventObject& list) {
  for (const ScreenLine& line : list.lines)
    if (line.selected != 0) return true;
  return false;
}

// Step 6 of a key upload: prepares the copy in Temp, asks what the Emulator II
// needs asked and sends. Returns kFileDone, kFileFailed (the failure shown,
// the key list popped with it: *listGone) or 1 to go back to the key list.
int SendWavToKey(CallContext& ctx, WavUploadRun& run, EventObject*& list, int* depth, int before,
                 const WavFileRecord& wav, const std::string& name75, const KeyUploadChoice& c, bool* listGone) {
  static const char* kVoiceLabels[] = {"PRI sample", "SEC sample", "PRI and SEC samples"};
  const char* wavText = run.wav.c_str();
  const char* target = run.target.c_str();
  // Passes on how many levels lie above the entry depth, so the key list goes together with the
  // result screen. The flag then keeps UploadWavToKey from popping those levels a second time.
  const auto fail = [&](const ResultRecord& r) {
    list = ShowResultScreen(ctx, r, list, *depth - before, depth);
    *listGone = true;
    return kFileFailed;
  };
  BeginProgressLevel(ctx, Format("PREPARING %s FOR UPLOAD", wavText),
                     Format("QORV is preparing the %s file for upload.", wavText), "This can take a few seconds", 0, 0);
  ShowProgressLevel(ctx, 0);
  // Starts as a copy of the source record but gets its own name and path in Temp, which
  // PrepareUploadWav leaves in place while it fills in the rest.
  WavFileRecord prepared = wav;
  prepared.name = MakeUploadTemporaryName(ctx, wav.name, run.extension);
  prepared.path = Format("%s%s", GetTypeFolder(ctx, kImageTypeTemporary).c_str(), prepared.name.c_str());
  // The work sits in a lambda so that each return in it, whether failure, refusal or success,
  // still reaches the deletion of the temporary copy below.
  const int state = [&] {
    int leading = 0, trailing = 0;
    ResultRecord r = EvaluateSample(ctx, c.status.samplerType, 0, &leading, &trailing);
    if (!r.ok()) return fail(r);
    UploadWavRequest request;
    request.layerSelection = c.voice;
    request.receiveMode = c.receiveMode;
    request.targetRate = c.rate;
    request.wavLoops = run.hasLoops;
    UploadWavPlan plan;
    r = PrepareUploadWav(ctx, c.status, c.key, request, wav, prepared, &plan);
    if (!r.ok()) return fail(r);
    int soft = 0;
    if (LinkModelOf(run.samplerType).truncatesSamples) {
      // D stands for yes. Any other answer returns 1, which leads back to the key list before
      // anything has been sent.
      if (plan.truncated == 1 &&
          AskOnLinkScreen(ctx, list, depth,
                          {Format("The %s file will be truncated in order to fit in the selected", wavText),
                           "key's current sample memory. Do you agree with the truncation ?",
                           "Press [Y]es to truncate or any other key to select another key."},
                          &ConfirmYesNo) != 'D')
        return 1;
      // Soft truncation is 0 for none, 1 for the voices of the selected key and 2 for the other
      // voices as well. Changes of -1000 and 0 give 1, changes of 0 and 500 give 0.
      soft = plan.primaryChange < 0 || plan.secondaryChange < 0 ? 1 : 0;
      // Sharing matters just for a layer that shrinks: a shared secondary sample raises no
      // question when only the primary one gets shorter.
      const bool shared = (plan.primaryChange < 0 && c.key.samples[0].sharingVoiceCount > 0) ||
                          (plan.secondaryChange < 0 && c.key.samples[1].sharingVoiceCount > 0);
      if (soft == 1 && shared) {
        const char answer =
            AskOnLinkScreen(ctx, list, depth,
                            {"The sample(s) that will be replaced is (are) used by other voices too.",
                             Format("The %s file is smaller than the sample(s) that will be replaced.", wavText),
                             "QORV will apply soft truncation to the voice(s) of the selected key.",
                             "Do you want QORV to apply soft truncation also to the other voices ?",
                             "Press [Y]es to truncate all voices, ",
                             "or any other key to truncate only the voice(s) on the selected key."},
                            &ConfirmYesNoAny);
        // Z goes back to the key list and D widens the truncation to all voices. Any other answer
        // leaves soft at 1, so the upload goes on for the selected key alone.
        if (answer == 'Z') return 1;
        if (answer == 'D') soft = 2;
      }
    }
    BeginProgressLevel(ctx, Format("UPLOADING %s SAMPLE", target),
                       Format("QORV is uploading %s from %s file", kVoiceLabels[c.voice], wavText), name75, 1, 0);
    ShowProgressLevel(ctx, 0);
    SampleSend send;
    send.samplerType = run.samplerType;
    send.medium = run.medium;
    send.primaryMode = plan.primaryMode;
    send.primaryChange = plan.primaryChange;
    send.secondaryMode = plan.secondaryMode;
    send.secondaryChange = plan.secondaryChange;
    send.leadingSilence = plan.leadingSilence;
    send.trailingSilence = plan.trailingSilence;
    send.softTruncation = soft;
    send.wavLoops = run.hasLoops;
    send.progressOn = 1;
    send.share = 1000;
    // The prepared file has to exist until this call returns, which is why the deletion comes
    // after the lambda.
    r = SendSamplesToSampler(ctx, *run.port, c.status, c.keys, c.key, prepared, send);
    if (!r.ok()) return fail(r);
    // The pair needs the plural sentence, and the label index relies on the voice being 0, 1 or 2.
    std::vector<std::string> lines{
        Format(c.voice == 2 ? "%s have been uploaded to key %s from %s file" : "%s has been uploaded to key %s from %s file",
               kVoiceLabels[c.voice], c.note.c_str(), wavText),
        name75};
    // Soft stays 0 for samplers whose link model does not truncate, so this advice is left out for
    // them.
    if (soft != 0) {
      lines.push_back(Format("If you want to free up memory on the %s, the applied", target));
      lines.push_back(Format("truncations must be made permanent on the %s itself (if possible).", target));
    }
    lines.push_back("Press any key to continue.");
    (void)AskOnLinkScreen(ctx, list, depth, lines, &ShowProcessCompleted, 113);
    return kFileDone;
  }();
  // The copy may not exist when the preparation failed early.
  (void)DeleteTemporaryFile(ctx, prepared.path);
  return state;
}

// One file to a key of the current preset (Emax family and Emulator II).
// *stop: the run ends at once (the outcome is set).
int UploadWavToKey(CallContext& ctx, WavUploadRun& run, EventObject*& current, int* depth, const WavFileRecord& wav,
                   const std::string& name45, const std::string& name75, bool* stop) {
  // The depth at entry is the mark for everything below: a greater depth means a key list is on
  // the stack, and cleaning up pops down to exactly this level.
  const int before = *depth;
  ScreenHeader header;
  InitScreenHeader(ctx, header);
  // The request is filled once and used again for each refresh. It points to the local header and
  // to the caller's name, so both must outlive the step loop.
  PresetRetrieval q;
  q.portIndex = run.portIndex;
  q.destination = name45.c_str();
  q.samplerType = run.samplerType;
  q.medium = run.medium;
  q.mode = 1;
  q.askPort = run.firstUpload;
  q.progress = 1;
  q.header = &header;
  EventObject* list = RetrieveCurrentPreset(ctx, current, depth, run.port, q);
  // No level was pushed, so there is no key list to work with and nothing to pop; the file counts
  // as cancelled.
  if (*depth <= before) {
    current = list;
    return kFileCancelled;
  }
  // A second header whose legend offers Refresh while no line is selected. It belongs with the
  // test in step 1 that turns such a key press into a new retrieval.
  ScreenHeader refresh;
  InitScreenHeader(ctx, refresh);
  refresh.legend[0][0].key = 'R';
  refresh.legend[0][0].label = "Refresh";
  refresh.legend[0][0].minSelected = 0;
  refresh.legend[0][0].maxSelected = 0;
  refresh.legendRowCount = 1;
  ListScreenOptions options;
  options.lineStyle = 1;
  options.altLegendA = 1;
  options.altLegendB = 1;

  // Seven entries let the step numbers 1 to 6 serve as indexes directly. A value of -1 means that
  // the step has not been answered yet.
  std::array<int, 7> status{}, choice{};
  status.fill(-1);
  choice.fill(-1);
  KeyUploadChoice c;
  int step = 1, state = 1;
  bool listGone = false;
  // Failures of the key list end the whole run through *stop. A failed sending does not set it, so
  // the caller can still offer to go on with the remaining files.
  const auto leave = [&](const ResultRecord& r) {
    *run.outcome = FlowOutcome::Failed;
    *stop = true;
    current = ShowResultScreen(ctx, r, list, *depth - before, depth);
    return kFileFailed;
  };
  while (state == 1) {
    // Forgets the answers of the steps after the current one. Going back from step 5 to step 3
    // clears 4, 5 and 6 but keeps the choice of step 3, so that screen can preselect it.
    for (int s = step + 1; s <= 6; ++s) status[static_cast<std::size_t>(s)] = choice[static_cast<std::size_t>(s)] = -1;
    switch (step) {
    case 1: {
      // The list's key drives this step: 0 runs the list screen, and the following turn of the
      // loop acts on what was pressed. The continue statements matter here, as a break would reach
      // the reset below the switch and wipe the key before it is read.
      const char key = list->key;
      if (key == 0) {
        const ResultRecord r = RunListScreen(ctx, list, header, &refresh, options, nullptr);
        if (!r.ok()) return leave(r);
        continue;
      }
      if (key == 'D') {
        step = 2;
        continue;
      }
      if (key == 'Z') {
        state = kFileCancelled;
        continue;
      }
      // X has two meanings: with a selected line it shows the key's details, without one it
      // retrieves the preset again, as W does.
      const bool fetch = key == 'W' || (key == 'X' && !AnyLineSelected(*list));
      if (fetch) {
        // An old list left in place (failure, port selection left) runs again.
        list->key = 0;
        list = RetrieveCurrentPreset(ctx, list, depth, run.port, q);
        // The retrieval came back without the list, so there is nothing left to pop and the
        // function returns directly.
        if (*depth <= before) {
          current = list;
          return kFileCancelled;
        }
        continue;
      }
      if (key == 'X') {
        FlowOutcome shown = FlowOutcome::Done;
        list = ShowSamplerKeyDetails(ctx, list, depth, &shown);
      } else if (key == 'Y') {
        list = PlaySamplerKey(ctx, list, depth, run.port, run.samplerType, run.medium);
      }
      if (list != nullptr) list->key = 0;
      continue;
    }
    case 2: {
      run.firstUpload = 0;
      const SamplerLinkContext* context =
          list->source.contexts && list->source.contexts->link ? list->source.contexts->link.get() : nullptr;
      // Lines and keys are matched by index, so the search covers the shorter of the two, and n
      // itself means "not found". With 5 lines and 4 keys, a selection on the fifth line ends in
      // the error below. Without a link context n is 0 and the same error follows.
      const std::size_t n = context != nullptr ? std::min(list->lines.size(), context->keys.size()) : 0;
      std::size_t at = n;
      for (std::size_t i = 0; i < n && at == n; ++i)
        if (list->lines[i].selected != 0) at = i;
      if (at == n) return leave(MakeResult(1065, 'F', Format("No selected %s key found.", run.target.c_str())));
      c.key = context->keys[at];
      c.status = context->status;
      c.keys = context->keys;
      FormatNoteName(ctx, c.key.keyNumber, &c.note);
      step = 3;
      continue;
    }
    case 3:
      // The channel count becomes the stereo flag: 1 channel gives 0, 2 channels give 1.
      list = ChooseDestinationVoice(ctx, list, depth, name45, run.samplerType, wav.channels - 1, c.key, &c.voice,
                                    &choice[3], &status[3]);
      step = status[3] == 0 ? 1 : 4;
      break;
    case 4:
      list = ChooseReceiveMode(ctx, list, depth, name45, {run.samplerType, run.medium, c.voice}, c.key, &c.receiveMode,
                               &choice[4], &status[4]);
      // Going back skips steps that were decided without a screen (status 2), as they would only
      // pass the user forward again. The voice screen is shown again if it was really answered,
      // otherwise the key list.
      step = status[4] != 0 ? 5 : status[3] == 1 ? 3 : 1;
      break;
    case 5: {
      // Seeded with the earlier rate, choice and status, so a second visit begins from the
      // previous answer.
      UploadRateChoice answer{.rate = c.rate, .choice = choice[5], .status = status[5]};
      list = ChooseDestinationSampleRate(ctx, list, depth, {run.samplerType, c.voice, c.receiveMode}, wav, c.key,
                                         c.status, answer);
      c.rate = answer.rate;
      choice[5] = answer.choice;
      status[5] = answer.status;
      // A rate of -1 means that none fits, so it leads back like ESC, whatever the status says.
      if (status[5] != 0 && c.rate != -1) step = 6;
      else step = status[4] == 1 ? 4 : status[3] == 1 ? 3 : 1;
      break;
    }
    case 6: {
      const int sent = SendWavToKey(ctx, run, list, depth, before, wav, name75, c, &listGone);
      // A 1 from the sending means the user declined a truncation, and another key can be chosen;
      // any other value is the end state of the file.
      if (sent == 1) step = 1;
      else state = sent;
      break;
    }
    default: state = kFileFailed; break;
    }
    // On the way back to the key list the old key must be cleared, or step 1 would read the
    // earlier D and jump straight to step 2.
    if (step == 1 && state == 1 && list != nullptr) list->key = 0;
  }
  // After a failed sending the levels are already gone and list is the screen below them, so it is
  // handed back as it is.
  current = listGone ? list : PopKeyListLevels(ctx, list, depth, before);
  return state;
}

// One file made into an SP-12 sound file and sent as such.
int UploadWavAsSp12File(CallContext& ctx, WavUploadRun& run, EventObject*& current, int* depth,
                        const WavFileRecord& wav) {
  const char* wavText = run.wav.c_str();
  const char* target = run.target.c_str();
  // Used only while this function has nothing of its own on the screen stack, hence 0 levels to
  // drop.
  const auto fail = [&](const ResultRecord& r) {
    current = ShowResultScreen(ctx, r, current, 0, depth);
    return kFileFailed;
  };
  WavRecordList files{wav};
  int extensionLength = 0;
  // The extension is removed before the fitting to width 32, so it takes up none of the room. The
  // result serves as the bank name.
  const std::string sampleName =
      MakeSamplerSafeName(ctx, FitTextToWidth(ctx, CopyNameWithoutExtension(ctx, wav.name, &extensionLength), 32, 0, 0),
                          kSamplerSp12);
  BeginProgressLevel(ctx, Format("%s TO %s UPLOAD VALIDATION", wavText, target),
                     Format("QORV is validating if the selected %s file", wavText),
                     Format("can be uploaded to the chosen %s sampler.", target), 1, 0);
  ShowProgressLevel(ctx, 0);
  std::unique_ptr<InternalBank> bank = NewInternalBank(ctx);
  WavBankRequest request;
  request.targetSamplerType = kSamplerSp12;
  // The format holds an index into the memory options, which has to be translated into a subtype
  // before use.
  request.memoryVariant = GetSamplerSubtypeOfIndex(ctx, kSamplerSp12, run.format.memoryOption);
  request.formatCategory = run.format.category;
  request.sampleRate = run.format.minSampleRate;
  request.stereoHandling = run.stereoHandling;
  request.bankName = sampleName;
  request.mode = 1;
  request.progressShare = 1000;
  request.progressDrawn = 1;
  ResultRecord validation = InitResultRecord();
  // Two results are told apart: r is a failure of the build itself, while validation holds
  // findings about the file, which get their own screen. Either one ends the file as failed.
  ResultRecord r = AddWavFilesToBank(ctx, *bank, request, files, &validation);
  if (!r.ok()) return fail(r);
  if (validation.code != 0) {
    current = ShowValidationResult(ctx, validation, current, 0, 1, depth);
    return kFileFailed;
  }
  std::unique_ptr<ConstructionRecord> record = NewConstructionRecord(ctx);
  r = InitConstructionFileHeader(ctx, 1, 0, kSamplerSp12, &record->header);
  if (!r.ok()) return fail(r);
  // The record receives its own clone, so the local bank keeps its contents and its owner.
  record->bank = CloneInternalBank(ctx, bank.get());
  const int subtype = GetSamplerSubtypeOfIndex(ctx, kSamplerSp12, run.format.memoryOption);
  record->header.settings[0] = GetSamplerMemorySize(ctx, kSamplerSp12, subtype);
  record->header.settings[1] = run.format.minSampleRate;
  record->header.settings[7] = run.format.maxSampleRate;
  record->header.settings[8] = run.format.chorusToDetunedVoices;
  // Any stereo setting other than 0 is stored as 2.
  record->header.settings[5] = run.format.stereoSampleHandling == 0 ? 0 : 2;
  record->header.settings[9] = 2;

  // The generation writes its files and their number through the pointers set below, so these
  // variables must outlive the call.
  LocationList generated;
  int count = 0, generation = 1;
  GenerationRunRequest passed;
  passed.fixedTarget = 1;
  passed.fixedImageType = run.format.imageType;
  passed.fixedObjectKind = run.format.objectKind;
  passed.results = &generated;
  passed.resultCount = &count;
  current = Sp12WavUploadCallsInUse(ctx).generate(ctx, current, depth, 2, 0, record.get(), passed, &generation);
  const auto dropGenerated = [&](std::size_t from) {
    // A generated file left in Temp is no failure of the upload.
    for (std::size_t i = from; i < generated.size(); ++i) (void)DeleteLocationFile(ctx, generated[i]);
  };
  int state = 1;
  // Exactly one sound file is expected, so a finished generation with a count of 0 or 2 is
  // reported as an error. A generation value of 0 is a cancel, and any other value, or an empty
  // list, ends as failed without a further screen here.
  if (generation == 1 && count != 1) {
    state = fail(MakeResult(1875, 'E',
                            Format("The %s file can not be uploaded to the %s because the %s preparation phase failed. "
                                   "Reasoncode is %d.",
                                   wavText, target, wavText, count)));
  } else if (generation == 0) {
    state = kFileCancelled;
  } else if (generation != 1 || generated.empty()) {
    state = kFileFailed;
  }
  BankRecord loaded;
  if (state == 1) {
    InitBankRecord(ctx, &loaded);
    std::int32_t reason = 0;
    r = ReadSp12FileItems(ctx, generated.front(), 1, &loaded, &reason);
    if (!r.ok()) state = fail(r);
  }
  if (state != 1) {
    dropGenerated(0);
    return state;
  }
  // Surplus files are deleted before the list is cut to one entry, since the resize drops the
  // locations needed to find them.
  dropGenerated(1);
  generated.resize(1);

  const int before = *depth;
  ObjectLists source;
  source.locations.Set(generated);
  BankListNode node = NewBankListNode(ctx);
  // Copies just the header part of the loaded bank into the list node; the rest of the node stays
  // as it was created.
  static_cast<BankHeader&>(node) = static_cast<const BankHeader&>(loaded);
  source.banks.Set(std::vector<BankListNode>{node});
  // The upload call works on a list screen with a selection, so one is built by hand with a single
  // selected line. The line, the line count and the selected count must agree.
  EventObject* list = PushEventObject(ctx, current, depth, kSp12SoundFileListType, &source);
  ScreenLine line = NewScreenLine();
  line.number = 1;
  line.ownerType = kSp12SoundFileListType;
  line.lineNumber = 1;
  line.selected = 1;
  list->lines = {line};
  list->lineCount = 1;
  list->selectedCount = 1;
  FlowOutcome uploaded = FlowOutcome::Cancelled;
  // The names are passed as plain pointers into run.previous and the WAV record, so run.previous
  // may change only after the call has returned.
  EventObject* after = Sp12WavUploadCallsInUse(ctx).upload(ctx, list, depth,
                                                           {.port = run.port,
                                                            .portIndex = run.portIndex,
                                                            .individualItems = 1,
                                                            .medium = run.medium,
                                                            .wavUpload = 1,
                                                            .deleteSource = 1,
                                                            .selectPort = run.firstUpload,
                                                            .previousItem = run.previous.c_str(),
                                                            .currentItem = wav.name.c_str()},
                                                           &uploaded);
  current = PopKeyListLevels(ctx, after, depth, before);
  dropGenerated(0);
  if (uploaded != FlowOutcome::Done) {
    run.previous.clear();
    return uploaded == FlowOutcome::Failed ? kFileFailed : kFileCancelled;
  }
  run.firstUpload = 0;
  // Shown just once, after the last selected file, with the wording for one or for several files.
  if (run.processed == run.selected)
    (void)AskOnLinkScreen(ctx, current, depth,
                          {Format(run.selected == 1 ? "The selected %s file has been uploaded to the %s."
                                                    : "The selected %s files have been uploaded to the %s.",
                                  wavText, target),
                           "Press any key to continue."},
                          &ShowProcessCompleted, 113);
  run.previous = wav.name;
  return kFileDone;
}

} // namespace

// A set of calls registered in the context takes precedence over the built-in one. The fallback is
// static, so the returned reference stays valid after the function ends.
const Sp12WavUploadCalls& Sp12WavUploadCallsInUse(const CallContext& ctx) {
  static const Sp12WavUploadCalls real;
  const Sp12WavUploadCalls* calls = FindService<Sp12WavUploadCalls>(ctx);
  return calls != nullptr ? *calls : real;
}

// With the extension wav, kick.wav becomes kick_.wav. The underscore also keeps shorter names
// apart from the intermediate file of PrepareUploadWav, which lies in the same folder and ends in
// S. A name of 260 characters or more gives up the last character of its base to make room.
std::string MakeUploadTemporaryName(CallContext& ctx, const std::string& name, const std::string& extension) {
  int extensionLength = 0;
  std::string base = CopyNameWithoutExtension(ctx, name, &extensionLength);
  if (static_cast<int>(name.size()) >= kMaxFileNameLength && !base.empty()) base.pop_back();
  return Format("%s_.%s", base.c_str(), extension.c_str());
}

// Runs the whole upload: names, selection, loop summary, preferences, then the files in list
// order. *outcome is both the result for the caller and the condition that keeps the file loop
// going.
EventObject* UploadWavToSamplerKey(CallContext& ctx, EventObject* current, int* depth, PortSettings* port,
                                   int portIndex, SamplerType samplerType, int medium, FlowOutcome* outcome) {
  *outcome = FlowOutcome::Done;
  WavUploadRun run;
  run.port = port;
  run.portIndex = portIndex;
  run.samplerType = samplerType;
  run.medium = medium;
  run.outcome = outcome;
  // Clears the key on each return, so the screen handed back carries no old key press.
  const auto leave = [&](EventObject* screen) {
    if (screen != nullptr) screen->key = 0;
    return screen;
  };
  ResultRecord r = GetSamplerTypeName(ctx, samplerType,
                                      {.wording = {.form = kLongName, .caseMode = kAllCapitals,
                                                   .keepPunctuation = kKeepPunctuation, .familyVariant = 1}},
                                      nullptr, &run.target, nullptr);
  // Each lookup runs only if the one before it succeeded, so a single test below covers all three.
  if (r.ok()) r = GetSamplerTypeName(ctx, kSamplerWav, {.wording = kLongCapitalsWording}, nullptr, &run.wav, nullptr);
  if (r.ok()) r = GetFileExtensions(ctx, kImageTypeWavAlias, 0, 0, run.extension);
  if (!r.ok()) {
    *outcome = FlowOutcome::Failed;
    return leave(ShowResultScreen(ctx, r, current, 0, depth));
  }

  static constexpr std::array<std::int32_t, 1> kTypes{kWavOverviewType};
  int checkState = 0;
  EventObject* overview = CheckItemSelection(ctx, current,
                                             {.subcode = 1063, .wantedTypes = kTypes, .noun = nullptr,
                                              .samplerType = kSamplerEmaxII, .reserved = 1, .noListMode = kReportFatal,
                                              .noneSelectedMode = kReportFatal, .tooManyMode = kReportNone,
                                              .maxSelected = -1, .showFlag = 1},
                                             &run.selected, &checkState, nullptr);
  if (overview == nullptr || checkState != 1) {
    *outcome = FlowOutcome::Failed;
    return leave(current);
  }
  // The overview's records, taken once: the screens of the run may not touch them.
  const WavRecordList records = overview->source.wavRecords ? *overview->source.wavRecords : WavRecordList{};
  const std::vector<ScreenLine> lines = overview->lines;
  // Lines and records belong together by index; taking the smaller size keeps both accesses in
  // range.
  const std::size_t n = std::min(lines.size(), records.size());

  int severalOfKind = 0, severalKinds = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (lines[i].selected == 0) continue;
    const WavLoopFlags flags = GetWavLoopFlags(ctx, records[i]);
    run.hasLoops |= flags.hasLoops != 0 ? 1 : 0;
    severalOfKind |= flags.kindWithSeveral != 0 ? 1 : 0;
    severalKinds |= flags.severalKinds != 0 ? 1 : 0;
    // The flags only ever go up, so the scan can stop once all three are set.
    if (run.hasLoops && severalOfKind && severalKinds) break;
  }

  const bool soundFiles = LinkModelOf(samplerType).takesWavAsSoundFiles;
  // The screen is skipped when no preference would matter: a file without loops for a sampler that
  // does not take sound files goes straight on.
  if (Prefs().ShowUsePreferencesScreen == 1 && (run.hasLoops == 1 || soundFiles)) {
    current = AskUsePreferences(ctx, soundFiles ? 7 : 6, current, depth, outcome);
    if (*outcome != FlowOutcome::Done) return leave(current);
  }
  current = AskWavUploadSettings(ctx, current, depth, samplerType, run.hasLoops, severalOfKind, severalKinds, outcome);
  if (*outcome != FlowOutcome::Done) return leave(current);

  if (soundFiles) {
    {
      // The braces end the adapter's lifetime before *outcome is tested, so the test has to stay
      // outside them.
      OutcomeAsNumber number(outcome);
      current = PrepareTargetSamplerFormat(ctx, current, depth, 1, kSamplerSp12, kImageTypeSp12SoundBank, nullptr,
                                           &run.format, number.get());
    }
    if (*outcome != FlowOutcome::Done) return leave(current);
    SamplerTypeInfo info;
    if (!GetSamplerTypeInfo(ctx, kSamplerSp12, GetSamplerSubtypeOfIndex(ctx, kSamplerSp12, run.format.memoryOption),
                            &info)
             .ok()) {
      *outcome = FlowOutcome::Failed;
      return leave(current);
    }
    // Must follow the format choice, as the stereo mode is looked up for the memory option chosen
    // there.
    run.stereoHandling = info.StereoMode != 0 ? 1 : 0;
  }

  run.firstUpload = 1;
  for (std::size_t i = 0; i < n && *outcome == FlowOutcome::Done; ++i) {
    if (lines[i].selected == 0) continue;
    ++run.processed;
    const WavFileRecord& wav = records[i];
    const std::string name75 = ShortenLinkPath(ctx, wav.name, 75);
    const std::string name45 = ShortenLinkPath(ctx, wav.name, 45);
    int state = kFileDone;
    if (soundFiles) {
      state = UploadWavAsSp12File(ctx, run, current, depth, wav);
    } else {
      bool stop = false;
      state = UploadWavToKey(ctx, run, current, depth, wav, name45, name75, &stop);
      // The outcome was already set when stop was raised, so the question about the remaining
      // files is passed over.
      if (stop) return leave(current);
    }
    if (state != kFileCancelled && state != kFileFailed) continue;
    *outcome = state == kFileCancelled ? FlowOutcome::Cancelled : FlowOutcome::Failed;
    // For the last file nothing is pending, so the cancelled or failed outcome stands without a
    // question.
    if (run.processed >= run.selected) continue;
    // With 5 files selected and the second one just ended, 3 are left to go.
    const int toGo = run.selected - run.processed;
    // Setting 1 asks the user, 2 goes on without asking, and any other value keeps the outcome,
    // which ends the loop.
    switch (Prefs().EscapeWithPendingRequests) {
    case 1: {
      const std::vector<std::string> question =
          state == kFileCancelled
              ? std::vector<std::string>{Format("Do you want to cancel all remaining sample uploads (still %d to go) ?", toGo),
                                         "Press [Y]es to cancel or any other key to continue."}
              : std::vector<std::string>{Format("An error occured during the upload of the current %s file.", run.wav.c_str()),
                                         Format("Do you want to cancel all remaining uploads (still %d to go) ?", toGo),
                                         "Press [Y]es to cancel or any other key to continue."};
      // Only D keeps the outcome and so ends the loop; any other answer sets it back to Done,
      // which the loop condition needs to take the next file.
      if (AskOnLinkScreen(ctx, current, depth, question, &ConfirmYesNo) != 'D') *outcome = FlowOutcome::Done;
      break;
    }
    case 2: *outcome = FlowOutcome::Done; break;
    default: break;
    }
  }
  return leave(current);
}

} // namespace qorv
