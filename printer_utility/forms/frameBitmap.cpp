#include "frameBitmap.h"

#include <QEvent>
#include <QRegularExpressionValidator>

#include "bitmap_logo.h"
#include "frameBitmapImagem.h"
#include "frameImpressao.h"
#include "frameIncluirLogo.h"
#include "frameLogo.h"
#include "ui_frameBitmap.h"
#include "unitAnimacao.h"

using namespace printer_utility;

namespace {

// The library's single-byte names back to the program's text.
QString deLatin1(const std::string& s) {
  return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

void mostrarImagem(QLabel* alvo, const QString& arquivo) {
  QPixmap p(arquivo);
  if (!p.isNull())
    p = p.scaled(alvo->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation);
  alvo->setPixmap(p);
}

}  // namespace

TfrmBitmapLogo::TfrmBitmapLogo(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TfrmBitmapLogo>()) {
  ui->setupUi(this);
}

TfrmBitmapLogo::~TfrmBitmapLogo() = default;

TfrmBitmap* TfrmBitmapLogo::bitmap() const { return ui->frmBitmap1; }
TfrmLogo* TfrmBitmapLogo::logo() const { return ui->frmLogo1; }

void TfrmBitmapLogo::iniciar(const AmbienteFrames& ambiente, TfrmImpressao* texto) {
  ambiente_ = ambiente;
  logos_ = std::make_unique<ListaLogos>(ambiente_.contexto(), ambiente_.idioma);
  auto* b = ui->frmBitmap1->ui.get();
  auto* l = ui->frmLogo1->ui.get();
  auto* linhas = l->frmIncluirLogo1->ui.get();

  connect(ui->rdbBitmap, &QRadioButton::toggled, this, [this](bool on) {
    ui->frmBitmap1->setVisible(on);
    ui->frmLogo1->setVisible(!on);
  });
  connect(ui->btoImprimirBitmap, &QPushButton::clicked, this, &TfrmBitmapLogo::imprimir);
  auto comCursor = [this](std::function<void()> acao) {
    return [this, acao] {
      ambiente_.cursorEspera(true);
      acao();
      ambiente_.cursorEspera(false);
    };
  };
  connect(ui->btoCortaParcial, &QPushButton::clicked, this,
          comCursor([texto] { texto->cortarParcial(); }));
  connect(ui->btoCortaTotal, &QPushButton::clicked, this,
          comCursor([texto] { texto->cortarTotal(); }));
  connect(ui->btoFeed, &QPushButton::clicked, this, comCursor([texto] { texto->avancar(); }));

  connect(b->btoCarregaBitmap, &QPushButton::clicked, this, &TfrmBitmapLogo::carregar);
  connect(b->btoLimparBitmap, &QPushButton::clicked, this, &TfrmBitmapLogo::limpar);
  connect(b->chkEspecial, &QCheckBox::clicked, this, &TfrmBitmapLogo::especialClick);
  connect(b->rdbAtributoAjustar, &QRadioButton::clicked, this,
          [this] { personalizadoClick(false); });
  connect(b->gpdAtributoPersonalizado, &QRadioButton::clicked, this,
          [this] { personalizadoClick(true); });
  auto* digitos = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), this);
  for (QLineEdit* e : {b->txtAtributoAltura, b->txtAtributoLargura, b->txtAtributoRotacionar})
    e->setValidator(digitos);

  for (QObject* rotulo : std::initializer_list<QObject*>{
           linhas->lblLogo, linhas->arquivo1, linhas->arquivo2, linhas->arquivo3, linhas->arquivo4,
           linhas->arquivo5, linhas->arquivo6, linhas->arquivo7, linhas->remover1, linhas->remover2,
           linhas->remover3, linhas->remover4, linhas->remover5, linhas->remover6, linhas->remover7,
           l->lblAnterior, l->lblProximo})
    rotulo->installEventFilter(this);
  connect(l->rdbLogoNV, &QRadioButton::clicked, this, [this] {
    logos_->naoVolatil();
    mostrarLogos();
  });
  connect(l->rdbLogoDL, &QRadioButton::clicked, this, [this] {
    logos_->volatil();
    mostrarLogos();
  });
  connect(l->btoUpload, &QPushButton::clicked, this, [this] {
    ListaLogos::Espera espera;
    TFormAnimacao* animacao = ambiente_.animacao ? ambiente_.animacao() : nullptr;
    if (animacao) {
      espera.mostrar = [animacao] { animacao->Show(); };
      espera.progresso = [animacao](int p) {
        animacao->ProgressPosicao(p);
        animacao->repaint();
      };
    }
    logos_->upload(espera);
    mostrarLogos();
  });
  connect(l->btoClear, &QPushButton::clicked, this,
          [this] { limparLogosNV(ambiente_.contexto()); });
  mostrarLogos();
}

