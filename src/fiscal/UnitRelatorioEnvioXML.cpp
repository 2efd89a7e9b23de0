/*
 * Lists the log of XML packages for a period and lets an administrator delete rows. Loading,
 * selection, column widths and button state all go through AtualizarLista, which runs when the
 * screen is activated and after a deletion. BufDados is both what the grid shows and where the
 * deletion finds its row id, so its cursor must agree with the selected row.
 */
#include "fiscal/UnitRelatorioEnvioXML.h"

#include "app/QVBase.h"
#include "app/QVConfig.h"
#include "app/libConfig.h"
#include "fiscal/libFiscal.h"
#include "platform/core/Literais.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
using ::Literais::S;
} // namespace

// Runs while BufDados still exists: members are destroyed before the QWidget base deletes the
// child grid that shows them.
TFormRelatorioEnvioXML::~TFormRelatorioEnvioXML() { m_grade.solta(); }

TFormRelatorioEnvioXML::TFormRelatorioEnvioXML(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormRelatorioEnvioXML"));
    resize(640, 480);
    m_grade = GradeDados::cria(this, S("DBGridDados"), BufDados);
    m_periodo = KitTela::Periodo::cria(this, S("Período"), S("dtpInicio"), S("dtpFim"));
    LabelReg = new QLabel(S("0 registros"), this);
    LabelReg->setObjectName(S("LabelReg"));
    LabelReg->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnExcluir = KitTela::Botao(this, S("btnExcluir"), S("Excluir"),
                                [this] { Protegido([this] { btnExcluirClick(); }); });

    auto *topo = new QHBoxLayout;
    topo->addWidget(m_periodo.caixa);
    topo->addStretch(1);
    topo->addWidget(btnExcluir);
    auto *g = new QVBoxLayout(this);
    g->addLayout(topo);
    g->addWidget(m_grade.grade, 1);
    g->addWidget(LabelReg);
    AplicaPadroes();

    // FormCreate: from the first of January of this year to today.
    const QDate hoje = QDate::currentDate();
    m_periodo.inicio->setDate(QDate(hoje.year(), 1, 1));
    m_periodo.fim->setDate(hoje);
    setWindowTitle(S("XMLs enviados à contabilidade"));
    btnExcluir->setEnabled(false);
    // The pickers have no action of their own: the period is applied at the first
    // activation and after each deletion.
    connect(this, &TQVPadrao::Ativado, this, [this] { Protegido([this] { AtualizarLista(0); }); });
}

void TFormRelatorioEnvioXML::AtualizarLista(int id)
{
    TFiscal f;
    f.ListarRelatorioXML(BufDados, m_periodo.inicio->date(), m_periodo.fim->date());
    const int n = BufDados.quantidade();
    if (!BufDados.localiza(S("ID"), Valor(id)))
        BufDados.primeiro();
    // The position is kept across the model refresh and column setup and put back afterwards, so
    // the selected row does not depend on what those do to the cursor.
    const int linha = BufDados.posicao();
    m_grade.modelo->atualiza();
    ajustaColunas();
    BufDados.setPosicao(linha);
    if (n > 0)
        m_grade.grade->selectRow(linha);
    btnExcluir->setEnabled(n > 0 && Config && Config->ADM());
    LabelReg->setText(TQVBase::Contagem(n, S("registro"), S("registros")));
}

void TFormRelatorioEnvioXML::ajustaColunas()
{
    // ID has an empty title, so its last flag is false and the width is shared by the five titled
    // columns: a grid 637 wide gives 600 / 5 = 120 each. A grid narrower than 37 gives 0, not a
    // negative width.
    const int parte = qMax(m_grade.grade->width() - 37, 0) / 5;
    using C = TColunasGrade::Coluna;
    auto col = [parte](const char *campo, const char *titulo) {
        return C{S(campo), S(titulo), parte, Qt::AlignCenter, *titulo != 0};
    };
    m_grade.colunas->setColunas({col("ID", ""), col("DATA", "Data"), col("HORA", "Hora"), col("MODELO", "Modelo"),
                                 col("POSSUI", "Emitido"), col("ENVIADO", "Enviado")});
    m_grade.colunas->aplica(m_grade.grade);
}

void TFormRelatorioEnvioXML::resizeEvent(QResizeEvent *ev)
{
    TQVPadrao::resizeEvent(ev);
    ajustaColunas();
}

void TFormRelatorioEnvioXML::btnExcluirClick()
{
    // This method is public and can be called without the button, so the button's enabled state,
    // which carries the administrator rule, is tested again here.
    if (BufDados.quantidade() == 0 || BufDados.eof() || !btnExcluir->isEnabled())
        return;
    if (!TQVBase::Confirma(S("Deseja excluir o registro selecionado?")))
        return;
    const int linha = BufDados.posicao();
    TFiscal f;
    f.ExcluirRelatorioXML(BufDados.campo(S("ID")).asInteger());
    // The row before the deleted one; the first row when the first went.
    int anterior = 0;
    // BufDados still holds the list from before the deletion, since only AtualizarLista reloads
    // it. Deleting position 3 therefore reads the ID at position 2, while deleting position 0
    // passes 0.
    if (linha > 0) {
        BufDados.setPosicao(linha - 1);
        anterior = BufDados.campo(S("ID")).asInteger();
    }
    AtualizarLista(anterior);
}
