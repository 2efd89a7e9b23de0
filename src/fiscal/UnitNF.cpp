/*
 * Shows the notes of one month and model, for one client or all, and runs the actions on the
 * selected one. BufDados holds the list and its current row is the selection, which linhaInt
 * reads; handlers therefore take the id before any reload can move that row. The work is done by a
 * short-lived TFiscal that is given the id, and AtualizarLista then refills buffer, totals, labels
 * and buttons. Querying, cancelling, editing and deleting read the stored row again first, because
 * the list may be older than what another terminal wrote.
 */
#include "fiscal/UnitNF.h"

#include "app/ColunasParte.h"
#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/TarefaLonga.h"
#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "fiscal/libImportNF.h"
#include "database/TipoConexao.h"
#include "masterdata/libClientes.h"
#include "nfe/ZIDeNFe.h"
#include "nfe/webservices/ZIDeNFeWebServices.h"
#include "platform/core/Literais.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// One waiting function for the whole program, empty until setAguardar fills it. As a local static
// it is built on first use, whatever the order of start-up.
std::function<void(int)> &aguardar()
{
    static std::function<void(int)> a;
    return a;
}

QString reais(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, true); }

// Restores the form after a job, whatever way the job ends.
struct Reabilita {
    QWidget *tela;
    ~Reabilita() { tela->setEnabled(true); }
};

// Reloads the list on note `id` when a print or an export ends, however it ends:
// it may have handed a contingency draft over (99) before it failed.
struct RecarregaLista {
    TFormNF *tela;
    int id;
    // An exception that escapes a destructor ends the program, so the reload runs under Protegido.
    ~RecarregaLista() { TQVPadrao::Protegido([this] { tela->AtualizarLista(id); }); }
};

} // namespace

// The stored status picks the colours: authorised (100) green, cancelled (101) red, contingency
// (99) blue, each with another background and black text when the row is selected. Status 206, for
// example, has no case of its own and is drawn black on white, or white on the palette's highlight
// colour when selected.
TPintorStatus::Cores CoresStatusNF(int status, bool selecionada, const QPalette &paleta)
{
    switch (status) {
    case 100:
        return selecionada ? TPintorStatus::Cores{QColor(192, 220, 192), Qt::black}
                           : TPintorStatus::Cores{QColor(0, 128, 0), Qt::white};
    case 101:
        return selecionada ? TPintorStatus::Cores{QColor(245, 169, 169), Qt::black}
                           : TPintorStatus::Cores{QColor(255, 0, 0), Qt::white};
    case 99:
        return selecionada ? TPintorStatus::Cores{QColor(0, 255, 255), Qt::black}
                           : TPintorStatus::Cores{QColor(0, 0, 255), Qt::white};
    case 102:
    case 526:
        return selecionada ? TPintorStatus::Cores{paleta.color(QPalette::Light), Qt::black}
                           : TPintorStatus::Cores{QColor(128, 128, 128), Qt::white};
    default:
        return selecionada ? TPintorStatus::Cores{paleta.color(QPalette::Highlight), Qt::white}
                           : TPintorStatus::Cores{Qt::white, Qt::black};
    }
}

// Event statuses 135 and 136 borrow the green of 100. The rest are passed on as 0 and get the
// default colours, so an event status of 101 is not painted red like a cancelled note.
TPintorStatus::Cores CoresStatusEvento(int status, bool selecionada, const QPalette &paleta)
{
    return CoresStatusNF(status == 135 || status == 136 ? 100 : 0, selecionada, paleta);
}

// The function is shared by all forms of this class and reaches each TFiscal that goes through
// prepara from then on.
void TFormNF::setAguardar(std::function<void(int)> a) { aguardar() = std::move(a); }

// With no function set, the TFiscal keeps the Aguardar it came with.
void TFormNF::prepara(TFiscal &f)
{
    if (aguardar())
        f.Aguardar = aguardar();
}

// This runs in the destructor's body, while the form's members are still alive; they are destroyed
// next, and the child widgets after them.
TFormNF::~TFormNF() { m_grade.solta(); }

// The order matters: the three builders create the widgets that montaTela places, and the signals
// are connected only once the starting values are set.
TFormNF::TFormNF(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormNF"));
    resize(1100, 680);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    DataSourceDados = m_grade.modelo;
    m_colunas = m_grade.colunas;
    // The delegate takes each row's CSTAT and asks CoresStatusNF for the colours.
    DBGridDados->setItemDelegate(new TPintorStatus(S("CSTAT"), &CoresStatusNF, DBGridDados));
    QGroupBox *periodo = criaFiltros();
    QHBoxLayout *totais = criaTotais();
    QGridLayout *botoes = criaBotoes();
    montaTela(periodo, totais, botoes);
    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Notas Fiscais"));
    // Set before ligaEventos connects dateChanged, so the starting month causes no load of its
    // own; the one load follows below.
    dtpPeriodo->setDate(QDate::currentDate());
    ligaEventos();
    Protegido([this] { AtualizarLista(0); });
}

// Gives null for an unknown name, so the names asked for here and in ligaEventos must match the
// table in criaBotoes.
QPushButton *TFormNF::botao(const char *nome) const { return findChild<QPushButton *>(S(nome)); }

