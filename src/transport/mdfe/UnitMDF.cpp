/*
 * Shows the MDF-e rows in a grid and runs the actions of their life: edit, transmit, query,
 * cancel, close, print, export, mail and delete. A click handler takes the current row's id,
 * usually into m_idMDF, tests the status the list shows, and hands the work to a short-lived TMDF,
 * in most cases set up by prepara. AtualizaLista then reloads the grid around m_idMDF and sets the
 * buttons again. Since the list can be older than the database, several actions compare the two
 * before they act.
 */
#include "transport/mdfe/UnitMDF.h"

#include "app/ColunasParte.h"
#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/RegistroFormularios.h"
#include "app/TarefaLonga.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "transport/mdfe/UnitMDF2.h"
#include "transport/mdfe/libMDF.h"
#include "platform/core/Literais.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

using ::Literais::S;

// One wait function for the whole program, empty until setAguardar fills it. While it is empty,
// prepara leaves the TMDF with its own.
std::function<void(int)> &aguardar()
{
    static std::function<void(int)> a;
    return a;
}

} // namespace

// Each entry starts with the statuses it covers, followed by their colours. 132 and 135 share one
// entry, just as VerificaStatus treats both as closed.
const TTabelaCoresTransporte &CoresStatusMDF()
{
    static const TTabelaCoresTransporte tabela{
        {{101}, 0x0000FF, 0xFFFFFF, 0xA9A9F5, 0x000000},
        {{99}, 0xFF0000, 0xFFFFFF, 0xFFFF00, 0x000000},
        {{100}, 0x00FFFF, 0xFF0080, 0xC4FFFF, 0x000000},
        {{132, 135}, 0x008000, 0xFFFFFF, 0xC0DCC0, 0x000000},
    };
    return tabela;
}

void TFormMDF::setAguardar(std::function<void(int)> a) { aguardar() = std::move(a); }

// A destructor's body runs before members and child widgets are destroyed, so the grid set is
// released while they still exist.
TFormMDF::~TFormMDF() { m_grade.solta(); }

