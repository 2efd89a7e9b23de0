#include "nfe/xml/NFeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/xml/ZIDeLeituraXml.h"

#include <stdexcept>

using namespace LeituraXml;

namespace {

[[noreturn]] void Falhar(const QString &mensagem) { throw std::runtime_error(mensagem.toStdString()); }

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
    m_nfe->infNFe.versao = LeituraXml::Versao(infNFe);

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
