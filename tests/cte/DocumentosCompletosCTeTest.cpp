// Complete 4.00 documents of every modal, of the CT-e OS, the GTV-e and the
// simplified CT-e: written, signed with the test certificate, checked against the
// official schemas (the modal also against its own schema), verified by xmlsec1,
// and written again byte for byte after being read back with their signature.
#include "AjudaCTe.h"
#include "DocumentosValidos.h"

#include "cte/xml/CTeXmlWriter.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "testutil/PkiTeste.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

using namespace cte;

namespace {

using namespace DocumentosValidos;

// The carried NF-e keys issued by a company with an alphanumeric CNPJ.
void ChavesAlfanumericas(TCTe &cte)
{
    // Runs after DadosValidos, which gives these same two items an ordinary key. Both are replaced
    // because the test expects exactly two chave elements with the alphanumeric one.
    TInfCTeNorm &n = cte.infCTeNorm;
    n.infDoc.infNFe.GetItem(0)->chave = kChaveNFeAlfanumerica;
    n.infDoc.infNFe.GetItem(1)->chave = kChaveNFeAlfanumerica;
}

// The CSRT settings are the same on each call, so they add no difference between two writings that
// are compared. Alerts are read once GerarXml has run; a null alertas leaves them out.
QByteArray Gerar(TCTe &cte, QStringList *alertas = nullptr)
{
    TCTeXmlWriter w(&cte);
    w.setIdCSRT(1);
    w.setCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    w.GerarXml();
    if (alertas)
        *alertas = w.ListaDeAlertas();
    return w.Documento()->ObterXml();
}

// An empty preencher leaves the fixture as it was read. A null modal means there is no modal
// fragment to check, and schemaModal is then not used.
struct Documento {
    const char *nome;
    const char *fixture;
    std::function<void(TCTe &)> preencher;
    const char *raiz, *schema, *modal, *schemaModal;
};

class DocumentoCompleto : public ::testing::TestWithParam<Documento>
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so missing test certificates show
    // up as PkiTeste's own error and not as signing failures.
    void SetUp() override { ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString(); }
};

TEST_P(DocumentoCompleto, AssinadoValidoVerificadoEIgualNaReescrita)
{
    const Documento &d = GetParam();
    TCTe cte;
    LerCTe(LerDado(d.fixture), cte);
    // The protocol and signature read from the fixture are dropped, so the writer starts from a
    // bare document: d.schema is the schema of the document without its protocol envelope, and
    // Assinar supplies the signature that xmlsec checks.
    cte.procCTe = TProcCTe{};
    cte.signature = TSignature{};
    if (d.preencher)
        d.preencher(cte);
    QStringList alertas;
    const QByteArray xml = Gerar(cte, &alertas);
    // Wrapping the name in QByteArray compares text; two const char pointers would compare
    // addresses. This branch depends on the row's exact name, so both must be renamed together.
    if (QByteArray(d.nome) == "RodoviarioComChavesAlfanumericas") {
        ASSERT_TRUE(kChaveNFeAlfanumerica.contains(QStringLiteral("12ABC34501DE35")));
        EXPECT_EQ(xml.count(QByteArray("<chave>") + kChaveNFeAlfanumerica.toLatin1() + "</chave>"), 2)
            << xml.toStdString();
    }
    // Rows built on cte-normal.xml go through DadosValidos and must raise no alert. The other
    // fixtures are used as they are, so alerts about invalid content are accepted, but no other
    // kind.
    if (QByteArray(d.fixture) == "cte-normal.xml")
        EXPECT_TRUE(alertas.isEmpty()) << alertas.join(QLatin1Char('\n')).toStdString();
    else
        for (const QString &a : alertas)
            EXPECT_TRUE(a.endsWith(QStringLiteral("Conteúdo inválido."))) << a.toStdString();

    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(PkiTeste::arquivo(QStringLiteral("ecnpj.pfx")));
    ssl.setSenha(PkiTeste::senha());
    ssl.setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    // The signed element is infCte under each of the root names in the table, so only the root
    // varies by row.
    const QByteArray assinado = ssl.Assinar(xml, QLatin1String(d.raiz), QStringLiteral("infCte"));
    EXPECT_EQ(ValidarSchemaCTe(assinado, QLatin1String(d.schema)).toStdString(), "") << assinado.toStdString();
    if (d.modal) {
        const QByteArray trecho = TrechoModal(assinado, d.modal);
        ASSERT_FALSE(trecho.isEmpty()) << d.modal;
        EXPECT_EQ(ValidarSchemaCTe(trecho, QLatin1String(d.schemaModal)).toStdString(), "") << trecho.toStdString();
    }
    QString saida;
    EXPECT_EQ(VerificarComXmlsec(assinado, saida), 0) << saida.toStdString();

    // Read back with its signature and written again: the same bytes, still verified.
    TCTe relido;
    LerCTe(assinado, relido);
    // Signature and signed content both come from the model here. A change to the signed content
    // would break the digest, which ties this writing to the first one.
    const QByteArray reescrito = Gerar(relido);
    EXPECT_EQ(VerificarComXmlsec(reescrito, saida), 0) << saida.toStdString();
    TCTe outraVez;
    LerCTe(reescrito, outraVez);
    // The byte comparison is between the second and third writings.
    EXPECT_EQ(Gerar(outraVez), reescrito);
}

