#include "platform/report/Relatorio.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace relatorio {

QVariant FonteTabela::valor(int linha, const QString &campo) const
{
    if (linha < 0 || linha >= m_linhas.size())
        return QVariant();
    const int c = int(m_campos.indexOf(campo));
    if (c < 0 || c >= m_linhas.at(linha).size())
        return QVariant();
    return m_linhas.at(linha).at(c);
}

// ---- Banda -----------------------------------------------------------------

Texto &Banda::rotulo(const QRectF &ret, const QString &texto)
{
    auto e = std::make_unique<Texto>();
    e->ret = ret;
    e->texto = texto;
    return adiciona(std::move(e));
}

Texto &Banda::campo(const QRectF &ret, const QString &nomeCampo, const QString &mascara)
{
    auto e = std::make_unique<Texto>();
    e->ret = ret;
    e->campo = nomeCampo;
    e->mascara = mascara;
    e->nome = nomeCampo;
    return adiciona(std::move(e));
}

Texto &Banda::memo(const QRectF &ret, const QString &texto)
{
    Texto &t = rotulo(ret, texto);
    t.quebraLinhas = true;
    t.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    return t;
}

Texto &Banda::memoCampo(const QRectF &ret, const QString &nomeCampo)
{
    Texto &t = campo(ret, nomeCampo);
    t.quebraLinhas = true;
    t.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    return t;
}

Total &Banda::total(const QRectF &ret, const QString &nomeCampo, const QString &mascara)
{
    auto e = std::make_unique<Total>();
    e->ret = ret;
    e->campo = nomeCampo;
    e->mascara = mascara;
    e->alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    return adiciona(std::move(e));
}

Texto &Banda::numeroPagina(const QRectF &ret, const QString &formato)
{
    Texto &t = rotulo(ret, formato);
    t.numeracao = true;
    t.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    return t;
}

Imagem &Banda::imagem(const QRectF &ret, const QImage &img, ModoImagem modo)
{
    auto e = std::make_unique<Imagem>();
    e->ret = ret;
    e->imagem = img;
    e->modo = modo;
    return adiciona(std::move(e));
}

Linha &Banda::linha(const QRectF &ret)
{
    auto e = std::make_unique<Linha>();
    e->ret = ret;
    return adiciona(std::move(e));
}

Retangulo &Banda::retangulo(const QRectF &ret)
{
    auto e = std::make_unique<Retangulo>();
    e->ret = ret;
    return adiciona(std::move(e));
}

CodigoBarras &Banda::codigoBarras(const QRectF &ret, TipoCodigo tipo, const QString &texto)
{
    auto e = std::make_unique<CodigoBarras>();
    e->ret = ret;
    e->tipo = tipo;
    e->texto = texto;
    return adiciona(std::move(e));
}

CodigoQR &Banda::codigoQR(const QRectF &ret, const QString &texto)
{
    auto e = std::make_unique<CodigoQR>();
    e->ret = ret;
    e->texto = texto;
    return adiciona(std::move(e));
}

Elemento *Banda::elemento(const QString &nome) const
{
    for (const auto &e : m_elementos)
        if (e->nome == nome)
            return e.get();
    return nullptr;
}

void Banda::alternaCor(Banda &b)
{
    if (b.cor.isValid() && b.cor == QColor(Qt::white))
        b.cor = corClara3D();
    else
        b.cor = QColor(Qt::white);
}

// ---- SubDetalhe, Relatorio ---------------------------------------------------

QVariant SubDetalhe::valor(const QString &campo) const
{
    if (!fonte || m_linha < 0 || m_linha >= fonte->quantidade())
        return QVariant();
    return fonte->valor(m_linha, campo);
}

Relatorio::Relatorio() = default;
Relatorio::~Relatorio() = default;

bool FonteTabela::define(int linha, const QString &campo, const QVariant &valor)
{
    const int c = int(m_campos.indexOf(campo));
    if (linha < 0 || linha >= m_linhas.size() || c < 0)
        return false;
    QVariantList &l = m_linhas[linha];
    while (l.size() <= c)
        l.append(QVariant());
    l[c] = valor;
    return true;
}

