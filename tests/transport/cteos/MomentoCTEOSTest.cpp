// The emission moment of a CT-e OS built on a machine whose clock runs in UTC: the
// key, the XML and the model tell the issuer state's date and clock (SC, -03:00), the
// instant kept.
#include "FixturaCTEOS.h"

#include "../cte/ViradaDoMesCTe.h"

#include "testutil/FusoDaMaquina.h"

namespace {

class MomentoCTeOS : public EmissaoCTEOS, public ::testing::WithParamInterface<ViradaDoMesCTe::Caso>
{
protected:
    FusoDaMaquina utc{"UTC"};
};

// At the turn of the month in UTC the CT-e OS is still of the state's last day of
// November: the key's year and month follow the written dhEmi, and the model holds
// the written date and clock (dhCont too, in contingency).
TEST_P(MomentoCTeOS, AtTheTurnOfTheMonthTheKeyAndTheModelFollowTheWrittenMoment)
{
    const ViradaDoMesCTe::Caso &c = GetParam();
    cfg().setNF_Contigencia(c.contingencia);
    Linha l;
    l.tomador = tomadorPadrao();
    const int id = linha(l);
    cte::TZIDeCTe componente;
    TCTEOS os = cteos();
    os.ID_CTEOS = id;
    os.Agora = [] { return ViradaDoMesCTe::Momento(); };
    os.GerarCTeOS(componente, true);
    ViradaDoMesCTe::Confere(componente, c.contingencia, c.tpEmis);
}

INSTANTIATE_TEST_SUITE_P(, MomentoCTeOS, ViradaDoMesCTe::kCasos, ViradaDoMesCTe::NomeDoCaso);

} // namespace
