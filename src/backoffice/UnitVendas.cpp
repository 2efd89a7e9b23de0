/*
 * Runs the sales list dialog around one dataset, BufDados, and its row count, QTDVendas.
 * ConsultarPeriodo fills them from the form's filters and btnPendentesNFClick from the sales
 * without a fiscal document; both then pass through mostraLista, which refreshes grid, totals and
 * buttons. ModoPendentesNF remembers which of the two ran last, so that issuing a document can
 * repeat it. Actions work on the sale under the dataset cursor, taken from idAtual, and those that
 * may change a sale end in a new query. IDClienteFiltro holds the client filter, with 0 standing
 * for all clients.
 */
#include "backoffice/UnitVendas.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "app/libUsuarios.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/FiltroCliente.h"
#include "backoffice/UnitReportVendaDetalhada.h"
#include "backoffice/UnitReportVendas.h"
#include "masterdata/libClientes.h"
#include "platform/gui/Dialogos.h"
#include "pos/libVendas.h"
#include "pos/ServicosFiscaisVenda.h"
#include "platform/core/Caminhos.h"
#include "platform/core/Literais.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>

namespace {

using ::Literais::S;

// A titled box of radio buttons in `colunas` columns, indices from 0.
QGroupBox *grupoOpcoes(QWidget *dono, const char *nome, const char *titulo, const QStringList &opcoes, int colunas,
                       QButtonGroup *&grupo)
{
    // Each button's id in the group is its index in `opcoes`, so checkedId gives the position of
    // the caption. With 5 columns, index 4 lands in row 0, column 4. `opcoes` must hold at least
    // one entry, because button 0 is checked at the end. The group is a child of the box and is
    // deleted with it.
    auto *caixa = new QGroupBox(S(titulo), dono);
    caixa->setObjectName(S(nome));
    auto *l = new QGridLayout(caixa);
    grupo = new QButtonGroup(caixa);
    for (int i = 0; i < opcoes.size(); ++i) {
        auto *b = new QRadioButton(opcoes[i], caixa);
        b->setObjectName(S(nome) + QString::number(i));
        grupo->addButton(b, i);
        l->addWidget(b, i / colunas, i % colunas);
    }
    grupo->button(0)->setChecked(true);
    return caixa;
}

} // namespace

// Members are destroyed before the QWidget base deletes the child widgets, so the grid outlives
// BufDados. The release has to happen here, while both still exist.
TFormVendas::~TFormVendas() { m_grade.solta(); }

// The controls must exist before the other steps dereference them, and the signals are connected
// last so that filling the fields starts no query. The first query runs at the end, and only with
// the permission to view sales.
TFormVendas::TFormVendas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormVendas"));
    resize(980, 600);
    criaControles();
    montaTela();
    AplicaPadroes();
    preparaCampos();
    ligaEventos();

    m_podeVer = TUsuarios().TemPermissao(TUsuarios::VER_VENDAS, 0);
    if (!m_podeVer) {
        TQVBase::Aviso(S("Você não tem permissão para acessar esse recurso!"));
        // A reject inside the constructor would come before the dialog is run and would not close
        // it. The zero timer delays it until the event loop is running.
        QTimer::singleShot(0, this, &QDialog::reject);
        // No query has run, so QTDVendas is still 0 and the buttons that need a sale go off.
        atualizaRotulos(false);
        return;
    }
    Protegido([this] { ConsultarPeriodo(0); });
}

