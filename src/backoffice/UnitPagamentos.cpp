/*
 * Shows what has been paid on one sale and lets the user settle the difference. The caller sets
 * ID_Venda and ID_Cliente before showing the form, since the constructor only builds widgets and
 * showEvent does the loading. ConsultarPagamentos derives the balance from the sale's totals and
 * enables either registering or refunding by its sign. Both go through valorDigitado, which checks
 * the typed amount, and insere, which stores it and reloads, so the balance and the buttons follow
 * each change.
 */
#include "backoffice/UnitPagamentos.h"

#include "app/QVBase.h"
#include "app/QVGrade.h"
#include "app/libConfig.h"
#include "backoffice/CombosPagamento.h"
#include "backoffice/ControlesTela.h"
#include "app/KitTela.h"
#include "masterdata/libClientes.h"
#include "pos/libVendas.h"
#include "platform/core/Literais.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
using ::Literais::S;
// Money text for the labels, with two decimals.
QString R(Currency v) { return S("R$ ") + TQVBase::FormataValor(v, 2, false); }
// Creates a label with an object name; dono becomes its parent and so deletes it.
QLabel *rotulo(QWidget *dono, const char *nome, const char *texto)
{
    auto *l = new QLabel(S(texto), dono);
    l->setObjectName(S(nome));
    return l;
}
} // namespace

// Detaches the grid while BufDados still exists; the child widgets outlive the members of this
// class.
TFormPagamentos::~TFormPagamentos() { m_grade.solta(); }

