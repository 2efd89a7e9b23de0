// The product's import, export, tracing, vehicle, medicine and weapon groups.
#include "nfe/xml/NFeXmlWriter.h"

#include "dfe/codes/ZIDeChaveAcesso.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
// Builds the per-item XML groups for import declarations, export details, batch tracing, vehicle,
// medicine and weapons. The functions read the item at the zero-based position indice in
// m_nfe->det and do not check that the position exists. Repeating groups are appended to a list
// the caller owns, while the vehicle group is returned as one element, or null when absent.
// GerarDI calls GerarAdi to nest the additions inside their declaration. Bad values and excess
// counts go to the alert calls and do not stop the building, so a caller gets the elements and the
// alerts together.
#define S QStringLiteral

// Appends one DI element per import declaration of the item, in collection order, after whatever
// lista already holds. An item with no declarations adds nothing. Children are appended in the
// order of their ids, and that order has to be kept because the NF-e schema defines these groups
// as sequences.
void TNFeXmlWriter::GerarDI(int indice, Elementos &lista)
{
    const TDICollection &dis = m_nfe->det.GetItem(indice)->prod.DI;
    for (int i = 0; i < dis.Count(); ++i) {
        const TDICollectionItem *di = dis.GetItem(i);
        Elemento elem = CriarElemento(S("DI"));
        // no is a plain pointer into the element that elem owns. It serves to hang children until
        // elem is moved into lista at the end of the pass, and must not be kept beyond that.
        TZIDeXmlNode *no = elem.get();
        Anexar(no, AdicionarNo(TV::tvTexto, S("I19"), S("nDI"), 1, 15, 1, di->nDI,
                               S("Numero do Documento de Importação DI/DSI/DA")));
        Anexar(no, AdicionarNo(TV::tvData, S("I20"), S("dDI"), 10, 10, 1, V(di->dDI), S("Data de registro da DI/DSI/DA")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("I21"), S("xLocDesemb"), 1, 60, 1, di->xLocDesemb, S("Local de Desembaraço")));
        const QString dscUF = S("Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
        Anexar(no, AdicionarNo(TV::tvTexto, S("I22"), S("UFDesemb"), 2, 2, 1, di->UFDesemb, dscUF));
        // The size limits only ask for two characters, so the state code needs this separate check
        // of its content. The element has already been attached by then, and an invalid code adds
        // an alert without removing it.
        if (!NFeApoio::ValidarSiglaUF(di->UFDesemb))
            AdicionarAlerta(S("I22"), S("UFDesemb"), dscUF, ERR_MSG_INVALIDO);
        Anexar(no, AdicionarNo(TV::tvData, S("I23"), S("dDesemb"), 10, 10, 1, V(di->dDesemb),
                               S("Data do Desembaraço Aduaneiro")));
        // Transport route, AFRMM, form of import and third party belong to layouts from 3.00 on.
        // With an older version the sequence goes straight from dDesemb to cExportador.
        if (Versao() >= 3.00) {
            Anexar(no, AdicionarNo(TV::tvTexto, S("I23a"), S("tpViaTransp"), 2, 2, 1, TpViaTranspToStr(di->tpViaTransp),
                                   S("Via de Transporte Internacional")));
            // The occurrence argument depends on the transport route: with vt1 it is 1, which
            // makes the AFRMM value mandatory, and with other routes it is 0, which leaves it
            // optional.
            Anexar(no, AdicionarNo(TV::tvDecimal2, S("I23b"), S("vAFRMM"), 0, 15,
                                   di->tpViaTransp == TTpViaTransp::vt1 ? 1 : 0, V(di->vAFRMM), S("Valor da AFRMM")));
            Anexar(no, AdicionarNo(TV::tvTexto, S("I23c"), S("tpIntermedio"), 1, 1, 1,
                                   TpIntermedioToStr(di->tpIntermedio), S("Forma de Importação")));
            Anexar(no, AdicionarNoCNPJCPF(S("I23d"), S("I23d1"), di->CNPJCPF, 0, true));
            Anexar(no, AdicionarNo(TV::tvTexto, S("I23e"), S("UFTerceiro"), 2, 2, 0, di->UFTerceiro, S("Sigla da UF")));
            // The third party's state is optional, so an empty one skips the check. Without that
            // guard, an import with no third party would be tested against the state list too.
            if (!di->UFTerceiro.isEmpty() && !NFeApoio::ValidarSiglaUF(di->UFTerceiro))
                AdicionarAlerta(S("I23e"), S("UFTerceiro"), S("Sigla da UF"), ERR_MSG_INVALIDO);
        }
        Anexar(no, AdicionarNo(TV::tvTexto, S("I24"), S("cExportador"), 1, 60, 1, di->cExportador,
                               S("Código do exportador")));
        // A fresh list for each declaration keeps the additions of one DI from being attached to
        // the next. They go in after cExportador, as the last children of the DI.
        Elementos adis;
        GerarAdi(indice, i, adis);
        Anexar(no, adis);
        lista.push_back(std::move(elem));
    }
    // The count is tested once, after the loop, and nothing is cut off: with 101 declarations all
    // 101 are in lista and 101 is compared with the limit of 100.
    AlertarMaximo(dis.Count(), 100, S("I18"), S("DI"), S("Numero do item"));
}

// Appends the additions of a single declaration, found by two positions: the item in det, then the
// declaration in that item's DI collection. GerarDI passes its own loop counter as indiceDI, so
// both are zero-based and must point at existing entries.
void TNFeXmlWriter::GerarAdi(int indice, int indiceDI, Elementos &lista)
{
    const TAdiCollection &adis = m_nfe->det.GetItem(indice)->prod.DI.GetItem(indiceDI)->adi;
    for (int i = 0; i < adis.Count(); ++i) {
        const TAdiCollectionItem *a = adis.GetItem(i);
        Elemento elem = CriarElemento(S("adi"));
        TZIDeXmlNode *no = elem.get();
        // The addition number has occurrence 0 while the sequence number below has 1, so only the
        // latter is demanded of an addition.
        Anexar(no, AdicionarNo(TV::tvInteiro, S("I26"), S("nAdicao"), 1, 3, 0, a->nAdicao, S("Numero da Adição")));
        Anexar(no, AdicionarNo(TV::tvInteiro, S("I27"), S("nSeqAdic"), 1, 3, 1, a->nSeqAdic,
                               S("Numero seqüencial do item dentro da adição")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("I28"), S("cFabricante"), 1, 60, 1, a->cFabricante, S("Fabricante")));
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("I29"), S("vDescDI"), 0, 15, 0, V(a->vDescDI),
                               S("Valor do desconto do item da DI – adição")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("I29a"), S("nDraw"), 9, 20, 0, a->nDraw, S("Número do Drawback")));
        // The drawback number is optional, so blank text, including text of spaces only, is not
        // validated. A filled one must pass both the size range of 9 to 20 and this format check.
        if (!a->nDraw.trimmed().isEmpty() && !NFeApoio::ValidarNumeroDrawback(a->nDraw))
            AdicionarAlerta(S("I29a"), S("nDraw"), S("Número do Drawback"), ERR_MSG_INVALIDO);
        lista.push_back(std::move(elem));
    }
    // Because this runs once per declaration, the limit of 999 applies to each DI separately: two
    // declarations with 600 additions each stay within it.
    AlertarMaximo(adis.Count(), 999, S("I25"), S("adi"), S("Numero do item"));
}

