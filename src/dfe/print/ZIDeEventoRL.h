#pragma once

// The base of every family's event printout: the report of one event, with the
// document it refers to when that is known, laid out by the family's layout and
// handed to the printer or written as PDF the same way for every family; and the
// bands the transport families' event printouts draw alike.
//
// `Config` is the family's printout settings (a TZIDeDFeReport), `Item` its event
// with the authority's answer, `Doc` its document. The layout fills the report in
// Montar(); Compor() then applies what the settings ask (scale, margins) unless the
// family does that otherwise.
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/print/ZIDeBandasImpressao.h"
#include "dfe/print/ZIDeDFeReport.h"
#include "platform/report/Relatorio.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

template <class Config, class Item, class Doc>
class TZIDeEventoRL
{
public:
    TZIDeEventoRL() = default;
    virtual ~TZIDeEventoRL() = default;
    TZIDeEventoRL(const TZIDeEventoRL &) = delete;
    TZIDeEventoRL &operator=(const TZIDeEventoRL &) = delete;

    relatorio::Relatorio RLEvento;
    Config *fpConfig = nullptr;
    const Doc *fpDocumento = nullptr; // may be null
    const Item *fpItem = nullptr;

    // Builds the bands for the event (the layout's own work).
    virtual void Montar() = 0;
    // The PDF's title and subject; empty unless the family names them.
    virtual QString TituloPDF() const { return {}; }
    virtual QString AssuntoPDF() const { return {}; }
    // The title the printer gets: the report's own unless the family names one.
    virtual QString TituloImpressao() const { return RLEvento.tituloDocumento; }

    // The bands the look-up below walks, in order; none unless the layout names them.
    virtual std::vector<relatorio::Banda *> Bandas() const { return {}; }
    // The element of that name in any band, or null.
    relatorio::Elemento *Controle(const QString &nome) const { return ZIDeBandasImpressao::Elemento(Bandas(), nome); }
    relatorio::Texto *Rotulo(const QString &nome) const { return ZIDeBandasImpressao::Rotulo(Bandas(), nome); }

    using TipoConfig = Config;
    using TipoItem = Item;
    using TipoDocumento = Doc;
    using Fabrica = std::function<std::unique_ptr<TZIDeEventoRL>()>;
    using Par = std::pair<const Item *, const Doc *>;

    static void Imprimir(const Fabrica &fabrica, Config &config, const Item &evento, const Doc *doc)
    {
        auto f = Cria(fabrica, config, evento, doc, false);
        TDFeReportFortes::Imprime(config, f->RLEvento.prepara(), f->TituloImpressao());
    }
    // Into the file (named by the settings' PDF rule).
    static void SalvarPDF(const Fabrica &fabrica, Config &config, const Item &evento, const Doc *doc,
                          const QString &arquivo)
    {
        const QString nome = TDFeReportFortes::PrepararFiltroPDF(config, arquivo);
        auto f = Cria(fabrica, config, evento, doc, false);
        TDFeReportFortes::GravaPDF(f->RLEvento.prepara(), f->TituloPDF(), nullptr, nome, f->AssuntoPDF());
    }
    // Into the stream.
    static void SalvarPDF(const Fabrica &fabrica, Config &config, const Item &evento, const Doc *doc,
                          QIODevice *stream)
    {
        auto f = Cria(fabrica, config, evento, doc, false);
        TDFeReportFortes::GravaPDF(f->RLEvento.prepara(), f->TituloPDF(), stream, {}, f->AssuntoPDF());
    }
    // The events of the list, each with its document (or none), in order, as one
    // PDF in the stream; title and subject are the first one's. Nothing for none.
    static void SalvarPDF(const Fabrica &fabrica, Config &config, const std::vector<Par> &eventos, QIODevice *stream)
    {
        if (eventos.empty())
            return;
        std::vector<std::unique_ptr<TZIDeEventoRL>> formularios;
        relatorio::Composicao documento;
        for (const Par &p : eventos) {
            formularios.push_back(Cria(fabrica, config, *p.first, p.second, true));
            documento.adiciona(formularios.back()->RLEvento, true);
        }
        const TZIDeEventoRL &primeiro = *formularios.front();
        TDFeReportFortes::GravaPDF(documento.prepara(), primeiro.TituloPDF(), stream, {}, primeiro.AssuntoPDF());
    }

