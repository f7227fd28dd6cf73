#include "qt_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "main_form_texts.h"

namespace tavrino::window {

void QtMessageBoxes::message(const std::string& text) {
  QString shown = QString::fromUtf8(text);
  shown.replace("\r\n", "\n");
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(texts::kTitle), shown, QMessageBox::Ok,
                  parent_.data());
  box.exec();
}

std::optional<std::size_t> CertificateSelectionDialog::choose(
    const std::vector<CertificateEntry>& entries) {
  QDialog dialog(parent_.data());
  dialog.setObjectName("SelecionarCertificado");
  dialog.setWindowTitle(QString::fromUtf8("Selecionar Certificado"));
  dialog.resize(720, 320);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(QString::fromUtf8("Escolha o certificado digital:"), &dialog));
  auto* table = new QTableWidget(static_cast<int>(entries.size()), 4, &dialog);
  table->setObjectName("certificados");
  table->setHorizontalHeaderLabels({QString::fromUtf8("Certificado"),
                                    QString::fromUtf8("Número de Série"),
                                    QString::fromUtf8("Vencimento"), QString::fromUtf8("Emissor")});
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->verticalHeader()->hide();
  table->horizontalHeader()->setStretchLastSection(true);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    const int row = static_cast<int>(i);
    table->setItem(row, 0, new QTableWidgetItem(QString::fromUtf8(e.subject)));
    table->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(e.serial)));
    table->setItem(row, 2, new QTableWidgetItem(QString::fromUtf8(e.expiry_text)));
    table->setItem(row, 3, new QTableWidgetItem(QString::fromUtf8(e.issuer)));
  }
  table->resizeColumnsToContents();
  if (!entries.empty()) table->selectRow(0);
  layout->addWidget(table);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("Cancelar"));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(table, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const auto selected = table->selectionModel()->selectedRows();
  if (selected.isEmpty()) return std::nullopt;
  return static_cast<std::size_t>(selected.first().row());
}

}  // namespace tavrino::window
