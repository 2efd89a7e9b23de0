// Batch send answer, receipt query and receipt answer.
#include "Apoio.h"

#include "dfe/messages/ZIDeConsReciDFe.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeRetEnvDFe.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

#include <gtest/gtest.h>

namespace {
// Holds the whole xmlns attribute and not just the address, because that is the form TConsReciDFe
// receives and writes into the root.
const QString kNsNFe = QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/nfe\"");
// Both keys carry a right check digit, so they pass where a reader checks keys. They differ in the
// document number, 1 and 2, and in the digits after it; the second key's weighted sum is 453, 453
// mod 11 is 2, and 11 - 2 gives its final 9.
const QString kChave1 = QStringLiteral("41240312345678000195550010000000011000000013");
const QString kChave2 = QStringLiteral("41240312345678000195550010000000021000000029");
} // namespace

TEST(RetornoEnvioLote, LeCabecalhoERecibo)
{
    // Kept as bytes because the schema check takes bytes; the reader gets the same content decoded
    // from UTF-8.
    const QByteArray xml =
        "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
        "<verAplic>PR-v4_7_38</verAplic><cStat>103</cStat><xMotivo>Lote recebido com sucesso</xMotivo><cUF>41</cUF>"
        "<dhRecbto>2024-03-05T10:11:12-03:00</dhRecbto>"
        "<infRec><nRec>411000012345678</nRec><tMed>3</tMed></infRec></retEnviNFe>";
    const QString xsd = ApoioMensagens::Schema("nfe", "retEnviNFe_v4.00.xsd");
    // An empty schema path skips only the validation; the reading below is tested either way. When
    // there is a schema, the sample must satisfy it first, so the reader is not tested on an
    // answer the service could not send.
    if (!xsd.isEmpty()) {
        ASSERT_EQ(ApoioMensagens::ErrosSchema(xml, xsd), QString());
    }

    TretEnvDFe r;
    r.XmlRetorno = QString::fromUtf8(xml);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cUF, 41);
    EXPECT_EQ(r.verAplic, QStringLiteral("PR-v4_7_38"));
    EXPECT_EQ(r.cStat, 103);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Lote recebido com sucesso"));
    EXPECT_EQ(r.infRec().nRec, QStringLiteral("411000012345678"));
    EXPECT_EQ(r.infRec().tMed, 3);
    // The receipt moment sits at the root (3.10 and 4.00) and keeps its offset.
    EXPECT_EQ(r.infRec().dhRecbto, QDateTime(QDate(2024, 3, 5), QTime(13, 11, 12), Qt::UTC));
    // Checked apart from the line above because QDateTime equality compares instants:
    // 10:11:12-03:00 and 13:11:12 UTC are equal there. Only the offset, -10800 seconds, shows that
    // the written zone was kept.
    EXPECT_EQ(r.infRec().dhRecbto.offsetFromUtc(), -3 * 3600);
}

TEST(RetornoEnvioLote, SemInfRecDeixaReciboVazio)
{
    TretEnvDFe r;
    r.XmlRetorno = QStringLiteral("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb><cStat>225</cStat>"
                                  "<xMotivo>Rejeição: Falha no Schema</xMotivo></retEnviNFe>");
    // A rejected batch has no receipt and is still a well-read answer. LerXml tells whether the
    // text could be read, not whether the batch was taken, so callers must look at cStat before
    // using nRec.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 225);
    EXPECT_TRUE(r.infRec().nRec.isEmpty());
}

TEST(RetornoEnvioLote, AmbienteEstrito)
{
    // Tries an empty value, a number outside 1 and 2, and a word. None is replaced by a default
    // environment.
    for (const char *tp : {"", "3", "producao"}) {
        TretEnvDFe r;
        r.XmlRetorno = QStringLiteral("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><tpAmb>%1</tpAmb><cStat>103</cStat></retEnviNFe>").arg(QLatin1String(tp));
        EXPECT_FALSE(r.LerXml()) << tp;
        // The text does carry status 103, but a refused environment must leave the status at its
        // initial 0, so that a caller who ignores the result does not see a received batch.
        EXPECT_EQ(r.cStat, 0) << tp;
    }
    // A missing tag is refused as well as an empty one, which the loop above covers.
    TretEnvDFe semAmbiente;
    semAmbiente.XmlRetorno = QStringLiteral("<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>103</cStat></retEnviNFe>");
    EXPECT_FALSE(semAmbiente.LerXml());
}

