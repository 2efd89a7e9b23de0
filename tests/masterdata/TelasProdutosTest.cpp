#include "BancoCadastros.h"

#include "app/libConfig.h"
#include "masterdata/UnitProdutos.h"
#include "masterdata/libProdutos.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

namespace {

// The product list with the settings object of a workstation, user 1 logged in.
class TelasProdutos : public BancoCadastros
{
protected:
    void SetUp() override
    {
        BancoCadastros::SetUp();
        config = std::make_unique<TConfig>(pasta.path());
        config->setDataModulo(dm.get());
        config->setID_Usuario(1);
        Config = config.get();
    }
    void TearDown() override
    {
        Config = nullptr;
        config.reset();
        BancoCadastros::TearDown();
    }

    void permissao(int local, bool ativo)
    {
        executa(QStringLiteral("UPDATE PERMISSOES SET ATIVO = :A WHERE ID_USUARIO = 1 AND ID_LOCAL = :L"),
                {{QStringLiteral("A"), ativo}, {QStringLiteral("L"), int(local) + 1}});
    }

    template <class T>
    static T *ache(QWidget *f, const char *nome)
    {
        T *w = f->findChild<T *>(QString::fromLatin1(nome));
        EXPECT_NE(w, nullptr) << nome;
        return w;
    }
    static bool ativa(QWidget *f)
    {
        f->show();
        f->activateWindow();
        return QTest::qWaitForWindowActive(f, 2000);
    }
    static void clica(QWidget *f, const char *nome)
    {
        auto *b = ache<QAbstractButton>(f, nome);
        const QPoint ponto = qobject_cast<QPushButton *>(b) ? b->rect().center() : QPoint(8, b->height() / 2);
        QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, ponto);
    }
    static QStringList codigos(QWidget *f)
    {
        auto *g = ache<QTableView>(f, "DBGridProdutos");
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i) {
            for (int c = 0; c < g->model()->columnCount(); ++c)
                if (g->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Código"))
                    r.append(g->model()->index(i, c).data().toString());
        }
        return r;
    }

    std::unique_ptr<TConfig> config;
};

TEST_F(TelasProdutos, FiltersAreStoredInTheCompanySettingsAndRestored)
{
    produto(QStringLiteral("10"), QStringLiteral("ARROZ"), QStringLiteral("5.00"), false, {}, QStringLiteral("-2"));
    produto(QStringLiteral("11"), QStringLiteral("FEIJAO"), QStringLiteral("7.00"), false, {}, QStringLiteral("3"));
    produto(QStringLiteral("12"), QStringLiteral("BATATA"), QStringLiteral("2.00"), false, {}, QStringLiteral("0"));
    {
        TFormProdutos f;
        ASSERT_TRUE(ativa(&f));
        EXPECT_EQ(codigos(&f), (QStringList{"10", "12", "11"})) << "by description at first";
        ache<QComboBox>(&f, "ComboBoxOrdem")->setCurrentIndex(1);    // code
        ache<QComboBox>(&f, "ComboBoxAscDesc")->setCurrentIndex(1);  // descending
        EXPECT_EQ(codigos(&f), (QStringList{"12", "11", "10"}));
        clica(&f, "RadioEstoque3"); // above zero
        EXPECT_EQ(codigos(&f), (QStringList{"11"}));
        EXPECT_EQ(ache<QLabel>(&f, "LabelQTD")->text(), QStringLiteral("1 produtos encontrados"));
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM CONFIG WHERE CAMPO = 'PROD_FILTRO_ORD_CAMPO'")).asString(),
              QStringLiteral("1"));
    // another workstation reads them from the database
    TConfig outro(pasta.path());
    outro.setDataModulo(dm.get());
    outro.Carrega();
    EXPECT_EQ(outro.ProdFiltroOrdCampo(), 1);
    EXPECT_EQ(outro.ProdFiltroOrdAscDesc(), 1);
    EXPECT_EQ(outro.ProdFiltroEstoque(), 3);
    Config = &outro;
    TFormProdutos f;
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxOrdem")->currentIndex(), 1);
    EXPECT_EQ(ache<QComboBox>(&f, "ComboBoxAscDesc")->currentIndex(), 1);
    EXPECT_TRUE(ache<QRadioButton>(&f, "RadioEstoque3")->isChecked());
    EXPECT_EQ(codigos(&f), (QStringList{"11"}));
    Config = config.get();
}

