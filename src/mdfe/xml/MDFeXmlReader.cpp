// The frame of the reader (envelope, protocol, infMDFe, QR code, signature) and
// every group of infMDFe but the modal ones.
#include "mdfe/xml/MDFeXmlReader.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/messages/ZIDeLeituraResposta.h"


namespace mdfe {

namespace MDFeLeitura {

namespace {

// Fills the protocol group from protMDFe. Without infProt it returns early and the target keeps
// what it held.
void LerProtMDFe(const TZIDeXmlNode *prot, TProcDFe &p)
{
    // Each field below is looked up by name once, so a repeated child would leave it unclear which
    // one counts.
    ExigirUnicos(prot, {"infProt", "infFisco"});
    const TZIDeXmlNode *inf = No(prot, "infProt");
    if (!inf)
        return;
    ExigirUnicos(inf, {"tpAmb", "verAplic", "chMDFe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo", "cMsg", "xMsg"});
    p.tpAmb = TextoParaTipoAmbiente(Texto(inf, "tpAmb"));
    p.verAplic = Texto(inf, "verAplic");
    p.chDFe = Chave(inf, "chMDFe");
    // Layouts before 3.00 wrote the time of receipt without its offset.
    p.dhRecbto = MomentoUTCSe(FusoExigidoPelaVersao(prot), inf, "dhRecbto");
    p.nProt = Texto(inf, "nProt");
    p.digVal = Texto(inf, "digVal");
    p.cStat = Inteiro(inf, "cStat");
    p.xMotivo = Texto(inf, "xMotivo");
    // The authority's message to the issuer: in the layout, a group of its own
    // beside infProt; some answers carry it inside infProt.
    const TZIDeXmlNode *fisco = No(prot, "infFisco");
    if (!fisco)
        fisco = inf;
    // Both values come from the same group. When infFisco exists but lacks one of them, infProt is
    // not consulted for it.
    p.cMsg = Inteiro(fisco, "cMsg");
    p.xMsg = Texto(fisco, "xMsg");
}

// A signature missing the parts its values come from is refused whole.
void ConferirSignature(const TZIDeXmlNode *sig)
{
    // An unsigned manifest passes: only a signature that is present has to be complete.
    if (!sig)
        return;
    // One test covers both levels, since a missing SignedInfo and a SignedInfo without Reference
    // are refused alike. It relies on No giving null for a null parent, as does the KeyInfo test.
    if (!No(No(sig, "SignedInfo"), "Reference"))
        LeituraXml::Recusar(QStringLiteral("Assinatura do MDF-e incompleta: falta SignedInfo/Reference."));
    if (!No(No(sig, "KeyInfo"), "X509Data"))
        LeituraXml::Recusar(QStringLiteral("Assinatura do MDF-e incompleta: falta KeyInfo/X509Data."));
}

// Takes the layout version as a parameter because the version decides how the moments are read and
// whether the two indicators exist. The caller must have read it from infMDFe already.
void LerIde(const TZIDeXmlNode *no, TIde &ide, double versao)
{
    if (!no)
        return;
    ExigirUnicos(no, {"cUF", "tpAmb", "tpEmit", "tpTransp", "mod", "serie", "nMDF", "cMDF", "cDV", "modal", "dhEmi",
                      "tpEmis", "procEmi", "verProc", "UFIni", "UFFim", "dhIniViagem", "indCanalVerde",
                      "indCarregaPosterior"});
    ide.cUF = Inteiro(no, "cUF");
    ide.tpAmb = CodigoEstrito(no, "tpAmb", StrParaTpAmb);
    ide.tpEmit = CodigoEstrito(no, "tpEmit", StrParaTpEmitente);
    ide.tpTransp = CodigoEstrito(no, "tpTransp", StrParaTransportador);
    // Goes through a number, so the text is normalised: "058" would be kept as "58".
    ide.mod = QString::number(Inteiro(no, "mod"));
    ide.serie = Inteiro(no, "serie");
    ide.nMDF = Inteiro(no, "nMDF");
    ide.cMDF = Inteiro(no, "cMDF");
    ide.cDV = Inteiro(no, "cDV");
    // LerInfModal later uses this value to choose the group it demands and reads, so the
    // identification has to be read before infModal.
    ide.modal = CodigoEstrito(no, "modal", StrParaModal);
    // From layout 3.00 on, the moments carry their UTC offset.
    const auto momento = versao >= 3.0 ? &LeituraXml::MomentoUTC : &LeituraXml::Momento;
    // The pointer chosen above serves dhEmi and dhIniViagem alike, so both follow one rule:
    // version 3.00 uses the reader with offset, version 1.00 the plain one.
    ide.dhEmi = momento(no, "dhEmi");
    ide.tpEmis = CodigoEstrito(no, "tpEmis", StrParaTpEmis);
    ide.procEmi = CodigoEstrito(no, "procEmi", StrParaProcEmi);
    ide.verProc = Texto(no, "verProc");
    ide.UFIni = Texto(no, "UFIni");
    ide.UFFim = Texto(no, "UFFim");
    ide.dhIniViagem = momento(no, "dhIniViagem");
    // Below 3.00 these elements are not looked at, and both fields keep the value the target
    // already had.
    if (versao >= 3.0) {
        ide.indCanalVerde = IndicadorSoSim(no, "indCanalVerde");
        ide.indCarregaPosterior = IndicadorSoSim(no, "indCarregaPosterior");
    }
    // Emptied before filling, so reading twice into the same target does not double the entries.
    // The other lists of this reader follow the same pattern.
    ide.infMunCarrega.Clear();
    for (const TZIDeXmlNode *c : Todos(no, "infMunCarrega")) {
        auto *item = ide.infMunCarrega.New();
        item->cMunCarrega = Inteiro(c, "cMunCarrega");
        item->xMunCarrega = Texto(c, "xMunCarrega");
    }
    ide.infPercurso.Clear();
    for (const TZIDeXmlNode *p : Todos(no, "infPercurso"))
        ide.infPercurso.New()->UFPer = Texto(p, "UFPer");
}

void LerEmit(const TZIDeXmlNode *no, Temit &emit)
{
    if (!no)
        return;
    emit.CNPJCPF = CNPJCPF(no);
    emit.IE = Texto(no, "IE");
    emit.xNome = Texto(no, "xNome");
    emit.xFant = Texto(no, "xFant");
    // Without enderEmit the address is left as it was; nothing is cleared.
    if (const TZIDeXmlNode *e = No(no, "enderEmit")) {
        TenderEmit &d = emit.enderEmit;
        d.xLgr = Texto(e, "xLgr");
        d.nro = Texto(e, "nro");
        d.xCpl = Texto(e, "xCpl");
        d.xBairro = Texto(e, "xBairro");
        d.cMun = Inteiro(e, "cMun");
        d.xMun = Texto(e, "xMun");
        // Held as a number, which drops leading zeros: 01310100 becomes 1310100. Whoever writes it
        // again must pad it to 8 digits.
        d.CEP = Inteiro(e, "CEP");
        d.UF = Texto(e, "UF");
        d.fone = Texto(e, "fone");
        d.email = Texto(e, "email");
    }
}

// Shared by the seals of transport units, cargo units and the manifest itself: only the group's
// element name changes, the number inside is nLacre in the three cases.
void LerLacres(const TZIDeXmlNode *pai, const char *nome, TlacresCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *l : Todos(pai, nome))
        lista.New()->nLacre = Texto(l, "nLacre");
}

// Reads two nested levels, transport units and the cargo units inside each, both with their own
// seals. The five kinds of document in LerInfMunDescarga call it with their own node as parent, so
// units stay with the document that lists them.
void LerUnidadesTransporte(const TZIDeXmlNode *pai, TinfUnidTranspCTeCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *u : Todos(pai, "infUnidTransp")) {
        auto *unid = lista.New();
        unid->tpUnidTransp = CodigoEstrito(u, "tpUnidTransp", StrParaTpUnidTransp);
        unid->idUnidTransp = Texto(u, "idUnidTransp");
        LerLacres(u, "lacUnidTransp", unid->lacUnidTransp);
        unid->infUnidCarga.Clear();
        for (const TZIDeXmlNode *c : Todos(u, "infUnidCarga")) {
            auto *carga = unid->infUnidCarga.New();
            carga->tpUnidCarga = CodigoEstrito(c, "tpUnidCarga", StrParaTpUnidCarga);
            carga->idUnidCarga = Texto(c, "idUnidCarga");
            LerLacres(c, "lacUnidCarga", carga->lacUnidCarga);
            carga->qtdRat = Dinheiro(c, "qtdRat");
        }
        // Read from the transport unit's node, as the value of each cargo unit came from its own.
        // The two levels are neither added up nor compared.
        unid->qtdRat = Dinheiro(u, "qtdRat");
    }
}

// Quantities stay as text exactly as read, so they need converting before any arithmetic.
void LerPerigosos(const TZIDeXmlNode *pai, TPeriCTeCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *p : Todos(pai, "peri")) {
        auto *item = lista.New();
        item->nONU = Texto(p, "nONU");
        item->xNomeAE = Texto(p, "xNomeAE");
        item->xClaRisco = Texto(p, "xClaRisco");
        item->grEmb = Texto(p, "grEmb");
        item->qTotProd = Texto(p, "qTotProd");
        item->qVolTipo = Texto(p, "qVolTipo");
    }
}

