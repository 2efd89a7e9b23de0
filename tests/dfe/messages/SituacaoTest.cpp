// Situation query of one NF-e: the request and the reading of the protocol, the
// cancellation and the events of the answer.
#include "Apoio.h"

#include "dfe/messages/ZIDeConsSitNFe.h"
#include "testutil/FusoDaMaquina.h"

#include <gtest/gtest.h>

namespace {

// Shared by the builders below, so the key at the root, in the protocol and in the event ids is
// the same valid one.
const QString kChave = QStringLiteral("41240312345678000195550010000000011000000013");

// Stands in for the event answer reader: keeps what it was given and reads the code.
struct LeitorEventoTeste {
    // Filled in by the answer's reader before it calls LerXml, as is XmlEvento; the two receive
    // the same text.
    QString XmlRetorno;
    QString XmlEvento;
    QString tpEvento;
    bool LerXml()
    {
        // A missing tag gives false, which is how the tests produce an event that cannot be read.
        const qsizetype a = XmlRetorno.indexOf(QLatin1String("<tpEvento>"));
        if (a < 0)
            return false;
        // Skips the 10 characters of "<tpEvento>" and takes the 6 digits of the code, such as
        // 110111.
        tpEvento = XmlRetorno.mid(a + 10, 6);
        return true;
    }
};

using RetConsSit = TRetConsSitNFeT<LeitorEventoTeste>;

// Also used as the text expected in XMLprotNFe, so it has no namespace of its own and is written
// without spaces between tags.
QString Protocolo(int cStat, const QString &motivo)
{
    return QStringLiteral("<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>PR-v4_7_38</verAplic>"
                          "<chNFe>%1</chNFe><dhRecbto>2024-03-01T08:00:05-03:00</dhRecbto><nProt>141240000000001</nProt>"
                          "<digVal>q7F1x0nUcOxk2Jl8yK5v0Z7QxgM=</digVal><cStat>%2</cStat><xMotivo>%3</xMotivo>"
                          "</infProt></protNFe>")
        .arg(kChave, QString::number(cStat), motivo);
}

// The groups go in last, after the root's chNFe. All values are filled in by one arg call, so a
// percent sign inside a group would not be taken for a placeholder.
QString Resposta(int cStat, const QString &motivo, const QString &grupos, const QString &raiz = QStringLiteral("retConsSitNFe"))
{
    return QStringLiteral("<%1 xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                          "<verAplic>PR-v4_7_38</verAplic><cStat>%2</cStat><xMotivo>%3</xMotivo><cUF>41</cUF>"
                          "<dhRecbto>2024-03-05T10:00:00-03:00</dhRecbto><chNFe>%4</chNFe>%5</%1>")
        .arg(raiz, QString::number(cStat), motivo, kChave, grupos);
}

// The Id joins the type, the key and the sequence padded to two digits, while nSeqEvento stays
// unpadded: Evento("110111", 1) gives an Id that ends in "01" and a sequence of "1".
QString Evento(const char *tipo, int seq)
{
    return QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"ID%1%2%3\">"
                          "<tpEvento>%1</tpEvento><nSeqEvento>%4</nSeqEvento></infEvento></evento></procEventoNFe>")
        .arg(QLatin1String(tipo), kChave, QString::number(seq).rightJustified(2, QLatin1Char('0')), QString::number(seq));
}

} // namespace

