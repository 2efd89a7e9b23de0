/*
 * Feeds hand-built answer XML to two readers, TRetConsSitMDFe and TRetConsMDFeNaoEnc, and checks
 * what they take, leave empty or refuse. The fragments nest: a key goes into a protocol or an
 * event, those go under a root element, and the finished text is set on XmlRetorno before LerXml
 * is called. LerXml's return value tells whether the answer was accepted. The reason for a refusal
 * comes from LeituraResposta::MotivoUltimaRecusa, which is not asked through a reader, so the
 * tests query it right after the read that failed. Some tests reuse one reader, to show that a
 * second read replaces the lists of the first.
 */
#include "../AjudaMDFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "mdfe/webservices/ZIDeMDFeRetConsSit.h"

#include <gtest/gtest.h>

using namespace mdfe;

namespace {

// Declared once as the default namespace of the root, so the protocol and event fragments inherit
// it and carry no xmlns of their own.
const QByteArray NsMDFe = "http://www.portalfiscal.inf.br/mdfe";

// Called anew for each fragment and again for the expected value, so ChaveDocumento has to give
// the same key for the same arguments.
QByteArray chave() { return ChaveDocumento(58, 1234).toLatin1(); }

// The two parameters differ only in where they land: extra goes after infProt, directly under
// protMDFe, while dentroDoInfProt becomes the last child of infProt. The inner cStat stays 100
// whatever status the surrounding answer has.
QByteArray protocolo(const QByteArray &extra = {}, const QByteArray &dentroDoInfProt = {})
{
    return "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS1</verAplic><chMDFe>" + chave()
           + "</chMDFe><dhRecbto>2024-05-02T10:15:00-03:00</dhRecbto><nProt>941240000000001</nProt><digVal>ZGln"
           "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>" + dentroDoInfProt
           + "</infProt>" + extra + "</protMDFe>";
}

// tipo is written into the Id and into the tpEvento of both the event and its answer, so the two
// halves agree. The event's nProt ends in 2 and the authorisation's in 1, which tells them apart
// in a failed comparison.
QByteArray evento(const char *tipo, const char *grupo, const QByteArray &detalhe, const char *resposta)
{
    return "<procEventoMDFe versao=\"3.00\"><eventoMDFe versao=\"3.00\"><infEvento Id=\"ID" + QByteArray(tipo) + chave()
           + "01\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chMDFe>" + chave()
           + "</chMDFe><dhEvento>2024-05-03T08:00:00-03:00</dhEvento><tpEvento>" + tipo
           + "</tpEvento><nSeqEvento>1</nSeqEvento><detEvento versaoEvento=\"3.00\"><" + grupo + ">" + detalhe + "</"
           + grupo + "></detEvento></infEvento></eventoMDFe><retEventoMDFe versao=\"3.00\"><infEvento><tpAmb>2</tpAmb>"
           "<verAplic>RS1</verAplic><cOrgao>41</cOrgao><cStat>135</cStat><xMotivo>" + resposta + "</xMotivo><chMDFe>"
           + chave() + "</chMDFe><tpEvento>" + tipo + "</tpEvento><nSeqEvento>1</nSeqEvento>"
           "<dhRegEvento>2024-05-03T08:00:05-03:00</dhRegEvento><nProt>941240000000002</nProt></infEvento>"
           "</retEventoMDFe></procEventoMDFe>";
}

// resto is placed after cUF as further children of the root. raiz is wrapped in QByteArray because
// two plain char pointers cannot be joined with +.
QString situacao(int cStat, const QByteArray &resto, const char *raiz = "retConsSitMDFe")
{
    return QString::fromUtf8("<" + QByteArray(raiz) + " xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><tpAmb>2</tpAmb>"
                             "<verAplic>RS1</verAplic><cStat>" + QByteArray::number(cStat) + "</cStat><xMotivo>Situacao"
                             "</xMotivo><cUF>41</cUF>" + resto + "</" + raiz + ">");
}

class ProtocoloPorSituacao : public ::testing::TestWithParam<int>
{
};

// The same protocol is in the input for every status. With 217 the read still succeeds and chMDFe
// is filled from the answer body, but nProt, dhRecbto and XMLprotMDFe stay unfilled.
TEST_P(ProtocoloPorSituacao, LidoSoPara100101E132)
{
    const int cStat = GetParam();
    const bool le = cStat == 100 || cStat == 101 || cStat == 132;
    TRetConsSitMDFe r(QStringLiteral("3.00"));
    r.XmlRetorno = situacao(cStat, "<chMDFe>" + chave() + "</chMDFe>" + protocolo());
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, cStat);
    EXPECT_EQ(r.chMDFe(), QString::fromLatin1(chave()));
    // A null QString compares equal to an empty one, so this holds whichever of the two the reader
    // leaves.
    EXPECT_EQ(r.protMDFe().nProt, le ? QStringLiteral("941240000000001") : QString());
    EXPECT_EQ(r.protMDFe().dhRecbto.isValid(), le);
    EXPECT_EQ(r.XMLprotMDFe().startsWith(QLatin1String("<protMDFe")), le);
}

