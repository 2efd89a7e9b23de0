// Fixed notes signed through the component, compared byte for byte with the texts kept
// in dados/. The signer's certificate comes from the test PKI, made anew on each run, so
// the reference files carry two marks in its place: "@CERTIFICADO@" (the certificate,
// the PEM body of ecnpj.pem) and "@ASSINATURA@" (the RSA-SHA1 signature of the
// canonical SignedInfo, made here by the openssl command line with ecnpj.key: PKCS#1
// v1.5 gives one value for one key and one text). Everything else, the digest and the
// NFC-e QR code included, must come out exactly as stored.

#include "AjudaComponente.h"

#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

const QByteArray kMarcaCertificado = "@CERTIFICADO@";
const QByteArray kMarcaAssinatura = "@ASSINATURA@";

QString PastaDados() { return Ambiente::pastaFonte() + QStringLiteral("/tests/nfe/componente/dados/"); }

QByteArray LerReferencia(const QString &nome)
{
    QFile f(PastaDados() + nome);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The certificate as the signature carries it: base64 of its DER form, one line.
QByteArray CertificadoBase64()
{
    const QByteArray pem = PkiTeste::ler(QStringLiteral("ecnpj.pem"));
    const qsizetype ini = pem.indexOf("-----BEGIN CERTIFICATE-----");
    const qsizetype fim = pem.indexOf("-----END CERTIFICATE-----", ini);
    if (ini < 0 || fim < 0)
        return {};
    QByteArray corpo = pem.mid(ini + 27, fim - ini - 27);
    corpo.replace('\n', "");
    corpo.replace('\r', "");
    return corpo;
}

// RSA-SHA1 of the text with the e-CNPJ's key, by the openssl command line, in base64.
QByteArray AssinaturaPeloOpenssl(const QByteArray &texto)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), {QStringLiteral("dgst"), QStringLiteral("-sha1"), QStringLiteral("-sign"),
                                        PkiTeste::arquivo(QStringLiteral("ecnpj.key"))});
    if (!p.waitForStarted())
        return "openssl ausente";
    p.write(texto);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toBase64();
}

// The SignedInfo of a signed text as Canonical XML renders it alone: the signature's
// namespace declared on it (the element is written without empty-element tags).
QByteArray SignedInfoCanonico(const QByteArray &xml)
{
    const qsizetype ini = xml.indexOf("<SignedInfo>");
    const qsizetype fim = xml.indexOf("</SignedInfo>", ini);
    if (ini < 0 || fim < 0)
        return {};
    QByteArray si = xml.mid(ini, fim + 13 - ini);
    si.insert(11, " xmlns=\"http://www.w3.org/2000/09/xmldsig#\"");
    return si;
}

// The reference text with its two marks replaced by what this run's key gives.
QByteArray Esperado(const QByteArray &referencia)
{
    QByteArray t = referencia;
    t.replace(kMarcaCertificado, CertificadoBase64());
    t.replace(kMarcaAssinatura, AssinaturaPeloOpenssl(SignedInfoCanonico(referencia)));
    return t;
}

// The signed text with this run's certificate and signature value put back as marks
// (what a new reference file would hold).
QByteArray ComMarcas(QByteArray xml)
{
    const auto trocar = [&xml](const QByteArray &tag, const QByteArray &marca) {
        const QByteArray abre = "<" + tag + ">";
        const qsizetype ini = xml.indexOf(abre);
        const qsizetype fim = xml.indexOf("</" + tag + ">", ini);
        if (ini >= 0 && fim >= 0)
            xml.replace(ini + abre.size(), fim - ini - abre.size(), marca);
    };
    trocar("SignatureValue", kMarcaAssinatura);
    trocar("X509Certificate", kMarcaCertificado);
    return xml;
}

