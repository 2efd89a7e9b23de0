#pragma once

// The base of a family's document printout (the DACTE's, the DAMDFE's layouts): the
// report of one document, laid out by the family's layout and handed to the printer
// or written as PDF the same way for every family.
//
// `Config` is the family's printout settings (a TZIDeDFeReport), `Doc` its document.
// The layout fills the report in Montar(); the scale the settings ask is applied
// after it, and the settings' margins unless the page is one of a list.
#include "dfe/print/ZIDeDFeReport.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

template <class Config, class Doc>
class TZIDeDocumentoRL
{
public:
    // A4 with margins of 7 mm until the layout or the settings say otherwise.
    TZIDeDocumentoRL()
    {
        RLDocumento.papel = relatorio::Papel::A4();
        RLDocumento.margens = {kMargemProjeto, kMargemProjeto, kMargemProjeto, kMargemProjeto};
    }
    virtual ~TZIDeDocumentoRL() = default;
    TZIDeDocumentoRL(const TZIDeDocumentoRL &) = delete;
    TZIDeDocumentoRL &operator=(const TZIDeDocumentoRL &) = delete;

    relatorio::Relatorio RLDocumento;
    const Doc *fpDocumento = nullptr;
    Config *fpConfig = nullptr;

    // Builds the bands for the document (the layout's own work).
    virtual void Montar() = 0;
    // Scales the built layout by NovaEscala over the screen's dots per inch when
    // AlterarEscalaPadrao is on.
    void AjustarEscala()
    {
        if (fpConfig && fpConfig->AlterarEscalaPadrao)
            RLDocumento.escala(TDFeReportFortes::FatorEscala(*fpConfig));
    }
    // The PDF's title, subject and keywords (empty unless the family names them).
    virtual QString TituloPDF() const = 0;
    virtual QString AssuntoPDF() const { return {}; }
    virtual QString PalavrasChavePDF() const { return {}; }

    // Every document in one job, each numbering its pages from 1, to the printer or the
    // preview (titled as the first one's report); an empty list does nothing. Nothing
    // is left behind when a layout fails. `fabrica()` gives the layout.
    template <class Fabrica>
    static void Imprimir(const Fabrica &fabrica, Config &config, const std::vector<const Doc *> &lista)
    {
        if (lista.empty())
            return;
        // Every form lives in this vector: whatever fails, leaving frees them all.
        std::vector<std::unique_ptr<TZIDeDocumentoRL>> formularios;
        formularios.reserve(lista.size());
        relatorio::Composicao trabalho;
        for (const Doc *doc : lista) {
            formularios.push_back(Cria(fabrica, config, *doc, true));
            trabalho.adiciona(formularios.back()->RLDocumento, true);
        }
        TDFeReportFortes::Imprime(config, trabalho.prepara(), formularios.front()->RLDocumento.tituloDocumento);
    }
    // One document to a PDF file (named by the settings' PDF rule, its folder created).
    template <class Fabrica>
    static void SalvarPDF(const Fabrica &fabrica, Config &config, const Doc &doc, const QString &arquivo)
    {
        const QString nome = TDFeReportFortes::PrepararFiltroPDF(config, arquivo);
        auto f = Cria(fabrica, config, doc, true);
        TDFeReportFortes::GravaPDF(f->RLDocumento.prepara(), f->TituloPDF(), nullptr, nome, f->AssuntoPDF(),
                                   f->PalavrasChavePDF());
    }
    // One document into the stream.
    template <class Fabrica>
    static void SalvarPDF(const Fabrica &fabrica, Config &config, const Doc &doc, QIODevice *stream)
    {
        auto f = Cria(fabrica, config, doc, true);
        TDFeReportFortes::GravaPDF(f->RLDocumento.prepara(), f->TituloPDF(), stream, {}, f->AssuntoPDF(),
                                   f->PalavrasChavePDF());
    }
    // The documents of the list, in order, as one PDF written into the stream (the
    // layout's own margins); title, subject and keywords are the first one's. Nothing
    // for none.
    template <class Fabrica>
    static void SalvarPDF(const Fabrica &fabrica, Config &config, const std::vector<const Doc *> &lista,
                          QIODevice *stream)
    {
        if (lista.empty())
            return;
        std::vector<std::unique_ptr<TZIDeDocumentoRL>> formularios;
        relatorio::Composicao documento;
        for (const Doc *doc : lista) {
            formularios.push_back(Cria(fabrica, config, *doc, false));
            documento.adiciona(formularios.back()->RLDocumento, true);
        }
        const TZIDeDocumentoRL &primeiro = *formularios.front();
        TDFeReportFortes::GravaPDF(documento.prepara(), primeiro.TituloPDF(), stream, {}, primeiro.AssuntoPDF(),
                                   primeiro.PalavrasChavePDF());
    }

private:
    static constexpr double kMargemProjeto = 7; // mm

    // A built form for the document, scaled, the settings' margins applied when asked.
    template <class Fabrica>
    static std::unique_ptr<TZIDeDocumentoRL> Cria(const Fabrica &fabrica, Config &config, const Doc &doc, bool margens)
    {
        std::unique_ptr<TZIDeDocumentoRL> f = fabrica();
        f->fpDocumento = &doc;
        f->fpConfig = &config;
        f->Montar();
        f->AjustarEscala();
        if (margens)
            TDFeReportFortes::AplicarMargens(f->RLDocumento, config);
        return f;
    }
};
