// The fiscal service object against a real database.
#include "BancoFiscal.h"
#include "testutil/Excecao.h"

#include "app/UnitPrincipal.h"
#include "fiscal/ServicosFiscaisPrincipal.h"
#include "platform/sql/ErroBanco.h"

#include <algorithm>

namespace {

// Amounts in these tests are written as decimal text and parsed, so no double literal takes part
// in a comparison and 3.34 means exactly that.
Currency C(const char *s) { return Currency::parseC(QString::fromLatin1(s)); }

} // namespace

// Both constructor arguments are null because this test and the next touch nothing but fields held
// in memory.
TEST(TFiscalCampos, NewObjectAndResetGiveTheDefaults)
{
    TFiscal f(nullptr, nullptr);
    EXPECT_EQ(f.NATOP, "VENDA");
    EXPECT_EQ(f.ID_Cliente, 1);
    EXPECT_EQ(f.MODFRETE, 9);
    EXPECT_EQ(f.IPI_CST, 49);
    EXPECT_EQ(f.CRT, 1);
    for (int v : {f.TPNF, f.FINNFE, f.IDDEST, f.INDFINAL, f.INDPRESS})
        EXPECT_EQ(v, 1);
    EXPECT_EQ(f.DATA_SAI_ENT, QDate::currentDate());

    // Values unlike the defaults go in first, so the checks after the reset can tell a kept field
    // from a cleared one. PedirDocumento, EnvioXMLAuto and TPOP outlive LimparCampos; the others
    // set here go back to their defaults.
    f.PedirDocumento = true;
    f.EnvioXMLAuto = true;
    f.TPOP = 2;
    f.QTRIB = C("24");
    f.NATOP = QStringLiteral("DEVOLUCAO");
    f.ID_NF = 7;
    f.CSTAT = 100;
    f.setCNPJCPF(QStringLiteral("1"));
    // The clock is replaceable. LimparCampos takes DATA_SAI_ENT from it, so after the reset the
    // date is 4 March 2026 and not the day of the run.
    f.Agora = [] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0)); };
    f.LimparCampos();
    EXPECT_TRUE(f.PedirDocumento);
    EXPECT_TRUE(f.EnvioXMLAuto);
    EXPECT_EQ(f.TPOP, 2);
    EXPECT_EQ(f.QTRIB, Currency());
    EXPECT_EQ(f.NATOP, "VENDA");
    EXPECT_EQ(f.ID_NF, 0);
    EXPECT_EQ(f.CSTAT, 0);
    EXPECT_EQ(f.CNPJCPF(), "");
    EXPECT_EQ(f.DATA_SAI_ENT, QDate(2026, 3, 4));
}

TEST(TFiscalCampos, DigitOnlyFieldsKeepTheDigits)
{
    // The edge is between "0", which is stored as empty, and eleven zeros, which are kept in full.
    // The rule therefore cannot be a conversion to a number, nor a plain removal of non-digits.
    // Text without digits also ends up empty.
    const struct { const char *dado, *guardado; } casos[] = {
        {"12.345.678/0001-95", "12345678000195"},
        {"000.000.000-00", "00000000000"},
        {"0", ""},
        {"", ""},
        {"isento", ""},
    };
    TFiscal f(nullptr, nullptr);
    // One table serves the three setters since they follow the same rule. The input is added to
    // the message to show which case failed.
    for (const auto &c : casos) {
        f.setCNPJCPF(QString::fromUtf8(c.dado));
        f.setIE(QString::fromUtf8(c.dado));
        f.setCNPJ_INTERMED(QString::fromUtf8(c.dado));
        EXPECT_EQ(f.CNPJCPF(), QString::fromUtf8(c.guardado)) << c.dado;
        EXPECT_EQ(f.IE(), QString::fromUtf8(c.guardado)) << c.dado;
        EXPECT_EQ(f.CNPJ_INTERMED(), QString::fromUtf8(c.guardado)) << c.dado;
    }
}

TEST_F(BancoFiscal, ListarNotasListsEveryNoteAndSumsOnlyAuthorisedOnes)
{
    // The notes dated May with model 55 are the four that must be listed. Their amounts are all
    // different, so a wrong total points at the note that was wrongly added or left out.
    const QDate mes(2026, 5, 10);
    nf(55, 100, mes, 1, 1, C("100"));      // authorised sale
    nf(55, 100, mes.addDays(5), 1, 0, C("30")); // authorised entry
    nf(55, 100, mes, 4, 1, C("7"));        // authorised return
    nf(55, 0, mes, 1, 1, C("1000"));       // not sent: listed, not summed
    nf(65, 100, mes, 1, 1, C("500"));      // other model
    nf(55, 100, mes.addMonths(1), 1, 1, C("900")); // other month

    TFiscal f;
    // Any day stands for its whole month: with 10 May here, the note of 15 May is listed too.
    f.Periodo = mes;
    f.Modelo = 55;
    // Zero lifts the client filter. It has to be set, because a new object starts with client 1.
    f.ID_Cliente = 0;
    TMemDataset dados;
    f.ListarNotas(dados);
    EXPECT_EQ(dados.quantidade(), 4);
    // 100 + 30 + 7 = 137; the 1000 of the note with status 0 stays out although its row is listed.
    EXPECT_EQ(f.TotalNFs, C("137"));
    EXPECT_EQ(f.TotalNFsSaidas, C("100"));
    EXPECT_EQ(f.TotalNFsEntradas, C("30"));
    // The return is also an outgoing note, yet it counts here and not among the sales, which stay
    // at 100 and not 107.
    EXPECT_EQ(f.TotalNFsDevolvidas, C("7"));

    // The same object and dataset are used again on purpose: a month without notes must clear the
    // rows and the totals left by the previous call.
    f.Periodo = QDate(2025, 1, 1);
    f.ListarNotas(dados);
    EXPECT_EQ(dados.quantidade(), 0);
    EXPECT_EQ(f.TotalNFs, Currency());
    EXPECT_EQ(f.TotalNFsDevolvidas, Currency());
}

