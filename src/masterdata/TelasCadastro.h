#pragma once

#include "app/KitTela.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

class QKeyEvent;
class QTableView;
class TColunasGrade;
class TMemDataset;
class TMemDatasetModelo;

// Small builders shared by the master data screens: a captioned group holding
// one control, and a plain push button.
namespace TelasCadastro {

template <class Controle>
Controle *noGrupo(QWidget *pai, const char *nome, const QString &titulo, const QRect &area)
{
    auto *g = new QGroupBox(titulo, pai);
    g->setObjectName(QStringLiteral("Group") + QString::fromLatin1(nome));
    g->setGeometry(area);
    auto *c = new Controle(g);
    c->setObjectName(QString::fromLatin1(nome));
    auto *l = new QVBoxLayout(g);
    l->setContentsMargins(6, 2, 6, 6);
    l->addWidget(c);
    return c;
}

// The kit's button, placed at `area` (the pixel-placed screens of this folder).
inline QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, const QRect &area)
{
    QPushButton *b = KitTela::Botao(pai, QString::fromLatin1(nome), texto);
    b->setGeometry(area);
    return b;
}

// Keys of a search box that drive a list (a screen's FormKeyDown): Up and Down
// move the list, Enter runs `enter` when set. True when the key was used.
bool TeclaBusca(const QKeyEvent *tecla, QTableView *grade, const std::function<void()> &enter);

// Runs `aoSair` whenever the control loses the focus (for controls other than
// plain line edits, which use the base form's LigaSaida).
void AoSair(QWidget *controle, std::function<void()> aoSair);

// The kit's read-only grid (KitTela::GradeDados, the cursor left alone), placed at `area`.
QTableView *grade(QWidget *pai, const char *nome, const QRect &area, TMemDataset *dados, TMemDatasetModelo *&modelo,
                  TColunasGrade *&colunas);

// Fills a combo with (text, code) items, the code as item data.
inline void preencheCombo(QComboBox *combo, const TListaCodigos &itens) { KitTela::PreencheCombo(combo, itens); }

} // namespace TelasCadastro
