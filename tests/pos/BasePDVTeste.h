/*
 * Builds the state that register tests start from, in two layers: settings and tax rows first,
 * then products and an open cash opening. Tests add their own rows and settings before creating
 * the screen, and queue the dialogs they expect in roteiro, which tear-down checks. Set-up runs
 * from parent to child and tear-down from child to parent, so the screen is gone before the parent
 * fixture is taken down.
 */
#pragma once

// The common ground of the point-of-sale tests: terminal 1, user 1
// (GERENTE), seller 1, no receipt printer, helpers to add products and clients,
// to find controls by name and to show a screen active.

#include "BancoTelas.h"
#include "Telas.h"
#include "pos/UnitCaixa.h"
#include "platform/core/Currency.h"
#include "testutil/RoteiroDialogos.h"
#include "testutil/banco/BancoTeste.h"

#include <QTableView>
#include <QTest>
#include <QWidget>

#include <memory>

class BasePDVTeste : public BancoTelasTest
{
protected:
    void SetUp() override
    {
        BancoTelasTest::SetUp();
        // A failed ASSERT in the parent only returns from the parent's SetUp; without this test
        // the lines below would run on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        config->setID_Usuario(1);
        config->setNome_Usuario(S("GERENTE"));
        config->setNCaixa(1);
        config->setID_Vendedor(1);
        config->setImpressoraTermicaPadrao(QString());
        // MATCHING updates the row if the pair is already there, so repeating the statement adds
        // no duplicate.
        BancoTeste::executa(*dm, S("UPDATE OR INSERT INTO PRODUTOS_TRIB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
        BancoTeste::executa(*dm, S("UPDATE OR INSERT INTO PRODUTOS_COMB (NCM, CEST) VALUES ('', '') MATCHING (NCM, CEST)"));
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so the parent's tear-down still runs when an expected dialog
        // never came.
        EXPECT_TRUE(roteiro.cumprido());
        BancoTelasTest::TearDown();
    }

    static QString S(const char *t) { return QString::fromUtf8(t); }
    static Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

    // A product with code, name, sale price, stock and barcode; its id.
    int produto(const char *cprod, const char *xprod, const char *venda, const char *estoque = "0",
                const char *cbarra = "")
    {
        // Price and stock travel as text and are cast by the database, so "8.5" is stored as
        // exactly 8.5000 with no binary rounding. The text needs a decimal point, not a comma.
        return BancoTeste::valor(*dm,
                                 S("INSERT INTO PRODUTOS (ID_GRUPO, ID_FORNECEDOR, CPROD, CBARRA, XPROD, NCM, CEST, UCOM, "
                                   "VENDA, ESTOQUE, MINIMO, BALANCA, ATIVO) VALUES (1, 1, :CPROD, :CBARRA, :XPROD, '', "
                                   "'', 'UN', CAST(:VENDA AS NUMERIC(15,4)), CAST(:ESTOQUE AS NUMERIC(15,4)), 0, FALSE, "
                                   "TRUE) RETURNING ID"),
                                 {{S("CPROD"), S(cprod)}, {S("CBARRA"), S(cbarra)}, {S("XPROD"), S(xprod)},
                                  {S("VENDA"), S(venda)}, {S("ESTOQUE"), S(estoque)}})
            .asInteger();
    }
    int cliente(const char *razao)
    {
        return BancoTeste::valor(*dm, S("INSERT INTO CLIENTES (INDIEDEST, RAZAO, FANTASIA, UF, LIMITE, ATIVO) VALUES "
                                        "(9, :RAZAO, '', 'PR', 0, TRUE) RETURNING ID"),
                                 {{S("RAZAO"), S(razao)}})
            .asInteger();
    }
    // A missing control fails the test but doesn't stop it: the null pointer is still returned to
    // the caller.
    template <class T> T *w(QWidget &f, const char *nome)
    {
        T *c = f.findChild<T *>(S(nome));
        EXPECT_NE(c, nullptr) << nome;
        return c;
    }
    void mostra(QWidget &f)
    {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    RoteiroDialogos roteiro;
};

// The register over three products (codes 10, 11 and 12) and an open cash
// opening of terminal 1; `abre` shows it active with its grid found.
class CaixaAbertoTeste : public BasePDVTeste
{
protected:
    void SetUp() override
    {
        BasePDVTeste::SetUp();
        if (HasFatalFailure())
            return;
        produto("10", "ARROZ 5KG", "20");
        produto("11", "FEIJAO 1KG", "8.5");
        produto("12", "CAFE 500G", "15");
        // NCAIXA 1 matches the terminal set in the base fixture; without an open row for it the
        // register would start closed.
        BancoTeste::executa(*dm, S("INSERT INTO ABERTURAS_CAIXAS (ID_USUARIO, NCAIXA, DATA_ABERTURA, HORA_ABERTURA, "
                                   "TROCO, ABERTO) VALUES (1, 1, CURRENT_DATE, CURRENT_TIME, 0, TRUE)"));
    }
    void TearDown() override
    {
        tela.reset();
        BasePDVTeste::TearDown();
    }
    void abreCaixa()
    {
        tela = std::make_unique<TFormCaixa>();
        ASSERT_TRUE(Telas::ativa(tela.get()));
        grade = w<QTableView>(*tela, "DBGridItens");
    }

    std::unique_ptr<TFormCaixa> tela;
    // Owned by tela: it is valid only after abreCaixa and until tela is reset.
    QTableView *grade = nullptr;
};
