#include "comandos.h"

namespace printer_utility {

std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v & 0xFF);
  return out;
}

int Contexto::enviar(std::initializer_list<int> values) const {
  return driver.ComandoTX(bytes(values));
}

void Contexto::erro(const std::string& primeira, const std::string& segunda) const {
  std::string text = tk(primeira);
  if (!segunda.empty()) text += "\n" + tk(segunda);
  dialogs.errorBox(text);
}

}  // namespace printer_utility