// The list reads the clients apart, a batch of them per statement, and orders the
// rows itself: every cell must still be what the documents' view gives, newest
// first, across more clients than one batch holds, notes without a client, a
// client without documents, payments, and with the client filter.
TEST_F(BancoFiscal, ListarNotasGivesTheViewsRowsNewestFirst)
{
    const QDate mes(2026, 5, 10);
    // Client 1 is not created here; with the 60 inserted below the list holds 61.
    QList<int> clientes{1};
    // Odd clients get a CNPJ and even ones a CPF, the other column receiving a null string, so
    // both kinds of empty cell are compared. The accented names check that text survives the
    // separate reading of the clients.
    for (int i = 0; i < 60; ++i)
        clientes << valor(QStringLiteral("INSERT INTO CLIENTES (INDIEDEST, RAZAO, UF, ATIVO, CNPJ, CPF) VALUES "
                                         "(9, :R, 'SC', TRUE, :CNPJ, :CPF) RETURNING ID"),
                          {{"R", QStringLiteral("CLIENTE %1 ÇÃO").arg(i)},
                           {"CNPJ", i % 2 ? QStringLiteral("%1").arg(11222333000100 + i) : QString()},
                           {"CPF", i % 2 ? QString() : QStringLiteral("%1").arg(12345678900 + i)}})
                        .asInteger();
    // The remainders mix the cases. Dates run from 3 to 17 May, out of step with the ids, so
    // ordering by date would give a different list from ordering by id. A third of the notes have
    // status 0, and the 61 clients are used in turn.
    for (int i = 0; i < 140; ++i) {
        const int id = nf(55, i % 3 ? 100 : 0, mes.addDays(i % 15 - 7), 1, 1, C("10") + Currency(i),
                          clientes[i % clientes.size()]);
        // Notes 0, 11, 22 and so on lose their client, so their client columns must come out as
        // the view gives them and the row must not disappear.
        if (i % 11 == 0)
            executa(QStringLiteral("UPDATE NF SET ID_CLIENTE = NULL WHERE ID = :ID"), {{"ID", id}});
        // Every fourth note is left without a payment, to compare VPAG where NF_PAG has no row.
        if (i % 4)
            executa(QStringLiteral("INSERT INTO NF_PAG (ID_NF, TPAG, VPAG) VALUES (:ID, 1, :V)"),
                    {{"ID", id}, {"V", Currency(i)}});
    }
    nf(65, 100, mes, 1, 1, C("500"), clientes[3]); // other model

    // The order matters as well as the names, because the column lists of the two datasets are
    // compared as they stand and the cells by index.
    const QString colunas = QStringLiteral("ID, ID_VENDA, DATA_EMISSAO, MOD, SERIE, NNF, CHAVE, CSTAT, NPROT, XMOTIVO, "
                                           "ID_CLIENTE, RAZAO, CNPJ, CPF, VNF, VPAG, TPNF, FINNFE");
    // Zero runs without the client filter, the other value with it.
    for (int cliente : {0, clientes[5]}) {
        SCOPED_TRACE(cliente);
        TMemDataset esperado;
        // The expected rows come from one plain statement on the view, with the month's limits
        // written out, so they do not depend on how ListarNotas builds its result.
        term.dm->Copia(esperado,
                       QStringLiteral("SELECT %1 FROM VWNF WHERE DATA_EMISSAO BETWEEN :I AND :F AND MOD = 55 %2 "
                                      "ORDER BY ID DESC")
                           .arg(colunas, cliente ? QStringLiteral("AND ID_CLIENTE = :C") : QString()),
                       cliente ? TParametros{{"I", QDate(2026, 5, 1)}, {"F", QDate(2026, 5, 31)}, {"C", cliente}}
                               : TParametros{{"I", QDate(2026, 5, 1)}, {"F", QDate(2026, 5, 31)}});
        // Guards against comparing two nearly empty lists. Without a filter there are 140 rows.
        // Client 5 gets notes 5, 66 and 127, but 66 is a multiple of 11 and lost its client, so
        // two remain, just above the limit of 1.
        ASSERT_GT(esperado.quantidade(), cliente ? 1 : 100);

        TFiscal f;
        f.Periodo = mes;
        f.Modelo = 55;
        f.ID_Cliente = cliente;
        TMemDataset dados;
        f.ListarNotas(dados);
        // These two checks stop the test on failure, since the loops below use the same row and
        // column indexes on both datasets.
        ASSERT_EQ(dados.colunas(), esperado.colunas());
        ASSERT_EQ(dados.quantidade(), esperado.quantidade());
        // After the list is filled and ordered the cursor must stand on the first row, not where
        // the filling left it.
        EXPECT_EQ(dados.posicao(), 0);
        // The types are compared apart from the values, because a column built by hand could hold
        // equal values under another type.
        for (int c = 0; c < dados.definicao().size(); ++c)
            EXPECT_EQ(dados.definicao()[c].tipo, esperado.definicao()[c].tipo) << dados.definicao()[c].nome.toStdString();
        // Stops at the first different cell; a shifted row would otherwise report a failure for
        // nearly all that follow.
        for (int r = 0; r < dados.quantidade(); ++r)
            for (int c = 0; c < dados.definicao().size(); ++c)
                ASSERT_TRUE(dados.valor(r, c) == esperado.valor(r, c))
                    << "row " << r << " column " << dados.definicao()[c].nome.toStdString() << ": "
                    << dados.valor(r, c).asString().toStdString() << " != "
                    << esperado.valor(r, c).asString().toStdString();
    }
}

