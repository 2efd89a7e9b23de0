/*
 * Keeps the duplicates of one note in a list with a small entry area below it. btnNovaClick fills
 * the entries and sets m_modo, btnSalvarClick checks them and inserts or edits by that mode, and
 * AtualizarLista rereads the rows and goes back to idle through btnCancelarClick. While an entry
 * is open the list is locked, so the row being edited is still the current one at the save.
 */
#include "fiscal/UnitNF_Duplicatas.h"

#include "app/QVBase.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

} // namespace

TFormNF_Duplicatas::TFormNF_Duplicatas(QWidget *parent) : TFormGrupoNF(parent, S("FormNF_Duplicatas"), S("Duplicatas"))
{
    // The shares 33, 33 and 34 make 100. ID has neither title nor share and serves to identify the
    // row.
    m_lista = std::make_unique<TListaGrupoNF>(this, S("DBGridDados"),
                                              QList<TListaGrupoNF::Coluna>{{S("ID"), {}},
                                                                           {S("NDUP"), S("Número"), 33},
                                                                           {S("DVENC"), S("Vencimento"), 33},
                                                                           {S("VDUP"), S("Valor"), 34, 2, true}},
                                              37);
    EditNDUP = CaixaTexto("EditNDUP", 60);
    LigaTecla(EditNDUP, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditNDUP, [this](QObject *) { EditNDUPExit(); });
    // addMonths stays inside the target month: from 31 January it gives the last day of February.
    // btnCancelarClick does not reset this field, unlike the number and the value.
    dtpDVENC = new QDateEdit(QDate::currentDate().addMonths(1), this);
    dtpDVENC->setObjectName(S("dtpDVENC"));
    dtpDVENC->setCalendarPopup(true);
    dtpDVENC->setDisplayFormat(S("dd/MM/yyyy"));
    EditVDUP = CaixaValor("EditVDUP", 2);
    btnNova = KitTela::Botao(this, S("btnNova"), S("Nova"), [this] { Protegido([this] { btnNovaClick(false); }); });
    btnEditar = KitTela::Botao(this, S("btnEditar"), S("Editar"), [this] { Protegido([this] { btnNovaClick(true); }); });
    btnSalvar = KitTela::Botao(this, S("btnSalvar"), S("Salvar"), [this] { Protegido([this] { btnSalvarClick(); }); });
    btnCancelar = KitTela::Botao(this, S("btnCancelar"), S("Cancelar"), [this] { Protegido([this] { btnCancelarClick(); }); });
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"), [this] { Protegido([this] { btnExcluirClick(); }); });

    auto *l = new QVBoxLayout(this);
    l->addWidget(m_lista->grade(), 1);
    auto *entradas = new QHBoxLayout;
    entradas->addWidget(Moldura(S("Número"), EditNDUP), 1);
    entradas->addWidget(Moldura(S("Vencimento"), dtpDVENC), 1);
    entradas->addWidget(Moldura(S("Valor"), EditVDUP), 1);
    l->addLayout(entradas);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnNova, btnEditar, btnSalvar, btnCancelar, btnExcluir})
        botoes->addWidget(b);
    l->addLayout(botoes);
    resize(520, 380);
    AplicaPadroes();
    // Has to come after the list, the entries and the buttons exist, because it uses all of them.
    btnCancelarClick();
}

void TFormNF_Duplicatas::AtualizarLista(int id)
{
    // On the first load there is no current row to keep, so 0 goes through as it is. On later
    // calls 0 is replaced by the current ID before the reload discards the old rows.
    if (id == 0 && m_listado)
        id = m_lista->idAtual();
    m_lista->recarrega(
        [this](TMemDataset &d) {
            TFiscal f;
            f.ID_NF = ID_NF();
            f.ListarDuplicatas(d);
        },
        id);
    m_listado = true;
    btnCancelarClick();
}

