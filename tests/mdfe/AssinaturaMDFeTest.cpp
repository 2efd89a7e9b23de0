// A complete road manifest written, signed with the test PKI through TDFeSSL, checked
// by the official 3.00 schemas and by xmlsec1; then written again from the signature
// read back into the model, and wrapped with a protocol.
#include "AjudaMDFe.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimeZone>

using namespace mdfe;

namespace {


QString Valor(const QByteArray &xml, const char *nome)
{
    return UmMDFe(xml, (QByteArray("//*[local-name()='") + nome + "']").constData());
}

} // namespace

TEST(AssinaturaMDFe, ManifestoRodoviarioCompletoAssinadoValidoEVerificado)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    TMDFe m;
    PreencherCompleto(m);
    m.ide.tpTransp = TTransportadorMDFe::ttETC;
    m.ide.dhIniViagem = m.ide.dhEmi.addSecs(3600);
    m.ide.infPercurso.New()->UFPer = QStringLiteral("SC");
    m.infAdic.infCpl = QStringLiteral("CARGA PALETIZADA");
    EscritaMDFe e = EscreverMDFe(m);
    ASSERT_TRUE(e.alertas.isEmpty()) << e.alertas.join(QLatin1Char('\n')).toStdString();
    // What the manifest holds, as the issue of a road trip needs it.
    EXPECT_EQ(ContarMDFe(e.xml, "//m:veicReboque/m:prop"), 2);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:veicTracao/m:condutor"), 2);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT/m:infCIOT"), 1);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT/m:valePed/m:disp"), 1);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT/m:infContratante"), 1);
    EXPECT_EQ(ContarMDFe(e.xml, "//m:infANTT/m:infPag/m:infPrazo"), 2);

    auto ssl = AssinadorDaPkiTeste();
    const QByteArray assinado = ssl->Assinar(e.xml, QStringLiteral("MDFe"), QStringLiteral("infMDFe"));
    GuardarAmostra(e.chave + QStringLiteral("-mdfe.xml"), assinado);
    EXPECT_EQ(ValidarSchemaMDFe(assinado, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "") << assinado.constData();
    EXPECT_EQ(ValidarSchemaMDFe(TrechoRodo(assinado), QStringLiteral("mdfeModalRodoviario_v3.00.xsd")).toStdString(),
              "");
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(assinado, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(UmMDFe(assinado, "//*[local-name()='Reference']/@URI"), QStringLiteral("#MDFe") + e.chave);

    // The signature's values back in the model: the writer gives the same signed document.
    m.signature.DigestValue = Valor(assinado, "DigestValue");
    m.signature.SignatureValue = Valor(assinado, "SignatureValue");
    m.signature.X509Certificate = Valor(assinado, "X509Certificate");
    const EscritaMDFe reescrito = EscreverMDFe(m);
    EXPECT_EQ(VerificarComXmlsec1(reescrito.xml, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
    EXPECT_EQ(ValidarSchemaMDFe(reescrito.xml, QStringLiteral("mdfe_v3.00.xsd")).toStdString(), "");

    // With the authority's protocol: the processed envelope, still verifying.
    m.procMDFe.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    m.procMDFe.verAplic = QStringLiteral("SVRS202405021015");
    m.procMDFe.chDFe = e.chave;
    m.procMDFe.dhRecbto = QDateTime(QDate(2024, 5, 2), QTime(10, 16, 5), QTimeZone(-3 * 3600));
    m.procMDFe.nProt = QStringLiteral("941240000012345");
    m.procMDFe.digVal = m.signature.DigestValue;
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = QStringLiteral("Autorizado o uso do MDF-e");
    const EscritaMDFe proc = EscreverMDFe(m);
    GuardarAmostra(e.chave + QStringLiteral("-procMDFe.xml"), proc.xml);
    EXPECT_EQ(ValidarSchemaMDFe(proc.xml, QStringLiteral("procMDFe_v3.00.xsd")).toStdString(), "") << proc.xml.constData();
    EXPECT_EQ(VerificarComXmlsec1(proc.xml, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();
}

// A carrier whose CNPJ has letters: its manifest is written with no alert (an alert
// stops the manifest), in the key and the issuer as they are, passes the check of
// the certificate against the issuer, is signed with its own e-CNPJ and verified.
TEST(AssinaturaMDFe, TransportadoraDeCNPJComLetrasEmiteSeuManifesto)
{
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    TMDFe m;
    PreencherMinimo(m);
    m.emit.CNPJCPF = QStringLiteral("12.ABC.345/01DE-35");
    const EscritaMDFe e = EscreverMDFe(m);
    ASSERT_TRUE(e.alertas.isEmpty()) << e.alertas.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(UmMDFe(e.xml, "//m:emit/m:CNPJ"), QStringLiteral("12ABC34501DE35"));
    EXPECT_EQ(e.chave.mid(6, 14), QStringLiteral("12ABC34501DE35"));

    auto ssl = AssinadorDaPkiTeste(QStringLiteral("ecnpj-letras.pfx"));
    EXPECT_NO_THROW(ssl->ValidarCNPJCertificado(m.emit.CNPJCPF));
    const QByteArray assinado = ssl->Assinar(e.xml, QStringLiteral("MDFe"), QStringLiteral("infMDFe"));
    // (the shipped 3.00 schemas still take digits only in the key: no schema check here)
    QString saida;
    EXPECT_EQ(VerificarComXmlsec1(assinado, QStringLiteral("infMDFe"), saida), 0) << saida.toStdString();

    // the numeric company's certificate is no certificate of this carrier
    auto outro = AssinadorDaPkiTeste();
    EXPECT_THROW(outro->ValidarCNPJCertificado(m.emit.CNPJCPF), std::exception);
}
