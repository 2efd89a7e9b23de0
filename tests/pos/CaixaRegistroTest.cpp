// Ringing up at the register as the cashier does it: each Enter puts the line on
// top, selected, reaches the grid as one row inserted, and is in the sale file
// before the screen is painted (appended, not the whole file written again); a
// write that fails keeps the file as it was and the next Enter makes it whole.
// The rights that enable F1, F2 and U are read in one statement.
#include "ArquivoItensTeste.h"
#include "BasePDVTeste.h"
#include "Telas.h"
#include "app/libUsuarios.h"
#include "pos/ItensCaixa.h"
#include "pos/UnitCaixa.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTableView>

#include <csignal>
#include <sys/resource.h>

namespace {

class CaixaRegistroTest : public CaixaAbertoTeste
{
protected:
    void abre() { abreCaixa(); }
    // The scanner's digits and Enter; the key events are handled before this
    // returns, and nothing is painted in between.
    void registra(const char *codigo)
    {
        QTest::keyClicks(tela->focusWidget(), S(codigo));
        QTest::keyClick(tela->focusWidget(), Qt::Key_Return);
    }
    // What the file holds equals the buffer, line for line.
    void arquivoIgualAoBuffer(const char *quando)
    {
        SCOPED_TRACE(quando);
        TMemDataset lido;
        QString erro;
        ASSERT_TRUE(ItensCaixa::Le(lido, tela->ArquivoItens(), &erro)) << erro.toStdString();
        EXPECT_EQ(linhas(lido), linhas(tela->BufCaixa()));
    }
    int selecionada() const
    {
        const auto sel = grade->selectionModel()->selectedRows();
        return sel.size() == 1 ? sel.first().row() : -1;
    }
};

TEST_F(CaixaRegistroTest, CadaEnterPoeALinhaNoTopoSelecionadaENoArquivoAntesDaPintura)
{
    abre();
    registra("10");
    arquivoIgualAoBuffer("primeira linha");
    const int copias = tela->CopiasInteirasDoArquivo();

    int inseridas = 0, reinicios = 0, primeira = -1;
    QObject::connect(grade->model(), &QAbstractItemModel::rowsInserted, grade,
                     [&](const QModelIndex &, int a, int) { ++inseridas, primeira = a; });
    QObject::connect(grade->model(), &QAbstractItemModel::modelReset, grade, [&] { ++reinicios; });
    const char *codigos[] = {"11", "12", "10", "11"};
    for (const char *c : codigos) {
        SCOPED_TRACE(c);
        // the cashier had moved the selection down
        QTest::keyClick(w<QLineEdit>(*tela, "EditCBarras"), Qt::Key_Down);
        inseridas = 0, primeira = -1;
        registra(c);
        EXPECT_EQ(inseridas, 1);
        EXPECT_EQ(primeira, 0);
        EXPECT_EQ(reinicios, 0);
        EXPECT_EQ(grade->model()->index(0, 2).data().toString(), S(c));
        EXPECT_EQ(selecionada(), 0);
        arquivoIgualAoBuffer(c);
    }
    EXPECT_EQ(tela->BufCaixa().quantidade(), 5);
    // the lines rung were appended: no whole copy of the file was written for them
    EXPECT_EQ(tela->CopiasInteirasDoArquivo(), copias);

    // the program dies here (no close, no save at close): the next start has every line
    const auto antes = linhas(tela->BufCaixa());
    tela.reset();
    abre();
    EXPECT_EQ(linhas(tela->BufCaixa()), antes);
}

// A removal and an edit rewrite the file; the lines rung after them are appended
// to that copy. After every step the file holds the sale as the screen has it.
TEST_F(CaixaRegistroTest, ArquivoAcompanhaExclusaoEdicaoERegistro)
{
    abre();
    for (const char *c : {"10", "11", "12"})
        registra(c);
    QTest::keyClick(w<QLineEdit>(*tela, "EditCBarras"), Qt::Key_Down);
    roteiro.espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), true);
    Telas::ativa(tela.get());
    QTest::keyClick(tela.get(), Qt::Key_F3);
    arquivoIgualAoBuffer("exclusão");
    registra("10"); // its number repeats one still in the sale
    arquivoIgualAoBuffer("número repetido");
    roteiro.espera(Dialogos::Tipo::EntradaValor, S("Digite a quantidade do item!"), true, S("2"));
    Telas::ativa(tela.get());
    QTest::keyClick(tela.get(), Qt::Key_Q);
    arquivoIgualAoBuffer("quantidade");
    registra("12");
    arquivoIgualAoBuffer("depois da quantidade");
    const auto antes = linhas(tela->BufCaixa());
    tela->close();
    tela.reset();
    abre();
    EXPECT_EQ(linhas(tela->BufCaixa()), antes);
}

