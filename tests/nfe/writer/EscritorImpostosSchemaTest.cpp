// Notes whose items carry every tax group, checked against nfe_v4.00.xsd (the
// totals, transport and payment are added by hand until their writers exist).
#include "AjudaEscritor.h"
#include "ResumoGrupo.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds notes in memory, writes them to XML and validates the result against the NF-e schema, so
// what is tested is the shape and order of elements rather than the tax arithmetic. Each test
// starts from the minimal note, switches the tax regime where needed, appends items through
// NovoItem and fills the tax fields of one CST or CSOSN per item. Proprio and SubstTrib supply the
// value blocks that many ICMS groups share. Validar comes last in each test, because the note is
// only written there. Whole amounts are built directly as Currency, while those with decimals are
// parsed from text by this helper.
Currency C(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// A plain product item appended to the note, numbered after the others.
TDetCollectionItem *NovoItem(TNFe &nfe, const char *cfop = "5102")
{
    TDetCollectionItem *item = nfe.det.New();
    TProd &p = item->prod;
    // Count already includes the item just created, so a note that held one item gives the new one
    // number 2 and code P2.
    p.nItem = nfe.det.Count();
    p.cProd = QStringLiteral("P%1").arg(p.nItem);
    p.cEAN = p.cEANTrib = QStringLiteral("SEM GTIN");
    p.xProd = QStringLiteral("PRODUTO %1").arg(p.nItem);
    p.NCM = QStringLiteral("22030000");
    p.CFOP = QString::fromLatin1(cfop);
    p.uCom = p.uTrib = QStringLiteral("UN");
    p.qCom = p.qTrib = Currency(10);
    p.vUnCom = p.vUnTrib = 10;
    // Agrees with quantity times unit price: 10 x 10 = 100. The ICMS bases below start from this
    // amount.
    p.vProd = Currency(100);
    // These defaults need no amounts, so a test can overwrite just the tax it is about and still
    // have PIS and COFINS on the item.
    item->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    item->imposto.PIS.CST = TCSTPis::pis49;
    item->imposto.COFINS.CST = TCSTCofins::cof49;
    return item;
}

// Fills the issuer's own ICMS: 18% of a base of 100 gives 18. Callers that need another result,
// such as the deferral in CST 51, must overwrite the fields after this call.
void Proprio(TICMS &c)
{
    c.modBC = TModBC::mbcValorOperacao;
    c.vBC = Currency(100);
    c.pICMS = Currency(18);
    c.vICMS = Currency(18);
}

// Fills the substitution ICMS. The 40% margin lifts 100 to a base of 140, 18% of that is 25.20,
// and taking off the 18 of own ICMS leaves 7.20. The deduction is built into the constant, so the
// result is the same when Proprio was not called.
void SubstTrib(TICMS &c)
{
    c.modBCST = TModBCST::mbstMargemValorAgregado;
    c.pMVAST = Currency(40);
    c.vBCST = Currency(140);
    c.pICMSST = Currency(18);
    c.vICMSST = C("7.20");
}

// Writes the note, completes the XML with the parts that have no writer, and expects neither
// schema errors nor writer alerts. Any option changes are handed to Escrever through the callback.
void Validar(TNFe &nfe, const std::function<void(TNFeXmlWriterOptions &)> &opcoes = {})
{
    const NotaEscrita n = Escrever(nfe, opcoes);
    const QString r = ValidarSchemaNFe(CompletarParaSchema(n.xml));
    // A null result means the schemas were not found, while an empty one means the XML is valid. A
    // null QString is also empty, so without this check first a missing schema would pass as
    // success. GTEST_FAIL returns from this helper only, not from the calling test.
    if (r.isNull())
        GTEST_FAIL() << "schemas ausentes";
    EXPECT_TRUE(r.isEmpty()) << r.toStdString();
    EXPECT_TRUE(n.alertas.isEmpty()) << n.alertas.join('\n').toStdString();
}

} // namespace

