// The printer utility's network boards: search answers and confirmations as they arrive by UDP
// from anyone on the network, read by each family's acceptance rules, and the Wi-Fi board's answer.
// Input: the datagram as it arrived.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "board_info.h"
#include "fuzz_input.h"
#include "wifi_board.h"

using namespace printer_utility::network;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view datagram(reinterpret_cast<const char*>(data), size);
  const BoardPrefixes prefixes;
  for (const BoardModel model : {BoardModel::VT7100, BoardModel::VT7300, BoardModel::VT5600}) {
    const BoardDatagram read = readBoardDatagram(model, datagram, prefixes);
    if (read.kind != BoardDatagram::Kind::Found) continue;
    // A board that was listed can be sent its own settings back: the request has its family's size.
    FUZZ_CHECK(read.board.mac.size() == 17);
    BoardRow row{"127.0.0.1",
                 read.board.mask,
                 read.board.gateway,
                 read.board.mac,
                 std::to_string(read.board.port),
                 read.board.dhcp};
    if (const auto request = setRequestForRow(model, row)) {
      const size_t expected = model == BoardModel::VT7100   ? 48
                              : model == BoardModel::VT7300 ? TZephraBoardInfo::kRequestSize
                                                            : TOrkanBoardInfo::kRequestSize;
      FUZZ_CHECK(request->size() == expected);
    }
  }
  if (const auto wifi = readWifiAnswer(datagram)) {
    FUZZ_CHECK(wifi->board.mac.size() == 17);
    FUZZ_CHECK(wifi->ssid.size() <= 33 && wifi->passPhrase.size() <= 65);
  }
  return 0;
}
