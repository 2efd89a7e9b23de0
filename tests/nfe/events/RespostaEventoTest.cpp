// The event answer reader and reading stored events back into the event list.
#include "ApoioEventos.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/messages/ZIDeRetEventoNFe.h"
#include "nfe/model/NFeEnumeracoes.h"
#include "testutil/AssinaturaNoTexto.h"
#include "testutil/FusoDaMaquina.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace NFeEvento;
using E = TZIDeTipoEvento;

namespace {

// A batch answer with two registrations: the first has all its fields, the second only cStat and
// xMotivo, so one read shows both the values and the defaults. Of the three chNFePend, the last
// two are not 44-digit keys, and the answer is still expected to be accepted, unlike a malformed
// chNFe in a registration.
const char *kRetEnvEvento =
    "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>123456789012345</idLote><tpAmb>2</tpAmb>"
    "<verAplic>SVRS202503</verAplic><cOrgao>41</cOrgao><cStat>128</cStat><xMotivo>Lote de evento processado</xMotivo>"
    "<retEvento versao=\"1.00\"><infEvento Id=\"ID141250000000001\"><tpAmb>2</tpAmb><verAplic>SVRS202503</verAplic><cOrgao>41</cOrgao>"
    "<cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
    "<chNFe>41250311222333000181550010000012341123456780</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento</xEvento>"
    "<nSeqEvento>1</nSeqEvento><CPFDest>52998224725</CPFDest><emailDest>a@b.c</emailDest>"
    "<dhRegEvento>2025-03-11T08:31:02-03:00</dhRegEvento><nProt>141250000000001</nProt>"
    "<chNFePend>41250311222333000181550010000012351123456781</chNFePend><chNFePend>P2</chNFePend><chNFePend>P3</chNFePend>"
    "</infEvento></retEvento>"
    "<retEvento versao=\"1.00\"><infEvento><cStat>573</cStat><xMotivo>Duplicidade de evento</xMotivo></infEvento></retEvento>"
    "</retEnvEvento>";

// A correction letter with its registration. The Signature is the last child of evento, and
// retEvento follows outside it; the tests below cut the text along those borders. The Reference
// URI deliberately differs from the Id of infEvento, so a URI rebuilt from the Id would not match
// the one expected.
const char *kProcCCe =
    "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
    "<infEvento Id=\"ID1101104125031122233300018155001000001234112345678001\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb>"
    "<CNPJ>11222333000181</CNPJ><chNFe>41250311222333000181550010000012341123456780</chNFe>"
    "<dhEvento>2025-03-11T08:30:00-03:00</dhEvento><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
    "<detEvento versao=\"1.00\"><descEvento>Carta de Correcao</descEvento><xCorrecao>Peso bruto correto: 12 kg</xCorrecao>"
    "<xCondUso>Condicoes guardadas</xCondUso></detEvento></infEvento>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#ID110110\"><DigestValue>DG</DigestValue>"
    "</Reference></SignedInfo><SignatureValue>SV</SignatureValue></Signature></evento>"
    "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cStat>135</cStat><nProt>141250000000077</nProt>"
    "<tpEvento>110110</tpEvento><dhRegEvento>2025-03-11T08:31:00-03:00</dhRegEvento></infEvento></retEvento></procEventoNFe>";

// Events and answers read on machines at -04:00 and at -02:00 keep the offsets they
// were written with, and an event read is written again in the time of its key's state.
TEST(LeituraEvento, MomentosLidosEReescritosEmMaquinasDeOutrosFusos)
{
    IniciarConversaoNFe();
    // 07:30 at -04:00 and the replaced 08:30 at -03:00 are the same instant, 11:30 UTC. Only the
    // written form changes.
    const QString manaus = QString::fromLatin1(kProcCCe).replace(QStringLiteral("2025-03-11T08:30:00-03:00"),
                                                                 QStringLiteral("2025-03-11T07:30:00-04:00"));
    // Again one instant in another form: 09:31:02 at -02:00 is 08:31:02 at -03:00.
    const QString resposta = QString::fromLatin1(kRetEnvEvento).replace(QStringLiteral("2025-03-11T08:31:02-03:00"),
                                                                        QStringLiteral("2025-03-11T09:31:02-02:00"));
    // The event text carries the offset of the first zone and the answer that of the second. On
    // each machine one of the two is therefore foreign, and a reader that turned moments into
    // local time would fail on one of them.
    for (const char *tz : {"America/Manaus", "America/Noronha"}) {
        // Declared first in the loop body, so it is built before the reads of this pass and
        // destroyed after everything they filled.
        FusoDaMaquina maquina(tz);
        TEventoNFe lote;
        ASSERT_TRUE(lote.LerXMLFromString(manaus)) << tz;
        ASSERT_EQ(lote.evento.Count(), 1);
        const TInfEvento &inf = lote.evento.GetItem(0)->infEvento;
        EXPECT_EQ(inf.dhEvento.toString(Qt::ISODate), QStringLiteral("2025-03-11T07:30:00-04:00")) << tz;
        // The stored event has no batch number, so the fields of the batch are set by hand before
        // writing.
        lote.Versao = QStringLiteral("1.00");
        lote.idLote = 1;
        lote.GerarXml();
        // The moment went in as 07:30-04:00 and must come out as 08:30-03:00. The instant stays,
        // while the offset follows the state 41 that opens the key, on either machine.
        EXPECT_TRUE(lote.Xml.contains(QStringLiteral("<dhEvento>2025-03-11T08:30:00-03:00</dhEvento>")))
            << tz << ": " << lote.Xml.toStdString();

        TRetEventoNFe r;
        r.XmlRetorno = resposta;
        ASSERT_TRUE(r.LerXml()) << tz;
        EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento.toString(Qt::ISODate),
                  QStringLiteral("2025-03-11T09:31:02-02:00"))
            << tz;
        // The same stored text goes through the answer reader as well, which puts the event in its
        // own infEvento instead of a list item.
        TRetEventoNFe processado;
        processado.XmlRetorno = manaus;
        ASSERT_TRUE(processado.LerXml()) << tz;
        EXPECT_EQ(processado.infEvento.dhEvento.toString(Qt::ISODate), QStringLiteral("2025-03-11T07:30:00-04:00"))
            << tz;
    }
}

