// The library's whole behaviour behind its exports: one port component, the ENQ exchange with its
// bounded wait and repetitions, the hand-over of the weight, and the log of every step.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ComPort.h"
#include "HandOver.h"
#include "LogJ74.h"
#include "ReceiveState.h"

namespace j74 {

struct Environment {
  PortOpener open_port;
  // One turn of the wait lets the host's message queue run, then sleeps like Windows' Sleep(ms).
  std::function<void()> pump_messages;
  std::function<void(unsigned ms)> sleep_ms;
  Clipboard clipboard;
  std::function<std::filesystem::path()> executable_folder;
  std::filesystem::path log_file;
  LogJ74::Clock clock;

  // The operating system's ports, message queue, timer, clipboard and folders, with the log
  // "LogJ74.Log" in the current directory.
  static Environment system();
};

class BalancaJ74 {
 public:
  static constexpr int kWaitTurns = 100;
  static constexpr size_t kWeightBuffer = 6;
  static constexpr size_t kReplyBuffer = 15;
  static constexpr int kPegaPesoTries = 3;
  static constexpr int kPegaPesoJ74BTries = 5;

  explicit BalancaJ74(Environment env);

  int AbrePorta(int porta, int baud, int databits, int paridade);
  int FechaPorta();
  int PegaPeso(int modo, char* peso, const char* pasta);
  int PegaPesoJ74B(int modo, int variante, char* retorno, const char* pasta);
  static void VersaoDLL(char* versao);

  const ComPort* port() const { return port_.get(); }

 private:
  struct Request {
    int modo;
    bool etx_after_enq;  // variant 1
    bool whole_reply;    // otherwise the first five characters
    bool refuse_seven;   // variant 1: a seven-character reply is not a weight
    char* buffer;
    size_t buffer_size;
    const char* pasta;
  };

  int exchange(const Request& r);
  bool hand_over(const Request& r, const std::string& text);
  void on_trigger_avail(size_t count);

  Environment env_;
  LogJ74 log_;
  std::unique_ptr<ComPort> port_;
  ReceiveState receive_;
};

}  // namespace j74
