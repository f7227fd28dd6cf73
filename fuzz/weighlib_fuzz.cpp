// WeighLib's readers: the frames of every scale model through the scripted port of the library's
// tests, followed by what the reading thread does with the texts (regional separator, conversion
// to the published values). Three cycles keep their texts, as the thread does.
// Input: model byte (0 to 12, modulo 13), option byte (bit 0: send a price first, bit 1: the
// regional separator is "." instead of ","), then the port's script (see fuzz_input.h).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_input.h"
#include "protocols/readers.h"
#include "scripted_port.h"
#include "untLeBal.h"

namespace wl = weighlib;

namespace {

template <size_t N>
bool terminated(const char (&text)[N]) {
  return std::memchr(text, '\0', N) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input in(data, size);
  const unsigned model = in.byte() % 13;
  const uint8_t options = in.byte();
  const char separator = options & 2 ? '.' : ',';

  wl::test::FakeClock clock;
  wl::test::ScriptedPort port(clock);
  for (const auto& step : fuzz::script(in.rest())) {
    if (step.kind == fuzz::Step::Bytes) port.bytes(step.data);
    if (step.kind == fuzz::Step::Silence) port.silence();
    if (step.kind == fuzz::Step::Failure) port.failure();
  }

  char gross[9] = {}, tare[9] = {}, net[9] = {};
  char aux1[7] = {}, aux2[7] = {}, unit_price[7] = {}, total[7] = {}, unit[3] = {};
  std::atomic<int> decimals{0};
  for (int cycle = 0; cycle < 3; ++cycle) {
    if (cycle == 0 && (options & 1)) {
      const int sent = wl::write_zkt(port, clock, "001250");
      FUZZ_CHECK(sent == 0 || sent == 1);
    }
    int result;
    if (model == 9) {
      result = wl::read_zkt(port, clock, {net, unit_price, total, aux2});
    } else if (model == 10 || model == 11) {
      result = wl::read_rqx(port, clock, {gross, tare, net, aux1, aux2});
    } else {
      result = wl::read_scale(port, clock, model, {gross, tare, net, unit});
    }
    FUZZ_CHECK(result >= 0 && result <= 3);
    FUZZ_CHECK(terminated(gross) && terminated(tare) && terminated(net) && terminated(aux1) &&
               terminated(aux2) && terminated(unit_price) && terminated(total) && terminated(unit));

    wl::align_separators(gross, tare, net, separator);
    const char* const texts[wl::kPublishedCount] = {gross, tare,       net,  aux1,
                                                    aux2,  unit_price, total};
    (void)wl::publish_texts(
        texts, separator, [](int, double) {}, decimals);
  }
  return 0;
}
