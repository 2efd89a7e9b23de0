#pragma once

// The MDF-e print component base: the MDF-e print settings, the two-way link with the
// MDF-e component and the six print operations (DAMDFE and event, to the printer or
// to PDF), which the base leaves to the component that prints.
#include "dfe/ZIDeDFe.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "mdfe/component/ZIDeMDFe.h"

#include <QIODevice>
#include <QString>

#include <set>

namespace mdfe {

class TMDFe;

enum class TDadosExtrasMDFe { deValorTotal, deRelacaoDFe };
using TDadosExtrasMDFeSet = std::set<TDadosExtrasMDFe>;

class TZIDeMDFeDAMDFeClass : public TZIDeDFeReport, public TImpressaoMDFe
{
public:
    TZIDeMDFeDAMDFeClass();
    // Unlinks the component, which then has no DAMDFE.
    ~TZIDeMDFeDAMDFeClass() override;

    bool ImprimeHoraSaida = false;
    QString ImprimeHoraSaida_Hora;
    TZIDeTipoImpressao TipoDAMDFe = TZIDeTipoImpressao::tiSemGeracao;
    // Printed in place of the document's protocol (normal emission only).
    QString Protocolo;
    bool Cancelada = false;
    bool Encerrado = false;
    TDadosExtrasMDFeSet ImprimeDadosExtras{TDadosExtrasMDFe::deValorTotal, TDadosExtrasMDFe::deRelacaoDFe};
    bool ExibirMunicipioDescarregamento = false;

    TZIDeMDFe *ZIDeMDFe() const override { return m_mdfe; }
    // Links (or with null unlinks) an MDF-e component on both sides. Anything but an
    // MDF-e component raises "DAMDFe deve ser do tipo TZIDeMDFe" and changes nothing;
    // the component linked before loses its DAMDFE when it was this one.
    void SetZIDeMDFe(TZIDeDFe *componente) override;

    // The marker the observation text turns into line breaks: "|" without a
    // component, else the component's web-service setting.
    QString ObterQuebraDeLinha() const;

    // With UsaSeparadorPathPDF: the folder the first loaded manifest gives (its
    // emission date or today, "MDFe", its issuer's CNPJ and IE).
    QString GetSeparadorPathPDF(const QString &pasta) const override;

    // The print operations. A null manifest means every loaded one (or every event
    // with its manifest) as each operation says. The base raises the operation's name.
    void ImprimirDAMDFe(TMDFe *mdfe = nullptr) override;
    void ImprimirDAMDFePDF(TMDFe *mdfe = nullptr) override;
    virtual void ImprimirDAMDFePDF(QIODevice *stream, TMDFe *mdfe = nullptr);
    void ImprimirEVENTO(TMDFe *mdfe = nullptr) override;
    void ImprimirEVENTOPDF(TMDFe *mdfe = nullptr) override;
    virtual void ImprimirEVENTOPDF(QIODevice *stream, TMDFe *mdfe = nullptr);

private:
    TZIDeMDFe *m_mdfe = nullptr;
};

} // namespace mdfe
