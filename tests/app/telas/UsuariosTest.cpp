/*
 * Checks TUsuarios directly against the test database, without windows: login, password storage,
 * permissions, the change log, lists and name checks. Users are created through the class, and the
 * stored rows are then read with plain SQL through `conta` and `texto`, so an error in the class
 * cannot hide itself. Some tests also depend on the logged user kept in `config`.
 */
#include "app/libUsuarios.h"

#include "BancoTelas.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/sql/ErroBanco.h"
#include "testutil/Excecao.h"

#include <QComboBox>

namespace {

class UsuariosTest : public BancoTelasTest
{
protected:
    // Returns the ID given by Salva, which also writes the user's default permissions.
    int novoUsuario(const QString &nome, const QString &senha)
    {
        TUsuarios u;
        u.setAcao(acNovo);
        u.setNome(nome);
        u.setSenhaDigitada(senha);
        return u.Salva();
    }
};

// The date and time are stamped only when a login succeeds, so the refused attempt must leave DATA
// null.
TEST_F(UsuariosTest, ManagerLogsInWithTheRightPasswordOnlyAndGetsStamped)
{
    TUsuarios u;
    EXPECT_FALSE(u.Login(1, "ERRADA"));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE ID = 1 AND DATA IS NOT NULL"), 0);
    // Spaces around the typed password are ignored.
    EXPECT_TRUE(u.Login(1, QStringLiteral("  %1 ").arg(SenhaGerente)));
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE ID = 1 AND DATA = CURRENT_DATE AND HORA IS NOT NULL"), 1);
    EXPECT_FALSE(u.Login(999, SenhaGerente)) << "an unknown user";
}

TEST_F(UsuariosTest, PasswordsAreStoredAsSaltedHashes)
{
    const int a = novoUsuario("ANA", "SEGREDO");
    const int b = novoUsuario("BIA", "SEGREDO");
    const QString ha = texto("SELECT SENHA FROM USUARIOS WHERE ID = :ID", {{"ID", a}});
    const QString hb = texto("SELECT SENHA FROM USUARIOS WHERE ID = :ID", {{"ID", b}});
    EXPECT_FALSE(ha.contains("SEGREDO"));
    EXPECT_NE(ha, hb) << "salted: the same password gives different texts";
    EXPECT_TRUE(QVCrypt::ConfereSenha("SEGREDO", ha));
    EXPECT_LE(ha.size(), 60);
    // The text Encripta gives for the password must not be what is stored.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE SENHA = :S", {{"S", QVCrypt::Encripta("SEGREDO")}}), 0);
}

TEST_F(UsuariosTest, BlockedUserCannotLogIn)
{
    const int id = novoUsuario("CAIXA", "1234");
    TUsuarios u;
    EXPECT_TRUE(u.Login(id, "1234"));
    // Blocking leaves the password alone: the same one works again once the user is reactivated.
    u.AtivaDesativa(id, false);
    EXPECT_FALSE(u.Login(id, "1234"));
    u.AtivaDesativa(id, true);
    EXPECT_TRUE(u.Login(id, "1234"));
}

TEST_F(UsuariosTest, NewUserGetsTheDefaultPlaces)
{
    const int id = novoUsuario("NOVO", "1");
    TUsuarios u;
    for (int indice = 0; indice <= 12; ++indice) {
        SCOPED_TRACE(indice);
        // Indexes 2 to 9 are the defaults, eight of the 13 places, which matches the eight rows
        // counted below.
        EXPECT_EQ(u.TemPermissao(indice, id), indice >= 2 && indice <= 9);
    }
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = :ID", {{"ID", id}}), 8);
}

TEST_F(UsuariosTest, PermissionOfTheLoggedUserAndSavingInPlace)
{
    const int id = novoUsuario("OPERADOR", "1");
    TUsuarios u;
    // From here on this user is the logged one. TemPermissao takes an ID of 0 or -1 to mean the
    // logged user.
    config->setID_Usuario(id);
    EXPECT_FALSE(u.TemPermissao(TUsuarios::VER_VENDAS, 0));
    u.SalvaPermissao(id, TUsuarios::IDDoLocal(TUsuarios::VER_VENDAS), true);
    EXPECT_TRUE(u.TemPermissao(TUsuarios::VER_VENDAS, -1));
    u.SalvaPermissao(id, TUsuarios::IDDoLocal(TUsuarios::VER_VENDAS), false);
    EXPECT_FALSE(u.TemPermissao(TUsuarios::VER_VENDAS, id));
    // VER_VENDAS has the ID 11 in the database, which differs from its index. Granting and then
    // revoking must leave a single row, updated in place.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PERMISSOES WHERE ID_USUARIO = :ID AND ID_LOCAL = 11", {{"ID", id}}), 1);
}

TEST_F(UsuariosTest, EditLogsTheNameAndOnlyThatThePasswordChanged)
{
    const int id = novoUsuario("JOSE", "ANTIGA");
    const QString hashAntigo = texto("SELECT SENHA FROM USUARIOS WHERE ID = :ID", {{"ID", id}});

    TUsuarios u; // nothing changed: no change-log rows, the password stays
    u.setAcao(acEditar);
    u.setID(id);
    u.setNome("JOSE");
    u.Salva();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'USUARIOS'"), 0);
    EXPECT_EQ(texto("SELECT SENHA FROM USUARIOS WHERE ID = :ID", {{"ID", id}}), hashAntigo);

    TUsuarios v;
    v.setAcao(acEditar);
    v.setID(id);
    v.setNome("JOSE SILVA");
    v.setSenhaDigitada("NOVA");
    v.Salva();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE CAMPO = 'NOME' AND VAL_NOVO = 'JOSE SILVA'"), 1);
    // The log records that the password changed, with a fixed text as the new value and an empty
    // old one, so neither password nor hash ends up in it.
    EXPECT_EQ(texto("SELECT VAL_NOVO FROM RELATORIO_ALTERACOES WHERE CAMPO = 'SENHA'"), "SENHA ALTERADA");
    EXPECT_EQ(texto("SELECT VAL_ANTIGO FROM RELATORIO_ALTERACOES WHERE CAMPO = 'SENHA'"), "");
    EXPECT_TRUE(TUsuarios().Login(id, "NOVA"));
}

TEST_F(UsuariosTest, ANewUserIsStoredWithItsPermissionsOrNotAtAll)
{
    // A place that is gone makes the sixth permission row fail.
    dm->ExecutaSQL(QStringLiteral("DELETE FROM LOCAIS_ACESSO WHERE ID = 8"));
    const int antes = conta("SELECT COUNT(*) FROM PERMISSOES");
    // The user row and five permission rows are written before the sixth fails. All must be rolled
    // back together, which is why the counts afterwards equal those from before.
    const std::optional<ErroBanco> e = ExcecaoLevantada<ErroBanco>([&] { novoUsuario("ANA", "SEGREDO"); });
    ASSERT_TRUE(e.has_value()) << "the failed permission must fail the whole save";
    EXPECT_TRUE(e->mensagem().startsWith(QStringLiteral("Erro ao Executar comando SQL!"))) << e->what();
    EXPECT_TRUE(e->comando().startsWith(QStringLiteral("INSERT INTO PERMISSOES"))) << e->comando().toStdString();
    EXPECT_TRUE(e->rotina().contains(QStringLiteral("TUsuarios::Salva"))) << e->rotina().toStdString();
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'ANA'"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM PERMISSOES"), antes);
}