void TFormNF_Duplicatas::btnCancelarClick()
{
    m_modo = 0;
    KitTela::ModoEdicao({EditNDUP, dtpDVENC, EditVDUP, btnSalvar, btnCancelar},
                        {m_lista->grade(), btnNova, btnEditar, btnExcluir}, false);
    // Must follow ModoEdicao, which handles both buttons together with the grid. This narrows the
    // result: with an empty list there is nothing to edit or delete.
    btnEditar->setEnabled(m_lista->quantidade() > 0);
    btnExcluir->setEnabled(m_lista->quantidade() > 0);
    EditNDUP->clear();
    EditVDUP->clear();
}

void TFormNF_Duplicatas::btnNovaClick(bool editar)
{
    if (editar) {
        TMemDataset &d = m_lista->dados();
        // Without a current row the method leaves before m_modo changes, so the form stays idle.
        if (d.eof())
            return;
        m_modo = 3;
        EditNDUP->setText(d.campo(S("NDUP")).asString());
        dtpDVENC->setDate(d.campo(S("DVENC")).asDate());
        MostraValor(EditVDUP, d.campo(S("VDUP")).asCurrency(), 2);
    } else {
        m_modo = 1;
        // Only a starting proposal: on leaving the field, EditNDUPExit turns "1" into "001". The
        // due date is deliberately absent here, so it keeps its last value.
        EditNDUP->setText(S("1"));
        MostraValor(EditVDUP, Currency(), 2);
    }
    KitTela::ModoEdicao({EditNDUP, dtpDVENC, EditVDUP, btnSalvar, btnCancelar},
                        {m_lista->grade(), btnNova, btnEditar, btnExcluir}, true);
    EditNDUP->setFocus();
}

void TFormNF_Duplicatas::EditNDUPExit()
{
    // a letter typed stays as typed, painted as wrong: the save refuses it (never
    // the first duplicate's number in its place)
    if (!NumeroLegivel(EditNDUP->text(), TipoNumero::Digitos)) {
        PintaFundo(EditNDUP, CorInvalido());
        return;
    }
    PintaFundo(EditNDUP);
    bool ok = false;
    // Going through a number removes blanks and leading zeros before the padding to three digits:
    // "7" gives "007", "0007" also gives "007", and "1234" stays as it is.
    const qint64 n = EditNDUP->text().trimmed().toLongLong(&ok);
    EditNDUP->setText(ok && n >= 0 ? QString::number(n).rightJustified(3, QLatin1Char('0')) : S("001"));
}

void TFormNF_Duplicatas::btnSalvarClick()
{
    if (m_modo != 1 && m_modo != 3)
        return;
    if (!ConfereNumeros({{EditNDUP, Legenda(EditNDUP), TipoNumero::Digitos}}))
        return;
    Currency valor;
    if (!LeValor(EditVDUP, valor))
        return;
    // Rounding comes before the comparison, so a tiny positive amount that rounds to zero is
    // refused as well.
    valor = TQVBase::Arredonda(4, valor);
    if (valor <= Currency()) {
        TQVBase::Aviso(S("Valor inválido!"));
        EditVDUP->setFocus();
        return;
    }
    TFiscal f;
    // For an edit this is the row to write and to select again. For a new duplicate it is replaced
    // by the ID that the insert returns.
    int id = m_lista->idAtual();
    if (m_modo == 1)
        id = f.InserirDuplicata(ID_NF(), EditNDUP->text().trimmed(), valor, dtpDVENC->date());
    else
        f.EditarDuplicata(id, EditNDUP->text().trimmed(), valor, dtpDVENC->date());
    AtualizarLista(id);
}

void TFormNF_Duplicatas::btnExcluirClick()
{
    const int id = m_lista->idAtual();
    // With no row the test on id ends the condition first, so the question is not asked.
    if (id <= 0 || !TQVBase::Confirma(S("Deseja excluir a duplicata selecionada?")))
        return;
    // The neighbour is read before the deletion, while the deleted row still has its place in the
    // list.
    const int anterior = m_lista->idAnterior();
    TFiscal f;
    f.ExcluirDuplicata(id);
    AtualizarLista(anterior);
}
