#pragma once

#include "app/KitTela.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QPushButton>

// The back-office edit screens' names for the screen kit's controls.
namespace ControlesTela {

// A push button that never becomes the default one.
inline QPushButton *botao(QWidget *dono, const char *nome, const char *texto)
{
    return KitTela::Botao(dono, QString::fromUtf8(nome), QString::fromUtf8(texto));
}

// The "Período" box with dtpInicio and dtpFim.
inline QGroupBox *periodo(QWidget *dono, QDateEdit *&inicio, QDateEdit *&fim)
{
    const KitTela::Periodo p =
        KitTela::Periodo::cria(dono, QStringLiteral("Período"), QStringLiteral("dtpInicio"), QStringLiteral("dtpFim"));
    inicio = p.inicio;
    fim = p.fim;
    return p.caixa;
}

} // namespace ControlesTela