// Reads the whole batch answer and checks that the fields of the batch, of the first registration
// and of the second stay apart: cStat is 128, 135 and 573 respectively.
TEST(RespostaEvento, LoteComDuasRespostasEChavesPendentes)
{
    IniciarConversaoNFe();
    TRetEventoNFe r;
    r.XmlRetorno = QString::fromLatin1(kRetEnvEvento);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("1.00"));
    // Fifteen digits do not fit in 32 bits, so this fails if the number is narrowed anywhere on
    // the way.
    EXPECT_EQ(r.idLote, 123456789012345LL);
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.cStat, 128);
    EXPECT_EQ(r.cOrgao, 41);
    ASSERT_EQ(r.retEvento.Count(), 2);
    // A reference into the list held by r; it is good only while r lives and its list is not
    // refilled.
    const TRetInfEvento &a = r.retEvento.GetItem(0)->RetInfEvento;
    EXPECT_EQ(a.Id, QStringLiteral("ID141250000000001"));
    EXPECT_EQ(a.cStat, 135);
    EXPECT_EQ(a.tpEvento, E::teCancelamento);
    // The text has CPFDest here. The one field takes the document under that name.
    EXPECT_EQ(a.CNPJCPFDest, QStringLiteral("52998224725"));
    // QDateTime equality compares instants, so this line alone would accept another offset for the
    // same moment.
    EXPECT_EQ(a.dhRegEvento, QDateTime(QDate(2025, 3, 11), QTime(8, 31, 2), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(a.nProt, QStringLiteral("141250000000001"));
    ASSERT_EQ(a.chNFePend.Count(), 3);
    // The third element is compared, which shows that repeated elements are all kept and in
    // document order.
    EXPECT_EQ(a.chNFePend.GetItem(2)->chNFePend, QStringLiteral("P3"));
    // XML holds the registration's own piece of the answer, from its infEvento tag on, and not the
    // whole batch.
    EXPECT_TRUE(a.XML.startsWith(QStringLiteral("<infEvento")));
    EXPECT_TRUE(a.XML.contains(QStringLiteral("<nProt>141250000000001</nProt>")));
    const TRetInfEvento &b = r.retEvento.GetItem(1)->RetInfEvento;
    EXPECT_EQ(b.cStat, 573);
    // A registration without tpAmb reads production.
    EXPECT_EQ(b.tpAmb, TZIDeTipoAmbiente::taProducao);
    EXPECT_TRUE(b.XML.contains(QStringLiteral("Duplicidade")));
    // 135 is the status of the first registration; finding it here would mean that the piece was
    // cut too wide.
    EXPECT_FALSE(b.XML.contains(QStringLiteral("135")));
}

TEST(RespostaEvento, AmbienteAusenteNoLoteMantemOAnterior)
{
    TRetEventoNFe r;
    // Set before the read to a value other than production, so that a reader falling back to
    // production would be noticed. A registration without tpAmb does fall back; the batch keeps
    // what it had.
    r.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // No xmlns on the root: an answer without a namespace is accepted, whereas one with a foreign
    // namespace is refused in the table of failures.
    r.XmlRetorno = QStringLiteral("<retEnvEvento versao=\"1.00\"><cStat>215</cStat></retEnvEvento>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.tpAmb, TZIDeTipoAmbiente::taHomologacao);
    EXPECT_EQ(r.retEvento.Count(), 0);
}

// A stored event (procEventoNFe) holds its signature inside the event element:
// read back, it keeps it.
TEST(RespostaEvento, EventoProcessadoGuardaAAssinaturaDoEvento)
{
    IniciarConversaoNFe();
    TRetEventoNFe r;
    r.XmlRetorno = QString::fromLatin1(kProcCCe);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.versao, QStringLiteral("1.00"));
    EXPECT_EQ(r.infEvento.tpEvento, E::teCCe);
    EXPECT_EQ(r.infEvento.detEvento.xCorrecao, QStringLiteral("Peso bruto correto: 12 kg"));
    // The moments keep the offset they were written with.
    EXPECT_EQ(r.infEvento.dhEvento, QDateTime(QDate(2025, 3, 11), QTime(11, 30), Qt::UTC));
    // The comparison above holds for the instant, 08:30 plus three hours, whatever the offset. The
    // offset needs this check of its own.
    EXPECT_EQ(r.infEvento.dhEvento.offsetFromUtc(), -3 * 3600);
    // The single registration of a processed event lands in the same list as those of a batch
    // answer, so callers can walk both alike.
    ASSERT_EQ(r.retEvento.Count(), 1);
    EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.nProt, QStringLiteral("141250000000077"));
    EXPECT_EQ(r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento.offsetFromUtc(), -3 * 3600);
    // The URI is the one in the text, not one made from the event's Id.
    EXPECT_EQ(r.Signature.URI, QStringLiteral("#ID110110"));
    EXPECT_EQ(r.Signature.SignatureValue, QStringLiteral("SV"));

    // The same in a batch request (envEvento) kept on disk.
    TRetEventoNFe env;
    // Builds the request from the stored event: the piece from the opening evento tag through its
    // closing tag, whose length is 9, is placed in an envEvento. The registration stays behind
    // because it lies after that tag.
    QString lote = QString::fromLatin1(kProcCCe);
    lote = QStringLiteral("<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>")
           + lote.mid(lote.indexOf(QStringLiteral("<evento ")),
                      lote.indexOf(QStringLiteral("</evento>")) + 9 - lote.indexOf(QStringLiteral("<evento ")))
           + QStringLiteral("</envEvento>");
    env.XmlRetorno = lote;
    ASSERT_TRUE(env.LerXml());
    EXPECT_EQ(env.Signature.DigestValue, QStringLiteral("DG"));
}

