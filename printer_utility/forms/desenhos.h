// The window's pictures, drawn here: the banner, the footer's warning icon, the window icon.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace printer_utility {

QPixmap desenharBanner(int largura, int altura);
QPixmap desenharIconeAviso(int lado);
QIcon desenharIconeJanela();

// Style sheets of the tab buttons: active and inactive.
QString estiloBotaoAtivo();
QString estiloBotaoInativo();

}  // namespace printer_utility
