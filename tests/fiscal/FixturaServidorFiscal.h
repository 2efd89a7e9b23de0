#pragma once

// Two terminals of the program on one database of a Firebird server of the
// test's own (a copy of the template with the whole schema).
#include "BancoFiscal.h"

#include "peers/firebird/ServidorFirebird.h"
#include "platform/crypt/QVCrypt.h"
#include "testutil/ModeloBanco.h"

class DoisTerminaisServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FirebirdTeste::isolaTravas();
        ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
        ASSERT_TRUE(chave.isValid());
        QVCrypt::setPastaChave(chave.path());
        const QString origem = BancoFiscalModelo::modelo();
        ASSERT_FALSE(origem.isEmpty());
        const QString banco = servidor.pastaDados() + QStringLiteral("/rede.fdb");
        ASSERT_TRUE(ModeloBanco::copia(origem, banco));
        const QByteArray extra = "IP SERVIDOR BANCO=127.0.0.1\nPORTA BANCO=" + QByteArray::number(servidor.porta())
                                 + "\nUSUARIO BANCO=" + servidor.usuario().toUtf8() + "\nSENHA BANCO="
                                 + QVCrypt::Encripta(servidor.senha()).toUtf8() + "\n";
        a.abre(banco, tcRedeLocal, 2, extra);
        b.abre(banco, tcRedeLocal, 3, extra);
    }

    ServidorFirebird servidor;
    QTemporaryDir chave;
    Terminal a, b;
};