TEST(ConsultaRecibo, TextoExatoValidoNoSchema)
{
    // One row per family: ns is the full attribute, esperado the request to the last character,
    // and pacote with xsd locate the schema. The MDFe row shows that root name, namespace and
    // version all come from the constructor's arguments.
    struct Caso {
        const char *tag;
        QString ns;
        const char *versao;
        const char *esperado;
        const char *pacote;
        const char *xsd;
    } casos[] = {
        {"NFe", kNsNFe, "4.00",
         "<consReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
         "<nRec>411000012345678</nRec></consReciNFe>",
         "nfe", "consReciNFe_v4.00.xsd"},
        {"MDFe", QStringLiteral("xmlns=\"http://www.portalfiscal.inf.br/mdfe\""), "3.00",
         "<consReciMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb>"
         "<nRec>411000012345678</nRec></consReciMDFe>",
         "mdfe", "consReciMDFe_v3.00.xsd"},
    };
    for (const Caso &c : casos) {
        TConsReciDFe pedido(QLatin1String(c.versao), c.ns, QLatin1String(c.tag));
        pedido.tpAmb = TZIDeTipoAmbiente::taHomologacao;
        pedido.nRec = QStringLiteral("411000012345678");
        // On failure the generator's alerts are printed, since they name the field that was turned
        // down.
        ASSERT_TRUE(pedido.GerarXml()) << pedido.Gerador().ListaDeAlertas().join(QLatin1Char('\n')).toStdString();
        const QString xml = pedido.Gerador().ArquivoFormatoXML();
        // Compared as text and not as parsed XML, so a change in attribute order, spacing or field
        // order makes the test fail even if the document means the same.
        EXPECT_EQ(xml, QString::fromUtf8(c.esperado));
        const QString xsd = ApoioMensagens::Schema(c.pacote, c.xsd);
        if (!xsd.isEmpty()) {
            EXPECT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString()) << c.tag;
        }
    }
}

TEST(ConsultaRecibo, ReciboForaDoTamanhoGeraAlertaMasProduzTexto)
{
    TConsReciDFe pedido(QStringLiteral("4.00"), kNsNFe, QStringLiteral("NFe"));
    // 14 digits, one fewer than the 15 of a receipt number.
    pedido.nRec = QStringLiteral("41100001234567");
    EXPECT_FALSE(pedido.GerarXml());
    // tpAmb was not set, yet there is just one alert, so the initial environment raises none and
    // the alert is the receipt's.
    ASSERT_EQ(pedido.Gerador().ListaDeAlertas().size(), 1);
    EXPECT_TRUE(pedido.Gerador().ListaDeAlertas().first().contains(QStringLiteral("BP04")));
    // The text is produced despite the false result, with the bad number in it. A caller must
    // check what GerarXml returns and not whether there is text.
    EXPECT_TRUE(pedido.Gerador().ArquivoFormatoXML().contains(QStringLiteral("<nRec>41100001234567</nRec>")));

    // A second call with a good number starts clean.
    pedido.nRec = QStringLiteral("411000012345678");
    EXPECT_TRUE(pedido.GerarXml());
    // One root means that the second text replaced the first and was not appended to it.
    EXPECT_EQ(pedido.Gerador().ArquivoFormatoXML().count(QStringLiteral("<consReciNFe")), 1);
}

namespace {

// Builds one protocol; extra lands after xMotivo and still inside infProt. The Id uses the key's
// last 15 digits, so the two keys give different ids, ID000011000000013 and ID000021000000029. The
// same call also yields the text expected in XMLprotDFe, so input and expectation change together.
QString Protocolo(const QString &chave, int cStat, const QString &motivo, const QString &extra = QString())
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt Id=\"ID%5\"><tpAmb>2</tpAmb>"
                          "<verAplic>PR-v4_7_38</verAplic><chNFe>%1</chNFe><dhRecbto>2024-03-05T10:11:15-03:00</dhRecbto>"
                          "<nProt>141240000012345</nProt><digVal>q7F1x0nUcOxk2Jl8yK5v0Z7QxgM=</digVal>"
                          "<cStat>%2</cStat><xMotivo>%3</xMotivo>%4</infProt></protNFe>")
        .arg(chave, QString::number(cStat), motivo, extra, chave.right(15));
}