TFormMDF::TFormMDF(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormMDF"));
    resize(1000, 600);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    DataSourceDados = m_grade.modelo;
    m_colunas = m_grade.colunas;
    DBGridDados->setItemDelegate(PintorStatusTransporte(S("CSTAT"), CoresStatusMDF(), DBGridDados));

    LabelStatus = new QLabel(S("Status:"), this);
    LabelStatus->setObjectName(S("LabelStatus"));
    ProgressBarra = BarraTarefa(this);

    auto botao = [this](const char *nome, const char *texto) { return KitTela::Botao(this, S(nome), S(texto)); };
    btnNovo = botao("btnNovo", "Novo");
    btnEditar = botao("btnEditar", "Editar");
    btnClonar = botao("btnClonar", "Clonar");
    btnTransmitir = botao("btnTransmitir", "Transmitir");
    btnConsultar = botao("btnConsultar", "Consultar");
    btnImprimir = botao("btnImprimir", "Imprimir");
    btnExportar = botao("btnExportar", "Exportar");
    btnEmail = botao("btnEmail", "Enviar Email aos Motoristas");
    btnCancelarMDF = botao("btnCancelarMDF", "Cancelar");
    btnEncerrar = botao("btnEncerrar", "Encerrar");
    btnExcluir = botao("btnExcluir", "Excluir");
    btnEventos = botao("btnEventos", "Eventos");

    auto *g = new QVBoxLayout(this);
    g->addWidget(DBGridDados, 1);
    g->addWidget(LabelStatus);
    g->addWidget(ProgressBarra);
    // Reading order: the row's life from left to right, top line then bottom line.
    auto *lb = new QGridLayout;
    const QList<QPushButton *> linha1{btnNovo, btnEditar, btnClonar, btnTransmitir, btnConsultar, btnImprimir};
    const QList<QPushButton *> linha2{btnExportar, btnEmail, btnCancelarMDF, btnEncerrar, btnExcluir, btnEventos};
    for (int i = 0; i < linha1.size(); ++i)
        lb->addWidget(linha1[i], 0, i);
    for (int i = 0; i < linha2.size(); ++i)
        lb->addWidget(linha2[i], 1, i);
    g->addLayout(lb);
    // Each pair links a widget to the one before it, so Tab goes from the grid through the top
    // line and on from Imprimir to Exportar.
    QWidget *anterior = DBGridDados;
    for (QPushButton *b : linha1 + linha2) {
        setTabOrder(anterior, b);
        anterior = b;
    }

    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - MDF"));
    connect(DBGridDados->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    // These three share one handler, which learns the action from the button passed to it.
    for (QPushButton *b : {btnNovo, btnEditar, btnClonar})
        connect(b, &QPushButton::clicked, this, [this, b] { Protegido([this, b] { btnNovoClick(b); }); });
    // The button's slot outlives this lambda, so the method pointer is captured by value.
    auto liga = [this](QPushButton *b, void (TFormMDF::*f)()) {
        connect(b, &QPushButton::clicked, this, [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    liga(btnTransmitir, &TFormMDF::btnTransmitirClick);
    liga(btnConsultar, &TFormMDF::btnConsultarClick);
    liga(btnCancelarMDF, &TFormMDF::btnCancelarMDFClick);
    liga(btnEncerrar, &TFormMDF::btnEncerrarClick);
    liga(btnImprimir, &TFormMDF::btnImprimirClick);
    liga(btnExportar, &TFormMDF::btnExportarClick);
    liga(btnEmail, &TFormMDF::btnEmailClick);
    liga(btnExcluir, &TFormMDF::btnExcluirClick);
    liga(btnEventos, &TFormMDF::btnEventosClick);
    ajustaColunas();
    Protegido([this] { AtualizaLista(0); });
}

// An empty list or a position past the end gives 0, so callers get id 0 and status 0 instead of
// reading a row that is not there.
int TFormMDF::linhaInt(const char *campo) const
{
    return BufDados.quantidade() == 0 || BufDados.eof() ? 0 : BufDados.campo(S(campo)).asInteger();
}

// Copies m_idMDF as it stands, so a handler must set that field from the current row first.
void TFormMDF::prepara(TMDF &m) const
{
    m.ID_MDF = m_idMDF;
    if (aguardar())
        m.Aguardar = aguardar();
}

void TFormMDF::ajustaColunas()
{
    const ColunasParte col(DBGridDados);
    // The shares add up to 1.00 (0.10 + 0.10 + 0.20 + 0.10 + 0.40 + 0.10), so a new visible column
    // must take its share from the others. ID and XMOTIVO have none.
    m_colunas->setColunas({col("ID", "", 0), col("SERIE", "Série", 0.10), col("NMDF", "Número", 0.10),
                           col("DHEMI", "Data Hora", 0.20), col("UFFIM", "Destino", 0.10),
                           col("CHAVE", "Chave", 0.40), col("CSTAT", "Status", 0.10), col("XMOTIVO", "", 0)});
    m_colunas->aplica(DBGridDados);
}

void TFormMDF::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    // Before the first load there are neither rows nor field definitions to lay out. A loaded but
    // empty list still has its definitions, so its columns follow the new width.
    if (BufDados.quantidade() > 0 || !BufDados.definicao().isEmpty())
        ajustaColunas();
}

void TFormMDF::AtualizaLista(int id)
{
    TMDF m;
    m.ListaMDFs(BufDados, id);
    // Stored before the grid is shown, because moving to the row can fire
    // DataSourceDadosDataChange, which reads this count.
    m_quantidade = BufDados.quantidade();
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    // btnEncerrar is left out because it depends on the row's status as well as on the count;
    // DataSourceDadosDataChange sets it.
    for (QPushButton *b : {btnClonar, btnEditar, btnTransmitir, btnConsultar, btnImprimir, btnExportar,
                           btnCancelarMDF, btnExcluir, btnEmail})
        b->setEnabled(m_quantidade > 0);
    btnNovo->setEnabled(true);
    btnEventos->setEnabled(true);
    // Called directly, since a reload that leaves the current row where it was need not signal a
    // change.
    DataSourceDadosDataChange();
}

void TFormMDF::DataSourceDadosDataChange()
{
    const bool vazio = m_quantidade == 0 || BufDados.eof();
    const int status = linhaInt("CSTAT");
    // An undecided row, with status 0 for example, leaves the button enabled; btnEncerrarClick
    // then refuses whatever is not 100 and tells the user why.
    btnEncerrar->setEnabled(!vazio && status != 101 && status != 132 && status != 135);
    LabelStatus->setText(S("Status: ") + (vazio ? QString() : BufDados.campo(S("XMOTIVO")).asString()));
}

// True means the user has been told and the action must stop. Since 100 counts as a stop,
// cancelling, which needs an authorised row, skips this call for that status.
bool TFormMDF::VerificaStatus(int status)
{
    switch (status) {
    case 100: TQVBase::Aviso(S("Já autorizada!")); return true;
    case 101: TQVBase::Aviso(S("Cancelada!")); return true;
    case 132:
    case 135: TQVBase::Aviso(S("Encerrada!")); return true;
    default: return false;
    }
}

bool MDFBloqueadoParaEdicao(int idMDF)
{
    TMDF m;
    m.ID_MDF = idMDF;
    return MDFBloqueadoParaEdicao(m);
}

bool MDFBloqueadoParaEdicao(TMDF &m)
{
    // Asked first although its result is used second: a TMDF that has only its id gets its CSTAT
    // and read state from this call, and both tests around it rely on them.
    const bool entregue = m.ManifestoEntregue();
    // Whatever the authority settled (authorised, cancelled, denied, closed) keeps its
    // processed manifest.
    if (DocumentoTransporte::RecusaLiquidado(m.CSTAT))
        return true;
    if (entregue) {
        TQVBase::Aviso(S("MDF emitido em contingência: transmita-o antes de editar!"));
        return true;
    }
    // Sent without a decision: the authority may hold the manifest stored, which a save
    // would replace before its key is queried.
    if (m.EstadoLido() && DocumentoTransporte::AguardaConsulta(*m.EstadoLido())) {
        TQVBase::Aviso(DocumentoTransporte::TextoAguardaConsulta(DocumentoTransporte::TTabela::MDF));
        return true;
    }
    return false;
}

// The guard enables the form again even when corpo throws, so a failed action cannot leave the
// screen locked.
void TFormMDF::desabilitado(const std::function<void()> &corpo)
{
    setEnabled(false);
    struct Fim {
        TFormMDF *tela;
        ~Fim() { tela->setEnabled(true); }
    } fim{this};
    corpo();
}

void TFormMDF::recarregandoApos(const std::function<void()> &corpo)
{
    struct Recarrega {
        TFormMDF *tela;
        // Runs on success and on failure alike, so the list also shows what a failed action
        // changed. Protegido encloses the reload because an exception leaving a destructor during
        // unwinding would end the program.
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->AtualizaLista(tela->m_idMDF); }); }
    } recarrega{this};
    corpo();
}

