#include "nfe/xml/NFeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"


using namespace LeituraXml;

namespace {

// The most items a note of the layout holds (nItem runs 1 to 990).
constexpr qsizetype MaximoItens = 990;

[[noreturn]] void RecusarItens(qsizetype itens)
{
    throw ZAZOdAzududiza(
        QStringLiteral("A NF-e tem %1 itens; o leiaute admite no máximo %2.").arg(itens).arg(MaximoItens));
}

// The item start tags in the text ("<det" or "<prefix:det" followed by a blank,
// ">" or "/"), counted before it is parsed: the tree of a note flooded with items
// takes many times the text's size, so such a note is refused before it is built.
// The count of the parsed items stays the rule; this only refuses early what that
// count would refuse.
qsizetype ItensNoTexto(QStringView t)
{
    qsizetype n = 0;
    for (qsizetype i = t.indexOf(u"det"); i >= 0 && i + 3 < t.size(); i = t.indexOf(u"det", i + 3)) {
        const QChar depois = t[i + 3];
        if (!depois.isSpace() && depois != u'>' && depois != u'/')
            continue;
        qsizetype j = i - 1;
        if (j > 0 && t[j] == u':') {
            --j;
            while (j > 0 && (t[j].isLetterOrNumber() || t[j] == u'_' || t[j] == u'-' || t[j] == u'.'))
                --j;
        }
        if (j >= 0 && t[j] == u'<')
            ++n;
    }
    return n;
}

// An element of a note is in the NF-e namespace; one written without a namespace
// (as older programs stored them) is read too. Any other namespace is some other
// document that merely borrows the names, and is refused.
void ExigirNamespaceNFe(const TZIDeXmlNode *no)
{
    const QString ns = no->ObterNamespace();
    if (!ns.isEmpty() && ns != LeituraResposta::kNamespaceNFe)
        throw ZAZOdAzududiza(QStringLiteral("O documento não é uma NF-e: o elemento <%1> está no namespace \"%2\".")
                                 .arg(no->ObterNomeLocal(), ns.left(80)));
}

} // namespace

bool TNFeXmlReader::LerXml()
{
    if (!m_nfe)
        LeituraXml::Recusar(QStringLiteral("Destino não informado, informe a classe [TNFe] de destino."));
    if (Arquivo().isEmpty())
        LeituraXml::Recusar(QStringLiteral("Arquivo xml da Nfe não carregado."));

    if (const qsizetype itens = ItensNoTexto(Arquivo()); itens > MaximoItens)
        RecusarItens(itens);
    Documento()->Limpar();
    Documento()->CarregarXml(Arquivo());
    const TZIDeXmlNode *raiz = Documento()->Raiz();
    if (!raiz)
        LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto."));

    ExigirNamespaceNFe(raiz);
    const TZIDeXmlNode *documento = raiz;
    const QString nomeRaiz = NomeQualificado(raiz);
    if (nomeRaiz == QLatin1String("nfeProc") || nomeRaiz == QLatin1String("procNFe")) {
        LerProtNFe(No(raiz, "protNFe"));
        documento = No(raiz, "NFe");
    }
    if (!documento)
        return true;
    ExigirNamespaceNFe(documento);

    const TZIDeXmlNode *infNFe = No(documento, "infNFe");
    if (!infNFe)
        LeituraXml::Recusar(QStringLiteral("Arquivo xml incorreto."));
    ExigirNamespaceNFe(infNFe);
    // Counted before anything is read: a note with more items than the layout
    // admits is refused whole, before its items take any memory.
    const std::vector<TZIDeXmlNode *> itens = Todos(infNFe, "det");
    if (qsizetype(itens.size()) > MaximoItens)
        RecusarItens(qsizetype(itens.size()));
    QString valor;
    if (!Atributo(infNFe, "Id", valor))
        LeituraXml::Recusar(QStringLiteral("Não encontrei o atributo: Id"));
    m_nfe->infNFe.Id = valor;
    if (!Atributo(infNFe, "versao", valor))
        LeituraXml::Recusar(QStringLiteral("Não encontrei o atributo: versao"));
    m_nfe->infNFe.versao = LeituraXml::Versao(infNFe);

    LerIde(No(infNFe, "ide"));
    LerEmit(No(infNFe, "emit"));
    LerAvulsa(No(infNFe, "avulsa"));
    LerDest(No(infNFe, "dest"));
    LerLocal(No(infNFe, "retirada"), m_nfe->retirada);
    LerLocal(No(infNFe, "entrega"), m_nfe->entrega);
    for (const TZIDeXmlNode *aut : Todos(infNFe, "autXML"))
        m_nfe->autXML.New()->CNPJCPF = CNPJCPF(aut);
    for (const TZIDeXmlNode *det : itens)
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
    const TZIDeXmlNode *inf = No(no, "infProt");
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
    LerSignature(No(no, "Signature"), p.Signature);
}
