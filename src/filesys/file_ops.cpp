#include "filesys/file_ops.h"

#include <string>

#include "core/extensions.h"
#include "core/format.h"
#include "core/host_files.h"
#include "platform/files.h"

namespace qorv {

ResultRecord DeleteFileChecked(CallContext& ctx, std::string_view path) {
  if (path.empty() || GetFileNamePart(ctx, path, nullptr).empty())
    return MakeResult(617, 'E', "File could not be deleted because the file name is empty");
  const std::string full = CompleteHostPath(ctx, path);
  if (plat::DeleteFileA(full) == plat::FALSE)
    return MakeResult(617, 'E',
                      Format("File %s could not be deleted. Errorcode %d", full.c_str(),
                             static_cast<int>(plat::GetLastError())));
  return InitResultRecord();
}

} // namespace qorv
