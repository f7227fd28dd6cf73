#include "Main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>

#include "port_search.h"
#include "qt_dialogs.h"
#include "serial_link.h"
#include "tcp_link.h"
#include "ui_Main.h"

namespace {

const QColor kTitleColour(32, 112, 255);  // TColor 16740384

// The link after a port failed to open: nothing goes out, nothing comes back, so an update tried
// on it ends in "Tente novamente!" like any silent printer.
class ClosedLink final : public firmsend::Link {
 public:
  void purge() override {}
  bool write(std::span<const uint8_t>) override { return false; }
  firmsend::Bytes read() override { return {}; }
  bool is_tcp() const override { return false; }
};

const char kWarning[] =
    "Todos os dados da FLASH serão apagados!\r\n\n"
    "NÃO INTERROMPA O PROCESSO!\r\n\n"
    "É aconselhável fechar todos os aplicativos e não\r\n"
    "utilizar  o   computador  enquanto  a   atualização\r\n"
    "estiver ocorrendo.";

}  // namespace

// The pictures live in this static library; its resources must be registered by hand.
static void init_pictures() { Q_INIT_RESOURCE(images); }

FirmSendServices default_services() {
  return default_services(load_firmsend_settings(firmsend_settings_path()));
}

FirmSendServices default_services(const FirmSendSettings& settings) {
  FirmSendServices s;
  s.default_address = settings.default_address.toStdString();
  s.update.ready_limit = settings.ready_limit;
  s.find_ports = [] { return firmsend::find_usb_ports(); };
  s.open_serial = [](const std::string& port, int& error) -> std::unique_ptr<firmsend::Link> {
    return firmsend::SerialLink::open(port, error);
  };
  s.connect_tcp = [settings](const std::string& host, uint16_t port,
                             std::string& error) -> std::unique_ptr<firmsend::Link> {
    auto c = platform::tcp_connect(host, port, settings.connect_limit_ms, error);
    if (!c) return nullptr;
    return std::make_unique<firmsend::TcpLink>(std::move(c), settings.tcp_read_limit_ms);
  };
  s.sleeper = std::make_shared<firmsend::SystemSleeper>();
  s.image = &firmsend::built_in_image();
  s.quit = [] { QCoreApplication::exit(0); };
  return s;
}

TfmMain::TfmMain(FirmSendServices services, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfmMain>()), services_(std::move(services)) {
  init_pictures();
  ui->setupUi(this);
  if (!services_.dialogs) services_.dialogs = std::make_shared<QtDialogs>(this);
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(343, 441);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  ui->edAddress->setText(QString::fromStdString(services_.default_address));

  connect(ui->btConectar, &QPushButton::clicked, this, &TfmMain::btConectarClick);
  connect(ui->btEnviar, &QPushButton::clicked, this, &TfmMain::btEnviarClick);
  TimerNoImpr.setInterval(500);
  connect(&TimerNoImpr, &QTimer::timeout, this, &TfmMain::TimerNoImprTimer);

  ui->lbVersion->clear();
  const auto ports = services_.find_ports();
  for (const auto& p : ports) ui->cbPorta->addItem(QString::fromStdString(p));
  if (ports.empty()) {
    ui->cbPorta->setEnabled(false);
    ui->lbUSB->setEnabled(false);
  } else {
    ui->cbPorta->setCurrentIndex(0);
    cbPortaChange(0);
    for (QWidget* w :
         {static_cast<QWidget*>(ui->edAddress), static_cast<QWidget*>(ui->edPorta),
          static_cast<QWidget*>(ui->btConectar), static_cast<QWidget*>(ui->lbEthernet)}) {
      w->setEnabled(false);
    }
  }
  // Every choice of the user, the same port again included (that is how a printer switched on
  // late gets probed); the first selection the creation makes itself.
  connect(ui->cbPorta, &QComboBox::activated, this, &TfmMain::cbPortaChange);

  const auto& image = *services_.image;
  if (image.test_pattern) {
    // Never to be mistaken for a printer's firmware.
    ui->lbMain->setText("V.TESTE");
    ui->lbRelease->setText("IMAGEM DE TESTE - NÃO USAR");
  } else {
    ui->lbMain->setText("V." + QString::fromStdString(image.version));
  }
  TimerNoImpr.start();
  ui->StaticText1->setText(QString::fromUtf8(kWarning));
  repaint();
}

TfmMain::~TfmMain() {
  stop_probe();
  closeLink();
}

void TfmMain::showEvent(QShowEvent* e) {
  for (QLabel* l : {ui->lbMain, ui->lbRelease}) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, services_.image->test_pattern && l == ui->lbRelease
                                         ? QColor(Qt::red)
                                         : kTitleColour);
    l->setPalette(p);
  }
  QWidget::showEvent(e);
}