// The controls in the order the keyboard walks them.
void TFormVendas::criaControles()
{
    // Qt takes the initial tab order from the order of creation, so moving a control here moves
    // its tab stop even when the layout stays the same.
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    m_colunas = m_grade.colunas;

    m_periodo = ControlesTela::periodo(this, dtpInicio, dtpFim);
    // The index of the checked caption goes to ListarVendas as it is, so reordering these captions
    // changes the filter that is sent.
    RadioGroupTipo = grupoOpcoes(this, "RadioGroupTipo", "Tipo",
                                 {S("Todas"), S("Á Vista"), S("Parcelada"), S("Consignada"), S("Alterada")}, 5, m_tipo);
    // pendentesDoCliente checks button 2 of this group by number, so "Pendente" has to stay third.
    RadioGroupSituacao =
        grupoOpcoes(this, "RadioGroupSituacao", "Situação", {S("Todas"), S("Paga"), S("Pendente")}, 3, m_situacao);
    ComboBoxFormaPagamento = KitTela::Lista(this, S("ComboBoxFormaPagamento"));
    CheckBoxAtivas = new QCheckBox(S("Ativas"), this);
    CheckBoxAtivas->setObjectName(S("CheckBoxAtivas"));
    // Starts ticked, in line with the "Excluir Venda" caption given below; after that the toggled
    // handler keeps the two in step.
    CheckBoxAtivas->setChecked(true);
    GroupBoxCliente = new QGroupBox(S("ID Cliente"), this);
    GroupBoxCliente->setObjectName(S("GroupBoxCliente"));
    EditIDCliente = KitTela::CaixaTexto(GroupBoxCliente, S("EditIDCliente"));
    auto botao = [this](const char *nome, const char *texto) { return ControlesTela::botao(this, nome, texto); };
    btnBuscaCliente = botao("btnBuscaCliente", "Buscar");
    btnLimpaCliente = botao("btnLimpaCliente", "Limpar");
    LabelCliente = KitTela::Rotulo(this, S("LabelCliente"), S("Todos Clientes"));

    auto rotulo = [this](const char *nome) { return KitTela::Rotulo(this, S(nome), QString()); };
    LabelTotalVendas = rotulo("LabelTotalVendas");
    LabelPago = rotulo("LabelPago");
    LabelRestante = rotulo("LabelRestante");
    LabelQTDVendas = rotulo("LabelQTDVendas");
    LabelTipoConsulta = rotulo("LabelTipoConsulta");
    LabelStatus = rotulo("LabelStatus");
    btnFiltroPeriodo = botao("btnFiltroPeriodo", "Filtrar por período");
    btnPendentesNF = botao("btnPendentesNF", "Pendentes de NF");
    btnImprimir = botao("btnImprimir", "Imprimir");
    btnItens = botao("btnItens", "Itens");
    btnParcelas = botao("btnParcelas", "Parcelas");
    btnPagamentos = botao("btnPagamentos", "Pagamentos");
    btnGerarNFC65 = botao("btnGerarNFC65", "Gerar NFC-e");
    btnGerarNFE55 = botao("btnGerarNFE55", "Gerar NF-e");
    btnExcluirVenda = botao("btnExcluirVenda", "Excluir Venda");
    btnGerarNFC65->setToolTip(TServicosFiscaisVenda::SemEmissao());
    btnGerarNFE55->setToolTip(TServicosFiscaisVenda::SemEmissao());
}