// Fills one unloading municipality with its five kinds of document, each in a separate list. Kinds
// that have an access key are read by Chave; infCT and infNF have none and are identified by
// number, series and date instead.
void LerInfMunDescarga(const TZIDeXmlNode *no, TinfMunDescargaCollectionItem &m)
{
    m.cMunDescarga = Inteiro(no, "cMunDescarga");
    m.xMunDescarga = Texto(no, "xMunDescarga");

    m.infCTe.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "infCTe")) {
        auto *c = m.infCTe.New();
        c->chCTe = Chave(d, "chCTe");
        c->SegCodBarra = Texto(d, "SegCodBarra");
        c->indReentrega = Texto(d, "indReentrega");
        LerUnidadesTransporte(d, c->infUnidTransp);
        LerPerigosos(d, c->peri);
        // The item has just been created, so without this group the partial quantities keep their
        // initial values.
        if (const TZIDeXmlNode *e = No(d, "infEntregaParcial")) {
            c->infEntregaParcial.qtdTotal = Dinheiro(e, "qtdTotal");
            c->infEntregaParcial.qtdParcial = Dinheiro(e, "qtdParcial");
        }
        c->indPrestacaoParcial = CodigoEstrito(d, "indPrestacaoParcial", StrParaIndicadorEx);
        c->infNFePrestParcial.Clear();
        for (const TZIDeXmlNode *p : Todos(d, "infNFePrestParcial"))
            c->infNFePrestParcial.New()->chNFe = Chave(p, "chNFe");
    }
    // These documents have transport units but no dangerous goods list, unlike infCTe, infNFe and
    // infMDFeTransp.
    m.infCT.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "infCT")) {
        auto *c = m.infCT.New();
        c->nCT = Texto(d, "nCT");
        c->serie = Inteiro(d, "serie");
        c->subser = Inteiro(d, "subser");
        c->dEmi = Data(d, "dEmi");
        c->vCarga = Dinheiro(d, "vCarga");
        LerUnidadesTransporte(d, c->infUnidTransp);
    }
    m.infNFe.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "infNFe")) {
        auto *n = m.infNFe.New();
        n->chNFe = Chave(d, "chNFe");
        n->SegCodBarra = Texto(d, "SegCodBarra");
        n->indReentrega = Texto(d, "indReentrega");
        LerUnidadesTransporte(d, n->infUnidTransp);
        LerPerigosos(d, n->peri);
    }
    m.infNF.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "infNF")) {
        auto *n = m.infNF.New();
        n->CNPJ = Texto(d, "CNPJ");
        n->UF = Texto(d, "UF");
        n->nNF = Inteiro(d, "nNF");
        n->serie = Inteiro(d, "serie");
        n->dEmi = Data(d, "dEmi");
        n->vNF = Dinheiro(d, "vNF");
        n->PIN = Inteiro(d, "PIN");
        LerUnidadesTransporte(d, n->infUnidTransp);
    }
    m.infMDFeTransp.Clear();
    for (const TZIDeXmlNode *d : Todos(no, "infMDFeTransp")) {
        auto *t = m.infMDFeTransp.New();
        t->chMDFe = Chave(d, "chMDFe");
        t->indReentrega = Texto(d, "indReentrega");
        LerUnidadesTransporte(d, t->infUnidTransp);
        LerPerigosos(d, t->peri);
    }
}

