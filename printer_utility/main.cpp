// PrinterUtility: tests and configures the Vortek thermal printers through VortekPrinters.
#include <QApplication>
#include <memory>

#include "UnitPrincipal.h"
#include "platform/debug_output.h"
#include "qt_dialogs.h"
#include "unitAnimacao.h"
#include "vortek_library.h"
#ifdef _WIN32
#include "registry_settings_store.h"
#endif

using namespace printer_utility;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromLatin1(kTituloAplicacao));
  QApplication::setApplicationVersion(QStringLiteral(PRINTER_UTILITY_VERSION));

  // The language files ship beside the program.
  const std::string pasta = QCoreApplication::applicationDirPath().toStdString();
  DiskFolder idiomas(pasta);
  Traducao traducao(idiomas, [](const std::string& key) {
    platform::debug_output("PrinterUtility: no translation for \"" + key + "\"\n");
  });
  QtDialogs dialogs(traducao);
  SystemClock clock;
#ifdef _WIN32
  RegistrySettingsStore store;
#else
  FileSettingsStore store = FileSettingsStore::standard();
#endif
  VortekLibrary driver;
  const bool carregado = driver.load_default(pasta);

  Servicos servicos{driver, clock, dialogs, traducao, store, carregado};
  TformPrincipal principal(servicos);
  TFormAnimacao animacao(servicos, &principal);
  principal.setFormAnimacao(&animacao);
  principal.show();
  if (!carregado) {
    const auto tk = [&](const std::string& key) { return traducao.traduzirChave(key); };
    dialogs.plainMessage(tk("The printer driver library could not be loaded.") + "\n" +
                         driver.error() + "\n" + tk("Only the configuration page can be used."));
  }
  return app.exec();
}
