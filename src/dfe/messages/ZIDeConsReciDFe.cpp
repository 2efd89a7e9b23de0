#include "dfe/messages/ZIDeConsReciDFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeGerador.h"
#include "dfe/xml/ZIDeLeitor.h"

namespace {

// The group text without every `tag` element inside it (kept after its root tag).
QString SemGrupos(const QString &grupo, const QString &tag)
{
    const QString fecha = QStringLiteral("</") + tag + QLatin1Char('>');
    QString r;
    qsizetype de = 0;
    // The root's own opening tag is kept whatever its name.
    const qsizetype inicioConteudo = grupo.indexOf(QLatin1Char('>'));
    if (inicioConteudo < 0)
        return grupo;
    r = grupo.left(inicioConteudo + 1);
    de = inicioConteudo + 1;
    while (de < grupo.size()) {
        qsizetype abre = -1;
        for (qsizetype p = grupo.indexOf(QLatin1Char('<') + tag, de); p >= 0;
             p = grupo.indexOf(QLatin1Char('<') + tag, p + 1)) {
            const qsizetype depois = p + 1 + tag.size();
            if (depois < grupo.size()
                && (grupo.at(depois) == QLatin1Char('>') || grupo.at(depois) == QLatin1Char(' ')
                    || grupo.at(depois) == QLatin1Char('/'))) {
                abre = p;
                break;
            }
        }
        if (abre < 0) {
            r += grupo.mid(de);
            break;
        }
        r += grupo.mid(de, abre - de);
        const qsizetype gt = grupo.indexOf(QLatin1Char('>'), abre);
        if (gt < 0)
            break;
        if (grupo.at(gt - 1) == QLatin1Char('/')) { // <tag/>
            de = gt + 1;
            continue;
        }
        const qsizetype fim = grupo.indexOf(fecha, gt);
        if (fim < 0)
            break;
        de = fim + fecha.size();
    }
    return r;
}

} // namespace

TConsReciDFe::TConsReciDFe(const QString &Versao, const QString &AtributoNamespace, const QString &TagDFe)
    : m_versao(Versao), m_atributoNamespace(AtributoNamespace), m_tagDFe(TagDFe), m_gerador(std::make_unique<TGerador>())
{
}

TConsReciDFe::~TConsReciDFe() = default;

bool TConsReciDFe::GerarXml()
{
    m_gerador->setArquivoFormatoXML(QString());
    m_gerador->ListaDeAlertas().clear();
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
    using LeituraResposta::AmbienteLeniente;
    try {
        TLeitor &l = *m_leitor;
        l.setGrupo(l.Arquivo());
        const QString raiz = l.ExtrairGrupo(1, QStringLiteral("retConsReci") + m_tagDFe);
        if (raiz.isEmpty())
            return false;
        const QString tagProt = QStringLiteral("prot") + m_tagDFe;

        versao = l.LerAtributo(QStringLiteral("versao")).toString();
        // Only the answer's own fields: the protocol groups are cut out first.
        l.setGrupo(SemGrupos(raiz, tagProt));
        tpAmb = AmbienteLeniente(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("tpAmb")).toString());
        verAplic = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("verAplic")).toString();
        nRec = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("nRec")).toString();
        cStat = l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cStat")).toInt();
        xMotivo = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("xMotivo")).toString();
        cUF = l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cUF")).toInt();
        cMsg = l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cMsg")).toInt();
        xMsg = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("xMsg")).toString();

        for (int n = 1; cStat == 104; ++n) {
            const QString prot = l.ExtrairGrupo(1, tagProt, QString(), n);
            if (prot.isEmpty())
                break;
            TProtDFeCollectionItem *item = m_protDFe->New();
            item->XMLprotDFe = prot;
            if (l.ExtrairGrupo(2, QStringLiteral("infProt")).isEmpty())
                continue;
            item->Id = l.LerAtributo(QStringLiteral("Id")).toString();
            item->tpAmb = AmbienteLeniente(l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("tpAmb")).toString());
            item->verAplic = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("verAplic")).toString();
            item->chDFe = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("ch") + m_tagDFe).toString();
            item->dhRecbto = l.LerCampo(TTipoValorXml::tvDataHora, QStringLiteral("dhRecbto")).toDateTime();
            item->nProt = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("nProt")).toString();
            item->digVal = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("digVal")).toString();
            item->cStat = l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cStat")).toInt();
            item->xMotivo = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("xMotivo")).toString();
            item->cMsg = l.LerCampo(TTipoValorXml::tvInteiro, QStringLiteral("cMsg")).toInt();
            item->xMsg = l.LerCampo(TTipoValorXml::tvTexto, QStringLiteral("xMsg")).toString();
        }
        return true;
    } catch (const std::exception &) {
        return false;
    }
}
