// TfrmInfo: the frame of printer status page (tab "Status"). Its controls and commands come with
// their own change; the main window already places it and switches to it.
#pragma once

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmInfo;
}
QT_END_NAMESPACE

class TfrmInfo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmInfo(QWidget* parent = nullptr);
  ~TfrmInfo() override;

 private:
  std::unique_ptr<Ui::TfrmInfo> ui;
};
