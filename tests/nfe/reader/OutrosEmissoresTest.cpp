// Authorised notes written by other issuers' programs (hand-made fixtures in
// the shape of real 4.00 and 3.10 documents) come in without losing fields.
#include "nfe/xml/NFeXmlReader.h"

#include "../../testutil/Ambiente.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Decodes the fixture as UTF-8, since setArquivo takes text and not bytes. The file name is added
// to the failure message because two fixtures are loaded through here.
QString Dados(const char *nome)
{
    QFile f(Ambiente::pastaFonte() + QStringLiteral("/tests/nfe/reader/dados/") + QLatin1String(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << nome;
    return QString::fromUtf8(f.readAll());
}

// Unlike a plain reading helper, this one also requires LerXml to return true. ASSERT_TRUE leaves
// only this function, so the expectations of the calling test still run afterwards.
void Ler(const QString &xml, TNFe &nfe)
{
    TNFeXmlReader r(&nfe);
    r.setArquivo(xml);
    ASSERT_TRUE(r.LerXml());
}

Currency C(double v) { return Currency::fromDouble(v); }

TEST(OutrosEmissores, Nota400ComProtocoloEGruposCompletos)
{
    TNFe nfe;
    Ler(Dados("nfeProc-400-fornecedor.xml"), nfe);

    // The Id is "NFe" followed by the 44-digit access key. The key repeats data checked separately
    // below: it contains the issuer's CNPJ, and its digits before the final check digit are the
    // cNF 12345678.
    EXPECT_EQ(nfe.infNFe.Id, QStringLiteral("NFe35250344555666000199550010000123451123456784"));
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 4.0);
    EXPECT_EQ(nfe.ide.cNF, 12345678);
    // Moments keep the offset they were written with.
    EXPECT_EQ(nfe.ide.dhEmi, QDateTime(QDate(2025, 3, 10), QTime(9, 15), Qt::OffsetFromUTC, -3 * 3600));
    // Comparing two QDateTime values compares instants, so 09:15 at -03:00 would also equal 12:15
    // UTC. The offset needs its own check to prove that it was kept.
    EXPECT_EQ(nfe.ide.dhEmi.offsetFromUtc(), -3 * 3600);
    EXPECT_EQ(nfe.ide.dhSaiEnt, QDateTime(QDate(2025, 3, 10), QTime(14, 0), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(nfe.ide.idDest, TIdDest::iddInterestadual);
    EXPECT_EQ(nfe.ide.indPres, TIndPres::iprOutros);
    EXPECT_EQ(nfe.ide.indIntermed, TindIntermed::iiOperacaoSemIntermediador);
    // The 4.00 layout moved the payment indicator from ide to each detPag. It must be "none" here,
    // while the first payment further down reports ipPrazo.
    EXPECT_EQ(nfe.ide.indPag, TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(nfe.emit.CNPJCPF, QStringLiteral("44555666000199"));
    EXPECT_EQ(nfe.emit.CRT, TCRTNFe::crtnRegimeNormal);
    // CEP is stored as an integer, so the leading zero of the eight-digit code is gone: 01516000
    // reads as 1516000.
    EXPECT_EQ(nfe.emit.enderEmit.CEP, 1516000);
    EXPECT_EQ(nfe.dest.indIEDest, TindIEDest::inContribuinte);
    EXPECT_EQ(nfe.dest.IE, QStringLiteral("9012345678"));

    ASSERT_EQ(nfe.det.Count(), 2);
    const TDetCollectionItem &i1 = *nfe.det.GetItem(0);
    EXPECT_EQ(i1.prod.nItem, 1);
    EXPECT_EQ(i1.prod.indEscala, TpcnIndEscala::ieRelevante);
    EXPECT_EQ(i1.prod.CFOP, QStringLiteral("6102"));
    // Unit prices may have ten decimals, more than the four of Currency, so this field is a double
    // while amounts such as vFrete are compared exactly.
    EXPECT_DOUBLE_EQ(i1.prod.vUnTrib, 10.0416666667);
    EXPECT_EQ(i1.prod.vFrete, C(35));
    EXPECT_EQ(i1.imposto.vTotTrib, C(301.25));
    EXPECT_EQ(i1.imposto.ICMS.CST, TCSTIcms::cst00);
    EXPECT_EQ(i1.imposto.ICMS.modBC, TModBC::mbcValorOperacao);
    EXPECT_EQ(i1.imposto.ICMS.vICMS, C(148.80));
    EXPECT_EQ(i1.imposto.IPI.CST, TCSTIPI::ipi50);
    EXPECT_EQ(i1.imposto.IPI.vIPI, C(62));
    EXPECT_EQ(i1.imposto.PIS.CST, TCSTPis::pis01);
    EXPECT_EQ(i1.imposto.COFINS.vCOFINS, C(94.24));
    EXPECT_EQ(i1.imposto.IBSCBS.CST, TCSTIBSCBS::cst000);
    EXPECT_DOUBLE_EQ(i1.imposto.IBSCBS.gIBSCBS.gIBSUF.pIBSUF, 0.1);
    EXPECT_DOUBLE_EQ(i1.imposto.IBSCBS.gIBSCBS.gCBS.vCBS, 11.16);

    // The second item differs from the first in each tax code checked, so values carried over from
    // item to item would be caught.
    const TDetCollectionItem &i2 = *nfe.det.GetItem(1);
    EXPECT_EQ(i2.prod.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(i2.imposto.ICMS.CST, TCSTIcms::cst60);
    EXPECT_EQ(i2.imposto.ICMS.pST, C(18));
    EXPECT_EQ(i2.imposto.ICMS.vICMSSubstituto, C(12.60));
    EXPECT_EQ(i2.imposto.IPI.CST, TCSTIPI::ipi53);
    EXPECT_EQ(i2.imposto.PIS.CST, TCSTPis::pis04);
    EXPECT_EQ(i2.infAdProd, QStringLiteral("Produto sujeito a ST recolhida anteriormente"));

    EXPECT_EQ(nfe.total.ICMSTot.vNF, C(1522));
    EXPECT_EQ(nfe.total.ICMSTot.vTotTrib, C(301.25));
    EXPECT_DOUBLE_EQ(nfe.total.IBSCBSTot.gCBS.vCBS, 11.16);
    // vNFTot is 12.40 above the vNF of 1522.00, so reading one total into the other field would
    // fail.
    EXPECT_DOUBLE_EQ(nfe.total.vNFTot, 1534.40);

    EXPECT_EQ(nfe.transp.modFrete, TpcnModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(nfe.transp.transporta.CNPJCPF, QStringLiteral("11444777000161"));
    EXPECT_EQ(nfe.transp.veicTransp.placa, QStringLiteral("ABC1D23"));
    ASSERT_EQ(nfe.transp.vol.Count(), 1);
    EXPECT_EQ(nfe.transp.vol.GetItem(0)->pesoB, C(640.125));
    // The seals belong to their volume, not to the transport group, so they are counted on the
    // item of the vol list.
    EXPECT_EQ(nfe.transp.vol.GetItem(0)->lacres.Count(), 2);

    EXPECT_EQ(nfe.cobr.fat.vLiq, C(1522));
    ASSERT_EQ(nfe.cobr.dup.Count(), 3);
    EXPECT_EQ(nfe.cobr.dup.GetItem(2)->dVenc.date(), QDate(2025, 6, 8));
    // 1522.00 does not divide evenly by three: 3 x 507.33 is 1521.99, and the first instalment
    // takes the missing cent.
    EXPECT_EQ(nfe.cobr.dup.GetItem(0)->vDup, C(507.34));

    ASSERT_EQ(nfe.pag.Count(), 2);
    EXPECT_EQ(nfe.pag.vTroco, C(10));
    EXPECT_EQ(nfe.pag.GetItem(0)->indPag, TpcnIndicadorPagamento::ipPrazo);
    EXPECT_EQ(nfe.pag.GetItem(0)->tPag, TFormaPagamento::pagBoletoBancario);
    // The boleto has no card brand and must say so, while the card payment after it has one. The
    // pair shows that card data stays with its own payment.
    EXPECT_EQ(nfe.pag.GetItem(0)->tBand, TBandeiraCartao::bandNenhum);
    EXPECT_EQ(nfe.pag.GetItem(1)->tBand, TBandeiraCartao::bandMasterCard);
    EXPECT_EQ(nfe.pag.GetItem(1)->tpIntegra, TtpIntegra::tiPagNaoIntegrado);

    ASSERT_EQ(nfe.infAdic.obsCont.Count(), 1);
    EXPECT_EQ(nfe.infAdic.obsCont.GetItem(0)->xCampo, QStringLiteral("Vendedor"));
    EXPECT_EQ(nfe.infRespTec.xContato, QStringLiteral("Suporte ERP"));

    // The signature refers to the signed element as "#" plus its Id, so this must match the infNFe
    // Id checked at the top.
    EXPECT_EQ(nfe.Signature.URI, QStringLiteral("#NFe35250344555666000199550010000123451123456784"));
    EXPECT_EQ(nfe.Signature.DigestValue, QStringLiteral("Jv0bRNe6TjXvVnmrVbq2cwkZ1KU="));
    // The protocol stands outside the NFe element, in the wrapper returned with the authorisation,
    // so these checks need the whole processed document and not just the note.
    EXPECT_EQ(nfe.protNFe.nProt, QStringLiteral("135250000987654"));
    EXPECT_EQ(nfe.protNFe.cStat, 100);
    EXPECT_EQ(nfe.protNFe.dhRecbto, QDateTime(QDate(2025, 3, 10), QTime(9, 16, 42), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(nfe.protNFe.Id, QStringLiteral("ID135250000987654"));
}

TEST(OutrosEmissores, NFCe310LeSoOQueOLeiauteTinha)
{
    // The same reader has to switch to the older rules purely on the versao attribute; nothing
    // else is configured here.
    TNFe nfe;
    Ler(Dados("nfeProc-310-nfce.xml"), nfe);
    EXPECT_DOUBLE_EQ(nfe.infNFe.versao, 3.1);
    // cNF is an integer, so any zeros padding it in the XML do not survive.
    EXPECT_EQ(nfe.ide.cNF, 456);
    // In 3.10 the payment indicator still lives in ide, the reverse of the 4.00 test above, where
    // this field must be empty.
    EXPECT_EQ(nfe.ide.indPag, TpcnIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.ide.dhEmi, QDateTime(QDate(2017, 5, 20), QTime(18, 45, 10), Qt::OffsetFromUTC, -3 * 3600));
    EXPECT_EQ(nfe.ide.idDest, TIdDest::iddInterna);
    // Fields of the 4.00 layout are ignored in a 3.10 document, even when written.
    EXPECT_EQ(nfe.ide.indIntermed, TindIntermed::iiSemOperacao);
    EXPECT_EQ(nfe.det.GetItem(0)->prod.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_TRUE(nfe.det.GetItem(0)->prod.cBenef.isEmpty());
    EXPECT_EQ(nfe.det.GetItem(0)->imposto.ICMS.CSOSN, TCSOSNIcms::csosn500);
    EXPECT_EQ(nfe.emit.CRT, TCRTNFe::crtnSimplesNacional);
    // No dest: an unidentified consumer.
    EXPECT_EQ(nfe.dest.indIEDest, TindIEDest::inNaoContribuinte);
    // Address without country: Brazil.
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.emit.enderEmit.xPais, QStringLiteral("BRASIL"));
    // Two payment groups straight under infNFe; no change group in 3.10.
    ASSERT_EQ(nfe.pag.Count(), 2);
    EXPECT_EQ(nfe.pag.GetItem(1)->tPag, TFormaPagamento::pagCartaoDebito);
    EXPECT_EQ(nfe.pag.GetItem(1)->tBand, TBandeiraCartao::bandVisa);
    // With no vTroco to read, the change has to be zero and not an amount taken from one of the
    // payments.
    EXPECT_EQ(nfe.pag.vTroco, Currency());
    // ISSQNtot of 3.10 without cRegTrib takes code "0".
    EXPECT_EQ(nfe.total.ISSQNtot.cRegTrib, TRegTribISSQN::RTISSNenhum);
    EXPECT_TRUE(nfe.infNFeSupl.qrCode.startsWith(QStringLiteral("https://www.sefaz.rs.gov.br/NFCE")));
    // Some issuers write the CDATA markers as text around the QR code address. Checking both the
    // start and the absence of the word proves that the wrapper is gone from either end.
    EXPECT_FALSE(nfe.infNFeSupl.qrCode.contains(QStringLiteral("CDATA")));
    EXPECT_EQ(nfe.Signature.SignatureValue, QStringLiteral("c2lnMzEw"));
    EXPECT_EQ(nfe.protNFe.nProt, QStringLiteral("143170001234567"));
}

} // namespace