TEST_F(BancoFiscal, InserirPagamentoWithNoPaymentReplacesTheOthers)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    f.ID_NF = id;
    // Three payments of 10 are stored first, so a total of 30 would show that they were not
    // removed.
    for (int tpag : {1, 3, 4}) {
        f.TPag = tpag;
        f.VPag = C("10");
        f.InserirPagamento();
    }
    // Code 90 with a zero amount means no payment, which cannot stand beside real ones: inserting
    // it leaves it as the single row.
    f.TPag = 90;
    f.VPag = Currency();
    f.InserirPagamento();
    TMemDataset dados;
    f.ListarPagamentos(dados);
    ASSERT_EQ(dados.quantidade(), 1);
    EXPECT_EQ(dados.campo(QStringLiteral("TPAG")).asInteger(), 90);
    EXPECT_EQ(f.TotalPagamentos, Currency());
}

TEST_F(BancoFiscal, SalvarItemAppliesTheProductRules)
{
    // The product is sold by the box (CX) and taxed by the unit (UN), with 12 units to a box.
    produto(QStringLiteral("CX12"), QStringLiteral("CX"), QStringLiteral("UN"), C("12"));
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    f.ID_NF = id;
    f.CPROD = QStringLiteral("CX12");
    f.QCOM = C("2");
    f.VUNCOM = C("5");
    const int idItem = f.InserirItem();

    // The reset also drops what InserirItem left in the fields, so the item id is given again
    // before saving.
    f.LimparCampos();
    f.ID_Item = idItem;
    // The blanks around the code must not stop the product from being found; otherwise the unit
    // below would not become UN.
    f.CPROD = QStringLiteral(" CX12 ");
    f.UCOM = QStringLiteral("CX");
    f.QCOM = C("2");
    // Neither text is a valid GTIN, so both fields are stored as the fixed text "SEM GTIN".
    f.CEAN = QStringLiteral("123");
    f.CEANTRIB = QStringLiteral("abc");
    f.UTRIB = QStringLiteral("XX");   // ignored: the product decides
    f.QTRIB = C("99");
    f.SalvarItem(true);
    // Reset before loading, so that the values checked come from the stored row and not from the
    // assignments above.
    f.LimparCampos();
    f.ID_Item = idItem;
    f.CarregarItem();
    EXPECT_EQ(f.UTRIB, "UN");
    // 2 boxes × 12 units = 24, in place of the 99 that was typed.
    EXPECT_EQ(f.QTRIB, C("24"));
    EXPECT_EQ(f.CEAN, "SEM GTIN");
    EXPECT_EQ(f.CEANTRIB, "SEM GTIN");

    // A valid EAN-13 is kept; an unknown product code: the commercial unit and quantity.
    f.CPROD = QStringLiteral("NAOEXISTE");
    f.UCOM = QStringLiteral("KG");
    f.QCOM = C("3.5");
    // The check digit holds: the weights 1 and 3 give 22 + 51 = 73, and 7 more reach 80.
    f.CEAN = QStringLiteral("7891000315507");
    f.CEANTRIB = QStringLiteral("1");
    f.SalvarItem(true);
    f.CarregarItem();
    EXPECT_EQ(f.UTRIB, "KG");
    // Without a product there is no factor to apply, so the taxable quantity equals the commercial
    // one, 3.5.
    EXPECT_EQ(f.QTRIB, C("3.5"));
    EXPECT_EQ(f.CEAN, "7891000315507");
    // The invalid "1" is replaced by the valid commercial code, not by "SEM GTIN".
    EXPECT_EQ(f.CEANTRIB, "7891000315507");
}

