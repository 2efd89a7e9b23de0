#pragma once

#include "peers/SefazFalsa.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A CT-e tax authority with a memory, on a SefazFalsa (layout 4.00): it authorises
// at once what is sent synchronously, the CT-e (model 57) and the CT-e OS (model 67)
// each on its own path, answers the situation of the keys it knows (100, or 101 with
// the cancellation and every event registered; 217 for any other key), registers the
// cancellation (110111), the correction letter (110110) and the service in
// disagreement (610110) with 135 (or the status a test asks for: 136, or a rejection
// such as 573), and answers the status service (107).
//
// Every request is checked against its official schema of the given folder (a road
// modal and an event's detail against their own schemas too), and every CTe, CTeOS
// and eventoCTe must carry a signature xmlsec1 verifies; a request that fails gets a
// SOAP fault, and what was refused beyond the envelope checks is kept in falhas().
// The answers follow the authority's forms: unprefixed, default namespace, versao
// "4.00". Tests script answers of their own with resposta() on the SefazFalsa
// (enfileira), e.g. an event request refused as a whole (retEvento without a key).
class AutoridadeCTe
{
public:
    static const QByteArray CaminhoStatus, CaminhoSinc, CaminhoOS, CaminhoConsulta, CaminhoEvento;

    enum class Situacao { Autorizado, Cancelado };
    struct Conhecimento {
        QByteArray chave, modelo, digVal, nProt;
        Situacao situacao = Situacao::Autorizado;
        // The processed events registered (procEventoCTe), in order.
        QList<QByteArray> eventos;
    };

    // `schemasCTe`: the CT-e package (cte_v4.00.xsd, eventoCTe_v4.00.xsd, ...).
    AutoridadeCTe(SefazFalsa &sefaz, const QString &schemasCTe);
    ~AutoridadeCTe();
    AutoridadeCTe(const AutoridadeCTe &) = delete;
    AutoridadeCTe &operator=(const AutoridadeCTe &) = delete;

    // The services table of the CT-e component ("ZIDeCTeServicos.ini"): the section
    // CTe_PR_H with the five paths and the QR-code address, and the sections of every
    // state, for the CT-e and the CT-e OS, using it (homologation). The contingency
    // authorisers' sections (SVC-RS, SVC-SP, both models) use the section CTe_SVC-RS_H
    // with the five paths of `contingencia` when given (an authority on a server of its
    // own, with its own memory), else CTe_PR_H as well.
    QByteArray tabelaServicos(const AutoridadeCTe *contingencia = nullptr) const;

    // The status a registered event gets: 135 (the default) or 136 register it, with
    // `motivo` when given (else "Evento registrado e vinculado a CT-e"); any other code
    // refuses each event with that code and `motivo`.
    void registraComo(int cStat, const QByteArray &motivo = QByteArray());

    // The next `envios` sends are taken as usual (a new document registered as
    // authorised, with its digest) and then the connection is closed without an answer:
    // a send received whose answer was lost.
    void perdeRespostas(int envios);
    // Runs for each send of a document (its key) as it arrives, before it is taken or
    // answered: what the issuer holds while its request is on its way. Empty: nothing.
    void aoReceberEnvio(std::function<void(const QByteArray &chave)> f);

    // Takes `c`, a document another authority authorised (its key, digest and protocol),
    // as one it holds, without the events that authority registered: what the
    // contingency authoriser hands over to the state once the contingency ends.
    void acolhe(const Conhecimento &c);
    bool conhece(const QByteArray &chave) const;
    Conhecimento conhecimento(const QByteArray &chave) const;
    // Every event request received, decoded (eventoCTe), in order.
    QList<QByteArray> eventosRecebidos() const;
    // What the authority refused beyond the envelope checks (a modal or an event
    // detail that fails its schema, a model sent on the other model's path...), in order.
    QStringList falhas() const;

    // Answers of the authority's forms, for tests that script an answer of their own.
    // retEvento with an empty key answers the request as a whole: no event is named.
    static QByteArray retEvento(const QByteArray &tpAmb, int cStat, const QByteArray &motivo, const QByteArray &chave,
                                const QByteArray &tpEvento, int nSeq, const QByteArray &nProt);
    static QByteArray retConsSitCTe(const QByteArray &tpAmb, int cStat, const QByteArray &motivo);
    // The situation answer authorising key `chave` with protocol `nProt` of the
    // document of digest `digVal` (another document's, when a test asks so), with the
    // reason `motivo` (the answer's and its protocol's).
    static QByteArray retConsSitAutorizado(const QByteArray &tpAmb, const QByteArray &chave, const QByteArray &nProt,
                                           const QByteArray &digVal,
                                           const QByteArray &motivo = "Autorizado o uso do CT-e");
    // The answer to a send ("retCTe", "retCTeOS") refusing it: no protocol.
    static QByteArray retRecusa(const QByteArray &raiz, const QByteArray &tpAmb, int cStat, const QByteArray &motivo);
    static SefazFalsa::Cenario resposta(const QByteArray &caminho, const QByteArray &documento);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
