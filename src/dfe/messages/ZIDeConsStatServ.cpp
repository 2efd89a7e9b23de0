/*
 * Builds the status request and carries its answer through to the fields a service exposes.
 * GerarXml combines the family settings fixed by the constructor with tpAmb and cUF, which the
 * caller sets beforehand. LerXml fills a TRetConsStatServ from XmlRetorno, CopiarResposta moves
 * those values into TCamposStatusServico, and MsgLogStatus formats them for the log.
 */
#include "dfe/messages/ZIDeConsStatServ.h"

#include "dfe/ZIDeDFeWebServiceApoio.h"
#include "dfe/codes/ZIDeDFeUtil.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"
#include "dfe/xml/ZIDeGerador.h"

TConsStatServ::TConsStatServ(const QString &Versao, const QString &AtributoNamespace, const QString &TagGrupoMsg,
                             bool GerarcUF)
    : m_versao(Versao), m_atributoNamespace(AtributoNamespace), m_tagGrupoMsg(TagGrupoMsg), m_gerarcUF(GerarcUF)
{
}

QString TConsStatServ::GerarXml() const
{
    // The suffix is part of the element name: "MDFe" gives consStatServMDFe, an empty suffix gives
    // plain consStatServ. The closing tag below has to repeat it or the XML is malformed.
    QString xml = QStringLiteral("<consStatServ") + m_tagGrupoMsg + QLatin1Char(' ') + m_atributoNamespace
                  + QStringLiteral(" versao=\"") + EscaparTextoXml(m_versao) + QStringLiteral("\">");
    xml += QStringLiteral("<tpAmb>") + TipoAmbienteParaTexto(tpAmb) + QStringLiteral("</tpAmb>");
    if (m_gerarcUF)
        xml += QStringLiteral("<cUF>") + QString::number(cUF) + QStringLiteral("</cUF>");
    xml += QStringLiteral("<xServ>STATUS</xServ>");
    xml += QStringLiteral("</consStatServ") + m_tagGrupoMsg + QLatin1Char('>');
    return xml;
}

TRetConsStatServ::TRetConsStatServ(const QString &TagGrupoMsg) : TagGrupoMsg(TagGrupoMsg) {}

bool TRetConsStatServ::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        // Each family's answer carries its suffix ("retConsStatServCte", "...MDFe").
        // ... in its own family's namespace.
        ExigirRaiz(raiz, {QStringLiteral("retConsStatServ") + TagGrupoMsg}, NamespacesDaSigla(TagGrupoMsg), true);
        LerCabecalho(raiz, TRegrasCabecalho::Convertidas());
        // From layout 3.00 on both moments carry their UTC offset.
        const bool fuso = FusoExigidoPelaVersao(raiz);
        // Both moments use the one fuso value, so they are interpreted by the same layout rule.
        dhRecbto = MomentoUTCSe(fuso, raiz, "dhRecbto");
        tMed = Inteiro(raiz, "tMed");
        dhRetorno = MomentoUTCSe(fuso, raiz, "dhRetorno");
        xObs = Texto(raiz, "xObs");
        return true;
    });
}

void TCamposStatusServico::LimparCampos(TZIDeTipoAmbiente ambiente, int uf)
{
    // The base class resets the fields it holds; those added here follow, so no value of an
    // earlier answer remains.
    LimparResposta(ambiente, uf);
    TMed = 0;
    dhRetorno = {};
    xObs.clear();
}

void TCamposStatusServico::CopiarResposta(const TRetConsStatServ &ret)
{
    // Copies whatever ret holds without checking whether LerXml succeeded.
    CopiarCabecalho(ret);
    dhRecbto = ret.dhRecbto;
    TMed = ret.tMed;
    dhRetorno = ret.dhRetorno;
    xObs = ret.xObs;
}

QString TCamposStatusServico::MsgLogStatus() const
{
    using namespace DFeWSApoio;
    // Values fill the %s marks by position, so text and list must change together.
    return Formatar(QStringLiteral("Versão Layout: %s \r\nAmbiente: %s\r\nVersão Aplicativo: %s \r\nStatus Código: "
                                   "%s\r\nStatus Descrição: %s\r\nUF: %s\r\nRecebimento: %s\r\nTempo Médio: "
                                   "%s\r\nRetorno: %s\r\nObservação: %s\r\n"),
                    {versao, TipoAmbienteParaTexto(tpAmb), verAplic, QString::number(cStat), xMotivo,
                     ZIDeDFeUtil::SiglaDoCodigoUF(cUF), DataHoraBR(dhRecbto), QString::number(TMed),
                     DataHoraBR(dhRetorno), xObs});
}
