/*
 * Fills a note with fixed data, straight into the caller's object, so that tests start from the
 * same known values and change only what they examine. The figures agree by hand: the item, the
 * totals and the payment are all 25.00, and nothing here computes one from another. A test that
 * changes the item's value must therefore change the totals and the payment too.
 */
#include "NotaMinima.h"

#include <QTimeZone>

void PreencherNotaMinima(TNFe &nfe, int modelo)
{
    nfe.infNFe.versao = 4.00;
    TIde &ide = nfe.ide;
    ide.cUF = 41;
    ide.cNF = 87654321;
    ide.natOp = QStringLiteral("VENDA");
    ide.mod = modelo;
    ide.serie = 1;
    ide.nNF = 2580;
    // Issued at 10:20:30 in Curitiba (the issuer's state), whatever the machine's zone.
    ide.dhEmi = QDateTime(QDate(2024, 1, 15), QTime(10, 20, 30), QTimeZone("America/Sao_Paulo"));
    ide.tpNF = TTipoNFe::tnSaida;
    ide.idDest = TIdDest::iddInterna;
    ide.cMunFG = 4106902;
    ide.tpImp = modelo == 65 ? TZIDeTipoImpressao::tiNFCe : TZIDeTipoImpressao::tiRetrato;
    ide.tpEmis = TZIDeTipoEmissao::teNormal;
    // Production is the starting value; a caller that needs homologation sets it after this
    // function returns.
    ide.tpAmb = TZIDeTipoAmbiente::taProducao;
    ide.finNFe = TpcnFinalidadeNFe::fnNormal;
    ide.indFinal = TIndFinal::ifiConsumidorFinal;
    ide.indPres = TIndPres::iprPresencial;
    ide.procEmi = TZIDeProcessoEmissao::peAplicativoContribuinte;
    ide.verProc = QStringLiteral("Trovex 1.0");

    TEmit &emit = nfe.emit;
    // Given with its punctuation, like the CPF and the CFOP further down, so it differs from the
    // digits-only form.
    emit.CNPJCPF = QStringLiteral("11.222.333/0001-81");
    emit.xNome = QStringLiteral("LOJA DE TESTE LTDA");
    emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    emit.enderEmit.nro = QStringLiteral("100");
    emit.enderEmit.xBairro = QStringLiteral("CENTRO");
    emit.enderEmit.cMun = 4106902;
    emit.enderEmit.xMun = QStringLiteral("CURITIBA");
    emit.enderEmit.UF = QStringLiteral("PR");
    emit.enderEmit.CEP = 80010000;
    emit.IE = QStringLiteral("9012345678");
    emit.CRT = TCRTNFe::crtnSimplesNacional;

    // A note of model 65 is left without a recipient.
    if (modelo == 55) {
        TDest &dest = nfe.dest;
        dest.CNPJCPF = QStringLiteral("529.982.247-25");
        dest.xNome = QStringLiteral("CLIENTE DE TESTE");
        dest.enderDest.xLgr = QStringLiteral("AV BRASIL");
        dest.enderDest.nro = QStringLiteral("5");
        dest.enderDest.xBairro = QStringLiteral("BATEL");
        dest.enderDest.cMun = 4106902;
        dest.enderDest.xMun = QStringLiteral("CURITIBA");
        dest.enderDest.UF = QStringLiteral("PR");
        dest.enderDest.CEP = 80420000;
        dest.indIEDest = TindIEDest::inNaoContribuinte;
    }

    // Adds an item without looking at those already there, so filling the same note twice leaves
    // it with two.
    TDetCollectionItem *item = nfe.det.New();
    TProd &prod = item->prod;
    prod.nItem = 1;
    prod.cProd = QStringLiteral("001");
    prod.cEAN = QStringLiteral("7891000315507");
    prod.xProd = QStringLiteral("CAFE TORRADO 500G");
    prod.NCM = QStringLiteral("09012100");
    prod.SetCFOP(QStringLiteral("5.102"));
    prod.uCom = QStringLiteral("UN");
    prod.qCom = Currency(2);
    prod.vUnCom = 12.5;
    // 2 units at 12.50 make 25.00, the value repeated in vProd and vNF of the totals.
    prod.vProd = Currency(25);
    prod.cEANTrib = QStringLiteral("7891000315507");
    prod.uTrib = QStringLiteral("UN");
    prod.qTrib = Currency(2);
    prod.vUnTrib = 12.5;
    prod.indTot = TIndTot::itSomaTotal;
    item->imposto.ICMS.orig = TOrigemMercadoria::oeNacional;
    item->imposto.ICMS.CSOSN = TCSOSNIcms::csosn102;
    item->imposto.PIS.CST = TCSTPis::pis49;
    item->imposto.COFINS.CST = TCSTCofins::cof49;

    nfe.total.ICMSTot.vProd = Currency(25);
    nfe.total.ICMSTot.vNF = Currency(25);
    nfe.transp.modFrete = TpcnModalidadeFrete::mfSemFrete;
    // Payments already in the note are kept, and the cash payment goes in only when there are
    // none. Kept payments are not adjusted to the 25.00 total.
    if (nfe.pag.Count() == 0) {
        TpagCollectionItem *pag = nfe.pag.New();
        pag->tPag = TFormaPagamento::pagDinheiro;
        pag->vPag = Currency(25);
    }
}