void TfmMain::closeEvent(QCloseEvent* e) {
  // Once the printer is in update mode, closing would leave it with half an image.
  if (busy_) {
    e->ignore();
    return;
  }
  QWidget::closeEvent(e);
}

void TfmMain::error_box(const QString& text) {
  services_.dialogs->show("Erro", text.toStdString(), firmsend::Dialogs::Icon::Error);
}

void TfmMain::closeLink() {
  link_.reset();
  tcp_ = false;
}

void TfmMain::cbPortaChange(int index) {
  if (index < 0) return;
  stop_probe();
  closeLink();
  const std::string name = ui->cbPorta->itemText(index).toStdString();
  int error = 0;
  link_ = services_.open_serial(name, error);
  if (!link_) {
    error_box("Erro ao abrir porta " + QString::fromStdString(name) + ".");
    return;
  }
  startProbe();
}

void TfmMain::btConectarClick() {
  bool ok = false;
  const QString text = ui->edPorta->text();
  const uint port = text.trimmed().toUInt(&ok);
  if (!ok || port == 0 || port > 65535) {
    error_box("'" + text + "' não é um valor inteiro válido.");
    return;
  }
  stop_probe();
  closeLink();
  std::string error;
  link_ = services_.connect_tcp(ui->edAddress->text().trimmed().toStdString(),
                                static_cast<uint16_t>(port), error);
  if (!link_) {
    error_box("Erro de Conexão\nImpressora não encontrada!");
    return;
  }
  ui->btConectar->setEnabled(false);
  ClientSocket1Connect();
}

void TfmMain::ClientSocket1Connect() {
  tcp_ = true;
  startProbe();
}

void TfmMain::startProbe() {
  stop_probe();
  const unsigned generation = ++probe_generation_;
  probe_ = std::make_unique<ThreadTestaImpr>(*link_, services_.sleeper, found_);
  // Results of a probe that has since been replaced are dropped.
  connect(
      probe_.get(), &ThreadTestaImpr::printerFound, this,
      [this, generation](const QString& version, const QByteArray& identification) {
        if (generation == probe_generation_) onPrinterFound(version, identification);
      },
      Qt::QueuedConnection);
  connect(
      probe_.get(), &ThreadTestaImpr::printerMissing, this,
      [this, generation] {
        if (generation == probe_generation_) onPrinterMissing();
      },
      Qt::QueuedConnection);
  probe_->start();
}

void TfmMain::onPrinterFound(const QString& version, const QByteArray& identification) {
  printer_.version = version.toLatin1().toStdString();
  std::copy_n(identification.begin(),
              std::min<size_t>(identification.size(), printer_.identification.size()),
              printer_.identification.begin());
  ui->lbVersion->setText(version);
  ui->btEnviar->setEnabled(!busy_);
}

void TfmMain::onPrinterMissing() {
  TimerNoImpr.start();
  ui->lbVersion->clear();
  ui->btEnviar->setEnabled(false);
}

void TfmMain::TimerNoImprTimer() {
  if (found_) {
    ui->Led->setPixmap(ui->LedVerde->pixmap());
    ui->Led->setVisible(true);
    TimerNoImpr.stop();
  } else {
    ui->Led->setVisible(!ui->Led->isVisible());
  }
}

void TfmMain::btEnviarClick() {
  if (busy_) return;
  ClosedLink closed;
  firmsend::run_update(link_ ? *link_ : closed, *services_.sleeper, *services_.dialogs, *this,
                       printer_, *services_.image, services_.update);
}

void TfmMain::stop_probe() {
  if (!probe_) return;
  ++probe_generation_;
  probe_->stop();
  probe_.reset();
}

void TfmMain::enter_busy() {
  busy_ = true;
  // No close button while the printer is in update mode.
  setWindowFlags(windowFlags() & ~(Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint));
  show();
  ui->btEnviar->setEnabled(false);
  ui->lbAguarde->setVisible(true);
  repaint();
}

void TfmMain::show_progress(size_t maximum) {
  ui->lbAguarde->setVisible(false);
  ui->ProgressBar->setRange(0, static_cast<int>(maximum));
  ui->ProgressBar->setValue(0);
  ui->ProgressBar->setVisible(true);
  repaint();
}

void TfmMain::set_progress(size_t index) {
  ui->ProgressBar->setValue(static_cast<int>(index));
  ui->ProgressBar->repaint();
  // Let the bar repaint; input stays out so nothing can start while the transfer runs.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfmMain::hide_progress() { ui->ProgressBar->setVisible(false); }

void TfmMain::quit() {
  busy_ = false;
  if (services_.quit) services_.quit();
}
