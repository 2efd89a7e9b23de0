// The purchase XML screens driven by their function keys over a real database:
// the entry list (filters, start date, red pending rows, the batch import, the
// DANFE, the items screen) and the items screen (enabling, links through the
// product list, pack split, booking, reversal and repricing, each checked in
// PRODUTOS, XML_ENT_ITENS, XML_ENTRADA and RELATORIO_ALTERACOES).
#include "BancoFiscal.h"

#include "app/RegistroFormularios.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "fiscal/ConexoesFiscais.h"
#include "fiscal/UnitProdutos_ImportarXML_Entrada.h"
#include "fiscal/UnitProdutos_ImportarXML_Entrada_Itens.h"
#include "fiscal/libImportNF.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/UnitProdutos2.h"
#include "masterdata/libProdutos.h"
#include "platform/report/Documento.h"
#include "testutil/Ambiente.h"
#include "testutil/pdf/FerramentasPdf.h"
#include "testutil/telas/Telas.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using Dialogos::Tipo;

namespace {

using ::Literais::S;
// Reads the number with a decimal point, as in "0.8". The texts compared with the grid and the
// audit use a comma instead, as in "0,8000".
Currency M(const char *t) { return Currency::parseC(QString::fromLatin1(t)); }

// Set in SetUp as the terminal's own issuer CNPJ; the entries of the tests come from other CNPJs.
const QString kEmpresa = S("11222333000181");
// Background of a row that still needs attention while another row is selected.
const QColor kVermelho(255, 0, 0);
// The same row once it is selected. Tests have to know which row is current before picking one of
// the two reds.
const QColor kVermelhoClaro(245, 169, 169);

// Fixture for both purchase screens. Rows are written straight to the database, a screen is opened
// into tela, keys and clicks drive it, and the outcome is read back by SQL, so a test compares
// what the screen shows with what was stored. Expected dialogs go into roteiro before the key that
// raises them, since they open while tecla is still running.
class TelasXMLEntrada : public BancoFiscal
{
protected:
    void SetUp() override
    {
        BancoFiscal::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone; without this check
        // the next lines would use a terminal that may not have been set up.
        if (HasFatalFailure())
            return;
        term.config->setCNPJEmissor(kEmpresa);
        // The 30 appears in the margin question of the booking test, and its corrected price
        // depends on it: cost 4 becomes 5.2.
        term.config->setMargemLucro(Currency(30));
        // Starts with an empty form registry, so a form found there was registered by the test
        // itself.
        TRegistroFormularios::limpa();
    }
    void TearDown() override
    {
        // The screen goes first, while the database and the configuration it works with still
        // exist.
        tela.reset();
        TRegistroFormularios::limpa();
        BancoFiscal::TearDown();
        // Outside the suite's checks: the database of a run, closed, kept for a
        // person to look at (TROVEX_CAPTURAS names the folder).
        const QString pasta = qEnvironmentVariable("TROVEX_CAPTURAS");
        // The configuration and data module are released before the copy, so that the database
        // file is closed when it is read. The copy also needs the temporary folder of term, which
        // is still there at this point.
        term.config.reset();
        term.dm.reset();
        if (!pasta.isEmpty())
            QFile::copy(term.pasta.filePath(S("db.fdb")),
                        pasta + u'/' + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + S(".fdb"));
    }

    // Inserts a purchase entry and returns its ID. The supplier is fixed at 1, the value abreItens
    // gives the items screen. An entry counts as pending unless importado is passed as true.
    int entrada(const QDate &data, const char *razao, const char *cnpj, bool importado = false)
    {
        // The counter is raised in the N pair and read again in the C pair; a braced list is
        // evaluated from left to right, so both get the same number. The key is 25 fixed digits
        // plus the number padded to 19, which gives the 44 digits of an NF-e key and keeps keys
        // distinct within a test. The digits inside the key do not follow the cnpj argument.
        return valor(S("INSERT INTO XML_ENTRADA (ID_FORNECEDOR, DATA, SERIE, NNF, CHAVE, CNPJ_EMIT, RAZAO_EMIT, IMPORTADO) "
                       "VALUES (1, :D, 1, :N, :C, :CNPJ, :R, :I) RETURNING ID"),
                     {{"D", data}, {"N", ++m_numero}, {"C", S("3525031144477700016155001%1").arg(m_numero, 19, 10, QChar(u'0'))},
                      {"CNPJ", S(cnpj)}, {"R", S(razao)}, {"I", importado}})
            .asInteger();
    }
    // Inserts an item and returns its ID. An empty cprodInt leaves the item unlinked, "IGNORADO"
    // marks it as ignored, and other text is taken as a product code.
    int item(int idEntrada, const char *ext, const char *xprod, const char *cprodInt, const char *qtd, const char *custo)
    {
        // Q and V are each bound to two columns, so the working quantity and cost start equal to
        // the _ORIG ones. The pack split changes the first pair, and F2 has to bring back the
        // imported values.
        return valor(S("INSERT INTO XML_ENT_ITENS (ID_XML_ENTRADA, CPROD_EXT, CPROD_INT, XPROD, UCOM, QTD, CUSTO, "
                       "QTD_ORIG, CUSTO_ORIG, FRACIONADO, ICMS_CST, CFOP, NCM) VALUES (:E, :X, :C, :P, 'CX', :Q, :V, :Q, :V, "
                       "FALSE, 0, '5102', '73181500') RETURNING ID"),
                     {{"E", idEntrada}, {"X", S(ext)}, {"C", S(cprodInt)}, {"P", S(xprod)}, {"Q", M(qtd)}, {"V", M(custo)}})
            .asInteger();
    }
    // A product with its sale price, stock and cost.
    void prod(const char *cprod, const char *venda, const char *estoque, const char *custo)
    {
        // Creates the row that the UPDATE below then finds by CPROD; in the other order the price,
        // stock and cost would be lost without an error.
        produto(S(cprod), S("UN"), S("UN"), Currency(1));
        executa(S("UPDATE PRODUTOS SET VENDA = :V, ESTOQUE = :E, CUSTO = :C WHERE CPROD = :P"),
                {{"V", M(venda)}, {"E", M(estoque)}, {"C", M(custo)}, {"P", S(cprod)}});
    }
    // Reads one numeric column of a product. The column name is placed in the SQL text because a
    // parameter cannot stand for an identifier, so pass it a literal column name.
    Currency coluna(const char *cprod, const char *col)
    {
        return valor(S("SELECT %1 FROM PRODUTOS WHERE CPROD = :P").arg(QLatin1String(col)), {{"P", S(cprod)}}).asCurrency();
    }
    // Stored link of an item: empty when unlinked, "IGNORADO" when ignored, otherwise the product
    // code. It is trimmed so that padding from the database does not spoil the comparison.
    QString vinculo(int idItem)
    {
        return valor(S("SELECT CPROD_INT FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", idItem}}).asString().trimmed();
    }
    // Reads the flag from the database, not from the screen. The two can differ: the stale list
    // case opens a booked entry with the screen's own flag false.
    bool importado(int idEntrada)
    {
        return valor(S("SELECT IMPORTADO FROM XML_ENTRADA WHERE ID = :I"), {{"I", idEntrada}}).asBoolean();
    }
    // "CAMPO: antigo -> novo" of every audit row of `identificacao`, oldest first.
    QStringList auditoria(const char *identificacao)
    {
        TMemDataset d;
        // The order by ID matters because the tests compare whole lists, and so also check the
        // sequence in which fields were changed.
        term.dm->Copia(d, S("SELECT CAMPO, VAL_ANTIGO, VAL_NOVO FROM RELATORIO_ALTERACOES WHERE IDENTIFICACAO = :I "
                            "AND TABELA = 'PRODUTOS' ORDER BY ID"),
                       {{"I", S(identificacao)}});
        QStringList r;
        for (d.primeiro(); !d.eof(); d.proximo())
            r << d.campo(S("CAMPO")).asString().trimmed() + S(": ") + d.campo(S("VAL_ANTIGO")).asString().trimmed()
                     + S(" -> ") + d.campo(S("VAL_NOVO")).asString().trimmed();
        return r;
    }

