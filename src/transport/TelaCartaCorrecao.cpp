/*
 * Lists the correction letters of one document and lets the operator write, change, delete, send,
 * print, export and email them, leaving the storing and sending to TServicoCartas. Atualizar is
 * the hub: it reads the letters into BufDados, shows them in the grid and returns the form to rest
 * through btnCancelarClick. From rest, btnNovoClick opens the boxes for a new or an existing
 * letter, and btnSalvarClick checks them, stores the letter and lists again. m_acao tells rest
 * (acNulo) from typing and governs which buttons work, and a letter with CSTAT 135 is no longer
 * changed, deleted or sent.
 */
#include "transport/TelaCartaCorrecao.h"

#include "app/ColunasParte.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "platform/core/Literais.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>
#include <functional>

namespace {

using ::Literais::S;

// Runs its step when the scope ends, whatever way it ends.
struct AoFim {
    // The step must be set and must not throw: a destructor is noexcept by default, and an
    // exception leaving it ends the program.
    std::function<void()> passo;
    ~AoFim() { passo(); }
};

// The item number typed: its digits as a whole number ("007" is 7, nothing is 0);
// -1 beyond the integer range.
qlonglong numeroItem(const QString &texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit())
            digitos += c;
    if (digitos.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong n = digitos.toLongLong(&ok);
    // 2147483647 passes and 2147483648 gives -1, as does a text too long for qlonglong, where ok
    // is false.
    return ok && n <= INT_MAX ? n : -1;
}

} // namespace

const TTabelaCoresTransporte &CoresStatusEventoCTe(bool com136)
{
    // The two tables differ just in the codes they colour. Being static, they are built once and
    // the returned reference stays valid after the call.
    static const TTabelaCoresTransporte so135{{{135}, 0x008000, 0xFFFFFF, 0xC0DCC0, 0x000000}};
    static const TTabelaCoresTransporte com{{{135, 136}, 0x008000, 0xFFFFFF, 0xC0DCC0, 0x000000}};
    return com136 ? com : so135;
}

// This body runs before the members and child widgets are destroyed, so the grid is released while
// they still exist.
TTelaCartaCorrecao::~TTelaCartaCorrecao() { m_grade.solta(); }