// A stored event signed outside our signer (the ds: prefix, or the default
// namespace after a look-alike of another namespace) keeps its signature's values
// when read back into the event list, in the processed event and alone.
TEST(LeituraEvento, AssinaturaDeQualquerFormaLidaDeVolta)
{
    using namespace AssinaturaNoTexto;
    // The fixture's own signature is taken out first, so that the values found later can only come
    // from the form under test.
    QString semAssinatura = QString::fromLatin1(kProcCCe);
    const qsizetype ini = semAssinatura.indexOf(QStringLiteral("<Signature"));
    // Removes up to, but not including, the closing evento tag. Nothing else is lost, since the
    // Signature is the last child.
    semAssinatura.remove(ini, semAssinatura.indexOf(QStringLiteral("</evento>")) - ini);
    const QByteArray proc = semAssinatura.toUtf8();
    const qsizetype eIni = proc.indexOf("<evento ");
    // Cut after the removal, so this copy is unsigned too. It also loses the xmlns, which was
    // declared on procEventoNFe, and so covers an event without a namespace.
    const QByteArray avulso = proc.mid(eIni, proc.indexOf("</evento>") + 9 - eIni);
    for (const TCaso &caso : Casos()) {
        // Each signature form is tried in both wrappings, and the trace below tells which pair
        // failed.
        for (const QByteArray &texto : {proc, avulso}) {
            SCOPED_TRACE(std::string(caso.nome) + (texto == proc ? " processado" : " avulso"));
            TEventoNFe lote;
            ASSERT_TRUE(lote.LerXMLFromString(QString::fromUtf8(ComAssinatura(texto, QStringLiteral("evento"), caso.assinatura))));
            const TSignature &s = lote.evento.GetItem(0)->Signature;
            // The expected values are the same for every case: the forms differ in how the
            // signature is written, not in what it says.
            EXPECT_EQ(s.URI, kURI);
            EXPECT_EQ(s.DigestValue, kDigest);
            EXPECT_EQ(s.SignatureValue, kValor);
            EXPECT_EQ(s.X509Certificate, kCertificado);
        }
    }
}

TEST(RespostaEvento, EventoAvulsoComAssinatura)
{
    TRetEventoNFe r;
    const QString proc = QString::fromLatin1(kProcCCe);
    // The cut keeps the signature, which is inside evento, and drops the registration, which is
    // not. That is why retEvento is expected to be empty below.
    const int ini = proc.indexOf(QStringLiteral("<evento "));
    const int fim = proc.indexOf(QStringLiteral("</evento>")) + 9;
    r.XmlRetorno = proc.mid(ini, fim - ini);
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.Signature.URI, QStringLiteral("#ID110110"));
    EXPECT_EQ(r.Signature.DigestValue, QStringLiteral("DG"));
    EXPECT_EQ(r.Signature.SignatureValue, QStringLiteral("SV"));
    EXPECT_EQ(r.retEvento.Count(), 0);
    // The text has CNPJ; the reader stores the author's document in the field shared with CPF.
    EXPECT_EQ(r.infEvento.CNPJCPF, QStringLiteral("11222333000181"));
}

