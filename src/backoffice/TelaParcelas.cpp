/*
 * Runs a screen that lists instalments, lets the user tick them and receives the ticked ones.
 * Ticks live in the SELECIONADO field of BufDados; TVenda adds them up, and AtualizaSelecao shows
 * the sums and enables the receiving controls. Writing the total into EditRecebido in turn
 * recomputes m_troco, which the receive passes on. Changes to fine or interest, and a finished
 * receive, end by calling ConsultarParcelas with the ID of the current row, read before the rows
 * are replaced.
 */
#include "backoffice/TelaParcelas.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "backoffice/CombosPagamento.h"
#include "backoffice/ControlesTela.h"
#include "app/KitTela.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

namespace {

using ::Literais::S;

QLabel *rotulo(QWidget *dono, const char *nome, const char *texto)
{
    auto *l = new QLabel(S(texto), dono);
    l->setObjectName(S(nome));
    return l;
}

QLineEdit *edit(QWidget *dono, const char *nome)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(S(nome));
    return e;
}

// Disables the widgets for the length of a receive, and enables them again
// however the receive ends.
class Desabilita
{
public:
    // The destructor enables every widget without looking at its earlier state, so pass only
    // widgets that were enabled before.
    explicit Desabilita(std::initializer_list<QWidget *> w) : m_w(w)
    {
        for (QWidget *x : m_w)
            x->setEnabled(false);
    }
    ~Desabilita()
    {
        for (QWidget *x : m_w)
            x->setEnabled(true);
    }

private:
    QList<QWidget *> m_w;
};

} // namespace

// The controls are created before the connections are made, since connect needs the pointers.
// Starting values are left to iniciaControles.
TTelaParcelas::TTelaParcelas(QWidget *parent, bool milhar) : TQVPadrao(parent), m_milhar(milhar)
{
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    DBGridDados = m_grade.grade;
    dtpDataCalculo = new QDateEdit(this);
    dtpDataCalculo->setObjectName(S("dtpDataCalculo"));
    dtpDataCalculo->setCalendarPopup(true);
    dtpDataCalculo->setDisplayFormat(S("dd/MM/yyyy"));
    EditMulta = edit(this, "EditMulta");
    EditJuros = edit(this, "EditJuros");
    EditRecebido = edit(this, "EditRecebido");
    EditIdentificacao = edit(this, "EditIdentificacao");
    // the identification is stored with the payment of what is received
    Protegido([this] { KitTela::LimitaPelasColunas(S("PAGAMENTOS"), {{EditIdentificacao, "DESCR"}}); });
    CheckBoxCobrarAcrescimo = new QCheckBox(S("Cobrar Acréscimo"), this);
    CheckBoxCobrarAcrescimo->setObjectName(S("CheckBoxCobrarAcrescimo"));
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(S("ComboBoxFormaPagamento"));
    ComboBoxCartao = new QComboBox(this);
    ComboBoxCartao->setObjectName(S("ComboBoxCartao"));
    btnRecalcular = ControlesTela::botao(this, "btnRecalcular", "Recalcular");
    btnReceberParcelasSelecionadas =
        ControlesTela::botao(this, "btnReceberParcelasSelecionadas", "Receber Parcelas Selecionadas");
    LabelQTDEncontradas = rotulo(this, "LabelQTDEncontradas", "0 parcelas encontradas");
    LabelQTDSelecionadas = rotulo(this, "LabelQTDSelecionadas", "0 parcelas selecionadas");
    LabelTotalSelecionado = rotulo(this, "LabelTotalSelecionado", "R$ 0,00");
    LabelMultaJuros = rotulo(this, "LabelMultaJuros", "R$ 0,00");
    LabelTroco = rotulo(this, "LabelTroco", "R$ 0,00");

    // The three amount boxes share the form's key and exit handlers for values; EditIdentificacao
    // is free text and is left out.
    for (QLineEdit *e : {EditMulta, EditJuros, EditRecebido}) {
        LigaTecla(e, &TQVPadrao::PadraoValorKeyPress);
        LigaSaida(e, &TQVPadrao::PadraoValorExit);
    }
    connect(DBGridDados, &QTableView::clicked, this,
            [this](const QModelIndex &i) { Protegido([this, i] { DBGridDadosCellClick(i); }); });
    // a click on the title of the "X" column lists again, which clears the ticks
    connect(DBGridDados->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
        // The column is recognised by its title, not its number, so it may be moved, but renaming
        // "X" would disable both this and the ticking.
        if (m_grade.colunas->headerData(secao, Qt::Horizontal).toString() == S("X"))
            Protegido([this] { ConsultarParcelas(idAtual()); });
    });
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this, [this] { ComboBoxFormaPagamentoChange(); });
    connect(EditRecebido, &QLineEdit::textChanged, this, [this] { EditRecebidoChange(); });
    connect(CheckBoxCobrarAcrescimo, &QCheckBox::toggled, this,
            [this] { Protegido([this] { CheckBoxCobrarAcrescimoChange(); }); });
    connect(btnRecalcular, &QPushButton::clicked, this, [this] { Protegido([this] { btnRecalcularClick(); }); });
    connect(btnReceberParcelasSelecionadas, &QPushButton::clicked, this,
            [this] { Protegido([this] { btnReceberParcelasSelecionadasClick(); }); });
}