TTelaCartaCorrecao::TTelaCartaCorrecao(std::unique_ptr<TServicoCartas> servico, const Textos &textos, QWidget *parent)
    : TQVPadrao(parent), m_servico(std::move(servico))
{
    setObjectName(textos.nome);
    resize(900, 560);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    m_grade.modelo->setObjectName(S("DataSourceDados"));
    m_grade.grade->setItemDelegate(PintorStatusTransporte(S("CSTAT"), CoresStatusEventoCTe(false), m_grade.grade));

    auto campo = [this](const char *nome, const char *dica, int tamanho) {
        QLineEdit *e = KitTela::CaixaTexto(this, S(nome), tamanho);
        e->setToolTip(S(dica));
        return e;
    };
    EditGrupo = campo("EditGrupo", "Tag do Grupo onde será a correção", 20);
    EditCampo = campo("EditCampo", "Tag do Campo onde será a correção", 20);
    EditValor = campo("EditValor", "Valor correto do item que estava incorreto", 500);
    EditNroItem = campo("EditNroItem", "", 10);
    EditNroItem->setToolTip(textos.dicaNroItem);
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
    LabelStatus->setStyleSheet(S("color: blue; background: white; padding: 2px;"));

    // The letter: group, field and item on one line, the value under them.
    auto rotulo = [this](const char *nome, const char *texto, QLineEdit *e) {
        auto *l = new QLabel(S(texto), this);
        l->setObjectName(S(nome));
        l->setBuddy(e);
        return l;
    };
    auto *campos = new QGridLayout;
    campos->addWidget(rotulo("LabelGrupo", "Grupo", EditGrupo), 0, 0);
    campos->addWidget(EditGrupo, 0, 1);
    campos->addWidget(rotulo("LabelCampo", "Campo", EditCampo), 0, 2);
    campos->addWidget(EditCampo, 0, 3);
    campos->addWidget(rotulo("LabelNroItem", "Num Item", EditNroItem), 0, 4);
    campos->addWidget(EditNroItem, 0, 5);
    campos->addWidget(rotulo("LabelValor", "Valor", EditValor), 1, 0);
    campos->addWidget(EditValor, 1, 1, 1, 5);
    campos->setColumnStretch(1, 2);
    campos->setColumnStretch(3, 2);
    campos->setColumnStretch(5, 1);
    auto *botoes = new QHBoxLayout;
    const QList<QPushButton *> ordem{btnNovo,       btnEditar,   btnSalvar,   btnCancelar, btnExcluir,
                                     btnTransmitir, btnImprimir, btnExportar, btnEmail};
    for (QPushButton *b : ordem)
        botoes->addWidget(b);
    auto *g = new QVBoxLayout(this);
    g->addWidget(m_grade.grade, 1);
    g->addLayout(campos);
    g->addWidget(LabelStatus);
    g->addLayout(botoes);
    QWidget *anterior = m_grade.grade;
    // The tab order is chained pair by pair from the grid. By order of creation the value would
    // come before the item number, against their places on the screen.
    for (QWidget *w : QList<QWidget *>{EditGrupo, EditCampo, EditNroItem, EditValor} + QList<QWidget *>(ordem.begin(), ordem.end())) {
        setTabOrder(anterior, w);
        anterior = w;
    }
    AplicaPadroes();
    // The group and field are XML tag names, written as the layout spells them.
    setMaiusculas(EditGrupo, false);
    setMaiusculas(EditCampo, false);

    // FormCreate
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + textos.sufixoTitulo);
    LigaTecla(EditNroItem, &TQVPadrao::PadraoNumeroKeyPress);
    LigaSaida(EditNroItem, [this](QObject *) { EditNroItemExit(); });
    LigaSaida(EditValor, &TQVPadrao::PadraoTextoExit);
    // Setting another model on a view gives it a new selection model, so this connection holds
    // while the grid keeps its model.
    connect(m_grade.grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { DataSourceDadosDataChange(); });
    btnCancelarClick();
    // m_documento is not set in this constructor, so listing waits for activation. A listing goes
    // through btnCancelarClick and so drops a letter being typed.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { Atualizar(0); }); });
}

int TTelaCartaCorrecao::idAtual() const { return linha() ? BufDados.campo(S("ID")).asInteger() : 0; }

bool TTelaCartaCorrecao::registrada() const { return linha() && BufDados.campo(S("CSTAT")).asInteger() == 135; }

void TTelaCartaCorrecao::Atualizar(int id)
{
    // m_qtd has to be up to date before btnCancelarClick, which enables buttons by it.
    m_qtd = m_servico->Listar(BufDados, m_documento, id);
    m_grade.mostra(BufDados, S("ID"), Valor(id), [this] { ajustaColunas(); });
    // Ends the typing first, because DataSourceDadosDataChange leaves the buttons alone while
    // m_acao is not acNulo.
    btnCancelarClick();
    DataSourceDadosDataChange();
}

void TTelaCartaCorrecao::ajustaColunas()
{
    // The key takes what the date, sequence and status spare, so its 44 digits show
    // whole at the opening size.
    const ColunasParte col(m_grade.grade);
    // The shares add up to 1 (0.18 + 0.08 + 0.46 + 0.08 + 0.20), so widening one column means
    // narrowing another. The columns given 0 hold fields that other methods read from BufDados.
    m_grade.colunas->setColunas({col("ID", "", 0), col("DATA_HORA", "Data/Hora", 0.18), col("SEQUENCIA", "Seq CCE", 0.08),
                                 col("CHAVE", "Chave NF", 0.46), col("CSTAT", "Status", 0.08),
                                 col("NPROT", "Protocolo", 0.20), col("XMOTIVO", "", 0), col("XML", "", 0),
                                 col("GRUPO", "", 0), col("CAMPO", "", 0), col("NRO_ITEM", "", 0), col("VALOR", "", 0)});
    m_grade.colunas->aplica(m_grade.grade);
}

