/*
 * Shows, computes and stores one tax row of an item, with the same code serving two taxes. What
 * differs between them sits in a table of captions and pointers to members, which the form applies
 * to a short-lived TFiscal or TProduto. Carregar fills the boxes, btnCarregarRegrasClick replaces
 * base, rate and value with computed ones, and Gravar stores what the boxes then hold. m_calculo
 * carries the outcome of one computation into the next, until btnLimparClick drops it.
 */
#include "fiscal/UnitNF_PIS.h"

#include "fiscal/libFiscal.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// Pairs each CST text with its number: "07" keeps its zero as the caption and gets the code 7.
// Text that is not a number would get 0.
TListaCodigos codigos(const QStringList &lista)
{
    TListaCodigos r;
    for (const QString &c : lista)
        r.append({c, c.toInt()});
    return r;
}

} // namespace

// Filled by position, so the order must follow the struct. carregar and salvar have the same type,
// and so do aliquota and valor: swapped entries would still compile.
const TDefinicaoPISCOFINS TDefinicaoPISCOFINS::PIS{
    "FormNF_PIS", "PIS", "EditPPIS", "Alíquota PIS %", "EditVPIS", "CheckBoxINDSOMAPISST",
    "PIS ST Compõe o valor total da NF-e", "Carregar PIS da regra cadastrada", &TFiscal::CarregarPIS,
    &TFiscal::SalvarPIS, &TFiscal::PIS, &TFiscal::PPIS, &TFiscal::VPIS, &TFiscal::INDSOMAPISST, &TProduto::PIS_CST,
    &TProduto::PIS_PORCENT};

const TDefinicaoPISCOFINS TDefinicaoPISCOFINS::COFINS{
    "FormNF_COFINS", "COFINS", "EditPCOFINS", "Aliq COFINS %", "EditVCOFINS", "CheckBoxINDSOMACOFINSST",
    "COFINS ST Compõe o valor total da NF-e", "Carregar COFINS da regra cadastrada", &TFiscal::CarregarCOFINS,
    &TFiscal::SalvarCOFINS, &TFiscal::COFINS, &TFiscal::PCOFINS, &TFiscal::VCOFINS, &TFiscal::INDSOMACOFINSST,
    &TProduto::COFINS_CST, &TProduto::COFINS_PORCENT};

// m_def is a reference, so `def` must outlive the form, as the two static definitions do.
TFormNF_PISCOFINS::TFormNF_PISCOFINS(QWidget *parent, const TDefinicaoPISCOFINS &def)
    : TFormItemNF(parent, S(def.nome), S(def.titulo)), m_def(def)
{
    // Both taxes take their CST choices from the PIS list.
    ComboBoxCST = Lista("ComboBoxCST", codigos(TProduto::ListaCSTPIS()));
    EditVBC = CaixaValor("EditVBC", 2);
    EditAliquota = CaixaValor(def.caixaAliquota, 2);
    EditVALIQPROD = CaixaValor("EditVALIQPROD", 4);
    EditQBCPROD = CaixaValor("EditQBCPROD", 4);
    EditValor = CaixaValor(def.caixaValor, 2);
    CheckBoxINDSOMA = Marca(def.marca, S(def.legendaMarca));

    auto *grade = new QGridLayout;
    Campo(grade, 0, 0, S("CST"), ComboBoxCST);
    Campo(grade, 0, 1, S("Base"), EditVBC);
    Campo(grade, 0, 2, S(def.legendaAliquota), EditAliquota);
    Campo(grade, 1, 0, S("Alíquota Prod"), EditVALIQPROD);
    Campo(grade, 1, 1, S("Qtd Vendida"), EditQBCPROD);
    Campo(grade, 1, 2, S("Valor"), EditValor);
    auto *botoes = BotoesRegras(S(def.dicaRegra), [this] { btnCarregarRegrasClick(); }, [this] { btnLimparClick(); });
    botoes->insertWidget(0, CheckBoxINDSOMA);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(botoes);
    AplicaPadroes();
}

void TFormNF_PISCOFINS::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    (f.*m_def.carregar)();
    SelecionaCodigo(ComboBoxCST, f.*m_def.cst);
    MostraValor(EditVBC, f.VBC, 2);
    MostraValor(EditAliquota, f.*m_def.aliquota, 2);
    MostraValor(EditVALIQPROD, f.VALIQPROD, 4);
    MostraValor(EditQBCPROD, f.QBCPROD, 4);
    MostraValor(EditValor, f.*m_def.valor, 2);
    CheckBoxINDSOMA->setChecked(f.*m_def.somaST == 1);
}

void TFormNF_PISCOFINS::btnCarregarRegrasClick()
{
    Currency base, aliquota;
    // A base or rate that cannot be read ends the click before any box changes.
    if (!LeValor(EditVBC, base) || !LeValor(EditAliquota, aliquota))
        return;
    CalculosItemNF::RegraPISCOFINS regra;
    {
        TProduto p;
        p.setNCM(m_ncm);
        p.setCEST(m_cest);
        // Without a rule for this NCM and CEST only `existe` is set, and the calculation still
        // runs with the boxes and m_base.
        regra.existe = p.CarregaTributacao();
        if (regra.existe) {
            regra.cst = (p.*m_def.cstRegra)();
            regra.aliquota = (p.*m_def.aliquotaRegra)();
            regra.reducao = p.PIS_COFINS_PRED();
        }
    }
    const auto r = CalculosItemNF::CalculaPISCOFINS(base, aliquota, m_base, regra, m_calculo);
    // A result without a CST leaves the selected one in place.
    if (r.cst)
        SelecionaCodigo(ComboBoxCST, *r.cst);
    MostraValor(EditVBC, r.base, 2);
    MostraValor(EditAliquota, r.aliquota, 2);
    MostraValor(EditValor, r.valor, 2);
    // Kept for the next click, which passes it back to CalculaPISCOFINS together with the boxes as
    // they are then.
    m_calculo = r.calculo;
}

void TFormNF_PISCOFINS::btnLimparClick()
{
    // With no entry selected, Gravar hands over a CST below 0, the case in which the row is
    // deleted. The boxes get "0,00" and not an empty text, so they still read as numbers when the
    // form closes.
    ComboBoxCST->setCurrentIndex(-1);
    for (QLineEdit *e : {EditVBC, EditAliquota, EditVALIQPROD, EditQBCPROD, EditValor})
        e->setText(S("0,00"));
    CheckBoxINDSOMA->setChecked(false);
    m_calculo.reset();
}

bool TFormNF_PISCOFINS::Gravar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.*m_def.cst = Codigo(ComboBoxCST);
    // The boxes are read straight into the fields that m_def names; a failed read skips the store
    // and returns false.
    if (!LeValor(EditVBC, f.VBC) || !LeValor(EditAliquota, f.*m_def.aliquota) || !LeValor(EditVALIQPROD, f.VALIQPROD)
        || !LeValor(EditQBCPROD, f.QBCPROD) || !LeValor(EditValor, f.*m_def.valor))
        return false;
    f.*m_def.somaST = CheckBoxINDSOMA->isChecked() ? 1 : 0;
    (f.*m_def.salvar)();
    return true;
}
