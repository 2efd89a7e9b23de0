/*
 * Configures the shared look-up list with a code and a description column, then has TProduto fill
 * it once during construction; the chosen code comes back through the base class's result.
 */
#include "masterdata/UnitBuscaANP.h"

#include "masterdata/libProdutos.h"

TFormBuscaANP::TFormBuscaANP(QWidget *parent)
    : TFormBuscaLista(parent, {QStringLiteral(" - Busca ANP"), "DBGridANP",
                               {{QStringLiteral("COD"), QStringLiteral("ANP"), 90, Qt::AlignCenter}, {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 670}},
                               {QStringLiteral("COD"), QStringLiteral("DESCR")}, QStringLiteral("COD"), 10})
{
    setObjectName(QStringLiteral("FormBuscaANP"));
    AplicaPadroes();
    Protegido([this] { Carrega([](TMemDataset &d) { TProduto().BuscaANP(d); }); });
}
