// Write -> read -> write: every note the writer produces comes back byte for byte.
#include "NotaMinima.h"
#include "nfe/xml/NFeXmlReader.h"
#include "nfe/xml/NFeXmlWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Shows that reading loses nothing the writer puts out: a filled note is written, read into an
// empty note and written again, and both texts must be equal byte for byte. NotaBase lays down the
// common note, then the filler of the current table row adds its subject, and some fillers call
// others to build on them. Comparing two outputs cannot reveal a group missing from both, so every
// row also names a tag to look for. A last test compares read values with the numbers first set.
QByteArray Escrever(TNFe &nfe)
{
    TNFeXmlWriter w(&nfe);
    // Builds the document, so it has to run before ObterXml; the bytes are returned by value and
    // outlive the local writer.
    w.GerarXml();
    return w.Documento()->ObterXml();
}

// The result of LerXml is not checked here, so a failed reading has to show up in the comparisons
// the callers make.
void Ler(const QByteArray &xml, TNFe &nfe)
{
    TNFeXmlReader r(&nfe);
    r.setArquivo(QString::fromUtf8(xml));
    r.LerXml();
}

// The shared minimal note, with the fields that read back less trivially: many
// decimal places, optional address parts, a discount, a purchase order.
void NotaBase(TNFe &nfe, int modelo)
{
    // Runs first because the lines below overwrite parts of what it sets.
    PreencherNotaMinima(nfe, modelo);
    nfe.pag.Clear(); // the cases bring their own payments
    TIde &ide = nfe.ide;
    ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
    ide.dhEmi = QDateTime(QDate(2025, 3, 15), QTime(10, 20, 30));
    ide.dhSaiEnt = QDateTime(QDate(2025, 3, 15), QTime(11, 0, 0));
    ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    ide.indIntermed = TindIntermed::iiOperacaoSemIntermediador;

    TEmit &emit = nfe.emit;
    emit.CNPJCPF = QStringLiteral("11222333000181");
    emit.xFant = QStringLiteral("LOJA TESTE");
    emit.enderEmit.xCpl = QStringLiteral("SALA 2");
    emit.enderEmit.fone = QStringLiteral("4133334444");
    emit.CRT = TCRTNFe::crtnRegimeNormal;
    // Model 65 gets no buyer document here. CNPJCPF takes either kind of number: these 11 digits
    // are a CPF, the issuer's 14 above a CNPJ.
    if (modelo == 55) {
        nfe.dest.CNPJCPF = QStringLiteral("52998224725");
        nfe.dest.email = QStringLiteral("cliente@example.com");
    }

    // Relies on the minimal note already having one item; the fillers that touch an item use this
    // same index 0.
    TDetCollectionItem *item = nfe.det.GetItem(0);
    TProd &prod = item->prod;
    prod.CEST = QStringLiteral("1709600");
    prod.SetCFOP(QStringLiteral("5102"));
    prod.qCom = Currency::fromDouble(2.0625);
    // Unit prices are doubles and carry ten decimal places, unlike the Currency amounts around
    // them.
    prod.vUnCom = 12.1234567891;
    // Kept as entered, not recalculated: 2.0625 x 12.1234567891 is about 25.0046, and 25.01 is
    // what the last test expects back.
    prod.vProd = Currency::fromDouble(25.01);
    prod.qTrib = Currency::fromDouble(2.0625);
    prod.vUnTrib = 12.1234567891;
    prod.vDesc = Currency::fromDouble(1.5);
    prod.xPed = QStringLiteral("PED-77");
    prod.nItemPed = QStringLiteral("3");
    item->infAdProd = QStringLiteral("Lote de torra 12");
}

// One row of the table: modelo goes to NotaBase, and preencher runs after it, so a filler can
// override anything in the base note.
struct CasoIdaVolta {
    // Becomes part of the test's name, so it must be unique and use only letters, digits and
    // underscores, as GoogleTest requires.
    const char *nome;
    int modelo;
    std::function<void(TNFe &)> preencher;
    const char *marca; // a tag the written document must contain
};

