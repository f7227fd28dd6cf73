#include "uMainForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <chrono>
#include <future>
#include <stdexcept>

#include "main_form_texts.h"
#include "ui_uMainForm.h"

namespace tavrino::window {
namespace {

// The private message the window posts to itself when shown (WM_USER + 0x400).
const QEvent::Type kHideAtStart = static_cast<QEvent::Type>(QEvent::User + 0x400);

QString screen_text(const std::string& utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TMainForm::TMainForm(MainFormServices services, QWidget* parent)
    : QWidget(parent),
      ui(std::make_unique<Ui::TMainForm>()),
      services_(std::move(services)),
      closing_(std::make_shared<std::atomic<bool>>(false)) {
  ui->setupUi(this);
  setWindowTitle(screen_text(texts::kTitle));
  setWindowIcon(QIcon(":/agent/icon.png"));
  ui->Panel1->setText(screen_text(status_caption(8081)));
  ui->mResponse->setMaximumBlockCount(kLogLines);
  // Placed at the centre of the screen, not where the window system happens to put it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect placed = geometry();
    placed.moveCenter(screen->availableGeometry().center());
    move(placed.topLeft());
  }
  connect(ui->salvar, &QPushButton::clicked, this, &TMainForm::salvarClick);
  connect(ui->carrega_certificados, &QPushButton::clicked, this,
          &TMainForm::carrega_certificadosClick);
  build_tray();
  FormCreate();
}

TMainForm::~TMainForm() { begin_shutdown(); }

void TMainForm::build_tray() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  auto add = [this](const char* name, const QString& caption, void (TMainForm::*handler)()) {
    QAction* action = PopupMenu1->addAction(caption);
    action->setObjectName(name);
    if (handler) connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add("Mostrar1", QString::fromUtf8("Mostrar Gerenciador"), &TMainForm::Mostrar1Click);
  add("Esconder1", QString::fromUtf8("Esconder Gerenciador"), &TMainForm::Esconder1Click);
  add("VisitarTavrinocombr1", screen_text(visit_caption(services_.update_paths.server)),
      &TMainForm::VisitarTavrinocombr1Click);
  add("VerificarAtualizaes1", QString::fromUtf8("Verificar Atualizações"),
      &TMainForm::VerificarAtualizaes1Click);
  add("LogdeAtualizao1", QString::fromUtf8("Log de Atualização"), &TMainForm::LogdeAtualizao1Click);
  PopupMenu1->addSeparator()->setObjectName("N1");
  add("", QString(), nullptr);  // the empty item: does nothing
  add("SobreoGerenciador1", QString::fromUtf8("Sobre o Gerenciador"),
      &TMainForm::SobreoGerenciador1Click);
  add("Finalizatr1", QString::fromUtf8("Finalizar Gerenciador"), &TMainForm::Finalizatr1Click);

  TrayIcon1 = new QSystemTrayIcon(QIcon(":/agent/icon.png"), this);
  TrayIcon1->setObjectName("TrayIcon1");
  TrayIcon1->setToolTip(screen_text(texts::kTitle));
  TrayIcon1->setContextMenu(PopupMenu1);
}

void TMainForm::FormCreate() {
  FInitialization = false;
  if (services_.activate_server) {
    try {
      ui->Panel1->setText(screen_text(status_caption(services_.activate_server(*this))));
    } catch (const std::exception& e) {
      append_log(screen_text(e.what()));
      services_.boxes->message(e.what());
    }
  }
  // Start-up load of the certificate settings.
  if (services_.certificate_file) try {
      const CertificateFields fields = services_.certificate_file->load();
      ui->numero_serie->setText(screen_text(fields.serial));
      ui->vencimento_certificado->setText(screen_text(fields.expiry));
      ui->senha_certificado->setText(screen_text(fields.password));
    } catch (const std::exception& e) {
      services_.boxes->message(e.what());
    }
  if (!services_.tray_available) append_log(screen_text(texts::kNoTray));
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TMainForm::FormShow() {
  if (services_.tray_available) TrayIcon1->setVisible(true);
  QCoreApplication::postEvent(this, new QEvent(kHideAtStart));
}

void TMainForm::customEvent(QEvent* event) {
  if (event->type() != kHideAtStart) return QWidget::customEvent(event);
  if (FInitialization) return;
  FInitialization = true;
  // Without a tray the window is the only way to reach the agent: it stays.
  if (services_.tray_available) hide();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // The close button ends the agent, as "Finalizar Gerenciador" does.
  event->accept();
  Finalizatr1Click();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Panel1 and ConfigCertificado follow the width, the logo the right edge, the memo the rest.
  const int w = width();
  ui->Panel1->setGeometry(0, 0, w, 41);
  ui->ConfigCertificado->setGeometry(0, 39, w, 128);
  ui->Image1->move(w - 14 - ui->Image1->width(), ui->Image1->y());
  ui->mResponse->setGeometry(0, 167, w, std::max(0, height() - 167));
}

void TMainForm::append_log(const QString& line) { ui->mResponse->appendPlainText(line); }

std::function<void(const std::vector<std::string>&)> TMainForm::log_sink() {
  QPointer<TMainForm> self(this);
  auto closing = closing_;
  return [self, closing](const std::vector<std::string>& lines) {
    if (*closing) return;
    QStringList text;
    for (const auto& l : lines) text << QString::fromUtf8(l);
    // Queued: the serving thread never waits for the window, which may be busy in a download.
    QMetaObject::invokeMethod(
        qApp,
        [self, text] {
          if (!self) return;
          for (const auto& l : text) self->append_log(l);
        },
        Qt::QueuedConnection);
  };
}

std::function<std::string()> TMainForm::serial_reader() {
  QPointer<TMainForm> self(this);
  auto closing = closing_;
  return [self, closing]() -> std::string {
    auto value = std::make_shared<std::promise<std::string>>();
    auto result = value->get_future();
    if (*closing) throw std::runtime_error("O Gerenciador está sendo finalizado.");
    QMetaObject::invokeMethod(
        qApp,
        [self, value] {
          value->set_value(self ? self->ui->numero_serie->text().toStdString() : std::string());
        },
        Qt::QueuedConnection);
    while (result.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      if (*closing) throw std::runtime_error("O Gerenciador está sendo finalizado.");
    }
    return result.get();
  };
}

void TMainForm::begin_shutdown() { *closing_ = true; }

void TMainForm::Mostrar1Click() {
  show();
  raise();
  activateWindow();
}

void TMainForm::Esconder1Click() { hide(); }

void TMainForm::VisitarTavrinocombr1Click() {
  services_.launcher->open_address(services_.update_paths.server + "/");
}

void TMainForm::LogdeAtualizao1Click() {
  services_.launcher->open_address(services_.update_paths.server + "/site/log.php");
}

void TMainForm::SobreoGerenciador1Click() { services_.boxes->message(services_.about); }

void TMainForm::Finalizatr1Click() {
  begin_shutdown();
  if (TrayIcon1) TrayIcon1->hide();
  if (services_.quit) services_.quit();
}

void TMainForm::VerificarAtualizaes1Click() {
  const auto result =
      run_update_check(services_.update_paths, *services_.update_services, *services_.boxes);
  if (result == UpdateCheckResult::updater_started) Finalizatr1Click();
}

void TMainForm::salvarClick() {
  if (!services_.certificate_file) return;
  const CertificateFields fields{ui->numero_serie->text().toStdString(),
                                 ui->vencimento_certificado->text().toStdString(),
                                 ui->senha_certificado->text().toStdString()};
  save_certificate_settings(fields, *services_.certificate_file, *services_.boxes);
}

void TMainForm::carrega_certificadosClick() {
  if (!services_.certificates) return;
  const auto chosen =
      choose_certificate(*services_.certificates, *services_.chooser, *services_.boxes);
  if (!chosen) return;  // cancelled: the fields stay as they were
  ui->numero_serie->setText(screen_text(chosen->serial));
  ui->vencimento_certificado->setText(screen_text(chosen->expiry_text));
}

}  // namespace tavrino::window
