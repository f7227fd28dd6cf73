// What the scale has sent back: waiting for STX, collecting up to ETX, then complete.
#pragma once

#include <string>

namespace j74 {

inline constexpr char kStx = 0x02;
inline constexpr char kEtx = 0x03;
inline constexpr char kEnq = 0x05;

class ReceiveState {
 public:
  // Back to waiting for STX, with the completion flag clear. The reply text stays until an STX.
  void reset();

  void feed(char c);

  bool completed() const { return phase_ == Phase::Complete; }
  const std::string& reply() const { return reply_; }

 private:
  enum class Phase { WaitingStx, Collecting, Complete };
  Phase phase_ = Phase::WaitingStx;
  std::string reply_;
};

}  // namespace j74
