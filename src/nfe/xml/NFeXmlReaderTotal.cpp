// Totals, transport, billing, payment and closing groups of the NF-e reader.
#include "nfe/xml/NFeXmlReader.h"

#include "dfe/xml/ZIDeLeituraXml.h"
#include "nfe/xml/NFeTotaisValores.h"

#include "dfe/codes/ZAZOdAzududiza.h"

using namespace LeituraXml;

// Fills m_nfe->total one optional group at a time. A group absent from the XML is skipped and its
// fields keep what the model already held, since nothing is reset here; a null node leaves the
// whole total untouched.
void TNFeXmlReader::LerTotal(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TTotal &t = m_nfe->total;
    // Groups read through GrupoValores::Ler take their fields from NFeTotais, so a new tag in one
    // of them is added there and not in this method. The later groups are read tag by tag below.
    if (const TZIDeXmlNode *g = No(no, "ICMSTot"))
        GrupoValores::Ler(g, NFeTotais::ICMSTot(), t.ICMSTot);
    if (const TZIDeXmlNode *g = No(no, "ISSQNtot")) {
        TISSQNtot &i = t.ISSQNtot;
        GrupoValores::Ler(g, NFeTotais::ISSQNtot(), i);
        // Competence date, deductions and tax regime are read only from layout 3 on: a 3.10 note
        // enters this block, a 2.00 note leaves these fields as they were.
        if (Versao() >= 3) {
            i.dCompet = Data(g, "dCompet");
            GrupoValores::Ler(g, NFeTotais::ISSQNtotDeducoes(), i);
            QString regime = Texto(g, "cRegTrib");
            // A missing or empty regime is turned into "0" first, so the conversion does not
            // receive an empty text.
            if (regime.isEmpty())
                regime = QStringLiteral("0");
            bool ok = true;
            i.cRegTrib = StrParaCRegTrib(ok, regime);
        }
    }
    if (const TZIDeXmlNode *g = No(no, "retTrib"))
        GrupoValores::Ler(g, NFeTotais::RetTrib(), t.retTrib);
    if (const TZIDeXmlNode *g = No(no, "ISTot"))
        t.ISTot.vIS = Decimal(g, "vIS");
    // Lookups narrow with the nesting: gIBSUF and gIBSMun are sought under gIBS, not under the
    // outer group. Tags such as vDif repeat in several subgroups, so each read must use the
    // pointer of its own subgroup or it would fetch another tax's value.
    if (const TZIDeXmlNode *g = No(no, "IBSCBSTot")) {
        TIBSCBSTot &r = t.IBSCBSTot;
        r.vBCIBSCBS = Decimal(g, "vBCIBSCBS");
        if (const TZIDeXmlNode *ibs = No(g, "gIBS")) {
            if (const TZIDeXmlNode *uf = No(ibs, "gIBSUF")) {
                r.gIBS.gIBSUF.vDif = Decimal(uf, "vDif");
                r.gIBS.gIBSUF.vDevTrib = Decimal(uf, "vDevTrib");
                r.gIBS.gIBSUF.vIBSUF = Decimal(uf, "vIBSUF");
            }
            if (const TZIDeXmlNode *mun = No(ibs, "gIBSMun")) {
                r.gIBS.gIBSMun.vDif = Decimal(mun, "vDif");
                r.gIBS.gIBSMun.vDevTrib = Decimal(mun, "vDevTrib");
                r.gIBS.gIBSMun.vIBSMun = Decimal(mun, "vIBSMun");
            }
            // These three are direct children of gIBS, so they are read even when both the state
            // and the municipal subgroups are missing.
            r.gIBS.vIBS = Decimal(ibs, "vIBS");
            r.gIBS.vCredPres = Decimal(ibs, "vCredPres");
            r.gIBS.vCredPresCondSus = Decimal(ibs, "vCredPresCondSus");
        }
        if (const TZIDeXmlNode *cbs = No(g, "gCBS")) {
            r.gCBS.vDif = Decimal(cbs, "vDif");
            r.gCBS.vDevTrib = Decimal(cbs, "vDevTrib");
            r.gCBS.vCBS = Decimal(cbs, "vCBS");
            r.gCBS.vCredPres = Decimal(cbs, "vCredPres");
            r.gCBS.vCredPresCondSus = Decimal(cbs, "vCredPresCondSus");
        }
        if (const TZIDeXmlNode *mono = No(g, "gMono")) {
            r.gMono.vIBSMono = Decimal(mono, "vIBSMono");
            r.gMono.vCBSMono = Decimal(mono, "vCBSMono");
            r.gMono.vIBSMonoReten = Decimal(mono, "vIBSMonoReten");
            r.gMono.vCBSMonoReten = Decimal(mono, "vCBSMonoReten");
            r.gMono.vIBSMonoRet = Decimal(mono, "vIBSMonoRet");
            r.gMono.vCBSMonoRet = Decimal(mono, "vCBSMonoRet");
        }
        if (const TZIDeXmlNode *est = No(g, "gEstornoCred")) {
            r.gEstornoCred.vIBSEstCred = Decimal(est, "vIBSEstCred");
            r.gEstornoCred.vCBSEstCred = Decimal(est, "vCBSEstCred");
        }
    }
    // Read from the total node itself, outside the IBSCBSTot block, and therefore assigned even
    // when that group is absent.
    t.vNFTot = Decimal(no, "vNFTot");
}

