/*
 * Adapts the shared rejection screen to NF-e issued by third parties. Each data override builds
 * its own TFiscal, fills the key or row id the operation reads, and makes one call, so no field
 * value carries over from one action to the next.
 */
#include "fiscal/UnitRejeicaoNF.h"

#include "app/PintorStatus.h"
#include "fiscal/UnitNF.h"
#include "fiscal/libFiscal.h"

#include <QTableView>

TFormRejeicaoNF::TFormRejeicaoNF(QWidget *parent) : TFormRejeicaoBase(QStringLiteral("FormRejeicaoNF"), parent)
{
    m_grade.grade->setItemDelegate(new TPintorStatus(QStringLiteral("CSTAT"), &CoresStatusEvento, m_grade.grade));
    setWindowTitle(QStringLiteral("Rejeição de NF de Terceiros"));
}

void TFormRejeicaoNF::listar(TMemDataset &dados)
{
    TFiscal f;
    f.ListarRejeicoes(dados);
}

// The id is read after the insert, because TFiscal hands its results back through its fields.
int TFormRejeicaoNF::inserir(const QString &chave)
{
    TFiscal f;
    f.CHAVE = chave;
    f.InserirRejeicao();
    return f.ID;
}

void TFormRejeicaoNF::transmitir(int id, const QString &chave)
{
    TFiscal f;
    f.ID = id;
    f.CHAVE = chave;
    f.EnviarRejeicao();
}

void TFormRejeicaoNF::imprimir(const QString &xml)
{
    TFiscal f;
    f.ImprimirRejeicao(xml);
}

void TFormRejeicaoNF::exportar(const QString &chave, const QString &xml, const QString &pasta)
{
    TFiscal f;
    f.CHAVE = chave;
    f.ExportarRejeicao(xml, pasta);
}

void TFormRejeicaoNF::excluir(int id)
{
    TFiscal f;
    f.ID = id;
    f.ExcluirRejeicao();
}