void Estrangeiro(TNFe &nfe)
{
    nfe.ide.idDest = TIdDest::iddExterior;
    TDest &d = nfe.dest;
    // The base note gave the model 55 buyer a CPF; it is removed so that idEstrangeiro is the only
    // identification left.
    d.CNPJCPF.clear();
    d.idEstrangeiro = QStringLiteral("AR20304050");
    d.xNome = QStringLiteral("IMPORTADORA DEL SUR SA");
    // 9999999, EXTERIOR and EX are the NF-e convention for an address outside Brazil.
    d.enderDest.cMun = 9999999;
    d.enderDest.xMun = QStringLiteral("EXTERIOR");
    d.enderDest.UF = QStringLiteral("EX");
    d.enderDest.cPais = 639;
    d.enderDest.xPais = QStringLiteral("ARGENTINA");
    d.enderDest.CEP = 0;
    d.indIEDest = TindIEDest::inNaoContribuinte;
    // New adds an entry to the list and returns a pointer for filling it; the fillers never delete
    // these pointers.
    TdetExportCollectionItem *e = nfe.det.GetItem(0)->prod.detExport.New();
    e->nDraw = QStringLiteral("20250000001");
    e->nRE = QStringLiteral("250000000001");
    e->chNFe = QStringLiteral("41250311222333000181550010000025801876543210");
    e->qExport = Currency::fromDouble(2.0625);
}

// Turns the base item into a fuel sale. The base quantity of 2.0625 stays, so the 40.125 litres
// appear only in the fuel group.
void Combustivel(TNFe &nfe)
{
    TProd &p = nfe.det.GetItem(0)->prod;
    p.xProd = QStringLiteral("GASOLINA C COMUM");
    p.NCM = QStringLiteral("27101259");
    p.uCom = QStringLiteral("L");
    p.uTrib = QStringLiteral("L");
    TComb &c = p.comb;
    c.cProdANP = 320102001;
    c.descANP = QStringLiteral("GASOLINA C COMUM");
    c.pMixGN = Currency::fromDouble(12.5);
    c.CODIF = QStringLiteral("123456");
    c.qTemp = Currency::fromDouble(40.125);
    c.UFCons = QStringLiteral("PR");
    // Quantity times rate gives the contribution: 40.125 x 0.1 = 4.0125, entered as 4.01.
    c.CIDE.qBCProd = Currency::fromDouble(40.125);
    c.CIDE.vAliqProd = Currency::fromDouble(0.1);
    c.CIDE.vCIDE = Currency::fromDouble(4.01);
    c.encerrante.nBico = 3;
    c.encerrante.nBomba = 2;
    c.encerrante.nTanque = 1;
    // The pump readings agree with the quantity above: 1040.25 - 1000.125 = 40.125.
    c.encerrante.vEncIni = Currency::fromDouble(1000.125);
    c.encerrante.vEncFin = Currency::fromDouble(1040.25);
    c.pBio = Currency::fromDouble(12);
    TorigCombCollectionItem *o = c.origComb.New();
    o->indImport = TindImport::iiImportado;
    o->cUFOrig = 35;
    o->pOrig = Currency::fromDouble(100);
}

void Importacao(TNFe &nfe)
{
    nfe.ide.tpNF = TTipoNFe::tnEntrada;
    TProd &p = nfe.det.GetItem(0)->prod;
    // Replaces the base note's 5102: codes starting with 3 are for goods entering from abroad,
    // which matches tnEntrada.
    p.SetCFOP(QStringLiteral("3102"));
    TDICollectionItem *di = p.DI.New();
    di->nDI = QStringLiteral("2512345678");
    di->dDI = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    di->xLocDesemb = QStringLiteral("PORTO DE PARANAGUA");
    di->UFDesemb = QStringLiteral("PR");
    di->dDesemb = QDateTime(QDate(2025, 3, 3), QTime(0, 0));
    di->tpViaTransp = TTpViaTransp::vt1;
    di->vAFRMM = Currency::fromDouble(150.4);
    di->tpIntermedio = TTpIntermedio::tint2;
    di->CNPJCPF = QStringLiteral("11444777000161");
    di->UFTerceiro = QStringLiteral("SP");
    di->cExportador = QStringLiteral("EXP-99");
    // Additions belong to their import declaration, so this is a list inside a list entry, while
    // NVE below hangs directly on the product.
    TAdiCollectionItem *a = di->adi.New();
    a->nAdicao = 1;
    a->nSeqAdic = 1;
    a->cFabricante = QStringLiteral("FAB-1");
    a->vDescDI = Currency::fromDouble(2.5);
    TNVECollectionItem *n = p.NVE.New();
    n->NVE = QStringLiteral("AA0001");
}