    // Opens the entry list and makes it the active window. The new screen replaces the one held in
    // tela, which is deleted, so a reference from an earlier call must not be used afterwards.
    TFormProdutos_ImportarXML_Entrada &abreLista()
    {
        auto *t = new TFormProdutos_ImportarXML_Entrada();
        tela.reset(t);
        t->resize(1000, 500);
        EXPECT_TRUE(Telas::ativa(t));
        return *t;
    }
    // Opens the items screen of an entry, replacing and deleting whatever tela held. The booked
    // argument sets just the screen's flag and leaves IMPORTADO in the database alone, which lets
    // a test open a screen that is out of date.
    TFormProdutos_ImportarXML_Entrada_Itens &abreItens(int idEntrada, bool booked = false,
                                                       const char *cnpj = "11444777000161")
    {
        auto *t = new TFormProdutos_ImportarXML_Entrada_Itens();
        tela.reset(t);
        // The entry, its state, the supplier and the issuer are set before the window is
        // activated, so the screen already has them when it first lists its items.
        t->setID_XML_Entrada(idEntrada);
        t->setImportado(booked);
        t->setID_Fornecedor(1);
        t->setCNPJ_Emissor(S(cnpj));
        t->resize(1100, 500);
        EXPECT_TRUE(Telas::ativa(t));
        return *t;
    }
    TFormProdutos_ImportarXML_Entrada_Itens &itens()
    {
        return static_cast<TFormProdutos_ImportarXML_Entrada_Itens &>(*tela);
    }
    // Looks a control up by object name and class; the right name with the wrong class also gives
    // null. ASSERT cannot be used in a function that returns a value, so the missing name is
    // recorded as a failure and the null is returned.
    template <class W = QWidget> W *controle(const char *nome) const
    {
        W *w = tela->findChild<W *>(S(nome));
        EXPECT_TRUE(w) << nome;
        return w;
    }
    // Reports the effective state: in Qt a button is also disabled when a parent widget is.
    bool habilitado(const char *nome) const { return controle<QPushButton>(nome)->isEnabled(); }
    // A function key on the screen (made the active window again after a modal one closed).
    void tecla(Qt::Key k)
    {
        // A screen that has closed itself is not brought back. The key is still sent to the hidden
        // widget, which is how the booking test presses F5 after the screen has closed.
        if (tela->isVisible() && !tela->isActiveWindow()) {
            EXPECT_TRUE(Telas::ativa(tela.get()));
        }
        QTest::keyClick(tela.get(), k);
    }
    QTableView *grade() const { return controle<QTableView>("DBGridDados"); }
    // The first column the grid shows.
    int visivel() const
    {
        // Goes by model order and skips hidden columns, because a hidden column has no rectangle
        // to click.
        for (int c = 0; c < grade()->model()->columnCount(); ++c)
            if (!grade()->isColumnHidden(c))
                return c;
        return 0;
    }
    // Clicks the row whose `campo` is `v` (dataset `d` of the open screen).
    void seleciona(TMemDataset &d, const char *campo, const Valor &v)
    {
        // Relies on dataset row r being grid row r. The value is read by row without moving the
        // current record, so it is the click that has to move it; the assertion after the click
        // proves that it did. A failure here ends the helper, not the calling test.
        for (int r = 0; r < d.quantidade(); ++r)
            if (d.valor(r, d.indiceColuna(S(campo))) == v) {
                const QRect c = grade()->visualRect(grade()->model()->index(r, visivel()));
                QTest::mouseClick(grade()->viewport(), Qt::LeftButton, {}, c.center());
                ASSERT_EQ(d.campo(S(campo)), v);
                return;
            }
        FAIL() << campo << " fora da lista";
    }
    // The brush of the grid row `r`, in its last visible column (the clicks go to
    // the first one, whose current cell the style tints).
    QColor cor(int r)
    {
        // Paints at once, so the pixel read below reflects the current data and selection.
        grade()->viewport()->repaint();
        int ultima = visivel();
        // Compares positions on screen, not column numbers, since the header may show columns in
        // another order than the model.
        for (int c = 0; c < grade()->model()->columnCount(); ++c)
            if (!grade()->isColumnHidden(c) && grade()->columnViewportPosition(c) > grade()->columnViewportPosition(ultima))
                ultima = c;
        const QRect c = grade()->visualRect(grade()->model()->index(r, ultima));
        // left of the centred text, clear of the focus frame
        return QColor(grade()->viewport()->grab().toImage().pixel(QPoint(c.left() + 6, c.center().y())));
    }
    // Grid text of row `r`, field `campo`.
    QString celula(int r, const char *campo)
    {
        // Finds the column by its field name, so the test does not depend on column order. A field
        // that is not in the model gives a null string, which fails against an expected text.
        auto *m = grade()->model();
        for (int c = 0; c < m->columnCount(); ++c)
            if (TPintorStatus::Campo(m->index(r, c)) == S(campo))
                return m->index(r, c).data().toString();
        return QString();
    }

    // The screen as a picture for a person to look at (TROVEX_CAPTURAS names the folder).
    void captura(const char *nome)
    {
        // Without the variable nothing is saved, and the test result does not depend on it.
        const QString pasta = qEnvironmentVariable("TROVEX_CAPTURAS");
        if (!pasta.isEmpty())
            tela->grab().save(pasta + u'/' + S(nome) + S(".png"));
    }

