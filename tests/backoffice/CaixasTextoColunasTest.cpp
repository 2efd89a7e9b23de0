// The text boxes of the back office whose text is stored take no more than the
// column stores, in the database's own measure: a long text is stopped at the
// box, never refused by the database or cut while saving.
#include "backoffice/UnitContasPagar.h"
#include "backoffice/UnitDespesas.h"
#include "backoffice/UnitDespesasGrupos.h"
#include "backoffice/UnitPagamentos.h"
#include "backoffice/UnitParcelas.h"
#include "backoffice/UnitParcelasVencidas.h"
#include "backoffice/UnitSangrias.h"

#include "BancoBackoffice.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

namespace {

struct CaixaColuna {
    const char *tela;
    std::function<std::unique_ptr<QWidget>()> cria;
    const char *caixa, *tabela, *coluna;
};

class CaixasTextoColunasTest : public BancoBackofficeTest
{
};

template <class T>
std::function<std::unique_ptr<QWidget>()> tela()
{
    return [] { return std::make_unique<T>(); };
}

TEST_F(CaixasTextoColunasTest, EachStoredBoxTakesNoMoreThanItsColumn)
{
    const CaixaColuna casos[] = {
        {"Sangrias", tela<TFormSangrias>(), "EditDescr", "SANGRIAS", "DESCR"},
        {"Despesas", tela<TFormDespesas>(), "EditDescr", "DESPESAS", "DESCR"},
        {"Grupos de despesas", tela<TFormDespesasGrupo>(), "EditDescr", "DESPESA_GRUPOS", "DESCR"},
        {"Contas a pagar", tela<TFormContasPagar>(), "EditDescr", "CONTAS_PAGAR", "DESCR"},
        {"Pagamentos", tela<TFormPagamentos>(), "EditIdentificacao", "PAGAMENTOS", "DESCR"},
        {"Parcelas", tela<TFormParcelas>(), "EditIdentificacao", "PAGAMENTOS", "DESCR"},
        {"Parcelas vencidas", tela<TFormParcelasVencidas>(), "EditIdentificacao", "PAGAMENTOS", "DESCR"},
    };
    for (const CaixaColuna &c : casos) {
        SCOPED_TRACE(c.tela);
        const int n = tamanhoColuna(c.tabela, c.coluna);
        ASSERT_GT(n, 0) << c.tabela << "." << c.coluna;
        const std::unique_ptr<QWidget> w = c.cria();
        auto *caixa = achar<QLineEdit>(*w, c.caixa);
        ASSERT_NE(caixa, nullptr);
        EXPECT_LE(caixa->maxLength(), n);
        // typed past the end, the box keeps what the column holds
        caixa->setEnabled(true);
        caixa->clear();
        QTest::keyClicks(caixa, QString(n + 5, QLatin1Char('A')));
        EXPECT_EQ(caixa->text().size(), qMin(n, caixa->maxLength()));
    }
}

} // namespace
