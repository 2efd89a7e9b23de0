#pragma once

#include "BancoTelas.h"
#include "pos/libVendas.h"
#include "testutil/RoteiroDialogos.h"

// The whole schema; terminal 1, user 1 (GERENTE), no receipt printer; every
// scripted dialog must have come by the end.
class BancoBackofficeTest : public BancoTelasTest
{
protected:
    void SetUp() override
    {
        BancoTelasTest::SetUp();
        if (HasFatalFailure())
            return;
        config->setID_Usuario(1);
        config->setNome_Usuario(QStringLiteral("GERENTE"));
        config->setNCaixa(1);
        config->setImpressoraTermicaPadrao(QString());
    }
    void TearDown() override
    {
        EXPECT_TRUE(roteiro.cumprido());
        BancoTelasTest::TearDown();
    }
    // Opens terminal 1 with no float; the opening's id.
    int abreCaixa()
    {
        TVenda v;
        EXPECT_TRUE(v.AbrirCaixa(Currency()));
        return v.IDAberturaCaixaAtual();
    }
    RoteiroDialogos roteiro;
};