namespace {

void EscalaBanda(Banda &b, double f)
{
    b.altura *= f;
    for (const auto &e : b.elementos()) {
        const QRectF r = e->ret;
        e->ret = QRectF(r.x() * f, r.y() * f, r.width() * f, r.height() * f);
        if (auto *t = dynamic_cast<Texto *>(e.get()); t && t->fonte.pointSizeF() > 0)
            t->fonte.setPointSizeF(t->fonte.pointSizeF() * f);
    }
}

} // namespace

void Relatorio::escala(double fator)
{
    if (!(fator > 0))
        return;
    for (TipoBanda t : {TipoBanda::Titulo, TipoBanda::CabecalhoPagina, TipoBanda::CabecalhoColunas, TipoBanda::Detalhe,
                        TipoBanda::Resumo, TipoBanda::RodapePagina, TipoBanda::RodapeColunas})
        for (Banda *b : bandas(t))
            EscalaBanda(*b, fator);
    for (const auto &g : m_grupos) {
        EscalaBanda(*g->cabecalho, fator);
        EscalaBanda(*g->rodape, fator);
    }
    for (const auto &s : m_subDetalhes)
        for (Banda *b : {&s->cabecalho, &s->detalhe, &s->rodape})
            EscalaBanda(*b, fator);
}

Grupo &Relatorio::adicionaGrupo(std::function<QVariant()> quebra)
{
    auto g = std::make_unique<Grupo>();
    g->quebra = std::move(quebra);
    m_grupos.push_back(std::move(g));
    return *m_grupos.back();
}

Grupo &Relatorio::adicionaGrupoCampo(const QString &campo)
{
    return adicionaGrupo([this, campo] { return valor(campo); });
}

Banda &Relatorio::adicionaBanda(TipoBanda tipo)
{
    switch (tipo) {
    case TipoBanda::CabecalhoGrupo:
    case TipoBanda::RodapeGrupo:
    case TipoBanda::SubDetalhe:
        throw std::invalid_argument("relatorio: bandas de grupo e de sub-detalhe pertencem ao grupo ou sub-detalhe");
    default: break;
    }
    m_bandasExtras.push_back(std::make_unique<Banda>(tipo));
    return *m_bandasExtras.back();
}

std::vector<Banda *> Relatorio::bandas(TipoBanda tipo)
{
    std::vector<Banda *> r;
    switch (tipo) {
    case TipoBanda::Titulo: r.push_back(&m_titulo); break;
    case TipoBanda::CabecalhoPagina: r.push_back(&m_cabecalhoPagina); break;
    case TipoBanda::CabecalhoColunas: r.push_back(&m_cabecalhoColunas); break;
    case TipoBanda::Detalhe: r.push_back(&m_detalhe); break;
    case TipoBanda::Resumo: r.push_back(&m_resumo); break;
    case TipoBanda::RodapePagina: r.push_back(&m_rodapePagina); break;
    case TipoBanda::RodapeColunas: r.push_back(&m_rodapeColunas); break;
    case TipoBanda::CabecalhoGrupo:
    case TipoBanda::RodapeGrupo:
    case TipoBanda::SubDetalhe: return r;
    }
    for (const auto &b : m_bandasExtras)
        if (b->tipo() == tipo)
            r.push_back(b.get());
    return r;
}

SubDetalhe &Relatorio::adicionaSubDetalhe()
{
    m_subDetalhes.push_back(std::make_unique<SubDetalhe>(*this));
    return *m_subDetalhes.back();
}

QVariant Relatorio::valor(const QString &campo) const
{
    if (!m_fonte || m_linha < 0 || m_linha >= m_fonte->quantidade())
        return QVariant();
    return m_fonte->valor(m_linha, campo);
}

// ---- Laying out ------------------------------------------------------------

class Montagem
{
public:
    explicit Montagem(Relatorio &r) : m_r(r) {}
    Documento executa();

private:
    static constexpr double Folga = 0.001; // mm