// Appends one detExport per export entry of the item. The element is created even when the
// drawback number is blank and there is no indirect export, so the number of elements matches the
// number of entries.
void TNFeXmlWriter::GerarDetExport(int indice, Elementos &lista)
{
    const TdetExportCollection &exps = m_nfe->det.GetItem(indice)->prod.detExport;
    for (int i = 0; i < exps.Count(); ++i) {
        const TdetExportCollectionItem *e = exps.GetItem(i);
        Elemento elem = CriarElemento(S("detExport"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, AdicionarNo(TV::tvTexto, S("I51"), S("nDraw"), 9, 20, 0, e->nDraw, S("Número do Drawback")));
        if (!e->nDraw.trimmed().isEmpty() && !NFeApoio::ValidarNumeroDrawback(e->nDraw))
            AdicionarAlerta(S("I51"), S("nDraw"), S("Número do Drawback"), ERR_MSG_INVALIDO);
        // Either the export registration or the access key is enough to open the indirect export
        // group. Inside it both are written with occurrence 1 and both are validated, so filling
        // one brings in the checks for the other. A quantity alone does not open the group, and is
        // then left out of the XML.
        if (!e->nRE.isEmpty() || !e->chNFe.isEmpty()) {
            TZIDeXmlNode *ind = no->AdicionarFilho(S("exportInd"));
            const QString dscRE = S("Número do Registro de Exportação");
            Anexar(ind, AdicionarNo(TV::tvTexto, S("I53"), S("nRE"), 12, 12, 1, e->nRE, dscRE));
            if (!NFeApoio::ValidarNumeroRE(e->nRE))
                AdicionarAlerta(S("I53"), S("nRE"), dscRE, ERR_MSG_INVALIDO);
            const QString dscCh = S("Chave de acesso das NF-e referenciadas");
            // The key is passed through CaracteresChave before it is measured against the fixed
            // size of 44, whereas the validation below receives the key as it was stored.
            Anexar(ind, AdicionarNo(TV::tvTexto, S("I54"), S("chNFe"), 44, 44, 1, ZIDeDFeUtil::CaracteresChave(e->chNFe),
                                    dscCh));
            if (!NFeApoio::ValidarChaveAcesso(e->chNFe))
                AdicionarAlerta(S("I54"), S("chNFe"), dscCh, ERR_MSG_INVALIDO);
            Anexar(ind, AdicionarNo(TV::tvDecimal4, S("I55"), S("qExport"), 0, 15, 1, V(e->qExport), S("Qtde Exportada")));
        }
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(exps.Count(), 500, S("I50"), S("detExport"), S("Numero do item"));
}

// Appends one rastro per batch of the item. The layout version is not consulted here, so the
// decision to include this group rests with the caller. Batch, quantity and both dates have
// occurrence 1, and only the aggregation code is optional.
void TNFeXmlWriter::GerarRastro(int indice, Elementos &lista)
{
    const TRastroCollection &rastros = m_nfe->det.GetItem(indice)->prod.rastro;
    for (int i = 0; i < rastros.Count(); ++i) {
        const TRastroCollectionItem *r = rastros.GetItem(i);
        Elemento elem = CriarElemento(S("rastro"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, AdicionarNo(TV::tvTexto, S("I81"), S("nLote"), 1, 20, 1, r->nLote, S("Número do Lote do medicamento")));
        Anexar(no, AdicionarNo(TV::tvDecimal3, S("I82"), S("qLote"), 0, 11, 1, V(r->qLote),
                               S("Quantidade de produto no Lote do medicamento")));
        Anexar(no, AdicionarNo(TV::tvData, S("I83"), S("dFab"), 10, 10, 1, V(r->dFab), S("Data de fabricação")));
        Anexar(no, AdicionarNo(TV::tvData, S("I84"), S("dVal"), 10, 10, 1, V(r->dVal), S("Data de validade")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("I85"), S("cAgreg"), 1, 20, 0, r->cAgreg, S("Código de Agregação")));
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(rastros.Count(), 500, S("I80"), S("rastro"), S("Numero do item"));
}

// Returns the vehicle group, or null when the chassis is blank. The chassis alone decides: other
// vehicle fields filled without it are not written. Callers must therefore handle a null result.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarVeicProd(int indice)
{
    const TveicProd &v = m_nfe->det.GetItem(indice)->prod.veicProd;
    if (v.chassi.trimmed().isEmpty())
        return nullptr;
    // Layout 2.00 renamed two tags and added three closing fields, so the flag is used both in the
    // middle of the sequence and at its end.
    const bool v2 = Versao() >= 2.00;
    Elemento elem = CriarElemento(S("veicProd"));
    TZIDeXmlNode *no = elem.get();
    // The two helpers fix the occurrence at 1 and differ only in the value type, text or integer.
    // They take plain char pointers because QStringLiteral needs a literal, while some tags are
    // picked at run time. Descriptions are decoded as UTF-8 since they carry accents; ids and tags
    // are plain ASCII.
    const auto T = [&](const char *id, const char *tag, int mn, int mx, const QVariant &valor, const char *dsc) {
        Anexar(no, AdicionarNo(TV::tvTexto, QString::fromLatin1(id), QString::fromLatin1(tag), mn, mx, 1, valor,
                               QString::fromUtf8(dsc)));
    };
    const auto I = [&](const char *id, const char *tag, int mn, int mx, int valor, const char *dsc) {
        Anexar(no, AdicionarNo(TV::tvInteiro, QString::fromLatin1(id), QString::fromLatin1(tag), mn, mx, 1, valor,
                               QString::fromUtf8(dsc)));
    };
    T("J02", "tpOp", 1, 1, TipoOperacaoToStr(v.tpOp), "Tipo da operação");
    T("J03", "chassi", 17, 17, v.chassi, "Número do chassi");
    T("J04", "cCor", 1, 4, v.cCor, "Cor do Veículo");
    T("J05", "xCor", 1, 40, v.xCor, "Descrição da Cor");
    T("J06", "pot", 1, 4, v.pot, "Potência Motor");
    // Only the tag depends on the layout: version 1.10 gives CM3 and version 2.00 gives cilin,
    // with the same id, size and source field. CMT and CMKG below work the same way.
    T("J07", v2 ? "cilin" : "CM3", 4, 4, v.cilin, "Cilindradas");
    T("J08", "pesoL", 0, 9, v.pesoL, "Peso Líquido (em kg)");
    T("J09", "pesoB", 0, 9, v.pesoB, "Peso Bruto (em kg)");
    T("J10", "nSerie", 0, 9, v.nSerie, "Número de série");
    T("J11", "tpComb", 1, 2, v.tpComb, "Tipo de combustível");
    T("J12", "nMotor", 0, 21, v.nMotor, "Número de Motor");
    T("J13", v2 ? "CMT" : "CMKG", 9, 9, v.CMT, "Capacidade Máxima de Tração");
    T("J14", "dist", 0, 4, v.dist, "Distância entre os eixos");
    I("J16", "anoMod", 0, 4, v.anoMod, "Ano do Modelo de Fabricação");
    I("J17", "anoFab", 0, 4, v.anoFab, "Ano de Fabricação");
    T("J18", "tpPint", 0, 1, v.tpPint, "Tipo de Pintura");
    I("J19", "tpVeic", 0, 2, v.tpVeic, "Tipo de Veículo");
    I("J20", "espVeic", 0, 1, v.espVeic, "Espécie de veículo");
    T("J21", "VIN", 0, 1, v.VIN, "Condição do VIN");
    T("J22", "condVeic", 0, 1, CondicaoVeiculoToStr(v.condVeic), "Condições do Veículo");
    T("J23", "cMod", 0, 6, v.cMod, "Modelo do Veículo");
    if (v2) {
        T("J24", "cCorDENATRAN", 0, 2, v.cCorDENATRAN, "Código da Cor DENATRAN");
        I("J25", "lota", 1, 3, v.lota, "Indicador de lotação");
        I("J26", "tpRest", 1, 1, v.tpRest, "Restrição");
    }
    return elem;
}

// Appends one med per medicine entry. The version decides which fields identify the product, while
// the maximum consumer price closes the element in both cases.
void TNFeXmlWriter::GerarMed(int indice, Elementos &lista)
{
    const TMedCollection &meds = m_nfe->det.GetItem(indice)->prod.med;
    const bool v4 = Versao() >= 4.00;
    for (int i = 0; i < meds.Count(); ++i) {
        const TMedCollectionItem *m = meds.GetItem(i);
        Elemento elem = CriarElemento(S("med"));
        TZIDeXmlNode *no = elem.get();
        // From 4.00 the medicine is identified by its ANVISA code. Earlier layouts carry batch,
        // quantity and dates here, with the same types and sizes that GerarRastro uses for its own
        // group.
        if (v4) {
            Anexar(no, AdicionarNo(TV::tvTexto, S("K01a"), S("cProdANVISA"), 6, 13, 1, m->cProdANVISA,
                                   S("Código de Produto da ANVISA")));
            Anexar(no, AdicionarNo(TV::tvTexto, S("K01b"), S("xMotivoIsencao"), 1, 255, 0, m->xMotivoIsencao,
                                   S("Código de Produto da ANVISA")));
        } else {
            Anexar(no, AdicionarNo(TV::tvTexto, S("K02"), S("nLote"), 1, 20, 1, m->nLote,
                                   S("Número do Lote do medicamento")));
            Anexar(no, AdicionarNo(TV::tvDecimal3, S("K03"), S("qLote"), 0, 11, 1, V(m->qLote),
                                   S("Quantidade de produto no Lote do medicamento")));
            Anexar(no, AdicionarNo(TV::tvData, S("K04"), S("dFab"), 10, 10, 1, V(m->dFab), S("Data de fabricação")));
            Anexar(no, AdicionarNo(TV::tvData, S("K05"), S("dVal"), 10, 10, 1, V(m->dVal), S("Data de validade")));
        }
        Anexar(no, AdicionarNo(TV::tvDecimal2, S("K06"), S("vPMC"), 0, 15, 1, V(m->vPMC),
                               S("Preço Máximo ao Consumidor")));
        lista.push_back(std::move(elem));
    }
    // The limit follows the layout too: two entries are within the 500 allowed before 4.00 but
    // exceed the single one allowed from 4.00 on. Both would still be in lista.
    AlertarMaximo(meds.Count(), v4 ? 1 : 500, S("K01"), S("med"), S("Numero do item"));
}

// Appends one arma per weapon of the item, with all four fields at occurrence 1. The body and the
// barrel have separate serial numbers, each up to 15 characters.
void TNFeXmlWriter::GerarArma(int indice, Elementos &lista)
{
    const TArmaCollection &armas = m_nfe->det.GetItem(indice)->prod.arma;
    for (int i = 0; i < armas.Count(); ++i) {
        const TArmaCollectionItem *a = armas.GetItem(i);
        Elemento elem = CriarElemento(S("arma"));
        TZIDeXmlNode *no = elem.get();
        Anexar(no, AdicionarNo(TV::tvTexto, S("L02"), S("tpArma"), 1, 1, 1, TipoArmaToStr(a->tpArma),
                               S("Indicador do tipo de arma de fogo")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("L03"), S("nSerie"), 1, 15, 1, a->nSerie, S("Número de série")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("L04"), S("nCano"), 1, 15, 1, a->nCano, S("Numero de série do cano")));
        Anexar(no, AdicionarNo(TV::tvTexto, S("L05"), S("descr"), 1, 256, 1, a->descr, S("Descrição completa")));
        lista.push_back(std::move(elem));
    }
    AlertarMaximo(armas.Count(), 500, S("L01"), S("arma"), S("Numero do item"));
}

#undef S
