// The register's grid follows its buffer line by line: a line rung, removed or
// changed reaches the view as that row inserted, removed or changed, and the grid
// shows exactly the buffer's lines (newest first) with the right line selected.
#include "BasePDVTeste.h"
#include "Telas.h"
#include "pos/UnitCaixa.h"
#include "platform/core/Literais.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>

#include <algorithm>
#include <functional>

namespace {

using ::Literais::S;

// What the views were told by one atualiza().
struct Avisos {
    int inseridas = 0, removidas = 0, reinicios = 0, mudancas = 0;
    int primeira = -1; // first row inserted or removed
};

class Espiao
{
public:
    explicit Espiao(QAbstractItemModel *m)
    {
        QObject::connect(m, &QAbstractItemModel::rowsInserted, &ctx, [this](const QModelIndex &, int a, int) {
            ++av.inseridas;
            av.primeira = a;
        });
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, &ctx, [this](const QModelIndex &, int a, int) {
            ++av.removidas;
            av.primeira = a;
        });
        QObject::connect(m, &QAbstractItemModel::modelReset, &ctx, [this] { ++av.reinicios; });
        QObject::connect(m, &QAbstractItemModel::dataChanged, &ctx, [this] { ++av.mudancas; });
    }
    Avisos toma()
    {
        const Avisos a = av;
        av = Avisos();
        return a;
    }

private:
    QObject ctx;
    Avisos av;
};

// Every cell of the model equals the dataset's value.
void confere(const TMemDatasetModelo &m, const TMemDataset &d)
{
    ASSERT_EQ(m.rowCount(), d.quantidade());
    ASSERT_EQ(m.columnCount(), d.definicao().size());
    for (int r = 0; r < d.quantidade(); ++r)
        for (int c = 0; c < int(d.definicao().size()); ++c)
            EXPECT_EQ(m.index(r, c).data(TMemDatasetModelo::ValorRole), d.valor(r, c).toVariant()) << r << "," << c;
}

class ModeloComChave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        d.adicionaColuna(S("ID"), Valor::Tipo::Inteiro);
        d.adicionaColuna(S("NOME"), Valor::Tipo::Texto);
        for (int i = 1; i <= 4; ++i)
            linha(i, QStringLiteral("L%1").arg(i));
        modelo.setChave(S("ID"));
        grade.setModel(&modelo);
    }
    void linha(int id, const QString &nome)
    {
        d.adiciona();
        d.setCampo(S("ID"), id);
        d.setCampo(S("NOME"), nome);
    }

    TMemDataset d;
    TMemDatasetModelo modelo{&d};
    // checks, on every signal, that what the model says agrees with its counts
    QAbstractItemModelTester tester{&modelo, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QTableView grade;
};

struct Caso {
    const char *nome;
    std::function<void(TMemDataset &)> muda;
    int inseridas, removidas, reinicios;
    int primeira;
};

