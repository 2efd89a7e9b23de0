/*
 * Tests the bills class directly against the database: saving a series, searching, editing with an
 * audit trail, paying and exporting. A TContasPagar carries its input in public fields, and the
 * method called next reads them, so each test fills the fields before the call. Paying touches
 * several tables at once, so the tests check after each attempt that bill and expense changed
 * together or not at all. Dialog answers are queued in `roteiro` beforehand.
 */
#include "backoffice/libContasPagar.h"

#include "BancoBackoffice.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

#include <QProcess>
#include <QTemporaryDir>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

using ContasPagarTest = BancoBackofficeTest;

// Saves a bill with a fixed operation date. `nVezes` counts the repeats after the first: 0 saves a
// single bill with its text unchanged, 2 saves three numbered ones. The id returned is that of the
// last bill.
int insere(const QString &descr, const char *valor, const QDate &venc, int nVezes)
{
    TContasPagar c;
    c.Descr = descr;
    c.Valor = M(valor);
    c.Vencimento = venc;
    c.Operacao = QDate(2027, 1, 5);
    c.NVezes = nVezes;
    c.Insere();
    return c.ID;
}

TEST_F(ContasPagarTest, ASeriesCarriesTheFullAmountAndClipsTheMonth)
{
    // The amount is repeated, not divided: three bills of 1500. Each date follows from the one
    // before, so 31 January becomes 28 February and then 28 March, not 31 March.
    const int ultimo = insere(S("ALUGUEL"), "1500", QDate(2027, 1, 31), 2);
    EXPECT_EQ(texto(S("SELECT LIST(DESCR || '|' || VALOR || '|' || VENCIMENTO || '|' || OPERACAO, ';') FROM "
                      "(SELECT * FROM CONTAS_PAGAR ORDER BY ID)")),
              S("ALUGUEL - 01/03|1500.0000|2027-01-31|2027-01-05;ALUGUEL - 02/03|1500.0000|2027-02-28|2027-01-05;"
                "ALUGUEL - 03/03|1500.0000|2027-03-28|2027-01-05"));
    EXPECT_EQ(conta(S("SELECT MAX(ID) FROM CONTAS_PAGAR")), ultimo);

    // a long description keeps the bill's number
    insere(QString(100, QLatin1Char('X')), "10", QDate(2027, 1, 1), 1);
    // The text gives way to the number: 92 letters plus the 8 characters of " - 02/02" make 100.
    // MAX picks the second bill of the pair.
    EXPECT_EQ(texto(S("SELECT MAX(DESCR) FROM CONTAS_PAGAR WHERE DESCR STARTING 'X'")),
              QString(92, QLatin1Char('X')) + S(" - 02/02"));

    TContasPagar c;
    TMemDataset d;
    // The window leaves out the bill of 31 January, so two of 1500 remain; the search ignores case
    // and outer spaces.
    c.Inicio = QDate(2027, 2, 1);
    c.Fim = QDate(2027, 3, 31);
    c.Busca = S(" aluguel ");
    EXPECT_EQ(c.Lista(d), 2);
    EXPECT_EQ(c.Total, M("3000"));
    c.Busca = S("NADA");
    EXPECT_EQ(c.Lista(d), 0);
    // An empty result sets the total back to zero instead of keeping the previous 3000.
    EXPECT_EQ(c.Total, Currency());
}

TEST_F(ContasPagarTest, AnEditWritesAuditRowsOnlyForWhatChanged)
{
    const int id = insere(S("LUZ"), "80", QDate(2027, 2, 10), 0);
    TContasPagar c;
    // The fields repeat what was stored, so the first Altera finds no difference and writes no
    // audit row.
    c.ID = id;
    c.Descr = S("LUZ");
    c.Vencimento = QDate(2027, 2, 10);
    c.Operacao = QDate(2027, 1, 5);
    c.Valor = M("80");
    c.Altera();
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CONTAS_PAGAR'")), 0);
    c.Valor = M("92.3");
    c.Altera();
    // LIST would join several rows with commas, so this text also proves that the amount alone was
    // recorded.
    EXPECT_EQ(texto(S("SELECT LIST(IDENTIFICACAO || '|' || CAMPO || '|' || VAL_ANTIGO || '>' || VAL_NOVO) FROM "
                      "RELATORIO_ALTERACOES WHERE TABELA = 'CONTAS_PAGAR'")),
              S("ALTERAÇÃO DE CONTA|VALOR|80,00>92,30"));
}