    // Owns the open screen. There is one at a time, and each opening helper replaces it.
    std::unique_ptr<QWidget> tela;
    // Last note number used. GoogleTest builds a new fixture object for each test, so numbering
    // starts again at 1.
    int m_numero = 0;
};

// ---------------------------------------------------------------- the list

TEST_F(TelasXMLEntrada, ListaFiltraPorEstadoBuscaEDataComPendentesEmVermelho)
{
    // The entries are inserted out of date order and the booked one has the earliest date. That
    // way the default list has to sort by date, and the start date has to skip the booked entry.
    const int a = entrada(QDate(2026, 3, 5), "BEBIDAS SUL LTDA", "11222444000155");
    const int b = entrada(QDate(2026, 1, 10), "FERRAGENS PAULISTAS", "44555666000199", true);
    const int c = entrada(QDate(2026, 2, 1), "DISTRIBUIDORA NORTE", "99888777000166");
    item(a, "E1", "REFRIGERANTE", "", "1", "1");
    item(a, "E2", "AGUA", "", "1", "1");
    auto &t = abreLista();
    EXPECT_TRUE(t.windowTitle().endsWith(S(" - Xml de Entradas (Compras)")));
    // The entry of 2026-01-10 is older but already booked, so the start is 2026-02-01. The end
    // date follows the clock: the last day of the current month.
    EXPECT_EQ(controle<QDateEdit>("dtpIni")->date(), QDate(2026, 2, 1)) << "the oldest pending entry";
    EXPECT_EQ(controle<QDateEdit>("dtpFim")->date(),
              QDate(QDate::currentDate().year(), QDate::currentDate().month(), QDate::currentDate().daysInMonth()));
    EXPECT_EQ(controle<QPushButton>("btnImportar")->text(), S("F1 - Importar XML"));
    EXPECT_EQ(controle<QPushButton>("btnVisualizar")->text(), S("F2 - Visualizar Itens do XML"));
    EXPECT_EQ(controle<QPushButton>("btnImprimir")->text(), S("F3 - Imprimir XML"));
    EXPECT_FALSE(controle<QProgressBar>("Barra")->isVisible());

    // "Não Adicionados" by default: the two pending entries, by date
    ASSERT_EQ(t.QtdRegistros(), 2);
    EXPECT_EQ(controle<QLabel>("LabelQtdReg")->text(), S("2 registros encontrados"));
    // Row 0 is the entry of 1 February and row 1 the one of 5 March, though they were inserted the
    // other way round. Row 1 is also the one with two items.
    EXPECT_EQ(t.Dados().valor(0, t.Dados().indiceColuna(S("ID"))).asInteger(), c);
    EXPECT_EQ(celula(1, "QTD_ITENS"), S("2"));
    EXPECT_EQ(cor(0), kVermelhoClaro) << "the selected pending row";
    EXPECT_EQ(cor(1), kVermelho);
    captura("lista-entradas");

    // The booked entry of 10 January lies before the default start of 1 February, so the period
    // has to be widened before the booked filter can show it.
    controle<QDateEdit>("dtpIni")->setDate(QDate(2025, 1, 1));
    QTest::mouseClick(controle<QRadioButton>("RadioSituacao1"), Qt::LeftButton);
    ASSERT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), b);
    EXPECT_NE(cor(0), kVermelhoClaro) << "a booked row keeps the grid's colours";
    EXPECT_NE(cor(0), kVermelho);

    QTest::mouseClick(controle<QRadioButton>("RadioSituacao2"), Qt::LeftButton);
    EXPECT_EQ(t.QtdRegistros(), 3);
    // the search: part of the name in any case, or the start of the CNPJ; empty matches all
    auto *busca = controle<QLineEdit>("EditBusca");
    busca->setFocus();
    // Typed in lower case against "BEBIDAS SUL LTDA". "FERRAGENS PAULISTAS" is a near miss: it
    // holds "ul" but not "sul". The list is expected to follow the typing, with no Enter.
    QTest::keyClicks(busca, S("sul"));
    ASSERT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(controle<QLabel>("LabelQtdReg")->text(), S("1 registro encontrado"));
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), a);
    busca->clear();
    // The CNPJ 99888777000166 starts with these four digits; the other two CNPJs do not contain
    // them.
    QTest::keyClicks(busca, S("9988"));
    ASSERT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), c);
    // Makes the search "9988X", which matches no entry. An empty list has no current record, so
    // viewing and printing must be disabled.
    QTest::keyClicks(busca, S("X"));
    EXPECT_EQ(t.QtdRegistros(), 0);
    EXPECT_EQ(controle<QLabel>("LabelQtdReg")->text(), S("0 registros encontrados"));
    EXPECT_FALSE(habilitado("btnVisualizar"));
    EXPECT_FALSE(habilitado("btnImprimir"));
    tecla(Qt::Key_F2); // disabled: nothing opens
    busca->clear();
    EXPECT_EQ(t.QtdRegistros(), 3);
    EXPECT_TRUE(habilitado("btnVisualizar"));
}

