// The C exports of WeighLib: thin shells over the library's logic. Nothing is ever thrown into
// the host: every body is guarded and a failure becomes the export's failure result.
#include <cstring>
#include <exception>
#include <string>

#include "WeighLib.h"
#include "configuration.h"
#include "forms/untConfBal.h"
#include "library.h"
#include "platform/debug_output.h"
#include "platform/message_box.h"
#include "platform/serial_port.h"
#include "ports.h"
#include "protocols/readers.h"
#include "untLeBal.h"

using namespace weighlib;

namespace {

template <typename R, typename F>
R guarded(R failure, F&& body) noexcept {
  try {
    return body();
  } catch (const std::exception& e) {
    platform::debug_output(std::string("WeighLib: ") + e.what());
  } catch (...) {
    platform::debug_output("WeighLib: unexpected failure");
  }
  return failure;
}

template <typename F>
int with_port(WLHANDLE* handle, F&& body) {
  const auto port = handle ? port_of(*handle) : nullptr;
  if (!port) return WEIGHLIB_NO_READING;
  return body(*port);
}

}  // namespace

extern "C" {

void* _frmConfBal = nullptr;

void WEIGHLIB_CALL ObtemNomeBalanca(unsigned int model, char* name) {
  guarded(0, [&] {
    if (!name) return 0;
    name[0] = '\0';
    if (const char* n = model_name(model)) std::strcpy(name, n);
    return 0;
  });
}

int WEIGHLIB_CALL GetScaleRecordCount(void) { return kModelCount; }

void WEIGHLIB_CALL ObtemMsgErro(char* message) {
  guarded(0, [&] {
    if (!message) return 0;
    const std::string text = last_message();
    std::memcpy(message, text.c_str(), text.size() + 1);
    return 0;
  });
}

int WEIGHLIB_CALL ExibeMsgErro(void* owner) {
  return guarded(0, [&] {
    return platform::show_message_box(owner, message_to_show(owner), "Erro",
                                      platform::MessageIcon::Error);
  });
}

WLBOOL WEIGHLIB_CALL SalvaParametrosBalanca(int scale, int model, int port, int baud) {
  return guarded<WLBOOL>(0, [&]() -> WLBOOL {
    return save_scale_settings(scale, {model, port, baud}) ? 1 : 0;
  });
}

WLBOOL WEIGHLIB_CALL ObtemParametrosBalanca(int scale, int* model, int* port, int* baud) {
  return guarded<WLBOOL>(0, [&]() -> WLBOOL {
    const auto settings = load_scale_settings(scale);
    if (!settings) return 0;
    if (model) *model = settings->model;
    if (port) *port = settings->port;
    if (baud) *baud = settings->baud;
    return 1;
  });
}

WLBOOL WEIGHLIB_CALL PortaJaExiste(int port, int scale) {
  return guarded<WLBOOL>(0, [&]() -> WLBOOL { return port_in_use(port, scale) ? 1 : 0; });
}

WLBOOL WEIGHLIB_CALL ConfiguraBalanca(int scale, void* owner) {
  return guarded<WLBOOL>(0, [&]() -> WLBOOL {
    clear_message();
    set_owner_window(owner);
    if (!check_scale(scale)) return 0;
    return configura_balanca(scale, owner, &_frmConfBal, show_conf_bal) ? 1 : 0;
  });
}

WLBOOL WEIGHLIB_CALL InicializaLeitura(int scale) {
  return guarded<WLBOOL>(0, [&]() -> WLBOOL { return start_reading(scale) ? 1 : 0; });
}

WLBOOL WEIGHLIB_CALL FinalizaLeitura(int scale) {
  return guarded<WLBOOL>(0, [&]() -> WLBOOL { return stop_reading(scale) ? 1 : 0; });
}

double WEIGHLIB_CALL ObtemInformacao(int scale, unsigned int field) {
  return guarded(kNoValue, [&] { return read_information(scale, field); });
}

int WEIGHLIB_CALL AttachScale(WLHANDLE* port_handle, int port, int baud, unsigned char data_bits,
                              unsigned char stop_bits, unsigned char parity) {
  return guarded(
      -1, [&] { return attach_scale(port_handle, port, baud, data_bits, stop_bits, parity); });
}

int WEIGHLIB_CALL DettachScale(WLHANDLE* port_handle) {
  return guarded(0, [&] { return dettach_scale(port_handle) ? 1 : 0; });
}

int WEIGHLIB_CALL ReadScale(WLHANDLE* port_handle, unsigned int model, char* gross, char* tare,
                            char* net, char* unit) {
  return guarded(0, [&] {
    if (!gross || !tare || !net || !unit) return 0;
    return with_port(port_handle, [&](platform::SerialPort& port) {
      return read_scale(port, system_clock(), model, {gross, tare, net, unit});
    });
  });
}

int WEIGHLIB_CALL ReadRQX(WLHANDLE* port_handle, char* gross, char* tare, char* net, char* aux1,
                          char* aux2) {
  return guarded(0, [&] {
    if (!gross || !tare || !net || !aux1 || !aux2) return 0;
    return with_port(port_handle, [&](platform::SerialPort& port) {
      return read_rqx(port, system_clock(), {gross, tare, net, aux1, aux2});
    });
  });
}

int WEIGHLIB_CALL ReadZKT(WLHANDLE* port_handle, char* weight, char* unit_price, char* total,
                          char* aux) {
  return guarded(0, [&] {
    if (!weight || !unit_price || !total || !aux) return 0;
    return with_port(port_handle, [&](platform::SerialPort& port) {
      return read_zkt(port, system_clock(), {weight, unit_price, total, aux});
    });
  });
}

int WEIGHLIB_CALL WriteZKT(WLHANDLE* port_handle, const char* price_digits) {
  return guarded(0, [&] {
    return with_port(port_handle, [&](platform::SerialPort& port) {
      return write_zkt(port, system_clock(), price_digits);
    });
  });
}

WLBOOL WEIGHLIB_CALL EnviaPrecoZKT(int scale, double price_per_kg) {
  return guarded<WLBOOL>(
      0, [&]() -> WLBOOL { return send_price_to_scale(scale, price_per_kg) ? 1 : 0; });
}

}  // extern "C"
