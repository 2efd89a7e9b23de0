#pragma once

// The authorisation protocol of one CT-e and the builder of its processed form: the
// signed document (CTe, CTeOS, GTVe or CTeSimp) followed by the authority's protCTe
// inside cteProc, cteOSProc, GTVeProc or cteSimpProc.
//
// The CT-e model holds one as its protocol record (the protocol fields). As a
// builder it is given XMLDocumento (the signed document, or a processed one holding
// it), XMLProtocolo (the protCTe element as the authority returned it) and Versao;
// with both texts empty they are first assembled from ArquivoCTe plus an answer file
// (ArquivoRetRecibo or ArquivoRetSituacao) or the protocol fields. Both texts are
// read with the XML library: the document element is found by local name and the
// CT-e namespace, the protocol is taken as given. Anything missing or unreadable is
// an alert in Gerador().ListaDeAlertas() and nothing is written.

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/xml/ZIDeGerador.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace cte {

class TProcCTe
{
public:
    TProcCTe();
    ~TProcCTe();
    TProcCTe(TProcCTe &&) noexcept;
    TProcCTe &operator=(TProcCTe &&) noexcept;
    TProcCTe(const TProcCTe &) = delete;
    TProcCTe &operator=(const TProcCTe &) = delete;

    // Builds the envelope into Gerador().ArquivoFormatoXML(); true when no alert was
    // raised. On failure the output text is left as it was.
    bool GerarXML();
    // Created on first use; its options (indentation, alert template) apply to GerarXML.
    TGerador &Gerador();

    // Protocol fields.
    QString Id; // of infProt, empty when the protocol has none
    TZIDeTipoAmbiente tpAmb{};
    QString verAplic;
    QString chCTe;
    QDateTime dhRecbto;
    QString nProt;
    QString digVal;
    int cStat = 0;
    QString xMotivo;
    int cMsg = 0; // infFisco: the authority's message to the issuer
    QString xMsg;

    // Builder inputs.
    QString Versao; // written on the envelope and on an assembled protCTe
    QString XMLDocumento;
    QString XMLProtocolo;
    QString ArquivoCTe;
    QString ArquivoRetRecibo;
    QString ArquivoRetSituacao;

private:
    void MontarDeArquivos();
    QString ProtocoloDoRecibo(const QString &texto);
    QString ProtocoloDaSituacao(const QString &texto);
    QString ProtocoloDosCampos() const;

    std::unique_ptr<TGerador> m_gerador;
};

} // namespace cte
