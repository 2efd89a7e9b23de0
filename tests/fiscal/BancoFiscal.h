#pragma once

#include "testutil/banco/BancoTeste.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"
#include "fiscal/libFiscal.h"
#include "testutil/RoteiroDialogos.h"

#include <ostream>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const Currency &c, std::ostream *os) { *os << c.toPlain(4).toStdString(); }

// A terminal: a program folder with its Config.ini, the settings and the
// database object on `arquivo` (a path, or host:path of a server).
struct Terminal {
    QTemporaryDir pasta;
    std::unique_ptr<TConfig> config;
    std::unique_ptr<TDataModulo> dm;
    // `extra`: more lines of the CONFIGS section.
    void abre(const QString &arquivo, int tipoConexao, int caixa, const QByteArray &extra = QByteArray());
    ~Terminal();
};

// While it lives, the program's global settings and database objects are those of
// terminal `t`: a screen or service object made meanwhile works as the program running
// on that terminal does (another terminal acting while this one waits on a dialog).
// The globals the program had come back at the end of its scope.
class NoTerminal
{
public:
    explicit NoTerminal(Terminal &t) : m_dm(DataModulo), m_config(Config)
    {
        DataModulo = t.dm.get();
        Config = t.config.get();
    }
    ~NoTerminal()
    {
        DataModulo = m_dm;
        Config = m_config;
    }
    NoTerminal(const NoTerminal &) = delete;
    NoTerminal &operator=(const NoTerminal &) = delete;

private:
    TDataModulo *m_dm;
    TConfig *m_config;
};

// Another terminal holding an NF row of the database of `dm`, as a terminal in the
// middle of storing something: every locked read or write of that row by the program
// waits for it; the lock goes with solta() (nothing of the change stays) or with the
// object. trava() and solta() may run on any one thread at a time (the fake
// authority's handler takes it while a call is on its way).
class TravaDeOutroTerminal
{
public:
    explicit TravaDeOutroTerminal(TDataModulo &dm) : m_outro(dm, 1) {}

    // Holds NF row `id` (a change that leaves it as it is, not committed).
    void trava(int id)
    {
        m_outro.segura(QStringLiteral("UPDATE NF SET CSTAT = CSTAT WHERE ID = :ID"), {{QStringLiteral("ID"), id}});
    }
    void solta() { m_outro.solta(); }

private:
    BancoTeste::OutroTerminal m_outro;
};

namespace BancoFiscalModelo {
// The template database of these tests: the whole schema, built once per build.
QString modelo();
}

// Each test works on its own copy of a database with the whole schema, through
// the program's settings object (embedded mode).
class BancoFiscal : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void executa(const QString &sql, const TParametros &params = {});
    Valor valor(const QString &sql, const TParametros &params = {});
    // A product with its tax rule (by NCM/CEST); its id.
    int produto(const QString &cprod, const QString &ucom, const QString &utrib, Currency qtrib,
                const QString &ncm = QStringLiteral("27101259"), const QString &cest = QStringLiteral("0600100"));
    void regraTributaria(const QString &ncm, const QString &cest, const QString &cfop, int cst, Currency picms,
                         Currency pred, Currency adrem, Currency pisCofinsPred = Currency(),
                         Currency ppis = Currency(), Currency pcofins = Currency());
    // An NF row written straight into the table; its id.
    int nf(int modelo, int cstat, const QDate &emissao, int finnfe = 1, int tpnf = 1, Currency vprod = Currency(),
           int cliente = 1);
    // An item of gross qcom x vuncom; its id.
    int item(int idNF, Currency qcom, Currency vuncom);

    Terminal term;
    std::unique_ptr<RoteiroDialogos> roteiro;
};
