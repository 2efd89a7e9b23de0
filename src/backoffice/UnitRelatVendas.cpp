/*
 * Lets the user pick a period, a client and a report type, then previews the matching report.
 * IDCliente is the state the client controls share: typing, searching and clearing each change it
 * and then call MostrarCliente, which redraws the label, the box and the clear button from it.
 * btnGerarClick reads the dates, the client and the type, and passes them through Gera to one of
 * five report forms. The button and Enter handlers do their work inside Protegido, so a new
 * handler should be wired the same way.
 */
#include "backoffice/UnitRelatVendas.h"

#include "app/QVBase.h"
#include "backoffice/ControlesTela.h"
#include "backoffice/FiltroCliente.h"
#include "backoffice/UnitReportRelat.h"
#include "platform/core/Literais.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include <memory>

namespace {

using ::Literais::S;

// Previews a report form made for one "Gerar" and frees it, also when it raised.
template <class Relat, class Ajusta>
void Gera(QWidget *dono, const QDate &inicio, const QDate &fim, Ajusta ajusta)
{
    auto f = std::make_unique<Relat>(dono);
    f->setDono(dono);
    f->Inicio = inicio;
    f->Fim = fim;
    // The period and whatever ajusta sets must be in place before Visualiza, the last call made on
    // the form before it is destroyed.
    ajusta(*f);
    f->Visualiza();
}

} // namespace

TFormRelatVendas::TFormRelatVendas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormRelatVendas"));
    setWindowTitle(S("Relatórios de Venda"));
    resize(620, 230);

    QGroupBox *periodo = ControlesTela::periodo(this, dtpInicio, dtpFim);
    GroupBoxCliente = new QGroupBox(S("ID Cliente"), this);
    GroupBoxCliente->setObjectName(S("GroupBoxCliente"));
    EditIDCliente = new QLineEdit(GroupBoxCliente);
    EditIDCliente->setObjectName(S("EditIDCliente"));
    btnBuscaCliente = ControlesTela::botao(this, "btnBuscaCliente", "Buscar");
    btnLimpaCliente = ControlesTela::botao(this, "btnLimpaCliente", "Limpar");
    LabelCliente = new QLabel(S("Todos Clientes"), this);
    LabelCliente->setObjectName(S("LabelCliente"));
    auto *lc = new QHBoxLayout(GroupBoxCliente);
    for (QWidget *w : {static_cast<QWidget *>(EditIDCliente), static_cast<QWidget *>(btnBuscaCliente),
                       static_cast<QWidget *>(btnLimpaCliente)})
        lc->addWidget(w);
    // The stretch of 1 gives the label the width the box and the buttons leave over.
    lc->addWidget(LabelCliente, 1);

    GroupBoxTipos = new QGroupBox(S("Tipo de Relatório"), this);
    GroupBoxTipos->setObjectName(S("GroupBoxTipos"));
    ComboBoxTipos = new QComboBox(GroupBoxTipos);
    ComboBoxTipos->setObjectName(S("ComboBoxTipos"));
    // Each entry carries its Tipo as item data, so the list can be reordered without touching the
    // switch in btnGerarClick. Row and type are different numbers: row 0 holds VendasPorCliente,
    // which is 1.
    const std::pair<Tipo, const char *> tipos[] = {
        {VendasPorCliente, "Vendas por Cliente no Período"},
        {ResumoItensPorCliente, "Resumo de Itens por Cliente no Período"},
        {VendasPorClienteLucro, "Vendas por Cliente no Período Média de Lucro"},
        {VendasPorDiaLucro, "Vendas por Dia no Período Média de Lucro"},
        {ItensPorCliente, "Itens por Cliente no Período"}};
    for (const auto &[id, texto] : tipos)
        ComboBoxTipos->addItem(S(texto), int(id));
    ComboBoxTipos->setCurrentIndex(-1); // no type until one is chosen
    (new QHBoxLayout(GroupBoxTipos))->addWidget(ComboBoxTipos);
    btnGerar = ControlesTela::botao(this, "btnGerar", "Gerar");

    auto *g = new QGridLayout(this);
    g->addWidget(periodo, 0, 0);
    g->addWidget(GroupBoxTipos, 0, 1);
    g->addWidget(GroupBoxCliente, 1, 0, 1, 2);
    g->addWidget(btnGerar, 2, 1, Qt::AlignRight);

    // Both ends of the default period come from a single reading of the date, so a change of day
    // between the two calls cannot split them.
    const QDate hoje = QDate::currentDate();
    dtpInicio->setDate(TQVBase::PrimeiroDiaMes(hoje).date());
    dtpFim->setDate(TQVBase::UltimoDiaMes(hoje).date());

    LigaTecla(EditIDCliente, [](QObject *, QChar c) { return TQVBase::FiltraTeclaNumero(c); });
    // MostrarCliente keeps the box disabled, so the group has to be watched as well: it is where
    // the double click that opens the box is caught.
    GroupBoxCliente->installEventFilter(this);
    EditIDCliente->installEventFilter(this);
    connect(EditIDCliente, &QLineEdit::returnPressed, this, [this] { Protegido([this] { EditIDClienteConfirma(); }); });
    connect(btnBuscaCliente, &QPushButton::clicked, this, [this] { Protegido([this] { btnBuscaClienteClick(); }); });
    connect(btnLimpaCliente, &QPushButton::clicked, this, [this] {
        // Zero stands for every client, so clearing needs no lookup, only a redraw.
        IDCliente = 0;
        Protegido([this] { MostrarCliente(); });
    });
    connect(btnGerar, &QPushButton::clicked, this, [this] { Protegido([this] { btnGerarClick(); }); });

    AplicaPadroes();
    // Runs once the widgets exist, since it writes to them. With IDCliente still 0 the box starts
    // locked showing 0, and btnLimpaCliente starts disabled.
    MostrarCliente();
}

