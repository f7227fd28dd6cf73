#include "codigo_barras.h"

#include <array>

namespace printer_utility {

namespace {

// By list index: the export's suffix (empty for PDF 417 and the QR codes) and the sample.
struct Simbologia {
  const char* nome;
  const char* amostra;
};
constexpr std::array<Simbologia, 15> kSimbologias{{
    {"EAN8", "1234567"},
    {"EAN13", "123456789012"},
    {"CODE39", "ABC-123"},
    {"CODE93", "ABC-123"},
    {"CODE128", "Vortek"},
    {"", "Vortek: Always present in the best solutions"},
    {"UPCA", "12345678901"},
    {"UPCE", "123456"},
    {"ITF", "0123456789012345"},
    {"CODABAR", "123-4567"},
    {"MSI", "123"},
    {"ISBN", "1-56592-292-X 90000"},
    {"PLESSEY", "123ABC"},
    {"", "123ABC"},
    {"", "123ABC"},
}};
constexpr int kPdf417 = 5, kQrCode = 13, kMicroQrCode = 14;

}  // namespace

bool ehQrCode(int indice) { return indice == kQrCode || indice == kMicroQrCode; }

std::string amostraCodigoBarras(int indice,
                                const std::function<std::string(const std::string&)>& tk) {
  if (indice < 0 || indice >= static_cast<int>(kSimbologias.size())) return {};
  if (indice == kPdf417) return tk(kSimbologias[kPdf417].amostra);
  return kSimbologias[static_cast<std::size_t>(indice)].amostra;
}

void imprimirCodigoBarras(const Contexto& c, const OpcoesCodigoBarras& o) {
  int r = c.driver.TempCommandSet(0);
  const bool qr = ehQrCode(o.indice);
  const int largura = qr ? 0 : o.largura;
  const int posicao = qr ? 0 : o.posicao;
  const int fonte = qr ? 0 : o.fonte;
  if (r == 1 && o.indice >= 0 && o.indice < static_cast<int>(kSimbologias.size())) {
    c.driver.ConfiguraCodigoBarras(162, largura, posicao, fonte, 0);
    if (qr)
      r = c.driver.ImprimeCodigoQRCODE(o.nivelErro, o.tamanhoModulo,
                                       o.indice == kMicroQrCode ? 1 : 0, o.versao, o.codificacao,
                                       o.dados);
    else if (o.indice == kPdf417)
      r = c.driver.ImprimeCodigoBarrasPDF417(4, 3, 2, 1, o.dados);
    else
      r = c.driver.ImprimeCodigoBarras(kSimbologias[static_cast<std::size_t>(o.indice)].nome,
                                       o.dados);
  }
  if (r == -1) c.erro("Execution error");
  if (r == -2) c.erro("Invalid parameter");
  if (r != 0) {
    c.driver.TempCommandRestore();
    c.atualizarStatus();
  } else {
    c.erro("Problem in the printing", kCausasProvaveis);
  }
}

}  // namespace printer_utility