    struct Acumulador {
        Total *total;
        int escopo; // -2 report, -1 page, >= 0 group level
    };

    static bool Vazia(const Banda &b) { return b.altura <= 0 && b.elementos().empty(); }
    bool rolo() const { return m_r.papel.altura <= 0; }
    double alturaUtil() const
    {
        return rolo() ? std::numeric_limits<double>::infinity()
                      : m_r.papel.altura - m_r.margens.superior - m_r.margens.inferior;
    }

    void coletaTotais(Banda &b, int escopoAutomatico, std::vector<Acumulador> &destino);
    static void Acumula(std::vector<Acumulador> &lista, const std::function<QVariant(const QString &)> &valor);
    void zera(int escopoMinimo, bool pagina);

    bool monta(Banda &b, const Contexto &ctx, QList<Primitiva> &prims, double &altura, bool &temMemo);
    // Places a band at the current position, opening pages as needed. False
    // when the band was skipped (hidden or its hook said no).
    bool imprime(Banda &b, const Contexto &ctx);
    // Every band of the kind in order; true when at least one printed.
    bool imprimeTodas(TipoBanda tipo, const Contexto &ctx);
    // Height kept free at the foot of every page for the bands of that kind.
    double reserva(TipoBanda tipo);
    void coloca(QList<Primitiva> &prims, double altura, const QColor &cor, bool temMemo);
    // Moves the band's primitives onto the page (the band's list is spent).
    void emite(QList<Primitiva> &prims, double altura, const QColor &cor);

    // A band of the top of a page (page and column headers, the title) that did
    // not fit under the ones before it: assembled for this page, it and every such
    // band after it are placed in the body instead, continuing on the next page.
    struct Adiada {
        QList<Primitiva> prims;
        double altura = 0;
        QColor cor;
        bool temMemo = false;
    };
    std::vector<Adiada> *m_adiadas = nullptr; // those of the page being opened
    // While they are placed, the headers of the pages they open print as they are:
    // headers taller than every page would otherwise put each other off for ever.
    bool m_colocandoAdiadas = false;

    // A list for one band's primitives, lent for as long as the band is being
    // placed and then kept, emptied but with its room, for the next band: a long
    // report places tens of thousands of bands. A band placed while another
    // waits (the page's headers and footers) borrows a list of its own.
    class ListaEmprestada
    {
    public:
        explicit ListaEmprestada(std::vector<QList<Primitiva>> &livres) : m_livres(livres)
        {
            if (!m_livres.empty()) {
                lista = std::move(m_livres.back());
                m_livres.pop_back();
            }
        }
        ~ListaEmprestada()
        {
            lista.clear();
            m_livres.push_back(std::move(lista));
        }
        ListaEmprestada(const ListaEmprestada &) = delete;
        ListaEmprestada &operator=(const ListaEmprestada &) = delete;
        QList<Primitiva> lista;

    private:
        std::vector<QList<Primitiva>> &m_livres;
    };

    void iniciaPagina();
    void fechaPagina();
    void novaPagina()
    {
        fechaPagina();
        iniciaPagina();
    }
    void imprimeSubDetalhes();

    Relatorio &m_r;
    Documento m_doc;
    Pagina m_pagina;
    qsizetype m_maiorPagina = 0; // items on the fullest page so far
    std::vector<QList<Primitiva>> m_listasLivres;
    double m_y = 0;          // mm below the top margin
    double m_inicioCorpo = 0;
    double m_limite = 0;     // where the body ends (the column and page footers are below)
    double m_reservaRodape = 0; // height of the page footers
    bool m_noCabecalho = false;
    std::vector<Acumulador> m_totais;      // fed by the report's rows
    std::vector<Acumulador> m_totaisSub;   // fed by sub-detail rows, per sub-detail
    Contexto m_ctx;
};