// Receives infMDFe itself, not a group node, because seg repeats directly under it. Responsible
// party and insurer are optional groups; policy number and endorsements sit directly in seg.
void LerSeg(const TZIDeXmlNode *infMDFe, TSegCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *no : Todos(infMDFe, "seg")) {
        auto *s = lista.New();
        if (const TZIDeXmlNode *resp = No(no, "infResp")) {
            s->respSeg = CodigoEstrito(resp, "respSeg", StrParaRspSeg);
            s->CNPJCPF = CNPJCPF(resp);
        }
        if (const TZIDeXmlNode *inf = No(no, "infSeg")) {
            s->xSeg = Texto(inf, "xSeg");
            // The field is called CNPJ, but it is read by the same helper that fills the CNPJCPF
            // fields.
            s->CNPJ = CNPJCPF(inf);
        }
        s->nApol = Texto(no, "nApol");
        // nAver repeats and carries its number as its own text, hence the call without a child
        // name. The list needs no Clear because s is new.
        for (const TZIDeXmlNode *a : Todos(no, "nAver"))
            s->aver.New()->nAver = Texto(a);
    }
}

void LerInfLocal(const TZIDeXmlNode *no, TinfLocal &l)
{
    if (!no)
        return;
    l.CEP = Inteiro(no, "CEP");
    // Coordinates need a reader that accepts a sign: a longitude such as -46.63 is ordinary in
    // Brazil.
    l.latitude = ObterDecimalComSinalNo(No(no, "latitude"));
    l.longitude = ObterDecimalComSinalNo(No(no, "longitude"));
}

