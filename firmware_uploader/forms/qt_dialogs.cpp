#include "qt_dialogs.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon to_qt(firmsend::Dialogs::Icon icon) {
  switch (icon) {
    case firmsend::Dialogs::Icon::Information:
      return QMessageBox::Information;
    case firmsend::Dialogs::Icon::Question:
      return QMessageBox::Question;
    case firmsend::Dialogs::Icon::Error:
      return QMessageBox::Critical;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

bool QtDialogs::ask(const std::string& title, const std::string& text, Icon icon, bool default_no) {
  QMessageBox box(to_qt(icon), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, parent_);
  box.setDefaultButton(default_no ? QMessageBox::No : QMessageBox::Yes);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Yes;
}

void QtDialogs::show(const std::string& title, const std::string& text, Icon icon) {
  QMessageBox box(to_qt(icon), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}
