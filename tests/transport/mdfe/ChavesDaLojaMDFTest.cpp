// The shop's switches (contingency, the environment) on two terminals of one database,
// read by the MDF-e: another terminal, a second program object on the same database,
// switches one; this terminal, which loaded its settings before, builds, issues and
// transmits its next manifest on the switch as stored, without a restart.
#include "AutoridadeMDF.h"

#include "database/TipoConexao.h"
#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"
#include "testutil/schemas/ValidacaoSchema.h"

namespace {

class ChavesDaLojaMDF : public EmissaoMDFAutoridade
{
protected:
    void SetUp() override
    {
        EmissaoMDFAutoridade::SetUp();
        if (HasFatalFailure())
            return;
        outro.abre(term.pasta.filePath(QStringLiteral("db.fdb")), tcWindowsLocalEmbarcado, 2);
        // The production services of the issuer's state, for a build in that
        // environment (its QR code), at the same test server.
        QFile f(QDir(term.pasta.path()).filePath(QStringLiteral("ZIDeMDFeServicos.ini")));
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[MDFe_SC_P]\r\nUsar=MDFe_SVRS_H\r\n");
    }
    // The other terminal stores a switch as its fiscal settings do: over the value
    // stored now.
    void outroMuda(void (TConfig::*setter)(bool), bool valor)
    {
        outro.config->LeChavesDaLoja();
        (outro.config.get()->*setter)(valor);
    }
    QString doManifesto(const QByteArray &xml, const char *caminho) const
    {
        return TextosXPath(xml, caminho, "m", kNs).value(0);
    }

    Terminal outro;
};

struct CasoManifesto {
    const char *nome;
    bool contingencia, producao; // as the other terminal stores them
    const char *tpEmis, *tpAmb;
    TZIDeTipoEmissao forma;
    TZIDeTipoAmbiente ambiente;
};
void PrintTo(const CasoManifesto &c, std::ostream *os) { *os << c.nome; }

class ManifestoComAsChavesDoOutro : public ChavesDaLojaMDF, public ::testing::WithParamInterface<CasoManifesto>
{
};

// The build called alone reads the switches as stored: the manifest declares the
// emission type and environment, and the component is set up for them.
TEST_P(ManifestoComAsChavesDoOutro, MontagemComoGuardado)
{
    const CasoManifesto &c = GetParam();
    ASSERT_FALSE(cfg().NF_Contigencia());
    ASSERT_FALSE(cfg().NF_AmbienteProducao());
    const int id = novo();
    outroMuda(&TConfig::setNF_Contigencia, c.contingencia);
    outroMuda(&TConfig::setNF_AmbienteProducao, c.producao);

    mdfe::TZIDeMDFe componente;
    TMDF m = operacao(id);
    m.GeraMDFe(componente, false);
    const QByteArray xml = componente.Manifestos().Items(0)->XMLAssinado().toUtf8();
    EXPECT_EQ(doManifesto(xml, "//m:ide/m:tpEmis"), QString::fromLatin1(c.tpEmis));
    EXPECT_EQ(doManifesto(xml, "//m:ide/m:tpAmb"), QString::fromLatin1(c.tpAmb));
    EXPECT_EQ(componente.Configuracoes().Geral().FormaEmissao(), c.forma);
    EXPECT_EQ(componente.Configuracoes().WebServices().Ambiente(), c.ambiente);
}

INSTANTIATE_TEST_SUITE_P(, ManifestoComAsChavesDoOutro,
                         ::testing::Values(CasoManifesto{"ContingenciaLigadaNoOutro", true, false, "2", "2",
                                                         TZIDeTipoEmissao::teSVCRS, TZIDeTipoAmbiente::taHomologacao},
                                           CasoManifesto{"ProducaoNoOutro", false, true, "1", "1",
                                                         TZIDeTipoEmissao::teNormal, TZIDeTipoAmbiente::taProducao}),
                         [](const ::testing::TestParamInfo<CasoManifesto> &i) { return std::string(i.param.nome); });

// Contingency switched on at the other terminal: this terminal's "Transmitir" stores
// the manifest in contingency (99) and prints its DAMDFE, sending nothing. Switched off
// there: this terminal transmits its contingency manifest as it was signed, instead of
// refusing it.
TEST_F(ChavesDaLojaMDF, TransmissaoSegueAContingenciaGuardada)
{
    const int id = novo();
    outroMuda(&TConfig::setNF_Contigencia, true);
    ASSERT_FALSE(cfg().NF_Contigencia()); // as this terminal loaded it
    operacao(id).Transmite(id, 0);
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(saida.pedidos.size(), 1u);
    const QByteArray guardado = xmlDe(id);
    const QString chave = col(id, "CHAVE").asString();
    EXPECT_EQ(doManifesto(guardado, "//m:ide/m:tpEmis"), QStringLiteral("2"));

    outroMuda(&TConfig::setNF_Contigencia, false);
    ASSERT_TRUE(cfg().NF_Contigencia()); // as this terminal last read it
    saida.pedidos.clear();
    operacao(id).Transmite(id, 99);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    const auto envios = pedidos(AutoridadeMDFe::CaminhoSinc);
    ASSERT_EQ(envios.size(), 1);
    for (const char *tag : {"SignatureValue", "tpEmis", "cMDF"})
        EXPECT_EQ(entre(QString::fromUtf8(envios.first().pedido), QString::fromLatin1(tag)),
                  entre(QString::fromUtf8(guardado), QString::fromLatin1(tag)))
            << tag;
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 100) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(col(id, "CHAVE").asString(), chave);
}

// The manifest uses no NF-e contingency server: in contingency, whatever server the
// other terminal stored (one that is not a number included), this terminal's
// "Transmitir" stores the manifest in contingency (99) and prints its DAMDFE, sending
// nothing, and says nothing of the server.
class TransmissaoNaContingenciaComOServidor : public ChavesDaLojaMDF, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TransmissaoNaContingenciaComOServidor, ManifestoEmContingenciaEImpresso)
{
    const int id = novo();
    outro.config->GravaConfig(QStringLiteral("NF_SERVIDOR_OFFLINE"), QString::fromLatin1(GetParam()));
    outroMuda(&TConfig::setNF_Contigencia, true);
    operacao(id).Transmite(id, 0);
    for (const QString &t : roteiro->textos())
        EXPECT_FALSE(t.contains(QStringLiteral("NF_SERVIDOR_OFFLINE"))) << t.toStdString();
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(sefaz->requisicoes().isEmpty());
    EXPECT_EQ(col(id, "CSTAT").asInteger(), 99) << col(id, "XMOTIVO").asString().toStdString();
    EXPECT_EQ(doManifesto(xmlDe(id), "//m:ide/m:tpEmis"), QStringLiteral("2"));
    EXPECT_EQ(saida.pedidos.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(, TransmissaoNaContingenciaComOServidor, ::testing::Values("0", "RS"),
                         [](const ::testing::TestParamInfo<const char *> &i) {
                             return std::string(i.param) == "RS" ? std::string("ServidorIlegivel")
                                                                 : std::string("ServidorRS");
                         });

} // namespace