TEST_F(BancoFiscal, SalvarItemWithCst61WritesTheSinglePhaseIcms)
{
    produto(QStringLiteral("DIESEL"), QStringLiteral("L"), QStringLiteral("L"), C("1"));
    // The last amount of the rule, 1.2, is the tax per unit that must reach the item as
    // ADREMICMSRET.
    regraTributaria(QStringLiteral("27101259"), QStringLiteral("0600100"), QStringLiteral("5656"), 61, Currency(),
                    Currency(), C("1.2"));
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    f.ID_NF = id;
    f.CPROD = QStringLiteral("DIESEL");
    const int idItem = f.InserirItem();
    f.ID_Item = idItem;
    f.UCOM = QStringLiteral("L");
    f.QCOM = C("10.5");
    f.CSOSN_CST = 61;
    // SalvarICMS is not called in this test: with CST 61, SalvarItem itself writes the ICMS values
    // that CarregarICMS reads back below.
    f.SalvarItem(false);
    f.LimparCampos();
    f.ID_Item = idItem;
    f.CarregarICMS();
    // The base is the quantity and not a value in money: 10.5 × 1.2 = 12.6.
    EXPECT_EQ(f.QBCMONORET, C("10.5"));
    EXPECT_EQ(f.ADREMICMSRET, C("1.2"));
    EXPECT_EQ(f.VICMSMONORET, C("12.6"));
}

TEST_F(BancoFiscal, TaxRowsAreUpsertedOrDeletedBySentinel)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    const int idItem = item(id, C("1"), C("10"));
    // The table name is put into the text because SQL parameters can stand for values but not for
    // names.
    auto linhas = [&](const char *tabela) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_ITEM = :I").arg(QLatin1String(tabela)),
                     {{"I", idItem}}).asInteger();
    };
    TFiscal f;
    f.ID_Item = idItem;
    // The item has no PIS row yet, so loading gives the default 49, and saving then stores that
    // default as a real row.
    f.CarregarPIS();
    EXPECT_EQ(f.PIS, 49);
    f.SalvarPIS();
    EXPECT_EQ(valor(QStringLiteral("SELECT CST FROM NF_ITEM_PIS WHERE ID_ITEM = :I"), {{"I", idItem}}).asInteger(), 49);
    // Zero is a code to be stored, not an absence. The value that removes the row is -1, so a test
    // for zero in SalvarPIS would lose data.
    f.PIS = 0;
    f.SalvarPIS();
    EXPECT_EQ(linhas("NF_ITEM_PIS"), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT CST FROM NF_ITEM_PIS WHERE ID_ITEM = :I"), {{"I", idItem}}).asInteger(), 0);
    f.PIS = -1;
    f.SalvarPIS();
    EXPECT_EQ(linhas("NF_ITEM_PIS"), 0);

    f.COFINS = 1;
    f.SalvarCOFINS();
    EXPECT_EQ(linhas("NF_ITEM_COFINS"), 1);
    f.COFINS = -1;
    f.SalvarCOFINS();
    EXPECT_EQ(linhas("NF_ITEM_COFINS"), 0);

    f.CPRODANP = 210203001;
    f.DESCANP = QStringLiteral("GLP");
    f.SalvarCombustivel();
    EXPECT_EQ(linhas("NF_ITEM_COMB"), 1);
    f.CPRODANP = 0; // the other fuel fields still filled
    f.SalvarCombustivel();
    EXPECT_EQ(linhas("NF_ITEM_COMB"), 0);

    // One cent of base is enough to keep the interstate row; a base of zero deletes it.
    f.VBCUFDEST = C("0.01");
    f.SalvarICMSInterestadual();
    EXPECT_EQ(linhas("NF_ITEM_ICMS_INTER"), 1);
    f.VBCUFDEST = Currency();
    f.SalvarICMSInterestadual();
    EXPECT_EQ(linhas("NF_ITEM_ICMS_INTER"), 0);

    // The edge for the chassis is between seven characters, which store the row, and six, which
    // remove it.
    f.CHASSI = QStringLiteral("ÁÉÍÓÚÃÇ"); // seven characters, fourteen bytes
    f.SalvarVeiculoNovo();
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO"), 1);
    f.CHASSI = QStringLiteral("ABCDEF");
    f.SalvarVeiculoNovo();
    EXPECT_EQ(linhas("NF_ITEM_VEIC_NOVO"), 0);

    f.VBC = C("10");
    f.PICMS = C("18");
    f.SalvarICMS();
    // A second save for the same item must update its row: the count stays at 1, the new base
    // replaces the old, and the rate is kept.
    f.VBC = C("20");
    f.SalvarICMS();
    EXPECT_EQ(linhas("NF_ITEM_ICMS"), 1);
    f.LimparCampos();
    f.ID_Item = idItem;
    f.CarregarICMS();
    EXPECT_EQ(f.VBC, C("20"));
    EXPECT_EQ(f.PICMS, C("18"));
}