// The model, the month, the client and the progress bar; the month's box.
QGroupBox *TFormNF::criaFiltros()
{
    RadioGroupModelo = new QGroupBox(S("Modelo de NF"), this);
    RadioGroupModelo->setObjectName(S("RadioGroupModelo"));
    RadioGroupModelo->setToolTip(S("Seleciona o modelo da nota:\r\n>>NFe 55 = Nota semelhante a notas de fornecedores.\r\n"
                                   ">>NFCe 65 = Cupom semelhante aos de mercado com QRCode."));
    m_modelo = new QButtonGroup(RadioGroupModelo);
    auto *lm = new QVBoxLayout(RadioGroupModelo);
    const char *modelos[] = {"NFe modelo 55", "NFCe modelo 65"};
    // The index becomes the button's id in the group: 0 for model 55, 1 for model 65. ModeloIndice
    // and setModeloIndice depend on this order.
    for (int i = 0; i < 2; ++i) {
        auto *r = new QRadioButton(S(modelos[i]), RadioGroupModelo);
        r->setObjectName(S("RadioGroupModelo") + QString::number(i));
        m_modelo->addButton(r, i);
        lm->addWidget(r);
    }
    // One model is checked from the start, before any signal is connected, so the first list has a
    // model to filter by.
    m_modelo->button(0)->setChecked(true);

    const KitTela::Mes mes = KitTela::Mes::cria(this, S("dtpPeriodo"));
    // The helper makes the box and its date field together; the box goes back to the caller, which
    // hands it to montaTela.
    QGroupBox *periodo = mes.caixa;
    dtpPeriodo = mes.data;

    auto rotulo = [this](const char *nome, const char *texto) { return KitTela::Rotulo(this, S(nome), S(texto)); };
    LabelCliente = rotulo("LabelCliente", "Cliente:");
    LabelStatus = rotulo("LabelStatus", "Status:");
    LabelQTDNF = rotulo("LabelQTDNF", "0 Notas encontradas");
    LabelDadosSelecionada = rotulo("LabelDadosSelecionada", "NF Selecionada:");
    btnBuscaCliente = KitTela::BotaoRapido(this, S("btnBuscaCliente"), S("..."), S("Busca Cliente"));
    btnLimpaCliente = KitTela::BotaoRapido(this, S("btnLimpaCliente"), S("X"), S("Limpa Cliente"));
    ProgressBarra = BarraTarefa(this);
    return periodo;
}

// The month's totals, one box each, in a row.
QHBoxLayout *TFormNF::criaTotais()
{
    // The layout has no parent until montaTela adds it to the form's own.
    auto *totais = new QHBoxLayout;
    // Returns the value label, not the box, because AtualizarLista writes only the amount.
    auto total = [&](const char *titulo, const char *nome) {
        auto *caixa = new QGroupBox(S(titulo), this);
        auto *l = new QLabel(S("R$ 0,00"), caixa);
        l->setObjectName(S(nome));
        l->setAlignment(Qt::AlignCenter);
        (new QHBoxLayout(caixa))->addWidget(l);
        totais->addWidget(caixa);
        return l;
    };
    LabelTodas = total("Total das NFs", "LabelTodas");
    LabelSaidas = total("Total das Saídas", "LabelSaidas");
    LabelEntradas = total("Total das Entradas", "LabelEntradas");
    LabelDevolvidas = total("Total Devolvidas", "LabelDevolvidas");
    LabelPagamentos = total("Total dos Pagamentos", "LabelPagamentos");
    return totais;
}

// The action buttons, eight a row.
QGridLayout *TFormNF::criaBotoes()
{
    // Object name, caption and hint of a button; an empty hint means no tooltip.
    struct Botao {
        const char *nome, *texto, *dica;
    };
    const Botao botoes[] = {
        {"btnNovo", "Novo", ""},
        {"btnEditar", "Editar", ""},
        {"btnClonar", "Clonar", "Faz uma cópia idêntica da NF selecionada"},
        {"btnExcluir", "Excluir", ""},
        {"btnImprimirA4", "Imprimir A4", ""},
        {"btnImprimirCupom", "Imprimir Cupom", ""},
        {"btnTransmitir", "Transmitir", "Manda a nota para a Receita"},
        {"btnConsultar", "Consultar", "Consulta o status da NF junto à Receita"},
        {"btnCancelarNF", "Cancelar",
         "Cancela a NF se dentro do prazo aceitável.\r\nNFC geralmente são 30 minutos.\r\nNFE geralmente 2 dias.\r\n"
         "Informar o motivo do cancelamento com no minimo 15 caracteres."},
        {"btnInutilizar", "Inutilizar",
         "   Serve para informar a receita que essa numeração\r\nnão será mais utilizada.\r\nAceito somente para notas "
         "ainda não transmitidas."},
        {"btnStatusSefaz", "Status Sefaz",
         "   Exibe se o sistema do SEFAZ está funcionando\r\ncorretamente aceitando transmição de documentos."},
        {"btnListarPendenstes", "Listar NFs Pendentes", ""},
        {"btnCartaCorrecao", "Carta de Correção",
         "  Serve para alguns tipos de correção, você \r\ndeverá confirmar com sua contadora quais\r\ncasos são possíveis."},
        {"btnEventos", "Eventos", ""},
        {"btnGerarChaveNFE", "Gerar Chave NFE",
         "  Gera uma chave através de um numero e \r\nchave para ser possível consulta posterior."},
        {"btnImportarXML", "Importar XMLs", "  Importa um XML emitido por vc por outro sistema."},
        {"btnClonarXML", "Clonar a partir de um XML", "  Importa um XML emitido por vc por outro sistema."},
        {"btnVincularVenda", "Vincular Venda", "Vincula uma venda feita à uma NF emitida."},
        {"btnCopiarChave", "Copiar Chave",
         "  Copia a chave da NF para a área de transferência\r\npara consulta no site do sefaz, ou outra finalidade \r\n"
         "qualquer."},
        {"btnExportarSelecionada", "Exportar Selecionada", "Exporta a NF Selecionada."},
        {"btnExportarCliente", "Exportar período do Cliente",
         "  Exporta as notas listadas de acordo com os filtros\r\nselecionados."},
        {"btnEnviarContabilidade", "Enviar Período para Contabilidade",
         "  Envia o período selecionado para a contabilidade\r\nindepêndente do cliente selecionado."},
        {"btnEnviarDestinatario", "Enviar por email ao Destinatário",
         "  Se o destinatário possuir email cadastrado \r\nenviará automaticamente caso contrário pedirá o \r\nemail.\r\n"
         "  Obs. Será enviado uma cópia para seu email\r\ncadastrado no sistema."},
    };
    auto *lb = new QGridLayout;
    for (const Botao &d : botoes) {
        auto *b = new QPushButton(S(d.texto), this);
        b->setObjectName(S(d.nome));
        // In a dialog an auto-default button can be pressed by Enter; these start actions such as
        // sending or deleting a note.
        b->setAutoDefault(false);
        if (*d.dica)
            b->setToolTip(S(d.dica));
        // The place comes from the number of buttons already added: the eleventh finds ten before
        // it, so 10 / 8 gives row 1 and 10 % 8 gives column 2. The button must therefore join
        // m_botoes only after this line.
        lb->addWidget(b, int(m_botoes.size()) / 8, int(m_botoes.size()) % 8);
        m_botoes << b;
    }
    // Only the buttons that other methods name get a pointer of their own; the others are looked
    // up by name when their signals are connected.
    btnNovo = botao("btnNovo");
    btnEditar = botao("btnEditar");
    btnClonar = botao("btnClonar");
    btnGerarChaveNFE = botao("btnGerarChaveNFE");
    btnImportarXML = botao("btnImportarXML");
    btnStatusSefaz = botao("btnStatusSefaz");
    btnListarPendenstes = botao("btnListarPendenstes");
    btnClonarXML = botao("btnClonarXML");
    btnTransmitir = botao("btnTransmitir");
    btnConsultar = botao("btnConsultar");
    btnCancelarNF = botao("btnCancelarNF");
    btnInutilizar = botao("btnInutilizar");
    btnEnviarContabilidade = botao("btnEnviarContabilidade");
    return lb;
}