// Puts the lot, medicine and weapon groups on the same item, so one document exercises three
// lists. The row's tag names only the weapon group; the other two rest on the byte comparison.
void Especificos(TNFe &nfe)
{
    TProd &p = nfe.det.GetItem(0)->prod;
    TRastroCollectionItem *r = p.rastro.New();
    r->nLote = QStringLiteral("L123");
    r->qLote = Currency::fromDouble(10.125);
    r->dFab = QDateTime(QDate(2025, 1, 10), QTime(0, 0));
    r->dVal = QDateTime(QDate(2026, 1, 10), QTime(0, 0));
    TMedCollectionItem *m = p.med.New();
    m->cProdANVISA = QStringLiteral("1234567890123");
    m->vPMC = Currency::fromDouble(33.9);
    TArmaCollectionItem *a = p.arma.New();
    a->tpArma = TpcnTipoArma::taUsoRestrito;
    a->nSerie = QStringLiteral("S1");
    a->nCano = QStringLiteral("C1");
    a->descr = QStringLiteral("PISTOLA CAL 9MM");
}

// Adds three references, each filling a different kind of record, so one list has to keep its
// entries apart and in order when read back.
void Referencias(TNFe &nfe)
{
    TNFrefCollectionItem *r1 = nfe.ide.NFref.New();
    // Same issuer and series as the key in Processada, but number 2579 where that one has 2580.
    r1->refNFe = QStringLiteral("41250311222333000181550010000025791876543211");
    TNFrefCollectionItem *r2 = nfe.ide.NFref.New();
    r2->refNFP.cUF = 41;
    r2->refNFP.AAMM = QStringLiteral("2502");
    r2->refNFP.CNPJCPF = QStringLiteral("52998224725");
    r2->refNFP.IE = QStringLiteral("ISENTO");
    r2->refNFP.mod = QStringLiteral("4");
    r2->refNFP.serie = 1;
    r2->refNFP.nNF = 77;
    TNFrefCollectionItem *r3 = nfe.ide.NFref.New();
    r3->refECF.mod = TModeloECFRef::mec2D;
    r3->refECF.nECF = QStringLiteral("001");
    r3->refECF.nCOO = QStringLiteral("000123");
    nfe.ide.finNFe = TpcnFinalidadeNFe::fnDevolucao;
    nfe.entrega.CNPJCPF = QStringLiteral("11444777000161");
    nfe.entrega.xNome = QStringLiteral("DEPOSITO CENTRAL");
    nfe.entrega.xLgr = QStringLiteral("RODOVIA BR 277");
    nfe.entrega.nro = QStringLiteral("KM 10");
    nfe.entrega.xBairro = QStringLiteral("RURAL");
    nfe.entrega.cMun = 4119905;
    nfe.entrega.xMun = QStringLiteral("PONTA GROSSA");
    nfe.entrega.UF = QStringLiteral("PR");
    nfe.autXML.New()->CNPJCPF = QStringLiteral("11444777000161");
}

// Fills the protocol by hand as if the authority had answered 35 seconds after the issue time of
// 10:20:30. The table looks for this tag without its closing bracket, so attributes on the element
// do not hide it.
void Processada(TNFe &nfe)
{
    TProcNFe &p = nfe.protNFe;
    p.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    p.verAplic = QStringLiteral("PR-v4_7_12");
    p.chNFe = QStringLiteral("41250311222333000181550010000025801876543210");
    p.dhRecbto = QDateTime(QDate(2025, 3, 15), QTime(10, 21, 5));
    p.nProt = QStringLiteral("141250000012345");
    p.digVal = QStringLiteral("Jv0bRNe6TjXvVnmrVbq2cwkZ1KU=");
    p.cStat = 100;
    p.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
}

// Shared by the model 65 rows, directly or through SimplesNacionalNFCe. The key inside the address
// has 65 after the issuer's CNPJ, where the model 55 keys have 55.
void NFCeComQrCode(TNFe &nfe)
{
    nfe.infNFeSupl.qrCode =
        QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode?p=41250311222333000181650010000025801876543210|2|2|1|ABCDEF");
    nfe.infNFeSupl.urlChave = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta");
}


