/*
 * Writes the receipt query of a batch and reads its answer into a header, a message and a list of
 * protocols. The family suffix forms the element names on both sides: "NFe" gives consReciNFe,
 * retConsReciNFe, protNFe and chNFe. TCamposRetornoRecibo then takes the header and message from
 * the reader, which keeps the protocols.
 */
#include "dfe/messages/ZIDeConsReciDFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

TConsReciDFe::TConsReciDFe(const QString &Versao, const QString &AtributoNamespace, const QString &TagDFe)
    : m_versao(Versao), m_atributoNamespace(AtributoNamespace), m_tagDFe(TagDFe), m_gerador(std::make_unique<TGerador>())
{
}

TConsReciDFe::~TConsReciDFe() = default;

bool TConsReciDFe::GerarXml()
{
    // The generator lives as long as this object, so leftovers of an earlier call are removed
    // first; an old alert would make this call return false.
    m_gerador->setArquivoFormatoXML(QString());
    m_gerador->ListaDeAlertas().clear();
    // The namespace text goes in as it is and must already be a complete attribute; only the
    // version is escaped.
    m_gerador->GerarGrupo(QStringLiteral("consReci") + m_tagDFe + QLatin1Char(' ') + m_atributoNamespace
                          + QStringLiteral(" versao=\"") + EscaparTextoXml(m_versao) + QLatin1Char('"'));
    m_gerador->GerarCampo(TTipoValorXml::tvTexto, QStringLiteral("BP03"), QStringLiteral("tpAmb"), 1, 1, 1,
                          TipoAmbienteParaTexto(tpAmb), QStringLiteral("Identificação do Ambiente"));
    m_gerador->GerarCampo(TTipoValorXml::tvDigitos, QStringLiteral("BP04"), QStringLiteral("nRec"), 15, 15, 1, nRec,
                          QStringLiteral("Numero do recibo"));
    m_gerador->GerarGrupo(QStringLiteral("/consReci") + m_tagDFe);
    return m_gerador->ListaDeAlertas().isEmpty();
}

TProtDFeCollectionItem *TProtDFeCollection::New()
{
    m_itens.push_back(std::make_unique<TProtDFeCollectionItem>());
    return m_itens.back().get();
}

TRetConsReciDFe::TRetConsReciDFe(const QString &TagDFe)
    : m_leitor(std::make_unique<TLeitor>()), m_protDFe(std::make_unique<TProtDFeCollection>()), m_tagDFe(TagDFe)
{
}

TRetConsReciDFe::~TRetConsReciDFe() = default;

bool TRetConsReciDFe::LerXml()
{
    // The answer is parsed, not searched as text: a tag inside a comment, a CDATA
    // section or a truncated answer is never read as a field.
    return LeituraResposta::LerRaiz(m_leitor->Arquivo(), [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        ExigirRaiz(raiz, {QStringLiteral("retConsReci") + m_tagDFe}, NamespacesDaSigla(m_tagDFe));
        // The answer's own fields are its root's children, never a protocol's. An
        // environment other than "1" or "2" is refused, never read as production.
        LerCabecalho(raiz, TRegrasCabecalho::Estritas());
        nRec = Texto(raiz, "nRec");
        cMsg = Inteiro(raiz, "cMsg");
        xMsg = Texto(raiz, "xMsg");

        // Any other status still returns true with no protocol added, so callers must check cStat
        // as well as the result.
        if (cStat != 104)
            return true;
        const QByteArray tagProt = (QStringLiteral("prot") + m_tagDFe).toLatin1();
        const QString tagChave = QStringLiteral("ch") + m_tagDFe;
        // The list is not emptied here: reading an answer with 3 protocols twice on the same
        // object leaves 6 items.
        for (const TZIDeXmlNode *prot : Todos(raiz, tagProt.constData())) {
            TProtDFeCollectionItem *item = m_protDFe->New();
            item->XMLprotDFe = XmlDoNo(prot);
            const TZIDeXmlNode *inf = No(prot, "infProt");
            // The item stays listed with only its XML set, which keeps one item per protocol
            // element.
            if (!inf)
                continue;
            item->Id = Atributo(inf, "Id");
            // The default rules apply, so an unknown environment in a protocol reads as production
            // even though the root's is checked strictly.
            LerGrupoProtocolo(prot, tagChave, TRegrasProtocolo{}, *item);
        }
        return true;
    });
}

void TCamposRetornoRecibo::LimparCampos(TZIDeTipoAmbiente ambiente, int uf)
{
    LimparCabecalho(ambiente, uf);
    cMsg = 0;
    xMsg.clear();
}

// The answer's nRec is not copied, and Recibo and Protocolo keep the values the service had.
void TCamposRetornoRecibo::CopiarResposta(const TRetConsReciDFe &ret)
{
    CopiarCabecalho(ret);
    cMsg = ret.cMsg;
    xMsg = ret.xMsg;
}