// Places the widgets made by the builders, so it must run after all three; only the client's box
// is created here.
void TFormNF::montaTela(QGroupBox *periodo, QHBoxLayout *totais, QGridLayout *botoes)
{
    auto *topo = new QHBoxLayout;
    topo->addWidget(RadioGroupModelo);
    topo->addWidget(periodo);
    auto *cliente = new QGroupBox(S("Cliente"), this);
    auto *lc = new QHBoxLayout(cliente);
    lc->addWidget(LabelCliente, 1);
    lc->addWidget(btnBuscaCliente);
    lc->addWidget(btnLimpaCliente);
    topo->addWidget(cliente, 1);
    auto *g = new QVBoxLayout(this);
    g->addLayout(topo);
    // The grid alone has a stretch factor in this column, so it takes the spare height.
    g->addWidget(DBGridDados, 1);
    auto *linha = new QHBoxLayout;
    linha->addWidget(LabelQTDNF);
    linha->addWidget(LabelStatus, 1);
    g->addLayout(linha);
    g->addWidget(LabelDadosSelecionada);
    g->addLayout(totais);
    g->addWidget(ProgressBarra);
    g->addLayout(botoes);
}

void TFormNF::ligaEventos()
{
    auto recarrega = [this] { Protegido([this] { AtualizarLista(0); }); };
    connect(dtpPeriodo, &QDateEdit::dateChanged, this, recarrega);
    // A change of model toggles two buttons, the one left and the one chosen; reacting only to the
    // checked one loads the list once instead of twice.
    connect(m_modelo, &QButtonGroup::idToggled, this, [recarrega](int, bool marcado) {
        if (marcado)
            recarrega();
    });
    // A view gets a new selection model each time a model is set on it, so this connection has to
    // come after the grid has its model.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    connect(btnBuscaCliente, &QToolButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(false); }); });
    connect(btnLimpaCliente, &QToolButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(true); }); });
    // Turns a handler without parameters into a click connection that runs under Protegido.
    auto liga = [this](QPushButton *b, void (TFormNF::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    liga(btnTransmitir, &TFormNF::btnTransmitirClick);
    liga(btnConsultar, &TFormNF::btnConsultarClick);
    liga(btnCancelarNF, &TFormNF::btnCancelarNFClick);
    liga(btnInutilizar, &TFormNF::btnInutilizarClick);
    liga(btnStatusSefaz, &TFormNF::btnStatusSefazClick);
    liga(btnListarPendenstes, &TFormNF::btnListarPendenstesClick);
    liga(btnEnviarContabilidade, &TFormNF::btnEnviarContabilidadeClick);
    // These three share one handler, which tells the action from the button it is given.
    for (QPushButton *b : {btnNovo, btnEditar, btnClonar})
        connect(b, &QPushButton::clicked, this, [this, b] { Protegido([this, b] { btnClonarClick(b); }); });
    // Buttons without a pointer of their own, paired with their handlers by object name.
    const std::pair<const char *, void (TFormNF::*)()> outros[] = {
        {"btnExcluir", &TFormNF::btnExcluirClick},
        {"btnImprimirA4", &TFormNF::btnImprimirA4Click},
        {"btnImprimirCupom", &TFormNF::btnImprimirCupomClick},
        {"btnExportarSelecionada", &TFormNF::btnExportarSelecionadaClick},
        {"btnExportarCliente", &TFormNF::btnExportarClienteClick},
        {"btnEnviarDestinatario", &TFormNF::btnEnviarDestinatarioClick},
        {"btnImportarXML", &TFormNF::btnImportarXMLClick},
        {"btnClonarXML", &TFormNF::btnClonarXMLClick},
        {"btnVincularVenda", &TFormNF::btnVincularVendaClick},
        {"btnCopiarChave", &TFormNF::btnCopiarChaveClick},
        {"btnCartaCorrecao", &TFormNF::btnCartaCorrecaoClick},
        {"btnGerarChaveNFE", &TFormNF::btnGerarChaveNFEClick},
    };
    for (const auto &[nome, f] : outros)
        liga(botao(nome), f);
    // NF-e and NFC-e alike keep their events in the NF family (model 55).
    connect(botao("btnEventos"), &QPushButton::clicked, this, [this] {
        // The id is read at the click, not when the signal is connected, so the form opens on the
        // note selected at that moment.
        Protegido([this] {
            TRegistroFormularios::abre(S("TFormEventos"), this, {{S("ID"), linhaInt("ID")}, {S("Modelo"), 55}});
        });
    });
    connect(this, &TQVPadrao::Ativado, this, &TFormNF::FormActivate);
}

// Any answer but 1 counts as 0, including the -1 that Qt gives when no button is checked.
int TFormNF::ModeloIndice() const { return m_modelo->checkedId() == 1 ? 1 : 0; }

// Changing the model this way reloads the list through idToggled unless the group's signals are
// blocked, as mostraPeriodo does.
void TFormNF::setModeloIndice(int indice) { m_modelo->button(indice == 1 ? 1 : 0)->setChecked(true); }

// Gives 0 when the buffer stands on no row, so an empty list reads as id 0 and status 0.
int TFormNF::linhaInt(const char *campo) const
{
    return BufDados.eof() ? 0 : BufDados.campo(S(campo)).asInteger();
}

// Reloads the list and stays on note `id`; with 0, or a note outside the current filters, it goes
// to the first row.
void TFormNF::AtualizarLista(int id)
{
    // Comes before the query because it may drop a client that cannot be shown, and the filter
    // below uses m_idCliente.
    MostrarCliente();
    TFiscal f;
    f.ID_Cliente = m_idCliente;
    f.Modelo = Modelo();
    f.Periodo = dtpPeriodo->date();
    f.ListarNotas(BufDados);
    m_qtdNotas = BufDados.quantidade();
    if (!BufDados.localiza(S("ID"), Valor(id)))
        BufDados.primeiro();
    // The row is remembered before the model is refreshed and set again afterwards, so that
    // nothing in between leaves the buffer on another row than the grid.
    const int linha = BufDados.posicao();
    DataSourceDados->atualiza();
    ajustaColunas();
    BufDados.setPosicao(linha);
    if (m_qtdNotas > 0)
        DBGridDados->selectRow(linha);
    HabilitaBotoes();
    LabelQTDNF->setText(TQVBase::Contagem(m_qtdNotas, S("Nota encontrada"), S("Notas encontradas")));
    // The totals are those ListarNotas left in the same TFiscal, so they follow the same model,
    // month and client as the rows.
    LabelTodas->setText(reais(f.TotalNFs));
    LabelSaidas->setText(reais(f.TotalNFsSaidas));
    LabelEntradas->setText(reais(f.TotalNFsEntradas));
    LabelDevolvidas->setText(reais(f.TotalNFsDevolvidas));
    LabelPagamentos->setText(reais(f.TotalPagamentos));
    // Called directly because currentRowChanged stays silent when the current row does not change,
    // which would leave the labels describing the previous list.
    DataSourceDadosDataChange();
}

// The widths are shares of the grid and add up to one: 0.09 + 0.10 + 0.07 + 0.10 + 0.40 + 0.07 +
// 0.17 = 1.00. The columns with 0 take no share; they are fields that this form reads from the
// buffer. A new visible column has to take its share from the others.
void TFormNF::ajustaColunas()
{
    const ColunasParte col(DBGridDados);
    m_colunas->setColunas({col("ID", "", 0), col("ID_VENDA", "Venda", 0.09), col("DATA_EMISSAO", "Data", 0.10),
                           col("MOD", "", 0), col("SERIE", "Série", 0.07), col("NNF", "Número", 0.10),
                           col("CHAVE", "Chave", 0.40), col("CSTAT", "Status", 0.07), col("NPROT", "Protocolo", 0.17),
                           col("XMOTIVO", "", 0), col("ID_CLIENTE", "", 0), col("RAZAO", "", 0), col("CNPJ", "", 0),
                           col("CPF", "", 0), col("VNF", "", 0), col("VPAG", "", 0)});
    m_colunas->aplica(DBGridDados);
}

// The columns are shares of the width, so they are worked out again once the base class has
// handled the new size.
void TFormNF::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormNF::HabilitaBotoes()
{
    // First all buttons follow the list, then the ones that need no selected note are turned back
    // on. With an empty list Novo works and Editar does not.
    for (QPushButton *b : std::as_const(m_botoes))
        b->setEnabled(m_qtdNotas > 0);
    for (QPushButton *b : {btnNovo, btnGerarChaveNFE, btnImportarXML, btnStatusSefaz, btnListarPendenstes, btnClonarXML})
        b->setEnabled(true);
}

// Shows the client filter and also corrects it: an id whose summary comes back empty is reset to
// 0, which means all clients.
void TFormNF::MostrarCliente()
{
    const QString resumo = m_idCliente > 0 ? TCliente().Resumo(m_idCliente, true).trimmed() : QString();
    if (resumo.isEmpty()) {
        m_idCliente = 0;
        LabelCliente->setText(S("Todos Clientes"));
    } else {
        LabelCliente->setText(S("Cliente Nº: ") + QString::number(m_idCliente) + S(" - ") + resumo);
    }
    btnLimpaCliente->setEnabled(m_idCliente > 0);
}

// Writes the two labels about the selected note. It runs on each change of row and at the end of
// each reload, so it must cope with an empty list.
void TFormNF::DataSourceDadosDataChange()
{
    const bool vazio = BufDados.quantidade() == 0 || BufDados.eof();
    LabelStatus->setText(S("Status: ") + (vazio ? QString() : BufDados.campo(S("XMOTIVO")).asString()));
    if (vazio) {
        LabelDadosSelecionada->clear();
        return;
    }
    QString t = S("NF Selecionada: Cliente: ") + BufDados.campo(S("ID_CLIENTE")).asString() + S(" - ")
                + BufDados.campo(S("RAZAO")).asString();
    // A number is added only if something is left after formatting, so a client with just a CPF
    // gets no empty CNPJ label.
    const QString cnpj = TQVBase::FormataCNPJCPF(BufDados.campo(S("CNPJ")).asString());
    if (!cnpj.isEmpty())
        t += S(", CNPJ: ") + cnpj;
    const QString cpf = TQVBase::FormataCNPJCPF(BufDados.campo(S("CPF")).asString());
    if (!cpf.isEmpty())
        t += S(", CPF: ") + cpf;
    t += S(" - Valor NF: ") + reais(BufDados.campo(S("VNF")).asCurrency()) + S(" - Valor Pago: ")
         + reais(BufDados.campo(S("VPAG")).asCurrency());
    LabelDadosSelecionada->setText(t);
}

// The callers' jobs capture local variables by reference, and the accounting one reads its result
// right after the call, so the job must be over when this returns.
void TFormNF::tarefaLonga(const std::function<void()> &tarefa)
{
    ::TarefaLonga(this, LabelStatus, ProgressBarra, tarefa);
}

// Tells the operator about the status and returns true only when the caller must stop. A closed
// note stops it; 302, 526 and 539 give a notice and let the action go on, and other statuses pass
// in silence.
bool TFormNF::NotaBloqueada(int status)
{
    if (const QString motivo = TFiscal::MotivoNotaFechada(status); !motivo.isEmpty()) {
        TQVBase::Aviso(motivo);
        return true;
    }
    switch (status) {
    case 302: TQVBase::Aviso(S("Provavelmente o cliente deu baixa na IE!")); return false;
    case 526: TQVBase::Aviso(S("Consulta a uma NF muito antiga, não é possivel obter o dados!")); return false;
    case 539: TQVBase::Aviso(S("Duplicidade de NF!")); return false;
    default: return false;
    }
}

void TFormNF::btnBuscaClienteClick(bool limpar)
{
    // Reloads on each way out: filter cleared, client chosen, none chosen or search failed. Its
    // destructor runs after m_idCliente has its new value.
    struct Recarrega {
        TFormNF *tela;
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->AtualizarLista(0); }); }
    } recarrega{this};
    if (limpar) {
        m_idCliente = 0;
        return;
    }
    QVariantMap r;
    TRegistroFormularios::abre(S("TFormClientes"), this, {{S("Busca"), true}}, r);
    // A search closed without a choice gives 0 here, and the filter stays as it was.
    const int escolhido = r.value(S("ID_Cliente")).toInt();
    if (escolhido >= 1)
        m_idCliente = escolhido;
}