// Saving a tax row with the values it already holds makes no new version of it
// (each version is a forced write of its pages); any changed column does, and
// the row keeps one version per change, text columns and codes included.
TEST_F(BancoFiscal, TaxRowSavedUnchangedKeepsItsVersion)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    const int idItem = item(id, C("1"), C("10"));
    // RDB$RECORD_VERSION is a Firebird pseudo-column that identifies the transaction which wrote
    // the current version of the row. The same text after a second save means that this save wrote
    // nothing.
    auto versao = [&](const char *tabela) {
        return valor(QStringLiteral("SELECT RDB$RECORD_VERSION FROM %1 WHERE ID_ITEM = :I").arg(QLatin1String(tabela)),
                     {{"I", idItem}}).asString();
    };
    TFiscal f;
    f.ID_Item = idItem;
    f.VBC = C("100");
    f.PICMS = C("18");
    f.VICMS = C("18");
    f.MODBC = 3;
    f.SalvarICMS();
    const QString primeira = versao("NF_ITEM_ICMS");
    // An empty text here would mean that no row was stored, and the comparison of versions below
    // would then prove nothing.
    ASSERT_FALSE(primeira.isEmpty());
    f.SalvarICMS();
    EXPECT_EQ(versao("NF_ITEM_ICMS"), primeira);
    // For MODBC, -1 is a value to store and does not delete the row, unlike the -1 of PIS and
    // COFINS.
    f.MODBC = -1;
    f.SalvarICMS();
    const QString segunda = versao("NF_ITEM_ICMS");
    EXPECT_NE(segunda, primeira);
    // A change in the fourth decimal place must count as a change; a comparison rounded to cents
    // would skip this save.
    f.VICMSMONORET = C("0.0001");
    f.SalvarICMS();
    EXPECT_NE(versao("NF_ITEM_ICMS"), segunda);
    f.LimparCampos();
    f.ID_Item = idItem;
    f.CarregarICMS();
    EXPECT_EQ(f.MODBC, -1);
    EXPECT_EQ(f.VBC, C("100"));
    EXPECT_EQ(f.VICMSMONORET, C("0.0001"));

    f.CPRODANP = 210203001;
    f.DESCANP = QStringLiteral("GLP");
    f.SalvarCombustivel();
    const QString comb = versao("NF_ITEM_COMB");
    f.SalvarCombustivel();
    EXPECT_EQ(versao("NF_ITEM_COMB"), comb);
    // The new text starts with the old one, so the comparison has to cover the whole text.
    f.DESCANP = QStringLiteral("GLP P13");
    f.SalvarCombustivel();
    EXPECT_NE(versao("NF_ITEM_COMB"), comb);
    EXPECT_EQ(valor(QStringLiteral("SELECT DESCANP FROM NF_ITEM_COMB WHERE ID_ITEM = :I"), {{"I", idItem}}).asString(),
              QStringLiteral("GLP P13"));
}

TEST_F(BancoFiscal, CriarNFTakesConsecutiveNumbersAndAdvancesTheSetting)
{
    // The setting holds the next number to use, not the last one used: the first note takes 41,
    // the second 42, and 43 is left.
    term.config->setNumeroNotaFiscal65(41);
    TFiscal f;
    f.Modelo = 65;
    // Zero means no sale and is stored as NULL, as the check on ID_VENDA below shows.
    f.ID_VENDA = 0;
    ASSERT_TRUE(f.CriarNF());
    const int primeira = f.ID_NF;
    EXPECT_EQ(f.NNF, 41);
    ASSERT_TRUE(f.CriarNF());
    EXPECT_EQ(f.NNF, 42);
    EXPECT_EQ(term.config->NumeroNotaFiscal65(), 43);
    EXPECT_TRUE(valor(QStringLiteral("SELECT ID_VENDA FROM NF WHERE ID = :I"), {{"I", primeira}}).ehNulo());
    // NNF is read as text here, while the object's own NNF is compared as a number.
    EXPECT_EQ(valor(QStringLiteral("SELECT NNF FROM NF WHERE ID = :I"), {{"I", primeira}}).asString(), "41");
    EXPECT_EQ(valor(QStringLiteral("SELECT CSTAT FROM NF WHERE ID = :I"), {{"I", primeira}}).asInteger(), 0);
}

TEST_F(BancoFiscal, CriarNFPassesOverANumberAlreadyTaken)
{
    term.config->setNumeroNotaFiscal55(7);
    // The series is taken from the settings so that this row has the same model, series and number
    // as the note CriarNF would create first.
    executa(QStringLiteral("INSERT INTO NF (MOD, SERIE, NNF, CSTAT) VALUES (55, :S, '7', 0)"),
            {{"S", QString::number(term.config->SerieNotaFiscal55())}});
    TFiscal f;
    f.Modelo = 55;
    ASSERT_TRUE(f.CriarNF());
    // 7 is taken, so the note gets 8, and the setting must move past both to 9; left at 8, it
    // would offer a number already in use.
    EXPECT_EQ(f.NNF, 8);
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 9);
}

TEST_F(BancoFiscal, CriarNFWithAnInvalidModelUsesNoNumber)
{
    term.config->setNumeroNotaFiscal55(5);
    TFiscal f;
    // The model is refused before anything is stored, so there is no row and the setting still
    // holds 5. A number spent on a failed call would leave a gap in the sequence.
    f.Modelo = 57;
    EXPECT_EXCECAO(ErroBanco, f.CriarNF(), "O Modelo 57 para NF é inválido!");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF")).asInteger(), 0);
    EXPECT_EQ(term.config->NumeroNotaFiscal55(), 5);
}