bool TfrmBitmapLogo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) clicarRotulo(watched);
  return QWidget::eventFilter(watched, event);
}

void TfrmBitmapLogo::clicarRotulo(QObject* rotulo) {
  auto* l = ui->frmLogo1->ui.get();
  auto* linhas = l->frmIncluirLogo1->ui.get();
  const QString nome = rotulo->objectName();
  if (rotulo == linhas->lblLogo) {
    logos_->incluir();
  } else if (nome.startsWith(QLatin1String("arquivo"))) {
    const QString arquivo = ambiente_.escolherArquivo(QStringLiteral("Bitmaps (*.bmp)"));
    if (!arquivo.isEmpty()) logos_->definir(nome.right(1).toInt(), u8(arquivo));
  } else if (nome.startsWith(QLatin1String("remover"))) {
    logos_->remover(nome.right(1).toInt());
  } else if (rotulo == l->lblAnterior) {
    logos_->anterior();
  } else if (rotulo == l->lblProximo) {
    logos_->proximo();
  }
  mostrarLogos();
}

void TfrmBitmapLogo::mostrarLogos() {
  auto* l = ui->frmLogo1->ui.get();
  auto* linhas = l->frmIncluirLogo1->ui.get();
  QLineEdit* nomes[] = {linhas->logo1, linhas->logo2, linhas->logo3, linhas->logo4,
                        linhas->logo5, linhas->logo6, linhas->logo7};
  QLabel* mais[] = {linhas->arquivo1, linhas->arquivo2, linhas->arquivo3, linhas->arquivo4,
                    linhas->arquivo5, linhas->arquivo6, linhas->arquivo7};
  QLabel* menos[] = {linhas->remover1, linhas->remover2, linhas->remover3, linhas->remover4,
                     linhas->remover5, linhas->remover6, linhas->remover7};
  QCheckBox* imprimir[] = {linhas->chkImpressaoLogo1, linhas->chkImpressaoLogo2,
                           linhas->chkImpressaoLogo3, linhas->chkImpressaoLogo4,
                           linhas->chkImpressaoLogo5, linhas->chkImpressaoLogo6,
                           linhas->chkImpressaoLogo7};
  for (int i = 0; i < ListaLogos::kMaximoLinhas; ++i) {
    const bool visivel = i < logos_->linhas();
    nomes[i]->setText(visivel ? deLatin1(logos_->logo(i + 1)) : QString());
    nomes[i]->setVisible(visivel);
    mais[i]->setVisible(visivel);
    menos[i]->setVisible(visivel);
    imprimir[i]->setVisible(logos_->ehNaoVolatil());
  }
  linhas->lblImpressaoLogo->setVisible(logos_->ehNaoVolatil());
  l->lblPosicao->setText(qs(logos_->rotuloPosicao()));
  if (logos_->preview().empty()) {
    l->imgLogo->hide();
  } else {
    mostrarImagem(l->imgLogo, deLatin1(logos_->preview()));
    l->imgLogo->show();
  }
}

void TfrmBitmapLogo::carregar() {
  // The library prints PNG pictures too; bitmaps stay the first choice.
  const QString arquivo = ambiente_.escolherArquivo(QStringLiteral("Bitmaps (*.bmp);;PNG (*.png)"));
  if (arquivo.isEmpty()) return;
  auto* b = ui->frmBitmap1->ui.get();
  arquivo_ = arquivo;
  mostrarImagem(b->imgBitmap, arquivo);
  b->lblNomeImagem->setText(arquivo);
  b->lblNomeImagem->setToolTip(arquivo);
  imagemCarregada_ = true;
}

