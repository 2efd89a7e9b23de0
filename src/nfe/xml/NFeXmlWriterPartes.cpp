// The parties and places: emit, avulsa, dest, retirada, entrega and autXML.
#include "nfe/xml/NFeXmlWriter.h"

#include "nfe/xml/NFeEnderecoCampos.h"
#include "nfe/xml/NFeXmlWriterApoio.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {
// Replaces the recipient's name in each note issued in the test environment, for every model.
const QString kHomologacaoDest = S("NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
// Compared exactly, including case: "isento" or a value with a leading blank does not match and is
// treated as a number.
const QString kIsento = S("ISENTO");

// The address as written: the number formatted, the municipality resolved, the
// country given and the phone in digits.
template <class E>
E EnderecoEscrito(const E &e, const QString &UF, const QString &xMun, int cMun, int cPais, bool ajustarNro)
{
    // Works on a copy, so the resolved place and cleaned phone go into the XML while the note
    // keeps the address it was given.
    E r = e;
    r.nro = NFeApoio::FormatarNumeroEndereco(ajustarNro, e.nro);
    r.cMun = cMun;
    r.xMun = xMun;
    r.UF = UF;
    r.cPais = cPais;
    r.fone = NFeApoio::SomenteNumeros(e.fone);
    return r;
}

// The checks alerted on after an address field: municipality code, state and,
// where the group has a country of its own, the country code's check digit (a
// code absent from the list may be newer than it, so only that is refused).
template <class E>
void EscreverEndereco(TZIDeXmlWriter &w, TZIDeXmlNode *no, NFeEndereco::Grupo grupo, const E &escrito,
                      const char *const *ids)
{
    // The issuer's country is fixed at 1058 by GerarEnderEmit, so there is nothing to check.
    const bool conferirPais = grupo != NFeEndereco::Grupo::Emitente;
    // Called back by field, and the tag decides which check applies; fields other than these three
    // pass without one.
    const auto conferir = [&](const NFeEndereco::Campo<E> &c, const QString &id) {
        const QLatin1String tag(c.tag);
        bool invalido = false;
        // The checks look at the address as written: for a foreign place that means 9999999 and
        // EX, not the values stored in the note.
        if (tag == QLatin1String("cMun"))
            invalido = !NFeApoio::ValidarCodigoMunicipio(escrito.cMun);
        else if (tag == QLatin1String("UF"))
            invalido = !NFeApoio::ValidarSiglaUF(escrito.UF);
        else if (tag == QLatin1String("cPais"))
            invalido = conferirPais && escrito.cPais != 0 && NFeApoio::ValidarCodigoPais(escrito.cPais) < 0;
        if (invalido)
            w.AdicionarAlerta(id, tag, QString::fromUtf8(c.descricao), ERR_MSG_INVALIDO);
    };
    // The ids travel as a bare pointer without a length, so the array must have an entry for each
    // field of the table, in the same order.
    CamposEndereco::Escrever<E>(w, no, NFeEndereco::Campos<E>(), NFeEndereco::Variante(grupo), escrito, ids, conferir);
}

} // namespace

// Decides the place to be written without touching the note. The country comes first, then the
// optional completion of a missing code or name.
TNFeXmlWriter::MunicipioUF TNFeXmlWriter::ResolverMunicipioUF(int cMun, const QString &xMun, const QString &UF,
                                                              int cPais)
{
    // Only country code 1058 keeps the place as given. Any other replaces code, name and state
    // together, so a local municipality never goes out with a foreign country.
    const bool brasil = cPais == 1058;
    MunicipioUF r;
    r.cMun = brasil ? cMun : 9999999;
    r.xMun = brasil ? xMun : S("EXTERIOR");
    r.UF = brasil ? UF : S("EX");
    // Foreign places pass through unchanged: their code is not 0 and their name is not empty, so
    // neither lookup applies.
    if (Opcoes()->NormatizarMunicipios) {
        if (r.cMun == 0 && r.xMun != QLatin1String("EXTERIOR")) {
            const int codigo = NFeApoio::ObterCodigoMunicipioPorNome(r.xMun, r.UF, Opcoes()->PathArquivoMunicipios);
            // Without a match the code stays 0, and the later municipality check is what reports
            // it.
            if (codigo > 0)
                r.cMun = codigo;
        } else if (r.xMun.isEmpty() && r.cMun != 9999999) {
            // Case of a code without a name. The code is then the authority: a match replaces the
            // state as well as the name, so the three agree. Without a match, the name stays empty
            // and the given state is kept.
            QString nome, uf;
            NFeApoio::ObterMunicipioPorCodigo(r.cMun, Opcoes()->PathArquivoMunicipios, nome, uf);
            if (!nome.isEmpty()) {
                r.xMun = nome;
                r.UF = uf;
            }
        }
    }
    return r;
}