// Drives F1 with three files in one batch: a note already in the database, a file that is no note,
// and a good one. Neither refusal may stop the batch, and the list must end up showing the new
// entry.
TEST_F(TelasXMLEntrada, LoteComArquivoJaImportadoEOutroQueNaoENFeImportaOsDemais)
{
    const QString pasta = Ambiente::pastaFonte();
    const QString compra = pasta + S("/tests/fiscal/importacao/compra-procNFe.xml");
    // The reader tests' supplier note with a valid key (the import refuses its
    // own, whose check digit and CNPJ do not hold).
    const QString outra = term.pasta.filePath(S("nfeProc-400-fornecedor.xml"));
    {
        QFile leitor(pasta + S("/tests/nfe/reader/dados/nfeProc-400-fornecedor.xml"));
        ASSERT_TRUE(leitor.open(QIODevice::ReadOnly));
        QFile f(outra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both keys have 44 digits. The issuer's CNPJ elsewhere in the note is left as it is,
        // which is why the imported row is later expected with 44555666000199. The block closes
        // both files, so the content is on disk before the import reads it.
        f.write(leitor.readAll().replace("35250344555666000199550010000123451123456784",
                                         "35250311444777000161550010000123451123456780"));
    }
    const QString lixo = term.pasta.filePath(S("lixo.xml"));
    {
        QFile f(lixo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html><body>nota nenhuma</body></html>");
    }
    // Puts the first note in the database beforehand, so the batch meets its key a second time.
    TImportNF antes;
    antes.Arquivo = compra;
    antes.TipoImportacao = tiEntrada;
    antes.ImportarXML();
    ASSERT_GT(antes.ID_NF, 0);
    // The imported note is the sole entry at this point. Marking it as booked empties the default
    // list, so whatever appears after F1 comes from the batch.
    executa(S("UPDATE XML_ENTRADA SET IMPORTADO = TRUE"));

    auto &t = abreLista();
    EXPECT_EQ(t.QtdRegistros(), 0);
    // The scripted answer of the file dialog is the chosen paths, one per line. The notices that
    // follow are queued in the order of those files, and the summary comes last.
    roteiro->espera(Tipo::AbrirArquivos, S("Selecione os XMLs para importação"), true,
                    compra + S("\n") + lixo + S("\n") + outra);
    roteiro->espera(Tipo::Aviso, S("Essa chave já está cadastrada!"));
    roteiro->espera(Tipo::Erro, S("Arquivo lixo.xml:"));
    roteiro->espera(Tipo::Aviso, S("Finalizado: 1 de 3 arquivos importados."));
    tecla(Qt::Key_F1);
    EXPECT_TRUE(roteiro->cumprido());
    // One row from the import made beforehand plus one from the batch; the repeated note and the
    // HTML file add none.
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM XML_ENTRADA")).asInteger(), 2) << "the third file landed";
    EXPECT_FALSE(controle<QProgressBar>("Barra")->isVisible());
    EXPECT_EQ(controle<QProgressBar>("Barra")->value(), 3) << "every file done: the bar full";
    // the start date moves to the new pending entry, which is listed
    EXPECT_EQ(controle<QDateEdit>("dtpIni")->date(),
              valor(S("SELECT MIN(DATA) FROM XML_ENTRADA WHERE IMPORTADO = FALSE")).asDate());
    ASSERT_EQ(t.QtdRegistros(), 1);
    EXPECT_EQ(t.Dados().campo(S("CNPJ_EMIT")).asString().trimmed(), S("44555666000199"));

    // a cancelled dialog changes nothing
    roteiro->espera(Tipo::AbrirArquivos, S("Selecione os XMLs"), false);
    tecla(Qt::Key_F1);
    EXPECT_EQ(t.QtdRegistros(), 1);
}

// A cut or garbled file chosen with F1 is named with its fault; the batch goes on,
// and the bar is full at the end.
TEST_F(TelasXMLEntrada, ArquivoCortadoOuMalFormadoNoF1DizQualEPorque)
{
    const QString compra = Ambiente::pastaFonte() + S("/tests/fiscal/importacao/compra-procNFe.xml");
    QFile original(compra);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray xml = original.readAll();
    const QString cortado = term.pasta.filePath(S("cortado.xml")), trocado = term.pasta.filePath(S("trocado.xml"));
    // The first file is the leading half of the bytes, so it ends too early. The second keeps its
    // length of content but has broken closing tags. The extra QByteArray is needed because
    // replace changes the object in place and xml is const. Each file is closed at the end of its
    // turn, before the screen reads it.
    for (const auto &[arquivo, conteudo] :
         {std::pair{cortado, xml.left(xml.size() / 2)}, std::pair{trocado, QByteArray(xml).replace("</xNome>", "</xNom>")}}) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    auto &t = abreLista();
    roteiro->espera(Tipo::AbrirArquivos, S("Selecione os XMLs para importação"), true,
                    cortado + S("\n") + trocado + S("\n") + compra);
    // The two faults must give different reasons: one file is incomplete, the other is not valid
    // XML.
    roteiro->espera(Tipo::Erro, S("Arquivo \"cortado.xml\" não importado: o arquivo está incompleto"));
    roteiro->espera(Tipo::Erro, S("Arquivo \"trocado.xml\" não importado: o arquivo não é um XML válido"));
    roteiro->espera(Tipo::Aviso, S("Finalizado: 1 de 3 arquivos importados."));
    tecla(Qt::Key_F1);
    EXPECT_TRUE(roteiro->cumprido()) << roteiro->textos().join(S(" | ")).toStdString();
    EXPECT_EQ(controle<QProgressBar>("Barra")->value(), controle<QProgressBar>("Barra")->maximum());
    // Just the good file left a row; neither damaged one was stored in part.
    EXPECT_EQ(valor(S("SELECT COUNT(*) FROM XML_ENTRADA")).asInteger(), 1);
    EXPECT_EQ(t.QtdRegistros(), 1);
}

// With no entry waiting to be booked the period starts at the first day of the
// current month, not at the zero date.
TEST_F(TelasXMLEntrada, SemPendentesOPeriodoComecaNoMesCorrente)
{
    // The one entry is booked, so its January date must not become the start of the period.
    entrada(QDate(2026, 1, 10), "FERRAGENS PAULISTAS", "44555666000199", true);
    abreLista();
    const QDate hoje = QDate::currentDate();
    EXPECT_EQ(controle<QDateEdit>("dtpIni")->date(), QDate(hoje.year(), hoje.month(), 1));
}

TEST_F(TelasXMLEntrada, F2AbreOsItensDaEntradaAtualEF3ImprimeODANFE)
{
    // Uses a real import and not the entrada helper, because the items screen is expected to list
    // four items and F3 to print the note's own key.
    TImportNF imp;
    imp.Arquivo = Ambiente::pastaFonte() + S("/tests/fiscal/importacao/compra-procNFe.xml");
    imp.TipoImportacao = tiEntrada;
    imp.ImportarXML();
    const int id = imp.ID_NF;
    // A second pending entry, so that the checks against id can tell the selected entry from
    // another one.
    entrada(QDate(2025, 3, 11), "OUTRO", "99888777000166");
    auto &t = abreLista();
    ASSERT_EQ(t.QtdRegistros(), 2);
    ASSERT_EQ(t.Dados().campo(S("ID")).asInteger(), id);

    // The starting values differ from the expected ones, so the checks fail if the handler does
    // not run: booked starts true and must become false, fornecedor starts at -1.
    int idAberto = 0, fornecedor = -1, itensVistos = 0;
    QString cnpj;
    bool booked = true;
    // Registered before F2 is pressed, since the items screen is modal and the key does not return
    // until it closes. The first function recognises the window, the second reads what the list
    // passed to it.
    Telas::quandoAbrir([] { return qobject_cast<TFormProdutos_ImportarXML_Entrada_Itens *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           auto *i = static_cast<TFormProdutos_ImportarXML_Entrada_Itens *>(w);
                           idAberto = i->ID_XML_Entrada();
                           booked = i->Importado();
                           fornecedor = i->ID_Fornecedor();
                           cnpj = i->CNPJ_Emissor();
                           // Gives the items up to three seconds to load before they are counted.
                           EXPECT_TRUE(QTest::qWaitFor([i] { return i->QtdItens() > 0; }, 3000));
                           itensVistos = i->QtdItens();
                           // Closes the modal screen; without this the F2 key press below would
                           // not return.
                           QTest::keyClick(w, Qt::Key_Escape);
                       });
    tecla(Qt::Key_F2);
    EXPECT_EQ(idAberto, id);
    EXPECT_FALSE(booked);
    EXPECT_EQ(fornecedor, valor(S("SELECT ID_FORNECEDOR FROM XML_ENTRADA WHERE ID = :I"), {{"I", id}}).asInteger());
    EXPECT_EQ(cnpj, S("11444777000161"));
    EXPECT_EQ(itensVistos, 4);
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), id) << "the same entry stays selected";

    ASSERT_TRUE(Telas::ativa(&t));
    QStringList impressos;
    // Takes the place of the printer and saves the document as a PDF. A failed ASSERT inside the
    // lambda leaves just the lambda; the list then stays empty and the size check after it fails.
    TZIDeDFeReport::setSaidaImpressao([&](const TPedidoImpressao &p) {
        const QString arquivo = term.pasta.filePath(S("danfe.pdf"));
        ASSERT_TRUE(p.documento->salvaPDF(arquivo));
        impressos << arquivo;
    });
    tecla(Qt::Key_F3);
    // Removes the handler, which holds references to local variables of this test and must not
    // outlive them.
    TZIDeDFeReport::setSaidaImpressao({});
    ASSERT_EQ(impressos.size(), 1);
    // All spaces are removed so that the 44-digit key is found even when the page prints it in
    // groups.
    const QString texto = FerramentasPdf::Texto(impressos.first()).simplified().remove(u' ');
    EXPECT_TRUE(texto.contains(S("35250311444777000161550030000880011135724682"))) << texto.toStdString();
}