// 217 and 580 are the statuses for which the protocol must be ignored; the other three must
// deliver it.
INSTANTIATE_TEST_SUITE_P(Situacao, ProtocoloPorSituacao, ::testing::Values(100, 101, 132, 217, 580));

TEST(RespostaSituacaoMDFe, ProcInfraSASoDiretamenteNoProtocolo)
{
    const QByteArray infra = "<procInfraSA><nProtDTe>DTE123</nProtDTe><dhProt>2024-05-02T11:00:00-03:00</dhProt></procInfraSA>";
    TRetConsSitMDFe dentro(QStringLiteral("3.00"));
    // Inside infProt the block is passed over without making the read fail.
    dentro.XmlRetorno = situacao(100, protocolo({}, infra));
    ASSERT_TRUE(dentro.LerXml());
    EXPECT_TRUE(dentro.procInfraSA().nProtDTe.isEmpty());

    TRetConsSitMDFe r(QStringLiteral("3.00"));
    r.XmlRetorno = situacao(100, protocolo(infra));
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.procInfraSA().nProtDTe, QStringLiteral("DTE123"));
    // The hour stays as written with its -03:00 offset; a conversion to UTC would give 14.
    EXPECT_EQ(r.procInfraSA().dhProt.time().hour(), 11);
}

TEST(RespostaSituacaoMDFe, EventosEmOrdemETrocadosNaSegundaLeitura)
{
    const QByteArray canc = evento("110111", "evCancMDFe",
                                   "<descEvento>Cancelamento</descEvento><nProt>941240000000001</nProt>"
                                   "<xJust>Manifesto emitido em duplicidade</xJust>",
                                   "Evento registrado e vinculado a MDF-e");
    const QByteArray enc = evento("110112", "evEncMDFe",
                                  "<descEvento>Encerramento</descEvento><nProt>941240000000001</nProt>"
                                  "<dtEnc>2024-05-03</dtEnc><cUF>35</cUF><cMun>3550308</cMun>",
                                  "Encerramento registrado");
    TRetConsSitMDFe r(QStringLiteral("3.00"));
    r.XmlRetorno = situacao(132, protocolo() + canc + enc);
    ASSERT_TRUE(r.LerXml());
    ASSERT_NE(r.procEventoMDFe(), nullptr);
    ASSERT_EQ(r.procEventoMDFe()->Count(), 2);
    // a and b refer into items of the reader's list, so they are used only before the second read,
    // which empties that list.
    const TRetEventoMDFe &a = r.procEventoMDFe()->GetItem(0)->RetEventoMDFe;
    const TRetEventoMDFe &b = r.procEventoMDFe()->GetItem(1)->RetEventoMDFe;
    EXPECT_EQ(a.InfEvento.tpEvento, TZIDeTipoEvento::teCancelamento);
    EXPECT_EQ(a.InfEvento.detEvento.xJust, QStringLiteral("Manifesto emitido em duplicidade"));
    EXPECT_EQ(b.InfEvento.tpEvento, TZIDeTipoEvento::teEncerramento);
    EXPECT_EQ(b.InfEvento.detEvento.cMun, 3550308);
    // The event's own answer sits in a nested list, and its 135 is separate from the 132 of the
    // whole response.
    ASSERT_EQ(b.retEvento.Count(), 1);
    EXPECT_EQ(b.retEvento.GetItem(0)->RetInfEvento.cStat, 135);
    EXPECT_TRUE(a.XML.startsWith(QLatin1String("<procEventoMDFe")));

    r.XmlRetorno = situacao(100, protocolo());
    ASSERT_TRUE(r.LerXml());
    // The list is replaced, not appended to: without events in the new answer it has zero items
    // but can still be dereferenced.
    EXPECT_EQ(r.procEventoMDFe()->Count(), 0);
}

// The send's own answer is read as it stands; what is no MDF-e situation answer, or is
// garbled where a loose reading would invent a value, is not read.
struct CasoTexto {
    // Becomes the suffix of the test name, so it must be unique and made only of characters
    // GoogleTest accepts there.
    const char *nome;
    QString xml;
    bool le;
    const char *motivo = nullptr; // in the reason of the refusal
};

class LeituraDaSituacao : public ::testing::TestWithParam<CasoTexto>
{
};

TEST_P(LeituraDaSituacao, Estrita)
{
    TRetConsSitMDFe r(QStringLiteral("3.00"));
    r.XmlRetorno = GetParam().xml;
    EXPECT_EQ(r.LerXml(), GetParam().le);
    // A case without motivo checks only the result of the read.
    if (GetParam().motivo) {
        EXPECT_TRUE(LeituraResposta::MotivoUltimaRecusa().contains(QString::fromUtf8(GetParam().motivo)))
            << LeituraResposta::MotivoUltimaRecusa().toStdString();
    }
}

QString comInfraSA(const char *dhProt)
{
    return situacao(100, protocolo("<procInfraSA><nProtDTe>DTE123</nProtDTe><dhProt>" + QByteArray(dhProt)
                                   + "</dhProt></procInfraSA>"));
}