// Compares and, on a difference (or without a reference file), leaves the text obtained
// (with marks) beside the test program, so the first differing byte can be looked at.
void CompararComReferencia(const QByteArray &obtido, const QString &nome)
{
    const QByteArray referencia = LerReferencia(nome);
    const QByteArray esperado = referencia.isEmpty() ? QByteArray() : Esperado(referencia);
    if (obtido == esperado)
        return;
    QFile f(QDir::currentPath() + QLatin1Char('/') + nome + QStringLiteral(".obtido"));
    if (f.open(QIODevice::WriteOnly))
        f.write(ComMarcas(obtido));
    ASSERT_FALSE(referencia.isEmpty()) << "sem o arquivo de referência " << nome.toStdString() << " (texto obtido em "
                                       << f.fileName().toStdString() << ")";
    ASSERT_TRUE(referencia.contains(kMarcaAssinatura) && referencia.contains(kMarcaCertificado));
    qsizetype i = 0;
    while (i < obtido.size() && i < esperado.size() && obtido.at(i) == esperado.at(i))
        ++i;
    ADD_FAILURE() << nome.toStdString() << " difere a partir do byte " << i << ":\n  obtido:   "
                  << obtido.mid(i, 80).toStdString() << "\n  esperado: " << esperado.mid(i, 80).toStdString()
                  << "\n(texto obtido em " << f.fileName().toStdString() << ")";
}

// A counter sale of `itens` items: the first is the minimal note's, the others carry
// accented names (written without accents) and a product code of their own.
void PreencherVenda(TNFe &nfe, int modelo, int itens)
{
    Preencher(nfe, modelo);
    Currency total = nfe.total.ICMSTot.vProd;
    for (int i = 2; i <= itens; ++i) {
        TDetCollectionItem *item = nfe.det.New();
        TProd &prod = item->prod;
        prod.nItem = i;
        prod.cProd = QString::number(1000 + i);
        prod.cEAN = QStringLiteral("SEM GTIN");
        prod.xProd = QStringLiteral("PRODUTO DE ÁGUA E AÇÚCAR  Nº ") + QString::number(i);
        prod.NCM = QStringLiteral("09012100");
        prod.SetCFOP(QStringLiteral("5102"));
        prod.uCom = QStringLiteral("KG");
        prod.qCom = Currency::parseC(QStringLiteral("1.2345"));
        prod.vUnCom = 10.1;
        prod.vProd = Currency::parseC(QStringLiteral("12.47"));
        prod.cEANTrib = QStringLiteral("SEM GTIN");
        prod.uTrib = QStringLiteral("KG");
        prod.qTrib = Currency::parseC(QStringLiteral("1.2345"));
        prod.vUnTrib = 10.1;
        prod.indTot = TIndTot::itSomaTotal;
        item->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
        item->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
        item->imposto.PIS.CST = TCSTPis::pis49;
        item->imposto.COFINS.CST = TCSTCofins::cof49;
        total += prod.vProd;
    }
    nfe.total.ICMSTot.vProd = total;
    nfe.total.ICMSTot.vNF = total;
    nfe.pag.GetItem(0)->vPag = total;
    nfe.infAdic.infCpl = QStringLiteral("Troca em até 7 dias\r\ncom a nota");
}

// The component of the tests with the offset written on every moment fixed, so the
// texts do not depend on the machine's zone.
std::unique_ptr<TZIDeNFe> Componente(int modelo, const QString &pasta)
{
    auto c = NovoComponente(modelo, pasta);
    TTimeZoneConf fuso;
    fuso.setModoDeteccao(TModoDeteccao::tzManual);
    fuso.setTimeZoneStr(QStringLiteral("-03:00"));
    c->Configuracoes().WebServices().TimeZoneConf() = fuso;
    return c;
}

struct CasoReferencia
{
    const char *arquivo;
    int modelo;
    int itens;
    bool offline; // an NFC-e in contingency: its QR code carries the signature's digest
};

class NotaReferencia : public testing::TestWithParam<CasoReferencia>
{
};

