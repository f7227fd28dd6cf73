#include "BalancaJ74.h"

#include <cstring>

#include <algorithm>

namespace j74 {

namespace {

constexpr uint32_t kBaudTable[] = {2400, 4800, 9600, 1200, 19200};
constexpr int kDataBitsTable[] = {7, 8};
constexpr platform::Parity kParityTable[] = {platform::Parity::None, platform::Parity::Odd,
                                             platform::Parity::Even, platform::Parity::Space};

template <typename T, size_t N>
bool in_table(const T (&)[N], int index) {
  return index >= 0 && static_cast<size_t>(index) < N;
}

}  // namespace

BalancaJ74::BalancaJ74(Environment env) : env_(std::move(env)), log_(env_.log_file, env_.clock) {}

int BalancaJ74::AbrePorta(int porta, int baud, int databits, int paridade) {
  if (!port_) {
    port_ = std::make_unique<ComPort>(env_.open_port);
    port_->on_trigger_avail = [this](size_t count) { on_trigger_avail(count); };
  }
  // Settings only when every index is valid; otherwise the port keeps what it had.
  if (in_table(kBaudTable, baud) && in_table(kDataBitsTable, databits) &&
      in_table(kParityTable, paridade)) {
    port_->set_com_number(porta);
    port_->set_baud(kBaudTable[baud]);
    port_->set_parity(kParityTable[paridade]);
    port_->set_stop_bits(platform::StopBits::Two);
    port_->set_data_bits(kDataBitsTable[databits]);
  }
  if (port_->is_open()) return 1;
  return port_->open() ? 1 : 0;
}

int BalancaJ74::FechaPorta() {
  if (!port_ || !port_->is_open()) return 0;
  // A close the system reports as failed leaves the component for the next AbrePorta.
  if (!port_->close()) return 0;
  port_.reset();
  return 1;
}

void BalancaJ74::on_trigger_avail(size_t) {
  while (port_ && port_->char_ready()) receive_.feed(port_->get_char());
}

int BalancaJ74::exchange(const Request& r) {
  if (!port_) return 0;
  if (!port_->is_open()) {
    log_.write("Serial Fechada");
    return 0;
  }
  receive_.reset();
  log_.write("Vai Limpar In Buffer");
  port_->flush_in_buffer();
  port_->put_char(kEnq);
  if (r.etx_after_enq) {
    env_.sleep_ms(1);
    port_->put_char(kEtx);
  }
  log_.write("Enviou ENQ");

  for (int turn = 0; turn < kWaitTurns && !receive_.completed(); ++turn) {
    env_.pump_messages();
    port_->poll();
    env_.sleep_ms(1);
  }
  log_.write("Saiu do loop");
  if (!receive_.completed()) {
    log_.write("Falha");
    return 0;
  }

  const std::string& reply = receive_.reply();
  const std::string text = r.whole_reply ? reply : reply.substr(0, 5);
  if (r.buffer) {
    std::memset(r.buffer, 0, r.buffer_size);
    std::memcpy(r.buffer, reply.data(), std::min(reply.size(), r.buffer_size - 1));
  }
  if (!hand_over(r, text)) {
    // The weight did not reach its reader: that is no success, whatever the buffer holds.
    log_.write("Falha");
    return 0;
  }
  if (r.refuse_seven && reply.size() == 7) {
    log_.write("Falha");
    return 0;
  }
  log_.write("Sucesso");
  return 1;
}

bool BalancaJ74::hand_over(const Request& r, const std::string& text) {
  if (r.modo == 1) return env_.clipboard && env_.clipboard(text + "\r\n");
  const std::string_view pasta = r.pasta ? std::string_view(r.pasta) : std::string_view();
  return write_handover_files(pasta, text, env_.executable_folder()) != FilesResult::Failed;
}

int BalancaJ74::PegaPeso(int modo, char* peso, const char* pasta) {
  const Request r{modo, false, false, false, peso, kWeightBuffer, pasta};
  int result = 0;
  for (int i = 0; i < kPegaPesoTries && result != 1; ++i) result = exchange(r);
  return result;
}

int BalancaJ74::PegaPesoJ74B(int modo, int variante, char* retorno, const char* pasta) {
  const bool v1 = variante == 1;
  const Request r{modo, v1, true, v1, retorno, kReplyBuffer, pasta};
  int result = 0;
  for (int i = 0; i < kPegaPesoJ74BTries && result != 1; ++i) result = exchange(r);
  return result;
}

void BalancaJ74::VersaoDLL(char* versao) {
  if (!versao) return;
  std::memset(versao, 0, 5);
  std::memcpy(versao, "1.17", 4);
}

}  // namespace j74