// The filters on top, the client, the grid with its status, the totals, the buttons.
void TFormVendas::montaTela()
{
    // These widgets were created as children of the form or the box; adding them to this layout
    // puts them all inside the box. The stretch of 1 gives the spare width to the client's name.
    auto *lc = new QHBoxLayout(GroupBoxCliente);
    lc->addWidget(EditIDCliente);
    lc->addWidget(btnBuscaCliente);
    lc->addWidget(btnLimpaCliente);
    lc->addWidget(LabelCliente, 1);

    // Four columns: the type box spans two of them, and the full-width rows span all four.
    auto *g = new QGridLayout(this);
    g->addWidget(m_periodo, 0, 0);
    g->addWidget(RadioGroupTipo, 0, 1, 1, 2);
    g->addWidget(RadioGroupSituacao, 0, 3);
    g->addWidget(ComboBoxFormaPagamento, 1, 0);
    g->addWidget(CheckBoxAtivas, 1, 1);
    g->addWidget(btnFiltroPeriodo, 1, 2);
    g->addWidget(btnPendentesNF, 1, 3);
    g->addWidget(GroupBoxCliente, 2, 0, 1, 4);
    g->addWidget(LabelTipoConsulta, 3, 0, 1, 4);
    g->addWidget(DBGridDados, 4, 0, 1, 4);
    g->addWidget(LabelStatus, 5, 0, 1, 4);
    auto *lt = new QHBoxLayout;
    // Each caption is paired with its value label, so the two stay side by side in the row.
    for (auto [titulo, l] : {std::pair{"Total das Vendas", LabelTotalVendas}, std::pair{"Pago", LabelPago},
                             std::pair{"Restante", LabelRestante}}) {
        lt->addWidget(new QLabel(S(titulo), this));
        lt->addWidget(l);
    }
    lt->addWidget(LabelQTDVendas);
    g->addLayout(lt, 6, 0, 1, 4);
    auto *lb = new QHBoxLayout;
    for (QPushButton *b : {btnImprimir, btnItens, btnParcelas, btnPagamentos, btnGerarNFC65, btnGerarNFE55,
                           btnExcluirVenda})
        lb->addWidget(b);
    g->addLayout(lb, 7, 0, 1, 4);
}

// The client box's keys, the title, this month as the period, the grid's
// columns and the payment forms.
void TFormVendas::preparaCampos()
{
    LigaTecla(EditIDCliente, [](QObject *, QChar c) { return TQVBase::FiltraTeclaNumero(c); });
    // A disabled line edit takes no mouse or key input itself, so the surrounding box is watched
    // as well; eventFilter passes the events of both to FiltroCliente.
    EditIDCliente->setEnabled(false);
    GroupBoxCliente->installEventFilter(this);
    EditIDCliente->installEventFilter(this);

    // Config may be null; the title then consists of the suffix alone.
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Vendas"));
    const QDate hoje = QDate::currentDate();
    // Nothing is connected to dateChanged yet, so setting the two dates does not query. After
    // ligaEventos, a change to either one does.
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());
    using C = TColunasGrade::Coluna;
    const Qt::Alignment centro = Qt::AlignCenter;
    // The last three columns have no title or width. Their fields serve the code: ID_TIPO_VENDA
    // stops a model 65 document for a consigned sale, ID_CLIENTE goes to the opened forms and
    // XMOTIVO feeds the status line.
    m_colunas->setColunas({C{S("ID"), S("ID"), 80, centro}, C{S("DATA"), S("Data"), 80, centro},
                           C{S("HORA"), S("Hora"), 80, centro}, C{S("TIPO"), S("Tipo"), 160, centro},
                           C{S("RAZAO"), S("Cliente"), 240, centro}, C{S("VALOR"), S("Valor"), 80, centro, true, 2},
                           C{S("TROCO"), S("Troco"), 80, centro, true, 2}, C{S("ID_TIPO_VENDA"), {}, 0, centro, false},
                           C{S("ID_CLIENTE"), {}, 0, centro, false}, C{S("XMOTIVO"), {}, 0, centro, false}});
    // ConsultarPeriodo passes on the data of the chosen entry as an integer; data that is not a
    // number counts as 0.
    KitTela::PreencheCombo(ComboBoxFormaPagamento, TVenda().PreencherFormasPagamento(QString(), true), 0);
}

