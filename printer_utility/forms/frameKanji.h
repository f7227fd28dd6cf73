// TfrmKanji: the frame of Kanji settings (tab "Kanji"). Its controls and commands come with their
// own change; the main window already places it and switches to it.
#pragma once

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmKanji;
}
QT_END_NAMESPACE

class TfrmKanji : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmKanji(QWidget* parent = nullptr);
  ~TfrmKanji() override;

 private:
  std::unique_ptr<Ui::TfrmKanji> ui;
};