void TTelaCartaCorrecao::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TTelaCartaCorrecao::EditNroItemExit()
{
    // a letter typed stays as typed, painted as wrong: the save refuses it
    if (!NumeroLegivel(EditNroItem->text(), TipoNumero::Digitos)) {
        PintaFundo(EditNroItem, CorInvalido());
        return;
    }
    PintaFundo(EditNroItem);
    const qlonglong n = numeroItem(EditNroItem->text());
    // "007" becomes "7". A number beyond the int range gives -1 and stays as typed, for
    // btnSalvarClick to refuse.
    if (n >= 0)
        EditNroItem->setText(QString::number(n));
}

void TTelaCartaCorrecao::DataSourceDadosDataChange()
{
    LabelStatus->setText(S("Status: ") + (linha() ? BufDados.campo(S("XMOTIVO")).asString() : QString()));
    // While a letter is typed, btnNovoClick has set the buttons and a row change must not turn
    // them on again.
    if (m_acao != acNulo)
        return;
    for (QPushButton *b : {btnTransmitir, btnEditar, btnExcluir})
        b->setEnabled(linha() && !registrada());
}

void TTelaCartaCorrecao::btnCancelarClick()
{
    m_acao = acNulo;
    m_grade.grade->setEnabled(true);
    for (QLineEdit *e : {EditGrupo, EditCampo, EditValor, EditNroItem})
        e->setEnabled(false);
    EditGrupo->clear();
    EditCampo->clear();
    EditValor->clear();
    EditNroItem->setText(S("1"));
    for (QPushButton *b : {btnTransmitir, btnImprimir, btnExportar, btnEmail, btnEditar, btnExcluir})
        b->setEnabled(m_qtd > 0);
    btnNovo->setEnabled(true);
    btnSalvar->setEnabled(false);
    btnCancelar->setEnabled(false);
    // The loop above looked at the count alone, so a registered letter has its three changing
    // buttons turned off afterwards.
    if (registrada())
        for (QPushButton *b : {btnTransmitir, btnEditar, btnExcluir})
            b->setEnabled(false);
}

void TTelaCartaCorrecao::btnNovoClick(bool editar)
{
    if (editar) {
        if (!linha() || registrada())
            return;
        m_acao = acEditar;
        EditGrupo->setText(BufDados.campo(S("GRUPO")).asString());
        EditCampo->setText(BufDados.campo(S("CAMPO")).asString());
        EditValor->setText(BufDados.campo(S("VALOR")).asString());
        EditNroItem->setText(QString::number(BufDados.campo(S("NRO_ITEM")).asInteger()));
    } else {
        // Nothing is filled in: btnCancelarClick left the boxes empty and the item number at 1.
        m_acao = acNovo;
    }
    // The grid is locked because btnSalvarClick takes the letter to change from idAtual(), so the
    // current row must stay the one being edited.
    m_grade.grade->setEnabled(false);
    for (QPushButton *b : {btnNovo, btnEditar, btnExcluir, btnTransmitir, btnImprimir, btnExportar, btnEmail})
        b->setEnabled(false);
    btnSalvar->setEnabled(true);
    btnCancelar->setEnabled(true);
    for (QLineEdit *e : {EditGrupo, EditCampo, EditValor, EditNroItem})
        e->setEnabled(true);
    EditGrupo->setFocus();
}