void TFormVendas::ligaEventos()
{
    // Takes no arguments, so it fits signals with different parameters. It passes 0, so a filter
    // change does not keep the selected sale, and it leaves the list of sales pending a document.
    auto recarrega = [this] { Protegido([this] { ConsultarPeriodo(0); }); };
    connect(dtpInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(dtpFim, &QDateEdit::dateChanged, this, recarrega);
    // idClicked fires for the user's clicks and not for setChecked, which lets pendentesDoCliente
    // switch the situation without starting a query.
    connect(m_tipo, &QButtonGroup::idClicked, this, recarrega);
    connect(m_situacao, &QButtonGroup::idClicked, this, recarrega);
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, recarrega);
    // The caption changes before the reload. btnExcluirVendaClick reads the same check box to
    // choose between deleting and restoring, so caption and action agree.
    connect(CheckBoxAtivas, &QCheckBox::toggled, this, [this, recarrega](bool marcado) {
        btnExcluirVenda->setText(marcado ? S("Excluir Venda") : S("Restaurar Venda"));
        recarrega();
    });
    connect(btnFiltroPeriodo, &QPushButton::clicked, this, recarrega);
    connect(btnImprimir, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirClick(); }); });
    connect(btnPendentesNF, &QPushButton::clicked, this, [this] { Protegido([this] { btnPendentesNFClick(); }); });
    connect(btnExcluirVenda, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirVendaClick(); }); });
    connect(btnItens, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnSubFormularioClick(S("TFormVendasItens")); }); });
    connect(btnParcelas, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnSubFormularioClick(S("TFormParcelas")); }); });
    connect(btnPagamentos, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnSubFormularioClick(S("TFormPagamentos")); }); });
    connect(btnGerarNFC65, &QPushButton::clicked, this, [this] { Protegido([this] { btnGerarNFClick(65); }); });
    connect(btnGerarNFE55, &QPushButton::clicked, this, [this] { Protegido([this] { btnGerarNFClick(55); }); });
    connect(DBGridDados, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });
    // The selection model belongs to the model now set on the view. Setting another model on the
    // view later would replace it and lose this connection.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { atualizaStatus(); });
    connect(EditIDCliente, &QLineEdit::returnPressed, this, [this] { Protegido([this] { EditIDClienteConfirma(); }); });
    // Clears the client alone: a situation or start date set by pendentesDoCliente stays as it is.
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] {
        IDClienteFiltro = 0;
        Protegido([this] { ConsultarPeriodo(0); });
    });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] {
        Protegido([this] {
            // Without a choice (0 or less) the former client filter stays, and the list is read
            // again all the same.
            const int id = FiltroCliente::Escolhido(this);
            if (id > 0) {
                IDClienteFiltro = id;
                pendentesDoCliente(id);
            }
            ConsultarPeriodo(0);
        });
    });
}

bool TFormVendas::eventFilter(QObject *objeto, QEvent *evento)
{
    // Confirming through the filter takes the same path as Enter in the box. Returning true ends
    // the event here; whatever FiltroCliente does not take goes on to the base form.
    if (FiltroCliente::FiltraCaixa(objeto, evento, GroupBoxCliente, EditIDCliente,
                                   [this] { Protegido([this] { EditIDClienteConfirma(); }); }))
        return true;
    return TQVPadrao::eventFilter(objeto, evento);
}

// The sale under the dataset cursor, or 0 when the cursor is past the last row, as with an empty
// list. Callers treat 0 or less as no sale selected.
int TFormVendas::idAtual() const { return BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger(); }

void TFormVendas::MostrarCliente()
{
    // Rewrites the box from IDClienteFiltro, so a number typed but not confirmed is lost at the
    // next period query. The box is locked again each time.
    LabelCliente->setText(FiltroCliente::Texto(IDClienteFiltro));
    EditIDCliente->setText(QString::number(IDClienteFiltro));
    EditIDCliente->setEnabled(false);
    btnLimpaCliente->setEnabled(IDClienteFiltro > 0);
}

void TFormVendas::EditIDClienteConfirma()
{
    EditIDCliente->setEnabled(false); // leaving the box after Enter takes nothing twice
    const int id = FiltroCliente::Digitado(this, EditIDCliente->text());
    // A result of 0 has the effect of the clear button: the list covers all clients.
    IDClienteFiltro = id;
    // A client whose summary is blank still becomes the filter, but the situation and the start
    // date are left alone.
    if (id > 0 && !TCliente().Resumo(id, true).trimmed().isEmpty())
        pendentesDoCliente(id);
    ConsultarPeriodo(0);
}