// SetUp cleared the registry, so the class can be found just because the registration function ran
// in this test.
TEST_F(TelasXMLEntrada, RegistradaParaOMenuPrincipal)
{
    RegistraFormulariosFiscal();
    EXPECT_TRUE(TRegistroFormularios::registrado(S("TFormProdutos_ImportarXML_Entrada")));
}

// ---------------------------------------------------------------- the items

TEST_F(TelasXMLEntrada, HabilitacaoDasTeclasPorEstadoDoItem)
{
    // One entry holds an item in each of the four states: unlinked, linked, ignored and split. The
    // item helper writes FRACIONADO as false, so the split state is set by a direct UPDATE before
    // the screen loads.
    prod("10", "8", "0", "1");
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS SUL", "11222444000155");
    const int solto = item(e, "E1", "SOLTO", "", "1", "1");
    const int ligado = item(e, "E2", "LIGADO", "10", "1", "1");
    const int ignorado = item(e, "E3", "IGNORADO X", "IGNORADO", "1", "1");
    const int partido = item(e, "E4", "PARTIDO", "10", "1", "1");
    executa(S("UPDATE XML_ENT_ITENS SET FRACIONADO = TRUE WHERE ID = :I"), {{"I", partido}});
    auto &t = abreItens(e, false, "11222444000155");
    EXPECT_TRUE(t.windowTitle().endsWith(S(" - Itens do XML de Entrada")));
    EXPECT_EQ(controle<QLabel>("LabelReg")->text(), S("4 Itens"));

    // Ordered from F1 to F9. The captions and the digits of the expected strings below use the
    // same positions, so a new button has to be added in all three places.
    const QStringList botoes{"btnFracionarItemSelecionado", "btnRestaurarQTDOriginal", "btnVincularProdutoSelecionado",
                             "btnIrProdutoVinculado", "btnAdicionarItensEstoque", "btnIgnorarItemEstoque",
                             "btnDesvincularSelecionado", "btnEstornarEstoque", "btnAjustarPrecoVendaAutomatico"};
    const QStringList titulos{"F1 - Fracionar o Item Selecionado", "F2 - Restaura a QTD Original",
                              "F3 - Vincular Produto Selecionado", "F4 - Ir para o Produto Vinculado",
                              "F5 - Adicionar Itens ao Estoque", "F6 - Ignorar item no Estoque",
                              "F7 - Desvincular Selecionado", "F8 - Estornar Estoque",
                              "F9 - Ajustar Preço de Venda Automático"};
    for (int i = 0; i < botoes.size(); ++i)
        EXPECT_EQ(controle<QPushButton>(botoes.at(i).toLatin1().constData())->text(), titulos.at(i));
    // Gives one digit per button, 1 for enabled, so a failure shows the state of the nine keys at
    // once.
    const auto ligados = [&] {
        QString r;
        for (const QString &b : botoes)
            r += habilitado(b.toLatin1().constData()) ? u'1' : u'0';
        return r;
    };
    //                F1..F9
    struct Caso {
        int id;
        const char *esperado;
    };
    // F5 and F9 are on and F8 is off in these four states. The unlinked item "101011001" adds F1,
    // F3 and F6. The linked one swaps F3 and F6 for F4 and F7. The ignored one keeps F3, to be
    // linked after all, and F7. The split one is the linked one with F2 in place of F1.
    for (const Caso &c : {Caso{solto, "101011001"}, Caso{ligado, "100110101"}, Caso{ignorado, "101010101"},
                          Caso{partido, "010110101"}}) {
        seleciona(t.Dados(), "ID", Valor(c.id));
        EXPECT_EQ(ligados(), S(c.esperado)) << c.id;
    }
    seleciona(t.Dados(), "ID", Valor(ligado));
    EXPECT_EQ(controle<QLabel>("LabelProdutoVinculado")->text(), S("Produto Vinculado: Produto 10 - UN"));
    // Another row is selected at this point, so the unlinked item shows the full red and not the
    // lighter one.
    EXPECT_EQ(cor(0), kVermelho) << "unlinked, with a cost";
    EXPECT_NE(cor(1), kVermelho) << "linked, sold above its cost";
    EXPECT_NE(cor(2), kVermelho) << "ignored";
    captura("itens-entrada");

    // a booked entry offers only the reversal
    t.setImportado(true);
    for (int id : {solto, ligado, ignorado, partido}) {
        seleciona(t.Dados(), "ID", Valor(id));
        EXPECT_EQ(ligados(), S("000000010")) << id;
    }
}

