// Complete notes of the kinds the program issues, written, signed with the
// test certificate and checked against the national schemas, alone and
// wrapped with their authorisation protocol.
#include "AjudaEscritor.h"

#include "dfe/ssl/ZIDeDFeSSL.h"
#include "nfe/xml/NFeXmlWriter.h"
#include "testutil/PkiTeste.h"
#include "testutil/schemas/ValidacaoSchema.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::unique_ptr<TDFeSSL> Assinador() { return AssinadorDaPkiTeste(); }

// Writes the note as it stands in the model. The CSRT and its id belong to the writer, not to the
// note, so every run sets them before GerarXml; the hashCSRT that the first case looks for depends
// on them. Alerts are added to the list, not put in place of its content, so a caller that wants
// those of one run passes an empty list.
QByteArray Gerar(TNFe &nfe, QStringList &alertas)
{
    TNFeXmlWriter w(&nfe);
    w.setIdCSRT(1);
    w.setCSRT(QStringLiteral("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO"));
    w.GerarXml();
    alertas << w.ListaDeAlertas();
    return w.Documento()->ObterXml();
}

// ---- building blocks shared by the notes

void Emitente(TNFe &nfe, TCRTNFe crt)
{
    nfe.emit.CRT = crt;
    nfe.emit.xFant = QStringLiteral("LOJA TESTE");
    nfe.emit.enderEmit.fone = QStringLiteral("4133334444");
}

// Fills the group in which the CSRT hash is written. NotaImportacao and NotaIBSCBS get it from the
// note they start from and do not call this again.
void ResponsavelTecnico(TNFe &nfe)
{
    nfe.infRespTec.CNPJ = QStringLiteral("11222333000181");
    nfe.infRespTec.xContato = QStringLiteral("SUPORTE TROVEX");
    nfe.infRespTec.email = QStringLiteral("suporte@exemplo.com.br");
    nfe.infRespTec.fone = QStringLiteral("4133334444");
}

// Only vBC follows the argument. The amounts are fixed and fit a base of 25: 25 x 1.65% = 0.4125,
// kept as 0.41, and 25 x 7.6% = 1.90. The totals of NotaRegimeNormal repeat both figures, so a
// change here has to be made there too.
void PisCofins(TImposto &imp, Currency base)
{
    imp.PIS.CST = TCSTPis::pis01;
    imp.PIS.vBC = base;
    imp.PIS.pPIS = Currency::parse(QStringLiteral("1.65"));
    imp.PIS.vPIS = Currency::parse(QStringLiteral("0.41"));
    imp.COFINS.CST = TCSTCofins::cof01;
    imp.COFINS.vBC = base;
    imp.COFINS.pCOFINS = Currency::parse(QStringLiteral("7.6"));
    imp.COFINS.vCOFINS = Currency::parse(QStringLiteral("1.90"));
}

// Instalments are numbered 001, 002, 003 and fall due one month apart. The month is 2 + i, so
// three of them use months 2, 3 and 4, while more than eleven would ask for month 13 and give an
// invalid date.
void Parcelas(TNFe &nfe, int quantidade, Currency valor)
{
    nfe.cobr.fat.nFat = QStringLiteral("2580");
    nfe.cobr.fat.vOrig = valor;
    nfe.cobr.fat.vLiq = valor;
    for (int i = 0; i < quantidade; ++i) {
        TDupCollectionItem *d = nfe.cobr.dup.New();
        d->nDup = QString::number(i + 1).rightJustified(3, QLatin1Char('0'));
        d->dVenc = QDateTime(QDate(2024, 2 + i, 15), QTime());
        d->vDup = Currency(10);
    }
    // The minimal note already has a payment. Without Clear the bank slip would be a second
    // detPag, and the case that expects exactly one would fail.
    nfe.pag.Clear();
    TpagCollectionItem *p = nfe.pag.New();
    p->indPag = TpcnIndicadorPagamento::ipPrazo;
    p->tPag = TFormaPagamento::pagBoletoBancario;
    p->vPag = valor;
}

