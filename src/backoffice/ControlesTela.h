#pragma once

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

// Controls the back-office edit screens build alike.
namespace ControlesTela {

// A push button that never becomes the default one.
inline QPushButton *botao(QWidget *dono, const char *nome, const char *texto)
{
    auto *b = new QPushButton(QString::fromUtf8(texto), dono);
    b->setObjectName(QString::fromUtf8(nome));
    b->setAutoDefault(false);
    return b;
}

// The "Período" box with dtpInicio and dtpFim.
inline QGroupBox *periodo(QWidget *dono, QDateEdit *&inicio, QDateEdit *&fim)
{
    auto *caixa = new QGroupBox(QStringLiteral("Período"), dono);
    auto *l = new QHBoxLayout(caixa);
    inicio = new QDateEdit(caixa);
    inicio->setObjectName(QStringLiteral("dtpInicio"));
    fim = new QDateEdit(caixa);
    fim->setObjectName(QStringLiteral("dtpFim"));
    for (QDateEdit *d : {inicio, fim}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        l->addWidget(d);
    }
    return caixa;
}

} // namespace ControlesTela