TEST_F(TelasXMLEntrada, VinculoPorProdutoCriadoNaListaSeEspalhaPeloVinculoAutomatico)
{
    for (int c : {5101, 5102, 5405})
        executa(S("INSERT INTO CFOP (COD, DESCR) VALUES (:C, 'VENDA')"), {{"C", c}});
    const int e = entrada(QDate(2026, 1, 5), "FERRAGENS", "44555666000199");
    // The second item shares the supplier code with the first, the third shares the description,
    // and the fourth shares neither. Linking the first must reach the next two and leave the last
    // alone.
    const int primeiro = item(e, "E1", "PARAFUSO 10MM", "", "10", "2");
    const int mesmoCodigo = item(e, "E1", "PARAFUSO 10MM CX", "", "5", "2");
    const int mesmaDescricao = item(e, "E9", "PARAFUSO 10MM", "", "1", "2");
    const int outro = item(e, "E5", "PORCA", "", "1", "1");
    auto &t = abreItens(e, false, "44555666000199");
    seleciona(t.Dados(), "ID", Valor(primeiro));
    EXPECT_EQ(cor(0), kVermelhoClaro) << "unlinked with a cost, selected";
    EXPECT_EQ(cor(3), kVermelho);

    QString criado, descricao;
    // The dialogs are nested: F3 opens the product list, and its new button opens the product
    // form. The inner handler is registered before that button is clicked, because the click does
    // not return while the form is open. Nothing here closes the product list, so saving the new
    // product has to end both dialogs.
    Telas::quandoAbrir([] { return qobject_cast<TFormProdutos *>(QApplication::activeModalWidget()); },
                       [&](QWidget *w) {
                           Telas::quandoAbrir(
                               [] { return qobject_cast<TFormProdutos2 *>(QApplication::activeModalWidget()); },
                               [&](QWidget *w2) {
                                   // Read before saving. The description must already hold the
                                   // item's text, and the code is kept to compare with the links
                                   // afterwards.
                                   descricao = w2->findChild<QLineEdit *>(S("EditXPROD"))->text();
                                   criado = w2->findChild<QLineEdit *>(S("EditCPROD"))->text();
                                   QTest::mouseClick(w2->findChild<QPushButton *>(S("btnSalvar")), Qt::LeftButton);
                               });
                           QTest::mouseClick(w->findChild<QPushButton *>(S("btnNovo")), Qt::LeftButton);
                       });
    tecla(Qt::Key_F3);
    EXPECT_EQ(descricao, S("PARAFUSO 10MM"));
    ASSERT_FALSE(criado.isEmpty());
    EXPECT_EQ(vinculo(primeiro), criado);
    EXPECT_EQ(vinculo(mesmoCodigo), criado) << "same supplier code of the same issuer";
    EXPECT_EQ(vinculo(mesmaDescricao), criado) << "same description";
    EXPECT_TRUE(vinculo(outro).isEmpty());
    // The reload after linking must return to the item the operator was on.
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), primeiro);
    EXPECT_EQ(t.Dados().campo(S("CPROD_INT")).asString().trimmed(), criado);
    EXPECT_EQ(valor(S("SELECT XPROD FROM PRODUTOS WHERE CPROD = :C"), {{"C", criado}}).asString(), S("PARAFUSO 10MM"));

    // F7 unlinks, F6 ignores, F7 again unlinks the ignored item
    tecla(Qt::Key_F7);
    EXPECT_TRUE(vinculo(primeiro).isEmpty());
    // Ignoring writes "IGNORADO" into the same column that holds a link, so F7 clears either one.
    tecla(Qt::Key_F6);
    EXPECT_EQ(vinculo(primeiro), S("IGNORADO"));
    EXPECT_NE(cor(0), kVermelhoClaro) << "an ignored item is not red";
    tecla(Qt::Key_F7);
    EXPECT_TRUE(vinculo(primeiro).isEmpty());
}

TEST_F(TelasXMLEntrada, FracionamentoDoPacoteSempreDosValoresImportados)
{
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS", "11222444000155");
    // Twelve boxes at 60 with a pack of 6 become 12 x 6 = 72 units at 60 / 6 = 10. The total stays
    // at 720.
    const int id = item(e, "E1", "CAIXA COM 6", "", "12", "60");
    auto &t = abreItens(e);
    roteiro->espera(Tipo::EntradaValor, S("Digite a quantidade da Embalagem"), true, S("6"));
    tecla(Qt::Key_F1);
    EXPECT_EQ(valor(S("SELECT QTD FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", id}}).asCurrency(), M("72"));
    EXPECT_EQ(valor(S("SELECT CUSTO FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", id}}).asCurrency(), M("10"));
    // The grid shows the quantity with four decimals and the cost with two.
    EXPECT_EQ(celula(0, "QTD"), S("72,0000"));
    EXPECT_EQ(celula(0, "CUSTO"), S("10,00"));
    EXPECT_FALSE(habilitado("btnFracionarItemSelecionado"));
    // A second split would multiply 72 again, and no answer is scripted for its question.
    tecla(Qt::Key_F1); // disabled until restored
    tecla(Qt::Key_F2);
    // The imported 12 and 60 are back, and the item may be split again.
    EXPECT_EQ(valor(S("SELECT QTD FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", id}}).asCurrency(), M("12"));
    EXPECT_EQ(celula(0, "CUSTO"), S("60,00"));
    EXPECT_TRUE(habilitado("btnFracionarItemSelecionado"));
    (void)t;
}

// One refused pack size. The name becomes the end of the test name, so it may hold just letters,
// digits and underscores, as GoogleTest requires. The typed text uses the decimal comma.
struct FatorInvalido {
    const char *nome;
    const char *digitado;
    const char *aviso;
};

// Adds a parameter to the screen fixture, so each refused value runs against its own newly
// prepared test.
class FracionamentoRecusado : public TelasXMLEntrada, public ::testing::WithParamInterface<FatorInvalido>
{
};

// Checks the refusal twice: through the screen, which warns, and through the data routine, which
// throws. After each one the quantity, cost and split flag must be as imported.
TEST_P(FracionamentoRecusado, NaTelaENaRotinaNadaMuda)
{
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS", "11222444000155");
    const int id = item(e, "E1", "CAIXA COM 6", "", "12", "60");
    abreItens(e);
    roteiro->espera(Tipo::EntradaValor, S("Digite a quantidade da Embalagem"), true, S(GetParam().digitado));
    roteiro->espera(Tipo::Aviso, S(GetParam().aviso));
    tecla(Qt::Key_F1);
    const auto intacto = [&] {
        EXPECT_EQ(valor(S("SELECT QTD FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", id}}).asCurrency(), M("12"));
        EXPECT_EQ(valor(S("SELECT CUSTO FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", id}}).asCurrency(), M("60"));
        EXPECT_FALSE(valor(S("SELECT FRACIONADO FROM XML_ENT_ITENS WHERE ID = :I"), {{"I", id}}).asBoolean());
    };
    intacto();
    EXPECT_TRUE(habilitado("btnFracionarItemSelecionado"));
    // the data routine refuses it as well, whoever calls it
    EXPECT_ANY_THROW(TProduto().FracionaItemXML(id, Currency::parse(S(GetParam().digitado))));
    intacto();
}

