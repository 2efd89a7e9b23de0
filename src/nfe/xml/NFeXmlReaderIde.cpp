// Identification, referenced documents and parties of the NF-e reader.
#include "nfe/xml/NFeXmlReader.h"

#include "dfe/xml/ZIDeLeituraXml.h"
#include "nfe/xml/NFeEnderecoCampos.h"

using namespace LeituraXml;

// Moves the identification, referenced documents and parties of the note into the model. LerXml
// calls these readers with an element or null; on null they leave the model alone, except LerDest,
// which then records a recipient that is not a taxpayer. LerIde delegates repeated references and
// the government purchase group, the issuer and recipient share LerEndereco, and LerLocal serves
// both pickup and delivery. Fields that depend on the layout follow infNFe.versao, which must be
// stored first. LerIde must also run before the items, whose default IPI situation depends on
// ide.tpNF.
void TNFeXmlReader::LerIde(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TIde &ide = m_nfe->ide;
    // The tests below split three layouts: 2.00 passes none of them, 3.10 passes those for 3 but
    // not those for 4, and 4.00 passes all.
    const double versao = Versao();
    ide.cUF = Inteiro(no, "cUF");
    ide.cNF = Inteiro(no, "cNF");
    // A code of 00000000 reads as 0 and is stored as -2, so after reading the model never holds 0
    // here; code that uses cNF must expect the negative value.
    if (ide.cNF == 0)
        ide.cNF = -2;
    ide.natOp = Texto(no, "natOp");
    ide.indPag = StrToIndicadorPagamento(Texto(no, "indPag"));
    ide.mod = Inteiro(no, "mod");
    ide.serie = Inteiro(no, "serie");
    ide.nNF = Inteiro(no, "nNF");
    // From layout 3 on, date and time share one element. Earlier layouts have separate dates and a
    // departure time, so hSaiEnt is set only in the else branch.
    if (versao >= 3) {
        ide.dhEmi = ObterMomentoNo(No(no, "dhEmi"));
        ide.dhSaiEnt = ObterMomentoNo(No(no, "dhSaiEnt"));
    } else {
        ide.dhEmi = Data(no, "dEmi");
        ide.dhSaiEnt = Data(no, "dSaiEnt");
        // A time of day alone: held on the zero date; an absent time stays unset.
        const TZIDeXmlNode *hora = No(no, "hSaiEnt");
        ide.hSaiEnt = hora ? QDateTime(QDate(1899, 12, 30), ObterConteudoNo(hora, TV::tvHora).toTime()) : QDateTime();
    }
    ide.dPrevEntrega = Data(no, "dPrevEntrega");
    ide.tpNF = Codigo(no, "tpNF", StrParaTpNF);
    if (versao >= 3)
        ide.idDest = Codigo(no, "idDest", StrToIdDest);
    ide.cMunFG = Inteiro(no, "cMunFG");
    ide.cMunFGIBS = Inteiro(no, "cMunFGIBS");
    ide.tpImp = Codigo(no, "tpImp", StrParaTpImp);
    ide.tpEmis = Codigo(no, "tpEmis", StrParaTpEmis);
    ide.cDV = Inteiro(no, "cDV");
    ide.tpAmb = Codigo(no, "tpAmb", StrParaTpAmb);
    ide.finNFe = Codigo(no, "finNFe", StrToFinalidadeNFe);
    if (versao >= 4) {
        ide.tpNFDebito = StrToTpNFDebito(Texto(no, "tpNFDebito"));
        ide.tpNFCredito = StrToTpNFCredito(Texto(no, "tpNFCredito"));
    }
    if (versao >= 3) {
        ide.indFinal = Codigo(no, "indFinal", StrToIndFinal);
        ide.indPres = Codigo(no, "indPres", StrToIndPres);
    }
    if (versao >= 4)
        ide.indIntermed = Codigo(no, "indIntermed", StrToIndIntermed);
    ide.procEmi = Codigo(no, "procEmi", StrParaProcEmi);
    ide.verProc = Texto(no, "verProc");
    // The contingency time and reason are read whatever tpEmis says.
    ide.dhCont = ObterMomentoNo(No(no, "dhCont"));
    ide.xJust = Texto(no, "xJust");
    for (const TZIDeXmlNode *ref : Todos(no, "NFref"))
        LerIdeNFref(ref);
    LerIdeGCompraGov(No(no, "gCompraGov"));
    // There is one gPagAntecipado element with several refNFe inside; each key becomes an entry of
    // its own in the model's list.
    if (const TZIDeXmlNode *antecipado = No(no, "gPagAntecipado"))
        for (const TZIDeXmlNode *ref : Todos(antecipado, "refNFe"))
            ide.gPagAntecipado.New()->refNFe = Texto(ref);
}