TEST_P(NotaReferencia, AssinadaIgualAoTextoGuardado)
{
    const CasoReferencia caso = GetParam();
    QTemporaryDir dir;
    auto c = Componente(caso.modelo, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    PreencherVenda(nota->NFe(), caso.modelo, caso.itens);
    if (caso.offline) {
        nota->NFe().ide.tpEmis = TZIDeTipoEmissao::teOffLine;
        nota->NFe().ide.dhCont = QDateTime(QDate(2024, 1, 15), QTime(10, 0), QTimeZone("America/Sao_Paulo"));
        nota->NFe().ide.xJust = QStringLiteral("SEM COMUNICACAO COM A SEFAZ DO ESTADO");
    }
    nota->Assinar();
    CompararComReferencia(nota->XMLAssinado().toUtf8(), QString::fromLatin1(caso.arquivo));
    // The model holds what the text carries.
    const QByteArray xml = nota->XMLAssinado().toUtf8();
    EXPECT_EQ(nota->NFe().Signature.SignatureValue.toUtf8(), entre(xml, "SignatureValue"));
    EXPECT_EQ(nota->NFe().Signature.DigestValue.toUtf8(), entre(xml, "DigestValue"));
    EXPECT_EQ(nota->NFe().Signature.X509Certificate.toUtf8(), CertificadoBase64());

    // Signed again (a second run over the same note) and validated: the same bytes.
    nota->Assinar();
    EXPECT_EQ(nota->XMLAssinado().toUtf8(), xml);
    EXPECT_NO_THROW(nota->Validar()) << nota->ErroValidacaoCompleto().toStdString();
    EXPECT_TRUE(nota->ErroValidacaoCompleto().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Notas, NotaReferencia,
                         testing::Values(CasoReferencia{"nfce-10-itens.xml", 65, 10, false},
                                         CasoReferencia{"nfce-offline-3-itens.xml", 65, 3, true},
                                         CasoReferencia{"nfe-3-itens.xml", 55, 3, false}),
                         [](const testing::TestParamInfo<CasoReferencia> &i) {
                             QString n = QString::fromLatin1(i.param.arquivo).section(QLatin1Char('.'), 0, 0);
                             n.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return n.toStdString();
                         });

// The text form of the signer (a note's text signed as it stands) gives its own
// reference: the declaration kept, the signature placed last in NFe.
TEST(NotaReferenciaTexto, TextoAssinadoIgualAoGuardado)
{
    QTemporaryDir dir;
    auto c = Componente(55, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    PreencherVenda(nota->NFe(), 55, 3);
    const QByteArray texto = nota->GerarXml().toUtf8();
    const QByteArray assinado = c->SSL().Assinar(texto, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    CompararComReferencia(assinado, QStringLiteral("nfe-3-itens-texto.xml"));
}

// What the schema check answers for a note it refuses stays word for word: the header
// with the number and the alerts, then the validator's own text.
TEST(NotaReferenciaTexto, RecusaDoSchemaComOMesmoTexto)
{
    QTemporaryDir dir;
    auto c = Componente(65, dir.path());
    NotaFiscal *nota = c->NotasFiscais().Add();
    PreencherVenda(nota->NFe(), 65, 2);
    nota->NFe().det.GetItem(1)->prod.NCM = QStringLiteral("0901");
    nota->Assinar();
    EXPECT_THROW(nota->Validar(), EZIDeDFeException);
    EXPECT_EQ(nota->ErroValidacaoCompleto(),
              QStringLiteral("Falha na validação dos dados da nota: 2580\n\n --> 1839 - Element "
                             "'{http://www.portalfiscal.inf.br/nfe}NCM': [facet 'pattern'] The value '0901' is not "
                             "accepted by the pattern '[0-9]{2}|[0-9]{8}'.\n"));

    // The same note put right passes, and its error texts are cleared.
    nota->NFe().det.GetItem(1)->prod.NCM = QStringLiteral("09012100");
    nota->Assinar();
    EXPECT_NO_THROW(nota->Validar());
    EXPECT_TRUE(nota->ErroValidacao().isEmpty());
    EXPECT_TRUE(nota->ErroValidacaoCompleto().isEmpty());
}

} // namespace
