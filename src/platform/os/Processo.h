#pragma once

#include "platform/core/ErroLocalizado.h"
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <stdexcept>

// Runs external programs without a shell: the program and its arguments go to
// the operating system as a list, so blanks, quotes or ';' in a path are data.
// Credentials for a child go into its environment, never into its arguments.
namespace os {

// The program could not be started (not found, not executable).
class ErroProcesso : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

struct PedidoProcesso {
    QString programa;          // a path, or a bare name searched in PATH
    QStringList argumentos;
    QString pasta;             // working folder; empty: the current one
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    bool esperar = true;       // wait for the end
    int limiteMs = -1;         // with esperar: give up (and kill) after this; -1 none
    QString saidaEmArquivo;    // standard output (and errors) appended to this file
    bool capturar = true;      // keep standard output and errors in the result
};

struct ResultadoProcesso {
    bool iniciado = false;
    bool terminou = false;     // ended by itself (no crash, no time-out)
    int codigo = -1;           // exit code when it ended by itself
    QByteArray saida;          // standard output
    QByteArray erros;          // standard error output

    // True exactly when the program ran to its end with exit code 0.
    bool ok() const { return iniciado && terminou && codigo == 0; }
};

// Runs the program. Raises ErroProcesso when it cannot be started. Without
// waiting, the result only tells whether it started (terminou stays false).
ResultadoProcesso executa(const PedidoProcesso &pedido);

// Runs an operator's own command line through the POSIX shell ("/bin/sh -c").
// Only for command lists the operator typed in; the program's own tools go
// through executa with an argument list.
ResultadoProcesso executaLinhaComando(const QString &linha, bool esperar);

// Full path of a program found in PATH (or the given path when it is
// executable); empty when there is none.
QString localizaPrograma(const QString &nome);

} // namespace os