TEST(RespostaEvento, FormatoConsolidado)
{
    // Only the procEventoNFe tag is directly followed by evento, so the replacement touches that
    // one versao. The 2.00 makes it distinct from the event's own 1.00.
    TRetEventoNFe r;
    const QString proc = QString::fromLatin1(kProcCCe).replace(QStringLiteral(" versao=\"1.00\"><evento"),
                                                                QStringLiteral(" versao=\"2.00\"><evento"));
    // The whole procEventoNFe goes inside another one, so the event sits two levels below the
    // NFeDFe root and must still be found.
    r.XmlRetorno = QStringLiteral("<NFeDFe><procEventoNFe>") + proc + QStringLiteral("</procEventoNFe></NFeDFe>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.infEvento.detEvento.xCorrecao, QStringLiteral("Peso bruto correto: 12 kg"));
    // versao ends as the root's own attribute, which it lacks; no registration at the root.
    EXPECT_TRUE(r.versao.isEmpty());
    EXPECT_EQ(r.retEvento.Count(), 0);
}

// One text that must be refused. The name becomes part of the test's name, so it has to be unique
// in the table and made of ASCII letters and digits.
struct CasoFalha {
    const char *nome;
    const char *xml;
};

// The texts range from no XML at all to a single bad value in a valid frame. The damaged statuses
// are chosen so that a lenient reader would be caught: dropping the non-digits of 1x2x8, or the
// sign of -128, would give the good status 128. An indPag of 7 is refused although an absent one
// is accepted, as a later test shows.
const CasoFalha kFalhas[] = {
    {"Vazio", ""},
    {"NaoEhXml", "isto nao e xml"},
    {"ProcSemEvento", "<procEventoNFe versao=\"1.00\"><retEvento/></procEventoNFe>"},
    {"EnvSemEvento", "<envEvento versao=\"1.00\"><idLote>1</idLote></envEvento>"},
    {"ConsolidadoSemPar", "<NFeDFe><procEventoNFe/></NFeDFe>"},
    {"AceiteSemIndicador",
     "<evento><infEvento><tpEvento>211128</tpEvento><detEvento><descEvento>x</descEvento></detEvento></infEvento></evento>"},
    {"RaizAlheia", "<foo xmlns=\"http://www.portalfiscal.inf.br/nfe\"><cStat>135</cStat></foo>"},
    {"NamespaceAlheio",
     "<retEnvEvento xmlns=\"http://example.com/nfe\" versao=\"1.00\"><cStat>128</cStat></retEnvEvento>"},
    {"StatusAdulterado", "<retEnvEvento versao=\"1.00\"><tpAmb>2</tpAmb><cStat>1x2x8</cStat></retEnvEvento>"},
    {"LoteSemStatus", "<retEnvEvento versao=\"1.00\"><tpAmb>2</tpAmb><xMotivo>x</xMotivo></retEnvEvento>"},
    {"RegistroSemStatus",
     "<retEnvEvento versao=\"1.00\"><cStat>128</cStat><retEvento><infEvento><nProt>1</nProt></infEvento></retEvento>"
     "</retEnvEvento>"},
    {"StatusNegativo", "<retEnvEvento versao=\"1.00\"><tpAmb>2</tpAmb><cStat>-128</cStat></retEnvEvento>"},
    // What the answer gives once, given twice; a registration's key that is no key.
    {"StatusDuplicado", "<retEnvEvento versao=\"1.00\"><tpAmb>2</tpAmb><cStat>128</cStat><cStat>215</cStat></retEnvEvento>"},
    {"StatusDoRegistroDuplicado",
     "<retEnvEvento versao=\"1.00\"><cStat>128</cStat><retEvento><infEvento><cStat>135</cStat><cStat>573</cStat>"
     "</infEvento></retEvento></retEnvEvento>"},
    {"ChaveDoRegistroCom43Caracteres",
     "<retEnvEvento versao=\"1.00\"><cStat>128</cStat><retEvento><infEvento><cStat>135</cStat>"
     "<chNFe>4125031122233300018155001000001234112345678</chNFe></infEvento></retEvento></retEnvEvento>"},
    {"ValorComVirgula",
     "<evento><infEvento><tpEvento>110110</tpEvento><detEvento><dest><UF>PR</UF><vNF>12,34</vNF></dest></detEvento>"
     "</infEvento></evento>"},
    {"ValorInfinito",
     "<evento><infEvento><tpEvento>110110</tpEvento><detEvento><dest><vNF>Infinity</vNF></dest></detEvento></infEvento></evento>"},
    {"DataZerada", "<evento><infEvento><tpEvento>110110</tpEvento><dhEvento>0000-00-00T00:00:00</dhEvento></infEvento></evento>"},
    {"IndPagForaDaTabela",
     "<evento><infEvento><tpEvento>110750</tpEvento><detEvento><detPag><indPag>7</indPag></detPag></detEvento></infEvento></evento>"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it a failure would print the struct's raw bytes.
void PrintTo(const CasoFalha &c, std::ostream *os) { *os << c.nome; }

class FalhasDaResposta : public ::testing::TestWithParam<CasoFalha> {};

// Runs once per row of the table, with a new reader each time so that no row sees fields filled by
// another.
TEST_P(FalhasDaResposta, DevolveFalso)
{
    IniciarConversaoNFe();
    TRetEventoNFe r;
    r.XmlRetorno = QString::fromLatin1(GetParam().xml);
    EXPECT_FALSE(r.LerXml());
    // Every refusal says why.
    EXPECT_FALSE(LeituraResposta::MotivoUltimaRecusa().isEmpty());
}

// The lambda names each run after its row, so a failure shows the case instead of an index.
INSTANTIATE_TEST_SUITE_P(RespostaEvento, FalhasDaResposta, ::testing::ValuesIn(kFalhas),
                         [](const auto &info) { return std::string(info.param.nome); });

// Optional parts that are absent read as the "none" value of their enumeration instead of failing
// the read or taking the first real value.
TEST(RespostaEvento, PagamentoSemIndicadorEReformaComItens)
{
    IniciarConversaoNFe();
    TRetEventoNFe r;
    r.XmlRetorno = QStringLiteral(
        "<evento><infEvento><tpEvento>110750</tpEvento><detEvento><detPag><tPag>03</tPag><vPag>1.50</vPag><tBand>02</tBand>"
        "<dPag>2025-03-01</dPag></detPag></detEvento></infEvento></evento>");
    ASSERT_TRUE(r.LerXml());
    ASSERT_EQ(r.infEvento.detEvento.detPag.Count(), 1);
    const TdetPagCollectionItem &p = *r.infEvento.detEvento.detPag.GetItem(0);
    // The text has no indPag.
    EXPECT_EQ(p.indPag, TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(p.tPag, TFormaPagamento::pagCartaoCredito);
    EXPECT_EQ(p.tBand, TBandeiraCartao::bandMasterCard);
    EXPECT_EQ(p.vPag, Currency::fromDouble(1.5));

    TRetEventoNFe c;
    // The attributes are 9 and 4, neither consecutive nor ascending, so that numbering by position
    // (1, 2) cannot be mistaken for the attribute or for a sorted order.
    c.XmlRetorno = QStringLiteral(
        "<evento><infEvento><tpEvento>211110</tpEvento><detEvento><gCredPres nItem=\"9\"><vBC>10.00</vBC>"
        "<gCBS><cCredPres>05</cCredPres><pCredPres>1.00</pCredPres><vCredPres>0.10</vCredPres></gCBS></gCredPres>"
        "<gCredPres nItem=\"4\"><vBC>20.00</vBC></gCredPres></detEvento></infEvento></evento>");
    ASSERT_TRUE(c.LerXml());
    const TgCredPresCollection &g = c.infEvento.detEvento.gCredPres;
    ASSERT_EQ(g.Count(), 2);
    // Items are numbered by their position, not by the attribute.
    EXPECT_EQ(g.GetItem(0)->nItem, 1);
    EXPECT_EQ(g.GetItem(1)->nItem, 2);
    EXPECT_EQ(g.GetItem(0)->gCBS.cCredPres, TcCredPres::cp05);
    // The first item has a gCBS but no gIBS; the code read for one must not spill into the other.
    EXPECT_EQ(g.GetItem(0)->gIBS.cCredPres, TcCredPres::cpNenhum);
}

TEST(LeituraEvento, CartaDeCorrecaoProcessada)
{
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerXMLFromString(QString::fromLatin1(kProcCCe)));
    ASSERT_EQ(lote.evento.Count(), 1);
    const TInfEventoCollectionItem &i = *lote.evento.GetItem(0);
    EXPECT_EQ(i.infEvento.tpEvento, E::teCCe);
    EXPECT_EQ(i.infEvento.detEvento.xCorrecao, QStringLiteral("Peso bruto correto: 12 kg"));
    EXPECT_EQ(i.infEvento.detEvento.xCondUso, QStringLiteral("Condicoes guardadas"));
    // In the event list the registration sits on the same item as its event, whereas the answer
    // reader keeps it in a list.
    EXPECT_EQ(i.RetInfEvento.cStat, 135);
    EXPECT_EQ(i.RetInfEvento.nProt, QStringLiteral("141250000000077"));
    // The item keeps the complete text it was read from, procEventoNFe included, and not just its
    // event part.
    EXPECT_EQ(i.XML, QString::fromLatin1(kProcCCe));
}

TEST(LeituraEvento, CamposAusentesTomamOsPadroes)
{
    TEventoNFe lote;
    QString semCond = QString::fromLatin1(kProcCCe);
    // Both elements are taken out of an otherwise valid event, so the read must succeed and fill
    // them from elsewhere.
    semCond.remove(QStringLiteral("<xCondUso>Condicoes guardadas</xCondUso>"));
    semCond.remove(QStringLiteral("<cOrgao>41</cOrgao>"));
    ASSERT_TRUE(lote.LerXMLFromString(semCond));
    const TInfEvento &e = lote.evento.GetItem(0)->infEvento;
    // The fixed conditions text takes the place of the missing one. Only its length is compared,
    // so an edit that keeps 525 characters would pass here.
    EXPECT_EQ(e.detEvento.xCondUso.size(), 525);
    // With cOrgao removed, the state is still given by chNFe, which starts with 41.
    EXPECT_EQ(e.cOrgao, 41);
}

// The second autXML is dropped without failing the read, and tpAutorizacao, which comes after it,
// is still read.
TEST(LeituraEvento, AtorInteressadoGuardaSoOPrimeiro)
{
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerXMLFromString(QStringLiteral(
        "<evento><infEvento><tpEvento>110150</tpEvento><detEvento><autXML><CNPJ>11444777000161</CNPJ></autXML>"
        "<autXML><CPF>52998224725</CPF></autXML><tpAutorizacao>1</tpAutorizacao></detEvento></infEvento></evento>")));
    const TDetEvento &d = lote.evento.GetItem(0)->infEvento.detEvento;
    ASSERT_EQ(d.autXML.Count(), 1);
    EXPECT_EQ(d.autXML.GetItem(0)->CNPJCPF, QStringLiteral("11444777000161"));
    EXPECT_EQ(d.tpAutorizacao, TAutorizacao::taPermite);
}

// Reading adds to the list and never replaces what is there, even when the text is the same. A
// caller that wants only the new event needs an empty list.
TEST(LeituraEvento, CadaLeituraAcrescentaUmItem)
{
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerXMLFromString(QString::fromLatin1(kProcCCe)));
    ASSERT_TRUE(lote.LerXMLFromString(QString::fromLatin1(kProcCCe)));
    ASSERT_EQ(lote.evento.Count(), 2);
    EXPECT_EQ(lote.evento.GetItem(1)->infEvento.tpEvento, E::teCCe);
}

// A read that fails adds nothing: a half-filled item would pass for a stored event
// (with the fixed correction-letter text in it) when it is none.
TEST(LeituraEvento, LeituraQueFalhaNaoAcrescentaItem)
{
    IniciarConversaoNFe();
    TEventoNFe lote;
    // One good item goes in first, so the loop can show that a failed read neither adds to the
    // list nor removes from it.
    ASSERT_TRUE(lote.LerXMLFromString(QString::fromLatin1(kProcCCe)));
    QString garbled = QString::fromLatin1(kProcCCe);
    // The document stays well formed and only one number is bad. The failure thus comes after part
    // of the event could have been filled, which is the case where a leftover item is likeliest.
    garbled.replace(QStringLiteral("<nSeqEvento>1</nSeqEvento>"), QStringLiteral("<nSeqEvento>1x</nSeqEvento>"));
    // Five kinds of bad input: plain text, an empty string, a well-formed document with an unknown
    // root, the bad number, and a document cut off after 200 characters.
    for (const QString &ruim : {QStringLiteral("nao e xml"), QString(), QStringLiteral("<foo><cStat>135</cStat></foo>"),
                                garbled, QString::fromLatin1(kProcCCe).left(200)}) {
        EXPECT_FALSE(lote.LerXMLFromString(ruim)) << ruim.toStdString();
        EXPECT_EQ(lote.evento.Count(), 1) << ruim.toStdString();
    }
    EXPECT_EQ(lote.evento.GetItem(0)->infEvento.tpEvento, E::teCCe);
}

// A stored event file in Windows-1252 is read in its declared encoding.
TEST(LeituraEvento, ArquivoEmWindows1252)
{
    IniciarConversaoNFe();
    // Declared before the file so that it is destroyed after it; the directory and its contents go
    // with it.
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("cce.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QByteArray texto = QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>") + kProcCCe;
    // The literals are split because a hex escape takes every hex digit that follows: the a after
    // e7 and the c after fa would otherwise join the escape. Byte 96 is an en dash in Windows-1252
    // but a control character in Latin-1, so it tells the two encodings apart.
    texto.replace("Peso bruto correto: 12 kg", "Pe\xe7" "a \x96 a\xe7\xfa" "car");
    f.write(texto);
    // Closing flushes the text to disk before the reader opens the file by its path.
    f.close();
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerXML(caminho));
    EXPECT_EQ(lote.evento.GetItem(0)->infEvento.detEvento.xCorrecao, QString::fromUtf8("Peça – açúcar"));
}

