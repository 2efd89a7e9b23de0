#pragma once

// The state of the register's commands (private to TFormCaixa: UnitCaixa.cpp
// and UnitCaixaComandos.cpp).

#include "pos/UnitCaixa.h"
#include "pos/UnitCalculadora.h"

#include <QList>

class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;

struct TFormCaixa::Comandos {
    bool aberto = false;
    QGroupBox *GroupBoxFuncoes = nullptr;
    QStatusBar *StatusBarInfo = nullptr;
    QLabel *painel[4] = {};
    QPushButton *btnMesas = nullptr, *btnAbrirCaixa = nullptr;
    QAction *AbrirCaixa = nullptr, *AdicionarTroco = nullptr, *Despesas = nullptr, *Sangria = nullptr,
            *Reimpressao = nullptr, *OcultaBotoes = nullptr, *Vendas = nullptr, *CupomFiscal = nullptr,
            *Movimento = nullptr, *Vendedor = nullptr, *Calculadora = nullptr, *Pizza = nullptr, *Mesas = nullptr,
            *Gaveta = nullptr, *Balanca = nullptr;
    // the calculator's display value, typed digits and tape
    TFitaCalculadora fita;
    // the sale before the last append of the table billing, to take it back
    TMemDataset antesDoAcrescimo;
    int acrescidos = 0;
};
