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

// In contingency the CT-e OS goes to the contingency authoriser of its own (emission
// type 7): the NF-e contingency server stored, one that is not a number included, does
// not stop its "Transmitir".
class TransmissaoCTeOSNaContingencia : public EmissaoCTEOSComAutoridade,
                                       public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TransmissaoCTeOSNaContingencia, EnviadaComQualquerServidorDaNFe)
{
    Linha l;
    l.tomador = tomador;
    const int id = linha(l);
    ChavesDaLojaCTe::ContingenciaComServidor(cfg(), GetParam());
    TCTEOS conhecimento = cteos();
    conhecimento.ID_CTEOS = id;
    conhecimento.Transmitir(id);
    const auto col = [&](const char *c) {
        return valor(QStringLiteral("SELECT %1 FROM CTEOS WHERE ID = :ID").arg(QString::fromLatin1(c)), {{"ID", id}});
    };
    ChavesDaLojaCTe::ConfereEnviadoNaContingencia(*autorizadorSVC, *autoridade, *roteiro, col("CHAVE").asString(),
                                                  col("CSTAT").asInteger(), col("XML").asString().toUtf8(),
                                                  "cteOSProc", saida.pedidos.size());
}

INSTANTIATE_TEST_SUITE_P(, TransmissaoCTeOSNaContingencia, ChavesDaLojaCTe::kServidores,
                         ChavesDaLojaCTe::NomeDoServidor);

} // namespace