TEST_F(ModeloComChave, CadaMudancaChegaAVisaoComoALinhaQueMudou)
{
    const auto porId = [](TMemDataset &x, int id) { ASSERT_TRUE(x.localiza(S("ID"), id)); };
    const QList<Caso> casos = {
        {"linha no fim", [](TMemDataset &x) { x.adiciona(), x.setCampo(S("ID"), 9), x.setCampo(S("NOME"), S("N")); }, 1, 0, 0, 4},
        {"linha no topo",
         [](TMemDataset &x) {
             x.adiciona(), x.setCampo(S("ID"), 0), x.setCampo(S("NOME"), S("N"));
             x.ordena(S("ID"));
         },
         1, 0, 0, 0},
        {"exclui do meio", [&](TMemDataset &x) { porId(x, 2), x.exclui(); }, 0, 1, 0, 1},
        {"exclui a última", [&](TMemDataset &x) { porId(x, 4), x.exclui(); }, 0, 1, 0, 3},
        {"exclui a primeira", [&](TMemDataset &x) { porId(x, 1), x.exclui(); }, 0, 1, 0, 0},
        {"muda um valor", [&](TMemDataset &x) { porId(x, 3), x.setCampo(S("NOME"), S("TROCADO")); }, 0, 0, 0, -1},
        {"nada muda", [](TMemDataset &) {}, 0, 0, 0, -1},
        {"nova ordem", [](TMemDataset &x) { x.ordena(S("ID"), false); }, 0, 0, 1, -1},
        {"duas linhas a mais",
         [](TMemDataset &x) {
             for (int id : {7, 8})
                 x.adiciona(), x.setCampo(S("ID"), id);
         },
         0, 0, 1, -1},
        {"chave repetida", [](TMemDataset &x) { x.adiciona(), x.setCampo(S("ID"), 2); }, 0, 0, 1, -1},
        {"chave nula", [](TMemDataset &x) { x.adiciona(); }, 0, 0, 1, -1},
        {"uma sai e outra entra", [&](TMemDataset &x) { porId(x, 2), x.setCampo(S("ID"), 6); }, 0, 0, 1, -1},
        {"coluna nova", [](TMemDataset &x) { x.adicionaColuna(S("EXTRA"), Valor::Tipo::Texto); }, 0, 0, 1, -1},
        {"tudo limpo", [](TMemDataset &x) { x.limpaLinhas(); }, 0, 0, 1, -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // back to rows 1..4 in a fresh reset
        d.limpa();
        d.adicionaColuna(S("ID"), Valor::Tipo::Inteiro);
        d.adicionaColuna(S("NOME"), Valor::Tipo::Texto);
        for (int i = 1; i <= 4; ++i)
            linha(i, QStringLiteral("L%1").arg(i));
        modelo.atualiza();
        confere(modelo, d);
        Espiao espiao(&modelo);
        c.muda(d);
        modelo.atualiza();
        const Avisos a = espiao.toma();
        EXPECT_EQ(a.inseridas, c.inseridas);
        EXPECT_EQ(a.removidas, c.removidas);
        EXPECT_EQ(a.reinicios, c.reinicios);
        if (c.primeira >= 0) {
            EXPECT_EQ(a.primeira, c.primeira);
        }
        if (a.reinicios == 0 && d.quantidade() > 0) {
            EXPECT_GE(a.mudancas, 1); // the values are drawn again
        }
        confere(modelo, d);
        EXPECT_EQ(grade.verticalHeader()->count(), d.quantidade());
        EXPECT_EQ(grade.horizontalHeader()->count(), d.definicao().size());
    }
}

// A selected row follows its line when another is inserted above it or removed.
TEST_F(ModeloComChave, ASelecaoAcompanhaALinha)
{
    grade.selectRow(2); // ID 3
    d.adiciona(), d.setCampo(S("ID"), 0);
    d.ordena(S("ID")); // 0 1 2 3 4
    modelo.atualiza();
    ASSERT_TRUE(grade.currentIndex().isValid());
    EXPECT_EQ(grade.currentIndex().row(), 3);
    EXPECT_EQ(modelo.index(grade.currentIndex().row(), 0).data(TMemDatasetModelo::ValorRole).toInt(), 3);
    ASSERT_TRUE(d.localiza(S("ID"), 1));
    d.exclui();
    modelo.atualiza();
    EXPECT_EQ(grade.currentIndex().row(), 2);
    EXPECT_EQ(modelo.index(grade.currentIndex().row(), 0).data(TMemDatasetModelo::ValorRole).toInt(), 3);
}

// The register itself: sequences of ringing, removing and changing quantities,
// the grid checked against the buffer after every step.
class CaixaGradeTest : public CaixaAbertoTeste
{
protected:
    void abre()
    {
        abreCaixa();
        ASSERT_NE(grade, nullptr);
        tester = std::make_unique<QAbstractItemModelTester>(grade->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    void registra(const char *codigo)
    {
        for (QChar c : S(codigo))
            QTest::keyClick(tela->focusWidget(), c.toLatin1());
        QTest::keyClick(tela->focusWidget(), Qt::Key_Return);
    }
    void tecla(Qt::Key k)
    {
        Telas::ativa(tela.get());
        QTest::keyClick(tela.get(), k);
    }
    // The grid's text of a line: code, quantity and total as shown.
    QStringList mostrado(int linha) const
    {
        const auto *m = grade->model();
        return {m->index(linha, 2).data().toString(), m->index(linha, 4).data().toString(),
                m->index(linha, 7).data().toString()};
    }
    // The grid shows the buffer's lines in the buffer's order, and the expected
    // lines (code, quantity, total; in any order when `emOrdem` is false); the
    // selection is on `selecionada`.
    void confereGrade(QList<QStringList> esperado, int selecionada, bool emOrdem = true)
    {
        TMemDataset &b = tela->BufCaixa();
        QApplication::processEvents();
        ASSERT_EQ(grade->model()->rowCount(), b.quantidade());
        ASSERT_EQ(grade->verticalHeader()->count(), b.quantidade());
        ASSERT_EQ(b.quantidade(), esperado.size());
        QList<QStringList> vistas;
        for (int r = 0; r < b.quantidade(); ++r) {
            vistas << mostrado(r);
            b.setPosicao(r);
            EXPECT_EQ(vistas.last().first(), b.campo(S("CODIGO")).asString()) << "linha " << r;
            EXPECT_EQ(grade->model()->index(r, 0).data(TMemDatasetModelo::ValorRole).toInt(), b.campo(S("ID")).asInteger())
                << "linha " << r;
        }
        if (!emOrdem) {
            std::sort(vistas.begin(), vistas.end());
            std::sort(esperado.begin(), esperado.end());
        }
        EXPECT_EQ(vistas, esperado);
        const auto sel = grade->selectionModel()->selectedRows();
        if (selecionada < 0) {
            EXPECT_TRUE(sel.isEmpty());
        } else {
            ASSERT_EQ(sel.size(), 1);
            EXPECT_EQ(sel.first().row(), selecionada);
        }
    }

    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(CaixaGradeTest, RegistrarExcluirEMudarQuantidadeMostramAsLinhasCertas)
{
    abre();
    const QStringList arroz = {S("10"), S("1,0000"), S("20,00")};
    const QStringList feijao = {S("11"), S("1,0000"), S("8,50")};
    const QStringList cafe = {S("12"), S("1,0000"), S("15,00")};
    registra("10");
    confereGrade({arroz}, 0);
    registra("11");
    registra("12");
    confereGrade({cafe, feijao, arroz}, 0);

    // the middle line gets 3 units: it stays where it is, selected
    QTest::keyClick(tela->findChild<QLineEdit *>(S("EditCBarras")), Qt::Key_Down);
    roteiro.espera(Dialogos::Tipo::EntradaValor, S("Digite a quantidade do item!"), true, S("3"));
    tecla(Qt::Key_Q);
    const QStringList feijao3 = {S("11"), S("3,0000"), S("25,50")};
    confereGrade({cafe, feijao3, arroz}, 1);

    // the oldest line goes; then the newest
    QTest::keyClick(tela->findChild<QLineEdit *>(S("EditCBarras")), Qt::Key_Down);
    QTest::keyClick(tela->findChild<QLineEdit *>(S("EditCBarras")), Qt::Key_Down);
    roteiro.espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), true);
    tecla(Qt::Key_F3);
    confereGrade({cafe, feijao3}, 0);
    roteiro.espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir o item selecionado?"), true);
    tecla(Qt::Key_F3);
    confereGrade({feijao3}, 0);

    // a new line goes on top; its number repeats one still in the sale (the
    // grid is then rebuilt whole, and still shows every line once)
    registra("10");
    confereGrade({arroz, feijao3}, 0, false);
    registra("12");
    confereGrade({cafe, arroz, feijao3}, 0, false);
    EXPECT_EQ(tela->findChild<QLabel *>(S("LabelTotalVenda"))->text(), S("R$ 60,50"));

    // all lines go
    roteiro.espera(Dialogos::Tipo::Confirmacao, S("Deseja excluir todos os itens do caixa?"), true);
    tecla(Qt::Key_F4);
    confereGrade({}, -1);
    registra("11");
    confereGrade({feijao}, 0);
}

// Money with 2 decimals, quantities with 4, both with thousands separated.
TEST_F(CaixaGradeTest, DinheiroComDuasCasasEQuantidadeComQuatro)
{
    abre();
    registra("11");
    QApplication::processEvents();
    const auto *m = grade->model();
    auto linha = [m] {
        QStringList r;
        for (int c = 4; c <= 7; ++c) // quantity, unit price, discount, total
            r << m->index(0, c).data().toString();
        return r;
    };
    EXPECT_EQ(linha(), (QStringList{S("1,0000"), S("8,50"), S("0,00"), S("8,50")}));
    roteiro.espera(Dialogos::Tipo::EntradaValor, S("Digite a quantidade do item!"), true, S("1500,125"));
    tecla(Qt::Key_Q);
    EXPECT_EQ(linha(), (QStringList{S("1.500,1250"), S("8,50"), S("0,00"), S("12.751,06")}));
}

} // namespace