TEST(LeituraEvento, ArquivoAusenteNaoAcrescentaNada)
{
    TEventoNFe lote;
    QTemporaryDir dir;
    // A missing file throws, unlike unreadable content, which returns false. Callers of LerXML
    // have to handle both.
    EXPECT_THROW(lote.LerXML(dir.filePath(QStringLiteral("nao-existe.xml"))), std::runtime_error);
    EXPECT_EQ(lote.evento.Count(), 0);
    const QString caminho = dir.filePath(QStringLiteral("cce.xml"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kProcCCe);
    f.close();
    // The same list is used after the exception, which shows that the failed call left it fit for
    // reading.
    EXPECT_TRUE(lote.LerXML(caminho));
    EXPECT_EQ(lote.evento.GetItem(0)->RetInfEvento.nProt, QStringLiteral("141250000000077"));
}

// A stored procEventoNFe read into the event list is written again with its
// signature.
TEST(LeituraEvento, EventoProcessadoLidoEhReescritoComAAssinatura)
{
    // Reads the processed event and writes it with the list's own writer. DG and SV are not real
    // digest or signature values, so finding them in the output proves that they were carried over
    // and not computed again.
    TEventoNFe lote;
    ASSERT_TRUE(lote.LerXMLFromString(QString::fromLatin1(kProcCCe)));
    EXPECT_EQ(lote.evento.GetItem(0)->Signature.URI, QStringLiteral("#ID110110"));
    const QByteArray xml = ApoioEventos::Gerar(lote);
    EXPECT_TRUE(xml.contains("<DigestValue>DG</DigestValue>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<SignatureValue>SV</SignatureValue>"));
    // The event moment comes back as written.
    EXPECT_TRUE(xml.contains("<dhEvento>2025-03-11T08:30:00-03:00</dhEvento>")) << xml.constData();
}

TEST(LeituraEvento, EventoLidoComAssinaturaEhReescritoComEla)
{
    // A single signed event read back keeps its signature values and the writer puts them back.
    TEventoNFe lote;
    const QString proc = QString::fromLatin1(kProcCCe);
    const int ini = proc.indexOf(QStringLiteral("<evento "));
    // The closing tag's 9 characters are included in the cut. The event arrives without its
    // procEventoNFe and without a registration.
    ASSERT_TRUE(lote.LerXMLFromString(proc.mid(ini, proc.indexOf(QStringLiteral("</evento>")) + 9 - ini)));
    const QByteArray xml = ApoioEventos::Gerar(lote);
    EXPECT_TRUE(xml.contains("<DigestValue>DG</DigestValue>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<SignatureValue>SV</SignatureValue>"));
}

} // namespace

