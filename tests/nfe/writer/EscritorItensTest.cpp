// det/prod with its product groups, fuel, list bounds and the schema.
#include "AjudaEscritor.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <functional>
#include <gtest/gtest.h>

// The stored numbers 5, 7 and 9 differ from the positions 1, 2 and 3, so a writer that numbered
// the items by their place in the list would fail here.
TEST(EscritorItens, NItemEhONumeroGuardado)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.det.GetItem(0)->prod.nItem = 5;
    nfe.det.New()->prod.nItem = 7;
    nfe.det.New()->prod.nItem = 9;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:det[1]/@nItem")), QStringLiteral("5"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:det[2]/@nItem")), QStringLiteral("7"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:det[3]/@nItem")), QStringLiteral("9"));
}

// GerarXml changes the note it receives: a blank GTIN is replaced by "SEM GTIN" both in the XML
// and in prod itself. The issue date and the layout version decide whether that happens, so the
// test moves one of them at a time.
TEST(EscritorItens, SemGTINDepoisDeDezembroDe2018)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TProd &p = nfe.det.GetItem(0)->prod;
    // Two spaces in one field and an empty string in the other: both count as no GTIN.
    p.cEAN = QStringLiteral("  ");
    p.cEANTrib.clear();
    // One second into 2 December, the first moment in this test at which the text is filled in.
    nfe.ide.dhEmi = QDateTime(QDate(2018, 12, 2), QTime(0, 0, 1));
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:cEAN")), QStringLiteral("SEM GTIN"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:cEANTrib")), QStringLiteral("SEM GTIN"));
    // Reads the model, not the XML. Since the text stays in the field, cEAN has to be cleared
    // again before the next run, or that run would start from "SEM GTIN".
    EXPECT_EQ(p.cEAN, QStringLiteral("SEM GTIN"));
    EXPECT_EQ(p.cEANTrib, QStringLiteral("SEM GTIN"));

    // On 1 December 2018 itself (whatever the hour) the field stays empty.
    p.cEAN.clear();
    nfe.ide.dhEmi = QDateTime(QDate(2018, 12, 1), QTime(23, 59, 59));
    QStringList alertas;
    ConsultaXml y(GerarXml(nfe, &alertas));
    // The count shows that the element is still written; only its content is empty.
    EXPECT_EQ(y.Conta(QStringLiteral("//n:prod/n:cEAN")), 1);
    EXPECT_EQ(y.Texto(QStringLiteral("//n:prod/n:cEAN")), QString());
    EXPECT_TRUE(p.cEAN.isEmpty());

    // Layout 3.10 keeps it empty too.
    nfe.infNFe.versao = 3.10;
    // A 2024 date is well past the limit, so the empty field below can come only from the 3.10
    // layout.
    nfe.ide.dhEmi = QDateTime(QDate(2024, 1, 1), QTime(10, 0));
    GerarXml(nfe);
    EXPECT_TRUE(p.cEAN.isEmpty());
}

// An alert carries the id of the field it is about. Only cEAN is spoiled here, so I03 must appear
// and I12, the id checked for the other GTIN field, must not.
TEST(EscritorItens, GTINComDigitoErradoGeraAlerta)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    // The first twelve digits, weighted 1, 3, 1, 3 and so on, add up to 73, so the check digit
    // would be 7; the 8 at the end is wrong.
    nfe.det.GetItem(0)->prod.cEAN = QStringLiteral("7891000315508");
    QStringList alertas;
    GerarXml(nfe, &alertas);
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("I03"), QStringLiteral("GTIN"))) << alertas.join('\n').toStdString();
    EXPECT_FALSE(TemAlerta(alertas, QStringLiteral("I12"), QStringLiteral("GTIN")));
}

// Unit prices go out with ten decimals, padded with zeros, while the quantity has four and the
// total two.
TEST(EscritorItens, ValoresUnitariosCom10Casas)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.det.GetItem(0)->prod.vUnCom = 12.3456789;
    nfe.det.GetItem(0)->prod.vUnTrib = 0.5;
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:vUnCom")), QStringLiteral("12.3456789000"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:vUnTrib")), QStringLiteral("0.5000000000"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:qCom")), QStringLiteral("2.0000"));
    // The total is written as stored: 2 x 12.3456789 would give 24.69, yet the 25.00 of the
    // minimal note stays.
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:vProd")), QStringLiteral("25.00"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:prod/n:CFOP")), QStringLiteral("5102"));
}

