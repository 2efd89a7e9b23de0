// The MDF rows: new rows, saving, cloning with the children, the numbering and the
// schema rule that keeps numbers unique.
#include "FixturaMDF.h"

#include "database/Tabelas.h"

namespace {

using DadosMDF = BancoMDF;

// The settings below are the only source for this row, because the table holds no earlier one.
// Series 3, number 2501 and state PR are stored first so each can be recognised in the result.
TEST_F(DadosMDF, NovoOnAnEmptyTableTakesTheCounterTheIssuersStateAndToday)
{
    cfg().setUFEmissor(QStringLiteral("PR"));
    cfg().setSerieMDF(3);
    cfg().setNumeroMDF(2501);
    TMDF m = mdf();
    const QDateTime agora(QDate(2026, 12, 12), QTime(10, 30));
    // A fixed clock makes the emission and the trip start comparable for equality. The lambda
    // holds agora by reference, so agora must outlive the calls on m.
    m.Agora = [&] { return agora; };
    m.Novo();
    ASSERT_GT(m.ID_MDF, 0);
    EXPECT_EQ(m.SERIE, 3);
    EXPECT_EQ(m.NMDF, 2501);
    // The number issued is the counter's value before the call, and the counter then moves on by
    // one: 2501 goes to the row and 2502 waits for the next.
    EXPECT_EQ(cfg().NumeroMDF(), 2502);
    // Read through term.dm as well, so that the check does not rest on what cfg() answers alone.
    EXPECT_EQ(term.dm->LeConfig(QStringLiteral("MDF_NUMERO")).trimmed(),
              QStringLiteral("2502"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NMDF FROM MDF WHERE ID = :ID"), {{"ID", m.ID_MDF}}).asInteger(), 2501);
    EXPECT_EQ(valor(QStringLiteral("SELECT DHEMI FROM MDF WHERE ID = :ID"), {{"ID", m.ID_MDF}}).asDateTime(), agora);
    // Nothing to copy: the trip starts now in the issuer's state and ends there.
    EXPECT_EQ(valor(QStringLiteral("SELECT UFINI FROM MDF WHERE ID = :ID"), {{"ID", m.ID_MDF}}).asString(),
              QStringLiteral("PR"));
    EXPECT_EQ(valor(QStringLiteral("SELECT UFFIM FROM MDF WHERE ID = :ID"), {{"ID", m.ID_MDF}}).asString(),
              QStringLiteral("PR"));
    EXPECT_EQ(valor(QStringLiteral("SELECT DHINIVIAGEM FROM MDF WHERE ID = :ID"), {{"ID", m.ID_MDF}}).asDateTime(),
              agora);
}

TEST_F(DadosMDF, NovoCopiesTheNewestHeaderButNotItsStatusKeyOrChildren)
{
    const int antigo = linha(1, 10);
    filhos(antigo, {{55, QStringLiteral("1").repeated(44)}});
    // The old row needs a key here, or the empty CHAVE expected of the new row would prove
    // nothing.
    executa(QStringLiteral("UPDATE MDF SET CHAVE = :C WHERE ID = :ID"), {{"C", QStringLiteral("4").repeated(44)}, {"ID", antigo}});
    cfg().setSerieMDF(1);
    cfg().setNumeroMDF(11);
    TMDF m = mdf();
    m.Novo();
    ASSERT_NE(m.ID_MDF, antigo);
    // A second object loads the new row, so the checks below see what was stored and not what Novo
    // left in the fields of m.
    TMDF lido = mdf();
    lido.ID_MDF = m.ID_MDF;
    lido.Carrega();
    EXPECT_EQ(lido.NMDF, 11);
    EXPECT_EQ(lido.UFINI, QStringLiteral("SC"));
    EXPECT_EQ(lido.VEIC_PLACA, QStringLiteral("ABC1D23"));
    EXPECT_EQ(lido.QCARGA, Currency::parseC(QStringLiteral("1500.5")));
    EXPECT_EQ(lido.VCARGA, Currency::parseC(QStringLiteral("25000.75")));
    EXPECT_EQ(lido.INFCPL, QStringLiteral("CARGA SECA"));
    EXPECT_EQ(lido.CSTAT, 0);
    EXPECT_TRUE(lido.NPROT.isEmpty());
    EXPECT_TRUE(lido.XMOTIVO.isEmpty());
    EXPECT_TRUE(lido.CHAVE.isEmpty());
    // The documents are not in this list because they belong to an unloading place through
    // ID_DESCARGA and have no direct tie to the manifest.
    for (const char *t : {"MDF_CARREGA", "MDF_PERCURSOS", "MDF_CONDUTORES", "MDF_REBOQUES", "MDF_DESCARGAS", "MDF_SEGURO"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_MDF = :ID").arg(QString::fromLatin1(t)), m.ID_MDF),
                  0) << t;
}

TEST_F(DadosMDF, SalvaRaisesATripStartBeforeTheEmissionAndTrimsTexts)
{
    const int id = linha(1, 1);
    TMDF m = mdf();
    m.ID_MDF = id;
    m.Carrega();
    m.DHEMI = QDateTime(QDate(2026, 12, 12), QTime(14, 0));
    // One day early: the start is 11 December at 14:00 against an emission on 12 December at
    // 14:00, so Salva has to raise it to the emission.
    m.DHINIVIAGEM = m.DHEMI.addDays(-1);
    m.VEIC_PLACA = QStringLiteral("  QWE4R56\t");
    m.Salva();
    // The correction shows in the object as well as in the row, so a caller that goes on using m
    // sees the value that was stored.
    EXPECT_EQ(m.DHINIVIAGEM, m.DHEMI);
    EXPECT_EQ(valor(QStringLiteral("SELECT DHINIVIAGEM FROM MDF WHERE ID = :ID"), {{"ID", id}}).asDateTime(), m.DHEMI);
    EXPECT_EQ(valor(QStringLiteral("SELECT VEIC_PLACA FROM MDF WHERE ID = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("QWE4R56"));
    // A later trip start stays.
    m.DHINIVIAGEM = m.DHEMI.addDays(2);
    m.Salva();
    EXPECT_EQ(valor(QStringLiteral("SELECT DHINIVIAGEM FROM MDF WHERE ID = :ID"), {{"ID", id}}).asDateTime(),
              m.DHEMI.addDays(2));
}

TEST_F(DadosMDF, ClonaCopiesEveryChildButTheInsuranceUnderTheNewIds)
{
    const int origem = linha(1, 20);
    // No documents are passed, so the only ones under this manifest are the six inserted below.
    // The call still adds one unloading place, which is why two are expected after the next
    // insert.
    filhos(origem, {});
    TMDF m = mdf();
    m.ID_MDF = origem;
    // A second unloading place; each place with three documents.
    const int segunda = m.InsereDescarga(origem, 4113700, QStringLiteral("LONDRINA"));
    TMemDataset descargas;
    m.ListaDescargas(descargas);
    ASSERT_EQ(descargas.quantidade(), 2);
    // Taken from the row on which ListaDescargas leaves the dataset, which has to be the place
    // added by filhos. Were it segunda, all six documents would fall on one place and the count of
    // three per place would fail.
    const int primeira = descargas.campo(QStringLiteral("ID")).asInteger();
    for (int i = 0; i < 3; ++i) {
        // Each key is one digit repeated 44 times, so a document can be traced to its place:
        // digits 1 to 3 with model 55 go to the first, 4 to 6 with model 57 to the second.
        m.InsereDocumentoDescarga(primeira, 55, QString::number(i + 1).repeated(44));
        m.InsereDocumentoDescarga(segunda, 57, QString::number(i + 4).repeated(44));
    }
    cfg().setSerieMDF(1);
    cfg().setNumeroMDF(21);

    ASSERT_TRUE(m.Clona());
    // Clona moves the object from the source to the copy, so both ids are kept apart for the
    // comparisons that follow.
    const int copia = m.ID_MDF;
    ASSERT_NE(copia, origem);
    EXPECT_EQ(m.NMDF, 21);
    EXPECT_EQ(cfg().NumeroMDF(), 22);
    TMDF lida = mdf();
    lida.ID_MDF = copia;
    lida.Carrega();
    EXPECT_EQ(lida.SERIE, 1);
    EXPECT_EQ(lida.NMDF, 21);
    EXPECT_EQ(lida.CSTAT, 0);
    EXPECT_TRUE(lida.NPROT.isEmpty());
    EXPECT_TRUE(lida.CHAVE.isEmpty());
    EXPECT_EQ(lida.VEIC_RENAVAM, QStringLiteral("12345678901"));

    // Counts are compared with the source's own, so the test does not depend on how many rows
    // filhos adds. The insurance is left out here because its count has to differ: none in the
    // copy, one in the source.
    for (const char *t : {"MDF_CARREGA", "MDF_PERCURSOS", "MDF_CONDUTORES", "MDF_REBOQUES", "MDF_DESCARGAS"})
        EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_MDF = :ID").arg(QString::fromLatin1(t)), copia),
                  conta(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID_MDF = :ID").arg(QString::fromLatin1(t)), origem))
            << t;
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MDF_SEGURO WHERE ID_MDF = :ID"), copia), 0);
    // Route order kept.
    lida.ID_MDF = copia;
    TMemDataset rota;
    lida.ListaPercursos(rota);
    ASSERT_EQ(rota.quantidade(), 2);
    EXPECT_EQ(rota.campo(QStringLiteral("UFPER")).asString(), QStringLiteral("PR"));

    // Two new places with three documents each, of the same models and keys.
    TMemDataset novas, docs;
    lida.ListaDescargas(novas);
    ASSERT_EQ(novas.quantidade(), 2);
    for (novas.primeiro(); !novas.eof(); novas.proximo()) {
        const int id = novas.campo(QStringLiteral("ID")).asInteger();
        // A copied place must have an id of its own. With an old id, the copy and the source would
        // share the same documents.
        EXPECT_NE(id, primeira);
        EXPECT_NE(id, segunda);
        lida.ListaDocumentosDescarga(id, docs);
        EXPECT_EQ(docs.quantidade(), 3);
    }
    // The join goes from the document through its place to the manifest. The key of fives was
    // inserted once, on the second place with model 57, so exactly one match shows that model and
    // key came along together.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MDF_DESC_DOCS D JOIN MDF_DESCARGAS P ON P.ID = D.ID_DESCARGA "
                                   "WHERE P.ID_MDF = :ID AND D.MODELO = 57 AND D.CHAVE = :CHAVE"),
                    {{"ID", copia}, {"CHAVE", QString::number(5).repeated(44)}})
                  .asInteger(),
              1);
    // The source keeps its own.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MDF_DESC_DOCS WHERE ID_DESCARGA = :ID"), primeira), 3);
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM MDF_SEGURO WHERE ID_MDF = :ID"), origem), 1);
}

// A counter left on a number already issued (a restore, a hand edit): the insert is
// refused by the database, nothing of the new row stays, the counter is not moved.
TEST_F(DadosMDF, ANumberAlreadyIssuedIsRefusedAndNothingIsLeftBehind)
{
    const int origem = linha(1, 30);
    filhos(origem, {{55, QStringLiteral("1").repeated(44)}});
    cfg().setSerieMDF(1);
    // The counter points at number 30 of series 1, which the row above already holds.
    cfg().setNumeroMDF(30);
    const int linhas = valor(QStringLiteral("SELECT COUNT(*) FROM MDF")).asInteger();
    const int descargas = valor(QStringLiteral("SELECT COUNT(*) FROM MDF_DESCARGAS")).asInteger();

    TMDF novo = mdf();
    try {
        novo.Novo();
        // FAIL returns from the test and throws nothing, so the catch below cannot swallow it.
        FAIL() << "Novo aceitou um número já usado";
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro ao inserir MDF!\r"))) << e.mensagem().toStdString();
        // The constraint's name in the text shows that the unique rule caused the refusal and not
        // some other database error.
        EXPECT_TRUE(e.mensagem().contains(QStringLiteral("UNQ_MDF_SERIE_NMDF"))) << e.mensagem().toStdString();
    }
    TMDF clone = mdf();
    clone.ID_MDF = origem;
    try {
        clone.Clona();
        FAIL() << "Clona aceitou um número já usado";
    } catch (const ErroBanco &e) {
        // The clone reports the step that sets series, number and date, not the insert as Novo
        // does. The row counts below therefore also show that no partial copy remains.
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro ao atualizar série, numero e data da MDF!\r")))
            << e.mensagem().toStdString();
    }
    // After the failure the object still points at the source, so a new attempt would clone the
    // same manifest.
    EXPECT_EQ(clone.ID_MDF, origem);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MDF")).asInteger(), linhas);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MDF_DESCARGAS")).asInteger(), descargas);
    EXPECT_EQ(term.dm->LeConfig(QStringLiteral("MDF_NUMERO")).trimmed(),
              QStringLiteral("30"));
}

TEST_F(DadosMDF, ClonaOfARowThatIsGoneCopiesNothing)
{
    cfg().setNumeroMDF(5);
    TMDF m = mdf();
    m.ID_MDF = 9999;
    try {
        m.Clona();
        FAIL();
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro ao clonar MDF!\r"))) << e.mensagem().toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MDF")).asInteger(), 0);
    // A failed clone uses up no number: the counter stays at 5.
    EXPECT_EQ(term.dm->LeConfig(QStringLiteral("MDF_NUMERO")).trimmed(),
              QStringLiteral("5"));
}

