// What every WAV operation shares: the words that name a WAV file in
// messages, the medium messages of a step, and the output file of a writer,
// which replaces an earlier file only once the new one is complete.
#pragma once

#include <cstdint>
#include <string>

#include "base/call_context.h"
#include "base/result_record.h"
#include "media/medium.h"
#include "platform/safe_replace.h"
#include "wav/wav_records.h"

namespace qorv {

// The block in which sample data is moved.
inline constexpr std::uint32_t kWavBlockSize = 524288;

// The noun of messages about WAV files: "%s file" from the WAV label.
ResultRecord GetWavFileNoun(CallContext& ctx, std::string* noun);
// The name text of a record's file as messages show it.
std::string GetWavNameText(CallContext& ctx, const WavFileRecord& record);

// A medium message: "<lead> <noun> <name><middle><reason>.<medium text><tail>".
struct MediumText {
  const char* lead;
  const char* middle;
  const char* tail = "";
};
inline constexpr MediumText kProblemOpening{"Problem opening", ". Reasoncode is "};
inline constexpr MediumText kProblemOpeningTemporary{"Problem opening temporary", ". Reasoncode is "};
inline constexpr MediumText kProblemWriting{"Problem writing", ". Reasoncode is "};
inline constexpr MediumText kProblemWritingTemporary{"Problem writing temporary", ". Reasoncode is "};
inline constexpr MediumText kProblemInitializing{"Problem initializing", ". Reasoncode is "};
inline constexpr MediumText kProblemReading{"Problem reading", ". Reasoncode is "};
inline constexpr MediumText kProblemReadingError{"Problem reading", ". Errorcode is "};
inline constexpr MediumText kProblemReadingSize{"Problem reading size of", ". Reasoncode is "};
inline constexpr MediumText kProblemClosing{"Problem closing", ". Reasoncode is "};
inline constexpr MediumText kProblemClosingTemporary{"Problem closing temporary", ". Reasoncode is "};
inline constexpr MediumText kCanNotOpenForRead{"Can not open", " for read access. Errorcode is "};
inline constexpr MediumText kCanNotClose{"Can not close", ". Errorcode is "};

// The message with the noun, the name, the reason code of the last error
// and the handle's own failure text (none without a handle).
ResultRecord MediumStepFailure(std::int32_t code, char severity, const MediumText& text, const std::string& noun,
                               const std::string& name, const MediumHandle* handle);

// Loops that a file of `frames` frames can hold: an end past the last frame
// is cut to it, a loop that still does not fit is dropped; loopsKept follows.
void KeepLoopsInsideFrames(CallContext& ctx, WavFileRecord& record, std::uint32_t frames);

// A written file larger than the reader accepts is refused before anything
// is written.
ResultRecord CheckWavFileSize(CallContext& ctx, const std::string& noun, const std::string& name,
                              std::uint64_t fileSize);

// While one is open on a thread, the new temporary WAV files its writers make
// are held in memory: for a job that reads them back and deletes them itself
// (a bank's translation and its target's writing), never for one whose files
// are left for others to read.
class HoldTemporaryWavFiles {
public:
  HoldTemporaryWavFiles();
  ~HoldTemporaryWavFiles();
  HoldTemporaryWavFiles(const HoldTemporaryWavFiles&) = delete;
  HoldTemporaryWavFiles& operator=(const HoldTemporaryWavFiles&) = delete;
};

// The codes and texts of a writer's steps; texts take noun, name, reason and
// the medium text.
struct WavWriteSteps {
  std::int32_t openCode;
  MediumText openText;
  std::int32_t headerCode;
  MediumText headerText;
  std::int32_t dataCode;
  MediumText dataText;
  std::int32_t closeCode; // flushing, closing and putting the file in place
  MediumText closeText;
};

class WavSourceFile;

// The new file of a writer. The file at the path stays as it was until
// Finish succeeds; after any failure, or without Finish, nothing is left.
class WavOutputFile {
public:
  // `openName`, when given, names the file in the messages of creating it
  // and writing its header.
  WavOutputFile(const WavWriteSteps& steps, std::string noun, std::string name, std::string openName = {})
      : steps_(steps), noun_(std::move(noun)), name_(std::move(name)),
        openName_(openName.empty() ? name_ : std::move(openName)) {}

  // A new file in the folder for temporary files is one of the run's own,
  // which it deletes again: it is written in place, without the flush and
  // the rename that keep a user's file safe (plat::FileReplacement::OpenScratch);
  // while a HoldTemporaryWavFiles is open it is held in memory where there is room.
  ResultRecord Create(CallContext& ctx, const std::string& path);
  ResultRecord WriteHeader(const std::uint8_t* bytes, std::size_t count);
  // The size the whole file will have, as a hint to the file's store.
  void Expect(std::uint64_t bytes) const { file_.Expect(bytes); }
  ResultRecord WriteData(const std::uint8_t* bytes, std::size_t count);
  // The next `count` data bytes are those of `source` from `offset` on,
  // taken where they lie (plat::FileReplacement::TakeRangeOf): true when
  // they were; false, with nothing written, where the caller writes them.
  bool TakeData(const WavSourceFile& source, std::uint64_t offset, std::uint64_t count);
  // Puts the file in place; a failure (the close code) leaves the old file.
  ResultRecord Finish();
  // Drops the new file after `r` failed; a failure to close is appended.
  void Abandon(ResultRecord& r);

private:
  ResultRecord Failure(std::int32_t code, const MediumText& text, const std::string& name) const;

  WavWriteSteps steps_;
  std::string noun_;
  std::string name_;
  std::string openName_;
  plat::FileReplacement file_;
};

// The codes and texts of reading a source file's data.
struct WavReadSteps {
  std::int32_t openCode;
  MediumText openText;
  std::int32_t seekCode;
  MediumText seekText;
  std::int32_t readCode;
  MediumText readText;
  std::int32_t closeCode;
  MediumText closeText;
};

// A source file read in blocks from a position; a block that comes short is
// a failure. Closed by Close, or when it goes.
class WavSourceFile {
public:
  WavSourceFile(CallContext& ctx, const WavReadSteps& steps, std::string noun, std::string name)
      : ctx_(ctx), steps_(steps), noun_(std::move(noun)), name_(std::move(name)) {}
  ~WavSourceFile();
  WavSourceFile(const WavSourceFile&) = delete;
  WavSourceFile& operator=(const WavSourceFile&) = delete;

  // The medium handle takes the image type of the file (WAV unless given).
  ResultRecord Open(const std::string& path, std::uint64_t firstByte, ImageType imageType = kWavImageType);
  // `readCode`/`readText` of the steps unless given.
  ResultRecord Read(std::uint8_t* bytes, std::uint32_t count, std::int32_t code = 0, const MediumText* text = nullptr);
  // Closes; a failure is merged into `r` (the result when r succeeded).
  void Close(ResultRecord& r);
  // The host handle whose positions are the file's own (a plain medium),
  // else INVALID_HANDLE_VALUE.
  plat::HANDLE PlainHandle() const;

private:
  CallContext& ctx_;
  WavReadSteps steps_;
  std::string noun_;
  std::string name_;
  MediumHandle medium_;
  plat::HANDLE os_ = plat::INVALID_HANDLE_VALUE;
};

// Closes the source, then puts the target in place when all went well, or
// drops it; the outcome.
ResultRecord FinishWavStreams(ResultRecord r, WavSourceFile& source, WavOutputFile& target);

} // namespace qorv
