#include "bitmap_logo.h"

#include <filesystem>
#include <system_error>

#include "impressao.h"
#include "text.h"

namespace printer_utility {

namespace {

// The library takes single-byte names; the file system here takes them as UTF-8 again.
std::int64_t tamanhoArquivo(const std::string& latin1) {
  std::string utf8;
  for (unsigned char ch : latin1) {
    if (ch < 0x80) {
      utf8 += static_cast<char>(ch);
    } else {
      utf8 += static_cast<char>(0xC0 | (ch >> 6));
      utf8 += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(
      std::filesystem::path(std::u8string(utf8.begin(), utf8.end())), ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

}  // namespace

void imprimirBitmap(const Contexto& c, const OpcoesBitmap& o) {
  if (o.modoBitmap && o.arquivo.empty()) return;
  c.cursor(true);
  if (o.modoBitmap && !o.imagemCarregada) {
    c.dialogs.plainMessage(c.tk("No image loaded"));
    c.cursor(false);
    return;
  }
  int r = c.driver.TempCommandSet(0);
  if (o.modoBitmap) {
    const std::string nome = utf8ParaLatin1(o.arquivo);
    const auto largura = decimal(o.largura), altura = decimal(o.altura), graus = decimal(o.rotacao);
    if (o.especial && o.personalizado && r == 1) {
      for (const std::string* campo : {&o.largura, &o.altura, &o.rotacao}) {
        if (!decimal(*campo)) {
          c.cursor(false);
          c.dialogs.errorBox("'" + *campo + "' is not a valid integer value");
          c.driver.TempCommandRestore();
          return;
        }
      }
    }
    c.driver.SelectDithering(o.floydSteinberg ? 1 : 0);
    if (!o.especial || r != 1)
      r = c.driver.ImprimeBitmap(nome, o.paisagem ? 1 : 0);
    else if (o.personalizado)
      r = c.driver.ImprimeBmpEspecial(nome, *largura, *altura, *graus);
    else
      r = c.driver.ImprimeBmpEspecial(nome, -1, -1, 0);
  } else if (o.naoVolatil) {
    bool algum = false;
    for (int k = 1; k <= 7; ++k) {
      if (!o.imprimirLogo[static_cast<std::size_t>(k - 1)]) continue;
      algum = true;
      r = c.driver.PrintNVBitmap(k, 0);
      c.clock.sleep_ms(k == 1 ? 400 : 200);
    }
    if (!algum) {
      c.dialogs.plainMessage(c.tk("No logo selected for printing"));
      c.cursor(false);
      return;
    }
  } else {
    r = c.driver.PrintDLBitmap(0);
  }
  switch (r) {
    case -3:
      c.erro("Read Error");
      break;
    case -2:
      c.erro("File does not exists");
      break;
    case -1:
      c.erro("Execution  Error");
      break;
    case 0:
      c.erro("Communication Error");
      break;
    default:
      break;
  }
  if (r == 1) {
    if (!o.modoBitmap && c.driver.TempCommandSet(0) == 1 && c.enviar({0x1B, 0x41, 0xFF}) != 1)
      c.driver.TempCommandRestore();
    c.driver.TempCommandRestore();
    c.atualizarStatus();
  }
  c.cursor(false);
}

void limparLogosNV(const Contexto& c) {
  if (c.driver.ClearNVBitmaps() != 1) {
    c.cursor(false);
    c.erro("Communication problem", kCausasProvaveis);
  }
}

ListaLogos::ListaLogos(const Contexto& c, std::function<int()> idioma)
    : c_(c), idioma_(std::move(idioma)) {}

bool ListaLogos::existe(const std::string& arquivo) const {
  return c_.driver.VerifyFileExist(arquivo) != 0;
}

std::string ListaLogos::rotulo(int posicao, int n) const {
  return std::to_string(posicao) + " " + c_.tk("of") + " " + std::to_string(n);
}

void ListaLogos::incluir() {
  if (linhas_ < maximo_)
    ++linhas_;
  else
    c_.erro("It is not possible to add more logos");
}

void ListaLogos::definir(int linha, const std::string& arquivoUtf8) {
  if (linha < 1 || linha > linhas_) return;
  logos_[static_cast<std::size_t>(linha - 1)] = utf8ParaLatin1(arquivoUtf8);
  atualizarPreview();
}

void ListaLogos::removerLinha(int linha) {
  if (linhas_ == 0 || linha < 1 || linha > linhas_) return;
  for (int i = linha; i < linhas_; ++i)
    logos_[static_cast<std::size_t>(i - 1)] = logos_[static_cast<std::size_t>(i)];
  logos_[static_cast<std::size_t>(linhas_ - 1)].clear();
  --linhas_;
}

void ListaLogos::finalizarRemocao() {
  if (linhas_ > 0 && existe(logos_[static_cast<std::size_t>(linhas_ - 1)])) atualizarPreview();
  int n = 0;
  for (int i = 0; i < linhas_; ++i)
    if (existe(logos_[static_cast<std::size_t>(i)])) ++n;
  if (n > 0) {
    rotulo_ = rotulo(1, n);
  } else {
    rotulo_ = rotulo(0, 0);
    preview_.clear();
  }
}

void ListaLogos::remover(int linha) {
  if (linhas_ == 0) return;
  removerLinha(linha);
  finalizarRemocao();
}

void ListaLogos::naoVolatil() {
  maximo_ = kMaximoLinhas;
  tamanhoMaximo_ = kTamanhoNaoVolatil;
}

void ListaLogos::volatil() {
  maximo_ = 1;
  tamanhoMaximo_ = kTamanhoVolatil;
  if (linhas_ <= 1) return;
  // Rows from the last down to the second go; one refresh of what stays follows.
  while (linhas_ > 1) removerLinha(linhas_);
  finalizarRemocao();
}

bool ListaLogos::copiarEVerificar() {
  int escrita = 0;
  for (int i = 0; i < linhas_; ++i) {
    const std::string nome = logos_[static_cast<std::size_t>(i)];
    if (existe(nome)) logos_[static_cast<std::size_t>(escrita++)] = nome;
  }
  for (int i = escrita; i < linhas_; ++i) logos_[static_cast<std::size_t>(i)].clear();
  linhas_ = escrita;
  std::int64_t total = 0;
  nomes_ = {};
  for (int i = 0; i < linhas_; ++i) {
    nomes_[static_cast<std::size_t>(i)] = logos_[static_cast<std::size_t>(i)];
    total += tamanhoArquivo(logos_[static_cast<std::size_t>(i)]);
  }
  contagem_ = linhas_;
  if (total > tamanhoMaximo_) {
    c_.dialogs.plainMessage(c_.tk("The files have more than ") +
                            std::to_string(tamanhoMaximo_ / 1024) + " " +
                            c_.tk("KB, remove one or more files."));
    return false;
  }
  if (linhas_ == 0 || !existe(nomes_[0])) {
    c_.dialogs.plainMessage(c_.tk("No logo loaded"));
    return false;
  }
  return true;
}

void ListaLogos::atualizarPreview() {
  if (!copiarEVerificar()) return;
  posicao_ = 1;
  preview_ = contagem_ > 0 ? nomes_[0] : std::string();
  const std::string de = idioma_() == 1 ? " of " : " de ";
  rotulo_ = std::to_string(contagem_ > 0 ? 1 : 0) + de + std::to_string(contagem_);
}

void ListaLogos::anterior() {
  if (linhas_ != contagem_) {
    atualizarPreview();
    return;
  }
  if (linhas_ < 1) return;
  if (posicao_ > 1) --posicao_;
  preview_ = nomes_[static_cast<std::size_t>(posicao_ - 1)];
  rotulo_ = rotulo(posicao_, contagem_);
}

void ListaLogos::proximo() {
  if (linhas_ != contagem_) {
    atualizarPreview();
    return;
  }
  if (linhas_ < 1) return;
  if (posicao_ < contagem_) ++posicao_;
  preview_ = nomes_[static_cast<std::size_t>(posicao_ - 1)];
  rotulo_ = rotulo(posicao_, contagem_);
}

void ListaLogos::upload(const Espera& espera) {
  c_.driver.TempCommandSet(0);
  if (copiarEVerificar()) {
    if (espera.mostrar) espera.mostrar();
    for (int p = 0; p <= 48; ++p) {
      if (espera.progresso) espera.progresso(p);
      c_.clock.sleep_ms(20);
    }
    c_.clock.sleep_ms(500);
    if (ehNaoVolatil())
      c_.driver.DefineNVBitmap(
          std::vector<std::string>(nomes_.begin(), nomes_.begin() + contagem_));
    else
      c_.driver.DefineDLBitmap(nomes_[0]);
    c_.clock.sleep_ms(3000);
  }
  c_.driver.TempCommandRestore();
  c_.atualizarStatus();
}

}  // namespace printer_utility
