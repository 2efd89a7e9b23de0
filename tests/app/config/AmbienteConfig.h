#pragma once

#include "app/libConfig.h"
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