bool TFormMDF::alteradoEmOutroTerminal(int statusDaLista)
{
    const DocumentoTransporte::TEstado atual =
        DocumentoTransporte::LerEstado(BancoAtual(), DocumentoTransporte::TTabela::MDF, m_idMDF);
    // A move between undecided statuses is let through; only a missing row or a different settled
    // status stops the action. With 100 in the list and 101 in the database the user is warned;
    // with 100 in both, the action goes on.
    if (atual.existe && (atual.cStat == statusDaLista || !DocumentoTransporte::Liquidado(atual.cStat)))
        return false;
    TQVBase::Aviso(TMDF::TextoAlteradoEmOutroTerminal(S("Confira o MDF na lista."), S("nada foi feito")));
    AtualizaLista(m_idMDF);
    return true;
}

void TFormMDF::btnNovoClick(QPushButton *origem)
{
    // Taken for a new manifest too, so the editor knows the current row whatever the action; for a
    // clone it is the source.
    m_idMDF = linhaInt("ID");
    TAcao acao = acNovo;
    if (origem == btnEditar) {
        // A decided row keeps its processed XML; a contingency row must reach the
        // authority with the key it was printed with.
        if (MDFBloqueadoParaEdicao(m_idMDF))
            return;
        acao = acEditar;
    } else if (origem == btnClonar) {
        acao = acClonar;
    }
    auto editor = std::make_unique<TFormMDF2>(this);
    editor->setDono(this);
    editor->setID_MDF(m_idMDF);
    editor->setAcao(acao);
    editor->exec();
    // Read before the editor is destroyed: the id it ends with is the row the reloaded list
    // selects.
    m_idMDF = editor->ID_MDF();
    editor.reset();
    AtualizaLista(m_idMDF);
}