// Single fields are overwritten whenever the node exists, the optional groups only when found, and
// the two lists are rebuilt from scratch. Reading twice into the same note therefore does not
// duplicate trailers or volumes.
void TNFeXmlReader::LerTransp(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TTransp &t = m_nfe->transp;
    t.modFrete = Codigo(no, "modFrete", StrToModalidadeFrete);
    t.vagao = Texto(no, "vagao");
    t.balsa = Texto(no, "balsa");
    if (const TZIDeXmlNode *g = No(no, "transporta")) {
        t.transporta.CNPJCPF = CNPJCPF(g);
        t.transporta.xNome = Texto(g, "xNome");
        t.transporta.IE = Texto(g, "IE");
        t.transporta.xEnder = Texto(g, "xEnder");
        t.transporta.xMun = Texto(g, "xMun");
        t.transporta.UF = Texto(g, "UF");
    }
    if (const TZIDeXmlNode *g = No(no, "retTransp")) {
        t.retTransp.vServ = Dinheiro(g, "vServ");
        t.retTransp.vBCRet = Dinheiro(g, "vBCRet");
        t.retTransp.pICMSRet = Dinheiro(g, "pICMSRet");
        t.retTransp.vICMSRet = Dinheiro(g, "vICMSRet");
        t.retTransp.CFOP = Texto(g, "CFOP");
        t.retTransp.cMunFG = Inteiro(g, "cMunFG");
    }
    if (const TZIDeXmlNode *g = No(no, "veicTransp")) {
        t.veicTransp.placa = Texto(g, "placa");
        t.veicTransp.UF = Texto(g, "UF");
        t.veicTransp.RNTC = Texto(g, "RNTC");
    }
    // Cleared outside the loop so that a note without trailers ends with an empty list, not with
    // those of an earlier read.
    t.reboque.Clear();
    for (const TZIDeXmlNode *g : Todos(no, "reboque")) {
        // New adds the item to the collection and hands back a pointer for filling it; nothing
        // here frees that pointer.
        TReboqueCollectionItem *r = t.reboque.New();
        r->placa = Texto(g, "placa");
        r->UF = Texto(g, "UF");
        r->RNTC = Texto(g, "RNTC");
    }
    t.vol.Clear();
    for (const TZIDeXmlNode *g : Todos(no, "vol")) {
        TVolCollectionItem *v = t.vol.New();
        v->qVol = Inteiro(g, "qVol");
        v->esp = Texto(g, "esp");
        v->marca = Texto(g, "marca");
        v->nVol = Texto(g, "nVol");
        v->pesoL = Dinheiro(g, "pesoL");
        v->pesoB = Dinheiro(g, "pesoB");
        v->lacres.Clear();
        // Seals are searched under the current volume, not under the transport node, which keeps
        // each seal with its volume. Two lacres in the first vol and one in the second give lists
        // of two and one.
        for (const TZIDeXmlNode *l : Todos(g, "lacres"))
            v->lacres.New()->nLacre = Texto(l, "nLacre");
    }
}

