// The number-voiding request.
#include "nfe/events/InutNFe.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Matches only a tag without attributes whose content has no child elements. Entities are not
// decoded, and a missing element gives an empty string.
QString Trecho(const QString &xml, const char *tag)
{
    const auto m = QRegularExpression(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(tag))).match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The input of one voiding request and what it must produce. The document appears twice because
// the form written can differ from the one given, and anoDepois is needed because GerarXml changes
// the year in the object.
struct CasoInut {
    const char *nome;
    int cUF;
    int ano;
    const char *documento;
    int serie;
    const char *id;
    const char *tagDocumento;
    const char *documentoEscrito;
    int anoDepois;
};

// The Id is "ID", state, two-digit year, 14-character document, model, three-digit series and both
// numbers in nine digits. The first case reads ID 41 26 11222333000181 55 001 000000010 000000012,
// which is 43 characters. A series of 1000 is cut to 100 in the Id, while its element keeps 1000.
// The year 2005 gives 05 in the Id and 5 in the object.
const CasoInut kCasos[] = {
    {"Exemplo", 41, 2026, "11.222.333/0001-81", 1, "ID41261122233300018155001000000010000000012", "CNPJ", "11222333000181", 26},
    {"CPFEmMatoGrosso", 51, 2026, "529.982.247-25", 1, "ID5126000529982247255500100000001000000001" "2", "CPF", "52998224725", 26},
    // Outside Mato Grosso only the CNPJ element exists (14 digits): the CPF goes
    // with "000" in front there and in the Id, which keeps its 43 characters.
    {"CPFEmOutroEstado", 35, 2026, "52998224725", 1, "ID3526000529982247255500100000001000000001" "2", "CNPJ",
     "00052998224725", 26},
    {"AnoDoisMilECinco", 41, 2005, "11222333000181", 1, "ID41051122233300018155001000000010000000012", "CNPJ", "11222333000181", 5},
    {"AnoComDoisDigitos", 41, 26, "11222333000181", 1, "ID41261122233300018155001000000010000000012", "CNPJ", "11222333000181", 26},
    {"SerieDeQuatroDigitos", 41, 2026, "11222333000181", 1000, "ID41261122233300018155100000000010000000012", "CNPJ",
     "11222333000181", 26},
    // An alphanumeric CNPJ keeps its letters in the Id and in its element.
    {"CNPJAlfanumerico", 41, 2026, "12.ABC.345/01DE-35", 1, "ID412612ABC34501DE3555001000000010000000012", "CNPJ",
     "12ABC34501DE35", 26},
};

// Shows the case name in failure messages.
void PrintTo(const CasoInut &c, std::ostream *os) { *os << c.nome; }

class Inutilizacao : public ::testing::TestWithParam<CasoInut> {};

// Runs each case through GerarXml and checks both the text and the changes made to the object
// itself, namely Id and ano.
TEST_P(Inutilizacao, IdDocumentoEAno)
{
    const CasoInut &c = GetParam();
    TinutNFe inut;
    inut.tpAmb = TZIDeTipoAmbiente::taProducao;
    inut.cUF = c.cUF;
    inut.ano = c.ano;
    inut.CNPJCPF = QString::fromLatin1(c.documento);
    inut.mod = 55;
    inut.serie = c.serie;
    inut.nNFIni = 10;
    inut.nNFFin = 12;
    inut.xJust = QStringLiteral("Numeracao nao utilizada");
    inut.versao = QStringLiteral("4.00");
    QString xml;
    inut.GerarXml(xml);
    EXPECT_EQ(inut.Id, QLatin1String(c.id));
    EXPECT_EQ(Trecho(xml, c.tagDocumento), QLatin1String(c.documentoEscrito));
    // The four-digit year has been replaced by its last two digits: 2026 is now 26. A year given
    // as 26 stays as it is.
    EXPECT_EQ(inut.ano, c.anoDepois);
    EXPECT_EQ(Trecho(xml, "ano"), QString::number(c.anoDepois));
    EXPECT_EQ(Trecho(xml, "serie"), QString::number(c.serie));
    EXPECT_EQ(Trecho(xml, "nNFIni"), QStringLiteral("10"));
    EXPECT_EQ(Trecho(xml, "xServ"), QStringLiteral("INUTILIZAR"));
    // The text starts directly at the root element, with no XML declaration before it.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                              "<infInut Id=\"%1\"><tpAmb>1</tpAmb>").arg(QLatin1String(c.id))));
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</infInut></inutNFe>")));

    // A second call builds the same Id and text.
    QString outra;
    // The object now holds the shortened year and a filled Id, so this call starts from different
    // input than the first and must still give the same result.
    inut.GerarXml(outra);
    EXPECT_EQ(outra, xml);
}

INSTANTIATE_TEST_SUITE_P(InutNFe, Inutilizacao, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

// A justification that tries to close its own element and add another xServ must stay plain text.
// Quotes are escaped too, and the count of 1 confirms that only the real xServ exists.
TEST(InutNFe, JustificativaEscapada)
{
    TinutNFe inut;
    inut.cUF = 41;
    inut.ano = 2025;
    inut.CNPJCPF = QStringLiteral("11222333000181");
    inut.xJust = QStringLiteral("Falha </xJust><xServ>CANCELAR</xServ> & \"aspas\"");
    QString xml;
    inut.GerarXml(xml);
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "<xJust>Falha &lt;/xJust&gt;&lt;xServ&gt;CANCELAR&lt;/xServ&gt; &amp; &quot;aspas&quot;</xJust>")))
        << xml.toStdString();
    EXPECT_EQ(xml.count(QStringLiteral("<xServ>")), 1);
}

// The outer spaces go, the run of three spaces becomes one, accents are removed, and the CR LF
// pair turns into a single semicolon, not two.
TEST(InutNFe, JustificativaAparadaELimpaComoOsOutrosTextos)
{
    TinutNFe inut;
    inut.cUF = 41;
    inut.ano = 2025;
    inut.CNPJCPF = QStringLiteral("11222333000181");
    inut.xJust = QStringLiteral("  Numeração   pulada\r\npelo sistema  ");
    QString xml;
    inut.GerarXml(xml);
    EXPECT_EQ(Trecho(xml, "xJust"), QStringLiteral("Numeracao pulada;pelo sistema"));
}

// No signature is written while its fields are empty. Once filled, it is added behind the text,
// whose earlier part must stay identical to the unsigned request.
TEST(InutNFe, AssinaturaPreenchidaVaiAoFim)
{
    TinutNFe inut;
    inut.cUF = 41;
    inut.ano = 2025;
    inut.CNPJCPF = QStringLiteral("11222333000181");
    QString sem;
    inut.GerarXml(sem);
    EXPECT_FALSE(sem.contains(QStringLiteral("Signature")));
    inut.Signature.URI = QStringLiteral("#ID41");
    inut.Signature.DigestValue = QStringLiteral("DV");
    QString com;
    inut.GerarXml(com);
    EXPECT_TRUE(com.startsWith(sem));
    // Skipping the unsigned length limits the search to what was added.
    EXPECT_TRUE(com.mid(sem.size()).contains(QStringLiteral("<DigestValue>DV</DigestValue>")));
}

} // namespace
