/*
 * Gives the master data screens a hook for loss of focus, a placed grid and the keys that move a
 * list from a search box.
 */
#include "masterdata/TelasCadastro.h"

#include "app/KitTela.h"
#include "app/QVGrade.h"
#include "platform/sql/MemDataset.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace TelasCadastro {

namespace {

class FiltroSaida : public QObject
{
public:
    // The control is the parent, so the filter is deleted along with it.
    FiltroSaida(QWidget *controle, std::function<void()> aoSair) : QObject(controle), m_aoSair(std::move(aoSair)) {}

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        // A popup, such as a combo's own list, takes the focus without the operator leaving the
        // control, so it does not count.
        if (ev->type() == QEvent::FocusOut
            && static_cast<QFocusEvent *>(ev)->reason() != Qt::PopupFocusReason)
            m_aoSair();
        return QObject::eventFilter(obj, ev);
    }

private:
    std::function<void()> m_aoSair;
};

} // namespace

void AoSair(QWidget *controle, std::function<void()> aoSair)
{
    controle->installEventFilter(new FiltroSaida(controle, std::move(aoSair)));
}

QTableView *grade(QWidget *pai, const char *nome, const QRect &area, TMemDataset *dados, TMemDatasetModelo *&modelo,
                  TColunasGrade *&colunas)
{
    const GradeDados g = GradeDados::cria(pai, QString::fromLatin1(nome), *dados, false);
    g.grade->setGeometry(area);
    modelo = g.modelo;
    colunas = g.colunas;
    return g.grade;
}

bool TeclaBusca(const QKeyEvent *k, QTableView *grade, const std::function<void()> &enter)
{
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
        auto *modelo = grade->model();
        // On an empty list the key is still reported as used, so it goes no further.
        if (!modelo || modelo->rowCount() == 0)
            return true;
        const QModelIndex atual = grade->currentIndex();
        const int linha = atual.isValid() ? atual.row() : 0;
        // Clamped at both ends: with 5 rows, Down on row 4 stays there. With no current row the
        // count starts from 0, so Down selects row 1.
        const int nova = qBound(0, linha + (k->key() == Qt::Key_Up ? -1 : 1), modelo->rowCount() - 1);
        grade->setCurrentIndex(modelo->index(nova, atual.isValid() ? atual.column() : 0));
        return true;
    }
    if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && enter) {
        enter();
        return true;
    }
    return false;
}

} // namespace TelasCadastro
