#include "screen/temporary_screen.h"

namespace qorv {

TemporaryScreen::TemporaryScreen(CallContext& ctx, int* depth, std::int32_t type)
    : ctx_(ctx), depth_(depth), top_(PushEventObject(ctx, nullptr, depth, type)) {}

TemporaryScreen::~TemporaryScreen() {
  // The pushed screen has no parent, so this ends once it is popped.
  while (top_ != nullptr) top_ = PopEventObject(ctx_, top_, depth_);
}

} // namespace qorv