void Montagem::coletaTotais(Banda &b, int escopoAutomatico, std::vector<Acumulador> &destino)
{
    for (const auto &e : b.elementos()) {
        auto *t = dynamic_cast<Total *>(e.get());
        if (!t)
            continue;
        int escopo = escopoAutomatico;
        switch (t->escopo) {
        case Total::Escopo::Automatico: break;
        case Total::Escopo::Grupo: escopo = escopoAutomatico >= 0 ? escopoAutomatico : -2; break;
        case Total::Escopo::Pagina: escopo = -1; break;
        case Total::Escopo::Relatorio: escopo = -2; break;
        }
        t->m_nivelGrupo = escopo;
        t->zera();
        destino.push_back({t, escopo});
    }
}

void Montagem::Acumula(std::vector<Acumulador> &lista, const std::function<QVariant(const QString &)> &valor)
{
    for (auto &a : lista) {
        Total *t = a.total;
        if (t->expressao)
            t->acumula(t->expressao());
        else if (t->campo.isEmpty())
            t->acumula(QVariant());
        else
            t->acumula(valor(t->campo));
    }
}

void Montagem::zera(int escopoMinimo, bool pagina)
{
    for (auto &a : m_totais) {
        if (pagina ? a.escopo == -1 : (a.escopo >= 0 && a.escopo >= escopoMinimo))
            a.total->zera();
    }
}

bool Montagem::monta(Banda &b, const Contexto &ctx, QList<Primitiva> &prims, double &altura, bool &temMemo)
{
    if (!b.visivel)
        return false;
    m_r.m_posicao = m_y;
    if (b.antesImprimir && !b.antesImprimir(b))
        return false;
    if (!b.visivel)
        return false;
    prims.clear();
    prims.reserve(qsizetype(b.elementos().size()) + 1); // one each, and the band's background
    temMemo = false;
    QList<Primitiva> fundo;
    for (const auto &e : b.elementos()) {
        if (!e->visivel)
            continue;
        auto *img = dynamic_cast<Imagem *>(e.get());
        const qsizetype antes = prims.size();
        e->monta(ctx, img && img->marcaDagua ? fundo : prims);
        if (auto *t = dynamic_cast<Texto *>(e.get()); t && t->quebraLinhas && prims.size() - antes > 1)
            temMemo = true;
    }
    // A watermark never makes its band taller: it lies under whatever follows.
    altura = b.altura;
    for (const Primitiva &p : prims)
        altura = std::max(altura, p.ret.bottom());
    if (!fundo.isEmpty())
        prims = fundo + prims; // watermarks under everything else
    return true;
}

bool Montagem::imprime(Banda &b, const Contexto &ctx)
{
    if (Vazia(b))
        return false;
    ListaEmprestada emprestada(m_listasLivres);
    QList<Primitiva> &prims = emprestada.lista;
    double altura = 0;
    bool temMemo = false;
    if (!monta(b, ctx, prims, altura, temMemo))
        return false;
    if (b.novaPaginaAntes) {
        b.novaPaginaAntes = false;
        if (!m_noCabecalho && m_y > m_inicioCorpo + Folga)
            novaPagina();
    }
    if (b.remontaNaNovaPagina && !m_noCabecalho && m_y > m_inicioCorpo + Folga && altura > m_limite - m_y + Folga
        && altura <= m_limite - m_inicioCorpo + Folga) {
        // Laid out for this page but bound for the next: assembled again there.
        novaPagina();
        if (!monta(b, ctx, prims, altura, temMemo))
            return true;
    }
    const bool doTopo = b.tipo() == TipoBanda::CabecalhoPagina || b.tipo() == TipoBanda::CabecalhoColunas
                        || b.tipo() == TipoBanda::Titulo;
    if (m_adiadas && doTopo && (!m_adiadas->empty() || altura > m_limite - m_y + Folga))
        m_adiadas->push_back({std::move(prims), altura, b.cor, temMemo});
    else if (m_noCabecalho)
        emite(prims, altura, b.cor);
    else
        coloca(prims, altura, b.cor, temMemo);
    if (b.depoisImprimir)
        b.depoisImprimir(b);
    return true;
}

bool Montagem::imprimeTodas(TipoBanda tipo, const Contexto &ctx)
{
    bool alguma = false;
    for (Banda *b : m_r.bandas(tipo))
        alguma = imprime(*b, ctx) || alguma;
    return alguma;
}