// tag changes only the root's name: the namespace stays that of NF-e, and xMotivo is the same text
// whatever the status. The protocols are placed last, after the header fields.
QString RespostaRecibo(int cStat, const QString &protocolos, const QString &tag = QStringLiteral("NFe"))
{
    return QStringLiteral("<retConsReci%1 xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<verAplic>PR-v4_7_38</verAplic><nRec>411000012345678</nRec><cStat>%2</cStat>"
                          "<xMotivo>Lote processado</xMotivo><cUF>41</cUF><dhRecbto>2024-03-05T10:11:15-03:00</dhRecbto>"
                          "%3</retConsReci%1>")
        .arg(tag, QString::number(cStat), protocolos);
}

} // namespace

TEST(RespostaRecibo, LoteProcessadoTrazUmProtocoloPorDocumento)
{
    // The two documents get different outcomes on purpose: the batch's 104 says it was processed,
    // not that each document in it was authorized.
    const QString xml = RespostaRecibo(104, Protocolo(kChave1, 100, QStringLiteral("Autorizado o uso da NF-e"))
                                                + Protocolo(kChave2, 302, QStringLiteral("Uso Denegado")));
    const QString xsd = ApoioMensagens::Schema("nfe", "retConsReciNFe_v4.00.xsd");
    if (!xsd.isEmpty()) {
        ASSERT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString());
    }

    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor().setArquivo(xml);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.nRec, QStringLiteral("411000012345678"));
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.xMotivo, QStringLiteral("Lote processado"));
    EXPECT_EQ(r.cUF, 41);
    // Must stop the test if it fails, because the items are fetched by index below.
    ASSERT_EQ(r.ProtDFe().Count(), 2);
    const TProtDFeCollectionItem *p1 = r.ProtDFe().GetItem(0);
    EXPECT_EQ(p1->Id, QStringLiteral("ID") + kChave1.right(15));
    EXPECT_EQ(p1->chDFe, kChave1);
    EXPECT_EQ(p1->cStat, 100);
    EXPECT_EQ(p1->nProt, QStringLiteral("141240000012345"));
    EXPECT_EQ(p1->digVal, QStringLiteral("q7F1x0nUcOxk2Jl8yK5v0Z7QxgM="));
    EXPECT_EQ(p1->dhRecbto, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 15), Qt::OffsetFromUTC, -3 * 3600));
    // The group is kept as it was written, tag and attributes included. The namespace inherited
    // from the root is not declared on it, unlike the event texts of the situation answer.
    EXPECT_EQ(p1->XMLprotDFe, Protocolo(kChave1, 100, QStringLiteral("Autorizado o uso da NF-e")));
    // Items follow the order of the answer, so the second key is at index 1.
    EXPECT_EQ(r.ProtDFe().GetItem(1)->chDFe, kChave2);
    EXPECT_EQ(r.ProtDFe().GetItem(1)->cStat, 302);
    EXPECT_EQ(r.ProtDFe().GetItem(1)->xMotivo, QStringLiteral("Uso Denegado"));
}

TEST(RespostaRecibo, CabecalhoNuncaVemDeUmProtocolo)
{
    // The answer has no cMsg/xMsg of its own; the protocol has.
    const QString xml = RespostaRecibo(
        104, Protocolo(kChave1, 100, QStringLiteral("Autorizado"), QStringLiteral("<cMsg>201</cMsg><xMsg>Msg da nota</xMsg>")));
    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor().setArquivo(xml);
    ASSERT_TRUE(r.LerXml());
    // The codes exist in the text, but only below infProt. The header must stay at 0 and empty,
    // while the item gets 201 and its message.
    EXPECT_EQ(r.cMsg, 0);
    EXPECT_EQ(r.xMsg, QString());
    ASSERT_EQ(r.ProtDFe().Count(), 1);
    EXPECT_EQ(r.ProtDFe().GetItem(0)->cMsg, 201);
    EXPECT_EQ(r.ProtDFe().GetItem(0)->xMsg, QStringLiteral("Msg da nota"));

    // A header placed after the protocols is still the header's own.
    TRetConsReciDFe depois(QStringLiteral("NFe"));
    // The protocol's 201 comes first in the text and the header's own 5 comes after it. Taking the
    // first cMsg found anywhere would give 201, so the level decides and not the position.
    depois.Leitor().setArquivo(QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>1</tpAmb><cStat>104</cStat>")
                               + Protocolo(kChave1, 100, QStringLiteral("Autorizado"), QStringLiteral("<cMsg>201</cMsg>"))
                               + QStringLiteral("<cMsg>5</cMsg></retConsReciNFe>"));
    ASSERT_TRUE(depois.LerXml());
    EXPECT_EQ(depois.cMsg, 5);
    EXPECT_EQ(depois.xMotivo, QString()) << "o xMotivo do protocolo não é do lote";
}