void TfrmBitmapLogo::limpar() {
  auto* b = ui->frmBitmap1->ui.get();
  b->imgBitmap->clear();
  b->lblNomeImagem->setText(ambiente_.tk("No image selected"));
  arquivo_.clear();
}

void TfrmBitmapLogo::especialClick() {
  auto* b = ui->frmBitmap1->ui.get();
  const bool on = b->chkEspecial->isChecked();
  b->rdbAtributoAjustar->setChecked(on);
  if (!on) {
    // Neither transformation stays ticked.
    b->rdbAtributoAjustar->setAutoExclusive(false);
    b->gpdAtributoPersonalizado->setAutoExclusive(false);
    b->rdbAtributoAjustar->setChecked(false);
    b->gpdAtributoPersonalizado->setChecked(false);
    b->rdbAtributoAjustar->setAutoExclusive(true);
    b->gpdAtributoPersonalizado->setAutoExclusive(true);
  }
  b->rdbAtributoAjustar->setEnabled(on);
  b->gpdAtributoPersonalizado->setEnabled(on);
  b->rdbFormatoPaisagem->setEnabled(!on);
  b->rdbFormatoRetrato->setEnabled(!on);
  personalizadoClick(false);
}

void TfrmBitmapLogo::personalizadoClick(bool personalizado) {
  auto* b = ui->frmBitmap1->ui.get();
  for (QWidget* w : std::initializer_list<QWidget*>{
           b->lblAltura, b->txtAtributoAltura, b->lblAlturaUnidade, b->lblLargura,
           b->txtAtributoLargura, b->lblLarguraUnidade, b->lblRotacionar, b->txtAtributoRotacionar,
           b->lblRotacionarUnidade})
    w->setEnabled(personalizado);
}

void TfrmBitmapLogo::imprimir() {
  auto* b = ui->frmBitmap1->ui.get();
  auto* linhas = ui->frmLogo1->ui->frmIncluirLogo1->ui.get();
  OpcoesBitmap o;
  o.modoBitmap = ui->rdbBitmap->isChecked();
  o.arquivo = u8(arquivo_);
  o.imagemCarregada = imagemCarregada_;
  o.especial = b->chkEspecial->isChecked();
  o.personalizado = b->gpdAtributoPersonalizado->isChecked();
  o.altura = u8(b->txtAtributoAltura->text());
  o.largura = u8(b->txtAtributoLargura->text());
  o.rotacao = u8(b->txtAtributoRotacionar->text());
  o.paisagem = b->rdbFormatoPaisagem->isChecked();
  o.floydSteinberg = b->rdbFloyde->isChecked();
  o.naoVolatil = ui->frmLogo1->ui->rdbLogoNV->isChecked();
  QCheckBox* caixas[] = {linhas->chkImpressaoLogo1, linhas->chkImpressaoLogo2,
                         linhas->chkImpressaoLogo3, linhas->chkImpressaoLogo4,
                         linhas->chkImpressaoLogo5, linhas->chkImpressaoLogo6,
                         linhas->chkImpressaoLogo7};
  for (std::size_t i = 0; i < 7; ++i) o.imprimirLogo[i] = caixas[i]->isChecked();
  imprimirBitmap(ambiente_.contexto(), o);
}

void TfrmBitmapLogo::gravar(ValoresFrame& v) const {
  auto* b = ui->frmBitmap1->ui.get();
  v["BitmapAltura"] = SettingValue::Text(u8(b->txtAtributoAltura->text()));
  v["BitmapLargura"] = SettingValue::Text(u8(b->txtAtributoLargura->text()));
  v["BitmapRotacao"] = SettingValue::Text(u8(b->txtAtributoRotacionar->text()));
  v["BitmapAjustarPersonalizar"] =
      SettingValue::Integer(b->rdbAtributoAjustar->isChecked() ? 0 : 1);
  v["BitmapEspecial"] = SettingValue::Integer(b->chkEspecial->isChecked() ? 1 : 0);
  v["BitmapFormato"] = SettingValue::Integer(b->rdbFormatoPaisagem->isChecked() ? 0 : 1);
  v["BitmapRender"] = SettingValue::Integer(b->rdbFloyde->isChecked() ? 1 : 0);
}

