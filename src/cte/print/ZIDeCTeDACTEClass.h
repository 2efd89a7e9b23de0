#pragma once

// The CT-e print component base: the CT-e print settings, the two-way link with the
// CT-e component and the eight print operations (DACTE, event and number voiding, to
// the printer or to PDF), which the base leaves to the component that prints.
#include "cte/model/ZIDeConversaoCTe.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "dfe/print/ZIDeImpressaoEventos.h"

#include <QIODevice>
#include <QString>

namespace cte {

class TCTe;
class TZIDeCTe;

enum class TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout { prlPadrao, prlBarra };

class TZIDeCTeDACTEClass : public TZIDeDFeReport, public TZIDeImpressaoEventos<TCTe>
{
public:
    TZIDeCTeDACTEClass();
    // Unlinks the component, which then has no DACTE.
    ~TZIDeCTeDACTEClass() override;

    TPosReciboLayout PosCanhotoLayout = TPosReciboLayout::prlPadrao;
    bool ImprimirHoraSaida = false;
    QString ImprimirHoraSaida_Hora;
    // A new document takes it as ide.tpImp.
    TZIDeTipoImpressao TipoDACTE = TZIDeTipoImpressao::tiSemGeracao;
    // tpA5 chooses the A5 layout; both A4 settings the A4 portrait one.
    TpcnTamanhoPapel TamanhoPapel = TpcnTamanhoPapel::tpA4;
    QString Protocolo;
    bool Cancelada = false;
    bool ExibeResumoCanhoto = false;
    bool EPECEnviado = false;
    TPosRecibo PosCanhoto = TPosRecibo::prCabecalho;
    bool ImprimeDescPorc = false;

    TZIDeCTe *ZIDeCTE() const { return m_cte; }
    // Links (or with null unlinks) a CT-e component on both sides. Anything but a
    // CT-e component raises "DACTE deve ser do tipo TZIDeCTE" and changes nothing;
    // the component linked before loses its DACTE when it was this one.
    void SetZIDeCTE(TZIDeDFe *componente);

    // The marker the layouts turn into line breaks: "|" without a component, else the
    // component's web-service setting (even when empty).
    QString CaractereQuebraDeLinha() const;

    // With UsaSeparadorPathPDF: the folder the first loaded document gives (its
    // emission date or today, the model literal, its issuer's CNPJ and IE).
    QString GetSeparadorPathPDF(const QString &pasta) const override;

    // The print operations (the event and voiding ones are the base's). A null CT-e
    // means every loaded document (or event) as each operation says. The base raises
    // the operation's name.
    virtual void ImprimirDACTE(TCTe *cte = nullptr);
    virtual void ImprimirDACTEPDF(TCTe *cte = nullptr);
    virtual void ImprimirDACTEPDF(QIODevice *stream, TCTe *cte = nullptr);

protected:
    [[noreturn]] void NaoImplementado(const QString &entrada) const override;

private:
    TZIDeCTe *m_cte = nullptr;
};

} // namespace cte
