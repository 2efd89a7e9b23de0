/*
 * Lists the registered keys and runs the operator's actions on the current row, leaving the
 * database and fiscal work to the family's virtual operations. Actions that change the table end
 * in Consultar, which reloads BufDados, lays out the grid, sets the buttons and refreshes the
 * status line. Handlers that need a row test linha() first, which relies on the count Consultar
 * took.
 */
#include "fiscal/TelaRejeicao.h"

#include "app/QVBase.h"
#include "platform/core/ValidadorDocumento.h"
#include "platform/core/Literais.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

bool enviada(int status) { return status == 135 || status == 136; }

} // namespace

// The body runs before BufDados is destroyed, while the grid, a child widget, lives on until the
// base destructor: this is the last point where both exist.
TFormRejeicaoBase::~TFormRejeicaoBase() { m_grade.solta(); }

TFormRejeicaoBase::TFormRejeicaoBase(const QString &nome, QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(nome);
    resize(900, 520);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);

    GroupBoxChave = new QGroupBox(S("Chave"), this);
    GroupBoxChave->setObjectName(S("GroupBoxChave"));
    EditChave = new QLineEdit(GroupBoxChave);
    EditChave->setObjectName(S("EditChave"));
    EditChave->setMaxLength(60);
    auto botao = [this](QWidget *dono, const char *nome, const char *texto, void (TFormRejeicaoBase::*f)()) {
        return KitTela::Botao(dono, S(nome), S(texto), [this, f] { Protegido([this, f] { (this->*f)(); }); });
    };
    btnAdicionarChave = botao(GroupBoxChave, "btnAdicionarChave", "Adicionar Chave da NF",
                              &TFormRejeicaoBase::btnAdicionarChaveClick);
    btnTransmitir = botao(this, "btnTransmitir", "Transmitir Selecionada", &TFormRejeicaoBase::btnTransmitirClick);
    btnImprimir = botao(this, "btnImprimir", "Imprimir", &TFormRejeicaoBase::btnImprimirClick);
    btnExportar = botao(this, "btnExportar", "Exportar", &TFormRejeicaoBase::btnExportarClick);
    btnExcluir = botao(this, "btnExcluir", "Excluir", &TFormRejeicaoBase::btnExcluirClick);
    LabelStatus = new QLabel(S("Status:"), this);
    LabelStatus->setObjectName(S("LabelStatus"));

    // The key and its button on one line, inside the key's box.
    auto *linhaChave = new QHBoxLayout(GroupBoxChave);
    linhaChave->addWidget(EditChave, 1);
    linhaChave->addWidget(btnAdicionarChave);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnExcluir})
        botoes->addWidget(b);
    botoes->addStretch(1);
    m_coluna = new QVBoxLayout(this);
    m_coluna->addWidget(GroupBoxChave);
    m_coluna->addWidget(m_grade.grade, 1);
    m_coluna->addWidget(LabelStatus);
    m_coluna->addLayout(botoes);
    AplicaPadroes();

    // FormCreate
    LigaSaida(EditChave, [this](QObject *) {
        EditChave->setText(ValidadorDocumento::caracteresChave(EditChave->text()));
    });
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnExcluir})
        b->setEnabled(false);
    // The first listing waits for the activation because listar is pure virtual here and the
    // family's part is not built during this constructor.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { Consultar(0); }); });
}

void TFormRejeicaoBase::Consultar(int id)
{
    listar(BufDados);
    // Counted before the grid shows the rows, since a row change fired by `mostra` ends in
    // linha(), which tests m_qtd.
    m_qtd = BufDados.quantidade();
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    for (QPushButton *b : {btnExcluir, btnTransmitir, btnImprimir, btnExportar})
        b->setEnabled(m_qtd > 0);
    btnAdicionarChave->setEnabled(true);
    // Not left to the grid's signal: an empty list has no row to select, and the previous status
    // text must go.
    DataSourceDadosDataChange();
}

void TFormRejeicaoBase::ajustaColunas()
{
    // A grid 1040 wide leaves 1000 to share: 200, 500, 100 and 200. The lower bound keeps a very
    // narrow grid from giving negative widths.
    const int w = qMax(m_grade.grade->width() - 40, 0);
    using C = TColunasGrade::Coluna;
    auto col = [w](const char *campo, const char *titulo, double parte) {
        return C{S(campo), S(titulo), int(w * parte), Qt::AlignCenter, parte > 0};
    };
    m_grade.colunas->setColunas({col("ID", "", 0), col("DATA_HORA", "Data Hora", 0.20), col("CHAVE", "Chave", 0.50),
                                 col("CSTAT", "Status", 0.10), col("PROTOCOLO", "Protocolo", 0.20),
                                 col("XMOTIVO", "", 0), col("XML", "", 0)});
    m_grade.colunas->aplica(m_grade.grade);
}

void TFormRejeicaoBase::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormRejeicaoBase::DataSourceDadosDataChange()
{
    LabelStatus->setText(S("Status: ") + (linha() ? BufDados.campo(S("XMOTIVO")).asString() : QString()));
}

void TFormRejeicaoBase::btnAdicionarChaveClick()
{
    const QString chave = ValidadorDocumento::caracteresChave(EditChave->text());
    if (!TQVBase::ValidaChaveAcesso(chave, false)) {
        TQVBase::Aviso(S("Chave inválida!"));
        EditChave->setFocus();
        return;
    }
    // A key registered before returns its existing id, so adding it again just moves to its row.
    Consultar(inserir(chave));
}

void TFormRejeicaoBase::btnTransmitirClick()
{
    if (!linha())
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    // The list shows what was stored, also after a failed send.
    struct Recarrega {
        TFormRejeicaoBase *tela;
        int id;
        // Runs on return and on an exception alike. The guard is needed because an exception
        // leaving a destructor ends the program.
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->Consultar(id); }); }
    } recarrega{this, id};
    transmitir(id, BufDados.campo(S("CHAVE")).asString().trimmed());
}

void TFormRejeicaoBase::btnImprimirClick()
{
    if (linha())
        imprimir(BufDados.campo(S("XML")).asString());
}

void TFormRejeicaoBase::btnExportarClick()
{
    if (!linha())
        return;
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione o local para exportação..."), pasta) || pasta.trimmed().isEmpty())
        return;
    exportar(BufDados.campo(S("CHAVE")).asString().trimmed(), BufDados.campo(S("XML")).asString(), pasta);
}

void TFormRejeicaoBase::btnExcluirClick()
{
    if (!linha())
        return;
    if (enviada(BufDados.campo(S("CSTAT")).asInteger())) {
        TQVBase::Aviso(S("Rejeição já enviada!"));
        return;
    }
    // The neighbour is looked up in the rows already in memory, so `excluir` must leave BufDados
    // as listed. Deleting position 2 selects the row that was at 1; deleting the first passes 0,
    // which selects the new first row.
    const int l = BufDados.posicao();
    excluir(BufDados.campo(S("ID")).asInteger());
    int anterior = 0;
    if (l > 0) {
        BufDados.setPosicao(l - 1);
        anterior = BufDados.campo(S("ID")).asInteger();
    }
    Consultar(anterior);
}
