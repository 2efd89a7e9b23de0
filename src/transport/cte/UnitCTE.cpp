/*
 * Binds the shared list screen to the CT-e by giving it the family constants, the TCTE service and
 * the two modal windows. Both windows receive owner and id before exec, which blocks until they
 * close.
 */
#include "transport/cte/UnitCTE.h"

#include "transport/cte/UnitCTE_2.h"
#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cte/libCTE.h"

namespace {

const TTelaListaConhecimento::Familia kFamiliaCTE{57, "CTE", "CTEs", "btnCancelarCTE",
                                                    DocumentoTransporte::TTabela::CTE};

} // namespace

TFormCTE::TFormCTE(QWidget *parent) : TTelaListaConhecimento(kFamiliaCTE, parent)
{
    Protegido([this] { AtualizaLista(0); });
}

std::unique_ptr<TServicoListaConhecimento> TFormCTE::servico() const { return servicoDe<TCTE, &TCTE::ID_CTE>(); }

int TFormCTE::abreEditor(TAcao acao, int id)
{
    auto editor = std::make_unique<TFormCTE_2>(this);
    editor->setDono(this);
    editor->setID_CTE(id);
    editor->setAcao(acao);
    editor->exec();
    // Read back after exec, because a new or cloned CT-e gets its id inside the editor.
    return editor->ID_CTE();
}

void TFormCTE::abreCartaCorrecao(int id)
{
    auto cartas = std::make_unique<TFormCTE_CartaCorrecao>(this);
    cartas->setDono(this);
    cartas->setID_CTE(id);
    cartas->exec();
}