// Puts one item per ICMS CST of the normal regime in a single note, including the Part and Rep
// variants, so one validation covers all these groups.
TEST(EscritorImpostosSchema, RegimeNormalComTodosOsCST)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.emit.CRT = TCRTNFe::crtnRegimeNormal;
    nfe.det.GetItem(0)->imposto.ICMS.CST = TCSTIcms::cst00;
    Proprio(nfe.det.GetItem(0)->imposto.ICMS);
    nfe.det.GetItem(0)->imposto.ICMS.pFCP = Currency(2);
    nfe.det.GetItem(0)->imposto.ICMS.vFCP = Currency(2);

    // Appends an item, sets its CST and runs the filler at once, so the reference passed to the
    // filler is used before another item is added.
    const auto item = [&](TCSTIcms cst, const std::function<void(TICMS &)> &f) {
        TICMS &c = NovoItem(nfe)->imposto.ICMS;
        c.CST = cst;
        f(c);
    };
    item(TCSTIcms::cst10, [](TICMS &c) {
        Proprio(c);
        SubstTrib(c);
        // The FCP on substitution uses the same base as SubstTrib: 2% of 140 is 2.80.
        c.vBCFCPST = Currency(140);
        c.pFCPST = Currency(2);
        c.vFCPST = C("2.80");
        c.vICMSSTDeson = Currency(1);
        c.motDesICMSST = TMotDesICMS::mdi12;
    });
    item(TCSTIcms::cst20, [](TICMS &c) {
        Proprio(c);
        // The base stays at 100 despite the 10% reduction; an XSD checks types and structure, not
        // whether amounts agree.
        c.pRedBC = Currency(10);
        c.vICMSDeson = Currency(2);
        c.motDesICMS = TMotDesICMS::mdi9;
        c.indDeduzDeson = TIndicadorEx::tieSim;
    });
    item(TCSTIcms::cst30, [](TICMS &c) { SubstTrib(c); });
    item(TCSTIcms::cst40, [](TICMS &) {});
    // Fills the exemption value and its reason, which CST 40 and 50 leave empty, so both forms go
    // through the schema.
    item(TCSTIcms::cst41, [](TICMS &c) {
        c.vICMSDeson = Currency(10);
        c.motDesICMS = TMotDesICMS::mdi7;
    });
    item(TCSTIcms::cst50, [](TICMS &) {});
    item(TCSTIcms::cst51, [](TICMS &c) {
        Proprio(c);
        c.pRedBC = Currency(0);
        c.cBenefRBC = QStringLiteral("PR800001");
        // Deferral in numbers: the operation's ICMS is 18, half of it (9) is deferred and 9
        // remains due.
        c.vICMSOp = Currency(18);
        c.pDif = Currency(50);
        c.vICMSDif = Currency(9);
        // Has to come after Proprio, which set this field to 18.
        c.vICMS = Currency(9);
        c.pFCPDif = Currency(100);
        c.vFCPDif = Currency(2);
        // The FCP of 2 is deferred at 100%, so nothing of it remains effective.
        c.vFCPEfet = Currency(0);
    });
    item(TCSTIcms::cst60, [](TICMS &c) {
        // Tax withheld earlier: 18% of 80 is 14.40 and 2% of 80 is 1.60. The effective fields
        // reduce 100 by 10% to 90, and 18% of that is 16.20.
        c.vBCSTRet = Currency(80);
        c.pST = Currency(18);
        c.vICMSSubstituto = Currency(5);
        c.vICMSSTRet = C("14.40");
        c.vBCFCPSTRet = Currency(80);
        c.pFCPSTRet = Currency(2);
        c.vFCPSTRet = C("1.60");
        c.pRedBCEfet = Currency(10);
        c.vBCEfet = Currency(90);
        c.pICMSEfet = Currency(18);
        c.vICMSEfet = C("16.20");
    });
    item(TCSTIcms::cst70, [](TICMS &c) {
        Proprio(c);
        SubstTrib(c);
        c.pRedBC = Currency(10);
        c.vBCFCP = Currency(100);
        c.pFCP = Currency(1);
        c.vFCP = Currency(1);
        c.vICMSDeson = Currency(3);
        c.motDesICMS = TMotDesICMS::mdi3;
    });
    item(TCSTIcms::cst90, [](TICMS &c) {
        Proprio(c);
        SubstTrib(c);
        c.pRedBC = Currency(5);
        c.vBCFCP = Currency(100);
        c.pFCP = Currency(1);
        c.vFCP = Currency(1);
        c.vICMSDeson = Currency(1);
        c.motDesICMS = TMotDesICMS::mdi9;
    });
    item(TCSTIcms::cstPart10, [](TICMS &c) {
        Proprio(c);
        SubstTrib(c);
        c.pRedBC = Currency(12);
        // The two Part items add the share of the own operation and the state owed the
        // substitution tax to the usual own and substitution blocks.
        c.pBCOp = Currency(50);
        c.UFST = QStringLiteral("SP");
    });
    item(TCSTIcms::cstPart90, [](TICMS &c) {
        Proprio(c);
        SubstTrib(c);
        c.pBCOp = Currency(60);
        c.UFST = QStringLiteral("SC");
    });
    item(TCSTIcms::cstRep41, [](TICMS &c) {
        c.vBCSTRet = Currency(80);
        c.vICMSSTRet = C("14.40");
        // The Rep items carry amounts withheld earlier; this one also fills the pair for the
        // destination state.
        c.vBCSTDest = Currency(90);
        c.vICMSSTDest = Currency(9);
    });
    item(TCSTIcms::cstRep60, [](TICMS &c) {
        c.vBCSTRet = Currency(80);
        c.pST = Currency(18);
        c.vICMSSubstituto = Currency(5);
        c.vICMSSTRet = C("14.40");
        c.vFCPSTRet = Currency(1);
        c.pFCPSTRet = Currency(1);
        c.vBCFCPSTRet = Currency(100);
    });
    // This is the one test here that changes writer options: both forced-tag settings are put on
    // fgtSempre for the whole note.
    Validar(nfe, [](TNFeXmlWriterOptions &o) {
        o.ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtSempre;
        o.ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtSempre;
    });
}

