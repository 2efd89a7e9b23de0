/*
 * Turns the XML text of a CT-e, bare or inside its envelope, into the TCTe supplied by the caller.
 * LerXml loads the text, finds the document element, checks the envelope's protocol and the model
 * against it, and hands infCte to LerInfCTe. That method reads the identification first, because
 * its type, model and modal decide which other groups are read and checked. Several group readers
 * return at once on a null node and leave their part of the target as it was, so values from an
 * earlier read can remain in a target that is used again.
 */
#include "cte/xml/CTeXmlReader.h"

#include "cte/xml/CTeEnderecoCampos.h"
#include "cte/xml/CTeICMSGrupos.h"
#include "cte/xml/CTeTotaisValores.h"
#include "dfe/codes/ZAZOdAzududiza.h"

#include <algorithm>

namespace cte {

namespace CTeLeitura {

// ---------------------------------------------------------------- frame groups

void LerProtCTe(const TZIDeXmlNode *no, TProcCTe &proc)
{
    // Without infProt the record keeps whatever it held.
    const TZIDeXmlNode *inf = No(no, "infProt");
    if (!inf)
        return;
    // Cleared first, so that a protocol without the attribute does not keep the Id of an earlier
    // read.
    proc.Id.clear();
    Atributo(inf, "Id", proc.Id);
    // A repeated tag would leave it to chance which copy is read, so repetition is checked before
    // any value other than the Id is taken.
    ExigirUnicos(no, {"infProt", "infFisco"});
    ExigirUnicos(inf, {"tpAmb", "verAplic", "chCTe", "dhRecbto", "nProt", "digVal", "cStat", "xMotivo", "cMsg", "xMsg"});
    proc.tpAmb = CodigoEstrito(inf, "tpAmb", StrParaTpAmb);
    proc.verAplic = Texto(inf, "verAplic");
    proc.chCTe = Chave(inf, "chCTe");
    // Layout 2.00 wrote the time of receipt without its offset; from 3.00 on it carries one.
    proc.dhRecbto = MomentoUTCSe(FusoExigidoPelaVersao(no), inf, "dhRecbto");
    proc.nProt = Texto(inf, "nProt");
    proc.digVal = Texto(inf, "digVal");
    proc.cStat = Inteiro(inf, "cStat");
    proc.xMotivo = Texto(inf, "xMotivo");
    // The authority's message to the issuer: in the layout, a group of its own
    // after infProt; some answers carry it inside infProt.
    const TZIDeXmlNode *fisco = No(no, "infFisco");
    if (!fisco)
        fisco = inf;
    // Both fields come from the same node: once infFisco exists, a message inside infProt is
    // ignored.
    proc.cMsg = Inteiro(fisco, "cMsg");
    proc.xMsg = Texto(fisco, "xMsg");
}

void LerInfCTeSupl(const TZIDeXmlNode *no, TinfCTeSupl &supl)
{
    if (!no)
        return;
    supl.qrCodCTe = TextoSemCDATA(NoExato(no, "qrCodCTe"));
}

// A signature without SignedInfo, Reference or KeyInfo leaves those parts as they were;
// a Reference without URI gives an empty URI.
void LerSignatureCTe(const TZIDeXmlNode *no, TSignature &sig)
{
    if (!no)
        return;
    // The lookups are chained, so a missing SignedInfo simply ends in a null Reference and the
    // block is skipped.
    if (const TZIDeXmlNode *ref = No(No(no, "SignedInfo"), "Reference")) {
        QString uri;
        AtributoComoEscrito(ref, "URI", uri);
        sig.URI = uri;
        sig.DigestValue = Texto(NoExato(ref, "DigestValue"));
    }
    sig.SignatureValue = Texto(NoExato(no, "SignatureValue"));
    if (const TZIDeXmlNode *x509 = No(No(no, "KeyInfo"), "X509Data"))
        sig.X509Certificate = Texto(NoExato(x509, "X509Certificate"));
}

// ---------------------------------------------------------------- general groups

void LerEnderecoBase(const TZIDeXmlNode *no, TEnderFerro &e)
{
    // The address readers differ in the table they pass, so a row added to a table is read with no
    // change here.
    CamposEndereco::Ler(no, EnderecoCTe::Campos<TEnderFerro>(), e);
}

void LerEnderEmit(const TZIDeXmlNode *no, TEnderEmit &e)
{
    if (!no)
        return;
    CamposEndereco::Ler(no, EnderecoCTe::Campos<TEnderEmit>(), e);
}

void LerEndereco(const TZIDeXmlNode *no, TEndereco &e)
{
    if (!no)
        return;
    CamposEndereco::Ler(no, EnderecoCTe::Campos<TEndereco>(), e);
}

// Fills the identification that LerInfCTe relies on to choose its branch; versao decides how the
// times of issue and of contingency are parsed.
void LerIde(const TZIDeXmlNode *no, TIde &ide, double versao)
{
    if (!no)
        return;
    // infPercurso is left out on purpose: it may repeat and is read as a list further down.
    ExigirUnicos(no, {"cUF", "cCT", "CFOP", "natOp", "mod", "serie", "nCT", "dhEmi", "tpImp", "tpEmis", "cDV", "tpAmb",
                      "tpCTe", "procEmi", "verProc", "indGlobalizado", "refCTE", "cMunEnv", "xMunEnv", "UFEnv", "modal",
                      "tpServ", "cMunIni", "xMunIni", "UFIni", "cMunFim", "xMunFim", "UFFim", "retira", "xDetRetira",
                      "dhCont", "xJust", "indIEToma", "dhSaidaOrig", "dhChegadaDest", "gCompraGov", "toma03", "toma3",
                      "toma", "toma4", "tomaTerceiro"});
    ide.cUF = Inteiro(no, "cUF");
    ide.cCT = Inteiro(no, "cCT");
    ide.CFOP = InteiroObrigatorio(no, "CFOP");
    ide.natOp = Texto(no, "natOp");
    ide.mod = InteiroObrigatorio(no, "mod");
    ide.serie = InteiroObrigatorio(no, "serie");
    ide.nCT = Inteiro(no, "nCT");
    // Chosen once for dhEmi and dhCont: a 2.00 document takes Momento, a 3.00 or 4.00 one takes
    // MomentoUTC, which expects the offset. Both functions must keep the same signature for this
    // choice to compile.
    const auto momento = versao >= 3.0 ? &LeituraXml::MomentoUTC : &LeituraXml::Momento;
    ide.dhEmi = momento(no, "dhEmi");
    ide.tpImp = Codigo(no, "tpImp", StrParaTpImp);
    ide.tpEmis = Codigo(no, "tpEmis", StrParaTpEmis);
    ide.cDV = Inteiro(no, "cDV");
    ide.tpAmb = CodigoEstrito(no, "tpAmb", StrParaTpAmb);
    // Read strictly, like modal below, because these codes steer the rest of the reading: a wrong
    // value accepted here would send the document to the wrong set of groups.
    ide.tpCTe = CodigoEstrito(no, "tpCTe", StrToTipoCTe);
    ide.procEmi = Codigo(no, "procEmi", StrParaProcEmi);
    ide.verProc = Texto(no, "verProc");
    // Anything but the exact text "1", a missing tag included, is read as no.
    ide.indGlobalizado = Texto(no, "indGlobalizado") == QLatin1String("1") ? TIndicador::tiSim : TIndicador::tiNao;
    ide.refCTE = Texto(no, "refCTE");
    ide.cMunEnv = Inteiro(no, "cMunEnv");
    ide.xMunEnv = Texto(no, "xMunEnv");
    ide.UFEnv = Texto(no, "UFEnv");
    ide.modal = CodigoEstrito(no, "modal", StrParaModal);
    ide.tpServ = Codigo(no, "tpServ", StrToTipoServico);
    ide.cMunIni = Inteiro(no, "cMunIni");
    ide.xMunIni = Texto(no, "xMunIni");
    ide.UFIni = Texto(no, "UFIni");
    ide.cMunFim = Inteiro(no, "cMunFim");
    ide.xMunFim = Texto(no, "xMunFim");
    ide.UFFim = Texto(no, "UFFim");
    // The field itself is passed, so that a document without the tag does not force a code on it;
    // indIEToma is read the same way.
    CodigoSeInformado(no, "retira", StrToRetira, ide.retira);
    ide.xDetRetira = Texto(no, "xDetRetira");
    ide.dhCont = momento(no, "dhCont");
    ide.xJust = Texto(no, "xJust");
    CodigoSeInformado(no, "indIEToma", StrParaIndIEDest, ide.indIEToma);
    // These two use the form with offset whatever the layout version, unlike dhEmi and dhCont.
    ide.dhSaidaOrig = MomentoUTC(no, "dhSaidaOrig");
    ide.dhChegadaDest = MomentoUTC(no, "dhChegadaDest");
    LerGCompraGov(NoExato(no, "gCompraGov"), ide.gCompraGov);

    // Emptied first, or reading into a target that already holds a route would append the new
    // states to the old ones.
    ide.infPercurso.Clear();
    for (const TZIDeXmlNode *p : Todos(no, "infPercurso"))
        ide.infPercurso.New()->UFPer = Texto(p, "UFPer");

    // The taker by role: toma03 (layout 2.00), toma3, or toma (GTV-e).
    const TZIDeXmlNode *toma3 = No(no, "toma03");
    if (!toma3)
        toma3 = No(no, "toma3");
    if (!toma3)
        toma3 = No(no, "toma");
    // The role is the child called toma of the group found, even when that group is itself called
    // toma.
    if (toma3)
        ide.toma03.toma = Codigo(toma3, "toma", StrToTomador);

    // The taker in full wins over the taker by role.
    const TZIDeXmlNode *toma4 = No(no, "toma4");
    if (!toma4)
        toma4 = No(no, "tomaTerceiro");
    if (toma4) {
        ide.toma4.toma = Codigo(toma4, "toma", StrToTomador);
        // Copied so that toma03.toma gives the role whichever of the two forms the document used;
        // without this line it would keep the value of the group by role, or of an earlier read.
        ide.toma03.toma = ide.toma4.toma;
        ide.toma4.CNPJCPF = CNPJCPFExato(toma4);
        ide.toma4.IE = Texto(toma4, "IE");
        ide.toma4.xNome = Texto(toma4, "xNome");
        ide.toma4.xFant = Texto(toma4, "xFant");
        ide.toma4.fone = Texto(toma4, "fone");
        ide.toma4.email = Texto(toma4, "email");
        LerEndereco(No(toma4, "enderToma"), ide.toma4.enderToma);
    }
}

namespace {

// Serves both ObsCont and ObsFisco, which have the same shape: an xCampo attribute and an xTexto
// child.
void LerObs(const TZIDeXmlNode *compl, const char *nome, TObsContCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *o : Todos(compl, nome)) {
        auto *item = lista.New();
        QString campo; // an element without the attribute gives an empty name
        AtributoComoEscrito(o, "xCampo", campo);
        item->xCampo = campo;
        item->xTexto = Texto(o, "xTexto");
    }
}

// Date and time are two separate choices. In each chain the first group found wins and is recorded
// in the matching type field: comData together with noInter gives tdNaData and thNoIntervalo.
void LerEntrega(const TZIDeXmlNode *no, TEntrega &e)
{
    if (!no)
        return;
    // Reset first, so that a delivery without a date or time group does not keep the choice of an
    // earlier read. The records of the groups not found are not cleared, so consult the type
    // before using one of them.
    e.tipoDataEntrega = TpcteTipoDataPeriodo::tdNaoInformado;
    e.tipoHoraEntrega = TpcteTipoHorarioIntervalo::thNaoInformado;
    if (const TZIDeXmlNode *g = No(no, "semData")) {
        e.tipoDataEntrega = TpcteTipoDataPeriodo::tdSemData;
        e.semData.tpPer = Codigo(g, "tpPer", StrToTipoDataPeriodo);
    } else if (const TZIDeXmlNode *g = No(no, "comData")) {
        e.tipoDataEntrega = TpcteTipoDataPeriodo::tdNaData;
        e.comData.tpPer = Codigo(g, "tpPer", StrToTipoDataPeriodo);
        e.comData.dProg = Data(g, "dProg");
    } else if (const TZIDeXmlNode *g = No(no, "noPeriodo")) {
        e.tipoDataEntrega = TpcteTipoDataPeriodo::tdNoPeriodo;
        e.noPeriodo.tpPer = Codigo(g, "tpPer", StrToTipoDataPeriodo);
        e.noPeriodo.dIni = Data(g, "dIni");
        e.noPeriodo.dFim = Data(g, "dFim");
    }
    if (const TZIDeXmlNode *g = No(no, "semHora")) {
        e.tipoHoraEntrega = TpcteTipoHorarioIntervalo::thSemHorario;
        e.semHora.tpHor = Codigo(g, "tpHor", StrToTipoHorarioIntervalo);
    } else if (const TZIDeXmlNode *g = No(no, "comHora")) {
        e.tipoHoraEntrega = TpcteTipoHorarioIntervalo::thNoHorario;
        e.comHora.tpHor = Codigo(g, "tpHor", StrToTipoHorarioIntervalo);
        e.comHora.hProg = Hora(g, "hProg");
    } else if (const TZIDeXmlNode *g = No(no, "noInter")) {
        e.tipoHoraEntrega = TpcteTipoHorarioIntervalo::thNoIntervalo;
        e.noInter.tpHor = Codigo(g, "tpHor", StrToTipoHorarioIntervalo);
        e.noInter.hIni = Hora(g, "hIni");
        e.noInter.hFim = Hora(g, "hFim");
    }
}

} // namespace

void LerCompl(const TZIDeXmlNode *no, TCompl &c)
{
    if (!no)
        return;
    // ObsCont and ObsFisco are not in this list because they may repeat; LerObs collects them at
    // the end.
    ExigirUnicos(no, {"xCaracAd", "xCaracSer", "xEmi", "fluxo", "Entrega", "origCalc", "destCalc", "xObs"});
    c.xCaracAd = Texto(no, "xCaracAd");
    c.xCaracSer = Texto(no, "xCaracSer");
    c.xEmi = Texto(no, "xEmi");
    if (const TZIDeXmlNode *fluxo = No(no, "fluxo")) {
        c.fluxo.xOrig = Texto(fluxo, "xOrig");
        c.fluxo.xDest = Texto(fluxo, "xDest");
        c.fluxo.xRota = Texto(fluxo, "xRota");
        // The passes are emptied when the document has a fluxo; without that group the target
        // keeps the ones it had.
        c.fluxo.pass.Clear();
        for (const TZIDeXmlNode *p : Todos(fluxo, "pass"))
            c.fluxo.pass.New()->xPass = Texto(p, "xPass");
    }
    LerEntrega(No(no, "Entrega"), c.Entrega);
    c.origCalc = Texto(no, "origCalc");
    c.destCalc = Texto(no, "destCalc");
    c.xObs = Texto(no, "xObs");
    LerObs(no, "ObsCont", c.ObsCont);
    LerObs(no, "ObsFisco", c.ObsFisco);
}

void LerEmit(const TZIDeXmlNode *no, TEmit &e)
{
    if (!no)
        return;
    e.CNPJCPF = CNPJCPFExato(no);
    e.IE = Texto(no, "IE");
    e.IEST = Texto(no, "IEST");
    e.xNome = Texto(no, "xNome");
    e.xFant = Texto(no, "xFant");
    e.CRT = Codigo(no, "CRT", StrToCRTCTe);
    LerEnderEmit(No(no, "enderEmit"), e.enderEmit);
}

namespace {

// The fields every party shares, in reading order around its own ones.
template <class Parte>
void LerParteInicio(const TZIDeXmlNode *no, Parte &p)
{
    p.CNPJCPF = CNPJCPFExato(no);
    p.IE = Texto(no, "IE");
    p.xNome = Texto(no, "xNome");
}

// Kept apart from the opening fields because the taker and the sender have xFant between the two
// halves.
template <class Parte>
void LerParteContato(const TZIDeXmlNode *no, Parte &p)
{
    p.fone = Texto(no, "fone");
    p.email = Texto(no, "email");
}

} // namespace

void LerToma(const TZIDeXmlNode *no, TToma &t)
{
    if (!no)
        return;
    LerParteInicio(no, t);
    t.xFant = Texto(no, "xFant");
    LerParteContato(no, t);
    CodigoSeInformado(no, "indIEToma", StrParaIndIEDest, t.indIEToma);
    // The simplified CT-e carries the taker's role here too; the writer writes it back.
    CodigoSeInformado(no, "toma", StrToTomador, t.toma);
    LerEndereco(No(no, "enderToma"), t.enderToma);
}

void LerRem(const TZIDeXmlNode *no, TRem &r)
{
    if (!no)
        return;
    LerParteInicio(no, r);
    r.xFant = Texto(no, "xFant");
    LerParteContato(no, r);
    LerEndereco(No(no, "enderReme"), r.enderReme);
}

void LerExped(const TZIDeXmlNode *no, TExped &e)
{
    if (!no)
        return;
    LerParteInicio(no, e);
    LerParteContato(no, e);
    LerEndereco(No(no, "enderExped"), e.enderExped);
}

void LerReceb(const TZIDeXmlNode *no, TReceb &r)
{
    if (!no)
        return;
    LerParteInicio(no, r);
    LerParteContato(no, r);
    LerEndereco(No(no, "enderReceb"), r.enderReceb);
}

void LerDest(const TZIDeXmlNode *no, TDest &d)
{
    if (!no)
        return;
    LerParteInicio(no, d);
    LerParteContato(no, d);
    d.ISUF = Texto(no, "ISUF");
    LerEndereco(No(no, "enderDest"), d.enderDest);
}

// Takes the parent, not an element of the list, because Comp repeats directly under it; that is
// also why LerVPrest does not require it to be unique. A parent without any Comp leaves the list
// empty.
void LerComp(const TZIDeXmlNode *pai, TCompCollection &lista)
{
    lista.Clear();
    for (const TZIDeXmlNode *c : Todos(pai, "Comp")) {
        auto *item = lista.New();
        item->xNome = Texto(c, "xNome");
        item->vComp = Dinheiro(c, "vComp");
    }
}

void LerVPrest(const TZIDeXmlNode *no, TVPrest &v)
{
    if (!no)
        return;
    ExigirUnicos(no, {"vTPrest", "vRec"});
    GrupoValores::Ler(no, TotaisCTe::VPrest(), v);
    LerComp(no, v.Comp);
}

// The ICMS groups are found by walking the shared table, so a group or field added there is read
// here too. GrupoICMS tells the rest of the program which group the document carried.
void LerImp(const TZIDeXmlNode *no, TImp &imp)
{
    if (!no)
        return;
    imp.vTotTrib = Dinheiro(no, "vTotTrib");
    imp.infAdFisco = Texto(no, "infAdFisco");
    if (const TZIDeXmlNode *icms = No(no, "ICMS")) {
        TICMS &i = imp.ICMS;
        // The walk does not stop at the first match, so that GrupoICMS ends with the last group
        // that sets it.
        for (const ICMSCTe::Grupo &grupo : ICMSCTe::Grupos()) {
            const TZIDeXmlNode *g = No(icms, grupo.tag);
            if (!g)
                continue;
            const TCSTIcms cst = Codigo(g, "CST", StrParaCSTICMS);
            // The CST is stored as read, even if it does not belong to the element. GrupoICMS is
            // decided separately: ICMS20 always gives cst20, ICMS45 with CST 41 gives cst41, and
            // ICMS45 with CST 00 leaves GrupoICMS as it was.
            grupo.cst(i) = cst;
            // A group of several situations is taken only with one of them.
            if (grupo.situacoes.size() == 1)
                i.GrupoICMS = grupo.situacoes.front();
            else if (std::find(grupo.situacoes.begin(), grupo.situacoes.end(), cst) != grupo.situacoes.end())
                i.GrupoICMS = cst;
            // c.valor returns a reference into i, so the assignment lands in the group's own
            // member. ICMS45 has no fields in the table, and nothing is read for it in this loop.
            for (const ICMSCTe::Campo &c : grupo.campos)
                c.valor(i) = Dinheiro(g, c.tag);
            // The exempted amount and benefit code, read so that a document read and
            // written again keeps them.
            if (grupo.vICMSDeson) {
                // Decimal, where the fields above use Dinheiro, because this member is a double
                // and theirs are Currency.
                grupo.vICMSDeson(i) = Decimal(g, "vICMSDeson");
                grupo.cBenef(i) = Texto(g, "cBenef");
            }
        }
        // Looked for after the table, so it prevails over any group found there.
        if (const TZIDeXmlNode *g = No(icms, "ICMSSN")) {
            i.GrupoICMS = TCSTIcms::cstICMSSN;
            i.ICMSSN.CST = Codigo(g, "CST", StrParaCSTICMS);
            i.ICMSSN.indSN = Inteiro(g, "indSN");
        }
    }
    if (const TZIDeXmlNode *g = No(no, "ICMSUFFim")) {
        TICMSUFFim &f = imp.ICMSUFFim;
        GrupoValores::Ler(g, TotaisCTe::ICMSUFFim(), f);
        // The writer has no place for it in this group; still read when a document carries it.
        f.pICMSInterPart = Dinheiro(g, "pICMSInterPart");
    }
    if (const TZIDeXmlNode *g = No(no, "infTribFed")) {
        TinfTribFed &f = imp.infTribFed;
        f.vPIS = Dinheiro(g, "vPIS");
        f.vCOFINS = Dinheiro(g, "vCOFINS");
        f.vIR = Dinheiro(g, "vIR");
        f.vINSS = Dinheiro(g, "vINSS");
        f.vCSLL = Dinheiro(g, "vCSLL");
    }
    LerIBSCBS(NoExato(no, "IBSCBS"), imp.IBSCBS);
    imp.vTotDFe = Decimal(no, "vTotDFe");
}

} // namespace CTeLeitura

