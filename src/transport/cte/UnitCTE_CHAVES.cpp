/*
 * Lists the document keys attached to one CT-e and lets the user add or delete them. The base form
 * owns the grid and the two buttons; this class supplies the key box, the layout and the four
 * operations on the data, each through TCTE.
 */
#include "transport/cte/UnitCTE_CHAVES.h"

#include "app/KitTela.h"

#include "transport/cte/libCTE.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormCTE_CHAVES::TFormCTE_CHAVES(QWidget *parent) : TFormCTEListaFilho(parent)
{
    setObjectName(QStringLiteral("FormCTE_CHAVES"));
    setWindowTitle(TituloCTE(" - Chaves"));
    resize(640, 420);
    EditChave = edit("EditChave", 60);
    auto *linha = new QHBoxLayout;
    linha->addWidget(KitTela::Moldura(this, "Chave", EditChave), 1);
    linha->addWidget(btnAdicionar, 0, Qt::AlignBottom);
    linha->addWidget(btnExcluir, 0, Qt::AlignBottom);
    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(linha);
    raiz->addWidget(m_grade.grade, 1);
    setTabOrder(EditChave, btnAdicionar);
    setTabOrder(btnAdicionar, btnExcluir);
    setTabOrder(btnExcluir, m_grade.grade);
    AplicaPadroes();
}

void TFormCTE_CHAVES::listar(TCTE &c, TMemDataset &dados) { c.ListarChaves(dados); }

void TFormCTE_CHAVES::aplicaColunas() { colunas(m_grade, {{"CHAVE", "Chave"}}); }

bool TFormCTE_CHAVES::adiciona()
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    c.CHAVE = EditChave->text();
    // On a refusal the typed key stays in the box with the focus on it, ready to be corrected.
    if (c.InserirChave())
        return true;
    EditChave->setFocus();
    return false;
}

void TFormCTE_CHAVES::exclui(int id)
{
    TCTE c;
    // The key's own row id is enough here, so the CT-e id is not set.
    c.ID_CHAVES = id;
    c.ExcluirChave();
}