// Sends the selected note and then follows the stored answer: an authorised note may be exported,
// a 206 leads to the voiding step and a 0 to a query. The first part ends with the reload, since
// the later steps work on the reloaded row.
void TFormNF::btnTransmitirClick()
{
    // Taken before anything runs, since the reload may leave the buffer on another note.
    const int id = linhaInt("ID"), lido = linhaInt("CSTAT");
    if (NotaBloqueada(lido))
        return;
    bool naoGerada = false, encerrada = false;
    QString causa;
    {
        TFiscal f;
        prepara(f);
        f.PedirDocumento = true;
        // The list is reloaded even after a failure, as the row may have changed by then. Under
        // Protegido an error of the reload does not replace the one being rethrown.
        try {
            f.TransmitirNF(id, Modelo(), lido);
        } catch (...) {
            Protegido([&] { AtualizarLista(id); });
            throw;
        }
        // A row another terminal changed meanwhile, or one the authority settled
        // (whatever this list showed), or a document that may be at the authority
        // whose key was queried on this press without a decision: the operator was
        // told; the list shows the row as it is now, and nothing follows (no second
        // query of that key).
        encerrada = f.AlteradaEmOutroTerminal || f.RecusouNotaDecidida || f.ConsultaSemDecisao;
        // A build that stopped sent nothing and left its cause in XMOTIVO, whatever
        // document the row stored before.
        naoGerada = f.GeracaoInterrompida;
        // Copied out because the TFiscal ends with this block, while the cause is shown after it.
        causa = f.XMOTIVO;
        AtualizarLista(id);
    }
    if (encerrada)
        return;
    // A note that could not be built has nothing to query: the operator gets the cause.
    if (naoGerada) {
        TQVBase::Aviso(S("A %1 não foi gerada e ficou pendente:\n%2\nCorrija a causa e transmita-a de novo.")
                           .arg(Modelo() == 65 ? S("NFC-e") : S("NF-e"), causa));
        return;
    }
    // The answer as stored, read from the reloaded row of this very note.
    auto status = [&] { return linhaInt("ID") == id ? linhaInt("CSTAT") : -1; };
    // Export needs a configured folder and status 100. When the reload landed on another note,
    // status() gives -1, which matches neither this test nor the two further down.
    const QString pasta = Config ? Config->LocalExportNFAuto().trimmed() : QString();
    if (!pasta.isEmpty() && status() == 100) {
        setEnabled(false);
        Reabilita r{this};
        TFiscal f;
        f.ID_NF = id;
        f.Local = pasta + S("/");
        f.ExportarNF();
    }
    // The automatic query passes true, unlike the button's, so consulta treats it as part of the
    // send just made.
    if (status() == 206)
        btnInutilizarClick();
    else if (status() == 0)
        consulta(true);
}

