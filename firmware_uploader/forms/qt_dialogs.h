// The update flow's questions and messages as modal message boxes.
#pragma once

#include <QWidget>

#include "update_flow.h"

class QtDialogs final : public firmsend::Dialogs {
 public:
  explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  bool ask(const std::string& title, const std::string& text, Icon icon, bool default_no) override;
  void show(const std::string& title, const std::string& text, Icon icon) override;

 private:
  QWidget* parent_;
};
