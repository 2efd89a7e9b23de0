// The code lists of the NF editor's combo boxes.
#include "app/KitTela.h"
#include "app/QVBase.h"
#include "fiscal/libFiscal.h"

#include <QApplication>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// The screen side: the editor fills its combo box from the list.
void preenche(QComboBox *c, const TFiscal::TListaFiscal &l) { KitTela::PreencheCombo(c, l.itens, l.selecionado); }

// Returns the codes in row order, so comparing with a list checks their order as well as their
// values.
QList<int> codigos(const QComboBox &c)
{
    QList<int> r;
    for (int i = 0; i < c.count(); ++i)
        r << c.itemData(i).toInt();
    return r;
}

// Qt widgets need a QApplication and a process may hold just one, so an instance that already
// exists is reused.
struct Aplicacao {
    Aplicacao()
    {
        if (!QApplication::instance())
            app = new QApplication(argc, argv);
    }
    int argc = 1;
    char nome[8] = "teste";
    char *argv[2] = {nome, nullptr};
    QApplication *app = nullptr;
};

} // namespace

TEST(ListasFiscal, ReliefReasonsDependOnTheTaxCode)
{
    Aplicacao a;
    QComboBox c;
    // One combo box serves all rows, so codes left from the previous fill would show: after 30
    // gives 6, 7, 9, code 70 must give exactly 3, 9, 12.
    const struct { int cst; QList<int> esperados; } casos[] = {
        {20, {}}, {30, {6, 7, 9}}, {70, {3, 9, 12}}, {10, {3, 9, 12}}, {90, {3, 9, 12}}, {0, {}},
    };
    for (const auto &caso : casos) {
        preenche(&c, TFiscal::ListaMotDesICMSST(caso.cst));
        EXPECT_EQ(codigos(c), caso.esperados) << caso.cst;
        // Qt uses -1 for no current item: this list preselects nothing, even when it has entries.
        EXPECT_EQ(c.currentIndex(), -1) << caso.cst;
    }
    preenche(&c, TFiscal::ListaMotDesICMS(30));
    EXPECT_EQ(codigos(c), (QList<int>{6, 7, 9}));
}

TEST(ListasFiscal, ListsSelectTheirUsualEntryAndNeverRepeat)
{
    Aplicacao a;
    QComboBox c;
    preenche(&c, TFiscal::ListaModFrete());
    // Filled twice on purpose: a fill that appended would count 12 entries, not 6.
    preenche(&c, TFiscal::ListaModFrete());
    EXPECT_EQ(c.count(), 6);
    EXPECT_EQ(c.currentText(), QStringLiteral("9 - Sem Transporte / Frete"));
    EXPECT_EQ(TQVBase::PegaIDCombo(&c), 9);
    preenche(&c, TFiscal::ListaModBC());
    EXPECT_EQ(TQVBase::PegaIDCombo(&c), 3);
    preenche(&c, TFiscal::ListaModBCST());
    EXPECT_EQ(TQVBase::PegaIDCombo(&c), 6);
    preenche(&c, TFiscal::ListaTpOp());
    // Code 0 comes last, so the rows are not sorted by code.
    EXPECT_EQ(codigos(c), (QList<int>{1, 2, 3, 0}));
    preenche(&c, TFiscal::ListaTpVeic());
    EXPECT_EQ(c.count(), 21);
    // The first two characters of the text must be the same number as the code stored behind it.
    for (int i = 0; i < c.count(); ++i)
        EXPECT_EQ(c.itemText(i).left(2).toInt(), c.itemData(i).toInt()) << c.itemText(i).toStdString();
}