void TFormNF::btnConsultarClick() { consulta(false); }

// Queries the selected note, for the button and for a send that ended without a decision; the flag
// tells which of the two it is.
void TFormNF::consulta(bool aposEnvio)
{
    const int id = linhaInt("ID"), mostrado = linhaInt("CSTAT");
    TFiscal f;
    prepara(f);
    f.ID_NF = id;
    f.Modelo = Modelo();
    // Right after a send without a decision, in the same action, only a decision on
    // the key is stored (the authority may still be processing the note).
    f.ConsultaAposEnvio = aposEnvio;
    // Decided on the row as stored now: the list may show it as it was before another
    // terminal sent or queried it.
    const TFiscal::TEstadoNF lido = f.LerEstado();
    // When the row cannot be found any more, the values the list shows take its place.
    const int status = lido.existe ? lido.CSTAT : mostrado;
    const QString motivo = lido.existe ? lido.XMOTIVO
                                       : BufDados.eof() ? QString() : BufDados.campo(S("XMOTIVO")).asString();
    const QString chave = lido.existe ? lido.CHAVE
                                      : BufDados.eof() ? QString() : BufDados.campo(S("CHAVE")).asString();
    // A duplicate (539) goes straight on, without the notice NotaBloqueada would give, because the
    // query below is the way to resolve it.
    if (status != 539 && NotaBloqueada(status)) {
        // A status other than the one shown proves the list is out of date, so it is reloaded
        // although nothing was queried.
        if (status != mostrado)
            AtualizarLista(id);
        return;
    }
    // Three routes: a 539 queries the key found in the reason text, a 98 the key stored with the
    // note, and the others the note itself by its id.
    if (status == 539)
        f.ConsultarChaveDoMotivo(motivo);
    else if (status == 98)
        f.ConsultarChave(chave);
    else
        f.ConsultarNF();
    AtualizarLista(id);
}

