/*
 * Wraps DeleteFileChecked so that every failed deletion reaches the caller as code 205.
 */
#include "os/os_files.h"

#include "files/file_ops.h"

namespace qorv {

ResultRecord DeleteProcessFile(CallContext& ctx, std::string_view path) {
  ResultRecord r = DeleteFileChecked(ctx, path);
  if (!r.ok()) r.code = 205;
  return r;
}

} // namespace qorv
