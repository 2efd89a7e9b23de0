/*
 * Fills the shared edit screen with product groups: lista loads them into BufDados and salva
 * stores the typed text through a TProduto.
 */
#include "masterdata/UnitProdutos_Grupos.h"

#include "masterdata/libProdutos.h"

#include <QTableView>

TFormProdutos_Grupos::TFormProdutos_Grupos(QWidget *parent)
    : TFormEdicaoSimples(parent, "DBGridGrupos", "EditDescr", 30)
{
    setObjectName(QStringLiteral("FormProdutos_Grupos"));
    setWindowTitle(QStringLiteral("Grupos de Produtos"));
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("ID"), 0, Qt::AlignCenter, false},
                           {QStringLiteral("DESCR"), QStringLiteral("Grupo"), DBGrid->width() - 40, Qt::AlignCenter}});
    AplicaPadroes();
    btnCancelarClick();
    // FormActivate: the list on the first activation
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { Atualiza(0); }); });
}

int TFormProdutos_Grupos::lista(int id)
{
    const int n = TProduto().BuscaGrupos(BufDados);
    // An id with no row in the list puts the cursor on the first row instead.
    if (!BufDados.localiza(QStringLiteral("ID"), ::Valor(id)))
        BufDados.setPosicao(0);
    return n;
}

int TFormProdutos_Grupos::salva(TAcao acao, int id, const QString &texto)
{
    // SalvaGrupo takes only the text, so the action and the group id must be set first.
    TProduto p;
    p.setAcao(acao);
    p.setID_GRUPO(id);
    return p.SalvaGrupo(texto);
}
