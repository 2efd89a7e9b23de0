// The register's commands and devices: the open and closed states, the
// function keys and letters that open other screens, the float, the seller,
// the calculator tape, pizza and tables, the drawer and the scale; and the
// sale in progress as the table billing sees it.
#include "pos/UnitCaixaComandos.h"

#include "app/KitTela.h"
#include "app/QVBase.h"
#include "app/QVInput.h"
#include "app/RegistroFormularios.h"
#include "app/libConfig.h"
#include "database/QVDB.h"
#include "masterdata/libProdutos.h"
#include "masterdata/libVendedores.h"
#include "platform/scale/Balanca.h"
#include "pos/ItensCaixa.h"
#include "pos/QVImpTerm.h"
#include "pos/ServicosFiscaisVenda.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using ::Literais::S;

// Config decides the terminal number; the database context is asked when there is no Config, and 0
// comes back when neither exists, so callers need no null test of their own.
int nCaixa()
{
    return Config ? Config->NCaixa() : DataModulo ? DataModulo->Contexto().nCaixa() : 0;
}

// Letters typed in the code box are the screen's keys.
class FiltroComandos : public QObject
{
public:
    // Lets a lambda serve as a Qt event filter. The QObject parent owns it, and what the function
    // returns goes straight back to Qt: true stops the event, false lets the watched widget have
    // it.
    FiltroComandos(QObject *pai, std::function<bool(QObject *, QEvent *)> f) : QObject(pai), m_f(std::move(f)) {}
    bool eventFilter(QObject *o, QEvent *e) override { return m_f(o, e); }

private:
    std::function<bool(QObject *, QEvent *)> m_f;
};

// Works on a copy of the label's palette, so the other colour roles stay as they were; WindowText
// is the role a QLabel draws its text with.
void pinta(QLabel *l, const QColor &cor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, cor);
    l->setPalette(p);
}

} // namespace