// Covers the single-phase fuel groups, where the tax is a quantity times a fixed amount per unit
// instead of a percentage of a value. For CST 02, 1000 x 1.47 = 1470.
TEST(EscritorImpostosSchema, MonofasicosDeCombustivel)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    nfe.emit.CRT = TCRTNFe::crtnRegimeNormal;
    TICMS &c02 = nfe.det.GetItem(0)->imposto.ICMS;
    c02.CST = TCSTIcms::cst02;
    c02.qBCMono = Currency(1000);
    c02.adRemICMS = C("1.47");
    c02.vICMSMono = Currency(1470);
    TICMS &c15 = NovoItem(nfe)->imposto.ICMS;
    c15.CST = TCSTIcms::cst15;
    c15.qBCMono = Currency(100);
    c15.adRemICMS = C("1.47");
    c15.vICMSMono = Currency(147);
    // The withheld part has its own quantity: 50 x 1.47 = 73.50, next to 100 x 1.47 = 147 for the
    // own part.
    c15.qBCMonoReten = Currency(50);
    c15.adRemICMSReten = C("1.47");
    c15.vICMSMonoReten = C("73.5");
    c15.pRedAdRem = Currency(10);
    c15.motRedAdRem = TmotRedAdRem::motTranspColetivo;
    TICMS &c53 = NovoItem(nfe)->imposto.ICMS;
    c53.CST = TCSTIcms::cst53;
    c53.qBCMono = Currency(100);
    c53.adRemICMS = C("1.47");
    c53.vICMSMonoOp = Currency(147);
    // With 100% deferral the deferred amount equals the whole operation amount, 147.
    c53.pDif = Currency(100);
    c53.vICMSMonoDif = Currency(147);
    TICMS &c61 = NovoItem(nfe)->imposto.ICMS;
    c61.CST = TCSTIcms::cst61;
    c61.qBCMonoRet = Currency(20);
    c61.adRemICMSRet = C("1.12");
    c61.vICMSMonoRet = C("22.40");
    Validar(nfe);
}

