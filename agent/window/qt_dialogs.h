// The window's message boxes and the certificate selection dialog, in Qt.
#pragma once

#include <QPointer>
#include <QWidget>

#include "certificate_panel.h"
#include "update_check.h"

namespace tavrino::window {

// A modal box with the application title, the text and an OK button.
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* parent = nullptr) : parent_(parent) {}
  void set_parent(QWidget* parent) { parent_ = parent; }
  void message(const std::string& text) override;

 private:
  QPointer<QWidget> parent_;
};

// Lists the certificates (subject, serial number, expiry, issuer); OK or a double click chooses.
class CertificateSelectionDialog : public CertificateChooser {
 public:
  explicit CertificateSelectionDialog(QWidget* parent = nullptr) : parent_(parent) {}
  void set_parent(QWidget* parent) { parent_ = parent; }
  std::optional<std::size_t> choose(const std::vector<CertificateEntry>& entries) override;

 private:
  QPointer<QWidget> parent_;
};

}  // namespace tavrino::window
