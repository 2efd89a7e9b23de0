/*
 * Builds the report in two stages, because the lists depend on data that arrives after
 * construction. The constructor lays out the page, title and summary, and the first Prepara adds
 * the lists from the filled buffers. Receipts are copied into one dataset per payment form, while
 * refunds, expenses and withdrawals are read straight from their public buffers. Receipts added
 * after that first Prepara therefore do not reach the lists.
 */
#include "pos/UnitReportAberturaCaixaDetalhada.h"

#include "app/QVBase.h"
#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

// A list under its heading: the heading with the column titles, one line per
// row, and (for the receipts) the total of the list.
void montaLista(SubDetalhe &sub, FonteDados *fonte, const QString &titulo, const QStringList &colunas,
                const QString &campoValor, bool total)
{
    sub.fonte = fonte;
    Banda &c = sub.cabecalho;
    c.altura = 12;
    c.rotulo({0, 1, 190, 5}, titulo).negrito().tamanho(10);
    // The four widths, 25 + 20 + 115 + 30, fill the 190 mm left on A4 between margins of 10 mm.
    // Headings and fields share these arrays so that they stay aligned, and `colunas` must hold
    // four titles.
    const double x[] = {0, 25, 45, 160};
    const double w[] = {25, 20, 115, 30};
    for (int i = 0; i < 4; ++i) {
        Texto &t = c.rotulo({x[i], 7, w[i], 4.5}, colunas[i]).negrito().tamanho(8);
        if (i == 3)
            t.alinha(Qt::AlignRight | Qt::AlignVCenter);
    }
    c.linha({0, 11.5, 190, 0});
    Banda &d = sub.detalhe;
    d.altura = 5;
    d.cor = Qt::white;
    d.antesImprimir = &TFormReportAberturaCaixaDetalhada::RLBandDetailReceitasBeforePrint;
    d.campo({x[0], 0.5, w[0], 4}, S("DATA"), S("dd/MM/yyyy")).tamanho(8);
    d.campo({x[1], 0.5, w[1], 4}, S("HORA"), S("hh:mm:ss")).tamanho(8);
    d.campo({x[2], 0.5, w[2], 4}, S("DESCR")).tamanho(8);
    d.campo({x[3], 0.5, w[3], 4}, campoValor, S("#,##0.00")).tamanho(8).alinha(Qt::AlignRight | Qt::AlignVCenter);
    Banda &r = sub.rodape;
    // Without a total the footer is just a 3 mm gap before the next list.
    r.altura = total ? 7 : 3;
    if (total) {
        r.rotulo({110, 1, 50, 5}, S("Total: R$ ")).negrito().tamanho(8).alinha(Qt::AlignRight | Qt::AlignVCenter);
        // Placed at 160 mm and 30 mm wide, like the amount column, so the total stands under the
        // figures.
        r.total({160, 1, 30, 5}, campoValor, S("#,##0.00")).negrito().tamanho(8).alinha(Qt::AlignRight | Qt::AlignVCenter);
    }
}

} // namespace

TFormReportAberturaCaixaDetalhada::TFormReportAberturaCaixaDetalhada(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportAberturaCaixaDetalhada"));
    Relatorio &r = RLReportAberturaCaixaDetalhada;
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Abertura de Caixa Detalhada");
    // A master with a single row makes the report run its lists once; no band prints the ID.
    m_mestre.setCampos({S("ID")});
    m_mestre.adiciona({1});
    r.setFonte(&m_mestre);

    Banda &titulo = r.titulo();
    titulo.altura = 12;
    titulo.rotulo({0, 0, 190, 9}, S("Abertura de Caixa Detalhada"))
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    titulo.linha({0, 10.5, 190, 0});

    Banda &resumo = r.resumo();
    resumo.altura = 40;
    resumo.linha({0, 1, 190, 0});
    const char *nomes[] = {"RLLabelTOTAL_RECEITAS", "RLLabelTOTAL_ESTORNOS", "RLLabelTOTAL_DESPESAS",
                           "RLLabelTOTAL_SANGRIAS", "RLLabelTROCO",          "RLLabelEM_CAIXA"};
    // The lines are 6 mm apart, the last from 33 to 38 mm, inside the band's 40 mm. A seventh
    // would need a higher band and a larger m_totais. The pointers are kept so that DefineTotais
    // can change the texts later.
    for (int i = 0; i < 6; ++i)
        m_totais[i] = &resumo.rotulo({0, 3 + 6.0 * i, 190, 5}, QString()).negrito().tamanho(10).chamado(S(nomes[i]));
    // Gives the labels zero amounts, so they are not blank if the opener sets no totals.
    DefineTotais({}, {}, {}, {}, {});

    ListaA4::RodapePagina(r);
}

