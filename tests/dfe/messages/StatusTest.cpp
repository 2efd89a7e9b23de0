// Service status: the request text of each family and the reading of the answer.
#include "Apoio.h"

#include "dfe/messages/ZIDeConsStatServ.h"

#include <gtest/gtest.h>

namespace {

// Each constant holds the whole attribute, name and quotes included, because the request writes it
// into the root element as it is given.
const QString kNsNFe = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
const QString kNsCTe = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/cte\"");
const QString kNsMDFe = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\"");

// One request and the text it must give. The tag is appended to "consStatServ" with its letter
// case kept, so "CTe" gives consStatServCTe and "Cte" gives consStatServCte. An empty tag leaves
// the plain name. A null xsd means that only the text is compared.
struct CasoPedido {
    const char *nome;
    const char *versao;
    QString ns;
    const char *tag;
    bool gerarcUF;
    const char *esperado;
    const char *pacote; // schema, when one exists
    const char *xsd;
};

// GoogleTest finds this by argument-dependent look-up, so it must stay in the namespace of
// CasoPedido. Without it a failing case would be printed as raw bytes.
void PrintTo(const CasoPedido &c, std::ostream *os) { *os << c.nome; }

class PedidoStatus : public ::testing::TestWithParam<CasoPedido>
{
};

} // namespace

TEST_P(PedidoStatus, TextoExatoEValidoNoSchema)
{
    const CasoPedido &c = GetParam();
    TConsStatServ pedido(QLatin1String(c.versao), c.ns, QLatin1String(c.tag), c.gerarcUF);
    pedido.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // The state is set in every case, even where gerarcUF is false. The MDFe and CteAntigo texts
    // have no cUF, which shows that the flag alone leaves it out.
    pedido.cUF = 41;
    const QString xml = pedido.GerarXml();
    // The comparison is character by character, so blanks and the order of attributes and elements
    // count. It is not fatal: the schema check below still runs after a mismatch.
    EXPECT_EQ(xml, QString::fromUtf8(c.esperado));
    if (!c.xsd)
        return;
    const QString xsd = ApoioMensagens::Schema(c.pacote, c.xsd);
    // An absent schema folder fails the case here instead of passing it unchecked. GTEST_FAIL also
    // leaves the test, so no empty path reaches the validation.
    if (xsd.isEmpty())
        GTEST_FAIL() << "pasta de schemas ausente";
    EXPECT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString());
}

// Environment 2 is taHomologacao and 41 is the state set in the test. SemNamespace expects two
// blanks before versao, since an empty namespace still leaves its separator. The closing function
// turns nome into the test's name, so each nome must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Familias, PedidoStatus,
    ::testing::Values(
        CasoPedido{"NFe", "4.00", kNsNFe, "", true,
                   "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                   "<cUF>41</cUF><xServ>STATUS</xServ></consStatServ>",
                   "nfe", "consStatServ_v4.00.xsd"},
        CasoPedido{"CTe", "4.00", kNsCTe, "CTe", true,
                   "<consStatServCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                   "<cUF>41</cUF><xServ>STATUS</xServ></consStatServCTe>",
                   "cte", "consStatServCTe_v4.00.xsd"},
        CasoPedido{"MDFe", "3.00", kNsMDFe, "MDFe", false,
                   "<consStatServMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                   "<xServ>STATUS</xServ></consStatServMDFe>",
                   "mdfe", "consStatServMDFe_v3.00.xsd"},
        CasoPedido{"CteAntigo", "3.00", kNsCTe, "Cte", false,
                   "<consStatServCte xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                   "<xServ>STATUS</xServ></consStatServCte>",
                   nullptr, nullptr},
        CasoPedido{"SemNamespace", "4.00", QString(), "", true,
                   "<consStatServ  versao=\"4.00\"><tpAmb>2</tpAmb><cUF>41</cUF><xServ>STATUS</xServ></consStatServ>",
                   nullptr, nullptr}),
    [](const ::testing::TestParamInfo<CasoPedido> &i) { return std::string(i.param.nome); });