// The half is there because its whole part is zero: -0,5 must be refused as negative, not reported
// as zero.
INSTANTIATE_TEST_SUITE_P(Fatores, FracionamentoRecusado,
                         ::testing::Values(FatorInvalido{"Zero", "0", "A quantidade não pode ser Zero!"},
                                           FatorInvalido{"Negativo", "-6", "A quantidade não pode ser negativa!"},
                                           FatorInvalido{"MeioNegativo", "-0,5", "A quantidade não pode ser negativa!"}),
                         [](const auto &i) { return std::string(i.param.nome); });

// Follows one entry from refusal to booking. Product 10 has 5 in stock and receives 2, product 20
// has 1 and receives 6, so both end at 7. The ignored item, with a quantity of 99, must not show
// up in stock or in the audit.
TEST_F(TelasXMLEntrada, LancamentoRecusaSemVinculoCorrigeVendaPelaMargemELancaUmaVezSo)
{
    prod("10", "8", "5", "3");
    prod("20", "2", "1", "1");
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS", "11222444000155");
    const int solto = item(e, "E1", "REFRIGERANTE LATA", "", "2", "4");
    item(e, "E2", "AGUA", "20", "6", "0.8");
    item(e, "E3", "BRINDE", "IGNORADO", "99", "50");
    auto &t = abreItens(e);

    // The first item has no link, so the booking stops before it changes a product.
    roteiro->espera(Tipo::Aviso, S("Todos os produtos devem estar vinculados ou marcados como ignorados!"));
    tecla(Qt::Key_F5);
    EXPECT_TRUE(t.isVisible());
    EXPECT_TRUE(habilitado("btnAdicionarItensEstoque")) << "enabled again by the reload";
    EXPECT_TRUE(grade()->isEnabled());
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), solto) << "the item that stopped it is selected";

    // linked to a product sold for less than the item costs: the margin question
    executa(S("UPDATE XML_ENT_ITENS SET CPROD_INT = '10' WHERE ID = :I"), {{"I", solto}});
    // Written by direct SQL, so it leaves no audit row. The price of 3 is now below the item's
    // cost of 4, which raises the margin question.
    executa(S("UPDATE PRODUTOS SET VENDA = 3 WHERE CPROD = '10'"));
    // The link was changed behind the screen's back; without this reload F5 would still work with
    // the unlinked item.
    t.Consultar(0);
    roteiro->espera(Tipo::Aviso, S("O custo não pode ser maior que a venda!"));
    roteiro->espera(Tipo::Confirmacao, S("Deseja corrigir o valor da venda com um lucro de 30% sobre o custo?"), false);
    // No: told that nothing was booked, naming the product to correct
    roteiro->espera(Tipo::Aviso, S("Nada foi lançado no estoque: corrija o valor de venda do produto 10 (item "
                                   "\"REFRIGERANTE LATA\")"));
    tecla(Qt::Key_F5);
    EXPECT_TRUE(roteiro->cumprido());
    EXPECT_EQ(coluna("10", "VENDA"), M("3")) << "No changes nothing";
    EXPECT_FALSE(importado(e));
    roteiro->espera(Tipo::Aviso, S("O custo não pode ser maior que a venda!"));
    // Part of the dialog's text is enough for a match; the whole question was checked above.
    roteiro->espera(Tipo::Confirmacao, S("30% sobre o custo?"), true);
    // Answering yes corrects the product but does not book. The sale becomes 4 x 1.30 = 5.20 and
    // the cost becomes 4, while the stock waits for the next F5.
    tecla(Qt::Key_F5);
    EXPECT_EQ(coluna("10", "VENDA"), M("5.2")) << "4 + 30 %";
    EXPECT_EQ(coluna("10", "CUSTO"), M("4"));
    EXPECT_FALSE(importado(e)) << "the operator presses F5 again";
    EXPECT_TRUE(t.isVisible());

    // The price of 5.2 is now above the cost of 4, and product 20 sells at 2 against a cost of
    // 0.8, so nothing is asked and the entry is booked.
    tecla(Qt::Key_F5);
    EXPECT_TRUE(importado(e));
    EXPECT_TRUE(t.Importado());
    EXPECT_FALSE(t.isVisible()) << "the screen closes after the booking";
    EXPECT_EQ(coluna("10", "ESTOQUE"), M("7"));
    EXPECT_EQ(coluna("20", "ESTOQUE"), M("7"));
    EXPECT_EQ(coluna("20", "CUSTO"), M("0.8"));
    // The first two rows come from the price correction and the other three from the booking.
    // Product 10 has no cost row in the booking because the correction had already set its cost to
    // 4.
    EXPECT_EQ(auditoria("IMPORTACAO DE XML"),
              (QStringList{S("CUSTO: 3,0000 -> 4,0000"), S("VENDA: 3,0000 -> 5,2000"), S("ESTOQUE: 5,0000 -> 7,0000"),
                           S("ESTOQUE: 1,0000 -> 7,0000"), S("CUSTO: 1,0000 -> 0,8000")}));

    // F5 again on the closed screen does nothing; a second screen opened from a
    // stale list (another terminal) is told and books nothing
    tecla(Qt::Key_F5);
    // Opened with the flag false although the database says booked. The database must win: the
    // screen corrects its own flag, and the stock and the five audit rows stay as they are.
    auto &outra = abreItens(e, false);
    roteiro->espera(Tipo::Aviso, S("Já importado!"));
    tecla(Qt::Key_F5);
    EXPECT_TRUE(outra.Importado());
    EXPECT_EQ(coluna("10", "ESTOQUE"), M("7"));
    EXPECT_EQ(coluna("20", "ESTOQUE"), M("7"));
    EXPECT_EQ(auditoria("IMPORTACAO DE XML").size(), 5);
}