// Item taxes: the writer's dispatch picks the group from the CST or CSOSN.
void ImpostosNormais(TNFe &nfe)
{
    TImposto &i = nfe.det.GetItem(0)->imposto;
    i.vTotTrib = Currency::fromDouble(6.75);
    i.ICMS.orig = TOrigemMercadoria::oeNacional;
    i.ICMS.CST = TCSTIcms::cst10;
    i.ICMS.modBC = TModBC::mbcValorOperacao;
    i.ICMS.vBC = Currency::fromDouble(25.01);
    // The amounts follow from base and rate, rounded to cents: 25.01 x 18% = 4.5018, so 4.50, and
    // the 2% below gives 0.50.
    i.ICMS.pICMS = Currency::fromDouble(18);
    i.ICMS.vICMS = Currency::fromDouble(4.5);
    i.ICMS.vBCFCP = Currency::fromDouble(25.01);
    i.ICMS.pFCP = Currency::fromDouble(2);
    i.ICMS.vFCP = Currency::fromDouble(0.5);
    i.ICMS.modBCST = TModBCST::mbstMargemValorAgregado;
    // The 40% margin raises the substitution base to 25.01 x 1.4 = 35.014, so 35.01. Its 18% is
    // 6.30, and taking off the 4.50 of own tax leaves the 1.80 in vICMSST.
    i.ICMS.pMVAST = Currency::fromDouble(40);
    i.ICMS.vBCST = Currency::fromDouble(35.01);
    i.ICMS.pICMSST = Currency::fromDouble(18);
    i.ICMS.vICMSST = Currency::fromDouble(1.8);
    i.IPI.cEnq = QStringLiteral("999");
    i.IPI.CST = TCSTIPI::ipi50;
    i.IPI.vBC = Currency::fromDouble(25.01);
    i.IPI.pIPI = Currency::fromDouble(5);
    i.IPI.vIPI = Currency::fromDouble(1.25);
    i.PIS.CST = TCSTPis::pis01;
    i.PIS.vBC = Currency::fromDouble(25.01);
    i.PIS.pPIS = Currency::fromDouble(1.65);
    i.PIS.vPIS = Currency::fromDouble(0.41);
    i.COFINS.CST = TCSTCofins::cof01;
    i.COFINS.vBC = Currency::fromDouble(25.01);
    i.COFINS.pCOFINS = Currency::fromDouble(7.6);
    i.COFINS.vCOFINS = Currency::fromDouble(1.9);
    TDetCollectionItem &d = *nfe.det.GetItem(0);
    // This note belongs to the item; Fechamento adds a separate one to the whole document through
    // infAdic.
    d.obsCont.xCampo = QStringLiteral("Lote");
    d.obsCont.xTexto = QStringLiteral("L-77");
}

void SimplesNacionalNFCe(TNFe &nfe)
{
    NFCeComQrCode(nfe);
    // Overrides the normal regime set by NotaBase, and the item is classified by CSOSN instead of
    // CST. The row's ICMSSN102 tag confirms that the writer followed it.
    nfe.emit.CRT = TCRTNFe::crtnSimplesNacional;
    TImposto &i = nfe.det.GetItem(0)->imposto;
    i.ICMS.orig = TOrigemMercadoria::oeNacional;
    i.ICMS.CSOSN = TCSOSNIcms::csosn102;
    i.PIS.CST = TCSTPis::pis49;
    i.COFINS.CST = TCSTCofins::cof49;
}

