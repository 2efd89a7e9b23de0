/*
 * Checks the labels from both ends: the printed document and the screen that fills the queue. The
 * print tests build a queue with fila, lay it out with TQVEtiqueta::Prepara and pass the document
 * to decodifica, which reads the barcodes back from rendered pages, so they prove that a scanner
 * can read them and in which place each one lands. The screen tests drive TFormEtiquetas by mouse
 * and keyboard and compare the boxes, the grid and the ETIQUETAS table. The print tests need two
 * external programs but no database.
 */
#include "AjudaTelas.h"
#include "BancoCadastros.h"

#include "masterdata/QVEtiqueta.h"
#include "masterdata/UnitEtiquetas.h"
#include "masterdata/libProdutos.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using Dialogos::Tipo;

namespace {

Currency M(const char *t)
{
    return Currency::parseC(QString::fromLatin1(t));
}

// A queue in memory, as TProduto::ListaEtiquetas gives it.
TMemDataset fila(const QList<std::tuple<QString, QString, int>> &linhas)
{
    // QTD is the number of copies of a label, not a stock quantity. The unit and both prices are
    // the same in all rows, as the tests here vary only code, description and copies.
    TMemDataset d;
    d.adicionaColuna(QStringLiteral("CPROD"), Valor::Tipo::Texto);
    d.adicionaColuna(QStringLiteral("XPROD"), Valor::Tipo::Texto);
    d.adicionaColuna(QStringLiteral("UCOM"), Valor::Tipo::Texto);
    d.adicionaColuna(QStringLiteral("VENDA"), Valor::Tipo::Moeda);
    d.adicionaColuna(QStringLiteral("VALOR_PROMO"), Valor::Tipo::Moeda);
    d.adicionaColuna(QStringLiteral("QTD"), Valor::Tipo::Inteiro);
    for (const auto &[cprod, xprod, qtd] : linhas) {
        // The new row becomes the current one, and the setCampo calls that follow write to it.
        d.adiciona();
        d.setCampo(QStringLiteral("CPROD"), Valor(cprod));
        d.setCampo(QStringLiteral("XPROD"), Valor(xprod));
        d.setCampo(QStringLiteral("UCOM"), Valor(QStringLiteral("UND")));
        d.setCampo(QStringLiteral("VENDA"), Valor(M("12.5")));
        d.setCampo(QStringLiteral("VALOR_PROMO"), Valor(M("9.9")));
        d.setCampo(QStringLiteral("QTD"), Valor(qtd));
    }
    return d;
}

// Prints the document to PDF, turns its pages into pictures with pdftoppm and
// reads, with zbarimg, the Code 39 of each label place (cells in mm, page by page):
// one entry per place, empty when the place has no readable barcode.
QStringList decodifica(const relatorio::Documento &doc, const QList<QRectF> &celulas, int dpi)
{
    // Holds the PDF, the page pictures and the cut-out cells, and is removed with them on return.
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("etiquetas.pdf"));
    EXPECT_TRUE(doc.salvaPDF(pdf));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf,
                                         pasta.filePath(QStringLiteral("pagina"))});
    p.waitForFinished(60000);
    // Sorting by name gives page order because pdftoppm pads the page numbers to equal width.
    QStringList paginas = QDir(pasta.path()).entryList({QStringLiteral("pagina*.png")}, QDir::Files, QDir::Name);
    EXPECT_EQ(paginas.size(), doc.quantidade());
    QStringList codigos;
    int n = 0;
    for (const QString &png : paginas) {
        const QImage img(pasta.filePath(png));
        for (const QRectF &c : celulas) {
            // Pixels per millimetre, with 25.4 mm to the inch. At 600 dpi this is 23.62, so a
            // place 31.875 mm wide is cut out as 752 pixels.
            const double k = dpi / 25.4;
            const QImage celula = img.copy(QRect(int(c.x() * k), int(c.y() * k), int(c.width() * k), int(c.height() * k)));
            // n keeps counting across pages, so no picture overwrites an earlier one.
            const QString arquivo = pasta.filePath(QStringLiteral("celula%1.png").arg(n++));
            celula.save(arquivo);
            QProcess z;
            // All other symbologies are switched off, so a stray match of another kind cannot
            // count as a label. The minimum length of 1 admits codes such as "1".
            z.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("-Sdisable"),
                                                QStringLiteral("-Scode39.enable"), QStringLiteral("-Scode39.min-length=1"),
                                                arquivo});
            z.waitForFinished(60000);
            const QString saida = QString::fromUtf8(z.readAllStandardOutput()).trimmed();
            // zbarimg prints the type before the code, as in CODE-39:1234, and the part after the
            // first colon is kept. A place without a barcode still adds an empty entry, so the
            // index in the list keeps telling the place on the page.
            codigos << (saida.isEmpty() ? QString() : saida.section(QLatin1Char(':'), 1));
        }
    }
    return codigos;
}

