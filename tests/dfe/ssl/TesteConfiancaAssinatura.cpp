// Checking a received document's signature as a careful verifier does: the reference names
// the one element the readers use, and the certificate chains to the trust store, was valid
// when signing and belongs to the issuer when that is asked.
#include "Comum.h"

#include "testutil/Ambiente.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <vector>

namespace {

const QString INF = QStringLiteral("infNFe");

class ConfiancaAssinatura : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
        nfe = TesteSSL::dados(QStringLiteral("nfe.xml"));
        ASSERT_FALSE(nfe.isEmpty());
    }

    // The note signed with one of the test PKI's certificates.
    QByteArray assinadaCom(const QString &pfx)
    {
        auto assinador = TesteSSL::facade(pfx);
        return assinador->Assinar(nfe, QStringLiteral("NFe"), INF);
    }

    bool verificar(const QByteArray &xml, const TDFeVerificacaoAssinatura &exigencias = {})
    {
        msg.clear();
        return verificador->ValidarAssinatura(xml, msg, INF, QString(), QString(), exigencias);
    }

    static QByteArray semDeclaracao(QByteArray xml)
    {
        if (xml.startsWith("<?xml"))
            xml.remove(0, xml.indexOf("?>") + 2);
        return xml;
    }

    static QByteArray elemento(const QByteArray &xml, const QByteArray &nome)
    {
        const qsizetype i = xml.indexOf("<" + nome + " ");
        const qsizetype f = xml.indexOf("</" + nome + ">", i);
        return xml.mid(i, f + nome.size() + 3 - i);
    }

    QByteArray nfe;
    // Verifies only: it holds no company certificate of its own.
    std::unique_ptr<TDFeSSL> verificador = [] {
        auto v = std::make_unique<TDFeSSL>();
        v->setSSLCryptLib(cryOpenSSL);
        v->setSSLXmlSignLib(xsLibXml2);
        v->setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
        return v;
    }();
    QString msg;
};

} // namespace

TEST_F(ConfiancaAssinatura, NotaAssinadaPorTitularDaIcpEAceita)
{
    EXPECT_TRUE(verificar(assinadaCom(QStringLiteral("ecnpj.pfx")))) << msg.toStdString();
}

// The classic forgery: change a value and sign again with a certificate made at home that
// carries the company's very name and CNPJ. The signature is intact, the trust is not.
TEST_F(ConfiancaAssinatura, NotaAlteradaEReassinadaComCertificadoDeForaERecusada)
{
    nfe.replace("<vNF>31.00</vNF>", "<vNF>3.10</vNF>");
    const QByteArray forjada = assinadaCom(QStringLiteral("forasteiro.pfx"));
    EXPECT_FALSE(verificar(forjada, {QDateTime(), QStringLiteral("11222333000181")}));
    EXPECT_EQ(msg, QStringLiteral("O certificado da assinatura não foi emitido por uma autoridade confiável (ICP-Brasil)"));
    // The outside authority's own check would pass it: only the trust store tells them apart.
    verificador->setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("fora-ca.pem")));
    EXPECT_TRUE(verificar(forjada)) << msg.toStdString();
}

TEST_F(ConfiancaAssinatura, SemRepositorioDeConfiancaNadaEAceito)
{
    const QByteArray a = assinadaCom(QStringLiteral("ecnpj.pfx"));
    verificador->setRepositorioConfianca(QString());
    EXPECT_FALSE(verificar(a));
    EXPECT_EQ(msg, QStringLiteral("Repositório de certificados confiáveis (raízes ICP-Brasil) não configurado"));
    verificador->setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("nao-existe.pem")));
    EXPECT_FALSE(verificar(a));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Repositório de certificados confiáveis não encontrado"))) << msg.toStdString();
}

// The certificate must have been valid when the document was signed, not merely once.
TEST_F(ConfiancaAssinatura, CertificadoVencidoNaDataDaAssinaturaERecusado)
{
    const QByteArray a = assinadaCom(QStringLiteral("expirado.pfx")); // valid 2020-01-01 .. 2021-01-01
    const QDateTime emitidaEm2024(QDate(2024, 3, 1), QTime(10, 0), QTimeZone::utc());
    EXPECT_FALSE(verificar(a, {emitidaEm2024, QString()}));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O certificado da assinatura não era válido em 01/03/2024")))
        << msg.toStdString();
    EXPECT_FALSE(verificar(a)); // now
    const QDateTime antesDaValidade(QDate(2019, 12, 31), QTime(12, 0), QTimeZone::utc());
    EXPECT_FALSE(verificar(a, {antesDaValidade, QString()}));

    const QDateTime emitidaEm2020(QDate(2020, 6, 1), QTime(10, 0), QTimeZone::utc());
    EXPECT_TRUE(verificar(a, {emitidaEm2020, QString()})) << msg.toStdString();
}