void Interestadual(TNFe &nfe)
{
    nfe.ide.idDest = TIdDest::iddInterestadual;
    // The buyer moves to another state so that the address agrees with idDest.
    nfe.dest.enderDest.UF = QStringLiteral("SC");
    nfe.dest.enderDest.cMun = 4205407;
    nfe.dest.enderDest.xMun = QStringLiteral("FLORIANOPOLIS");
    TImposto &i = nfe.det.GetItem(0)->imposto;
    i.ICMS.CST = TCSTIcms::cst00;
    i.ICMS.modBC = TModBC::mbcValorOperacao;
    i.ICMS.vBC = Currency::fromDouble(25.01);
    i.ICMS.pICMS = Currency::fromDouble(12);
    i.ICMS.vICMS = Currency::fromDouble(3);
    i.ICMSUFDest.vBCUFDest = Currency::fromDouble(25.01);
    // The destination gets the difference between the two rates: 17% - 12% = 5%, and 25.01 x 5% =
    // 1.2505, entered as 1.25. The 100 in pICMSInterPart leaves all of it to that state.
    i.ICMSUFDest.pICMSUFDest = Currency::fromDouble(17);
    i.ICMSUFDest.pICMSInter = Currency::fromDouble(12);
    i.ICMSUFDest.pICMSInterPart = Currency::fromDouble(100);
    i.ICMSUFDest.vICMSUFDest = Currency::fromDouble(1.25);
    i.PIS.CST = TCSTPis::pis07;
    i.COFINS.CST = TCSTCofins::cof07;
}

void SubstituicaoAnterior(TNFe &nfe)
{
    TImposto &i = nfe.det.GetItem(0)->imposto;
    i.ICMS.CST = TCSTIcms::cst60;
    // Tax withheld earlier: 20 x 18% = 3.60, less the 1.20 in vICMSSubstituto, gives the 2.40 in
    // vICMSSTRet.
    i.ICMS.vBCSTRet = Currency::fromDouble(20);
    i.ICMS.pST = Currency::fromDouble(18);
    i.ICMS.vICMSSubstituto = Currency::fromDouble(1.2);
    i.ICMS.vICMSSTRet = Currency::fromDouble(2.4);
    i.PIS.CST = TCSTPis::pis04;
    i.COFINS.CST = TCSTCofins::cof04;
    TDetCollectionItem &d = *nfe.det.GetItem(0);
    // The returned share and its IPI sit on the item itself, not inside imposto, although they are
    // written under the impostoDevol tag.
    d.pDevol = Currency::fromDouble(100);
    d.vIPIDevol = Currency::fromDouble(1.5);
    nfe.ide.finNFe = TpcnFinalidadeNFe::fnDevolucao;
}

// Totals, transport, installments and payments.
void Fechamento(TNFe &nfe)
{
    // Must stay in step with the totals below: the note has one item, so each tax total repeats
    // that item's amount.
    ImpostosNormais(nfe);
    TICMSTot &t = nfe.total.ICMSTot;
    t.vBC = Currency::fromDouble(25.01);
    t.vICMS = Currency::fromDouble(4.5);
    t.vFCP = Currency::fromDouble(0.5);
    t.vBCST = Currency::fromDouble(35.01);
    t.vST = Currency::fromDouble(1.8);
    t.vProd = Currency::fromDouble(25.01);
    t.vDesc = Currency::fromDouble(1.5);
    t.vIPI = Currency::fromDouble(1.25);
    t.vPIS = Currency::fromDouble(0.41);
    t.vCOFINS = Currency::fromDouble(1.9);
    // Goods less discount plus substitution tax and IPI: 25.01 - 1.50 + 1.80 + 1.25 = 26.56. The
    // invoice, installments and payment below all come to this figure.
    t.vNF = Currency::fromDouble(26.56);
    t.vTotTrib = Currency::fromDouble(6.75);
    TTransp &tr = nfe.transp;
    tr.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    tr.transporta.CNPJCPF = QStringLiteral("11444777000161");
    tr.transporta.xNome = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    tr.transporta.IE = QStringLiteral("9012345679");
    tr.transporta.xEnder = QStringLiteral("RUA A, 1");
    tr.transporta.xMun = QStringLiteral("CURITIBA");
    tr.transporta.UF = QStringLiteral("PR");
    tr.veicTransp.placa = QStringLiteral("ABC1D23");
    tr.veicTransp.UF = QStringLiteral("PR");
    TReboqueCollectionItem *r = tr.reboque.New();
    r->placa = QStringLiteral("XYZ9A87");
    r->UF = QStringLiteral("PR");
    TVolCollectionItem *v = tr.vol.New();
    v->qVol = 2;
    v->esp = QStringLiteral("CAIXA");
    v->pesoL = Currency::fromDouble(1.125);
    v->pesoB = Currency::fromDouble(1.25);
    v->lacres.New()->nLacre = QStringLiteral("L1");
    nfe.cobr.fat.nFat = QStringLiteral("2580");
    nfe.cobr.fat.vOrig = Currency::fromDouble(28.06);
    nfe.cobr.fat.vDesc = Currency::fromDouble(1.5);
    nfe.cobr.fat.vLiq = Currency::fromDouble(26.56);
    // Due on the 15th of April, May and June. The last installment takes the odd cent: 8.85 + 8.85
    // + 8.86 = 26.56. The fixed "00" prefix gives three digits only while n is below 10.
    for (int n = 1; n <= 3; ++n) {
        TDupCollectionItem *d = nfe.cobr.dup.New();
        d->nDup = QStringLiteral("00%1").arg(n);
        d->dVenc = QDateTime(QDate(2025, 3 + n, 15), QTime(0, 0));
        d->vDup = Currency::fromDouble(n == 3 ? 8.86 : 8.85);
    }
    TpagCollectionItem *p = nfe.pag.New();
    p->indPag = TpcnIndicadorPagamento::ipPrazo;
    p->tPag = TFormaPagamento::pagDuplicataMercantil;
    p->vPag = Currency::fromDouble(26.56);
    // The ampersand has to be escaped on writing and restored on reading; otherwise the second
    // text would differ.
    nfe.infAdic.infCpl = QStringLiteral("Pedido PED-77 & entrega agendada");
    nfe.infAdic.infAdFisco = QStringLiteral("Regime especial 123");
    TobsContCollectionItem *o = nfe.infAdic.obsCont.New();
    o->xCampo = QStringLiteral("Vendedor");
    o->xTexto = QStringLiteral("MARCOS");
    nfe.infRespTec.CNPJ = QStringLiteral("99888777000166");
    nfe.infRespTec.xContato = QStringLiteral("Suporte");
    nfe.infRespTec.email = QStringLiteral("suporte@example.com");
    nfe.infRespTec.fone = QStringLiteral("4130001000");
    nfe.compra.xPed = QStringLiteral("PED-77");
}