void TTelaCartaCorrecao::btnSalvarClick()
{
    if (m_acao == acNulo)
        return;
    auto recusa = [](QLineEdit *e, const char *mensagem) {
        TQVBase::Aviso(S(mensagem));
        e->setFocus();
    };
    if (EditGrupo->text().trimmed().isEmpty())
        return recusa(EditGrupo, "Digite o Grupo da correção!");
    if (EditCampo->text().trimmed().isEmpty())
        return recusa(EditCampo, "Digite o Campo da correção!");
    if (EditValor->text().trimmed().isEmpty())
        return recusa(EditValor, "Digite o Valor da correção!");
    // Must come before numeroItem, which would drop a stray letter and accept the rest of the
    // text.
    if (!ConfereNumeros({{EditNroItem, S("Num Item"), TipoNumero::Digitos}}))
        return;
    const qlonglong item = numeroItem(EditNroItem->text());
    if (item == 0)
        return recusa(EditNroItem, "Digite o Número do item da correção!");
    if (item < 0)
        return recusa(EditNroItem, "Número do item inválido!");

    TCartaDigitada carta;
    carta.grupo = EditGrupo->text().trimmed();
    carta.campo = EditCampo->text().trimmed();
    carta.valor = EditValor->text().trimmed();
    carta.nroItem = int(item);
    int id = idAtual();
    if (m_acao == acNovo)
        id = m_servico->Inserir(m_documento, carta);
    else
        m_servico->Alterar(id, carta);
    // Reached when storing did not throw; after a failure the boxes stay open with what was typed.
    // Atualizar gets the new letter's id or the changed one's.
    Atualizar(id);
}

void TTelaCartaCorrecao::btnExcluirClick()
{
    if (!linha() || registrada())
        return;
    // The neighbour's id is read from the old rows before Atualizar lists again: deleting position
    // 3 leads to the letter at position 2, and deleting position 0 passes 0.
    const int l = BufDados.posicao();
    m_servico->Excluir(idAtual());
    int anterior = 0;
    if (l > 0) {
        BufDados.setPosicao(l - 1);
        anterior = BufDados.campo(S("ID")).asInteger();
    }
    Atualizar(anterior);
}

void TTelaCartaCorrecao::btnTransmitirClick()
{
    if (!linha() || registrada())
        return;
    const int id = idAtual();
    // The list shows what was stored, also after a failed send.
    struct Recarrega {
        TTelaCartaCorrecao *tela;
        int id;
        // The reload reads the list and may fail, also while an exception from Transmitir is on
        // its way up, and none may leave a destructor; hence Protegido.
        ~Recarrega() { TQVPadrao::Protegido([this] { tela->Atualizar(id); }); }
    } recarrega{this, id};
    m_servico->Transmitir(id);
}

void TTelaCartaCorrecao::btnImprimirClick()
{
    if (!linha())
        return;
    m_servico->Imprimir(BufDados.campo(S("XML")).asString());
}

void TTelaCartaCorrecao::btnExportarClick()
{
    if (!linha())
        return;
    QString pasta;
    if (!TQVBase::SelecionaPasta(S("Selecione o local para exportação..."), pasta) || pasta.trimmed().isEmpty())
        return;
    m_servico->Exportar(BufDados.campo(S("XML")).asString(), pasta, BufDados.campo(S("CHAVE")).asString().trimmed(),
                        BufDados.campo(S("SEQUENCIA")).asInteger());
}

void TTelaCartaCorrecao::btnEmailClick()
{
    if (!linha())
        return;
    // Taken before processEvents, which may run handlers that change the current row.
    const int id = idAtual();
    // Keeps clicks and keys out while processEvents runs and the message is being sent.
    setEnabled(false);
    // The form comes back, showing the letter's status again, also after a failure.
    AoFim volta{[this] {
        setEnabled(true);
        DataSourceDadosDataChange();
    }};
    LabelStatus->setText(S("Status: Enviando Email..."));
    // Gives the new status a chance to be painted before the sending starts.
    QCoreApplication::processEvents();
    m_servico->EnviarEmail(id, m_aguardar);
}
