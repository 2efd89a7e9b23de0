/*
 * Pins down the NF-e model by itself, with no XML involved: the values a new note and a new item
 * start with, and how the lists grow, clear and refuse bad indexes. Each test builds its own
 * objects, so no test relies on another. A list starts empty, and New() adds an item and returns a
 * pointer through which the test fills it.
 */
#include "nfe/model/NFeClasses.h"

#include <gtest/gtest.h>

TEST(ModeloNFe, ValoresIniciaisDoDocumento)
{
    TNFe nfe;
    EXPECT_EQ(nfe.det.Count(), 0);
    EXPECT_EQ(nfe.infNFe.versao, 0.0);
    EXPECT_EQ(nfe.emit.enderEmit.cPais, 1058);
    EXPECT_EQ(nfe.emit.enderEmit.xPais, QStringLiteral("BRASIL"));
    EXPECT_EQ(nfe.dest.enderDest.cPais, 1058);
    EXPECT_EQ(nfe.dest.enderDest.xPais, QStringLiteral("BRASIL"));
    // Unlike the issuer's and recipient's addresses, these two start with no country.
    EXPECT_EQ(nfe.retirada.cPais, 0);
    EXPECT_TRUE(nfe.retirada.xPais.isEmpty());
    EXPECT_EQ(nfe.entrega.cPais, 0);
    EXPECT_TRUE(nfe.entrega.xPais.isEmpty());
    EXPECT_EQ(nfe.emit.CRT, TCRTNFe::crtnRegimeNormal);
    // The first value of the enumeration, not "none".
    EXPECT_EQ(nfe.ide.indPag, TpcnIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.agropecuario.guiaTransito.tpGuia, TtpGuia::tpgNenhum);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_FALSE(nfe.ide.dhEmi.isValid());
}

TEST(ModeloNFe, ValoresIniciaisDoItem)
{
    TNFe nfe;
    TDetCollectionItem *item = nfe.det.New();
    EXPECT_EQ(nfe.det.Count(), 1);
    EXPECT_EQ(item->prod.indEscala, TpcnIndEscala::ieNenhum);
    EXPECT_EQ(item->imposto.ICMS.indDeduzDeson, TIndicadorEx::tieNenhum);
    EXPECT_TRUE(item->imposto.ICMS.vBC.isZero());
    EXPECT_EQ(item->prod.DI.Count(), 0);
    EXPECT_EQ(item->prod.comb.origComb.Count(), 0);
    EXPECT_EQ(item->prod.comb.cProdANP, 0);
    // The three deferral groups are distinct objects.
    TgIBSCBS &g = item->imposto.IBSCBS.gIBSCBS;
    // All three are written before any is read: a shared group would show the last value, 3,
    // everywhere.
    g.gIBSUF.gDif.pDif = 1;
    g.gIBSMun.gDif.pDif = 2;
    g.gCBS.gDif.pDif = 3;
    EXPECT_EQ(g.gIBSUF.gDif.pDif, 1);
    EXPECT_EQ(g.gIBSMun.gDif.pDif, 2);
    EXPECT_EQ(g.gCBS.gDif.pDif, 3);

    TpagCollectionItem *pag = nfe.pag.New();
    // Starts at none, unlike the indPag of ide, which starts at ipVista.
    EXPECT_EQ(pag->indPag, TpcnIndicadorPagamento::ipNenhum);
    EXPECT_EQ(pag->tBand, TBandeiraCartao::bandNenhum);
}

TEST(ModeloNFe, SetCFOPGuardaOTextoComoVeio)
{
    TProd prod;
    // The dot must survive: the text is not reduced to 5102.
    prod.SetCFOP(QStringLiteral("5.102"));
    EXPECT_EQ(prod.CFOP, QStringLiteral("5.102"));
}

TEST(ModeloNFe, GetItemForaDosLimitesEhErroDeIndice)
{
    TNFe nfe;
    nfe.autXML.New();
    EXPECT_NO_THROW(nfe.autXML.GetItem(0));
    // With one item, index 1 equals the count and is already out of range.
    EXPECT_THROW(nfe.autXML.GetItem(1), std::out_of_range);
    EXPECT_THROW(nfe.autXML.GetItem(-1), std::out_of_range);
    EXPECT_THROW(nfe.ide.NFref.GetItem(0), std::out_of_range);
    EXPECT_THROW(nfe.det.GetItem(0), std::out_of_range);
}

TEST(ModeloNFe, ClearDoPagamentoMantemOTroco)
{
    TNFe nfe;
    nfe.pag.vTroco = Currency(5);
    nfe.pag.New()->vPag = Currency(10);
    nfe.pag.New();
    // Drops both items, but vTroco belongs to the payment group itself and stays 5.
    nfe.pag.Clear();
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_EQ(nfe.pag.vTroco, Currency(5));
}

// Run under the address sanitizer: items, sub-lists and nested lists are all freed.
TEST(ModeloNFe, LiberaItensEListasAninhadas)
{
    auto nfe = std::make_unique<TNFe>();
    for (int i = 0; i < 3; ++i) {
        TDetCollectionItem *item = nfe->det.New();
        item->prod.nItem = i + 1;
        item->prod.DI.New()->adi.New()->cFabricante = QStringLiteral("FAB");
        item->prod.comb.origComb.New();
        item->prod.rastro.New();
    }
    nfe->ide.NFref.New()->refNFe = QStringLiteral("x");
    nfe->autXML.New()->CNPJCPF = QStringLiteral("1");
    nfe->transp.vol.New()->lacres.New()->nLacre = QStringLiteral("L1");
    EXPECT_EQ(nfe->det.GetItem(2)->prod.nItem, 3);
    EXPECT_EQ(nfe->det.GetItem(0)->prod.DI.GetItem(0)->adi.Count(), 1);
    // Clears det by hand, while NFref, autXML and vol still hold items when reset() destroys the
    // note, so both ways of freeing are exercised.
    nfe->det.Clear();
    EXPECT_EQ(nfe->det.Count(), 0);
    nfe.reset();
}