void TFormVendas::pendentesDoCliente(int idCliente)
{
    // setChecked emits no idClicked, so nothing is queried here; both callers run ConsultarPeriodo
    // afterwards.
    m_situacao->button(2)->setChecked(true);
    const QDate d = TVenda().DataVendaPendenteMaisAntiga(idCliente);
    if (d.isValid()) {
        // Without the blocker, dateChanged would run a query of its own just before the caller's.
        // Only the start moves: with a period of 1 to 31 March and an oldest pending sale of 10
        // January, it becomes 10 January to 31 March. An invalid date leaves the period unchanged.
        QSignalBlocker b(dtpInicio);
        dtpInicio->setDate(d);
    }
}

void TFormVendas::atualizaRotulos(bool excluiVenda)
{
    // Works from QTDVendas, so the query has to store its count before this is called.
    const bool tem = QTDVendas > 0;
    for (QPushButton *b : {btnImprimir, btnItens, btnParcelas, btnPagamentos})
        b->setEnabled(tem);
    // without fiscal issuing installed the buttons stay off with their hint
    const bool fiscal = TServicosFiscaisVenda::atuais().podeGerar();
    // Issuing needs both a listed sale and the fiscal services. With services but an empty list
    // the buttons are off and show no hint.
    btnGerarNFC65->setEnabled(tem && fiscal);
    btnGerarNFE55->setEnabled(tem && fiscal);
    btnGerarNFC65->setToolTip(fiscal ? QString() : TServicosFiscaisVenda::SemEmissao());
    btnGerarNFE55->setToolTip(fiscal ? QString() : TServicosFiscaisVenda::SemEmissao());
    btnExcluirVenda->setEnabled(tem && excluiVenda);
    // Stays on with an empty list, since this query does not depend on the rows now shown.
    btnPendentesNF->setEnabled(true);
    LabelQTDVendas->setText(TQVBase::Contagem(QTDVendas, S("venda encontrada"), S("vendas encontradas")));
    atualizaStatus();
}

void TFormVendas::atualizaStatus()
{
    // Also called after each refresh, because the new list can keep the same current row and then
    // no row change is signalled. The eof test keeps an empty list from being read.
    LabelStatus->setText(S("Status: ") + (BufDados.eof() ? QString() : BufDados.campo(S("XMOTIVO")).asString()));
}

void TFormVendas::ConsultarPeriodo(int idVenda)
{
    // The permission is asked for at each query and handed on, so the delete button is set again
    // along with the list.
    const bool exclui = TUsuarios().TemPermissao(TUsuarios::EXCLUI_VENDA, 0);
    MostrarCliente();
    // ListarVendas leaves the totals in this object and mostraLista reads them from it, so the
    // same instance has to serve both calls.
    TVenda v;
    QTDVendas = v.ListarVendas(BufDados, idVenda, IDClienteFiltro, m_tipo->checkedId(), m_situacao->checkedId(),
                               ComboBoxFormaPagamento->currentData().toInt(), dtpInicio->date(), dtpFim->date(),
                               CheckBoxAtivas->isChecked());
    mostraLista(v, S("Tipo de Consulta: Por Período"), exclui);
    ModoPendentesNF = false;
}

void TFormVendas::mostraLista(const TVenda &v, const QString &tipoConsulta, bool excluiVenda)
{
    // The query leaves the cursor on the row to be selected. Refreshing the model and selecting in
    // the grid can move it, so the position is kept here and put back afterwards.
    const int linha = BufDados.posicao();
    m_grade.modelo->atualiza();
    m_colunas->aplica(DBGridDados);
    if (QTDVendas > 0)
        DBGridDados->selectRow(linha);
    BufDados.setPosicao(linha);
    LabelTipoConsulta->setText(tipoConsulta);
    LabelTotalVendas->setText(S("R$ ") + TQVBase::FormataValor(v.TotalVenda(), 2, true));
    LabelPago->setText(S("R$ ") + TQVBase::FormataValor(v.Pago(), 2, true));
    // The balance is worked out from the two totals: 150.00 sold and 100.00 paid leave 50.00.
    LabelRestante->setText(S("R$ ") + TQVBase::FormataValor(v.TotalVenda() - v.Pago(), 2, true));
    atualizaRotulos(excluiVenda);
}

