/*
 * Drives the action report screen against a database seeded with five change rows, three of which
 * belong to this terminal and this month. Most checks build a fresh form, act on it through
 * widgets found by object name, then read back the grid, the count label or the model's reset
 * signal. Printing is checked by swapping in a preview callback that saves the document as PDF and
 * turns it back into text. The seeding in SetUp fixes the counts, order and search hits that the
 * tests expect, so a changed row there means changed expectations below.
 */
#include "app/QVBase.h"
#include "app/RegistroFormularios.h"
#include "app/RegistraFormulariosApp.h"
#include "app/UnitRelatorioAcoes.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

#include "BancoTelas.h"
#include "Telas.h"
#include "testutil/RoteiroDialogos.h"

#include <QAbstractItemModel>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

namespace {

class TelaRelatorioAcoesTest : public BancoTelasTest
{
protected:
    void SetUp() override
    {
        BancoTelasTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check keeps the
        // seeding from running on a half-built database.
        if (HasFatalFailure())
            return;
        // Seed dates and expected periods both derive from this one value, so they agree within a
        // test.
        hoje = QDate::currentDate();
        config->setID_Usuario(1); // the seed manager made the changes
        // This terminal, this month (newest last), plus rows the screen must leave out.
        dm->RegistraAlteracao(QStringLiteral("Produto 10 - ARROZ TIPO 1"), QStringLiteral("PRODUTOS"),
                              QStringLiteral("VENDA"), QStringLiteral("10,00"), QStringLiteral("12,50"));
        dm->RegistraAlteracao(QStringLiteral("Cliente 7 - MARIA DA SILVA, RUA DAS FLORES 123, BAIRRO CENTRO"),
                              QStringLiteral("CLIENTES"), QStringLiteral("FONE"), QStringLiteral("1133334444"),
                              QStringLiteral("11999998888"));
        dm->RegistraAlteracao(QStringLiteral("Produto 11 - FEIJAO PRETO"), QStringLiteral("PRODUTOS"),
                              QStringLiteral("CUSTO"), QStringLiteral("4,00"), QStringLiteral("4,40"));
        insere(config->nCaixa() + 1, hoje, QStringLiteral("Outro caixa - ARROZ"));
        // The day before the 1st is the last day of the previous month, so this row misses the
        // default period by a single day.
        insere(config->nCaixa(), QDate(hoje.year(), hoje.month(), 1).addDays(-1), QStringLiteral("Mes passado - ARROZ"));
    }

    // Writes the row with plain SQL because RegistraAlteracao has no parameter for the terminal or
    // the date. The user, table, field and both values are fixed; only the three arguments vary.
    void insere(int caixa, const QDate &data, const QString &identificacao)
    {
        dm->ExecutaSQL(QStringLiteral("INSERT INTO RELATORIO_ALTERACOES (ID_USUARIO, IDENTIFICACAO, TABELA, CAMPO, "
                                      "NCAIXA, VAL_ANTIGO, VAL_NOVO, DATA, HORA) VALUES (1, :I, 'PRODUTOS', 'VENDA', "
                                      ":C, '1', '2', :D, CURRENT_TIME)"),
                       {{QStringLiteral("I"), identificacao}, {QStringLiteral("C"), caixa}, {QStringLiteral("D"), data}});
    }

    // A missing widget records a failure but does not stop the test, and callers use the pointer
    // at once. The name must therefore match the object name set in the form.
    template <class T>
    static T *ache(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }

    static QString rotulo(QWidget *f) { return ache<QLabel>(f, "LabelQTDReg")->text(); }

    // The grid's identification column, top to bottom.
    static QStringList identificacoes(QWidget *f)
    {
        QAbstractItemModel *m = ache<QTableView>(f, "DBGridDados")->model();
        int col = -1;
        // The column is located by its header text, so reordering the grid does not disturb the
        // tests, but renaming the header does.
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Identificação"))
                col = c;
        QStringList r;
        for (int l = 0; l < m->rowCount(); ++l)
            r << m->index(l, col).data().toString();
        return r;
    }

    // visualRect gives viewport coordinates, so the events go to the viewport and not to the
    // table. The view accepts a double click only on the cell pressed before it, which the plain
    // click takes care of.
    static void duploClique(QWidget *f, int linha)
    {
        auto *g = ache<QTableView>(f, "DBGridDados");
        const QRect r = g->visualRect(g->model()->index(linha, 2));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }

