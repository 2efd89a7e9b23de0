#pragma once

// Internal to the Firebird layer: the client library's master interface, status
// handling and text conversion. Not for use outside src/platform/sql.

#include "platform/sql/ErroBanco.h"

#include <firebird/Interface.h>

#include <QByteArray>
#include <QString>

#include <functional>

namespace FbInterno {

Firebird::IMaster *master();
Firebird::IUtil *util();

// A status wrapper that throws Firebird::FbException; dispose at scope end.
class Status
{
public:
    Status() : m_st(master()->getStatus()), m_w(m_st) {}
    ~Status() { m_st->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_w; }

private:
    Firebird::IStatus *m_st;
    Firebird::ThrowStatusWrapper m_w;
};

// A parameter block of the kind `tipo` (connection, transaction, service),
// filled by `preenche`; the builder is let go of in every case.
QByteArray blocoParametros(unsigned tipo,
                           const std::function<void(Firebird::IXpbBuilder *, Firebird::ThrowStatusWrapper *)> &preenche);

// The engine's text for a failure, all lines joined by '\n', and its first code.
ErroBanco erro(const Firebird::FbException &e);

// Text to and from the connection's character set.
QByteArray codifica(const QString &texto, const QString &charset);
QString decodifica(const QByteArray &bytes, const QString &charset);
int idCharset(const QString &charset);

} // namespace FbInterno