void TFormVendas::btnPendentesNFClick()
{
    const bool exclui = TUsuarios().TemPermissao(TUsuarios::EXCLUI_VENDA, 0);
    TVenda v;
    // Takes none of the form's filters: period, client, type and situation do not narrow this
    // list. They keep their values for the next period query.
    QTDVendas = v.ListarVendasSemNF(BufDados);
    mostraLista(v, S("Tipo de Consulta: Pendente de Nota Fiscal"), exclui);
    ModoPendentesNF = true;
}

void TFormVendas::btnExcluirVendaClick()
{
    const int id = idAtual();
    if (id <= 0)
        return;
    // The filter decides the direction: ticked deletes, unticked restores.
    const bool excluindo = CheckBoxAtivas->isChecked();
    QString motivo = S("Erro do Operador");
    TQVInput entrada(this);
    // The suggested reason can be edited, and its length is limited to the size of the column
    // named here. Cancelling returns before anything is changed.
    if (!entrada.PedeTexto(excluindo ? S("Exclusão de Venda") : S("Restauração da Venda"),
                           excluindo ? S("Digite o motido da exclusão da venda")
                                     : S("Digite o motido da restauração da venda"),
                           false, motivo, KitTela::TamanhoColuna(S("RELATORIO_ALTERACOES"), "IDENTIFICACAO")))
        return;
    // The last argument is true to restore. A false result shows no success message, yet the list
    // is still read again.
    if (TVenda().ExcluirRestaurarVenda(id, motivo, !excluindo))
        Dialogos::informacao(excluindo ? S("Venda excluída com sucesso!") : S("Venda restaurada com sucesso!"), this);
    ConsultarPeriodo(0);
}

void TFormVendas::btnSubFormularioClick(const QString &formulario)
{
    const int id = idAtual();
    if (id <= 0)
        return;
    const int cliente = BufDados.campo(S("ID_CLIENTE")).asInteger();
    // The client goes under two names because the forms opened here do not share one; the items
    // form, for instance, reads IDCliente.
    TRegistroFormularios::abre(formulario, this,
                               {{S("ID_Venda"), id}, {S("IDCliente"), cliente}, {S("ID_Cliente"), cliente}});
    // The opened form may have changed items or payments, so the sale is classified again before
    // the list is read and the sale selected. The period query also ends the mode of sales pending
    // a document.
    TVenda().ClassificarVenda(id);
    ConsultarPeriodo(id);
}

