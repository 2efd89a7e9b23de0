#pragma once

#include "database/ContextoBanco.h"
#include "database/QVDB.h"
#include "platform/gui/Dialogos.h"

#include <QString>

#include <functional>
#include <memory>

class RoteiroDialogos;

// A workstation in the embedded mode, terminal 3, user 1, on the database file `arquivo`.
class ContextoEmbarcado : public ContextoBanco
{
public:
    QString arquivo;
    TTipoConexao tipoConexao() const override { return tcWindowsLocalEmbarcado; }
    QString localBanco() const override { return arquivo; }
    QString ipServidorBanco() const override { return QString(); }
    int portaBanco() const override { return 3050; }
    QString usuarioBanco() const override { return QStringLiteral("SYSDBA"); }
    QString senhaBanco() const override { return QString(); }
    QString senhaBancoArmazenada() const override { return QString(); }
    int idUsuario() const override { return 1; }
    int nCaixa() const override { return 3; }
    QString senhaInicialGerente() const override { return QStringLiteral("semente"); }
    void aviso(const QString &texto) const override { Dialogos::aviso(texto); }
};

namespace BancoTeste {

// The template database `nome` of this test program: the whole schema, built once
// per build of the program (see ModeloBanco); empty when it cannot be built.
QString modeloEsquema(const QString &nome);

// Runs one statement on the connection's second query and commits.
void executa(TDataModulo &dm, const QString &sql, const TParametros &params = {});
// The first column of the first row (NULL when there is none); commits.
Valor valor(TDataModulo &dm, const QString &sql, const TParametros &params = {});

// Another terminal on the database of `dm`: an attachment of its own, whose
// transaction waits at most `esperaTrava` seconds for a row another one holds.
class OutroTerminal
{
public:
    OutroTerminal(TDataModulo &dm, int esperaTrava);
    ~OutroTerminal();
    OutroTerminal(const OutroTerminal &) = delete;
    OutroTerminal &operator=(const OutroTerminal &) = delete;

    // Runs one statement and commits; a failure (a row still held after the wait)
    // is rolled back and raised as ErroBanco.
    void executa(const QString &sql, const TParametros &params = {});
    // Runs one statement and leaves its transaction open: this terminal is in the
    // middle of its own work on the rows it wrote, and holds them (whoever wants one
    // meanwhile waits as long as its own transaction allows, then fails) until
    // solta() or the object's end, which undo that work. May run on any one thread
    // at a time (a fake peer's handler takes the row while a call is on its way).
    void segura(const QString &sql, const TParametros &params = {});
    void solta();
    // The columns of the first row `sql` selects, as text, as committed now (an empty
    // list when it selects none); the read is committed. May run on any one thread at
    // a time (a fake peer's handler reads a row while a call is on its way).
    QStringList le(const QString &sql, const TParametros &params = {});

private:
    TFbConexao m_conexao;
    TFbTransacao m_transacao{&m_conexao};
    std::unique_ptr<TFbQuery> m_query;
};

// Runs `acao`; while the warning holding `aviso` (scripted by the caller) waits for
// the operator, another terminal (waiting one second at most for a held row) runs
// `sql`, as a terminal storing the authority's answer does. Empty when it went
// through; otherwise the database's refusal, or a note that the warning never came.
// Another terminal (of the database of `dm`) holding the rows `sql` writes: see
// OutroTerminal::segura.
std::unique_ptr<OutroTerminal> SeguraLinha(TDataModulo &dm, const QString &sql, const TParametros &params = {});

QString OutroTerminalDuranteAviso(TDataModulo &dm, RoteiroDialogos &roteiro, const QString &aviso, const QString &sql,
                                  const TParametros &params, const std::function<void()> &acao);

} // namespace BancoTeste
