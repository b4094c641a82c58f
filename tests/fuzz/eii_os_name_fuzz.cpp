// Emulator II operating-system blocks and software revision texts: the name
// decoder and the revision parser take any bytes and always answer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_target.h"
#include "samplers/emu2/emu2_os.h"

QORV_FUZZ_TARGET(eii_os_name) {
  using namespace qorv;
  CallContext ctx;
  const std::span<const std::uint8_t> input(data, size);
  std::string version, name;
  int hardDisk = -1, state = -1;
  QORV_FUZZ_CHECK(DecodeEiiOsName(ctx, input, &version, &name, &hardDisk, &state).ok());
  QORV_FUZZ_CHECK(state >= 0 && state <= 2);
  QORV_FUZZ_CHECK(version.size() == 5);
  QORV_FUZZ_CHECK(!name.empty() && name.size() <= 16);
  QORV_FUZZ_CHECK(hardDisk == 0 || hardDisk == 1);
  std::int32_t code = 0;
  std::string shown;
  int found = -1;
  QORV_FUZZ_CHECK(ParseEiiSoftwareRevision(ctx, input.first(std::min<std::size_t>(16, size)), &code, &shown, &found).ok());
  QORV_FUZZ_CHECK(shown.size() <= 5);
  QORV_FUZZ_CHECK(found == 0 || found == 1);
  if (found == 0) QORV_FUZZ_CHECK(code == -1);
}