TEST(RespostaRecibo, ProtocolosSoComLoteProcessado)
{
    // The text does contain a protocol, but with a batch status other than 104 it is not listed.
    // The reading itself succeeds, so an empty list must be understood together with cStat.
    for (int cStat : {105, 106, 225}) {
        TRetConsReciDFe r(QStringLiteral("NFe"));
        r.Leitor().setArquivo(RespostaRecibo(cStat, Protocolo(kChave1, 100, QStringLiteral("Autorizado"))));
        ASSERT_TRUE(r.LerXml()) << cStat;
        EXPECT_EQ(r.cStat, cStat);
        EXPECT_EQ(r.ProtDFe().Count(), 0) << cStat;
    }
}

TEST(RespostaRecibo, SufixoDaFamiliaEscolheRaizEChave)
{
    // The suffix changes three names at once: the root retConsReciCTe, the group protCTe and the
    // key's tag chCTe. Whatever the family, the key ends up in chDFe.
    const QString cte = QStringLiteral("<retConsReciCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><tpAmb>1</tpAmb><cStat>104</cStat>"
                                       "<protCTe versao=\"4.00\"><infProt><chCTe>%1</chCTe><cStat>100</cStat></infProt></protCTe>"
                                       "</retConsReciCTe>")
                            .arg(kChave1);
    TRetConsReciDFe r(QStringLiteral("CTe"));
    r.Leitor().setArquivo(cte);
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.ProtDFe().Count(), 1);
    EXPECT_EQ(r.ProtDFe().GetItem(0)->chDFe, kChave1);

    TRetConsReciDFe outra(QStringLiteral("NFe"));
    // The very text accepted above is refused by a reader made for another family, so the suffix
    // must be that of the request sent.
    outra.Leitor().setArquivo(cte);
    EXPECT_FALSE(outra.LerXml()) << "pedido NFe, resposta CTe";
}

TEST(RespostaRecibo, ProtocoloSemInfProtAcumuloEAmbienteDesconhecidoRecusado)
{
    // An environment other than "1" or "2" is never read as production: the answer is refused, saying why.
    for (const char *tag : {"NFe", "CTe", "MDFe"}) {
        // The lower-case form makes the namespace, such as "mdfe" from "MDFe", so root and
        // namespace are right for each family and only tpAmb can be refused.
        const QString t = QLatin1String(tag);
        TRetConsReciDFe desconhecido(t);
        desconhecido.Leitor().setArquivo(QStringLiteral("<retConsReci%1 xmlns=\"http://www.portalfiscal.inf.br/%2\" "
                                                        "versao=\"4.00\"><tpAmb>9</tpAmb><cStat>104</cStat></retConsReci%1>")
                                             .arg(t, t.toLower()));
        EXPECT_FALSE(desconhecido.LerXml()) << tag;
        EXPECT_EQ(LeituraResposta::MotivoUltimaRecusa(), QStringLiteral("tpAmb inválido: 9")) << tag;
    }

    TRetConsReciDFe r(QStringLiteral("NFe"));
    r.Leitor().setArquivo(QStringLiteral("<retConsReciNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat>"
                                         "<protNFe versao=\"4.00\"></protNFe></retConsReciNFe>"));
    // A group without infProt is accepted and still gets an item, with an empty key. That differs
    // from an infProt whose status is garbled, which refuses the answer, so whoever walks the list
    // must allow for items without a key.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    ASSERT_EQ(r.ProtDFe().Count(), 1);
    // The group as parsed from the answer (an empty one is written self-closed).
    EXPECT_EQ(r.ProtDFe().GetItem(0)->XMLprotDFe, QStringLiteral("<protNFe versao=\"4.00\"/>"));
    EXPECT_TRUE(r.ProtDFe().GetItem(0)->chDFe.isEmpty());

    // Reading the same text again takes the list from 1 item to 2: LerXml adds to the items and
    // does not clear them. A caller who wants only the latest answer's protocols needs a new
    // reader.
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.ProtDFe().Count(), 2) << "a lista só cresce";
}