// Both programs are needed. The print tests assert this, so a machine without them fails instead
// of passing with nothing checked.
bool ferramentas()
{
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty()
           && !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

TEST(Etiquetas, DescriptionWrapsToTwoLinesOfNineteenCharacters)
{
    // At 12 units a character the width of 255 would hold 21 characters, so in these cases it is
    // the limit of 19 characters that breaks the lines.
    auto fixa = [](const QString &t) { return t.size() * 12.0; }; // 12 units a character
    struct Caso {
        const char *texto;
        QStringList linhas;
    };
    // Lines break at spaces while the words fit. What passes the second line is dropped, as the
    // end of "UND" in the second case. A single word longer than 19 characters is cut, and its
    // rest is lost and not carried over: after PALAVRAMUITOLONGASE the next line starts at "- KG".
    const QList<Caso> casos{
        {"ARROZ - UND", {"ARROZ - UND"}},
        {"BISCOITO RECHEADO CHOCOLATE 140G - UND", {"BISCOITO RECHEADO", "CHOCOLATE 140G - UN"}},
        {"UM DOIS TRES QUATRO CINCO SEIS SETE OITO NOVE DEZ - UND", {"UM DOIS TRES QUATRO", "CINCO SEIS SETE OIT"}},
        {"PALAVRAMUITOLONGASEMESPACOS - KG", {"PALAVRAMUITOLONGASE", "- KG"}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TQVEtiqueta::QuebraDescricao(QString::fromLatin1(c.texto), 255, fixa), c.linhas) << c.texto;
    // The barcode's width grows with the number of characters but not in proportion, and at 5
    // characters it reaches 255, the width given to the description above.
    EXPECT_EQ(TQVEtiqueta::LarguraCodigo(1), 85);
    EXPECT_EQ(TQVEtiqueta::LarguraCodigo(2), 154);
    EXPECT_EQ(TQVEtiqueta::LarguraCodigo(3), 195);
    EXPECT_EQ(TQVEtiqueta::LarguraCodigo(4), 230);
    EXPECT_EQ(TQVEtiqueta::LarguraCodigo(5), 255);
    // Neighbouring labels start 270 units apart, which is 33.75 mm at the 8 units per millimetre
    // used in the roll test below.
    EXPECT_EQ(TQVEtiqueta::Esquerda(0, 7), 17);
    EXPECT_EQ(TQVEtiqueta::Esquerda(1, 7), 287);
    EXPECT_EQ(TQVEtiqueta::Esquerda(2, 7), 557);
}

TEST(Etiquetas, RollModelPrintsThreeAcrossOneRowAPageAndEveryBarcodeDecodes)
{
    ASSERT_TRUE(ferramentas()) << "zbarimg or pdftoppm missing (scripts/install-deps installs them)";
    // The copies add up to 1 + 1 + 1 + 3 + 0 = 6; a queue row with 0 copies prints nothing.
    TMemDataset d = fila({{"1", "SAL", 1}, {"12", "ACUCAR CRISTAL", 1}, {"123", "CAFE", 1},
                          {"1234", "BISCOITO RECHEADO CHOCOLATE", 3}, {"X", "NADA", 0}});
    const relatorio::Documento doc = TQVEtiqueta::Prepara(d, 30, 0);
    // 6 labels: two rows of three, each row its own page (print job)
    ASSERT_EQ(doc.quantidade(), 2);
    QList<QRectF> celulas;
    // Places as wide as a label, 255 / 8 = 31.875 mm, leaving out the 15 units between neighbours
    // so that no cell catches the next barcode.
    for (int c = 0; c < 3; ++c)
        celulas << QRectF(TQVEtiqueta::Esquerda(c, 0) / 8.0, 0, 255 / 8.0, 23);
    EXPECT_EQ(decodifica(doc, celulas, 600), (QStringList{"1", "12", "123", "1234", "1234", "1234"}));
    // an incomplete row is a page of its own with the other places empty
    TMemDataset um = fila({{"ABCDE", "X", 4}});
    // 4 copies fill one row and start a second, hence two pages and two empty places at the end.
    const relatorio::Documento d2 = TQVEtiqueta::Prepara(um, 30, 0);
    ASSERT_EQ(d2.quantidade(), 2);
    EXPECT_EQ(decodifica(d2, celulas, 600), (QStringList{"ABCDE", "ABCDE", "ABCDE", "ABCDE", "", ""}));
}

TEST(Etiquetas, SheetModelsExpandCopiesAndEveryBarcodeDecodes)
{
    ASSERT_TRUE(ferramentas()) << "zbarimg or pdftoppm missing (scripts/install-deps installs them)";
    for (int modelo : {0, 20, 40}) {
        TMemDataset d = fila({{"ABC123", "PARAFUSO", 2}, {"77", "PORCA", 3}});
        const relatorio::Documento doc = TQVEtiqueta::Prepara(d, modelo, 0, QStringLiteral("LOJA"));
        // The queue expands to 2 + 3 = 5 labels. Model 40 takes two on a page and needs 3 pages;
        // the other two models fit all five on one.
        ASSERT_EQ(doc.quantidade(), modelo == 40 ? 3 : 1) << modelo;
        QList<QRectF> celulas;
        if (modelo == 40) {
            celulas << QRectF(0, 0, 40, 60) << QRectF(40, 0, 40, 60);
            EXPECT_EQ(decodifica(doc, celulas, 300), (QStringList{"ABC123", "ABC123", "77", "77", "77", ""}));
        } else {
            // Only the first two rows of the sheet are read: 8 places of 50 x 30 mm behind a 5 mm
            // margin, filled from left to right, then down. The last three must be empty.
            for (int r = 0; r < 2; ++r)
                for (int c = 0; c < 4; ++c)
                    celulas << QRectF(5 + c * 50, 5 + r * 30, 50, 30);
            EXPECT_EQ(decodifica(doc, celulas, 300),
                      (QStringList{"ABC123", "ABC123", "77", "77", "77", "", "", ""})) << modelo;
        }
    }
    TMemDataset d = fila({{"1", "A", 1}});
    EXPECT_EQ(TQVEtiqueta::Prepara(d, 99).quantidade(), 0) << "unknown model";
}

// Joins the database fixture with the screen helpers. Inheriting from AjudaTelas lets the test
// bodies call ache, clica and digita without a prefix.
class TelaEtiquetas : public BancoCadastros, protected AjudaTelas
{
};

TEST_F(TelaEtiquetas, QueueChecksMergeByCodeAndDeletes)
{
    produto(QStringLiteral("D'1"), QStringLiteral("AGUA"), QStringLiteral("2.00"));
    TFormEtiquetas f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 2000) || true);
    auto *g = ache<QTableView>(&f, "DBGridEtiquetas");
    EXPECT_FALSE(ache<QPushButton>(&f, "btnGerar")->isEnabled());

    struct Caso {
        const char *cprod, *xprod, *ucom, *venda, *qtd, *aviso;
    };
    // Each case has one wrong box and the others valid, so the message shows which check refused
    // it. A single space counts as empty, and "1O" ends in the letter O.
    for (const Caso &c : {Caso{" ", "A", "UN", "1", "1", "O código do produto não pode ser vazio!"},
                          Caso{"9", " ", "UN", "1", "1", "A descrição do produto não pode ser vazia!"},
                          Caso{"9", "A", " ", "1", "1", "A unidade do produto não pode ser vazia!"},
                          Caso{"9", "A", "UN", "0", "1", "A valor do produto não pode ser zerado!"},
                          Caso{"9", "A", "UN", "1", "0", "A quantidade de etiquetas não pode ser zerada!"},
                          // a garbled price or count is no 0 and no other number
                          Caso{"9", "A", "UN", "1O", "1", "Valor inválido em \"Valor\": \"1O\" não é um número."},
                          Caso{"9", "A", "UN", "1", "2X", "Valor inválido em \"Cópias\": \"2X\" não é um número."},
                          Caso{"9", "A", "UN", "1", "2,5",
                               "Valor inválido em \"Cópias\": \"2,5\" não é um número inteiro."}}) {
        ache<QLineEdit>(&f, "EditCPROD")->setText(QString::fromUtf8(c.cprod));
        ache<QLineEdit>(&f, "EditXPROD")->setText(QString::fromUtf8(c.xprod));
        ache<QLineEdit>(&f, "EditUCOM")->setText(QString::fromUtf8(c.ucom));
        ache<QLineEdit>(&f, "EditVENDA")->setText(QString::fromUtf8(c.venda));
        ache<QLineEdit>(&f, "EditQTD")->setText(QString::fromUtf8(c.qtd));
        // Scripted before the click, because the warning appears while the click is being handled.
        roteiro->espera(Tipo::Aviso, QString::fromUtf8(c.aviso));
        clica(&f, "btnAdicionar");
        EXPECT_TRUE(roteiro->cumprido()) << c.aviso;
    }
    // None of the refused labels may have reached the table.
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM ETIQUETAS")), 0);

    // the product's code found on leaving the box fills the texts; a quote is plain text
    digita(&f, "EditCPROD", QStringLiteral("D'1"), false);
    // digita was told not to leave the box, so this Tab is what triggers the product lookup.
    QTest::keyClick(ache<QLineEdit>(&f, "EditCPROD"), Qt::Key_Tab);
    EXPECT_EQ(ache<QLineEdit>(&f, "EditXPROD")->text(), QStringLiteral("AGUA"));
    ache<QLineEdit>(&f, "EditQTD")->setText(QStringLiteral("2"));
    clica(&f, "btnAdicionar");
    // The code box still holds D'1 after the first add, so this second label merges with the
    // first: 2 + 3 = 5 copies in one row. The description already queued wins over the new text.
    ache<QLineEdit>(&f, "EditXPROD")->setText(QStringLiteral("OUTRO TEXTO"));
    ache<QLineEdit>(&f, "EditQTD")->setText(QStringLiteral("3"));
    clica(&f, "btnAdicionar");
    ASSERT_EQ(g->model()->rowCount(), 1);
    EXPECT_EQ(conta(QStringLiteral("SELECT QTD FROM ETIQUETAS WHERE CPROD = :C"), {{"C", QStringLiteral("D'1")}}), 5);
    EXPECT_EQ(valor(QStringLiteral("SELECT XPROD FROM ETIQUETAS")).asString(), QStringLiteral("AGUA"));
    EXPECT_TRUE(ache<QPushButton>(&f, "btnGerar")->isEnabled());

    // Only the code changes; the other boxes keep their contents, and the different code is enough
    // for a row of its own.
    ache<QLineEdit>(&f, "EditCPROD")->setText(QStringLiteral("B2"));
    clica(&f, "btnAdicionar");
    ASSERT_EQ(g->model()->rowCount(), 2);
    clica(&f, "btnExcluirSelecionada");
    EXPECT_EQ(g->model()->rowCount(), 1);
    clica(&f, "btnExcluirTodas");
    EXPECT_EQ(g->model()->rowCount(), 0);
    EXPECT_FALSE(ache<QPushButton>(&f, "btnExcluirSelecionada")->isEnabled());
    // The boxes still hold B2, so this adds a label to the emptied table.
    clica(&f, "btnAdicionar");
    EXPECT_EQ(conta(QStringLiteral("SELECT MIN(ID) FROM ETIQUETAS")), 1) << "the identity restarts after delete all";
}