TEST_F(UsuariosTest, PropertyChecks)
{
    TUsuarios u;
    EXPECT_THROW(u.setAcao(acNulo), EUsuarios);
    EXPECT_THROW(u.setNome(" \t "), EUsuarios);
    EXPECT_THROW(u.setSenha(""), EUsuarios);
    u.setNome("  MARIA \r\n");
    EXPECT_EQ(u.Nome(), "MARIA");
    // The refused name and password above left nothing behind that would let this save pass; the
    // name is valid, and only the password is missing.
    u.setAcao(acNovo); // a new user without a password is refused, nothing stored
    EXPECT_THROW(u.Salva(), EUsuarios);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM USUARIOS WHERE NOME = 'MARIA'"), 0);
    // Values outside the table do not throw: index 13 is one past the last place, 12, and gives ID
    // 0, while the unknown ID 0 gives index -1.
    EXPECT_EQ(TUsuarios::IDDoLocal(13), 0);
    EXPECT_EQ(TUsuarios::IndiceDoLocal(0), -1);
}

TEST_F(UsuariosTest, ListsAndCombos)
{
    const int id = novoUsuario("ZECA", "1");
    const int bloqueado = novoUsuario("BETO", "1");
    TUsuarios u;
    u.AtivaDesativa(bloqueado, false);
    TMemDataset dados;
    // Lists the active users and moves to the one with the given ID: the manager and ZECA make two
    // rows, with ZECA current.
    u.ListaUsuarios(dados, true, id);
    EXPECT_EQ(dados.quantidade(), 2);
    EXPECT_EQ(dados.campo("NOME").asString(), "ZECA");
    EXPECT_FALSE(dados.temCampo("SENHA")) << "the stored password is not listed";
    // An ID that is not in the list falls back to the first row.
    u.ListaUsuarios(dados, true, 12345);
    EXPECT_EQ(dados.posicao(), 0);
    // With false the list holds the blocked users instead, here BETO alone.
    u.ListaUsuarios(dados, false, 0);
    EXPECT_EQ(dados.quantidade(), 1);

    QComboBox usuarios, locais;
    u.ListaUsuariosCombo(&usuarios);
    EXPECT_EQ(usuarios.count(), 2);
    EXPECT_EQ(usuarios.findText("BETO"), -1);
    EXPECT_EQ(usuarios.currentIndex(), 0);
    u.ListaLocaisCombo(&locais);
    ASSERT_EQ(locais.count(), 13);
    EXPECT_EQ(locais.itemText(0), "ACRESCIMO_CAIXA");
    // Each entry carries the place's database ID as its data, so code must read that and not the
    // position: entry 0 has ID 9.
    EXPECT_EQ(locais.itemData(0).toInt(), 9);

    u.ListaPermissoes(dados, id);
    EXPECT_EQ(dados.quantidade(), 8);
    u.ListaPermissoes(dados, bloqueado);
    EXPECT_EQ(dados.quantidade(), 0) << "blocked users are not listed";
}

// A new user clashes with any stored name. In an edit the row with the given ID is left out, so
// PEDRO may keep his name but not take PAULO's.
TEST_F(UsuariosTest, NameAlreadyUsed)
{
    const int id = novoUsuario("PEDRO", "1");
    novoUsuario("PAULO", "1");
    TUsuarios u;
    EXPECT_TRUE(u.ValorJaExiste("NOME", "PAULO", acNovo, 0));
    EXPECT_TRUE(u.ValorJaExiste("NOME", "PAULO", acEditar, id));
    EXPECT_FALSE(u.ValorJaExiste("NOME", "PEDRO", acEditar, id));
}

} // namespace
