#include "modelos.h"

#include "text.h"

namespace printer_utility {

const std::vector<std::string>& todosCodigosBarras() {
  static const std::vector<std::string> names = {
      "EAN8", "EAN13",   "CODE39", "CODE93", "CODE128", "PDF 417", "UPCA",        "UPCE",
      "ITF",  "CODABAR", "MSI",    "ISBN",   "PLESSEY", "QRCode",  "Micro QRCode"};
  return names;
}

namespace {

std::vector<std::string> primeiros(std::size_t n) {
  const auto& all = todosCodigosBarras();
  return {all.begin(), all.begin() + static_cast<long>(n)};
}

const std::vector<std::string> kLargurasVT7300 = {"58 / 48",   "76 / 72",   "80 / 72",  "80 / 76",
                                                  "82.5 / 72", "82.5 / 76", "82.5 / 80"};

}  // namespace

PerfilModelo perfilModelo(Modelo modelo) {
  switch (modelo) {
    case Modelo::VT7300:
      return {Modelo::VT7300,
              "VT-7300 LX",
              "VT7300",
              6,
              true,
              true,
              false,
              105,
              false,
              kLargurasVT7300,
              false,
              std::nullopt,
              std::nullopt,
              true,
              "",
              true,
              false,
              true,
              primeiros(15)};
    case Modelo::VT5600:
      return {Modelo::VT5600, "VT-5600LX ",
              "VT5600",       8,
              false,          true,
              false,          105,
              false,          {"80 / 72", "80 / 76"},
              false,          false,
              std::nullopt,   false,
              "850",          false,
              false,          false,
              primeiros(10)};
    case Modelo::VT7100:
    default: {
      auto larguras = kLargurasVT7300;
      larguras.insert(larguras.end(), {"76 / 64", "80 / 64", "82.5 / 64"});
      return {Modelo::VT7100, "407735220",  "VT-7100 LX", 5,    true, false, true, 25,   true,
              larguras,       std::nullopt, std::nullopt, true, true, "",    true, true, true,
              primeiros(13)};
    }
  }
}

std::optional<PerfilModelo> perfilPorProduto(const std::string& produto) {
  if (equalsIgnoreCase(produto, "VT-7300 LX")) return perfilModelo(Modelo::VT7300);
  if (equalsIgnoreCase(produto, "VT-5600LX ")) return perfilModelo(Modelo::VT5600);
  if (trim(produto) == "407735220") return perfilModelo(Modelo::VT7100);
  return std::nullopt;
}

}  // namespace printer_utility
