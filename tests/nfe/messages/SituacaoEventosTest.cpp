// The situation answer with its events read by the NF-e event answer reader.
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "nfe/model/ZIDeConversaoNFe.h"

#include <gtest/gtest.h>

// Reads a situation answer that carries one cancellation event and checks that the event arrives
// complete in the nested event list. The event codes are registered first, then the answer is
// assembled around the event text and LerXml parses it all in one call. Each event has two halves,
// the request as sent and the authority's reply, and the checks visit both.
TEST(RespostaSituacaoEventos, EventosLidosPeloLeitorDeEventos)
{
    IniciarConversaoNFe(); // the NF-e event codes, as the NF-e component registers them
    const QString chave = QStringLiteral("41240312345678000195550010000000011000000013");
    const QString evento =
        QStringLiteral("<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\">"
                       "<infEvento Id=\"ID110111%101\"><cOrgao>41</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ>"
                       "<chNFe>%1</chNFe><dhEvento>2024-03-03T11:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
                       "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
                       "<descEvento>Cancelamento</descEvento><nProt>141240000000001</nProt>"
                       "<xJust>Pedido cancelado pelo cliente</xJust></detEvento></infEvento></evento>"
                       "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><cOrgao>41</cOrgao><cStat>135</cStat>"
                       "<xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>%1</chNFe>"
                       "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
                       "<dhRegEvento>2024-03-03T11:00:02-03:00</dhRegEvento><nProt>141240000000099</nProt>"
                       "</infEvento></retEvento></procEventoNFe>")
            .arg(chave);
    TRetConsSitNFe r(QStringLiteral("4.00"));
    r.XmlRetorno = QStringLiteral("<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
                                  "<tpAmb>2</tpAmb><cStat>101</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo>"
                                  "<cUF>41</cUF><chNFe>")
                   + chave + QStringLiteral("</chNFe>") + evento + QStringLiteral("</retConsSitNFe>");
    ASSERT_TRUE(r.LerXml());
    // The list is handed out as a pointer, so null has to stop the test before it is dereferenced.
    ASSERT_NE(r.procEventoNFe(), nullptr);
    ASSERT_EQ(r.procEventoNFe()->Count(), 1);
    const TRetEventoNFe &e = r.procEventoNFe()->GetItem(0)->RetEventoNFe;
    EXPECT_EQ(e.XmlEvento, e.XmlRetorno);
    EXPECT_EQ(e.infEvento.chNFe, chave);
    EXPECT_EQ(e.infEvento.tpEvento, TZIDeTipoEvento::teCancelamento);
    // xJust occurs only in the request half, so this value proves that half was read.
    EXPECT_EQ(e.infEvento.detEvento.xJust, QStringLiteral("Pedido cancelado pelo cliente"));
    ASSERT_EQ(e.retEvento.Count(), 1);
    // 135 is the event's own status; the answer around it has 101.
    EXPECT_EQ(e.retEvento.GetItem(0)->RetInfEvento.cStat, 135);
    // The reply's protocol ends in 099, while the one ending in 001 belongs to the request's
    // detEvento.
    EXPECT_EQ(e.retEvento.GetItem(0)->RetInfEvento.nProt, QStringLiteral("141240000000099"));
}