// Takes infNFe itself because billing and payment are siblings below it and the place of the
// payments depends on the layout. The node must not be null: the payment part dereferences it
// directly.
void TNFeXmlReader::LerCobrPag(const TZIDeXmlNode *infNFe)
{
    if (const TZIDeXmlNode *cobr = No(infNFe, "cobr")) {
        if (const TZIDeXmlNode *fat = No(cobr, "fat")) {
            m_nfe->cobr.fat.nFat = Texto(fat, "nFat");
            m_nfe->cobr.fat.vOrig = Dinheiro(fat, "vOrig");
            m_nfe->cobr.fat.vDesc = Dinheiro(fat, "vDesc");
            m_nfe->cobr.fat.vLiq = Dinheiro(fat, "vLiq");
        }
        // Runs whenever cobr exists, so a billing group without installments empties the list.
        m_nfe->cobr.dup.Clear();
        for (const TZIDeXmlNode *d : Todos(cobr, "dup")) {
            TDupCollectionItem *i = m_nfe->cobr.dup.New();
            i->nDup = Texto(d, "nDup");
            i->dVenc = Data(d, "dVenc");
            i->vDup = Dinheiro(d, "vDup");
        }
    }

    // Payment nodes are first gathered here, whatever the layout, so that one loop can fill the
    // items. The pointers are borrowed from the XML tree, which must stay alive until the loop
    // ends.
    std::vector<TZIDeXmlNode *> pagamentos;
    TpagCollection &pag = m_nfe->pag;
    // From layout 4 a single pag wraps the change value and repeated detPag nodes; in layout 3 pag
    // itself repeats. One pag with two detPag in 4.00 and two pag in 3.10 both give two items.
    // Below 3 neither branch runs, so the list is left alone and the loop has nothing to do.
    if (Versao() >= 4) {
        pag.Clear();
        if (const TZIDeXmlNode *p = No(infNFe, "pag")) {
            pag.vTroco = Dinheiro(p, "vTroco");
            pagamentos = p->Filhos().LocalizarTodosPorNomeLocal(QStringLiteral("detPag"));
        }
    } else if (Versao() >= 3) {
        pag.Clear();
        pagamentos = infNFe->Filhos().LocalizarTodosPorNomeLocal(QStringLiteral("pag"));
    }
    for (const TZIDeXmlNode *p : pagamentos) {
        TpagCollectionItem *i = pag.New();
        i->indPag = StrToIndicadorPagamento(Texto(p, "indPag"));
        i->tPag = Codigo(p, "tPag", StrToFormaPagamento);
        i->xPag = Texto(p, "xPag");
        i->vPag = Dinheiro(p, "vPag");
        i->dPag = Data(p, "dPag");
        i->CNPJPag = Texto(p, "CNPJPag");
        i->UFPag = Texto(p, "UFPag");
        // Card data is optional; without it the item keeps the values it was created with.
        if (const TZIDeXmlNode *card = No(p, "card")) {
            i->tpIntegra = Codigo(card, "tpIntegra", StrParaTpIntegra);
            i->CNPJ = Texto(card, "CNPJ");
            i->tBand = Codigo(card, "tBand", StrToBandeiraCartao);
            i->cAut = Texto(card, "cAut");
            i->CNPJReceb = Texto(card, "CNPJReceb");
            i->idTermPag = Texto(card, "idTermPag");
        }
    }
}

void TNFeXmlReader::LerInfIntermed(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    m_nfe->infIntermed.CNPJ = Texto(no, "CNPJ");
    m_nfe->infIntermed.idCadIntTran = Texto(no, "idCadIntTran");
}

// Reads the two free texts, then rebuilds three lists. Each list is cleared before its own loop,
// so one that is absent from the XML ends up empty.
void TNFeXmlReader::LerInfAdic(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TInfAdic &a = m_nfe->infAdic;
    a.infAdFisco = Texto(no, "infAdFisco");
    a.infCpl = Texto(no, "infCpl");
    a.obsCont.Clear();
    for (const TZIDeXmlNode *o : Todos(no, "obsCont")) {
        TobsContCollectionItem *i = a.obsCont.New();
        // The field name is an attribute of obsCont while its text is a child element, hence the
        // two different helpers; obsFisco below has the same shape.
        Atributo(o, "xCampo", i->xCampo);
        i->xTexto = Texto(o, "xTexto");
    }
    a.obsFisco.Clear();
    for (const TZIDeXmlNode *o : Todos(no, "obsFisco")) {
        TobsFiscoCollectionItem *i = a.obsFisco.New();
        Atributo(o, "xCampo", i->xCampo);
        i->xTexto = Texto(o, "xTexto");
    }
    a.procRef.Clear();
    for (const TZIDeXmlNode *p : Todos(no, "procRef")) {
        TprocRefCollectionItem *i = a.procRef.New();
        i->nProc = Texto(p, "nProc");
        i->indProc = Codigo(p, "indProc", StrToIndProc);
        i->tpAto = Codigo(p, "tpAto", StrToTpAto);
    }
}

