#pragma once

#include "peers/SefazFalsa.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

// An MDF-e tax authority with a memory, on a SefazFalsa: it authorises what is sent
// synchronously (a key it already holds is a duplicate, 204), answers the situation
// of the keys it knows (100 with the protocol of the manifest it received, 101 with
// the cancellation, 132 with the closure, 217 for any other), registers events (135,
// or the rejections 217, 218, 222, 609, 631), lists the manifests not yet closed of
// a CNPJ or CPF (111, 112) and distributes what it processed by NSU (137, 138).
//
// Every request is checked against its official schema of the given folders (an
// event's detail against its own schema too) and every MDFe and eventoMDFe must carry
// a signature xmlsec1 verifies; a request that fails gets a SOAP fault. The answers
// follow the authority's forms: unprefixed, default namespace, versao "3.00".
class AutoridadeMDFe
{
public:
    static const QByteArray CaminhoSinc, CaminhoConsulta, CaminhoEvento, CaminhoNaoEnc, CaminhoDist;

    enum class Situacao { Autorizado, Cancelado, Encerrado };
    struct Manifesto {
        QByteArray chave, autor, digVal, nProt, mdfeProc;
        Situacao situacao = Situacao::Autorizado;
        // The processed events registered, in order.
        QList<QByteArray> eventos;
    };

    // `schemasMDFe`: the MDF-e package; `schemasDist`: the distribution's package.
    AutoridadeMDFe(SefazFalsa &sefaz, const QString &schemasMDFe, const QString &schemasDist);
    ~AutoridadeMDFe();
    AutoridadeMDFe(const AutoridadeMDFe &) = delete;
    AutoridadeMDFe &operator=(const AutoridadeMDFe &) = delete;

    // The services-table lines ("Servico_3.00=url") of the five paths.
    QByteArray tabelaServicos() const;

    // The status a registered event gets (135 unless a test asks for 136).
    void registraComo(int cStat);
    // The next `vezes` sends are taken as any other (a key it does not hold authorised
    // with the manifest's digest, one it holds answered 204), and then their connection
    // is closed without an answer: the answer is lost on its way back.
    void perdeRespostas(int vezes = 1);
    // `acao` runs for every send received, on the server's thread, before the send is
    // taken or answered (a test reads there what the program stored meanwhile); empty:
    // none.
    void aoReceberEnvio(std::function<void(const QByteArray &chave)> acao);
    // A document of the next NSU given out by the distribution as it stands (the
    // schema attribute as given), besides those the authority processes itself.
    void distribui(const QByteArray &schema, const QByteArray &xml);

    bool conhece(const QByteArray &chave) const;
    Manifesto manifesto(const QByteArray &chave) const;
    // The situation answer the authority gives now for a key.
    QByteArray retConsSit(const QByteArray &chave, const QByteArray &tpAmb = "2") const;
    // What the authority refused beyond the envelope checks (an event detail that fails
    // its schema, ...), in order.
    QStringList falhas() const;

    // Answers of the authority's forms, for tests that script an answer of their own.
    static QByteArray retEvento(const QByteArray &tpAmb, int cStat, const QByteArray &motivo, const QByteArray &chave,
                                const QByteArray &tpEvento, int nSeq, const QByteArray &nProt);
    static SefazFalsa::Cenario resposta(const QByteArray &caminho, const QByteArray &documento);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
