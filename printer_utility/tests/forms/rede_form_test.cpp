// The discovery windows against simulated network boards on loopback: searches go to
// 127.255.255.255 (kept on lo) from a list of local addresses limited to 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <sstream>

#include "board_simulator.h"
#include "janela_fixture.h"
#include "unitIP.h"
#include "unitIPWLess.h"

using namespace printer_utility;
using namespace printer_utility::testing;

namespace {

// A free UDP port on loopback.
uint16_t portaLivre() {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t size = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
  close(fd);
  return ntohs(a.sin_port);
}

struct RedeTest : PrincipalTest {
  RedeTest() {
    store.values = {{"BroadcastAddress", SettingValue::Text("127.255.255.255")},
                    {"BoardPort", SettingValue::Integer(placas)},
                    {"ListenPort", SettingValue::Integer(escuta)}};
  }
  std::unique_ptr<vortek_board::BoardSimulator> placa(const std::string& args) {
    std::vector<std::string> lista;
    std::istringstream in(args + " --port " + std::to_string(placas));
    for (std::string w; in >> w;) lista.push_back(w);
    std::string erro;
    const auto opcoes = vortek_board::parseBoardOptions(lista, erro);
    EXPECT_TRUE(opcoes) << erro;
    return std::make_unique<vortek_board::BoardSimulator>(*opcoes);
  }
  // "Procurar" on the configuration page opens the window, limited to loopback.
  TFormIP* abrirIP() {
    w<QRadioButton>("rdbEthernet")->setChecked(true);
    w<QPushButton>("btoProcurar")->click();
    auto* form = janela().findChild<TFormIP*>();
    EXPECT_NE(form, nullptr);
    if (form) form->listarIPs = [] { return std::vector<std::string>{"127.0.0.1"}; };
    return form;
  }
  template <typename T>
  T* em(QWidget* janela, const char* nome) {
    T* achado = janela->findChild<T*>(QString::fromLatin1(nome));
    EXPECT_NE(achado, nullptr) << nome;
    return achado;
  }
  QString celula(QTableWidget* g, int linha, int coluna) {
    return g->item(linha, coluna) ? g->item(linha, coluna)->text() : QString();
  }