TFormRelatVendas::~TFormRelatVendas() = default;

// A double click on the group opens the box; leaving it takes what was typed.
bool TFormRelatVendas::eventFilter(QObject *objeto, QEvent *evento)
{
    // An event FiltraCaixa takes stops here; the others go on to the base class, which would lose
    // its own filtering without that call.
    if (FiltroCliente::FiltraCaixa(objeto, evento, GroupBoxCliente, EditIDCliente,
                                   [this] { Protegido([this] { EditIDClienteConfirma(); }); }))
        return true;
    return TQVPadrao::eventFilter(objeto, evento);
}

void TFormRelatVendas::MostrarCliente()
{
    LabelCliente->setText(FiltroCliente::Texto(IDCliente));
    EditIDCliente->setText(QString::number(IDCliente));
    // The box is locked again after each redraw, so a client is typed only after the box has been
    // opened through the event filter.
    EditIDCliente->setEnabled(false);
    // There is something to clear only when a client is chosen: id 7 enables the button, 0
    // disables it.
    btnLimpaCliente->setEnabled(IDCliente > 0);
}

// Unlike the sales list, a chosen client changes neither the dates nor any other choice.
void TFormRelatVendas::EditIDClienteConfirma()
{
    // The text is read first because MostrarCliente overwrites the box with the resulting id.
    const QString texto = EditIDCliente->text();
    EditIDCliente->setEnabled(false); // leaving the box after Enter takes nothing twice
    // The assignment happens only when Digitado returns, so an exception from it leaves the former
    // client chosen.
    IDCliente = FiltroCliente::Digitado(this, texto);
    MostrarCliente();
}

void TFormRelatVendas::btnBuscaClienteClick()
{
    const int id = FiltroCliente::Escolhido(this);
    // A result of 0 or less keeps the client already chosen. The redraw still follows, which drops
    // any text left in the box and locks it.
    if (id > 0)
        IDCliente = id;
    MostrarCliente();
}

void TFormRelatVendas::btnGerarClick()
{
    // The index stays at -1 until a type is picked, and there is no item data to switch on before
    // that.
    if (ComboBoxTipos->currentIndex() < 0) {
        TQVBase::Aviso(QStringLiteral("Escolha o tipo de relatório a gerar!"));
        ComboBoxTipos->setFocus();
        return;
    }
    // The choices are copied into locals that the lambdas below use. Those capturing by reference
    // are sound because Gera calls ajusta before it returns.
    const QDate inicio = dtpInicio->date(), fim = dtpFim->date();
    // Two of the reports, 03 and 05, take the client's text besides the id, and they get it
    // exactly as the label shows it.
    const QString cliente = LabelCliente->text();
    const int id = IDCliente;
    switch (ComboBoxTipos->currentData().toInt()) {
    case VendasPorCliente:
        Gera<TFormReportRelat01>(this, inicio, fim, [id](TFormReportRelat01 &f) { f.ID_Cliente = id; });
        break;
    case ResumoItensPorCliente:
        Gera<TFormReportRelat03>(this, inicio, fim, [&](TFormReportRelat03 &f) {
            f.ID_Cliente = id;
            f.Cliente = cliente;
        });
        break;
    case VendasPorClienteLucro:
        Gera<TFormReportRelat04>(this, inicio, fim, [id](TFormReportRelat04 &f) { f.ID_Cliente = id; });
        break;
    case VendasPorDiaLucro:
        Gera<TFormReportRelat05>(this, inicio, fim, [&](TFormReportRelat05 &f) {
            f.ID_Cliente = id;
            f.Cliente = cliente;
        });
        break;
    case ItensPorCliente: // every client with sales in the period
        Gera<TFormReportRelat07>(this, inicio, fim, [](TFormReportRelat07 &) {});
        break;
    default:
        break;
    }
}
