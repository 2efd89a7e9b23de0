#pragma once

// The NF list screen and the NF editor of the program driven by clicks, over the
// stored notes of NFGuardada.
#include "FixturaNFGuardada.h"

#include "app/RegistroFormularios.h"
#include "database/TipoConexao.h"
#include "fiscal/UnitNF.h"
#include "fiscal/UnitNF_2.h"
#include "testutil/telas/Telas.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <memory>

namespace {

class TelaNF : public NFGuardada
{
protected:
    void TearDown() override
    {
        tela.reset();
        NFGuardada::TearDown();
    }
    // A new list screen, shown.
    TFormNF &abre()
    {
        tela = std::make_unique<TFormNF>();
        tela->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tela.get()));
        return *tela;
    }
    QPushButton *botao(const char *nome) const { return tela->findChild<QPushButton *>(QString::fromLatin1(nome)); }
    void clica(const char *nome)
    {
        QPushButton *b = botao(nome);
        ASSERT_TRUE(b && b->isEnabled()) << nome;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // A new list screen on the month and the model of note `id`, its row clicked.
    void abreNaNota(int id)
    {
        abre();
        tela->setModeloIndice(col(id, "MOD").asInteger() == 65 ? 1 : 0);
        tela->AtualizarLista(id);
        seleciona(id);
    }
    QTableView *grade() const { return tela->findChild<QTableView *>(QStringLiteral("DBGridDados")); }
    // Clicks the row of note `id` in the grid.
    void seleciona(int id)
    {
        TMemDataset &d = tela->Dados();
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(QStringLiteral("ID"))).asInteger() == id) {
                QTableView *g = grade();
                const QRect celula = g->visualRect(g->model()->index(r, d.indiceColuna(QStringLiteral("CHAVE"))));
                QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula.center());
                ASSERT_EQ(d.campo(QStringLiteral("ID")).asInteger(), id);
                return;
            }
        FAIL() << "nota " << id << " fora da lista";
    }
    // Opens the NFC-e editor on note `id` (as the terminal whose globals are in force)
    // and presses Salvar.
    void salvaNoEditor(int id)
    {
        TFormNF_2 editor;
        editor.setDono(nullptr);
        editor.setAcao(acEditar);
        editor.setID_NF(id);
        editor.setModelo(65);
        Telas::ativa(&editor);
        if (editor.isVisible()) {
            QPushButton *salvar = editor.findChild<QPushButton *>(QStringLiteral("btnSalvar"));
            ASSERT_TRUE(salvar);
            QTest::mouseClick(salvar, Qt::LeftButton);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.isVisible(); }, 2000));
    }

    std::unique_ptr<TFormNF> tela;
};

// The same screens whose list waits for nothing: each pause it asks for is kept in
// `pausas`, in order. The registry of forms starts and ends empty.
class TelaNFSemEspera : public TelaNF
{
protected:
    void SetUp() override
    {
        TelaNF::SetUp();
        if (HasFatalFailure())
            return;
        TFormNF::setAguardar([this](int ms) { pausas << ms; });
        TRegistroFormularios::limpa();
    }
    void TearDown() override
    {
        tela.reset();
        TFormNF::setAguardar({});
        TRegistroFormularios::limpa();
        TelaNF::TearDown();
    }

    QList<int> pausas;
};

// The same screens with another terminal on the same database: a second program
// object with its own program folder and settings (terminal 2), made the program's for
// a scope by NoTerminal. The list waits for nothing.
class TelaNFDoisTerminais : public TelaNFSemEspera
{
protected:
    void SetUp() override
    {
        TelaNFSemEspera::SetUp();
        if (HasFatalFailure())
            return;
        outro.abre(term.pasta.filePath(QStringLiteral("db.fdb")), tcWindowsLocalEmbarcado, 2);
        if (HasFatalFailure())
            return;
        ConfiguraEmissorTeste(*outro.config, pasta.path());
        outro.config->setNF_Local_Arquivos(pasta.filePath(QStringLiteral("docs-outro")));
    }
    void TearDown() override
    {
        roteiro->aoMostrar({});
        TelaNFSemEspera::TearDown();
    }

    Terminal outro;
};

} // namespace
