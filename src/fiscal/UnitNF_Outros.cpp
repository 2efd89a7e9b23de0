/*
 * Edits the fiscal fields of one invoice item that are not part of its basic price line. The
 * constructor builds the boxes and wires their events; Carregar copies the row from a TFiscal into
 * them, and Gravar reads them into a new TFiscal and stores it. In between, m_vuncom and m_qcom
 * hold the item's commercial unit value and quantity, which have no box here, so that a change of
 * the taxable quantity can recompute the taxable unit value. Gravar also needs the origin kept by
 * Carregar, so loading has to come first.
 */
#include "fiscal/UnitNF_Outros.h"
#include "app/KitTela.h"

#include "fiscal/CalculosItemNF.h"
#include "fiscal/libFiscal.h"
#include "masterdata/UnitBuscaCBENEF.h"
#include "masterdata/libProdutos.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {
using ::Literais::S;
// The text NF-e uses for an item without a GTIN. It also marks a box that a barcode may fill:
// EditCBARRAExit compares with it and EditCEANExit writes it, so both must use the same spelling.
const QString SemGTIN = QStringLiteral("SEM GTIN");
} // namespace

TFormNF_Outros::TFormNF_Outros(QWidget *parent) : TFormItemNF(parent, S("FormNF_Outros"), S("Outros dados"))
{
    EditCEAN = CaixaTexto("EditCEAN", 14);
    EditCBARRA = CaixaTexto("EditCBARRA", 14);
    EditCEANTRIB = CaixaTexto("EditCEANTRIB", 14);
    EditCBARRATRIB = CaixaTexto("EditCBARRATRIB", 14);
    EditUTRIB = CaixaTexto("EditUTRIB", 6);
    EditQTRIB = CaixaValor("EditQTRIB", 4);
    EditVUNTRIB = CaixaTexto("EditVUNTRIB", 0);
    // A derived value: EditQTRIBChange writes it and Gravar does not store it, so it takes no
    // typing.
    EditVUNTRIB->setReadOnly(true);
    EditVUNTRIB->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ComboBoxORIGEM = Lista("ComboBoxORIGEM", TProduto::ListaOrigens());
    ComboBoxCBENEF = new QComboBox(this);
    ComboBoxCBENEF->setObjectName(S("ComboBoxCBENEF"));
    ComboBoxCBENEF->addItems(TProduto().ListaCBENEF());
    btnConsultaCBENEF = KitTela::BotaoRapido(this, S("btnConsultaCBENEF"), S("..."), {});
    EditVFRETE = CaixaValor("EditVFRETE", 2);
    EditVSEG = CaixaValor("EditVSEG", 2);
    EditVOUTRO = CaixaValor("EditVOUTRO", 2);
    CheckBoxINDTOT = Marca("CheckBoxINDTOT", S("Compoe o total da nota fiscal"));
    CheckBoxINDESCALA = Marca("CheckBoxINDESCALA", S("Fabricado em Escala Relevante"));
    EditINFADPROD = CaixaTexto("EditINFADPROD", 500);

    for (QLineEdit *e : {EditCEAN, EditCEANTRIB}) {
        // a GTIN box takes the word "SEM GTIN" from the program only: typed, it
        // takes digits alone
        LigaTecla(e, [](QObject *, QChar tecla) { return TQVBase::FiltraTeclaNumero(tecla); });
        // `e` is captured by value because the loop variable is gone by the time the box is left.
        LigaSaida(e, [this, e](QObject *) { Protegido([this, e] { EditCEANExit(e); }); });
    }
    LigaSaida(EditCBARRA, [this](QObject *) { Protegido([this] { EditCBARRAExit(); }); });
    LigaSaida(EditINFADPROD, &TQVPadrao::PadraoTextoExit);
    // textChanged also fires when the program sets the text, so a loaded quantity recomputes the
    // unit value just as a typed one does.
    connect(EditQTRIB, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditQTRIBChange(); }); });
    connect(btnConsultaCBENEF, &QToolButton::clicked, this, [this] { Protegido([this] { btnConsultaCBENEFClick(); }); });

    auto *grade = new QGridLayout;
    Campo(grade, 0, 0, S("CEAN"), EditCEAN);
    Campo(grade, 0, 1, S("Cód. Barras"), EditCBARRA);
    Campo(grade, 0, 2, S("CEAN Tributado"), EditCEANTRIB);
    Campo(grade, 0, 3, S("Cód. Barras Trib."), EditCBARRATRIB);
    Campo(grade, 1, 0, S("Unidade Tributada"), EditUTRIB);
    Campo(grade, 1, 1, S("QTD Tributada"), EditQTRIB);
    Campo(grade, 1, 2, S("Valor Un. Tributada"), EditVUNTRIB);
    Campo(grade, 1, 3, S("Origem"), ComboBoxORIGEM);
    // The combo and its search button share one grid cell through this container.
    auto *cbenef = new QWidget(this);
    auto *lc = new QHBoxLayout(cbenef);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->addWidget(ComboBoxCBENEF, 1);
    lc->addWidget(btnConsultaCBENEF);
    Campo(grade, 2, 0, S("Cód. Benef. Fiscal"), cbenef);
    Campo(grade, 2, 1, S("Valor Frete"), EditVFRETE);
    Campo(grade, 2, 2, S("Valor Seguro"), EditVSEG);
    Campo(grade, 2, 3, S("Valor Outro"), EditVOUTRO);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(CheckBoxINDTOT);
    marcas->addWidget(CheckBoxINDESCALA);
    marcas->addStretch();
    auto *info = new QGridLayout;
    Campo(info, 0, 0, S("Informações Adicionais"), EditINFADPROD);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grade);
    l->addLayout(marcas);
    l->addLayout(info);
    resize(720, 300);
    AplicaPadroes();
}

