#pragma once

// The DANFE component: prints an NF-e on A4 in the layout its settings choose
// (portrait, landscape, simplified or label), to the printer, PDF files or a
// stream. The layouts are forms derived from TfrlDANFeRL that register
// themselves by kind.
#include "dfe/ZIDeDFeException.h"
#include "dfe/print/ZIDeEventoRL.h"
#include "dfe/print/ZIDeImpressaoDocumentos.h"
#include "nfe/danfe/ZIDeNFeDANFEClass.h"

#include <QColor>

#include <functional>
#include <memory>
#include <vector>

enum class TNomeFonte { nfTimesNewRoman, nfCourierNew, nfArial };

struct TFonte {
    TNomeFonte Nome = TNomeFonte::nfTimesNewRoman;
    bool Negrito = false;
    int TamanhoFonteRazaoSocial = 8;
    int TamanhoFonteEndereco = 0;
    int TamanhoFonteInformacoesComplementares = 8;
    int TamanhoFonteDemaisCampos = 8;
};

class TZIDeNFeDANFeRL;

// The family of the font setting ("Times New Roman", "Courier New", "Arial").
QString NomeFamiliaFonte(TNomeFonte nome);
// Every text takes the family; with "Courier New" each is a point smaller.
void AplicarFamiliaFonte(const std::vector<relatorio::Texto *> &textos, TNomeFonte nome);

// Base of the DANFE layouts: the report of one note and what it reads.
class TfrlDANFeRL
{
public:
    TfrlDANFeRL();
    virtual ~TfrlDANFeRL();

    relatorio::Relatorio RLNFe;
    const TNFe *fpNFe = nullptr;
    TZIDeNFeDANFeRL *fpDANFe = nullptr;
    QColor CorDestaqueProdutos{0xE5, 0xE5, 0xE5}; // alternate item rows
    double CorrecaoLarguraPDF = 0;                // 10 while saving a PDF

    // Builds the bands of RLNFe for the note (the layout's own work).
    virtual void Montar() = 0;

    // Every note in one job (each restarting its page numbers), to the
    // printer or the preview.
    static void Imprimir(const std::function<std::unique_ptr<TfrlDANFeRL>()> &fabrica, TZIDeNFeDANFeRL &danfe,
                         const std::vector<const TNFe *> &notas);
    static void SalvarPDF(const std::function<std::unique_ptr<TfrlDANFeRL>()> &fabrica, TZIDeNFeDANFeRL &danfe,
                          const TNFe &nfe, const QString &arquivo);
    static void SalvarPDF(const std::function<std::unique_ptr<TfrlDANFeRL>()> &fabrica, TZIDeNFeDANFeRL &danfe,
                          const TNFe &nfe, QIODevice *stream);
    // Title of the PDF ("DANFE - Nota fiscal nº " + number) and its keywords.
    static QString TituloPDF(const TNFe &nfe, bool formatarNumero);
    static QString PalavrasChavePDF(const TNFe &nfe, bool formatarNumero);
};

// Base of the event printout: the report of one event, with its note when
// one is known.
class TfrlDANFeEventoRL : public TZIDeEventoRL<TZIDeNFeDANFeRL, NFeEvento::TInfEventoCollectionItem, TNFe>
{
public:
    TfrlDANFeEventoRL();
    ~TfrlDANFeEventoRL() override;

    // The family's names of the base's parts.
    const TNFe *&fpNFe = fpDocumento;
    TZIDeNFeDANFeRL *&fpDANFe = fpConfig;
    const NFeEvento::TInfEventoCollectionItem *&fpEvento = fpItem;

    // With a note: "Evento - Nota fiscal nº " + its number; empty without.
    QString TituloPDF() const override;
    // The printer gets the note's key digits, or "DANFe" without a note.
    QString TituloImpressao() const override;

protected:
    // The settings' margins come first (the layout fills the width they leave); no
    // scale.
    void Compor(bool emLista) override;
};

enum class TLayoutDANFe { Retrato, Paisagem, Simplificado, Etiqueta };
using TFabricaLayoutDANFe = std::function<std::unique_ptr<TfrlDANFeRL>()>;

class TZIDeNFeDANFeRL : public TZIDeImpressaoDocumentos<TZIDeNFeDANFEClass, TfrlDANFeEventoRL, EZIDeDFeException>
{
public:
    TZIDeNFeDANFeRL();

    QString MarcadAgua;
    int LarguraCodProd = 54;
    TFonte Fonte;
    int AltLinhaComun = 30;
    int EspacoEntreProdutos = 7;
    bool AlternaCoresProdutos = false;
    QColor CorDestaqueProdutos{0xFF, 0xFF, 0xFF};
    int TamanhoLogoHeight = 0;
    int TamanhoLogoWidth = 0;
    int RecuoEndereco = 0;
    int RecuoEmpresa = 0;
    bool LogoemCima = false;
    int RecuoLogo = 0;
    bool ImprimeContinuacaoDadosAdicionaisPrimeiraPagina = false;

    // The portrait layout never shows the EAN column.
    bool ExibeEAN() const { return m_exibeEAN; }
    virtual void SetExibeEAN(bool v);
    void SetTipoDANFE(TZIDeTipoImpressao tipo) override;

    QString NomeClasse() const override { return QStringLiteral("TZIDeNFeDANFeRL"); }

    void ImprimirDANFE(TNFe *nfe = nullptr) override;
    void ImprimirDANFEPDF(TNFe *nfe = nullptr) override;
    void ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe = nullptr) override;
    // The events of the linked component (ImprimirEVENTO, ImprimirEVENTOPDF, the
    // shared entries), each with its note (the given one, or the loaded note of the
    // same key): one PDF file per event ("<Id digits>-procEventoNFe.pdf", by the
    // names' rule below); into a stream the given note's event (or else the first
    // event without note), or every event with its note, each a PDF of its own.
    static void RegistrarLayoutEvento(TfrlDANFeEventoRL::Fabrica fabrica);
    // The number voiding held by the linked component, with the optional note.
    void ImprimirINUTILIZACAO(TNFe *nfe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(TNFe *nfe = nullptr) override;
    void ImprimirINUTILIZACAOPDF(QIODevice *stream, TNFe *nfe = nullptr) override;

    // The layout the settings choose, and where layouts register.
    TLayoutDANFe LayoutEscolhido() const;
    static void RegistrarLayout(TLayoutDANFe layout, TFabricaLayoutDANFe fabrica);

    // The PDF file name of a note: "<key digits>-nfe.pdf" in the PDF folder
    // (or NomeDocumento).
    QString NomeArquivoPDF(const TNFe &nfe) const;

protected:
    const NFeEvento::TInfEventoCollection *Eventos() const override;
    int QuantidadeCarregados() const override;
    TNFe *Carregado(int indice) const override;
    TfrlDANFeEventoRL::Fabrica FabricaEvento() const override;

private:
    const TinutNFe &Inutilizacao() const;
    TFabricaLayoutDANFe Fabrica() const;
    bool m_exibeEAN = false;
};