void TFormNF::btnCancelarNFClick()
{
    const int id = linhaInt("ID"), mostrado = linhaInt("CSTAT");
    TFiscal f;
    prepara(f);
    f.ID_NF = id;
    f.Modelo = Modelo();
    // The guard on the row as stored now (see Consultar).
    const TFiscal::TEstadoNF lido = f.LerEstado();
    const int status = lido.existe ? lido.CSTAT : mostrado;
    // Status 100 skips the guard, since an authorised note is the very thing to cancel; the other
    // statuses must pass it.
    if (status != 100 && NotaBloqueada(status)) {
        if (status != mostrado)
            AtualizarLista(id);
        return;
    }
    f.CancelarNF();
    // The authority registers the event before its query shows the cancellation; the
    // query asks where the event went (CancelarNF keeps it in LocalDoEvento). It also
    // follows a refused event, told by CancelarNF, so the list learns the note's state
    // either way (a duplicate of a cancellation already registered brings 101); a
    // failure without an answer leaves this press before it.
    f.Aguardar(4000);
    f.ConsultarNF();
    AtualizarLista(id);
}

// Also reached from btnTransmitirClick after a 206, when the list has just been reloaded and still
// stands on that note.
void TFormNF::btnInutilizarClick()
{
    const int id = linhaInt("ID");
    if (NotaBloqueada(linhaInt("CSTAT")))
        return;
    TFiscal f;
    prepara(f);
    f.ID_NF = id;
    f.InutilizarNF();
    AtualizarLista(id);
}

void TFormNF::btnStatusSefazClick()
{
    TZIDeNFe nfe;
    {
        TFiscal f;
        f.Modelo = Modelo();
        // Without a usable certificate the service is asked all the same.
        f.ConfigurarNFe(nfe);
    }
    // A reference into nfe, so nfe must live until the last line of the answer has been read.
    TNFeStatusServico &st = nfe.WebServices().StatusServico();
    st.Executar();
    setEnabled(false);
    Reabilita r{this};
    // A time the service did not give becomes an empty text; the others are shown in local time.
    auto momento = [](const QDateTime &d) {
        return d.isValid() ? d.toLocalTime().toString(S("dd/MM/yyyy hh:mm:ss")) : QString();
    };
    const QStringList linhas{
        S("Versão: ") + st.versao,
        st.tpAmb == TZIDeTipoAmbiente::taProducao ? S("Ambiente: Produção") : S("Ambiente: Homologação"),
        S("Versão da Aplicação: ") + st.verAplic,
        S("Status: ") + QString::number(st.cStat),
        S("Motivo: ") + st.xMotivo,
        S("UF: ") + QString::number(st.cUF),
        S("Data/Hora do Recebimento: ") + momento(st.dhRecbto),
        S("Método: ") + QString::number(st.TMed),
        S("Data/Hora Retorno: ") + momento(st.dhRetorno),
        S("Obs: ") + st.xObs,
    };
    TQVBase::Aviso(linhas.join(QLatin1Char('\n')));
}

// Moves the list to the month of the oldest pending note, whose date the TFiscal leaves in
// DATA_EMISSAO.
void TFormNF::btnListarPendenstesClick()
{
    TFiscal f;
    f.Modelo = Modelo();
    f.DataPendenteMaisAntiga();
    {
        // With its signals blocked the new date does not reload the list; the call below does it
        // once.
        const QSignalBlocker b(dtpPeriodo);
        dtpPeriodo->setDate(f.DATA_EMISSAO);
    }
    AtualizarLista(0);
}

void TFormNF::btnEnviarContabilidadeClick()
{
    const int modelo = Modelo();
    // The automatic run has nobody to answer, so it skips the question.
    if (!m_apurarXML
        && !TQVBase::Confirma(S("Deseja enviar os XMLs das ") + (modelo == 55 ? S("NFEs") : S("NFCs"))
                              + S(" para a contabilidade?")))
        return;
    TFiscal f;
    prepara(f);
    f.EnvioXMLAuto = m_apurarXML;
    int corrigir = 0;
    // The result is the id of a note to correct. Above zero, the list goes to that note; otherwise
    // it stays as it is.
    tarefaLonga([&] { corrigir = f.EnviarXMLContabilidade(modelo, dtpPeriodo->date()); });
    if (corrigir > 0)
        AtualizarLista(corrigir);
}

// Does nothing in normal use. With m_apurarXML set, the form works unattended: it sends and
// closes.
void TFormNF::FormActivate()
{
    if (!m_apurarXML)
        return;
    // Last month's package, then the form goes, however the send ended.
    Protegido([this] {
        // Only the month counts. Qt shortens the day where needed, so 31 March goes back to the
        // last day of February and not into March again.
        dtpPeriodo->setDate(QDate::currentDate().addMonths(-1));
        btnEnviarContabilidadeClick();
    });
    close();
}

