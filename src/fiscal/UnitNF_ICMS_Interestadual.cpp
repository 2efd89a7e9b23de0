/*
 * Edits the interstate ICMS row of one item. Loading copies the stored row into the combo and the
 * boxes, the rule button passes them through CalculosItemNF and shows the result, and closing
 * parses them into a fresh TFiscal. The widgets are the only state between these steps, so a value
 * typed over a computed one is the value stored. The opener has to set ID_Item before the form
 * loads and Base before the rule button is pressed.
 */
#include "fiscal/UnitNF_ICMS_Interestadual.h"

#include "fiscal/CalculosItemNF.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

TFormNF_ICMS_Interestadual::TFormNF_ICMS_Interestadual(QWidget *parent)
    : TFormItemNF(parent, S("FormNF_ICMS_Interestadual"), S("ICMS Interestadual"))
{
    ComboBoxPICMSINTER = Lista("ComboBoxPICMSINTER", {{S("4%"), 4}, {S("7%"), 7}, {S("12%"), 12}});
    EditVBCUFDEST = CaixaValor("EditVBCUFDEST", 2);
    EditPICMSUFDEST = CaixaValor("EditPICMSUFDEST", 2);
    EditVICMSUFDEST = CaixaValor("EditVICMSUFDEST", 2);
    EditVBCFCPUFDEST = CaixaValor("EditVBCFCPUFDEST", 2);
    EditPFCPUFDEST = CaixaValor("EditPFCPUFDEST", 2);
    EditVFCPUFDEST = CaixaValor("EditVFCPUFDEST", 2);

    auto *icms = new QGroupBox(S("ICMS"), this);
    auto *gi = new QGridLayout(icms);
    Campo(gi, 0, 0, S("Base"), EditVBCUFDEST);
    Campo(gi, 0, 1, S("Aliq Interna %"), ComboBoxPICMSINTER);
    Campo(gi, 0, 2, S("Aliq Dest %"), EditPICMSUFDEST);
    Campo(gi, 0, 3, S("Valor"), EditVICMSUFDEST);
    auto *fcp = new QGroupBox(S("FCP"), this);
    auto *gf = new QGridLayout(fcp);
    Campo(gf, 0, 0, S("Base"), EditVBCFCPUFDEST);
    Campo(gf, 0, 1, S("Alíquota %"), EditPFCPUFDEST);
    Campo(gf, 0, 2, S("Valor"), EditVFCPUFDEST);
    auto *l = new QVBoxLayout(this);
    l->addWidget(icms);
    l->addWidget(fcp);
    l->addLayout(BotoesRegras(S("Carregar ICMS da regra cadastrada"), [this] { btnCarregarRegrasClick(); },
                              [this] { btnLimparClick(); }));
    AplicaPadroes();
}

void TFormNF_ICMS_Interestadual::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CarregarICMSInterestadual();
    // The row holds the rate as a Currency, the list as an int. A stored 0 matches none of 4, 7
    // and 12, so the combo stays without a selection and Gravar asks for a rate unless the base is
    // 0.
    SelecionaCodigo(ComboBoxPICMSINTER, int(f.PICMSINTER.toInt64()));
    MostraValor(EditVBCUFDEST, f.VBCUFDEST, 2);
    MostraValor(EditPICMSUFDEST, f.PICMSUFDEST, 2);
    MostraValor(EditVICMSUFDEST, f.VICMSUFDEST, 2);
    MostraValor(EditVBCFCPUFDEST, f.VBCFCPUFDEST, 2);
    MostraValor(EditPFCPUFDEST, f.PFCPUFDEST, 2);
    MostraValor(EditVFCPUFDEST, f.VFCPUFDEST, 2);
}

void TFormNF_ICMS_Interestadual::btnCarregarRegrasClick()
{
    CalculosItemNF::ICMSInterestadual v;
    // Without a selection Codigo gives a negative number; the calculation receives 0 instead, its
    // mark for a rate not chosen yet.
    v.inter = qMax(Codigo(ComboBoxPICMSINTER), 0);
    // Only the inputs are read; both tax values are results and get overwritten below. One
    // unreadable box ends the handler before anything on the form has changed.
    if (!LeValor(EditVBCUFDEST, v.vbc) || !LeValor(EditVBCFCPUFDEST, v.vbcfcp) || !LeValor(EditPFCPUFDEST, v.pfcp)
        || !LeValor(EditPICMSUFDEST, v.pdest))
        return;
    v = CalculosItemNF::CalculaICMSInterestadual(v, m_base);
    SelecionaCodigo(ComboBoxPICMSINTER, v.inter);
    MostraValor(EditVBCUFDEST, v.vbc, 2);
    MostraValor(EditVBCFCPUFDEST, v.vbcfcp, 2);
    MostraValor(EditPFCPUFDEST, v.pfcp, 2);
    MostraValor(EditPICMSUFDEST, v.pdest, 2);
    MostraValor(EditVFCPUFDEST, v.vfcp, 2);
    MostraValor(EditVICMSUFDEST, v.vicms, 2);
}

void TFormNF_ICMS_Interestadual::btnLimparClick()
{
    // No selection together with a base of 0 is a state Gravar accepts, so a cleared form can be
    // closed and its row goes away.
    ComboBoxPICMSINTER->setCurrentIndex(-1);
    for (QLineEdit *e : {EditVBCUFDEST, EditPICMSUFDEST, EditVICMSUFDEST, EditVBCFCPUFDEST, EditPFCPUFDEST, EditVFCPUFDEST})
        e->setText(S("0,00"));
}

bool TFormNF_ICMS_Interestadual::Gravar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    if (!LeValor(EditVBCUFDEST, f.VBCUFDEST) || !LeValor(EditPICMSUFDEST, f.PICMSUFDEST)
        || !LeValor(EditVICMSUFDEST, f.VICMSUFDEST) || !LeValor(EditVBCFCPUFDEST, f.VBCFCPUFDEST)
        || !LeValor(EditPFCPUFDEST, f.PFCPUFDEST) || !LeValor(EditVFCPUFDEST, f.VFCPUFDEST))
        return false;
    const int inter = Codigo(ComboBoxPICMSINTER);
    // A base of 0 deletes the row, rate or not; a row to keep needs its rate.
    if (inter < 0 && !f.VBCUFDEST.isZero()) {
        TQVBase::Aviso(S("Selecione a \"Aliq Interna %\" (4%, 7% ou 12%) do ICMS interestadual!"));
        ComboBoxPICMSINTER->setFocus();
        return false;
    }
    // After the check above, a missing rate can only come with a base of 0, and it is handed over
    // as 0 rather than -1.
    f.PICMSINTER = Currency(qMax(inter, 0));
    f.SalvarICMSInterestadual();
    return true;
}
