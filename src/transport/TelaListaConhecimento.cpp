/*
 * Drives a screen that lists one month of transport documents: it fills a dataset and its grid,
 * mirrors the current row in labels and turns each click into a service call. Handlers take the id
 * and status of the current row through linhaInt, and most finish in AtualizaLista, which queries
 * again, restores the selection and refreshes totals, buttons and labels. The service, the editor
 * and the letters screen come from the family's subclass through virtual calls. Consulting,
 * cancelling and deleting first compare the listed status with the stored one, because another
 * terminal may have changed the row since it was loaded.
 */
#include "transport/TelaListaConhecimento.h"

#include "app/ColunasParte.h"
#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/TarefaLonga.h"
#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "masterdata/libClientes.h"
#include "platform/core/Datas.h"
#include "transport/cte/EmissaoCTeComum.h"
#include "platform/core/Literais.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// One pause function serves every list screen of the process. Returning a reference lets
// setAguardar replace it in place, and as a function-local static it is built on first use,
// whatever the order of static initialisation.
std::function<void(int)> &aguardarInstalado()
{
    static std::function<void(int)> a;
    return a;
}

} // namespace

const TTabelaCoresTransporte &CoresStatusConhecimento()
{
    // The colour values carry blue in the high byte and red in the low one: 0x0000FF on status 101
    // is red, not blue. Keep that order when adding a status.
    static const TTabelaCoresTransporte tabela{
        {{100}, 0x008000, 0xFFFFFF, 0xC0DCC0, 0x000000},
        {{101}, 0x0000FF, 0xFFFFFF, 0xA9A9F5, 0x000000},
    };
    return tabela;
}

// The screen's next pause already uses the new function. An adapter built earlier by servicoDe
// goes on with the old one, because it keeps its own copy.
void TTelaListaConhecimento::setAguardar(std::function<void(int)> a) { aguardarInstalado() = std::move(a); }

std::function<void(int)> TTelaListaConhecimento::aguardar() { return aguardarInstalado(); }

void TTelaListaConhecimento::pausa(int ms)
{
    if (aguardarInstalado())
        aguardarInstalado()(ms);
    else
        TFiscal::AguardarPadrao(ms);
}

// Must run here, while BufDados still exists: members are destroyed after this body, and child
// widgets only later, in the QWidget base destructor, so the grid outlives the dataset it was
// created over.
TTelaListaConhecimento::~TTelaListaConhecimento() { m_grade.solta(); }