TEST_F(BancoFiscal, RatearFreteSpreadsByGrossValue)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    const int a = item(id, C("1"), C("100"));
    // Quantity 2 at 25 tells gross value from unit price. The grosses are 100, 50 and 50, so 10 is
    // split into 5, 2.5 and 2.5; by unit price this item would get less than the third.
    const int b = item(id, C("2"), C("25"));
    const int c = item(id, C("1"), C("50"));
    TFiscal f;
    f.RatearFrete(id, C("10"));
    auto frete = [&](int i) { return valor(QStringLiteral("SELECT VFRETE FROM NF_ITENS WHERE ID = :I"), {{"I", i}}).asCurrency(); };
    EXPECT_EQ(frete(a), C("5"));
    EXPECT_EQ(frete(b), C("2.5"));
    EXPECT_EQ(frete(c), C("2.5"));
    // The result tells whether the note has any freight: true after the spread, false once
    // ZerarFretes has run.
    EXPECT_TRUE(f.SomarFretes(id));
    f.ZerarFretes(id);
    EXPECT_FALSE(f.SomarFretes(id));
}

TEST_F(BancoFiscal, SpreadGivesTheRemainderToTheLargestItem)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    const int a = item(id, C("1"), C("10"));
    const int b = item(id, C("1"), C("10"));
    const int c = item(id, C("1"), C("10"));
    TFiscal f;
    // Three equal shares of 3.33 make 9.99. The missing cent goes to one item so that the sum
    // stays exactly 10, and with equal values the first item takes it.
    f.RatearFrete(id, C("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(VFRETE) FROM NF_ITENS WHERE ID_NF = :I"), {{"I", id}}).asCurrency(), C("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VFRETE FROM NF_ITENS WHERE ID = :I"), {{"I", a}}).asCurrency(), C("3.34"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VFRETE FROM NF_ITENS WHERE ID = :I"), {{"I", b}}).asCurrency(), C("3.33"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VFRETE FROM NF_ITENS WHERE ID = :I"), {{"I", c}}).asCurrency(), C("3.33"));

    // Insurance 0.01 over gross 0.01 and 0.02: the cent goes to the larger item.
    const int id2 = nf(55, 0, QDate(2026, 5, 1));
    const int p = item(id2, C("1"), C("0.01"));
    const int g = item(id2, C("1"), C("0.02"));
    f.RatearSeguro(id2, C("0.01"));
    // The exact shares are 0.0033 and 0.0067, so the smaller item ends with zero.
    EXPECT_EQ(valor(QStringLiteral("SELECT VSEG FROM NF_ITENS WHERE ID = :I"), {{"I", p}}).asCurrency(), Currency());
    EXPECT_EQ(valor(QStringLiteral("SELECT VSEG FROM NF_ITENS WHERE ID = :I"), {{"I", g}}).asCurrency(), C("0.01"));
}

TEST_F(BancoFiscal, SpreadOverAnEmptyNoteFailsAndChangesNothing)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    // There is no gross value to divide by, so the call throws. Just the start of the message is
    // compared, since what follows the line break is not fixed by this test.
    EXPECT_EXCECAO_INICIA(ErroBanco, f.RatearOutros(id, C("5")), QStringLiteral("Erro ao aplicar acrescimo geral!\r"));
}

TEST_F(BancoFiscal, PercentDiscountRoundsEachItem)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    // 3 × 3.33 = 9.99, and 10% of it is 0.999, which is stored as 1.00.
    const int a = item(id, C("3"), C("3.33"));
    TFiscal f;
    f.AplicarDescontoPercentual(id, C("10"));
    EXPECT_EQ(valor(QStringLiteral("SELECT VDESC FROM NF_ITENS WHERE ID = :I"), {{"I", a}}).asCurrency(), C("1"));
    EXPECT_TRUE(f.SomarDescontos(id));
}

TEST_F(BancoFiscal, PendingCountsAndTheOldestPendingDate)
{
    // Statuses 0, 99 and 539 are pending, while 526 and 100 are settled. The settled notes and the
    // one of model 65 have older dates than 2 April, so the date query must apply both the status
    // and the model.
    nf(55, 0, QDate(2026, 5, 20));
    nf(55, 99, QDate(2026, 4, 2));
    nf(55, 539, QDate(2026, 6, 1));
    nf(55, 526, QDate(2026, 1, 1));
    nf(55, 100, QDate(2026, 1, 1));
    nf(65, 0, QDate(2026, 3, 3));
    TFiscal f;
    f.ContarPendentes();
    EXPECT_EQ(f.QTDNFE55Pendentes, 3);
    EXPECT_EQ(f.QTDNFC65Pendentes, 1);
    EXPECT_EQ(f.QTDCTE57Pendentes, 0);
    // ContarPendentes counts each model without looking at Modelo, but the oldest date is sought
    // for the model set here.
    f.Modelo = 55;
    f.DataPendenteMaisAntiga();
    EXPECT_EQ(f.DATA_EMISSAO, QDate(2026, 4, 2));
}

