#include "dfe/messages/ZIDeConsSitNFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"

using LeituraResposta::kNamespaceNFe;

QString TConsSitNFe::GerarXml() const
{
    return QStringLiteral("<consSitNFe xmlns=\"") + kNamespaceNFe + QStringLiteral("\" versao=\"") + EscaparTextoXml(Versao)
           + QStringLiteral("\"><tpAmb>") + TipoAmbienteParaTexto(tpAmb)
           + QStringLiteral("</tpAmb><xServ>CONSULTAR</xServ><chNFe>") + EscaparTextoXml(chNFe)
           + QStringLiteral("</chNFe></consSitNFe>");
}

TNomesSituacao TNomesSituacao::NomesNFe()
{
    return {QStringLiteral("retConsSitNFe"), kNamespaceNFe,           QStringLiteral("chNFe"),
            QStringLiteral("protNFe"),       QStringLiteral("retCancNFe"), QStringLiteral("procEventoNFe"),
            QStringLiteral("nfeProc"),       QStringLiteral("NFe")};
}

TNomesSituacao TNomesSituacao::NomesCTe()
{
    return {QStringLiteral("retConsSitCTe"), LeituraResposta::kNamespaceCTe, QStringLiteral("chCTe"),
            QStringLiteral("protCTe"),       QString(),                      QStringLiteral("procEventoCTe"),
            QStringLiteral("cteProc"),       QStringLiteral("CTe")};
}

TRetConsSitNFeBase::TRetConsSitNFeBase(const QString &Versao, const TNomesSituacao &nomes)
    : m_nomes(nomes),
      m_protNFe(std::make_unique<TProcDFe>(Versao, QStringLiteral("xmlns=\"") + nomes.ns + QLatin1Char('"'),
                                           nomes.envelope, nomes.documento)),
      m_retCancNFe(std::make_unique<TRetCancNFe>())
{
}

TRetConsSitNFeBase::~TRetConsSitNFeBase() = default;

bool TRetConsSitNFeBase::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        // The synchronous batch answer comes here with its root renamed to this one.
        const TNomesSituacao &n = m_nomes;
        ExigirRaiz(raiz, {n.raiz}, {n.ns});
        versao = Atributo(raiz, "versao");
        verAplic = Texto(raiz, "verAplic");
        tpAmb = AmbienteLeniente(Texto(raiz, "tpAmb"));
        cUF = Inteiro(raiz, "cUF");
        nRec = Texto(raiz, "nRec");
        cStat = InteiroObrigatorio(raiz, "cStat");
        xMotivo = Texto(raiz, "xMotivo");
        dhRecbto = DataHora(raiz, "dhRecbto");
        chNFe = Texto(raiz, n.chave);

        if (const TZIDeXmlNode *prot = No(raiz, n.prot)) {
            XMLprotNFe = XmlDoNo(prot);
            if (const TZIDeXmlNode *inf = No(prot, "infProt")) {
                TProcDFe &p = *m_protNFe;
                p.tpAmb = AmbienteLeniente(Texto(inf, "tpAmb"));
                p.verAplic = Texto(inf, "verAplic");
                p.chDFe = Texto(inf, n.chave);
                p.dhRecbto = DataHora(inf, "dhRecbto");
                p.nProt = Texto(inf, "nProt");
                p.digVal = Texto(inf, "digVal");
                p.cStat = InteiroObrigatorio(inf, "cStat");
                p.xMotivo = Texto(inf, "xMotivo");
                p.cMsg = Inteiro(inf, "cMsg");
                p.xMsg = Texto(inf, "xMsg");
            }
        }

        m_retCancNFe->cStat = 0;
        if (cStat == 101 || cStat == 151 || cStat == 155) {
            const TZIDeXmlNode *grupo = n.grupoCanc.isEmpty() ? raiz : No(raiz, n.grupoCanc);
            if (const TZIDeXmlNode *inf = No(grupo, "infCanc")) {
                TRetCancNFe &c = *m_retCancNFe;
                c.tpAmb = AmbienteLeniente(Texto(inf, "tpAmb"));
                c.verAplic = Texto(inf, "verAplic");
                c.cStat = Inteiro(inf, "cStat");
                c.xMotivo = Texto(inf, "xMotivo");
                c.cUF = Inteiro(inf, "cUF");
                c.chNFe = Texto(inf, n.chave);
                c.dhRecbto = DataHora(inf, "dhRecbto");
                c.nProt = Texto(inf, "nProt");
            }
        }

        QStringList eventos;
        for (const TZIDeXmlNode *evento : Todos(raiz, n.procEvento.toUtf8().constData()))
            eventos << QString::fromUtf8(evento->ObterXmlExternoAutonomo());
        LerEventos(eventos);
        return true;
    });
}