TFormReportAberturaCaixaDetalhada::~TFormReportAberturaCaixaDetalhada() = default;

bool TFormReportAberturaCaixaDetalhada::RLBandDetailReceitasBeforePrint(Banda &b)
{
    Banda::alternaCor(b);
    return true;
}

void TFormReportAberturaCaixaDetalhada::DefineTotais(Currency receitas, Currency estornos, Currency despesas,
                                                     Currency sangrias, Currency troco)
{
    auto v = [](Currency c) { return TQVBase::FormataValor(c, 2, true); };
    m_totais[0]->texto = S("RECEITAS: R$ ") + v(receitas);
    m_totais[1]->texto = S("ESTORNOS: R$ ") + v(estornos);
    m_totais[2]->texto = S("DESPESAS: R$ ") + v(despesas);
    m_totais[3]->texto = S("SANGRIAS: R$ ") + v(sangrias);
    m_totais[4]->texto = S("TROCO: R$ ") + v(troco);
    // Refunds are added with the sign they come with, so they reduce the cash only when passed as
    // negative. Receipts 500, expenses 50, refunds -20, withdrawals 100 and change 80 give 410.
    m_totais[5]->texto = S("EM CAIXA: R$ ") + v(receitas - despesas + estornos - sangrias + troco);
}

void TFormReportAberturaCaixaDetalhada::montaListas()
{
    // The lists are appended to the report, so a second pass, as when previewing after Prepara,
    // would print each of them twice.
    if (m_montado)
        return;
    m_montado = true;
    Relatorio &r = RLReportAberturaCaixaDetalhada;
    // The report gets plain pointers, so m_fontes keeps the adapters alive. They are held by
    // unique_ptr, so their addresses survive the growth of the vector.
    auto fonte = [this](TMemDataset &d) {
        m_fontes.push_back(std::make_unique<TFonteMemDataset>(d));
        return m_fontes.back().get();
    };
    // the receipts, one list per payment form (the rows come ordered by form)
    const QStringList titulos = {S("Data"), S("Hora"), S("Descrição"), S("Total")};
    int linha = 0;
    // Without receipts this loop adds nothing, so no RECEITAS heading appears, while the other
    // three lists are added even when empty.
    while (linha < BufReceitas.quantidade()) {
        auto grupo = std::make_unique<TMemDataset>();
        for (const auto &c : BufReceitas.definicao())
            grupo->adicionaColuna(c.nome, c.tipo, c.escala);
        const int colForma = BufReceitas.indiceColuna(S("ID_FORMA_PAGAMENTO"));
        const int forma = BufReceitas.valor(linha, colForma).asInteger();
        // A list ends where the form changes. Forms 1, 1, 3 give two lists, but unsorted rows 1,
        // 3, 1 would give three.
        for (; linha < BufReceitas.quantidade() && BufReceitas.valor(linha, colForma).asInteger() == forma; ++linha) {
            grupo->adiciona();
            for (int c = 0; c < BufReceitas.definicao().size(); ++c)
                grupo->setValor(grupo->quantidade() - 1, c, BufReceitas.valor(linha, c));
        }
        montaLista(r.adicionaSubDetalhe(), fonte(*grupo), S("RECEITAS"), titulos, S("TOTAL"), true);
        // Moving the unique_ptr leaves the dataset where it is, so the adapter just made for it
        // stays valid.
        m_porForma.push_back(std::move(grupo));
    }
    montaLista(r.adicionaSubDetalhe(), fonte(BufEstornos), S("ESTORNOS"),
               {S("Data"), S("Hora"), S("Descrição"), S("Total")}, S("TOTAL"), false);
    montaLista(r.adicionaSubDetalhe(), fonte(BufDespesas), S("DESPESAS"),
               {S("Data"), S("Hora"), S("Descrição"), S("Valor")}, S("VALOR"), false);
    montaLista(r.adicionaSubDetalhe(), fonte(BufSangrias), S("SANGRIAS"),
               {S("Data"), S("Hora"), S("Descrição"), S("Valor")}, S("VALOR"), false);
}

Documento TFormReportAberturaCaixaDetalhada::Prepara()
{
    montaListas();
    return RLReportAberturaCaixaDetalhada.prepara();
}

void TFormReportAberturaCaixaDetalhada::Visualiza()
{
    const Documento doc = Prepara();
    // The qualifier is needed: inside the class the bare name would find this method instead of
    // the free function.
    relatorio::Visualiza(doc, this, RLReportAberturaCaixaDetalhada.tituloDocumento);
}
