// A received NF-e with garbled numbers, version or dates is refused with a message
// naming the element; money is read exactly; other encodings are honoured.
#include "nfe/xml/NFeXmlReader.h"

#include "../../testutil/Ambiente.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeXmlDocument.h"
#include "testutil/CasosLeituraXml.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the raw bytes and not a QString, so the tests can splice in altered text, even in
// another encoding. EXPECT_TRUE is used because the fatal ASSERT macros work only in functions
// returning void; if the file does not open, the empty result fails the checks in the callers.
QByteArray Fornecedor()
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/nfe/reader/dados/nfeProc-400-fornecedor.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Reads into `nfe`; the message of the failure, empty when it reads.
QString LerEm(const QByteArray &xml, TNFe &nfe)
{
    // The text handed over is already decoded from UTF-8, so the encoding named in the XML
    // declaration plays no part on this route.
    TNFeXmlReader r(&nfe);
    r.setArquivo(QString::fromUtf8(xml));
    try {
        // The reader's own exception is caught first because its text comes from Mensagem(). Other
        // standard exceptions are turned into text as well, so a wrong kind of failure shows up in
        // the test output instead of aborting the test.
        r.LerXml();
    } catch (const ZAZOdAzududiza &e) {
        return e.Mensagem();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The message of the failure reading `xml`; empty when it reads.
QString Falha(const QByteArray &xml)
{
    TNFe nfe;
    return LerEm(xml, nfe);
}

} // namespace

TEST(LeituraEstritaNFe, ValoresAdulteradosRecusadosComONomeDaTag)
{
    const QByteArray original = Fornecedor();
    // The untouched fixture must read without error first; otherwise the refusals below could come
    // from the fixture and not from the altered value.
    ASSERT_EQ(Falha(original), QString());
    struct Caso {
        const char *de;
        const char *para;
        const char *tag;
    } casos[] = {
        {"<vProd>1205.00</vProd>", "<vProd>1e400</vProd>", "<vProd>"},
        {"<vProd>1205.00</vProd>", "<vProd>Infinity</vProd>", "<vProd>"},
        {"<vProd>1205.00</vProd>", "<vProd>abc</vProd>", "<vProd>"},
        {"<vProd>1205.00</vProd>", "<vProd>1205,00</vProd>", "<vProd>"},
        {"<vProd>1205.00</vProd>", "<vProd>1.205.00</vProd>", "<vProd>"},
        {"<vProd>1205.00</vProd>", "<vProd></vProd>", "<vProd>"},
        {"<vProd>1205.00</vProd>", "<vProd>-1205.00</vProd>", "<vProd>"},
        {"<qCom>10.0000</qCom>", "<qCom>NaN</qCom>", "<qCom>"},
        {"<vUnCom>120.5000000000</vUnCom>", "<vUnCom>1e2</vUnCom>", "<vUnCom>"},
        {"<cMunFG>", "<cMunFG>x", "<cMunFG>"},
    };
    for (const Caso &c : casos) {
        QByteArray xml = original;
        ASSERT_TRUE(xml.contains(c.de)) << c.de;
        // Only the first match is replaced, so exactly one element is wrong and the message has to
        // name it. The check above keeps indexOf from returning -1 if the fixture ever changes.
        xml.replace(xml.indexOf(c.de), qsizetype(strlen(c.de)), c.para);
        const QString msg = Falha(xml);
        EXPECT_TRUE(msg.contains(QLatin1String(c.tag))) << c.para << " -> " << msg.toStdString();
    }
}

TEST(LeituraEstritaNFe, VersaoEDatasAdulteradasRecusadas)
{
    const QByteArray original = Fornecedor();
    const QByteArray dhEmi = "<dhEmi>2025-03-10T09:15:00-03:00</dhEmi>";
    ASSERT_TRUE(original.contains(dhEmi));
    // In the first column "versao" is just a marker for the attribute cases, while the date rows
    // hold the full text to be replaced. 4e0 equals 4 and is still refused, and the last date is
    // valid up to its trailing letters, so a parser that stops early would let it through.
    const QByteArray casos[][2] = {
        {"versao", "versao=\"NaN\""},
        {"versao", "versao=\"Infinity\""},
        {"versao", "versao=\"4e0\""},
        {dhEmi, "<dhEmi>20250-03-10T09:15:00-03:00</dhEmi>"},
        {dhEmi, "<dhEmi>0000-00-00T00:00:00</dhEmi>"},
        {dhEmi, "<dhEmi>0000-00-00</dhEmi>"},
        {dhEmi, "<dhEmi>2025-03-10T09:15:00-03:00xyz</dhEmi>"},
    };
    for (const auto &c : casos) {
        QByteArray xml = original;
        if (c[0].contains("versao")) {
            // Only the infNFe attribute changes (the fixture writes Id before it).
            const qsizetype p = xml.indexOf("<infNFe ");
            const qsizetype v = xml.indexOf("versao=\"4.00\"", p);
            // Also covers a missing attribute: indexOf then gives -1, which can never be greater
            // than p.
            ASSERT_GT(v, p);
            // 13 is the length of versao="4.00", quotes included, so the replacement takes the
            // place of the whole attribute.
            xml.replace(v, 13, c[1]);
        } else {
            xml.replace(c[0], c[1]);
        }
        EXPECT_FALSE(Falha(xml).isEmpty()) << c[1].constData();
    }
}

TEST(LeituraEstritaNFe, DinheiroLidoExatamente)
{
    QByteArray xml = Fornecedor();
    xml.replace("<vProd>1205.00</vProd>", "<vProd>92233720368547.58</vProd>");
    TNFe nfe;
    TNFeXmlReader r(&nfe);
    r.setArquivo(QString::fromUtf8(xml));
    ASSERT_TRUE(r.LerXml());
    // Beyond a double's 15-16 significant digits: only the text gives these cents.
    EXPECT_EQ(nfe.det.GetItem(0)->prod.vProd.raw(), 922337203685475800LL);
}

TEST(LeituraEstritaNFe, ArquivoRecebidoEmWindows1252)
{
    QByteArray xml = Fornecedor();
    xml.replace("encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
    // These are single Windows-1252 bytes: C3 is Ã, C7 is Ç, DA is Ú and 96 is the en dash. Byte
    // 96 is a control character in ISO-8859-1, so it tells the two encodings apart. The literal is
    // split before CAR because C and A are hex digits and would be swallowed by the escape.
    xml.replace("DISTRIBUIDORA PAULISTA DE ALIMENTOS S/A", "DISTRIBUIDORA S\xc3O JO\xc3O \x96 A\xc7\xda" "CAR");
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("compra.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    TNFe nfe;
    TNFeXmlReader r(&nfe);
    // CarregarArquivo is used instead of setArquivo because the decoding under test happens when
    // the bytes of the file are loaded.
    r.CarregarArquivo(caminho);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(nfe.emit.xNome, QString::fromUtf8("DISTRIBUIDORA SÃO JOÃO – AÇÚCAR"));
}

// The cases every family's reader shares (the CT-e reader's tests run them too).
namespace {

using CasosLeituraXml::CasoValor;
using CasosLeituraXml::CasoVersao;

// Two fixture classes are needed since each one is tied to a single parameter type.
class ValorNFe : public ::testing::TestWithParam<CasoValor> {};
class VersaoNFe : public ::testing::TestWithParam<CasoVersao> {};

} // namespace

TEST_P(ValorNFe, LidoExatamenteOuRecusadoComONomeDaTag)
{
    const CasoValor &c = GetParam();
    QByteArray xml = Fornecedor();
    const QByteArray de = "<vProd>1205.00</vProd>";
    ASSERT_TRUE(xml.contains(de));
    // The text of the case is inserted as it stands, without escaping, in place of the first
    // vProd, which belongs to the item checked below.
    xml.replace(xml.indexOf(de), de.size(), QByteArray("<vProd>") + c.texto + "</vProd>");
    TNFe nfe;
    const QString falha = LerEm(xml, nfe);
    if (c.aceito) {
        ASSERT_EQ(falha, QString());
        // Comparing raw() and not a double checks each of the four decimals, so a rounding slip of
        // 0.0001 would be noticed.
        EXPECT_EQ(nfe.det.GetItem(0)->prod.vProd.raw(), c.bruto);
    } else {
        EXPECT_TRUE(falha.contains(QLatin1String("<vProd>"))) << falha.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LeituraEstrita, ValorNFe, ::testing::ValuesIn(CasosLeituraXml::kValores),
                         [](const auto &info) { return std::string(info.param.nome); });

TEST_P(VersaoNFe, SoDigitosComUmPonto)
{
    const CasoVersao &c = GetParam();
    QByteArray xml = Fornecedor();
    const qsizetype p = xml.indexOf("<infNFe ");
    const qsizetype v = xml.indexOf("versao=\"4.00\"", p);
    ASSERT_GT(v, p);
    // Swaps the 13 characters of the infNFe attribute only; searching from p skips any versao
    // written on elements before it.
    xml.replace(v, 13, QByteArray("versao=\"") + c.texto + "\"");
    TNFe nfe;
    const QString falha = LerEm(xml, nfe);
    if (c.aceito) {
        ASSERT_EQ(falha, QString());
        EXPECT_DOUBLE_EQ(nfe.infNFe.versao, c.valor);
    } else {
        // For an attribute the message names both the element and the attribute, in the form
        // <infNFe versao>, where a value error names just the tag.
        EXPECT_TRUE(falha.contains(QLatin1String("<infNFe versao>"))) << falha.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(LeituraEstrita, VersaoNFe, ::testing::ValuesIn(CasosLeituraXml::kVersoes),
                         [](const auto &info) { return std::string(info.param.nome); });