// Points the filters at a note without loading anything: both signals are blocked, and the callers
// reload once afterwards. A model other than 55 or 65, or an invalid date, leaves that filter as
// it was.
void TFormNF::mostraPeriodo(int modelo, const QDate &data)
{
    const QSignalBlocker bm(m_modelo), bd(dtpPeriodo);
    if (modelo == 55 || modelo == 65)
        setModeloIndice(modelo == 65 ? 1 : 0);
    if (data.isValid())
        dtpPeriodo->setDate(data);
}

// Serves Novo, Editar and Clonar. Only editing changes the selected note, so the guards below
// apply to it alone.
void TFormNF::btnClonarClick(QPushButton *origem)
{
    const int id = linhaInt("ID"), status = linhaInt("CSTAT");
    const TAcao acao = origem == btnClonar ? acClonar : origem == btnNovo ? acNovo : acEditar;
    // A duplicate (539) may be edited without the notice from NotaBloqueada.
    if (acao == acEditar && status != 539 && NotaBloqueada(status))
        return;
    // A note whose XML has left the shop is never built again.
    if (acao == acEditar && !TFiscal::MotivoNotaEntregue(status).isEmpty()) {
        TQVBase::Aviso(TFiscal::MotivoNotaEntregue(status));
        return;
    }
    // Nor one whose document may be at the authority, before its key is queried (the
    // row as stored now: another terminal may have sent it since the list loaded).
    if (acao == acEditar) {
        TFiscal f;
        f.ID_NF = id;
        if (TFiscal::AguardaConsulta(f.LerEstado())) {
            TQVBase::Aviso(TFiscal::MotivoAguardaConsulta());
            return;
        }
    }
    QVariantMap r;
    TRegistroFormularios::abre(S("TFormNF_2"), this, {{S("Acao"), int(acao)}, {S("ID_NF"), id}, {S("Modelo"), Modelo()}},
                               r);
    // If the form leaves no id, toInt gives 0 and the list goes to its first row.
    AtualizarLista(r.value(S("ID_NF")).toInt());
}

// Administrators only. The row is read once, judged, and handed to ExcluirNF after the operator
// has confirmed.
void TFormNF::btnExcluirClick()
{
    const int id = linhaInt("ID"), status = linhaInt("CSTAT");
    if (!Config || !Config->ADM()) {
        TQVBase::Aviso(S("Entre em contato com o suporte para realizar essa exclusão."));
        return;
    }
    // A contingency NFC-e has been printed and handed to the customer: it must
    // still reach the authority, so it is never deleted. Its stored row and document
    // tell it, also once an answer has replaced its 99. The row read here is the
    // one the deletion is decided on: after the question it goes only while it still
    // holds it (another terminal may print or send it meanwhile).
    TFiscal f;
    f.ID_NF = id;
    const TFiscal::TEstadoNF lido = f.LerEstado();
    // Decided on the row as read (the list may show it as it was before another
    // terminal sent it): a row the authority settled stays too.
    if (const QString motivo = TFiscal::MotivoNaoExcluir(lido); !motivo.isEmpty()) {
        TQVBase::Aviso(motivo);
        // The refusal rests on a status the list does not show yet, so the list is brought up to
        // date.
        if (lido.CSTAT != status)
            AtualizarLista(id);
        return;
    }
    if (NotaBloqueada(lido.existe ? lido.CSTAT : status))
        return;
    if (!TQVBase::Confirma(S("Confirma a exclusão da NF selecionada?")))
        return;
    // The row above (the newer note) is shown afterwards; from the top row the
    // list falls back to its first row.
    int mostrar = id;
    // With notes 40, 39 and 38 listed and 39 selected, the row is 1; the buffer steps to row 0,
    // reads 40 and steps back. The position must be restored, because the selection still stands
    // on 39.
    const int linha = BufDados.posicao();
    if (linha > 0) {
        BufDados.setPosicao(linha - 1);
        mostrar = BufDados.campo(S("ID")).asInteger();
        BufDados.setPosicao(linha);
    }
    // A refusal here leaves the note in place, so the list is reloaded on it and shows its present
    // state.
    if (!f.ExcluirNF(lido)) {
        AtualizarLista(id);
        return;
    }
    AtualizarLista(mostrar);
}

void TFormNF::btnImprimirA4Click()
{
    // Declared before the TFiscal, so it is destroyed after it and reloads once the printing
    // object is gone. It also keeps the id, and both use the same note.
    const RecarregaLista recarrega{this, linhaInt("ID")};
    TFiscal f;
    f.ID_NF = recarrega.id;
    f.ImprimirA4();
}

void TFormNF::btnImprimirCupomClick()
{
    const RecarregaLista recarrega{this, linhaInt("ID")};
    TFiscal f;
    f.ID_NF = recarrega.id;
    f.ImprimirCupom();
}

void TFormNF::btnExportarSelecionadaClick()
{
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione o Local para Exportação"), pasta) || pasta.trimmed().isEmpty())
        return;
    setEnabled(false);
    // Destructors run in reverse order: the TFiscal ends first, then the list is reloaded, and
    // only then is the form enabled again.
    Reabilita r{this};
    const RecarregaLista recarrega{this, linhaInt("ID")};
    TFiscal f;
    f.ID_NF = recarrega.id;
    f.Local = pasta + S("/");
    f.ExportarNF();
}

void TFormNF::btnExportarClienteClick()
{
    const int modelo = Modelo();
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Escolha o Local da Exportação"), pasta) || pasta.trimmed().isEmpty())
        return;
    // Created after the folder question, so cancelling that causes no reload.
    const RecarregaLista recarrega{this, linhaInt("ID")};
    TFiscal f;
    prepara(f);
    // Works on the model, client and month of the filters; the selected note matters only for the
    // reload.
    tarefaLonga([&] { f.ExportarNFsCliente(modelo, m_idCliente, dtpPeriodo->date(), pasta); });
}