// Every moment of an NF-e event carries its UTC offset: one without it is refused
// naming its element; with it, the instant is the one written.
namespace {

// One element that holds a moment: the template to read, the element a refusal must name, and the
// function that fetches the value read. That function is a plain pointer, so a lambda in the table
// cannot capture anything.
struct CasoFusoEvento {
    const char *nome;
    const char *elemento;
    const char *modelo; // "@" where the moment goes
    QDateTime (*lido)(const TRetEventoNFe &);
};

void PrintTo(const CasoFusoEvento &c, std::ostream *os) { *os << c.nome; }

// Without a registration it returns an invalid QDateTime, so the comparison fails instead of
// reaching for an item that is not there.
QDateTime RegistroLido(const TRetEventoNFe &r)
{
    return r.retEvento.Count() > 0 ? r.retEvento.GetItem(0)->RetInfEvento.dhRegEvento : QDateTime();
}

// Each template has its "@" in a single place, because the test replaces every one it finds. Where
// another moment is present, as dhEvento is in the processed event, it already has its offset, so
// only the element under test can cause the refusal.
const CasoFusoEvento kFusosEvento[] = {
    {"RegistroNoLote", "dhRegEvento",
     "<retEnvEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><tpAmb>2</tpAmb><cStat>128</cStat>"
     "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cStat>135</cStat><tpEvento>110111</tpEvento>"
     "<dhRegEvento>@</dhRegEvento></infEvento></retEvento></retEnvEvento>",
     RegistroLido},
    {"RegistroDoEventoProcessado", "dhRegEvento",
     "<procEventoNFe versao=\"1.00\"><evento><infEvento><tpEvento>110110</tpEvento>"
     "<dhEvento>2025-03-11T08:30:00-03:00</dhEvento></infEvento></evento><retEvento><infEvento><cStat>135</cStat>"
     "<tpEvento>110110</tpEvento><dhRegEvento>@</dhRegEvento></infEvento></retEvento></procEventoNFe>",
     RegistroLido},
    {"Evento", "dhEvento", "<evento><infEvento><tpEvento>110110</tpEvento><dhEvento>@</dhEvento></infEvento></evento>",
     [](const TRetEventoNFe &r) { return r.infEvento.dhEvento; }},
    {"EmissaoDoEPEC", "dhEmi",
     "<evento><infEvento><tpEvento>110140</tpEvento><detEvento><dhEmi>@</dhEmi></detEvento></infEvento></evento>",
     [](const TRetEventoNFe &r) { return r.infEvento.detEvento.dhEmi; }},
    {"Entrega", "dhEntrega",
     "<evento><infEvento><tpEvento>110130</tpEvento><detEvento><dhEntrega>@</dhEntrega></detEvento></infEvento></evento>",
     [](const TRetEventoNFe &r) { return r.infEvento.detEvento.dhEntrega; }},
    {"HashDoComprovante", "dhHashComprovante",
     "<evento><infEvento><tpEvento>110130</tpEvento><detEvento><dhHashComprovante>@</dhHashComprovante></detEvento>"
     "</infEvento></evento>",
     [](const TRetEventoNFe &r) { return r.infEvento.detEvento.dhHashComprovante; }},
    {"TentativaDeEntrega", "dhTentativaEntrega",
     "<evento><infEvento><tpEvento>110192</tpEvento><detEvento><dhTentativaEntrega>@</dhTentativaEntrega>"
     "<tpMotivo>1</tpMotivo></detEvento></infEvento></evento>",
     [](const TRetEventoNFe &r) { return r.infEvento.detEvento.dhTentativaEntrega; }},
    {"HashDaTentativa", "dhHashTentativaEntrega",
     "<evento><infEvento><tpEvento>110192</tpEvento><detEvento><dhHashTentativaEntrega>@</dhHashTentativaEntrega>"
     "<tpMotivo>1</tpMotivo></detEvento></infEvento></evento>",
     [](const TRetEventoNFe &r) { return r.infEvento.detEvento.dhHashTentativaEntrega; }},
};

class FusoDoEvento : public ::testing::TestWithParam<CasoFusoEvento> {};

} // namespace