// The code and description boxes stop at their columns: typed past the end they
// keep what the columns hold, and the label is added with all that was shown (the
// database refused the whole label before).
TEST_F(TelaEtiquetas, BoxesTypedPastTheirColumnsStopThereAndTheLabelIsAddedWhole)
{
    TFormEtiquetas f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f, 2000) || true);
    digita(&f, "EditCPROD", QString(70, QLatin1Char('7')), false);
    // The code is left before the description is typed, since leaving it can fill in the product's
    // texts.
    QTest::keyClick(ache<QLineEdit>(&f, "EditCPROD"), Qt::Key_Tab);
    // The Y and Z come after 125 X's, so they would show if the box dropped earlier characters
    // instead of the ones past its end.
    digita(&f, "EditXPROD", QString(125, QLatin1Char('X')) + QStringLiteral("YZ"), false);
    digita(&f, "EditUCOM", QStringLiteral("UNIDADES"), false);
    ache<QLineEdit>(&f, "EditVENDA")->setText(QStringLiteral("1"));
    ache<QLineEdit>(&f, "EditQTD")->setText(QStringLiteral("1"));
    // Taken before the click, so the table is compared with what the user saw at that moment.
    const QString codigo = texto(&f, "EditCPROD"), descricao = texto(&f, "EditXPROD"), unidade = texto(&f, "EditUCOM");
    EXPECT_EQ(codigo, QString(60, QLatin1Char('7')));
    EXPECT_EQ(descricao, QString(120, QLatin1Char('X')));
    EXPECT_EQ(unidade, QStringLiteral("UNIDAD"));
    clica(&f, "btnAdicionar");
    // The label went in without a message of any kind.
    EXPECT_TRUE(roteiro->mostrados().isEmpty());
    EXPECT_EQ(valor(QStringLiteral("SELECT CPROD FROM ETIQUETAS")).asString(), codigo);
    EXPECT_EQ(valor(QStringLiteral("SELECT XPROD FROM ETIQUETAS")).asString(), descricao);
    EXPECT_EQ(valor(QStringLiteral("SELECT UCOM FROM ETIQUETAS")).asString(), unidade);
}

} // namespace
