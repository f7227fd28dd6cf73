#include "qt_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include "servicos.h"

namespace printer_utility {

namespace {

QWidget* dono() { return QApplication::activeWindow(); }

}  // namespace

int QtDialogs::mostrarMensagem(const std::string& text, MessageType type, int buttons) {
  QMessageBox box(dono());
  box.setText(QString::fromStdString(text));
  switch (type) {
    case MessageType::Warning:
      box.setIcon(QMessageBox::Warning);
      box.setWindowTitle(QString::fromStdString(tk("Warning")));
      break;
    case MessageType::Error:
      box.setIcon(QMessageBox::Critical);
      box.setWindowTitle(QString::fromStdString(tk("Error")));
      break;
    case MessageType::Information:
      box.setIcon(QMessageBox::Information);
      box.setWindowTitle(QString::fromStdString(tk("Information")));
      break;
    case MessageType::Confirmation:
      box.setIcon(QMessageBox::Question);
      box.setWindowTitle(QString::fromStdString(tk("Confirmation")));
      break;
  }
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(11);
  box.setFont(font);

  struct Botao {
    int flag;
    QMessageBox::StandardButton standard;
    std::string caption;  // empty: the platform's caption
  };
  const Botao botoes[] = {
      {kButtonOk, QMessageBox::Ok, {}},
      {kButtonYes, QMessageBox::Yes, buttons & kButtonYes ? tk("&Yes") : ""},
      {kButtonNo, QMessageBox::No, buttons & kButtonNo ? tk("&No") : ""},
      {kButtonCancel, QMessageBox::Cancel, buttons & kButtonCancel ? tk("&Cancel") : ""},
      {kButtonAbort, QMessageBox::Abort, buttons & kButtonAbort ? tk("&&Abort") : ""},
      {kButtonRetry, QMessageBox::Retry, buttons & kButtonRetry ? tk("&Repeat") : ""},
      {kButtonIgnore, QMessageBox::Ignore, buttons & kButtonIgnore ? tk("&Ignore") : ""},
      {kButtonAll, QMessageBox::YesToAll, buttons & kButtonAll ? tk("A&ll") : ""},
      {kButtonHelp, QMessageBox::Help, buttons & kButtonHelp ? tk("&Help") : ""},
  };
  QMessageBox::StandardButtons standard;
  for (const auto& b : botoes)
    if (buttons & b.flag) standard |= b.standard;
  box.setStandardButtons(standard);
  for (const auto& b : botoes)
    if ((buttons & b.flag) && !b.caption.empty())
      box.button(b.standard)->setText(QString::fromStdString(b.caption));
  const int pressed = box.exec();
  for (const auto& b : botoes)
    if (pressed == b.standard) return b.flag;
  return 0;
}

void QtDialogs::errorBox(const std::string& text) {
  QMessageBox::critical(dono(), QStringLiteral("Error"), QString::fromStdString(text));
}

void QtDialogs::plainMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(kTituloAplicacao),
                  QString::fromStdString(text), QMessageBox::Ok, dono());
  box.exec();
}

}  // namespace printer_utility
