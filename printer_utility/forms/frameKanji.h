// TfrmKanji: the Kanji frame (tab "Kanji"): Kanji mode, code system, character spacing, the
// Unicode character sets and the character code system.
#pragma once

#include <QWidget>
#include <memory>

#include "ambiente.h"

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

  void iniciar(const AmbienteFrames& ambiente);
  // The tab was opened: the Kanji-mode apply only outside ESC/Vort.
  void aoAbrir();

  // Every caption of the frame in the current language.
  void traduzir();
  void gravar(ValoresFrame& v) const;
  void restaurar(printer_utility::SettingsStore& store);
  Ui::TfrmKanji* controles() const { return ui.get(); }

 private:
  QString tk(const std::string& key) const { return ambiente_.tk(key); }
  std::unique_ptr<Ui::TfrmKanji> ui;
  AmbienteFrames ambiente_;
};
