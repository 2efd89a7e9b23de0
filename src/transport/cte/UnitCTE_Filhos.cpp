/*
 * Runs the cycle shared by the CT-e list forms: a button calls the derived form's adiciona or
 * exclui, and Atualizar then reads the rows again and resets the grid and the delete button.
 */
#include "transport/cte/UnitCTE_Filhos.h"

#include "app/libConfig.h"
#include "transport/cte/libCTE.h"
#include "platform/core/Literais.h"

#include <QPushButton>

namespace {
using ::Literais::S;
} // namespace

TFormCTEListaFilho::TFormCTEListaFilho(QWidget *parent) : TFormCTEFilho(parent)
{
    m_grade = grade("DBGridDados", BufDados);
    btnAdicionar = KitTela::Botao(this, S("btnAdicionar"), S("Adicionar"));
    btnAdicionar->setToolTip(S("Adiciona a lista"));
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"));
    btnExcluir->setToolTip(S("Exclui o Item selecionado da lista"));
    btnExcluir->setEnabled(false);
    connect(btnAdicionar, &QPushButton::clicked, this, [this] { Protegido([this] { btnAdicionarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
}

// The members die before the child widgets, which the QWidget destructor deletes later, so the
// grid is released while BufDados still exists.
TFormCTEListaFilho::~TFormCTEListaFilho() { m_grade.solta(); }

void TFormCTEListaFilho::Atualizar(int id)
{
    TCTE c;
    c.ID_CTE = m_idCTE;
    listar(c, BufDados);
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { aplicaColunas(); });
    btnExcluir->setEnabled(c.QTD_REG > 0);
    // Runs last, so a derived form resets its fields after the grid and the button are settled.
    atualizado();
}

void TFormCTEListaFilho::btnAdicionarClick()
{
    if (adiciona())
        Atualizar(0);
}

void TFormCTEListaFilho::btnExcluirClick()
{
    excluiAtual(BufDados, [this](int id) { exclui(id); }, [this](int id) { Atualizar(id); });
}

QString TituloCTE(const char *sufixo)
{
    return (Config ? Config->FantasiaEmissor() : QString()) + QString::fromUtf8(sufixo);
}
