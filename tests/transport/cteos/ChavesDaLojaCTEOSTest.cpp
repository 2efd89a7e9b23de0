// The shop's switches (contingency, the environment) on two terminals of one database,
// read by the CT-e OS build: another terminal, a second program object on the same
// database, switches one; this terminal, which loaded its settings before, builds its
// next CT-e OS on the switch as stored, without a restart.
#include "FixturaCTEOS.h"

#include "cte/component/Conhecimentos.h"
#include "cte/component/ZIDeCTe.h"
#include "database/TipoConexao.h"
#include "testutil/schemas/ValidacaoSchema.h"

namespace {

struct CasoConhecimentoOS {
    const char *nome;
    bool contingencia, producao; // as the other terminal stores them
    const char *tpEmis, *tpAmb;
    TZIDeTipoEmissao forma;
    TZIDeTipoAmbiente ambiente;
};
void PrintTo(const CasoConhecimentoOS &c, std::ostream *os) { *os << c.nome; }

class ConhecimentoOSComAsChavesDoOutro : public EmissaoCTEOS, public ::testing::WithParamInterface<CasoConhecimentoOS>
{
};

TEST_P(ConhecimentoOSComAsChavesDoOutro, MontagemComoGuardado)
{
    const CasoConhecimentoOS &c = GetParam();
    ASSERT_FALSE(cfg().NF_Contigencia());
    ASSERT_FALSE(cfg().NF_AmbienteProducao());
    Linha l;
    l.tomador = tomadorPadrao();
    const int id = linha(l);
    // The other terminal stores the switches as its fiscal settings do: over the
    // values stored now.
    Terminal outro;
    outro.abre(term.pasta.filePath(QStringLiteral("db.fdb")), tcWindowsLocalEmbarcado, 2);
    if (HasFatalFailure())
        return;
    outro.config->LeChavesDaLoja();
    outro.config->setNF_Contigencia(c.contingencia);
    outro.config->setNF_AmbienteProducao(c.producao);

    cte::TZIDeCTe componente;
    TCTEOS conhecimento = cteos();
    conhecimento.ID_CTEOS = id;
    conhecimento.GerarCTeOS(componente, false);
    const QByteArray xml = componente.Conhecimentos().Items(0)->XMLAssinado().toUtf8();
    const char *const ns = "http://www.portalfiscal.inf.br/cte";
    EXPECT_EQ(TextosXPath(xml, "//c:ide/c:tpEmis", "c", ns), QStringList{QString::fromLatin1(c.tpEmis)});
    EXPECT_EQ(TextosXPath(xml, "//c:ide/c:tpAmb", "c", ns), QStringList{QString::fromLatin1(c.tpAmb)});
    EXPECT_EQ(componente.Configuracoes().Geral().FormaEmissao(), c.forma);
    EXPECT_EQ(componente.Configuracoes().WebServices().Ambiente(), c.ambiente);
}

INSTANTIATE_TEST_SUITE_P(, ConhecimentoOSComAsChavesDoOutro,
                         ::testing::Values(CasoConhecimentoOS{"ContingenciaLigadaNoOutro", true, false, "7", "2",
                                                              TZIDeTipoEmissao::teSVCRS,
                                                              TZIDeTipoAmbiente::taHomologacao},
                                           CasoConhecimentoOS{"ProducaoNoOutro", false, true, "1", "1",
                                                              TZIDeTipoEmissao::teNormal,
                                                              TZIDeTipoAmbiente::taProducao}),
                         [](const ::testing::TestParamInfo<CasoConhecimentoOS> &i) {
                             return std::string(i.param.nome);
                         });

} // namespace