void TransporteComVolumes(TNFe &nfe)
{
    TTransp &t = nfe.transp;
    t.modFrete = TpcnModalidadeFrete::mfContaEmitente;
    t.transporta.CNPJCPF = QStringLiteral("11222333000181");
    t.transporta.xNome = QStringLiteral("TRANSPORTES RAPIDOS LTDA");
    t.transporta.IE = QStringLiteral("ISENTO");
    t.transporta.xEnder = QStringLiteral("RODOVIA BR 116 KM 10");
    t.transporta.xMun = QStringLiteral("CURITIBA");
    t.transporta.UF = QStringLiteral("PR");
    t.veicTransp.placa = QStringLiteral("ABC1D23");
    t.veicTransp.UF = QStringLiteral("PR");
    TReboqueCollectionItem *r = t.reboque.New();
    r->placa = QStringLiteral("XYZ9876");
    r->UF = QStringLiteral("SC");
    // The case asks for the seals of vol[2], so at least two volumes are needed. They get 2 and 3
    // packages, sealed LACRE-1 and LACRE-2.
    for (int i = 0; i < 2; ++i) {
        TVolCollectionItem *v = t.vol.New();
        v->qVol = 2 + i;
        v->esp = QStringLiteral("CAIXA");
        v->marca = QStringLiteral("ACME");
        v->nVol = QString::number(i + 1);
        v->pesoL = Currency::parse(QStringLiteral("12.5"));
        v->pesoB = Currency(13);
        v->lacres.New()->nLacre = QStringLiteral("LACRE-") + QString::number(i + 1);
    }
}

// ---- the notes

// Regime normal, goods with IPI and ICMS-ST, carrier with volumes, invoice in instalments.
void NotaRegimeNormal(TNFe &nfe)
{
    PreencherNotaMinima(nfe);
    Emitente(nfe, TCRTNFe::crtnRegimeNormal);
    nfe.ide.indFinal = TIndFinal::ifiNormal;
    nfe.dest.CNPJCPF = QStringLiteral("11444777000161");
    nfe.dest.indIEDest = TindIEDest::inContribuinte;
    nfe.dest.IE = QStringLiteral("1234567890");
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.vTotTrib = Currency(5);
    imp.ICMS.orig = TOrigemMercadoria::oeNacional;
    // Own tax: 25 x 18% = 4.50. The ST base adds the 40% margin, 25 x 1.40 = 35, and the ST amount
    // is the tax on that base less the own tax: 35 x 18% = 6.30, and 6.30 - 4.50 = 1.80. Nothing
    // here is computed, so a changed figure has to be carried by hand into the totals below.
    imp.ICMS.CST = TCSTIcms::cst10;
    imp.ICMS.modBC = TModBC::mbcValorOperacao;
    imp.ICMS.vBC = Currency(25);
    imp.ICMS.pICMS = Currency(18);
    imp.ICMS.vICMS = Currency::parse(QStringLiteral("4.50"));
    imp.ICMS.modBCST = TModBCST::mbstMargemValorAgregado;
    imp.ICMS.pMVAST = Currency(40);
    imp.ICMS.vBCST = Currency(35);
    imp.ICMS.pICMSST = Currency(18);
    imp.ICMS.vICMSST = Currency::parse(QStringLiteral("1.80"));
    imp.IPI.cEnq = QStringLiteral("999");
    imp.IPI.CST = TCSTIPI::ipi50;
    imp.IPI.vBC = Currency(25);
    imp.IPI.pIPI = Currency(10);
    imp.IPI.vIPI = Currency::parse(QStringLiteral("2.50"));
    PisCofins(imp, Currency(25));
    TICMSTot &t = nfe.total.ICMSTot;
    t.vBC = Currency(25);
    t.vICMS = Currency::parse(QStringLiteral("4.50"));
    t.vBCST = Currency(35);
    t.vST = Currency::parse(QStringLiteral("1.80"));
    t.vIPI = Currency::parse(QStringLiteral("2.50"));
    t.vPIS = Currency::parse(QStringLiteral("0.41"));
    t.vCOFINS = Currency::parse(QStringLiteral("1.90"));
    // Goods plus the taxes charged on top: 25 + 1.80 of ST + 2.50 of IPI = 29.30. ICMS, PIS and
    // COFINS are inside the price and are not added. The invoice and its payment use the same
    // amount.
    t.vNF = Currency::parse(QStringLiteral("29.30"));
    t.vTotTrib = Currency(5);
    TransporteComVolumes(nfe);
    Parcelas(nfe, 3, Currency::parse(QStringLiteral("29.30")));
    nfe.infAdic.infCpl = QStringLiteral("PEDIDO 77");
    TobsContCollectionItem *o = nfe.infAdic.obsCont.New();
    o->xCampo = QStringLiteral("VENDEDOR");
    o->xTexto = QStringLiteral("MARIA");
    nfe.compra.xPed = QStringLiteral("PED-77");
    ResponsavelTecnico(nfe);
}

