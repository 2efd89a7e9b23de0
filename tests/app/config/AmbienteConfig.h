#pragma once

#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class TDataModulo;

namespace AmbienteConfig {

QByteArray leArquivo(const QString &caminho);
void escreveArquivo(const QString &caminho, const QByteArray &conteudo);

// The key file of the crypt stand-in goes into the test's folder.
void usaPastaChave(const QString &pasta);

// The database object of `config`, built from its settings, on a database file
// that does not exist yet (created with the base tables); `config` uses it.
std::unique_ptr<TDataModulo> criaBanco(TConfig &config);
// The same on an existing database: another terminal's attachment.
std::unique_ptr<TDataModulo> abreBanco(TConfig &config);

// Direct access to CONFIG rows, bypassing the settings object.
QString valorConfig(TDataModulo &dm, const QString &campo, bool *existe = nullptr);
void gravaConfig(TDataModulo &dm, const QString &campo, const QString &valor);
void excluiConfig(TDataModulo &dm, const QString &campo);
QStringList camposConfig(TDataModulo &dm);
void executa(TDataModulo &dm, const QString &sql);

} // namespace AmbienteConfig

// A program folder of its own for each test.
class PastaConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        AmbienteConfig::usaPastaChave(pasta.path());
    }
    QString ini() const { return pasta.filePath(QStringLiteral("Config.ini")); }
    QByteArray conteudoIni() const { return AmbienteConfig::leArquivo(ini()); }
    void escreveIni(const QByteArray &c) { AmbienteConfig::escreveArquivo(ini(), c); }

    QTemporaryDir pasta;
};

// A program folder, a settings object and a new database behind it, loaded.
class BancoConfigTest : public PastaConfigTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    void carrega() { config->Carrega(); }

    std::unique_ptr<TConfig> config;
    std::unique_ptr<TDataModulo> dm;
};

// Terminals A and B share one database; `modo` is written into both Config.ini.
class DoisTerminais : public ::testing::Test
{
protected:
    void abre(int modo)
    {
        ASSERT_TRUE(pastaA.isValid() && pastaB.isValid() && pastaBanco.isValid());
        AmbienteConfig::usaPastaChave(pastaA.path());
        // The shared database, created once as a single machine would.
        {
            TConfig criador(pastaBanco.path());
            auto dm = AmbienteConfig::criaBanco(criador);
        }
        const QByteArray comum = "TIPO CONEXAO=" + QByteArray::number(modo) + "\nLOCAL BANCO="
                                 + pastaBanco.filePath("db.fdb").toUtf8() + "\n";
        AmbienteConfig::escreveArquivo(QDir(pastaA.path()).filePath("Config.ini"),
                                       "[CONFIGS]\n" + comum + "CAIXA=1\n");
        AmbienteConfig::escreveArquivo(QDir(pastaB.path()).filePath("Config.ini"),
                                       "[CONFIGS]\n" + comum + "CAIXA=2\n");
        a = std::make_unique<TConfig>(pastaA.path());
        dmA = AmbienteConfig::abreBanco(*a);
        b = std::make_unique<TConfig>(pastaB.path());
        dmB = AmbienteConfig::abreBanco(*b);
        a->Carrega();
        b->Carrega();
    }

    void TearDown() override
    {
        a.reset();
        b.reset();
        dmA.reset();
        dmB.reset();
    }

    QTemporaryDir pastaA, pastaB, pastaBanco;
    std::unique_ptr<TConfig> a, b;
    std::unique_ptr<TDataModulo> dmA, dmB;
};