// The lambdas call DadosValidos first and then the change for their row. The last argument turns
// nome into the test's name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    QuatroPontoZero, DocumentoCompleto,
    ::testing::Values(
        Documento{"Rodoviario", "cte-normal.xml", DadosValidos, "CTe", "cte_v4.00.xsd", "rodo",
                  "cteModalRodoviario_v4.00.xsd"},
        Documento{"RodoviarioComChavesAlfanumericas", "cte-normal.xml",
                  [](TCTe &c) { DadosValidos(c); ChavesAlfanumericas(c); }, "CTe", "cte_v4.00.xsd", "rodo",
                  "cteModalRodoviario_v4.00.xsd"},
        Documento{"Aereo", "cte-normal.xml", [](TCTe &c) { DadosValidos(c); Aereo(c); }, "CTe", "cte_v4.00.xsd", "aereo",
                  "cteModalAereo_v4.00.xsd"},
        Documento{"Aquaviario", "cte-normal.xml", [](TCTe &c) { DadosValidos(c); Aquaviario(c); }, "CTe",
                  "cte_v4.00.xsd", "aquav", "cteModalAquaviario_v4.00.xsd"},
        Documento{"Ferroviario", "cte-normal.xml", [](TCTe &c) { DadosValidos(c); Ferroviario(c); }, "CTe",
                  "cte_v4.00.xsd", "ferrov", "cteModalFerroviario_v4.00.xsd"},
        Documento{"Dutoviario", "cte-normal.xml", [](TCTe &c) { DadosValidos(c); Dutoviario(c); }, "CTe",
                  "cte_v4.00.xsd", "duto", "cteModalDutoviario_v4.00.xsd"},
        Documento{"Multimodal", "cte-normal.xml", [](TCTe &c) { DadosValidos(c); Multimodal(c); }, "CTe",
                  "cte_v4.00.xsd", "multimodal", "cteMultiModal_v4.00.xsd"},
        Documento{"CTeOS", "cteos.xml", nullptr, "CTeOS", "cteOS_v4.00.xsd", "rodoOS", "cteModalRodoviarioOS_v4.00.xsd"},
        Documento{"GTVe", "gtve.xml", nullptr, "GTVe", "GTVe_v4.00.xsd", nullptr, nullptr},
        Documento{"Simplificado", "ctesimp.xml", nullptr, "CTeSimp", "cteSimp_v4.00.xsd", "aereo",
                  "cteModalAereo_v4.00.xsd"}),
    [](const ::testing::TestParamInfo<Documento> &i) { return std::string(i.param.nome); });

} // namespace
