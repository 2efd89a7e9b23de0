/*
 * Runs the SQL behind the program's operators: login and first password, permissions per access
 * place, creating and editing, and the rows shown in grids and combos. Salva works on state set
 * beforehand (action, id, name and hash), while the other operations take what they need as
 * arguments. They reach the connection through banco() and copy results out before closing the
 * query, because the query object is shared. Where an operation catches ErroBanco, falha puts that
 * operation's text in front and throws it on.
 */
#include "app/libUsuarios.h"

#include "app/QVBase.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/crypt/QVCrypt.h"

#include <QComboBox>

namespace {

// Looks the global connection up again at each use, so a missing one raises EUsuarios instead of
// dereferencing null.
TDataModulo &banco()
{
    if (!DataModulo)
        throw EUsuarios("Banco de dados não conectado!");
    return *DataModulo;
}

// A database failure with the operation's message in front; the engine's
// code, the routine and the statement go along. (A failed write was already
// undone by the statement helper or the operation's guard.)
[[noreturn]] void falha(const char *prefixo, const ErroBanco &e)
{
    // The prefixes are narrow literals with accented letters, hence fromUtf8.
    throw ErroBanco(QString::fromUtf8(prefixo) + e.mensagem(), e.codigo(), e.rotina(), e.comando());
}

// Cuts code units up to 32 from both ends, so tabs and line breaks go along with spaces: "\t Ana
// \r" gives "Ana". Inner ones stay, and so does a no-break space (160), which QString::trimmed
// would remove.
QString aparaControle(const QString &texto)
{
    int i = 0, f = int(texto.size());
    while (i < f && texto.at(i).unicode() <= 32)
        ++i;
    // Stops at i, so a text of blanks only ends with f equal to i and gives an empty string.
    while (f > i && texto.at(f - 1).unicode() <= 32)
        --f;
    return texto.mid(i, f - i);
}

// Adds one item per row, with the column `texto` as its text and ID as its item data. Items
// already in the combo are kept, so a caller that refills one has to clear it first.
void preencheCombo(QComboBox *combo, const QString &sql, const QString &texto, const char *prefixo)
{
    // A pointer, because the query is obtained inside the try but read after it.
    TFbQuery *q = nullptr;
    try {
        q = &banco().Consulta(sql);
    } catch (const ErroBanco &e) {
        falha(prefixo, e);
    }
    for (q->primeiro(); !q->eof(); q->proximo())
        combo->addItem(q->campo(texto).asString(), q->campo(QStringLiteral("ID")).asInteger());
    // Chooses the first item, or none when the combo is empty.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    q->fecha();
}

} // namespace

// Refuses acNulo, the value a new object starts with. Other actions are accepted here; Salva later
// takes only acNovo and acEditar.
void TUsuarios::setAcao(TAcao acao)
{
    if (acao == acNulo)
        throw EUsuarios("A ação não pode ser nula!");
    m_acao = acao;
}

// Throws before the assignment, so a refused name leaves the former one in place.
void TUsuarios::setNome(const QString &nome)
{
    const QString n = aparaControle(nome);
    if (TQVBase::TamanhoUTF8(n) == 0)
        throw EUsuarios("O nome não pode ser em branco!");
    m_nome = n;
}

// Stores the text as given, without hashing it. A typed password has to come through
// setSenhaDigitada, or its plain text would end up in the SENHA column.
void TUsuarios::setSenha(const QString &hash)
{
    const QString s = aparaControle(hash);
    if (TQVBase::TamanhoUTF8(s) == 0)
        throw EUsuarios("A senha não pode ser em branco!");
    m_senha = s;
}

// Tests for blank before hashing: the hash of an empty password is itself a non-empty text, which
// setSenha would accept. Login trims in the same way, so blanks typed around the password make no
// difference.
void TUsuarios::setSenhaDigitada(const QString &senha)
{
    const QString s = aparaControle(senha);
    if (s.isEmpty())
        throw EUsuarios("A senha não pode ser em branco!");
    setSenha(QVCrypt::HashSenha(s));
}

// Index 0 gives id 1 and index 12 gives id 13; index 13 or -1 gives 0.
int TUsuarios::IDDoLocal(int indice)
{
    return indice >= 0 && indice <= 12 ? indice + 1 : 0;
}

// The inverse of IDDoLocal: id 1 gives 0, id 13 gives 12, id 14 gives -1, which Permissoes skips.
int TUsuarios::IndiceDoLocal(int idLocal)
{
    return idLocal >= 1 && idLocal <= 13 ? idLocal - 1 : -1;
}

