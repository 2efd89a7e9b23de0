/*
 * Checks how TLeitor locates groups, fields and attributes in XML text and turns field text into
 * typed values. Text enters through setArquivo, CarregarArquivo or, straight into the current
 * group, setGrupo. ExtrairGrupo cuts a group out of the file (level 1) or out of the level above
 * and makes it the current one, and LerCampo and LerAtributo read from that current group, so a
 * group must be set or extracted first. The tests keep two outcomes apart: an absent tag gives an
 * empty, zero or invalid value, while unreadable content raises ZAZOdAzududiza.
 */
#include "dfe/xml/ZIDeLeitor.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "testutil/Excecao.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The same tag names repeat on purpose: the batch header has its own cStat 104 ahead of the three
// protNFe with 100, 110 and 302, so a read from the wrong group gives a visibly wrong number. Only
// the first infProt carries an Id.
const QString kRetorno = QStringLiteral(
    "<?xml version=\"1.0\"?><retConsReciNFe versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<tpAmb>2</tpAmb><cStat>104</cStat><xMotivo>Lote processado</xMotivo>"
    "<protNFe versao=\"4.00\"><infProt Id=\"ID141\"><chNFe>1</chNFe><nProt>141</nProt><cStat>100</cStat>"
    "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe>"
    "<protNFe versao=\"4.00\"><infProt><chNFe>2</chNFe><nProt>142</nProt><cStat>110</cStat></infProt></protNFe>"
    "<protNFe versao=\"4.00\"><infProt><chNFe>3</chNFe><nProt>143</nProt><cStat>302</cStat></infProt></protNFe>"
    "</retConsReciNFe>");

// SetUp loads the file text but extracts nothing, so each test has to call ExtrairGrupo for level
// 1 itself. The framework builds a new fixture per test, so no current group leaks into the next.
class Leitor : public ::testing::Test
{
protected:
    void SetUp() override { l.setArquivo(kRetorno); }
    TLeitor l;
};

} // namespace

// A failed extraction must also clear the current group; otherwise the following LerCampo would
// quietly answer from the group found before.
TEST_F(Leitor, GrupoAusenteDeixaGrupoVazio)
{
    l.ExtrairGrupo(1, QStringLiteral("retConsReciNFe"));
    ASSERT_FALSE(l.Grupo().isEmpty());
    EXPECT_TRUE(l.ExtrairGrupo(1, QStringLiteral("retorno")).isEmpty());
    EXPECT_TRUE(l.Grupo().isEmpty());
    // Level 1 keeps the text it had.
    EXPECT_TRUE(l.Nivel(1).startsWith(QStringLiteral("<retConsReciNFe")));
}

TEST_F(Leitor, EnesimoGrupoComAtributos)
{
    l.ExtrairGrupo(1, QStringLiteral("retConsReciNFe"));
    // Level 2 is searched inside the level 1 text, which is why the root is extracted first. The
    // last argument is the occurrence, counted from 1.
    const QString terceiro = l.ExtrairGrupo(2, QStringLiteral("protNFe"), QStringLiteral("protNFe"), 3);
    EXPECT_TRUE(terceiro.startsWith(QStringLiteral("<protNFe versao=\"4.00\"><infProt><chNFe>3</chNFe>")));
    EXPECT_TRUE(terceiro.endsWith(QStringLiteral("</protNFe>")));
    // 302 belongs to the third protocol; 104 would mean the read still came from the root.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cStat")).toInt(), 302);
    // The fourth occurrence does not exist. The search starts again from level 1, not from the
    // protNFe just extracted.
    EXPECT_TRUE(l.ExtrairGrupo(2, QStringLiteral("protNFe"), QString(), 4).isEmpty());
    // Levels 0 and 11 return empty text instead of throwing.
    EXPECT_TRUE(l.ExtrairGrupo(0, QStringLiteral("protNFe")).isEmpty());
    EXPECT_TRUE(l.ExtrairGrupo(11, QStringLiteral("protNFe")).isEmpty());
}

// Field names match in any case, group names only exactly. The level 1 search covers the whole
// file again, so the second call fails because of the case alone.
TEST_F(Leitor, CampoIgnoraCaixaEGrupoNao)
{
    l.ExtrairGrupo(1, QStringLiteral("retConsReciNFe"));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("xmotivo")).toString(), QStringLiteral("Lote processado"));
    EXPECT_TRUE(l.ExtrairGrupo(1, QStringLiteral("retconsrecinfe")).isEmpty());
}