void TFormVendas::btnGerarNFClick(int modelo)
{
    const int idVenda = idAtual();
    if (idVenda <= 0)
        return;
    // The consigned test applies to model 65 only; model 55 goes on.
    if (modelo == 65 && BufDados.campo(S("ID_TIPO_VENDA")).asInteger() == TVenda::TipoConsignada) {
        TQVBase::Aviso(S("Não se pode emitir NF para uma venda consignada!"));
        return;
    }
    const TServicosFiscaisVenda &fiscal = TServicosFiscaisVenda::atuais();
    // Has to come before the calls to GerarNFDaVenda, which are made without testing that function
    // by itself. The lookup and print functions are tested one by one.
    if (!fiscal.podeGerar()) {
        TQVBase::Aviso(TServicosFiscaisVenda::SemEmissao());
        return;
    }
    // A sale that already has its document: that document is printed again.
    const int existente = fiscal.IDNFDaVenda ? fiscal.IDNFDaVenda(idVenda) : 0;
    if (existente > 0) {
        // Model 65 takes the coupon printer and 55 the A4 one. If that function is not set, a
        // notice is shown; in both cases no second document is generated.
        const auto &imprime = modelo == 65 ? fiscal.ImprimirCupom : fiscal.ImprimirA4;
        if (imprime)
            imprime(existente);
        else
            TQVBase::Aviso(S("A venda já possui documento fiscal. Imprima-o pela tela de notas fiscais."));
        return;
    }
    if (modelo == 65) {
        // Built, signed, sent and printed; the answer stays on the document's row.
        fiscal.GerarNFDaVenda(idVenda, 65, true, true);
    } else {
        // Only the rows: the operator completes the NF-e in its editor.
        const int idNF = fiscal.GerarNFDaVenda(idVenda, 55, false, false);
        // An id of 0 means there is no document to edit, so neither form opens.
        if (idNF != 0) {
            TRegistroFormularios::abre(S("TFormNF_2"), this, {{S("Acao"), int(acEditar)}, {S("ID_NF"), idNF}, {S("Modelo"), 55}});
            TRegistroFormularios::abre(S("TFormNF"), this);
        }
    }
    // Repeats the query that was on screen: the pending list is read anew, while the period list
    // returns to this sale.
    if (ModoPendentesNF)
        btnPendentesNFClick();
    else
        ConsultarPeriodo(idVenda);
}

void TFormVendas::DBGridDadosDblClick()
{
    // In pick mode the double click never opens the items, even when no sale is under the cursor.
    // ID_Venda is set before accept, so the caller finds it once the dialog closes.
    if (Busca) {
        if (QTDVendas > 0 && idAtual() > 0) {
            ID_Venda = idAtual();
            accept();
        }
        return;
    }
    // The button's state stands for "there are sales", as set by atualizaRotulos.
    if (btnItens->isEnabled())
        btnSubFormularioClick(S("TFormVendasItens"));
}

void TFormVendas::btnImprimirClick()
{
    int opcao = 0;
    TQVInput entrada(this);
    // The position in this list is the case number below, so captions and cases must keep the same
    // order. Cancelling prints nothing.
    if (!entrada.PedeOpcao(S("Imprimir"), S("Selecione a opção desejada."),
                           {S("Listadas"), S("Listadas detalhadas"), S("Selecionada detalhada"),
                            S("Selecionada detalhada CUPOM"), S("Venda detalhada modelo 02")},
                           opcao))
        return;
    switch (opcao) {
    case 0: {
        TFormReportVendas f(this);
        // The report gets its own copy of the rows on screen, including those of the pending list,
        // and can walk through them without moving the form's cursor.
        f.Buf.copiaDe(BufDados);
        f.Visualiza();
        break;
    }
    case 1:
        // This report receives the filters and not the rows, so it follows the period settings
        // even while the pending list is shown.
        ImprimirRelatorioVendas(this, IDClienteFiltro, m_tipo->checkedId(), m_situacao->checkedId(),
                                ComboBoxFormaPagamento->currentData().toInt(), dtpInicio->date(), dtpFim->date(),
                                CheckBoxAtivas->isChecked());
        break;
    case 2: {
        TFormReportVendaDetalhada f(this);
        f.Preenche(idAtual());
        f.Visualiza();
        break;
    }
    case 3: {
        TVenda v;
        // The sale has to be set first: the print call takes no id.
        v.setID_Venda(idAtual());
        v.ImprimirCupomVenda();
        break;
    }
    case 4: {
        TFormReportVendaDetalhada f(this);
        // The model flag, heading and logo are set before Preenche. Without Config, heading and
        // logo keep their defaults.
        f.Modelo02 = true;
        if (Config) {
            f.Cabecalho = Config->FantasiaEmissor() + S(" - ") + TQVBase::FormataTelefone(Config->FoneEmissor());
            f.Logo = QImage(Caminhos::CaminhoArmazenado(Config->NF_Local_LogoNFe())); // a missing file leaves it empty
        }
        f.Preenche(idAtual());
        f.Visualiza();
        break;
    }
    default:
        break;
    }
}