// Simples Nacional sale abroad: foreign buyer, export group, cash in advance.
void NotaSimplesExportacao(TNFe &nfe)
{
    PreencherNotaMinima(nfe);
    Emitente(nfe, TCRTNFe::crtnSimplesNacional);
    nfe.ide.idDest = TIdDest::iddExterior;
    nfe.ide.indFinal = TIndFinal::ifiNormal;
    nfe.ide.indPres = TIndPres::iprNaoSeAplica;
    TDest &d = nfe.dest;
    // The schema takes either a CNPJ or CPF or a foreign document for the buyer, so the number
    // from the minimal note has to go.
    d.CNPJCPF.clear();
    d.idEstrangeiro = QStringLiteral("P1234567");
    d.xNome = QStringLiteral("BUYER IMPORT CO");
    d.enderDest.xLgr = QStringLiteral("HARBOUR ROAD");
    d.enderDest.nro = QStringLiteral("1");
    d.enderDest.xBairro = QStringLiteral("PORT");
    d.enderDest.cMun = 9999999;
    d.enderDest.xMun = QStringLiteral("EXTERIOR");
    d.enderDest.UF = QStringLiteral("EX");
    d.enderDest.CEP = 0;
    d.enderDest.cPais = 1600;
    d.enderDest.xPais = QStringLiteral("CHINA");
    d.indIEDest = TindIEDest::inNaoContribuinte;
    TDetCollectionItem *item = nfe.det.GetItem(0);
    item->prod.SetCFOP(QStringLiteral("7102"));
    item->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
    // This code has no element of its own: it is written in the ICMSSN102 group, and that is the
    // name the case looks for.
    item->imposto.ICMS.CSOSN = TCSOSNIcms::csosn300;
    item->imposto.PIS.CST = TCSTPis::pis08;
    item->imposto.COFINS.CST = TCSTCofins::cof08;
    nfe.exporta.UFSaidaPais = QStringLiteral("PR");
    nfe.exporta.xLocExporta = QStringLiteral("PORTO DE PARANAGUA");
    nfe.exporta.xLocDespacho = QStringLiteral("CURITIBA");
    nfe.transp.modFrete = TpcnModalidadeFrete::mfContaDestinatario;
    nfe.pag.GetItem(0)->tPag = TFormaPagamento::pagTransferenciaBancaria;
    ResponsavelTecnico(nfe);
}

// Entry of imported goods: import declaration and import tax.
void NotaImportacao(TNFe &nfe)
{
    // Starts from the export note to reuse its foreign party, then undoes what belongs to a sale:
    // the export group is emptied, and regime, CFOP, ICMS code, freight and payment are
    // overwritten. Whatever is added to NotaSimplesExportacao reaches this note too unless it is
    // undone here.
    NotaSimplesExportacao(nfe);
    nfe.exporta = TExporta{};
    nfe.ide.tpNF = TTipoNFe::tnEntrada;
    nfe.ide.natOp = QStringLiteral("COMPRA PARA COMERCIALIZACAO");
    nfe.emit.CRT = TCRTNFe::crtnRegimeNormal;
    TDetCollectionItem *item = nfe.det.GetItem(0);
    TProd &p = item->prod;
    p.SetCFOP(QStringLiteral("3102"));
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
    TImposto &imp = item->imposto;
    imp.ICMS.orig = TOrigemMercadoria::oeEstrangeiraImportacaoDireta;
    // The regime is now the normal one and the item is taxed through CST, so the inherited CSOSN
    // must be emptied. The tax is then 30 x 18% = 5.40.
    imp.ICMS.CSOSN = TCSOSNIcms::csosnVazio;
    imp.ICMS.CST = TCSTIcms::cst00;
    imp.ICMS.modBC = TModBC::mbcValorOperacao;
    imp.ICMS.vBC = Currency(30);
    imp.ICMS.pICMS = Currency(18);
    imp.ICMS.vICMS = Currency::parse(QStringLiteral("5.40"));
    imp.II.vBC = Currency(25);
    imp.II.vDespAdu = Currency(1);
    imp.II.vII = Currency(3);
    imp.II.vIOF = Currency(0);
    PisCofins(imp, Currency(25));
    nfe.total.ICMSTot.vII = Currency(3);
    nfe.transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    // The inherited payment is changed in place, not cleared: a note without payment still carries
    // one detPag, with amount zero, and the case checks for it.
    nfe.pag.GetItem(0)->tPag = TFormaPagamento::pagSemPagamento;
    nfe.pag.GetItem(0)->vPag = Currency(0);
}

