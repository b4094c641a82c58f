// The target names of an Akai copy run: Akai names on a volume, file names
// on the computer.
#include <string>

#include "base/format.h"
#include "browse/file_name_screen.h"
#include "catalogue/akai/akai_chars.h"
#include "catalogue/display_names.h"
#include "catalogue/image_types.h"
#include "catalogue/labels.h"
#include "catalogue/name_flags.h"
#include "catalogue/sampler_types.h"
#include "catalogue/text_utils.h"
#include "files/unique_names.h"
#include "media/location_text.h"
#include "prefs/extension_prefs.h"
#include "prefs/naming_prefs.h"
#include "prefs/preference_tables.h"
#include "prefs/working_folders.h"
#include "process/akai/akai_file_copy.h"
#include "records/file_name_request.h"
#include "samplers/akai/akai_names.h"
#include "samplers/akai/akai_reading.h"
#include "screen/event_object.h"
#include "screen/event_types.h"
#include "screen/line_editor.h"
#include "screen/prompts.h"
#include "screen/screen_lines.h"

namespace qorv {

namespace {

std::string ShortenForLook(CallContext& ctx, const std::string& text, int width) {
  return ShortenWithDisplayMode(ctx, PrefTables().FileNameDisplay, text, width);
}

// Fitted to 12 and padded, every character through the Akai set and back.
std::string ToAkaiName(const std::string& typed) {
  std::string name = typed.substr(0, 12);
  name.append(12 - name.size(), ' ');
  for (char& c : name) c = AkaiCharToAscii(AsciiToAkaiChar(c));
  return name;
}

} // namespace

// Plans one entry of the volume without writing it. *loop ends as 1 with *out filled, 0 when the
// user confirmed the cancel, or 2 with the reason in *result; in the last two cases *out is left
// alone.
EventObject* NameAkaiVolumeTarget(CallContext& ctx, EventObject* current, int* depth, const AkaiVolumeNaming& naming,
                                  const DiskIndexEntry& source, DiskIndexEntry* out, int* questionsShown,
                                  ResultRecord* result, int* loop) {
  *loop = 1;
  std::string suffix;
  const int stereo = source.typeCode == kAkaiKindSample ? GetAkaiStereoSuffix(ctx, source.name, &suffix) : 0;
  // An OS file or a sample whose name carries a stereo suffix gets the full 12 characters; other
  // files get the length the caller passes. The limit applies to typing, not to the proposal.
  const int maxLength = source.typeCode == kAkaiKindOs || stereo != 0 ? 12 : naming.nameLength;
  std::string proposal;
  int found = 0;
  // Both lists are searched: the entries on the volume and the names given earlier in this run,
  // which aren't on the volume yet.
  ResultRecord r = MakeUniqueAkaiName(ctx, 2, 0, naming.volumeEntries, naming.chosen, source.name,
                                      source.typeCode, &proposal, &found);
  // A failed search keeps its own result, while a search that ran but found no free name gets
  // message 1629.
  if (!r.ok() || found != 1) {
    *loop = 2;
    if (r.ok())
      r = MakeResult(1629, 'E',
                     Format("QORV does not succeed in determining a unique file name for copying file %s to the "
                            "%s %s. You may have to clean up the %s %s.",
                            StripCharacter(ctx, source.name, ' ', 1).c_str(), naming.family.c_str(),
                            naming.targetNoun.c_str(), naming.family.c_str(), naming.targetNoun.c_str()));
    *result = r;
    return current;
  }
  // This is the name an automatic run ends with, since it skips the whole question below.
  std::string accepted = ToAkaiName(proposal);
  if (naming.automatic != 1) {
    EventObject* page = PushEventObject(ctx, current, depth, kScreenPage);
    page->lines.clear();
    int n = 1;
    SetScreenLine(*page, n++, Format("Please specify a target name for %s %s", naming.sourceLabel.c_str(),
                                     StripCharacter(ctx, source.name, ' ', 1).c_str()));
    SetScreenLine(*page, n++, Format("in source file %s", ShortenForLook(ctx, naming.sourceName, 63).c_str()));
    const std::string shown = StripCharacter(ctx, proposal, ' ', 1);
    SetScreenLine(*page, n++, Format("Suggested name is [%s]", shown.c_str()));
    // A suggestion can be longer than what may be typed: with a limit of 10, a 12-character
    // proposal can still be accepted as it stands, but a changed name gets 10 characters.
    if (static_cast<int>(shown.size()) > maxLength) {
      SetScreenLine(*page, n++, "    ");
      SetScreenLine(*page, n++,
                    Format("(if you change the name, only %d characters will be available)", maxLength));
    }
    // Both branches fill three lines, so the page is equally long for samples and for other kinds.
    if (source.typeCode == kAkaiKindSample) {
      SetScreenLine(*page, n++, "    ");
      SetScreenLine(*page, n++,
                    naming.mode == kAkaiNamesAsked ? "Caution:  if you change the name, you'll have to change references"
                                     : "Since the original name can't be preserved, you'll have to change references");
      SetScreenLine(*page, n++, "to this sample in all programs that use this sample in their keygroups !");
    } else {
      for (int i = 0; i < 3; ++i) SetScreenLine(*page, n++, "    ");
    }
    // When names are derived, the user is asked only if the proposal differs from the source name.
    // Otherwise the first pass of the loop takes the proposal without showing the page.
    bool ask = naming.mode == kAkaiNamesAsked || shown != StripCharacter(ctx, source.name, ' ', 1);
    const std::string title =
        Format("%sCREATE %s FILE", naming.prefix.c_str(), UpperCaseCopy(naming.sourceLabel).c_str());
    while (*loop == 1) {
      std::string typed = shown;
      // The preset key counts as a confirmed entry, so a pass without a question goes straight to
      // the clash check.
      char key = 'D';
      if (ask) {
        typed = EnterText(ctx, page, title, shown, "name", maxLength, GetNameCharsetId(ctx, kSamplerAkai),
                          1);
        key = page->key;
        if (questionsShown != nullptr) *questionsShown = 1;
      }
      // Leaving the name entry cancels the copy of the whole selection, hence the second question.
      // After a no, the loop asks again and starts from the suggestion, not from what was typed.
      if (key == 'Z') {
        EventObject* confirm = PushEventObject(ctx, page, depth, kPromptScreenType);
        confirm->lines.clear();
        SetScreenLine(*confirm, 1,
                      Format("Are you sure you want to cancel copying all selected %s files ?", naming.family.c_str()));
        SetScreenLine(*confirm, 2, "Press [Y]es to cancel or any other key to continue.");
        AskYesNo(ctx, confirm, Format("%sPLEASE CONFIRM", naming.prefix.c_str()));
        const bool cancel = confirm->key == 'D';
        page = PopEventObject(ctx, confirm, depth);
        if (cancel) *loop = 0;
        continue;
      }
      // The typed text is brought into its stored form before the check; otherwise two texts that
      // end up as the same Akai name could both pass. The stereo suffix is read again because the
      // user may have changed it.
      const std::string name = ToAkaiName(typed);
      std::string newSuffix;
      const int newStereo = source.typeCode == kAkaiKindSample ? GetAkaiStereoSuffix(ctx, name, &newSuffix) : 0;
      int state = 0;
      r = FindAkaiNameClash(ctx, 2, 0, naming.volumeEntries, naming.chosen, name, source.typeCode, newStereo, &state);
      if (!r.ok()) {
        *loop = 2;
        *result = r;
        break;
      }
      // State 0 is a free name, 1 one taken on the volume itself, and anything else one given to
      // an earlier file of this run.
      if (state == 0) {
        accepted = name;
        break;
      }
      const int next = page->lineCount + 1;
      SetScreenLine(*page, next, "    ");
      if (state == 1)
        SetScreenLine(*page, next + 1,
                      Format("File name is already in use %s the target %s. Please choose another name !",
                             naming.preposition.c_str(), naming.word.c_str()));
      else
        SetScreenLine(*page, next + 1,
                      naming.mode == kAkaiNamesAsked ? "File name has already been specified before... Please choose another name !"
                                       : "File name will be used for another file... Please choose another name !");
      // Needed for an unasked proposal that clashes: without it the next pass would test the same
      // name again and the loop would not end.
      ask = true;
    }
    // Every way out of the loop passes here, so the page is popped after a cancel or a failure
    // too.
    current = PopEventObject(ctx, page, depth);
  }
  if (*loop != 1) return current;
  DiskIndexEntry e;
  e.number = 0;
  e.name = accepted;
  e.typeCode = source.typeCode;
  e.firstCluster = 0;
  // The size is counted in blocks, rounded up, with 1024 standing in for an unknown block size.
  // 2500 bytes take (2500 + 1023) / 1024 = 3 blocks, the last holding 452 bytes; 2048 bytes take
  // 2, the last being full with 1024 rather than 0.
  const std::uint32_t block = naming.blockSize == 0 ? 1024 : naming.blockSize;
  e.clusterCount = (source.size + block - 1) / block;
  e.lastClusterBytes = source.size % block == 0 ? block : source.size % block;
  e.size = source.size;
  e.state = kAkaiEntryPresent;
  *out = e;
  return current;
}

// Finds the file name for one Akai file on the computer. *loop ends as in NameAkaiVolumeTarget.
// *folder goes in and out: the folder used for this file comes back in it and serves as the
// starting folder of the next one.
EventObject* NameAkaiComputerTarget(CallContext& ctx, EventObject* current, int* depth,
                                    const AkaiComputerNaming& naming, const DiskIndexEntry& source,
                                    std::string* folder, LocationRecord* out, int* questionsShown,
                                    ResultRecord* result, int* loop) {
  *loop = 1;
  ImageType imageType = kImageTypeNotChosen;
  ResultRecord r = GetAkaiFileImageType(ctx, source.typeCode, &imageType);
  std::string label;
  if (r.ok())
    r = GetImageTypeLabel(ctx, imageType, kLongName, kAsWritten, kAsWritten, kKeepPunctuation, kWithFamily,
                          kFirstFamilyVariant, label);
  if (!r.ok()) {
    *loop = 2;
    *result = r;
    return current;
  }
  UniqueNameRequest request;
  InitUniqueNameRequest(ctx, &request);
  request.kind = 1;
  request.folderImageType = imageType;
  request.extensionImageType = imageType;
  request.extensionVariant = -1;
  const std::string akaiName = StripCharacter(ctx, source.name, ' ', 1);
  const std::string base = MakeSafeFileNameTrimmed(ctx, 0, akaiName);
  std::string namePart = base;
  // With name format 0 a file from a volume carries the volume's name in front: KICK from DRUMS
  // becomes DRUMS_KICK.
  if (naming.volumeSource == 1 && naming.nameFormat == 0 && !naming.volumeName.empty()) {
    // Only the volume's name is cut, so the file's own name survives whole. A base of 12
    // characters leaves 248 for the volume, and the test keeps a longer base from wrapping the
    // unsigned difference.
    const std::size_t room = base.size() < 260 ? 260 - base.size() : 0;
    namePart = Format("%s%c%s", naming.volumeName.substr(0, room).c_str(), '_', base.c_str());
  }
  request.baseName = namePart;
  request.checkWhere = 2;
  // The files named earlier in this run don't exist on disk yet, so the search has to be given
  // their list.
  request.locationList = naming.chosen;
  // An empty folder means nobody chose one, and the preferred folder of this file's type is taken.
  if (!folder->empty()) {
    request.useFolderText = 1;
    request.folderText = *folder;
  } else {
    *folder = GetTypeFolder(ctx, imageType);
    request.useFolderText = 1;
    request.folderText = *folder;
  }
  r = GenerateUniqueFileName(ctx, &request);
  const bool noName = r.ok() && request.found != 1;
  // Without a free name a derived name would replace an existing file unasked.
  if (!r.ok() || (noName && (naming.automatic == 1 || naming.mode == kAkaiNamesDerived))) {
    *loop = 2;
    if (r.ok())
      r = MakeResult(1630, 'E',
                     Format("QORV does not succeed in determining a unique file name for copying file %s to folder "
                            "%s. You may have to clean up folder %s or change the folder.",
                            akaiName.c_str(), folder->c_str(), folder->c_str()));
    *result = r;
    return current;
  }
  std::string extension;
  r = GetFileExtensions(ctx, imageType, kSamplerAkai, -1, extension);
  if (!r.ok()) {
    *loop = 2;
    *result = r;
    return current;
  }
  FileNameRecord record;
  // The second branch is reached only when the user will be asked: the name is then put together
  // although it is taken, and the file name screen lets the user decide.
  if (request.found == 1) {
    record = request.resultRecord;
  } else {
    record.folder = *folder;
    record.relativeFolder = IsRelativePath(*folder);
    int fits = 0;
    r = SetFileNamePart(ctx, namePart, kNamePartBase, &record, &fits);
    if (r.ok()) r = SetFileNamePart(ctx, extension, 2, &record, &fits);
    if (!r.ok()) {
      *loop = 2;
      *result = r;
      return current;
    }
    ComposeFileRecordNames(ctx, &record);
  }
  record.location.imageType = imageType;
  record.location.slot = source.number;
  if (naming.mode == kAkaiNamesAsked && naming.automatic != 1) {
    FileNameRequest ask;
    InitFileNameRequest(ctx, &ask);
    ask.proposal = record;
    ask.imageType = imageType;
    ask.folderImageType = imageType;
    ask.samplerType = kSamplerAkai;
    ask.useFolderText = 1;
    ask.folderText = record.folder;
    ask.baseNameText = record.baseName;
    ask.newFileText = "-- NEW FILE -------";
    ask.kindText = UpperCaseCopy(label);
    ask.nounText = "file name";
    ask.nameList = naming.chosen;
    ask.introLine1 = Format("Ready to copy %s %s", label.c_str(), akaiName.c_str());
    DetailTextRecord texts;
    DescribeLocation(ctx, naming.source, &texts);
    const bool floppy = naming.source.imageType == kImageTypeAkaiFloppyDisk;
    ask.introLine2 = floppy ? Format("from the disk in drive %s", texts.shortName.c_str())
                            : Format("from %s", ShortenForLook(ctx, texts.shortName, 74).c_str());
    const std::string a = Format("%sSELECT A FILE NAME FOR", naming.prefix.c_str());
    const std::string b = Format("%s %s", UpperCaseCopy(label).c_str(), akaiName.c_str());
    std::string first = a, second = b + " ";
    // The heading stays on one line up to 79 characters: the 22 characters of the plain heading, a
    // blank and 56 of label and name just fit. Beyond that, label and name open the second line.
    if (a.size() + 1 + b.size() < 80) first = a + " " + b, second.clear();
    const std::string from = "BEING COPIED FROM ";
    // The source name gets what the second line has left: 79 less the 18 characters of the lead-in
    // is 61 when nothing else stands there.
    const std::string sourceText =
        floppy ? Format("THE DISK IN DRIVE %c", texts.shortName.empty() ? ' ' : texts.shortName[0])
               : UpperCaseCopy(ShortenForLook(
                     ctx, texts.shortName, 79 - static_cast<int>(second.size()) - static_cast<int>(from.size())));
    ask.title = Format("%s\n%s%s%s", first.c_str(), second.c_str(), from.c_str(), sourceText.c_str());
    ask.titleKind = 2;
    int st = 1;
    ResultRecord asked = InitResultRecord();
    current = RunFileNameScreen(ctx, current, depth, &ask, nullptr, {}, &asked, &st);
    if (questionsShown != nullptr) *questionsShown = 1;
    // Outcome 2 is passed on as a failure, and anything else but 1 as going back out. *out still
    // gets a location with the right type and folder, though its name belongs to no file; the
    // caller must not add it to the targets.
    if (st != 1) {
      *loop = st == 2 && !asked.ok() ? 2 : (st == 2 ? 2 : 0);
      *result = asked;
      LocationRecord dummy;
      dummy.imageType = imageType;
      dummy.name = Format("DUMMY.%s", extension.c_str());
      dummy.fullPath = Format("%s%s", record.folder.c_str(), dummy.name.c_str());
      *out = dummy;
      return current;
    }
    *out = ask.result.location;
    // The type comes from the Akai entry, whatever type the screen's location carries.
    out->imageType = imageType;
    *folder = ask.result.folder;
    return current;
  }
  *out = record.location;
  *folder = record.folder;
  return current;
}

} // namespace qorv
