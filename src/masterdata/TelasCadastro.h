#pragma once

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

inline QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, const QRect &area)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setGeometry(area);
    b->setAutoDefault(false);
    return b;
}

// Keys of a search box that drive a list (a screen's FormKeyDown): Up and Down
// move the list, Enter runs `enter` when set. True when the key was used.
bool TeclaBusca(const QKeyEvent *tecla, QTableView *grade, const std::function<void()> &enter);

// Runs `aoSair` whenever the control loses the focus (for controls other than
// plain line edits, which use the base form's LigaSaida).
void AoSair(QWidget *controle, std::function<void()> aoSair);

// A read-only grid of whole rows over an in-memory dataset, through the model
// and the column proxy it creates (both children of `pai`).
QTableView *grade(QWidget *pai, const char *nome, const QRect &area, TMemDataset *dados, TMemDatasetModelo *&modelo,
                  TColunasGrade *&colunas);

// Fills a combo with (text, code) items, the code as item data.
template <class Itens>
void preencheCombo(QComboBox *combo, const Itens &itens)
{
    combo->clear();
    for (const auto &[texto, codigo] : itens)
        combo->addItem(texto, codigo);
}

} // namespace TelasCadastro