// indEscala depends on CEST as well as on the version, while cBenef depends on the version alone.
// The same product is written three times: with CEST in 4.00, without it in 4.00, and with it in
// 3.10.
TEST(EscritorItens, CESTEscalaEBeneficioConformeAVersao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TProd &p = nfe.det.GetItem(0)->prod;
    // The dots are there on purpose: the XML must carry the seven digits alone.
    p.CEST = QStringLiteral("03.002.00");
    p.indEscala = TpcnIndEscala::ieRelevante;
    p.cBenef = QStringLiteral("PR800001");
    QStringList f = ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:prod"));
    // Takes five names starting at NCM, which checks the presence of the three optional fields and
    // their order up to CFOP in one comparison.
    EXPECT_EQ(f.mid(f.indexOf(QStringLiteral("NCM")), 5), (QStringList{"NCM", "CEST", "indEscala", "cBenef", "CFOP"}));
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Texto(QStringLiteral("//n:prod/n:CEST")), QStringLiteral("0300200"));

    // With CEST gone, indEscala is left out although p still holds ieRelevante.
    p.CEST.clear();
    f = ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:prod"));
    EXPECT_FALSE(f.contains(QStringLiteral("indEscala")));
    EXPECT_TRUE(f.contains(QStringLiteral("cBenef")));

    p.CEST = QStringLiteral("0300200");
    nfe.infNFe.versao = 3.10;
    f = ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:prod"));
    EXPECT_TRUE(f.contains(QStringLiteral("CEST")));
    EXPECT_FALSE(f.contains(QStringLiteral("indEscala")));
    EXPECT_FALSE(f.contains(QStringLiteral("cBenef")));
}

// "No" is expressed by leaving the element out, so a value of 0 never reaches the XML in this
// case.
TEST(EscritorItens, BemMovelUsadoSoQuandoSim)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.det.GetItem(0)->prod.indBemMovelUsado = TIndicadorEx::tieNao;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:indBemMovelUsado")), 0);
    nfe.det.GetItem(0)->prod.indBemMovelUsado = TIndicadorEx::tieSim;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Texto(QStringLiteral("//n:indBemMovelUsado")), QStringLiteral("1"));
}

// vAFRMM is never set here, which shows that the transport route decides whether it is written:
// vt1 forces it out even at zero, and vt2 drops it.
TEST(EscritorItens, DeclaracaoDeImportacao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDICollectionItem *di = nfe.det.GetItem(0)->prod.DI.New();
    di->nDI = QStringLiteral("2401234567");
    // A null QTime beside a valid date makes QDateTime use midnight; the XML shows the date alone.
    di->dDI = QDateTime(QDate(2024, 1, 2), QTime());
    di->xLocDesemb = QStringLiteral("PARANAGUA");
    di->UFDesemb = QStringLiteral("PR");
    di->dDesemb = QDateTime(QDate(2024, 1, 5), QTime());
    di->tpViaTransp = TTpViaTransp::vt1;
    di->cExportador = QStringLiteral("EXP1");
    di->adi.New()->cFabricante = QStringLiteral("FAB");
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:DI/n:vAFRMM")), QStringLiteral("0.00"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:DI/n:dDI")), QStringLiteral("2024-01-02"));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:DI/n:adi")), 1);

    di->tpViaTransp = TTpViaTransp::vt2;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:DI/n:vAFRMM")), 0);

    // In 2.00 the transport route disappears from the group, although di still holds vt2.
    nfe.infNFe.versao = 2.00;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:DI")),
              (QStringList{"nDI", "dDI", "xLocDesemb", "UFDesemb", "dDesemb", "cExportador", "adi"}));
}

