#include "files/folder_probe.h"

#include "base/format.h"
#include "catalogue/image_types.h"
#include "files/file_ops.h"
#include "files/unique_names.h"
#include "platform/files.h"
#include "platform/volumes.h"
#include "prefs/working_folders.h"

namespace qorv {

ResultRecord TestFolderWritable(CallContext& ctx, std::string_view folder, int* state,
                                std::string* probePath) {
  if (state != nullptr) *state = kFolderWritable;
  if (probePath != nullptr) probePath->clear();
  auto setState = [&](int value) {
    if (state != nullptr) *state = value;
  };
  std::string full = CompleteHostPath(ctx, folder);
  if (full.empty() || full.back() != '\\') full += '\\';

  plat::DWORD flags = 0;
  if (plat::GetVolumeInformationA(GetPathRootFolder(ctx, full), nullptr, nullptr, nullptr, &flags,
                                  nullptr) == plat::FALSE) {
    setState(kFolderNotAvailable);
    return InitResultRecord();
  }
  if ((flags & plat::FILE_READ_ONLY_VOLUME) != 0) {
    setState(kFolderReadOnlyVolume);
    return InitResultRecord();
  }

  UniqueNameRequest request;
  InitUniqueNameRequest(ctx, &request);
  request.kind = 1;
  request.useFolderText = 1;
  request.folderText = full;
  request.baseName = kProbeBaseName;
  request.folderImageType = kImageTypeTemporary;
  request.extensionImageType = kImageTypeTemporary;
  request.nameMode = 1;
  request.checkWhere = 0;
  ResultRecord r = GenerateUniqueFileName(ctx, &request);
  if (!r.ok()) return r;
  if (request.found != 1) {
    setState(kFolderNoProbeName);
    return r;
  }
  const std::string probe = request.resultRecord.location.fullPath;
  if (probePath != nullptr) *probePath = probe;

  const plat::HANDLE h = plat::CreateFileA(probe, plat::GENERIC_WRITE, kFileShareModeFirst, nullptr,
                                           plat::CREATE_NEW, plat::FILE_ATTRIBUTE_NORMAL, 0);
  if (h == plat::INVALID_HANDLE_VALUE) {
    const plat::DWORD error = plat::GetLastError();
    setState(error == plat::ERROR_ACCESS_DENIED || error == plat::ERROR_WRITE_PROTECT
                 ? kFolderNotWritable
                 : kFolderNotAvailable);
    return r;
  }
  if (plat::CloseHandle(h) == plat::FALSE) {
    setState(kFolderNotAvailable);
    AppendSecondaryFailure(
        r, MakeResult(2069, 'E',
                      Format("Problem closing file %s. Reasoncode is %u.%s",
                             request.resultRecord.location.name.c_str(),
                             plat::LastErrorReason(), "")));
  }
  // The probe is the test's own: a failure to remove it tells nothing more.
  (void)DeleteFileChecked(ctx, probe);
  return r;
}

} // namespace qorv
