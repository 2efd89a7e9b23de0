#pragma once

#include "BancoTelas.h"
#include "pos/libVendas.h"
#include "testutil/RoteiroDialogos.h"

#include <QWidget>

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
    // A control of a screen by its name.
    template <class W>
    W *achar(QWidget &tela, const char *nome)
    {
        W *w = tela.findChild<W *>(QString::fromUtf8(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    RoteiroDialogos roteiro;
};