// The moments of the answer and of its protocol keep the offset written, whatever
// the machine's zone.
TEST(RespostaSituacao, MomentosGuardamOFusoEmQualquerMaquina)
{
    // The new times are the same instants under other offsets: 08:00:05-03:00 and 07:00:05-04:00
    // are both 11:00:05 UTC, and 10:00:00-03:00 and 11:00:00-02:00 are both 13:00:00 UTC. Only the
    // offset tells them apart.
    const QString xml = Resposta(100, QStringLiteral("Autorizado o uso da NF-e"),
                                 Protocolo(100, QStringLiteral("Autorizado o uso da NF-e"))
                                     .replace(QStringLiteral("08:00:05-03:00"), QStringLiteral("07:00:05-04:00")))
                            .replace(QStringLiteral("10:00:00-03:00"), QStringLiteral("11:00:00-02:00"));
    for (const char *tz : {"UTC", "America/Manaus"}) {
        // Declared before the reader so that the reading runs under this zone. Manaus is at
        // -04:00, the protocol's offset but not the answer's, and UTC matches neither, so falling
        // back to local time would show.
        FusoDaMaquina maquina(tz);
        RetConsSit r(QStringLiteral("4.00"));
        r.XmlRetorno = xml;
        ASSERT_TRUE(r.LerXml()) << tz;
        // Compared as text because QDateTime equality looks only at the instant and would accept
        // the wrong offset.
        EXPECT_EQ(r.dhRecbto.toString(Qt::ISODate), QStringLiteral("2024-03-05T11:00:00-02:00")) << tz;
        EXPECT_EQ(r.protNFe().dhRecbto.toString(Qt::ISODate), QStringLiteral("2024-03-01T07:00:05-04:00")) << tz;
    }
}

// In the CT-e and MDF-e protocols the authority's message is a group beside infProt.
TEST(RespostaSituacao, MensagemDoFiscoAoLadoDoInfProt)
{
    // Inserted right after </infProt>, so the group is still inside protNFe but outside the
    // element that holds the other protocol fields.
    const QString xml = Resposta(100, QStringLiteral("Autorizado o uso da NF-e"),
                                 Protocolo(100, QStringLiteral("Autorizado o uso da NF-e"))
                                     .replace(QStringLiteral("</infProt>"),
                                              QStringLiteral("</infProt><infFisco><cMsg>321</cMsg>"
                                                             "<xMsg>Regularize o cadastro</xMsg></infFisco>")));
    RetConsSit r(QStringLiteral("4.00"));
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.protNFe().cMsg, 321);
    EXPECT_EQ(r.protNFe().xMsg, QStringLiteral("Regularize o cadastro"));
}

TEST(PedidoSituacao, TextoExatoValidoNoSchema)
{
    TConsSitNFe p;
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.chNFe = kChave;
    p.Versao = QStringLiteral("4.00");
    // The text is returned directly. The fixed xServ, CONSULTAR, is written by the request itself;
    // the caller sets only the environment, the key and the version.
    const QString xml = p.GerarXml();
    EXPECT_EQ(xml, QStringLiteral("<consSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
                                  "<xServ>CONSULTAR</xServ><chNFe>") + kChave + QStringLiteral("</chNFe></consSitNFe>"));
    const QString xsd = ApoioMensagens::Schema("nfe", "consSitNFe_v4.00.xsd");
    if (!xsd.isEmpty()) {
        EXPECT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString());
    }
}

TEST(RespostaSituacao, AutorizadaLeProtocolo)
{
    const QString xml = Resposta(100, QStringLiteral("Autorizado o uso da NF-e"),
                                 Protocolo(100, QStringLiteral("Autorizado o uso da NF-e")));
    const QString xsd = ApoioMensagens::Schema("nfe", "retConsSitNFe_v4.00.xsd");
    if (!xsd.isEmpty()) {
        ASSERT_EQ(ApoioMensagens::ErrosSchema(xml.toUtf8(), xsd), QString());
    }

    RetConsSit r(QStringLiteral("4.00"));
    // There is no event list before the first reading. After a successful one the list exists even
    // when it is empty, as checked below, so null means that nothing was read and a count of 0
    // that there were no events.
    EXPECT_EQ(r.procEventoNFe(), nullptr);
    r.XmlRetorno = xml;
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cStat, 100);
    EXPECT_EQ(r.cUF, 41);
    EXPECT_EQ(r.chNFe, kChave);
    EXPECT_EQ(r.dhRecbto.toString(Qt::ISODate), QStringLiteral("2024-03-05T10:00:00-03:00"));
    EXPECT_EQ(r.protNFe().chDFe, kChave);
    EXPECT_EQ(r.protNFe().nProt, QStringLiteral("141240000000001"));
    EXPECT_EQ(r.protNFe().cStat, 100);
    EXPECT_EQ(r.protNFe().digVal, QStringLiteral("q7F1x0nUcOxk2Jl8yK5v0Z7QxgM="));
    EXPECT_EQ(r.protNFe().dhRecbto.toString(Qt::ISODate), QStringLiteral("2024-03-01T08:00:05-03:00"));
    // The answer does not contain this name; it is set by the reader for an NF-e protocol.
    EXPECT_EQ(r.protNFe().TagProc, QStringLiteral("nfeProc"));
    EXPECT_EQ(r.protNFe().Versao, QStringLiteral("4.00"));
    EXPECT_EQ(r.XMLprotNFe, Protocolo(100, QStringLiteral("Autorizado o uso da NF-e")));
    ASSERT_NE(r.procEventoNFe(), nullptr);
    EXPECT_EQ(r.procEventoNFe()->Count(), 0);
    // A status of 0 is how an answer without a cancellation shows itself.
    EXPECT_EQ(r.retCancNFe().cStat, 0);
}

