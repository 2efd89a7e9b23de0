// The parties: emit, the takers, rem, exped, receb, dest and their addresses.
#include "cte/xml/CTeXmlWriter.h"

#include "dfe/codes/ZIDeDFeUtil.h"

using TV = TTipoValorXml;
#define S QStringLiteral

namespace {

QString Digitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

bool Presente(const QString &t) { return !t.trimmed().isEmpty(); }

const QString kHomologacao3 = S("CT-E EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");
const QString kHomologacao4 = S("CTE EMITIDO EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL");

} // namespace

QString TCTeXmlWriter::NomeParte(const QString &xNome) const
{
    if (m_cte->ide.tpAmb != TZIDeTipoAmbiente::taHomologacao)
        return xNome;
    return Versao4() ? kHomologacao4 : kHomologacao3;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEmit()
{
    const TEmit &emit = m_cte->emit;
    Elemento elem = CriarElemento(S("emit"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, AdicionarNoCNPJ(S("#098"), emit.CNPJCPF, 1058));
    Anexar(no, Texto(S("#099"), S("IE"), 2, 14, 1, Digitos(emit.IE), S("Inscrição Estadual")));
    if (Opcoes()->ValidarInscricoes && !ZIDeDFeUtil::IEValida(emit.IE, emit.enderEmit.UF))
        AdicionarAlerta(S("#099"), S("IE"), S("Inscrição Estadual"), ERR_MSG_INVALIDO);
    if (m_modelo == TModeloCTe::moCTe && Versao3ouMais())
        Anexar(no, Texto(S("#100"), S("IEST"), 2, 14, 0, Digitos(emit.IEST),
                         S("Inscrição Estadual do Substituto tributário")));
    Anexar(no, Texto(S("#101"), S("xNome"), 2, 60, 1, emit.xNome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#102"), S("xFant"), 2, 60, 0, emit.xFant, S("Nome fantasia")));
    Anexar(no, GerarEnderEmit(S("enderEmit"), emit.enderEmit, S("C15")));
    if (m_modelo != TModeloCTe::moGTVe)
        Anexar(no, Texto(S("#103"), S("CRT"), 1, 1, Versao4() ? 1 : 0, CRTCTeToStr(emit.CRT),
                         S("Código do Regime Tributário")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEnderEmit(const QString &tag, const TEnderEmit &e, const QString &idFone)
{
    const MunicipioUF m = AjustarMunicipioUF(1058, e.UF, e.xMun, e.cMun);
    Elemento elem = CriarElemento(tag);
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("C05"), S("xLgr"), 2, 60, 1, e.xLgr, S("Logradouro")));
    Anexar(no, Texto(S("C06"), S("nro"), 1, 60, 1, ZIDeDFeUtil::FormatarNumeroEndereco(Opcoes()->AjustarTagNro, e.nro.trimmed()),
                     S("Número do Logradouro")));
    Anexar(no, Texto(S("C07"), S("xCpl"), 1, 60, 0, e.xCpl, S("Complemento")));
    Anexar(no, Texto(S("C08"), S("xBairro"), 2, 60, 1, e.xBairro, S("Bairro")));
    Anexar(no, Valor(TV::tvInteiro, S("C09"), S("cMun"), 7, 7, 1, m.cMun, S("Código IBGE do município")));
    AlertarMunicipio(m.cMun, S("C09"), S("cMun"), S("Código IBGE do município"));
    Anexar(no, Texto(S("C10"), S("xMun"), 2, 60, 1, m.xMun, S("Nome do município")));
    Anexar(no, Valor(TV::tvInteiro, S("C12"), S("CEP"), 8, 8, 1, e.CEP, S("CEP")));
    Anexar(no, Texto(S("C11"), S("UF"), 2, 2, 1, m.UF, S("Sigla da UF")));
    AlertarUF(m.UF, S("C11"), S("UF"), S("Sigla da UF"));
    Anexar(no, Texto(idFone, S("fone"), 7, 12, 0, Digitos(e.fone), S("Telefone")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarEndereco(const QString &tag, TEndereco &e)
{
    const MunicipioUF m = AjustarMunicipioUF(e.cPais, e.UF, e.xMun, e.cMun);
    Elemento elem = CriarElemento(tag);
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("C05"), S("xLgr"), 2, 60, 1, e.xLgr, S("Logradouro")));
    Anexar(no, Texto(S("C06"), S("nro"), 1, 60, 1, ZIDeDFeUtil::FormatarNumeroEndereco(Opcoes()->AjustarTagNro, e.nro.trimmed()),
                     S("Número do Logradouro")));
    Anexar(no, Texto(S("C07"), S("xCpl"), 1, 60, 0, e.xCpl, S("Complemento")));
    Anexar(no, Texto(S("C08"), S("xBairro"), 2, 60, 1, e.xBairro, S("Bairro")));
    Anexar(no, Valor(TV::tvInteiro, S("C09"), S("cMun"), 7, 7, 1, m.cMun, S("Código IBGE do município")));
    AlertarMunicipio(m.cMun, S("C09"), S("cMun"), S("Código IBGE do município"));
    Anexar(no, Texto(S("C10"), S("xMun"), 2, 60, 1, m.xMun, S("Nome do município")));
    Anexar(no, Valor(TV::tvInteiro, S("C12"), S("CEP"), 8, 8, 1, e.CEP, S("CEP")));
    Anexar(no, Texto(S("C11"), S("UF"), 2, 2, 1, m.UF, S("Sigla da UF")));
    AlertarUF(m.UF, S("C11"), S("UF"), S("Sigla da UF"));
    Anexar(no, Valor(TV::tvInteiro, S("C13"), S("cPais"), 4, 4, 0, e.cPais, S("Código do País")));
    Anexar(no, Texto(S("C15"), S("xPais"), 2, 60, 0, e.xPais, S("Nome do País")));
    return elem;
}

void TCTeXmlWriter::GerarDocumentoParte(TZIDeXmlNode *no, const QString &CNPJCPF, int cPais, const QString &idCNPJ,
                                        const QString &idCPF)
{
    if (cPais == 1058)
        Anexar(no, AdicionarNoCNPJCPF(idCNPJ, idCPF, CNPJCPF, 1, true));
    else
        Anexar(no, Texto(idCNPJ, S("CNPJ"), 14, 14, 1, S("00000000000000"), DSC_CNPJ));
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarToma3()
{
    const TIde &ide = m_cte->ide;
    if (Presente(ide.toma4.xNome))
        return nullptr;
    QString nome = S("toma03");
    if (Versao3ouMais())
        nome = m_modelo == TModeloCTe::moCTe ? S("toma3") : S("toma");
    Elemento elem = CriarElemento(nome);
    Anexar(elem.get(), Texto(S("#036"), S("toma"), 1, 1, 1, TomadorToStr(ide.toma03.toma), S("Tomador do Serviço")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarToma4()
{
    TToma4 &t = m_cte->ide.toma4;
    if (!Presente(t.IE) && !Presente(t.xNome))
        return nullptr;
    if (t.enderToma.cPais == 0)
        t.enderToma.cPais = 1058;
    Elemento elem = CriarElemento(m_modelo == TModeloCTe::moGTVe ? S("tomaTerceiro") : S("toma4"));
    TZIDeXmlNode *no = elem.get();
    Anexar(no, Texto(S("#038"), S("toma"), 1, 1, 1, TomadorToStr(t.toma), S("Tomador do Serviço")));
    GerarDocumentoParte(no, t.CNPJCPF, t.enderToma.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(t.IE, t.enderToma.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, t.xNome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#043"), S("xFant"), 2, 60, 0, t.xFant, S("Nome fantasia")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, Digitos(t.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderToma"), t.enderToma));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, t.email, S("Endereço de E-mail")));
    return elem;
}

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
    QString nome = t.xNome;
    if (simp && m_cte->ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
        nome = kHomologacao4;
    Anexar(no, Texto(S("#068"), S("xNome"), 2, 60, 1, nome, S("Razão social ou Nome")));
    Anexar(no, Texto(S("#069"), S("xFant"), 2, 60, 0, t.xFant, S("Nome fantasia")));
    Anexar(no, Texto(S("#070"), S("fone"), 7, 12, 0, Digitos(t.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderToma"), t.enderToma));
    Anexar(no, Texto(S("#082"), S("email"), 1, 60, 0, t.email, S("Endereço de E-mail")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarRem()
{
    TRem &p = m_cte->rem;
    if (!Presente(p.CNPJCPF) && !Presente(p.xNome))
        return nullptr;
    if (p.enderReme.cPais == 0)
        p.enderReme.cPais = 1058;
    Elemento elem = CriarElemento(S("rem"));
    TZIDeXmlNode *no = elem.get();
    GerarDocumentoParte(no, p.CNPJCPF, p.enderReme.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(p.IE, p.enderReme.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, NomeParte(p.xNome), S("Razão social ou Nome")));
    Anexar(no, Texto(S("#117"), S("xFant"), 2, 60, 0, p.xFant, S("Nome fantasia")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, Digitos(p.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderReme"), p.enderReme));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, p.email, S("Endereço de E-mail")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarExped()
{
    TExped &p = m_cte->exped;
    if (!Presente(p.CNPJCPF) && !Presente(p.xNome))
        return nullptr;
    if (p.enderExped.cPais == 0)
        p.enderExped.cPais = 1058;
    Elemento elem = CriarElemento(S("exped"));
    TZIDeXmlNode *no = elem.get();
    GerarDocumentoParte(no, p.CNPJCPF, p.enderExped.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(p.IE, p.enderExped.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, NomeParte(p.xNome), S("Razão social ou Nome")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, Digitos(p.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderExped"), p.enderExped));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, p.email, S("Endereço de E-mail")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarReceb()
{
    TReceb &p = m_cte->receb;
    if (!Presente(p.CNPJCPF) && !Presente(p.xNome))
        return nullptr;
    if (p.enderReceb.cPais == 0)
        p.enderReceb.cPais = 1058;
    Elemento elem = CriarElemento(S("receb"));
    TZIDeXmlNode *no = elem.get();
    GerarDocumentoParte(no, p.CNPJCPF, p.enderReceb.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(p.IE, p.enderReceb.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, NomeParte(p.xNome), S("Razão social ou Nome")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, Digitos(p.fone), S("Telefone")));
    Anexar(no, GerarEndereco(S("enderReceb"), p.enderReceb));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, p.email, S("Endereço de E-mail")));
    return elem;
}

TCTeXmlWriter::Elemento TCTeXmlWriter::GerarDest()
{
    TDest &p = m_cte->dest;
    if (!Presente(p.CNPJCPF) && !Presente(p.xNome))
        return nullptr;
    if (p.enderDest.cPais == 0)
        p.enderDest.cPais = 1058;
    Elemento elem = CriarElemento(S("dest"));
    TZIDeXmlNode *no = elem.get();
    GerarDocumentoParte(no, p.CNPJCPF, p.enderDest.cPais, S("#039"), S("#040"));
    Anexar(no, GerarCampoIE(p.IE, p.enderDest.UF));
    Anexar(no, Texto(S("#042"), S("xNome"), 2, 60, 1, NomeParte(p.xNome), S("Razão social ou Nome")));
    Anexar(no, Texto(S("#044"), S("fone"), 7, 12, 0, Digitos(p.fone), S("Telefone")));
    Anexar(no, Texto(S("#184"), S("ISUF"), 8, 9, 0, p.ISUF, S("Inscrição na SUFRAMA")));
    if (Opcoes()->ValidarInscricoes && Presente(p.ISUF) && !ZIDeDFeUtil::ValidarInscricaoSuframa(p.ISUF))
        AdicionarAlerta(S("#184"), S("ISUF"), S("Inscrição na SUFRAMA"), ERR_MSG_INVALIDO);
    Anexar(no, GerarEndereco(S("enderDest"), p.enderDest));
    Anexar(no, Texto(S("#056"), S("email"), 1, 60, 0, p.email, S("Endereço de E-mail")));
    return elem;
}