void TFormMDF::btnTransmitirClick()
{
    m_idMDF = linhaInt("ID");
    const int status = linhaInt("CSTAT");
    if (VerificaStatus(status))
        return;
    recarregandoApos([this, status] {
        TMDF m;
        prepara(m);
        // The status the list showed goes along, so the transmission can compare it with the row;
        // this handler makes no such check itself.
        m.Transmite(m_idMDF, status);
    });
}

void TFormMDF::btnConsultarClick()
{
    m_idMDF = linhaInt("ID");
    const int status = linhaInt("CSTAT");
    // The list's own status is tested first, which spares the database read when the answer is
    // already known.
    if (VerificaStatus(status) || alteradoEmOutroTerminal(status))
        return;
    TMDF m;
    prepara(m);
    m.Consulta();
    AtualizaLista(m_idMDF);
}

void TFormMDF::btnCancelarMDFClick()
{
    m_idMDF = linhaInt("ID");
    const int status = linhaInt("CSTAT");
    // 100 passes straight to the comparison with the database. 101, 132 and 135 stop here with
    // their message, and other statuses go on to Cancela.
    if ((status != 100 && VerificaStatus(status)) || alteradoEmOutroTerminal(status))
        return;
    TMDF m;
    prepara(m);
    m.Cancela();
    // The authority registers the event before its consultation shows the cancellation.
    m.Aguardar(4000);
    m.Consulta();
    AtualizaLista(m_idMDF);
}

void TFormMDF::btnEncerrarClick()
{
    m_idMDF = linhaInt("ID");
    // the closure names the authorisation's protocol: a manifest not authorised
    // has none
    if (const int status = linhaInt("CSTAT"); status != 100) {
        if (!VerificaStatus(status))
            TQVBase::Aviso(S("Somente um MDF-e autorizado pode ser encerrado!"));
        return;
    }
    // Only 100 gets this far, so it stands for the list's status.
    if (alteradoEmOutroTerminal(100))
        return;
    desabilitado([this] {
        TMDF m;
        prepara(m);
        m.Encerra();
    });
    // The form is already enabled again here. If Encerra throws, this reload is skipped, unlike in
    // printing and exporting.
    AtualizaLista(m_idMDF);
}

void TFormMDF::btnImprimirClick()
{
    m_idMDF = linhaInt("ID");
    // The order of nesting matters: the inner guard enables the form first and the outer one then
    // reloads the list, also when printing fails.
    recarregandoApos([this] {
        desabilitado([this] {
            TMDF m;
            prepara(m);
            m.Imprime();
        });
    });
}

void TFormMDF::btnExportarClick()
{
    m_idMDF = linhaInt("ID");
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione o Local para Exportação"), pasta) || pasta.isEmpty())
        return;
    recarregandoApos([this, &pasta] {
        desabilitado([this, &pasta] {
            TMDF m;
            prepara(m);
            // Local gets exactly one closing slash when the chosen folder has none: "/tmp/mdf"
            // becomes "/tmp/mdf/", while "/" stays as it is.
            m.Local = pasta.endsWith(QLatin1Char('/')) ? pasta : pasta + QLatin1Char('/');
            m.Exporta();
        });
    });
}