void NFCeComCartaoETroco(TNFe &nfe)
{
    SimplesNacionalNFCe(nfe);
    nfe.total.ICMSTot.vProd = Currency::fromDouble(25.01);
    nfe.total.ICMSTot.vDesc = Currency::fromDouble(1.5);
    // Payments exceed the total by the change: 13.51 + 20.00 - 10.00 = 23.51, which is 25.01 less
    // the 1.50 discount. The change belongs to the payment list as a whole, not to the cash entry.
    nfe.total.ICMSTot.vNF = Currency::fromDouble(23.51);
    nfe.transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    TpagCollectionItem *c = nfe.pag.New();
    c->tPag = TFormaPagamento::pagCartaoCredito;
    c->vPag = Currency::fromDouble(13.51);
    c->tpIntegra = TtpIntegra::tiPagIntegrado;
    c->CNPJ = QStringLiteral("01425787000104");
    c->tBand = TBandeiraCartao::bandElo;
    c->cAut = QStringLiteral("123456");
    TpagCollectionItem *d = nfe.pag.New();
    d->tPag = TFormaPagamento::pagDinheiro;
    d->vPag = Currency::fromDouble(20);
    nfe.pag.vTroco = Currency::fromDouble(10);
}

void ReformaTributaria(TNFe &nfe)
{
    // The new taxes come on top of the existing ones, so the complete closing is filled first.
    Fechamento(nfe);
    nfe.ide.cMunFGIBS = 4106902;
    TIBSCBS &g = nfe.det.GetItem(0)->imposto.IBSCBS;
    g.CST = TCSTIBSCBS::cst000;
    g.cClassTrib = QStringLiteral("000001");
    g.gIBSCBS.vBC = 25.01;
    // Rates are percentages: 0.1% of 25.01 is 0.02501, entered as 0.03, and the 0.9% of CBS gives
    // 0.23. These fields are doubles, not Currency.
    g.gIBSCBS.gIBSUF.pIBSUF = 0.1;
    g.gIBSCBS.gIBSUF.vIBSUF = 0.03;
    g.gIBSCBS.gIBSMun.pIBSMun = 0;
    g.gIBSCBS.gIBSMun.vIBSMun = 0;
    g.gIBSCBS.vIBS = 0.03;
    g.gIBSCBS.gCBS.pCBS = 0.9;
    g.gIBSCBS.gCBS.vCBS = 0.23;
    TIBSCBSTot &t = nfe.total.IBSCBSTot;
    t.vBCIBSCBS = 25.01;
    t.gIBS.gIBSUF.vIBSUF = 0.03;
    t.gIBS.vIBS = 0.03;
    t.gCBS.vCBS = 0.23;
    // Adds both new taxes to vNF: 26.56 + 0.03 + 0.23 = 26.82.
    nfe.total.vNFTot = 26.82;
}

