#include "busca_rede.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>

#include "text.h"
#include "unitAnimacao.h"

using namespace printer_utility;

network::NetworkSettings lerNetworkSettings(SettingsStore& store) {
  network::NetworkSettings s;
  if (auto v = store.lerValor("BroadcastAddress"); v && !v->asText().empty())
    s.broadcastAddress = v->asText();
  if (auto v = store.lerValor("BoardPort"); v && v->asInt() > 0 && v->asInt() < 65536)
    s.boardPort = static_cast<uint16_t>(v->asInt());
  if (auto v = store.lerValor("ListenPort"); v && v->asInt() > 0 && v->asInt() < 65536)
    s.listenPort = static_cast<uint16_t>(v->asInt());
  return s;
}

void escutarRespostas(Servicos& servicos, QWidget* pai, std::chrono::milliseconds ms,
                      const std::function<bool()>& pronto) {
  TFormAnimacao espera(servicos, pai);
  espera.Show();
  espera.Acompanhar(0);
  QElapsedTimer decorrido;
  decorrido.start();
  QEventLoop laco;
  QTimer passo;
  const qint64 total = std::max<qint64>(1, ms.count());
  QObject::connect(&passo, &QTimer::timeout, &laco, [&] {
    espera.Acompanhar(static_cast<int>(std::min<qint64>(100, decorrido.elapsed() * 100 / total)));
    if (decorrido.elapsed() >= ms.count() || (pronto && pronto())) laco.quit();
  });
  passo.start(20);
  laco.exec();
  espera.Fechar();
}

void dividirEndereco(const QString& texto, std::initializer_list<QLineEdit*> campos) {
  const auto partes = dividirPontos(texto.toStdString());
  std::size_t i = 0;
  for (QLineEdit* e : campos) e->setText(QString::fromStdString(partes[i++]));
}

QString juntarEndereco(std::initializer_list<const QLineEdit*> campos) {
  std::array<std::string, 4> partes;
  std::size_t i = 0;
  for (const QLineEdit* e : campos) partes[i++] = e->text().toStdString();
  return QString::fromStdString(juntarPontos(partes));
}
