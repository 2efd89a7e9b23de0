#pragma once

#include "platform/report/Documento.h"
#include "platform/report/Elementos.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace relatorio {

// The rows a report (or a sub-detail) prints: random access by row and field
// name. A missing field reads as an invalid QVariant.
class FonteDados
{
public:
    virtual ~FonteDados() = default;
    virtual int quantidade() const = 0;
    virtual QVariant valor(int linha, const QString &campo) const = 0;
};

// Rows held in memory, for reports built by hand and for tests.
class FonteTabela : public FonteDados
{
public:
    FonteTabela() = default;
    explicit FonteTabela(const QStringList &campos) : m_campos(campos) {}
    void setCampos(const QStringList &campos) { m_campos = campos; }
    void adiciona(const QVariantList &linha) { m_linhas.append(linha); }
    // Sets one field of a row already added (a row filled in two steps); a row
    // out of range or an unknown field is left alone and gives false.
    bool define(int linha, const QString &campo, const QVariant &valor);
    void limpa() { m_linhas.clear(); }
    int quantidade() const override { return int(m_linhas.size()); }
    QVariant valor(int linha, const QString &campo) const override;

private:
    QStringList m_campos;
    QList<QVariantList> m_linhas;
};

enum class TipoBanda {
    Titulo,            // once, on the first page
    CabecalhoPagina,   // top of every page
    CabecalhoColunas,  // under the page header on every page
    CabecalhoGrupo,
    Detalhe,
    SubDetalhe,
    RodapeGrupo,
    Resumo,            // once, after the last row
    RodapePagina,      // bottom of every page
    RodapeColunas,     // under the last body band of every page (before the page footer)
};

// A horizontal strip of elements. Element positions are millimetres from the
// band's top-left corner (inside the page margins).
class Banda
{
public:
    explicit Banda(TipoBanda tipo) : m_tipo(tipo) {}
    Banda(const Banda &) = delete;
    Banda &operator=(const Banda &) = delete;

    TipoBanda tipo() const { return m_tipo; }

    double altura = 0;      // mm; a memo may make the band taller
    QColor cor;             // background; invalid = none
    bool visivel = true;
    // A one-time request (usually from the hook) to start this band on a new
    // page unless the page has nothing in its body yet; cleared once used.
    bool novaPaginaAntes = false;
    // A band whose hook lays it out by the page (paginaAtual) is assembled again
    // on the page it moves to when it does not fit where it was assembled, and then
    // moves there whole when a fresh page holds it. The hook must be repeatable.
    bool remontaNaNovaPagina = false;
    // Runs before each printing of the band, after its fields' row is current.
    // It may change the band and its elements; returning false skips the band.
    std::function<bool(Banda &)> antesImprimir;
    // Runs after each printing of the band (not when it was skipped), with the
    // same row current: a band may count what it printed or set up the next one.
    std::function<void(Banda &)> depoisImprimir;

    // The element, owned by the band; returned for further settings.
    template <class E>
    E &adiciona(std::unique_ptr<E> e)
    {
        E &r = *e;
        m_elementos.push_back(std::move(e));
        return r;
    }
    Texto &rotulo(const QRectF &ret, const QString &texto);
    // A field of the current row printed through a mask ("#,##0.00", "dd/MM/yyyy").
    Texto &campo(const QRectF &ret, const QString &nomeCampo, const QString &mascara = {});
    // Text that wraps inside its width, grows the band and may continue on the next page.
    Texto &memo(const QRectF &ret, const QString &texto = {});
    Texto &memoCampo(const QRectF &ret, const QString &nomeCampo);
    Total &total(const QRectF &ret, const QString &nomeCampo, const QString &mascara = {});
    Texto &numeroPagina(const QRectF &ret, const QString &formato = QStringLiteral("Página %1/%2"));
    Imagem &imagem(const QRectF &ret, const QImage &img, ModoImagem modo = ModoImagem::Escala);
    Linha &linha(const QRectF &ret);
    Retangulo &retangulo(const QRectF &ret);
    CodigoBarras &codigoBarras(const QRectF &ret, TipoCodigo tipo, const QString &texto);
    CodigoQR &codigoQR(const QRectF &ret, const QString &texto);

    // The first element of that name, or null.
    Elemento *elemento(const QString &nome) const;
    const std::vector<std::unique_ptr<Elemento>> &elementos() const { return m_elementos; }

    // The usual before-print of a detail line: white becomes the light 3-D
    // colour and anything else white, so consecutive lines alternate.
    static void alternaCor(Banda &b);
    static QColor corClara3D() { return QColor(0xE3, 0xE3, 0xE3); }

private:
    TipoBanda m_tipo;
    std::vector<std::unique_ptr<Elemento>> m_elementos;
};

// A break on an expression: a header before the first row of each run of rows
// with the same value, a footer after the last one.
struct Grupo {
    std::function<QVariant()> quebra;  // evaluated with the row current
    std::unique_ptr<Banda> cabecalho = std::make_unique<Banda>(TipoBanda::CabecalhoGrupo);
    std::unique_ptr<Banda> rodape = std::make_unique<Banda>(TipoBanda::RodapeGrupo);
    bool novaPagina = false;            // each group starts a page
};

class Relatorio;

