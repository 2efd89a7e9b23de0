// Transport: transp with the carrier, the retained ICMS, the vehicles and the
// volumes with their seals.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {

// These descriptions are shared by several elements, and kDscUF also by the alerts, so an alert
// names the field with the same words as the element it refers to.
const QString kDscUF = S("Sigla da UF");
const QString kDscPlaca = S("Placa do Veículo");
const QString kDscRNTC = S("Registro Nacional de Transportador de Carga (ANTT)");

// Text made of blanks counts as empty: {"", "  "} gives false and {"", "SP"} gives true. The group
// methods use this to decide whether their element exists at all.
bool Preenchido(std::initializer_list<QString> textos)
{
    for (const QString &t : textos)
        if (!t.trimmed().isEmpty())
            return true;
    return false;
}

} // namespace

// The children are appended in schema order: freight mode, carrier, retained ICMS, vehicle,
// trailers, wagon, ferry, volumes. Single groups come back as one element or nullptr, while
// trailers and volumes are collected in a list because they repeat.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarTransp()
{
    const TTransp &t = m_nfe->transp;
    Elemento elem = CriarElemento(S("transp"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("X02"), S("modFrete"), 1, 1, 1, ModalidadeFreteToStr(t.modFrete),
                           S("Modalidade do Frete")));
    Anexar(no, GerarTransporta());
    Anexar(no, GerarRetTransp());
    Anexar(no, GerarVeicTransp());
    Elementos lista;
    GerarReboque(lista);
    Anexar(no, lista);
    Anexar(no, AdicionarNo(TV::tvTexto, S("X25a"), S("vagao"), 1, 20, 0, t.vagao, S("Identificação do vagão")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("X25b"), S("balsa"), 1, 20, 0, t.balsa, S("Identificação da balsa")));
    // GerarVol appends to the list that has just carried the trailers and does not clear it first.
    // This relies on Anexar having taken those elements out; entries left behind would be offered
    // to transp a second time.
    GerarVol(lista);
    Anexar(no, lista);
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarTransporta()
{
    const TTransporta &t = m_nfe->transp.transporta;
    // One filled field is enough to open the group, so a carrier known only by name is still
    // written.
    if (!Preenchido({t.CNPJCPF, t.xNome, t.IE, t.xEnder, t.xMun, t.UF}))
        return nullptr;
    Elemento elem = CriarElemento(S("transporta"));
    TZIDeXmlNode *no = elem.get();
    // The document number is optional for the carrier, so AdicionarNoCNPJCPF, which picks between
    // two tags, is not called at all for a blank one.
    if (!t.CNPJCPF.trimmed().isEmpty())
        Anexar(no, AdicionarNoCNPJCPF(S("X04"), S("X05"), t.CNPJCPF));
    Anexar(no, AdicionarNo(TV::tvTexto, S("X06"), S("xNome"), 1, 60, 0, t.xNome, S("Razão social ou Nome")));
    // The word ISENTO must survive, as reducing it to digits would leave nothing. The comparison
    // is case-sensitive, so "isento" takes the SomenteNumeros path like a punctuated number.
    const QString ie = t.IE.trimmed() == QLatin1String("ISENTO") ? t.IE : NFeApoio::SomenteNumeros(t.IE);
    Anexar(no, AdicionarNo(TV::tvTexto, S("X07"), S("IE"), 2, 14, 0, ie, S("Inscrição Estadual")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("X08"), S("xEnder"), 1, 60, 0, t.xEnder, S("Endereço Completo")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("X09"), S("xMun"), 1, 60, 0, t.xMun, S("Nome do município")));
    // The outer test keeps a blank UF from raising an alert. A filled but invalid one is written
    // first and then reported; the alert does not take the element out.
    if (!t.UF.trimmed().isEmpty()) {
        Anexar(no, AdicionarNo(TV::tvTexto, S("X10"), S("UF"), 1, 2, 0, t.UF, kDscUF));
        if (!NFeApoio::ValidarSiglaUF(t.UF))
            AdicionarAlerta(S("X10"), S("UF"), kDscUF, ERR_MSG_INVALIDO);
    }
    return elem;
}

// The group opens when a value is above zero, a CFOP is given or a municipality code is above
// zero. Once open, it hands over all its fields: with just a CFOP set, vServ, vBCRet, pICMSRet and
// vICMSRet are passed on as zeros.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRetTransp()
{
    const TretTransp &r = m_nfe->transp.retTransp;
    const bool valores = r.vServ > Currency(0) || r.vBCRet > Currency(0) || r.pICMSRet > Currency(0) ||
                         r.vICMSRet > Currency(0);
    if (!valores && r.CFOP.trimmed().isEmpty() && r.cMunFG <= 0)
        return nullptr;
    Elemento elem = CriarElemento(S("retTransp"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("X12"), S("vServ"), 1, 15, 1, V(r.vServ),
                           S("Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
                             "Serviço")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("X13"), S("vBCRet"), 1, 15, 1, V(r.vBCRet), S("BC da Retenção do ICMS")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("X14"), S("pICMSRet"), 1, 5, 1, V(r.pICMSRet), S("Alíquota da Retenção")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("X15"), S("vICMSRet"), 1, 15, 1, V(r.vICMSRet), S("Valor do ICMS Retido")));
    Anexar(no, AdicionarNo(TV::tvDigitos, S("X16"), S("CFOP"), 4, 4, 1, NFeApoio::SomenteNumeros(r.CFOP), S("CFOP")));
    const QString dscMun = S("Código do Município FG");
    Anexar(no, AdicionarNo(TV::tvTexto, S("X17"), S("cMunFG"), 7, 7, 1, QString::number(r.cMunFG), dscMun));
    // The check comes after the element has been appended, so an invalid municipality code stays
    // in the XML and is also reported.
    if (!NFeApoio::ValidarCodigoMunicipio(r.cMunFG))
        AdicionarAlerta(S("X17"), S("cMunFG"), dscMun, ERR_MSG_INVALIDO);
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarVeicTransp()
{
    const TveicTransp &v = m_nfe->transp.veicTransp;
    // The UF or the RNTC alone also opens the group; the plate is then still handed to
    // AdicionarNo, even if blank.
    if (!Preenchido({v.placa, v.UF, v.RNTC}))
        return nullptr;
    Elemento elem = CriarElemento(S("veicTransp"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("X19"), S("placa"), 6, 7, 1, v.placa, kDscPlaca));
    Anexar(no, AdicionarNo(TV::tvTexto, S("X20"), S("UF"), 2, 2, 0, v.UF, kDscUF));
    // An empty UF is accepted without an alert, since the field is optional; the alert is for one
    // that is given and not recognised.
    if (!v.UF.isEmpty() && !NFeApoio::ValidarSiglaUF(v.UF))
        AdicionarAlerta(S("X20"), S("UF"), kDscUF, ERR_MSG_INVALIDO);
    Anexar(no, AdicionarNo(TV::tvTexto, S("X21"), S("RNTC"), 1, 20, 0, v.RNTC, kDscRNTC));
    return elem;
}

// Appends one element per trailer to the caller's list, in collection order, and adds nothing when
// there are no trailers.
void TNFeXmlWriter::GerarReboque(Elementos &lista)
{
    const TReboqueCollection &reboques = m_nfe->transp.reboque;
    // The maximum of 5 is given to AlertarMaximo just for reporting. The loop has no limit of its
    // own: it runs to Count(), so a sixth trailer would be built like the others.
    AlertarMaximo(reboques.Count(), 5, S("X22"), S("reboque"), S("Reboque"));
    for (int i = 0; i < reboques.Count(); ++i) {
        const TReboqueCollectionItem *r = reboques.GetItem(i);
        Elemento no = CriarElemento(S("reboque"));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("X23"), S("placa"), 6, 7, 1, r->placa, kDscPlaca));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("X24"), S("UF"), 2, 2, 0, r->UF, kDscUF));
        if (!r->UF.isEmpty() && !NFeApoio::ValidarSiglaUF(r->UF))
            AdicionarAlerta(S("X24"), S("UF"), kDscUF, ERR_MSG_INVALIDO);
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("X25"), S("RNTC"), 1, 20, 0, r->RNTC, kDscRNTC));
        // Ownership passes to the list here; the local pointer is null afterwards and must not be
        // used again in this turn of the loop.
        lista.push_back(std::move(no));
    }
}

