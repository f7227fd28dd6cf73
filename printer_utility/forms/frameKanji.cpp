#include "frameKanji.h"

#include <QRegularExpressionValidator>

#include "impressao.h"
#include "ui_frameKanji.h"

using namespace printer_utility;

TfrmKanji::TfrmKanji(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TfrmKanji>()) {
  ui->setupUi(this);
}

TfrmKanji::~TfrmKanji() = default;

void TfrmKanji::iniciar(const AmbienteFrames& ambiente) {
  ambiente_ = ambiente;
  connect(ui->btoSetKanji, &QPushButton::clicked, this,
          [this] { aplicarModoKanji(ambiente_.contexto(), ui->rbdSeKanjiAtivar->isChecked()); });
  connect(ui->btoCharCodeSystem, &QPushButton::clicked, this,
          [this] { aplicarSistemaKanji(ambiente_.contexto(), ui->rbdJISGB2312->isChecked()); });
  connect(ui->btoCharSpacing, &QPushButton::clicked, this, [this] {
    aplicarEspacamento(ambiente_.contexto(), u8(ui->EditCharSpacingLeft->text()),
                       u8(ui->EditCharSpacingRight->text()));
  });
  connect(ui->btoImprimirUnicodeCharSet, &QPushButton::clicked, this, [this] {
    if (!imprimirConjuntoUnicode(ambiente_.contexto(), u8(ui->EditRangeUnicodeCharSet->text())))
      ui->btoImprimirUnicodeCharSet->setEnabled(false);
  });
  connect(ui->btoImprimirUnicodeSupportedCharSet, &QPushButton::clicked, this,
          [this] { imprimirConjuntosSuportados(ambiente_.contexto()); });
  connect(ui->btoCodeSystem, &QPushButton::clicked, this, [this] {
    aplicarSistemaCodigo(ambiente_.contexto(), std::max(0, ui->cbCharCodeSystem->currentIndex()));
  });
  for (QLineEdit* e :
       {ui->EditCharSpacingLeft, ui->EditCharSpacingRight, ui->EditRangeUnicodeCharSet})
    connect(e, &QLineEdit::textChanged, this,
            [this] { ui->btoImprimirUnicodeCharSet->setEnabled(true); });
  // The range is typed in upper case.
  connect(ui->EditRangeUnicodeCharSet, &QLineEdit::textEdited, this, [this](const QString& t) {
    if (t != t.toUpper()) {
      const int pos = ui->EditRangeUnicodeCharSet->cursorPosition();
      ui->EditRangeUnicodeCharSet->setText(t.toUpper());
      ui->EditRangeUnicodeCharSet->setCursorPosition(pos);
    }
  });
  ui->cbCharCodeSystem->setCurrentIndex(0);
}

void TfrmKanji::aoAbrir() {
  ui->btoSetKanji->setEnabled(!ambiente_.ligacao->consultarCommandSet());
}

void TfrmKanji::gravar(ValoresFrame& v) const {
  v["CharSpacingLeft"] = SettingValue::Text(u8(ui->EditCharSpacingLeft->text()));
  v["CharSpacingRight"] = SettingValue::Text(u8(ui->EditCharSpacingRight->text()));
  v["RangeUnicodeCharSet"] = SettingValue::Text(u8(ui->EditRangeUnicodeCharSet->text()));
  v["KanjiChars"] = SettingValue::Integer(ui->rbdSeKanjiAtivar->isChecked() ? 0 : 1);
  v["CharCodeSystemKanji"] = SettingValue::Integer(ui->rbdJISGB2312->isChecked() ? 0 : 1);
  v["CharCodeSystem"] = SettingValue::Integer(ui->cbCharCodeSystem->currentIndex());
}

void TfrmKanji::restaurar(SettingsStore& store) {
  if (auto v = store.lerValor("CharSpacingLeft")) ui->EditCharSpacingLeft->setText(qs(v->asText()));
  if (auto v = store.lerValor("CharSpacingRight"))
    ui->EditCharSpacingRight->setText(qs(v->asText()));
  if (auto v = store.lerValor("RangeUnicodeCharSet"))
    ui->EditRangeUnicodeCharSet->setText(qs(v->asText()));
  if (auto v = store.lerValor("KanjiChars")) {
    if (v->asInt() == 0) ui->rbdSeKanjiAtivar->setChecked(true);
    if (v->asInt() == 1) ui->rbdSetKanjiDesativar->setChecked(true);
  }
  if (auto v = store.lerValor("CharCodeSystemKanji")) {
    if (v->asInt() == 0) ui->rbdJISGB2312->setChecked(true);
    if (v->asInt() == 1) ui->rbdSHIFTJISEUCCN->setChecked(true);
  }
  if (auto v = store.lerValor("CharCodeSystem"))
    if (v->asInt() >= 0 && v->asInt() < ui->cbCharCodeSystem->count())
      ui->cbCharCodeSystem->setCurrentIndex(v->asInt());
}

void TfrmKanji::traduzir() {
  ui->grbKanjiMode->setTitle(tk("Kanji mode"));
  ui->rbdSeKanjiAtivar->setText(tk("Enable"));
  ui->rbdSetKanjiDesativar->setText(tk("Disable"));
  ui->btoSetKanji->setText(tk("Apply"));
  ui->grbCodeSystem->setTitle(tk("Kanji code system"));
  ui->btoCharCodeSystem->setText(tk("Apply"));
  ui->lblNota->setText(tk("Whether Japanese or Simplified Chinese is configured"));
  ui->grbCharSpacing->setTitle(tk("Character spacing"));
  ui->lblLeft->setText(tk("Left"));
  ui->lblRight->setText(tk("Right"));
  ui->btoCharSpacing->setText(tk("Apply"));
  ui->grbUnicode->setTitle(tk("Unicode character set"));
  ui->btoImprimirUnicodeCharSet->setText(tk("Print"));
  ui->grbSupported->setTitle(tk("Supported Unicode character sets"));
  ui->btoImprimirUnicodeSupportedCharSet->setText(tk("Print"));
  ui->grbCharCodeSystem->setTitle(tk("Character code system"));
  ui->btoCodeSystem->setText(tk("Apply"));
}
