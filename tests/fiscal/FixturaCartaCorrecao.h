/*
 * Opens the correction-letter form on a stored note and drives it with simulated clicks and
 * keystrokes, finding each widget by its object name. abre must come first, because the screen
 * helpers dereference the form it creates. Results are then read from the widgets or from the rows
 * of NF_CARTA_CORRECAO.
 */
#pragma once

// The correction-letter screen of a stored note driven by its controls, over the fake
// authority of the stored notes.
#include "FixturaNFGuardada.h"

#include "fiscal/UnitNF_CartaCorrecao.h"
#include "platform/core/Literais.h"
#include "testutil/telas/Telas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

using ::Literais::S;

// habilitados reports the enabled buttons in this order, so the lists a test expects must follow
// it.
const char *const BotoesCarta[] = {"btnNovo",     "btnEditar",    "btnSalvar",  "btnCancelar", "btnExcluir",
                                   "btnTransmitir", "btnImprimir", "btnExportar", "btnEmail"};

class CartasTela : public NFGuardada
{
protected:
    void TearDown() override
    {
        tela.reset();
        NFGuardada::TearDown();
    }
    TFormNF_CartaCorrecao &abre(int idNF)
    {
        tela = std::make_unique<TFormNF_CartaCorrecao>();
        tela->setID_NF(idNF);
        tela->setChave(col(idNF, "CHAVE").asString());
        // nova checks the focus widget, which Qt reports only while a window of the application is
        // active.
        EXPECT_TRUE(Telas::ativa(tela.get()));
        return *tela;
    }
    QPushButton *botao(const char *nome) const { return tela->findChild<QPushButton *>(S(nome)); }
    void clica(const char *nome)
    {
        QPushButton *b = botao(nome);
        // A failed assertion leaves only this helper; the caller carries on.
        ASSERT_TRUE(b && b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QLineEdit *edit() const { return tela->findChild<QLineEdit *>(S("EditTexto")); }
    void escreve(const QString &texto)
    {
        // With everything selected, the first key typed replaces the old text; an empty texto
        // leaves it unchanged.
        edit()->selectAll();
        QTest::keyClicks(edit(), texto);
    }
    QStringList habilitados() const
    {
        QStringList r;
        for (const char *b : BotoesCarta)
            if (botao(b)->isEnabled())
                r << S(b);
        return r;
    }
    QTableView *grade() const { return tela->findChild<QTableView *>(S("DBGridDados")); }
    QString status() const { return tela->findChild<QLabel *>(S("LabelStatus"))->text(); }
    Valor carta(int id, const char *c) { return col(id, c, "NF_CARTA_CORRECAO"); }
    int ultimaCarta() { return conta(S("SELECT COALESCE(MAX(ID), 0) FROM NF_CARTA_CORRECAO")); }
    // A new letter typed and saved from the screen; its id.
    int nova(const QString &texto)
    {
        clica("btnNovo");
        EXPECT_TRUE(edit()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), edit());
        escreve(texto);
        clica("btnSalvar");
        // If nothing was saved, this is the previous letter's id, or 0 for an empty table.
        return ultimaCarta();
    }

    std::unique_ptr<TFormNF_CartaCorrecao> tela;
};

} // namespace