TEST_F(ConfiancaAssinatura, CertificadoDeOutroTitularERecusadoQuandoOEmitenteEPedido)
{
    // ecnpj-legacy.pfx belongs to CNPJ 11444777000161; ecpf.pfx to a person.
    const QByteArray deOutraEmpresa = assinadaCom(QStringLiteral("ecnpj-legacy.pfx"));
    EXPECT_FALSE(verificar(deOutraEmpresa, {QDateTime(), QStringLiteral("11.222.333/0001-81")}));
    EXPECT_EQ(msg, QStringLiteral("O certificado da assinatura (CNPJ/CPF 11444777000161) não pertence ao emitente do "
                                  "documento (11222333000181)"));
    EXPECT_FALSE(verificar(assinadaCom(QStringLiteral("ecpf.pfx")), {QDateTime(), QStringLiteral("11222333000181")}));

    const QByteArray daEmpresa = assinadaCom(QStringLiteral("ecnpj.pfx"));
    EXPECT_TRUE(verificar(daEmpresa, {QDateTime(), QStringLiteral("11222333000181")})) << msg.toStdString();
    // A branch of the same company (same CNPJ root) may sign with the head office's certificate.
    EXPECT_TRUE(verificar(daEmpresa, {QDateTime(), QStringLiteral("11222333000262")})) << msg.toStdString();
}

// Unasked, the issuer is the one the signed element names (emit's CNPJ or CPF, an
// event's author): a sound signature by another company's valid certificate is refused,
// naming both; a person signs for the CPF the document names.
TEST_F(ConfiancaAssinatura, CertificadoDeOutroTitularQueODocumentoNomeiaERecusado)
{
    const QByteArray deOutraEmpresa = assinadaCom(QStringLiteral("ecnpj-legacy.pfx"));
    EXPECT_FALSE(verificar(deOutraEmpresa));
    EXPECT_EQ(msg, QStringLiteral("O certificado da assinatura (CNPJ/CPF 11444777000161) não pertence ao emitente do "
                                  "documento (11222333000181)"));
    EXPECT_FALSE(verificar(assinadaCom(QStringLiteral("ecpf.pfx"))));
    EXPECT_EQ(msg, QStringLiteral("O certificado da assinatura (CNPJ/CPF 11144477735) não pertence ao emitente do "
                                  "documento (11222333000181)"));
    EXPECT_TRUE(verificar(assinadaCom(QStringLiteral("ecnpj.pfx")))) << msg.toStdString();

    // A note issued by a person (emit/CPF) signed with that person's e-CPF.
    QByteArray daPessoa = nfe;
    daPessoa.replace("<emit><CNPJ>11222333000181</CNPJ>", "<emit><CPF>11144477735</CPF>");
    ASSERT_NE(daPessoa, nfe);
    nfe = daPessoa;
    EXPECT_TRUE(verificar(assinadaCom(QStringLiteral("ecpf.pfx")))) << msg.toStdString();
    EXPECT_FALSE(verificar(assinadaCom(QStringLiteral("ecnpj.pfx"))));

    // An event's author is its issuer.
    const auto evento = [](const QString &pfx) {
        return TesteSSL::facade(pfx)->Assinar(TesteSSL::dados(QStringLiteral("evento-cancelamento.xml")),
                                              QStringLiteral("evento"), QStringLiteral("infEvento"));
    };
    msg.clear();
    EXPECT_TRUE(verificador->ValidarAssinatura(evento(QStringLiteral("ecnpj.pfx")), msg, QStringLiteral("infEvento")))
        << msg.toStdString();
    msg.clear();
    EXPECT_FALSE(
        verificador->ValidarAssinatura(evento(QStringLiteral("ecnpj-legacy.pfx")), msg, QStringLiteral("infEvento")));
    EXPECT_TRUE(msg.contains(QStringLiteral("11444777000161"))) << msg.toStdString();

    // A document that names its issuer twice is refused rather than guessed.
    QByteArray duas = nfe;
    duas.replace("<emit><CPF>11144477735</CPF>", "<emit><CPF>11144477735</CPF><CNPJ>11222333000181</CNPJ>");
    ASSERT_NE(duas, nfe);
    nfe = duas;
    EXPECT_FALSE(verificar(assinadaCom(QStringLiteral("ecpf.pfx"))));
    EXPECT_EQ(msg, QStringLiteral("O documento identifica o emitente mais de uma vez: assinatura recusada"));
}