TEST_F(ContasPagarTest, PayingRecordsTheExpenseAndRemovesTheBill)
{
    // 70 + 3 + 27 = 100 characters, with the accented ones past position 60, where the expense's
    // text ends.
    const QString longa = QString(70, QLatin1Char('A')) + S("ÇÃO") + QString(27, QLatin1Char('B'));
    const int id = insere(longa, "250", QDate(2027, 2, 10), 0);
    TContasPagar c;
    c.ID = id;
    c.Descr = longa;
    c.Valor = M("250");

    // no open register: the expense fails and the bill stays
    roteiro.espera(Tipo::Confirmacao, S("Deseja realmente pagar a conta selecionada?"), true);
    // The confirmation comes before the database refuses, so it has to be expected even for the
    // failing attempt.
    EXPECT_THROW(c.Paga(), ErroBanco);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CONTAS_PAGAR")), 1);
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM DESPESAS")), 0);

    abreCaixa();
    roteiro.espera(Tipo::Confirmacao, S("Deseja realmente pagar a conta selecionada?"), false);
    // A refused confirmation returns false and is no error; the bill stays although the register
    // is now open.
    EXPECT_FALSE(c.Paga());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CONTAS_PAGAR")), 1);

    roteiro.espera(Tipo::Confirmacao, S("Deseja realmente pagar a conta selecionada?"), true);
    // The same object can pay after a failure and a refusal, since its fields still describe the
    // bill.
    EXPECT_TRUE(c.Paga());
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM CONTAS_PAGAR")), 0);
    // the expense keeps the first 60 characters of the bill's text
    EXPECT_EQ(texto(S("SELECT DESCR || '|' || VALOR || '|' || ID_GRUPO FROM DESPESAS")),
              QString(60, QLatin1Char('A')) + S("|250.0000|1"));
    // Old values are kept as text in the audit table, so the id is compared as a string.
    EXPECT_EQ(conta(S("SELECT COUNT(*) FROM RELATORIO_ALTERACOES WHERE TABELA = 'CONTAS_PAGAR' AND CAMPO = 'ID' "
                      "AND VAL_ANTIGO = :ID"),
                    {{S("ID"), QString::number(id)}}),
              1);
}

TEST_F(ContasPagarTest, OldestAndLatestDueDates)
{
    TContasPagar c;
    // Without any bill both answer 30 December 1899, a valid date, so a caller cannot test for an
    // invalid QDate.
    EXPECT_EQ(c.MenorVencimento(), QDate(1899, 12, 30));
    EXPECT_EQ(c.MaiorVencimentoAteHoje(), QDate(1899, 12, 30));
    const QDate hoje = QDate::currentDate();
    insere(S("A"), "1", hoje.addDays(-40), 0);
    insere(S("B"), "1", hoje.addDays(-3), 0);
    insere(S("C"), "1", hoje.addDays(5), 0);
    // The bill due in five days counts for neither: the oldest is 40 days back, and the latest up
    // to today is 3 days back.
    EXPECT_EQ(c.MenorVencimento(), hoje.addDays(-40));
    EXPECT_EQ(c.MaiorVencimentoAteHoje(), hoje.addDays(-3));
}

TEST_F(ContasPagarTest, TheExportReadsBackAsCsv)
{
    // A separator, quotes and a line break inside the text are the cases that need quoting in CSV.
    insere(S("ÁGUA; ESGOTO"), "1234.5", QDate(2027, 2, 10), 0);
    insere(S("NOTA \"12\"\nSEGUNDA LINHA"), "7", QDate(2027, 2, 11), 0);
    insere(S("SIMPLES"), "0.1", QDate(2027, 2, 12), 0);
    TContasPagar c;
    TMemDataset d;
    c.Inicio = QDate(2027, 2, 1);
    c.Fim = QDate(2027, 2, 28);
    ASSERT_EQ(c.Lista(d), 3);

    QTemporaryDir pasta;
    // Cancelling the folder choice makes the export return false.
    roteiro.espera(Tipo::Pasta, S("Escolha o Local para salvar o arquivo"), false);
    EXPECT_FALSE(c.ExportaCSV(d));
    EXPECT_FALSE(QFile::exists(pasta.filePath(S("ContasPagar.csv"))));
    roteiro.espera(Tipo::Pasta, S("Escolha o Local para salvar o arquivo"), true, pasta.path());
    EXPECT_TRUE(c.ExportaCSV(d));

    // An independent CSV reader checks the file, so python3 must be on the path. Opening with
    // newline='' leaves line breaks inside quotes to the csv module.
    QProcess py;
    py.start(S("python3"), {S("-c"), S("import csv,sys,json\n"
                                       "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                       "    print(json.dumps(list(csv.reader(f, delimiter=';'))))"),
                            pasta.filePath(S("ContasPagar.csv"))});
    ASSERT_TRUE(py.waitForFinished(30000));
    ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(),
              S("[[\"Vencimento\", \"Descri\\u00e7\\u00e3o\", \"Valor\", \"Opera\\u00e7\\u00e3o\"], "
                "[\"10/02/2027\", \"\\u00c1GUA; ESGOTO\", \"1234,50\", \"05/01/2027\"], "
                "[\"11/02/2027\", \"NOTA \\\"12\\\"\\nSEGUNDA LINHA\", \"7,00\", \"05/01/2027\"], "
                "[\"12/02/2027\", \"SIMPLES\", \"0,10\", \"05/01/2027\"]]"));
}

} // namespace
