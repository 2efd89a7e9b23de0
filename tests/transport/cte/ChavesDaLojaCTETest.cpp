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

// In contingency the CT-e goes to the contingency authoriser of its own (emission type
// 7): the NF-e contingency server stored, one that is not a number included, does not
// stop its "Transmitir".
class TransmissaoCTeNaContingencia : public EmissaoCTEComAutoridade, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TransmissaoCTeNaContingencia, EnviadaComQualquerServidorDaNFe)
{
    const int id = linha(1, 1);
    filhos(id);
    ChavesDaLojaCTe::ContingenciaComServidor(cfg(), GetParam());
    TCTE conhecimento = cte();
    conhecimento.ID_CTE = id;
    conhecimento.Transmitir(id);
    const auto col = [&](const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM CTE WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    };
    ChavesDaLojaCTe::ConfereEnviadoNaContingencia(*autorizadorSVC, *autoridade, *roteiro, col("CHAVE").asString(),
                                                  col("CSTAT").asInteger(), col("XML").asString().toUtf8(),
                                                  "cteProc", saida.pedidos.size());
}

INSTANTIATE_TEST_SUITE_P(, TransmissaoCTeNaContingencia, ChavesDaLojaCTe::kServidores,
                         ChavesDaLojaCTe::NomeDoServidor);

} // namespace
