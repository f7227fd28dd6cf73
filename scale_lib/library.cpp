#include "library.h"

#include <atomic>
#include <mutex>

#include "platform/cp1252.h"

namespace weighlib {

namespace {

constexpr const char* kModelNames[kModelCount] = {
    "Kordel - VKR Protoc.Continuo",
    "Rice Lake - IQPLUS 810",
    "Toledo - 9091",
    "Toledo - 8132",
    "Kordel - VKR Protoc.Demanda ou TX4500",
    "Kordel - WQT",
    "Kordel - GVN",
    "Kordel - QXL",
    "Kordel - Tarvo",
    "Kordel - ZKT",
    "Kordel - RQX",
    "Kordel - RQW",
    "Tru-Test - SR2000",
};

// Hosts call from one thread at a time; the lock only keeps a misbehaving host from tearing it.
std::mutex g_message_mutex;
std::string g_message;
std::atomic<void*> g_owner{nullptr};

}  // namespace

const char* model_name(unsigned model) {
  return model < static_cast<unsigned>(kModelCount) ? kModelNames[model] : nullptr;
}

const char* open_error_message(int code) {
  switch (code) {
    case -2:
      return "Erro abrindo porta de comunicação especificada.";
    case -3:
      return "Porta de comunicação inválida.";
    case -4:
      return "Muitos arquivos abertos.";
    case -5:
      return "Acesso a porta de comunicação não permitido.";
    case -6:
      return "Erro setando parâmetros de comunicação.";
    case -7:
      return "Erro setando timeout de comunicação.";
    case -100:
      return "Arquivo vazio.";
    case -101:
      return "Disco cheio.";
    case -106:
      return msg::kBadInput;
    default:
      return msg::kGeneric;
  }
}

void clear_message() {
  std::lock_guard lock(g_message_mutex);
  g_message.clear();
}

void set_message(const char* utf8) {
  std::string text = platform::utf8_to_cp1252(utf8);
  std::lock_guard lock(g_message_mutex);
  g_message = std::move(text);
}

std::string last_message() {
  std::lock_guard lock(g_message_mutex);
  return g_message;
}

bool check_scale(int scale) {
  clear_message();
  if (scale >= 0 && scale < kScaleCount) return true;
  set_message(msg::kScaleNumber);
  return false;
}

std::string message_to_show(void* owner) {
  if (last_message().empty()) set_message(msg::kSuccess);
  set_owner_window(owner);
  return last_message();
}

void set_owner_window(void* owner) { g_owner = owner; }
void* owner_window() { return g_owner; }

}  // namespace weighlib