// Attaches the issuer's data in schema order, with the address between the trade name and the
// registrations. The note is only read.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarEmit()
{
    const TEmit &emit = m_nfe->emit;
    Elemento elem = CriarElemento(S("emit"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNoCNPJCPF(S("C02"), S("C02a"), emit.CNPJCPF, 1, true));
    Anexar(no, AdicionarNo(TV::tvTexto, S("C03"), S("xNome"), 2, 60, 1, emit.xNome, S("Razão social ou Nome")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("C04"), S("xFant"), 1, 60, 0, emit.xFant, S("Nome fantasia")));
    Anexar(no, GerarEnderEmit());
    // The exemption word must survive as letters, which reducing the text to digits would erase;
    // other values lose their punctuation.
    const QString ie = emit.IE == kIsento ? kIsento : NFeApoio::SomenteNumeros(emit.IE);
    Anexar(no, AdicionarNo(TV::tvTexto, S("C17"), S("IE"), 0, 14, 1, ie, S("Inscrição Estadual")));
    // Notes issued by the tax authority itself (peAvulsaFisco) are exempt from this check. For the
    // others, an empty registration and an invalid one give different alerts. The state comes from
    // ide.cUF, not from the issuer's address.
    if (Opcoes()->ConferirInscricoes && m_nfe->ide.procEmi != TZIDeProcessoEmissao::peAvulsaFisco) {
        if (emit.IE.isEmpty())
            AdicionarAlerta(S("C17"), S("IE"), S("Inscrição Estadual"), ERR_MSG_VAZIO);
        else if (!NFeApoio::IEValida(emit.IE, CodigoUFParaSigla(m_nfe->ide.cUF)))
            AdicionarAlerta(S("C17"), S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
    }
    Anexar(no, AdicionarNo(TV::tvTexto, S("C18"), S("IEST"), 2, 14, 0, emit.IEST,
                           S("Inscrição Estadual do Substituto tributário")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("C19"), S("IM"), 1, 15, 0, emit.IM, S("Inscrição Municipal")));
    // CNAE depends on the municipal registration: with IM empty, a filled CNAE is not written.
    if (!emit.IM.isEmpty())
        Anexar(no, AdicionarNo(TV::tvTexto, S("C20"), S("CNAE"), 7, 7, 0, emit.CNAE,
                               S("Classificação Nacional de Atividades Econômicas")));
    if (Versao() >= 2.00)
        Anexar(no, AdicionarNo(TV::tvTexto, S("C21"), S("CRT"), 1, 1, 1, CRTToStr(emit.CRT),
                               S("Código de Regime Tributário")));
    return elem;
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarEnderEmit()
{
    // Eleven ids, from xLgr to fone, in the order of the address table.
    static const char *const ids[] = {"C06", "C07", "C08", "C09", "C10", "C11", "C12", "C13", "C14", "C15", "C16"};
    const TenderEmit &e = m_nfe->emit.enderEmit;
    // The issuer is always Brazilian.
    const MunicipioUF m = ResolverMunicipioUF(e.cMun, e.xMun, e.UF, 1058);
    Elemento elem = CriarElemento(S("enderEmit"));
    EscreverEndereco(*this, elem.get(), NFeEndereco::Grupo::Emitente,
                     EnderecoEscrito(e, m.UF, m.xMun, m.cMun, 1058, Opcoes()->AjustarNumeroEndereco), ids);
    return elem;
}

// The group exists only for notes issued by a public agency, and a blank CNPJ is taken as the sign
// that there is none. The other fields are then ignored, even if filled.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarAvulsa()
{
    const TAvulsa &a = m_nfe->avulsa;
    if (a.CNPJ.trimmed().isEmpty())
        return nullptr;
    Elemento elem = CriarElemento(S("avulsa"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNo(TV::tvTexto, S("D02"), S("CNPJ"), 14, 14, 1, a.CNPJ, S("CNPJ(MF)")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("D03"), S("xOrgao"), 1, 60, 1, a.xOrgao, S("Orgão emitente")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("D04"), S("matr"), 1, 60, 1, a.matr, S("Matrícula do agente")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("D05"), S("xAgente"), 1, 60, 1, a.xAgente, S("Nome do agente")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("D06"), S("fone"), 6, 14, 0, NFeApoio::SomenteNumeros(a.fone), S("Telefone")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("D07"), S("UF"), 2, 2, 1, a.UF, S("Sigla da UF")));
    // The value is already attached, so a bad state stays in the XML beside the alert.
    if (!NFeApoio::ValidarSiglaUF(a.UF))
        AdicionarAlerta(S("D07"), S("UF"), S("Sigla da UF"), ERR_MSG_INVALIDO);
    Anexar(no, AdicionarNo(TV::tvTexto, S("D08"), S("nDAR"), 1, 60, 0, a.nDAR,
                           S("Número do Documento Arrecadação de Receita")));
    Anexar(no, AdicionarNo(TV::tvData, S("D09"), S("dEmi"), 10, 10, 0, V(a.dEmi), S("Data de emissão")));
    Anexar(no, AdicionarNo(TV::tvDecimal2, S("D10"), S("vDAR"), 1, 15, 0, V(a.vDAR),
                           S("Valor total constante no Documento de arrecadação de Receita")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("D11"), S("repEmi"), 1, 60, 1, a.repEmi, S("Repartição Fiscal emitente")));
    Anexar(no, AdicionarNo(TV::tvData, S("D12"), S("dPag"), 10, 10, 0, V(a.dPag),
                           S("Data de pagamento do Documento de Arrecadação")));
    return elem;
}

// Besides building dest, this changes the note: the name in the test environment, and the IE
// indicator before 3.10. Order matters, because the address must be written before the IE is
// checked, and the indicator settled before the IE is written.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarDest()
{
    TNFe &nfe = *m_nfe;
    TDest &dest = nfe.dest;
    const bool ehNFe = nfe.ide.mod == 55;
    Elemento elem = CriarElemento(S("dest"));
    TZIDeXmlNode *no = elem.get();

    // Either a foreign document or a country other than 1058 is enough; a country of 0 alone does
    // not make the recipient foreign.
    const bool estrangeiro = !dest.idEstrangeiro.isEmpty() ||
                             (dest.enderDest.cPais != 0 && dest.enderDest.cPais != 1058);
    // Before 3.00 there is no tag for a foreign document, so even a foreign recipient goes through
    // CNPJ or CPF.
    if (Versao() >= 3.00 && estrangeiro)
        Anexar(no, AdicionarNo(TV::tvTexto, S("E03a"), S("idEstrangeiro"), 0, 20, 1, dest.idEstrangeiro,
                               S("Documento de Identificação do Estrangeiro")));
    else
        Anexar(no, AdicionarNoCNPJCPF(S("E02"), S("E03"), dest.CNPJCPF, ehNFe ? 1 : 0, true));

    // The real name is overwritten in the note itself and is not restored after the XML is built.
    if (nfe.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
        dest.xNome = kHomologacaoDest;
    Anexar(no, AdicionarNo(TV::tvTexto, S("E04"), S("xNome"), 2, 60, ehNFe ? 1 : 0, dest.xNome,
                           S("Razão social ou Nome")));

    // Filled by GerarEnderDest with the state actually written, for the IE check further down. It
    // stays empty when no address is written.
    QString ufEscrita;
    // Model 55 gets the address in every case; other models only when there is a street, as a
    // consumer may be left without one.
    if (ehNFe || !dest.enderDest.xLgr.isEmpty())
        Anexar(no, GerarEnderDest(ufEscrita));

    if (Versao() >= 3.10)
        Anexar(no, AdicionarNo(TV::tvTexto, S("E16a"), S("indIEDest"), 1, 1, 1, IndIEDestParaTexto(dest.indIEDest),
                               S("Indicador da IE do Destinatário")));
    else
        dest.indIEDest = TindIEDest::inContribuinte;

    // An exempt recipient gets no IE tag. For the rest, an empty IE is omitted from 3.00 on, but
    // goes out as an empty tag in a 2.00 note. Before 3.10 the indicator was just reset above, so
    // a leftover inIsento cannot suppress the tag there.
    if (dest.indIEDest != TindIEDest::inIsento && (!dest.IE.isEmpty() || Versao() < 3.00)) {
        const QString dsc = S("Inscrição Estadual");
        // The order of the cases matters: empty, then the exemption word kept in letters, then a
        // number reduced to digits. For model 65, an IE made of blanks alone reaches none of them
        // and writes nothing.
        if (dest.IE.isEmpty())
            Anexar(no, AdicionarNo(TV::tvTexto, S("E17"), S("IE"), 0, 14, 1, QString(), dsc));
        else if (dest.IE == kIsento)
            Anexar(no, AdicionarNo(TV::tvTexto, S("E17"), S("IE"), 0, 14, 1, kIsento, dsc));
        else if (!(nfe.ide.mod == 65 && dest.IE.trimmed().isEmpty()))
            Anexar(no, AdicionarNo(TV::tvTexto, S("E17"), S("IE"), 0, 14, 1, NFeApoio::SomenteNumeros(dest.IE), dsc));
        // Empty and exempt values have no check digits to verify. The state is the one resolved
        // for the address, which may differ from the one stored in the note.
        if (Opcoes()->ConferirInscricoes && !dest.IE.isEmpty() && dest.IE != kIsento &&
            !NFeApoio::IEValida(dest.IE, ufEscrita))
            AdicionarAlerta(S("E17"), S("IE"), dsc, ERR_MSG_INVALIDO);
    }

    Anexar(no, AdicionarNo(TV::tvTexto, S("E18"), S("ISUF"), 8, 9, 0, dest.ISUF, S("Inscrição na SUFRAMA")));
    if (Opcoes()->ConferirInscricoes && !dest.ISUF.isEmpty() && !NFeApoio::ValidarInscricaoSuframa(dest.ISUF))
        AdicionarAlerta(S("E18"), S("ISUF"), S("Inscrição na SUFRAMA"), ERR_MSG_INVALIDO);
    Anexar(no, AdicionarNo(TV::tvTexto, S("E18a"), S("IM"), 1, 15, 0, dest.IM, S("Inscrição Municipal")));
    Anexar(no, AdicionarNo(TV::tvTexto, S("E19"), S("email"), 1, 60, 0, dest.email, S("Endereço de E-mail")));
    return elem;
}

// Returns the address element and, through ufEscrita, the state after resolution, such as EX for a
// foreign recipient.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarEnderDest(QString &ufEscrita)
{
    static const char *const ids[] = {"E06", "E07", "E08", "E09", "E10", "E11", "E12", "E13", "E14", "E15", "E16"};
    const TEnderDest &e = m_nfe->dest.enderDest;
    const MunicipioUF m = ResolverMunicipioUF(e.cMun, e.xMun, e.UF, e.cPais);
    ufEscrita = m.UF;
    Elemento elem = CriarElemento(S("enderDest"));
    EscreverEndereco(*this, elem.get(), NFeEndereco::Grupo::Destinatario,
                     EnderecoEscrito(e, m.UF, m.xMun, m.cMun, e.cPais, Opcoes()->AjustarNumeroEndereco), ids);
    return elem;
}

namespace {

// Pickup and delivery share their tags and differ only in group name and ids, which this table
// supplies to GerarLocalInterno. It is filled by position.
struct IdsLocal {
    const char *grupo;
    const char *cnpj, *cpf, *xNome;
    const char *endereco[11]; // xLgr .. fone, in the address table's order
    const char *email, *IE;
};
constexpr IdsLocal kRetirada{"retirada", "F02", "F02a", "F02b",
                             {"F03", "F04", "F05", "F06", "F07", "F08", "F09", "F10", "F11", "F12", "F13"},
                             "F14", "F15"};
constexpr IdsLocal kEntrega{"entrega", "G02", "G02a", "G02b",
                            {"G03", "G04", "G05", "G06", "G07", "G08", "G09", "G10", "G11", "G12", "G13"},
                            "G14", "G15"};

} // namespace

// Writes either place; the flag chooses only the name and the ids. Callers test beforehand that
// there is a street, so an empty place does not get this far.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarLocalInterno(const TLocal &l, bool retirada)
{
    const IdsLocal &ids = retirada ? kRetirada : kEntrega;
    // The ids come from a table at run time, and S accepts only literals, hence this conversion.
    const auto L = [](const char *t) { return QString::fromLatin1(t); };
    const MunicipioUF m = ResolverMunicipioUF(l.cMun, l.xMun, l.UF, l.cPais);
    Elemento elem = CriarElemento(L(ids.grupo));
    TZIDeXmlNode *no = elem.get();
    // An empty document is skipped altogether instead of being passed on, so a place without CNPJ
    // or CPF is accepted.
    if (!l.CNPJCPF.isEmpty())
        Anexar(no, AdicionarNoCNPJCPF(L(ids.cnpj), L(ids.cpf), l.CNPJCPF, 1, false));
    Anexar(no, AdicionarNo(TV::tvTexto, L(ids.xNome), S("xNome"), 2, 60, 0, l.xNome, S("Razão social ou Nome")));
    EscreverEndereco(*this, no, NFeEndereco::Grupo::Local,
                     EnderecoEscrito(l, m.UF, m.xMun, m.cMun, l.cPais, Opcoes()->AjustarNumeroEndereco), ids.endereco);
    Anexar(no, AdicionarNo(TV::tvTexto, L(ids.email), S("email"), 1, 60, 0, l.email, S("Endereço de E-mail")));
    Anexar(no, AdicionarNo(TV::tvTexto, L(ids.IE), S("IE"), 2, 14, 0, NFeApoio::SomenteNumeros(l.IE),
                           S("Inscrição Estadual")));
    return elem;
}

// The street decides whether the group exists: with xLgr blank the place is not written, even if
// its name or municipality is filled. GerarEntrega applies the same rule.
TNFeXmlWriter::Elemento TNFeXmlWriter::GerarRetirada()
{
    const TLocal &l = m_nfe->retirada;
    if (l.xLgr.trimmed().isEmpty())
        return nullptr;
    return GerarLocalInterno(l, true);
}

TNFeXmlWriter::Elemento TNFeXmlWriter::GerarEntrega()
{
    const TLocal &l = m_nfe->entrega;
    if (l.xLgr.trimmed().isEmpty())
        return nullptr;
    return GerarLocalInterno(l, false);
}

// Gives one autXML element per authorised person or company, in collection order, and leaves
// attaching them to the caller.
void TNFeXmlWriter::GerarAutXML(Elementos &lista)
{
    const TautXMLCollection &aut = m_nfe->autXML;
    for (int i = 0; i < aut.Count(); ++i) {
        Elemento no = CriarElemento(S("autXML"));
        Anexar(no.get(), AdicionarNoCNPJCPF(S("G51"), S("G52"), aut.GetItem(i)->CNPJCPF, 1, true));
        lista.push_back(std::move(no));
    }
    // The count is compared with 10 after the loop, so an eleventh entry has already been added to
    // the list and is not cut.
    AlertarMaximo(aut.Count(), 10, S("G50"), S("autXML"));
}

#undef S
