// The barcode frame: the samples per symbology and the print.
#pragma once

#include <string>

#include "comandos.h"

namespace printer_utility {

struct OpcoesCodigoBarras {
  int indice = -1;  // entry of the type list, -1 none
  std::string dados;
  int largura = 1;  // 0 thin, 1 medium, 2 thick
  int posicao = 2;  // 0 none, 1 above, 2 below, 3 above and below
  int fonte = 1;    // 0 normal, 1 condensed
  int nivelErro = 1;
  int codificacao = 1;
  int tamanhoModulo = 4;
  int versao = 2;
};

bool ehQrCode(int indice);
// The sample data put into the field when the entry is chosen (translated for PDF 417).
std::string amostraCodigoBarras(int indice,
                                const std::function<std::string(const std::string&)>& tk);
void imprimirCodigoBarras(const Contexto& c, const OpcoesCodigoBarras& o);

}  // namespace printer_utility