// Appends one referenced document. An NFref identifies it in one of several forms, so every form
// is tried and the nested groups that are absent leave their fields untouched.
void TNFeXmlReader::LerIdeNFref(const TZIDeXmlNode *no)
{
    TNFrefCollectionItem *ref = m_nfe->ide.NFref.New();
    ref->refNFe = Texto(no, "refNFe");
    ref->refNFeSig = Texto(no, "refNFeSig");
    if (const TZIDeXmlNode *nf = No(no, "refNF")) {
        ref->refNF.cUF = Inteiro(nf, "cUF");
        // Year and month stay as text: 0912 would become 912 as an integer.
        ref->refNF.AAMM = Texto(nf, "AAMM");
        ref->refNF.CNPJ = Texto(nf, "CNPJ");
        ref->refNF.mod = Inteiro(nf, "mod");
        ref->refNF.serie = Inteiro(nf, "serie");
        ref->refNF.nNF = Inteiro(nf, "nNF");
    }
    if (const TZIDeXmlNode *nfp = No(no, "refNFP")) {
        ref->refNFP.cUF = Inteiro(nfp, "cUF");
        ref->refNFP.AAMM = Texto(nfp, "AAMM");
        ref->refNFP.CNPJCPF = CNPJCPF(nfp);
        ref->refNFP.IE = Texto(nfp, "IE");
        // The model keeps this mod as text, but it passes through an integer, so 04 is stored as
        // "4".
        ref->refNFP.mod = QString::number(Inteiro(nfp, "mod"));
        ref->refNFP.serie = Inteiro(nfp, "serie");
        ref->refNFP.nNF = Inteiro(nfp, "nNF");
    }
    ref->refCTe = Texto(no, "refCTe");
    if (const TZIDeXmlNode *ecf = No(no, "refECF")) {
        ref->refECF.mod = Codigo(ecf, "mod", StrToModeloECFRef);
        ref->refECF.nECF = Texto(ecf, "nECF");
        ref->refECF.nCOO = Texto(ecf, "nCOO");
    }
}

void TNFeXmlReader::LerIdeGCompraGov(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TgCompraGov &g = m_nfe->ide.gCompraGov;
    g.tpEnteGov = TextoParaTpEnteGov(Texto(no, "tpEnteGov"));
    // The reduction is a percentage, read with four decimal places.
    g.pRedutor = Decimal(no, "pRedutor", TV::tvDecimal4);
    g.tpOperGov = TextoParaTpOperGov(Texto(no, "tpOperGov"));
}

void TNFeXmlReader::LerEmit(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TEmit &e = m_nfe->emit;
    e.CNPJCPF = CNPJCPF(no);
    e.xNome = Texto(no, "xNome");
    e.xFant = Texto(no, "xFant");
    e.IE = Texto(no, "IE");
    e.IEST = Texto(no, "IEST");
    e.IM = Texto(no, "IM");
    e.CNAE = Texto(no, "CNAE");
    e.CRT = Codigo(no, "CRT", StrToCRT);
    // If enderEmit is missing, LerEndereco returns before its country defaults, so the address
    // stays as it was.
    LerEndereco(No(no, "enderEmit"), e.enderEmit);
}

void TNFeXmlReader::LerEndereco(const TZIDeXmlNode *no, TenderEmit &ender)
{
    if (!no)
        return;
    // The tag-to-field table does the reading. The country defaults below must follow it, since
    // they test what it stored.
    CamposEndereco::Ler(no, NFeEndereco::Campos<TenderEmit>(), ender);
    // 1058 is the country code of Brazil, given to an address whose code reads as 0.
    if (ender.cPais == 0)
        ender.cPais = 1058;
    if (ender.xPais.isEmpty())
        ender.xPais = QStringLiteral("BRASIL");
}

void TNFeXmlReader::LerAvulsa(const TZIDeXmlNode *no)
{
    if (!no)
        return;
    TAvulsa &a = m_nfe->avulsa;
    a.CNPJ = Texto(no, "CNPJ");
    a.xOrgao = Texto(no, "xOrgao");
    a.matr = Texto(no, "matr");
    a.xAgente = Texto(no, "xAgente");
    a.fone = Texto(no, "fone");
    a.UF = Texto(no, "UF");
    a.nDAR = Texto(no, "nDAR");
    a.dEmi = Data(no, "dEmi");
    a.vDAR = Dinheiro(no, "vDAR");
    a.repEmi = Texto(no, "repEmi");
    a.dPag = Data(no, "dPag");
}

void TNFeXmlReader::LerDest(const TZIDeXmlNode *no)
{
    TDest &d = m_nfe->dest;
    // A consumer note may have no recipient at all. This case writes to the model, which is why d
    // is bound before the null test.
    if (!no) {
        d.indIEDest = TindIEDest::inNaoContribuinte;
        return;
    }
    const double versao = Versao();
    d.CNPJCPF = CNPJCPF(no);
    if (versao >= 3)
        d.idEstrangeiro = Texto(no, "idEstrangeiro");
    d.xNome = Texto(no, "xNome");
    // Layout 2.00 has no such indicator, so for those notes the model keeps the value it already
    // had.
    if (versao >= 3)
        d.indIEDest = Codigo(no, "indIEDest", StrParaIndIEDest);
    d.IE = Texto(no, "IE");
    d.ISUF = Texto(no, "ISUF");
    if (versao >= 3)
        d.IM = Texto(no, "IM");
    d.email = Texto(no, "email");
    LerEndereco(No(no, "enderDest"), d.enderDest);
}

void TNFeXmlReader::LerLocal(const TZIDeXmlNode *no, TLocal &local)
{
    if (!no)
        return;
    local.CNPJCPF = CNPJCPF(no);
    local.xNome = Texto(no, "xNome");
    // The address tags sit directly in this element, not in a child, so the same node is passed
    // on. The country defaults of LerEndereco are not applied here.
    CamposEndereco::Ler(no, NFeEndereco::Campos<TLocal>(), local);
    local.email = Texto(no, "email");
    local.IE = Texto(no, "IE");
}
