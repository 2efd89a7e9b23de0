/*
 * Configures the shared look-up for NCM codes: COD and DESCR are shown and searched, COD is handed
 * back, and TProduto::BuscaNCM supplies the rows.
 */
#include "masterdata/UnitBuscaNCM.h"

#include "masterdata/libProdutos.h"

TFormBuscaNCM::TFormBuscaNCM(QWidget *parent)
    : TFormBuscaLista(parent, {QStringLiteral(" - Busca NCM"), "DBGridNCM",
                               {{QStringLiteral("COD"), QStringLiteral("NCM"), 90, Qt::AlignCenter}, {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 670}},
                               {QStringLiteral("COD"), QStringLiteral("DESCR")}, QStringLiteral("COD"), 8})
{
    setObjectName(QStringLiteral("FormBuscaNCM"));
    AplicaPadroes();
    Protegido([this] { Carrega([](TMemDataset &d) { TProduto().BuscaNCM(d); }); });
}