void TFormNF::btnEnviarDestinatarioClick()
{
    if (!TQVBase::Confirma(S("Deseja enviar a nota por email para o Destinatário?")))
        return;
    TFiscal f;
    prepara(f);
    f.ID_NF = linhaInt("ID");
    tarefaLonga([&] { f.EnviarEmailDestinatario(); });
}

void TFormNF::btnImportarXMLClick()
{
    // A date later than any expected one, as the starting point for finding the earliest. With
    // files of 10 May and 2 April 2023 it ends as 2 April, and the list opens in that month.
    QDate menor(2100, 1, 1);
    int ultimoId = 0, ultimoModelo = 0;
    {
        setEnabled(false);
        // The inner block ends before the list is reloaded, so the form is enabled and the bar
        // hidden by then, also when the operator picks no file.
        Reabilita r{this};
        QStringList arquivos;
        if (!TQVBase::AbreArquivos(S("Importar XML de NF"), S("XML|*.xml"), arquivos) || arquivos.isEmpty())
            return;
        ProgressBarra->setMaximum(int(arquivos.size()));
        ProgressBarra->show();
        struct Esconde {
            QProgressBar *barra;
            ~Esconde() { barra->hide(); }
        } esconde{ProgressBarra};
        // Each file stands on its own: a file that fails ends the loop, the ones
        // before it stay imported.
        for (int i = 0; i < arquivos.size(); ++i) {
            TImportNF imp;
            imp.Arquivo = arquivos.at(i);
            imp.TipoImportacao = tiSaida;
            imp.ImportarXML();
            // Overwritten by each file, so the list looks for the note imported last.
            ultimoId = imp.ID_NF;
            ultimoModelo = imp.Modelo;
            ProgressBarra->setValue(i);
            LabelStatus->setText(imp.CHAVE);
            // Lets the bar and the label repaint between files; the form is disabled, so clicks on
            // it start nothing meanwhile.
            QCoreApplication::processEvents();
            const QDate emissao = imp.DATA_EMISSAO.date();
            if (emissao.isValid() && emissao < menor)
                menor = emissao;
        }
    }
    // If no file gave a valid earlier date, the starting value is still there and an invalid date
    // is passed, which keeps the month shown.
    mostraPeriodo(ultimoModelo, menor.year() < 2100 ? menor : QDate());
    AtualizarLista(ultimoId);
}

void TFormNF::btnClonarXMLClick()
{
    QString arquivo;
    if (!TQVBase::AbreArquivo(S("Clonar XML de NF"), S("XML|*.xml"), arquivo) || arquivo.isEmpty())
        return;
    TImportNF imp;
    imp.Arquivo = arquivo;
    imp.TipoImportacao = tiClonagem;
    imp.ImportarXML();
    // Switches the list to model 55 and keeps the month.
    mostraPeriodo(55, QDate());
    AtualizarLista(imp.ID_NF);
}

// Works both ways: a note with a sale is offered for unlinking, one without gets a sale chosen
// from the list of sales.
void TFormNF::btnVincularVendaClick()
{
    const int idVenda = linhaInt("ID_VENDA");
    // What to show at the end: the selected note, unless the chosen sale turns out to belong to
    // another one.
    int mostrar = linhaInt("ID"), modelo = linhaInt("MOD");
    QDate data = BufDados.eof() ? QDate() : BufDados.campo(S("DATA_EMISSAO")).asDate();
    TFiscal f;
    if (idVenda > 0) {
        if (TQVBase::Confirma(S("Está NF já está vinculada á uma venda, deseja desvincula-la?")))
            f.DesvincularVenda(mostrar);
    } else {
        QVariantMap r;
        TRegistroFormularios::abre(S("TFormVendas"), this, {{S("Busca"), true}}, r);
        const int escolhida = r.value(S("ID_Venda")).toInt();
        if (escolhida <= 0)
            return;
        // Besides the id, the call leaves that note's model and date in the TFiscal, and the list
        // then moves to the note that already holds the sale.
        const int outra = f.CarregarNFDaVenda(escolhida);
        if (outra > 0) {
            TQVBase::Aviso(S("Está venda já está vinculada à uma NF!"));
            mostrar = outra;
            modelo = f.Modelo;
            data = f.DATA_EMISSAO;
        } else {
            f.VincularVenda(mostrar, escolhida);
        }
    }
    mostraPeriodo(modelo, data);
    AtualizarLista(mostrar);
}

void TFormNF::btnCopiarChaveClick()
{
    const QString chave = BufDados.eof() ? QString() : BufDados.campo(S("CHAVE")).asString();
    TQVBase::CopiaClipboard(chave);
    TQVBase::Aviso(S("Copiado: ") + chave);
}

void TFormNF::btnCartaCorrecaoClick()
{
    // With no row selected linhaInt gives 0, so this test also makes sure that the key below is
    // read from an existing row.
    if (linhaInt("CSTAT") != 100) {
        TQVBase::Aviso(S("Só se pode fazer carta de correção para NFs autorizadas!"));
        return;
    }
    TRegistroFormularios::abre(S("TFormNF_CartaCorrecao"), this,
                               {{S("ID_NF"), linhaInt("ID")}, {S("Chave"), BufDados.campo(S("CHAVE")).asString()}});
}

void TFormNF::btnGerarChaveNFEClick()
{
    QVariantMap r;
    // A false result leaves filters and list untouched; otherwise the form reports the model,
    // month and id to show.
    if (!TRegistroFormularios::abre(S("TFormNF_GerarChave"), this,
                                    {{S("Modelo"), Modelo()}, {S("Periodo"), dtpPeriodo->date()}}, r))
        return;
    mostraPeriodo(r.value(S("Modelo")).toInt(), r.value(S("Periodo")).toDate());
    AtualizarLista(r.value(S("ID_NF")).toInt());
}
