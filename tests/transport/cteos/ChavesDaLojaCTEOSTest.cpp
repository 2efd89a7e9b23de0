// The CT-e OS build decides on the shop's switches as stored at another terminal.
#include "../cte/ChavesDaLojaCTe.h"
#include "FixturaCTEOS.h"

namespace {

class ConhecimentoOSComAsChavesDoOutro : public EmissaoCTEOS,
                                         public ::testing::WithParamInterface<ChavesDaLojaCTe::Caso>
{
};

TEST_P(ConhecimentoOSComAsChavesDoOutro, MontagemComoGuardado)
{
    ASSERT_FALSE(cfg().NF_Contigencia());
    ASSERT_FALSE(cfg().NF_AmbienteProducao());
    Linha l;
    l.tomador = tomadorPadrao();
    const int id = linha(l);
    ChavesDaLojaCTe::OutroGuarda(term, GetParam());
    if (HasFatalFailure())
        return;

    cte::TZIDeCTe componente;
    TCTEOS conhecimento = cteos();
    conhecimento.ID_CTEOS = id;
    conhecimento.GerarCTeOS(componente, false);
    ChavesDaLojaCTe::Confere(componente, GetParam());
}

INSTANTIATE_TEST_SUITE_P(, ConhecimentoOSComAsChavesDoOutro, ChavesDaLojaCTe::kCasos, ChavesDaLojaCTe::NomeDoCaso);

} // namespace
