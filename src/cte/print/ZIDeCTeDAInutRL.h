#pragma once

// The printout of a voided range of CT-e numbers: one A4 page stating the fact, with
// no fiscal value.
#include "cte/model/CTeClasses.h"
#include "cte/webservices/InutCTe.h"
#include "platform/report/Relatorio.h"

#include <QString>

#include <functional>
#include <memory>

namespace cte {

class TZIDeCTeDACTeRL;

class TfrmCTeDAInutRL
{
public:
    TfrmCTeDAInutRL();
    virtual ~TfrmCTeDAInutRL();
    TfrmCTeDAInutRL(const TfrmCTeDAInutRL &) = delete;
    TfrmCTeDAInutRL &operator=(const TfrmCTeDAInutRL &) = delete;

    relatorio::Relatorio RLCTeInut;
    const TinutCTe *fpInutCTe = nullptr;
    const TCTe *fpCTe = nullptr; // may be null; only the PDF information reads it
    TZIDeCTeDACTeRL *fpDACTe = nullptr;

    // One record whose CODIGO is "1": the voiding prints once.
    relatorio::FonteTabela &Tabela() { return *m_tabela; }

    virtual void Montar() = 0;

    // With a CT-e: "Inutilização - Conhecimento nº " + nCT as 000.000.000.
    QString TituloPDF() const;
    QString AssuntoPDF() const;

    using Fabrica = std::function<std::unique_ptr<TfrmCTeDAInutRL>()>;
    static void Imprimir(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TinutCTe &inut, const TCTe *cte);
    static void SalvarPDF(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TinutCTe &inut, const TCTe *cte,
                          const QString &arquivo);

private:
    static std::unique_ptr<TfrmCTeDAInutRL> Cria(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TinutCTe &inut,
                                                 const TCTe *cte);
    std::unique_ptr<relatorio::FonteTabela> m_tabela;
};

class TfrmCTeDAInutRLRetrato : public TfrmCTeDAInutRL
{
public:
    void Montar() override;
    static Fabrica Layout();

    relatorio::Texto *Rotulo(const QString &nome) const;
    // The footer's text when neither the system nor the user is set.
    static QString RodapePadrao();
};

} // namespace cte