// Covers the Simples Nacional groups, with one item per CSOSN in the same note.
TEST(EscritorImpostosSchema, SimplesNacionalComTodosOsCSOSN)
{
    TNFe nfe;
    PreencherNotaMinima(nfe); // CSOSN 102 in the first item
    const auto item = [&](TCSOSNIcms csosn, const std::function<void(TICMS &)> &f) {
        TICMS &c = NovoItem(nfe)->imposto.ICMS;
        c.CSOSN = csosn;
        f(c);
    };
    item(TCSOSNIcms::csosn101, [](TICMS &c) {
        // The credit is 1.25% of the item's 100, so rate and amount happen to be the same number.
        c.pCredSN = C("1.25");
        c.vCredICMSSN = C("1.25");
    });
    // These codes are tested with no amounts at all, like the 102 already present.
    for (TCSOSNIcms s : {TCSOSNIcms::csosn103, TCSOSNIcms::csosn300, TCSOSNIcms::csosn400})
        item(s, [](TICMS &) {});
    item(TCSOSNIcms::csosn201, [](TICMS &c) {
        SubstTrib(c);
        c.vBCFCPST = Currency(140);
        c.pFCPST = Currency(2);
        c.vFCPST = C("2.80");
        c.pCredSN = C("1.25");
        c.vCredICMSSN = C("1.25");
    });
    item(TCSOSNIcms::csosn202, [](TICMS &c) { SubstTrib(c); });
    item(TCSOSNIcms::csosn203, [](TICMS &c) { SubstTrib(c); });
    item(TCSOSNIcms::csosn500, [](TICMS &c) {
        c.vBCSTRet = Currency(80);
        c.pST = Currency(18);
        c.vICMSSubstituto = Currency(5);
        c.vICMSSTRet = C("14.40");
        c.vBCFCPSTRet = Currency(80);
        c.pFCPSTRet = Currency(2);
        c.vFCPSTRet = C("1.60");
        // Unlike the CST 60 item, only the rate of the effective group is filled; base, reduction
        // and amount stay at zero.
        c.pICMSEfet = Currency(18);
    });
    item(TCSOSNIcms::csosn900, [](TICMS &c) {
        Proprio(c);
        SubstTrib(c);
        c.pRedBC = Currency(5);
        c.vBCFCPST = Currency(140);
        c.pFCPST = Currency(2);
        c.vFCPST = C("2.80");
        c.pCredSN = C("1.25");
        c.vCredICMSSN = C("1.25");
    });
    // MEI writes the same groups.
    nfe.emit.CRT = TCRTNFe::crtnMEI;
    // The regime belongs to the note, so this single call writes all the items above as MEI.
    Validar(nfe);
}

