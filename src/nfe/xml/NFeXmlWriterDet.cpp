// The items: det, prod with its NVE codes, and the tax dispatch of imposto.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
// Builds the item part of the note's XML: one det node per entry of m_nfe->det, holding product
// data, taxes and closing fields in layout order. GerarDet drives the loop and hands the list
// position to GerarProd and GerarImposto, which look the item up again and return a finished node.
// Repeating groups such as NVE go through a list that a generator fills and Anexar then attaches.
// Codes that fail a check and excess counts raise alerts, but the nodes are still written.
// GerarProd also stores some defaults in the note itself, so code running later sees the changed
// fields.
#define S QStringLiteral

namespace {
const QString kSemGTIN = S("SEM GTIN");
const QString kHomologacaoProd = S("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
} // namespace

// Appends one det node per item to lista, in collection order, and leaves earlier entries of lista
// alone. With no items it adds nothing.
void TNFeXmlWriter::GerarDet(Elementos &lista)
{
    const TDetCollection &det = m_nfe->det;
    for (int i = 0; i < det.Count(); ++i) {
        const TDetCollectionItem *item = det.GetItem(i);
        Elemento no = CriarElemento(S("det"));
        // The stored number, not the position in the list.
        no->DefinirAtributo(S("nItem"), QString::number(item->prod.nItem));
        // The generators take the list position i, not the nItem written above. The two differ
        // when the stored numbers do not start at 1 or have gaps.
        Anexar(no.get(), GerarProd(i));
        Anexar(no.get(), GerarImposto(i));
        // The returned-tax group depends on the percentage alone: a pDevol of zero leaves it out.
        if (item->pDevol > Currency(0))
            Anexar(no.get(), GerarImpostoDevol(i));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("V01"), S("infAdProd"), 1, 500, 0, item->infAdProd,
                                     S("Informações adicionais do Produto")));
        Anexar(no.get(), GerarObsItem(i));
        Anexar(no.get(), AdicionarNo(TV::tvDecimal2, S("V01"), S("vItem"), 1, 15, 0, V(item->vItem),
                                     S("Valor total do Item")));
        Anexar(no.get(), GerarDFeReferenciado(item->DFeReferenciado));
        // Ownership of the finished node passes to lista here, so everything must be attached to
        // it before this line.
        lista.push_back(std::move(no));
    }
    // The count is checked once, after the loop, so items beyond the limit of 990 are still in
    // lista.
    AlertarMaximo(det.Count(), 990, S("H02"), S("nItem"), S("Numero do item"));
}