// The third argument of LerCampo ends the search at the named tag. Without it, a field missing
// from the header would be answered by the protocol nested after it.
TEST(LeitorLimite, TagLimiteSeparaCabecalhoDoProtocolo)
{
    TLeitor l;
    l.setGrupo(QStringLiteral("<retConsSitNFe><cStat>101</cStat><xMotivo>Cancelada</xMotivo><protNFe versao=\"4.00\">"
                              "<infProt><nProt>141</nProt><cStat>100</cStat></infProt></protNFe></retConsSitNFe>"));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cStat"), QStringLiteral("infProt")).toInt(), 101);
    // nProt exists only inside the protocol, after the limit.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("nProt"), QStringLiteral("infProt")).toString(), QString());
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("nProt")).toString(), QStringLiteral("141"));
    // A limit that does not occur does not limit.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("nProt"), QStringLiteral("naoexiste")).toString(),
              QStringLiteral("141"));
}

TEST_F(Leitor, Atributos)
{
    l.ExtrairGrupo(1, QStringLiteral("retConsReciNFe"));
    // infProt has no versao of its own, so the second argument does not confine the lookup to that
    // tag: the 4.00 comes from another element.
    EXPECT_EQ(l.LerAtributo(QStringLiteral("versao"), QStringLiteral("infProt")).toString(), QStringLiteral("4.00"));
    EXPECT_EQ(l.LerAtributo(QStringLiteral("Id"), QStringLiteral("infProt")).toString(), QStringLiteral("ID141"));
    // The name may be given with its equals sign.
    EXPECT_EQ(l.LerAtributo(QStringLiteral("Id=")).toString(), QStringLiteral("ID141"));
    EXPECT_EQ(l.LerAtributo(QStringLiteral("naoexiste")).toString(), QString());
    EXPECT_EQ(l.LerAtributo(QStringLiteral(" ")).toString(), QString());

    TLeitor a;
    // Covers the accepted spellings: single quotes, an empty value, a CDATA wrapper that is
    // removed, spaces around the equals sign, and a numeric reference (233 is é).
    a.setGrupo(QStringLiteral("<a x='um &amp; dois' y=\"\" z=\"<![CDATA[a<b]]>\" w = \"&#233;\"/>"));
    EXPECT_EQ(a.LerAtributo(QStringLiteral("x")).toString(), QStringLiteral("um & dois"));
    EXPECT_EQ(a.LerAtributo(QStringLiteral("y")).toString(), QString());
    EXPECT_EQ(a.LerAtributo(QStringLiteral("z")).toString(), QStringLiteral("a<b"));
    EXPECT_EQ(a.LerAtributo(QStringLiteral("w")).toString(), QStringLiteral("é"));
}

TEST(LeitorCampos, Tipos)
{
    TLeitor l;
    l.setGrupo(QStringLiteral(
        "<g><t>a &amp; b &eacute; &#231;&#xE3;o &naoexiste;</t><i>100</i><i64>12345678901</i64><d>2024-03-05</d>"
        "<dc>20240305</dc><dma>05/03/2024</dma><dmac>05032024</dmac><dh>2024-03-05T07:08:09-03:00</dh>"
        "<dh2>05/03/2024 07:08:09</dh2><dh3>05/03/202407:08:09</dh3><dhc>20240305070809</dhc><h>07:08:09</h>"
        "<hc>0708</hc><v>1.234,56</v><v2>9876</v2><e/><at x=\"1\">com atributo</at><dg> 0012 </dg></g>"));
    // Known named, decimal and hexadecimal references are decoded; an unknown one stays exactly as
    // written.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("t")).toString(), QStringLiteral("a & b é ção &naoexiste;"));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("i")).toInt(), 100);
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("ausente")).toInt(), 0);
    // 12345678901 exceeds the 32-bit maximum of 2147483647, so it needs the 64-bit type.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvInteiro64, QStringLiteral("i64")).toLongLong(), 12345678901LL);
    // A number that does not fit is an error, not 0.
    EXPECT_THROW(l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("i64")), ZAZOdAzududiza);
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvData, QStringLiteral("d")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataCompacta, QStringLiteral("dc")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataDMA, QStringLiteral("dma")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataDMACompacta, QStringLiteral("dmac")).toDate(), QDate(2024, 3, 5));
    const QDateTime esperado(QDate(2024, 3, 5), QTime(7, 8, 9));
    // Expects the clock time as written; the -03:00 offset does not shift it.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataHora, QStringLiteral("dh")).toDateTime(), esperado);
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataHora, QStringLiteral("dh2")).toDateTime(), esperado);
    // dh3 has no separator between date and time.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataHora, QStringLiteral("dh3")).toDateTime(), esperado);
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDataHoraCompacta, QStringLiteral("dhc")).toDateTime(), esperado);
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvHora, QStringLiteral("h")).toTime(), QTime(7, 8, 9));
    // Only hours and minutes are present, so the seconds become 0.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvHoraCompacta, QStringLiteral("hc")).toTime(), QTime(7, 8, 0));
    // The dot is a thousands separator here and the comma marks the decimals.
    EXPECT_DOUBLE_EQ(l.LerCampo(TTipoValorXml::tvDecimal2, QStringLiteral("v")).toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(l.LerCampo(TTipoValorXml::tvDecimal2, QStringLiteral("v2")).toDouble(), 9876.0);
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("e")).toString(), QString());
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("at")).toString(), QStringLiteral("com atributo"));
    // Digits come back as text, which keeps the leading zeros; only the outer spaces go.
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvDigitos, QStringLiteral("dg")).toString(), QStringLiteral("0012"));
    EXPECT_FALSE(l.LerCampo(TTipoValorXml::tvData, QStringLiteral("ausente")).toDate().isValid());

    // In this mode the digits carry implied decimals, as many as the type has: 9876 as tvDecimal2
    // is 98.76, and 100 as tvDecimal4 is 100 / 10000 = 0.01. The same v2 read as 9876 before the
    // switch.
    l.setFloatIsIntString(true);
    EXPECT_DOUBLE_EQ(l.LerCampo(TTipoValorXml::tvDecimal2, QStringLiteral("v2")).toDouble(), 98.76);
    EXPECT_DOUBLE_EQ(l.LerCampo(TTipoValorXml::tvDecimal4, QStringLiteral("i")).toDouble(), 0.01);
}

