#include "desenhos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace printer_utility {

namespace {

// A small receipt printer seen from the front, with a slip coming out, in a box of `lado`.
void desenharImpressora(QPainter& p, QRectF r) {
  const qreal u = r.width() / 16.0;
  p.setPen(QPen(QColor("#2F3B55"), u * 0.6));
  // the slip
  QPainterPath papel;
  papel.addRect(r.x() + 5 * u, r.y() + 1 * u, 6 * u, 7 * u);
  p.fillPath(papel, Qt::white);
  p.drawPath(papel);
  for (int i = 0; i < 3; ++i)
    p.drawLine(QPointF(r.x() + 6 * u, r.y() + (3 + i * 1.5) * u),
               QPointF(r.x() + 10 * u, r.y() + (3 + i * 1.5) * u));
  // the body
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, QColor("#8F9DBE"));
  g.setColorAt(1, QColor("#4A5A80"));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(r.x() + 1 * u, r.y() + 7 * u, 14 * u, 7 * u), u, u);
  p.setBrush(QColor("#2F3B55"));
  p.drawRect(QRectF(r.x() + 4 * u, r.y() + 8 * u, 8 * u, 0.8 * u));
  p.setBrush(QColor("#7CD67C"));
  p.drawEllipse(QPointF(r.x() + 12.5 * u, r.y() + 12 * u), 0.7 * u, 0.7 * u);
}

}  // namespace

QPixmap desenharBanner(int largura, int altura) {
  QPixmap pm(largura, altura);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fundo(0, 0, largura, 0);
  fundo.setColorAt(0, QColor("#2F3B55"));
  fundo.setColorAt(0.6, QColor("#4A5A80"));
  fundo.setColorAt(1, QColor("#8F9DBE"));
  p.fillRect(pm.rect(), fundo);
  // thin paper-feed stripes across the right side
  p.setPen(QPen(QColor(255, 255, 255, 28), 2));
  for (int x = largura / 2; x < largura + altura; x += 14) p.drawLine(x, 0, x - altura, altura);
  desenharImpressora(p, QRectF(14, 6, altura - 12, altura - 12));
  p.setPen(Qt::white);
  QFont f(QStringLiteral("Arial"), 20, QFont::Bold);
  p.setFont(f);
  p.drawText(QRect(altura + 14, 8, largura, 32), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Vortek Printers"));
  f.setPointSize(10);
  f.setBold(false);
  p.setFont(f);
  p.setPen(QColor("#DADFE9"));
  p.drawText(QRect(altura + 16, 38, largura, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("User Software"));
  return pm;
}

QPixmap desenharIconeAviso(int lado) {
  QPixmap pm(lado, lado);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath tri;
  tri.moveTo(lado / 2.0, 1);
  tri.lineTo(lado - 1, lado - 1);
  tri.lineTo(1, lado - 1);
  tri.closeSubpath();
  p.fillPath(tri, QColor("#E8A317"));
  p.setPen(QPen(QColor("#7A4F00"), 1));
  p.drawPath(tri);
  p.setPen(QPen(Qt::black, lado / 9.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(lado / 2.0, lado * 0.35), QPointF(lado / 2.0, lado * 0.68));
  p.drawPoint(QPointF(lado / 2.0, lado * 0.84));
  return pm;
}

QIcon desenharIconeJanela() {
  QIcon icon;
  for (int lado : {16, 32, 48}) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    desenharImpressora(p, QRectF(0, 0, lado, lado));
    p.end();
    icon.addPixmap(pm);
  }
  return icon;
}

QString estiloBotaoAtivo() {
  return QStringLiteral(
      "QPushButton { color: white; border: 1px solid #808080; border-radius: 3px; padding: 0px 1px;"
      " font-family: Arial, \"Liberation Sans\", sans-serif; font-size: 7.5pt;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #C0C0C0, stop:1 #808080); }"
      "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #C0C0C0, stop:1 #808080); }"
      "QPushButton:disabled { color: #E0E0E0; }");
}

QString estiloBotaoInativo() {
  return QStringLiteral(
      "QPushButton { color: black; border: 1px solid #AEB9D0; border-radius: 3px; padding: 0px 1px;"
      " font-family: Arial, \"Liberation Sans\", sans-serif; font-size: 7.5pt;"
      " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 #8F9DBE); }"
      "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
      " stop:0 #8F9DBE, stop:1 white); }"
      "QPushButton:disabled { color: #8A93A8; }");
}

}  // namespace printer_utility
