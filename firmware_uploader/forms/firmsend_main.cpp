#include <QApplication>
#include <QIcon>

#include "Main.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Atualizador KL500");
  QApplication::setWindowIcon(QIcon(":/firmsend/led_green.png"));
  TfmMain fmMain(default_services());
  fmMain.show();
  return QApplication::exec();
}
