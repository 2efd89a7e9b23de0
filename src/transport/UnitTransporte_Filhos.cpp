/*
 * Reads checked numbers out of line edits and gives the transport sub-forms their common grid
 * behaviour. Both field readers pass through exigeNumero, which throws before the conversion, so
 * the caller gets a value or an exception. The form base calls the pure virtual Atualizar when it
 * is first shown, and the deletion helper hands a neighbouring row's ID to the refresh it
 * receives. ligaDelete and eventFilter share m_deletes, the pairs that turn the Del key into a
 * button click.
 */
#include "transport/UnitTransporte_Filhos.h"

#include "app/KitTela.h"
#include "app/QVGrade.h"
#include "masterdata/UnitClientes.h"
#include "platform/core/ErroLocalizado.h"
#include "platform/core/Literais.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

namespace {
using ::Literais::S;
} // namespace

namespace {

// A box the save cannot read is shown to the operator (painted, focused while it
// can take the focus) and the save stops with the one message of every screen.
void exigeNumero(QLineEdit *edit, const char *campo, TQVPadrao::TipoNumero tipo)
{
    const QString recusa = TQVPadrao::NumeroRecusado({edit, S(campo), tipo, true});
    if (recusa.isEmpty())
        return;
    if (edit->isEnabled())
        TQVPadrao::MostraCaixaErrada(edit);
    else
        TQVPadrao::PintaFundo(edit, TQVPadrao::CorInvalido());
    throw ErroLocalizado(recusa);
}

} // namespace

int InteiroDoCampo(QLineEdit *edit, const char *campo)
{
    exigeNumero(edit, campo, TQVPadrao::TipoNumero::Inteiro);
    // toInt answers 0 for a text it cannot convert, so without the check before it a bad entry
    // would look like a typed 0.
    return edit->text().trimmed().toInt();
}

Currency ValorDoCampo(QLineEdit *edit, const char *campo)
{
    exigeNumero(edit, campo, TQVPadrao::TipoNumero::Valor);
    return Currency::parse(edit->text().trimmed());
}

int EscolheCliente(QWidget *dono)
{
    TFormClientes f(dono);
    f.setDono(dono);
    f.setBusca(true);
    f.exec();
    return f.ID_Cliente();
}

TFormTransporteFilho::TFormTransporteFilho(QWidget *parent) : TQVPadrao(parent) {}

void TFormTransporteFilho::showEvent(QShowEvent *ev)
{
    if (!m_mostrado) {
        // Set before the refresh, so a show event arriving while Atualizar runs does not start a
        // second load.
        m_mostrado = true;
        Protegido([this] { Atualizar(0); });
    }
    TQVPadrao::showEvent(ev);
}

GradeDados TFormTransporteFilho::grade(const char *nome, TMemDataset &dados)
{
    return GradeDados::cria(this, S(nome), dados);
}

int TFormTransporteFilho::idAtual(const TMemDataset &dados)
{
    return dados.quantidade() == 0 || dados.eof() ? 0 : dados.campo(S("ID")).asInteger();
}

int TFormTransporteFilho::idAnterior(TMemDataset &dados)
{
    const int linha = dados.posicao();
    // The dataset's own cursor is moved and then put back: from position 3 it reads row 2, and
    // from 0 qMax keeps it on row 0.
    dados.setPosicao(qMax(0, linha - 1));
    const int id = idAtual(dados);
    dados.setPosicao(linha);
    return id;
}

void TFormTransporteFilho::excluiAtual(TMemDataset &dados, const std::function<void(int)> &exclui,
                                       const std::function<void(int)> &atualiza)
{
    const int id = idAtual(dados);
    if (id <= 0)
        return;
    // Read before the deletion, while the current row still has its place in the list.
    const int anterior = idAnterior(dados);
    exclui(id);
    // With IDs 9, 7, 5, deleting 7 refreshes on 9; deleting 9 finds the same ID twice and passes
    // 0.
    atualiza(anterior == id ? 0 : anterior);
}

void TFormTransporteFilho::ligaDelete(QTableView *grid, QPushButton *botao)
{
    grid->installEventFilter(this);
    m_deletes.append({grid, botao});
}

bool TFormTransporteFilho::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(ev)->key() == Qt::Key_Delete)
        for (const auto &[grid, botao] : std::as_const(m_deletes))
            if (obj == grid && botao->isEnabled()) {
                botao->click();
                return true;
            }
    return TQVPadrao::eventFilter(obj, ev);
}

QLineEdit *TFormTransporteFilho::edit(const char *nome, int tamanho)
{
    return KitTela::CaixaTexto(this, S(nome), tamanho);
}

void TFormTransporteFilho::colunas(const GradeDados &g, const QList<std::pair<const char *, const char *>> &lista)
{
    using C = TColunasGrade::Coluna;
    QList<C> cols{C{S("ID"), S("ID"), 0, {}, false}};
    for (const auto &[campo, titulo] : lista)
        cols << C{S(campo), S(titulo), 0};
    g.colunas->setColunas(cols);
    g.colunas->aplica(g.grade);
    g.grade->resizeColumnsToContents();
    // Runs after the sizing to contents, which would undo it: a visible column 42 wide becomes 60,
    // one of 130 stays.
    for (int c = 0; c < g.grade->model()->columnCount(); ++c)
        if (!g.grade->isColumnHidden(c))
            g.grade->setColumnWidth(c, qMax(g.grade->columnWidth(c), 60));
    g.grade->horizontalHeader()->setStretchLastSection(true);
}
