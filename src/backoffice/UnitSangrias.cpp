/*
 * Lists the cash withdrawals of a period and lets the user add, edit, deactivate or restore them.
 * Changes to the filters and completed writes lead to Consultar, which reloads BufDados, refreshes
 * the grid and totals, and ends in btnCancelarClick to return the form to browsing. btnNovoClick
 * switches to editing and records in m_acao whether btnSalvarClick will insert or alter. The row
 * being worked on is the current position of BufDados, so the grid is locked while the fields are
 * open.
 */
#include "backoffice/UnitSangrias.h"

#include "app/QVBase.h"
#include "backoffice/ControlesTela.h"
#include "app/QVGrade.h"
#include "app/KitTela.h"
#include "app/libConfig.h"
#include "backoffice/libSangrias.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {
using ::Literais::S;
} // namespace

// Runs before the members and the child widgets are destroyed, so the grid is let go while
// BufDados still exists.
TFormSangrias::~TFormSangrias() { m_grade.solta(); }

TFormSangrias::TFormSangrias(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormSangrias"));
    resize(760, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    DataSourceDados = m_grade.modelo;
    m_colunas = m_grade.colunas;

    QGroupBox *periodo = ControlesTela::periodo(this, dtpInicio, dtpFim);
    CheckBoxAtivos = new QCheckBox(S("Ativos"), this);
    CheckBoxAtivos->setObjectName(S("CheckBoxAtivos"));
    CheckBoxAtivos->setChecked(true);
    CheckBoxCaixaAtual = new QCheckBox(S("Caixa Atual"), this);
    CheckBoxCaixaAtual->setObjectName(S("CheckBoxCaixaAtual"));
    CheckBoxCaixaAtual->setChecked(true);
    EditDescr = new QLineEdit(this);
    EditDescr->setObjectName(S("EditDescr"));
    EditDescr->setMaxLength(60);
    EditValor = new QLineEdit(this);
    EditValor->setObjectName(S("EditValor"));
    EditValor->setMaxLength(10);
    LabelTotal = new QLabel(S("R$ 0,00"), this);
    LabelTotal->setObjectName(S("LabelTotal"));
    LabelQTDReg = new QLabel(S("0 Sangrias encontradas"), this);
    LabelQTDReg->setObjectName(S("LabelQTDReg"));
    auto botao = [this](const char *nome, const char *texto) { return ControlesTela::botao(this, nome, texto); };
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnSalvar = botao("btnSalvar", "Salvar");
    btnCancelar = botao("btnCancelar", "Cancelar");
    btnExcluir = botao("btnExcluir", "Excluir");

    auto *g = new QGridLayout(this);
    g->addWidget(periodo, 0, 0, 1, 2);
    g->addWidget(CheckBoxAtivos, 0, 2);
    g->addWidget(CheckBoxCaixaAtual, 0, 3);
    g->addWidget(DBGridDados, 1, 0, 1, 5);
    g->addWidget(new QLabel(S("Descrição"), this), 2, 0);
    g->addWidget(EditDescr, 2, 1, 1, 2);
    g->addWidget(new QLabel(S("Valor"), this), 2, 3);
    g->addWidget(EditValor, 2, 4);
    g->addWidget(new QLabel(S("Total"), this), 3, 0);
    g->addWidget(LabelTotal, 3, 1);
    g->addWidget(LabelQTDReg, 3, 2);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir})
        lb->addWidget(b);
    g->addLayout(lb, 4, 0, 1, 5);

    AplicaPadroes();
    LigaTecla(EditValor, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditValor, &TQVPadrao::PadraoValorExit);
    // Trims the description when the field is left, so surrounding spaces do not reach the record.
    LigaSaida(EditDescr, [this](QObject *) { EditDescr->setText(EditDescr->text().trimmed()); });

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Sangrias"));
    // The period opens on the whole current month: on 15 March it runs from 1 to 31 March. The
    // dates are set before their signals are connected, so they cause no query of their own.
    const QDate hoje = QDate::currentDate();
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
    using C = TColunasGrade::Coluna;
    // ID gets no width because it is there for the code: idAtual reads it from the buffer.
    m_colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("DATA"), S("Data"), 90}, C{S("HORA"), S("Hora"), 80},
                           C{S("DESCR"), S("Descrição"), 380}, C{S("VALOR"), S("Valor"), 90, Qt::AlignRight | Qt::AlignVCenter, true, 2}});
    // A filter change reloads with id 0, meaning no particular row to return to.
    auto recarrega = [this] { Protegido([this] { Consultar(0); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    connect(CheckBoxCaixaAtual, &QCheckBox::toggled, this, recarrega);
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] {
        Protegido([this] { Consultar(0); });
        // The button does the opposite of what the list shows: active rows can be deleted,
        // inactive ones restored. btnExcluirClick reads the same check box, so text and action
        // agree.
        btnExcluir->setText(CheckBoxAtivos->isChecked() ? S("Excluir") : S("Restaurar"));
    });
    connect(btnNovo, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(false); }); });
    connect(btnEditar, &QPushButton::clicked, this, [this] { Protegido([this] { btnNovoClick(true); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { Protegido([this] { btnSalvarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { Protegido([this] { btnCancelarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    // The first load also sets the initial state of the buttons, through btnCancelarClick.
    recarrega();
}

// Returns 0 when there is no current row, which callers treat as no record.
int TFormSangrias::idAtual() const { return BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger(); }

// Reloads the list under the current filters; id is the record to come back to, or 0 for none.
void TFormSangrias::Consultar(int id)
{
    // An unticked box sends 0 as the opening.
    const int abertura = CheckBoxCaixaAtual->isChecked() ? TVenda().IDAberturaCaixaAtual() : 0;
    TSangria s;
    // This case is handled apart because 0 is also what an unticked box sends; passing it on would
    // ask for the same list as with the filter off.
    if (CheckBoxCaixaAtual->isChecked() && abertura <= 0) {
        // no opening open: nothing of the current opening to list
        BufDados.limpaLinhas();
        // The label below reads this sum in both branches, so it has to be zero here.
        s.SomaSangrias = Currency();
        m_quantidade = 0;
    } else {
        m_quantidade = s.ListarSangrias(BufDados, CheckBoxAtivos->isChecked(), dtpInicio->date(), dtpFim->date(),
                                        abertura, id);
    }
    // The model is refreshed after the buffer has changed and before a row is selected, so that
    // the selection refers to the new rows.
    DataSourceDados->atualiza();
    m_colunas->aplica(DBGridDados);
    if (m_quantidade > 0)
        DBGridDados->selectRow(BufDados.posicao());
    LabelQTDReg->setText(TQVBase::Contagem(m_quantidade, S("Sangria encontrada"), S("Sangrias encontradas")));
    LabelTotal->setText(S("R$ ") + TQVBase::FormataValor(s.SomaSangrias, 2, false));
    // Must come after m_quantidade is set, since it decides whether editing and deleting are
    // available.
    btnCancelarClick();
}

// Returns to browsing and discards what was typed. It serves the Cancel button and also closes
// each reload that completes.
void TFormSangrias::btnCancelarClick()
{
    m_acao = acNulo;
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridDados, dtpInicio, dtpFim, CheckBoxAtivos, CheckBoxCaixaAtual, btnNovo})
        w->setEnabled(true);
    // With an empty list there is no row to act on, so both stay disabled.
    btnEditar->setEnabled(m_quantidade > 0);
    btnExcluir->setEnabled(m_quantidade > 0);
    for (QWidget *w : std::initializer_list<QWidget *>{EditDescr, EditValor, btnSalvar, btnCancelar})
        w->setEnabled(false);
    EditDescr->clear();
    EditValor->clear();
}

// Opens the fields for a new record or for the current one. For a new record they are already
// blank, cleared by the last btnCancelarClick.
void TFormSangrias::btnNovoClick(bool editar)
{
    m_acao = editar ? acEditar : acNovo;
    if (editar) {
        EditDescr->setText(BufDados.campo(S("DESCR")).asString());
        EditValor->setText(TQVBase::FormataValor(BufDados.campo(S("VALOR")).asCurrency(), 2, false));
    }
    // Locking the grid and the filters keeps the current row fixed, so the id read when saving
    // belongs to the record whose values were loaded.
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridDados, dtpInicio, dtpFim, CheckBoxAtivos, CheckBoxCaixaAtual,
                                                       btnNovo, btnEditar, btnExcluir})
        w->setEnabled(false);
    for (QWidget *w : std::initializer_list<QWidget *>{EditDescr, EditValor, btnSalvar, btnCancelar})
        w->setEnabled(true);
    // Focus comes after enabling, as a disabled field cannot take it.
    EditDescr->setFocus();
}

// Checks the amount, writes according to m_acao and reloads. On a rejected amount it returns with
// the fields still open, so the typed text is kept.
void TFormSangrias::btnSalvarClick()
{
    if (!ConfereNumeros({{EditValor, S("Valor")}}))
        return;
    bool ok = false;
    const Currency valor = Currency::parse(EditValor->text(), &ok);
    // Zero and negative amounts are refused along with text that does not parse: "0,00" and "-5"
    // both stop here.
    if (!ok || valor <= Currency()) {
        // a garbled or empty amount is never stored as 0
        TQVBase::Aviso(S("Valor inválido"));
        EditValor->setFocus();
        return;
    }
    TSangria s;
    // Starts as the current row, right for an edit; an insert replaces it with the new id, so the
    // reload is given the record just saved.
    int id = idAtual();
    if (m_acao == acNovo)
        id = s.InserirSangria(EditDescr->text(), valor);
    else if (m_acao == acEditar)
        s.AlterarSangria(id, EditDescr->text(), valor);
    Consultar(id);
}

void TFormSangrias::btnExcluirClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    // Steps up one row before the change, because the row leaves the list once its state no longer
    // matches the filter. Deleting position 3 takes the id at position 2 for the reload; at
    // position 0 it stays there.
    BufDados.setPosicao(qMax(0, BufDados.posicao() - 1));
    const int acima = idAtual();
    // Passes false while active rows are listed, which deactivates, and true while inactive ones
    // are, which restores.
    TSangria().AtivaDesativaSangria(id, !CheckBoxAtivos->isChecked());
    Consultar(acima);
}