// Spreads the remaining tax groups over three items so that the by-value and by-quantity forms are
// both validated.
TEST(EscritorImpostosSchema, IPIIIPISCOFINSEGruposDoItem)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDetCollectionItem *i1 = nfe.det.GetItem(0);
    i1->prod.cBenef = QStringLiteral("PR800001");
    for (int k = 0; k < 2; ++k) {
        TCredPresumidoCollectionItem *g = i1->prod.gCred.New();
        g->cCredPresumido = QStringLiteral("PR00000%1").arg(k + 1);
        g->pCredPresumido = 2.5;
        // 2.5% of 25 is 0.625, rounded to 0.63. Two entries are added to exercise the repeated
        // group.
        g->vCredPresumido = 0.63;
    }
    i1->imposto.vTotTrib = C("7.5");
    i1->imposto.IPI.CST = TCSTIPI::ipi50;
    i1->imposto.IPI.CNPJProd = QStringLiteral("11222333000181");
    i1->imposto.IPI.vBC = Currency(25);
    i1->imposto.IPI.pIPI = Currency(10);
    i1->imposto.IPI.vIPI = C("2.5");
    // 25 x 1.65% = 0.4125, rounded to 0.41; the last two fields are the quantity form and stay
    // zero.
    i1->imposto.PIS = TPIS{TCSTPis::pis01, Currency(25), C("1.65"), C("0.41"), {}, {}};
    i1->imposto.COFINS = TCOFINS{TCSTCofins::cof01, Currency(25), C("7.6"), C("1.9"), {}, {}};
    i1->imposto.PISST = TPISST{Currency(25), C("1.65"), {}, {}, C("0.41"), TIndSomaPISST::ispNaoSoma};
    // By quantity, 10 x 0.50 = 5, while PIS-ST above goes by value. The two also differ in the
    // indicator that says whether the amount is added to the total.
    i1->imposto.COFINSST = TCOFINSST{{}, {}, Currency(10), C("0.5"), Currency(5), TIndSomaCOFINSST::iscSoma};
    // On a base of 25, 2% of FCP gives 0.50 and the gap between the 18% and 12% rates gives 1.50.
    // The 100% share sends all of it to the destination, leaving 0 for the origin.
    i1->imposto.ICMSUFDest = TICMSUFDest{Currency(25), Currency(25), Currency(2), Currency(18), Currency(12),
                                         Currency(100), C("0.5"), C("1.5"), Currency(0)};
    i1->pDevol = Currency(50);
    // Half of the 2.50 of IPI, matching the 50% returned.
    i1->vIPIDevol = C("1.25");
    i1->obsCont = TobsItem{QStringLiteral("LOTE"), QStringLiteral("L1")};
    i1->obsFisco = TobsItem{QStringLiteral("PROC"), QStringLiteral("P9")};

    TDetCollectionItem *i2 = NovoItem(nfe, "3102");
    i2->imposto.IPI.CST = TCSTIPI::ipi53;
    i2->imposto.II = TII{Currency(100), Currency(5), Currency(10), Currency(1)};
    // The amount comes before quantity and unit value in this initializer: 5 = 10 x 0.50.
    i2->imposto.PIS = TPIS{TCSTPis::pis03, {}, {}, Currency(5), Currency(10), C("0.5")};
    i2->imposto.COFINS = TCOFINS{TCSTCofins::cof07, {}, {}, {}, {}, {}};

    TDetCollectionItem *i3 = NovoItem(nfe);
    i3->imposto.IPI.CST = TCSTIPI::ipi99;
    i3->imposto.IPI.qUnid = Currency(10);
    i3->imposto.IPI.vUnid = C("0.5");
    i3->imposto.IPI.vIPI = Currency(5);
    i3->imposto.PIS = TPIS{TCSTPis::pis99, {}, {}, Currency(5), Currency(10), C("0.5")};
    i3->imposto.COFINS = TCOFINS{TCSTCofins::cof99, Currency(100), C("7.6"), C("7.6"), {}, {}};
    Validar(nfe);
}

// Adds a service item beside the product of the minimal note, so goods and service taxes are
// validated in one document.
TEST(EscritorImpostosSchema, ItemDeServicoComISSQN)
{
    TNFe nfe;
    PreencherNotaMinima(nfe);
    TDetCollectionItem *s = NovoItem(nfe, "5933");
    s->prod.NCM = QStringLiteral("00");
    TISSQN &iss = s->imposto.ISSQN;
    iss.vBC = Currency(100);
    iss.vAliq = Currency(5);
    iss.vISSQN = Currency(5);
    iss.cMunFG = 4106902;
    iss.cListServ = QStringLiteral("01.07");
    iss.vDeducao = Currency(1);
    iss.vISSRet = Currency(5);
    iss.indISS = TIndISS::iiss1;
    iss.cServico = QStringLiteral("0107");
    iss.cMun = 4106902;
    iss.cPais = 1058;
    iss.nProcesso = QStringLiteral("123");
    iss.indIncentivo = TindIncentivo::iiNao;
    // A non-taxed CST makes the writer emit an IPI group without amounts, to be validated next to
    // ISSQN.
    s->imposto.IPI.CST = TCSTIPI::ipi53;
    Validar(nfe);
}

// Checks a model 65 note, whose items may lack the IPI, PIS and COFINS groups that a model 55 note
// would carry.
TEST(EscritorImpostosSchema, NFCeComPISCOFINSInformativos)
{
    TNFe nfe;
    PreencherNotaMinima(nfe, 65);
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    // The run of 44 digits has the length of an access key, followed by the other fields separated
    // by bars.
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode?p=") + QString(44, QLatin1Char('4')) +
                            QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
    nfe.infNFeSupl.urlChave = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta");
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.IPI.CST = TCSTIPI::ipi50; // never on an NFC-e
    imp.IPI.vIPI = Currency(1);
    TDetCollectionItem *i2 = NovoItem(nfe);
    // Replaces the CST 49 set by NovoItem, which would be written even with zero amounts.
    i2->imposto.PIS.CST = TCSTPis::pis01; // all zero: left out
    i2->imposto.COFINS.CST = TCSTCofins::cof01;
    Validar(nfe);
}