TEST_P(FusoDoEvento, SemFusoRecusadoNomeandoOElemento)
{
    IniciarConversaoNFe();
    const CasoFusoEvento &c = GetParam();
    const QString modelo = QString::fromLatin1(c.modelo);
    TRetEventoNFe r;
    // The template is copied first, because replace changes the string it is called on and the
    // loop below needs the "@" again.
    r.XmlRetorno = QString(modelo).replace(QLatin1Char('@'), QStringLiteral("2025-03-11T08:31:02-03:00"));
    // Accepting the template with a full offset proves that the rest of it is valid, so the
    // refusals below can only be due to the moment.
    ASSERT_TRUE(r.LerXml()) << LeituraResposta::MotivoUltimaRecusa().toStdString();
    // 08:31:02 at -03:00 is 11:31:02 UTC; the next line checks that the offset itself also
    // survived.
    EXPECT_EQ(c.lido(r), QDateTime(QDate(2025, 3, 11), QTime(11, 31, 2), QTimeZone::utc()));
    EXPECT_EQ(c.lido(r).offsetFromUtc(), -3 * 3600);
    // The second form is the same instant as the accepted one, yet the Z suffix is refused just
    // like a missing offset: it has to be written out in numbers.
    for (const char *sem : {"2025-03-11T08:31:02", "2025-03-11T11:31:02Z"}) {
        TRetEventoNFe s;
        s.XmlRetorno = QString(modelo).replace(QLatin1Char('@'), QLatin1String(sem));
        EXPECT_FALSE(s.LerXml()) << sem;
        // Taken right after the refusal, since it reports the latest one and a further read could
        // change it.
        const QString motivo = LeituraResposta::MotivoUltimaRecusa();
        EXPECT_TRUE(motivo.contains(QStringLiteral("<%1>").arg(QLatin1String(c.elemento)))) << motivo.toStdString();
        EXPECT_TRUE(motivo.contains(QStringLiteral("fuso horário"))) << motivo.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(RespostaEvento, FusoDoEvento, ::testing::ValuesIn(kFusosEvento),
                         [](const auto &info) { return std::string(info.param.nome); });

// A refused event answer says why, in Portuguese.
TEST(RespostaEvento, RecusaDizPorque)
{
    IniciarConversaoNFe();
    TRetEventoNFe r;
    r.XmlRetorno = QStringLiteral("<retEnvEvento xmlns=\"http://example.com/nfe\" versao=\"1.00\"><cStat>128</cStat></retEnvEvento>");
    EXPECT_FALSE(r.LerXml());
    // For a foreign namespace the reason names the kind of answer that was expected.
    EXPECT_TRUE(LeituraResposta::MotivoUltimaRecusa().contains(QStringLiteral("evento da NF-e")))
        << LeituraResposta::MotivoUltimaRecusa().toStdString();
    r.XmlRetorno = QStringLiteral("<retConsStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>");
    // Here the namespace is right and the root is wrong, so the reason names the root that came.
    // The reader is the same object, so the second reason must also have replaced the first.
    EXPECT_FALSE(r.LerXml());
    EXPECT_TRUE(LeituraResposta::MotivoUltimaRecusa().contains(QStringLiteral("<retConsStatServ>")))
        << LeituraResposta::MotivoUltimaRecusa().toStdString();
}