// Needs the controls and the item actions (m_desconto, m_exclui, EditCBarras and so on) to exist
// already, because the button table and the key filter below use them. Until it runs m_cmd is
// null, which is why CaixaAberto and AplicaEstadoComandos test for that.
void TFormCaixa::CriaComandos(QVBoxLayout *raiz)
{
    m_cmd = std::make_unique<Comandos>();
    Comandos &c = *m_cmd;

    // the commands; the item commands of the sale were made before
    c.Despesas = acao(S("Despesas"), QKeySequence(Qt::Key_F5), [](TFormCaixa *f) { f->DespesasExecute(); });
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // that acao takes; the form reaches them as the argument.
    c.Sangria = acao(S("Sangria"), QKeySequence(Qt::Key_F6), [](TFormCaixa *f) { f->SangriaExecute(); });
    c.Reimpressao = acao(S("Reimpressao"), QKeySequence(Qt::Key_F7), [](TFormCaixa *f) { f->ReimpressaoExecute(); });
    c.OcultaBotoes = acao(S("OcultaBotoes"), QKeySequence(Qt::Key_F8), [](TFormCaixa *f) { f->OcultaBotoesExecute(); });
    c.Vendas = acao(S("Vendas"), QKeySequence(Qt::Key_F9), [](TFormCaixa *f) { f->VendasExecute(); });
    c.CupomFiscal = acao(S("CupomFiscal"), QKeySequence(Qt::Key_F10), [](TFormCaixa *f) { f->CupomFiscalExecute(); });
    c.Movimento = acao(S("Movimento"), QKeySequence(Qt::Key_F11), [](TFormCaixa *f) { f->MovimentoExecute(); });
    c.AbrirCaixa = acao(S("AbrirCaixa"), QKeySequence(Qt::Key_F12), [](TFormCaixa *f) { f->AbrirCaixaExecute(); });
    // From here on the shortcuts are bare letters. With the cursor in the code box they work
    // because of the filter installed at the end of this method, which keeps the line edit from
    // claiming them as text.
    c.AdicionarTroco = acao(S("AdicionarTroco"), QKeySequence(Qt::Key_T), [](TFormCaixa *f) { f->AdicionarTrocoExecute(); });
    c.Vendedor = acao(S("Vendedor"), QKeySequence(Qt::Key_V), [](TFormCaixa *f) { f->VendedorExecute(); });
    c.Calculadora = acao(S("Calculadora"), QKeySequence(Qt::Key_C), [](TFormCaixa *f) { f->CalculadoraExecute(); });
    c.Pizza = acao(S("Pizza"), QKeySequence(Qt::Key_P), [](TFormCaixa *f) { f->PizzaExecute(); });
    c.Mesas = acao(S("Mesas"), QKeySequence(Qt::Key_M), [](TFormCaixa *f) { f->MesasExecute(); });
    c.Gaveta = acao(S("Gaveta"), QKeySequence(Qt::Key_G), [](TFormCaixa *f) { f->GavetaExecute(); });
    c.Balanca = acao(S("Balanca"), QKeySequence(Qt::Key_B), [](TFormCaixa *f) { f->BalancaExecute(); });

    // the "Funções" box: one button per command, with the command's caption
    c.GroupBoxFuncoes = new QGroupBox(S("Funções"), this);
    c.GroupBoxFuncoes->setObjectName(S("GroupBoxFuncoes"));
    auto *grade = new QGridLayout(c.GroupBoxFuncoes);
    struct Botao {
        QAction *acao;
        const char *texto;
        const char *nome;
    };
    // The order of the rows is the order on the screen: a row's position alone fixes its cell in
    // the grid, so inserting one moves all the buttons after it.
    const Botao botoes[] = {
        {m_desconto, "F1 - Desconto", "btnDesconto"},
        {m_acrescimo, "F2 - Acréscimo", "btnAcrescimo"},
        {m_exclui, "F3 - Excluir Item", "btnExcluir"},
        {m_limpa, "F4 - Limpa Venda", "btnLimpaVenda"},
        {c.Despesas, "F5 - Despesas", "btnDespesas"},
        {c.Sangria, "F6 - Sangria", "btnSangria"},
        {c.Reimpressao, "F7 - Reimpressão", "btnReimpressao"},
        {c.OcultaBotoes, "F8 - Ocultar Botões", "btnOcultaBotoes"},
        {c.Vendas, "F9 - Vendas", "btnVendas"},
        {c.CupomFiscal, "F10 - Cupom Fiscal", "btnCupomFiscal"},
        {c.Movimento, "F11 - Movimento", "btnMovimento"},
        {c.AbrirCaixa, "F12 - Abrir Caixa", "btnAbrirCaixa"},
        {c.AdicionarTroco, "T - Adicionar Troco", "btnAdicionarTroco"},
        {m_qtd, "Q - Quantidade Item", "btnQuantidadeItem"},
        {m_descr, "D - Descrição Item", "btnDescricaoItem"},
        {m_valor, "U - Valor Unitário", "btnValorUnitario"},
        {c.Vendedor, "V - Vendedor", "btnVendedor"},
        {c.Calculadora, "C - Calculadora", "btnCalculadora"},
        {c.Pizza, "Pizza", "btnPizza"},
        {c.Mesas, "M - Mesas", "btnMesas"},
        {c.Gaveta, "G - Gaveta", "btnGaveta"},
        {c.Balanca, "B - Balança", "btnBalanca"},
    };
    int i = 0;
    for (const Botao &b : botoes) {
        QAction *a = b.acao;
        a->setText(S(b.texto));
        QPushButton *btn = KitTela::BotaoDaAcao(c.GroupBoxFuncoes, S(b.nome), a);
        // Eight buttons to a row: the 22 entries fill rows of 8, 8 and 6. F12 has index 11 and
        // lands at row 11 / 8 = 1, column 11 % 8 = 3.
        grade->addWidget(btn, i / 8, i % 8);
        if (a == c.Mesas)
            c.btnMesas = btn;
        if (a == c.AbrirCaixa)
            c.btnAbrirCaixa = btn;
        ++i;
    }
    raiz->addWidget(c.GroupBoxFuncoes);
    // Has to follow the loop, which sets btnMesas. This hides the button and leaves the action
    // alone; whether the M command is enabled is settled in AtualizaEstadoCaixa.
    c.btnMesas->setVisible(Config && Config->MostrarMesas());

    // status bar: terminal, sales of the opening, operator, seller
    c.StatusBarInfo = new QStatusBar(this);
    c.StatusBarInfo->setObjectName(S("StatusBarInfo"));
    c.StatusBarInfo->setSizeGripEnabled(false);
    // panel widths: 12 %, 22 %, 33 % and 33 % of the bar, whatever their texts
    const int partes[4] = {12, 22, 33, 33};
    for (int p = 0; p < 4; ++p) {
        c.painel[p] = new QLabel(c.StatusBarInfo);
        c.painel[p]->setObjectName(S("StatusBarInfoPainel") + QString::number(p + 1));
        // The horizontal Ignored policy drops the label's size hint, so the stretch factors alone
        // share out the width: on a bar 1000 pixels wide about 120, 220, 330 and 330. With the
        // default policy a long operator or seller name would push the other panels aside.
        c.painel[p]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        c.StatusBarInfo->addWidget(c.painel[p], partes[p]);
    }
    // Padded with zeros to two digits: terminal 3 shows as "03", 12 as "12", and 100 keeps its
    // three digits.
    c.painel[0]->setText(S("Caixa nº: ") + QStringLiteral("%1").arg(nCaixa(), 2, 10, QLatin1Char('0')));
    c.painel[1]->setText(S("0 vendas registradas"));
    AtualizaQTDVendas();
    c.painel[2]->setText(S("Operador:"));
    c.painel[3]->setText(S("Vendedor: "));
    raiz->addWidget(c.StatusBarInfo);

    const QString fantasia = Config ? Config->FantasiaEmissor() : QString();
    if (!fantasia.isEmpty())
        setWindowTitle(fantasia);

    // (the filter only compares the pointer taken now: it also sees the events
    // of the form's destruction)
    QObject *const codigo = EditCBarras;
    // Qt offers a key to the focused widget as ShortcutOverride before it looks for a shortcut,
    // and a line edit accepts printable keys there, which would turn Q or T into text. Ignoring
    // the event and returning true keeps the edit from seeing it, so the shortcut fires.
    auto *filtro = new FiltroComandos(this, [codigo](QObject *o, QEvent *e) {
        if (e->type() == QEvent::ShortcutOverride && o == codigo) {
            // a letter or the space bar typed in the code box is one of the
            // screen's keys, not text (the box takes values only)
            auto *k = static_cast<QKeyEvent *>(e);
            const QChar ch = k->text().isEmpty() ? QChar() : k->text().at(0);
            // Ctrl and Alt combinations, keys without text and unprintable ones are left to the
            // line edit, as is a character that FiltraTeclaValor keeps as part of a value.
            if (!(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && !ch.isNull() && ch.isPrint()
                && TQVBase::FiltraTeclaValor(ch).isNull()) {
                e->ignore();
                return true;
            }
        }
        return false;
    });
    EditCBarras->installEventFilter(filtro);
}

// Answers from the flag that AtualizaEstadoCaixa stored and does not query the database; before
// the commands exist the register counts as closed.
bool TFormCaixa::CaixaAberto() const
{
    return m_cmd && m_cmd->aberto;
}

// Reads the state of the opening again and sets the commands to match. The closed branch disables
// nothing itself, because AplicaEstadoComandos does that for the form's whole list of actions.
// Call it after anything that opens or closes the register.
void TFormCaixa::AtualizaEstadoCaixa()
{
    Comandos &c = *m_cmd;
    bool aberto = false;
    // The flag starts as false and is set by a check that runs to its end, so without a database
    // the register is shown closed.
    Protegido([&] { aberto = DataModulo && TVenda().CaixaAberto(nCaixa()); });
    c.aberto = aberto;
    // A command whose screen is not registered stays disabled even with the register open, so its
    // key and button do nothing.
    auto registrado = [](const char *tela) { return TRegistroFormularios::registrado(S(tela)); };
    if (aberto) {
        LabelVisor->setText(S("Nova Venda"));
        pinta(LabelVisor, QColor(Qt::darkGreen));
        DBGridItens->setEnabled(true);
        EditCBarras->setEnabled(true);
        c.AbrirCaixa->setText(S("F12 - Fechar Caixa"));
        c.Despesas->setEnabled(registrado("TFormDespesas"));
        c.Sangria->setEnabled(registrado("TFormSangrias"));
        c.Reimpressao->setEnabled(true);
        c.Vendas->setEnabled(registrado("TFormVendas"));
        // the NF-e list belongs to the fiscal documents: without them F10 stays
        // off and says why
        const bool nf = registrado("TFormNF");
        c.CupomFiscal->setEnabled(nf);
        c.CupomFiscal->setToolTip(nf ? QString() : TServicosFiscaisVenda::SemEmissao());
        c.Movimento->setEnabled(registrado("TFormMovimentoCaixa"));
        c.Mesas->setEnabled(registrado("TFormMesas"));
        c.AdicionarTroco->setEnabled(true);
        c.Gaveta->setEnabled(true);
        c.Vendedor->setEnabled(registrado("TFormVendedores"));
        // Model index 0 means that no scale is configured.
        c.Balanca->setEnabled(Config && Config->ModeloBalanca() > 0);
        c.painel[2]->setText(S("Operador: ") + (Config ? Config->Nome_Usuario() : QString()));
    } else {
        c.AbrirCaixa->setText(S("F12 - Abrir Caixa"));
        c.painel[2]->setText(S("Operador:"));
        if (!registrado("TFormNF"))
            c.CupomFiscal->setToolTip(TServicosFiscaisVenda::SemEmissao());
    }
    // These three and Pizza are set in both states, and they are the same four that
    // AplicaEstadoComandos spares. A command meant to work with the register closed has to be
    // added in both places.
    c.AbrirCaixa->setEnabled(true);
    c.OcultaBotoes->setEnabled(true);
    c.Calculadora->setEnabled(true);
    c.Pizza->setEnabled(registrado("TFormPizza"));
    Protegido([&] {
        const int id = Config ? Config->ID_Vendedor() : 0;
        c.painel[3]->setText(S("Vendedor: ") + (DataModulo && id > 0 ? TVendedor().NomeVendedor(id) : QString()));
    });
    // Comes last so that the closed state, applied after a refresh, finds the new value of
    // c.aberto.
    AtualizaTotais();
}

// Does nothing while the register is open, so it never enables anything: the grid and the code box
// come back through the open branch of AtualizaEstadoCaixa. It has to run after whatever enables
// the item commands, or those would stay usable on a closed register.
void TFormCaixa::AplicaEstadoComandos()
{
    if (!m_cmd || m_cmd->aberto)
        return;
    Comandos &c = *m_cmd;
    // closed: F12, F8, C, P and Esc only; the code box cannot take the focus
    for (QAction *a : actions())
        if (a != c.AbrirCaixa && a != c.OcultaBotoes && a != c.Calculadora && a != c.Pizza)
            a->setEnabled(false);
    LabelVisor->setText(S("Caixa Fechado"));
    pinta(LabelVisor, QColor(Qt::red));
    // Lines of an unfinished sale stay in the buffer while the register is closed; the selection
    // goes to row 0, the newest one, and an empty buffer has no row to select.
    if (m_buf.quantidade() > 0)
        SelecionaLinha(0);
    DBGridItens->setEnabled(false);
    EditCBarras->clear();
    EditCBarras->setEnabled(false);
}

// Writes to the second status panel, so the panels must have been created. Without a database the
// count is 0; if the query fails, the text is not reached and the panel keeps what it showed.
void TFormCaixa::AtualizaQTDVendas()
{
    Protegido([&] {
        const int n = DataModulo ? TVenda().QTDVendasCaixaAtual() : 0;
        m_cmd->painel[1]->setText(TQVBase::Contagem(n, S("venda registrada"), S("vendas registradas")));
    });
}

// F12 does both jobs and the stored flag picks which. Either way the screen changes state only
// after TVenda reports success, so a cancelled or refused step leaves it as it was.
void TFormCaixa::AbrirCaixaExecute()
{
    if (!m_cmd->aberto) {
        Currency troco;
        if (!TQVInput(this).PedeValor(S("Troco"), S("Digite o troco presente no caixa!"), 2, troco))
            return;
        // Zero is accepted: a register may open with no change in the drawer.
        if (troco.isNegative()) {
            TQVBase::Aviso(S("Valor inválido!"));
            return;
        }
        if (!TQVBase::Confirma(S("Confirma a abertura do caixa com o valor de R$ ") + TQVBase::FormataValor(troco, 2, true)
                               + S("?")))
            return;
        if (TVenda().AbrirCaixa(troco))
            AtualizaEstadoCaixa();
        return;
    }
    // closing: the movement of the opening first, then the figures it shows
    QVariantMap r;
    // The screen fills r with the totals used below, so the register cannot be closed when that
    // screen does not open.
    if (!TRegistroFormularios::abre(S("TFormMovimentoCaixa"), this,
                                    {{S("ID_AberturaCaixa"), TVenda().IDAberturaCaixaAtual()}}, r)) {
        TQVBase::Aviso(S("O movimento de caixa não está disponível."));
        return;
    }
    const Currency receitas = r.value(S("Receitas")).value<Currency>();
    const Currency despesas = r.value(S("Despesas")).value<Currency>();
    const Currency estornos = r.value(S("Estornos")).value<Currency>();
    const Currency emCaixa = r.value(S("EmCaixa")).value<Currency>();
    if (!TQVBase::Confirma(S("Confirma o fechamento do caixa com R$ ") + TQVBase::FormataValor(emCaixa, 2, true)
                           + S(" em caixa?")))
        return;
    // Receipts and reversals go in as one sum: 500.00 and 20.00 are passed as 520.00. The cash
    // figure is the very one the cashier has just confirmed.
    if (TVenda().FecharCaixa(receitas + estornos, despesas, emCaixa))
        AtualizaEstadoCaixa();
}

void TFormCaixa::AdicionarTrocoExecute()
{
    Currency v;
    if (!TQVInput(this).PedeValor(S("Troco"), S("Digite o valor à adicinar"), 2, v))
        return;
    // Rounded before the test, so that an amount such as 0.004, which becomes 0.00, is refused as
    // well.
    v = TQVBase::Arredonda(2, v);
    // the float only grows: a negative addition would take money out unrecorded
    if (v <= Currency()) {
        TQVBase::Aviso(S("Valor inválido!"));
        return;
    }
    TVenda().AdicionarTroco(v);
}

void TFormCaixa::DespesasExecute()
{
    TRegistroFormularios::abre(S("TFormDespesas"), this);
}

void TFormCaixa::SangriaExecute()
{
    TRegistroFormularios::abre(S("TFormSangrias"), this);
}

void TFormCaixa::ReimpressaoExecute()
{
    TQVImpTerm().ReimprimirUltima();
}

void TFormCaixa::OcultaBotoesExecute()
{
    // the grid takes the box's room (the layout gives it)
    m_cmd->GroupBoxFuncoes->setVisible(!m_cmd->GroupBoxFuncoes->isVisible());
    // The focus returns to the code box so that the next digits or barcode land there, except with
    // the register closed, when the box is disabled.
    if (m_mostrado && EditCBarras->isEnabled())
        EditCBarras->setFocus();
    m_cmd->painel[0]->setText(S("Caixa nº: ") + QStringLiteral("%1").arg(nCaixa(), 2, 10, QLatin1Char('0')));
}

void TFormCaixa::VendasExecute()
{
    TRegistroFormularios::abre(S("TFormVendas"), this, {{S("Busca"), false}});
}

void TFormCaixa::CupomFiscalExecute()
{
    // the NF-e list on its second model choice, NFC-e
    if (!TRegistroFormularios::abre(S("TFormNF"), this, {{S("RadioGroupModelo"), 1}}))
        TQVBase::Aviso(TServicosFiscaisVenda::SemEmissao());
}

// Opens the same screen as the closing in AbrirCaixaExecute, but takes no result back, so looking
// at the movement leaves the opening untouched.
void TFormCaixa::MovimentoExecute()
{
    TRegistroFormularios::abre(S("TFormMovimentoCaixa"), this, {{S("ID_AberturaCaixa"), TVenda().IDAberturaCaixaAtual()}});
}

// "Busca" set to true opens the list for choosing, and the choice comes back as ID_Vendedor.
// Leaving without one keeps the seller held by Config; the panel is then written from Config in
// either case, so it shows the seller in force.
void TFormCaixa::VendedorExecute()
{
    QVariantMap r;
    if (TRegistroFormularios::abre(S("TFormVendedores"), this, {{S("Busca"), true}}, r)) {
        const int id = r.value(S("ID_Vendedor")).toInt();
        if (id > 0 && Config)
            Config->setID_Vendedor(id);
    }
    const int id = Config ? Config->ID_Vendedor() : 0;
    m_cmd->painel[3]->setText(S("Vendedor: ") + (id > 0 ? TVendedor().NomeVendedor(id) : QString()));
}

void TFormCaixa::CalculadoraExecute()
{
    // The tape is held in m_cmd, outside this call, and its file sits in the same folder as the
    // sale's file.
    ExecutaCalculadora(this, m_cmd->fita, TFitaCalculadora::Arquivo(QFileInfo(m_arquivo).absolutePath()));
    if (m_mostrado && EditCBarras->isEnabled())
        EditCBarras->setFocus();
}

void TFormCaixa::PizzaExecute()
{
    QVariantMap r;
    // Both tests are needed: the screen may be unavailable, or it may have been left without
    // confirming. In either case the sale is not touched.
    if (!TRegistroFormularios::abre(S("TFormPizza"), this, {}, r) || !r.value(S("OK")).toBool())
        return;
    bool ok = false;
    // The price arrives as text. One that cannot be parsed raises the error before the buffer is
    // changed, so no line with a wrong value is added.
    const Currency valor = Currency::parseC(r.value(S("Valor")).toString(), &ok);
    if (!ok)
        throw ErroLocalizado(S("Valor da pizza inválido: ") + r.value(S("Valor")).toString());
    TProduto().InsereItemPizza(m_buf, r.value(S("Descr")).toString(), valor);
    AtualizaTotais();
    SalvaItens();
}

void TFormCaixa::MesasExecute()
{
    // The conversion to the interface must come before the cast to an integer: with two base
    // classes the IVendaEmAndamento part has an address of its own, different from the form's. The
    // receiver has to cast the number back to IVendaEmAndamento*, and may use it only while this
    // form lives.
    IVendaEmAndamento *venda = this;
    TRegistroFormularios::abre(S("TFormMesas"), this, {{S("BufCaixa"), QVariant::fromValue(quintptr(venda))}});
    show();
    AtualizaTotais();
}

void TFormCaixa::GavetaExecute()
{
    TQVImpTerm().AbrirGaveta();
}

void TFormCaixa::BalancaExecute()
{
    const int modelo = Config ? Config->ModeloBalanca() : 0;
    // The result is dropped; the call is here for its check of the model, made before the port is
    // touched.
    TQVBase::ModeloBalancaPorIndice(modelo); // "Modelo de balança não reconhecido."
    TBalanca balanca;
    // The line settings are assigned while the scale is inactive, and Ativar comes after the last
    // of them. Model and port come from Config; 9600 baud, 8 data bits, no parity and 1 stop bit
    // are fixed here.
    balanca.Desativar();
    balanca.Modelo = modelo;
    balanca.Fluxo = TBalanca::ControleFluxo::Nenhum;
    balanca.Paridade_ = TBalanca::Paridade::Nenhuma;
    balanca.StopBits = 1;
    balanca.DataBits = 8;
    balanca.BaudRate = 9600;
    balanca.Porta = Config ? Config->PortaBalanca() : QString();
    balanca.ArquivoLog = QFileInfo(m_arquivo).absolutePath() + S("/LogBal.txt");
    // No continuous monitoring: the weight comes from the single LePeso call below, and
    // UltimoPesoLido then returns what it read.
    balanca.MonitorarBalanca = false;
    balanca.Ativar();
    balanca.LePeso(3000);
    // the cashier makes it the quantity with "*"
    EditCBarras->setText(balanca.UltimoPesoLido().format(3, false));
    if (EditCBarras->isEnabled()) {
        EditCBarras->setFocus();
        EditCBarras->setCursorPosition(EditCBarras->text().size());
    }
}

// --- the sale in progress as the table billing sees it ---

int TFormCaixa::QuantidadeItens() const
{
    // Counts lines, not units: one line with a quantity of 3 counts as 1.
    return m_buf.quantidade();
}

// Adds all the items or none. The copy taken first is what the buffer returns to if the file
// cannot be written, and true is returned only once the lines are in the file, so the table
// billing can rely on it before going on.
bool TFormCaixa::AcrescentaItens(const QList<Item> &itens)
{
    const TMemDataset antes = m_buf;
    for (const Item &i : itens) {
        m_buf.adiciona();
        // The number comes from the line count after adiciona, so these lines sort as the newest;
        // RetiraUltimosItens orders by ID to find them.
        m_buf.setCampo(S("ID"), m_buf.quantidade());
        m_buf.setCampo(S("ID_PRODUTO"), i.idProduto);
        m_buf.setCampo(S("CODIGO"), i.codigo);
        m_buf.setCampo(S("XPROD"), i.xprod);
        m_buf.setCampo(S("QTD"), i.qtd);
        m_buf.setCampo(S("VALOR"), i.valor);
        m_buf.setCampo(S("DESCONTO"), Currency());
        // The total is taken as the caller gives it, not worked out from quantity and price.
        m_buf.setCampo(S("TOTAL"), i.total);
        // The surcharge column is not taken for granted, so it is filled only where the buffer has
        // it.
        if (m_buf.indiceColuna(S("ACRESCIMO")) >= 0)
            m_buf.setCampo(S("ACRESCIMO"), Currency());
    }
    QString erro;
    if (!m_gravador->Grava(m_buf, &erro)) {
        // the file kept the sale as it was; so does the screen
        m_buf = antes;
        AtualizaTotais();
        return false;
    }
    // Kept so that RetiraUltimosItens can undo this addition exactly. Each successful call
    // replaces the copy, so just the latest addition can be undone this way.
    m_cmd->antesDoAcrescimo = antes;
    m_cmd->acrescidos = int(itens.size());
    AtualizaTotais();
    return true;
}

// Takes back what AcrescentaItens added, for a billing that does not go through. A count of zero
// or less changes nothing and does not write the file.
void TFormCaixa::RetiraUltimosItens(int n)
{
    if (n <= 0)
        return;
    // The copy is used if n is the size of the last addition and the line count still matches.
    // With 5 lines and 3 added, a call with 3 finds 8 = 5 + 3 and restores the 5. If one line was
    // removed meanwhile, 7 differs from 8 and the newest lines are deleted one by one instead.
    if (n == m_cmd->acrescidos && m_buf.quantidade() == m_cmd->antesDoAcrescimo.quantidade() + n) {
        m_buf = m_cmd->antesDoAcrescimo;
    } else {
        // the newest lines are on top
        m_buf.ordena(S("ID"), false);
        // Position 0 is the newest remaining line at each pass. The second condition ends the loop
        // on an empty buffer: asked for 3 with 2 lines left, it removes 2.
        for (int k = 0; k < n && m_buf.quantidade() > 0; ++k) {
            m_buf.setPosicao(0);
            m_buf.exclui();
        }
    }
    // Marks the copy as used up: n is above zero here, so a second call cannot match 0 and bring
    // back an outdated sale.
    m_cmd->acrescidos = 0;
    AtualizaTotais();
    SalvaItens();
}
