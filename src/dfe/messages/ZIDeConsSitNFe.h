#pragma once

#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/messages/ZIDeCabecalhoResposta.h"
#include "dfe/messages/ZIDeRetEventoNFe.h"
#include "dfe/xml/ZIDeProcDFe.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The situation query of one NF-e or NFC-e by its access key ("consSitNFe") and the
// reader of its answer: the authorisation protocol, a cancellation and the events
// registered against the document.

class TConsSitNFe
{
public:
    // One line, no declaration; the key is XML-escaped.
    QString GerarXml() const;

    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString chNFe;
    QString Versao;
};

// The cancellation group of a situation answer.
class TRetCancNFe
{
public:
    TZIDeTipoAmbiente tpAmb = TZIDeTipoAmbiente::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    int cUF = 0;
    QString chNFe;
    QDateTime dhRecbto;
    QString nProt;
};

// The element names of a family's situation answer: the NF-e's by default, the
// CT-e's through NomesCTe(), the MDF-e's through NomesMDFe().
struct TNomesSituacao {
    QString raiz;        // "retConsSitNFe"
    QString ns;          // the family's namespace
    QString chave;       // "chNFe"
    QString prot;        // "protNFe"
    QString grupoCanc;   // "retCancNFe" holding infCanc; empty: infCanc directly under the root
    QString procEvento;  // "procEventoNFe"
    QString envelope;    // "nfeProc"
    QString documento;   // "NFe"
    // Other roots read as this answer (the MDF-e's synchronous send answer, retMDFe).
    QStringList outrasRaizes;
    // The root statuses whose answer carries the protocol; empty: any.
    QList<int> statusComProtocolo;
    // Environments and statuses read strictly: a root or protocol without tpAmb, with
    // one other than "1" or "2", or with a status that is no number is not read.
    bool estrito = false;
    // The protocol's moment carries its UTC offset from layout 3.00 on, as the
    // family's own protocol does (CT-e, MDF-e); the NF-e situation answer's protocol
    // may write the clock alone.
    bool fusoNoProtocolo = false;
    static TNomesSituacao NomesNFe();
    static TNomesSituacao NomesCTe();
    static TNomesSituacao NomesMDFe();
};

// Everything of the situation answer but the event readers. The answer's root name
// is not checked (the synchronous batch answer is read here too). The protocol is
// kept whenever the answer carries one, whatever the status: a denied document's
// protocol is its legal record.
class TRetConsSitNFeBase : public TCabecalhoResposta
{
public:
    explicit TRetConsSitNFeBase(const QString &Versao, const TNomesSituacao &nomes = TNomesSituacao::NomesNFe());
    virtual ~TRetConsSitNFeBase();
    TRetConsSitNFeBase(const TRetConsSitNFeBase &) = delete;
    TRetConsSitNFeBase &operator=(const TRetConsSitNFeBase &) = delete;

    // False when XmlRetorno is empty, has no root or could not be read (what was
    // read before a failure stays).
    bool LerXml();

    QDateTime dhRecbto;
    QString chNFe;
    QString nRec;
    TProcDFe &protNFe() const { return *m_protNFe; }
    QString XMLprotNFe;
    TRetCancNFe &retCancNFe() const { return *m_retCancNFe; }
    QString XmlRetorno;

protected:
    // Called after the protocol was read, with the protocol element (what a family
    // keeps beside infProt); the default reads nothing. What it raises fails the read.
    virtual void LerProtocolo(const TZIDeXmlNode *prot) { (void)prot; }
    // Called on every read that gets past the root, with each event child (procEventoNFe) of
    // the root as text, in document order (possibly none).
    virtual void LerEventos(const QStringList &eventos) = 0;

private:
    TNomesSituacao m_nomes;
    std::unique_ptr<TProcDFe> m_protNFe;
    std::unique_ptr<TRetCancNFe> m_retCancNFe;
};

// One event of the answer, read by the event answer reader R (anything with the text
// fields XmlRetorno and XmlEvento and bool LerXml()).
template <class R>
class TRetEventoCollectionItemT
{
public:
    R RetEventoNFe;
};

template <class R>
class TRetEventoCollectionT
{
public:
    using Item = TRetEventoCollectionItemT<R>;
    int Count() const { return int(m_itens.size()); }
    Item *GetItem(int indice) const { return m_itens.at(size_t(indice)).get(); }
    Item *New()
    {
        m_itens.push_back(std::make_unique<Item>());
        return m_itens.back().get();
    }
    void Clear() { m_itens.clear(); }
    // Drops the last item (an event that did not read).
    void RemoverUltimo()
    {
        if (!m_itens.empty())
            m_itens.pop_back();
    }

private:
    std::vector<std::unique_ptr<Item>> m_itens;
};

// The situation answer with its events read by R. The list does not exist before the
// first read and is rebuilt by every read that gets past the root.
template <class R>
class TRetConsSitNFeT : public TRetConsSitNFeBase
{
public:
    using TRetConsSitNFeBase::TRetConsSitNFeBase;

    TRetEventoCollectionT<R> *procEventoNFe() const { return m_eventos.get(); }

protected:
    void LerEventos(const QStringList &eventos) override
    {
        m_eventos = std::make_unique<TRetEventoCollectionT<R>>();
        for (const QString &xml : eventos) {
            R &leitor = m_eventos->New()->RetEventoNFe;
            leitor.XmlRetorno = xml;
            leitor.XmlEvento = xml;
            // An event that does not read does not stop the answer, and is not listed.
            if (!leitor.LerXml())
                m_eventos->RemoverUltimo();
        }
    }

private:
    std::unique_ptr<TRetEventoCollectionT<R>> m_eventos;
};

// The NF-e situation answer, its events read by the NF-e event answer reader.
using TRetEventoNFeCollectionItem = TRetEventoCollectionItemT<TRetEventoNFe>;
using TRetEventoNFeCollection = TRetEventoCollectionT<TRetEventoNFe>;
using TRetConsSitNFe = TRetConsSitNFeT<TRetEventoNFe>;
