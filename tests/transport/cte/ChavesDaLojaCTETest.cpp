// The CT-e build decides on the shop's switches as stored at another terminal.
#include "ChavesDaLojaCTe.h"
#include "FixturaCTE.h"

namespace {

class ConhecimentoComAsChavesDoOutro : public EmissaoCTE, public ::testing::WithParamInterface<ChavesDaLojaCTe::Caso>
{
};

TEST_P(ConhecimentoComAsChavesDoOutro, MontagemComoGuardado)
{
    ASSERT_FALSE(cfg().NF_Contigencia());
    ASSERT_FALSE(cfg().NF_AmbienteProducao());
    partes();
    const int id = linha(1, 1);
    filhos(id, 1, 1);
    ChavesDaLojaCTe::OutroGuarda(term, GetParam());
    if (HasFatalFailure())
        return;

    cte::TZIDeCTe componente;
    TCTE conhecimento = cte();
    conhecimento.ID_CTE = id;
    conhecimento.GerarCTe(componente, false);
    ChavesDaLojaCTe::Confere(componente, GetParam());
}

INSTANTIATE_TEST_SUITE_P(, ConhecimentoComAsChavesDoOutro, ChavesDaLojaCTe::kCasos, ChavesDaLojaCTe::NomeDoCaso);

} // namespace