// Fuel with single-phase ICMS and the reform's single-phase IBS/CBS.
void NotaCombustivel(TNFe &nfe)
{
    PreencherNotaMinima(nfe);
    Emitente(nfe, TCRTNFe::crtnRegimeNormal);
    TDetCollectionItem *item = nfe.det.GetItem(0);
    TProd &p = item->prod;
    p.cEAN = p.cEANTrib = QStringLiteral("SEM GTIN");
    p.xProd = QStringLiteral("GASOLINA C COMUM");
    p.NCM = QStringLiteral("27101259");
    p.SetCFOP(QStringLiteral("5656"));
    p.uCom = p.uTrib = QStringLiteral("L");
    p.qCom = p.qTrib = Currency(10);
    p.vUnCom = p.vUnTrib = 5.99;
    p.vProd = Currency::parse(QStringLiteral("59.90"));
    TComb &c = p.comb;
    c.cProdANP = 320102001;
    c.descANP = QStringLiteral("GASOLINA C COMUM");
    c.UFCons = QStringLiteral("PR");
    TImposto &imp = item->imposto;
    imp.ICMS.orig = TOrigemMercadoria::oeNacional;
    imp.ICMS.CST = TCSTIcms::cst61;
    // This ICMS is charged per unit and not on the price: 10 x 1.3721 = 13.721, kept as 13.72. The
    // quantity and the amount are repeated in ICMSTot.
    imp.ICMS.qBCMonoRet = Currency(10);
    imp.ICMS.adRemICMSRet = Currency::parse(QStringLiteral("1.3721"));
    imp.ICMS.vICMSMonoRet = Currency::parse(QStringLiteral("13.72"));
    PisCofins(imp, Currency::parse(QStringLiteral("59.90")));
    TIBSCBS &ibs = imp.IBSCBS;
    ibs.CST = TCSTIBSCBS::cst620;
    ibs.cClassTrib = QStringLiteral("620001");
    // Also charged per unit: 10 x 0.1 = 1 of IBS and 10 x 0.9 = 9 of CBS. Both amounts come back
    // in gMono of the totals, so the two places change together.
    ibs.gIBSCBSMono.gMonoRet.qBCMonoRet = 10;
    ibs.gIBSCBSMono.gMonoRet.adRemIBSRet = 0.1;
    ibs.gIBSCBSMono.gMonoRet.vIBSMonoRet = 1;
    ibs.gIBSCBSMono.gMonoRet.adRemCBSRet = 0.9;
    ibs.gIBSCBSMono.gMonoRet.vCBSMonoRet = 9;
    TICMSTot &t = nfe.total.ICMSTot;
    t.vProd = Currency::parse(QStringLiteral("59.90"));
    t.vNF = Currency::parse(QStringLiteral("59.90"));
    t.qBCMonoRet = Currency(10);
    t.vICMSMonoRet = Currency::parse(QStringLiteral("13.72"));
    nfe.total.IBSCBSTot.gMono.vIBSMonoRet = 1;
    nfe.total.IBSCBSTot.gMono.vCBSMonoRet = 9;
    nfe.pag.GetItem(0)->vPag = Currency::parse(QStringLiteral("59.90"));
    ResponsavelTecnico(nfe);
}