// Builds and connects the form but loads no payments, because the sale is not known yet at this
// point.
TFormPagamentos::TFormPagamentos(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormPagamentos"));
    resize(900, 560);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    LabelVenda = rotulo(this, "LabelVenda", "Venda:");
    LabelCliente = rotulo(this, "LabelCliente", "Cliente:");
    LabelQTD = rotulo(this, "LabelQTD", "0 pagamentos");
    LabelTotalVenda = rotulo(this, "LabelTotalVenda", "R$ 0.00");
    LabelTotalPago = rotulo(this, "LabelTotalPago", "R$ 0.00");
    LabelRestante = rotulo(this, "LabelRestante", "R$ 0.00");
    LabelParcelasPendentes = rotulo(this, "LabelParcelasPendentes", "R$ 0.00");
    LabelAcrescimos = rotulo(this, "LabelAcrescimos", "R$ 0.00");
    EditValor = new QLineEdit(this);
    EditValor->setObjectName(S("EditValor"));
    EditIdentificacao = new QLineEdit(this);
    EditIdentificacao->setObjectName(S("EditIdentificacao"));
    ComboBoxFormaPagamento = new QComboBox(this);
    ComboBoxFormaPagamento->setObjectName(S("ComboBoxFormaPagamento"));
    ComboBoxCartao = new QComboBox(this);
    ComboBoxCartao->setObjectName(S("ComboBoxCartao"));
    CheckBoxAtivos = new QCheckBox(S("Ativos"), this);
    CheckBoxAtivos->setObjectName(S("CheckBoxAtivos"));
    CheckBoxAtivos->setChecked(true);
    btnRegistrar = ControlesTela::botao(this, "btnRegistrar", "Registrar Pagamento");
    btnExcluir = ControlesTela::botao(this, "btnExcluir", "Excluir Pagamento");
    btnEstornar = ControlesTela::botao(this, "btnEstornar", "Estornar Valor Excedente");
    btnImprimirCupom = ControlesTela::botao(this, "btnImprimirCupom", "Imprimir Cupom");
    btnCalc = ControlesTela::botao(this, "btnCalc", "Calculadora");

    auto *g = new QGridLayout(this);
    g->addWidget(LabelVenda, 0, 0);
    g->addWidget(LabelCliente, 0, 1, 1, 3);
    g->addWidget(CheckBoxAtivos, 0, 4);
    g->addWidget(m_grade.grade, 1, 0, 1, 5);
    g->addWidget(LabelQTD, 2, 0);
    const std::pair<const char *, QLabel *> totais[] = {{"Total da Venda", LabelTotalVenda},
                                                        {"Total Pago", LabelTotalPago},
                                                        {"Restante", LabelRestante},
                                                        {"Parcelas Pendentes", LabelParcelasPendentes},
                                                        {"Total de Acréscimos", LabelAcrescimos}};
    int col = 0;
    // Each total takes one column, its title in row 3 and its value in row 4; col advances only
    // after the second, so Restante, the third pair, has both in column 2.
    for (const auto &[titulo, l] : totais) {
        g->addWidget(new QLabel(S(titulo), this), 3, col);
        g->addWidget(l, 4, col++);
    }
    g->addWidget(new QLabel(S("Valor"), this), 5, 0);
    g->addWidget(EditValor, 6, 0);
    g->addWidget(new QLabel(S("Forma de Pagamento"), this), 5, 1);
    g->addWidget(ComboBoxFormaPagamento, 6, 1);
    g->addWidget(new QLabel(S("Identificação do Pagamento"), this), 5, 2);
    g->addWidget(EditIdentificacao, 6, 2);
    g->addWidget(new QLabel(S("Cartão"), this), 5, 3);
    g->addWidget(ComboBoxCartao, 6, 3);
    g->addWidget(btnRegistrar, 7, 0);
    g->addWidget(btnEstornar, 7, 1);
    g->addWidget(btnExcluir, 7, 2);
    g->addWidget(btnImprimirCupom, 7, 3);
    g->addWidget(btnCalc, 7, 4);
    AplicaPadroes();
    // the identification is stored with the payment: the box takes no more
    Protegido([this] { KitTela::LimitaPelasColunas(S("PAGAMENTOS"), {{EditIdentificacao, "DESCR"}}); });
    LigaTecla(EditValor, &TQVPadrao::PadraoValorKeyPress);
    LigaSaida(EditValor, &TQVPadrao::PadraoValorExit);

    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + S(" - Pagamentos"));
    using C = TColunasGrade::Coluna;
    const Qt::Alignment dir = Qt::AlignRight | Qt::AlignVCenter;
    // ID and ID_PARCELA have width 0 but are still read from the dataset, for deleting and for
    // printing the receipt.
    m_grade.colunas->setColunas({C{S("ID"), S("ID"), 0, {}, false}, C{S("ID_PARCELA"), S("ID_PARCELA"), 0, {}, false},
                                 C{S("DATA"), S("Data"), 85}, C{S("HORA"), S("Hora"), 70},
                                 C{S("DESCR"), S("Descrição"), 300}, C{S("VALOR"), S("Valor"), 85, dir, true, 2},
                                 C{S("JUROS"), S("Acréscimo"), 85, dir, true, 2}, C{S("TROCO"), S("Troco"), 85, dir, true, 2}});
    // Filled before the connection below, so filling does not run FormaEscolhida.
    Protegido([this] { CombosPagamento::Preenche(ComboBoxFormaPagamento, ComboBoxCartao); });
    connect(ComboBoxFormaPagamento, &QComboBox::currentIndexChanged, this,
            [this] { CombosPagamento::FormaEscolhida(ComboBoxFormaPagamento, ComboBoxCartao); });
    // One button both deletes and restores; its caption follows the list on display.
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this](bool ativos) {
        btnExcluir->setText(ativos ? S("Excluir Pagamento") : S("Restaurar Pagamento"));
        Protegido([this] { ConsultarPagamentos(0); });
    });
    connect(btnRegistrar, &QPushButton::clicked, this, [this] { Protegido([this] { btnRegistrarClick(); }); });
    connect(btnEstornar, &QPushButton::clicked, this, [this] { Protegido([this] { btnEstornarClick(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(btnImprimirCupom, &QPushButton::clicked, this, [this] { Protegido([this] { btnImprimirCupomClick(); }); });
    connect(btnCalc, &QPushButton::clicked, this, [this] { Protegido([this] { btnCalcClick(); }); });
}

// Loads the sale each time the form is shown, so new values in ID_Venda and ID_Cliente take effect
// on the next show.
void TFormPagamentos::showEvent(QShowEvent *e)
{
    TQVPadrao::showEvent(e);
    LabelVenda->setText(S("Venda: ") + QString::number(ID_Venda));
    // The client lookup and the query share one guarded block, and the label is set before the
    // payments are read.
    Protegido([this] {
        LabelCliente->setText(S("Cliente Nº: ") + QString::number(ID_Cliente) + S(" - ")
                              + TCliente().Resumo(ID_Cliente, true));
        ConsultarPagamentos(0);
    });
}

// Reloads the payments, with id as the one to return to or 0 for none, and recomputes everything
// that depends on the balance. Handlers that change a payment call it afterwards.
void TFormPagamentos::ConsultarPagamentos(int id)
{
    // ListarPagamentos is run first and the totals are then read from the same object, so v is
    // kept for the whole method.
    TVenda v;
    const int n = v.ListarPagamentos(BufDados, ID_Venda, CheckBoxAtivos->isChecked(), id);
    m_grade.modelo->atualiza();
    if (!BufDados.eof())
        m_grade.grade->selectRow(BufDados.posicao());
    // Positive means money is still owed, negative means too much was paid. A sale of 100 with 70
    // paid gives 30; with 120 paid it gives -20.
    const Currency restante = v.TotalVenda() - v.TotalPago();
    // Kept in a member because btnRegistrarClick checks it later, when v no longer exists.
    m_parcelasPendentes = v.ParcelasPendentes();
    LabelQTD->setText(TQVBase::Contagem(n, S("pagamento"), S("pagamentos")));
    LabelTotalVenda->setText(R(v.TotalVenda()));
    LabelTotalPago->setText(R(v.TotalPago()));
    LabelRestante->setText(R(restante));
    LabelParcelasPendentes->setText(R(m_parcelasPendentes));
    LabelAcrescimos->setText(R(v.TotalAcrescimos()));
    // Suggests the amount that settles the sale, without a sign: a balance of 30 shows 30 and one
    // of -20 shows 20. The button pressed decides the direction.
    EditValor->setText(TQVBase::FormataValor(restante < Currency() ? -restante : restante, 2, false));
    // With a balance of exactly zero there is nothing to enter, and both Registrar and Estornar
    // are disabled as well.
    const bool aberto = !restante.isZero();
    EditValor->setEnabled(aberto);
    ComboBoxFormaPagamento->setEnabled(aberto);
    EditIdentificacao->setEnabled(aberto);
    btnRegistrar->setEnabled(restante > Currency());
    btnEstornar->setEnabled(restante < Currency());
    // Depends on the rows listed, not on the balance, so a settled sale still lets its payments be
    // deleted or reprinted.
    btnExcluir->setEnabled(n > 0);
    btnImprimirCupom->setEnabled(n > 0);
}

// Reads the amount box for both registering and refunding. The caller must test ok before using
// the result, as a rejected entry still returns a value.
Currency TFormPagamentos::valorDigitado(bool &ok)
{
    ok = ConfereNumeros({{EditValor, S("Valor")}});
    if (!ok)
        return {};
    const Currency valor = Currency::parse(EditValor->text(), &ok);
    // Only amounts above zero pass; the minus sign of a refund is added by btnEstornarClick, not
    // typed.
    ok = ok && valor > Currency();
    if (!ok) {
        TQVBase::Aviso(S("Valor inválido!"));
        EditValor->setFocus();
    }
    return valor;
}

// Stores a payment, or a refund when valor is negative, using the form of payment, card and
// identification on screen.
void TFormPagamentos::insere(Currency valor)
{
    TVenda v;
    // Checked before anything is written; the sign of valor only picks the wording of the action.
    v.ExigeCaixaAberto(valor < Currency() ? S("estornar valores") : S("registrar pagamentos"));
    const int id = v.InserirPagamento(ID_Venda, 0, true, CombosPagamento::Bandeira(ComboBoxCartao),
                                      ComboBoxFormaPagamento->currentData().toInt(), EditIdentificacao->text().trimmed(),
                                      Currency(), Currency(), valor);
    // Returns to the new entry and recalculates the balance: paying the 30 left on a sale of 100
    // brings it to zero and locks the entry fields.
    ConsultarPagamentos(id);
}

void TFormPagamentos::btnRegistrarClick()
{
    // A sale with open instalments is paid through them, so a direct payment is turned away before
    // the amount is even read. The figure is the one from the last reload.
    if (m_parcelasPendentes > Currency()) {
        TQVBase::Aviso(S("Existem parcelas pendentes para essa venda!\rPara Efetuar o pagamento vá em parcelas!"));
        return;
    }
    bool ok = false;
    const Currency valor = valorDigitado(ok);
    if (ok)
        insere(valor);
}

// Uses the same positive check as a payment: 20 typed here is stored as -20.
void TFormPagamentos::btnEstornarClick()
{
    bool ok = false;
    const Currency valor = valorDigitado(ok);
    if (ok)
        insere(-valor); // a refund is a payment with a negative value
}

// Acts on the selected payment; without a row it does nothing.
void TFormPagamentos::btnExcluirClick()
{
    if (BufDados.eof())
        return;
    // The box state is passed as it is, so the action agrees with the caption its toggled handler
    // gave the button.
    TVenda().ExcluirRestaurarPagamento(BufDados.campo(S("ID")).asInteger(), ID_Venda, CheckBoxAtivos->isChecked());
    ConsultarPagamentos(0);
}

// Builds the receipt from the selected row, including the hidden instalment id, and writes nothing
// to BufDados.
void TFormPagamentos::btnImprimirCupomClick()
{
    if (BufDados.eof())
        return;
    TVenda().ImprimirReciboPagamento(BufDados.campo(S("ID_PARCELA")).asInteger(), ID_Venda,
                                     BufDados.campo(S("VALOR")).asCurrency(), BufDados.campo(S("JUROS")).asCurrency(),
                                     BufDados.campo(S("TROCO")).asCurrency());
}

void TFormPagamentos::btnCalcClick()
{
    // m_fita belongs to the form, so the same tape object serves each opening of the calculator;
    // Agora is called at the click, giving each opening its own time.
    ExecutaCalculadora(this, m_fita, TFitaCalculadora::ArquivoPrograma(), Agora(), S("Calc"));
}