namespace {

// A stored password that opens with nothing typed: no hash at all, or (databases
// seeded by older versions) the hash of the empty password.
bool hashSemSenha(const QString &hash)
{
    const QString h = hash.trimmed();
    // Those seeds used the minimum count (1000 iterations, "p1$..."); any other
    // hash is a real password and is not run through the slow check again.
    return h.isEmpty() || (h.startsWith(QLatin1String("p1$")) && QVCrypt::ConfereSenha(QString(), h));
}

} // namespace

// Copies the hash and the flag, closes the query and commits, and only then tests the hash, so a
// slow check does not hold the transaction open.
bool TUsuarios::SemSenha(int idUsuario)
{
    QString hash;
    bool existe = false, ativo = false;
    try {
        TFbQuery &q = banco().Consulta(QStringLiteral("SELECT u.SENHA, u.ATIVO FROM USUARIOS u WHERE u.ID = :ID"),
                                       {{QStringLiteral("ID"), idUsuario}});
        // Being at the end right after the query means that no row has this id.
        existe = !q.eof();
        if (existe) {
            hash = q.campo(QStringLiteral("SENHA")).asString();
            ativo = q.campo(QStringLiteral("ATIVO")).asBoolean();
        }
        q.fecha();
        banco().Transacao().commit();
    } catch (const ErroBanco &e) {
        falha("Erro logar usuário!\r", e);
    }
    // An unknown or blocked user gives false, so DefineSenhaInicial refuses it too. The hash test
    // stands last and is skipped for them.
    return existe && ativo && hashSemSenha(hash);
}

// The cheap test comes first, then the look-up that keeps an existing password from being
// replaced, and the slow hash only once the write is allowed.
void TUsuarios::DefineSenhaInicial(int idUsuario, const QString &senha)
{
    const QString s = aparaControle(senha);
    if (s.isEmpty())
        throw EUsuarios("A senha não pode ser em branco!");
    if (!SemSenha(idUsuario))
        throw EUsuarios("Este usuário já tem senha!");
    const QString hash = QVCrypt::HashSenha(s);
    try {
        banco().Comando(QStringLiteral("UPDATE USUARIOS SET SENHA = :SENHA WHERE ID = :ID"),
                        {{QStringLiteral("SENHA"), hash}, {QStringLiteral("ID"), idUsuario}});
    } catch (const ErroBanco &e) {
        falha("Erro ao salvar usuário!\r", e);
    }
}

// Reads the stored hash, checks the password and stamps the row on success. ConfereSenha has to
// stay first in its condition: with `existe` or `ativo` before it, the short circuit would skip
// the check for unknown and blocked users.
bool TUsuarios::Login(int idUsuario, const QString &senha)
{
    // An empty password never logs in (a user without one sets it first).
    if (aparaControle(senha).isEmpty())
        return false;
    bool ok = false;
    try {
        TFbQuery &q = banco().Consulta(QStringLiteral("SELECT u.SENHA, u.ATIVO FROM USUARIOS u WHERE u.ID = :ID"),
                                       {{QStringLiteral("ID"), idUsuario}});
        const bool existe = !q.eof();
        const QString hash = q.campo(QStringLiteral("SENHA")).asString();
        const bool ativo = q.campo(QStringLiteral("ATIVO")).asBoolean();
        q.fecha();
        // Ends the read before the slow check starts.
        banco().Transacao().commit();
        // The slow check runs for unknown and blocked users too, so the time taken
        // does not tell which case it was.
        ok = QVCrypt::ConfereSenha(aparaControle(senha), hash) && existe && ativo;
    } catch (const ErroBanco &e) {
        falha("Erro logar usuário!\r", e);
    }
    // Runs only after a match, so a failed attempt leaves DATA and HORA as they were. The values
    // come from the database server's clock, not from this machine's.
    if (ok)
        banco().Comando(QStringLiteral("UPDATE USUARIOS SET DATA = CURRENT_DATE, HORA = CURRENT_TIME WHERE ID = :ID"),
                        {{QStringLiteral("ID"), idUsuario}});
    return ok;
}

// Looks at the first row for the user and the place; no row means no permission.
bool TUsuarios::TemPermissao(int indiceLocal, int idUsuario)
{
    const int idLocal = IDDoLocal(indiceLocal);
    // An id below 1 means the logged user, and 0 when there is no Config.
    const int usuario = idUsuario >= 1 ? idUsuario : (Config ? Config->ID_Usuario() : 0);
    try {
        TFbQuery &q = banco().Consulta(QStringLiteral("SELECT p.ATIVO FROM PERMISSOES p WHERE p.ID_USUARIO = :ID_USUARIO "
                                                      "AND p.ID_LOCAL = :ID_LOCAL"),
                                       {{QStringLiteral("ID_USUARIO"), usuario}, {QStringLiteral("ID_LOCAL"), idLocal}});
        // Read into a variable before the query is closed; the end test comes first, so ATIVO is
        // read only from a real row.
        const bool r = !q.eof() && q.campo(QStringLiteral("ATIVO")).asBoolean();
        q.fecha();
        banco().Transacao().commit();
        return r;
    } catch (const ErroBanco &e) {
        falha("Erro buscar permissão do usuário!\r", e);
    }
}

