#pragma once

#include "platform/core/ErroLocalizado.h"
#include "database/TipoConexao.h"

#include <QSet>
#include <QString>

#include <stdexcept>

class QComboBox;
class TMemDataset;

// The error of the users data class (message shown as is).
class EUsuarios : public ErroLocalizado
{
public:
    using ErroLocalizado::ErroLocalizado;
};

// The program's operators: list, create, edit, block and unblock users, check a
// password at login, and the per-user permissions on the 13 access places.
//
// Passwords are kept as salted slow hashes (QVCrypt::HashSenha) and checked in code;
// `Senha` holds the stored hash, never the password. A blocked user (ATIVO false)
// cannot log in.
//
// Access places by index 0..12 (id = index + 1): CADASTRO_USUARIOS, RELATORIO_ACOES,
// ALTERA_ESTOQUE, EXCLUI_VENDA, ALTERA_VALOR_VENDA, ALTERA_PRODUTO,
// ALTERA_VALOR_UNITARIO_CAIXA, DESCONTO_CAIXA, ACRESCIMO_CAIXA, VER_ESTOQUE,
// VER_VENDAS, VER_BALANCO, VER_DESPESAS. A new user gets indices 2 to 9.
//
// Every operation runs on the global DataModulo's shared query and transaction.
// Invalid input raises EUsuarios; a database error is rolled back and raised as
// ErroBanco with the operation's message in front (routine and statement kept).
// Salva keeps the user, its change-log rows and a new user's permissions
// together: all of them or none.
class TUsuarios
{
public:
    enum Local {
        CADASTRO_USUARIOS, RELATORIO_ACOES, ALTERA_ESTOQUE, EXCLUI_VENDA, ALTERA_VALOR_VENDA,
        ALTERA_PRODUTO, ALTERA_VALOR_UNITARIO_CAIXA, DESCONTO_CAIXA, ACRESCIMO_CAIXA, VER_ESTOQUE,
        VER_VENDAS, VER_BALANCO, VER_DESPESAS,
    };

    TAcao Acao() const { return m_acao; }
    void setAcao(TAcao acao);          // acNulo: "A ação não pode ser nula!"
    int ID() const { return m_id; }
    void setID(int id) { m_id = id; }
    QString Nome() const { return m_nome; }
    void setNome(const QString &nome); // trimmed; empty: "O nome não pode ser em branco!"
    QString Senha() const { return m_senha; }
    // The stored hash; empty: "A senha não pode ser em branco!". Left unset on an
    // edit, the user keeps the password it has.
    void setSenha(const QString &hash);
    // Sets the hash of a typed password (trimmed first).
    void setSenhaDigitada(const QString &senha);

    // True when the user exists, is active and the password matches; then stamps
    // the user's DATA and HORA. An empty password never matches.
    bool Login(int idUsuario, const QString &senha);
    // True when the user exists, is active and has no password yet (as the manager
    // of a new database): the login asks for a new one.
    bool SemSenha(int idUsuario);
    // Stores the hash of the first password of a user that has none; refuses an
    // empty password and a user that already has one.
    void DefineSenhaInicial(int idUsuario, const QString &senha);
    // The user's permission on the place; user id 0 or less: the logged user.
    bool TemPermissao(int indiceLocal, int idUsuario);
    // Every place index (0..12) on which the user has the permission, read in one
    // statement (for a screen that enables several commands at once); user id 0
    // or less: the logged user. Failures as TemPermissao.
    QSet<int> Permissoes(int idUsuario);
    void SalvaPermissao(int idUsuario, int idLocal, bool ativo);
    // Inserts (acNovo) or updates (acEditar) and returns the user's id.
    int Salva();
    void AtivaDesativa(int idUsuario, bool ativo);
    bool ValorJaExiste(const QString &campo, const QString &valor, TAcao acao, int idUsuario);

    // Users with that ATIVO (columns ID, NOME), the cursor on `idUsuario` or the first.
    void ListaUsuarios(TMemDataset &dados, bool ativo, int idUsuario);
    // NOME, DESCR, ATIVO of an active user's permission rows.
    void ListaPermissoes(TMemDataset &dados, int idUsuario);
    void ListaUsuariosCombo(QComboBox *combo);
    void ListaLocaisCombo(QComboBox *combo);

    static int IDDoLocal(int indice);     // 0 outside 0..12
    static int IndiceDoLocal(int idLocal); // -1 outside 1..13

private:
    TAcao m_acao = acNulo;
    int m_id = 0;
    QString m_nome;
    QString m_senha;
};