TEST_F(DadosMDF, ChildrenKeepDigitsOfDocumentsAndListsReplaceInOrder)
{
    const int id = linha(1, 1);
    filhos(id, {});
    EXPECT_EQ(valor(QStringLiteral("SELECT CPF FROM MDF_CONDUTORES WHERE ID_MDF = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("52998224725"));
    EXPECT_EQ(valor(QStringLiteral("SELECT XNOME FROM MDF_CONDUTORES WHERE ID_MDF = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("JOAO DA SILVA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ_SEGURADORA FROM MDF_SEGURO WHERE ID_MDF = :ID"), {{"ID", id}}).asString(),
              QStringLiteral("11444777000161"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CNPJ_CPF_RESPONSAVEL FROM MDF_SEGURO WHERE ID_MDF = :ID"), {{"ID", id}})
                  .asString(),
              QStringLiteral("11222333000181"));

    TMDF m = mdf();
    m.ID_MDF = id;
    // These replace the states saved by filhos. RS, SC, PR is not alphabetical, so a list sorted
    // by state instead of by entry order would fail the comparison.
    m.SalvaPercursos({QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("PR")});
    TMemDataset d;
    m.ListaPercursos(d);
    QStringList ufs;
    for (d.primeiro(); !d.eof(); d.proximo())
        ufs << d.campo(QStringLiteral("UFPER")).asString();
    EXPECT_EQ(ufs, (QStringList{QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("PR")}));

    m.SalvaCarregamentos({{QStringLiteral("JOINVILLE"), 4209102}});
    m.ListaCarregamentos(d);
    ASSERT_EQ(d.quantidade(), 1);
    EXPECT_EQ(d.campo(QStringLiteral("CMUNCARREGA")).asInteger(), 4209102);

    // An empty list leaves none.
    m.SalvaPercursos({});
    m.ListaPercursos(d);
    EXPECT_EQ(d.quantidade(), 0);
}

TEST_F(DadosMDF, AFailedChildWriteCarriesTheOperationsText)
{
    TMDF m = mdf();
    try {
        // No unloading place exists with this id, so the database has to refuse the document.
        m.InsereDocumentoDescarga(424242, 55, QStringLiteral("1").repeated(44));
        FAIL();
    } catch (const ErroBanco &e) {
        EXPECT_TRUE(e.mensagem().startsWith(QStringLiteral("Erro ao salvar documento de descarga!\r")))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MDF_DESC_DOCS")).asInteger(), 0);
}

TEST_F(DadosMDF, ListaMDFsPositionsOnTheAskedRowElseOnTheNewest)
{
    const int a = linha(1, 1);
    const int b = linha(1, 2);
    const int c = linha(1, 3);
    TMDF m = mdf();
    TMemDataset d;
    // The row asked for is the middle one of three, so neither a first nor a last position could
    // pass by chance.
    m.ListaMDFs(d, b);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), b);
    // No row has id 777, so the position falls back to the newest, c. The list itself is not
    // filtered: all three rows stay in it.
    m.ListaMDFs(d, 777);
    EXPECT_EQ(d.campo(QStringLiteral("ID")).asInteger(), c);
    EXPECT_EQ(d.quantidade(), 3);
    (void)a;
}

// A database that already holds a number twice: the upgrade names the numbers and
// lets the program start; once they are put right, the next start adds the rule.
TEST_F(DadosMDF, TheUniqueNumberRuleWaitsForRepeatedNumbersToBePutRight)
{
    // With the constraint in place the second row with number 7 could not be inserted.
    executa(QStringLiteral("ALTER TABLE MDF DROP CONSTRAINT UNQ_MDF_SERIE_NMDF"));
    linha(1, 7);
    const int repetido = linha(1, 7);
    // The same number in another series is no repetition, so the warning is expected to name
    // series 1 with two occurrences.
    linha(2, 7);
    // The expected warning is registered before the upgrade runs, since the dialog appears during
    // CriaTabelas.
    roteiro->espera(Dialogos::Tipo::Aviso, QStringLiteral("série 1, número 7 (2 vezes)"));
    TTabelas::CriaTabelas(*term.dm);
    ASSERT_TRUE(roteiro->cumprido());
    // The rule is looked up through the index that bears the constraint's name.
    EXPECT_FALSE(term.dm->ExisteIndice(QStringLiteral("UNQ_MDF_SERIE_NMDF")));
    // The rest of the start went on: the base rows are there.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORMAS_PAGAMENTO WHERE ID = 99")).asInteger(), 1);

    executa(QStringLiteral("UPDATE MDF SET NMDF = 8 WHERE ID = :ID"), {{"ID", repetido}});
    TTabelas::CriaTabelas(*term.dm);
    EXPECT_TRUE(term.dm->ExisteIndice(QStringLiteral("UNQ_MDF_SERIE_NMDF")));
    // Still the single warning of the first start: the second one found no repetition and showed
    // nothing.
    EXPECT_EQ(roteiro->mostrados().size(), 1);
}

// The codes are the ones written in the manifest; each editor opens on its default.
TEST(ListasMDF, TheCodeListsCarryTheManifestsCodesAndSelectTheDefault)
{
    using Itens = QList<std::pair<const char *, int>>;
    struct Caso {
        // A pointer to a static function of TMDF, so one loop can check all the lists.
        DocumentoTransporte::TListaPadrao (*lista)();
        Itens itens;
        int padrao;
    };
    const Caso casos[] = {
        {&TMDF::ListaTiposEmitente,
         {{"Prestador de Serviço", 1}, {"Carga Própria", 2}, {"Prestador CTE Globalizado", 3}},
         2},
        {&TMDF::ListaTiposRodado,
         {{"Truck", 1}, {"Toco", 2}, {"Cavalo Mecânico", 3}, {"VAN", 4}, {"Utilitário", 5}, {"Outros", 6}},
         1},
        {&TMDF::ListaTiposCarroceria,
         {{"Não Aplicável", 0}, {"Aberta", 1}, {"Fechada / Baú", 2}, {"Graneleira", 3}, {"Porta Container", 4},
          {"Sider", 5}},
         0},
        {&TMDF::ListaUnidades, {{"KG", 1}, {"TON", 2}}, 1},
        {&TMDF::ListaResponsaveisSeguro, {{"Emitente", 1}, {"Tomador", 2}}, 1},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.itens.first().first);
        const DocumentoTransporte::TListaPadrao lista = caso.lista();
        TListaCodigos esperados;
        for (const auto &[texto, codigo] : caso.itens)
            esperados.append({QString::fromUtf8(texto), codigo});
        EXPECT_EQ(lista.itens, esperados);
        // The selection is a position in the list, not a code: for the issuer types, code 2 stands
        // at position 1. The range is asserted first because the next line indexes with it.
        ASSERT_TRUE(lista.selecionado >= 0 && lista.selecionado < lista.itens.size());
        EXPECT_EQ(lista.itens[lista.selecionado].second, caso.padrao);
    }
}

} // namespace