// Both the embarkation pair and the exit fields are read without a version test, so the tags in
// the XML decide which of them carry content.
void TNFeXmlReader::LerExporta(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TExporta &e = m_nfe->exporta;
    e.UFEmbarq = Texto(no, "UFEmbarq");
    e.xLocEmbarq = Texto(no, "xLocEmbarq");
    e.UFSaidaPais = Texto(no, "UFSaidaPais");
    e.xLocExporta = Texto(no, "xLocExporta");
    e.xLocDespacho = Texto(no, "xLocDespacho");
}

void TNFeXmlReader::LerCompra(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    m_nfe->compra.xNEmp = Texto(no, "xNEmp");
    m_nfe->compra.xPed = Texto(no, "xPed");
    m_nfe->compra.xCont = Texto(no, "xCont");
}

void TNFeXmlReader::LerCana(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    Tcana &c = m_nfe->cana;
    c.safra = Texto(no, "safra");
    c.ref = Texto(no, "ref");
    // Quantities are read with the ten-decimal type, unlike the money values below; a coarser type
    // could lose digits of the monthly and accumulated totals.
    c.qTotMes = Decimal(no, "qTotMes", TV::tvDecimal10);
    c.qTotAnt = Decimal(no, "qTotAnt", TV::tvDecimal10);
    c.qTotGer = Decimal(no, "qTotGer", TV::tvDecimal10);
    c.vFor = Dinheiro(no, "vFor");
    c.vTotDed = Dinheiro(no, "vTotDed");
    c.vLiqFor = Dinheiro(no, "vLiqFor");
    c.forDia.Clear();
    for (const TZIDeXmlNode *f : Todos(no, "forDia")) {
        TForDiaCollectionItem *i = c.forDia.New();
        QString dia;
        // The first call only tests that the attribute exists; the number comes from the second.
        // An item without the attribute keeps its initial day.
        if (Atributo(f, "dia", dia))
            i->dia = AtributoInteiro(f, "dia");
        i->qtde = Dinheiro(f, "qtde");
    }
    c.deduc.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "deduc")) {
        TDeducCollectionItem *i = c.deduc.New();
        i->xDed = Texto(d, "xDed");
        i->vDed = Dinheiro(d, "vDed");
    }
}

// The node is passed on as it came, null included, so the shared helper has to cope with an absent
// group.
void TNFeXmlReader::LerInfRespTec(const TZIDeXmlNode *no)
{
    LerResponsavelTecnico(no, m_nfe->infRespTec);
}

// Reads pesticide prescriptions and the transit guide independently, so the model can hold both.
// GerarAgropecuario in the writer outputs just one of them and prefers the prescriptions.
void TNFeXmlReader::LerAgropecuario(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    Tagropecuario &a = m_nfe->agropecuario;
    for (const TZIDeXmlNode *d : Todos(no, "defensivo")) {
        TdefensivoCollectionItem *i = a.defensivo.New();
        i->nReceituario = Texto(No(d, "nReceituario"));
        i->CPFRespTec = Texto(No(d, "CPFRespTec"));
    }
    if (const TZIDeXmlNode *g = No(no, "guiaTransito")) {
        a.guiaTransito.UFGuia = Texto(No(g, "UFGuia"));
        a.guiaTransito.tpGuia = StrToTpGuia(Texto(No(g, "tpGuia")));
        a.guiaTransito.serieGuia = Texto(No(g, "serieGuia"));
        // Passing through an integer normalises the text: "000123" is stored as "123". The model
        // field is a string, so the number is formatted back.
        a.guiaTransito.nGuia = QString::number(ObterConteudoNo(No(g, "nGuia"), TV::tvInteiro).toInt());
    }
}

void TNFeXmlReader::LerInfNFeSupl(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    // The writer may wrap this text in a CDATA marker. The model keeps the bare text, so a note
    // that is read and written again is not wrapped twice.
    m_nfe->infNFeSupl.qrCode = TextoSemCDATA(No(no, "qrCode"));
    m_nfe->infNFeSupl.urlChave = Texto(no, "urlChave");
}