// Rows of another source printed under each row of the report: its hook runs
// first for each master row (to load the rows for it) and may skip it.
class SubDetalhe
{
public:
    explicit SubDetalhe(Relatorio &dono) : m_dono(dono) {}
    FonteDados *fonte = nullptr;
    std::function<bool(SubDetalhe &)> antesImprimir;
    Banda cabecalho{TipoBanda::CabecalhoGrupo};
    Banda detalhe{TipoBanda::SubDetalhe};
    Banda rodape{TipoBanda::RodapeGrupo};

    // Value of a field of the sub-detail's current row.
    QVariant valor(const QString &campo) const;
    int linha() const { return m_linha; }

private:
    friend class Relatorio;
    friend class Montagem;
    Relatorio &m_dono;
    int m_linha = -1;
};

// Paper in millimetres; a height of 0 means a roll (the page ends after its
// last band).
struct Papel {
    double largura = 210;
    double altura = 297;
    static Papel A4() { return {210, 297}; }
    static Papel A4Paisagem() { return {297, 210}; }
    static Papel Bobina(double largura) { return {largura, 0}; }
};

struct Margens {
    double esquerda = 10, superior = 10, direita = 10, inferior = 10;
};

// A banded report: bands, groups and sub-details over one data source.
//   Relatorio r;  r.setFonte(&dados);
//   r.titulo().altura = 10;  r.titulo().rotulo({0, 0, 190, 8}, "Vendas");
//   auto &g = r.adicionaGrupo([&] { return r.valor("CLIENTE"); });
//   r.detalhe().campo({0, 0, 30, 5}, "TOTAL", "#,##0.00");
//   g.rodape->total({160, 0, 30, 5}, "TOTAL", "#,##0.00");
//   Documento d = r.prepara();  d.salvaPDF("saida.pdf");
class Relatorio
{
public:
    Relatorio();
    ~Relatorio();
    Relatorio(const Relatorio &) = delete;
    Relatorio &operator=(const Relatorio &) = delete;

    Papel papel;
    Margens margens;
    QString tituloDocumento;   // PDF title and preview window title
    // Runs once when the report starts laying out (a report that queries its own
    // rows loads them here).
    std::function<void(Relatorio &)> antesImprimir;

    void setFonte(FonteDados *fonte) { m_fonte = fonte; }
    FonteDados *fonte() const { return m_fonte; }

    Banda &titulo() { return m_titulo; }
    Banda &cabecalhoPagina() { return m_cabecalhoPagina; }
    Banda &cabecalhoColunas() { return m_cabecalhoColunas; }
    Banda &detalhe() { return m_detalhe; }
    Banda &resumo() { return m_resumo; }
    Banda &rodapePagina() { return m_rodapePagina; }
    Banda &rodapeColunas() { return m_rodapeColunas; }
    // Another band of a report-level kind (title, page or column header, detail,
    // column footer, summary, page footer), owned by the report. Bands of one
    // kind print in order: the one above first, then these as they were added;
    // each detail band prints for every row. Group and sub-detail bands belong
    // to their group or sub-detail: asking for one here throws
    // std::invalid_argument.
    Banda &adicionaBanda(TipoBanda tipo);
    // Every band of that kind, in printing order.
    std::vector<Banda *> bandas(TipoBanda tipo);
    // Groups nest in the order they are added (the first is the outermost).
    Grupo &adicionaGrupo(std::function<QVariant()> quebra);
    Grupo &adicionaGrupoCampo(const QString &campo);
    SubDetalhe &adicionaSubDetalhe();

    // While laying out: the current row's field, the row and the page.
    QVariant valor(const QString &campo) const;
    int linha() const { return m_linha; }
    int paginaAtual() const { return m_pagina; }
    // While laying out: where the band being assembled starts, mm below the top
    // margin of the current page (a band that moves to the next page starts higher).
    double posicaoAtual() const { return m_posicao; }
    // Width inside the margins, mm.
    double larguraUtil() const { return papel.largura - margens.esquerda - margens.direita; }

    // Lays the whole report out. Page numbers count from 1 and the total is this
    // report's page count.
    Documento prepara();

    // Scales the layout by the factor: every band's height, every element's frame
    // and every text's point size (groups and sub-details included). The paper,
    // the margins and line widths stay. A factor of 0 or less changes nothing.
    void escala(double fator);

private:
    friend class Montagem;
    FonteDados *m_fonte = nullptr;
    Banda m_titulo{TipoBanda::Titulo};
    Banda m_cabecalhoPagina{TipoBanda::CabecalhoPagina};
    Banda m_cabecalhoColunas{TipoBanda::CabecalhoColunas};
    Banda m_detalhe{TipoBanda::Detalhe};
    Banda m_resumo{TipoBanda::Resumo};
    Banda m_rodapePagina{TipoBanda::RodapePagina};
    Banda m_rodapeColunas{TipoBanda::RodapeColunas};
    std::vector<std::unique_ptr<Banda>> m_bandasExtras;
    std::vector<std::unique_ptr<Grupo>> m_grupos;
    std::vector<std::unique_ptr<SubDetalhe>> m_subDetalhes;
    int m_linha = -1;
    int m_pagina = 0;
    double m_posicao = 0;
};

// Reports printed one after the other as one document. Each report either
// continues the page numbering of the one before it or starts its own.
class Composicao
{
public:
    void adiciona(Relatorio &r, bool reiniciaNumeracao = false) { m_itens.push_back({&r, reiniciaNumeracao}); }
    Documento prepara();

private:
    struct Item {
        Relatorio *relatorio;
        bool reinicia;
    };
    std::vector<Item> m_itens;
};

} // namespace relatorio
