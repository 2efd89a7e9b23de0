#pragma once

#include "../AjudaMDFe.h"

#include "mdfe/component/Manifestos.h"
#include "mdfe/component/ZIDeMDFe.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A component ready to sign with the test PKI's e-CNPJ (CNPJ 11222333000181), the
// MDF-e schemas of the checkout, files into `pasta` (nothing saved unless a test
// asks), state PR, homologation.
std::unique_ptr<mdfe::TZIDeMDFe> NovoComponenteMDFe(const QString &pasta);
// The same configuration copied into a component made elsewhere.
void ConfigurarComponenteMDFe(mdfe::TZIDeMDFe &c, const QString &pasta);

// A new item filled with the road manifest of PreencherMinimo.
mdfe::TManifesto *AdicionarMinimo(mdfe::TZIDeMDFe &c);

// A print component that records the number of each manifest it was asked to print
// (-1 for none), and prints nothing.
class ImpressaoGravada : public mdfe::TImpressaoMDFe
{
public:
    mdfe::TZIDeMDFe *ZIDeMDFe() const override { return m_c; }
    void SetZIDeMDFe(TZIDeDFe *c) override { m_c = static_cast<mdfe::TZIDeMDFe *>(c); }
    void ImprimirDAMDFe(mdfe::TMDFe *m) override { impressos << (m ? m->ide.nMDF : -1); }
    void ImprimirDAMDFePDF(mdfe::TMDFe *) override {}
    void ImprimirEVENTO(mdfe::TMDFe *) override {}
    void ImprimirEVENTOPDF(mdfe::TMDFe *) override {}
    QList<int> impressos;

private:
    mdfe::TZIDeMDFe *m_c = nullptr;
};

// The message of what the call raises; "<nada>" when it raises nothing.
QString MensagemDe(const std::function<void()> &f);

// A component whose web services are stand-ins that record what they were asked.
class MDFeComServicos : public mdfe::TZIDeMDFe
{
public:
    QStringList chamadas;
    // What the send gives, and the status it leaves in each loaded manifest (0: none).
    bool resultadoLote = true;
    int cStatDoLote = 0;
    // What the protocol query gives: the number, and the status and reason it leaves
    // in the query service.
    QString protocoloConsultado;
    int cStatConsulta = 0;
    QString motivoConsulta;

protected:
    bool EnviarLote(const QString &lote, bool sincrono) override;
    bool EnviarLoteEvento(qint64 lote) override;
    QString ConsultarProtocolo(const QString &chave) override;
    bool ExecutarConsulta(const QString &chave, bool extrairEventos) override;
};