void LerProdPred(const TZIDeXmlNode *no, TprodPred &p)
{
    if (!no)
        return;
    p.tpCarga = CodigoEstrito(no, "tpCarga", StrParaCarga);
    p.xProd = Texto(no, "xProd");
    p.cEAN = Texto(no, "cEAN");
    p.NCM = Texto(no, "NCM");
    if (const TZIDeXmlNode *lot = No(no, "infLotacao")) {
        // Either place may be missing: LerInfLocal returns on null and leaves that side untouched.
        LerInfLocal(No(lot, "infLocalCarrega"), p.infLocalCarrega);
        LerInfLocal(No(lot, "infLocalDescarrega"), p.infLocalDescarrega);
    }
}

void LerTot(const TZIDeXmlNode *no, Ttot &t)
{
    if (!no)
        return;
    // The totals are taken as the file states them; they are not recounted from the documents read
    // above, so a disagreement passes unnoticed here.
    ExigirUnicos(no, {"qCTe", "qCT", "qNFe", "qNF", "qMDFe", "vCarga", "cUnid", "qCarga"});
    t.qCTe = Inteiro(no, "qCTe");
    t.qCT = Inteiro(no, "qCT");
    t.qNFe = Inteiro(no, "qNFe");
    t.qNF = Inteiro(no, "qNF");
    t.qMDFe = Inteiro(no, "qMDFe");
    t.vCarga = Dinheiro(no, "vCarga");
    t.cUnid = CodigoEstrito(no, "cUnid", StrParaCUnid);
    t.qCarga = Dinheiro(no, "qCarga");
}

void LerInfMDFeSupl(const TZIDeXmlNode *no, TinfMDFeSupl &supl)
{
    if (!no)
        return;
    // The field receives the text without a CDATA wrapper, so code that writes it again has to add
    // its own protection for characters such as '&'.
    supl.qrCodMDFe = TextoSemCDATA(No(no, "qrCodMDFe"));
}

} // namespace

