#include "impressao.h"

#include <cctype>

#include "text.h"

namespace printer_utility {

namespace {

constexpr const char* kFalhaTexto = "Problem in the printing of the text";

std::optional<int> converter(const std::string& text, int base) {
  const std::string t = trim(text);
  std::size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  if (base == 16 && i < t.size() && t[i] == '$') ++i;
  if (i == t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    const unsigned char ch = static_cast<unsigned char>(t[i]);
    int d;
    if (std::isdigit(ch))
      d = ch - '0';
    else if (base == 16 && std::isxdigit(ch))
      d = std::tolower(ch) - 'a' + 10;
    else
      return std::nullopt;
    v = v * base + d;
    if (v > 0x7FFFFFFFLL) return std::nullopt;
  }
  return static_cast<int>(negativo ? -v : v);
}

}  // namespace

std::optional<int> decimal(const std::string& text) { return converter(text, 10); }
std::optional<int> hexadecimal(const std::string& text) { return converter(text, 16); }

std::vector<std::string> linhasDoTexto(const std::string& text) {
  std::vector<std::string> out;
  std::string linha;
  for (char ch : text) {
    if (ch == '\n') {
      out.push_back(linha);
      linha.clear();
    } else if (ch != '\r') {
      linha += ch;
    }
  }
  if (!linha.empty()) out.push_back(linha);
  return out;
}

bool podeImprimirTexto(bool arquivo, const std::string& nomeArquivo, const std::string& texto) {
  return arquivo ? !trim(nomeArquivo).empty() : !texto.empty();
}

void imprimirTexto(const Contexto& c, const OpcoesTexto& o) {
  if (o.arquivo) {
    if (c.driver.PrintFile(utf8ParaLatin1(o.nomeArquivo)) != 1) {
      c.cursor(false);
      c.erro(kFalhaTexto, kCausasProvaveis);
    }
    return;
  }
  c.cursor(true);
  int r = c.driver.TempCommandSet(0);
  if (r == 1) r = c.enviar({0x1B, 0x74, 0x08});
  c.clock.sleep_ms(10);
  if (r == 0) {
    c.cursor(false);
    c.erro(kFalhaTexto, kCausasProvaveis);
    return;
  }
  if (o.normal)
    r = c.enviar({0x1B, 0x48});
  else if (o.condensado && r == 1)
    r = c.enviar({0x1B, 0x0F});
  if ((o.larguraDupla || o.alturaDupla) && r == 1) {
    const int n = o.larguraDupla && o.alturaDupla ? 0x30 : o.alturaDupla ? 0x10 : 0x20;
    r = c.enviar({0x1B, 0x21, n});
  }
  if (o.negrito && r == 1) r = c.enviar({0x1B, 0x45});
  if (o.italico && r == 1) r = c.enviar({0x1B, 0x34});
  if (o.sublinhado && r == 1) r = c.enviar({0x1B, 0x2D, 0x01});
  if (o.quadruplo && r == 1) r = c.enviar({0x1B, 0x56});
  if (r == 1) {
    for (const std::string& linha : o.linhas) {
      if (c.driver.VortekTX(utf8ParaLatin1(linha) + "\n") == 0) {
        // A failed line ends the job where it is.
        c.cursor(false);
        c.erro(kFalhaTexto, kCausasProvaveis);
        return;
      }
    }
  }
  if (o.negrito) c.enviar({0x1B, 0x46});
  if (o.quadruplo) c.enviar({0x1B, 0x57, 0x00});
  if (o.italico) c.enviar({0x1B, 0x35});
  if (o.sublinhado) c.enviar({0x1B, 0x2D, 0x00});
  if (o.larguraDupla && r == 1) r = c.enviar({0x1B, 0x21, 0x05, 0x00});
  if (o.alturaDupla && r == 1) r = c.enviar({0x1B, 0x21, 0x04, 0x00});
  if (r == 1) c.driver.TempCommandRestore();
  c.cursor(false);
}

void cortar(const Contexto& c, bool total, bool paralela) {
  int r = c.driver.TempCommandSet(0);
  if (r == 1) r = c.driver.AcionaGuilhotina(total ? 1 : 0);
  if (r == 0)
    c.erro("Failed to perform a paper cut",
           "Possible causes:  printer is off, off-line or without paper");
  if (!total && paralela) c.clock.sleep_ms(400);
  if (r == 1) {
    c.driver.TempCommandRestore();
    c.atualizarStatus();
  }
}

void avancarPapel(const Contexto& c) {
  int r = c.driver.TempCommandSet(0);
  c.clock.sleep_ms(100);
  if (r == 1) r = c.enviar({0x1B, 0x41, 0xFF});
  if (r != 0) {
    c.driver.TempCommandRestore();
    c.atualizarStatus();
  } else {
    c.erro("Problem in the feed", kCausasProvaveis);
  }
}

void aplicarModoKanji(const Contexto& c, bool ativar) {
  if (ativar)
    c.enviar({0x1C, 0x26});
  else
    c.enviar({0x1C, 0x2E});
}

void aplicarSistemaKanji(const Contexto& c, bool jis) { c.enviar({0x1C, 0x43, jis ? 0 : 1}); }

bool aplicarEspacamento(const Contexto& c, const std::string& esquerda,
                        const std::string& direita) {
  const auto r = decimal(direita);
  if (!r) {
    c.dialogs.errorBox("'" + direita + "' is not a valid integer value");
    return false;
  }
  const auto l = decimal(esquerda);
  if (!l) {
    c.dialogs.errorBox("'" + esquerda + "' is not a valid integer value");
    return false;
  }
  c.enviar({0x1C, 0x53, *r, *l});
  return true;
}

bool imprimirConjuntoUnicode(const Contexto& c, const std::string& faixa) {
  const auto n = hexadecimal(faixa);
  if (!n) return false;
  c.enviar({0x1B, 0x5B, *n});
  return true;
}

void imprimirConjuntosSuportados(const Contexto& c) { c.enviar({0x1B, 0x5A}); }

void aplicarSistemaCodigo(const Contexto& c, int indice) {
  if (c.enviar({0x1D, 0xF9, 0x37, indice}) == 1) {
    c.clock.sleep_ms(100);
    if (c.enviar({0x1B, 0x40}) == 1) return;
  }
  c.dialogs.messageDialog(c.tk("Communication Error"));
}

}  // namespace printer_utility
