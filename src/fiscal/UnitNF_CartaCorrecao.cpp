/*
 * Manages the correction letters of one note through a grid, one text box and a row of buttons.
 * AtualizarLista is the centre: it reads the letters into BufDados, sets m_qtd, selects a row and
 * returns to idle, and saving, sending and deleting end by calling it. m_modo ties btnNovoClick to
 * btnSalvarClick, which inserts or edits according to it. The note's ID must be set before the
 * form is activated, because that is when the first list is read.
 */
#include "fiscal/UnitNF_CartaCorrecao.h"

#include "app/ColunasParte.h"
#include "app/PintorStatus.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "fiscal/UnitNF.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// Editing, sending and deleting are all blocked through this test, by way of enviadaAviso.
bool registrada(int status) { return status == 135 || status == 136; }

// Restores the form after a send, whatever way it ends.
struct Reabilita {
    // The form must outlive this object, since the destructor uses the pointer. Being a
    // destructor, it also runs when an exception leaves the send.
    QWidget *tela;
    ~Reabilita() { tela->setEnabled(true); }
};

} // namespace

// Done here because BufDados is destroyed before the child grid, which goes only with the QWidget
// base.
TFormNF_CartaCorrecao::~TFormNF_CartaCorrecao() { m_grade.solta(); }

TFormNF_CartaCorrecao::TFormNF_CartaCorrecao(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormNF_CartaCorrecao"));
    resize(900, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    // The colouring depends on the CSTAT field, so that column has to remain in the set built by
    // ajustaColunas.
    m_grade.grade->setItemDelegate(new TPintorStatus(S("CSTAT"), &CoresStatusEvento, m_grade.grade));

    auto *quadro = new QGroupBox(S("Texto da Correção - Separ linhas com \";\" (ponto e vírgula)"), this);
    EditTexto = new QLineEdit(quadro);
    EditTexto->setObjectName(S("EditTexto"));
    EditTexto->setMaxLength(998);
    (new QHBoxLayout(quadro))->addWidget(EditTexto);
    // The lambda copies f because the button calls it long after this constructor, and the local
    // parameter, are gone.
    auto botao = [this](const char *nome, const char *texto, std::function<void()> f) {
        return KitTela::Botao(this, S(nome), S(texto), [f] { Protegido(f); });
    };
    btnNovo = botao("btnNovo", "Nova", [this] { btnNovoClick(false); });
    btnEditar = botao("btnEditar", "Editar", [this] { btnNovoClick(true); });
    btnSalvar = botao("btnSalvar", "Salvar", [this] { btnSalvarClick(); });
    btnCancelar = botao("btnCancelar", "Cancelar", [this] { btnCancelarClick(); });
    btnExcluir = botao("btnExcluir", "Excluir", [this] { btnExcluirClick(); });
    btnTransmitir = botao("btnTransmitir", "Transmitir", [this] { btnTransmitirClick(); });
    btnImprimir = botao("btnImprimir", "Imprimir", [this] { btnImprimirClick(); });
    btnExportar = botao("btnExportar", "Exportar", [this] { btnExportarClick(); });
    btnEmail = botao("btnEmail", "Enviar por Email", [this] { btnEmailClick(); });
    LabelStatus = new QLabel(S("Status:"), this);
    LabelStatus->setObjectName(S("LabelStatus"));
    LabelStatus->setStyleSheet(S("color: blue;"));

    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnNovo, btnEditar, btnSalvar, btnCancelar, btnExcluir, btnTransmitir, btnImprimir,
                           btnExportar, btnEmail})
        botoes->addWidget(b);
    auto *g = new QVBoxLayout(this);
    g->addWidget(m_grade.grade, 1);
    g->addWidget(quadro);
    g->addWidget(LabelStatus);
    g->addLayout(botoes);
    AplicaPadroes();

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Carta de Correção Eletrônica"));
    LigaSaida(EditTexto, &TQVPadrao::PadraoTextoExit);
    // The connection belongs to the selection model the grid has now. Giving the view another
    // model later would create a new selection model, and the status line would stop following the
    // row.
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    // Starts idle with m_qtd still 0, so of the buttons only Nova is enabled. The list waits for
    // activation, when the opener has already supplied the note's ID.
    btnCancelarClick();
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { AtualizarLista(0); }); });
}

void TFormNF_CartaCorrecao::AtualizarLista(int id)
{
    TFiscal f;
    f.ID_NF = m_idNF;
    f.ListarCartasCorrecao(BufDados);
    // The count has to be updated before the calls below: btnCancelarClick enables the row buttons
    // by it, and linha() tests it before it looks at the buffer.
    m_qtd = BufDados.quantidade();
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    btnCancelarClick();
    // Called directly because the reload can leave the same row current, with no row change to
    // signal a new status message.
    DataSourceDadosDataChange();
}

