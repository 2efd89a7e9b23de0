#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "dfe/xml/ZIDeSignature.h"

#include <QDateTime>
#include <QString>

#include <memory>

class TGerador;

// The authorisation protocol of one NF-e and the builder of the processed
// document "nfeProc" (the signed NF-e followed by its "protNFe").
//
// Text mode: XmlNFe and XmlProt given. File mode: PathNFe plus either a
// receipt-query answer (PathRetConsReciNFe), a situation-query answer
// (PathRetConsSitNFe), or the protocol fields set by hand. Problems become
// alerts in Gerador().ListaDeAlertas(); the result is Gerador().ArquivoFormatoXML().
class TProcNFe : public TCamposProtocolo
{
public:
    TProcNFe();
    ~TProcNFe();
    // Copies carry the fields only; each object keeps its own generator.
    TProcNFe(const TProcNFe &outro);
    TProcNFe &operator=(const TProcNFe &outro);

    // True when no alert was recorded.
    bool GerarXml();
    TGerador &Gerador() const { return *m_gerador; }

    // The protocol fields are the base's; the key by the NF-e's name too.
    QString &chNFe = chDFe;
    // The authority's "Id" of infProt and its signature of the protocol, kept
    // as read so that a rewritten nfeProc carries them unchanged.
    QString Id;
    TSignature Signature;

    // Inputs.
    QString Versao;
    QString XmlNFe;
    QString XmlProt;
    QString PathNFe;
    QString PathRetConsReciNFe;
    QString PathRetConsSitNFe;

private:
    void CopiarCampos(const TProcNFe &outro);
    QString ProtocoloDoRecibo(const QString &arquivo, int alertasAntes);
    QString ProtocoloDaSituacao(const QString &arquivo) const;
    QString ProtocoloManual() const;

    std::unique_ptr<TGerador> m_gerador;
};
