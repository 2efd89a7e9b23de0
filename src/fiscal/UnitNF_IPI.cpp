/*
 * Edits the IPI columns of one item through a CST list and three value boxes. Carregar shows the
 * stored columns, the rule button computes the value from base and rate, and Gravar parses the
 * boxes back. The loaded CST is remembered apart from the combo, because the combo cannot show a
 * code its list lacks.
 */
#include "fiscal/UnitNF_IPI.h"

#include "fiscal/CalculosItemNF.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

TFormNF_IPI::TFormNF_IPI(QWidget *parent) : TFormItemNF(parent, S("FormNF_IPI"), S("IPI"))
{
    TListaCodigos csts;
    // Codes are shown with two digits but kept as integers: 0 appears as "00" and is stored as 0.
    for (int c : {0, 49, 50, 51, 52, 53, 54, 55, 99})
        csts.append({QString::number(c).rightJustified(2, u'0'), c});
    ComboBoxCST = Lista("ComboBoxCST", csts);
    EditBase = CaixaValor("EditBase", 4);
    EditPercent = CaixaValor("EditPercent", 4);
    EditValor = CaixaValor("EditValor", 2);

    auto *grade = new QGridLayout;
    Campo(grade, 0, 0, S("IPI"), ComboBoxCST);
    Campo(grade, 0, 1, S("Base"), EditBase);
    Campo(grade, 0, 2, S("Percent %"), EditPercent);
    Campo(grade, 0, 3, S("Valor"), EditValor);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(BotoesRegras(QString(), [this] { btnCarregarRegrasClick(); }, [this] { btnLimparClick(); }));
    AplicaPadroes();
    // Gives the form CST 49 and zeros until Carregar replaces them with the stored columns.
    btnLimparClick();
}

void TFormNF_IPI::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CarregarIPI();
    m_cstCarregado = f.IPI_CST;
    SelecionaCodigo(ComboBoxCST, f.IPI_CST);
    MostraValor(EditBase, f.IPI_Base, 2);
    MostraValor(EditPercent, f.IPI_PORCENT, 2);
    MostraValor(EditValor, f.IPI_Valor, 2);
}

void TFormNF_IPI::btnCarregarRegrasClick()
{
    Currency base, aliquota;
    if (!LeValor(EditBase, base) || !LeValor(EditPercent, aliquota))
        return;
    const auto [b, valor] = CalculosItemNF::CalculaIPI(base, aliquota, m_base);
    // The calculated base is shown just when the box held 0; a base the user typed stays as it is
    // and only the value changes.
    if (base.isZero())
        MostraValor(EditBase, b, 2);
    MostraValor(EditValor, valor, 2);
}

void TFormNF_IPI::btnLimparClick()
{
    SelecionaCodigo(ComboBoxCST, 49);
    EditBase->setText(S("0,00"));
    EditPercent->setText(S("0,0"));
    EditValor->setText(S("0,00"));
}

bool TFormNF_IPI::Gravar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    // Never -1: with no CST selected the stored one stays.
    const int cst = Codigo(ComboBoxCST);
    f.IPI_CST = cst >= 0 ? cst : m_cstCarregado;
    // A box that cannot be read refuses the store before SalvarIPI, so the row is not written in
    // part.
    if (!LeValor(EditBase, f.IPI_Base) || !LeValor(EditPercent, f.IPI_PORCENT) || !LeValor(EditValor, f.IPI_Valor))
        return false;
    f.SalvarIPI();
    return true;
}
