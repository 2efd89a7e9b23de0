#pragma once

#include "database/ContextoBanco.h"
#include "database/QVDB.h"
#include "peers/firebird/ServidorFirebird.h"
#include "testutil/RoteiroDialogos.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

// The settings a test gives the database object.
struct ContextoTeste : ContextoBanco
{
    TTipoConexao tipo = tcWindowsLocalEmbarcado;
    QString local, ip, usuario = QStringLiteral("SYSDBA"), senha, pasta;
    int porta = 3050, usuarioId = 5, caixa = 1;
    bool senhaFalha = false;
    mutable int encerrou = 0;

    TTipoConexao tipoConexao() const override { return tipo; }
    QString localBanco() const override { return local; }
    QString ipServidorBanco() const override { return ip; }
    int portaBanco() const override { return porta; }
    QString usuarioBanco() const override { return usuario; }
    QString senhaBanco() const override
    {
        if (senhaFalha)
            throw std::runtime_error("cifra inválida");
        return senha;
    }
    QString senhaBancoArmazenada() const override { return senha; }
    int idUsuario() const override { return usuarioId; }
    int nCaixa() const override { return caixa; }
    QString senhaInicialGerente() const override { return QStringLiteral("semente-gerente"); }
    QString pastaPrograma() const override { return pasta.isEmpty() ? ContextoBanco::pastaPrograma() : pasta; }
    void encerraAplicacao() override { ++encerrou; }
    void aviso(const QString &texto) const override { Dialogos::aviso(texto); }
};

// The first column of the first row of a query, run through an attachment of
// its own on an embedded database file: what another workstation sees, i.e.
// only committed work.
inline Valor valorDeFora(const QString &arquivo, const QString &sql)
{
    TFbConexao c;
    TFbTransacao t(&c);
    c.setUsuario(QStringLiteral("SYSDBA"));
    c.setBanco(arquivo);
    t.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version")};
    TFbQuery q(&c);
    q.setSQL(sql);
    q.abre();
    const Valor v = q.vazio() ? Valor() : q.campo(q.colunas().value(0));
    t.commit();
    c.desconecta();
    return v;
}

// A new embedded database with the base tables in a temporary folder.
class BaseTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(pasta.isValid());
        ctx.local = pasta.filePath(QStringLiteral("db.fdb"));
        {
            RoteiroDialogos roteiro; // a first start shows nothing
            dm = std::make_unique<TDataModulo>(ctx);
        }
        DataModulo = dm.get();
    }

    void TearDown() override
    {
        DataModulo = nullptr;
        dm.reset();
    }

    int conta(const QString &sql)
    {
        dm->AbreSQL(sql);
        return dm->Query().campo(dm->Query().colunas().value(0)).asInteger();
    }

    QTemporaryDir pasta;
    ContextoTeste ctx;
    std::unique_ptr<TDataModulo> dm;
};