// A detExport entry does not bring exportInd by itself. nDraw alone leaves it out, and filling
// chNFe makes it appear.
TEST(EscritorItens, ExportacaoIndiretaSoComRegistroOuChave)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TdetExportCollectionItem *e = nfe.det.GetItem(0)->prod.detExport.New();
    e->nDraw = QStringLiteral("20241234");
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:exportInd")), 0);
    e->chNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    // Once the group exists it is written whole: nRE and qExport are there though the test sets
    // neither, and the missing value shows up as alert I53.
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:exportInd")), (QStringList{"nRE", "chNFe", "qExport"}));
    EXPECT_TRUE(TemAlerta(alertas, QStringLiteral("I53"), QStringLiteral("Nenhum valor informado")));
}

// The batch data moves with the version. In 4.00 it goes into prod/rastro and med keeps the ANVISA
// code and the price; in 3.10 med carries the batch fields and rastro is not written. One model
// holds both forms, so the writer has to choose.
TEST(EscritorItens, MedicamentoRastroEVeiculoConformeAVersao)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TProd &p = nfe.det.GetItem(0)->prod;
    TMedCollectionItem *m = p.med.New();
    m->cProdANVISA = QStringLiteral("1234567890123");
    m->nLote = QStringLiteral("L1");
    m->vPMC = Currency(10);
    p.rastro.New()->nLote = QStringLiteral("L1");
    p.veicProd.chassi = QStringLiteral("9BWZZZ377VT004251");
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:med")), (QStringList{"cProdANVISA", "vPMC"}));
    EXPECT_EQ(x.Conta(QStringLiteral("//n:prod/n:rastro")), 1);
    QStringList v = x.Filhos(QStringLiteral("//n:veicProd"));
    // Compares everything from cMod to the end of the group, so a field added after tpRest would
    // fail as well.
    EXPECT_EQ(v.mid(v.indexOf(QStringLiteral("cMod"))), (QStringList{"cMod", "cCorDENATRAN", "lota", "tpRest"}));

    nfe.infNFe.versao = 3.10;
    ConsultaXml y(GerarXml(nfe));
    EXPECT_EQ(y.Filhos(QStringLiteral("//n:med")), (QStringList{"nLote", "qLote", "dFab", "dVal", "vPMC"}));
    EXPECT_EQ(y.Texto(QStringLiteral("//n:med/n:qLote")), QStringLiteral("0.000"));
    EXPECT_EQ(y.Conta(QStringLiteral("//n:prod/n:rastro")), 0);

    // The 1.10 vehicle group uses the names CM3 and CMKG and stops at cMod, so the colour,
    // capacity and restriction fields seen above are absent.
    nfe.infNFe.versao = 1.10;
    v = ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:veicProd"));
    EXPECT_TRUE(v.contains(QStringLiteral("CM3")));
    EXPECT_TRUE(v.contains(QStringLiteral("CMKG")));
    EXPECT_EQ(v.last(), QStringLiteral("cMod"));

    // A chassis of spaces counts as empty, and without a chassis the whole group is left out.
    p.veicProd.chassi = QStringLiteral("  ");
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:veicProd")), 0);
}

// cProdANP is the switch for the whole fuel group: other filled fields do not bring it out.
TEST(EscritorComb, SemCodigoANPNaoHaGrupo)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.det.GetItem(0)->prod.comb.UFCons = QStringLiteral("PR");
    nfe.det.GetItem(0)->prod.comb.qTemp = Currency(5);
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Conta(QStringLiteral("//n:comb")), 0);
}