// The search text runs through to <cStat> so that only the root's tpAmb matches; in the protocol
// verAplic is followed by chMDFe, and its tpAmb survives.
QString semTpAmb() { return situacao(100, protocolo()).replace(QStringLiteral("<tpAmb>2</tpAmb><verAplic>RS1</verAplic><cStat>"), QStringLiteral("<verAplic>RS1</verAplic><cStat>")); }

// Covers accepted and refused roots, missing or garbled fields and time zones. 14:00:00Z is the
// same instant as 11:00:00-03:00, yet only the numeric offset is accepted, and Z gives the same
// reason as no offset at all.
INSTANTIATE_TEST_SUITE_P(
    Situacao, LeituraDaSituacao,
    ::testing::Values(CasoTexto{"retMDFe", situacao(100, protocolo(), "retMDFe"), true},
                      CasoTexto{"outraFamilia", situacao(100, {}, "retConsSitNFe"), false},
                      CasoTexto{"raizSemTpAmb", semTpAmb(), false},
                      CasoTexto{"cStatLetras", situacao(100, {}).replace(QStringLiteral("<cStat>100"), QStringLiteral("<cStat>abc")), false},
                      CasoTexto{"vazio", QString(), false},
                      CasoTexto{"malFormado", QStringLiteral("<retConsSitMDFe"), false},
                      CasoTexto{"infraSAComFuso", comInfraSA("2024-05-02T11:00:00-03:00"), true},
                      CasoTexto{"infraSASemFuso", comInfraSA("2024-05-02T11:00:00"), false,
                                "<dhProt>: '2024-05-02T11:00:00' não traz o fuso horário (UTC)"},
                      CasoTexto{"infraSAEmZ", comInfraSA("2024-05-02T14:00:00Z"), false,
                                "<dhProt>: '2024-05-02T14:00:00Z' não traz o fuso horário (UTC)"},
                      CasoTexto{"protocoloSemFuso",
                                situacao(100, protocolo()).replace(QStringLiteral("10:15:00-03:00"), QStringLiteral("10:15:00")),
                                false, "<dhRecbto>: '2024-05-02T10:15:00' não traz o fuso horário (UTC)"}),
    [](const auto &info) { return std::string(info.param.nome); });

TEST(RespostaNaoEncerrados, ListaSoDosFilhosComONomeExato)
{
    // Left without its closing tag so that each case can append its own entries and then close the
    // root.
    const QByteArray base = "<retConsMDFeNaoEnc xmlns=\"" + NsMDFe + "\" versao=\"3.00\"><tpAmb>2</tpAmb><verAplic>RS1"
                            "</verAplic><cStat>111</cStat><xMotivo>Consulta com MDF-e nao encerrados</xMotivo><cUF>41</cUF>";
    TRetConsMDFeNaoEnc r;
    // Before the first read there is no list at all, unlike the empty list after an answer with no
    // matching entry.
    EXPECT_EQ(r.infMDFe(), nullptr);
    r.XmlRetorno = QString::fromUtf8(base + "<infMDFe><chMDFe>" + chave() + "</chMDFe><nProt>941240000000001</nProt>"
                                     "</infMDFe><infMDFe><chMDFe>" + ChaveDocumento(58, 1235).toLatin1()
                                     + "</chMDFe><nProt>941240000000003</nProt></infMDFe></retConsMDFeNaoEnc>");
    ASSERT_TRUE(r.LerXml());
    EXPECT_EQ(r.cStat, 111);
    ASSERT_EQ(r.infMDFe()->Count(), 2);
    EXPECT_EQ(r.infMDFe()->GetItem(1)->nProt, QStringLiteral("941240000000003"));

    r.XmlRetorno = QString::fromUtf8(base + "<m:infMDFe xmlns:m=\"" + NsMDFe + "\"><m:chMDFe>" + chave()
                                     + "</m:chMDFe></m:infMDFe></retConsMDFeNaoEnc>");
    ASSERT_TRUE(r.LerXml());
    ASSERT_NE(r.infMDFe(), nullptr);
    // The prefixed element is in the same namespace but is not counted: the name must match as
    // written, prefix included. The two entries of the earlier read are gone as well.
    EXPECT_EQ(r.infMDFe()->Count(), 0);

    r.XmlRetorno = QString::fromUtf8(base + "</retConsMDFeNaoEnc>").replace(QStringLiteral("<tpAmb>2</tpAmb>"), QString());
    EXPECT_FALSE(r.LerXml());

    // A key of the list is checked as every key read from outside.
    r.XmlRetorno = QString::fromUtf8(base + "<infMDFe><chMDFe>" + QByteArray(chave()).left(43)
                                     + "</chMDFe><nProt>941240000000001</nProt></infMDFe></retConsMDFeNaoEnc>");
    // Cutting the key to 43 characters drops its last digit, and this one bad entry refuses the
    // whole answer instead of being skipped.
    EXPECT_FALSE(r.LerXml());
    EXPECT_TRUE(LeituraResposta::MotivoUltimaRecusa().startsWith(QStringLiteral("Chave de acesso inválida em <chMDFe>")))
        << LeituraResposta::MotivoUltimaRecusa().toStdString();
}

} // namespace
