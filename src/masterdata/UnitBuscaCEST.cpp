#include "masterdata/UnitBuscaCEST.h"

#include "masterdata/libProdutos.h"

TFormBuscaCEST::TFormBuscaCEST(QWidget *parent)
    : TFormBuscaLista(parent, {QStringLiteral(" - Busca CEST"), "DBGridCEST",
                               {{QStringLiteral("NCM"), QStringLiteral("NCM"), 90, Qt::AlignCenter}, {QStringLiteral("CEST"), QStringLiteral("CEST"), 90, Qt::AlignCenter}},
                               {QStringLiteral("NCM"), QStringLiteral("CEST")}, QStringLiteral("CEST"), 7})
{
    setObjectName(QStringLiteral("FormBuscaCEST"));
    AplicaPadroes();
    Protegido([this] { Carrega([](TMemDataset &d) { TProduto().BuscaCEST(d); }); });
}
