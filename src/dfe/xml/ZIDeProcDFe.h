#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"

#include <QDateTime>
#include <QString>

// The fields of an authority's protocol of one document (infProt), as every family
// reads them; the key under the family-neutral name.
struct TCamposProtocolo {
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    QString chDFe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0;
    QString xMsg;
};

// The processed form of an authorised document: an envelope element (such as
// "mdfeProc") holding the signed document followed by the authority's protocol
// ("protMDFe"). Built as text from XmlDFe and XmlProt, or first prepared from
// the document file plus an answer file or the protocol fields. Also the holder
// of a protocol's fields for the answer readers.
class TProcDFe : public TCamposProtocolo
{
public:
    // AtributoNamespace is the whole attribute text: xmlns="...".
    TProcDFe(const QString &Versao, const QString &AtributoNamespace, const QString &TagProc, const QString &TagDFe);

    // The envelope, or an empty text when it cannot be made. Raises
    // EZIDeDFeException "Arquivo não encontrado" for a missing document or
    // answer file and "Numero da chave da DFe:Nenhum valor informado" when the
    // document has no key.
    QString GerarXml();

    QString Versao;
    QString AtributoNamespace;
    QString TagProc;
    QString TagDFe;
    QString PathDFe;
    QString PathRetConsSitDFe;
    QString PathRetConsReciDFe;

    QString XmlDFe;
    QString XmlProt;

private:
    QString ProtocoloDaSituacao(const QString &caminho);
    QString ProtocoloDoRecibo(const QString &caminho);
    QString ProtocoloDosCampos() const;
};