using namespace CTeLeitura;

namespace {
// The groups under infModal must hold the one of the modal the identification names
// (the CT-e OS carries its road group as rodoOS): a document of modal 2 carrying only
// the road group is refused.
void ConferirGrupoDoModal(const TZIDeXmlNode *infModal, TModal modal, bool os)
{
    // The numeric value of TModal is the index into this list, so the two must keep the same
    // order; a new modal needs its name at the matching position.
    static const char *const grupos[] = {"rodo", "aereo", "aquav", "ferrov", "duto", "multimodal"};
    const int i = int(modal);
    // A modal without a name in the list has no group to ask for, so the check is skipped.
    if (i < 0 || i >= int(std::size(grupos)))
        return;
    ExigirGrupoDoModal(infModal,
                       os && modal == TModal::mdRodoviario ? QStringLiteral("rodoOS") : QLatin1String(grupos[i]),
                       ModalParaStr(modal));
}
} // namespace

// Reads the loaded text into CTe. Refusals go through LeituraXml::Recusar, and the lines after
// each call rely on it not returning, so the value returned is true or the call does not come back
// normally.
bool TCTeXmlReader::LerXml()
{
    if (!CTe)
        LeituraXml::Recusar(QStringLiteral("Destino não informado, informe a classe [TCTe] de destino."));
    if (Arquivo().isEmpty())
        LeituraXml::Recusar(QStringLiteral("Arquivo Xml do CTe não carregado."));

    // The nodes used below belong to this tree and are valid until it is cleared or loaded again,
    // so none of them may be kept after the reading.
    Documento()->Limpar();
    Documento()->CarregarXml(Arquivo());
    const TZIDeXmlNode *raiz = Documento()->Raiz();
    if (!raiz)
        LeituraXml::Recusar(QStringLiteral("Arquivo Xml incorreto."));

    // Each document with its envelope and its model.
    struct Envelope {
        const char *raiz;
        const char *documento;
        int modelo;
    };
    // Searched twice: by envelope name to find the document inside it, then by document name to
    // learn the expected model. Model 57 appears twice because the simplified CT-e shares it under
    // a root of its own.
    static const Envelope envelopes[] = {
        {"cteProc", "CTe", 57}, {"cteOSProc", "CTeOS", 67}, {"cteSimpProc", "CTeSimp", 57}, {"GTVeProc", "GTVe", 64}};
    static const QString kNamespace = QStringLiteral("http://www.portalfiscal.inf.br/cte");
    const QString familia = QStringLiteral("CT-e");
    // Only a CT-e document or its envelope, in the CT-e namespace.
    ExigirElementoDaFamilia(raiz, {"cteProc", "cteOSProc", "cteSimpProc", "GTVeProc", "CTe", "CTeOS", "CTeSimp", "GTVe"},
                            kNamespace, familia);
    // These starting values serve a bare document, whose root is the document and which has no
    // protocol; an envelope replaces both below.
    const TZIDeXmlNode *documento = raiz;
    const TZIDeXmlNode *prot = nullptr;
    const QString nomeRaiz = NomeQualificado(raiz);
    for (const Envelope &e : envelopes)
        if (nomeRaiz == QLatin1String(e.raiz)) {
            ExigirUnicos(raiz, {"protCTe", e.documento});
            prot = No(raiz, "protCTe");
            // Null when the envelope is empty, so the uses up to the infCte test must allow for
            // that.
            documento = No(raiz, e.documento);
            if (documento)
                ExigirElementoDaFamilia(documento, {e.documento}, kNamespace, familia);
            break;
        }
    // Stays 0 when there is no document; a CTeOS, bare or in its envelope, gives 67.
    int modelo = 0;
    if (documento)
        for (const Envelope &e : envelopes)
            if (documento->ObterNomeLocal() == QLatin1String(e.documento))
                modelo = e.modelo;

    ExigirUnicos(documento, {"infCte", "infCTeSupl", "Signature"});
    const TZIDeXmlNode *infCte = documento ? No(documento, "infCte") : nullptr;
    // A bare document without infCte ends here as well, with a null protocol.
    if (!infCte) {
        // An envelope without its document: its protocol is kept, the file refused.
        LerProtCTe(prot, CTe->procCTe);
        LeituraXml::Recusar(QStringLiteral("Arquivo Xml incorreto."));
    }
    // An envelope's protocol is its document's own, written after it, or the file is refused
    // before anything is written into the target.
    if (prot) {
        QString id;
        AtributoComoEscrito(infCte, "Id", id);
        // The Id is the access key with a prefix: "CTe" followed by 44 digits leaves the 44
        // digits, while an Id without the prefix is compared whole.
        const QString chave = id.startsWith(QLatin1String("CTe")) ? id.mid(3) : id;
        ConferirProtocoloDoEnvelope(raiz, documento, prot, "chCTe", chave, QStringLiteral("CT-e"));
        LerProtCTe(prot, CTe->procCTe);
    }
    QString valor;
    // Kept as written, because the URI of the signature's Reference names this Id.
    if (!AtributoComoEscrito(infCte, "Id", valor))
        LeituraXml::Recusar(QStringLiteral("Não encontrei o atributo: Id."));
    CTe->infCte.Id = valor;
    // Here valor just proves that the attribute exists; the number comes from Versao. It has to be
    // stored before LerInfCTe runs, since LerIde receives it to choose the form of the times.
    if (!Atributo(infCte, "versao", valor))
        LeituraXml::Recusar(QStringLiteral("Não encontrei o atributo: versão."));
    CTe->infCte.versao = Versao(infCte);
    // The model written must be the document's own: a 67 inside a <CTe> is no CT-e.
    const TZIDeXmlNode *ide = NoUnico(infCte, "ide");
    // A missing ide gives 0 and is not refused at this point, as the comparison asks for ide
    // first. On a refusal here the protocol, the Id and the version are already in the target, so
    // a caller must not take a refused target as untouched.
    const int mod = ide ? InteiroObrigatorio(ide, "mod") : 0;
    if (ide && modelo != 0 && mod != modelo)
        LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto: o modelo (mod) %1 não é o de um <%2> (%3).")
                                .arg(mod)
                                .arg(documento->ObterNomeLocal())
                                .arg(modelo));

    LerInfCTe(infCte);
    // The supplement and the signature are siblings of infCte, so they are looked up from the
    // document element.
    LerInfCTeSupl(No(documento, "infCTeSupl"), CTe->infCTeSupl);
    LerSignatureCTe(No(documento, "Signature"), CTe->signature);
    return true;
}