// The environment is not set here, so the expected 1 is the value a new request starts with. The
// one-digit state 5 must come out as "5", not "05".
TEST(PedidoStatusAmbiente, ProducaoEscreveUmECUFSemZerosAEsquerda)
{
    TConsStatServ pedido(QStringLiteral("4.00"), kNsNFe, QString(), true);
    pedido.cUF = 5;
    EXPECT_EQ(pedido.GerarXml(), QStringLiteral("<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                                "<tpAmb>1</tpAmb><cUF>5</cUF><xServ>STATUS</xServ></consStatServ>"));
}

namespace {

// An answer as the NF-e authority sends it (its children in the schema's order).
const char *kRespostaNFe =
    "<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
    "<tpAmb>2</tpAmb><verAplic>PR-v4_7_38</verAplic><cStat>107</cStat>"
    "<xMotivo>Serviço em Operação</xMotivo><cUF>41</cUF>"
    "<dhRecbto>2024-03-05T07:08:09-03:00</dhRecbto><tMed>1</tMed>"
    "<dhRetorno>2024-03-05T09:00:00-03:00</dhRetorno><xObs>Normal</xObs></retConsStatServ>";

} // namespace

TEST(RespostaStatus, LeTodosOsCamposDaRespostaDaSefaz)
{
    const QString xsd = ApoioMensagens::Schema("nfe", "retConsStatServ_v4.00.xsd");
    // The sample is checked against the schema only when the folder is there. Without it the
    // reading below is still tested, unlike the request cases, which fail.
    if (!xsd.isEmpty()) {
        ASSERT_EQ(ApoioMensagens::ErrosSchema(kRespostaNFe, xsd), QString()) << "a amostra deve seguir o schema";
    }

    TRetConsStatServ r;
    r.XmlRetorno = QString::fromUtf8(kRespostaNFe);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.verAplic, QStringLiteral("PR-v4_7_38"));
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Serviço em Operação"));
    EXPECT_EQ(r.cUF, 41);
    // The offset is in seconds: -3 * 3600 is -10800. QDateTime equality compares instants, so the
    // value read must be 10:08:09 UTC.
    EXPECT_EQ(r.dhRecbto, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(r.tMed, 1);
    EXPECT_EQ(r.dhRetorno, QDateTime(QDate(2024, 3, 5), QTime(9, 0, 0), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(r.xObs, QStringLiteral("Normal"));
}

TEST(RespostaStatus, RaizDaFamiliaComPrefixoDeNamespace)
{
    // The family's tag given here sets the root that is expected, retConsStatServCte. Elements are
    // matched by local name, so the "c:" prefix must not hide them.
    TRetConsStatServ r(QStringLiteral("Cte"));
    r.XmlRetorno = QStringLiteral("<c:retConsStatServCte xmlns:c=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\">"
                                  "<c:tpAmb>1</c:tpAmb><c:cStat>107</c:cStat><c:xMotivo>ok</c:xMotivo>"
                                  "</c:retConsStatServCte>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("3.00"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taProducao);
    EXPECT_EQ(r.cStat, 107);
    EXPECT_EQ(r.xMotivo, QStringLiteral("ok"));
    // The answer carries no cUF, and a missing number reads as 0.
    EXPECT_EQ(r.cUF, 0);
}

TEST(RespostaStatus, AmbienteEstritoRecusaRespostaSemUmOuDois)
{
    struct Caso {
        const char *tpAmb;
    } casos[] = {{""}, {"3"}, {nullptr}};
    for (const Caso &c : casos) {
        TRetConsStatServ r;
        // 999 is a mark: the answer says 107, so a cStat still at 999 proves that the reading
        // stopped before it.
        r.cStat = 999;
        r.XmlRetorno = QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">")
                       + (c.tpAmb ? QStringLiteral("<tpAmb>%1</tpAmb>").arg(QLatin1String(c.tpAmb)) : QString())
                       + QStringLiteral("<cStat>107</cStat></retConsStatServ>");
        EXPECT_FALSE(r.LerXml()) << (c.tpAmb ? c.tpAmb : "(ausente)");
        // A refused answer does not leave the object untouched: versao comes from the root and is
        // already filled when LerXml returns false.
        EXPECT_EQ(r.versao, QStringLiteral("4.00")) << "lido antes do tpAmb";
        EXPECT_EQ(r.cStat, 999) << "depois do tpAmb nada é lido";
    }
}

TEST(RespostaStatus, TextoVazioOuMalFormadoDevolveFalso)
{
    TRetConsStatServ r;
    r.cStat = 7;
    // XmlRetorno is still empty here. The reading fails and the 7 placed in cStat stays.
    EXPECT_FALSE(r.LerXml());
    EXPECT_EQ(r.cStat, 7);
    // The root element is never closed, so the text is not well-formed XML.
    r.XmlRetorno = QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>1</cStat>");
    EXPECT_FALSE(r.LerXml());
    // This text is well formed and its tpAmb is valid, so only the date, with month 13 and day 45,
    // can cause the refusal.
    r.XmlRetorno = QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>1</tpAmb><dhRecbto>2024-13-45T00:00:00</dhRecbto></retConsStatServ>");
    EXPECT_FALSE(r.LerXml()) << "data ilegível";
}