// The product code decides whether the percentages are written, not their values. With 210203001
// all three appear, even those at zero; with 320102001 none does, although pGLP still holds 100.
TEST(EscritorComb, PercentuaisDoGLP)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TComb &c = nfe.det.GetItem(0)->prod.comb;
    c.cProdANP = 210203001;
    c.descANP = QStringLiteral("GLP");
    c.pGLP = Currency(100);
    c.UFCons = QStringLiteral("PR");
    ConsultaXml x(GerarXml(nfe));
    EXPECT_EQ(x.Filhos(QStringLiteral("//n:comb")), (QStringList{"cProdANP", "descANP", "pGLP", "pGNn", "pGNi", "UFCons"}));
    // The number of decimals varies with the value: 100 is written with two, zero with four.
    EXPECT_EQ(x.Texto(QStringLiteral("//n:comb/n:pGLP")), QStringLiteral("100.00"));
    EXPECT_EQ(x.Texto(QStringLiteral("//n:comb/n:pGNn")), QStringLiteral("0.0000"));

    c.cProdANP = 320102001;
    c.encerrante.nBico = 1;
    c.encerrante.nTanque = 2;
    c.origComb.New()->cUFOrig = 41;
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:comb")),
              (QStringList{"cProdANP", "descANP", "UFCons", "encerrante", "origComb"}));

    nfe.infNFe.versao = 3.10;
    // In 3.10 pMixGN follows cProdANP directly, in the place descANP has in 4.00.
    c.pMixGN = Currency(1);
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:comb")).mid(0, 2),
              (QStringList{"cProdANP", "pMixGN"}));
}

// Before 2.00 the ICMS amount chooses what follows the product code: 3 gives ICMSComb, zero gives
// UFCons. Both are filled in the model throughout, so the difference comes from vICMS alone.
TEST(EscritorComb, CaminhoDasVersoesAnterioresA200)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.infNFe.versao = 1.10;
    TComb &c = nfe.det.GetItem(0)->prod.comb;
    c.cProdANP = 320102001;
    c.UFCons = QStringLiteral("PR");
    c.ICMSComb.vICMS = Currency(3);
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:comb")), (QStringList{"cProdANP", "ICMSComb"}));
    c.ICMSComb.vICMS = Currency(0);
    EXPECT_EQ(ConsultaXml(GerarXml(nfe)).Filhos(QStringLiteral("//n:comb")), (QStringList{"cProdANP", "UFCons"}));
}

// Lists written in full beyond their bound, with one alert.
struct CasoLimite {
    // Becomes the suffix of the test name, so it must be unique and hold only letters, digits or
    // underscores, as GoogleTest requires.
    const char *nome;
    // Number of elements the finished document must have, counting those the minimal note already
    // brings. Each case uses maximo plus one, the smallest count that passes the bound.
    int quantidade;
    // Id the alert must carry, that of the list and not of a field inside it.
    const char *id;
    // The bound as text, because it is pasted into the expected message.
    const char *maximo;
    const char *xpath;
    // Receives the filled minimal note and quantidade, and must leave the list with exactly that
    // many entries.
    std::function<void(TNFe &, int)> encher;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const CasoLimite &c, std::ostream *os) { *os << c.nome; }


class EscritorLimites : public ::testing::TestWithParam<CasoLimite> {};

// Going over a bound must neither cut the list nor stop the writing: all the elements are counted
// in the XML, and the excess is reported once. A further list can be covered by adding a
// CasoLimite below.
TEST_P(EscritorLimites, ListaInteiraEUmAlerta)
{
    const CasoLimite &c = GetParam();
    TNFe nfe;
    PreencherNotaMinima(nfe);
    c.encher(nfe, c.quantidade);
    QStringList alertas;
    ConsultaXml x(GerarXml(nfe, &alertas));
    EXPECT_EQ(x.Conta(QString::fromLatin1(c.xpath)), c.quantidade);
    // The full stop is part of the match: without it "Máximo 1" would also be found in "Máximo 10"
    // or "Máximo 100".
    const QString texto = QStringLiteral("Número de ocorrências maior que o máximo permitido - Máximo ") +
                          QString::fromLatin1(c.maximo) + QLatin1Char('.');
    // Filters by the message because entries added empty may raise other alerts of their own.
    EXPECT_EQ(alertas.filter(texto).size(), 1) << alertas.join('\n').toStdString();
    EXPECT_TRUE(TemAlerta(alertas, QString::fromLatin1(c.id), texto));
}