double Montagem::reserva(TipoBanda tipo)
{
    double h = 0;
    for (const Banda *b : m_r.bandas(tipo))
        if (b->visivel && !Vazia(*b))
            h += b->altura;
    return h;
}

void Montagem::emite(QList<Primitiva> &prims, double altura, const QColor &cor)
{
    const double dx = m_r.margens.esquerda;
    const double dy = m_r.margens.superior + m_y;
    if (cor.isValid() && altura > 0) {
        Primitiva f;
        f.tipo = Primitiva::Tipo::Retangulo;
        f.ret = QRectF(dx, dy, m_r.larguraUtil(), altura);
        f.fundo = cor;
        f.espessura = 0;
        m_pagina.itens.append(std::move(f));
    }
    for (Primitiva &p : prims) {
        p.ret.translate(dx, dy);
        m_pagina.itens.append(std::move(p));
    }
    m_y += altura;
}

void Montagem::coloca(QList<Primitiva> &prims, double altura, const QColor &cor, bool temMemo)
{
    for (;;) {
        const double disponivel = m_limite - m_y;
        if (altura <= disponivel + Folga) {
            emite(prims, altura, cor);
            return;
        }
        const bool paginaNova = m_y <= m_inicioCorpo + Folga;
        const bool cabeNumaNova = altura <= m_limite - m_inicioCorpo + Folga;
        // A band without a memo moves whole to the next page; a memo breaks here.
        // A band taller than a whole page is cut wherever it falls.
        if (!paginaNova && !temMemo && cabeNumaNova) {
            novaPagina();
            continue;
        }
        if (!paginaNova && !temMemo) {
            novaPagina();
            continue;
        }
        // Cut the band: what ends above the page's end stays, the rest moves on. A
        // frame or a vertical rule across the cut closes at the page's end and
        // goes on from the top of the next.
        QList<Primitiva> fica, vai;
        QList<qsizetype> partidas; // in `vai`, the lower parts of what was split
        for (const Primitiva &p : prims) {
            const bool divisivel = p.tipo == Primitiva::Tipo::Retangulo
                                   || (p.tipo == Primitiva::Tipo::Linha && p.ret.width() == 0);
            if (p.ret.bottom() <= disponivel + Folga) {
                fica.append(p);
            } else if (divisivel && p.ret.top() < disponivel - Folga) {
                Primitiva acima = p;
                acima.ret.setBottom(disponivel);
                fica.append(std::move(acima));
                Primitiva abaixo = p;
                abaixo.ret.setTop(disponivel);
                partidas.append(vai.size());
                vai.append(std::move(abaixo));
            } else {
                vai.append(p);
            }
        }
        // Only the tops of split frames staying is nothing staying.
        if (fica.size() == partidas.size() || vai.isEmpty()) {
            if (!paginaNova) {
                novaPagina();
                continue;
            }
            emite(prims, altura, cor); // taller than a page and indivisible: it overflows
            return;
        }
        double desloca = std::numeric_limits<double>::infinity();
        for (qsizetype i = 0; i < vai.size(); ++i)
            if (!partidas.contains(i))
                desloca = std::min(desloca, std::max(0.0, vai.at(i).ret.top()));
        if (std::isinf(desloca))
            desloca = disponivel;
        for (qsizetype i : partidas) // a split frame reopens where what moves on starts
            vai[i].ret.setTop(std::min(desloca, vai.at(i).ret.bottom()));
        emite(fica, disponivel, cor);
        for (Primitiva &p : vai)
            p.ret.translate(0, -desloca);
        prims = std::move(vai);
        altura -= desloca;
        if (desloca <= Folga && paginaNova) {
            emite(prims, altura, cor);
            return;
        }
        novaPagina();
    }
}

