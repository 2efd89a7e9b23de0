/*
 * Checks the text of the request that asks for a document's situation. One builder serves the
 * families: the short name goes into the root element and the key element, and the namespace,
 * version, environment and key fill the rest. Each case compares the whole text, so a change in
 * element order, spacing or quoting fails the test.
 */
#include "dfe/ZIDeDFeWebServiceApoio.h"

#include "dfe/messages/ZIDeLeituraResposta.h"

#include <gtest/gtest.h>

namespace {

// The situation request every family builds from its name and namespace: each family's
// text byte for byte, as its authority's schema takes it.
struct CasoPedidoSituacao {
    // Also the suffix of the test's name, so it must be unique and hold only characters GoogleTest
    // accepts there.
    const char *nome;
    QString sigla;
    // Kept as an address and read when the test runs, so building the table does not copy the
    // namespace text.
    const QString *ns;
    // Written as tpAmb: taProducao gives 1 and taHomologacao gives 2.
    TZIDeTipoAmbiente ambiente;
    QString versao;
    QString chave;
    QString esperado;
};

class PedidoSituacaoFamilia : public ::testing::TestWithParam<CasoPedidoSituacao>
{
};

TEST_P(PedidoSituacaoFamilia, TextoDaFamilia)
{
    const CasoPedidoSituacao &c = GetParam();
    EXPECT_EQ(DFeWSApoio::PedidoSituacao(c.sigla, *c.ns, c.versao, c.ambiente, c.chave), c.esperado);
}

const QString kChaveSituacao = QStringLiteral("41241211222333000181550010000000771100000770");

// The last case passes a version and a key full of markup. The version 4"><x> must come out as
// 4&quot;&gt;&lt;x&gt;, still inside its attribute, and the "</chCTe>" in the key must not close
// the element early.
INSTANTIATE_TEST_SUITE_P(
    Familias, PedidoSituacaoFamilia,
    ::testing::Values(
        CasoPedidoSituacao{"NFe", QStringLiteral("NFe"), &LeituraResposta::kNamespaceNFe,
                           TZIDeTipoAmbiente::taHomologacao, QStringLiteral("4.00"), kChaveSituacao,
                           QStringLiteral("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                          "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chNFe>")
                               + kChaveSituacao + QStringLiteral("</chNFe></consSitNFe>")},
        CasoPedidoSituacao{"CTe", QStringLiteral("CTe"), &LeituraResposta::kNamespaceCTe,
                           TZIDeTipoAmbiente::taProducao, QStringLiteral("3.00"), kChaveSituacao,
                           QStringLiteral("<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\">"
                                          "<tpAmb>1</tpAmb><xServ>CONSULTAR</xServ><chCTe>")
                               + kChaveSituacao + QStringLiteral("</chCTe></consSitCTe>")},
        CasoPedidoSituacao{"MDFe", QStringLiteral("MDFe"), &LeituraResposta::kNamespaceMDFe,
                           TZIDeTipoAmbiente::taHomologacao, QStringLiteral("3.00"), kChaveSituacao,
                           QStringLiteral("<consSitMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\">"
                                          "<tpAmb>2</tpAmb><xServ>CONSULTAR</xServ><chMDFe>")
                               + kChaveSituacao + QStringLiteral("</chMDFe></consSitMDFe>")},
        // What the caller gives never breaks out of its element or attribute.
        CasoPedidoSituacao{"VersaoEChaveEscapadas", QStringLiteral("CTe"), &LeituraResposta::kNamespaceCTe,
                           TZIDeTipoAmbiente::taHomologacao, QStringLiteral("4\"><x>"), QStringLiteral("1</chCTe>&"),
                           QStringLiteral("<consSitCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" "
                                          "versao=\"4&quot;&gt;&lt;x&gt;\"><tpAmb>2</tpAmb><xServ>CONSULTAR</xServ>"
                                          "<chCTe>1&lt;/chCTe&gt;&amp;</chCTe></consSitCTe>")}),
    [](const ::testing::TestParamInfo<CasoPedidoSituacao> &i) { return std::string(i.param.nome); });

} // namespace