// The file size limit stops the append half-way: the cashier is told, the file
// is what it was, the line stays on the screen, and the next Enter, with room
// again, leaves every line in the file.
TEST_F(CaixaRegistroTest, EnterQueNaoGravaMantemOArquivoEOProximoCompleta)
{
    abre();
    registra("10");
    const QByteArray antes = conteudo(tela->ArquivoItens());
    ASSERT_FALSE(antes.isEmpty());

    rlimit antigo{};
    getrlimit(RLIMIT_FSIZE, &antigo);
    auto *sinal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit pequeno = antigo;
    pequeno.rlim_cur = rlim_t(antes.size() + 8);
    roteiro.espera(Dialogos::Tipo::Aviso, S("O arquivo anterior foi mantido"));
    // (the limit would stop the database's writes too; ringing up only reads)
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &pequeno), 0);
    registra("11");
    setrlimit(RLIMIT_FSIZE, &antigo);
    std::signal(SIGXFSZ, sinal);

    EXPECT_TRUE(roteiro.cumprido());
    EXPECT_EQ(conteudo(tela->ArquivoItens()), antes);
    EXPECT_EQ(tela->BufCaixa().quantidade(), 2);
    registra("12");
    arquivoIgualAoBuffer("depois da falha");
    EXPECT_EQ(tela->BufCaixa().quantidade(), 3);
}

// The grid's cells are drawn with their texts: descriptions from the cell's
// left, money against its right edge, a text too long for its cell cut inside
// it; the selected line on the highlight.
TEST_F(CaixaRegistroTest, CelulasMostramOTextoNoLadoCerto)
{
    produto("13", "BISCOITO RECHEADO DE CHOCOLATE COM MORANGO E BAUNILHA PACOTE FAMILIA 500G SABOR", "3.2");
    abre();
    registra("13");
    registra("10"); // on top, selected; the long one below it
    QApplication::processEvents();
    const QImage img = grade->viewport()->grab().toImage();
    const QColor fundo = grade->palette().color(QPalette::Active, QPalette::Base);
    // the horizontal span of what was drawn in a cell, apart from its background
    // and its grid lines
    const auto tinta = [&](int linha, int coluna, const QColor &base) {
        const QRect r = grade->visualRect(grade->model()->index(linha, coluna)).adjusted(1, 1, -2, -2);
        int esq = r.right() + 1, dir = r.left() - 1;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qAbs(img.pixelColor(x, y).lightness() - base.lightness()) > 60)
                    esq = std::min(esq, x), dir = std::max(dir, x);
        return std::make_tuple(r, esq, dir);
    };
    {
        const auto [r, esq, dir] = tinta(1, 3, fundo); // the description
        ASSERT_LE(esq, dir) << "nada desenhado";
        EXPECT_LT(esq - r.left(), 10);
        EXPECT_LE(dir, r.right()); // cut inside the cell
        EXPECT_GT(dir - r.left(), r.width() / 2); // the cell is full: the text was too long for it
    }
    {
        const auto [r, esq, dir] = tinta(1, 7, fundo); // its total, 3,20
        ASSERT_LE(esq, dir) << "nada desenhado";
        EXPECT_LT(r.right() - dir, 10);
        EXPECT_GT(esq - r.left(), r.width() / 2);
    }
    {
        // the selected line: its cells on the highlight, with the text in the highlight's text colour
        const QColor destaque = grade->palette().color(QPalette::Active, QPalette::Highlight);
        const QRect r = grade->visualRect(grade->model()->index(0, 3));
        const QColor canto = img.pixelColor(r.left() + 2, r.bottom() - 1);
        EXPECT_LT(qAbs(canto.lightness() - destaque.lightness()), 30);
        const auto [r2, esq, dir] = tinta(0, 3, destaque);
        EXPECT_LE(esq, dir) << "nada desenhado na linha selecionada";
    }
}

// The one-statement read answers as the place-by-place one, for the logged user
// and for another, whatever rows the user has (none, active or not).
TEST_F(CaixaRegistroTest, PermissoesNumaLeituraSoDizemOMesmoQueTemPermissao)
{
    const int outro = BancoTeste::valor(*dm, S("INSERT INTO USUARIOS (NOME, SENHA, ATIVO) VALUES ('CAIXA 2', 'x', TRUE) "
                                               "RETURNING ID"))
                          .asInteger();
    BancoTeste::executa(*dm, S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (:U, :L, TRUE) "
                               "MATCHING (ID_USUARIO, ID_LOCAL)"),
                        {{S("U"), outro}, {S("L"), TUsuarios::IDDoLocal(TUsuarios::DESCONTO_CAIXA)}});
    BancoTeste::executa(*dm, S("UPDATE OR INSERT INTO PERMISSOES (ID_USUARIO, ID_LOCAL, ATIVO) VALUES (:U, :L, FALSE) "
                               "MATCHING (ID_USUARIO, ID_LOCAL)"),
                        {{S("U"), outro}, {S("L"), TUsuarios::IDDoLocal(TUsuarios::ACRESCIMO_CAIXA)}});
    BancoTeste::executa(*dm, S("UPDATE PERMISSOES SET ATIVO = FALSE WHERE ID_USUARIO = 1 AND ID_LOCAL = :L"),
                        {{S("L"), TUsuarios::IDDoLocal(TUsuarios::ALTERA_VALOR_UNITARIO_CAIXA)}});
    for (int usuario : {0, 1, outro, 999}) {
        SCOPED_TRACE(usuario);
        const QSet<int> todas = TUsuarios().Permissoes(usuario);
        int tem = 0;
        for (int local = TUsuarios::CADASTRO_USUARIOS; local <= TUsuarios::VER_DESPESAS; ++local) {
            const bool uma = TUsuarios().TemPermissao(local, usuario);
            EXPECT_EQ(todas.contains(local), uma) << local;
            tem += uma;
        }
        EXPECT_EQ(todas.size(), tem);
    }
    EXPECT_EQ(TUsuarios().Permissoes(outro), QSet<int>{TUsuarios::DESCONTO_CAIXA});
}

} // namespace
