#include "frameCodigoBarra.h"

#include "codigo_barras.h"
#include "modelos.h"
#include "ui_frameCodigoBarra.h"

using namespace printer_utility;

TfrmCodigoBarras::TfrmCodigoBarras(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmCodigoBarras>()) {
  ui->setupUi(this);
  definirNomes(todosCodigosBarras());
}

TfrmCodigoBarras::~TfrmCodigoBarras() = default;

void TfrmCodigoBarras::iniciar(const AmbienteFrames& ambiente) {
  ambiente_ = ambiente;
  // Only the user's choice fills the sample; refills and restores leave the data alone.
  connect(ui->cmbTipoBarra, &QComboBox::activated, this, &TfrmCodigoBarras::tipoAlterado);
  connect(ui->btoImprimirBarra, &QPushButton::clicked, this, [this] {
    ambiente_.cursorEspera(true);
    imprimir();
    ambiente_.cursorEspera(false);
  });
}

void TfrmCodigoBarras::definirNomes(const std::vector<std::string>& nomes) {
  ui->cmbTipoBarra->clear();
  for (const auto& n : nomes) ui->cmbTipoBarra->addItem(qs(n));
  ui->cmbTipoBarra->setCurrentIndex(-1);
}

void TfrmCodigoBarras::tipoAlterado(int indice) {
  ui->edtCodigo->setText(qs(amostraCodigoBarras(indice, ambiente_.contexto().tk)));
  ui->grbConfigQRCode->setVisible(ehQrCode(indice));
  ui->grbConfig->setVisible(!ehQrCode(indice));
}

void TfrmCodigoBarras::imprimir() {
  OpcoesCodigoBarras o;
  o.indice = ui->cmbTipoBarra->currentIndex();
  o.dados = u8(ui->edtCodigo->text());
  o.largura = ui->rdbLarguraFino->isChecked() ? 0 : ui->rdbLarguraMedio->isChecked() ? 1 : 2;
  o.posicao = ui->rdbPosicaoTopo->isChecked()        ? 1
              : ui->rdbPosicaoFundo->isChecked()     ? 2
              : ui->rdbPosicaoTopoFundo->isChecked() ? 3
                                                     : 0;
  o.fonte = ui->rdbFonteNormal->isChecked() ? 0 : 1;
  o.nivelErro = ui->rdbLevelL->isChecked()   ? 0
                : ui->rdbLevelM->isChecked() ? 1
                : ui->rdbLevelQ->isChecked() ? 2
                                             : 3;
  o.codificacao = ui->rdbNumeric->isChecked()  ? 0
                  : ui->rdbAlpha->isChecked()  ? 1
                  : ui->rdbBinary->isChecked() ? 2
                                               : 3;
  o.tamanhoModulo = ui->speModuleSize->value();
  o.versao = ui->speQRCodeVersion->value();
  imprimirCodigoBarras(ambiente_.contexto(), o);
}

void TfrmCodigoBarras::gravar(ValoresFrame& v) const {
  v["BarrasTipoCodigo"] = SettingValue::Integer(ui->cmbTipoBarra->currentIndex());
  v["BarrasCodigo"] = SettingValue::Text(u8(ui->edtCodigo->text()));
  v["BarrasLargura"] = SettingValue::Integer(ui->rdbLarguraFino->isChecked()    ? 0
                                             : ui->rdbLarguraMedio->isChecked() ? 1
                                                                                : 2);
  v["BarrasPosicao"] = SettingValue::Integer(ui->rdbPosicaoTopo->isChecked()        ? 0
                                             : ui->rdbPosicaoFundo->isChecked()     ? 1
                                             : ui->rdbPosicaoTopoFundo->isChecked() ? 2
                                                                                    : 3);
  v["BarrasFonte"] = SettingValue::Integer(ui->rdbFonteNormal->isChecked() ? 0 : 1);
}

void TfrmCodigoBarras::restaurar(SettingsStore& store) {
  if (auto v = store.lerValor("BarrasTipoCodigo"))
    if (v->asInt() >= -1 && v->asInt() < ui->cmbTipoBarra->count())
      ui->cmbTipoBarra->setCurrentIndex(v->asInt());
  if (auto v = store.lerValor("BarrasCodigo")) ui->edtCodigo->setText(qs(v->asText()));
  if (auto v = store.lerValor("BarrasLargura")) {
    QRadioButton* radios[] = {ui->rdbLarguraFino, ui->rdbLarguraMedio, ui->rdbLarguraGrosso};
    if (v->asInt() >= 0 && v->asInt() < 3) radios[v->asInt()]->setChecked(true);
  }
  if (auto v = store.lerValor("BarrasPosicao")) {
    QRadioButton* radios[] = {ui->rdbPosicaoTopo, ui->rdbPosicaoFundo, ui->rdbPosicaoTopoFundo,
                              ui->rdbPosicaoSem};
    if (v->asInt() >= 0 && v->asInt() < 4) radios[v->asInt()]->setChecked(true);
  }
  if (auto v = store.lerValor("BarrasFonte"))
    (v->asInt() != 0 ? ui->rdbFonteCondensado : ui->rdbFonteNormal)->setChecked(true);
}

void TfrmCodigoBarras::traduzir() {
  ui->lblTitulo->setText(tk("Barcode"));
  ui->lblTipoBarra->setText(tk("Barcode type"));
  ui->lblCodigo->setText(tk("Code"));
  ui->btoImprimirBarra->setText(tk("Print"));
  ui->grbConfig->setTitle(tk("Settings"));
  ui->grbLargura->setTitle(tk("Width"));
  ui->rdbLarguraFino->setText(tk("Thin"));
  ui->rdbLarguraMedio->setText(tk("Medium"));
  ui->rdbLarguraGrosso->setText(tk("Thick"));
  ui->grbPosicao->setTitle(tk("Character position"));
  ui->rdbPosicaoTopo->setText(tk("Above the barcode"));
  ui->rdbPosicaoFundo->setText(tk("Below the barcode"));
  ui->rdbPosicaoTopoFundo->setText(tk("Above and below the code"));
  ui->rdbPosicaoSem->setText(tk("Do not show characters"));
  ui->grbFonte->setTitle(tk("Font"));
  ui->rdbFonteNormal->setText(tk("Normal"));
  ui->rdbFonteCondensado->setText(tk("Condensed"));
  ui->grbConfigQRCode->setTitle(tk("Settings"));
  ui->grbArmazenamento->setTitle(tk("Storage type"));
  ui->rdbNumeric->setText(tk("Numeric"));
  ui->rdbAlpha->setText(tk("Alphanumeric"));
  ui->rdbBinary->setText(tk("Binary"));
  ui->rdbKanji->setText(tk("Kanji"));
  ui->grbCorrecao->setTitle(tk("Error correction capacity"));
  ui->rdbLevelL->setText(tk("Level L 7%"));
  ui->rdbLevelM->setText(tk("Level M 15%"));
  ui->rdbLevelQ->setText(tk("Level Q 25%"));
  ui->rdbLevelH->setText(tk("Level H 30%"));
  ui->lblModuleSize->setText(tk("Cell size in pixels"));
  ui->lblVersao->setText(tk("Version"));
}