void Montagem::iniciaPagina()
{
    ++m_r.m_pagina;
    // The pages of one report hold about as many items each: room for as many
    // as the fullest page so far spares the list its repeated growing (and the
    // copying of every item at each step) on long reports.
    m_maiorPagina = std::max(m_maiorPagina, m_pagina.itens.size());
    m_pagina = Pagina();
    m_pagina.itens.reserve(m_maiorPagina);
    m_pagina.tamanho = QSizeF(m_r.papel.largura, m_r.papel.altura);
    m_pagina.numero = m_r.m_pagina;
    m_y = 0;
    m_reservaRodape = reserva(TipoBanda::RodapePagina);
    m_limite = alturaUtil() - m_reservaRodape - reserva(TipoBanda::RodapeColunas);
    zera(0, true);
    std::vector<Adiada> adiadas;
    std::vector<Adiada> *externas = std::exchange(m_adiadas, rolo() || m_colocandoAdiadas ? nullptr : &adiadas);
    m_noCabecalho = true;
    imprimeTodas(TipoBanda::CabecalhoPagina, m_ctx);
    m_noCabecalho = false;
    if (m_r.m_pagina == 1)
        imprimeTodas(TipoBanda::Titulo, m_ctx);
    m_noCabecalho = true;
    imprimeTodas(TipoBanda::CabecalhoColunas, m_ctx);
    m_noCabecalho = false;
    m_adiadas = externas;
    // What did not fit among the headers is body already: a band that does not
    // fit under it moves on, a memo breaks.
    m_inicioCorpo = adiadas.empty() ? m_y : 0;
    const bool colocando = std::exchange(m_colocandoAdiadas, true);
    for (Adiada &a : adiadas)
        coloca(a.prims, a.altura, a.cor, a.temMemo);
    m_colocandoAdiadas = colocando;
    // The body starts under them: a band that does not fit there is cut on this
    // page rather than sent to pages whose headers overflow as well, for ever.
    if (!adiadas.empty())
        m_inicioCorpo = m_y;
}

void Montagem::fechaPagina()
{
    m_noCabecalho = true;
    // The column footers close the body where it ends; the page footers sit
    // at the foot of the page.
    imprimeTodas(TipoBanda::RodapeColunas, m_ctx);
    if (!rolo())
        m_y = std::max(m_y, alturaUtil() - m_reservaRodape);
    imprimeTodas(TipoBanda::RodapePagina, m_ctx);
    m_noCabecalho = false;
    if (rolo()) // a roll ends right after its last band
        m_pagina.tamanho.setHeight(m_r.margens.superior + m_y + m_r.margens.inferior);
    m_doc.adiciona(m_pagina);
}

void Montagem::imprimeSubDetalhes()
{
    for (const auto &s : m_r.m_subDetalhes) {
        SubDetalhe &sub = *s;
        sub.m_linha = -1;
        if (sub.antesImprimir && !sub.antesImprimir(sub))
            continue;
        if (!sub.fonte || sub.fonte->quantidade() == 0)
            continue;
        m_totaisSub.clear();
        coletaTotais(sub.cabecalho, -2, m_totaisSub);
        coletaTotais(sub.detalhe, -2, m_totaisSub);
        coletaTotais(sub.rodape, -2, m_totaisSub);
        Contexto ctx;
        ctx.valor = [&sub](const QString &c) { return sub.valor(c); };
        sub.m_linha = 0;
        imprime(sub.cabecalho, ctx);
        for (int j = 0; j < sub.fonte->quantidade(); ++j) {
            sub.m_linha = j;
            if (imprime(sub.detalhe, ctx))
                Acumula(m_totaisSub, ctx.valor);
        }
        sub.m_linha = sub.fonte->quantidade() - 1;
        imprime(sub.rodape, ctx);
    }
}