// The pending condition is written as status ranges so the status index serves it:
// each side of each range's edge, and a note never sent (no status), counted as the
// settled-status list says.
TEST_F(BancoFiscal, PendingStatusEdgesMatchTheSettledList)
{
    const int settled[] = {100, 101, 102, 302, 526};
    int esperado = 0;
    for (int cstat : {0, 99, 100, 101, 102, 103, 204, 301, 302, 303, 525, 526, 527, 539}) {
        // The remainder keeps the dates within February 2026, and status 0 falls on the 1st, which
        // makes it the oldest of the pending notes with a status.
        nf(55, cstat, QDate(2026, 2, 1).addDays(cstat % 28));
        if (std::find(std::begin(settled), std::end(settled), cstat) == std::end(settled))
            ++esperado;
    }
    // Dated before all the others, so the note without a status would be the oldest pending one if
    // the date query accepted it.
    const int semStatus = nf(55, 0, QDate(2026, 1, 5));
    executa(QStringLiteral("UPDATE NF SET CSTAT = NULL WHERE ID = :ID"), {{"ID", semStatus}});
    TFiscal f;
    f.ContarPendentes();
    EXPECT_EQ(f.QTDNFE55Pendentes, esperado);
    // The literal checks the loop's own count: 14 statuses less the 5 settled ones.
    EXPECT_EQ(esperado, 9);
    f.Modelo = 55;
    f.DataPendenteMaisAntiga();
    EXPECT_EQ(f.DATA_EMISSAO, QDate(2026, 2, 1)); // status 0; the note without a status is not pending here
}

TEST_F(BancoFiscal, MainWindowCountsPendingDocumentsThroughTheFiscalService)
{
    nf(55, 0, QDate(2026, 5, 20));
    nf(55, 100, QDate(2026, 5, 20));
    nf(65, 99, QDate(2026, 5, 20));
    nf(65, 301, QDate(2026, 5, 20));
    const QString chave = QStringLiteral("41261212345678000195580010000000011123456780");
    // The CT-e with status 204 is pending. For CT-e OS and MDF-e, status 0 alone does not decide:
    // a row without a key is a draft, while one with a key, as inserted below, is waiting to be
    // sent.
    for (const char *sql : {"INSERT INTO CTE (SERIE, NCT, CSTAT, CHAVE) VALUES (1, 1, 204, 'K1')",
                            // a new CT-e OS left without saving: a draft, not pending
                            "INSERT INTO CTEOS (SERIE, NCT, CSTAT) VALUES (1, 1, 0)",
                            "INSERT INTO CTEOS (SERIE, NCT, CSTAT, CHAVE) VALUES (1, 2, 100, 'K2')",
                            // closed manifests are settled, a draft is nothing yet
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 2, 135, 'K5')",
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 3, 132, 'K6')",
                            "INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE) VALUES (1, 4, 0, '')"})
        executa(QString::fromLatin1(sql));
    // a manifest built and signed whose send found no network: its key, status 0
    // and the cause
    executa(QStringLiteral("INSERT INTO MDF (SERIE, NMDF, CSTAT, CHAVE, XMOTIVO) VALUES (1, 1, 0, :C, "
                           "'Falha na Transmissão: sem conexão')"),
            {{"C", chave}});
    // The services belong to the form class and not to an object, so they are shared with the
    // other tests. The previous ones are kept here and put back before the counts are checked.
    const TServicosFiscaisPrincipal antes = TFormPrincipal::ServicosFiscais();
    ConectarServicosFiscaisPrincipal();
    const TServicosFiscaisPrincipal s = TFormPrincipal::ServicosFiscais();
    ASSERT_TRUE(bool(s.ContarPendentes));
    const TPendentesFiscais p = s.ContarPendentes();
    TFormPrincipal::setServicosFiscais(antes);
    EXPECT_EQ(p.NFE55, 1);
    // Both notes of model 65 count, 99 and 301; of the two of model 55, the one with status 100
    // does not.
    EXPECT_EQ(p.NFC65, 2);
    EXPECT_EQ(p.CTE57, 1);
    EXPECT_EQ(p.CTEOS67, 0);
    EXPECT_EQ(p.MDF58, 1);
}

TEST_F(BancoFiscal, TheKeyCodeIsDrawnOnceDiffersFromTheNumberAndIsKept)
{
    term.config->setNumeroNotaFiscal55(12345678);
    // The draws are used in order: 12345678 equals the note's number, 5 is too short, 87654321 is
    // accepted. The last one would be reached only if the third were refused. The lambda holds
    // this list by reference, so the list is declared before the object that uses it.
    QList<int> sorteios{12345678, 5, 87654321, 11111111};
    TFiscal f;
    f.SorteiaCodigoNumerico = [&] { return sorteios.takeFirst(); };
    f.Modelo = 55;
    ASSERT_TRUE(f.CriarNF());
    // The number itself and a code of fewer than 8 digits are drawn again.
    EXPECT_EQ(f.CNF, 87654321);
    EXPECT_EQ(valor(QStringLiteral("SELECT CNF FROM NF WHERE ID = :I"), {{"I", f.ID_NF}}).asInteger(), 87654321);
    TFiscal outro;
    outro.SorteiaCodigoNumerico = [] { return 22222222; };
    // The second object has another generator, so getting 87654321 shows that the code was read
    // from the database.
    EXPECT_EQ(outro.CodigoNumerico(f.ID_NF), 87654321) << "a document built again keeps its code";

    // An NF stored without a code receives one, and keeps it afterwards.
    const int antiga = nf(55, 0, QDate(2026, 1, 1));
    // This call draws 22222222 and stores it; the later call, whose generator would give 33333333,
    // must return the stored one.
    EXPECT_EQ(outro.CodigoNumerico(antiga), 22222222);
    outro.SorteiaCodigoNumerico = [] { return 33333333; };
    EXPECT_EQ(outro.CodigoNumerico(antiga), 22222222);
}

