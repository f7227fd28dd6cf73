#include "frameImpressao.h"

#include "impressao.h"
#include "ui_frameImpressao.h"

using namespace printer_utility;

TfrmImpressao::TfrmImpressao(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmImpressao>()) {
  ui->setupUi(this);
}

TfrmImpressao::~TfrmImpressao() = default;

void TfrmImpressao::iniciar(const AmbienteFrames& ambiente) {
  ambiente_ = ambiente;
  connect(ui->memTexto, &QPlainTextEdit::textChanged, this, &TfrmImpressao::atualizarBotaoImprimir);
  connect(ui->cbPrintFile, &QCheckBox::clicked, this, &TfrmImpressao::atualizarBotaoImprimir);
  connect(ui->btTextFile, &QPushButton::clicked, this, &TfrmImpressao::escolherArquivo);
  connect(ui->btoImprimirTexto, &QPushButton::clicked, this, &TfrmImpressao::imprimir);
  connect(ui->chkFormatado, &QCheckBox::clicked, this, &TfrmImpressao::chkFormatadoClick);
  auto comCursor = [this](void (TfrmImpressao::*acao)()) {
    return [this, acao] {
      ambiente_.cursorEspera(true);
      (this->*acao)();
      ambiente_.cursorEspera(false);
    };
  };
  connect(ui->btoCortaParcial, &QPushButton::clicked, this,
          comCursor(&TfrmImpressao::cortarParcial));
  connect(ui->btoCortaTotal, &QPushButton::clicked, this, comCursor(&TfrmImpressao::cortarTotal));
  connect(ui->btoFeed, &QPushButton::clicked, this, comCursor(&TfrmImpressao::avancar));
  atualizarBotaoImprimir();
}

void TfrmImpressao::aoAbrir() {
  ui->btoImprimirTexto->setEnabled(!ui->memTexto->toPlainText().isEmpty());
  if (ui->cbPrintFile->isChecked()) atualizarBotaoImprimir();
}

void TfrmImpressao::atualizarBotaoImprimir() {
  ui->btoImprimirTexto->setEnabled(podeImprimirTexto(ui->cbPrintFile->isChecked(),
                                                     u8(ui->ePrintFilename->text()),
                                                     u8(ui->memTexto->toPlainText())));
}

void TfrmImpressao::chkFormatadoClick() {
  // Whatever its tick, the size and style options become usable.
  for (QWidget* w : std::initializer_list<QWidget*>{
           ui->rdbImpressaoNormal, ui->rdbImpressaoElite, ui->rdbImpressaoCondensado,
           ui->chkFormatacaoNegrito, ui->chkFormatacaoItalico, ui->chkFormatacaoSublinhado,
           ui->chkFormatacaoExpandido, ui->grbTipoImpressao, ui->grbTipoFormatacao})
    w->setEnabled(true);
}

void TfrmImpressao::escolherArquivo() {
  const QString nome = ambiente_.escolherArquivo(QStringLiteral("(*.txt) (*.txt);;(*.*) (*)"));
  if (nome.isEmpty()) return;
  ui->ePrintFilename->setText(nome);
  ui->cbPrintFile->setChecked(true);
  atualizarBotaoImprimir();
}

void TfrmImpressao::imprimir() {
  OpcoesTexto o;
  o.normal = ui->rdbImpressaoNormal->isChecked();
  o.condensado = ui->rdbImpressaoCondensado->isChecked();
  o.negrito = ui->chkFormatacaoNegrito->isChecked();
  o.italico = ui->chkFormatacaoItalico->isChecked();
  o.sublinhado = ui->chkFormatacaoSublinhado->isChecked();
  o.larguraDupla = ui->chkLarguraDupla->isChecked();
  o.alturaDupla = ui->chkAlturaDupla->isChecked();
  o.quadruplo = ui->chkQuadrupleSize->isChecked();
  o.arquivo = ui->cbPrintFile->isChecked();
  o.nomeArquivo = u8(ui->ePrintFilename->text());
  o.linhas = linhasDoTexto(u8(ui->memTexto->toPlainText()));
  imprimirTexto(ambiente_.contexto(), o);
}

bool TfrmImpressao::paralela() const {
  return ambiente_.conexao().interface == Interface::Paralela;
}

void TfrmImpressao::cortarParcial() { cortar(ambiente_.contexto(), false, paralela()); }
void TfrmImpressao::cortarTotal() { cortar(ambiente_.contexto(), true, paralela()); }
void TfrmImpressao::avancar() { avancarPapel(ambiente_.contexto()); }