// Creates the widgets, then lays them out, then connects the signals; montaTela needs every button
// pointer already set. servico() is still pure virtual during this constructor, so nothing in it
// may lead to AtualizaLista.
TTelaListaConhecimento::TTelaListaConhecimento(const Familia &familia, QWidget *parent)
    : TQVPadrao(parent), m_familia(familia)
{
    setObjectName(S("Form") + S(familia.sigla));
    resize(1100, 640);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    DataSourceDados = m_grade.modelo;
    m_colunas = m_grade.colunas;
    DBGridDados->setItemDelegate(PintorStatusTransporte(S("CSTAT"), CoresStatusConhecimento(), DBGridDados));

    const KitTela::Mes mes = KitTela::Mes::cria(this, S("dtpPeriodo"), S("GroupBox1"));
    QGroupBox *GroupBox1 = mes.caixa;
    dtpPeriodo = mes.data;

    auto rotulo = [this](const char *nome, const QString &texto) { return KitTela::Rotulo(this, S(nome), texto); };
    LabelTomador = rotulo("LabelTomador", S("Todos Tomadores"));
    LabelQTD = rotulo("LabelQTD", S("0 ") + S(familia.plural));
    LabelTotal = rotulo("LabelTotal", S("Total: R$ 0,00"));
    LabelSelecionado = rotulo("LabelSelecionado", S("Selecionado:"));
    LabelStatus = rotulo("LabelStatus", S("Status:"));
    btnBuscaTomador = KitTela::BotaoRapido(this, S("btnBuscaTomador"), S("..."), S("Busca Cliente"));
    btnLimpaTomador = KitTela::BotaoRapido(this, S("btnLimpaTomador"), S("X"), S("Limpa Cliente"));
    ProgressBarra = BarraTarefa(this);

    // Each button runs its handler through the form's error guard.
    using Handler = void (TTelaListaConhecimento::*)();
    // The handler pointer is captured by value, since the click comes long after the constructor's
    // locals are gone.
    auto botao = [this](const char *nome, const QString &texto, Handler f) {
        return KitTela::Botao(this, S(nome), texto, [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    // These three buttons share one handler that tells them apart by pointer, so each passes
    // itself. The connection is a separate step because that pointer exists only once the button
    // has been created.
    auto abreEditor = [this](const char *nome, const char *texto) {
        QPushButton *b = KitTela::Botao(this, S(nome), S(texto));
        connect(b, &QPushButton::clicked, this, [this, b] { Protegido([this, b] { btnNovoClick(b); }); });
        return b;
    };
    using T = TTelaListaConhecimento;
    btnNovo = abreEditor("btnNovo", "Novo");
    btnEditar = abreEditor("btnEditar", "Editar");
    btnClonar = abreEditor("btnClonar", "Clonar");
    btnTransmitir = botao("btnTransmitir", S("Transmitir"), &T::btnTransmitirClick);
    btnConsultar = botao("btnConsultar", S("Consultar"), &T::btnConsultarClick);
    btnImprimir = botao("btnImprimir", S("Imprimir"), &T::btnImprimirClick);
    btnExportar = botao("btnExportar", S("Exportar"), &T::btnExportarClick);
    btnCancelar = botao(familia.cancelar, S("Cancelar"), &T::btnCancelarClick);
    btnCartaCorrecao = botao("btnCartaCorrecao", S("Carta de Correção"), &T::btnCartaCorrecaoClick);
    btnEventos = botao("btnEventos", S("Eventos"), &T::btnEventosClick);
    btnMandarContabilidade =
        botao("btnMandarContabilidade", S("Mandar XMLs para a Contabilidade"), &T::btnMandarContabilidadeClick);
    btnExportarPeriodoTomador =
        botao("btnExportarPeriodoTomador", S("Exportar Período do Tomador"), &T::btnExportarPeriodoTomadorClick);
    btnEnviarEmailTomador =
        botao("btnEnviarEmailTomador", S("Enviar por email ao tomador"), &T::btnEnviarEmailTomadorClick);
    btnExcluir = botao("btnExcluir", S("Excluir"), &T::btnExcluirClick);
    btnListarPendenstes = botao("btnListarPendenstes", S("Listar ") + S(familia.plural) + S(" Pendentes"),
                                &T::btnListarPendenstesClick);

    montaTela(GroupBox1);

    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - ") + S(familia.sigla));
    // Set before dateChanged is connected: the slot calls AtualizaLista, which needs the
    // subclass's service.
    dtpPeriodo->setDate(QDate::currentDate());
    connect(dtpPeriodo, &QDateEdit::dateChanged, this, [this] { Protegido([this] { AtualizaLista(0); }); });
    // Qt gives a view a new selection model whenever its model is replaced, so this connection
    // holds only while the grid keeps its present model.
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    connect(btnBuscaTomador, &QToolButton::clicked, this,
            [this] { Protegido([this] { btnBuscaTomadorClick(false); }); });
    connect(btnLimpaTomador, &QToolButton::clicked, this,
            [this] { Protegido([this] { btnBuscaTomadorClick(true); }); });
    // Not wrapped in Protegido here, because FormActivate guards its own work and must reach its
    // close() even after an error.
    connect(this, &TQVPadrao::Ativado, this, &TTelaListaConhecimento::FormActivate);
    ajustaColunas();
    // (the list itself is loaded by the family's screen, whose service exists only
    // once it is constructed: see its constructor)
}

void TTelaListaConhecimento::montaTela(QGroupBox *mes)
{
    // Top: the month and the taker filter; the grid; the selected row, the counts
    // and the progress; the buttons in the order of a document's life.
    auto *g = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;
    topo->addWidget(mes);
    topo->addWidget(LabelTomador, 1);
    topo->addWidget(btnBuscaTomador);
    topo->addWidget(btnLimpaTomador);
    g->addLayout(topo);
    g->addWidget(DBGridDados, 1);
    auto *info = new QHBoxLayout;
    info->addWidget(LabelSelecionado, 1);
    info->addWidget(LabelQTD);
    info->addSpacing(20);
    info->addWidget(LabelTotal);
    g->addLayout(info);
    g->addWidget(LabelStatus);
    g->addWidget(ProgressBarra);
    auto *lb = new QGridLayout;
    const QList<QPushButton *> ordem{btnNovo,          btnEditar,      btnClonar,       btnTransmitir,
                                     btnConsultar,     btnImprimir,    btnExportar,     btnCancelar,
                                     btnCartaCorrecao, btnEventos,     btnMandarContabilidade,
                                     btnExportarPeriodoTomador,        btnEnviarEmailTomador,
                                     btnExcluir,       btnListarPendenstes};
    // The Tab key goes from the grid through the buttons in the order of the list, so moving an
    // entry changes both its place and its tab stop.
    QWidget *anterior = DBGridDados;
    for (int i = 0; i < ordem.size(); ++i) {
        // Five buttons to a row: index 7, btnCancelar, lands in row 1, column 2, and the fifteen
        // buttons fill three rows.
        lb->addWidget(ordem[i], i / 5, i % 5);
        setTabOrder(anterior, ordem[i]);
        anterior = ordem[i];
    }
    g->addLayout(lb);
}

// Gives 0 when there is no current row. As a status, 0 also marks a document left unanswered, so a
// 0 from CSTAT does not by itself say that the list is empty.
int TTelaListaConhecimento::linhaInt(const char *campo) const
{
    return BufDados.quantidade() == 0 || BufDados.eof() ? 0 : BufDados.campo(S(campo)).asInteger();
}

// The entries with an empty title and a 0 share (ID, XMOTIVO, FANTASIA, CNPJ, CPF) are not for the
// operator to read in the grid: linhaInt and DataSourceDadosDataChange take their values from the
// row.
void TTelaListaConhecimento::ajustaColunas()
{
    const ColunasParte col(DBGridDados);
    TColunasGrade::Coluna valor = col("VTPREST", "Valor", 0.09);
    valor.decimais = 2;
    valor.milhar = true;
    m_colunas->setColunas({col("ID", "", 0), col("DHEMI", "Data/Hora", 0.17), col("SERIE", "Série", 0.06),
                           col("NCT", "Número", 0.09), col("CHAVE", "Chave", 0.39), valor,
                           col("CSTAT", "Status", 0.06), col("NPROT", "Protocolo", 0.15), col("XMOTIVO", "", 0),
                           col("FANTASIA", "", 0), col("CNPJ", "", 0), col("CPF", "", 0)});
    m_colunas->aplica(DBGridDados);
}

void TTelaListaConhecimento::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    // A resize can come before the first listing, when the dataset has no columns yet. The widths
    // are then left alone, and AtualizaLista passes ajustaColunas along when it shows the rows.
    if (!BufDados.definicao().isEmpty())
        ajustaColunas();
}

void TTelaListaConhecimento::AtualizaTomador()
{
    // With no taker chosen the client is not looked up at all. A blank summary counts as an
    // unknown client, and the filter is then dropped rather than left on an id that cannot be
    // shown.
    const QString resumo = m_idTomador > 0 ? TCliente().Resumo(m_idTomador, true).trimmed() : QString();
    if (resumo.isEmpty()) {
        m_idTomador = 0;
        LabelTomador->setText(S("Todos Tomadores"));
    } else {
        LabelTomador->setText(S("Tomador Nº: ") + QString::number(m_idTomador) + S(" - ") + resumo);
    }
    btnLimpaTomador->setEnabled(m_idTomador > 0);
}

void TTelaListaConhecimento::AtualizaLista(int id)
{
    // Has to come before the query, since it may reset m_idTomador to 0; the other way round, the
    // rows would be filtered by a taker the label no longer names.
    AtualizaTomador();
    const TServicoListaConhecimento::Lista l = servico()->Listar(BufDados, id, m_idTomador, dtpPeriodo->date());
    m_quantidade = l.quantidade;
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    // These buttons act on listed rows, so they follow the count. Novo and the pending search need
    // no row and stay enabled, which leaves a way out of an empty month.
    for (QPushButton *b : {btnClonar, btnEditar, btnTransmitir, btnConsultar, btnImprimir, btnExportar, btnCancelar,
                           btnCartaCorrecao, btnMandarContabilidade, btnExportarPeriodoTomador, btnExcluir,
                           btnEnviarEmailTomador, btnEventos})
        b->setEnabled(m_quantidade > 0);
    btnNovo->setEnabled(true);
    btnListarPendenstes->setEnabled(true);
    LabelTotal->setText(S("Total: R$ ") + TQVBase::FormataValor(l.total, 2, true));
    LabelQTD->setText(TQVBase::Contagem(m_quantidade, S(m_familia.sigla), S(m_familia.plural)));
    // Called directly because a list that comes back empty need not raise currentRowChanged, and
    // the labels would keep the text of the previous row.
    DataSourceDadosDataChange();
}

void TTelaListaConhecimento::DataSourceDadosDataChange()
{
    if (m_quantidade == 0 || BufDados.eof()) {
        LabelSelecionado->setText(S("Tomador: "));
        LabelStatus->setText(S("Status: "));
        return;
    }
    QString tomador = S("Tomador: ") + BufDados.campo(S("FANTASIA")).asString();
    const QString cnpj = BufDados.campo(S("CNPJ")).asString().trimmed();
    const QString cpf = BufDados.campo(S("CPF")).asString().trimmed();
    // The same validator is used for both numbers, so the length decides the kind: 14 characters
    // for a CNPJ, 11 digits for a CPF. The CNPJ wins when both are valid; with neither, only the
    // trade name is shown.
    if (TQVBase::ValidaCNPJCPF(cnpj, false) && TQVBase::LimpaDocumento(cnpj).size() == 14)
        tomador += S(", CNPJ: ") + TQVBase::FormataCNPJCPF(cnpj);
    else if (TQVBase::ValidaCNPJCPF(cpf, false) && TQVBase::SoNumeros(cpf, true).size() == 11)
        tomador += S(", CPF: ") + TQVBase::FormataCNPJCPF(cpf);
    LabelSelecionado->setText(tomador);
    LabelStatus->setText(S("Status: ") + BufDados.campo(S("XMOTIVO")).asString());
}

bool TTelaListaConhecimento::VerificaStatus(int status) { return CTeComum::RecusaReenvio(status); }

void TTelaListaConhecimento::desabilitado(const std::function<void()> &corpo)
{
    setEnabled(false);
    // The destructor also runs while an exception unwinds, so the error passes on with the screen
    // usable. The state is not counted: with nested calls, the inner one would enable the screen
    // before the outer body ends.
    struct Fim {
        TTelaListaConhecimento *tela;
        ~Fim() { tela->setEnabled(true); }
    } fim{this};
    corpo();
}

void TTelaListaConhecimento::tarefaLonga(const std::function<void()> &tarefa)
{
    TarefaLonga(this, LabelStatus, ProgressBarra, tarefa);
}

QString TTelaListaConhecimento::pastaEscolhida() const
{
    QString pasta;
    // Closing the dialog and choosing a blank path both come back as an empty string, which
    // callers take as "do nothing".
    if (!TQVBase::SelecionaPasta(S("Selecione o Local para Exportação"), pasta) || pasta.trimmed().isEmpty())
        return QString();
    // Services expect the separator at the end: "C:/xml" becomes "C:/xml/", while "C:/xml/" stays
    // as it is.
    return pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
}

void TTelaListaConhecimento::btnNovoClick(QPushButton *origem)
{
    const int id = linhaInt("ID");
    // The default mode: any origin other than btnEditar or btnClonar opens a new document.
    TAcao acao = acNovo;
    if (origem == btnEditar) {
        // The listed status is tested first, without a database read; the stored state is read
        // only for a row that passes.
        if (VerificaStatus(linhaInt("CSTAT")))
            return;
        // Its sub-lists write at once: never under a document the authority may hold.
        if (DocumentoTransporte::AguardaConsulta(servico()->Estado(id))) {
            TQVBase::Aviso(DocumentoTransporte::TextoAguardaConsulta(m_familia.tabela));
            AtualizaLista(id);
            return;
        }
        acao = acEditar;
    } else if (origem == btnClonar) {
        acao = acClonar;
    }
    // The modal editor runs while the argument is evaluated, so the list reloads only after it
    // closes, on the row it returned. A clone passes the id of its source, a new document 0.
    AtualizaLista(abreEditor(acao, acao == acNovo ? 0 : id));
}

void TTelaListaConhecimento::btnTransmitirClick()
{
    // Kept in a local because the reload below may leave another row current.
    const int id = linhaInt("ID");
    if (VerificaStatus(linhaInt("CSTAT")))
        return;
    bool chegou = false;
    try {
        chegou = servico()->Transmitir(id, linhaInt("CSTAT"));
    } catch (...) {
        // Protegido keeps a failing reload from replacing the transmission's own error, which the
        // bare throw then passes on.
        Protegido([&] { AtualizaLista(id); });
        throw;
    }
    AtualizaLista(id);
    // A send that never reached the authority was told once: a consultation
    // would only fail again, in a second box.
    if (!chegou)
        return;
    // What follows is decided by the status the transmission stored, read again
    // from the reloaded row: an authorised document is exported and not consulted,
    // one left unanswered (0) is consulted.
    const int status = linhaInt("ID") == id ? linhaInt("CSTAT") : -1;
    const QString pasta = Config ? Config->LocalExportNFAuto().trimmed() : QString();
    // A blank folder setting turns the automatic export off. When the reload could not return to
    // this document, status is -1, which matches neither this test nor the one for 0, so nothing
    // is decided on another row's status.
    if (!pasta.isEmpty() && status == 100)
        desabilitado([&] {
            servico()->Exportar(id, pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/'));
        });
    if (status == 0) {
        pausa(3);
        // Reads id and status from the current row again and makes its own checks, including the
        // one for a change at another terminal.
        btnConsultarClick();
    }
}

void TTelaListaConhecimento::btnConsultarClick()
{
    const int id = linhaInt("ID");
    const int status = linhaInt("CSTAT");
    if (VerificaStatus(status) || alteradaEmOutroTerminal(id, status))
        return;
    servico()->Consultar(id, QString());
    AtualizaLista(id);
}

void TTelaListaConhecimento::btnImprimirClick()
{
    const int id = linhaInt("ID");
    desabilitado([&] { servico()->Imprimir(id); });
}

void TTelaListaConhecimento::btnExportarClick()
{
    const int id = linhaInt("ID");
    const QString pasta = pastaEscolhida();
    if (pasta.isEmpty())
        return;
    desabilitado([&] { servico()->Exportar(id, pasta); });
}

void TTelaListaConhecimento::btnCancelarClick()
{
    const int id = linhaInt("ID");
    const int status = linhaInt("CSTAT");
    // An authorised document is what a cancellation is for.
    if ((status != 100 && VerificaStatus(status)) || alteradaEmOutroTerminal(id, status))
        return;
    const QString localDoEvento = servico()->Cancelar(id);
    // The authority registers the event before its consultation shows the cancellation;
    // it is asked where the event went (the state's, after a contingency, knows of it
    // while the contingency authoriser that authorised the document does not).
    pausa(4000);
    servico()->Consultar(id, localDoEvento);
    AtualizaLista(id);
}

void TTelaListaConhecimento::btnBuscaTomadorClick(bool limpar)
{
    if (limpar) {
        m_idTomador = 0;
    } else {
        QVariantMap r;
        TRegistroFormularios::abre(S("TFormClientes"), this, {{S("Busca"), true}}, r);
        // If the client screen returns no ID_Cliente, the missing entry converts to 0 and the
        // present filter stays.
        const int escolhido = r.value(S("ID_Cliente")).toInt();
        if (escolhido >= 1)
            m_idTomador = escolhido;
    }
    AtualizaLista(0);
}

void TTelaListaConhecimento::btnCartaCorrecaoClick()
{
    const int id = linhaInt("ID");
    abreCartaCorrecao(id);
    AtualizaLista(id);
}

void TTelaListaConhecimento::btnEventosClick()
{
    TRegistroFormularios::abre(S("TFormEventos"), this, {{S("ID"), linhaInt("ID")}, {S("Modelo"), m_familia.modelo}});
}

void TTelaListaConhecimento::btnMandarContabilidadeClick()
{
    if (!m_apurarXML
        && !TQVBase::Confirma(S("Deseja enviar os XMLs das ") + S(m_familia.plural) + S(" para a contabilidade?")))
        return;
    int corrigir = 0;
    // The job returns nothing through tarefaLonga, so the id comes out through the captured local.
    // From 1 up it names a document to correct, and the list is reloaded on it; at 0 the list
    // stays as it was.
    tarefaLonga([&] { corrigir = servico()->EnviarXMLContabilidade(dtpPeriodo->date(), m_apurarXML); });
    if (corrigir >= 1)
        AtualizaLista(corrigir);
}

void TTelaListaConhecimento::btnExportarPeriodoTomadorClick()
{
    const QString pasta = pastaEscolhida();
    if (pasta.isEmpty())
        return;
    // The ids are copied before the loop, so the work does not depend on the dataset while
    // processEvents lets other events run. Reading by row index leaves the current row where it
    // is.
    QList<int> ids;
    const int coluna = BufDados.indiceColuna(S("ID"));
    for (int r = 0; r < BufDados.quantidade(); ++r)
        ids << BufDados.valor(r, coluna).asInteger();
    setEnabled(false);
    ProgressBarra->setMaximum(int(ids.size()));
    ProgressBarra->setValue(0);
    ProgressBarra->show();
    // Runs at the end and also when an export fails: the screen is enabled, the bar hidden and the
    // first row made current. The labels are refreshed by hand, because selecting a row that is
    // already current raises no signal.
    struct Fim {
        TTelaListaConhecimento *tela;
        ~Fim()
        {
            tela->setEnabled(true);
            tela->ProgressBarra->hide();
            if (tela->m_quantidade > 0) {
                tela->BufDados.primeiro();
                tela->DBGridDados->selectRow(0);
                tela->DataSourceDadosDataChange();
            }
        }
    } fim{this};
    for (int id : std::as_const(ids)) {
        ProgressBarra->setValue(ProgressBarra->value() + 1);
        // Lets the bar repaint between documents; the screen was disabled above, so its buttons
        // take no clicks meanwhile.
        QCoreApplication::processEvents();
        // An error here ends the loop: the documents before it stay exported and those after it
        // are not tried.
        servico()->Exportar(id, pasta);
    }
}

void TTelaListaConhecimento::btnEnviarEmailTomadorClick()
{
    const int id = linhaInt("ID");
    if (!TQVBase::Confirma(S("Deseja enviar a ") + S(m_familia.sigla) + S(" por email para o Tomador?")))
        return;
    tarefaLonga([&] { servico()->EnviarEmailTomador(id); });
}

void TTelaListaConhecimento::btnExcluirClick()
{
    const int id = linhaInt("ID");
    const int status = linhaInt("CSTAT");
    if (VerificaStatus(status))
        return;
    // A missing configuration counts as a user without administrator rights.
    if (!Config || !Config->ADM()) {
        TQVBase::Aviso(S("Entre em contato com o suporte para realizar essa exclusão."));
        return;
    }
    const QString oQueFazer =
        S("Confira o ") + DocumentoTransporte::NomeNaLista(m_familia.tabela) + S(" na lista antes de excluí-lo.");
    // The row decides, not the list: one another terminal changed since the list
    // was loaded is not deleted on what the list showed.
    const DocumentoTransporte::TEstado lido = servico()->Estado(id);
    // Any difference stops the deletion, even between two unsettled statuses. This is stricter
    // than alteradaEmOutroTerminal, which lets such a change pass.
    if (!lido.existe || lido.cStat != status) {
        avisaAlterada(id, oQueFazer, S("nada foi excluído"));
        return;
    }
    // A document the authority settled stays, whatever status the guard above knows.
    if (DocumentoTransporte::RecusaLiquidado(lido.cStat))
        return;
    if (!TQVBase::Confirma(S("Confirma a exclusão da ") + S(m_familia.sigla) + S(" selecionada?")))
        return;
    // The neighbour above, or the row itself when it is the first (then the new first).
    const int linha = BufDados.posicao();
    // Read before the deletion, while the positions still hold. With rows 12, 11 and 10, deleting
    // 10 gives 11; deleting 12, the first, gives 12 itself.
    const int vizinho = linha > 0 ? BufDados.valor(linha - 1, BufDados.indiceColuna(S("ID"))).asInteger() : id;
    // Decided again under the row's lock after the question: only the row as read
    // above is deleted; one another terminal sent or stored meanwhile stays.
    // A document the authority may hold is kept unless the query of its key says it
    // never reached it: told, or the authority's decision stored on the row.
    switch (servico()->Excluir(id, lido)) {
    case CTeComum::TExclusao::Alterada: avisaAlterada(id, oQueFazer, S("nada foi excluído")); return;
    // The row stays, but the authority's decision may just have been stored on it, so the list is
    // read again.
    case CTeComum::TExclusao::Mantida: AtualizaLista(id); return;
    case CTeComum::TExclusao::Excluida: break;
    }
    // The neighbour equals the id only for the first row, which no longer exists; 0 then selects
    // the new first row.
    AtualizaLista(vizinho == id ? 0 : vizinho);
}

bool TTelaListaConhecimento::alteradaEmOutroTerminal(int id, int statusDaLista)
{
    const DocumentoTransporte::TEstado atual = servico()->Estado(id);
    // The caller may go on while the row exists and its status is either the listed one or not yet
    // settled. Listed 0 and stored 0 passes; listed 100 with another, settled status stored is
    // refused, and so is a deleted row.
    if (atual.existe && (atual.cStat == statusDaLista || !DocumentoTransporte::Liquidado(atual.cStat)))
        return false;
    avisaAlterada(id, S("Confira o ") + DocumentoTransporte::NomeNaLista(m_familia.tabela) + S(" na lista."),
                  S("nada foi feito"));
    return true;
}

void TTelaListaConhecimento::avisaAlterada(int id, const QString &oQueFazer, const QString &naoFeito)
{
    TQVBase::Aviso(DocumentoTransporte::TextoAlteradoEmOutroTerminal(m_familia.tabela, oQueFazer, naoFeito));
    // For a row that was deleted, the reload finds no such id and falls back to the first one.
    AtualizaLista(id);
}

void TTelaListaConhecimento::btnListarPendenstesClick()
{
    // Finds only the month to show: the reload lists all documents of the month of the oldest
    // pending one, still under the taker filter.
    const QDate data = servico()->PrimeiroPendente();
    {
        // Without the blocker the date change would load the list once and the call below a second
        // time. The explicit call also covers a date that does not change, for which no signal
        // comes.
        const QSignalBlocker b(dtpPeriodo);
        dtpPeriodo->setDate(data.isValid() ? data : Datas::dataZero());
    }
    AtualizaLista(0);
}

void TTelaListaConhecimento::FormActivate()
{
    if (!m_apurarXML)
        return;
    // Last month's package, then the screen goes, however the send ended.
    Protegido([this] {
        {
            // The job reads the month from dtpPeriodo, so only the date is needed; blocking the
            // signal avoids loading a list for a screen about to close.
            const QSignalBlocker b(dtpPeriodo);
            // Only the month counts here. addMonths falls back to the last valid day, so 31 March
            // gives the end of February, and January goes to December of the previous year.
            dtpPeriodo->setDate(QDate::currentDate().addMonths(-1));
        }
        btnMandarContabilidadeClick();
    });
    // Outside Protegido, so that an error in the send is handled there first and does not skip the
    // closing.
    close();
}