TEST_F(BancoFiscal, TransportWithoutCarrierRemovesTheCarrierRow)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    f.ID_NF = id;
    // Freight mode 0 has a carrier row in NF_FRETE, while mode 9, used further down, has none.
    f.MODFRETE = 0;
    f.XNOME = QStringLiteral(" Transportes Ltda ");
    f.setCNPJCPF(QStringLiteral("12.345.678/0001-95"));
    f.SalvarTransporte();
    // Saving twice must leave one carrier row for the note, not two.
    f.SalvarTransporte();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF_FRETE WHERE ID_NF = :I"), {{"I", id}}).asInteger(), 1);
    f.LimparCampos();
    f.ID_NF = id;
    EXPECT_EQ(f.CarregarTransporte(), 1);
    EXPECT_EQ(f.XNOME, "Transportes Ltda");
    EXPECT_EQ(f.CNPJCPF(), "12345678000195");

    // The name and CNPJ loaded above are still in the fields, so it is the freight mode that
    // removes the row, not empty carrier data.
    f.MODFRETE = 9;
    f.SalvarTransporte();
    EXPECT_EQ(valor(QStringLiteral("SELECT MODFRETE FROM NF WHERE ID = :I"), {{"I", id}}).asInteger(), 9);
    f.LimparCampos();
    f.ID_NF = id;
    // LimparCampos already sets 9, so the field is moved to 0 to prove that the 9 checked below
    // was read from the note. It is loaded even though the call returns 0 for no carrier row.
    f.MODFRETE = 0;
    EXPECT_EQ(f.CarregarTransporte(), 0);
    EXPECT_EQ(f.MODFRETE, 9);
    EXPECT_EQ(f.XNOME, "");
    EXPECT_EQ(f.CNPJCPF(), "");
}

TEST_F(BancoFiscal, PlacesAreOnePerKindAndProducerPeriodIsYearMonth)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    f.ID_NF = id;
    for (uint8_t tipo : {0, 1}) {
        f.Tipo = tipo;
        f.XLGR = QStringLiteral("Rua %1").arg(tipo);
        f.SalvarEndereco();
    }
    // Saving kind 0 again replaces its address, so the note still has two rows.
    f.Tipo = 0;
    f.XLGR = QStringLiteral("Rua nova");
    f.SalvarEndereco();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM NF_ENDERECOS WHERE ID_NF = :I"), {{"I", id}}).asInteger(), 2);
    // Cleared so that the street checked next must come from the stored row.
    f.XLGR.clear();
    EXPECT_EQ(f.CarregarEndereco(), 1);
    EXPECT_EQ(f.XLGR, "Rua nova");
    // The deletion takes the current Tipo into account: kind 0 is gone, and kind 1 can still be
    // loaded.
    f.ExcluirEndereco();
    EXPECT_EQ(f.CarregarEndereco(), 0);
    f.Tipo = 1;
    EXPECT_EQ(f.CarregarEndereco(), 1);

    f.CUF = 41;
    // The day is dropped: 17 May 2023 is stored as 2305, year before month, and listed in DATA as
    // 05/23.
    f.AAMM = QDate(2023, 5, 17);
    f.InserirNFRefProd();
    TMemDataset dados;
    f.ListarNFRefProd(dados);
    ASSERT_EQ(dados.quantidade(), 1);
    EXPECT_EQ(dados.campo(QStringLiteral("AAMM")).asString(), "2305");
    EXPECT_EQ(dados.campo(QStringLiteral("DATA")).asString(), "05/23");
}

TEST_F(BancoFiscal, FuelOriginsAddUpTheirShares)
{
    const int id = nf(55, 0, QDate(2026, 5, 1));
    TFiscal f;
    f.ID_Item = item(id, C("1"), C("1"));
    TMemDataset dados;
    // With no origins the total must be zero and not null or left over.
    f.ListarOrigensCombustivel(dados);
    EXPECT_EQ(f.TotalPORIG, Currency());
    for (const char *p : {"60", "40"}) {
        f.PORIG = C(p);
        f.CUFORIG = 41;
        f.InserirOrigemCombustivel();
    }
    // Inserting is followed by a new listing, after which the total is read: 60 + 40 = 100.
    f.ListarOrigensCombustivel(dados);
    EXPECT_EQ(dados.quantidade(), 2);
    EXPECT_EQ(f.TotalPORIG, C("100"));
}

TEST_F(BancoFiscal, EarlierTextsAreOfferedOnceWithoutTheProgramsOwn)
{
    // Of the four texts, the repeated one must appear once, and the blank one and the tax text
    // written by the program must be left out, so one row remains.
    for (const char *texto : {"Entrega combinada", "Entrega combinada", "  ", "Trib aprox R$ 1,00 fonte IBPT/x"}) {
        const int id = nf(55, 0, QDate(2026, 5, 1));
        executa(QStringLiteral("UPDATE NF SET INFCPL = :T, INFADFISCO = :T WHERE ID = :I"),
                {{"T", QString::fromUtf8(texto)}, {"I", id}});
    }
    TFiscal f;
    TMemDataset dados;
    f.ListarInfCpl(dados);
    ASSERT_EQ(dados.quantidade(), 1);
    EXPECT_EQ(dados.campo(QStringLiteral("INFCPL")).asString(), "Entrega combinada");
}