// Builds the prod node for the item at this position. The order of the calls is the order of the
// tags in the XML, so a new field has to go in at its layout position and not at the end. The note
// is taken as non-const because the GTIN and description defaults are written back into it.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarProd(int indice)
{
    TNFe &nfe = *m_nfe;
    TProd &prod = nfe.det.GetItem(indice)->prod;
    Elemento elem = CriarElemento(S("prod"));
    TZIDeXmlNode *no = elem.get();

    // From layout 4.00 a product without GTIN issued after 01/12/2018 says so.
    const auto semGTIN = [&](QString &campo) {
        // The date test is strict: a note issued on the cut-off day itself keeps its empty field,
        // and so does one whose dhEmi is invalid, since an invalid QDate compares lower than a
        // valid one.
        if (Versao() >= 4.00 && campo.trimmed().isEmpty() && nfe.ide.dhEmi.date() > QDate(2018, 12, 1))
            campo = kSemGTIN;
    };
    // Raises an alert with the validator's own message. Empty fields and the SEM GTIN text are
    // skipped because neither is a code that could be checked.
    const auto conferirGTIN = [&](const QString &valor, const QString &id, const QString &tag, const QString &dsc) {
        if (valor != kSemGTIN && !valor.isEmpty()) {
            const QString erro = NFeApoio::ValidarGTIN(valor);
            if (!erro.isEmpty())
                AdicionarAlerta(id, tag, dsc, erro);
        }
    };

    Anexar(no, AdicionarNo(TV::tvTexto, S("I02"), S("cProd"), 1, 60, 1, prod.cProd, S("Código do produto ou serviço")));
    // The default must be filled in before the node is built, otherwise cEAN would go out empty.
    // The check comes after and only adds an alert; the node stays attached.
    semGTIN(prod.cEAN);
    Anexar(no, AdicionarNo(TV::tvTexto, S("I03"), S("cEAN"), 0, 14, 1, prod.cEAN, S("Código de Barra do Item")));
    conferirGTIN(prod.cEAN, S("I03"), S("cEAN"), S("Código de Barra do Item"));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I03a"), S("cBarra"), 3, 30, 0, prod.cBarra,
                           S("Código de Barras próprio ou de terceiros")));
    // This replaces the description in the note too, not just in the XML. It needs all three
    // conditions, and it looks at the stored nItem: an item in first position but numbered 2 keeps
    // its own text.
    if (prod.nItem == 1 && nfe.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao && nfe.ide.mod == 65)
        prod.xProd = kHomologacaoProd;
    Anexar(no, AdicionarNo(TV::tvTexto, S("I04"), S("xProd"), 1, 120, 1, prod.xProd,
                           S("Descrição do Produto ou Serviço")));
    // NCM is mandatory (occurrence 1) from layout 2.00 and optional (occurrence 0) before it.
    Anexar(no, AdicionarNo(TV::tvTexto, S("I05"), S("NCM"), 2, 8, Versao() >= 2.00 ? 1 : 0, prod.NCM, S("Código NCM")));
    // One list serves the repeating groups below in turn. The code relies on each Anexar having
    // taken over the nodes before the next generator adds its own.
    Elementos lista;
    GerarNVE(indice, lista);
    Anexar(no, lista);

    const QString cest = NFeApoio::SomenteNumeros(prod.CEST);
    if (Versao() >= 4.00) {
        // From 4.00 the scale indicator and the manufacturer's CNPJ hang on CEST: without it
        // neither is written, even if filled in. CEST can be marked mandatory here because the
        // test has already shown it is not empty.
        if (!cest.isEmpty()) {
            Anexar(no, AdicionarNo(TV::tvTexto, S("I05c"), S("CEST"), 7, 7, 1, cest,
                                   S("Código Identificador da Substitução Tributária")));
            Anexar(no, AdicionarNo(TV::tvTexto, S("I05d"), S("indEscala"), 1, 1, 0, IndEscalaToStr(prod.indEscala),
                                   S("Indicador de Escala de Produção")));
            Anexar(no, AdicionarNo(TV::tvTexto, S("I05e"), S("CNPJFab"), 14, 14, 0, prod.CNPJFab,
                                   S("CNPJ do Fabricante da Mercadoria")));
        }
        Anexar(no, AdicionarNo(TV::tvTexto, S("I05f"), S("cBenef"), 8, 10, 0, prod.cBenef,
                               S("Código de Benefício Fiscal na UF aplicado ao item")));
        GerarGCred(indice, lista);
        Anexar(no, lista);
    } else {
        // Older layouts carry CEST alone, as an optional field under another field id.
        Anexar(no, AdicionarNo(TV::tvTexto, S("I05w"), S("CEST"), 7, 7, 0, cest,
                               S("Código Identificador da Substitução Tributária")));
    }
    Anexar(no, AdicionarNo(TV::tvTexto, S("I06"), S("tpCredPresIBSZFM"), 1, 1, 0,
                           TpCredPresIBSZFMToStr(prod.tpCredPresIBSZFM),
                           S("Classificação de acordo com o art. 450, § 1º, da LC 214/25 para o cálculo do "
                             "crédito presumido na ZFM")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I06"), S("EXTIPI"), 2, 3, 0, prod.EXTIPI, S("EX_TIPI")));
    Anexar(no, AdicionarNo(TV::tvDigitos, S("I08"), S("CFOP"), 4, 4, 1, NFeApoio::SomenteNumeros(prod.CFOP), S("CFOP")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I09"), S("uCom"), 1, 6, 1, prod.uCom, S("Unidade Comercial")));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("I10"), S("qCom"), 0, 15, 1, V(prod.qCom), S("Quantidade Comercial")));
    // The member m_tipoValor10ou4 sets the decimal format of the unit price. vUnTrib below uses
    // the same member, so both prices follow one setting.
    Anexar(no, AdicionarNo(m_tipoValor10ou4, S("I10a"), S("vUnCom"), 0, 21, 1, V(prod.vUnCom),
                           S("Valor Unitário de Comercialização")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("I11"), S("vProd"), 0, 15, 1, V(prod.vProd),
                           S("Valor Total Bruto dos Produtos ou Serviços")));
    // The taxable-unit code gets its default independently of cEAN: one may hold a real code while
    // the other becomes SEM GTIN.
    semGTIN(prod.cEANTrib);
    Anexar(no, AdicionarNo(TV::tvTexto, S("I12"), S("cEANTrib"), 0, 14, 1, prod.cEANTrib,
                           S("Código de Barra do Item Tributação")));
    conferirGTIN(prod.cEANTrib, S("I12"), S("cEANTrib"), S("Código de Barra do Item Tributação"));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I12a"), S("cBarraTrib"), 3, 30, 0, prod.cBarraTrib,
                           S("Código de Barras próprio ou de terceiros (Tributação)")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I13"), S("uTrib"), 1, 6, 1, prod.uTrib, S("Unidade Tributável")));
    Anexar(no, AdicionarNo(TV::tvDecimal4, S("I14"), S("qTrib"), 0, 15, 1, V(prod.qTrib), S("Quantidade Tributável")));
    Anexar(no, AdicionarNo(m_tipoValor10ou4, S("I14a"), S("vUnTrib"), 0, 21, 1, V(prod.vUnTrib),
                           S("Valor unitário de Tributação")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("I15"), S("vFrete"), 0, 15, 0, V(prod.vFrete), S("Valor Total do Frete")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("I16"), S("vSeg"), 0, 15, 0, V(prod.vSeg), S("Valor Total do Seguro")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("I17"), S("vDesc"), 0, 15, 0, V(prod.vDesc), S("Valor do desconto")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("I17a"), S("vOutro"), 0, 15, 0, V(prod.vOutro),
                           S("Outras Despesas Acessórias")));
    if (Versao() >= 2.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("I17b"), S("indTot"), 1, 1, 1, IndTotToStr(prod.indTot),
                               S("Indicador de soma no total da NFe")));
    // Only a yes is written; for other values the tag is left out instead of being sent as a no.
    if (Versao() >= 4.00 && prod.indBemMovelUsado == TIndicadorEx::tieSim)
        Anexar(no, AdicionarNo(TV::tvTexto, S("I17c"), S("indBemMovelUsado"), 1, 1, 1,
                               IndicadorExParaTexto(prod.indBemMovelUsado),
                               S("Indicador de fornecimento de bem móvel usado")));
    GerarDI(indice, lista);
    Anexar(no, lista);
    GerarDetExport(indice, lista);
    Anexar(no, lista);
    Anexar(no, AdicionarNo(TV::tvTexto, S("I30"), S("xPed"), 1, 15, 0, prod.xPed, S("Pedido")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I31"), S("nItemPed"), 1, 6, 0, NFeApoio::SomenteNumeros(prod.nItemPed),
                           S("Item do Pedido de Compra da DI – adição")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("I70"), S("nFCI"), 36, 36, 0, prod.nFCI, S("Número de Controle da FCI")));
    // Batch tracking is generated only from layout 4.00; in older layouts the item's data for it
    // is ignored.
    if (Versao() >= 4.00) {
        GerarRastro(indice, lista);
        Anexar(no, lista);
    }
    Anexar(no, GerarVeicProd(indice));
    GerarMed(indice, lista);
    Anexar(no, lista);
    GerarArma(indice, lista);
    Anexar(no, lista);
    Anexar(no, GerarComb(indice));
    Anexar(no, AdicionarNo(TV::tvTexto, S("L109"), S("nRECOPI"), 20, 20, 0, prod.nRECOPI, S("Número do RECOPI")));
    // A blank number is simply an absent field and raises no alert. A filled one that fails
    // validation is reported but stays in the XML.
    if (!prod.nRECOPI.trimmed().isEmpty() && !NFeApoio::ValidarNumeroRECOPI(prod.nRECOPI))
        AdicionarAlerta(S("L109"), S("nRECOPI"), S("Número do RECOPI"), ERR_MSG_INVALIDO);
    return elem;
}

// Adds the item's NVE codes to lista as separate nodes and leaves attaching them to GerarProd,
// which places them right after NCM.
void TNFeXmlWriter::GerarNVE(int indice, Elementos &lista)
{
    const TNVECollection &nves = m_nfe->det.GetItem(indice)->prod.NVE;
    const QString dsc = S("Nomenclatura de Valor Aduaneiro e Estatística");
    for (int i = 0; i < nves.Count(); ++i) {
        const QString nve = nves.GetItem(i)->NVE;
        // AdicionarNo can return no node, and this test keeps such null entries out of the list.
        if (Elemento no = AdicionarNo(TV::tvTexto, S("I05a"), S("NVE"), 6, 6, 0, nve, dsc))
            lista.push_back(std::move(no));
        // The validity check stands outside the test above, so it runs for a code that produced no
        // node as well.
        if (!NFeApoio::ValidarNVE(nve))
            AdicionarAlerta(S("I05a"), S("NVE"), dsc, ERR_MSG_INVALIDO);
    }
    AlertarMaximo(nves.Count(), 8, S("I05a"), S("NVE"), S("Numero do item"));
}

// Builds the imposto node by choosing which tax generators run. The choice rests on the note's
// purpose, on whether the item is a service, and on the layout version.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarImposto(int indice)
{
    const TNFe &nfe = *m_nfe;
    const TImposto &imp = nfe.det.GetItem(indice)->imposto;
    Elemento elem = CriarElemento(S("imposto"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("M02"), S("vTotTrib"), 1, 15, 0, V(imp.vTotTrib),
                           S("Valor Aproximado Total de Tributos")));

    // Credit and debit notes carry no classic taxes, except a credit note of return.
    const bool creditoDebito =
        nfe.ide.finNFe == TpcnFinalidadeNFe::fnCredito || nfe.ide.finNFe == TpcnFinalidadeNFe::fnDebito;
    // A note of any other purpose passes on the first half. A credit note passes only when its
    // type is tcRetorno; otherwise the whole block, from ICMS or ISSQN down to ICMSUFDest, is
    // skipped.
    if (!creditoDebito || nfe.ide.tpNFCredito == TtpNFCredito::tcRetorno) {
        // An item is a service if ISSQN has a tax situation or, in layouts above 3.00, just a
        // service list code. In 3.00 itself the code alone is not enough and the item is taxed as
        // goods.
        const bool servico = imp.ISSQN.cSitTrib != TSitTribISSQN::stiVazio ||
                             (Versao() > 3.00 && !imp.ISSQN.cListServ.isEmpty());
        if (servico) {
            // A service can carry IPI from layout 3.00 on, placed before ISSQN; ICMS and II belong
            // only to the goods branch.
            if (Versao() >= 3.00)
                Anexar(no, GerarIPI(indice));
            Anexar(no, GerarISSQN(indice));
        } else {
            Anexar(no, GerarICMS(indice));
            Anexar(no, GerarIPI(indice));
            Anexar(no, GerarII(indice));
        }
        Anexar(no, GerarPIS(indice));
        Anexar(no, GerarPISST(indice));
        Anexar(no, GerarCOFINS(indice));
        Anexar(no, GerarCOFINSST(indice));
        // The interstate sharing percentage acts as the switch for this group; at zero it is left
        // out whatever its other fields hold.
        if (imp.ICMSUFDest.pICMSInterPart > Currency(0))
            Anexar(no, GerarICMSUFDest(indice));
    }
    // These two stand outside the block above, so credit and debit notes get them too. Both return
    // null when the item lacks their data, and both set the flags that the totals read later, so
    // items must be generated before totals.
    Anexar(no, GerarIS(imp.IS));
    Anexar(no, GerarIBSCBS(imp.IBSCBS));
    return elem;
}

#undef S
