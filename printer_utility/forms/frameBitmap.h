// TfrmBitmapLogo: the frame of pictures and logos (tab "Bitmap & Logo"). Its controls and commands
// come with their own change; the main window already places it and switches to it.
#pragma once

#include <QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
namespace Ui {
class TfrmBitmapLogo;
}
QT_END_NAMESPACE

class TfrmBitmapLogo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmBitmapLogo(QWidget* parent = nullptr);
  ~TfrmBitmapLogo() override;

 private:
  std::unique_ptr<Ui::TfrmBitmapLogo> ui;
};
