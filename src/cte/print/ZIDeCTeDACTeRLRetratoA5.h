#pragma once

// The compact DACTE on an A5 sheet (210 x 148 mm, lying): the receipt stub, the
// title block, parties, cargo, values and observations on the first page, then the
// carried documents four rows (eight documents) a page, the modal data under the
// rows of the first page, and the stub at the foot when it goes there.
#include "cte/print/ZIDeCTeDACTeRLBase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace cte {

class TfrmDACTeRLRetratoA5 : public TfrmDACTeRL
{
public:
    TfrmDACTeRLRetratoA5();
    ~TfrmDACTeRLRetratoA5() override;

    void Montar() override;

    // Registers this layout as the A5 one of the print component.
    static void Registrar();

    // The band names in their printing order.
    static const QStringList &NomesBandas();
    relatorio::Banda *Banda(const QString &nome) const;
    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;
    const std::vector<std::pair<QString, int>> &BandasImpressas() const;
    bool Habilitada(const QString &nome) const;

private:
    struct Privado;
    std::unique_ptr<Privado> d;
};

} // namespace cte