// The reform's IBS and CBS with a government buyer, reference and advance payment.
void NotaIBSCBS(TNFe &nfe)
{
    NotaRegimeNormal(nfe);
    nfe.ide.gCompraGov.tpEnteGov = TtpEnteGov::tcgEstados;
    nfe.ide.gCompraGov.pRedutor = 5;
    nfe.ide.gCompraGov.tpOperGov = TtpOperGov::togFornecimento;
    nfe.ide.gPagAntecipado.New()->refNFe = QStringLiteral("41240111222333000181550010000025801876543219");
    TDetCollectionItem *item = nfe.det.GetItem(0);
    TIBSCBS &ibs = item->imposto.IBSCBS;
    ibs.CST = TCSTIBSCBS::cst000;
    ibs.cClassTrib = QStringLiteral("000001");
    TgIBSCBS &g = ibs.gIBSCBS;
    g.vBC = 25;
    g.gIBSUF.pIBSUF = 0.1;
    g.gIBSUF.gDif.pDif = 10;
    g.gIBSUF.gDif.vDif = 0.01;
    g.gIBSUF.vIBSUF = 0.02;
    g.gIBSMun.pIBSMun = 0.05;
    g.gIBSMun.vIBSMun = 0.01;
    // The sum of the rounded state and city parts, 0.02 + 0.01. The city part is 25 x 0.05% =
    // 0.0125, kept as 0.01.
    g.vIBS = 0.03;
    g.gCBS.pCBS = 0.9;
    g.gCBS.gRed.pRedAliq = 5;
    // The reduction cuts the rate, not the base: 0.9 less 5% is 0.855, and 25 x 0.855% = 0.21375,
    // kept as 0.21.
    g.gCBS.gRed.pAliqEfet = 0.855;
    g.gCBS.vCBS = 0.21;
    // This group uses the full rates, without the deferral and the reduction above: 25 x 0.1% =
    // 0.025 becomes 0.03, and 25 x 0.9% = 0.225 becomes 0.23. That is why they differ from the
    // 0.02 and 0.21 of the regular groups.
    g.gTribCompraGov.pAliqIBSUF = 0.1;
    g.gTribCompraGov.vTribIBSUF = 0.03;
    g.gTribCompraGov.pAliqIBSMun = 0.05;
    g.gTribCompraGov.vTribIBSMun = 0.01;
    g.gTribCompraGov.pAliqCBS = 0.9;
    g.gTribCompraGov.vTribCBS = 0.23;
    ibs.gCredPresOper.vBCCredPres = 25;
    ibs.gCredPresOper.cCredPres = TcCredPres::cp01;
    ibs.gCredPresOper.gCBSCredPres.pCredPres = 1;
    ibs.gCredPresOper.gCBSCredPres.vCredPres = 0.25;
    item->DFeReferenciado.chaveAcesso = QStringLiteral("41240111222333000181550010000025801876543219");
    item->DFeReferenciado.nItem = 1;
    TIBSCBSTot &t = nfe.total.IBSCBSTot;
    t.vBCIBSCBS = 25;
    t.gIBS.gIBSUF.vDif = 0.01;
    t.gIBS.gIBSUF.vIBSUF = 0.02;
    t.gIBS.gIBSMun.vIBSMun = 0.01;
    t.gIBS.vIBS = 0.03;
    t.gCBS.vCBS = 0.21;
    t.gCBS.vCredPres = 0.25;
    // IBS and CBS are added to the vNF inherited from NotaRegimeNormal: 29.30 + 0.03 + 0.21 =
    // 29.54. The presumed credit is not part of it.
    nfe.total.vNFTot = 29.54;
}