// The destructor body runs before members are destroyed and before QWidget deletes its children,
// so the grid is let go while the dataset it was built over still exists.
TTelaParcelas::~TTelaParcelas() { m_grade.solta(); }

QString TTelaParcelas::valor(Currency v) const { return S("R$ ") + TQVBase::FormataValor(v, 2, m_milhar); }

// Gives 0 when there is no current row, as in an empty list, so it can be called at any time.
int TTelaParcelas::idAtual() const { return BufDados.eof() ? 0 : BufDados.campo(S("ID")).asInteger(); }

// Unreadable text counts as a zero fine here, without a message; acrescimosLegiveis is the check
// to call first when the user should be told.
Currency TTelaParcelas::multa() const
{
    bool ok = false;
    const Currency m = Currency::parse(EditMulta->text(), &ok);
    return ok ? m : Currency();
}

// Turns the typed percentage into a fraction: 2,50 becomes 0.025. Unreadable text gives zero.
Currency TTelaParcelas::taxaJuros() const
{
    bool ok = false;
    const Currency p = Currency::parse(EditJuros->text(), &ok);
    return ok ? TQVBase::Divide(p, Currency(100), 4) : Currency();
}

bool TTelaParcelas::acrescimosLegiveis()
{
    return ConfereNumeros({{EditMulta, S("Multa R$")}, {EditJuros, S("Juros %")}});
}

void TTelaParcelas::iniciaControles()
{
    EditRecebido->setText(S("0,00"));
    dtpDataCalculo->setDate(QDate::currentDate());
    {
        const QSignalBlocker b(CheckBoxCobrarAcrescimo); // the handler would list and store the setting
        // Without a configuration the box starts unticked.
        CheckBoxCobrarAcrescimo->setChecked(Config && Config->CobrarAcrescimo());
    }
    // Called by hand because the blocked signal did not run the handler that would otherwise do
    // it.
    preencheAcrescimos(CheckBoxCobrarAcrescimo->isChecked());
    Protegido([this] { CombosPagamento::Preenche(ComboBoxFormaPagamento, ComboBoxCartao); });
}

// Sets the extra-charge fields to match the tick box. Ticked, they take the configured rates,
// overwriting anything typed; unticked, they go to zero and the date returns to today, so multa()
// and taxaJuros() give nothing. Ticked without a configuration, the fields are enabled but also
// start at zero.
void TTelaParcelas::preencheAcrescimos(bool cobrar)
{
    EditMulta->setEnabled(cobrar);
    EditJuros->setEnabled(cobrar);
    dtpDataCalculo->setEnabled(cobrar);
    btnRecalcular->setEnabled(cobrar);
    if (cobrar && Config) {
        EditMulta->setText(TQVBase::FormataValor(Config->Multa(), 2, false));
        EditJuros->setText(TQVBase::FormataValor(Config->Juros(), 2, false));
    } else {
        EditMulta->setText(S("0,00"));
        EditJuros->setText(S("0,00"));
        dtpDataCalculo->setDate(QDate::currentDate());
    }
}

// The fields are refilled before the listing is asked for, so that it can work with the new rates.
void TTelaParcelas::CheckBoxCobrarAcrescimoChange()
{
    const bool cobrar = CheckBoxCobrarAcrescimo->isChecked();
    preencheAcrescimos(cobrar);
    if (Config)
        Config->setCobrarAcrescimo(cobrar);
    ConsultarParcelas(idAtual());
}

// Checks everything before storing anything: the fine must be zero or more and the interest from 0
// to 100, so 100,00 passes and 100,01 is refused. A refusal puts the focus on the field and leaves
// configuration and list as they were.
void TTelaParcelas::btnRecalcularClick()
{
    if (!acrescimosLegiveis())
        return;
    bool okMulta = false, okJuros = false;
    const Currency m = Currency::parse(EditMulta->text(), &okMulta);
    const Currency j = Currency::parse(EditJuros->text(), &okJuros);
    if (!okMulta || m < Currency()) {
        TQVBase::Aviso(S("Multa não pode ser negativa!"));
        EditMulta->setFocus();
        return;
    }
    if (okJuros && j > Currency(100)) {
        TQVBase::Aviso(S("Juros não pode ser maior que 100%"));
        EditJuros->setFocus();
        return;
    }
    if (!okJuros || j < Currency()) {
        TQVBase::Aviso(S("Juros não pode ser negativo!"));
        EditJuros->setFocus();
        return;
    }
    // what is typed here becomes the company's default
    if (Config) {
        Config->setJuros(j);
        Config->setMulta(m);
    }
    ConsultarParcelas(idAtual());
}