// Intermediate authorities come from the trust store (a folder of the chain's certificates).
TEST_F(ConfiancaAssinatura, CadeiaComIntermediariaNoRepositorio)
{
    const QByteArray a = assinadaCom(QStringLiteral("ecnpj-intermediaria.pfx"));
    EXPECT_FALSE(verificar(a)); // ca.pem alone does not reach it
    EXPECT_EQ(msg, QStringLiteral("O certificado da assinatura não foi emitido por uma autoridade confiável (ICP-Brasil)"));

    QTemporaryDir pasta;
    ASSERT_TRUE(QFile::copy(PkiTeste::arquivo(QStringLiteral("ca.pem")), pasta.filePath(QStringLiteral("raiz.pem"))));
    ASSERT_TRUE(QFile::copy(PkiTeste::arquivo(QStringLiteral("ac-intermediaria.pem")),
                            pasta.filePath(QStringLiteral("intermediaria.crt"))));
    verificador->setRepositorioConfianca(pasta.path());
    EXPECT_TRUE(verificar(a)) << msg.toStdString();

    // A folder holding only the intermediate does not make it a root.
    QTemporaryDir soIntermediaria;
    ASSERT_TRUE(QFile::copy(PkiTeste::arquivo(QStringLiteral("ac-intermediaria.pem")),
                            soIntermediaria.filePath(QStringLiteral("intermediaria.pem"))));
    verificador->setRepositorioConfianca(soIntermediaria.path());
    EXPECT_FALSE(verificar(a));
}

// Signature wrapping: the signed note kept somewhere in the file while a forged one sits where
// the readers look. Both forms are refused however the elements are arranged.
TEST_F(ConfiancaAssinatura, SegundoInfNFeNoNFeOuNoNfeProcERecusado)
{
    const QByteArray a = semDeclaracao(assinadaCom(QStringLiteral("ecnpj.pfx")));
    ASSERT_TRUE(verificar(a)) << msg.toStdString();
    const QByteArray legitimo = elemento(a, "infNFe");
    QByteArray forjado = legitimo;
    forjado.replace("<vNF>31.00</vNF>", "<vNF>3.10</vNF>");
    ASSERT_NE(forjado, legitimo);
    const QByteArray assinatura = a.mid(a.indexOf("<Signature "), a.indexOf("</Signature>") + 12 - a.indexOf("<Signature "));
    const QByteArray ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    const QByteArray prot = "<protNFe versao=\"4.00\"><infProt><cStat>100</cStat></infProt></protNFe>";

    const struct {
        const char *nome;
        QByteArray xml;
    } casos[] = {
        {"forjado antes no NFe", "<NFe " + ns + ">" + forjado + legitimo + assinatura + "</NFe>"},
        {"legitimo escondido no NFe", "<NFe " + ns + ">" + forjado + "<extra>" + legitimo + "</extra>" + assinatura + "</NFe>"},
        {"legitimo no nfeProc", "<nfeProc " + ns + " versao=\"4.00\">" + legitimo + "<NFe>" + forjado + assinatura
                                    + "</NFe>" + prot + "</nfeProc>"},
        {"forjado no nfeProc", "<nfeProc " + ns + " versao=\"4.00\"><NFe>" + legitimo + assinatura + "</NFe>" + forjado
                                   + prot + "</nfeProc>"},
    };
    for (const auto &c : casos) {
        EXPECT_FALSE(verificar(c.xml)) << c.nome;
        EXPECT_EQ(msg, QStringLiteral("Documento com mais de um elemento \"infNFe\": assinatura recusada")) << c.nome;
    }

    // The honest wrapper (the note with its protocol) passes.
    const QByteArray proc = "<nfeProc " + ns + " versao=\"4.00\"><NFe>" + legitimo + assinatura + "</NFe>" + prot + "</nfeProc>";
    EXPECT_TRUE(verificar(proc)) << msg.toStdString();
}