void TFormNF_CartaCorrecao::ajustaColunas()
{
    const ColunasParte col(m_grade.grade);
    // The shares of the seven visible columns add up to 1. The text, reason and XML columns have
    // no width, but their fields are read from the current row for editing, the status line,
    // printing and exporting.
    m_grade.colunas->setColunas({col("ID", "", 0), col("DATA_HORA", "Data/Hora", 0.16), col("SERIE", "Série NF", 0.07),
                                 col("NNF", "Número NF", 0.10), col("SEQUENCIA", "Seq CCE", 0.07),
                                 col("CHAVE", "Chave NF", 0.38), col("CSTAT", "Status", 0.07),
                                 col("NPROT", "Protocolo", 0.15), col("XCORRECAO", "", 0), col("XMOTIVO", "", 0),
                                 col("XML", "", 0)});
    m_grade.colunas->aplica(m_grade.grade);
}

void TFormNF_CartaCorrecao::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormNF_CartaCorrecao::DataSourceDadosDataChange()
{
    LabelStatus->setText(S("Status: ") + (linha() ? BufDados.campo(S("XMOTIVO")).asString() : QString()));
}

bool TFormNF_CartaCorrecao::enviadaAviso() const
{
    // No current row also gives false, so the callers test linha() first and do not take false as
    // proof that there is a letter to work on.
    if (!linha() || !registrada(BufDados.campo(S("CSTAT")).asInteger()))
        return false;
    TQVBase::Aviso(S("Carta já enviada!"));
    return true;
}

void TFormNF_CartaCorrecao::btnCancelarClick()
{
    m_modo = 0;
    m_grade.grade->setEnabled(true);
    EditTexto->clear();
    EditTexto->setEnabled(false);
    btnNovo->setEnabled(true);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnEmail, btnEditar, btnExcluir})
        b->setEnabled(m_qtd > 0);
}

void TFormNF_CartaCorrecao::btnNovoClick(bool editar)
{
    if (editar) {
        // Leaving here keeps mode 0 and the idle buttons, as nothing has been changed yet.
        if (!linha() || enviadaAviso())
            return;
        m_modo = 3;
        EditTexto->setText(BufDados.campo(S("XCORRECAO")).asString());
    } else {
        m_modo = 1;
    }
    // Locking the grid keeps the current row fixed while editing, since btnSalvarClick takes the
    // ID from that row and not from a saved copy.
    m_grade.grade->setEnabled(false);
    EditTexto->setEnabled(true);
    EditTexto->setFocus();
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnEmail, btnNovo, btnEditar, btnExcluir})
        b->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
}

void TFormNF_CartaCorrecao::btnSalvarClick()
{
    TFiscal f;
    f.ID = idAtual();
    f.ID_NF = m_idNF;
    f.XCORRECAO = EditTexto->text().trimmed();
    if (m_modo == 1)
        f.InserirCartaCorrecao();
    else if (m_modo == 3)
        f.EditarCartaCorrecao();
    else
        return;
    // f.ID is read after the write, so an ID set by the insert becomes the current row. After an
    // edit the same letter is selected again.
    AtualizarLista(f.ID);
}

void TFormNF_CartaCorrecao::btnTransmitirClick()
{
    if (!linha() || enviadaAviso())
        return;
    const int id = idAtual();
    {
        // The form is disabled before processEvents, which repaints the label but would also
        // deliver waiting clicks and could start a second send. The inner block ends the guard
        // before the reload, so the list is refreshed on an enabled form.
        setEnabled(false);
        Reabilita r{this};
        LabelStatus->setText(S("Status: Transmitindo..."));
        QCoreApplication::processEvents();
        TFiscal f;
        f.ID = id;
        f.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
        f.NSEQ_EVENTO = BufDados.campo(S("SEQUENCIA")).asInteger();
        f.XCORRECAO = BufDados.campo(S("XCORRECAO")).asString();
        f.EnviarCartaCorrecao();
    }
    AtualizarLista(id);
}

void TFormNF_CartaCorrecao::btnImprimirClick()
{
    if (!linha())
        return;
    TFiscal f;
    f.ImprimirCartaCorrecao(BufDados.campo(S("XML")).asString());
}

void TFormNF_CartaCorrecao::btnExportarClick()
{
    if (!linha())
        return;
    QString pasta;
    // Cancelling the dialog and returning a blank folder both end here, with nothing exported.
    if (!TQVBase::SelecionaPasta(S("Selecione o local para exportação..."), pasta) || pasta.trimmed().isEmpty())
        return;
    TFiscal f;
    f.CHAVE = BufDados.campo(S("CHAVE")).asString().trimmed();
    f.NSEQ_EVENTO = BufDados.campo(S("SEQUENCIA")).asInteger();
    f.ExportarCartaCorrecao(BufDados.campo(S("XML")).asString(), pasta);
}

void TFormNF_CartaCorrecao::btnEmailClick()
{
    if (!linha())
        return;
    // Same order as in the transmission: disable, arm the guard, then let the label repaint. Here
    // the guard lasts until the method returns, as no reload follows.
    setEnabled(false);
    Reabilita r{this};
    LabelStatus->setText(S("Status: Enviando Email..."));
    QCoreApplication::processEvents();
    TFiscal f;
    f.ID = idAtual();
    f.EnviarEmailCartaCorrecao();
}

void TFormNF_CartaCorrecao::btnExcluirClick()
{
    if (!linha() || enviadaAviso())
        return;
    TFiscal f;
    f.ID = idAtual();
    f.ExcluirCartaCorrecao();
    // The deleted letter cannot be selected again, so 0 is passed and the first row becomes
    // current.
    AtualizarLista(0);
}
