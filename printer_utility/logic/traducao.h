// The language files (key=value lines keyed by the English text) and the translation lookup.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "file_system.h"

namespace printer_utility {

struct ListaIdiomas {
  std::vector<std::string> nomes;     // display names, as the language box shows them
  std::vector<std::string> arquivos;  // file names, in step with nomes
  int selecionado = -1;
};

class Traducao {
 public:
  using Trail = std::function<void(const std::string&)>;
  // `trail` receives every key that has no text (the debugger output in the program).
  Traducao(FileSystem& files, Trail trail);

  void carregarIdioma(const std::string& file);
  std::string traduzirChave(const std::string& key);
  // The language list; `savedFile` is the stored file name ("empty" when none).
  ListaIdiomas listarIdiomas(const std::string& savedFile);

  bool loaded() const { return loaded_; }
  const std::string& currentFile() const { return file_; }

 private:
  FileSystem& files_;
  Trail trail_;
  std::map<std::string, std::string> table_;  // lower-case key -> value
  std::string file_;
  bool loaded_ = false;
};

// The lines of a language file as lower-case key -> value (value after the first "=").
std::map<std::string, std::string> lerArquivoIdioma(const std::string& contents);

}  // namespace printer_utility
