// TFormIP: finds the network boards of the chosen family, lists them, lets the user edit their
// settings and sends them back; OK hands the chosen address and port to the configuration page.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board_info.h"
#include "servicos.h"
#include "servidor_udp.h"

QT_BEGIN_NAMESPACE
namespace Ui {
class TFormIP;
}
class QLineEdit;
QT_END_NAMESPACE

class TFormIP : public QDialog {
  Q_OBJECT

 public:
  TFormIP(printer_utility::Servicos& servicos, QWidget* parent = nullptr);
  ~TFormIP() override;

  // Where the searches go and how long they listen; tests narrow them to loopback.
  printer_utility::network::NetworkSettings rede;
  std::function<std::vector<std::string>()> listarIPs;

  void traduzir();
  void btnProcurarClick();
  void btnAtualizarRedeClick();
  // What OK hands to the configuration page: empty texts when nothing was found.
  std::array<std::string, 4> endereco() const;
  std::string porta() const;
  bool vazio() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  printer_utility::network::BoardModel modelo() const;
  void UDPServerUDPRead(const QByteArray& dados, const QString& remetente);
  void adicionarLinha(const QString& ip, const printer_utility::network::BoardAnswer& placa);
  void selecionarLinha(int linha);
  void sairCampo();
  void habilitarEdicao(bool on);
  QString tk(const std::string& key) const { return servicos_.traduzir(key); }

  std::unique_ptr<Ui::TFormIP> ui;
  printer_utility::Servicos& servicos_;
  ServidorUdp UDPServer;
  // The MACs of the VT-7100 LX boards sent to and not yet confirmed with "SETC".
  std::set<QString> aguardando_;
};