// NFC-e of a Simples Nacional shop: no buyer, cash and card, change given back.
void NFCeVariosPagamentosComTroco(TNFe &nfe)
{
    PreencherNotaMinima(nfe, 65);
    Emitente(nfe, TCRTNFe::crtnSimplesNacional);
    nfe.ide.tpAmb = TZIDeTipoAmbiente::taHomologacao;
    TImposto &imp = nfe.det.GetItem(0)->imposto;
    imp.ICMS.orig = TOrigemMercadoria::oeNacional;
    imp.ICMS.CSOSN = TCSOSNIcms::csosn102;
    imp.PIS.CST = TCSTPis::pis49;
    imp.COFINS.CST = TCSTCofins::cof49;
    // The payments of 50, 10 and 5 make 65, and the change of 40 brings that down to 25. Their
    // order matters: the case looks for the card group in detPag[2], so the credit card has to
    // stay second.
    nfe.pag.Clear();
    TpagCollectionItem *dinheiro = nfe.pag.New();
    dinheiro->tPag = TFormaPagamento::pagDinheiro;
    dinheiro->vPag = Currency(50);
    TpagCollectionItem *cartao = nfe.pag.New();
    cartao->tPag = TFormaPagamento::pagCartaoCredito;
    cartao->vPag = Currency(10);
    cartao->tpIntegra = TtpIntegra::tiPagNaoIntegrado;
    cartao->CNPJ = QStringLiteral("11222333000181");
    cartao->tBand = TBandeiraCartao::bandVisa;
    cartao->cAut = QStringLiteral("AUT123456");
    TpagCollectionItem *pix = nfe.pag.New();
    pix->tPag = TFormaPagamento::pagPIXDinamico;
    pix->vPag = Currency(5);
    pix->tpIntegra = TtpIntegra::tiPagIntegrado;
    nfe.pag.vTroco = Currency(40);
    nfe.infIntermed.CNPJ = QStringLiteral("11444777000161");
    nfe.infIntermed.idCadIntTran = QStringLiteral("LOJA-VIRTUAL");
    nfe.ide.indIntermed = TindIntermed::iiOperacaoComIntermediador;
    nfe.infNFeSupl.qrCode = QStringLiteral("https://www.fazenda.pr.gov.br/nfce/qrcode?p=") + QString(44, QLatin1Char('4')) +
                            QStringLiteral("|2|2|1|0123456789ABCDEF0123456789ABCDEF01234567");
    nfe.infNFeSupl.urlChave = QStringLiteral("http://www.fazenda.pr.gov.br/nfce/consulta");
    ResponsavelTecnico(nfe);
}

// Pairs a function that fills an empty note with the paths its XML must contain. Each path has to
// match exactly one node, so repeated elements are asked for by position: dup[3] shows that there
// are at least three instalments, but would not notice a fourth.
struct CasoNota {
    const char *nome;
    std::function<void(TNFe &)> preencher;
    // Groups the note must carry, as XPath under the document.
    std::vector<const char *> grupos;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// CasoNota. Without it a failing case would be shown as a dump of bytes.
void PrintTo(const CasoNota &c, std::ostream *os) { *os << c.nome; }

class NotaCompleta : public ::testing::TestWithParam<CasoNota>
{
protected:
    void SetUp() override
    {
        // An empty document probes the validator, and a null answer is taken as missing schemas.
        // The test itself accepts any answer that isEmpty, and a null QString is empty too, so
        // without this check every note would pass on a machine that lacks the schemas. A fatal
        // failure in SetUp also keeps the test body from running.
        if (ValidarSchemaNFe(QByteArray()).isNull())
            GTEST_FAIL() << "schemas ausentes";
        ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    }
};

} // namespace

// Takes one note through its whole life: written, signed, validated, completed with signature and
// protocol, written again and validated as the wrapper. The checks are EXPECT, so a schema error
// in the first half does not hide the results of the second.
TEST_P(NotaCompleta, AssinadaValidaNoSchemaEComProtocoloNoDoDocumentoProcessado)
{
    TNFe nfe;
    GetParam().preencher(nfe);
    QStringList alertas;
    const QByteArray xml = Gerar(nfe, alertas);
    EXPECT_TRUE(alertas.isEmpty()) << alertas.join('\n').toStdString();

    auto ssl = Assinador();
    // The signature holds a digest of infNFe. From here on no field written inside that element
    // may change in the model, or the second writing would no longer match what was signed.
    const QByteArray assinado = ssl->Assinar(xml, QStringLiteral("NFe"), QStringLiteral("infNFe"));
    const QString erros = ValidarSchemaNFe(assinado);
    EXPECT_TRUE(erros.isEmpty()) << erros.toStdString() << "\n" << assinado.toStdString();

    ConsultaXml nota(assinado);
    for (const char *g : GetParam().grupos)
        EXPECT_EQ(nota.Conta(QLatin1String(g)), 1) << g;

    // Authorised: the signature read back into the model, the protocol filled,
    // and the note written again as the processed document.
    nfe.Signature.DigestValue = nota.Texto(QStringLiteral("//ds:DigestValue"));
    nfe.Signature.SignatureValue = nota.Texto(QStringLiteral("//ds:SignatureValue"));
    nfe.Signature.X509Certificate = nota.Texto(QStringLiteral("//ds:X509Certificate"));
    TProcNFe &prot = nfe.protNFe;
    prot.tpAmb = nfe.ide.tpAmb;
    prot.verAplic = QStringLiteral("PR-v4_7_30");
    // The Id is the text NFe followed by the access key, and the protocol carries the key alone,
    // so the first three characters are dropped.
    prot.chNFe = nfe.infNFe.Id.mid(3);
    prot.dhRecbto = QDateTime(QDate(2024, 1, 15), QTime(10, 21, 5));
    prot.nProt = QStringLiteral("141240000012345");
    prot.digVal = nfe.Signature.DigestValue;
    prot.cStat = 100;
    prot.xMotivo = QStringLiteral("Autorizado o uso da NF-e");
    QStringList alertasProc;
    const QByteArray processado = Gerar(nfe, alertasProc);
    EXPECT_TRUE(alertasProc.isEmpty()) << alertasProc.join('\n').toStdString();
    const QString errosProc = ValidarSchema(processado, QStringLiteral("procNFe_v4.00.xsd"));
    EXPECT_TRUE(errosProc.isEmpty()) << errosProc.toStdString() << "\n" << processado.toStdString();
    // The note inside the wrapper is the very one that was signed.
    QString msg;
    // The schema cannot show this: a changed value inside infNFe may still be valid there, while
    // its digest no longer agrees with the signature.
    EXPECT_TRUE(ssl->ValidarAssinatura(processado, msg, QStringLiteral("infNFe"))) << msg.toStdString();
}

