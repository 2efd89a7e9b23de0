/*
 * Builds the databases used by the settings tests and reads or changes CONFIG rows without going
 * through TConfig. The row helpers share the database object's QueryAux(), so each one closes it,
 * sets its SQL and parameters, runs it and commits; a result a caller still had open there is
 * lost.
 */
#include "AmbienteConfig.h"

#include "database/QVDB.h"
#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "testutil/RoteiroDialogos.h"

namespace AmbienteConfig {

// A file that cannot be opened reads as empty, the same as one with no content.
QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escreveArquivo(const QString &caminho, const QByteArray &conteudo)
{
    QFile f(caminho);
    // A failure here leaves only this function; the calling test goes on unless it checks for it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

void usaPastaChave(const QString &pasta)
{
    QVCrypt::setPastaChave(pasta);
}

std::unique_ptr<TDataModulo> criaBanco(TConfig &config)
{
    FirebirdTeste::isolaTravas();
    // A new file is created without any warning.
    RoteiroDialogos roteiro;
    auto dm = std::make_unique<TDataModulo>(config);
    // `config` gets a plain pointer while the caller owns the object, so `config` must not use it
    // after the caller releases it.
    config.setDataModulo(dm.get());
    return dm;
}

std::unique_ptr<TDataModulo> abreBanco(TConfig &config)
{
    FirebirdTeste::isolaTravas();
    auto dm = std::make_unique<TDataModulo>(config);
    config.setDataModulo(dm.get());
    return dm;
}

// An absent row gives an empty string; pass `existe` to tell it from a stored empty value.
QString valorConfig(TDataModulo &dm, const QString &campo, bool *existe)
{
    dm.QueryAux().fecha();
    dm.QueryAux().setSQL(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = :CAMPO"));
    dm.QueryAux().setParam(QStringLiteral("CAMPO"), campo);
    dm.QueryAux().abre();
    if (existe)
        *existe = !dm.QueryAux().eof();
    const QString v = dm.QueryAux().eof() ? QString() : dm.QueryAux().campo(QStringLiteral("VALOR")).asString();
    dm.Transacao().commit();
    return v;
}

// MATCHING(CAMPO) updates the row of that name or inserts it, so no duplicate arises. The commit
// lets another terminal's attachment see it.
void gravaConfig(TDataModulo &dm, const QString &campo, const QString &valor)
{
    dm.QueryAux().fecha();
    dm.QueryAux().setSQL(QStringLiteral(
        "UPDATE OR INSERT INTO CONFIG(CAMPO, VALOR) VALUES(:CAMPO, :VALOR) MATCHING(CAMPO)"));
    dm.QueryAux().setParam(QStringLiteral("CAMPO"), campo);
    dm.QueryAux().setParam(QStringLiteral("VALOR"), valor);
    dm.QueryAux().executa();
    dm.Transacao().commit();
}

void excluiConfig(TDataModulo &dm, const QString &campo)
{
    dm.QueryAux().fecha();
    dm.QueryAux().setSQL(QStringLiteral("DELETE FROM CONFIG WHERE CAMPO = :CAMPO"));
    dm.QueryAux().setParam(QStringLiteral("CAMPO"), campo);
    dm.QueryAux().executa();
    dm.Transacao().commit();
}

QStringList camposConfig(TDataModulo &dm)
{
    dm.QueryAux().fecha();
    dm.QueryAux().setSQL(QStringLiteral("SELECT CAMPO FROM CONFIG ORDER BY CAMPO"));
    dm.QueryAux().abre();
    QStringList r;
    for (dm.QueryAux().primeiro(); !dm.QueryAux().eof(); dm.QueryAux().proximo())
        r << dm.QueryAux().campo(QStringLiteral("CAMPO")).asString().trimmed();
    dm.Transacao().commit();
    return r;
}

void executa(TDataModulo &dm, const QString &sql)
{
    dm.QueryAux().fecha();
    dm.QueryAux().setSQL(sql);
    dm.QueryAux().executa();
    dm.Transacao().commit();
}

} // namespace AmbienteConfig

// The base step comes first because it sets the key folder. Nothing is loaded here; a test calls
// carrega() itself.
void BancoConfigTest::SetUp()
{
    PastaConfigTest::SetUp();
    config = std::make_unique<TConfig>(pasta.path());
    dm = AmbienteConfig::criaBanco(*config);
}

void BancoConfigTest::TearDown()
{
    // Settings go first, since they hold a plain pointer to the database object.
    config.reset();
    dm.reset();
}
