#pragma once

// The NFC-e printed on an A4 page instead of a receipt roll, with a receipt
// stub on the first page for a named consumer.
#include "nfe/danfe/ZIDeNFeDANFEClass.h"

class TZIDeNFeDANFCeFortesA4 : public TZIDeNFeDANFCEClass
{
public:
    QString NomeClasse() const override { return QStringLiteral("TZIDeNFeDANFCeFortesA4"); }

    void ImprimirDANFE(TNFe *nfe = nullptr) override;
    void ImprimirDANFEResumido(TNFe *nfe = nullptr) override;
    void ImprimirDANFEPDF(TNFe *nfe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(TNFe *nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice *stream, TNFe *nfe = nullptr) override;

    relatorio::Documento Montar(const TNFe &nfe);
    // NomeDocumento, or the key digits + ("-cancelado") + "-nfe.xml".
    QString TituloDocumento(const TNFe &nfe) const;

private:
    void DefinirNFe(TNFe *nfe);
    void Imprimir(QIODevice *stream, bool exportaPDF);
    TNFe *m_nfe = nullptr;
};