  const int placas = portaLivre();
  const int escuta = portaLivre();
};

TEST_F(RedeTest, SearchListsTheBoardsThenUpdateSetsEachRowAndOkFillsThePage) {
  auto a = placa("--board 7100 --bind 127.0.0.2");
  auto b = placa("--board 7100 --bind 127.0.0.3 --mac 02:56:58:00:00:03 --tcp-port 9101");
  auto alheia = placa("--board 7100 --bind 127.0.0.4 --mac 02:56:54:1F:00:04");
  mostrar();
  TFormIP* form = abrirIP();
  ASSERT_TRUE(form);
  EXPECT_EQ(form->windowTitle(), "IP Address");
  em<QPushButton>(form, "btnProcurar")->click();
  auto* grid = em<QTableWidget>(form, "gridIPs");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_TRUE(dialogs.shown.empty());
  int linhaB = celula(grid, 0, 3) == "02:56:58:00:00:03" ? 0 : 1;
  EXPECT_EQ(celula(grid, linhaB, 1), "127.0.0.3");
  EXPECT_EQ(celula(grid, linhaB, 2), "9101");
  EXPECT_EQ(celula(grid, 1 - linhaB, 3), "02:56:54:20:00:02");
  EXPECT_EQ(celula(grid, 1 - linhaB, 5), "255.0.0.0");

  // The second board gets a new address and port; the first keeps its own values.
  grid->setCurrentCell(linhaB, 1);
  EXPECT_TRUE(em<QLineEdit>(form, "edIP4")->isEnabled());
  em<QLineEdit>(form, "edIP4")->setText("9");
  em<QLineEdit>(form, "edPorta")->setText("9200");
  emit em<QLineEdit>(form, "edPorta")->editingFinished();
  EXPECT_EQ(celula(grid, linhaB, 1), "127.0.0.9");
  EXPECT_EQ(celula(grid, linhaB, 4), "1");

  em<QPushButton>(form, "btnAtualizarRede")->click();
  EXPECT_EQ(b->state().ip, (std::array<uint8_t, 4>{127, 0, 0, 9}));
  EXPECT_EQ(b->state().tcpPort, 9200);
  EXPECT_EQ(a->state().ip, (std::array<uint8_t, 4>{127, 0, 0, 2}));
  EXPECT_EQ(a->state().setRequests, 1);
  EXPECT_EQ(b->state().setRequests, 1);
  EXPECT_EQ(alheia->state().setRequests, 0);
  // Both boards confirmed with "SETC".
  EXPECT_EQ(celula(grid, 0, 4), "0");
  EXPECT_EQ(celula(grid, 1, 4), "0");

  grid->setCurrentCell(linhaB, 1);
  em<QPushButton>(form, "btnOk")->click();
  EXPECT_EQ(w<QLineEdit>("EdtIPConf1")->text(), "127");
  EXPECT_EQ(w<QLineEdit>("EdtIPConf4")->text(), "9");
  EXPECT_EQ(w<QLineEdit>("edtIPPorta")->text(), "9200");
}

TEST_F(RedeTest, OtherFamiliesSendTheirOwnRequestsAndAnEmptySearchClearsThePage) {
  auto zephra = placa("--board 7300 --bind 127.0.0.5 --dhcp");
  mostrar();
  TFormIP* form = abrirIP();
  ASSERT_TRUE(form);
  form->rede.setWaitTime = std::chrono::milliseconds(300);
  em<QRadioButton>(form, "rbZephra")->setChecked(true);
  em<QPushButton>(form, "btnProcurar")->click();
  auto* grid = em<QTableWidget>(form, "gridIPs");
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(celula(grid, 0, 1), "127.0.0.5");
  grid->setCurrentCell(0, 1);
  EXPECT_TRUE(em<QCheckBox>(form, "cbDHCP")->isChecked());
  em<QCheckBox>(form, "cbDHCP")->click();  // DHCP off
  em<QPushButton>(form, "btnAtualizarRede")->click();
  EXPECT_FALSE(zephra->state().dhcp);
  EXPECT_EQ(zephra->state().setRequests, 1);

  // A VT-5600 LX board gets its own family's request.
  auto orkan = placa("--board 5600 --bind 127.0.0.6");
  em<QRadioButton>(form, "rbOrkan")->setChecked(true);
  em<QPushButton>(form, "btnProcurar")->click();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(celula(grid, 0, 1), "127.0.0.6");
  grid->setCurrentCell(0, 1);
  em<QLineEdit>(form, "edPorta")->setText("9300");
  emit em<QLineEdit>(form, "edPorta")->editingFinished();
  em<QPushButton>(form, "btnAtualizarRede")->click();
  EXPECT_EQ(orkan->state().setRequests, 1);
  EXPECT_EQ(orkan->state().tcpPort, 9300);
  orkan.reset();

  // With no board answering, the search finds nothing.
  em<QPushButton>(form, "btnProcurar")->click();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(dialogs.shown, std::vector<std::string>{"message: No printer was found!"});
  em<QPushButton>(form, "btnOk")->click();
  EXPECT_EQ(w<QLineEdit>("EdtIPConf1")->text(), "");
  EXPECT_EQ(w<QLineEdit>("edtIPPorta")->text(), "");
}

TEST_F(RedeTest, WifiBoardsAreListedOnceSetOverTheNetworkAndTheUsbCommandIsWritten) {
  auto loja = placa(
      "--board 7300v2 --bind 127.0.0.7 --answers 2 --access-mode 1 --channel 6 --security 4 "
      "--ssid Loja --pass segredo12");
  auto outra = placa("--board 7300v2 --bind 127.0.0.8");
  mostrar();
  w<QRadioButton>("rdbWireless")->setChecked(true);
  w<QPushButton>("btoProcurar")->click();
  auto* form = janela().findChild<TFormIPWLess*>();
  ASSERT_TRUE(form);
  form->listarIPs = [] { return std::vector<std::string>{"127.0.0.1"}; };
  form->rede.setWaitTime = std::chrono::milliseconds(300);
  em<QPushButton>(form, "btnProcurar")->click();
  auto* grid = em<QTableWidget>(form, "gridIPs");
  ASSERT_EQ(grid->rowCount(), 2);  // the board heard twice is listed once
  const int linha = celula(grid, 0, 1) == "127.0.0.7" ? 0 : 1;
  ASSERT_EQ(celula(grid, linha, 1), "127.0.0.7");
  grid->setCurrentCell(linha, 1);
  EXPECT_EQ(em<QComboBox>(form, "cbAccessMode")->currentIndex(), 1);
  EXPECT_EQ(em<QComboBox>(form, "cbChannel")->currentText(), "2.437 GHz - CH 6");
  EXPECT_TRUE(em<QComboBox>(form, "cbChannel")->isEnabled());
  EXPECT_EQ(em<QComboBox>(form, "cbSecurity")->currentText(), "WPA2");
  EXPECT_EQ(em<QLineEdit>(form, "EditSSID")->text(), "Loja");
  EXPECT_EQ(em<QLineEdit>(form, "edPass")->text(), "segredo12");

  // A new address for one board: each board gets its own row's request, then the list is rebuilt.
  em<QLineEdit>(form, "edIP4")->setText("17");
  emit em<QLineEdit>(form, "edIP4")->editingFinished();
  EXPECT_EQ(celula(grid, linha, 4), "1");
  em<QPushButton>(form, "btnAtualizarRede")->click();
  EXPECT_EQ(loja->state().ip, (std::array<uint8_t, 4>{127, 0, 0, 17}));
  EXPECT_EQ(outra->state().ip, (std::array<uint8_t, 4>{127, 0, 0, 8}));
  EXPECT_EQ(outra->state().setRequests, 1);
  ASSERT_EQ(grid->rowCount(), 2);
  const QString enderecos = celula(grid, 0, 1) + " " + celula(grid, 1, 1);
  EXPECT_TRUE(enderecos.contains("127.0.0.17")) << enderecos.toStdString();

  // Access Point: channel 1 and locked; the USB command carries channel 0.
  grid->setCurrentCell(celula(grid, 0, 1) == "127.0.0.17" ? 0 : 1, 1);
  em<QComboBox>(form, "cbAccessMode")->setCurrentIndex(0);
  EXPECT_FALSE(em<QComboBox>(form, "cbChannel")->isEnabled());
  EXPECT_EQ(em<QComboBox>(form, "cbChannel")->currentIndex(), 0);
  em<QLineEdit>(form, "EditSSID")->setText("Rede");
  em<QLineEdit>(form, "edPass")->setText("12345678");
  fake.reset();
  fake.script("FoundSerialVirtual", 1, "COM7\r\n");
  dialogs.shown.clear();
  em<QPushButton>(form, "rbUpdateUsb")->click();
  const std::string log = fake.log();
  EXPECT_NE(log.find("IniciaPorta(COM7)\n"), std::string::npos) << log;
  // 8 + 4 + 8 = 20 bytes: mode 0, security WPA2, channel 0, lengths 4 and 8.
  EXPECT_NE(log.find("ComandoTX(1D F9 57 00 04 00 04 08 52 65 64 65 31 32 33 34 35 36 37 38)\n"),
            std::string::npos)
      << log;
  EXPECT_TRUE(dialogs.shown.empty());

  em<QPushButton>(form, "btnOk")->click();
  EXPECT_EQ(w<QLineEdit>("EdtIPConf4")->text(), "17");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
