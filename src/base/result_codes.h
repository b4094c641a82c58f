// The system's result codes that more than one place reports, one entry per
// meaning: its number, its severity and its message format. A call states
// the entry once, `MakeResult(kCode, Format(kCode.text, ...))`, or
// `MakeResult(kCode)` when the text takes no arguments.
//
// Two entries share a number only where that number has always carried both
// messages (stored reports and callers tell them apart by the text); a meaning
// that came to share a number by accident has a number of its own, from the
// block 5101-5199.
#pragma once

#include <cstdint>

namespace qorv {

struct ResultCode {
  std::int32_t code = 0;
  char severity = 'E';
  // A printf format. Passed to Format() as `kCode.text` it is checked like the
  // literal it is initialised with: the entries are constant expressions.
  const char* text = "";
};

// A named code whose text takes no arguments, for MakeResult(kCode): the check
// runs at compile time, so a text with a conversion can not be used this way.
struct PlainResultCode {
  const ResultCode* code;
  consteval PlainResultCode(const ResultCode& named) : code(&named) { // NOLINT: converts on purpose
    for (const char* c = named.text; *c != '\0'; ++c) {
      if (*c == '%') throw "this text takes arguments: use Format(kCode.text, ...)";
    }
  }
};

inline constexpr ResultCode kFolderMissing{1, 'E', "Folder %s does not exist. Error is %u."};
inline constexpr ResultCode kWrongAddressParameters{8, 'F', "Internal error, wrong address parameters."};
inline constexpr ResultCode kBankCorrupt{28, 'E', "Bank %s %s %s is corrupt."};
inline constexpr ResultCode kBankAllocationMismatch{54, 'F', "Inconsistency between bank allocation parameters and "
    "bank input parameters %s %s %s"};
inline constexpr ResultCode kLayoutNotInitialized{54, 'E', "Problem initializing %s %s. Reasoncode is %d/%u.%s"};
inline constexpr ResultCode kMediumNotAccessible{87, 'E', "%s %s can not be accessed. Reason code is 1.%u.%s"};
inline constexpr ResultCode kDriveDiskNotAccessible{87, 'E', "The disk in drive %s can not be accessed. Reasoncode "
    "is 2.%u.%s"};
inline constexpr ResultCode kOsNotRemoved{116, 'E', "The operating system (%s) could not be removed. Reasoncode is "
    "%d/%d (%s)"};
inline constexpr ResultCode kBankNotRemoved{116, 'E', "Bank %s (number %d) could not be removed. Reasoncode is %d "
    "(%s)"};
inline constexpr ResultCode kBankParametersNotInMemory{117, 'F', "Can not put bank parameters into memory"};
inline constexpr ResultCode kTemporaryFileReadFailed{123, 'E', "Problem reading temporary file %s. Reasoncode is "
    "%u.%s"};
inline constexpr ResultCode kImageTypeHoldsNoOs{184, 'F', "This type of image does not contain Operating System "
    "data. Reasoncode is %d/%d"};
inline constexpr ResultCode kOsMissing{198, 'E', "%s (%d). Errorcode = %d"};
inline constexpr ResultCode kOsListTypeHoldsNoOs{199, 'F', "%ss do not contain an Operating System. Errorcode = 1."};
inline constexpr ResultCode kRequestedOsNotFound{199, 'E', "The requested operating system is not found %s %s %s"};
inline constexpr ResultCode kNoOsFound{204, 'E', "No %sOperating System found. Reasoncode is %d."};
inline constexpr ResultCode kOsFolderReadFailed{204, 'F', "Problem reading folder %s. Error is %u."};
inline constexpr ResultCode kNoSoundsWithRamSamples{242, 'E', "No %s sounds found with RAM samples assigned to them."};
inline constexpr ResultCode kNoDefinedSegments{242, 'E', "No defined %s segments found."};
inline constexpr ResultCode kNoSubItemsFound{242, 'E', "No %s %ss found."};
inline constexpr ResultCode kImageFileWriteFailed{287, 'E', "Problem writing %s. Reasoncode is %d/%d/%u.%s"};
inline constexpr ResultCode kPresetOfLineNotFound{347, 'E', "Inconsistency error. Preset %d not found."};
inline constexpr ResultCode kAkaiNoFreeBlocks{409, 'E', "There's not enough free space on the target %s."};
inline constexpr ResultCode kNoFileToWriteMedium{417, 'F', "No file has been specified. QORV can't write to the "
    "medium."};
inline constexpr ResultCode kNoFileToWrite{417, 'F', "No file has been specified. QORV can't write to the %s."};
inline constexpr ResultCode kOsFileTypeHoldsNoOs{452, 'F', "%ss do not contain an Operating System. Errorcode = %d."};
inline constexpr ResultCode kSectorSizeTooLarge{474, 'E', "QORV can not write to %s %s because the sectorsize is too "
    "large. Reasoncode is %d"};
inline constexpr ResultCode kNoVoicesInPreset{474, 'E', "There are no voices in preset %s."};
inline constexpr ResultCode kPhysicalSizeBelowFormattedSize{482, 'E', "The physical size of %s %s is smaller than "
    "the EMU formatted size. Reading/writing this %s can cause problems."};
inline constexpr ResultCode kEmuIIBankFileSizeUnreadable{583, 'E', "Problem reading size of %s %s. Error is %u.%s"};
inline constexpr ResultCode kEmuIISequenceMemoryExceeded{583, 'E', "Emu II Bank can not be created. Maximum "
    "sequencer parameter memory size would be exceeded. Errorcode = %d."};
inline constexpr ResultCode kEmuIIFileAddressesInconsistent{584, 'F', "Problem writing %s %s. Inconsistency in file "
    "addresses."};
inline constexpr ResultCode kEmaxPresetVoiceNotFound{602, 'F', "Inconsistency in voices of P%d - %s. Voice %d not "
    "found."};
inline constexpr ResultCode kPartFileWriteFailed{616, 'E', "Problem writing %s %s. Reasoncode is %u.%s"};
inline constexpr ResultCode kDeleteNameEmpty{617, 'E', "File could not be deleted because the file name is empty"};
inline constexpr ResultCode kFileNotDeleted{617, 'E', "File %s could not be deleted. Errorcode %d"};
inline constexpr ResultCode kFileRangeReadFailed{620, 'E', "Problem reading %s %s. Reasoncode is %u.%s"};
inline constexpr ResultCode kSampleIdNotFound{645, 'F', "Inconsistency error. Sample with ID %d is not found."};
inline constexpr ResultCode kEmuIIClusterSampleNotFound{649, 'F', "Inconsistency error. Sample %d not found during "
    "translation to EmuII."};
inline constexpr ResultCode kEmuIIStartupPresetNotFound{652, 'F', "Inconsistency error. Preset %d can not be found "
    "in bank %s during translation to EmuII."};
inline constexpr ResultCode kEmuIIVoicegroupNotFound{652, 'F', "Inconsistency error. Voicegroup %d not found during "
    "translation."};
inline constexpr ResultCode kEmuIIVoiceSampleNotFound{653, 'F', "Inconsistency error. Sample %d can not be found in "
    "bank %s during translation to EmuII."};
inline constexpr ResultCode kEmuIIRateNotNormalized{653, 'F', "Internal problem: samplerate not normalized yet "
    "before downgrade process (sample %d)"};
inline constexpr ResultCode kEmuIIIDowngradeSampleMissing{741, 'F', "Internal problem: sample downgrade requested "
    "for unexisting sample (%d)"};
inline constexpr ResultCode kMultibankSampleNotFound{741, 'F', "Inconsistency error. Sample %d not found during "
    "multibank %s translation."};
inline constexpr ResultCode kEmuIIIGenerationSampleNotFound{771, 'F', "Inconsistency error. Sample %d not found "
    "during sample generation."};
inline constexpr ResultCode kFileSizeUnreadable{793, 'E', "Problem reading size of %s %s. Reasoncode is %u.%s"};
inline constexpr ResultCode kSf2ChunkInvalid{802, 'E', "Soundfont bank %s is invalid due to errors in the %s file "
    "chunk (%s)"};
inline constexpr ResultCode kSf2SelectedItemCorrupt{842, 'E', "The selected %s is corrupt. It is not possible to get "
    "details of this %s."};
inline constexpr ResultCode kSf2LineCountMismatch{842, 'F', "Inconsistency error. Number of items on screen differs "
    "from number of %s items."};
inline constexpr ResultCode kSf2VoicegroupVoiceNotFound{892, 'F', "Inconsistency error. Voice %d of Emu voicegroup "
    "is not found in Emu voice list."};
inline constexpr ResultCode kSf2VoicegroupNotOnKeyboard{935, 'F', "Inconsistency error. Voicegroup %d not found in "
    "Emu preset keyboard assignment."};
inline constexpr ResultCode kSf2EmuSampleNotFound{935, 'F', "Inconsistency error. Sample %d not found in Emu list."};
inline constexpr ResultCode kSf2WavNotInList{947, 'F', "Inconsistency error. Wav file %s not found in Emu wav list."};
inline constexpr ResultCode kSf2BankInvalid{948, 'E', "The %s bank is invalid. The %s file can not be created. %s"};
inline constexpr ResultCode kSf2WavFileNotFound{948, 'F', "Inconsistency error. %s file not found. Reasoncode is %d. "
    "QORV can not continue"};
inline constexpr ResultCode kNotAkaiOsFile{1003, 'E', "%s is not an Akai S1000 operating system file."};
inline constexpr ResultCode kAudioDeviceRatesInsufficient{1016, 'E', "Sample rate support of the selected Audio "
    "Device is not sufficient. Reasoncode is %d."};
inline constexpr ResultCode kLinkReadFailed{1045, 'E', "Reading data from %s via %s failed. ReasonCode is %d."};
inline constexpr ResultCode kSysexResponseUnexpected{1048, 'E', "Communication failure. The %s doesn't give the "
    "expected SYSEX response. Response is %X %X %X %X, Expected response is F0 %X %X %X."};
inline constexpr ResultCode kSysexResponseNoEnd{1048, 'E', "Communication failure. The %s doesn't give the expected "
    "SYSEX response. No End-of-Message byte found in the received response."};
inline constexpr ResultCode kSampleOffsetsUnknownType{1058, 'F', "Sample offsets can not be calculated for "
    "samplertype %d."};
inline constexpr ResultCode kMidiCommunicationFailed{1076, 'E', "Communication with %s via %s failed. ReasonCode is "
    "%d - %d."};
inline constexpr ResultCode kDumpTimeoutNotSet{1086, 'E', "The %s timeout parameter can not be set. Reason: %d-%s"};
inline constexpr ResultCode kDumpHandshakesExhausted{1086, 'E', "Too many re-handshakes have been applied. "
    "Communication is lost. Reason: (%d/%d) %d-%s"};
inline constexpr ResultCode kDumpDownloadRequestNotSent{1087, 'E', "Communication problem. Dump request can not be "
    "sent. Reason: %d-%s"};
inline constexpr ResultCode kDumpUploadRequestNotSent{1089, 'E', "Communication problem. Dump request can not be "
    "sent. Reason: %d-%s"};
inline constexpr ResultCode kEmuIILinkVoiceNotFound{1116, 'E', "Voice %d can not be found in the EII bank. Perhaps "
    "the voice contains errors."};
inline constexpr ResultCode kEmuIILinkKeySampleRefused{1117, 'F', "The sample parameters for the selected key are "
    "not accepted by QORV. QORV will stop."};
inline constexpr ResultCode kComputerControlStopNoReaction{1124, 'E', "Stopping computer control of the %s failed. "
    "The %s does not react."};
inline constexpr ResultCode kComputerControlStopFailed{1124, 'E', "Stopping computer control of the %s failed. "
    "Reasoncode is %d/%d."};
inline constexpr ResultCode kComPortNotClosedWithCause{1127, 'E', "COM port %d could not be properly closed. "
    "Reasoncode is %d-%d. %s"};
inline constexpr ResultCode kComPortNotClosed{1127, 'E', "COM port %d could not be properly closed. Reasoncode is "
    "%d-%d."};
inline constexpr ResultCode kEmuIPartCopyTargetInvalid{1152, 'F', "Output parameters for copy process invalid (%d - "
    "%d)"};
inline constexpr ResultCode kNoEmuISounds{1160, 'E', "No %s lower/upper sounds found."};
inline constexpr ResultCode kEmuISoundNotFound{1177, 'F', "Lower/Upper sound (%d) not found for getting its samples."};
inline constexpr ResultCode kEmuISampleNotFound{1182, 'F', "Sample (%d) not found."};
inline constexpr ResultCode kEmuISampleItemNotFound{1182, 'F', "The sample item number %d can not be found or is "
    "invalid."};
inline constexpr ResultCode kEmuISampleEmpty{1198, 'E', "It's not possible to process the audio data from %s sample "
    "%d because the sample is empty."};
inline constexpr ResultCode kEmuISampleInvalid{1198, 'E', "It's not possible to process the audio data from the "
    "invalid %s sample %d. Reasoncode is %d."};
inline constexpr ResultCode kSamplerSubtypeUnsupported{1217, 'F', "Sampler subtype %d of samplertype %d not supported"};
inline constexpr ResultCode kPresetNotInBank{1217, 'E', "Preset %d not found in emu bank %s"};
inline constexpr ResultCode kNoConstructionFile{1227, 'F', "No %s file found. Reason code %d."};
inline constexpr ResultCode kWavPairNotStereoCompatible{1293, 'E', "WAV files %s and %s are not compatible for "
    "conversion to stereo WAV."};
inline constexpr ResultCode kEmuISampleNotInInternalBank{1293, 'F', "Sample %d not found in internal bank. QORV can "
    "not continue."};
inline constexpr ResultCode kEmuIKeyAreaMissing{1303, 'F', "No key area found for key %d in %s preset P%d"};
inline constexpr ResultCode kEmuISampleSizeMismatch{1306, 'F', "Inconsistency in %s sample size of S%d. QORV can not "
    "continue."};
inline constexpr ResultCode kListingKeyAreaNotFound{1308, 'F', "Key area for voice group %d not found in generated "
    "%s bank. QORV can not continue."};
inline constexpr ResultCode kListingPresetVoiceNotFound{1309, 'F', "Voice V%d not found in preset P%d of generated "
    "%s bank. QORV can not continue."};
inline constexpr ResultCode kListingVoiceNotFound{1311, 'F', "Voice V%d not found in internal Emu bank. QORV can not "
    "continue."};
inline constexpr ResultCode kListingSampleNotFound{1311, 'F', "Sample S%d not found in internal Emu bank. QORV can "
    "not continue."};
inline constexpr ResultCode kNoConstructionFileInMemory{1327, 'F', "No construction file in memory. Reason code %d."};
inline constexpr ResultCode kSelectedBankMissing{1333, 'E', "Inconsistency error. The selected bank can not be found."};
inline constexpr ResultCode kEmuIICopySourceInvalid{1343, 'F', "Input parameters for copy process invalid (%d - %d)"};
inline constexpr ResultCode kEmuIICopyTargetInvalid{1345, 'F', "Output parameters for copy process invalid (%d - %d)"};
inline constexpr ResultCode kEmuIICopySourceMissing{1346, 'E', "Input %s %s does not exist"};
inline constexpr ResultCode kInitializeWrongFileType{1347, 'F', "Requested file to initialize is not %s %s file."};
inline constexpr ResultCode kOsOverviewTypeUnsupported{1399, 'F', "Image type %d not supported for operating system "
    "overviews. QORV can not continue."};
inline constexpr ResultCode kAkaiEventInfoMissing{1423, 'F', "Extended sampler information is not available in "
    "event. QORV can not continue."};
inline constexpr ResultCode kTargetTypeUnsupported{1462, 'F', "Target image type not supported. Reasoncode is %d/%d. "
    "QORV can not continue."};
inline constexpr ResultCode kInternalNamesTooLong{1478, 'E', "QORV does not succeed in generating internal file "
    "names, due to file name length restrictions."};
inline constexpr ResultCode kEmuIIIBankSizeWrong{1484, 'E', "%s %s has an incorrect size."};
inline constexpr ResultCode kNoFileExtension{1489, 'E', "No file extension has been defined. It's impossible for "
    "QORV to derive the file type."};
inline constexpr ResultCode kFileExtensionUnsupported{1489, 'E', "File extension %s is not supported by QORV. It's "
    "impossible for QORV to derive the file type."};
inline constexpr ResultCode kPathTooLong{1490, 'E', "The length of the full path and file name exceeds the maximum "
    "length supported by the file system. The %s %s can not be used."};
inline constexpr ResultCode kOtherTargetFailed{1493, 'E', "Failure while selecting another target %s. Reason code is "
    "%d (%d)."};
inline constexpr ResultCode kInputBankMissing{1495, 'F', "An input bank is required but can not be found. Reason "
    "code is %d. QORV can not continue."};
inline constexpr ResultCode kNoFileWithSelectedPreset{1502, 'F', "No file found containing the selected preset. "
    "QORV can not continue."};
inline constexpr ResultCode kImageSubTypeUnsupported{1499, 'F', "Image sub type %d for sampler type %d is not "
    "supported. QORV can not continue."};
inline constexpr ResultCode kOsStepInfoMissing{1520, 'F', "Internal error. Missing process step information and/or "
    "source image information. QORV can not continue."};
inline constexpr ResultCode kSourceImageDataMissing{1525, 'F', "Inconsistency error. Missing internal source image "
    "data. QORV can not continue."};
inline constexpr ResultCode kTargetImageDataMissing{1526, 'F', "Inconsistency error. Missing internal target image "
    "data. QORV can not continue."};
inline constexpr ResultCode kNoPartFileSelected{1528, 'F', "Inconsistency error. No %s file has been selected. QORV "
    "can not continue."};
inline constexpr ResultCode kNoSelectedOsItems{1530, 'F', "No selected %s OS items found. QORV can not continue."};
inline constexpr ResultCode kNoUniqueReportName{1530, 'E', "QORV could not generate a unique conversion report name."};
inline constexpr ResultCode kGenerationReportNotShown{1546, 'E', "Due to an unexpected error the report containing "
    "the generation results can not be displayed. Reasoncode = %d.%d"};
inline constexpr ResultCode kEmaxImagesTooFew{1568, 'F', "Inconsistency error. No sufficient number of images found "
    "(reason %d/%d). QORV can not continue."};
inline constexpr ResultCode kNoUniqueFileName{1580, 'E', "It's not possible to determine a unique file name. You may "
    "have to clean up the destination folder or change the folder in the Preferences menu."};
inline constexpr ResultCode kNoUniquePrefix{1580, 'E', "It's not possible to determine a prefix that will result in "
    "unique file names. You may have to clean up the destination folder or change the folder in the Preferences menu."};
inline constexpr ResultCode kEmaxSourceTypeUnknown{1591, 'F', "Inconsistency error. Input image type %d not known. "
    "QORV can not continue."};
inline constexpr ResultCode kWavReportNotShown{1641, 'E', "Due to an unexpected error the report containing the "
    "sample conversion results to %s files can not be displayed. Reasoncode = 1.%d"};
inline constexpr ResultCode kNoValidSamples{1643, 'W', "The %s %s%s %s%s does not contain%s valid samples. It's not "
    "possible to %s samples from this %s%s."};
inline constexpr ResultCode kBankNoValidSamples{1643, 'W', "%s bank %s %s %s%s%s %s%s does not contain%s valid "
    "samples. It's not possible to %s samples from this bank %s the %s%s."};
inline constexpr ResultCode kNoUniqueProgramPrefix{1644, 'E', "It's not possible to determine a prefix that will "
    "result in unique file names. You may have to clean up the destination folder, or change the default folder in "
    "the Preferences menu."};
inline constexpr ResultCode kSelectedItemMissing{1675, 'F', "Inconsistency error. Selected item not found. QORV can "
    "not continue."};
inline constexpr ResultCode kNoAffiliatedImageTypeFound{1717, 'F', "Internal error. No affiliated image type found "
    "for image type %d. Reasoncode is 1. QORV can not continue."};
inline constexpr ResultCode kNoAffiliatedMemberType{1717, 'F', "Internal error. No affiliated image type found for "
    "image type %d. Reasoncode is 2/%d. QORV can not continue."};
inline constexpr ResultCode kNoUniqueGenerationNames{1727, 'E', "Internal error. It's not possible to determine "
    "unique file names during the generation process. You may have to clean up the temporary folder."};
inline constexpr ResultCode kBankInvalidForConversion{1728, 'E', "Bank is invalid or corrupt. QORV can not convert "
    "invalid banks."};
inline constexpr ResultCode kAkaiSampleEmpty{1731, 'E', "No audio can be processed because the sample in the "
    "selected %s (%s) is empty."};
inline constexpr ResultCode kAkaiSampleInvalid{1731, 'E', "No audio can be processed because the selected %s (%s) is "
    "invalid. Reasoncode is %d."};
inline constexpr ResultCode kBankInfoMissing{1732, 'F', "Bank information is missing. Samples can not be processed. "
    "QORV can not continue."};
inline constexpr ResultCode kLogicalSizeTooLarge{1741, 'E', "The logical formatted size of %s %s is too large and "
    "not supported by QORV."};
inline constexpr ResultCode kSf2DetailLineNoFile{1742, 'F', "Inconsistency error. No file found for the selected "
    "line."};
inline constexpr ResultCode kSf2DetailSampleListNoBank{1742, 'F', "Inconsistency error. No bank found for the sample "
    "list."};
inline constexpr ResultCode kSf2DetailLineNoSample{1742, 'F', "Inconsistency error. No sample found for the selected "
    "line."};
inline constexpr ResultCode kSf2DetailLineNoPreset{1742, 'F', "Inconsistency error. No preset found for the selected "
    "line."};
inline constexpr ResultCode kSf2DetailLineNoInstrument{1742, 'F', "Inconsistency error. No instrument found for the "
    "selected line."};
inline constexpr ResultCode kSf2ZoneLineNoInstrument{1743, 'F', "Inconsistency error. No instrument found for the "
    "selected line."};
inline constexpr ResultCode kSf2ZoneLineNoPreset{1743, 'F', "Inconsistency error. No preset found for the selected "
    "line."};
inline constexpr ResultCode kSf2ZoneListBankMissing{1743, 'F', "Inconsistency error. No bank found for the zone list."};
inline constexpr ResultCode kSf2ZoneLineNoZone{1743, 'F', "Inconsistency error. No zone found for the selected line."};
inline constexpr ResultCode kSp12MidiDataUnknown{1761, 'E', "The type of %s data sent by the %s is not recognized by "
    "QORV. Reasoncode is %d-%d."};
inline constexpr ResultCode kSp12MidiDataWrongKind{1761, 'E', "The %s data sent by the %s is %s data instead of the "
    "expected %s data."};
inline constexpr ResultCode kSp12NameSectionTooShort{1766, 'E', "Invalid %s %s name memory section. Reasoncode is "
    "1-%d. QORV can not continue."};
inline constexpr ResultCode kSp12NameSectionEntryInvalid{1766, 'E', "Invalid %s %s name memory section. Reasoncode "
    "is 2-%d-%d-%d-%d-%d-%d-%d-%d. QORV can not continue."};
inline constexpr ResultCode kSp12FileInvalid{1771, 'E', "%s %s is an invalid %s. Reasoncode is %d."};
inline constexpr ResultCode kSp12MidiAddressOutOfRange{1773, 'E', "The address of the %s data requested by the %s is "
    "out of range. Reasoncode is %d-%d-%d."};
inline constexpr ResultCode kSp12LoadFileInvalid{1773, 'E', "%s %s is an invalid %s. Reasoncode is %d."};
inline constexpr ResultCode kSp12PageNothingInMemory{1783, 'E', "No %s %s found in memory."};
inline constexpr ResultCode kSp12PageFileInvalid{1783, 'E', "%s file %sis an invalid %s file. Reasoncode is %d."};
inline constexpr ResultCode kSp12NoSegmentsOrSongs{1783, 'E', "%s file %sdoes not contain any segments or songs."};
inline constexpr ResultCode kSp12NoRamSamples{1783, 'E', "%s file %sdoes not contain any RAM samples."};
inline constexpr ResultCode kSp12NothingAtLocation{1783, 'E', "No %s found in the requested memory location of %s "
    "file%s. Reasoncode is %d."};
inline constexpr ResultCode kSp12SpanFileInvalid{1784, 'E', "%s file %sis an invalid %s file. Reasoncode is %d."};
inline constexpr ResultCode kSp12SpanCountInvalid{1784, 'F', "Inconsistency error. The number of %s in %s file %sis "
    "invalid. Reasoncode is %d."};
inline constexpr ResultCode kSp12NoSoundBank{1786, 'E', "No %s %s found in memory."};
inline constexpr ResultCode kSp12SoundBankInvalid{1786, 'E', "%s file %scontains an invalid %s. Reasoncode is %d."};
inline constexpr ResultCode kSp12TotalCountInvalid{1786, 'F', "Inconsistency problem. The total number of %ss in %s "
    "file %sis invalid. Reasoncode is %d-%d. QORV can not continue."};
inline constexpr ResultCode kSp12ItemsNothingInMemory{1788, 'E', "No %s %s found in memory."};
inline constexpr ResultCode kSp12RenamedFileMissing{1817, 'F', "Inconsistency error. %s file %s could not be found. "
    "Reasoncode is %d-%d-%d. QORV can not continue."};
inline constexpr ResultCode kSp12RenameUnexpectedEvent{1817, 'F', "Unexpected event detected. Reasoncode is %d. QORV "
    "can not continue."};
inline constexpr ResultCode kSp12CheckFileInvalid{1820, 'E', "%s file %sis an invalid %s file. Reasoncode is %d."};
inline constexpr ResultCode kSp12CheckSampleInvalid{1820, 'E', "Sample %d in %s file %sis invalid. Reasoncode is %d."};
inline constexpr ResultCode kSizeFileMissing{1821, 'F', "Size of %s can not be determined because %s %s can not be "
    "found. QORV can not continue."};
inline constexpr ResultCode kSp12FitSampleInvalid{1838, 'F', "Inconsistency error. Sample %d is invalid. QORV can "
    "not continue."};
inline constexpr ResultCode kSp12NoBankToWrite{1863, 'F', "No %s bank found in memory. QORV can't create the %s "
    "file. QORV can not continue."};
inline constexpr ResultCode kSp12SampleAddressOutOfRange{1866, 'E', "%s sample %d can not be retained because its "
    "addresses are out of range. Reasoncode is %d-%d."};
inline constexpr ResultCode kWavBankPresetMissing{1874, 'F', "Inconsistency error. Preset not found in memory. "
    "Reasoncode is 1-%d. QORV can not continue"};
inline constexpr ResultCode kWavBankVoicegroupMissing{1874, 'F', "Inconsistency error. Voicegroup not found in "
    "memory. Reasoncode is 2-%d. QORV can not continue"};
inline constexpr ResultCode kSp12VoiceNotInMemory{1881, 'F', "Inconsistency error. %s can not be found in the %s "
    "memory. Reasoncode is %d."};
inline constexpr ResultCode kMessagePrefixLengthsDiffer{1884, 'F', "Inconsistency error. Length of message "
    "conditions are different. Reasoncode is %d-%d. QORV can not continue."};
inline constexpr ResultCode kNothingToPlay{1906, 'E', "There is no %s file to be played."};
inline constexpr ResultCode kNoPlayableSamples{1906, 'E', "There are no playable samples %s%s the %s %s%s."};
inline constexpr ResultCode kPlayFileInvalid{1915, 'W', "%s file %s can not be played because it's invalid. "
    "Reasoncode: %d\n"};
inline constexpr ResultCode kEmuIIISampleEmpty{1931, 'E', "No audio can be processed because the selected sample %d "
    "%s is empty."};
inline constexpr ResultCode kExtractSourceInvalid{1936, 'W', "%s%s %s%s %s is invalid. It's not possible to %s "
    "samples."};
inline constexpr ResultCode kExtractBankInvalid{1936, 'W', "%s bank %s %s %s%s%s %s is invalid. It's not possible to "
    "%s samples."};
inline constexpr ResultCode kImageBufferMissing{1967, 'F', "Internal error. Missing memory buffer for image type %d. "
    "QORV can not continue."};
inline constexpr ResultCode kOsTargetReadOnly{1967, 'E', "%s %s is read only. It's not possible to write an "
    "operating system to it."};
inline constexpr ResultCode kTargetTypeHoldsNoOs{1971, 'F', "Target image type does not support an operating system. "
    "Reasoncode is %d. QORV can not continue."};
inline constexpr ResultCode kOsCopyFileReadOnly{1986, 'E', "%s file %s is Read-Only."};
inline constexpr ResultCode kOsCopyDiskReadOnly{1986, 'E', "The %s in drive %c (or the drive itself) is Read-Only."};
inline constexpr ResultCode kWavMetaDataMissing{2052, 'F', "Internal error. Input file meta data is missing. QORV "
    "can not continue."};
inline constexpr ResultCode kHfeSeekFailed{2120, 'E', " Moving file pointer failed"};
inline constexpr ResultCode kHfeDataUnreadable{2127, 'F', " Internal error. HxC data can not be read. Reasoncode is "
    "%d."};
inline constexpr ResultCode kImageTypeSizeNotFixed{2133, 'E', "The image type has no fixed size. Reasoncode is %d."};
inline constexpr ResultCode kHfeWriteSeekFailed{2149, 'E', " Moving file pointer failed"};
inline constexpr ResultCode kHfeTrackReadFailed{2152, 'E', " Reading existing track data failed. Reasoncode is "
    "0.%d/%u.%s"};
inline constexpr ResultCode kHfeTrackReadShort{2152, 'E', " Reading existing track data failed. Reasoncode is "
    "1.%d/%d/%d"};
inline constexpr ResultCode kHfeTrackSeekFailed{2153, 'E', " Moving file pointer failed"};
inline constexpr ResultCode kHfeEncoderInputInvalid{2157, 'F', " Inconsistency error. Input data for HxC encoder is "
    "invalid. Reasoncode is %d.%d.%d.%d.%d.%d"};
inline constexpr ResultCode kHfeInitFailed{2158, 'E', " Initializing HxC file failed. Reasoncode is %d/%d"};
inline constexpr ResultCode kHfeDataSizeMismatch{2160, 'E', " The size of the input data is not compatible with HxC "
    "track sizes. Reasoncode is %d/%d/%d/%d/%d/%d"};
inline constexpr ResultCode kHfeDataSizeMismatchPlain{2160, 'E', " The size of the input data is not compatible with "
    "HxC track sizes"};
inline constexpr ResultCode kHfeTrackOutOfRange{2163, 'F', " Internal error. The input HxC track number or side "
    "number is out of range"};
inline constexpr ResultCode kHfeBuffersMissing{2163, 'F', " Internal error. Data buffers are missing for HxC "
    "encoding process. Reasoncode is %d."};
inline constexpr ResultCode kHfeHeaderNotEncodedNoRoom{2164, 'E', " Track header data could not be encoded into HxC "
    "format. Reasoncode is 3/%d/%d/%d/%d/%d"};
inline constexpr ResultCode kHfeHeaderNotEncoded{2164, 'E', " Track header data could not be encoded into HxC "
    "format. Reasoncode is %d/%d/%d/%d/%d/%d/%X"};
inline constexpr ResultCode kPartitionTypeUnsupported{2202, 'F', "Internal error. Partition type is not supported. "
    "Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kPartitionDataWrongFatal{2203, 'F', "Internal error. Wrong partitioning data. Reasoncode "
    "is %s QORV can not continue"};
inline constexpr ResultCode kPartitionDataWrong{2203, 'E', "Internal error. Wrong partitioning data. Reasoncode is %s"};
inline constexpr ResultCode kLocationNotOpened{2208, 'E', "Problem opening %s %s. Reasoncode is %u.%s"};
inline constexpr ResultCode kLocationInUse{2208, 'E', "Problem opening %s %s. The file is probably in use by another "
    "program. Reasoncode is %u.%s"};
inline constexpr ResultCode kEmaxNoParameterData{2224, 'E', "No parameter data found %s %s %s."};
inline constexpr ResultCode kPartitioningUnsupported{2226, 'F', "Internal error. Partitioning is not supported for "
    "input image type. Reasoncode is %d/%d. QORV can not continue"};
inline constexpr ResultCode kPartitionUpdateUnsupported{2226, 'F', "Internal error. Requested update of %s %s is not "
    "supported. Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kNoCopyBlockSize{2264, 'E', "No valid block size for copying data could be determined. "
    "Reasoncode is %u:%d/%u:%d/%u:%d/%u"};
inline constexpr ResultCode kPartitionParametersWrong{2287, 'E', " Wrong partitioning parameters. Reasoncode is %d/%d"};
inline constexpr ResultCode kMediumTooSmallForFileSystem{2289, 'W', "%s %s is too small, it can't hold a valid %s "
    "file system."};
inline constexpr ResultCode kMediumTooSmallToGenerate{2293, 'E', "%s %s is too small. No file system can be "
    "generated. Reasoncode is %d/%d/%d"};
inline constexpr ResultCode kImageMetaDataNotFound{2293, 'F', "Internal error. Meta data for image type %d not "
    "found. QORV can not continue."};
inline constexpr ResultCode kDriveListTypeWrong{2299, 'F', "Internal error. Incorrect image type. Reasoncode is "
    "%d/%d. QORV can not continue"};
inline constexpr ResultCode kOsImageInfoMissing{2299, 'F', "Internal error. Image information is missing, no "
    "operating system details can be read. QORV can not continue"};
inline constexpr ResultCode kImageInfoMissing{2318, 'F', "Image information is missing. Adding, removing or changing "
    "data is not possible. QORV can not continue"};
inline constexpr ResultCode kSubItemMissing{2337, 'E', "Inconsistency error. The selected %s can not be found. "
    "Reasoncode is %d/%d."};
inline constexpr ResultCode kSubItemVoiceMissing{2337, 'E', "Inconsistency error. The selected voice can not be "
    "found."};
inline constexpr ResultCode kOverviewCountWrong{2338, 'F', "Inconsistency error. Number of items in overview is "
    "wrong. Reasoncode is %d/%d/%d/%d. QORV can not continue"};
inline constexpr ResultCode kEmuIIImageMetaMissing{2366, 'F', "Internal error. Image meta data is missing. "
    "ReasonCode is %d. QORV can not continue"};
inline constexpr ResultCode kOsNotFound{2395, 'F', "Internal error. No operating system found. QORV can not continue"};
inline constexpr ResultCode kAddressingInvalid{2401, 'E', "Inconsistency error. Addressing information %s %s %s is "
    "invalid. Reasoncode is %d.%d.%u.%u"};
inline constexpr ResultCode kEmuIIMetaUnsupported{2405, 'F', "Internal error. Input meta data is not supported for "
    "generating sampler file system. Reasoncode is %d/%d. QORV can not continue"};
inline constexpr ResultCode kEmuIIIndexMismatch{2405, 'F', "Inconsistency error. Bank index is not compliant with "
    "file system meta data. Reasoncode is %d/%d/%d/%d. QORV can not continue"};
inline constexpr ResultCode kRemovalInputMissing{2412, 'F', "Internal error. Removing data is impossible because "
    "input data is missing. QORV can not continue"};
inline constexpr ResultCode kGeometryOutOfRange{2422, 'F', "Internal error. Requested geometry is out of range. "
    "Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kGeometryInvalid{2424, 'F', "Internal error. Geometry is invalid. Reasoncode is %d/%d. "
    "QORV can not continue"};
inline constexpr ResultCode kPhysicalFormatInvalid{2424, 'F', "Internal error. Physical format is invalid. "
    "Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kPhysicalConfigInvalid{2454, 'F', "Internal error. The %s physical configuration "
    "identifier is invalid. Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kNoSelectedConfigItem{2454, 'F', "Inconsistency error. No selected item can be found. "
    "QORV can not continue"};
inline constexpr ResultCode kConfigurationNotEnabled{2455, 'E', "Configuration %s %s is not enabled and/or its "
    "geometry is not enabled. It's not possible to derive a filesystem from this configuration"};
inline constexpr ResultCode kOsCopyTargetUnsupported{2459, 'F', "Internal error. Copying operating systems to target "
    "image type is not supported. Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kConfigMetaMissing{2463, 'F', "Internal error. Meta information about the "
    "configuration's image or disk is missing. QORV can not continue"};
inline constexpr ResultCode kMediumMetaMissing{2463, 'F', "Internal error. Meta information about the %s %s is "
    "missing. QORV can not continue"};
inline constexpr ResultCode kAdditionalCylinderInvalid{2491, 'F', "Inconsistency error. Invalid data in additional "
    "cylinder %s %s %s. Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kSectorSizeInvalid{2491, 'F', "Internal error. Invalid sector size. Reasoncode is %d. "
    "QORV can not continue"};
inline constexpr ResultCode kPhysicalFormatDataInvalid{2509, 'F', "Internal error. Invalid physical format data in "
    "file system. QORV can not continue"};
inline constexpr ResultCode kFileSystemTargetWrongType{2519, 'F', "Internal error. File system can not be written to "
    "%s %s. Wrong type of image. Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kFileSystemTargetNotClosed{2519, 'E', "Problem closing %s %s. Reasoncode is %u.%s"};
inline constexpr ResultCode kMemorySizeInputInvalid{2527, 'F', "Internal error. Input data for determining maximum "
    "sampler memory size is invalid. Reasoncode is %d/%d/%d. QORV can not continue"};
inline constexpr ResultCode kHardwareSamplerUnsupported{2535, 'F', "Internal error. Hardware sampler type not "
    "supported. Reasoncode is %d. QORV can not continue"};
inline constexpr ResultCode kStepInputBankMissing{2571, 'F', "An input bank is required but can not be found. "
    "Reasoncode is %d. QORV can not continue."};
inline constexpr ResultCode kTargetTypeUnsupportedInRun{2580, 'F', "Internal error. Target image type not supported "
    "in copy/conversion processing. Reasoncode is %d/%d. QORV can not continue"};
inline constexpr ResultCode kWrittenBankTypeInvalid{2594, 'F', "Inconsistency error. Sampler type of bank data to be "
    "written %s %s %s is invalid. Reasoncode is %d/%d. QORV can not continue"};
inline constexpr ResultCode kBankNamesNotChanged{2594, 'E', "Internal error. Bank names of banks %s %s %s can't be "
    "changed. Reasoncode is %d/%d/%d. QORV can not continue"};
inline constexpr ResultCode kFloppyFormatNotInDrive{5101, 'E', "Floppy disks of this sampler type can not be "
    "formatted in drive %c. Reasoncode is %d/%d."};
inline constexpr ResultCode kReadRangeExceedsBuffer{5102, 'F', "Internal error. Bytes %llu to %llu do not fit into a "
    "buffer of %zu bytes. QORV can not continue."};
inline constexpr ResultCode kAkaiVolumesUnreadable{5103, 'E', "The volumes of %s %s can not be read. QORV reads Akai "
    "S1000 floppy volumes and volume images only."};
inline constexpr ResultCode kEmuISelectedLineNoBank{5104, 'E', "No bank found for the selected line."};
inline constexpr ResultCode kEmuITuningWordsDoNotFit{5105, 'F', "Internal error. The tuning words of key area %d do "
    "not fit. QORV can not continue."};
inline constexpr ResultCode kEmuISoundSizeWrong{5106, 'F', "Internal error. A sound needs %zu bytes. QORV can not "
    "continue."};
inline constexpr ResultCode kAkaiDeleteLinesOutOfStep{5107, 'F', "Inconsistency error. The lines of screen %d and "
    "the files to delete are out of step. QORV can not continue."};
inline constexpr ResultCode kPartFileNotExpected{5108, 'E', "The %s file found is not %s file %d of %d of %s bank %s."};
inline constexpr ResultCode kAkaiCopyLinesOutOfStep{5109, 'F', "Inconsistency error. The lines of screen %d and the "
    "files to copy are out of step. QORV can not continue."};
inline constexpr ResultCode kSf2SampleListNoBank{5110, 'F', "Inconsistency error. No bank found for the sample list."};
inline constexpr ResultCode kSf2InstrumentListNoBank{5110, 'F', "Inconsistency error. No bank found for the "
    "instrument list."};
inline constexpr ResultCode kSf2ZoneListNoBank{5110, 'F', "Inconsistency error. No bank found for the zone list."};
inline constexpr ResultCode kSf2ListLineNoPreset{5110, 'F', "Inconsistency error. No preset found for the selected "
    "line."};
inline constexpr ResultCode kSf2ListLineNoInstrument{5110, 'F', "Inconsistency error. No instrument found for the "
    "selected line."};
inline constexpr ResultCode kSf2OwnerLineNoItem{5110, 'F', "Inconsistency error. No %s found for the selected line. "
    "QORV can not continue."};
inline constexpr ResultCode kGenerationWavNotRead{5111, 'E', "WAV file %s has not been read. It can not be copied "
    "for the generation."};
inline constexpr ResultCode kSp12MidiFileUnreadable{5112, 'E', "The SP-12 file can not be read. Reasoncode is %d."};
inline constexpr ResultCode kSp12NoFileToLoad{5113, 'E', "No SP-12 file to load."};
inline constexpr ResultCode kNoFamilyForSamplerType{5114, 'E', "Banks of sampler type %d can not be converted by "
    "QORV."};
inline constexpr ResultCode kMissingFamilySlot{5114, 'E', "Banks of sampler type %d can not be converted by QORV: "
    "the %s family has no %s."};
inline constexpr ResultCode kSelectedVoiceDetailsMissing{5115, 'E', "Inconsistency error. The selected %s can not be "
    "found."};
inline constexpr ResultCode kSelectedPresetDetailsMissing{5116, 'E', "Inconsistency error. The selected %s can not "
    "be found."};
inline constexpr ResultCode kCopyTargetReadOnly{5117, 'E', "%s %s is read only. It's not possible to copy data to it."};
inline constexpr ResultCode kBankPresetsNotInMemory{5118, 'E', "Inconsistency error. The presets of the selected "
    "bank are not in memory."};
inline constexpr ResultCode kBankVoicesNotInMemory{5118, 'E', "Inconsistency error. The voices of the selected bank "
    "are not in memory."};
inline constexpr ResultCode kEmuIIBankNumberBeyondMedium{5119, 'F', "Internal error. Bank number exceed maximum "
    "number of banks on %s %s. Reasoncode is %d/%d. QORV can not continue"};
inline constexpr ResultCode kOsNotCopied{5120, 'F', "Internal error. The operating system was not copied."};
inline constexpr ResultCode kLinkDeviceClassUnsupported{5121, 'F', "Device class %d not supported"};
inline constexpr ResultCode kEmaxSampleTableMismatch{5122, 'F', "Internal error. The sample table of bank %s does "
    "not match its sample data. Reasoncode is %d. QORV can not continue."};
inline constexpr ResultCode kSizeFileNotOpened{5123, 'E', "Problem opening %s %s. Reasoncode is %u.%s"};

} // namespace qorv