TEST_F(TelasProdutos, PickModeEnterPicksTheRowOfTheTypedText)
{
    produto(QStringLiteral("20"), QStringLiteral("CAFE TORRADO"), QStringLiteral("12.50"));
    produto(QStringLiteral("21"), QStringLiteral("CAFE SOLUVEL"), QStringLiteral("20.00"));
    produto(QStringLiteral("22"), QStringLiteral("ACUCAR"), QStringLiteral("4.00"));
    TFormProdutos f;
    f.setBusca(true);
    f.setTextoBusca(QStringLiteral("CAFE"));
    ASSERT_TRUE(ativa(&f));
    EXPECT_EQ(codigos(&f), (QStringList{"21", "20"}));
    auto *busca = ache<QLineEdit>(&f, "EditBusca");
    EXPECT_TRUE(busca->hasFocus());
    QTest::keyClick(busca, Qt::Key_Down);
    QTest::keyClick(busca, Qt::Key_Return);
    EXPECT_EQ(f.CPROD(), QStringLiteral("20"));
    EXPECT_EQ(f.Descr(), QStringLiteral("CAFE TORRADO"));
    EXPECT_EQ(f.Valor(), Currency::parseC(QStringLiteral("12.50")));
    EXPECT_FALSE(f.isVisible());
}

TEST_F(TelasProdutos, EscInPickModeLeavesTheCodeEmpty)
{
    produto(QStringLiteral("30"), QStringLiteral("SAL"), QStringLiteral("1.00"));
    TFormProdutos f;
    f.setBusca(true);
    ASSERT_TRUE(ativa(&f));
    QTest::keyClick(ache<QLineEdit>(&f, "EditBusca"), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.CPROD(), QString());
    EXPECT_EQ(f.ID_Produto(), 0);
}

TEST_F(TelasProdutos, DeletingTheOnlyProductEmptiesTheListAndRightsGateTheButtons)
{
    const int id = produto(QStringLiteral("40"), QStringLiteral("UNICO"), QStringLiteral("1.00"));
    permissao(5, false);  // ALTERA_PRODUTO
    permissao(9, false);  // VER_ESTOQUE
    TFormProdutos f;
    ASSERT_TRUE(ativa(&f));
    auto *g = ache<QTableView>(&f, "DBGridProdutos");
    bool estoqueVisivel = false;
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Estoque"))
            estoqueVisivel = !g->isColumnHidden(c);
    EXPECT_FALSE(estoqueVisivel) << "without VER_ESTOQUE";
    EXPECT_FALSE(ache<QPushButton>(&f, "btnEditar")->isEnabled()) << "without ALTERA_PRODUTO";
    EXPECT_TRUE(ache<QPushButton>(&f, "btnClonar")->isEnabled());
    clica(&f, "btnExcluir");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = :ID AND ATIVO = FALSE"), {{"ID", id}}), 1);
    EXPECT_EQ(g->model()->rowCount(), 0);
    for (const char *b : {"btnEditar", "btnClonar", "btnExcluir", "btnImprimir"})
        EXPECT_FALSE(ache<QPushButton>(&f, b)->isEnabled()) << b;
    EXPECT_EQ(ache<QLabel>(&f, "LabelQTD")->text(), QStringLiteral("0 produtos encontrados"));
    clica(&f, "CheckBoxAtivos");
    EXPECT_EQ(ache<QPushButton>(&f, "btnExcluir")->text(), QStringLiteral("Restaurar"));
    clica(&f, "btnExcluir");
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE ID = :ID AND ATIVO = TRUE"), {{"ID", id}}), 1);
}

} // namespace