void TFormNF_Outros::Carregar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    f.CarregarItem();
    m_origCarregada = f.ORIG;
    SelecionaCodigo(ComboBoxORIGEM, f.ORIG);
    SelecionaCBENEF(f.CBENEF);
    EditUTRIB->setText(f.UTRIB);
    // Both are set before EditQTRIB is filled, because its textChanged already computes with them.
    m_vuncom = f.VUNCOM;
    m_qcom = f.QCOM;
    // QLineEdit emits no textChanged when the new text equals the old one; the direct call below
    // covers that case.
    MostraValor(EditQTRIB, f.QTRIB, 4);
    EditQTRIBChange(); // the copies changed after the box was filled
    MostraValor(EditVFRETE, f.VFRETE, 2);
    MostraValor(EditVSEG, f.VSEG, 2);
    MostraValor(EditVOUTRO, f.VOUTRO, 2);
    EditCBARRA->setText(f.CBARRA);
    EditCBARRATRIB->setText(f.CBARRATRIB);
    EditCEAN->setText(f.CEAN);
    EditCEANTRIB->setText(f.CEANTRIB);
    CheckBoxINDTOT->setChecked(f.INDTOT == 1);
    CheckBoxINDESCALA->setChecked(f.INDESCALA == 1);
    EditINFADPROD->setText(f.INFADPROD);
}

void TFormNF_Outros::SelecionaCBENEF(const QString &codigo)
{
    // findText compares the whole text, case included. With 12 entries, an unlisted code is
    // appended at index 12 and count() - 1 selects it; a second call with the same code finds that
    // entry and adds nothing.
    int i = ComboBoxCBENEF->findText(codigo.trimmed());
    if (i < 0) {
        ComboBoxCBENEF->addItem(codigo.trimmed());
        i = ComboBoxCBENEF->count() - 1;
    }
    ComboBoxCBENEF->setCurrentIndex(i);
}

void TFormNF_Outros::EditQTRIBChange()
{
    bool ok = false;
    Currency q = Currency::parse(EditQTRIB->text(), &ok);
    // Text that is not a number counts as a default Currency, so the unit value is still refreshed
    // and does not keep the result of the previous quantity.
    if (!ok)
        q = Currency();
    EditVUNTRIB->setText(CalculosItemNF::ValorUnitarioTributavel(m_qcom, m_vuncom, q));
}

void TFormNF_Outros::EditCBARRAExit()
{
    // An empty or invalid barcode changes nothing. With a valid one, a GTIN box that already holds
    // a number keeps it, even if the other box is filled.
    const QString codigo = EditCBARRA->text().trimmed();
    if (!TQVBase::ValidaEAN13(codigo))
        return;
    for (QLineEdit *gtin : {EditCEAN, EditCEANTRIB})
        if (gtin->text().trimmed() == SemGTIN)
            gtin->setText(codigo);
    if (EditCBARRATRIB->text().trimmed().isEmpty())
        EditCBARRATRIB->setText(codigo);
}

void TFormNF_Outros::EditCEANExit(QLineEdit *sender)
{
    // Blanks alone count as empty here.
    if (sender->text().trimmed().isEmpty())
        sender->setText(SemGTIN);
}

void TFormNF_Outros::btnConsultaCBENEFClick()
{
    // The form is the dialog's Qt parent, but the unique_ptr destroys the dialog when the click
    // ends, so repeated searches leave no children behind. Its code has to be read before that.
    auto busca = std::make_unique<TFormBuscaCBENEF>(this);
    busca->setDono(this);
    busca->setBusca(QString()); // the list starts unfiltered
    busca->exec();
    SelecionaCBENEF(busca->CBENEF());
}

bool TFormNF_Outros::Gravar()
{
    TFiscal f;
    f.ID_Item = ID_Item();
    // The amounts are read first: one that cannot be read returns false before anything is stored.
    if (!LeValor(EditQTRIB, f.QTRIB) || !LeValor(EditVFRETE, f.VFRETE) || !LeValor(EditVSEG, f.VSEG)
        || !LeValor(EditVOUTRO, f.VOUTRO))
        return false;
    f.ORIG = CalculosItemNF::OrigemAGravar(Codigo(ComboBoxORIGEM), m_origCarregada);
    // The text itself is stored, so a code that SelecionaCBENEF had to append is written back as
    // shown.
    f.CBENEF = ComboBoxCBENEF->currentText();
    f.UTRIB = EditUTRIB->text();
    f.CBARRA = EditCBARRA->text();
    f.CBARRATRIB = EditCBARRATRIB->text();
    // A GTIN emptied without leaving its box is "SEM GTIN" all the same.
    for (QLineEdit *gtin : {EditCEAN, EditCEANTRIB})
        EditCEANExit(gtin);
    f.CEAN = EditCEAN->text();
    f.CEANTRIB = EditCEANTRIB->text();
    f.INDTOT = CheckBoxINDTOT->isChecked() ? 1 : 0;
    f.INDESCALA = CheckBoxINDESCALA->isChecked() ? 1 : 0;
    f.INFADPROD = EditINFADPROD->text();
    f.SalvarItemOutros();
    return true;
}
