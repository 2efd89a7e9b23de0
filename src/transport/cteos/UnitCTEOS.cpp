/*
 * Adapts the shared list screen to model 67 by giving it the family's constants, a service built
 * on TCTEOS with ID_CTEOS as its key, and the modal windows for editing a row and for its
 * correction letters.
 */
#include "transport/cteos/UnitCTEOS.h"

#include "transport/cteos/UnitCTEOS_2.h"
#include "transport/cteos/UnitCTEOS_CartaCorrecao.h"
#include "transport/cteos/libCTEOS.h"

namespace {

const TTelaListaConhecimento::Familia kFamiliaCTEOS{67, "CTEOS", "CTEOSs", "btnCancelarCTEOS",
                                                      DocumentoTransporte::TTabela::CTEOS};

} // namespace

TFormCTEOS::TFormCTEOS(QWidget *parent) : TTelaListaConhecimento(kFamiliaCTEOS, parent)
{
    Protegido([this] { AtualizaLista(0); });
}

std::unique_ptr<TServicoListaConhecimento> TFormCTEOS::servico() const
{
    return servicoDe<TCTEOS, &TCTEOS::ID_CTEOS>();
}

int TFormCTEOS::abreEditor(TAcao acao, int id)
{
    auto editor = std::make_unique<TFormCTEOS_2>(this);
    editor->setDono(this);
    editor->setID_CTEOS(id);
    editor->setAcao(acao);
    editor->exec();
    // Read after exec because a new or cloned row gets its id inside the editor.
    return editor->ID_CTEOS();
}

void TFormCTEOS::abreCartaCorrecao(int id)
{
    auto cartas = std::make_unique<TFormCTEOS_CartaCorrecao>(this);
    cartas->setDono(this);
    cartas->setID_CTEOS(id);
    cartas->exec();
}
