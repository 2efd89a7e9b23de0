// The parties: emit, the takers, rem, exped, receb, dest and their addresses.
#include "cte/xml/CTeXmlWriter.h"

#include "cte/xml/CTeEnderecoCampos.h"

#include "dfe/xml/ZIDeValorXml.h"

#include "dfe/codes/ZIDeDFeUtil.h"

namespace cte {

using TV = TTipoValorXml;
#define S QStringLiteral

using namespace EscritaXml;

namespace {

// The two texts differ only in the hyphen of CT-E. NomeParte picks one by layout version, while
// GerarToma uses the second directly.
const QString kHomologacao3 = S("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kHomologacao4 = S("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

} // namespace

// In homologation the real name is dropped whatever it holds, even when empty, so a caller that
// needs to know whether a party has a name must test the stored value first.
QString TCTeXmlWriter::NomeParte(const QString &xNome) const
{
    if (m_cte->ide.tpAmb != TZIDeTipoAmbiente::taHomologacao)
        return xNome;
    return Versao4() ? kHomologacao4 : kHomologacao3;
}

// Unlike the takers and the other parties, the issuer has no presence test, so this never returns
// null. Its country is not read from the data either: 1058 is passed for both document and
// address.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEmit()
{
    const TEmit &emit = m_cte->emit;
    Elemento elem = CriarElemento(S("emit"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNoCNPJ(S("#098"), emit.CNPJCPF, 1058));
    Anexar(no, Texto(S("#099"), S("IE"), 2, 14, 1, SomenteNumeros(emit.IE), S("Inscrição Estadual")));
    // The check runs only when ValidarInscricoes is on, and it takes the IE as stored together
    // with the state of the issuer's address. The field has already been appended by then, so a
    // failure adds an alert but does not take the IE out.
    if (Opcoes()->ValidarInscricoes && !ZIDeDFeUtil::IEValida(emit.IE, emit.enderEmit.UF))
        AdicionarAlerta(S("#099"), S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
    if (m_modelo == TModeloCTe::moCTe && Versao3ouMais())
        Anexar(no, Texto(S("#100"), S("IEST"), 2, 14, 0, SomenteNumeros(emit.IEST),
                         S("Inscrição Estadual do Substituto tributário")));
    Anexar(no, Texto(S("#101"), S("xNome"), 2, 60, 1, emit.xNome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#102"), S("xFant"), 2, 60, 0, emit.xFant, S("Nome fantasia")));
    Anexar(no, GerarEnderEmit(S("enderEmit"), emit.enderEmit, "C15"));
    // GTVe leaves out CRT altogether. For the other models the minimum occurrence rises from 0 to
    // 1 with layout 4, which turns an optional field into a required one.
    if (m_modelo != TModeloCTe::moGTVe)
        Anexar(no, Texto(S("#103"), S("CRT"), 1, 1, Versao4() ? 1 : 0, CRTCTeToStr(emit.CRT),
                         S("Código do Regime Tributário")));
    return elem;
}

namespace {

// The ids of the fields every address shares, xLgr to UF.
#define IDS_ENDERECO "C05", "C06", "C07", "C08", "C09", "C10", "C12", "C11"

} // namespace

// Writes the address fields from the table Campos<E>(), taking each id from ids by position. No
// length is passed, so ids must have an entry for each field in the table, in table order. That
// order is not numeric: C12 stands before C11 in the shared part.
template <class E>
void TCTeXmlWriter::AnexarEndereco(TZIDeXmlNode *no, const E &e, int cPais, const char *const *ids)
{
    const MunicipioUF m = AjustarMunicipioUF(cPais, e.UF, e.xMun, e.cMun);
    // The adjustments go into a copy, so the address in the document keeps its original number,
    // municipality, state and phone.
    E escrito = e;
    escrito.nro = ZIDeDFeUtil::FormatarNumeroEndereco(Opcoes()->AjustarTagNro, e.nro.trimmed());
    escrito.cMun = m.cMun;
    escrito.xMun = m.xMun;
    escrito.UF = m.UF;
    // Not every address type has a phone. For a type without fone this branch is discarded at
    // compile time, which lets one template serve them all.
    if constexpr (requires { escrito.fone; })
        escrito.fone = SomenteNumeros(e.fone);
    // Handed to Escrever to check single fields. It acts on cMun and UF alone and tests the
    // adjusted values, those that are written, rather than the ones in e.
    const auto conferir = [this, &escrito](const EnderecoCTe::Campo<E> &c, const QString &id) {
        const QLatin1String tag(c.tag);
        if (tag == QLatin1String("cMun"))
            AlertarMunicipio(escrito.cMun, id, tag, QString::fromUtf8(c.descricao));
        else if (tag == QLatin1String("UF"))
            AlertarUF(escrito.UF, id, tag, QString::fromUtf8(c.descricao));
    };
    CamposEndereco::Escrever<E>(*this, no, EnderecoCTe::Campos<E>(), 0, escrito, ids, conferir);
}

// The template body is visible only in this source file, so a type used from elsewhere needs an
// explicit instantiation here. TEnderEmit and TEndereco need none, as the two methods below
// instantiate them.
template void TCTeXmlWriter::AnexarEndereco<TEnderFerro>(TZIDeXmlNode *, const TEnderFerro &, int,
                                                         const char *const *);

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEnderEmit(const QString &tag, const TEnderEmit &e, const char *idFone)
{
    // This array must not become static like the one in GerarEndereco: it holds an argument, and a
    // static array would keep the idFone of the first call for all later ones.
    const char *const ids[] = {IDS_ENDERECO, idFone};
    Elemento elem = CriarElemento(tag);
    AnexarEndereco(elem.get(), e, 1058, ids);
    return elem;
}

// Uses the country stored in the address, so callers replace a cPais of 0 by 1058 before calling.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEndereco(const QString &tag, TEndereco &e)
{
    static const char *const ids[] = {IDS_ENDERECO, "C13", "C15"};
    Elemento elem = CriarElemento(tag);
    AnexarEndereco(elem.get(), e, e.cPais, ids);
    return elem;
}

#undef IDS_ENDERECO

// With any country other than 1058, CNPJCPF is ignored and a CNPJ of fourteen zeros is written
// instead. A cPais of 0 would also take that path, which is why callers set the default first.
void TCTeXmlWriter::GerarDocumentoParte(TZIDeXmlNode *no, const QString &CNPJCPF, int cPais, const QString &idCNPJ,
                                        const QString &idCPF)
{
    if (cPais == 1058)
        Anexar(no, AdicionarNoCNPJCPF(idCNPJ, idCPF, CNPJCPF, 1, true));
    else
        Anexar(no, Texto(idCNPJ, S("CNPJ"), 14, 14, 1, S("00000000000000"), DSC_CNPJ));
}

// A name in toma4 means the taker is described in full there, so this returns null and GerarToma4
// writes the group.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarToma3()
{
    const TIde &ide = m_cte->ide;
    if (Presente(ide.toma4.xNome))
        return nullptr;
    // The tag depends on version and model: toma03 before layout 3, then toma3 for moCTe and toma
    // for the other models.
    QString nome = S("toma03");
    if (Versao3ouMais())
        nome = m_modelo == TModeloCTe::moCTe ? S("toma3") : S("toma");
    Elemento elem = CriarElemento(nome);
    Anexar(elem.get(), Texto(S("#036"), S("toma"), 1, 1, 1, TomadorToStr(ide.toma03.toma), S("Tomador do Serviço")));
    return elem;
}

// Returns null unless IE or xNome is filled; a CNPJCPF alone does not produce the group. Unlike in
// GerarParte, the name is written as stored, in homologation too.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarToma4()
{
    TToma4 &t = m_cte->ide.toma4;
    if (!Presente(t.IE) && !Presente(t.xNome))
        return nullptr;
    // Written through the reference, so the default stays in the document after generation. It has
    // to come before GerarDocumentoParte and GerarEndereco, which both depend on the country.
    if (t.enderToma.cPais == 0)
        t.enderToma.cPais = 1058;
    Elemento elem = CriarElemento(m_modelo == TModeloCTe::moGTVe ? S("tomaTerceiro") : S("toma4"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#038"), S("toma"), 1, 1, 1, TomadorToStr(t.toma), S("Tomador do Serviço")));
    GerarDocumentoParte(no, t.CNPJCPF, t.enderToma.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(t.IE, t.enderToma.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, t.xNome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#043"), S("xFant"), 2, 60, 0, t.xFant, S("Nome fantasia")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, SomenteNumeros(t.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderToma"), t.enderToma));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, t.email, S("Endereço de E-mail")));
    return elem;
}

// Has the same presence test and country default as GerarToma4, but reads the document's own toma
// group. The simplified model adds the taker code and the IE indicator ahead of the document
// number.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarToma()
{
    TToma &t = m_cte->toma;
    if (!Presente(t.IE) && !Presente(t.xNome))
        return nullptr;
    if (t.enderToma.cPais == 0)
        t.enderToma.cPais = 1058;
    const bool simp = m_modelo == TModeloCTe::moCTeSimp;
    Elemento elem = CriarElemento(S("toma"));
    TZIDeXmlNode *no = elem.get();
    if (simp) {
        Anexar(no, Texto(S("#036"), S("toma"), 1, 1, 1, TomadorToStr(t.toma), S("Tomador do Serviço")));
        Anexar(no, Texto(S("#037"), S("indIEToma"), 1, 1, 1, IndIEDestParaTexto(t.indIEToma),
                         S("Indicador de I.E. do tomador")));
    }
    GerarDocumentoParte(no, t.CNPJCPF, t.enderToma.cPais, S("#064"), S("#065"));
    Anexar(no, GerarCampoIE(t.IE, t.enderToma.UF));
    // Only the simplified model swaps the name in homologation, and it takes the layout 4 text
    // without asking for the version. Other models keep the stored name.
    QString nome = t.xNome;
    if (simp && m_cte->ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
        nome = kHomologacao4;
    Anexar(no, Texto(S("#068"), S("xNome"), 2, 60, 1, nome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#069"), S("xFant"), 2, 60, 0, t.xFant, S("Nome fantasia")));
    Anexar(no, Texto(S("#070"), S("fone"), 7, 12, 0, SomenteNumeros(t.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderToma"), t.enderToma));
    Anexar(no, Texto(S("#082"), S("email"), 1, 60, 0, t.email, S("Endereço de E-mail")));
    return elem;
}

// Shared body of rem, exped, receb and dest. Presence is decided by CNPJCPF or xNome, not by IE as
// for the takers. The address pointer is dereferenced without a test and must not be null; a
// default country set through it ends up in the document.
TCTeXmlWriter::Elemento TCTeXmlWriter::GerarParte(const ParteComDocumento &p)
{
    if (!Presente(p.CNPJCPF) && !Presente(p.xNome))
        return nullptr;
    TEndereco &ender = *p.endereco;
    if (ender.cPais == 0)
        ender.cPais = 1058;
    Elemento elem = CriarElemento(p.tag);
    TZIDeXmlNode *no = elem.get();
    GerarDocumentoParte(no, p.CNPJCPF, ender.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(p.IE, ender.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, NomeParte(p.xNome), S("Razão social ou Nome")));
    // A null pointer means that this kind of party has no such field, whereas an empty string is
    // still passed on as an optional value. ISUF follows the same rule.
    if (p.xFant)
        Anexar(no, Texto(S("#117"), S("xFant"), 2, 60, 0, *p.xFant, S("Nome fantasia")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, SomenteNumeros(p.fone), S("Telefone")));
    if (p.ISUF) {
        Anexar(no, Texto(S("#184"), S("ISUF"), 8, 9, 0, *p.ISUF, S("Inscrição na SUFRAMA")));
        // An empty ISUF is not validated, since the field is optional. An invalid one raises an
        // alert but stays in the XML.
        if (Opcoes()->ValidarInscricoes && Presente(*p.ISUF) && !ZIDeDFeUtil::ValidarInscricaoSuframa(*p.ISUF))
            AdicionarAlerta(S("#184"), S("ISUF"), S("Inscrição na SUFRAMA"), ERR_MSG_INVALIDO);
    }
    Anexar(no, GerarEndereco(p.tagEndereco, ender));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, p.email, S("Endereço de E-mail")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarRem()
{
    TRem &r = m_cte->rem;
    // The values are matched by position: after the e-mail come the pointers to xFant and ISUF. Of
    // the four parties only rem supplies xFant.
    return GerarParte({S("rem"), r.CNPJCPF, r.IE, r.xNome, r.fone, r.email, &r.xFant, nullptr, S("enderReme"), &r.enderReme});
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarExped()
{
    TExped &e = m_cte->exped;
    return GerarParte({S("exped"), e.CNPJCPF, e.IE, e.xNome, e.fone, e.email, nullptr, nullptr, S("enderExped"), &e.enderExped});
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarReceb()
{
    TReceb &r = m_cte->receb;
    return GerarParte({S("receb"), r.CNPJCPF, r.IE, r.xNome, r.fone, r.email, nullptr, nullptr, S("enderReceb"), &r.enderReceb});
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarDest()
{
    TDest &d = m_cte->dest;
    // Only dest fills the ISUF slot; xFant is null, so no trade name is written.
    return GerarParte({S("dest"), d.CNPJCPF, d.IE, d.xNome, d.fone, d.email, nullptr, &d.ISUF, S("enderDest"), &d.enderDest});
}

} // namespace cte

#undef S
