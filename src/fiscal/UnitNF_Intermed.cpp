/*
 * Edits the note's intermediary data: a situation list that decides whether the CNPJ and
 * identifier boxes are in use. The change handler enables or empties the boxes, and it runs on the
 * user's choice as well as after building and loading, so the boxes match the situation in each
 * case. Gravar checks the CNPJ before it stores the three values together.
 */
#include "fiscal/UnitNF_Intermed.h"

#include "app/QVBase.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

} // namespace

TFormNF_Intermed::TFormNF_Intermed(QWidget *parent) : TFormGrupoNF(parent, S("FormNF_Intermed"), S("Intemediador"))
{
    ComboBoxINDINTERMED =
        Lista("ComboBoxINDINTERMED", {{S("0 - Sem Intermediador"), 0}, {S("1 - Com Intermediador"), 1}}, -1);
    EditCNPJ = CaixaTexto("EditCNPJ", 18);
    LigaTecla(EditCNPJ, &TQVPadrao::PadraoDocKeyPress);
    LigaSaida(EditCNPJ, [this](QObject *) { EditCNPJExit(); });
    EditIDCADINTTRAN = CaixaTexto("EditIDCADINTTRAN", 60);
    connect(ComboBoxINDINTERMED, &QComboBox::currentIndexChanged, this, [this] { ComboBoxINDINTERMEDChange(); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(Moldura(S("Situação"), ComboBoxINDINTERMED));
    auto *linha = new QHBoxLayout;
    linha->addWidget(Moldura(S("CNPJ"), EditCNPJ), 1);
    linha->addWidget(Moldura(S("Identificador"), EditIDCADINTTRAN), 2);
    l->addLayout(linha);
    l->addStretch();
    resize(560, 170);
    AplicaPadroes();
    // The platform's identifier is kept as typed.
    setMaiusculas(EditIDCADINTTRAN, false);
    // The list starts without a selection and no change signal has arrived, so the call is made by
    // hand; it disables both boxes.
    ComboBoxINDINTERMEDChange();
}

void TFormNF_Intermed::Carregar()
{
    TFiscal f;
    f.ID_NF = ID_NF();
    f.CarregarIntermediador();
    m_indCarregado = f.INDINTERMED;
    SelecionaCodigo(ComboBoxINDINTERMED, f.INDINTERMED);
    EditCNPJ->setText(TQVBase::FormataCNPJCPF(f.CNPJ_INTERMED()));
    EditIDCADINTTRAN->setText(f.IDCADINTTRAN);
    // Runs after the texts are set: with situation 0 it empties what the row may still hold. It
    // also covers a selection that did not change and so sent no signal.
    ComboBoxINDINTERMEDChange();
}

void TFormNF_Intermed::ComboBoxINDINTERMEDChange()
{
    const int codigo = Codigo(ComboBoxINDINTERMED);
    EditCNPJ->setEnabled(codigo == 1);
    EditIDCADINTTRAN->setEnabled(codigo == 1);
    // Situation 0 drops the texts, while no selection (-1) merely disables the boxes and keeps
    // them, since Gravar then stores the loaded situation again.
    if (codigo == 0) {
        EditCNPJ->clear();
        EditIDCADINTTRAN->clear();
    }
}

void TFormNF_Intermed::EditCNPJExit()
{
    EditCNPJ->setText(TQVBase::FormataCNPJCPF(EditCNPJ->text()));
}

bool TFormNF_Intermed::Gravar()
{
    // Never -1: with nothing selected the stored situation stays.
    const int codigo = Codigo(ComboBoxINDINTERMED) >= 0 ? Codigo(ComboBoxINDINTERMED) : m_indCarregado;
    // The note carries the intermediary's CNPJ: a CPF there is refused by the schema.
    if (codigo == 1 && !CNPJConsultavel(EditCNPJ->text())) {
        TQVBase::Aviso(S("Deve-se preencher o CNPJ do Intermediador!"));
        EditCNPJ->setFocus();
        return false;
    }
    TFiscal f;
    f.ID_NF = ID_NF();
    f.INDINTERMED = codigo;
    // With situation 0 chosen the change handler has already emptied both boxes, so the old
    // intermediary's data is overwritten with empty texts.
    f.setCNPJ_INTERMED(EditCNPJ->text());
    f.IDCADINTTRAN = EditIDCADINTTRAN->text();
    f.SalvarIntermediador();
    return true;
}