// Appends one vol element per volume and leaves existing entries of the list alone. Each volume is
// completed, seals included, before it is moved into the list.
void TNFeXmlWriter::GerarVol(Elementos &lista)
{
    const TVolCollection &vols = m_nfe->transp.vol;
    for (int i = 0; i < vols.Count(); ++i) {
        const TVolCollectionItem *v = vols.GetItem(i);
        Elemento no = CriarElemento(S("vol"));
        TZIDeXmlNode *n = no.get();
        Anexar(n, AdicionarNo(TV::tvInteiro, S("X27"), S("qVol"), 1, 15, 1, v->qVol,
                              S("Quantidade de volumes transportados")));
        Anexar(n, AdicionarNo(TV::tvTexto, S("X28"), S("esp"), 1, 60, 0, v->esp, S("Espécie dos volumes transportados")));
        Anexar(n, AdicionarNo(TV::tvTexto, S("X29"), S("marca"), 1, 60, 0, v->marca,
                              S("Marca dos volumes transportados")));
        Anexar(n, AdicionarNo(TV::tvTexto, S("X30"), S("nVol"), 1, 60, 0, v->nVol,
                              S("Numeração dos volumes transportados")));
        Anexar(n, AdicionarNo(TV::tvDecimal3, S("X31"), S("pesoL"), 1, 15, 0, V(v->pesoL), S("Peso Líquido (em kg)")));
        Anexar(n, AdicionarNo(TV::tvDecimal3, S("X32"), S("pesoB"), 1, 15, 0, V(v->pesoB), S("Peso Bruto (em kg)")));
        // Declared inside the loop so that each volume starts with no seals; a list shared between
        // turns could carry the seals of one volume into the next.
        Elementos lacres;
        GerarLacres(i, lacres);
        // The seals come after pesoB because the schema places them last in vol.
        Anexar(n, lacres);
        lista.push_back(std::move(no));
    }
}

// The volume is looked up again by its index, which must lie between 0 and Count() - 1; nothing is
// checked here. A volume without seals leaves the list as it was.
void TNFeXmlWriter::GerarLacres(int indiceVolume, Elementos &lista)
{
    const TLacresCollection &lacres = m_nfe->transp.vol.GetItem(indiceVolume)->lacres;
    for (int i = 0; i < lacres.Count(); ++i) {
        Elemento no = CriarElemento(S("lacres"));
        Anexar(no.get(), AdicionarNo(TV::tvTexto, S("X34"), S("nLacre"), 1, 60, 1, lacres.GetItem(i)->nLacre,
                                     S("Número dos Lacres")));
        lista.push_back(std::move(no));
    }
}

#undef S