// Answers for all places with a single statement, where TemPermissao would need one per place.
QSet<int> TUsuarios::Permissoes(int idUsuario)
{
    const int usuario = idUsuario >= 1 ? idUsuario : (Config ? Config->ID_Usuario() : 0);
    try {
        TFbQuery &q = banco().Consulta(QStringLiteral("SELECT p.ID_LOCAL, p.ATIVO FROM PERMISSOES p "
                                                      "WHERE p.ID_USUARIO = :ID_USUARIO"),
                                       {{QStringLiteral("ID_USUARIO"), usuario}});
        // a place's first row answers, as in TemPermissao
        QSet<int> r, vistos;
        // With rows (3, FALSE), (3, TRUE), (5, TRUE) and (20, TRUE) the result is {4}: id 3 is
        // settled by its first row, id 5 becomes index 4 and id 20 has no index.
        for (q.primeiro(); !q.eof(); q.proximo()) {
            const int indice = IndiceDoLocal(q.campo(QStringLiteral("ID_LOCAL")).asInteger());
            if (indice < 0 || vistos.contains(indice))
                continue;
            // Denied places are recorded as well; otherwise a later TRUE row for the same place
            // would grant it.
            vistos.insert(indice);
            if (q.campo(QStringLiteral("ATIVO")).asBoolean())
                r.insert(indice);
        }
        q.fecha();
        banco().Transacao().commit();
        return r;
    } catch (const ErroBanco &e) {
        falha("Erro buscar permissão do usuário!\r", e);
    }
}

// Keeps one statement for both cases: the row of this user and place is updated, or inserted when
// there is none. It takes the place's id, not the index TemPermissao takes, and an idUsuario of 0
// is not replaced by the logged user.
void TUsuarios::SalvaPermissao(int idUsuario, int idLocal, bool ativo)
{
    try {
        banco().Comando(QStringLiteral("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES "
                                       "(:ID_USUARIO, :ID_LOCAL, :ATIVO) MATCHING (ID_USUARIO, ID_LOCAL)"),
                        {{QStringLiteral("ID_USUARIO"), idUsuario},
                         {QStringLiteral("ID_LOCAL"), idLocal},
                         {QStringLiteral("ATIVO"), ativo}});
    } catch (const ErroBanco &e) {
        falha("Erro ao salvar permissão!\r", e);
    }
}

// Checks the action and password before opening the transaction, then reads the old values, writes
// the user, adds the log rows or the permissions, and commits.
int TUsuarios::Salva()
{
    if (m_acao != acNovo && m_acao != acEditar)
        throw EUsuarios("Ação inválida.");
    if (m_acao == acNovo && m_senha.isEmpty())
        throw EUsuarios("A senha não pode ser em branco!");

    // The user, its change-log rows and a new user's permissions are kept
    // together or not at all.
    TGuardaTransacao guarda(banco().Transacao());
    // The old values must be read before the UPDATE overwrites them: they feed the change log and
    // supply the password when an edit brings none. For a new user they are not used.
    QString nomeAntigo, senhaAntiga;
    try {
        TFbQuery &q = banco().Consulta(QStringLiteral("SELECT NOME, SENHA FROM USUARIOS WHERE ID = :ID"),
                                       {{QStringLiteral("ID"), m_id}});
        nomeAntigo = q.campo(QStringLiteral("NOME")).asString();
        senhaAntiga = q.campo(QStringLiteral("SENHA")).asString();
        q.fecha();
    } catch (const ErroBanco &e) {
        falha("Erro ao pegar dados antigos do usuário!\r", e);
    }

    // An edit without a new password keeps the stored one.
    const QString senha = (m_acao == acEditar && m_senha.isEmpty()) ? senhaAntiga : m_senha;
    // Kept apart from m_id, so a failed save leaves the object's id unchanged.
    int id = m_id;
    try {
        if (m_acao == acNovo) {
            TFbQuery &q = banco().Comando(
                QStringLiteral("INSERT INTO USUARIOS (NOME, SENHA, ATIVO) VALUES (:NOME, :SENHA, True) RETURNING(ID)"),
                {{QStringLiteral("NOME"), m_nome}, {QStringLiteral("SENHA"), senha}});
            // RETURNING hands back the id the database gave the row; the permission rows below
            // need it.
            id = int(q.campo(QStringLiteral("ID")).asInteger());
            q.fecha();
        } else {
            // Writes both columns each time, which is why `senha` must already hold the old hash
            // when no new one was set.
            banco().Comando(QStringLiteral("UPDATE USUARIOS SET NOME = :NOME, SENHA = :SENHA WHERE ID = :ID"),
                            {{QStringLiteral("NOME"), m_nome}, {QStringLiteral("SENHA"), senha}, {QStringLiteral("ID"), m_id}});
        }
    } catch (const ErroBanco &e) {
        falha("Erro ao salvar usuário!\r", e);
    }

    if (m_acao == acEditar) {
        const QString ident = QStringLiteral("Usuário: ") + m_nome;
        banco().RegistraAlteracao(ident, QStringLiteral("USUARIOS"), QStringLiteral("NOME"), nomeAntigo, m_nome);
        // Only the fact that the password changed is logged, never a hash of it.
        if (senha != senhaAntiga)
            banco().RegistraAlteracao(ident, QStringLiteral("USUARIOS"), QStringLiteral("SENHA"), QString(),
                                      QStringLiteral("SENHA ALTERADA"));
    }

    if (m_acao == acNovo) {
        // Ids 3 to 10 are indices 2 to 9, ALTERA_ESTOQUE to VER_ESTOQUE. Places 1, 2 and 11 to 13
        // get no row, which TemPermissao reads as denied.
        for (int idLocal = 3; idLocal <= 10; ++idLocal)
            banco().Comando(QStringLiteral("INSERT INTO PERMISSOES(ID_USUARIO, ID_LOCAL, ATIVO) "
                                           "VALUES(:ID_USUARIO, :ID_LOCAL, TRUE)"),
                            {{QStringLiteral("ID_USUARIO"), id}, {QStringLiteral("ID_LOCAL"), idLocal}});
    }
    // Has to follow the last write; an exception before this point leaves the guard uncommitted
    // and the whole save is undone.
    guarda.commit();
    setID(id); // only once it is stored
    return m_id;
}

