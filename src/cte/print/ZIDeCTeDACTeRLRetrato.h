#pragma once

// The A4 portrait DACTE of the CT-e, the CT-e OS and the simplified CT-e: a fixed
// run of header bands (receipt stub, title block, parties, cargo, values and taxes,
// carried documents, observations, modal data, reserved areas and footer), each
// deciding at print time whether it prints and what it says. The carried documents
// take 10 rows on page 1 and go on over further pages, 59 rows each, until the list
// ends; the title block and the documents band repeat on every page.
#include "cte/print/ZIDeCTeDACTeRLBase.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace cte {

class TfrmDACTeRLRetrato : public TfrmDACTeRL
{
public:
    TfrmDACTeRLRetrato();
    ~TfrmDACTeRLRetrato() override;

    void Montar() override;

    // Registers this layout as the A4 one of the print component.
    static void Registrar();

    // The band names in their printing order (the stub bands move to the foot of
    // the page with the stub at the bottom).
    static const QStringList &NomesBandas();
    // The band of that name, or null.
    relatorio::Banda *Banda(const QString &nome) const;
    // The element of that name in any band, or null; what it printed last stays in it.
    relatorio::Elemento *Controle(const QString &nome) const;
    relatorio::Texto *Rotulo(const QString &nome) const;
    // Every band printed in the last run, with the page it printed on, in order.
    const std::vector<std::pair<QString, int>> &BandasImpressas() const;
    // Whether the band takes part in the document at all (after the report start).
    bool Habilitada(const QString &nome) const;
    // The lines of each documents column per page, as the documents band printed them.
    QStringList LinhasDocumentosPagina(int pagina, int coluna) const;

private:
    struct Privado;
    std::unique_ptr<Privado> d;
};

} // namespace cte
