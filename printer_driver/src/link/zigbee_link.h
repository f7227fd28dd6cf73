// Zigbee: a coordinator on a serial port carries frames to and from the printer with a given
// short MAC. Frame: 7E a0 a1 a2 nL nH payload c, c = FF - (sum of a0..payload & FF).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "link/link.h"

namespace vortek {

using ZigbeeAddress = std::array<uint8_t, 3>;
constexpr size_t kZigbeePayloadMax = 1024;

// The frames carrying bytes, each at most kZigbeePayloadMax of payload.
std::string zigbee_frames(const ZigbeeAddress& to, std::string_view bytes);

// Takes the complete frames at the front of `input` (consumed), appending the payload of those
// addressed from `from` with a good check byte to `payload`; drops the others and any bytes before
// a frame start. An incomplete frame stays in input.
void zigbee_unframe(std::string& input, const ZigbeeAddress& from, std::string& payload);

// The printer behind the coordinator reached through `serial`.
std::unique_ptr<Link> make_zigbee_link(std::unique_ptr<Link> serial, const ZigbeeAddress& printer);

}  // namespace vortek