TEST(LeitorCampos, TipoIlegivelEDataInvalida)
{
    TLeitor l;
    l.setGrupo(QStringLiteral("<g><indPag>1</indPag><d>2024-13-05</d><dh>2024-03-05Txx:08:09</dh></g>"));
    // The tag exists and holds "1", but this type cannot be read, so the call fails rather than
    // guess a value. The message gives the tag in capitals and then the content.
    EXPECT_EXCECAO(ZAZOdAzududiza, l.LerCampo(TTipoValorXml::tvLogico, QStringLiteral("indPag")),
                   QStringLiteral("Tag <INDPAG> com conteúdo inválido. 1"));
    for (TTipoValorXml t : {TTipoValorXml::tvTextoOriginal, TTipoValorXml::tvTextoNumerico, TTipoValorXml::tvDataMDA,
                            TTipoValorXml::tvLogicoLegado})
        EXPECT_THROW(l.LerCampo(t, QStringLiteral("indPag")), ZAZOdAzududiza);
    // Month 13 must raise an error, not give the invalid date that an absent tag gives.
    EXPECT_THROW(l.LerCampo(TTipoValorXml::tvData, QStringLiteral("d")), ZAZOdAzududiza);
    // The date part is good and only the hour is garbled; the value must not fall back to
    // midnight.
    EXPECT_THROW(l.LerCampo(TTipoValorXml::tvDataHora, QStringLiteral("dh")), ZAZOdAzududiza);
}

TEST(LeitorArquivo, CarregarArquivo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.filePath(QStringLiteral("r.xml")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Written as UTF-8 bytes, so the accented text read back also checks the decoding.
    f.write(QStringLiteral("<r><xMotivo>Rejeição</xMotivo></r>").toUtf8());
    // Closing flushes the buffered bytes to disk before the reader opens the file.
    f.close();
    TLeitor l;
    EXPECT_TRUE(l.CarregarArquivo(f.fileName()));
    l.ExtrairGrupo(1, QStringLiteral("r"));
    EXPECT_EQ(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("xMotivo")).toString(), QStringLiteral("Rejeição"));
    // A missing file raises an error rather than returning false.
    EXPECT_THROW(l.CarregarArquivo(dir.filePath(QStringLiteral("nao.xml"))), ZAZOdAzududiza);
}

// The older reader also reads numbers strictly: a garbled status code or value is
// an error with the tag's name, never digits picked out of it or a silent 0.
TEST(LeitorNumeros, AdulteradosLevantamErro)
{
    TLeitor l;
    // Picking the digits out of "1x0x4" would give 104, a plausible status code. 1e400 is beyond
    // the range of a double (about 1.8e308), and Infinity is a word that number parsers may
    // accept.
    l.setGrupo(QStringLiteral("<g><a>1x0x4</a><b>-104</b><c>abc</c><d>1e400</d><e>Infinity</e>"
                              "<g2>12a</g2></g>"));
    for (const char *tag : {"a", "b", "c"})
        EXPECT_THROW(l.LerCampo(TTipoValorXml::tvInteiro, QLatin1String(tag)), ZAZOdAzududiza) << tag;
    // The negative "-104" is refused as a decimal as well as an integer.
    for (const char *tag : {"c", "d", "e", "b"})
        EXPECT_THROW(l.LerCampo(TTipoValorXml::tvDecimal2, QLatin1String(tag)), ZAZOdAzududiza) << tag;
    // The implied-decimals mode is just as strict: "12a" must not become 0.12.
    l.setFloatIsIntString(true);
    EXPECT_THROW(l.LerCampo(TTipoValorXml::tvDecimal2, QStringLiteral("g2")), ZAZOdAzududiza);
    // The first loop already asserts that this read throws, so the catch has only the message to
    // check: the tag in capitals, then the content untouched.
    try {
        l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("a"));
    } catch (const ZAZOdAzududiza &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("Tag <A> com conteúdo inválido. 1x0x4"));
    }
}
