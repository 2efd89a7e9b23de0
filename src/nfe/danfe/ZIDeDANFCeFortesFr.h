#pragma once

// The NFC-e receipt on a roll of thermal paper (about 80 mm): the sale
// receipt, its summary without items and the cancellation receipt, to the
// printer, a PDF file or a stream.
#include "nfe/danfe/ZIDeNFeDANFEClass.h"

#include <QFont>

class TZIDeNFeDANFCeFortes : public TZIDeNFeDANFCEClass
{
public:
    TZIDeNFeDANFCeFortes();

    QFont FonteLinhaItem;       // item, item discount and surcharge lines
    int TamanhoLogoHeight = 50; // report pixels
    int TamanhoLogoWidth = 77;

    QString NomeClasse() const override { return QStringLiteral("TZIDeNFeDANFCeFortes"); }

    void ImprimirDANFE(TNFe *nfe = nullptr) override;
    void ImprimirDANFECancelado(TNFe *nfe = nullptr) override;
    void ImprimirDANFEResumido(TNFe *nfe = nullptr) override;
    void ImprimirDANFEPDF(TNFe *nfe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(TNFe *nfe = nullptr) override;
    void ImprimirDANFEResumidoPDF(QIODevice *stream, TNFe *nfe = nullptr) override;
    void ImprimirEVENTO(TNFe *nfe = nullptr) override;
    void ImprimirEVENTOPDF(TNFe *nfe = nullptr) override;
    void ImprimirEVENTOPDF(QIODevice *stream, TNFe *nfe = nullptr) override;

    // The laid-out receipt of a note (sale or cancellation), without output.
    relatorio::Documento Montar(const TNFe &nfe, bool cancelamento, bool resumo);
    // The print job's title: NomeDocumento, or the key digits + ("-cancelado") + "-nfe.xml".
    QString TituloDocumento(const TNFe &nfe, bool cancelamento) const;

protected:
    enum class Exportacao { Nenhuma, PDF };
    void DefinirNFe(TNFe *nfe);
    void Imprimir(bool cancelamento, bool resumo, QIODevice *stream, Exportacao exportacao);

private:
    TNFe *m_nfe = nullptr;
};
