// The system's result codes that more than one place reports, one entry per
// meaning: its number, its severity and its message format. A call names the
// entry, `MakeResult(kCode, Format(kCodeText, ...))`, or `MakeResult(kCode)`
// when the text takes no arguments.
//
// Two entries share a number only where that number has always carried both
// messages (stored reports and callers tell them apart by the text); a meaning
// that came to share a number by accident has a number of its own, from the
// block 5101-5199.
#pragma once

#include <cstdint>

namespace qorv {

// A plain aggregate, so the entries below can be written as {number, severity, text}. The braces
// fill the members by position, which makes their order part of the format: with the first two
// swapped, {1, 'E', ...} could still compile and give severity 1 and number 69. The text is not
// owned. The entries below point at named arrays that live as long as the program, so a copy of an
// entry stays valid.
struct ResultCode {
  // Not a unique key: 1, 54 and 1742 each belong to several entries, so a test on the number alone
  // can not tell which message was meant. kBlankResult is a failure with number 0, so a 0 here is
  // not by itself the mark of a success.
  std::int32_t code = 0;
  // The entries use 'E', 'F' and 'W'. The letter belongs to the entry and not to the number: 54 is
  // 'F' in kBankAllocationMismatch and 'E' in kLayoutNotInitialized, so it has to be taken from
  // the entry and can not be worked out from the number.
  char severity = 'E';
  // A printf format: the entry's kCodeText, a character array that the
  // compilers check like the literal it holds when it is passed to Format().
  const char* text = "";
};

// A named code whose text takes no arguments, for MakeResult(kCode): the check
// runs at compile time, so a text with a conversion can not be used this way.
struct PlainResultCode {
  // Points at the entry itself, without a copy. The address has to be a compile-time constant,
  // which holds for the entries at namespace scope; a ResultCode that is an ordinary local
  // variable does not compile here.
  const ResultCode* code;
  // The implicit conversion lets a call name the entry and nothing else. Being consteval, it runs
  // in the compiler for each such call, so it costs nothing at run time, and a ResultCode whose
  // values are first known at run time is refused.
  consteval PlainResultCode(const ResultCode& named) : code(&named) { // NOLINT: converts on purpose
    // Walks the text up to its closing zero, so the text must not be null. An empty text passes
    // without a turn of the loop, and a sentence such as that of kOsNotCopied passes after its
    // last character.
    for (const char* c = named.text; *c != '\0'; ++c) {
      // Reaching a throw ends constant evaluation, so the build stops at the call and nothing is
      // thrown at run time. For kFolderMissing that happens at the first %s. The test looks at the
      // single character: a doubled percent sign, which printf prints as one, is refused too and
      // has to go through Format().
      if (*c == '%') throw "this text takes arguments: use Format(kCodeText, ...)";
    }
  }
};

// A failure with neither number nor words: the screen shows it blank, or
// the call that is given it fills it in.
inline constexpr char kBlankResultText[] = "";
inline constexpr ResultCode kBlankResult{0, 'E', kBlankResultText};
// The folder comes first as a string, then the error as an unsigned number: "Banks" and 3 give
// "Folder Banks does not exist. Error is 3." The conversions fix the type and the order of the
// arguments, so changing one here means changing the calls that use it.
inline constexpr char kFolderMissingText[] = "Folder %s does not exist. Error is %u.";
inline constexpr ResultCode kFolderMissing{1, 'E', kFolderMissingText};
// A failure without words, which the caller states in its own (a device or
// medium that could not be opened); it has always shared 1 with the above.
inline constexpr char kUnwordedFailureText[] = "";
// Number and severity both equal those of kFolderMissing, so once the caller has put in its own
// words, those words are what tells the two results apart.
inline constexpr ResultCode kUnwordedFailure{1, 'E', kUnwordedFailureText};
// Without a conversion, so MakeResult(kWrongAddressParameters) is enough. Adding a %d or %s here
// would stop the build at each call that names the entry that way.
inline constexpr char kWrongAddressParametersText[] = "Internal error, wrong address parameters.";
inline constexpr ResultCode kWrongAddressParameters{8, 'F', kWrongAddressParametersText};
// The three strings are set apart by the spaces of the format, so they are passed without spaces
// of their own. An empty one leaves two spaces in a row; printf has no value for a null one, so a
// piece that does not apply has to be "" and not nullptr.
inline constexpr char kBankCorruptText[] = "Bank %s %s %s is corrupt.";
inline constexpr ResultCode kBankCorrupt{28, 'E', kBankCorruptText};
// The compiler joins neighbouring literals with nothing between them, so the space before the
// first closing quote is what separates "bank" from "input". The same holds for the other texts
// split over lines. This one ends in %s, so no full stop follows the last argument.
inline constexpr char kBankAllocationMismatchText[] = "Inconsistency between bank allocation parameters and bank "
    "input parameters %s %s %s";
inline constexpr ResultCode kBankAllocationMismatch{54, 'F', kBankAllocationMismatchText};
// The last %s stands directly behind the full stop, a shape many texts below share: the caller's
// addition brings its own leading space, or is empty. With 2, 5 and " Access is denied." the end
// reads "Reasoncode is 2/5. Access is denied."
inline constexpr char kLayoutNotInitializedText[] = "Problem initializing %s %s. Reasoncode is %d/%u.%s";
inline constexpr ResultCode kLayoutNotInitialized{54, 'E', kLayoutNotInitializedText};
inline constexpr char kBankTargetFullText[] = "%s %s is full.";
inline constexpr ResultCode kBankTargetFull{55, 'E', kBankTargetFullText};
// The "1." before %u is part of the text and not an argument: 21 prints as "1.21." It is the
// counterpart of the "2." in kDriveDiskNotAccessible, which shares number 87 and severity 'E', so
// the printed reason still shows which of the two was reported.
inline constexpr char kMediumNotAccessibleText[] = "%s %s can not be accessed. Reason code is 1.%u.%s";
inline constexpr ResultCode kMediumNotAccessible{87, 'E', kMediumNotAccessibleText};
// Takes the drive as a string, while kOsCopyDiskReadOnly and kFloppyFormatNotInDrive take it as
// one character. With "A:", 21 and an empty addition it reads "The disk in drive A: can not be
// accessed. Reasoncode is 2.21."
inline constexpr char kDriveDiskNotAccessibleText[] = "The disk in drive %s can not be accessed. Reasoncode is 2.%u.%s";
inline constexpr ResultCode kDriveDiskNotAccessible{87, 'E', kDriveDiskNotAccessibleText};
// Order: name, two numbers, then a detail that is printed in brackets. kBankNotRemoved shares 116
// but has the bank number in second place and one reason number, so the same four arguments would
// fit both formats by type and yet print with another meaning.
inline constexpr char kOsNotRemovedText[] = "The operating system (%s) could not be removed. Reasoncode is %d/%d (%s)";
inline constexpr ResultCode kOsNotRemoved{116, 'E', kOsNotRemovedText};
inline constexpr char kBankNotRemovedText[] = "Bank %s (number %d) could not be removed. Reasoncode is %d (%s)";
inline constexpr ResultCode kBankNotRemoved{116, 'E', kBankNotRemovedText};
inline constexpr char kBankParametersNotInMemoryText[] = "Can not put bank parameters into memory";
inline constexpr ResultCode kBankParametersNotInMemory{117, 'F', kBankParametersNotInMemoryText};
inline constexpr char kTemporaryFileReadFailedText[] = "Problem reading temporary file %s. Reasoncode is %u.%s";
inline constexpr ResultCode kTemporaryFileReadFailed{123, 'E', kTemporaryFileReadFailedText};
// Several entries say that a type holds no operating system: this one with 184,
// kOsListTypeHoldsNoOs with 199, kOsFileTypeHoldsNoOs with 452 and kTargetTypeHoldsNoOs with 1971.
// The number shows which of them was reported, so they are not interchangeable although their
// sentences are close.
inline constexpr char kImageTypeHoldsNoOsText[] = "This type of image does not contain Operating System data. "
    "Reasoncode is %d/%d";
inline constexpr ResultCode kImageTypeHoldsNoOs{184, 'F', kImageTypeHoldsNoOsText};
// The sentence itself comes from the caller; the format adds the two numbers. "No system found", 3
// and 2 give "No system found (3). Errorcode = 2". The caller leaves out the full stop, since one
// follows the bracket.
inline constexpr char kOsMissingText[] = "%s (%d). Errorcode = %d";
inline constexpr ResultCode kOsMissing{198, 'E', kOsMissingText};
// In %ss the first s ends the conversion and the second is printed, so the argument is a singular:
// "Floppy disk" gives "Floppy disks do not contain an Operating System." The error code 1 is fixed
// text here, whereas kOsFileTypeHoldsNoOs prints the same sentence with the code as an argument.
inline constexpr char kOsListTypeHoldsNoOsText[] = "%ss do not contain an Operating System. Errorcode = 1.";
inline constexpr ResultCode kOsListTypeHoldsNoOs{199, 'F', kOsListTypeHoldsNoOsText};
// Shares 199 with kOsListTypeHoldsNoOs but is 'E' where that is 'F'. The three strings finish the
// sentence: "in", "file" and "a.img" give "The requested operating system is not found in file
// a.img".
inline constexpr char kRequestedOsNotFoundText[] = "The requested operating system is not found %s %s %s";
inline constexpr ResultCode kRequestedOsNotFound{199, 'E', kRequestedOsNotFoundText};
// The string touches the next word, so it is either empty or ends in a space: "valid " gives "No
// valid Operating System found." Without that space the two words would run together.
inline constexpr char kNoOsFoundText[] = "No %sOperating System found. Reasoncode is %d.";
inline constexpr ResultCode kNoOsFound{204, 'E', kNoOsFoundText};
// The error is unsigned here, while kNoOsFound under the same number 204 ends in a signed one. The
// severities differ too, 'F' here and 'E' there.
inline constexpr char kOsFolderReadFailedText[] = "Problem reading folder %s. Error is %u.";
inline constexpr ResultCode kOsFolderReadFailed{204, 'F', kOsFolderReadFailedText};
inline constexpr char kNoSoundsWithRamSamplesText[] = "No %s sounds found with RAM samples assigned to them.";
inline constexpr ResultCode kNoSoundsWithRamSamples{242, 'E', kNoSoundsWithRamSamplesText};
inline constexpr char kNoDefinedSegmentsText[] = "No defined %s segments found.";
inline constexpr ResultCode kNoDefinedSegments{242, 'E', kNoDefinedSegmentsText};
// Third entry under 242, next to the ones for sounds and segments, all 'E'. It is the general
// form: the second string is a singular that the text makes plural, so "RAM" and "sample" give "No
// RAM samples found."
inline constexpr char kNoSubItemsFoundText[] = "No %s %ss found.";
inline constexpr ResultCode kNoSubItemsFound{242, 'E', kNoSubItemsFoundText};
// Two signed reason numbers, an unsigned one and an addition that brings its own space: "a.img",
// 1, 2, 112 and " The disk is full." give "Problem writing a.img. Reasoncode is 1/2/112. The disk
// is full."
inline constexpr char kImageFileWriteFailedText[] = "Problem writing %s. Reasoncode is %d/%d/%u.%s";
inline constexpr ResultCode kImageFileWriteFailed{287, 'E', kImageFileWriteFailedText};
inline constexpr char kPresetOfLineNotFoundText[] = "Inconsistency error. Preset %d not found.";
inline constexpr ResultCode kPresetOfLineNotFound{347, 'E', kPresetOfLineNotFoundText};
inline constexpr char kAkaiNoFreeBlocksText[] = "There's not enough free space on the target %s.";
inline constexpr ResultCode kAkaiNoFreeBlocks{409, 'E', kAkaiNoFreeBlocksText};
// Has the word "medium" built in, so it can be named without Format(). kNoFileToWrite takes that
// word as an argument and has the same number and severity: given "medium", it prints this very
// sentence and the two results can no longer be told apart.
inline constexpr char kNoFileToWriteMediumText[] = "No file has been specified. QORV can't write to the medium.";
inline constexpr ResultCode kNoFileToWriteMedium{417, 'F', kNoFileToWriteMediumText};
inline constexpr char kNoFileToWriteText[] = "No file has been specified. QORV can't write to the %s.";
inline constexpr ResultCode kNoFileToWrite{417, 'F', kNoFileToWriteText};
inline constexpr char kOsFileTypeHoldsNoOsText[] = "%ss do not contain an Operating System. Errorcode = %d.";
inline constexpr ResultCode kOsFileTypeHoldsNoOs{452, 'F', kOsFileTypeHoldsNoOsText};
// 474 stands for a sector size here and for a preset without voices in kNoVoicesInPreset. Both are
// 'E', so code that must tell them apart needs the text, or the knowledge of which operation it
// called.
inline constexpr char kSectorSizeTooLargeText[] = "QORV can not write to %s %s because the sectorsize is too large. "
    "Reasoncode is %d";
inline constexpr ResultCode kSectorSizeTooLarge{474, 'E', kSectorSizeTooLargeText};
inline constexpr char kNoVoicesInPresetText[] = "There are no voices in preset %s.";
inline constexpr ResultCode kNoVoicesInPreset{474, 'E', kNoVoicesInPresetText};
// Arguments are used up in order, so a word that the text needs twice is passed twice: "disk",
// "D:" and "disk" give "The physical size of disk D: is smaller ... Reading/writing this disk can
// cause problems."
inline constexpr char kPhysicalSizeBelowFormattedSizeText[] = "The physical size of %s %s is smaller than the EMU "
    "formatted size. Reading/writing this %s can cause problems.";
inline constexpr ResultCode kPhysicalSizeBelowFormattedSize{482, 'E', kPhysicalSizeBelowFormattedSizeText};
// One of three entries for a size that can not be read, next to kFileSizeUnreadable (793) and
// kAkaiVolumeSizeUnreadable (1001). They take the same arguments in the same order: two strings,
// an unsigned number and an addition with its own leading space.
inline constexpr char kEmuIIBankFileSizeUnreadableText[] = "Problem reading size of %s %s. Error is %u.%s";
inline constexpr ResultCode kEmuIIBankFileSizeUnreadable{583, 'E', kEmuIIBankFileSizeUnreadableText};
// Shares 583 and 'E' with kEmuIIBankFileSizeUnreadable, though one is about a limit of the bank
// being made and the other about reading a file. The single signed number is the whole argument
// list here.
inline constexpr char kEmuIISequenceMemoryExceededText[] = "Emu II Bank can not be created. Maximum sequencer "
    "parameter memory size would be exceeded. Errorcode = %d.";
inline constexpr ResultCode kEmuIISequenceMemoryExceeded{583, 'E', kEmuIISequenceMemoryExceededText};
inline constexpr char kEmuIIFileAddressesInconsistentText[] = "Problem writing %s %s. Inconsistency in file addresses.";
inline constexpr ResultCode kEmuIIFileAddressesInconsistent{584, 'F', kEmuIIFileAddressesInconsistentText};
// The name sits between the two numbers: 12, "Strings" and 3 give "Inconsistency in voices of P12
// - Strings. Voice 3 not found." The letter P is part of the text, so the preset is passed as a
// bare number.
inline constexpr char kEmaxPresetVoiceNotFoundText[] = "Inconsistency in voices of P%d - %s. Voice %d not found.";
inline constexpr ResultCode kEmaxPresetVoiceNotFound{602, 'F', kEmaxPresetVoiceNotFoundText};
// Same arguments as kFileRangeReadFailed (620): two strings, an unsigned number and an addition.
// The verb and the number of the entry keep a failed write apart from a failed read.
inline constexpr char kPartFileWriteFailedText[] = "Problem writing %s %s. Reasoncode is %u.%s";
inline constexpr ResultCode kPartFileWriteFailed{616, 'E', kPartFileWriteFailedText};
inline constexpr char kDeleteNameEmptyText[] = "File could not be deleted because the file name is empty";
inline constexpr ResultCode kDeleteNameEmpty{617, 'E', kDeleteNameEmptyText};
// The error code is signed here, while kTemporaryFileReadFailed and kFileRangeReadFailed print
// theirs as unsigned. kDeleteNameEmpty shares 617 and takes no argument, as there is no name to
// show.
inline constexpr char kFileNotDeletedText[] = "File %s could not be deleted. Errorcode %d";
inline constexpr ResultCode kFileNotDeleted{617, 'E', kFileNotDeletedText};
inline constexpr char kFileRangeReadFailedText[] = "Problem reading %s %s. Reasoncode is %u.%s";
inline constexpr ResultCode kFileRangeReadFailed{620, 'E', kFileRangeReadFailedText};
// A sample missing from a list has an entry for each place that reports it, among them 649, 653,
// 741, 771, 935, 1293 and 1311, all 'F'. The sentences are much alike, so the number is the
// quickest way from a report back to the step that failed.
inline constexpr char kSampleIdNotFoundText[] = "Inconsistency error. Sample with ID %d is not found.";
inline constexpr ResultCode kSampleIdNotFound{645, 'F', kSampleIdNotFoundText};
inline constexpr char kEmuIIClusterSampleNotFoundText[] = "Inconsistency error. Sample %d not found during "
    "translation to EmuII.";
inline constexpr ResultCode kEmuIIClusterSampleNotFound{649, 'F', kEmuIIClusterSampleNotFoundText};
// The preset number comes first and the bank name second. 652 is shared with
// kEmuIIVoicegroupNotFound, which takes a number and no bank, so the arguments differ although
// number and severity are the same.
inline constexpr char kEmuIIStartupPresetNotFoundText[] = "Inconsistency error. Preset %d can not be found in bank %s "
    "during translation to EmuII.";
inline constexpr ResultCode kEmuIIStartupPresetNotFound{652, 'F', kEmuIIStartupPresetNotFoundText};
inline constexpr char kEmuIIVoicegroupNotFoundText[] = "Inconsistency error. Voicegroup %d not found during "
    "translation.";
inline constexpr ResultCode kEmuIIVoicegroupNotFound{652, 'F', kEmuIIVoicegroupNotFoundText};
inline constexpr char kEmuIIVoiceSampleNotFoundText[] = "Inconsistency error. Sample %d can not be found in bank %s "
    "during translation to EmuII.";
inline constexpr ResultCode kEmuIIVoiceSampleNotFound{653, 'F', kEmuIIVoiceSampleNotFoundText};
// The message names an order of work: sample rates are normalized before samples are downgraded.
// It shares 653 with kEmuIIVoiceSampleNotFound, which also starts with a sample number but needs a
// bank name as well.
inline constexpr char kEmuIIRateNotNormalizedText[] = "Internal problem: samplerate not normalized yet before "
    "downgrade process (sample %d)";
inline constexpr ResultCode kEmuIIRateNotNormalized{653, 'F', kEmuIIRateNotNormalizedText};
// For a file that ends before the requested area does. kWavRangeInvalid (2239) is the companion
// for a range that is itself invalid, and that one carries two numbers to show why.
inline constexpr char kWavSmallerThanRangeText[] = "%s %s is smaller than requested area to read.";
inline constexpr ResultCode kWavSmallerThanRange{677, 'F', kWavSmallerThanRangeText};
inline constexpr char kEmuIIIDowngradeSampleMissingText[] = "Internal problem: sample downgrade requested for "
    "unexisting sample (%d)";
inline constexpr ResultCode kEmuIIIDowngradeSampleMissing{741, 'F', kEmuIIIDowngradeSampleMissingText};
// The string stands in the middle of the sentence, after "multibank", and the sample number comes
// before it. kEmuIIIDowngradeSampleMissing shares 741 and 'F' but takes the number alone.
inline constexpr char kMultibankSampleNotFoundText[] = "Inconsistency error. Sample %d not found during multibank %s "
    "translation.";
inline constexpr ResultCode kMultibankSampleNotFound{741, 'F', kMultibankSampleNotFoundText};
inline constexpr char kEmuIIIGenerationSampleNotFoundText[] = "Inconsistency error. Sample %d not found during sample "
    "generation.";
inline constexpr ResultCode kEmuIIIGenerationSampleNotFound{771, 'F', kEmuIIIGenerationSampleNotFoundText};
inline constexpr char kFileSizeUnreadableText[] = "Problem reading size of %s %s. Reasoncode is %u.%s";
inline constexpr ResultCode kFileSizeUnreadable{793, 'E', kFileSizeUnreadableText};
// Bank, chunk and detail, in that order; the brackets around the detail belong to the text.
// "a.sf2", "pdta" and "1.2" give "Soundfont bank a.sf2 is invalid due to errors in the pdta file
// chunk (1.2)".
inline constexpr char kSf2ChunkInvalidText[] = "Soundfont bank %s is invalid due to errors in the %s file chunk (%s)";
inline constexpr ResultCode kSf2ChunkInvalid{802, 'E', kSf2ChunkInvalidText};
// Both strings name the kind of item, so "preset" is passed twice to read "The selected preset is
// corrupt. It is not possible to get details of this preset." kSf2LineCountMismatch shares 842 but
// is 'F' and takes one string.
inline constexpr char kSf2SelectedItemCorruptText[] = "The selected %s is corrupt. It is not possible to get details "
    "of this %s.";
inline constexpr ResultCode kSf2SelectedItemCorrupt{842, 'E', kSf2SelectedItemCorruptText};
inline constexpr char kSf2LineCountMismatchText[] = "Inconsistency error. Number of items on screen differs from "
    "number of %s items.";
inline constexpr ResultCode kSf2LineCountMismatch{842, 'F', kSf2LineCountMismatchText};
inline constexpr char kSf2VoicegroupVoiceNotFoundText[] = "Inconsistency error. Voice %d of Emu voicegroup is not "
    "found in Emu voice list.";
inline constexpr ResultCode kSf2VoicegroupVoiceNotFound{892, 'F', kSf2VoicegroupVoiceNotFoundText};
// Numbered 935 like kSf2EmuSampleNotFound, and both are 'F' with a single %d. The compiler would
// accept either text with either number, so the pairing of voicegroup or sample with its text
// rests on the caller.
inline constexpr char kSf2VoicegroupNotOnKeyboardText[] = "Inconsistency error. Voicegroup %d not found in Emu preset "
    "keyboard assignment.";
inline constexpr ResultCode kSf2VoicegroupNotOnKeyboard{935, 'F', kSf2VoicegroupNotOnKeyboardText};
inline constexpr char kSf2EmuSampleNotFoundText[] = "Inconsistency error. Sample %d not found in Emu list.";
inline constexpr ResultCode kSf2EmuSampleNotFound{935, 'F', kSf2EmuSampleNotFoundText};
inline constexpr char kSf2WavNotInListText[] = "Inconsistency error. Wav file %s not found in Emu wav list.";
inline constexpr ResultCode kSf2WavNotInList{947, 'F', kSf2WavNotInListText};
// The last string is a sentence of its own, and the format already holds the space before it. It
// therefore comes without a leading space, unlike the additions that stand directly behind a full
// stop.
inline constexpr char kSf2BankInvalidText[] = "The %s bank is invalid. The %s file can not be created. %s";
inline constexpr ResultCode kSf2BankInvalid{948, 'E', kSf2BankInvalidText};
inline constexpr char kSf2WavFileNotFoundText[] = "Inconsistency error. %s file not found. Reasoncode is %d. QORV can "
    "not continue";
inline constexpr ResultCode kSf2WavFileNotFound{948, 'F', kSf2WavFileNotFoundText};
inline constexpr char kNotAkaiOsFileText[] = "%s is not an Akai S1000 operating system file.";
inline constexpr ResultCode kNotAkaiOsFile{1003, 'E', kNotAkaiOsFileText};
inline constexpr char kAkaiVolumeSizeUnreadableText[] = "Problem reading size of %s %s. Error is %u.%s";
// The list runs mostly but not strictly by number: 1003 stands before this 1001, 1502 before 1499,
// and 2239 before 2226. Search the whole header for a number before giving it to a new entry.
inline constexpr ResultCode kAkaiVolumeSizeUnreadable{1001, 'E', kAkaiVolumeSizeUnreadableText};
// Each failed check of a volume image reports its own code (1003-1010) with
// this text; 1003 is the size that no volume has.
inline constexpr char kNotAkaiVolumeImageText[] = "%s %s is not an Akai S1000 Volume Image. %s";
// The text is not named after the entry here, so a call pairs kAkaiVolumeSizeInvalid with
// kNotAkaiVolumeImageText. kNotAkaiOsFile also has 1003 and 'E', but its text takes one string
// where this one takes three.
inline constexpr ResultCode kAkaiVolumeSizeInvalid{1003, 'E', kNotAkaiVolumeImageText};
inline constexpr char kAudioDeviceRatesInsufficientText[] = "Sample rate support of the selected Audio Device is not "
    "sufficient. Reasoncode is %d.";
inline constexpr ResultCode kAudioDeviceRatesInsufficient{1016, 'E', kAudioDeviceRatesInsufficientText};
inline constexpr char kLinkReadFailedText[] = "Reading data from %s via %s failed. ReasonCode is %d.";
inline constexpr ResultCode kLinkReadFailed{1045, 'E', kLinkReadFailedText};
// One string and seven numbers: the four bytes received, then the last three expected. The first
// expected byte, F0, starts a MIDI system exclusive message and is fixed text. %X prints no
// leading zero, so 0F shows as F. Bytes have to be widened from an unsigned type: F0 held in a
// signed char would print as FFFFFFF0.
inline constexpr char kSysexResponseUnexpectedText[] = "Communication failure. The %s doesn't give the expected SYSEX "
    "response. Response is %X %X %X %X, Expected response is F0 %X %X %X.";
inline constexpr ResultCode kSysexResponseUnexpected{1048, 'E', kSysexResponseUnexpectedText};
// For a reply that lacks its closing byte, which is F7 in MIDI system exclusive messages.
// kSysexResponseUnexpected shares 1048 but prints the bytes, so its longer argument list does not
// fit here.
inline constexpr char kSysexResponseNoEndText[] = "Communication failure. The %s doesn't give the expected SYSEX "
    "response. No End-of-Message byte found in the received response.";
inline constexpr ResultCode kSysexResponseNoEnd{1048, 'E', kSysexResponseNoEndText};
inline constexpr char kSampleOffsetsUnknownTypeText[] = "Sample offsets can not be calculated for samplertype %d.";
inline constexpr ResultCode kSampleOffsetsUnknownType{1058, 'F', kSampleOffsetsUnknownTypeText};
// Two strings and two signed numbers, the numbers printed with spaces around the dash.
// kLinkReadFailed (1045) has the same two strings but a single reason number.
inline constexpr char kMidiCommunicationFailedText[] = "Communication with %s via %s failed. ReasonCode is %d - %d.";
inline constexpr ResultCode kMidiCommunicationFailed{1076, 'E', kMidiCommunicationFailedText};
inline constexpr char kDumpTimeoutNotSetText[] = "The %s timeout parameter can not be set. Reason: %d-%s";
inline constexpr ResultCode kDumpTimeoutNotSet{1086, 'E', kDumpTimeoutNotSetText};
// Takes three numbers and then the words: 5, 5, 3 and "no reply" end the message in "Reason: (5/5)
// 3-no reply". kDumpTimeoutNotSet shares 1086 and starts with a string instead, so the two
// argument lists can not be exchanged.
inline constexpr char kDumpHandshakesExhaustedText[] = "Too many re-handshakes have been applied. Communication is "
    "lost. Reason: (%d/%d) %d-%s";
inline constexpr ResultCode kDumpHandshakesExhausted{1086, 'E', kDumpHandshakesExhaustedText};
// Word for word the text of kDumpUploadRequestNotSent, split at another place. The numbers, 1087
// for a download and 1089 for an upload, are what shows the direction.
inline constexpr char kDumpDownloadRequestNotSentText[] = "Communication problem. Dump request can not be sent. "
    "Reason: %d-%s";
inline constexpr ResultCode kDumpDownloadRequestNotSent{1087, 'E', kDumpDownloadRequestNotSentText};
inline constexpr char kDumpUploadRequestNotSentText[] = "Communication problem. Dump request can not be sent. Reason: "
    "%d-%s";
inline constexpr ResultCode kDumpUploadRequestNotSent{1089, 'E', kDumpUploadRequestNotSentText};
inline constexpr char kEmuIILinkVoiceNotFoundText[] = "Voice %d can not be found in the EII bank. Perhaps the voice "
    "contains errors.";
inline constexpr ResultCode kEmuIILinkVoiceNotFound{1116, 'E', kEmuIILinkVoiceNotFoundText};
inline constexpr char kEmuIILinkKeySampleRefusedText[] = "The sample parameters for the selected key are not accepted "
    "by QORV. QORV will stop.";
inline constexpr ResultCode kEmuIILinkKeySampleRefused{1117, 'F', kEmuIILinkKeySampleRefusedText};
// The name of the device is needed twice and so is passed twice. kComputerControlStopFailed shares
// 1124 and takes the name once, followed by two reason numbers.
inline constexpr char kComputerControlStopNoReactionText[] = "Stopping computer control of the %s failed. The %s does "
    "not react.";
inline constexpr ResultCode kComputerControlStopNoReaction{1124, 'E', kComputerControlStopNoReactionText};
inline constexpr char kComputerControlStopFailedText[] = "Stopping computer control of the %s failed. Reasoncode is "
    "%d/%d.";
inline constexpr ResultCode kComputerControlStopFailed{1124, 'E', kComputerControlStopFailedText};
// The text of kComPortNotClosed with a space and a cause behind it. Keeping the two apart avoids a
// blank at the end when there is no cause: 3, 1 and 5 give "COM port 3 could not be properly
// closed. Reasoncode is 1-5."
inline constexpr char kComPortNotClosedWithCauseText[] = "COM port %d could not be properly closed. Reasoncode is "
    "%d-%d. %s";
inline constexpr ResultCode kComPortNotClosedWithCause{1127, 'E', kComPortNotClosedWithCauseText};
inline constexpr char kComPortNotClosedText[] = "COM port %d could not be properly closed. Reasoncode is %d-%d.";
inline constexpr ResultCode kComPortNotClosed{1127, 'E', kComPortNotClosedText};
// kEmuIICopyTargetInvalid has exactly this sentence under 1345, so in a report the number decides
// which copy refused its target.
inline constexpr char kEmuIPartCopyTargetInvalidText[] = "Output parameters for copy process invalid (%d - %d)";
inline constexpr ResultCode kEmuIPartCopyTargetInvalid{1152, 'F', kEmuIPartCopyTargetInvalidText};
inline constexpr char kNoEmuISoundsText[] = "No %s lower/upper sounds found.";
inline constexpr ResultCode kNoEmuISounds{1160, 'E', kNoEmuISoundsText};
inline constexpr char kEmuISoundNotFoundText[] = "Lower/Upper sound (%d) not found for getting its samples.";
inline constexpr ResultCode kEmuISoundNotFound{1177, 'F', kEmuISoundNotFoundText};
// Two entries share 1182, 'F' and a single %d. Here the number is that of the sample; in
// kEmuISampleItemNotFound it is an item number. A mixed-up text would compile and send the reader
// looking for the wrong thing.
inline constexpr char kEmuISampleNotFoundText[] = "Sample (%d) not found.";
inline constexpr ResultCode kEmuISampleNotFound{1182, 'F', kEmuISampleNotFoundText};
inline constexpr char kEmuISampleItemNotFoundText[] = "The sample item number %d can not be found or is invalid.";
inline constexpr ResultCode kEmuISampleItemNotFound{1182, 'F', kEmuISampleItemNotFoundText};
inline constexpr char kEmuISampleEmptyText[] = "It's not possible to process the audio data from %s sample %d because "
    "the sample is empty.";
inline constexpr ResultCode kEmuISampleEmpty{1198, 'E', kEmuISampleEmptyText};
// The pair under 1198 tells an empty sample from an invalid one. This one adds a reason number at
// the end, so it takes a string and two numbers where kEmuISampleEmpty takes a string and one.
// kAkaiSampleEmpty and kAkaiSampleInvalid (1731) divide the two cases the same way.
inline constexpr char kEmuISampleInvalidText[] = "It's not possible to process the audio data from the invalid %s "
    "sample %d. Reasoncode is %d.";
inline constexpr ResultCode kEmuISampleInvalid{1198, 'E', kEmuISampleInvalidText};
// The subtype comes before the type, as in kImageSubTypeUnsupported: 2 and 5 give "Sampler subtype
// 2 of samplertype 5 not supported". Both are plain integers, so the compiler can not notice a
// swap.
inline constexpr char kSamplerSubtypeUnsupportedText[] = "Sampler subtype %d of samplertype %d not supported";
inline constexpr ResultCode kSamplerSubtypeUnsupported{1217, 'F', kSamplerSubtypeUnsupportedText};
inline constexpr char kPresetNotInBankText[] = "Preset %d not found in emu bank %s";
inline constexpr ResultCode kPresetNotInBank{1217, 'E', kPresetNotInBankText};
inline constexpr char kNoConstructionFileText[] = "No %s file found. Reason code %d.";
inline constexpr ResultCode kNoConstructionFile{1227, 'F', kNoConstructionFileText};
inline constexpr char kWavPairNotStereoCompatibleText[] = "WAV files %s and %s are not compatible for conversion to "
    "stereo WAV.";
inline constexpr ResultCode kWavPairNotStereoCompatible{1293, 'E', kWavPairNotStereoCompatibleText};
inline constexpr char kEmuISampleNotInInternalBankText[] = "Sample %d not found in internal bank. QORV can not "
    "continue.";
inline constexpr ResultCode kEmuISampleNotInInternalBank{1293, 'F', kEmuISampleNotInInternalBankText};
// Number, string, number: 60, "source" and 3 give "No key area found for key 60 in source preset
// P3".
inline constexpr char kEmuIKeyAreaMissingText[] = "No key area found for key %d in %s preset P%d";
inline constexpr ResultCode kEmuIKeyAreaMissing{1303, 'F', kEmuIKeyAreaMissingText};
inline constexpr char kEmuISampleSizeMismatchText[] = "Inconsistency in %s sample size of S%d. QORV can not continue.";
inline constexpr ResultCode kEmuISampleSizeMismatch{1306, 'F', kEmuISampleSizeMismatchText};
// The kListing entries share the setting of a listing but not one number: 1308 for a key area,
// 1309 for a preset's voice, and 1311 for both a voice and a sample missing from the internal
// bank.
inline constexpr char kListingKeyAreaNotFoundText[] = "Key area for voice group %d not found in generated %s bank. "
    "QORV can not continue.";
inline constexpr ResultCode kListingKeyAreaNotFound{1308, 'F', kListingKeyAreaNotFoundText};
// The letters V and P belong to the text, so voice and preset are bare numbers: 7, 3 and "target"
// give "Voice V7 not found in preset P3 of generated target bank."
inline constexpr char kListingPresetVoiceNotFoundText[] = "Voice V%d not found in preset P%d of generated %s bank. "
    "QORV can not continue.";
inline constexpr ResultCode kListingPresetVoiceNotFound{1309, 'F', kListingPresetVoiceNotFoundText};
inline constexpr char kListingVoiceNotFoundText[] = "Voice V%d not found in internal Emu bank. QORV can not continue.";
inline constexpr ResultCode kListingVoiceNotFound{1311, 'F', kListingVoiceNotFoundText};
inline constexpr char kListingSampleNotFoundText[] = "Sample S%d not found in internal Emu bank. QORV can not "
    "continue.";
inline constexpr ResultCode kListingSampleNotFound{1311, 'F', kListingSampleNotFoundText};
inline constexpr char kNoConstructionFileInMemoryText[] = "No construction file in memory. Reason code %d.";
inline constexpr ResultCode kNoConstructionFileInMemory{1327, 'F', kNoConstructionFileInMemoryText};
inline constexpr char kSelectedBankMissingText[] = "Inconsistency error. The selected bank can not be found.";
inline constexpr ResultCode kSelectedBankMissing{1333, 'E', kSelectedBankMissingText};
// The checks around a copy have their own numbers: 1343 for invalid input parameters, 1345 for
// invalid output parameters and 1346 for an input that does not exist. The last takes two strings
// instead of two numbers and is 'E' instead of 'F'.
inline constexpr char kEmuIICopySourceInvalidText[] = "Input parameters for copy process invalid (%d - %d)";
inline constexpr ResultCode kEmuIICopySourceInvalid{1343, 'F', kEmuIICopySourceInvalidText};
inline constexpr char kEmuIICopyTargetInvalidText[] = "Output parameters for copy process invalid (%d - %d)";
inline constexpr ResultCode kEmuIICopyTargetInvalid{1345, 'F', kEmuIICopyTargetInvalidText};
inline constexpr char kEmuIICopySourceMissingText[] = "Input %s %s does not exist";
inline constexpr ResultCode kEmuIICopySourceMissing{1346, 'E', kEmuIICopySourceMissingText};
// The first string has to bring the article, since the text holds none: "an" and "image" give
// "Requested file to initialize is not an image file."
inline constexpr char kInitializeWrongFileTypeText[] = "Requested file to initialize is not %s %s file.";
inline constexpr ResultCode kInitializeWrongFileType{1347, 'F', kInitializeWrongFileTypeText};
inline constexpr char kOsOverviewTypeUnsupportedText[] = "Image type %d not supported for operating system overviews. "
    "QORV can not continue.";
inline constexpr ResultCode kOsOverviewTypeUnsupported{1399, 'F', kOsOverviewTypeUnsupportedText};
inline constexpr char kAkaiEventInfoMissingText[] = "Extended sampler information is not available in event. QORV can "
    "not continue.";
inline constexpr ResultCode kAkaiEventInfoMissing{1423, 'F', kAkaiEventInfoMissingText};
// Two entries refuse a target type in nearly the same words, this one with 1462 and
// kTargetTypeUnsupportedInRun with 2580. Both take two signed numbers, so the entry's number shows
// which one was used.
inline constexpr char kTargetTypeUnsupportedText[] = "Target image type not supported. Reasoncode is %d/%d. QORV can "
    "not continue.";
inline constexpr ResultCode kTargetTypeUnsupported{1462, 'F', kTargetTypeUnsupportedText};
// About names that QORV generates itself, hence no argument. kPathTooLong (1490) is about a given
// path and names the item that can not be used.
inline constexpr char kInternalNamesTooLongText[] = "QORV does not succeed in generating internal file names, due to "
    "file name length restrictions.";
inline constexpr ResultCode kInternalNamesTooLong{1478, 'E', kInternalNamesTooLongText};
inline constexpr char kEmuIIIBankSizeWrongText[] = "%s %s has an incorrect size.";
inline constexpr ResultCode kEmuIIIBankSizeWrong{1484, 'E', kEmuIIIBankSizeWrongText};
inline constexpr char kNoFileExtensionText[] = "No file extension has been defined. It's impossible for QORV to "
    "derive the file type.";
inline constexpr ResultCode kNoFileExtension{1489, 'E', kNoFileExtensionText};
// Shares 1489 with kNoFileExtension, which has no extension to print and takes no argument.
// Testing for the missing extension first keeps an empty word out of this sentence.
inline constexpr char kFileExtensionUnsupportedText[] = "File extension %s is not supported by QORV. It's impossible "
    "for QORV to derive the file type.";
inline constexpr ResultCode kFileExtensionUnsupported{1489, 'E', kFileExtensionUnsupportedText};
inline constexpr char kPathTooLongText[] = "The length of the full path and file name exceeds the maximum length "
    "supported by the file system. The %s %s can not be used.";
inline constexpr ResultCode kPathTooLong{1490, 'E', kPathTooLongText};
inline constexpr char kOtherTargetFailedText[] = "Failure while selecting another target %s. Reason code is %d (%d).";
inline constexpr ResultCode kOtherTargetFailed{1493, 'E', kOtherTargetFailedText};
// kStepInputBankMissing says the same under 2571; the texts differ in the spelling of "Reason
// code" alone. Both print one signed number.
inline constexpr char kInputBankMissingText[] = "An input bank is required but can not be found. Reason code is %d. "
    "QORV can not continue.";
inline constexpr ResultCode kInputBankMissing{1495, 'F', kInputBankMissingText};
inline constexpr char kNoFileWithSelectedPresetText[] = "No file found containing the selected preset. QORV can not "
    "continue.";
inline constexpr ResultCode kNoFileWithSelectedPreset{1502, 'F', kNoFileWithSelectedPresetText};
inline constexpr char kImageSubTypeUnsupportedText[] = "Image sub type %d for sampler type %d is not supported. QORV "
    "can not continue.";
inline constexpr ResultCode kImageSubTypeUnsupported{1499, 'F', kImageSubTypeUnsupportedText};
inline constexpr char kOsStepInfoMissingText[] = "Internal error. Missing process step information and/or source "
    "image information. QORV can not continue.";
inline constexpr ResultCode kOsStepInfoMissing{1520, 'F', kOsStepInfoMissingText};
// Differs from kTargetImageDataMissing (1526) by one word, "source" against "target". Neither
// takes arguments, so that word and the entry's number carry all the information there is about
// the side that is missing.
inline constexpr char kSourceImageDataMissingText[] = "Inconsistency error. Missing internal source image data. QORV "
    "can not continue.";
inline constexpr ResultCode kSourceImageDataMissing{1525, 'F', kSourceImageDataMissingText};
inline constexpr char kTargetImageDataMissingText[] = "Inconsistency error. Missing internal target image data. QORV "
    "can not continue.";
inline constexpr ResultCode kTargetImageDataMissing{1526, 'F', kTargetImageDataMissingText};
inline constexpr char kNoPartFileSelectedText[] = "Inconsistency error. No %s file has been selected. QORV can not "
    "continue.";
inline constexpr ResultCode kNoPartFileSelected{1528, 'F', kNoPartFileSelectedText};
inline constexpr char kNoSelectedOsItemsText[] = "No selected %s OS items found. QORV can not continue.";
inline constexpr ResultCode kNoSelectedOsItems{1530, 'F', kNoSelectedOsItemsText};
// 1530 is also the number of kNoSelectedOsItems, which is about something else, is 'F' and takes a
// string. This one is 'E' and can be named without Format().
inline constexpr char kNoUniqueReportNameText[] = "QORV could not generate a unique conversion report name.";
inline constexpr ResultCode kNoUniqueReportName{1530, 'E', kNoUniqueReportNameText};
// Prints two numbers with a point between them, so 2 and 14 read "2.14". kWavReportNotShown has a
// fixed "1." in that place and takes one string and one number.
inline constexpr char kGenerationReportNotShownText[] = "Due to an unexpected error the report containing the "
    "generation results can not be displayed. Reasoncode = %d.%d";
inline constexpr ResultCode kGenerationReportNotShown{1546, 'E', kGenerationReportNotShownText};
inline constexpr char kEmaxImagesTooFewText[] = "Inconsistency error. No sufficient number of images found (reason "
    "%d/%d). QORV can not continue.";
inline constexpr ResultCode kEmaxImagesTooFew{1568, 'F', kEmaxImagesTooFewText};
// The entries about names that are not unique give advice along with the failure:
// kNoUniqueFileName, kNoUniquePrefix (both 1580) and kNoUniqueProgramPrefix (1644) send the user
// to the destination folder, kNoUniqueGenerationNames (1727) to the temporary one. Choose by the
// folder that holds the clashing files, or the advice does not help.
inline constexpr char kNoUniqueFileNameText[] = "It's not possible to determine a unique file name. You may have to "
    "clean up the destination folder or change the folder in the Preferences menu.";
inline constexpr ResultCode kNoUniqueFileName{1580, 'E', kNoUniqueFileNameText};
inline constexpr char kNoUniquePrefixText[] = "It's not possible to determine a prefix that will result in unique "
    "file names. You may have to clean up the destination folder or change the folder in the Preferences menu.";
inline constexpr ResultCode kNoUniquePrefix{1580, 'E', kNoUniquePrefixText};
inline constexpr char kEmaxSourceTypeUnknownText[] = "Inconsistency error. Input image type %d not known. QORV can "
    "not continue.";
inline constexpr ResultCode kEmaxSourceTypeUnknown{1591, 'F', kEmaxSourceTypeUnknownText};
inline constexpr char kWavReportNotShownText[] = "Due to an unexpected error the report containing the sample "
    "conversion results to %s files can not be displayed. Reasoncode = 1.%d";
inline constexpr ResultCode kWavReportNotShown{1641, 'E', kWavReportNotShownText};
// Nine strings, so the compiler can not notice a wrong order. The second and third touch, as do
// the fourth and fifth and the last two; a space wanted between them has to come with the strings.
// The sixth is empty or starts with a space: " any" gives "does not contain any valid samples".
// The seventh is a verb such as "extract".
inline constexpr char kNoValidSamplesText[] = "The %s %s%s %s%s does not contain%s valid samples. It's not possible "
    "to %s samples from this %s%s.";
inline constexpr ResultCode kNoValidSamples{1643, 'W', kNoValidSamplesText};
// The long form with thirteen strings, for a bank that lies on some medium. The ninth is empty or
// starts with a space, as it touches "contain"; the tenth is the verb; the eleventh links bank and
// medium, as in "from this bank on the disk". Count the places when changing the text, since
// printf reads past the arguments if one is missing.
inline constexpr char kBankNoValidSamplesText[] = "%s bank %s %s %s%s%s %s%s does not contain%s valid samples. It's "
    "not possible to %s samples from this bank %s the %s%s.";
inline constexpr ResultCode kBankNoValidSamples{1643, 'W', kBankNoValidSamplesText};
inline constexpr char kNoUniqueProgramPrefixText[] = "It's not possible to determine a prefix that will result in "
    "unique file names. You may have to clean up the destination folder, or change the default folder in the "
    "Preferences menu.";
inline constexpr ResultCode kNoUniqueProgramPrefix{1644, 'E', kNoUniqueProgramPrefixText};
inline constexpr char kSelectedItemMissingText[] = "Inconsistency error. Selected item not found. QORV can not "
    "continue.";
inline constexpr ResultCode kSelectedItemMissing{1675, 'F', kSelectedItemMissingText};
inline constexpr char kNoAffiliatedImageTypeFoundText[] = "Internal error. No affiliated image type found for image "
    "type %d. Reasoncode is 1. QORV can not continue.";
inline constexpr ResultCode kNoAffiliatedImageTypeFound{1717, 'F', kNoAffiliatedImageTypeFoundText};
// The fixed "2/" marks the second way the search can fail; kNoAffiliatedImageTypeFound, with the
// same 1717 and 'F', has a fixed 1. Image type 7 and reason 3 give "found for image type 7.
// Reasoncode is 2/3."
inline constexpr char kNoAffiliatedMemberTypeText[] = "Internal error. No affiliated image type found for image type "
    "%d. Reasoncode is 2/%d. QORV can not continue.";
inline constexpr ResultCode kNoAffiliatedMemberType{1717, 'F', kNoAffiliatedMemberTypeText};
inline constexpr char kNoUniqueGenerationNamesText[] = "Internal error. It's not possible to determine unique file "
    "names during the generation process. You may have to clean up the temporary folder.";
inline constexpr ResultCode kNoUniqueGenerationNames{1727, 'E', kNoUniqueGenerationNamesText};
inline constexpr char kBankInvalidForConversionText[] = "Bank is invalid or corrupt. QORV can not convert invalid "
    "banks.";
inline constexpr ResultCode kBankInvalidForConversion{1728, 'E', kBankInvalidForConversionText};
inline constexpr char kAkaiSampleEmptyText[] = "No audio can be processed because the sample in the selected %s (%s) "
    "is empty.";
inline constexpr ResultCode kAkaiSampleEmpty{1731, 'E', kAkaiSampleEmptyText};
// The selected item is named by two strings, the second in brackets, and the reason number
// follows. kAkaiSampleEmpty takes the two strings alone, because empty needs no further reason.
inline constexpr char kAkaiSampleInvalidText[] = "No audio can be processed because the selected %s (%s) is invalid. "
    "Reasoncode is %d.";
inline constexpr ResultCode kAkaiSampleInvalid{1731, 'E', kAkaiSampleInvalidText};
inline constexpr char kBankInfoMissingText[] = "Bank information is missing. Samples can not be processed. QORV can "
    "not continue.";
inline constexpr ResultCode kBankInfoMissing{1732, 'F', kBankInfoMissingText};
inline constexpr char kLogicalSizeTooLargeText[] = "The logical formatted size of %s %s is too large and not "
    "supported by QORV.";
inline constexpr ResultCode kLogicalSizeTooLarge{1741, 'E', kLogicalSizeTooLargeText};
// The sentences about a selected line or list recur in three groups: 1742 for the details, 1743
// for the zones and 5110 further down. The preset and the instrument sentence are the same in each
// group, so it takes number and text together to find the place: the number gives the group, the
// text the missing item.
inline constexpr char kSf2DetailLineNoFileText[] = "Inconsistency error. No file found for the selected line.";
inline constexpr ResultCode kSf2DetailLineNoFile{1742, 'F', kSf2DetailLineNoFileText};
inline constexpr char kSf2DetailSampleListNoBankText[] = "Inconsistency error. No bank found for the sample list.";
inline constexpr ResultCode kSf2DetailSampleListNoBank{1742, 'F', kSf2DetailSampleListNoBankText};
inline constexpr char kSf2DetailLineNoSampleText[] = "Inconsistency error. No sample found for the selected line.";
inline constexpr ResultCode kSf2DetailLineNoSample{1742, 'F', kSf2DetailLineNoSampleText};
inline constexpr char kSf2DetailLineNoPresetText[] = "Inconsistency error. No preset found for the selected line.";
inline constexpr ResultCode kSf2DetailLineNoPreset{1742, 'F', kSf2DetailLineNoPresetText};
inline constexpr char kSf2DetailLineNoInstrumentText[] = "Inconsistency error. No instrument found for the selected "
    "line.";
inline constexpr ResultCode kSf2DetailLineNoInstrument{1742, 'F', kSf2DetailLineNoInstrumentText};
inline constexpr char kSf2ZoneLineNoInstrumentText[] = "Inconsistency error. No instrument found for the selected "
    "line.";
inline constexpr ResultCode kSf2ZoneLineNoInstrument{1743, 'F', kSf2ZoneLineNoInstrumentText};
inline constexpr char kSf2ZoneLineNoPresetText[] = "Inconsistency error. No preset found for the selected line.";
inline constexpr ResultCode kSf2ZoneLineNoPreset{1743, 'F', kSf2ZoneLineNoPresetText};
inline constexpr char kSf2ZoneListBankMissingText[] = "Inconsistency error. No bank found for the zone list.";
inline constexpr ResultCode kSf2ZoneListBankMissing{1743, 'F', kSf2ZoneListBankMissingText};
inline constexpr char kSf2ZoneLineNoZoneText[] = "Inconsistency error. No zone found for the selected line.";
inline constexpr ResultCode kSf2ZoneLineNoZone{1743, 'F', kSf2ZoneLineNoZoneText};
inline constexpr char kSp12MidiDataUnknownText[] = "The type of %s data sent by the %s is not recognized by QORV. "
    "Reasoncode is %d-%d.";
inline constexpr ResultCode kSp12MidiDataUnknown{1761, 'E', kSp12MidiDataUnknownText};
// Four strings: the kind of data asked about, the sender, the kind that arrived and the kind
// expected. "sound", "sampler", "segment" and "sound" give "The sound data sent by the sampler is
// segment data instead of the expected sound data."
inline constexpr char kSp12MidiDataWrongKindText[] = "The %s data sent by the %s is %s data instead of the expected "
    "%s data.";
inline constexpr ResultCode kSp12MidiDataWrongKind{1761, 'E', kSp12MidiDataWrongKindText};
inline constexpr char kSp12NameSectionTooShortText[] = "Invalid %s %s name memory section. Reasoncode is 1-%d. QORV "
    "can not continue.";
inline constexpr ResultCode kSp12NameSectionTooShort{1766, 'E', kSp12NameSectionTooShortText};
// Two strings and eight numbers behind a fixed "2-". kSp12NameSectionTooShort shares 1766 and has
// a fixed "1-" with one number, so the first digit shows whether the section was too short or an
// entry in it was invalid.
inline constexpr char kSp12NameSectionEntryInvalidText[] = "Invalid %s %s name memory section. Reasoncode is "
    "2-%d-%d-%d-%d-%d-%d-%d-%d. QORV can not continue.";
inline constexpr ResultCode kSp12NameSectionEntryInvalid{1766, 'E', kSp12NameSectionEntryInvalidText};
inline constexpr char kSp12FileInvalidText[] = "%s %s is an invalid %s. Reasoncode is %d.";
inline constexpr ResultCode kSp12FileInvalid{1771, 'E', kSp12FileInvalidText};
// 1773 is also the number of kSp12LoadFileInvalid. This one is about a request for an address and
// takes two strings and three numbers; that one is about a file and takes three strings and one
// number.
inline constexpr char kSp12MidiAddressOutOfRangeText[] = "The address of the %s data requested by the %s is out of "
    "range. Reasoncode is %d-%d-%d.";
inline constexpr ResultCode kSp12MidiAddressOutOfRange{1773, 'E', kSp12MidiAddressOutOfRangeText};
// The same text as kSp12FileInvalid (1771). The different number keeps the two places apart in a
// report, so replacing one entry by the other would lose that.
inline constexpr char kSp12LoadFileInvalidText[] = "%s %s is an invalid %s. Reasoncode is %d.";
inline constexpr ResultCode kSp12LoadFileInvalid{1773, 'E', kSp12LoadFileInvalidText};
// "No ... found in memory." appears unchanged under 1783, 1786 and 1788. Two strings fill it, for
// example "drum" and "sounds".
inline constexpr char kSp12PageNothingInMemoryText[] = "No %s %s found in memory.";
inline constexpr ResultCode kSp12PageNothingInMemory{1783, 'E', kSp12PageNothingInMemoryText};
// The second string touches "is", so it is either empty or a name followed by a space: "Sound",
// "a.dat ", "sound" and 4 give "Sound file a.dat is an invalid sound file. Reasoncode is 4." The
// same text serves 1784 and 1820, and other texts of the group are built the same way.
inline constexpr char kSp12PageFileInvalidText[] = "%s file %sis an invalid %s file. Reasoncode is %d.";
inline constexpr ResultCode kSp12PageFileInvalid{1783, 'E', kSp12PageFileInvalidText};
inline constexpr char kSp12NoSegmentsOrSongsText[] = "%s file %sdoes not contain any segments or songs.";
inline constexpr ResultCode kSp12NoSegmentsOrSongs{1783, 'E', kSp12NoSegmentsOrSongsText};
inline constexpr char kSp12NoRamSamplesText[] = "%s file %sdoes not contain any RAM samples.";
inline constexpr ResultCode kSp12NoRamSamples{1783, 'E', kSp12NoRamSamplesText};
// Here the optional name follows the word "file" and is followed by a full stop, so it starts with
// a space instead of ending in one: " a.dat" gives "file a.dat." The string made for
// kSp12PageFileInvalid does not fit.
inline constexpr char kSp12NothingAtLocationText[] = "No %s found in the requested memory location of %s file%s. "
    "Reasoncode is %d.";
inline constexpr ResultCode kSp12NothingAtLocation{1783, 'E', kSp12NothingAtLocationText};
inline constexpr char kSp12SpanFileInvalidText[] = "%s file %sis an invalid %s file. Reasoncode is %d.";
inline constexpr ResultCode kSp12SpanFileInvalid{1784, 'E', kSp12SpanFileInvalidText};
inline constexpr char kSp12SpanCountInvalidText[] = "Inconsistency error. The number of %s in %s file %sis invalid. "
    "Reasoncode is %d.";
inline constexpr ResultCode kSp12SpanCountInvalid{1784, 'F', kSp12SpanCountInvalidText};
inline constexpr char kSp12NoSoundBankText[] = "No %s %s found in memory.";
inline constexpr ResultCode kSp12NoSoundBank{1786, 'E', kSp12NoSoundBankText};
inline constexpr char kSp12SoundBankInvalidText[] = "%s file %scontains an invalid %s. Reasoncode is %d.";
inline constexpr ResultCode kSp12SoundBankInvalid{1786, 'E', kSp12SoundBankInvalidText};
// Combines two habits of these texts: the first string is a singular that gets its s here, and the
// third is empty or a name that ends in a space. "segment", "sound", "a.dat ", 1 and 9 give "The
// total number of segments in sound file a.dat is invalid. Reasoncode is 1-9."
inline constexpr char kSp12TotalCountInvalidText[] = "Inconsistency problem. The total number of %ss in %s file %sis "
    "invalid. Reasoncode is %d-%d. QORV can not continue.";
inline constexpr ResultCode kSp12TotalCountInvalid{1786, 'F', kSp12TotalCountInvalidText};
inline constexpr char kSp12ItemsNothingInMemoryText[] = "No %s %s found in memory.";
inline constexpr ResultCode kSp12ItemsNothingInMemory{1788, 'E', kSp12ItemsNothingInMemoryText};
// The name is not optional here: the format has a space on both sides of it, so it is passed bare,
// unlike in the "%sis" texts.
inline constexpr char kSp12RenamedFileMissingText[] = "Inconsistency error. %s file %s could not be found. Reasoncode "
    "is %d-%d-%d. QORV can not continue.";
inline constexpr ResultCode kSp12RenamedFileMissing{1817, 'F', kSp12RenamedFileMissingText};
inline constexpr char kSp12RenameUnexpectedEventText[] = "Unexpected event detected. Reasoncode is %d. QORV can not "
    "continue.";
inline constexpr ResultCode kSp12RenameUnexpectedEvent{1817, 'F', kSp12RenameUnexpectedEventText};
inline constexpr char kSp12CheckFileInvalidText[] = "%s file %sis an invalid %s file. Reasoncode is %d.";
inline constexpr ResultCode kSp12CheckFileInvalid{1820, 'E', kSp12CheckFileInvalidText};
inline constexpr char kSp12CheckSampleInvalidText[] = "Sample %d in %s file %sis invalid. Reasoncode is %d.";
inline constexpr ResultCode kSp12CheckSampleInvalid{1820, 'E', kSp12CheckSampleInvalidText};
// The first string is the thing whose size is wanted; the other two describe the file that would
// have given it. They are often different things, so the order matters.
inline constexpr char kSizeFileMissingText[] = "Size of %s can not be determined because %s %s can not be found. QORV "
    "can not continue.";
inline constexpr ResultCode kSizeFileMissing{1821, 'F', kSizeFileMissingText};
inline constexpr char kSp12FitSampleInvalidText[] = "Inconsistency error. Sample %d is invalid. QORV can not continue.";
inline constexpr ResultCode kSp12FitSampleInvalid{1838, 'F', kSp12FitSampleInvalidText};
inline constexpr char kSp12NoBankToWriteText[] = "No %s bank found in memory. QORV can't create the %s file. QORV can "
    "not continue.";
inline constexpr ResultCode kSp12NoBankToWrite{1863, 'F', kSp12NoBankToWriteText};
inline constexpr char kSp12SampleAddressOutOfRangeText[] = "%s sample %d can not be retained because its addresses "
    "are out of range. Reasoncode is %d-%d.";
inline constexpr ResultCode kSp12SampleAddressOutOfRange{1866, 'E', kSp12SampleAddressOutOfRangeText};
// The fixed "1-" belongs to the preset and the fixed "2-" of kWavBankVoicegroupMissing to the
// voicegroup. Both entries are 1874 and 'F' with one number as argument.
inline constexpr char kWavBankPresetMissingText[] = "Inconsistency error. Preset not found in memory. Reasoncode is "
    "1-%d. QORV can not continue";
inline constexpr ResultCode kWavBankPresetMissing{1874, 'F', kWavBankPresetMissingText};
inline constexpr char kWavBankVoicegroupMissingText[] = "Inconsistency error. Voicegroup not found in memory. "
    "Reasoncode is 2-%d. QORV can not continue";
inline constexpr ResultCode kWavBankVoicegroupMissing{1874, 'F', kWavBankVoicegroupMissingText};
inline constexpr char kSp12VoiceNotInMemoryText[] = "Inconsistency error. %s can not be found in the %s memory. "
    "Reasoncode is %d.";
inline constexpr ResultCode kSp12VoiceNotInMemory{1881, 'F', kSp12VoiceNotInMemoryText};
inline constexpr char kMessagePrefixLengthsDifferText[] = "Inconsistency error. Length of message conditions are "
    "different. Reasoncode is %d-%d. QORV can not continue.";
inline constexpr ResultCode kMessagePrefixLengthsDiffer{1884, 'F', kMessagePrefixLengthsDifferText};
inline constexpr char kNothingToPlayText[] = "There is no %s file to be played.";
inline constexpr ResultCode kNothingToPlay{1906, 'E', kNothingToPlayText};
// Five strings around a fixed "the". The first two touch and lead up to it, the last two touch and
// close the sentence: "found ", "on", "disk", "D:" and "" give "There are no playable samples
// found on the disk D:."
inline constexpr char kNoPlayableSamplesText[] = "There are no playable samples %s%s the %s %s%s.";
inline constexpr ResultCode kNoPlayableSamples{1906, 'E', kNoPlayableSamplesText};
// The text carries a line break at its end, so whatever is put behind it starts on a new line and
// a single message ends with an empty rest.
inline constexpr char kPlayFileInvalidText[] = "%s file %s can not be played because it's invalid. Reasoncode: %d\n";
inline constexpr ResultCode kPlayFileInvalid{1915, 'W', kPlayFileInvalidText};
inline constexpr char kEmuIIISampleEmptyText[] = "No audio can be processed because the selected sample %d %s is "
    "empty.";
inline constexpr ResultCode kEmuIIISampleEmpty{1931, 'E', kEmuIIISampleEmptyText};
// Six strings, of which the first two touch, as do the third and fourth; the last is the verb, as
// in "to extract samples". kExtractBankInvalid shares 1936 and 'W' but takes eight, with the word
// "bank" built in after the first.
inline constexpr char kExtractSourceInvalidText[] = "%s%s %s%s %s is invalid. It's not possible to %s samples.";
inline constexpr ResultCode kExtractSourceInvalid{1936, 'W', kExtractSourceInvalidText};
inline constexpr char kExtractBankInvalidText[] = "%s bank %s %s %s%s%s %s is invalid. It's not possible to %s "
    "samples.";
inline constexpr ResultCode kExtractBankInvalid{1936, 'W', kExtractBankInvalidText};
inline constexpr char kImageBufferMissingText[] = "Internal error. Missing memory buffer for image type %d. QORV can "
    "not continue.";
inline constexpr ResultCode kImageBufferMissing{1967, 'F', kImageBufferMissingText};
// 1967 is shared with kImageBufferMissing, which has nothing to do with write protection and is
// 'F'. Other refusals of a read-only target are kOsCopyFileReadOnly and kOsCopyDiskReadOnly (1986)
// and kCopyTargetReadOnly (5117).
inline constexpr char kOsTargetReadOnlyText[] = "%s %s is read only. It's not possible to write an operating system "
    "to it.";
inline constexpr ResultCode kOsTargetReadOnly{1967, 'E', kOsTargetReadOnlyText};
inline constexpr char kTargetTypeHoldsNoOsText[] = "Target image type does not support an operating system. "
    "Reasoncode is %d. QORV can not continue.";
inline constexpr ResultCode kTargetTypeHoldsNoOs{1971, 'F', kTargetTypeHoldsNoOsText};
inline constexpr char kOsCopyFileReadOnlyText[] = "%s file %s is Read-Only.";
inline constexpr ResultCode kOsCopyFileReadOnly{1986, 'E', kOsCopyFileReadOnlyText};
// The drive is a single character, so 'D' is passed and not "D:". A string given to %c would not
// match the format.
inline constexpr char kOsCopyDiskReadOnlyText[] = "The %s in drive %c (or the drive itself) is Read-Only.";
inline constexpr ResultCode kOsCopyDiskReadOnly{1986, 'E', kOsCopyDiskReadOnlyText};
inline constexpr char kWavMetaDataMissingText[] = "Internal error. Input file meta data is missing. QORV can not "
    "continue.";
inline constexpr ResultCode kWavMetaDataMissing{2052, 'F', kWavMetaDataMissingText};
// The kHfe texts start with a space, which lets them follow a sentence directly. Keep it when
// changing one, or the two sentences run together. The same seek message stands under 2120, 2149
// and 2153, so the number alone shows which step moved the file pointer.
inline constexpr char kHfeSeekFailedText[] = " Moving file pointer failed";
inline constexpr ResultCode kHfeSeekFailed{2120, 'E', kHfeSeekFailedText};
inline constexpr char kHfeDataUnreadableText[] = " Internal error. HxC data can not be read. Reasoncode is %d.";
inline constexpr ResultCode kHfeDataUnreadable{2127, 'F', kHfeDataUnreadableText};
// Without the leading space of its neighbours: this is a whole message and not the end of another
// one.
inline constexpr char kImageTypeSizeNotFixedText[] = "The image type has no fixed size. Reasoncode is %d.";
inline constexpr ResultCode kImageTypeSizeNotFixed{2133, 'E', kImageTypeSizeNotFixedText};
inline constexpr char kHfeWriteSeekFailedText[] = " Moving file pointer failed";
inline constexpr ResultCode kHfeWriteSeekFailed{2149, 'E', kHfeWriteSeekFailedText};
inline constexpr char kHfeTrackReadFailedText[] = " Reading existing track data failed. Reasoncode is 0.%d/%u.%s";
inline constexpr ResultCode kHfeTrackReadFailed{2152, 'E', kHfeTrackReadFailedText};
// The fixed "1." marks a read that came back short, against the "0." of kHfeTrackReadFailed for
// one that failed. Both are 2152 and 'E', but the arguments differ: three signed numbers here, a
// signed one, an unsigned one and an addition there.
inline constexpr char kHfeTrackReadShortText[] = " Reading existing track data failed. Reasoncode is 1.%d/%d/%d";
inline constexpr ResultCode kHfeTrackReadShort{2152, 'E', kHfeTrackReadShortText};
inline constexpr char kHfeTrackSeekFailedText[] = " Moving file pointer failed";
inline constexpr ResultCode kHfeTrackSeekFailed{2153, 'E', kHfeTrackSeekFailedText};
inline constexpr char kHfeEncoderInputInvalidText[] = " Inconsistency error. Input data for HxC encoder is invalid. "
    "Reasoncode is %d.%d.%d.%d.%d.%d";
inline constexpr ResultCode kHfeEncoderInputInvalid{2157, 'F', kHfeEncoderInputInvalidText};
inline constexpr char kHfeInitFailedText[] = " Initializing HxC file failed. Reasoncode is %d/%d";
inline constexpr ResultCode kHfeInitFailed{2158, 'E', kHfeInitFailedText};
// Six numbers explain the mismatch. kHfeDataSizeMismatchPlain has the same number and sentence
// without them, for a place that has no figures to give, and can be named without Format().
inline constexpr char kHfeDataSizeMismatchText[] = " The size of the input data is not compatible with HxC track "
    "sizes. Reasoncode is %d/%d/%d/%d/%d/%d";
inline constexpr ResultCode kHfeDataSizeMismatch{2160, 'E', kHfeDataSizeMismatchText};
inline constexpr char kHfeDataSizeMismatchPlainText[] = " The size of the input data is not compatible with HxC track "
    "sizes";
inline constexpr ResultCode kHfeDataSizeMismatchPlain{2160, 'E', kHfeDataSizeMismatchPlainText};
inline constexpr char kHfeTrackOutOfRangeText[] = " Internal error. The input HxC track number or side number is out "
    "of range";
inline constexpr ResultCode kHfeTrackOutOfRange{2163, 'F', kHfeTrackOutOfRangeText};
inline constexpr char kHfeBuffersMissingText[] = " Internal error. Data buffers are missing for HxC encoding process. "
    "Reasoncode is %d.";
inline constexpr ResultCode kHfeBuffersMissing{2163, 'F', kHfeBuffersMissingText};
inline constexpr char kHfeHeaderNotEncodedNoRoomText[] = " Track header data could not be encoded into HxC format. "
    "Reasoncode is 3/%d/%d/%d/%d/%d";
inline constexpr ResultCode kHfeHeaderNotEncodedNoRoom{2164, 'E', kHfeHeaderNotEncodedNoRoomText};
// Six signed numbers and a last one in hexadecimal, so 255 prints as FF there.
// kHfeHeaderNotEncodedNoRoom shares 2164 and prints a fixed 3 and five numbers: six figures in a
// report point to that one, seven to this one.
inline constexpr char kHfeHeaderNotEncodedText[] = " Track header data could not be encoded into HxC format. "
    "Reasoncode is %d/%d/%d/%d/%d/%d/%X";
inline constexpr ResultCode kHfeHeaderNotEncoded{2164, 'E', kHfeHeaderNotEncodedText};
inline constexpr char kPartitionTypeUnsupportedText[] = "Internal error. Partition type is not supported. Reasoncode "
    "is %d. QORV can not continue";
inline constexpr ResultCode kPartitionTypeUnsupported{2202, 'F', kPartitionTypeUnsupportedText};
// The reason is a string that the caller has already formatted, and it brings its own full stop:
// "4/2." gives "Reasoncode is 4/2. QORV can not continue". The same string fits
// kPartitionDataWrong, which ends right after it, so one reason can serve either severity.
inline constexpr char kPartitionDataWrongFatalText[] = "Internal error. Wrong partitioning data. Reasoncode is %s "
    "QORV can not continue";
inline constexpr ResultCode kPartitionDataWrongFatal{2203, 'F', kPartitionDataWrongFatalText};
inline constexpr char kPartitionDataWrongText[] = "Internal error. Wrong partitioning data. Reasoncode is %s";
inline constexpr ResultCode kPartitionDataWrong{2203, 'E', kPartitionDataWrongText};
inline constexpr char kLocationNotOpenedText[] = "Problem opening %s %s. Reasoncode is %u.%s";
inline constexpr ResultCode kLocationNotOpened{2208, 'E', kLocationNotOpenedText};
// Takes the same arguments as kLocationNotOpened and has the same 2208 and 'E', so a caller can
// pick the text by the cause of the failure and leave the arguments as they are.
// kSizeFileNotOpened (5123) repeats the shorter text.
inline constexpr char kLocationInUseText[] = "Problem opening %s %s. The file is probably in use by another program. "
    "Reasoncode is %u.%s";
inline constexpr ResultCode kLocationInUse{2208, 'E', kLocationInUseText};
inline constexpr char kEmaxNoParameterDataText[] = "No parameter data found %s %s %s.";
inline constexpr ResultCode kEmaxNoParameterData{2224, 'E', kEmaxNoParameterDataText};
inline constexpr char kWavRangeInvalidText[] = "Internal error. Invalid data range to be read from %s %s. "
    "Reasoncode is %d/%d. QORV can not continue";
inline constexpr ResultCode kWavRangeInvalid{2239, 'F', kWavRangeInvalidText};
inline constexpr char kPartitioningUnsupportedText[] = "Internal error. Partitioning is not supported for input image "
    "type. Reasoncode is %d/%d. QORV can not continue";
inline constexpr ResultCode kPartitioningUnsupported{2226, 'F', kPartitioningUnsupportedText};
inline constexpr char kPartitionUpdateUnsupportedText[] = "Internal error. Requested update of %s %s is not "
    "supported. Reasoncode is %d. QORV can not continue";
inline constexpr ResultCode kPartitionUpdateUnsupported{2226, 'F', kPartitionUpdateUnsupportedText};
// Seven numbers that alternate between unsigned and signed, starting and ending with an unsigned
// one: 512, 1, 1024, 2, 2048, 3 and 4096 print as "512:1/1024:2/2048:3/4096".
inline constexpr char kNoCopyBlockSizeText[] = "No valid block size for copying data could be determined. Reasoncode "
    "is %u:%d/%u:%d/%u:%d/%u";
inline constexpr ResultCode kNoCopyBlockSize{2264, 'E', kNoCopyBlockSizeText};
inline constexpr char kPartitionParametersWrongText[] = " Wrong partitioning parameters. Reasoncode is %d/%d";
inline constexpr ResultCode kPartitionParametersWrong{2287, 'E', kPartitionParametersWrongText};
// One of the entries with 'W': the medium can not hold a file system. kMediumTooSmallToGenerate
// (2293) is the 'E' for a file system that was to be generated, and adds three numbers.
inline constexpr char kMediumTooSmallForFileSystemText[] = "%s %s is too small, it can't hold a valid %s file system.";
inline constexpr ResultCode kMediumTooSmallForFileSystem{2289, 'W', kMediumTooSmallForFileSystemText};
inline constexpr char kMediumTooSmallToGenerateText[] = "%s %s is too small. No file system can be generated. "
    "Reasoncode is %d/%d/%d";
inline constexpr ResultCode kMediumTooSmallToGenerate{2293, 'E', kMediumTooSmallToGenerateText};
inline constexpr char kImageMetaDataNotFoundText[] = "Internal error. Meta data for image type %d not found. QORV can "
    "not continue.";
inline constexpr ResultCode kImageMetaDataNotFound{2293, 'F', kImageMetaDataNotFoundText};
inline constexpr char kDriveListTypeWrongText[] = "Internal error. Incorrect image type. Reasoncode is %d/%d. QORV "
    "can not continue";
inline constexpr ResultCode kDriveListTypeWrong{2299, 'F', kDriveListTypeWrongText};
inline constexpr char kOsImageInfoMissingText[] = "Internal error. Image information is missing, no operating system "
    "details can be read. QORV can not continue";
inline constexpr ResultCode kOsImageInfoMissing{2299, 'F', kOsImageInfoMissingText};
inline constexpr char kImageInfoMissingText[] = "Image information is missing. Adding, removing or changing data is "
    "not possible. QORV can not continue";
inline constexpr ResultCode kImageInfoMissing{2318, 'F', kImageInfoMissingText};
// The string names the missing item and two numbers follow. kSubItemVoiceMissing shares 2337 and
// has "voice" built in without numbers, while 5115 and 5116 below print the item without a reason.
inline constexpr char kSubItemMissingText[] = "Inconsistency error. The selected %s can not be found. Reasoncode is "
    "%d/%d.";
inline constexpr ResultCode kSubItemMissing{2337, 'E', kSubItemMissingText};
inline constexpr char kSubItemVoiceMissingText[] = "Inconsistency error. The selected voice can not be found.";
inline constexpr ResultCode kSubItemVoiceMissing{2337, 'E', kSubItemVoiceMissingText};
inline constexpr char kOverviewCountWrongText[] = "Inconsistency error. Number of items in overview is wrong. "
    "Reasoncode is %d/%d/%d/%d. QORV can not continue";
inline constexpr ResultCode kOverviewCountWrong{2338, 'F', kOverviewCountWrongText};
inline constexpr char kEmuIIImageMetaMissingText[] = "Internal error. Image meta data is missing. ReasonCode is %d. "
    "QORV can not continue";
inline constexpr ResultCode kEmuIIImageMetaMissing{2366, 'F', kEmuIIImageMetaMissingText};
inline constexpr char kOsNotFoundText[] = "Internal error. No operating system found. QORV can not continue";
inline constexpr ResultCode kOsNotFound{2395, 'F', kOsNotFoundText};
// Three strings, then two signed and two unsigned numbers, joined by points. The switch from %d to
// %u follows the types of the arguments, so a value that changes its type needs its conversion
// changed too.
inline constexpr char kAddressingInvalidText[] = "Inconsistency error. Addressing information %s %s %s is invalid. "
    "Reasoncode is %d.%d.%u.%u";
inline constexpr ResultCode kAddressingInvalid{2401, 'E', kAddressingInvalidText};
inline constexpr char kEmuIIMetaUnsupportedText[] = "Internal error. Input meta data is not supported for generating "
    "sampler file system. Reasoncode is %d/%d. QORV can not continue";
inline constexpr ResultCode kEmuIIMetaUnsupported{2405, 'F', kEmuIIMetaUnsupportedText};
inline constexpr char kEmuIIIndexMismatchText[] = "Inconsistency error. Bank index is not compliant with file system "
    "meta data. Reasoncode is %d/%d/%d/%d. QORV can not continue";
inline constexpr ResultCode kEmuIIIndexMismatch{2405, 'F', kEmuIIIndexMismatchText};
inline constexpr char kRemovalInputMissingText[] = "Internal error. Removing data is impossible because input data is "
    "missing. QORV can not continue";
inline constexpr ResultCode kRemovalInputMissing{2412, 'F', kRemovalInputMissingText};
inline constexpr char kGeometryOutOfRangeText[] = "Internal error. Requested geometry is out of range. Reasoncode is "
    "%d. QORV can not continue";
inline constexpr ResultCode kGeometryOutOfRange{2422, 'F', kGeometryOutOfRangeText};
// 2424 is for a geometry that is invalid in itself, 2422 above for a requested one that is out of
// range. kPhysicalFormatInvalid also uses 2424, with one reason number instead of two.
inline constexpr char kGeometryInvalidText[] = "Internal error. Geometry is invalid. Reasoncode is %d/%d. QORV can "
    "not continue";
inline constexpr ResultCode kGeometryInvalid{2424, 'F', kGeometryInvalidText};
inline constexpr char kPhysicalFormatInvalidText[] = "Internal error. Physical format is invalid. Reasoncode is %d. "
    "QORV can not continue";
inline constexpr ResultCode kPhysicalFormatInvalid{2424, 'F', kPhysicalFormatInvalidText};
inline constexpr char kPhysicalConfigInvalidText[] = "Internal error. The %s physical configuration identifier is "
    "invalid. Reasoncode is %d. QORV can not continue";
inline constexpr ResultCode kPhysicalConfigInvalid{2454, 'F', kPhysicalConfigInvalidText};
inline constexpr char kNoSelectedConfigItemText[] = "Inconsistency error. No selected item can be found. QORV can not "
    "continue";
inline constexpr ResultCode kNoSelectedConfigItem{2454, 'F', kNoSelectedConfigItemText};
inline constexpr char kConfigurationNotEnabledText[] = "Configuration %s %s is not enabled and/or its geometry is not "
    "enabled. It's not possible to derive a filesystem from this configuration";
inline constexpr ResultCode kConfigurationNotEnabled{2455, 'E', kConfigurationNotEnabledText};
inline constexpr char kOsCopyTargetUnsupportedText[] = "Internal error. Copying operating systems to target image "
    "type is not supported. Reasoncode is %d. QORV can not continue";
inline constexpr ResultCode kOsCopyTargetUnsupported{2459, 'F', kOsCopyTargetUnsupportedText};
inline constexpr char kConfigMetaMissingText[] = "Internal error. Meta information about the configuration's image or "
    "disk is missing. QORV can not continue";
inline constexpr ResultCode kConfigMetaMissing{2463, 'F', kConfigMetaMissingText};
// Takes two strings for the medium, where kConfigMetaMissing, with the same 2463 and 'F', has its
// subject built in and needs no Format().
inline constexpr char kMediumMetaMissingText[] = "Internal error. Meta information about the %s %s is missing. QORV "
    "can not continue";
inline constexpr ResultCode kMediumMetaMissing{2463, 'F', kMediumMetaMissingText};
inline constexpr char kAdditionalCylinderInvalidText[] = "Inconsistency error. Invalid data in additional cylinder %s "
    "%s %s. Reasoncode is %d. QORV can not continue";
inline constexpr ResultCode kAdditionalCylinderInvalid{2491, 'F', kAdditionalCylinderInvalidText};
inline constexpr char kSectorSizeInvalidText[] = "Internal error. Invalid sector size. Reasoncode is %d. QORV can not "
    "continue";
inline constexpr ResultCode kSectorSizeInvalid{2491, 'F', kSectorSizeInvalidText};
inline constexpr char kPhysicalFormatDataInvalidText[] = "Internal error. Invalid physical format data in file "
    "system. QORV can not continue";
inline constexpr ResultCode kPhysicalFormatDataInvalid{2509, 'F', kPhysicalFormatDataInvalidText};
inline constexpr char kFileSystemTargetWrongTypeText[] = "Internal error. File system can not be written to %s %s. "
    "Wrong type of image. Reasoncode is %d. QORV can not continue";
inline constexpr ResultCode kFileSystemTargetWrongType{2519, 'F', kFileSystemTargetWrongTypeText};
// Reports a failed close with an unsigned reason and an addition. It shares 2519 with
// kFileSystemTargetWrongType, which is 'F' and concerns the type of the target, so the severity
// already separates the two.
inline constexpr char kFileSystemTargetNotClosedText[] = "Problem closing %s %s. Reasoncode is %u.%s";
inline constexpr ResultCode kFileSystemTargetNotClosed{2519, 'E', kFileSystemTargetNotClosedText};
inline constexpr char kMemorySizeInputInvalidText[] = "Internal error. Input data for determining maximum sampler "
    "memory size is invalid. Reasoncode is %d/%d/%d. QORV can not continue";
inline constexpr ResultCode kMemorySizeInputInvalid{2527, 'F', kMemorySizeInputInvalidText};
inline constexpr char kHardwareSamplerUnsupportedText[] = "Internal error. Hardware sampler type not supported. "
    "Reasoncode is %d. QORV can not continue";
inline constexpr ResultCode kHardwareSamplerUnsupported{2535, 'F', kHardwareSamplerUnsupportedText};
inline constexpr char kStepInputBankMissingText[] = "An input bank is required but can not be found. Reasoncode is "
    "%d. QORV can not continue.";
inline constexpr ResultCode kStepInputBankMissing{2571, 'F', kStepInputBankMissingText};
inline constexpr char kTargetTypeUnsupportedInRunText[] = "Internal error. Target image type not supported in "
    "copy/conversion processing. Reasoncode is %d/%d. QORV can not continue";
inline constexpr ResultCode kTargetTypeUnsupportedInRun{2580, 'F', kTargetTypeUnsupportedInRunText};
inline constexpr char kWrittenBankTypeInvalidText[] = "Inconsistency error. Sampler type of bank data to be written "
    "%s %s %s is invalid. Reasoncode is %d/%d. QORV can not continue";
inline constexpr ResultCode kWrittenBankTypeInvalid{2594, 'F', kWrittenBankTypeInvalidText};
// The three strings tell where the banks are, and the three numbers are signed. 2594 is 'E' here
// and 'F' in kWrittenBankTypeInvalid.
inline constexpr char kBankNamesNotChangedText[] = "Internal error. Bank names of banks %s %s %s can't be changed. "
    "Reasoncode is %d/%d/%d. QORV can not continue";
inline constexpr ResultCode kBankNamesNotChanged{2594, 'E', kBankNamesNotChangedText};
// The first entry of the reserved block. In it 5101 to 5129, 5141 and 5188 to 5190 are taken, so a
// new meaning needs another number. The drive is one character: 'A', 1 and 2 end the text in
// "drive A. Reasoncode is 1/2."
inline constexpr char kFloppyFormatNotInDriveText[] = "Floppy disks of this sampler type can not be formatted in "
    "drive %c. Reasoncode is %d/%d.";
inline constexpr ResultCode kFloppyFormatNotInDrive{5101, 'E', kFloppyFormatNotInDriveText};
// The range takes two unsigned long long values and the buffer a size_t. Those types can differ in
// width between 32-bit and 64-bit builds, so a plain int in one of the places would make printf
// misread the rest. 0, 511 and 256 give "Bytes 0 to 511 do not fit into a buffer of 256 bytes."
inline constexpr char kReadRangeExceedsBufferText[] = "Internal error. Bytes %llu to %llu do not fit into a buffer of "
    "%zu bytes. QORV can not continue.";
inline constexpr ResultCode kReadRangeExceedsBuffer{5102, 'F', kReadRangeExceedsBufferText};
inline constexpr char kAkaiVolumesUnreadableText[] = "The volumes of %s %s can not be read. QORV reads Akai S1000 "
    "floppy volumes and volume images only.";
inline constexpr ResultCode kAkaiVolumesUnreadable{5103, 'E', kAkaiVolumesUnreadableText};
inline constexpr char kEmuISelectedLineNoBankText[] = "No bank found for the selected line.";
inline constexpr ResultCode kEmuISelectedLineNoBank{5104, 'E', kEmuISelectedLineNoBankText};
inline constexpr char kEmuITuningWordsDoNotFitText[] = "Internal error. The tuning words of key area %d do not fit. "
    "QORV can not continue.";
inline constexpr ResultCode kEmuITuningWordsDoNotFit{5105, 'F', kEmuITuningWordsDoNotFitText};
// %zu wants a size_t, which is what sizeof yields, so such a value is passed without a cast.
inline constexpr char kEmuISoundSizeWrongText[] = "Internal error. A sound needs %zu bytes. QORV can not continue.";
inline constexpr ResultCode kEmuISoundSizeWrong{5106, 'F', kEmuISoundSizeWrongText};
inline constexpr char kAkaiDeleteLinesOutOfStepText[] = "Inconsistency error. The lines of screen %d and the files to "
    "delete are out of step. QORV can not continue.";
inline constexpr ResultCode kAkaiDeleteLinesOutOfStep{5107, 'F', kAkaiDeleteLinesOutOfStepText};
// Two strings, the position and the total, then two strings for the bank: "data", "data", 2, 3,
// "source" and "Piano" give "The data file found is not data file 2 of 3 of source bank Piano."
inline constexpr char kPartFileNotExpectedText[] = "The %s file found is not %s file %d of %d of %s bank %s.";
inline constexpr ResultCode kPartFileNotExpected{5108, 'E', kPartFileNotExpectedText};
inline constexpr char kAkaiCopyLinesOutOfStepText[] = "Inconsistency error. The lines of screen %d and the files to "
    "copy are out of step. QORV can not continue.";
inline constexpr ResultCode kAkaiCopyLinesOutOfStep{5109, 'F', kAkaiCopyLinesOutOfStepText};
inline constexpr char kSf2SampleListNoBankText[] = "Inconsistency error. No bank found for the sample list.";
inline constexpr ResultCode kSf2SampleListNoBank{5110, 'F', kSf2SampleListNoBankText};
inline constexpr char kSf2InstrumentListNoBankText[] = "Inconsistency error. No bank found for the instrument list.";
inline constexpr ResultCode kSf2InstrumentListNoBank{5110, 'F', kSf2InstrumentListNoBankText};
inline constexpr char kSf2ZoneListNoBankText[] = "Inconsistency error. No bank found for the zone list.";
inline constexpr ResultCode kSf2ZoneListNoBank{5110, 'F', kSf2ZoneListNoBankText};
inline constexpr char kSf2ListLineNoPresetText[] = "Inconsistency error. No preset found for the selected line.";
inline constexpr ResultCode kSf2ListLineNoPreset{5110, 'F', kSf2ListLineNoPresetText};
inline constexpr char kSf2ListLineNoInstrumentText[] = "Inconsistency error. No instrument found for the selected "
    "line.";
inline constexpr ResultCode kSf2ListLineNoInstrument{5110, 'F', kSf2ListLineNoInstrumentText};
// The general form of the 5110 group, and the one of its six entries that needs Format(): the
// string names the missing item. The others have their item built in.
inline constexpr char kSf2OwnerLineNoItemText[] = "Inconsistency error. No %s found for the selected line. QORV can "
    "not continue.";
inline constexpr ResultCode kSf2OwnerLineNoItem{5110, 'F', kSf2OwnerLineNoItemText};
inline constexpr char kGenerationWavNotReadText[] = "WAV file %s has not been read. It can not be copied for the "
    "generation.";
inline constexpr ResultCode kGenerationWavNotRead{5111, 'E', kGenerationWavNotReadText};
inline constexpr char kSp12MidiFileUnreadableText[] = "The SP-12 file can not be read. Reasoncode is %d.";
inline constexpr ResultCode kSp12MidiFileUnreadable{5112, 'E', kSp12MidiFileUnreadableText};
inline constexpr char kSp12NoFileToLoadText[] = "No SP-12 file to load.";
inline constexpr ResultCode kSp12NoFileToLoad{5113, 'E', kSp12NoFileToLoadText};
inline constexpr char kNoFamilyForSamplerTypeText[] = "Banks of sampler type %d can not be converted by QORV.";
inline constexpr ResultCode kNoFamilyForSamplerType{5114, 'E', kNoFamilyForSamplerTypeText};
// Starts like kNoFamilyForSamplerType, with the same 5114 and 'E', and goes on to say which family
// was found and what it lacks. The family name and the missing part follow the type number.
inline constexpr char kMissingFamilySlotText[] = "Banks of sampler type %d can not be converted by QORV: the %s "
    "family has no %s.";
inline constexpr ResultCode kMissingFamilySlot{5114, 'E', kMissingFamilySlotText};
// Has the same text as kSelectedPresetDetailsMissing; 5115 is for a voice and 5116 for a preset.
// The string still has to be the fitting word, as the text does not contain it.
inline constexpr char kSelectedVoiceDetailsMissingText[] = "Inconsistency error. The selected %s can not be found.";
inline constexpr ResultCode kSelectedVoiceDetailsMissing{5115, 'E', kSelectedVoiceDetailsMissingText};
inline constexpr char kSelectedPresetDetailsMissingText[] = "Inconsistency error. The selected %s can not be found.";
inline constexpr ResultCode kSelectedPresetDetailsMissing{5116, 'E', kSelectedPresetDetailsMissingText};
inline constexpr char kCopyTargetReadOnlyText[] = "%s %s is read only. It's not possible to copy data to it.";
inline constexpr ResultCode kCopyTargetReadOnly{5117, 'E', kCopyTargetReadOnlyText};
inline constexpr char kBankPresetsNotInMemoryText[] = "Inconsistency error. The presets of the selected bank are not "
    "in memory.";
inline constexpr ResultCode kBankPresetsNotInMemory{5118, 'E', kBankPresetsNotInMemoryText};
inline constexpr char kBankVoicesNotInMemoryText[] = "Inconsistency error. The voices of the selected bank are not in "
    "memory.";
inline constexpr ResultCode kBankVoicesNotInMemory{5118, 'E', kBankVoicesNotInMemoryText};
inline constexpr char kEmuIIBankNumberBeyondMediumText[] = "Internal error. Bank number exceed maximum number of "
    "banks on %s %s. Reasoncode is %d/%d. QORV can not continue";
inline constexpr ResultCode kEmuIIBankNumberBeyondMedium{5119, 'F', kEmuIIBankNumberBeyondMediumText};
inline constexpr char kOsNotCopiedText[] = "Internal error. The operating system was not copied.";
inline constexpr ResultCode kOsNotCopied{5120, 'F', kOsNotCopiedText};
inline constexpr char kLinkDeviceClassUnsupportedText[] = "Device class %d not supported";
inline constexpr ResultCode kLinkDeviceClassUnsupported{5121, 'F', kLinkDeviceClassUnsupportedText};
inline constexpr char kEmaxSampleTableMismatchText[] = "Internal error. The sample table of bank %s does not match "
    "its sample data. Reasoncode is %d. QORV can not continue.";
inline constexpr ResultCode kEmaxSampleTableMismatch{5122, 'F', kEmaxSampleTableMismatchText};
inline constexpr char kSizeFileNotOpenedText[] = "Problem opening %s %s. Reasoncode is %u.%s";
inline constexpr ResultCode kSizeFileNotOpened{5123, 'E', kSizeFileNotOpenedText};
// An Emulator III family bank file shorter than the sample area its header
// gives: still listed, the size message followed by what is missing.
inline constexpr char kEiiiBankFileCutText[] = "%s %llu %s of its bank %s missing: %s.";
// The size message comes first as a finished sentence, then an unsigned long long amount, its
// unit, the verb and what is missing. Unit and verb have to agree with the amount: 1, "byte" and
// "is", but 2, "bytes" and "are". With "sample 4" the end reads "2 bytes of its bank are missing:
// sample 4."
inline constexpr ResultCode kEiiiBankFileCut{5124, 'W', kEiiiBankFileCutText};
// A new bank name refused for such a file, which is left as it is.
inline constexpr char kEiiiCutBankNotRenamedText[] = "%s The bank name is not changed.";
// The string is a finished sentence that states the reason, and the format supplies the space
// after it. 'E' here against the 'W' of kEiiiBankFileCut: listing such a file goes on, renaming
// its bank does not.
inline constexpr ResultCode kEiiiCutBankNotRenamed{5125, 'E', kEiiiCutBankNotRenamedText};
inline constexpr char kAkaiLaterModelFileText[] = "File %s is an AKAI S3000 %s file. QORV reads only AKAI S1000 "
    "files.";
inline constexpr ResultCode kAkaiLaterModelFile{5141, 'E', kAkaiLaterModelFileText};
// A change written into an image where it lies that could not be made lasting.
inline constexpr char kInPlaceChangeNotFlushedText[] =
    "Problem flushing file %s. The change was not made.";
// Says that the change was not made, which holds when the image is as it was before.
// kInPlaceChangeLeftText starts with a space so that it can follow this or another failure when
// that is not so.
inline constexpr ResultCode kInPlaceChangeNotFlushed{5188, 'E', kInPlaceChangeNotFlushedText};
// What a failed change in place adds when the image could not be put back.
inline constexpr char kInPlaceChangeLeftText[] =
    " The file %s now holds part of the change of %s: the bytes it held before are kept in %s, and QORV puts them "
    "back when it starts next.";
// What the change was of, in that text: a bank, a system, a partition's file system.
inline constexpr char kInPlaceChangeOfBankText[] = "bank %d \"%s\"";
// Not a message but a piece of one, so it has no ResultCode. It is formatted first, and the
// outcome is the second argument of kInPlaceChangeLeftText, between the changed file and the file
// that keeps its old bytes. It therefore starts in lower case and has no full stop.
inline constexpr char kInPlaceChangeOfSystemText[] = "operating system %s";
inline constexpr char kInPlaceChangeOfFileSystemText[] = "the file system of %s %s";
// A change in place that an earlier run left unfinished, found when a new one starts.
inline constexpr char kInPlaceEarlierChangePutBackText[] =
    "The last change of file %s did not finish. The file was put back as it was before that change, and nothing "
    "was written now: look at its banks again.";
// 'E' although the file was put back, since the change asked for now was not carried out. The
// banks may differ from what the screen last showed, which is why the user is told to look again
// before repeating it.
inline constexpr ResultCode kInPlaceEarlierChangePutBack{5189, 'E', kInPlaceEarlierChangePutBackText};
inline constexpr char kInPlaceEarlierChangeStaysText[] =
    "The last change of file %s did not finish, and the file could not be put back from %s. Nothing was written.";
// 5189 and 5190 separate the two outcomes of putting an earlier change back. This one names two
// files, the image first and then the one that holds its old bytes, so the user knows which to
// keep.
inline constexpr ResultCode kInPlaceEarlierChangeStays{5190, 'E', kInPlaceEarlierChangeStaysText};
// A change in place refused before anything was written: no undo file, no
// line in the journal, another program changing the image, or an undo file
// beside it that is not the image's.
inline constexpr char kInPlaceUndoFileNotMadeText[] =
    "QORV could not make the undo file %s, which keeps what a change of file %s writes over. Reasoncode is %u. "
    "Nothing was written.";
// The undo file is named first here and the image second, the reverse of kInPlaceUndoFileFull
// under the same 5126. Both are strings, so swapped names compile and the message blames the wrong
// file.
inline constexpr ResultCode kInPlaceUndoFileNotMade{5126, 'E', kInPlaceUndoFileNotMadeText};
// The undo file could not grow (a full disk) as a write of the change needed
// it to: that write was not made. The second text follows when the file was
// then put back as it was.
inline constexpr char kInPlaceUndoFileFullText[] =
    "QORV could not keep what a change of file %s writes over: its undo file %s could not grow. Reasoncode is %u.";
// Kept out of the main text because the undo file can run full after earlier writes of the same
// change were made. It is true once these are undone, and starts with a space to follow the
// reason.
inline constexpr char kInPlaceUndoFileFullPutBackText[] = " Nothing was written.";
inline constexpr ResultCode kInPlaceUndoFileFull{5126, 'E', kInPlaceUndoFileFullText};
inline constexpr char kInPlaceNotJournaledText[] =
    "QORV could not note the change of file %s in its journal of unfinished changes. Reasoncode is %u. Nothing "
    "was written.";
inline constexpr ResultCode kInPlaceNotJournaled{5127, 'E', kInPlaceNotJournaledText};
inline constexpr char kInPlaceFileInUseText[] =
    "File %s is being changed by another program. Nothing was written: try again when that change is done.";
inline constexpr ResultCode kInPlaceFileInUse{5128, 'E', kInPlaceFileInUseText};
// Undo file first, image second. QORV leaves both files alone here, since putting back bytes that
// belong to another state of the image would damage it.
inline constexpr char kInPlaceUndoFileNotItsText[] =
    "The undo file %s beside file %s was not made for the file as it stands now, or QORV can not use it. QORV "
    "left both as they are, and nothing was written.";
inline constexpr ResultCode kInPlaceUndoFileNotIts{5129, 'E', kInPlaceUndoFileNotItsText};

} // namespace qorv