INSTANTIATE_TEST_SUITE_P(
    Listas, EscritorLimites,
    ::testing::Values(
        CasoLimite{"defensivo", 21, "ZF02", "20", "//n:defensivo",
                   [](TNFe &n, int q) { for (int i = 0; i < q; ++i) n.agropecuario.defensivo.New(); }},
        CasoLimite{"autXML", 11, "G50", "10", "//n:autXML",
                   [](TNFe &n, int q) { for (int i = 0; i < q; ++i) n.autXML.New()->CNPJCPF = QStringLiteral("11222333000181"); }},
        CasoLimite{"NFref", 1000, "B12a", "999", "//n:NFref",
                   [](TNFe &n, int q) { for (int i = 0; i < q; ++i) n.ide.NFref.New()->refNFeSig = QStringLiteral("1"); }},
        CasoLimite{"det", 991, "H02", "990", "//n:det",
                   [](TNFe &n, int q) { for (int i = 1; i < q; ++i) n.det.New()->prod.nItem = i + 1; }},
        CasoLimite{"med", 2, "K01", "1", "//n:med",
                   [](TNFe &n, int q) { for (int i = 0; i < q; ++i) n.det.GetItem(0)->prod.med.New(); }},
        CasoLimite{"DI", 101, "I18", "100", "//n:DI",
                   [](TNFe &n, int q) { for (int i = 0; i < q; ++i) n.det.GetItem(0)->prod.DI.New(); }},
        CasoLimite{"NVE", 9, "I05a", "8", "//n:NVE",
                   [](TNFe &n, int q) { for (int i = 0; i < q; ++i) n.det.GetItem(0)->prod.NVE.New()->NVE = QStringLiteral("AA0001"); }},
        CasoLimite{"origComb", 31, "LA18", "30", "//n:origComb", [](TNFe &n, int q) {
                       TComb &c = n.det.GetItem(0)->prod.comb;
                       // Without a product code the fuel group is not written and no origComb
                       // would be counted.
                       c.cProdANP = 320102001;
                       for (int i = 0; i < q; ++i) c.origComb.New();
                   }}),
    [](const ::testing::TestParamInfo<CasoLimite> &i) { return std::string(i.param.nome); });

// The notes the writer builds meet the national schema once the groups
// written after the items (added here by hand) are present.
TEST(EscritorSchema, NotaMinimaValida)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    const QString r = ValidarSchemaNFe(CompletarParaSchema(GerarXml(nfe)));
    // A null string means the schemas were not found, an empty one that the XML is valid, and any
    // other text lists the errors. Null has to be tested first, since isEmpty() is also true for
    // it and a missing schema would pass.
    if (r.isNull())
        GTEST_FAIL() << "schemas ausentes";
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();
}

// Same check for model 65, which here also gets the QR code and the consultation address in
// infNFeSupl.
TEST(EscritorSchema, NFCeMinimaValida)
{
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // The parameter is a 44-digit key followed by fields parted by "|", the last one with 40
    // hexadecimal digits.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode?p=") + QString(44, QLatin1Char('4')) +
                            QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
    nfe.infNFeSupl.urlChave = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta");
    const QString r = ValidarSchemaNFe(CompletarParaSchema(GerarXml(nfe)));
    if (r.isNull())
        GTEST_FAIL() << "schemas ausentes";
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();
}