    QDate hoje;
};

TEST_F(TelaRelatorioAcoesTest, OpensOnThisMonthOfThisTerminalNewestFirst)
{
    TFormRelatorioAcoes f;
    ASSERT_TRUE(Telas::ativa(&f));
    EXPECT_TRUE(f.windowTitle().endsWith(QStringLiteral(" - Relatório de Ações")));
    EXPECT_EQ(ache<QDateEdit>(&f, "dtpInicio")->date(), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(ache<QDateEdit>(&f, "dtpFim")->date(), QDate(hoje.year(), hoje.month(), hoje.daysInMonth()));
    EXPECT_EQ(rotulo(&f), QStringLiteral("3 Registros encontrados."));
    EXPECT_EQ(f.QuantidadeRegistros(), 3);
    // Exactly the reverse of the order in which SetUp registered them.
    EXPECT_EQ(identificacoes(&f),
              (QStringList{QStringLiteral("Produto 11 - FEIJAO PRETO"),
                           QStringLiteral("Cliente 7 - MARIA DA SILVA, RUA DAS FLORES 123, BAIRRO CENTRO"),
                           QStringLiteral("Produto 10 - ARROZ TIPO 1")}));
}

TEST_F(TelaRelatorioAcoesTest, SearchReloadsOnEveryKeyAndClearingReloadsOnceAndResetsThePeriod)
{
    TFormRelatorioAcoes f;
    ASSERT_TRUE(Telas::ativa(&f));
    QAbstractItemModel *dados = f.findChild<QAbstractItemModel *>(QStringLiteral("DataSourceDados"));
    ASSERT_NE(dados, nullptr);
    // Each reset of the model counts as one load of the list.
    QSignalSpy cargas(dados, &QAbstractItemModel::modelReset);
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    busca->setFocus();
    QTest::keyClicks(busca, QStringLiteral("ARR"));
    EXPECT_EQ(cargas.count(), 3);
    // The other terminal's row and last month's row also contain ARR, so a single hit shows that
    // the search is combined with the terminal and period filters.
    EXPECT_EQ(identificacoes(&f), QStringList{QStringLiteral("Produto 10 - ARROZ TIPO 1")});
    EXPECT_EQ(rotulo(&f), QStringLiteral("1 Registro encontrado."));
    // The old and new values are searched too.
    busca->clear();
    // Matches only the new phone value, 11999998888, which has five nines in a row.
    QTest::keyClicks(busca, QStringLiteral("99999"));
    EXPECT_EQ(rotulo(&f), QStringLiteral("1 Registro encontrado."));

    // Last month's row shows once the period covers it.
    ache<QDateEdit>(&f, "dtpInicio")->setDate(hoje.addMonths(-1));
    // Going back one month always reaches the seeded row: from 31 March the date is clamped to the
    // last day of February, which is that row's own date. The three current rows plus this one
    // make 4.
    busca->clear();
    EXPECT_EQ(rotulo(&f), QStringLiteral("4 Registros encontrados."));
    // The stored text is in lower case, so this also checks that the search ignores case.
    QTest::keyClicks(busca, QStringLiteral("PASSADO"));
    EXPECT_EQ(rotulo(&f), QStringLiteral("1 Registro encontrado."));

    cargas.clear();
    QTest::mouseClick(ache<QToolButton>(&f, "btnLimpaBusca"), Qt::LeftButton);
    // The button changes both the text and the period, yet the list must load once, not once per
    // changed field.
    EXPECT_EQ(cargas.count(), 1);
    EXPECT_TRUE(busca->text().isEmpty());
    EXPECT_EQ(ache<QDateEdit>(&f, "dtpInicio")->date(), QDate(hoje.year(), hoje.month(), 1));
    EXPECT_EQ(rotulo(&f), QStringLiteral("3 Registros encontrados."));
}

TEST_F(TelaRelatorioAcoesTest, AStartAfterTheEndListsNothing)
{
    TFormRelatorioAcoes f;
    ASSERT_TRUE(Telas::ativa(&f));
    // The period runs from tomorrow to yesterday, so even today's rows fall outside it. The label
    // is read with no further action, so changing a date must itself reload the list.
    ache<QDateEdit>(&f, "dtpInicio")->setDate(hoje.addDays(1));
    ache<QDateEdit>(&f, "dtpFim")->setDate(hoje.addDays(-1));
    EXPECT_EQ(rotulo(&f), QStringLiteral("0 Registros encontrados."));
    EXPECT_EQ(f.QuantidadeRegistros(), 0);
}

TEST_F(TelaRelatorioAcoesTest, DoubleClickShowsTheWholeIdentificationAndNothingOnAnEmptyList)
{
    TFormRelatorioAcoes f;
    ASSERT_TRUE(Telas::ativa(&f));
    {
        RoteiroDialogos roteiro;
        roteiro.espera(Dialogos::Tipo::Aviso, QStringLiteral("Cliente 7 - MARIA DA SILVA, RUA DAS FLORES 123, BAIRRO CENTRO"));
        // Row 1 is the client, second from the top in newest-first order. The expected dialog is
        // queued before the click that opens it.
        duploClique(&f, 1);
        EXPECT_TRUE(roteiro.cumprido());
    }
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    busca->setFocus();
    QTest::keyClicks(busca, QStringLiteral("NADA DISSO"));
    ASSERT_EQ(f.QuantidadeRegistros(), 0);
    RoteiroDialogos roteiro;
    // With no row left to click, the handler is called directly.
    f.DBGridDadosDblClick();
    EXPECT_TRUE(roteiro.mostrados().isEmpty());
}

// Saves the document and returns its text as printed by pdftotext, which must be installed. If
// saving fails the result is empty, so callers need at least one check for text that must be
// present.
QString TextoPdf(const relatorio::Documento &d, const QString &pasta)
{
    const QString arq = pasta + QStringLiteral("/acoes.pdf");
    if (!d.salvaPDF(arq))
        return QString();
    // TROVEX_PDF_TESTES keeps a copy for a person to look at.
    if (const QString guarda = qEnvironmentVariable("TROVEX_PDF_TESTES"); !guarda.isEmpty()) {
        // The counter lasts for the whole run, giving RelatorioAcoes1.pdf, then
        // RelatorioAcoes2.pdf. An older copy is removed first because QFile::copy does not
        // overwrite.
        static int n = 0;
        const QString copia = guarda + QStringLiteral("/RelatorioAcoes%1.pdf").arg(++n);
        QDir().mkpath(guarda);
        QFile::remove(copia);
        QFile::copy(arq, copia);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arq, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(TelaRelatorioAcoesTest, PrintPreviewsTheListedRows)
{
    TFormRelatorioAcoes f;
    ASSERT_TRUE(Telas::ativa(&f));
    QString texto;
    int paginas = 0;
    // The callback holds references to local variables, so it has to be removed before the test
    // returns. The checks up to that point are all non-fatal, so none of them can leave early and
    // skip the removal.
    relatorio::setVisualizador([&](const relatorio::Documento &d, QWidget *, const QString &titulo) {
        EXPECT_EQ(titulo, QStringLiteral("Relatório de Ações"));
        paginas = d.quantidade();
        texto = TextoPdf(d, pasta.path());
    });
    QTest::mouseClick(ache<QPushButton>(&f, "btnImprimir"), Qt::LeftButton);
    EXPECT_EQ(paginas, 1);
    for (const char *s : {"Relatório de Ações", "Data:", "Hora:", "Tabela:", "Campo:", "Usuário", "Identificação:",
                          "Valor Antigo:", "Valor Novo:", "Produto 10 - ARROZ TIPO 1", "Produto 11 - FEIJAO PRETO",
                          "MARIA DA SILVA", "1133334444", "11999998888", "CLIENTES", "FONE", "GERENTE", "Página 1/1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(s))) << s << "\n" << texto.toStdString();
    EXPECT_TRUE(texto.contains(hoje.toString(QStringLiteral("dd/MM/yyyy"))));
    EXPECT_FALSE(texto.contains(QStringLiteral("Outro caixa")));

    // An empty list previews an empty report.
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    busca->setFocus();
    QTest::keyClicks(busca, QStringLiteral("NADA DISSO"));
    QTest::mouseClick(ache<QPushButton>(&f, "btnImprimir"), Qt::LeftButton);
    relatorio::setVisualizador({});
    EXPECT_EQ(paginas, 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("Relatório de Ações")));
    // This label was in the first report, so its absence shows that the text was replaced by the
    // second preview.
    EXPECT_FALSE(texto.contains(QStringLiteral("Identificação:")));
}

TEST_F(TelaRelatorioAcoesTest, TheMainWindowCanOpenIt)
{
    // Emptying the registry first proves that the entry comes from RegistraFormulariosApp;
    // emptying it again keeps the registrations from leaking into later tests.
    TRegistroFormularios::limpa();
    RegistraFormulariosApp();
    EXPECT_TRUE(TRegistroFormularios::registrado(QStringLiteral("TFormRelatorioAcoes")));
    TRegistroFormularios::limpa();
}

} // namespace
