// The additional-commands frame and the status page: drawers, buzzer, panel keys, sensor, command
// set, code page and ideogram mode, configuration print; status indicators, settings and log.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "comandos.h"
#include "ligacao.h"

namespace printer_utility {

// "Abrir" of drawer 1 or 2.
void abrirGaveta(const Contexto& c, int commandSet, int gaveta);

// One drawer read: "Communication error", "Drawer opened" or "Drawer closed" (a key) for the
// group whose "Closed" is or is not ticked.
struct LeituraGaveta {
  int resultado = 0;
  std::string texto(bool fechadoMarcado) const;
};
LeituraGaveta lerGaveta(const Contexto& c);

// Field texts as typed (digits only).
void aplicarBuzzer(const Contexto& c, const std::string& ligado, const std::string& desligado,
                   const std::string& vezes);
// m: 0 off, 1 internal, 2 external.
void aplicarBuzzerAposCorte(const Contexto& c, int modo, const std::string& tempo);
void aplicarPainel(const Contexto& c, bool escPos, bool habilitar);
void aplicarSensor(const Contexto& c, bool habilitar);
// Sends the switch; the flags follow the choice.
void aplicarTipoComando(const Contexto& c, bool escVort, int& flagEscPos, int& commandSet);
void imprimirConfiguracao(const Contexto& c);

// The code-page value of the box's entry; 0 for none.
int valorPaginaCodigo(int indice);
// Code page (codigo true) or ideogram mode: the command, the restart and the reconnect.
void aplicarPaginaOuIdeograma(const Contexto& c, bool paginaCodigo, int valor,
                              const std::function<void()>& reconectar);

// Status page.
enum class Cor { Cinza, Verde, Vermelho, Amarelo };
struct Indicadores {
  Cor energia = Cor::Cinza, online = Cor::Cinza, papel = Cor::Cinza, tampa = Cor::Cinza,
      temperatura = Cor::Cinza, guilhotina = Cor::Cinza;
  bool textosAtivos = false;  // texts #030303, else #858585
  bool infoVisivel = false;
  std::string info;  // lblInfoErros, translated
};
// One update from the extended status read `s` and its four bytes; the failed read changes only
// the power and on-line circles.
void aplicarStatus(Indicadores& ind, int s, const StatusBytes& b,
                   const std::function<std::string(const std::string&)>& tk);
// The update: the reads of the chosen interface, then the indicators. Returns whether the read
// failed (the window then repaints twice around a 100 ms wait).
bool lerStatusPagina(const Contexto& c, Interface interface, Indicadores& ind);

// The settings reply as the text box shows it; "" for a blank reply.
std::string formatarConfiguracoes(const std::string& reply,
                                  const std::function<std::string(const std::string&)>& tk);
// "Obter Config": the settings text.
std::string obterConfiguracoes(const Contexto& c);
// "Obter log": the log text with its line feeds removed and carriage returns as line breaks.
std::string obterLog(const Contexto& c);

}  // namespace printer_utility