TEST_F(ConfiancaAssinatura, ReferenciaParaOutroElementoOuParaNadaERecusada)
{
    const QByteArray a = semDeclaracao(assinadaCom(QStringLiteral("ecnpj.pfx")));
    const QByteArray uri = "URI=\"#NFe35261211222333000181550010000000011123456780\"";
    ASSERT_TRUE(a.contains(uri));

    QByteArray paraNada = a;
    paraNada.replace(uri, "URI=\"#NFe00000000000000000000000000000000000000000\"");
    EXPECT_FALSE(verificar(paraNada));
    EXPECT_EQ(msg, QStringLiteral("A referência da assinatura (#NFe00000000000000000000000000000000000000000) não aponta "
                                  "para nenhum elemento do documento"));

    // Another element carrying the identifier the reference names.
    QByteArray outro = a;
    outro.replace("<infAdic>", "<infAdic Id=\"outro\">");
    outro.replace(uri, "URI=\"#outro\"");
    ASSERT_TRUE(outro.contains("Id=\"outro\""));
    EXPECT_FALSE(verificar(outro));
    EXPECT_EQ(msg, QStringLiteral("A referência da assinatura (#outro) aponta para \"infAdic\", não para \"infNFe\""));

    // The same identifier given to a second element.
    QByteArray duplicado = a;
    duplicado.replace("<infAdic>", "<infAdic Id=\"NFe35261211222333000181550010000000011123456780\">");
    EXPECT_FALSE(verificar(duplicado));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Mais de um elemento com o identificador"))) << msg.toStdString();

    const char *const naoAceitas[] = {"URI=\"#xpointer(/)\"", "URI=\"http://exemplo/nota.xml\"", "URI=\"#\""};
    for (const char *u : naoAceitas) {
        QByteArray x = a;
        x.replace(uri, u);
        EXPECT_FALSE(verificar(x)) << u;
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Referência da assinatura não aceita"))) << u << ": " << msg.toStdString();
    }
    QByteArray semUri = a;
    semUri.replace(uri, "");
    EXPECT_FALSE(verificar(semUri));
}

TEST_F(ConfiancaAssinatura, TransformacaoOuSegundaAssinaturaNaoPrevistasSaoRecusadas)
{
    const QByteArray a = semDeclaracao(assinadaCom(QStringLiteral("ecnpj.pfx")));
    QByteArray xpath = a;
    xpath.replace("http://www.w3.org/2000/09/xmldsig#enveloped-signature", "http://www.w3.org/TR/1999/REC-xpath-19991116");
    EXPECT_FALSE(verificar(xpath));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("Transformação não aceita"))) << msg.toStdString();

    const QByteArray assinatura = a.mid(a.indexOf("<Signature "), a.indexOf("</Signature>") + 12 - a.indexOf("<Signature "));
    QByteArray duas = a;
    duas.replace("</NFe>", assinatura + "</NFe>");
    EXPECT_FALSE(verificar(duas));
    EXPECT_EQ(msg, QStringLiteral("Mais de uma assinatura para \"infNFe\": assinatura recusada"));
}