// The index is used only for its column; the row is the dataset's current record, so BufDados must
// already stand on the clicked row. The eof test keeps an empty list from being read.
void TTelaParcelas::DBGridDadosCellClick(const QModelIndex &indice)
{
    if (!indice.isValid() || BufDados.eof()
        || m_grade.colunas->headerData(indice.column(), Qt::Horizontal).toString() != S("X"))
        return;
    const int id = BufDados.campo(S("ID")).asInteger();
    // The tick is flipped before the sums are made, so they already count or leave out this
    // instalment.
    BufDados.setCampo(S("SELECIONADO"), !BufDados.campo(S("SELECIONADO")).asBoolean());
    TVenda v;
    v.SomarParcelasSelecionadas(BufDados, id);
    // Must be stored before AtualizaSelecao, which reads it for the label, for EditRecebido and,
    // through that box, for the change.
    m_totalSelecionado = v.TotalParcelasSelecionadas();
    m_grade.modelo->atualiza();
    // Selects the dataset's current row again after the model has been refreshed.
    DBGridDados->selectRow(BufDados.posicao());
    AtualizaSelecao(v.QTDParcelasSelecionadas(), v.MultaJurosSelecionado());
}

// Shows a list together with its sums. `v` must already have added up the ticked rows, as only its
// results are read; `quantidade` is kept for later clicks, which do not count the list again.
void TTelaParcelas::mostraSelecao(TVenda &v, int quantidade)
{
    m_quantidade = quantidade;
    m_totalSelecionado = v.TotalParcelasSelecionadas();
    m_grade.modelo->atualiza();
    if (!BufDados.eof())
        DBGridDados->selectRow(BufDados.posicao());
    AtualizaSelecao(v.QTDParcelasSelecionadas(), v.MultaJurosSelecionado());
}

void TTelaParcelas::AtualizaSelecao(int selecionadas, Currency multaJuros)
{
    LabelTotalSelecionado->setText(valor(m_totalSelecionado));
    LabelMultaJuros->setText(valor(multaJuros));
    LabelQTDSelecionadas->setText(TQVBase::Contagem(selecionadas, S("parcela selecionada"), S("parcelas selecionadas")));
    LabelQTDEncontradas->setText(TQVBase::Contagem(m_quantidade, S("parcela encontrada"), S("parcelas encontradas")));
    // Replaces any amount typed so far. With 150,00 selected the box shows 150,00, and its
    // textChanged handler brings the change back to zero.
    EditRecebido->setText(TQVBase::FormataValor(m_totalSelecionado, 2, false));
    // With nothing ticked the receiving controls are disabled and the payment method returns to
    // its first entry, or to none if the combo is empty.
    const bool ha = selecionadas > 0 && m_quantidade > 0;
    if (!ha) {
        ComboBoxFormaPagamento->setCurrentIndex(ComboBoxFormaPagamento->count() > 0 ? 0 : -1);
        // Called directly because setCurrentIndex sends no signal when the index is already the
        // one asked for.
        ComboBoxFormaPagamentoChange();
    }
    ComboBoxFormaPagamento->setEnabled(ha);
    EditRecebido->setEnabled(ha);
    EditIdentificacao->setEnabled(ha);
    btnReceberParcelasSelecionadas->setEnabled(ha);
    habilitaSelecao(ha);
}

void TTelaParcelas::ComboBoxFormaPagamentoChange()
{
    CombosPagamento::FormaEscolhida(ComboBoxFormaPagamento, ComboBoxCartao);
}

// The change is what was received above the total, never below zero: 100,00 for 87,50 gives 12,50,
// while 50,00 gives -37,50 and is shown as 0,00. Unreadable text, such as a half-typed amount,
// counts as the exact total.
void TTelaParcelas::EditRecebidoChange()
{
    bool ok = false;
    Currency recebido = Currency::parse(EditRecebido->text(), &ok);
    if (!ok)
        recebido = m_totalSelecionado;
    m_troco = recebido - m_totalSelecionado;
    if (m_troco < Currency())
        m_troco = Currency();
    LabelTroco->setText(valor(m_troco));
}

void TTelaParcelas::btnReceberParcelasSelecionadasClick()
{
    // The ID and the inputs are read before the receive, since the steps after it may change the
    // rows and the fields.
    const int id = idAtual();
    bool ok = false;
    const Currency recebido = Currency::parse(EditRecebido->text(), &ok);
    const int forma = ComboBoxFormaPagamento->currentData().toInt();
    const int bandeira = CombosPagamento::Bandeira(ComboBoxCartao);
    const QString identificacao = EditIdentificacao->text().trimmed();
    // Only a readable amount above zero is required here; one below the total goes on to
    // ReceberParcelas with a change of zero.
    if (!ok || recebido <= Currency()) {
        TQVBase::Aviso(S("Valor recebido inválido!"));
        return;
    }
    {
        // Keeps a second click from starting another receive while this one runs. The block closes
        // before the list is refreshed, so controls disabled by that refresh are not enabled again
        // by the destructor. If the receive throws, the widgets are enabled and the two calls
        // below are skipped.
        const Desabilita d({btnReceberParcelasSelecionadas, this});
        TVenda().ReceberParcelas(BufDados, forma, identificacao, bandeira, m_troco, recebido);
    }
    aposReceber();
    ConsultarParcelas(id);
}