TEST(RespostaSituacao, ProtocoloDeNotaDenegadaEGuardado)
{
    // For these statuses the protocol must be kept as for an authorized document, both its fields
    // and its text.
    for (int cStat : {110, 301, 302, 205}) {
        RetConsSit r(QStringLiteral("4.00"));
        r.XmlRetorno = Resposta(cStat, QStringLiteral("Uso Denegado"), Protocolo(cStat, QStringLiteral("Uso Denegado")));
        ASSERT_TRUE(r.LerXml()) << cStat;
        EXPECT_EQ(r.protNFe().cStat, cStat) << cStat;
        EXPECT_EQ(r.protNFe().nProt, QStringLiteral("141240000000001")) << cStat;
        EXPECT_FALSE(r.XMLprotNFe.isEmpty()) << cStat;
    }
}

TEST(RespostaSituacao, CanceladaLeCancelamentoEEventosEmOrdem)
{
    // This moment is written without an offset, so it is read as local time; the expected value
    // below is built in local time too.
    const QString cancelamento =
        QStringLiteral("<retCancNFe versao=\"2.00\"><infCanc><tpAmb>2</tpAmb><verAplic>PR-v2</verAplic><cStat>101</cStat>"
                       "<xMotivo>Cancelamento homologado</xMotivo><cUF>41</cUF><chNFe>%1</chNFe>"
                       "<dhRecbto>2024-03-02T09:00:00</dhRecbto><nProt>141240000000050</nProt></infCanc></retCancNFe>")
            .arg(kChave);
    // A well-formed event one level too deep, with a code used nowhere else, so it would be
    // noticed if it were listed.
    const QString profundo = QStringLiteral("<outro>") + Evento("999999", 9) + QStringLiteral("</outro>");
    RetConsSit r(QStringLiteral("4.00"));
    // Four events are in the text: a good one, one without tpEvento, the nested one and another
    // good one. Two remain, in their order, and the second shows that reading goes on past the
    // unreadable one.
    r.XmlRetorno = Resposta(101, QStringLiteral("Cancelamento de NF-e homologado"),
                            Protocolo(100, QStringLiteral("Autorizado")) + cancelamento + Evento("110111", 1)
                                + QStringLiteral("<procEventoNFe versao=\"1.00\"><ruim/></procEventoNFe>") + profundo
                                + Evento("210200", 1));
    ASSERT_TRUE(r.LerXml());
    // Three statuses live side by side: 101 for the answer, 100 for the original authorization,
    // which stays readable, and 101 for the cancellation.
    EXPECT_EQ(r.protNFe().cStat, 100);
    EXPECT_EQ(r.retCancNFe().cStat, 101);
    EXPECT_EQ(r.retCancNFe().nProt, QStringLiteral("141240000000050"));
    EXPECT_EQ(r.retCancNFe().chNFe, kChave);
    EXPECT_EQ(r.retCancNFe().dhRecbto, QDateTime(QDate(2024, 3, 2), QTime(9, 0)));

    ASSERT_NE(r.procEventoNFe(), nullptr);
    // The deeper event does not count; the unreadable one does not stop the reading
    // and is not listed.
    ASSERT_EQ(r.procEventoNFe()->Count(), 2);
    // Refers to an item inside the list, which the second reading below empties, so it must not be
    // used after that.
    const LeitorEventoTeste &e1 = r.procEventoNFe()->GetItem(0)->RetEventoNFe;
    EXPECT_EQ(e1.tpEvento, QStringLiteral("110111"));
    // Each event's text stands alone: the namespace it inherited is declared on it.
    EXPECT_EQ(e1.XmlRetorno, Evento("110111", 1).replace(QStringLiteral("<procEventoNFe "),
                                                         QStringLiteral("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" ")));
    EXPECT_EQ(e1.XmlEvento, e1.XmlRetorno);
    EXPECT_EQ(r.procEventoNFe()->GetItem(1)->RetEventoNFe.tpEvento, QStringLiteral("210200"));

    // A later answer without cancellation resets its status and rebuilds the events.
    r.XmlRetorno = Resposta(217, QStringLiteral("Rejeição: NF-e não consta na base de dados da SEFAZ"), QString());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 217);
    EXPECT_EQ(r.retCancNFe().cStat, 0);
    // Since the number from the earlier answer survives, a caller must look at the cancellation's
    // status before using its nProt.
    EXPECT_EQ(r.retCancNFe().nProt, QStringLiteral("141240000000050")) << "só o status é zerado";
    EXPECT_EQ(r.protNFe().nProt, QStringLiteral("141240000000001")) << "protocolo anterior fica";
    EXPECT_EQ(r.procEventoNFe()->Count(), 0);
}

TEST(RespostaSituacao, CancelamentoSoComStatusDeCancelada)
{
    // The group says 101, but the answer's own status is 100, and that one decides: the group is
    // not read at all.
    RetConsSit r(QStringLiteral("4.00"));
    r.XmlRetorno = Resposta(100, QStringLiteral("Autorizado"),
                            QStringLiteral("<retCancNFe><infCanc><cStat>101</cStat><nProt>1</nProt></infCanc></retCancNFe>"));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.retCancNFe().cStat, 0);
    EXPECT_TRUE(r.retCancNFe().nProt.isEmpty());
}

TEST(RespostaSituacao, RespostaSincronaDeLoteComRaizTrocada)
{
    RetConsSit r(QStringLiteral("4.00"));
    // With the batch status 104 at the root the protocol is still stored, and the document's
    // outcome is found in protNFe().cStat and not in cStat.
    r.XmlRetorno = Resposta(104, QStringLiteral("Lote processado"), Protocolo(100, QStringLiteral("Autorizado")));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 104);
    EXPECT_EQ(r.protNFe().cStat, 100);
    EXPECT_FALSE(r.XMLprotNFe.isEmpty());
}

