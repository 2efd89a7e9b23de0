/*
 * Adapts the shared rejection screen to the CT-e. The base class drives the steps and calls the
 * overrides below, each of which fills a new TCTE with just what its routine needs, so no state
 * passes from one call to the next. The one thing added to the screen is the reason field, which
 * is read at the moment of transmission.
 */
#include "transport/cte/UnitRejeicaoCTE.h"

#include "transport/cte/UnitCTE_CartaCorrecao.h"
#include "transport/cte/libCTE.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TFormRejeicaoCTE::TFormRejeicaoCTE(QWidget *parent) : TFormRejeicaoBase(QStringLiteral("FormRejeicaoCTE"), parent)
{
    m_grade.grade->setItemDelegate(
        PintorStatusTransporte(QStringLiteral("CSTAT"), CoresStatusEventoCTe(true), m_grade.grade));
    LabelStatus->setStyleSheet(QStringLiteral("color: blue; background: white; padding: 2px;"));
    // The reason, read where the rows are sent: above their buttons.
    GroupBoxMotivo = new QGroupBox(QStringLiteral("Motivo"), this);
    GroupBoxMotivo->setObjectName(QStringLiteral("GroupBoxMotivo"));
    EditMotivo = new QLineEdit(GroupBoxMotivo);
    EditMotivo->setObjectName(QStringLiteral("EditMotivo"));
    EditMotivo->setMaxLength(60);
    setMaiusculas(EditMotivo, true);
    (new QHBoxLayout(GroupBoxMotivo))->addWidget(EditMotivo);
    // Placed relative to the status label, so it stays right below it whatever else the base class
    // puts in the column.
    m_coluna->insertWidget(m_coluna->indexOf(LabelStatus) + 1, GroupBoxMotivo);
    // These two calls put the reason between the grid and the transmit button in the tab order, so
    // the keyboard passes it before sending.
    setTabOrder(m_grade.grade, EditMotivo);
    setTabOrder(EditMotivo, btnTransmitir);
    LigaSaida(EditMotivo, &TQVPadrao::PadraoTextoExit);
    setWindowTitle(QStringLiteral("Rejeição de CTE e CTEOS de Terceiros"));
}

void TFormRejeicaoCTE::listar(TMemDataset &dados)
{
    TCTE c;
    c.ListarRejeicoes(dados);
}

int TFormRejeicaoCTE::inserir(const QString &chave)
{
    TCTE c;
    c.CHAVE = chave;
    c.InserirRejeicao();
    // The id of the new row comes back in c.ID, where InserirRejeicao leaves it.
    return c.ID;
}

void TFormRejeicaoCTE::transmitir(int id, const QString &chave)
{
    TCTE c;
    c.ID = id;
    c.CHAVE = chave;
    // The reason is taken from the field at each call and not from the row, so rows sent one after
    // another carry the same text unless it is edited between them.
    c.TransmitirRejeicao(EditMotivo->text());
}

void TFormRejeicaoCTE::imprimir(const QString &xml)
{
    TCTE c;
    c.ImprimirRejeicao(xml);
}

void TFormRejeicaoCTE::exportar(const QString &chave, const QString &xml, const QString &pasta)
{
    TCTE c;
    c.CHAVE = chave;
    c.ExportarRejeicao(xml, pasta);
}

void TFormRejeicaoCTE::excluir(int id)
{
    TCTE c;
    c.ID = id;
    c.ExcluirRejeicao();
}