// Reads an indicator whose only written value is "1". Absent or empty gives tiNao, "1" gives
// tiSim, and anything else throws, even "0".
TIndicador IndicadorSoSim(const TZIDeXmlNode *pai, const char *nome)
{
    const QString t = Texto(pai, nome);
    if (t.isEmpty())
        return TIndicador::tiNao;
    if (t == QLatin1String("1"))
        return TIndicador::tiSim;
    throw ZAZOdAzududiza(ErroCodigo(nome, t));
}

void LerInfModal(const TZIDeXmlNode *no, TMDFe &m)
{
    if (!no)
        return;
    // The group of the modal the identification names must be there: a manifest of
    // modal 2 carrying only the road group is refused, not read without its modal.
    static const char *const grupos[] = {"rodo", "aereo", "aquav", "ferrov"};
    // The value indexes grupos, so the enumerators must count from 0 in the order road, air,
    // water, rail. A new modal needs an entry here and a case below; without the entry its group
    // is not demanded.
    const int i = int(m.ide.modal);
    if (i >= 0 && i < int(std::size(grupos)))
        ExigirGrupoDoModal(no, QLatin1String(grupos[i]), ModalParaStr(m.ide.modal));
    switch (m.ide.modal) {
    case TModalMDFe::moRodoviario: LerRodo(No(no, "rodo"), m.rodo); break;
    case TModalMDFe::moAereo: LerAereo(No(no, "aereo"), m.aereo); break;
    case TModalMDFe::moAquaviario: LerAquav(No(no, "aquav"), m.aquav); break;
    // The rail group alone also takes the layout version, one more reason to have it stored before
    // this call.
    case TModalMDFe::moFerroviario: LerFerrov(No(no, "ferrov"), m.ferrov, m.infMDFe.versao); break;
    }
}

} // namespace MDFeLeitura

using namespace MDFeLeitura;

// Returns true or leaves by exception, never false. The structure is checked before the first
// write, yet a bad code met while the groups are read still stops the work midway, so after an
// exception the target may be partly filled.
bool TMDFeXmlReader::LerXml()
{
    if (!MDFe)
        LeituraXml::Recusar(QStringLiteral("Destino não informado, informe a classe [TMDFe] de destino."));
    if (Arquivo().isEmpty())
        LeituraXml::Recusar(QStringLiteral("Arquivo xml da MDFe não carregado."));

    // Drops the previous tree, which lets one reader load several files; nodes obtained from an
    // earlier load must not be used after this.
    Documento()->Limpar();
    Documento()->CarregarXml(Arquivo());
    const TZIDeXmlNode *raiz = Documento()->Raiz();
    if (!raiz)
        LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto."));

    // Elements are found by their name as written: a manifest whose elements carry a
    // namespace prefix has no infMDFe here and is refused.
    // Only a manifest or its envelope, in the MDF-e namespace.
    const QString familia = QStringLiteral("MDF-e");
    ExigirElementoDaFamilia(raiz, {"mdfeProc", "MDFeProc", "MDFe"}, LeituraResposta::kNamespaceMDFe, familia);
    // For a bare MDFe the root is the manifest and prot stays null, so the protocol steps below
    // are skipped.
    const TZIDeXmlNode *manifesto = raiz;
    const TZIDeXmlNode *prot = nullptr;
    const QString nomeRaiz = NomeQualificado(raiz);
    const bool envelope = nomeRaiz == QLatin1String("mdfeProc") || nomeRaiz == QLatin1String("MDFeProc");
    if (envelope) {
        ExigirUnicos(raiz, {"protMDFe", "MDFe"});
        prot = NoExato(raiz, "protMDFe");
        if (!prot)
            LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto: %1 sem protMDFe.").arg(nomeRaiz));
        manifesto = NoExato(raiz, "MDFe");
        // A protocol alone is no manifest: it would load as authorised with nothing in it.
        if (!manifesto)
            LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto: %1 sem MDFe.").arg(nomeRaiz));
        ExigirElementoDaFamilia(manifesto, {"MDFe"}, LeituraResposta::kNamespaceMDFe, familia);
    }
    ExigirUnicos(manifesto, {"infMDFe", "infMDFeSupl", "Signature"});
    const TZIDeXmlNode *infMDFe = manifesto ? NoExato(manifesto, "infMDFe") : nullptr;
    if (manifesto && !infMDFe)
        LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto."));
    // The malformed parts are found before anything is written into the target.
    if (manifesto)
        ConferirSignature(NoExato(manifesto, "Signature"));
    // An envelope's protocol is its manifest's own, written after it, or the file is refused.
    if (prot && infMDFe) {
        QString id;
        AtributoComoEscrito(infMDFe, "Id", id);
        // Id is the key behind the 4 letters "MDFe": "MDFe" plus 44 digits leaves the 44 digits to
        // compare with chMDFe. An Id without the prefix is compared whole.
        const QString chave = id.startsWith(QLatin1String("MDFe")) ? id.mid(4) : id;
        ConferirProtocoloDoEnvelope(raiz, manifesto, prot, "chMDFe", chave, QStringLiteral("MDF-e"));
    }

    if (prot)
        LerProtMDFe(prot, MDFe->procMDFe);
    if (!manifesto)
        return true;

    QString valor;
    if (!AtributoComoEscrito(infMDFe, "Id", valor))
        LeituraXml::Recusar(QStringLiteral("Não encontrei o atributo: Id"));
    MDFe->infMDFe.Id = valor;
    // valor only proves here that the attribute exists; the number itself comes from Versao on the
    // next step.
    if (!Atributo(infMDFe, "versao", valor))
        LeituraXml::Recusar(QStringLiteral("Não encontrei o atributo: versao"));
    // Has to be stored before LerInfMDFe, which passes it on to the identification and the rail
    // group.
    MDFe->infMDFe.versao = Versao(infMDFe);

    LerInfMDFe(infMDFe);
    LerInfMDFeSupl(NoExato(manifesto, "infMDFeSupl"), MDFe->infMDFeSupl);
    LerSignature(NoExato(manifesto, "Signature"), MDFe->signature);
    return true;
}