void TfrmImpressao::gravar(ValoresFrame& v) const {
  auto i = [](bool b) { return SettingValue::Integer(b ? 1 : 0); };
  v["ImpressaoFormatado"] = i(ui->chkFormatado->isChecked());
  v["ImpressaoMemo"] = SettingValue::Text(u8(ui->memTexto->toPlainText()));
  v["ImpressaoTipoFonte"] = SettingValue::Integer(ui->rdbImpressaoElite->isChecked()        ? 1
                                                  : ui->rdbImpressaoCondensado->isChecked() ? 2
                                                                                            : 0);
  v["ImpressaoNegrito"] = i(ui->chkFormatacaoNegrito->isChecked());
  v["ImpressaoItalico"] = i(ui->chkFormatacaoItalico->isChecked());
  v["ImpressaoSublinhado"] = i(ui->chkFormatacaoSublinhado->isChecked());
  v["ImpressaoExpandido"] = i(ui->chkFormatacaoExpandido->isChecked());
  v["PrintFile"] = i(ui->cbPrintFile->isChecked());
  v["PrintFilename"] = SettingValue::Text(u8(ui->ePrintFilename->text()));
  v["QuadrupleSize"] = i(ui->chkQuadrupleSize->isChecked());
  v["CheckKanji"] = i(ui->chkKanji->isChecked());
  v["CheckLarguraDupla"] = i(ui->chkLarguraDupla->isChecked());
  v["CheckAlturaDupla"] = i(ui->chkAlturaDupla->isChecked());
}

void TfrmImpressao::restaurar(SettingsStore& store) {
  auto inteiro = [&](const char* name) -> std::optional<int> {
    if (auto v = store.lerValor(name)) return v->asInt();
    return std::nullopt;
  };
  auto marcar = [&](const char* name, QAbstractButton* box) {
    if (auto v = inteiro(name)) box->setChecked(*v == 1);
  };
  if (auto v = inteiro("ImpressaoFormatado")) {
    ui->chkFormatado->setChecked(*v == 1);
    chkFormatadoClick();
  }
  if (auto v = inteiro("ImpressaoTipoFonte")) {
    if (*v == 0) ui->rdbImpressaoNormal->setChecked(true);
    if (*v == 1) ui->rdbImpressaoElite->setChecked(true);
    if (*v == 2) ui->rdbImpressaoCondensado->setChecked(true);
  }
  marcar("ImpressaoNegrito", ui->chkFormatacaoNegrito);
  marcar("ImpressaoItalico", ui->chkFormatacaoItalico);
  marcar("ImpressaoSublinhado", ui->chkFormatacaoSublinhado);
  marcar("ImpressaoExpandido", ui->chkFormatacaoExpandido);
  marcar("PrintFile", ui->cbPrintFile);
  if (auto v = store.lerValor("PrintFilename")) ui->ePrintFilename->setText(qs(v->asText()));
  marcar("QuadrupleSize", ui->chkQuadrupleSize);
  marcar("CheckKanji", ui->chkKanji);
  marcar("CheckLarguraDupla", ui->chkLarguraDupla);
  marcar("CheckAlturaDupla", ui->chkAlturaDupla);
  atualizarBotaoImprimir();
}

void TfrmImpressao::traduzir() {
  ui->lblTitulo->setText(tk("Text printing"));
  ui->grbTipoImpressao->setTitle(tk("Print type"));
  ui->rdbImpressaoNormal->setText(tk("Normal"));
  ui->rdbImpressaoElite->setText(tk("Elite"));
  ui->rdbImpressaoCondensado->setText(tk("Condensed"));
  ui->grbTipoFormatacao->setTitle(tk("Format type"));
  ui->chkFormatacaoNegrito->setText(tk("Bold"));
  ui->chkFormatacaoItalico->setText(tk("Italic"));
  ui->chkFormatacaoSublinhado->setText(tk("Underline"));
  ui->chkLarguraDupla->setText(tk("Double width"));
  ui->chkAlturaDupla->setText(tk("Double height"));
  ui->chkQuadrupleSize->setText(tk("Quadruple size"));
  ui->chkFormatacaoExpandido->setText(tk("Expanded"));
  ui->chkFormatado->setText(tk("Formatted text"));
  ui->cbPrintFile->setText(tk("File:"));
  ui->btoImprimirTexto->setText(tk("Print"));
  ui->btoCortaParcial->setText(tk("Partial cut"));
  ui->btoCortaTotal->setText(tk("Full cut"));
  ui->btoFeed->setText(tk("Feed"));
}