TEST_F(TelasXMLEntrada, CodigoSemProdutoNaoLancaNadaENomeiaOItem)
{
    prod("10", "8", "5", "3");
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS", "11222444000155");
    // The valid item comes first and the one with an unknown code second. If items were booked one
    // by one without a prior check or a rollback, product 10 would already have changed when the
    // fault is met.
    item(e, "E1", "REFRIGERANTE LATA", "10", "2", "4");
    const int sumiu = item(e, "E2", "SUCO DE UVA", "SUMIU", "1", "1");
    auto &t = abreItens(e);
    roteiro->espera(Tipo::Aviso, S("O item \"SUCO DE UVA\" está vinculado ao código SUMIU"));
    tecla(Qt::Key_F5);
    EXPECT_TRUE(t.isVisible());
    EXPECT_FALSE(importado(e));
    EXPECT_EQ(coluna("10", "ESTOQUE"), M("5"));
    EXPECT_EQ(coluna("10", "CUSTO"), M("3"));
    EXPECT_TRUE(auditoria("IMPORTACAO DE XML").isEmpty());
    EXPECT_EQ(t.Dados().campo(S("ID")).asInteger(), sumiu);

    // the data routine refuses it too (a product deleted after the list was read), naming the item
    TMemDataset d;
    // Calls the data routine directly, without the screen's own check. The list is read from the
    // database just as the screen would get it.
    TProduto().ListaItensXMLEntrada(d, e);
    try {
        TProduto().LancaEstoqueXML(d, e);
        // Reached just when no exception was thrown, which would mean that the entry was booked
        // with a missing product.
        ADD_FAILURE() << "booked";
    } catch (const std::exception &x) {
        EXPECT_TRUE(QString::fromUtf8(x.what()).contains(S("SUCO DE UVA"))) << x.what();
    }
    EXPECT_FALSE(importado(e));
    EXPECT_EQ(coluna("10", "ESTOQUE"), M("5"));
}

TEST_F(TelasXMLEntrada, EstornoDevolveOEstoqueEReabreAEntrada)
{
    prod("10", "8", "5", "3");
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS", "11222444000155");
    item(e, "E1", "REFRIGERANTE LATA", "10", "2", "4");
    // An ignored item, which must take no part in the booking or in the reversal.
    item(e, "E2", "BRINDE", "IGNORADO", "9", "1");
    auto &t = abreItens(e);
    tecla(Qt::Key_F5);
    ASSERT_TRUE(importado(e));
    ASSERT_EQ(coluna("10", "ESTOQUE"), M("7"));

    // The booking closed the first screen, so a new one is opened with the booked flag set, and
    // this frees the old one.
    auto &u = abreItens(e, true);
    EXPECT_TRUE(habilitado("btnEstornarEstoque"));
    tecla(Qt::Key_F5); // not offered on a booked entry
    EXPECT_EQ(coluna("10", "ESTOQUE"), M("7"));
    tecla(Qt::Key_F8);
    EXPECT_FALSE(importado(e));
    EXPECT_FALSE(u.Importado());
    EXPECT_TRUE(u.isVisible());
    // The 2 units received are taken out again: 7 - 2 = 5. The cost stays at the 4 set by the
    // booking, so a booking followed by a reversal does not bring the product back to its earlier
    // state.
    EXPECT_EQ(coluna("10", "ESTOQUE"), M("5"));
    EXPECT_EQ(coluna("10", "CUSTO"), M("4")) << "the cost is not restored";
    EXPECT_EQ(auditoria("ESTORNO DE XML"), QStringList{S("ESTOQUE: 7,0000 -> 5,0000")});
    // Reversal and booking exclude each other: the entry is pending again and may be booked once
    // more.
    EXPECT_FALSE(habilitado("btnEstornarEstoque"));
    EXPECT_TRUE(habilitado("btnAdicionarItensEstoque"));
    (void)t;
}

TEST_F(TelasXMLEntrada, AjustePorMargemVerificaTodosOsItensAntesEReprecificaTudoOuNada)
{
    prod("10", "8", "5", "3");
    prod("20", "2", "1", "1");
    const int e = entrada(QDate(2026, 1, 5), "BEBIDAS", "11222444000155");
    item(e, "E1", "REFRIGERANTE LATA", "10", "2", "4");
    // The unlinked item stands between two linked ones, so a repricing that went item by item
    // would have changed product 10 before stopping.
    const int solto = item(e, "E2", "SUCO", "", "1", "1");
    item(e, "E3", "AGUA", "20", "6", "0.8");
    auto &t = abreItens(e);

    // The margin typed here, 50, is used in place of the 30 set in SetUp. The question and the
    // confirmation come before the check of the links.
    roteiro->espera(Tipo::EntradaValor, S("Digite a Margem de Lucro!"), true, S("50"));
    roteiro->espera(Tipo::Confirmacao,
                    S("Deseja corrigir o valor de venda de todos os items listados com um lucro de 50% sobre o custo?"));
    roteiro->espera(Tipo::Aviso, S("Todos os produtos devem estar vinculados ou marcados como ignorados!"));
    tecla(Qt::Key_F9);
    EXPECT_EQ(coluna("10", "VENDA"), M("8")) << "the first item is not repriced alone";
    EXPECT_EQ(coluna("20", "VENDA"), M("2"));
    EXPECT_TRUE(auditoria("IMPORTACAO DE XML").isEmpty());
    EXPECT_TRUE(habilitado("btnAjustarPrecoVendaAutomatico"));

    // "No" ends it
    roteiro->espera(Tipo::EntradaValor, S("Margem"), true, S("50"));
    // Nothing is scripted after the refusal, and the list of audit rows at the end shows that this
    // attempt changed no price.
    roteiro->espera(Tipo::Confirmacao, S("50% sobre o custo?"), false);
    tecla(Qt::Key_F9);

    seleciona(t.Dados(), "ID", Valor(solto));
    // Ignoring the loose item is enough to satisfy the check; it needs no product.
    tecla(Qt::Key_F6);
    roteiro->espera(Tipo::EntradaValor, S("Margem"), true, S("50"));
    roteiro->espera(Tipo::Confirmacao, S("50% sobre o custo?"));
    tecla(Qt::Key_F9);
    // The new prices are 4 x 1.5 = 6 and 0.8 x 1.5 = 1.2. Both are below the old 8 and 2: the
    // adjustment sets the margin exactly and may lower a price, unlike the correction during
    // booking, which is offered when the cost is above the sale.
    EXPECT_EQ(coluna("10", "VENDA"), M("6"));
    EXPECT_EQ(coluna("10", "CUSTO"), M("4"));
    EXPECT_EQ(coluna("20", "VENDA"), M("1.2"));
    EXPECT_EQ(coluna("20", "CUSTO"), M("0.8"));
    // Each product gets its cost first and then its sale price. There is no stock row, because
    // repricing books nothing.
    EXPECT_EQ(auditoria("IMPORTACAO DE XML"),
              (QStringList{S("CUSTO: 3,0000 -> 4,0000"), S("VENDA: 8,0000 -> 6,0000"), S("CUSTO: 1,0000 -> 0,8000"),
                           S("VENDA: 2,0000 -> 1,2000")}));
    EXPECT_EQ(celula(0, "VENDA"), S("6,00")) << "the list is reloaded";
}

} // namespace