Documento Montagem::executa()
{
    m_r.m_pagina = 0;
    m_r.m_linha = -1;
    if (m_r.antesImprimir)
        m_r.antesImprimir(m_r);
    m_ctx.valor = [this](const QString &c) { return m_r.valor(c); };

    m_totais.clear();
    auto coletaPrincipal = [this](Banda &b) {
        const bool daPagina = b.tipo() == TipoBanda::CabecalhoPagina || b.tipo() == TipoBanda::RodapePagina ||
                              b.tipo() == TipoBanda::RodapeColunas;
        const int escopo = daPagina ? -1 : -2;
        coletaTotais(b, escopo, m_totais);
    };
    for (TipoBanda t : {TipoBanda::Titulo, TipoBanda::CabecalhoPagina, TipoBanda::CabecalhoColunas,
                        TipoBanda::Detalhe, TipoBanda::Resumo, TipoBanda::RodapePagina, TipoBanda::RodapeColunas})
        for (Banda *b : m_r.bandas(t))
            coletaPrincipal(*b);
    const int niveis = int(m_r.m_grupos.size());
    for (int n = 0; n < niveis; ++n) {
        coletaTotais(*m_r.m_grupos[n]->cabecalho, n, m_totais);
        coletaTotais(*m_r.m_grupos[n]->rodape, n, m_totais);
    }

    iniciaPagina();
    const int linhas = m_r.m_fonte ? m_r.m_fonte->quantidade() : 0;
    QVariantList anteriores;
    for (int i = 0; i < linhas; ++i) {
        m_r.m_linha = i;
        QVariantList chaves;
        for (int n = 0; n < niveis; ++n)
            chaves << (m_r.m_grupos[n]->quebra ? m_r.m_grupos[n]->quebra() : QVariant());
        // The outermost level that changed; every level inside it changes too.
        int quebra = niveis;
        for (int n = 0; n < niveis; ++n)
            if (i == 0 || chaves.at(n) != anteriores.at(n)) {
                quebra = n;
                break;
            }
        if (i > 0 && quebra < niveis) {
            m_r.m_linha = i - 1; // footers show the last row of their group
            for (int n = niveis - 1; n >= quebra; --n)
                imprime(*m_r.m_grupos[n]->rodape, m_ctx);
            m_r.m_linha = i;
        }
        // A group header never sits alone at the foot of a page: when the
        // headers and one detail line do not fit, they start the next page.
        if (quebra < niveis && m_y > m_inicioCorpo + Folga) {
            double juntos = m_r.m_detalhe.visivel ? m_r.m_detalhe.altura : 0;
            for (int n = quebra; n < niveis; ++n)
                if (m_r.m_grupos[n]->cabecalho->visivel)
                    juntos += m_r.m_grupos[n]->cabecalho->altura;
            if (juntos <= m_limite - m_inicioCorpo + Folga && m_y + juntos > m_limite + Folga)
                novaPagina();
        }
        for (int n = quebra; n < niveis; ++n) {
            Grupo &g = *m_r.m_grupos[n];
            if (g.novaPagina && i > 0)
                novaPagina();
            zera(n, false);
            imprime(*g.cabecalho, m_ctx);
        }
        anteriores = chaves;
        if (imprimeTodas(TipoBanda::Detalhe, m_ctx))
            Acumula(m_totais, m_ctx.valor);
        imprimeSubDetalhes();
    }
    if (linhas > 0) {
        m_r.m_linha = linhas - 1;
        for (int n = niveis - 1; n >= 0; --n)
            imprime(*m_r.m_grupos[n]->rodape, m_ctx);
    }
    imprimeTodas(TipoBanda::Resumo, m_ctx);
    fechaPagina();

    const int total = m_doc.quantidade();
    for (int p = 0; p < total; ++p)
        m_doc.pagina(p).total = total;
    m_r.m_linha = -1;
    return m_doc;
}

Documento Relatorio::prepara()
{
    return Montagem(*this).executa();
}

Documento Composicao::prepara()
{
    Documento r;
    int inicioSequencia = 0; // first page of the current numbering
    int numero = 0;
    for (const Item &item : m_itens) {
        const Documento d = item.relatorio->prepara();
        if (item.reinicia || r.quantidade() == 0) {
            inicioSequencia = r.quantidade();
            numero = 0;
        }
        for (Pagina p : d.paginas()) {
            p.numero = ++numero;
            r.adiciona(p);
        }
        for (int i = inicioSequencia; i < r.quantidade(); ++i)
            r.pagina(i).total = numero;
    }
    return r;
}

} // namespace relatorio
