/*
 * Reads the answer to a batch send into a header and a receipt group, then copies both into the
 * fields of a send service. LerXml needs XmlRetorno filled first, and CopiarResposta is meant to
 * follow it.
 */
#include "dfe/messages/ZIDeRetEnvDFe.h"

#include "dfe/messages/ZIDeLeituraResposta.h"
#include "dfe/xml/ZIDeLeituraXml.h"

TretEnvDFe::TretEnvDFe() : m_infRec(std::make_unique<TInfRec>()) {}

TretEnvDFe::~TretEnvDFe() = default;

bool TretEnvDFe::LerXml()
{
    return LeituraResposta::LerRaiz(XmlRetorno, [&](const TZIDeXmlNode *raiz) {
        using namespace LeituraResposta;
        using namespace LeituraXml;
        // Case is ignored here, so a root spelled "retEnviCte" passes as well.
        ExigirRaiz(raiz, {QStringLiteral("retEnviNFe"), QStringLiteral("retEnviCTe"), QStringLiteral("retEnviMDFe")},
                   NamespacesFiscais(), true);
        LerCabecalho(raiz, TRegrasCabecalho::Convertidas());
        // From 3.10 the receipt moment sits at the root, with its UTC offset;
        // older answers held it inside infRec, where the offset may be missing.
        m_infRec->dhRecbto = MomentoUTCSe(FusoExigidoPelaVersao(raiz), raiz, "dhRecbto");
        if (const TZIDeXmlNode *rec = No(raiz, "infRec")) {
            m_infRec->nRec = Texto(rec, "nRec");
            // The inner moment is only a fallback: a valid one at the root is never overwritten.
            if (!m_infRec->dhRecbto.isValid())
                m_infRec->dhRecbto = Momento(rec, "dhRecbto");
            m_infRec->tMed = Inteiro(rec, "tMed");
        }
        return true;
    });
}

void TCamposEnvioLote::LimparCampos(TZIDeTipoAmbiente ambiente, int uf)
{
    LimparResposta(ambiente, uf);
    Recibo.clear();
    TMed = 0;
    Protocolo.clear();
}

void TCamposEnvioLote::CopiarResposta(const TretEnvDFe &ret)
{
    CopiarCabecalho(ret);
    dhRecbto = ret.infRec().dhRecbto;
    TMed = ret.infRec().tMed;
    // The receipt number is trimmed only in this copy; infRec keeps it as read.
    Recibo = ret.infRec().nRec.trimmed();
}