// Reads the identification, settles which of four kinds the document is, and then reads the groups
// of that kind. A group that belongs to another kind is not stored, even if the XML has it.
void TCTeXmlReader::LerInfCTe(const TZIDeXmlNode *infCte)
{
    TCTe &c = *CTe;
    // The groups every form of the document gives at most once.
    ExigirUnicos(infCte, {"ide", "compl", "emit", "rem", "exped", "receb", "dest", "vPrest", "imp", "infCTeNorm",
                          "infCteAnu", "toma", "infRespTec", "total", "infModal", "cobr", "infCarga", "infCteSub",
                          "origem", "destino", "detGTV", "infSolicNFF", "infPAA"});
    LerIde(No(infCte, "ide"), c.ide, c.infCte.versao);

    enum class Tipo { CTe, CTeOS, Simplificado, GTVe };
    // CTeOS is what remains when no test below matches. The type is tested before the model
    // because the simplified CT-e is model 57 too: 57 with tcCTeSimp gives Simplificado, 57 with a
    // normal type gives CTe, and 67 with a normal type stays CTeOS.
    Tipo tipo = Tipo::CTeOS;
    if (c.ide.tpCTe == TpcteTipoCTe::tcGTVe)
        tipo = Tipo::GTVe;
    else if (c.ide.tpCTe == TpcteTipoCTe::tcCTeSimp || c.ide.tpCTe == TpcteTipoCTe::tcSubstCTeSimpl)
        tipo = Tipo::Simplificado;
    else if (c.ide.mod == 57)
        tipo = Tipo::CTe;

    LerCompl(No(infCte, "compl"), c.compl);
    LerEmit(No(infCte, "emit"), c.emit);
    switch (tipo) {
    case Tipo::CTe:
        LerRem(No(infCte, "rem"), c.rem);
        LerExped(No(infCte, "exped"), c.exped);
        LerReceb(No(infCte, "receb"), c.receb);
        LerDest(No(infCte, "dest"), c.dest);
        LerVPrest(No(infCte, "vPrest"), c.vPrest);
        LerImp(No(infCte, "imp"), c.imp);
        // Checked before the normal group is read, so that a document whose modal and group
        // disagree does not get that group stored. It needs ide.modal, which LerIde has filled by
        // now.
        ConferirGrupoDoModal(No(No(infCte, "infCTeNorm"), "infModal"), c.ide.modal, false);
        LerInfCTeNorm(No(infCte, "infCTeNorm"), c.infCTeNorm);
        // Receives infCte itself and finds its own elements under it, as do LerSimplificado,
        // LerGTVe and LerAutXML.
        LerInfCteComp(infCte, c);
        LerInfCteAnu(No(infCte, "infCteAnu"), c.infCteAnu);
        break;
    case Tipo::CTeOS:
        LerToma(No(infCte, "toma"), c.toma);
        LerVPrest(No(infCte, "vPrest"), c.vPrest);
        LerImp(No(infCte, "imp"), c.imp);
        // The last argument makes the road modal ask for rodoOS in place of rodo; the other modals
        // keep their names.
        ConferirGrupoDoModal(No(No(infCte, "infCTeNorm"), "infModal"), c.ide.modal, true);
        LerInfCTeNorm(No(infCte, "infCTeNorm"), c.infCTeNorm);
        LerInfCteComp(infCte, c);
        break;
    case Tipo::Simplificado:
        LerToma(No(infCte, "toma"), c.toma);
        // In this form infModal hangs directly from infCte, with no infCTeNorm between them.
        ConferirGrupoDoModal(No(infCte, "infModal"), c.ide.modal, false);
        LerSimplificado(infCte, c);
        break;
    // This branch makes no modal check and calls neither LerVPrest nor LerImp; what is particular
    // to the form is left to LerGTVe.
    case Tipo::GTVe:
        LerRem(No(infCte, "rem"), c.rem);
        LerDest(No(infCte, "dest"), c.dest);
        LerGTVe(infCte, c);
        break;
    }
    // Common to the four kinds, hence after the switch. autXML may repeat, so it is missing from
    // the list of unique groups and is read from the parent.
    LerAutXML(infCte, c.autXML);
    LerInfRespTec(No(infCte, "infRespTec"), c.infRespTec);
}

} // namespace cte