// A processed event holds the answer's own infEvento after the signed one: that one is no
// copy of the signed element and the event passes; a copy beside the signed one does not.
TEST_F(ConfiancaAssinatura, EventoProcessadoComInfEventoDaRespostaEAceito)
{
    auto assinador = TesteSSL::facade(QStringLiteral("ecnpj.pfx"));
    const QByteArray env = assinador->Assinar(TesteSSL::dados(QStringLiteral("evento-cancelamento.xml")),
                                              QStringLiteral("evento"), QStringLiteral("infEvento"));
    const QByteArray evento = elemento(env, "evento");
    ASSERT_TRUE(evento.contains("</Signature></evento>"));
    const QByteArray ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
    const QByteArray ret = "<retEvento versao=\"1.00\"><infEvento Id=\"ID135260000000002\"><tpAmb>2</tpAmb>"
                           "<cStat>135</cStat></infEvento></retEvento>";
    const QByteArray proc = "<procEventoNFe " + ns + " versao=\"1.00\">" + evento + ret + "</procEventoNFe>";
    msg.clear();
    EXPECT_TRUE(verificador->ValidarAssinatura(proc, msg, QStringLiteral("infEvento"))) << msg.toStdString();

    QByteArray forjado = elemento(evento, "infEvento");
    forjado.replace("Erro na emissao", "Outro motivo");
    const QByteArray copias[] = {
        "<procEventoNFe " + ns + " versao=\"1.00\">" + evento + forjado + ret + "</procEventoNFe>",
        "<procEventoNFe " + ns + " versao=\"1.00\">" + QByteArray(evento).replace("</Signature></evento>",
                                                                            "</Signature>" + forjado + "</evento>")
            + ret + "</procEventoNFe>",
    };
    for (const QByteArray &x : copias) {
        msg.clear();
        EXPECT_FALSE(verificador->ValidarAssinatura(x, msg, QStringLiteral("infEvento")));
        EXPECT_EQ(msg, QStringLiteral("Documento com mais de um elemento \"infEvento\": assinatura recusada"));
    }
}

// Who must have signed: the issuer of a document or of an event (the shop), the tax
// office that issued a note itself (avulsa, while emit names the taxpayer), and for the
// authority's own answers no one in particular: a processed voiding names the shop's
// CNPJ but is signed by the authority. An avulsa group anyone adds to a note of their
// own making moves nothing: the office's note says so in procEmi and carries the
// office's CNPJ in its key. Every signature here is sound (xmlsec1 accepts it); only
// whose certificate signed it decides.
namespace {

// A note holding an avulsa group: the CNPJ the group names, the note's procEmi and the
// CNPJ inside its access key.
struct Avulsa {
    const char *cnpj;
    const char *procEmi;
    const char *cnpjDaChave;
};

// The note as the tax office issues it: its own CNPJ in the group and in the key.
const Avulsa kPelaFazenda{"33344455000183", "1", "33344455000183"};

QByteArray grupoAvulsa(const char *cnpj)
{
    return "<avulsa><CNPJ>" + QByteArray(cnpj) + "</CNPJ><xOrgao>SECRETARIA DA FAZENDA</xOrgao>"
           "<matr>12345</matr><xAgente>AGENTE FISCAL</xAgente><UF>SP</UF>"
           "<repEmi>POSTO FISCAL CENTRO</repEmi></avulsa>";
}

// The processed voiding as the authority answers it, naming the shop's CNPJ.
const QByteArray kRetInutilizacao =
    "<retInutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><infInut Id=\"ID135260000000003\">"
    "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>102</cStat>"
    "<xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ>"
    "<mod>55</mod><serie>1</serie><nNFIni>10</nNFIni><nNFFin>20</nNFFin>"
    "<dhRecbto>2026-12-12T10:00:00-03:00</dhRecbto><nProt>135260000000003</nProt></infInut></retInutNFe>";

enum class Assinado { Nota, NotaAvulsa, PedidoInutilizacao, RespostaInutilizacao };

struct Signatario {
    const char *nome;
    Assinado documento;
    const char *pfx;
    // Refused: the certificate's CNPJ and the issuer's the refusal names; null: accepted.
    const char *doCertificado;
    const char *doEmitente;
    // NotaAvulsa only.
    Avulsa avulsa = {};
};

void PrintTo(const Signatario &s, std::ostream *os) { *os << s.nome; }

class QuemAssina : public ConfiancaAssinatura, public ::testing::WithParamInterface<Signatario>
{
};

} // namespace

