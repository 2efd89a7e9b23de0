/*
 * Edits the drivers of one MDF through a grid with three fields below it. The base class runs the
 * cycle: Atualizar fills BufDados through listar, Novo or Editar opens the fields, and Salvar
 * calls confere, then grava, then reloads. The hooks here supply the driver's columns, fields,
 * checks and TMDF calls, showing the CPF formatted and the e-mail in lower case.
 */
#include "transport/mdfe/UnitMDF_Condutores.h"

#include "app/QVBase.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QFormLayout>
#include <QLineEdit>

namespace {
using ::Literais::S;
} // namespace

TFormMDF_Condutores::TFormMDF_Condutores(QWidget *parent) : TFormMDFCadastroFilho(parent)
{
    setObjectName(S("FormMDF_Condutores"));
    setWindowTitle(S("Condutores do MDF"));
    resize(620, 420);
    // The table holds 60 characters of name and 128 of e-mail.
    EditXNOME = edit("EditXNOME", 60);
    // 14 characters fit a punctuated CPF: 11 digits, two dots and a dash.
    EditCPF = edit("EditCPF", 14);
    EditEmail = edit("EditEmail", 128);
    auto *campos = new QFormLayout;
    campos->addRow(S("Nome do Condutor"), EditXNOME);
    campos->addRow(S("CPF"), EditCPF);
    campos->addRow(S("Email"), EditEmail);
    // The fields must exist by now, since monta ends in btnCancelarClick, which calls limpa on
    // them.
    monta(campos, {EditXNOME, EditCPF, EditEmail});
    AplicaPadroes();
    setMaiusculas(EditEmail, false);
    LigaSaida(EditXNOME, &TQVPadrao::PadraoTextoExit);
    LigaTecla(EditCPF, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditCPF, &TQVPadrao::PadraoCNPJ_CPF_Exit);
    LigaSaida(EditEmail, [this](QObject *) { EditEmail->setText(EditEmail->text().trimmed().toLower()); });
}

void TFormMDF_Condutores::listar(TMDF &m, TMemDataset &dados) { m.ListaCondutores(dados); }

void TFormMDF_Condutores::aplicaColunas()
{
    colunas(m_grade, {{"XNOME", "Nome do Condutor"}, {"CPF", "CPF"}, {"EMAIL", "EMAIL"}});
}

void TFormMDF_Condutores::preenche()
{
    EditXNOME->setText(BufDados.campo(S("XNOME")).asString());
    EditCPF->setText(TQVBase::FormataCNPJCPF(BufDados.campo(S("CPF")).asString()));
    EditEmail->setText(BufDados.campo(S("EMAIL")).asString().toLower());
}

void TFormMDF_Condutores::limpa()
{
    for (QLineEdit *e : {EditXNOME, EditCPF, EditEmail}) {
        e->clear();
        PintaFundo(e);
    }
}

// The checks stop at the first refusal and put the focus on the field to correct; returning false
// keeps btnSalvarClick from calling grava.
bool TFormMDF_Condutores::confere()
{
    if (TQVBase::TextoVazio(EditXNOME->text())) {
        TQVBase::Aviso(S("Digite o nome do condutor!"));
        EditXNOME->setFocus();
        PintaFundo(EditXNOME, CorInvalido());
        return false;
    }
    if (!TQVBase::ValidaCNPJCPF(EditCPF->text(), false)) {
        TQVBase::Aviso(S("CPF inválido!"));
        EditCPF->setFocus();
        return false;
    }
    // one driver once: the same CPF twice is refused (the row being edited
    // keeps its own)
    const QString cpf = TQVBase::SoNumeros(EditCPF->text(), false);
    // 0 stands for no row in editing. With rows 4 and 9 and row 9 being edited, only row 4 is
    // compared; for a new driver both are.
    const int editado = m_acao == acEditar ? idAtual(BufDados) : 0;
    const int colCPF = BufDados.indiceColuna(S("CPF")), colID = BufDados.indiceColuna(S("ID"));
    for (int i = 0; i < BufDados.quantidade(); ++i) {
        if (BufDados.valor(i, colID).asInteger() == editado
            || TQVBase::SoNumeros(BufDados.valor(i, colCPF).asString(), false) != cpf)
            continue;
        TQVBase::Aviso(S("O CPF %1 já é do condutor %2 deste MDF-e!")
                           .arg(TQVBase::FormataCNPJCPF(cpf), BufDados.valor(i, BufDados.indiceColuna(S("XNOME"))).asString()));
        EditCPF->setFocus();
        PintaFundo(EditCPF, CorInvalido());
        return false;
    }
    return true;
}

int TFormMDF_Condutores::grava(TMDF &m, int id)
{
    // Normalised again because btnSalvarClick can be called without the field's exit handler
    // having run.
    const QString email = EditEmail->text().trimmed().toLower();
    if (m_acao == acNovo)
        return m.InsereCondutor(m_idMDF, EditXNOME->text(), EditCPF->text(), email);
    m.EditaCondutor(id, EditXNOME->text(), EditCPF->text(), email);
    return id;
}

void TFormMDF_Condutores::exclui(TMDF &m, int id) { m.ExcluiCondutor(id); }
