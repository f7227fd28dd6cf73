// The text frame's print, cut and feed, and the Kanji frame's commands.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "comandos.h"

namespace printer_utility {

struct OpcoesTexto {
  bool normal = true;  // size radios; neither: "Elite", which sends nothing
  bool condensado = false;
  bool negrito = false, italico = false, sublinhado = false;
  bool larguraDupla = false, alturaDupla = false, quadruplo = false;
  bool arquivo = false;  // "Arquivo:" ticked
  std::string nomeArquivo;
  std::vector<std::string> linhas;  // UTF-8, one per printed line
};

// The lines of a text box as its editor holds them (a final line break opens no line).
std::vector<std::string> linhasDoTexto(const std::string& text);

void imprimirTexto(const Contexto& c, const OpcoesTexto& o);
// `paralela`: the parallel interface is chosen (the partial cut then waits for the printer).
void cortar(const Contexto& c, bool total, bool paralela);
void avancarPapel(const Contexto& c);
// "Imprimir" enabled.
bool podeImprimirTexto(bool arquivo, const std::string& nomeArquivo, const std::string& texto);

// Kanji frame.
void aplicarModoKanji(const Contexto& c, bool ativar);
void aplicarSistemaKanji(const Contexto& c, bool jis);
// False when a field is not a decimal number (after the conversion error box).
bool aplicarEspacamento(const Contexto& c, const std::string& esquerda, const std::string& direita);
// False when the field is not hexadecimal; nothing is sent then.
bool imprimirConjuntoUnicode(const Contexto& c, const std::string& faixa);
void imprimirConjuntosSuportados(const Contexto& c);
void aplicarSistemaCodigo(const Contexto& c, int indice);

// The platform's conversions of a field's text; nothing when it is not a number.
std::optional<int> decimal(const std::string& text);
std::optional<int> hexadecimal(const std::string& text);

}  // namespace printer_utility
