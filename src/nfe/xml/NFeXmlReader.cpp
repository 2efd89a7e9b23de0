#include "nfe/xml/NFeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "nfe/xml/NFeXmlReaderApoio.h"

#include <libxml/tree.h>

#include <cmath>
#include <stdexcept>

using namespace NFeLeitura;

namespace {

// The element's name as written, with its namespace prefix.
QString NomeQualificado(const TZIDeXmlNode *no)
{
    const _xmlNode *n = no->NoLibXml();
    if (n->ns && n->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char *>(n->ns->prefix)) + QLatin1Char(':') + no->ObterNome();
    return no->ObterNome();
}

[[noreturn]] void Falhar(const QString &mensagem) { throw std::runtime_error(mensagem.toStdString()); }

// "4.00" -> 4, "3,10" -> 3.1; with several separators only the last counts.
// Only digits and separators: "NaN", "Infinity", "1e3", signs and blanks are refused.
double LerVersao(const QString &original)
{
    QString t = original.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const int ultimo = t.lastIndexOf(QLatin1Char('.'));
    if (ultimo >= 0)
        t = t.left(ultimo).remove(QLatin1Char('.')) + t.mid(ultimo);
    bool ok = !t.isEmpty() && t != QLatin1String(".");
    for (QChar c : t)
        if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            ok = false;
    const double v = ok ? t.toDouble(&ok) : 0;
    if (!ok || !std::isfinite(v))
        throw ZAZOdAzududiza(QStringLiteral("\"%1\" não é um valor numérico válido").arg(original));
    return v;
}

} // namespace

bool TNFeXmlReader::LerXml()
{
    if (!m_nfe)
        Falhar(QStringLiteral("Destino não informado, informe a classe [TNFe] de destino."));
    if (Arquivo().isEmpty())
        Falhar(QStringLiteral("Arquivo xml da Nfe não carregado."));

    Documento()->Limpar();
    Documento()->CarregarXml(Arquivo());
    const TZIDeXmlNode *raiz = Documento()->Raiz();
    if (!raiz)
        Falhar(QStringLiteral("Arquivo xml incorreto."));

    const TZIDeXmlNode *documento = raiz;
    const QString nomeRaiz = NomeQualificado(raiz);
    if (nomeRaiz == QLatin1String("nfeProc") || nomeRaiz == QLatin1String("procNFe")) {
        LerProtNFe(No(raiz, "protNFe"));
        documento = No(raiz, "NFe");
    }
    if (!documento)
        return true;

    const TZIDeXmlNode *infNFe = No(documento, "infNFe");
    if (!infNFe)
        Falhar(QStringLiteral("Arquivo xml incorreto."));
    QString valor;
    if (!Atributo(infNFe, "Id", valor))
        Falhar(QStringLiteral("Não encontrei o atributo: Id"));
    m_nfe->infNFe.Id = valor;
    if (!Atributo(infNFe, "versao", valor))
        Falhar(QStringLiteral("Não encontrei o atributo: versao"));
    m_nfe->infNFe.versao = LerVersao(valor);

    LerIde(No(infNFe, "ide"));
    LerEmit(No(infNFe, "emit"));
    LerAvulsa(No(infNFe, "avulsa"));
    LerDest(No(infNFe, "dest"));
    LerLocal(No(infNFe, "retirada"), m_nfe->retirada);
    LerLocal(No(infNFe, "entrega"), m_nfe->entrega);
    for (const TZIDeXmlNode *aut : Todos(infNFe, "autXML"))
        m_nfe->autXML.New()->CNPJCPF = CNPJCPF(aut);
    for (const TZIDeXmlNode *det : Todos(infNFe, "det"))
        LerDet(det);
    LerTotal(No(infNFe, "total"));
    LerTransp(No(infNFe, "transp"));
    LerCobrPag(infNFe);
    LerInfIntermed(No(infNFe, "infIntermed"));
    LerInfAdic(No(infNFe, "infAdic"));
    LerExporta(No(infNFe, "exporta"));
    LerCompra(No(infNFe, "compra"));
    LerCana(No(infNFe, "cana"));
    LerInfRespTec(No(infNFe, "infRespTec"));
    LerAgropecuario(No(infNFe, "agropecuario"));

    LerInfNFeSupl(No(documento, "infNFeSupl"));
    LerSignature(No(documento, "Signature"), m_nfe->Signature);
    return true;
}

void TNFeXmlReader::LerProtNFe(const TZIDeXmlNode *no)
{
    const TZIDeXmlNode *inf = NoLocal(no, "infProt");
    if (!inf)
        return;
    TProcNFe &p = m_nfe->protNFe;
    p.tpAmb = Codigo(inf, "tpAmb", StrParaTpAmb);
    p.verAplic = Texto(inf, "verAplic");
    p.chNFe = Texto(inf, "chNFe");
    Atributo(inf, "Id", p.Id);
    p.dhRecbto = ObterMomentoNo(No(inf, "dhRecbto"));
    p.nProt = Texto(inf, "nProt");
    p.digVal = Texto(inf, "digVal");
    p.cStat = Inteiro(inf, "cStat");
    p.xMotivo = Texto(inf, "xMotivo");
    p.cMsg = Inteiro(inf, "cMsg");
    p.xMsg = Texto(inf, "xMsg");
    LerSignature(NoLocal(no, "Signature"), p.Signature);
}