void TFormMDF::btnEmailClick()
{
    m_idMDF = linhaInt("ID");
    if (!TQVBase::Confirma(S("Deseja enviar MDF por email aos Motoristas?")))
        return;
    // The list is not reloaded here, so the current row and its status stay as shown.
    TarefaLonga(this, LabelStatus, ProgressBarra, [this] {
        TMDF m;
        prepara(m);
        m.EnviaEmailMotoristas();
    });
}

void TFormMDF::btnExcluirClick()
{
    const TChavesDaLoja chaves(Config); // the contingency told below is the shop's as stored now
    // Kept in a local so that a refusal leaves m_idMDF alone; the field changes only when the list
    // is about to be reloaded.
    const int id = linhaInt("ID");
    // A manifest the authority settled stays, as on every other road.
    if (DocumentoTransporte::RecusaLiquidado(linhaInt("CSTAT")))
        return;
    // A missing Config is refused like a user without ADM, and the contingency message below
    // relies on that when it uses the pointer.
    if (!Config || !Config->ADM()) {
        TQVBase::Aviso(S("Entre em contato com o suporte para realizar essa exclusão."));
        return;
    }
    TMDF m;
    m.ID_MDF = id;
    // Its DAMDFE travels with the cargo under its key: the manifest must still reach
    // the authority, so it is never deleted.
    if (m.ManifestoEntregue()) {
        TQVBase::Aviso(S("MDF emitido em contingência: o DAMDFE já acompanha a carga e o manifesto precisa ser "
                         "transmitido. Não pode ser excluído!\n")
                       + (Config->NF_Contigencia() ? S("Transmita-o quando a contingência for desligada.")
                                                   : S("Transmita-o agora: a contingência já está desligada.")));
        return;
    }
    // Used for a change found before the question and again for one found by Exclui after it.
    const auto alterado = [this, id] {
        TQVBase::Aviso(TMDF::TextoAlteradoEmOutroTerminal(S("Confira o MDF na lista antes de excluí-lo."),
                                                          S("nada foi excluído")));
        m_idMDF = id;
        AtualizaLista(m_idMDF);
    };
    // The status was checked as the list showed it: another terminal changed it since.
    if (m.CSTAT != linhaInt("CSTAT")) {
        alterado();
        return;
    }
    if (!TQVBase::Confirma(S("Confirma a exclusão da MDF selecionada?")))
        return;
    // Decided again under the row's lock after the question: only the row as it was
    // read above is deleted; one another terminal printed meanwhile is kept. A manifest
    // sent without a decision goes only when the authority does not know its key
    // (asked once, after the question).
    bool mantido = false;
    if (!m.Exclui(&mantido)) {
        // With mantido set, the manifest was kept for a reason other than a change at another
        // terminal, so the list is reloaded without that message.
        if (mantido) {
            m_idMDF = id;
            AtualizaLista(m_idMDF);
        } else {
            alterado();
        }
        return;
    }
    // The neighbour above, or the row itself when it is the first.
    BufDados.setPosicao(qMax(0, BufDados.posicao() - 1));
    // The buffer still holds the deleted row. With ids 7, 8 and 9, deleting 8 moves to 7, which is
    // selected. Deleting 7 stays at position 0 and reads 7 again, so 0 is passed instead of an id
    // that no longer exists.
    const int vizinho = linhaInt("ID");
    m_idMDF = vizinho == id ? 0 : vizinho;
    AtualizaLista(m_idMDF);
}

void TFormMDF::btnEventosClick()
{
    m_idMDF = linhaInt("ID");
    // The 58 matches the number under which the MDF-e hook is registered with the events viewer,
    // so the two must change together.
    TRegistroFormularios::abre(S("TFormEventos"), this, {{S("ID"), m_idMDF}, {S("Modelo"), 58}});
}