// Fills many optional groups at once, so the schema checks their order against each other as well
// as their content. The values must also satisfy the writer, as the test ends by requiring that no
// alert was raised.
TEST(EscritorSchema, NotaComGruposDoProdutoEDosLocaisValida)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.ide.NFref.New()->refNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    nfe.ide.xJust = QStringLiteral("FALHA DE COMUNICACAO COM A SEFAZ DO ESTADO");
    nfe.ide.dhCont = QDateTime(QDate(2024, 1, 15), QTime(9, 0, 0));
    nfe.ide.tpEmis = TZIDeTipoEmissao::teSVCAN;
    // Goes through pointers so that both places inside nfe are filled, not copies of them.
    for (TLocal *l : {&nfe.retirada, &nfe.entrega}) {
        l->CNPJCPF = QStringLiteral("11222333000181");
        l->xLgr = QStringLiteral("RUA DO DEPOSITO");
        l->nro = QStringLiteral("10");
        l->xBairro = QStringLiteral("CIC");
        l->cMun = 4106902;
        l->xMun = QStringLiteral("CURITIBA");
        l->UF = QStringLiteral("PR");
    }
    // An 11-digit CPF in the field that takes a 14-digit CNPJ in the limit cases.
    nfe.autXML.New()->CNPJCPF = QStringLiteral("52998224725");
    TProd &p = nfe.det.GetItem(0)->prod;
    p.CEST = QStringLiteral("0300200");
    TDICollectionItem *di = p.DI.New();
    di->nDI = QStringLiteral("2401234567");
    di->dDI = QDateTime(QDate(2024, 1, 2), QTime());
    di->xLocDesemb = QStringLiteral("PARANAGUA");
    di->UFDesemb = QStringLiteral("PR");
    di->dDesemb = QDateTime(QDate(2024, 1, 5), QTime());
    di->tpViaTransp = TTpViaTransp::vt1;
    di->vAFRMM = Currency(12);
    di->tpIntermedio = TTpIntermedio::tint1;
    di->cExportador = QStringLiteral("EXP1");
    TAdiCollectionItem *adi = di->adi.New();
    adi->nAdicao = 1;
    adi->nSeqAdic = 1;
    adi->cFabricante = QStringLiteral("FABRICANTE");
    TRastroCollectionItem *r = p.rastro.New();
    r->nLote = QStringLiteral("L123");
    r->qLote = Currency(10);
    r->dFab = QDateTime(QDate(2023, 6, 1), QTime());
    r->dVal = QDateTime(QDate(2025, 6, 1), QTime());
    // The layout takes one specific-product group per item: medicine in a second item.
    TDetCollectionItem *item2 = nfe.det.New();
    PreencherNotaMinima(nfe); // refills the header unchanged and appends a plain item
    nfe.det.GetItem(2)->prod.nItem = 3;
    item2->prod.nItem = 2;
    item2->prod.cProd = QStringLiteral("002");
    item2->prod.cEAN = QStringLiteral("SEM GTIN");
    item2->prod.cEANTrib = QStringLiteral("SEM GTIN");
    item2->prod.xProd = QStringLiteral("REMEDIO");
    item2->prod.NCM = QStringLiteral("30049099");
    item2->prod.CFOP = QStringLiteral("5102");
    item2->prod.uCom = item2->prod.uTrib = QStringLiteral("CX");
    item2->prod.qCom = item2->prod.qTrib = Currency(1);
    item2->prod.vUnCom = item2->prod.vUnTrib = 30;
    item2->prod.vProd = Currency(30);
    item2->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    item2->imposto.PIS.CST = TCSTPis::pis49;
    item2->imposto.COFINS.CST = TCSTCofins::cof49;
    TMedCollectionItem *m = item2->prod.med.New();
    m->cProdANVISA = QStringLiteral("1234567890123");
    m->vPMC = Currency(30);
    TComb &c = p.comb;
    c.cProdANP = 320102001;
    c.descANP = QStringLiteral("GASOLINA C COMUM");
    c.UFCons = QStringLiteral("PR");
    // The figures agree with each other: 10 x 1 gives a CIDE of 10, and the pump readings below
    // also differ by 10.
    c.CIDE.qBCProd = Currency(10);
    c.CIDE.vAliqProd = Currency(1);
    c.CIDE.vCIDE = Currency(10);
    c.encerrante.nBico = 1;
    c.encerrante.nTanque = 1;
    c.encerrante.vEncIni = Currency(1000);
    c.encerrante.vEncFin = Currency(1010);
    TorigCombCollectionItem *o = c.origComb.New();
    o->cUFOrig = 41;
    // The single origin accounts for the whole 100 percent.
    o->pOrig = Currency(100);
    TdefensivoCollectionItem *d = nfe.agropecuario.defensivo.New();
    d->nReceituario = QStringLiteral("REC1");
    d->CPFRespTec = QStringLiteral("52998224725");
    QStringList alertas;
    const QString res = ValidarSchemaNFe(CompletarParaSchema(GerarXml(nfe, &alertas)));
    if (res.isNull())
        GTEST_FAIL() << "schemas ausentes";
    EXPECT_TRUE(res.isEmpty()) << res.toStdString();
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();
}
