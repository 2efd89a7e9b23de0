#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <memory>

class TlsLocal;

// A fake of the maker's web API: HTTPS on 127.0.0.1 on a free port, with the
// certificate of a TlsLocal set. It records every request and answers each
// (method, path) from a script; unscripted requests get 404.
class ApiFalsa
{
public:
    struct Resposta {
        int status = 200;
        QByteArray corpo = {};
        QByteArray tipo = "application/json";
        // Every member has its default here: an answer may be written {status, body}.
        QList<QPair<QByteArray, QByteArray>> cabecalhos = {};
    };
    struct Requisicao {
        QByteArray metodo;
        QByteArray caminho;                  // decoded path, without the query
        QMap<QByteArray, QByteArray> cabecalhos; // names in lower case
        QByteArray corpo;
        QByteArray cabecalho(const QByteArray &nome) const { return cabecalhos.value(nome.toLower()); }
    };

    explicit ApiFalsa(const TlsLocal &tls);
    ~ApiFalsa();
    ApiFalsa(const ApiFalsa &) = delete;
    ApiFalsa &operator=(const ApiFalsa &) = delete;

    int porta() const;
    QString urlBase() const; // "https://127.0.0.1:<port>"

    // Every request to this method and path gets this answer from now on.
    void responde(const QByteArray &metodo, const QByteArray &caminho, const Resposta &resposta);
    // Requests without the right Basic credentials get 401 (they are recorded).
    void exigeBasic(const QByteArray &usuario, const QByteArray &senha);

    QList<Requisicao> requisicoes() const;
    void limpa();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