TEST_P(QuemAssina, SoOEmitenteDoDocumentoOuDoEventoEExigido)
{
    const Signatario &s = GetParam();
    QByteArray xml;
    QString raiz, inf;
    switch (s.documento) {
    case Assinado::Nota:
    case Assinado::NotaAvulsa:
        xml = nfe;
        if (s.documento == Assinado::NotaAvulsa) {
            const QByteArray grupo = grupoAvulsa(s.avulsa.cnpj);
            const QByteArray procEmi = "<procEmi>" + QByteArray(s.avulsa.procEmi) + "</procEmi>";
            // The key: cUF and AAMM, then the CNPJ.
            const QByteArray id = "Id=\"NFe352612" + QByteArray(s.avulsa.cnpjDaChave);
            xml.replace("</emit>", "</emit>" + grupo)
                .replace("<procEmi>0</procEmi>", procEmi)
                .replace("Id=\"NFe35261211222333000181", id);
            ASSERT_TRUE(xml.contains(grupo) && xml.contains(procEmi) && xml.contains(id));
        }
        raiz = QStringLiteral("NFe");
        inf = QStringLiteral("infNFe");
        break;
    case Assinado::PedidoInutilizacao:
        xml = TesteSSL::dados(QStringLiteral("inutilizacao.xml"));
        raiz = QStringLiteral("inutNFe");
        inf = QStringLiteral("infInut");
        break;
    case Assinado::RespostaInutilizacao:
        xml = kRetInutilizacao;
        raiz = QStringLiteral("retInutNFe");
        inf = QStringLiteral("infInut");
        break;
    }
    const QByteArray assinado = TesteSSL::facade(QString::fromLatin1(s.pfx))->Assinar(xml, raiz, inf);
    const auto independente = TesteSSL::xmlsec(assinado, inf);
    EXPECT_TRUE(independente.ok) << independente.saida.toStdString();

    msg.clear();
    const bool aceito = verificador->ValidarAssinatura(assinado, msg, inf);
    if (!s.doCertificado) {
        EXPECT_TRUE(aceito) << msg.toStdString();
    } else {
        EXPECT_FALSE(aceito);
        EXPECT_EQ(msg.toStdString(), QStringLiteral("O certificado da assinatura (CNPJ/CPF %1) não pertence ao emitente "
                                                    "do documento (%2)")
                                         .arg(QLatin1String(s.doCertificado), QLatin1String(s.doEmitente))
                                         .toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, QuemAssina,
    ::testing::Values(
        Signatario{"AvulsaPelaFazendaQueAEmitiu", Assinado::NotaAvulsa, "ecnpj-sefaz.pfx", nullptr, nullptr,
                   kPelaFazenda},
        Signatario{"AvulsaPorOutraEmpresa", Assinado::NotaAvulsa, "ecnpj-legacy.pfx", "11444777000161", "33344455000183",
                   kPelaFazenda},
        Signatario{"AvulsaPeloContribuinteDoEmit", Assinado::NotaAvulsa, "ecnpj.pfx", "11222333000181",
                   "33344455000183", kPelaFazenda},
        // Company B signs A's note after naming itself in an avulsa group.
        Signatario{"AvulsaEmNomeDeQuemAssinaSemProcEmiDaFazenda", Assinado::NotaAvulsa, "ecnpj-legacy.pfx",
                   "11444777000161", "11222333000181", {"11444777000161", "0", "11222333000181"}},
        Signatario{"AvulsaEmNomeDeQuemAssinaComProcEmiDaFazendaEChaveDoEmit", Assinado::NotaAvulsa, "ecnpj-legacy.pfx",
                   "11444777000161", "11222333000181", {"11444777000161", "1", "11222333000181"}},
        Signatario{"AvulsaEmNomeDeQuemAssinaComAChaveDeleSemProcEmiDaFazenda", Assinado::NotaAvulsa, "ecnpj-legacy.pfx",
                   "11444777000161", "11222333000181", {"11444777000161", "0", "11444777000161"}},
        Signatario{"NotaPeloEmitente", Assinado::Nota, "ecnpj.pfx", nullptr, nullptr},
        Signatario{"NotaPorOutraEmpresa", Assinado::Nota, "ecnpj-legacy.pfx", "11444777000161", "11222333000181"},
        Signatario{"NotaSemAvulsaPelaFazenda", Assinado::Nota, "ecnpj-sefaz.pfx", "33344455000183", "11222333000181"},
        Signatario{"PedidoDeInutilizacaoPelaFazenda", Assinado::PedidoInutilizacao, "ecnpj-sefaz.pfx", "33344455000183",
                   "11222333000181"},
        Signatario{"InutilizacaoProcessadaPelaAutoridade", Assinado::RespostaInutilizacao, "ecnpj-sefaz.pfx", nullptr,
                   nullptr}),
    [](const ::testing::TestParamInfo<Signatario> &i) { return std::string(i.param.nome); });

// Where the issuer cannot be read as the schema places it, the check fails closed. The
// readers take emit, and a group's CNPJ or CPF, by local name whatever the namespace: a
// group moved into another namespace would otherwise leave the signature checked against
// no issuer at all. Every signature here is sound (xmlsec1 accepts it) and made by a
// trusted certificate of another company than the one the document names.
namespace {

struct EmitenteIlegivel {
    const char *nome;
    bool evento;
    const char *de;
    const char *para;
    const char *motivo;
};

void PrintTo(const EmitenteIlegivel &e, std::ostream *os) { *os << e.nome; }

class EmitenteForaDoLugar : public ConfiancaAssinatura, public ::testing::WithParamInterface<EmitenteIlegivel>
{
};

} // namespace

TEST_P(EmitenteForaDoLugar, ARecusaDizPorQue)
{
    const EmitenteIlegivel &e = GetParam();
    QByteArray xml = e.evento ? TesteSSL::dados(QStringLiteral("evento-cancelamento.xml")) : nfe;
    ASSERT_TRUE(xml.contains(e.de)) << e.de;
    xml.replace(e.de, e.para);
    const QString raiz = e.evento ? QStringLiteral("evento") : QStringLiteral("NFe");
    const QString inf = e.evento ? QStringLiteral("infEvento") : INF;
    const QByteArray assinado = TesteSSL::facade(QStringLiteral("ecnpj-legacy.pfx"))->Assinar(xml, raiz, inf);
    ASSERT_TRUE(assinado.contains(e.para));
    const auto independente = TesteSSL::xmlsec(assinado, inf);
    EXPECT_TRUE(independente.ok) << independente.saida.toStdString();

    msg.clear();
    EXPECT_FALSE(verificador->ValidarAssinatura(assinado, msg, inf));
    EXPECT_EQ(msg.toStdString(), std::string(e.motivo));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EmitenteForaDoLugar,
    ::testing::Values(
        EmitenteIlegivel{"EmitEmOutroNamespace", false, "<emit>", "<emit xmlns=\"urn:outro\">",
                         "O documento traz \"emit\" fora do namespace do documento: o emitente não pode ser conferido "
                         "e a assinatura foi recusada"},
        EmitenteIlegivel{"CNPJDoEmitEmOutroNamespace", false, "<emit><CNPJ>", "<emit><CNPJ xmlns=\"urn:outro\">",
                         "O documento traz \"CNPJ\" fora do namespace do documento: o emitente não pode ser conferido "
                         "e a assinatura foi recusada"},
        EmitenteIlegivel{"CNPJDoEventoEmOutroNamespace", true, "<CNPJ>", "<CNPJ xmlns=\"urn:outro\">",
                         "O documento traz \"CNPJ\" fora do namespace do documento: o emitente não pode ser conferido "
                         "e a assinatura foi recusada"},
        EmitenteIlegivel{"EmitSemCNPJ", false, "<emit><CNPJ>11222333000181</CNPJ>", "<emit><CNPJ></CNPJ>",
                         "O documento não informa o CNPJ/CPF de quem o emitiu: assinatura recusada"},
        EmitenteIlegivel{"EventoSemCNPJ", true, "<CNPJ>11222333000181</CNPJ>", "",
                         "O documento não informa o CNPJ/CPF de quem o emitiu: assinatura recusada"}),
    [](const ::testing::TestParamInfo<EmitenteIlegivel> &i) { return std::string(i.param.nome); });

// Each family's document names its issuer in emit, which its schema makes mandatory; only
// the authority's answers name no one. A document without emit is no answer: signed by
// a trusted certificate of another company (xmlsec1 accepts every signature here), it is
// refused and the refusal says why; the family's document and event as the program makes
// them are accepted from their issuer and refused from another company.
namespace {

// A family's signed document or event, as the program's tests keep it.
struct Familia {
    const char *nome;
    const char *arquivo; // under tests/
    const char *raiz;    // the signed element's parent, taken out of any envelope
    const char *inf;     // the signed element
    bool evento;
};

const Familia kFamilias[] = {
    {"NFe", "dfe/ssl/dados/nfe.xml", "NFe", "infNFe", false},
    {"CTe", "cte/dados/cte-normal.xml", "CTe", "infCte", false},
    {"CTeOS", "cte/dados/cteos.xml", "CTeOS", "infCte", false},
    {"MDFe", "dfe/soap/dados/mdfe.xml", "MDFe", "infMDFe", false},
    {"EventoNFe", "dfe/ssl/dados/evento-cancelamento.xml", "evento", "infEvento", true},
    {"EventoCTe", "dfe/soap/dados/eventoCTe.xml", "eventoCTe", "infEvento", true},
    {"EventoMDFe", "dfe/soap/dados/eventoMDFe.xml", "eventoMDFe", "infEvento", true},
};

enum class Variante { ComoEmitido, SemEmitente };

struct CasoFamilia {
    Familia familia;
    Variante variante;
    const char *pfx;
    // Refused: the whole reason; null: accepted.
    const char *motivo;
};

void PrintTo(const CasoFamilia &c, std::ostream *os) { *os << c.familia.nome << '/' << c.pfx; }

const char *const kOutraEmpresa =
    "O certificado da assinatura (CNPJ/CPF 11444777000161) não pertence ao emitente do documento (11222333000181)";
const char *const kSemEmit = "O documento não traz o grupo \"emit\" do emitente: o emitente não pode ser conferido e a "
                             "assinatura foi recusada";

std::vector<CasoFamilia> casosFamilias()
{
    std::vector<CasoFamilia> r;
    for (const Familia &f : kFamilias) {
        r.push_back({f, Variante::ComoEmitido, "ecnpj.pfx", nullptr});
        r.push_back({f, Variante::ComoEmitido, "ecnpj-legacy.pfx", kOutraEmpresa});
        if (!f.evento)
            r.push_back({f, Variante::SemEmitente, "ecnpj-legacy.pfx", kSemEmit});
    }
    return r;
}

QByteArray documentoDaFamilia(const Familia &f)
{
    QFile arq(Ambiente::pastaFonte() + QStringLiteral("/tests/") + QLatin1String(f.arquivo));
    if (!arq.open(QIODevice::ReadOnly))
        return {};
    const QByteArray todo = arq.readAll();
    // The document itself, out of its processed envelope (cteProc, cteOSProc).
    const QByteArray raiz(f.raiz);
    const qsizetype i = todo.indexOf("<" + raiz + " ");
    const qsizetype fim = todo.lastIndexOf("</" + raiz + ">");
    if (i < 0 || fim < i)
        return {};
    return todo.mid(i, fim + raiz.size() + 3 - i);
}

class DocumentoDeCadaFamilia : public ConfiancaAssinatura, public ::testing::WithParamInterface<CasoFamilia>
{
};

} // namespace

TEST_P(DocumentoDeCadaFamilia, SoOEmitenteQueODocumentoNomeiaAssina)
{
    const CasoFamilia &c = GetParam();
    QByteArray xml = documentoDaFamilia(c.familia);
    ASSERT_FALSE(xml.isEmpty()) << c.familia.arquivo;
    // Every family's test document names the company of ecnpj.pfx.
    ASSERT_TRUE(xml.contains("<CNPJ>11222333000181</CNPJ>"));
    if (c.variante == Variante::SemEmitente) {
        const qsizetype i = xml.indexOf("<emit>");
        const qsizetype f = xml.indexOf("</emit>");
        ASSERT_TRUE(i > 0 && f > i);
        xml.remove(i, f + 7 - i);
        ASSERT_FALSE(xml.contains("emit>"));
    }
    const QString inf = QLatin1String(c.familia.inf);
    const QByteArray assinado =
        TesteSSL::facade(QLatin1String(c.pfx))->Assinar(xml, QLatin1String(c.familia.raiz), inf);
    const auto independente = TesteSSL::xmlsec(assinado, inf);
    EXPECT_TRUE(independente.ok) << independente.saida.toStdString();

    msg.clear();
    const bool aceito = verificador->ValidarAssinatura(assinado, msg, inf);
    if (!c.motivo) {
        EXPECT_TRUE(aceito) << msg.toStdString();
    } else {
        EXPECT_FALSE(aceito);
        EXPECT_EQ(msg.toStdString(), std::string(c.motivo));
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, DocumentoDeCadaFamilia, ::testing::ValuesIn(casosFamilias()),
                         [](const ::testing::TestParamInfo<CasoFamilia> &i) {
                             std::string n = i.param.familia.nome;
                             n += i.param.variante == Variante::SemEmitente ? "SemEmit" : "ComoEmitido";
                             n += i.param.motivo ? "PorOutraEmpresa" : "PeloEmitente";
                             return n;
                         });
