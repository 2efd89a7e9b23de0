/*
 * Runs a searchable pick list over rows held in memory. The constructor builds the search box and
 * the grid but loads nothing; Carrega fills the dataset, and each change of the text replaces its
 * filter and selects the first match. Choosing a row stores its key and accepts the dialog.
 */
#include "masterdata/TelasBusca.h"

#include "app/libConfig.h"
#include "masterdata/TelasCadastro.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

// BufDados is a member and is destroyed before the base class deletes the child widgets, so the
// grid and the model are detached from it first.
TFormBuscaLista::~TFormBuscaLista()
{
    DBGrid->setModel(nullptr);
    DataSource->setDados(nullptr);
}

TFormBuscaLista::TFormBuscaLista(QWidget *parent, const Definicao &definicao, int alturaTopo)
    : TQVPadrao(parent), m_def(definicao)
{
    resize(800, 460 + alturaTopo);
    EditBusca = TelasCadastro::noGrupo<QLineEdit>(this, "EditBusca", QStringLiteral("Buscar"), QRect(10, 8, 780, 50));
    if (m_def.maximo > 0)
        EditBusca->setMaxLength(m_def.maximo);
    DBGrid = TelasCadastro::grade(this, m_def.nomeGrade, QRect(10, 64 + alturaTopo, 780, 386), &BufDados, DataSource, m_colunas);
    m_colunas->setColunas(m_def.colunas);
    connect(EditBusca, &QLineEdit::textChanged, this, [this] { Protegido([this] { EditBuscaChange(); }); });
    connect(DBGrid, &QTableView::doubleClicked, this, [this] { DBGridDblClick(); });
    setWindowTitle((Config ? Config->FantasiaEmissor() : QString()) + m_def.titulo);
}

void TFormBuscaLista::Carrega(const std::function<void(TMemDataset &)> &lista)
{
    TMemDataset novo;
    // Reads into a separate dataset, so if `lista` throws the rows on show stay as they were.
    lista(novo);
    BufDados = novo;
    EditBuscaChange();
    m_colunas->aplica(DBGrid);
}

void TFormBuscaLista::setBusca(const QString &texto)
{
    // the given text is selected: what the operator types replaces it rather
    // than being lost past a full box
    EditBusca->setText(texto);
    EditBusca->selectAll();
}

QString TFormBuscaLista::limpaBusca(const QString &texto) const
{
    return texto.trimmed();
}

void TFormBuscaLista::EditBuscaChange()
{
    const QString t = limpaBusca(EditBusca->text());
    if (t.isEmpty()) {
        BufDados.setFiltro({});
    } else {
        const QStringList campos = m_def.filtro;
        const Qt::CaseSensitivity caixa = m_def.semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive;
        // Field names, text and `confere` are captured by value, so the filter does not depend on
        // locals that end with this call.
        BufDados.setFiltro([campos, t, caixa, confere = m_def.confere](const TMemDataset::Registro &r) {
            for (const QString &c : campos)
                if (r.campo(c).asString().contains(t, caixa))
                    return true;
            return confere && confere(r, t);
        });
    }
    // The model must learn of the new row set before a row is selected from it.
    DataSource->atualiza();
    if (BufDados.quantidade() > 0)
        DBGrid->setCurrentIndex(m_colunas->index(0, 0));
}

void TFormBuscaLista::DBGridDblClick()
{
    const QModelIndex i = DBGrid->currentIndex();
    const int c = BufDados.indiceColuna(m_def.chave);
    // With no current row, a row past the filtered ones or no key column, the dialog stays open
    // without a result.
    if (!i.isValid() || i.row() >= BufDados.quantidade() || c < 0)
        return;
    m_resultado = BufDados.valor(i.row(), c).asString();
    accept();
}

bool TFormBuscaLista::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress && obj->isWidgetType() && static_cast<QWidget *>(obj)->window() == this) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter acts only when it reaches the focused widget or the form itself; for another
            // object it passes on unhandled.
            if (obj == focusWidget() || obj == this) {
                DBGridDblClick();
                return true;
            }
            return false;
        }
        // No Enter callback is needed, as Enter was dealt with above.
        if (obj == EditBusca && EditBusca->hasFocus() && TelasCadastro::TeclaBusca(k, DBGrid, {}))
            return true;
    }
    return TQVPadrao::eventFilter(obj, ev);
}