void TUsuarios::AtivaDesativa(int idUsuario, bool ativo)
{
    banco().AtivaDesativaRegistro(QStringLiteral("USUARIOS"), idUsuario, ativo);
}

// The helper takes the id before the action, the reverse of this method's order.
bool TUsuarios::ValorJaExiste(const QString &campo, const QString &valor, TAcao acao, int idUsuario)
{
    return banco().ValorJaExiste(QStringLiteral("USUARIOS"), campo, valor, idUsuario, acao);
}

void TUsuarios::ListaUsuarios(TMemDataset &dados, bool ativo, int idUsuario)
{
    try {
        TFbQuery &q = banco().Consulta(QStringLiteral("SELECT u.ID, u.NOME FROM USUARIOS u WHERE u.ATIVO = :ATIVO"),
                                       {{QStringLiteral("ATIVO"), ativo}});
        // The rows are copied into the caller's dataset, which stays usable after the shared query
        // is closed.
        dados.copiaDe(q);
        q.fecha();
    } catch (const ErroBanco &e) {
        falha("Erro ao listar Usuários!\r", e);
    }
    dados.primeiro();
    // When the wanted user is not in the list, for example a blocked one among the active, the
    // cursor returns to the first row.
    if (!dados.localiza(QStringLiteral("ID"), Valor(idUsuario)))
        dados.primeiro();
}

void TUsuarios::ListaPermissoes(TMemDataset &dados, int idUsuario)
{
    try {
        // The conditions on U drop permissions without an active user in spite of the LEFT JOIN. A
        // permission whose place is not in LOCAIS_ACESSO still appears, with a null DESCR.
        TFbQuery &q = banco().Consulta(
            QStringLiteral("SELECT U.NOME, L.DESCR, P.ATIVO FROM PERMISSOES P LEFT JOIN USUARIOS U ON P.ID_USUARIO = U.ID "
                           "LEFT JOIN LOCAIS_ACESSO L ON L.ID = P.ID_LOCAL WHERE U.ID = :ID_USUARIO AND U.ATIVO = TRUE "
                           "ORDER BY U.NOME, L.DESCR"),
            {{QStringLiteral("ID_USUARIO"), idUsuario}});
        dados.copiaDe(q);
        q.fecha();
    } catch (const ErroBanco &e) {
        falha("Erro ao Listar permissões!\r", e);
    }
    dados.primeiro();
}

void TUsuarios::ListaUsuariosCombo(QComboBox *combo)
{
    // The field name is in capitals because Firebird turns unquoted column names into upper case.
    preencheCombo(combo, QStringLiteral("select id, nome from usuarios where ativo = true"), QStringLiteral("NOME"),
                  "Erro ao listar usuários!\r");
}

// The item data is the place's id, as SalvaPermissao expects; TemPermissao needs it converted by
// IndiceDoLocal.
void TUsuarios::ListaLocaisCombo(QComboBox *combo)
{
    preencheCombo(combo, QStringLiteral("select id, descr from locais_acesso order by descr"), QStringLiteral("DESCR"),
                  "Erro ao listar Locais de acesso!\r");
}
