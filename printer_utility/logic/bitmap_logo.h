// The bitmap and logo frame: the picture print, the logo rows with their preview, the upload.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "comandos.h"

namespace printer_utility {

struct OpcoesBitmap {
  bool modoBitmap = true;  // "Bitmap", else "Logo"
  // Bitmap: the picture dialog's file (UTF-8, empty when none) and the window's image-loaded flag.
  std::string arquivo;
  bool imagemCarregada = false;
  bool especial = false;  // "Habilitar transformação"
  bool personalizado = false;
  std::string altura = "100", largura = "100", rotacao = "0";
  bool paisagem = true;
  bool floydSteinberg = false;
  // Logo.
  bool naoVolatil = true;
  std::array<bool, 7> imprimirLogo{};
};

void imprimirBitmap(const Contexto& c, const OpcoesBitmap& o);
void limparLogosNV(const Contexto& c);

// The logo rows, their list of files and the preview.
class ListaLogos {
 public:
  static constexpr int kMaximoLinhas = 7;
  static constexpr std::int64_t kTamanhoNaoVolatil = 307200;
  static constexpr std::int64_t kTamanhoVolatil = 16384;

  // The wait window of the upload.
  struct Espera {
    std::function<void()> mostrar;
    std::function<void(int)> progresso;
  };

  // `idioma`: the main window's language index (0 Portuguese, 1 English, 2 Spanish).
  ListaLogos(const Contexto& c, std::function<int()> idioma);

  // "Incluir Logo".
  void incluir();
  // "+" of row i (1-based) with the chosen file (UTF-8).
  void definir(int linha, const std::string& arquivoUtf8);
  // "-" of row k (1-based).
  void remover(int linha);
  void naoVolatil();
  void volatil();
  void atualizarPreview();
  void anterior();
  void proximo();
  void upload(const Espera& espera);

  int linhas() const { return linhas_; }
  int maximoLinhas() const { return maximo_; }
  bool ehNaoVolatil() const { return tamanhoMaximo_ == kTamanhoNaoVolatil; }
  const std::string& logo(int linha) const { return logos_[static_cast<std::size_t>(linha - 1)]; }
  // The preview: the file shown (empty: hidden) and the position label.
  const std::string& preview() const { return preview_; }
  const std::string& rotuloPosicao() const { return rotulo_; }

 private:
  bool existe(const std::string& arquivo) const;
  void removerLinha(int linha);
  // Steps 1 and 2 of the refresh, then its checks; false after a refused check.
  bool copiarEVerificar();
  void finalizarRemocao();
  std::string rotulo(int posicao, int n) const;

  Contexto c_;
  std::function<int()> idioma_;
  std::array<std::string, kMaximoLinhas> logos_;  // the main window's list, single-byte names
  std::array<std::string, kMaximoLinhas> nomes_;  // the frame's copy at the last refresh
  int linhas_ = 0;
  int maximo_ = kMaximoLinhas;
  std::int64_t tamanhoMaximo_ = kTamanhoNaoVolatil;
  int contagem_ = 0;
  int posicao_ = 0;
  std::string preview_;
  std::string rotulo_ = "0 de 0";
};

}  // namespace printer_utility
