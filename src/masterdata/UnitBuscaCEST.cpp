#include "masterdata/UnitBuscaCEST.h"

#include "masterdata/libProdutos.h"

namespace {

// Whether the row covers the NCM typed: one of its NCMs (comma separated, each a
// whole code or the prefix of the codes it covers) starts the NCM, or the NCM
// typed so far starts one of them.
bool cobreNCM(const TMemDataset::Registro &r, const QString &busca)
{
    QString ncm;
    for (QChar c : busca)
        if (c.isDigit())
            ncm += c;
        else if (c != QLatin1Char('.'))
            return false;
    if (ncm.size() < 2)
        return false;
    const QStringList codigos = r.campo(QStringLiteral("NCM")).asString().split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString codigo : codigos) {
        codigo = codigo.trimmed();
        if (!codigo.isEmpty() && (ncm.startsWith(codigo) || codigo.startsWith(ncm)))
            return true;
    }
    return false;
}

} // namespace

TFormBuscaCEST::TFormBuscaCEST(QWidget *parent)
    : TFormBuscaLista(parent, {QStringLiteral(" - Busca CEST"), "DBGridCEST",
                               {{QStringLiteral("NCM"), QStringLiteral("NCM"), 150, Qt::AlignCenter},
                                {QStringLiteral("CEST"), QStringLiteral("CEST"), 80, Qt::AlignCenter},
                                {QStringLiteral("DESCR"), QStringLiteral("Descrição"), 500}},
                               {QStringLiteral("CEST"), QStringLiteral("DESCR")}, QStringLiteral("CEST"), 100, true,
                               cobreNCM})
{
    setObjectName(QStringLiteral("FormBuscaCEST"));
    AplicaPadroes();
    Protegido([this] { Carrega([](TMemDataset &d) { TProduto().BuscaCEST(d); }); });
}