void TfrmBitmapLogo::restaurar(SettingsStore& store) {
  auto* b = ui->frmBitmap1->ui.get();
  if (auto v = store.lerValor("BitmapAltura")) b->txtAtributoAltura->setText(qs(v->asText()));
  if (auto v = store.lerValor("BitmapLargura")) b->txtAtributoLargura->setText(qs(v->asText()));
  if (auto v = store.lerValor("BitmapRotacao")) b->txtAtributoRotacionar->setText(qs(v->asText()));
  if (auto v = store.lerValor("BitmapEspecial"); v && v->asInt() == 1) {
    b->chkEspecial->setChecked(true);
    especialClick();
    const auto ajuste = store.lerValor("BitmapAjustarPersonalizar");
    if (ajuste && ajuste->asInt() != 0) {
      personalizadoClick(true);
      b->gpdAtributoPersonalizado->setChecked(true);
    } else {
      b->rdbAtributoAjustar->setChecked(true);
      b->txtAtributoAltura->setEnabled(false);
      b->txtAtributoLargura->setEnabled(false);
    }
  }
  if (auto v = store.lerValor("BitmapFormato"))
    (v->asInt() != 0 ? b->rdbFormatoRetrato : b->rdbFormatoPaisagem)->setChecked(true);
  if (auto v = store.lerValor("BitmapRender"))
    (v->asInt() != 0 ? b->rdbFloyde : b->rdbBayer)->setChecked(true);
}

void TfrmBitmapLogo::traduzir() {
  ui->lblTitulo->setText(tk("Bitmap and logo printing"));
  ui->rdbBitmap->setText(tk("Bitmap"));
  ui->rdbLogo->setText(tk("Logo"));
  ui->btoImprimirBitmap->setText(tk("Print"));
  ui->btoCortaParcial->setText(tk("Partial cut"));
  ui->btoCortaTotal->setText(tk("Full cut"));
  ui->btoFeed->setText(tk("Feed"));
  ui->frmBitmap1->ui->btoCarregaBitmap->setText(tk("Load"));
  ui->frmBitmap1->ui->btoLimparBitmap->setText(tk("Clear"));
  ui->frmBitmap1->ui->chkEspecial->setText(tk("Enable transformation"));
  ui->frmBitmap1->ui->grbFormato->setTitle(tk("Format"));
  ui->frmBitmap1->ui->rdbFormatoPaisagem->setText(tk("Landscape"));
  ui->frmBitmap1->ui->rdbFormatoRetrato->setText(tk("Portrait"));
  ui->frmBitmap1->ui->grbAtributo->setTitle(tk("Transformation"));
  ui->frmBitmap1->ui->rdbAtributoAjustar->setText(tk("Fit to page"));
  ui->frmBitmap1->ui->gpdAtributoPersonalizado->setText(tk("Custom"));
  ui->frmBitmap1->ui->lblAltura->setText(tk("Height"));
  ui->frmBitmap1->ui->lblLargura->setText(tk("Width"));
  ui->frmBitmap1->ui->lblRotacionar->setText(tk("Rotate"));
  ui->frmBitmap1->ui->lblRotacionarUnidade->setText(tk("degrees"));
  ui->frmLogo1->ui->rdbLogoNV->setText(tk("Non-volatile"));
  ui->frmLogo1->ui->rdbLogoDL->setText(tk("Volatile"));
  ui->frmLogo1->ui->btoUpload->setText(tk("Upload"));
  ui->frmLogo1->ui->btoClear->setText(tk("Clear NV logos"));
  ui->frmLogo1->ui->frmIncluirLogo1->ui->lblLogo->setText(tk("Add logo"));
  ui->frmLogo1->ui->frmIncluirLogo1->ui->lblImpressaoLogo->setText(tk("Logos to print:"));
}
