// What the frames of the printer tabs get from the main window: the shared services, the printer
// link, the status refresh, the cursor, the wait window and the poster of the polling threads.
#pragma once

#include <QString>
#include <functional>
#include <map>
#include <string>

#include "comandos.h"
#include "ligacao.h"
#include "polling_thread.h"
#include "servicos.h"
#include "settings_store.h"

class TFormAnimacao;

struct AmbienteFrames {
  printer_utility::Servicos* servicos = nullptr;
  printer_utility::Ligacao* ligacao = nullptr;
  std::function<void(bool)> cursorEspera;
  std::function<int()> idioma;
  std::function<printer_utility::Conexao()> conexao;
  std::function<TFormAnimacao*()> animacao;
  printer_utility::PollingThread::Poster poster;
  // The open-file dialog: the chosen file, or "" when cancelled.
  std::function<QString(const QString& filter)> escolherArquivo;

  printer_utility::Contexto contexto() const {
    return printer_utility::Contexto{
        servicos->driver,
        servicos->clock,
        servicos->dialogs,
        [s = servicos](const std::string& k) { return s->traducao.traduzirChave(k); },
        [l = ligacao] { l->atualizarStatus(); },
        cursorEspera};
  }
  QString tk(const std::string& key) const { return servicos->traduzir(key); }
};

// The values a frame keeps in the settings store.
using ValoresFrame = std::map<std::string, printer_utility::SettingValue>;

inline std::string u8(const QString& s) { return s.toStdString(); }
inline QString qs(const std::string& s) { return QString::fromStdString(s); }
