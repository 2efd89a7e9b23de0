/*
 * Configures the shared look-up list with two narrow centred columns, the code and its CSTs, and
 * has TProduto fill it once during construction, after the form's defaults have been applied by
 * AplicaPadroes.
 */
#include "masterdata/UnitBuscaCBENEF.h"

#include "masterdata/libProdutos.h"

TFormBuscaCBENEF::TFormBuscaCBENEF(QWidget *parent)
    : TFormBuscaLista(parent, {QStringLiteral(" - Busca CBENEF"), "DBGridCBENEF",
                               {{QStringLiteral("COD"), QStringLiteral("CBENEF"), 90, Qt::AlignCenter}, {QStringLiteral("CSTS"), QStringLiteral("CSTs"), 90, Qt::AlignCenter}},
                               {QStringLiteral("COD"), QStringLiteral("CSTS")}, QStringLiteral("COD"), 8})
{
    setObjectName(QStringLiteral("FormBuscaCBENEF"));
    AplicaPadroes();
    Protegido([this] { Carrega([](TMemDataset &d) { TProduto().BuscaCBENEF(d); }); });
}
