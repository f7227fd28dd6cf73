#include "ReceiveState.h"

namespace j74 {

namespace {
// A reply is a handful of characters; a line that never ends must not grow without bound.
constexpr size_t kMaxReply = 1024;
}  // namespace

void ReceiveState::reset() { phase_ = Phase::WaitingStx; }

void ReceiveState::feed(char c) {
  switch (phase_) {
    case Phase::WaitingStx:
      if (c == kStx) {
        reply_.clear();
        phase_ = Phase::Collecting;
      }
      break;
    case Phase::Collecting:
      if (c == kEtx) {
        phase_ = Phase::Complete;
      } else if (c == kStx) {
        // The reply is what follows the last STX; an earlier frame was cut short.
        reply_.clear();
      } else if (reply_.size() < kMaxReply) {
        reply_.push_back(c);
      }
      break;
    case Phase::Complete:
      // Whatever follows the ETX belongs to no request.
      break;
  }
}

}  // namespace j74