// Reads the groups in an order that matters at the start: the identification gives the modal that
// LerInfModal needs. The groups that may repeat, seg, lacres and autXML, are left out of the
// uniqueness check and read as lists.
void TMDFeXmlReader::LerInfMDFe(const TZIDeXmlNode *inf)
{
    TMDFe &m = *MDFe;
    // The groups the layout gives once.
    ExigirUnicos(inf, {"ide", "emit", "infModal", "infDoc", "prodPred", "tot", "infAdic", "infRespTec", "infSolicNFF",
                       "infPAA"});
    LerIde(NoExato(inf, "ide"), m.ide, m.infMDFe.versao);
    LerEmit(NoExato(inf, "emit"), m.emit);
    LerInfModal(NoExato(inf, "infModal"), m);
    // The municipality list is emptied only when infDoc is present, and each new item is filled in
    // place by LerInfMunDescarga.
    if (const TZIDeXmlNode *doc = NoExato(inf, "infDoc")) {
        m.infDoc.infMunDescarga.Clear();
        for (const TZIDeXmlNode *d : TodosExato(doc, "infMunDescarga"))
            LerInfMunDescarga(d, *m.infDoc.infMunDescarga.New());
    }
    LerSeg(inf, m.seg);
    LerProdPred(NoExato(inf, "prodPred"), m.prodPred);
    LerTot(NoExato(inf, "tot"), m.tot);
    LerLacres(inf, "lacres", m.lacres);
    m.autXML.Clear();
    for (const TZIDeXmlNode *a : TodosExato(inf, "autXML"))
        m.autXML.New()->CNPJCPF = CNPJCPF(a);
    if (const TZIDeXmlNode *a = NoExato(inf, "infAdic")) {
        // Checked at this level as well, because the check on infMDFe covers only its own
        // children.
        ExigirUnicos(a, {"infAdFisco", "infCpl"});
        m.infAdic.infAdFisco = Texto(a, "infAdFisco");
        m.infAdic.infCpl = Texto(a, "infCpl");
    }
    LerResponsavelTecnico(NoExato(inf, "infRespTec"), m.infRespTec);
}

} // namespace mdfe
