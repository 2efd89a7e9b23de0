#pragma once

// The answers of the MDF-e query services: the situation of one manifest (which is
// also the synchronous send's answer, retMDFe, read as it stands) and the list of
// manifests not yet closed for a CNPJ or CPF.

#include "dfe/ZIDeCamposResposta.h"
#include "dfe/messages/ZIDeConsSitNFe.h"
#include "mdfe/events/EventoMDFe.h"

#include <QDateTime>
#include <QString>

#include <memory>

namespace mdfe {

// The situation request of one manifest by its key ("consSitMDFe"), written by the
// framework's situation request in the MDF-e namespace: one line, no declaration.
class TConsSitMDFe
{
public:
    QString GerarXML() const;

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString chMDFe;
    QString Versao;
};

// The infrastructure protocol that may stand beside infProt in protMDFe.
class TProcInfraSA
{
public:
    QString nProtDTe;
    QDateTime dhProt;
};

struct TRetEventoMDFeCollectionItem {
    TRetEventoMDFe RetEventoMDFe;
};
using TRetEventoMDFeCollection = TZIDeColecao<TRetEventoMDFeCollectionItem>;

// The situation answer of one manifest (retConsSitMDFe, or the send's retMDFe). The
// protocol is read only for the statuses 100, 101 and 132. Read strictly: LerXml is
// false for an empty or malformed text, another root or namespace, a root or protocol
// without tpAmb (or with one other than "1" or "2"), a status that is no number, or a
// date that does not parse; what was read before stays. Never raises.
class TRetConsSitMDFe : public TRetConsSitNFeBase
{
public:
    explicit TRetConsSitMDFe(const QString &versao);

    const QString &chMDFe() const { return chNFe; }
    const QString &XMLprotMDFe() const { return XMLprotNFe; }
    TProcDFe &protMDFe() const { return protNFe(); }
    TProcInfraSA &procInfraSA() { return m_procInfraSA; }
    // The processed events of the answer, in document order (one that does not read
    // stays, partly filled); null before the first read.
    TRetEventoMDFeCollection *procEventoMDFe() const { return m_eventos.get(); }

protected:
    void LerProtocolo(const TZIDeXmlNode *prot) override;
    void LerEventos(const QStringList &eventos) override;

private:
    TProcInfraSA m_procInfraSA;
    std::unique_ptr<TRetEventoMDFeCollection> m_eventos;
};

struct TRetInfMDFeCollectionItem {
    QString chMDFe;
    QString nProt;
};
using TRetInfMDFeCollection = TZIDeColecao<TRetInfMDFeCollectionItem>;

// The answer of the not-closed query (retConsMDFeNaoEnc), read as strictly as the
// situation answer. The list holds the root's children named exactly infMDFe.
class TRetConsMDFeNaoEnc : public TCabecalhoResposta
{
public:
    bool LerXml();

    QString XmlRetorno;
    // Null before the first read.
    TRetInfMDFeCollection *infMDFe() const { return m_infMDFe.get(); }

private:
    std::unique_ptr<TRetInfMDFeCollection> m_infMDFe;
};

} // namespace mdfe