    // The events of the list one stream gets, each with its document. With a document
    // given, or none loaded: the first event `doDado` finds of that document's key,
    // with it, or else the first event alone. Otherwise every event with the loaded
    // document of its key (`doEvento`, null when none). No events: none.
    template <class Eventos, class DoDado, class DoEvento>
    static std::vector<Par> ParesDoStream(const Eventos &eventos, const Doc *dado, bool carregados, DoDado doDado,
                                          DoEvento doEvento)
    {
        std::vector<Par> pares;
        if (eventos.Count() == 0)
            return pares;
        if (dado || !carregados) {
            for (const Item *ev : eventos)
                if (dado && doDado(*ev)) {
                    pares.emplace_back(ev, dado);
                    break;
                }
            if (pares.empty())
                pares.emplace_back(eventos.GetItem(0), nullptr);
        } else {
            for (const Item *ev : eventos)
                pares.emplace_back(ev, doEvento(*ev));
        }
        return pares;
    }

protected:
    // Lays the event out and applies the settings: the scale when asked, and the
    // margins of the settings except on a page of a list.
    virtual void Compor(bool emLista)
    {
        Montar();
        if (fpConfig->AlterarEscalaPadrao)
            RLEvento.escala(TDFeReportFortes::FatorEscala(*fpConfig));
        if (!emLista)
            TDFeReportFortes::AplicarMargens(RLEvento, *fpConfig);
    }

private:
    static std::unique_ptr<TZIDeEventoRL> Cria(const Fabrica &fabrica, Config &config, const Item &evento,
                                               const Doc *doc, bool emLista)
    {
        std::unique_ptr<TZIDeEventoRL> f = fabrica();
        f->fpConfig = &config;
        f->fpItem = &evento;
        f->fpDocumento = doc;
        f->Compor(emLista);
        return f;
    }
};

// The bands the transport families' event printouts draw alike.
namespace ZIDeEventoRL {

// A length of the design, in its pixels, in millimetres.
constexpr double Px(double px) { return TDFeReportFortes::PxParaMm(px); }

// The page of a transport family's event printout: A4 with margins of 7 mm (the
// settings' own replace them outside a list), its items read from `fonte`.
void PrepararPagina(relatorio::Relatorio &r, relatorio::FonteDados *fonte);

// The environment as the event band prints it.
QString Ambiente(TZIDeTipoAmbiente a);

// The bands that print only with the document (its identification, its parties):
// each `altura` high, shown when the document is known.
void BandasDoDocumento(std::initializer_list<relatorio::Banda *> bandas, double altura, bool comDocumento);

// The framed title: the event's name (`rllTituloEvento`) and two fixed lines
// (`rllLinha1`, `rllLinha2`), one a line of `linhas` (three of them).
void BandaTitulo(relatorio::Banda &b, double largura, const QStringList &linhas);

// The document band: its heading, model, series, number, issue moment, the key
// printed and as a bar code (`rliBarCode`). The values come formatted.
struct TDocumentoEvento {
    QString cabecalho, nomeCabecalho;
    QString modelo, serie, numero, nomeNumero, emissao, chaveFormatada, chave;
};
void BandaDocumento(relatorio::Banda &b, double largura, const TDocumentoEvento &d);

// A party band (issuer, taker): heading and three rows of boxes named by the
// suffix ("rllRazao" + sufixo…), the registration box by `nomeIE`. The values come
// formatted.
struct TParteEvento {
    QString cabecalho, sufixo, rotuloDocumento, nomeIE;
    QString nome, documento, endereco, bairro, cep, municipio, fone, ie;
};
void BandaParte(relatorio::Banda &b, double largura, const TParteEvento &p);

// The homologation banner and the event type's own text under its caption.
struct TTextoEvento {
    QString nomeBanner, titulo, nomeTitulo, nomeMemo, familiaMemo;
    double tamanhoMemo = 8;
    QStringList linhas;
    bool homologacao = false, tituloVisivel = true, memoVisivel = true;
};
void BandaTexto(relatorio::Banda &b, double largura, const TTextoEvento &t);

} // namespace ZIDeEventoRL

// The event printout of a transport family: the page PrepararPagina gives, its items
// read from a table of the item fields (CamposItensEvento), opened empty and never
// filled.
template <class Config, class Item, class Doc>
class TZIDeEventoTransporteRL : public TZIDeEventoRL<Config, Item, Doc>
{
public:
    TZIDeEventoTransporteRL() : m_itens(TDFeReportFortes::CamposItensEvento())
    {
        ZIDeEventoRL::PrepararPagina(this->RLEvento, &m_itens);
    }

protected:
    relatorio::FonteTabela m_itens;
};
