/*
 * Lists sellers and adds, renames, removes or restores them, or lets the user pick one. The
 * checkbox decides both which sellers lista asks for and whether the button removes or restores.
 * With setBusca(true), a double-click or Enter on the grid stores the current id and closes the
 * dialog with accept, after which the caller reads ID_Vendedor.
 */
#include "masterdata/UnitVendedores.h"

#include "masterdata/TelasCadastro.h"
#include "masterdata/libVendedores.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFormVendedores::TFormVendedores(QWidget *parent)
    : TFormEdicaoSimples(parent, "DBGridDados", "EditNome", 20)
{
    setObjectName(QStringLiteral("FormVendedores"));
    setWindowTitle(QStringLiteral("Vendedores"));
    CheckBoxAtivos = new QCheckBox(QStringLiteral("Ativos"), this);
    CheckBoxAtivos->setObjectName(QStringLiteral("CheckBoxAtivos"));
    CheckBoxAtivos->setGeometry(405, 130, 100, 22);
    // Checked before the signal is connected, so this first change does not reload a grid that has
    // no columns yet.
    CheckBoxAtivos->setChecked(true);
    btnExcluir = TelasCadastro::botao(this, "btnExcluir", QStringLiteral("Excluir"), QRect(400, 86, 110, 32));
    connect(CheckBoxAtivos, &QCheckBox::toggled, this, [this] { Protegido([this] { CheckBoxAtivosChange(); }); });
    connect(btnExcluir, &QPushButton::clicked, this, [this] { Protegido([this] { btnExcluirClick(); }); });
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { Protegido([this] { DBGridDadosDblClick(); }); });
    const double w = DBGrid->width() - 40;
    m_colunas->setColunas({{QStringLiteral("ID"), QStringLiteral("Cód"), int(w * 0.2), Qt::AlignCenter},
                           {QStringLiteral("NOME"), QStringLiteral("Nome"), int(w * 0.8)}});
    AplicaPadroes();
    Protegido([this] { Atualiza(0); });
}

int TFormVendedores::lista(int id)
{
    return TVendedor().Lista(BufDados, CheckBoxAtivos->isChecked(), id);
}

int TFormVendedores::salva(TAcao acao, int id, const QString &texto)
{
    if (acao == acNovo)
        return TVendedor().Insere(texto);
    TVendedor().Altera(texto, id);
    return id;
}

void TFormVendedores::setNavegacao(bool ligado)
{
    btnExcluir->setEnabled(ligado && m_quantidade > 0);
    CheckBoxAtivos->setEnabled(ligado);
}

void TFormVendedores::CheckBoxAtivosChange()
{
    btnExcluir->setText(CheckBoxAtivos->isChecked() ? QStringLiteral("Excluir") : QStringLiteral("Restaurar"));
    Atualiza(0);
}

void TFormVendedores::btnExcluirClick()
{
    const int id = idAtual();
    if (id == 0)
        return;
    const int linha = DBGrid->currentIndex().row();
    // The changed seller leaves the current list, so the row above is selected afterwards: from
    // row 3 that is row 2's id. Row 0 has none above and keeps its own id.
    int vizinho = id;
    if (linha > 0)
        vizinho = BufDados.valor(linha - 1, BufDados.indiceColuna(QStringLiteral("ID"))).asInteger();
    // A checked box means active sellers are listed and false is passed; unchecked, true restores
    // the seller.
    TVendedor().AtivaDesativa(id, !CheckBoxAtivos->isChecked());
    Atualiza(vizinho);
}

void TFormVendedores::DBGridDadosDblClick()
{
    if (m_busca) {
        m_idVendedor = idAtual();
        accept();
        return;
    }
    if (btnEditar->isEnabled())
        btnEditar->click();
}

bool TFormVendedores::eventFilter(QObject *obj, QEvent *ev)
{
    // FormKeyDown: Enter on the grid picks in pick mode.
    if (m_busca && ev->type() == QEvent::KeyPress && obj == DBGrid && DBGrid->hasFocus()) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Protegido([this] { DBGridDadosDblClick(); });
            // Returning true consumes the key, so the grid does not handle the same Enter again.
            return true;
        }
    }
    return TQVPadrao::eventFilter(obj, ev);
}
