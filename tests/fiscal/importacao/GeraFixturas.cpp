// Writes the NF-e files the XML import tests read: each note filled in the
// model, written by the program's writer, signed with a certificate of the
// test PKI, checked against the national schema and wrapped with its
// authorisation protocol. Run it again only when the notes must change.
#include "AjudaEscritor.h"
#include "NotaMinima.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "nfe/xml/NFeXmlWriter.h"
#include "testutil/PkiTeste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <cstdio>
#include <memory>

namespace {

Currency C(const char *t) { return Currency::parse(QString::fromLatin1(t)); }

// A moment in March 2025, with its time zone named so that the offset written to the XML does not
// depend on the machine. Fixed dates also keep the access keys the same from one run to the next.
QDateTime Momento(int d, int h, int m)
{
    return QDateTime(QDate(2025, 3, d), QTime(h, m, 0), QTimeZone("America/Sao_Paulo"));
}

// Only the rates are fixed here; the amounts arrive already rounded and are not checked. For a
// base of 12.35, 1.65% is 0.2038, given as 0.20, and 7.6% is 0.9386, given as 0.94.
void PisCofinsTributados(TImposto &imp, Currency base, Currency vPIS, Currency vCOFINS)
{
    imp.PIS = TPIS{TCSTPis::pis01, base, C("1.65"), vPIS, {}, {}};
    imp.COFINS = TCOFINS{TCSTCofins::cof01, base, C("7.6"), vCOFINS, {}, {}};
}

// Adds an item to the note's collection and returns it, so that the caller can set its taxes and
// override what differs, such as the NCM, bar code or unit. The commercial and taxable unit,
// quantity and price are made equal. vProd is not computed: the caller must pass quantity times
// price, rounded to cents.
TDetCollectionItem *Item(TNFe &nfe, int nItem, const char *cProd, const char *xProd, const char *cfop,
                         Currency qCom, double vUnCom, Currency vProd)
{
    TDetCollectionItem *i = nfe.det.New();
    TProd &p = i->prod;
    p.nItem = nItem;
    p.cProd = QString::fromLatin1(cProd);
    p.cEAN = p.cEANTrib = QStringLiteral("SEM GTIN");
    p.xProd = QString::fromLatin1(xProd);
    p.NCM = QStringLiteral("73181500");
    p.SetCFOP(QString::fromLatin1(cfop));
    p.uCom = p.uTrib = QStringLiteral("UN");
    p.qCom = p.qTrib = qCom;
    p.vUnCom = p.vUnTrib = vUnCom;
    p.vProd = vProd;
    // The item counts towards the note's total, so each vProd must also be included in
    // ICMSTot.vProd, which is filled by hand.
    p.indTot = TIndTot::itSomaTotal;
    return i;
}

// A supplier (regime normal) sells to the company: CST 00 with IPI, CST 40
// exempt, CST 60 and CST 41, origins 1, 8, 2 and 0, item numbers that are not
// positions, a description of 300 characters and a unit price of 5 decimals.
void NotaCompra(TNFe &nfe)
{
    PreencherNotaMinima(nfe);
    // The minimal note brings an item of its own; it is removed so that the totals below cover
    // only the items added here.
    nfe.det.Clear();
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    nfe.ide.cUF = 35;
    // Series, number, issue date and this code all enter the access key. NotaPropria cites this
    // note by its key, so a change to any of them must be repeated there.
    nfe.ide.cNF = 13572468;
    nfe.ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    nfe.ide.nNF = 88001;
    nfe.ide.serie = 3;
    nfe.ide.dhEmi = Momento(10, 9, 15);
    nfe.ide.dhSaiEnt = Momento(10, 14, 0);
    // Seller in SP and buyer in PR: the interstate flag agrees with the CFOPs, which all begin
    // with 6.
    nfe.ide.idDest = TIdDest::iddInterestadual;
    nfe.ide.indFinal = TIndFinal::ifiNormal;
    nfe.ide.indPres = TIndPres::iprOutros;
    nfe.ide.cMunFG = 3550308;
    TEmit &e = nfe.emit;
    e.CNPJCPF = QStringLiteral("11444777000161");
    e.xNome = QStringLiteral("FERRAGENS PAULISTAS LTDA");
    e.enderEmit.xLgr = QStringLiteral("RUA DOS PARAFUSOS");
    e.enderEmit.nro = QStringLiteral("77");
    e.enderEmit.xCpl = QStringLiteral("GALPAO 2");
    e.enderEmit.xBairro = QStringLiteral("BRAS");
    e.enderEmit.cMun = 3550308;
    e.enderEmit.xMun = QStringLiteral("SAO PAULO");
    e.enderEmit.UF = QStringLiteral("SP");
    // The postal code is a number, so the leading zero of 03012000 is left out; written in C++
    // with that zero, the literal would be read as octal.
    e.enderEmit.CEP = 3012000;
    e.enderEmit.fone = QStringLiteral("1130304050");
    e.IE = QStringLiteral("111222333444");
    e.CRT = TCRTNFe::crtnRegimeNormal;
    TDest &d = nfe.dest;
    d.CNPJCPF = QStringLiteral("11222333000181");
    d.xNome = QStringLiteral("LOJA DE TESTE LTDA");
    d.enderDest.xLgr = QStringLiteral("RUA DAS FLORES");
    d.enderDest.nro = QStringLiteral("100");
    d.enderDest.xBairro = QStringLiteral("CENTRO");
    d.enderDest.cMun = 4106902;
    d.enderDest.xMun = QStringLiteral("CURITIBA");
    d.enderDest.UF = QStringLiteral("PR");
    d.enderDest.CEP = 80010000;
    d.indIEDest = TindIEDest::inContribuinte;
    d.IE = QStringLiteral("9012345678");
    d.email = QStringLiteral("compras@lojateste.com.br");

    // 10 x 1.23456 = 12.3456, rounded to 12.35. The other amounts follow from this base: ICMS at
    // 12% is 1.482, given as 1.48, and IPI at 10% is 1.235, given as 1.24.
    TDetCollectionItem *i1 = Item(nfe, 10, "FORN-001", "PARAFUSO SEXTAVADO 10MM", "6102", Currency(10), 1.23456,
                                  C("12.35"));
    // Replaces the "SEM GTIN" set by Item(), making this the one item of the note with a bar code.
    i1->prod.cEAN = i1->prod.cEANTrib = QStringLiteral("7891000315507");
    TICMS &c1 = i1->imposto.ICMS;
    c1.orig = TOrigemMercadoria::oeEstrangeiraImportacaoDireta;
    c1.CST = TCSTIcms::cst00;
    c1.modBC = TModBC::mbcValorOperacao;
    c1.vBC = C("12.35");
    c1.pICMS = Currency(12);
    c1.vICMS = C("1.48");
    TIPI &ipi = i1->imposto.IPI;
    ipi.cEnq = QStringLiteral("999");
    ipi.CST = TCSTIPI::ipi50;
    ipi.vBC = C("12.35");
    ipi.pIPI = Currency(10);
    ipi.vIPI = C("1.24");
    PisCofinsTributados(i1->imposto, C("12.35"), C("0.20"), C("0.94"));

    // 100 x 0.10 = 10. An exempt item has no base, rate or tax, so it adds to the products' total
    // but not to vBC or vICMS.
    TDetCollectionItem *i2 = Item(nfe, 20, "FORN-002", "ARRUELA LISA 10MM", "6102", Currency(100), 0.1, Currency(10));
    i2->imposto.ICMS.orig = TOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70;
    i2->imposto.ICMS.CST = TCSTIcms::cst40;
    i2->imposto.IPI.cEnq = QStringLiteral("999");
    i2->imposto.IPI.CST = TCSTIPI::ipi53;
    i2->imposto.PIS.CST = TCSTPis::pis07;
    i2->imposto.COFINS.CST = TCSTCofins::cof07;
    QString longo;
    // The phrase has 37 characters, so the loop stops at nine copies, 333 characters, and the cut
    // below leaves exactly 300.
    while (longo.size() < 300)
        longo += QStringLiteral("LOTE 2025-03 VALIDADE INDETERMINADA. ");
    i2->infAdProd = longo.left(300);

    TDetCollectionItem *i3 = Item(nfe, 30, "FORN-003", "PORCA SEXTAVADA 10MM", "6403", Currency(50), 0.2, Currency(10));
    TICMS &c3 = i3->imposto.ICMS;
    c3.orig = TOrigemMercadoria::oeEstrangeiraAdquiridaBrasil;
    c3.CST = TCSTIcms::cst60;
    // Tax withheld in an earlier sale: 18% of 10 is 1.80, made up of the 1.20 of the substitute's
    // own tax and the 0.60 withheld. These amounts only inform, and stay out of the note's totals.
    c3.vBCSTRet = Currency(10);
    c3.pST = Currency(18);
    c3.vICMSSubstituto = C("1.20");
    c3.vICMSSTRet = C("0.60");
    i3->imposto.IPI.cEnq = QStringLiteral("999");
    i3->imposto.IPI.CST = TCSTIPI::ipi53;
    i3->imposto.PIS.CST = TCSTPis::pis04;
    i3->imposto.COFINS.CST = TCSTCofins::cof04;

    TDetCollectionItem *i4 = Item(nfe, 40, "FORN-004", "CHAVE DE BOCA 10MM", "6102", Currency(2), 15, Currency(30));
    i4->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
    i4->imposto.ICMS.CST = TCSTIcms::cst41;
    i4->imposto.IPI.cEnq = QStringLiteral("999");
    i4->imposto.IPI.CST = TCSTIPI::ipi53;
    i4->imposto.PIS.CST = TCSTPis::pis08;
    i4->imposto.COFINS.CST = TCSTCofins::cof08;

    // Nothing here is summed by code. The products are 12.35 + 10 + 10 + 30 = 62.35, and the IPI
    // of 1.24 brings the note to 63.59. Base and ICMS come from the first item alone, the only one
    // taxed. A changed item needs these figures and the payment changed with it.
    TICMSTot &t = nfe.total.ICMSTot;
    t.vBC = C("12.35");
    t.vICMS = C("1.48");
    t.vProd = C("62.35");
    t.vIPI = C("1.24");
    t.vPIS = i1->imposto.PIS.vPIS;
    t.vCOFINS = i1->imposto.COFINS.vCOFINS;
    t.vNF = C("63.59");
    nfe.transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    // The payment of the minimal note is dropped, leaving a single one equal to vNF.
    nfe.pag.Clear();
    TpagCollectionItem *p = nfe.pag.New();
    p->tPag = TFormaPagamento::pagBoletoBancario;
    p->vPag = C("63.59");
    nfe.infAdic.infCpl = QStringLiteral("PEDIDO DE COMPRA 4471");
    nfe.infAdic.infAdFisco = QStringLiteral("ICMS RECOLHIDO POR SUBSTITUICAO NO ITEM 3");
    nfe.compra.xPed = QStringLiteral("4471");
}

// The company's own NF-e (Simples Nacional) to a consumer of another state:
// fuel with two origins, a new vehicle, interstate ICMS, CSOSN 102 and 500,
// a referenced NF-e and a producer note, delivery place, carrier with trailer
// and volume, cash and card with change.
void NotaPropria(TNFe &nfe)
{
    PreencherNotaMinima(nfe);
    // As in the purchase note, the ready-made item is removed before this note's own are added.
    nfe.det.Clear();
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    nfe.ide.nNF = 5120;
    nfe.ide.serie = 1;
    nfe.ide.natOp = QStringLiteral("VENDA A CONSUMIDOR");
    nfe.ide.dhEmi = Momento(12, 16, 40);
    nfe.ide.dhSaiEnt = Momento(12, 17, 0);
    nfe.ide.idDest = TIdDest::iddInterestadual;
    nfe.ide.indFinal = TIndFinal::ifiConsumidorFinal;
    nfe.ide.indPres = TIndPres::iprPresencial;
    nfe.ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;
    TNFrefCollectionItem *r1 = nfe.ide.NFref.New();
    // The key of the note NotaCompra makes: state 35, 2503 for March 2025, the seller's CNPJ,
    // model 55, series 003, number 000088001, emission type 1, code 13572468 and the check digit
    // 2.
    r1->refNFe = QStringLiteral("35250311444777000161550030000880011135724682");
    TNFrefCollectionItem *r2 = nfe.ide.NFref.New();
    r2->refNFP.cUF = 41;
    // Year and month: May 2024.
    r2->refNFP.AAMM = QStringLiteral("2405");
    r2->refNFP.CNPJCPF = QStringLiteral("52998224725");
    r2->refNFP.IE = QStringLiteral("1234567890");
    r2->refNFP.mod = QStringLiteral("04");
    r2->refNFP.serie = 2;
    r2->refNFP.nNF = 345;
    // Under this regime the items below state their ICMS with a CSOSN, where the purchase note
    // uses a CST.
    nfe.emit.CRT = TCRTNFe::crtnSimplesNacional;
    nfe.emit.enderEmit.fone = QStringLiteral("4133334444");
    TDest &d = nfe.dest;
    d.CNPJCPF = QStringLiteral("52998224725");
    d.xNome = QStringLiteral("JOAO DA SILVA");
    d.enderDest.xLgr = QStringLiteral("RUA DO MAR");
    d.enderDest.nro = QStringLiteral("12");
    d.enderDest.xCpl = QStringLiteral("APTO 3");
    d.enderDest.xBairro = QStringLiteral("CENTRO");
    d.enderDest.cMun = 4205407;
    d.enderDest.xMun = QStringLiteral("FLORIANOPOLIS");
    d.enderDest.UF = QStringLiteral("SC");
    d.enderDest.CEP = 88010000;
    d.enderDest.fone = QStringLiteral("4899887766");
    // A final consumer who is not an ICMS taxpayer, in another state: the case in which the
    // destination state's share, filled in on item 3, applies.
    d.indIEDest = TindIEDest::inNaoContribuinte;
    d.email = QStringLiteral("joao@cliente.com.br");
    // The same person as the buyer at a different address, so a reader that mixes up the two
    // blocks can be caught.
    TLocal &en = nfe.entrega;
    en.CNPJCPF = QStringLiteral("52998224725");
    en.xNome = QStringLiteral("JOAO DA SILVA");
    en.xLgr = QStringLiteral("RODOVIA SC 401");
    en.nro = QStringLiteral("KM 5");
    en.xBairro = QStringLiteral("SACO GRANDE");
    en.cMun = 4205407;
    en.xMun = QStringLiteral("FLORIANOPOLIS");
    en.UF = QStringLiteral("SC");
    en.CEP = 88032005;

    TDetCollectionItem *comb = Item(nfe, 1, "GAS-01", "GASOLINA C COMUM", "6656", Currency(20), 6.25, Currency(125));
    comb->prod.NCM = QStringLiteral("27101259");
    // Fuel is sold by the litre, in place of the UN that Item() sets: 20 x 6.25 = 125.
    comb->prod.uCom = comb->prod.uTrib = QStringLiteral("L");
    TComb &c = comb->prod.comb;
    c.cProdANP = 320102001;
    c.descANP = QStringLiteral("GASOLINA C COMUM");
    c.UFCons = QStringLiteral("SC");
    // Two origins, 60% national from state 41 and 40% imported through state 35; the shares add up
    // to 100.
    TorigCombCollectionItem *o1 = c.origComb.New();
    o1->indImport = TindImport::iiNacional;
    o1->cUFOrig = 41;
    o1->pOrig = Currency(60);
    TorigCombCollectionItem *o2 = c.origComb.New();
    o2->indImport = TindImport::iiImportado;
    o2->cUFOrig = 35;
    o2->pOrig = Currency(40);
    comb->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
    comb->imposto.ICMS.CSOSN = TCSOSNIcms::csosn500;
    comb->imposto.PIS.CST = TCSTPis::pis49;
    comb->imposto.COFINS.CST = TCSTCofins::cof49;

    TDetCollectionItem *veic = Item(nfe, 2, "MOTO-01", "MOTOCICLETA 150CC", "6102", Currency(1), 15000, Currency(15000));
    veic->prod.NCM = QStringLiteral("87112010");
    // Many of these fields are codes kept as text, so that leading zeros such as those of "01" and
    // "0149" survive.
    TveicProd &v = veic->prod.veicProd;
    v.tpOp = TpcnTipoOperacao::toVendaConcessionaria;
    v.chassi = QStringLiteral("9C2KC1670FR500001");
    v.cCor = QStringLiteral("01");
    v.xCor = QStringLiteral("VERMELHA");
    v.pot = QStringLiteral("14");
    v.cilin = QStringLiteral("0149");
    v.pesoL = QStringLiteral("117");
    v.pesoB = QStringLiteral("120");
    v.nSerie = QStringLiteral("500001");
    v.tpComb = QStringLiteral("02");
    v.nMotor = QStringLiteral("KC16E5F500001");
    v.CMT = QStringLiteral("0000.2700");
    v.dist = QStringLiteral("1255");
    v.anoMod = 2025;
    v.anoFab = 2025;
    v.tpPint = QStringLiteral("S");
    v.tpVeic = 4;
    v.espVeic = 1;
    v.VIN = QStringLiteral("N");
    v.condVeic = TpcnCondicaoVeiculo::cvAcabado;
    v.cMod = QStringLiteral("123456");
    v.cCorDENATRAN = QStringLiteral("03");
    v.lota = 2;
    v.tpRest = 0;
    veic->imposto.ICMS.orig = TOrigemMercadoria::oeNacionalProcessosBasicos;
    veic->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    veic->imposto.PIS.CST = TCSTPis::pis49;
    veic->imposto.COFINS.CST = TCSTCofins::cof49;

    TDetCollectionItem *inter = Item(nfe, 3, "CAPA-01", "CAPACETE FECHADO", "6102", Currency(1), 400, Currency(400));
    inter->prod.NCM = QStringLiteral("65061000");
    inter->imposto.ICMS.orig = TOrigemMercadoria::oeEstrangeiraAdquiridaBrasilSemSimilar;
    inter->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    inter->imposto.PIS.CST = TCSTPis::pis49;
    inter->imposto.COFINS.CST = TCSTCofins::cof49;
    // Filled by position, so the order matters: two bases of 400, then the rates 2, 17 and 12, the
    // share of 100%, and the amounts. The poverty fund gets 2% of 400 = 8; the destination state
    // gets the difference 17 - 12 = 5% of 400 = 20, all of it, and the origin state 0.
    inter->imposto.ICMSUFDest = TICMSUFDest{Currency(400), Currency(400), Currency(2), Currency(17), Currency(12),
                                            Currency(100), Currency(8), Currency(20), Currency(0)};

    TICMSTot &t = nfe.total.ICMSTot;
    // 125 + 15000 + 400 = 15525. The 8 and 20 owed to the destination state are stated apart and
    // do not raise vNF.
    t.vProd = Currency(15525);
    t.vNF = Currency(15525);
    t.vFCPUFDest = Currency(8);
    t.vICMSUFDest = Currency(20);
    TTransp &tr = nfe.transp;
    tr.modFrete = TpcnModalidadeFrete::mfContaEmitente;
    tr.transporta.CNPJCPF = QStringLiteral("11444777000161");
    tr.transporta.xNome = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    tr.transporta.IE = QStringLiteral("1234567890");
    tr.transporta.xEnder = QStringLiteral("RODOVIA BR 116 KM 10");
    tr.transporta.xMun = QStringLiteral("CURITIBA");
    tr.transporta.UF = QStringLiteral("PR");
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("PR");
    tr.veicTransp.RNTC = QStringLiteral("12345678");
    TReboqueCollectionItem *rb = tr.reboque.New();
    rb->placa = QStringLiteral("XYZ9876");
    rb->UF = QStringLiteral("SC");
    rb->RNTC = QStringLiteral("87654321");
    TVolCollectionItem *vol = tr.vol.New();
    vol->qVol = 3;
    vol->esp = QStringLiteral("CAIXA");
    vol->marca = QStringLiteral("ACME");
    vol->nVol = QStringLiteral("1-3");
    vol->pesoL = C("130.5");
    vol->pesoB = C("142.25");
    // Cash of 530 and card of 15000 make 15530; less the change of 5 set below, that is the note's
    // 15525.
    nfe.pag.Clear();
    TpagCollectionItem *din = nfe.pag.New();
    din->tPag = TFormaPagamento::pagDinheiro;
    din->vPag = Currency(530);
    TpagCollectionItem *cart = nfe.pag.New();
    cart->tPag = TFormaPagamento::pagCartaoCredito;
    cart->vPag = Currency(15000);
    cart->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cart->CNPJ = QStringLiteral("11444777000161");
    cart->tBand = TBandeiraCartao::bandOutros;
    cart->cAut = QStringLiteral("AUT778899");
    nfe.pag.vTroco = Currency(5);
    nfe.infAdic.infCpl = QStringLiteral("ENTREGA AGENDADA");
    nfe.compra.xNEmp = QStringLiteral("EMP-9");
    nfe.compra.xPed = QStringLiteral("PED-5120");
}

// The company's own NFC-e as a MEI (CRT 4): no buyer, PIX and another form.
void NFCePropria(TNFe &nfe)
{
    // Model 65. Unlike the two notes above, this one keeps the item of the minimal note and
    // changes only its ICMS, so GetItem(0) relies on that item being there.
    PreencherNotaMinima(nfe, 65);
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    nfe.ide.nNF = 9901;
    nfe.ide.dhEmi = Momento(14, 11, 5);
    nfe.emit.CRT = TCRTNFe::crtnMEI;
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.ICMS.orig = TOrigemMercadoria::oeNacional;
    imp.ICMS.CSOSN = TCSOSNIcms::csosn102;
    nfe.pag.Clear();
    TpagCollectionItem *pix = nfe.pag.New();
    pix->tPag = TFormaPagamento::pagPIXDinamico;
    pix->vPag = Currency(20);
    pix->tpIntegra = TtpIntegra::tiPagIntegrado;
    TpagCollectionItem *outro = nfe.pag.New();
    outro->tPag = TFormaPagamento::pagOutro;
    // The code for "other" does not say how the buyer paid, so a description goes with it.
    outro->xPag = QStringLiteral("VALE DA CASA");
    outro->vPag = Currency(5);
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode?p=") + QString(44, QLatin1Char('4'))
                            + QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
    nfe.infNFeSupl.urlChave = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta");
}

// Writes the note as it stands at the moment of the call. Escrever calls it twice: first for the
// text to sign, then with the signature and protocol filled in. Alerts are printed but stop
// nothing; it is the schema check in the caller that rejects a note.
QByteArray Gerar(TNFe &nfe)
{
    TNFeXmlWriter w(&nfe);
    w.GerarXml();
    for (const QString &a : w.ListaDeAlertas())
        std::fprintf(stderr, "alerta: %s\n", qPrintable(a));
    return w.Documento()->ObterXml();
}

// Makes one file: fills a new note, signs its XML, checks it, copies the signature back into the
// model, adds the protocol and writes the XML again. Returns false, with the reason on stderr for
// a schema error, as soon as a step fails. protocolo is the number's last part and should differ
// between notes.
bool Escrever(const QString &pasta, const QString &nome, const char *pfx, void (*preencher)(TNFe &), int protocolo)
{
    TNFe nfe;
    preencher(nfe);
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    // The libraries, certificate, password and trust file are all set before Assinar, which needs
    // them.
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(PkiTeste::arquivo(QString::fromLatin1(pfx)));
    ssl.setSenha(PkiTeste::senha());
    ssl.setRepositorioConfianca(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    const QByteArray assinado = ssl.Assinar(Gerar(nfe), QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString erros = ValidarSchemaNFe(assinado);
    if (!erros.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(nome), qPrintable(erros));
        return false;
    }
    ConsultaXml nota(assinado);
    // The second XML is not signed again; it carries these three values. They stay valid only if
    // the infNFe part is written exactly as before, so no field inside it may change from here on.
    nfe.Signature.DigestValue = nota.Texto(QStringLiteral("//ds:DigestValue"));
    nfe.Signature.SignatureValue = nota.Texto(QStringLiteral("//ds:SignatureValue"));
    nfe.Signature.X509Certificate = nota.Texto(QStringLiteral("//ds:X509Certificate"));
    TProcNFe &p = nfe.protNFe;
    p.tpAmb = nfe.ide.tpAmb;
    p.verAplic = QStringLiteral("SVRS202503101200");
    // The Id is "NFe" followed by the 44 digits of the key; the protocol takes the digits alone.
    p.chNFe = nfe.infNFe.Id.mid(3);
    // Received 75 seconds after issue: a fixed distance, so the time is plausible and does not
    // vary between runs.
    p.dhRecbto = nfe.ide.dhEmi.addSecs(75);
    // Ten fixed digits plus the number padded to five, 15 in all: 1 gives 141250000000001.
    p.nProt = QStringLiteral("1412500000%1").arg(protocolo, 5, 10, QLatin1Char('0'));
    // The protocol repeats the digest of the signed note, which ties the two together.
    p.digVal = nfe.Signature.DigestValue;
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    const QByteArray processado = Gerar(nfe);
    // The wrapped document has a schema of its own, so it is checked as a whole even though the
    // note inside has already passed.
    const QString errosProc = ValidarSchema(processado, QStringLiteral("procNFe_v4.00.xsd"));
    if (!errosProc.isEmpty()) {
        std::fprintf(stderr, "%s (procNFe): %s\n", qPrintable(nome), qPrintable(errosProc));
        return false;
    }
    // Opened only after both checks, since opening for writing empties the file: a note that fails
    // leaves the earlier file as it was.
    QFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(processado);
    std::printf("%s %s\n", qPrintable(nome), qPrintable(p.chNFe));
    return true;
}

} // namespace

// Exit code 2 means a wrong call, 1 that the test certificates or at least one note failed, and 0
// that all three files were written.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: gera_fixturas_importacao <pasta>\n");
        return 2;
    }
    // An empty folder means that the test certificates are not available; without them no note can
    // be signed, so nothing is attempted.
    if (PkiTeste::pasta().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(PkiTeste::erro()));
        return 1;
    }
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    bool ok = Escrever(pasta, QStringLiteral("compra-procNFe.xml"), "ecnpj-legacy.pfx", NotaCompra, 1);
    // The call stands before "&& ok" so that it always runs. The other way round, one failed note
    // would keep the following ones from being written and their errors from being shown.
    ok = Escrever(pasta, QStringLiteral("propria-procNFe.xml"), "ecnpj.pfx", NotaPropria, 2) && ok;
    ok = Escrever(pasta, QStringLiteral("propria-procNFCe.xml"), "ecnpj.pfx", NFCePropria, 3) && ok;
    return ok ? 0 : 1;
}
