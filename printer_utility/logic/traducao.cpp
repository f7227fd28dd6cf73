#include "traducao.h"

#include <algorithm>

#include "text.h"

namespace printer_utility {

std::map<std::string, std::string> lerArquivoIdioma(const std::string& contents) {
  std::map<std::string, std::string> table;
  std::size_t start = contents.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
  while (start < contents.size()) {
    auto end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (eq != std::string::npos) table.emplace(toLower(line.substr(0, eq)), line.substr(eq + 1));
    start = end + 1;
  }
  return table;
}

Traducao::Traducao(FileSystem& files, Trail trail) : files_(files), trail_(std::move(trail)) {}

void Traducao::carregarIdioma(const std::string& file) {
  table_.clear();
  if (auto contents = files_.read(file)) table_ = lerArquivoIdioma(*contents);
  file_ = file;
  loaded_ = true;
}

std::string Traducao::traduzirChave(const std::string& key) {
  if (!loaded_) carregarIdioma("en.lc");
  const auto it = table_.find(toLower(key));
  if (it == table_.end() || it->second.empty()) {
    if (trail_) trail_(key);
    return key;
  }
  return it->second;
}

ListaIdiomas Traducao::listarIdiomas(const std::string& savedFile) {
  ListaIdiomas lista;
  for (const auto& file : files_.list(".lc")) {
    std::string name;
    if (auto contents = files_.read(file)) {
      const auto table = lerArquivoIdioma(*contents);
      if (auto it = table.find("thislanguagename"); it != table.end()) name = it->second;
    }
    lista.nomes.push_back(name.empty() ? file : name);
    lista.arquivos.push_back(file);
  }
  if (std::find(lista.nomes.begin(), lista.nomes.end(), "English") == lista.nomes.end()) {
    lista.nomes.push_back("English");
    lista.arquivos.push_back("en.lc");
  }
  if (savedFile != "empty") {
    const auto it = std::find(lista.arquivos.begin(), lista.arquivos.end(), savedFile);
    if (it != lista.arquivos.end())
      lista.selecionado = static_cast<int>(it - lista.arquivos.begin());
  }
  if (lista.selecionado < 0) {
    const auto it = std::find(lista.nomes.begin(), lista.nomes.end(), "English");
    lista.selecionado = static_cast<int>(it - lista.nomes.begin());
  }
  return lista;
}

}  // namespace printer_utility