// A new kind of note needs its filling function and an entry here. The last argument turns nome
// into part of the test name, so it has to be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Notas, NotaCompleta,
    ::testing::Values(
        CasoNota{"RegimeNormalComIPISTTransporteEParcelas", NotaRegimeNormal,
                 {"//n:ICMS/n:ICMS10", "//n:IPI/n:IPITrib", "//n:PIS/n:PISAliq", "//n:COFINS/n:COFINSAliq",
                  "//n:transp/n:transporta", "//n:transp/n:veicTransp", "//n:transp/n:vol[2]/n:lacres",
                  "//n:cobr/n:fat", "//n:cobr/n:dup[3]", "//n:pag/n:detPag", "//n:infAdic/n:obsCont", "//n:compra",
                  "//n:infRespTec/n:hashCSRT"}},
        CasoNota{"SimplesNacionalExportacao", NotaSimplesExportacao,
                 {"//n:ICMS/n:ICMSSN102", "//n:PIS/n:PISNT", "//n:dest/n:idEstrangeiro", "//n:exporta/n:xLocDespacho", "//n:infRespTec"}},
        CasoNota{"Importacao", NotaImportacao, {"//n:prod/n:DI/n:adi", "//n:ICMS/n:ICMS00", "//n:imposto/n:II", "//n:pag/n:detPag"}},
        CasoNota{"Combustivel", NotaCombustivel,
                 {"//n:prod/n:comb", "//n:ICMS/n:ICMS61", "//n:ICMSTot/n:vICMSMonoRet", "//n:IBSCBS/n:gIBSCBSMono/n:gMonoRet",
                  "//n:IBSCBSTot/n:gMono"}},
        CasoNota{"IBSCBSCompraGovernamental", NotaIBSCBS,
                 {"//n:ide/n:gCompraGov", "//n:ide/n:gPagAntecipado", "//n:gIBSCBS/n:gTribCompraGov",
                  "//n:gIBSCBS/n:gCBS/n:gRed", "//n:IBSCBS/n:gCredPresOper", "//n:det/n:DFeReferenciado",
                  "//n:IBSCBSTot/n:gIBS", "//n:IBSCBSTot/n:gCBS", "//n:total/n:vNFTot"}},
        CasoNota{"NFCeVariosPagamentosComTroco", NFCeVariosPagamentosComTroco,
                 {"//n:ICMS/n:ICMSSN102", "//n:PIS/n:PISOutr", "//n:pag/n:detPag[3]", "//n:pag/n:detPag[2]/n:card", "//n:pag/n:vTroco", "//n:infIntermed",
                  "//n:infNFeSupl"}}),
    [](const ::testing::TestParamInfo<CasoNota> &i) { return std::string(i.param.nome); });