// A new scenario needs only a filler and a row here. The first row adds nothing, so it tests the
// base note itself, and its tag comes from the infAdProd set there.
const CasoIdaVolta kCasos[] = {
    {"NFeSimples", 55, [](TNFe &) {}, "<infAdProd>"},
    {"NFCeSemDestinatario", 65, NFCeComQrCode, "<qrCode>"},
    {"CompradorEstrangeiro", 55, Estrangeiro, "<idEstrangeiro>"},
    {"Combustivel", 55, Combustivel, "<encerrante>"},
    {"Importacao", 55, Importacao, "<adi>"},
    {"RastroMedicamentoArma", 55, Especificos, "<arma>"},
    {"ReferenciasEntregaEAutorizados", 55, Referencias, "<refNFP>"},
    {"ProcessadaComProtocolo", 55, Processada, "<protNFe"},
    {"ImpostosComSubstituicaoEIPI", 55, ImpostosNormais, "<ICMS10>"},
    {"NFCeSimplesNacional", 65, SimplesNacionalNFCe, "<ICMSSN102>"},
    {"DiferencialDeAliquota", 55, Interestadual, "<ICMSUFDest>"},
    {"DevolucaoComSTAnterior", 55, SubstituicaoAnterior, "<impostoDevol>"},
    {"TotaisTransporteEParcelas", 55, Fechamento, "<dup>"},
    {"NFCeComCartaoETroco", 65, NFCeComCartaoETroco, "<vTroco>"},
    {"GruposIBSCBS", 55, ReformaTributaria, "<IBSCBSTot>"},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const CasoIdaVolta &c, std::ostream *os) { *os << c.nome; }

class IdaEVolta : public ::testing::TestWithParam<CasoIdaVolta> {};

TEST_P(IdaEVolta, EscritaLeituraEscritaIdenticas)
{
    const CasoIdaVolta &c = GetParam();
    TNFe original;
    NotaBase(original, c.modelo);
    c.preencher(original);
    const QByteArray primeira = Escrever(original);
    // Asserted before reading, because two documents that both lack the group would still compare
    // equal.
    ASSERT_TRUE(primeira.contains(c.marca)) << primeira.constData();

    // A fresh note, so whatever appears in the second text can only have come through the reader.
    TNFe lida;
    Ler(primeira, lida);
    const QByteArray segunda = Escrever(lida);
    EXPECT_EQ(primeira, segunda);
}

INSTANTIATE_TEST_SUITE_P(Notas, IdaEVolta, ::testing::ValuesIn(kCasos),
                         [](const auto &info) { return std::string(info.param.nome); });

// Covers what comparing texts cannot: a value already rounded in the first writing would come out
// the same the second time. A plain TEST, so it runs once beside the table-driven ones, which are
// listed under the Notas prefix.
TEST(IdaEVolta, ValoresComMuitasCasasVoltamExatos)
{
    TNFe original;
    NotaBase(original, 55);
    const QByteArray xml = Escrever(original);
    TNFe lida;
    Ler(xml, lida);
    const TProd &p = lida.det.GetItem(0)->prod;
    EXPECT_EQ(p.qCom, Currency::fromDouble(2.0625));
    // Doubles are compared with GoogleTest's tolerance of a few units in the last place, while the
    // Currency amounts must be equal.
    EXPECT_DOUBLE_EQ(p.vUnCom, 12.1234567891);
    EXPECT_EQ(p.vProd, Currency::fromDouble(25.01));
    // The writer received original by non-const reference, so this and the Id are compared with
    // the note as it stands after writing.
    EXPECT_EQ(lida.ide.cNF, original.ide.cNF);
    EXPECT_EQ(lida.infNFe.Id, original.infNFe.Id);
    EXPECT_DOUBLE_EQ(lida.infNFe.versao, 4.0);
}

} // namespace