TEST(RespostaSituacao, AmbienteLenienteEFalhas)
{
    RetConsSit r(QStringLiteral("4.00"));
    r.XmlRetorno = QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>9</tpAmb><cStat>217</cStat></retConsSitNFe>");
    ASSERT_TRUE(r.LerXml());
    // An unknown environment gives taProducao here, whereas the batch and receipt answers are
    // refused for it. Code that relies on tpAmb cannot assume the same strictness from the three
    // readers.
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taProducao);

    RetConsSit vazio(QStringLiteral("4.00"));
    // With no text the reading fails before the event list is created, so the pointer stays null.
    EXPECT_FALSE(vazio.LerXml());
    EXPECT_EQ(vazio.procEventoNFe(), nullptr);
    // The status is visible, but the text ends inside its element.
    vazio.XmlRetorno = QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>100");
    EXPECT_FALSE(vazio.LerXml());
    vazio.XmlRetorno = QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>100</cStat><dhRecbto>amanhã</dhRecbto></retConsSitNFe>");
    EXPECT_FALSE(vazio.LerXml());
    // Fields are stored as the reading goes along, so the status that precedes the bad date is
    // kept. After a false result the object may be partly filled, and its fields must not be taken
    // as an answer.
    EXPECT_EQ(vazio.cStat, 100) << "o lido antes da falha fica";
}
