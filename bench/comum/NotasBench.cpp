/*
 * Fills in a whole fiscal note in memory from constants, with no clock, file or network, so equal
 * arguments give equal notes from run to run. The header fields come first; a loop then adds the
 * items while summing prices and discounts, and the totals and the payment are set from those
 * sums. The caller owns the note returned.
 */
#include "NotasBench.h"

std::unique_ptr<TNFe> NotaParaImprimir(int modelo, int itens)
{
    // A model other than 65 takes the NF-e branches, while ide.mod still gets the number passed.
    const bool nfce = modelo == 65;
    auto n = std::make_unique<TNFe>();
    // The Id repeats the state code, year and month of issue, issuer's CNPJ, model, series and
    // number set below: for 65, series 1 and number 1234 stand in it as 001 and 000001234. Change
    // them together, along with the key inside the QR code.
    n->infNFe.Id = nfce ? QStringLiteral("NFe35261212345678000195650010000012341123456788")
                        : QStringLiteral("NFe35261212345678000195550010000043211123456786");
    n->infNFe.versao = 4;
    n->ide.cUF = 35;
    n->ide.mod = modelo;
    n->ide.serie = 1;
    n->ide.nNF = nfce ? 1234 : 4321;
    n->ide.dhEmi = QDateTime(QDate(2026, 12, 12), QTime(10, 30, 15));
    n->emit.CNPJCPF = QStringLiteral("12345678000195");
    n->emit.xNome = QStringLiteral("MERCADINHO BOA VISTA LTDA");
    n->emit.IE = QStringLiteral("123456789012");
    n->emit.enderEmit.xLgr = QStringLiteral("RUA DAS FLORES");
    n->emit.enderEmit.nro = QStringLiteral("100");
    n->emit.enderEmit.xMun = QStringLiteral("SAO PAULO");
    n->emit.enderEmit.UF = QStringLiteral("SP");
    n->emit.enderEmit.CEP = 1310100;
    if (!nfce) {
        n->ide.natOp = QStringLiteral("VENDA DE MERCADORIA");
        n->ide.dhSaiEnt = n->ide.dhEmi;
        n->emit.enderEmit.xBairro = QStringLiteral("CENTRO");
        n->dest.CNPJCPF = QStringLiteral("98765432000110");
        n->dest.xNome = QStringLiteral("COMERCIAL DESTINO LTDA");
        n->dest.enderDest.xLgr = QStringLiteral("AVENIDA CENTRAL");
        n->dest.enderDest.nro = QStringLiteral("200");
        n->dest.enderDest.xMun = QStringLiteral("CAMPINAS");
        n->dest.enderDest.UF = QStringLiteral("SP");
    }
    Currency total, desconto;
    for (int i = 0; i < itens; ++i) {
        TDetCollectionItem *d = n->det.New();
        d->prod.nItem = i + 1;
        d->prod.cProd = QString::number(1000 + i);
        d->prod.uCom = QStringLiteral("UN");
        d->prod.qCom = Currency(2);
        d->prod.vUnCom = 12.5;
        d->prod.vProd = Currency(25);
        if (nfce) {
            d->prod.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1").arg(i + 1);
            // Items 1, 4, 7 and so on get a discount of 1. With 5 items the sums are 125 and 2, so
            // vNF is 123, which is also the payment of 125 less the change of 2.
            if (i % 3 == 0) {
                d->prod.vDesc = Currency(1);
                desconto += d->prod.vDesc;
            }
        } else {
            d->prod.cEAN = QStringLiteral("SEM GTIN");
            d->prod.xProd = QStringLiteral("PRODUTO DE TESTE NUMERO %1 COM DESCRICAO MEDIA").arg(i + 1);
            d->prod.NCM = QStringLiteral("84713012");
            d->prod.CFOP = QStringLiteral("5102");
        }
        total += d->prod.vProd;
    }
    n->total.ICMSTot.vProd = total;
    n->total.ICMSTot.vDesc = desconto;
    n->total.ICMSTot.vNF = total - desconto;
    if (nfce) {
        n->total.ICMSTot.vTotTrib = Currency(30);
        TpagCollectionItem *p = n->pag.New();
        p->vPag = total;
        n->pag.vTroco = desconto;
        n->infNFeSupl.qrCode = QStringLiteral(
            "https://www.nfce.fazenda.sp.gov.br/qrcode?p=35261212345678000195650010000012341123456788|2|1|1|"
            "3F1A9C0B22D4E5F60718293A4B5C6D7E8F901234");
        n->infNFeSupl.urlChave = QStringLiteral("https://www.nfce.fazenda.sp.gov.br/consulta");
    } else {
        // Three instalments of 100 whatever `itens` is; the note's total is 25 an item, so the two
        // agree at 12 items.
        for (int i = 0; i < 3; ++i) {
            auto *dp = n->cobr.dup.New();
            dp->nDup = QString::number(i + 1);
            dp->dVenc = QDateTime(QDate(2027, 1 + i, 10), QTime());
            dp->vDup = Currency(100);
        }
        n->infAdic.infCpl = QStringLiteral("Documento emitido por ME ou EPP optante pelo Simples Nacional.");
    }
    n->protNFe.nProt = QStringLiteral("135260000012345");
    n->protNFe.cStat = 100;
    n->protNFe.dhRecbto = n->ide.dhEmi;
    return n;
}
