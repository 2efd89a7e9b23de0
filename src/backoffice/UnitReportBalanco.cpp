/*
 * Prints a period's receipts, refunds and expenses as three sections of one report, followed by
 * the balance. The constructor builds the sections with secao, each over its own buffer, and keeps
 * pointers to the period and balance labels. ImprimirBalanco then fills the labels and buffers
 * before it previews, because Prepara works on whatever they hold at that moment.
 */
#include "backoffice/UnitReportBalanco.h"

#include "platform/report/ListaA4.h"

#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

const Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;

// A column here needs only a title and a place: secao fixes the fields and masks by position.
struct Coluna {
    const char *titulo;
    double x, largura;
};

// A section: its heading with the column titles, one line per row and the
// total of `campoValor`. The fields DATA, HORA, DESCR and `campoValor` fill
// the first four columns.
void secao(SubDetalhe &sub, FonteDados *fonte, const QString &titulo, const QList<Coluna> &colunas,
           const QString &campoValor)
{
    sub.fonte = fonte;
    Banda &c = sub.cabecalho;
    c.altura = 13;
    c.rotulo({0, 2, 190, 5}, titulo).negrito().tamanho(11);
    // Titles are written for as many columns as are given, but fields only for the first four. The
    // receipts pass six, and the constructor adds the fields of the last two itself.
    for (int i = 0; i < colunas.size(); ++i) {
        Texto &t = c.rotulo({colunas[i].x, 8, colunas[i].largura, 4.5}, S(colunas[i].titulo)).negrito().tamanho(8);
        // Index 3 is the amount column, right-aligned here, in the detail line and in the total so
        // that the figures line up.
        if (i == 3)
            t.alinha(Direita);
    }
    c.linha({0, 12.5, 190, 0});
    Banda &d = sub.detalhe;
    d.altura = 5;
    d.cor = Qt::white;
    // The callback recolours the band from line to line, starting from the white set above.
    d.antesImprimir = &TFormReportBalanco::RLBandDadosBeforePrint;
    const QString campos[] = {S("DATA"), S("HORA"), S("DESCR"), campoValor};
    const QString mascaras[] = {S("dd/MM/yyyy"), S("HH:mm:ss"), QString(), S("#,##0.00")};
    // The list passed in must have at least four columns, as this loop and the footer index it up
    // to 3 without a check.
    for (int i = 0; i < 4; ++i) {
        Texto &t = d.campo({colunas[i].x, 0.5, colunas[i].largura, 4}, campos[i], mascaras[i]).tamanho(8);
        if (i == 3)
            t.alinha(Direita);
    }
    Banda &r = sub.rodape;
    r.altura = 7;
    // The label ends where the amount column begins. For the receipts that column is at 98, so the
    // label spans 48 to 98; for the other two lists it is at 160, so 110 to 160.
    r.rotulo({colunas[3].x - 50, 1, 50, 5}, S("Total: R$ ")).negrito().tamanho(8).alinha(Direita);
    r.total({colunas[3].x, 1, colunas[3].largura, 5}, campoValor, S("#,##0.00")).negrito().tamanho(8).alinha(Direita);
}

} // namespace

TFormReportBalanco::TFormReportBalanco(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportBalanco"));
    Relatorio &r = RLReportBalanco;
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Balanco");
    // one master row: the three lists print under it, one after the other
    m_mestre.setCampos({S("ID")});
    // The value 1 is not printed by any band; the row only has to exist.
    m_mestre.adiciona({1});
    r.setFonte(&m_mestre);

    Banda &t = r.titulo();
    t.altura = 18;
    t.rotulo({0, 0, 190, 9}, S("Balanco")).negrito().tamanho(14).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    // The zeros are a placeholder. The pointer is kept so that the opener can replace the text.
    RLLabelPeriodo = &t.rotulo({0, 10, 190, 6}, S("Periodo de: 00/00/0000 a 00/00/0000"))
                          .tamanho(10)
                          .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
                          .chamado(S("RLLabelPeriodo"));
    t.linha({0, 17, 190, 0});

    const QList<Coluna> receitas = {{"Data", 0, 20}, {"Hora", 20, 16}, {"Descrição", 36, 62}, {"Valor", 98, 22},
                                    {"Cliente", 123, 52}, {"Parcela", 175, 15}};
    SubDetalhe &rec = r.adicionaSubDetalhe();
    // Receipts and refunds are summed over TOTAL, expenses over VALOR, so the buffers must carry
    // those names.
    secao(rec, &m_receitas, S("Receitas"), receitas, S("TOTAL"));
    rec.detalhe.campo({123, 0.5, 52, 4}, S("CLIENTE")).tamanho(8);
    // a check mark on the payments of an installment
    Texto &parcela = rec.detalhe.rotulo({175, 0.5, 15, 4}, QString()).tamanho(8).alinha(Qt::AlignCenter);
    parcela.chamado(S("RLDBTextPARCELA"));
    // Evaluated while printing, for the current receipt; a false or null PARCELA gives no mark.
    // The lambda holds a reference to rec, which must therefore stay in place while the next
    // sections are added.
    parcela.expressao = [&rec] { return rec.valor(S("PARCELA")).toBool() ? S("✓") : QString(); };

    const QList<Coluna> lista = {{"Data", 0, 20}, {"Hora", 20, 16}, {"Descrição", 36, 124}, {"Valor", 160, 30}};
    secao(r.adicionaSubDetalhe(), &m_estornos, S("Estornos"), lista, S("TOTAL"));
    secao(r.adicionaSubDetalhe(), &m_despesas, S("Despesas"), lista, S("VALOR"));

    Banda &s = r.resumo();
    s.altura = 12;
    s.linha({0, 1, 190, 0});
    // The balance is a plain label, not a sum: nothing here computes it from the three lists.
    RLLabelSaldo = &s.rotulo({0, 3, 190, 7}, S("Saldo: R$ 0,00"))
                        .negrito()
                        .tamanho(12)
                        .alinha(Direita)
                        .chamado(S("RLLabelSaldo"));

    ListaA4::RodapePagina(r);
}

TFormReportBalanco::~TFormReportBalanco() = default;

bool TFormReportBalanco::RLBandDadosBeforePrint(Banda &b)
{
    Banda::alternaCor(b);
    return true;
}

Documento TFormReportBalanco::Prepara() { return RLReportBalanco.prepara(); }

void TFormReportBalanco::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReportBalanco.tituloDocumento); }

void ImprimirBalanco(QWidget *dono, const QString &periodo, const QString &saldo, const TMemDataset &receitas,
                     const TMemDataset &estornos, const TMemDataset &despesas)
{
    TFormReportBalanco f(dono);
    f.setDono(dono);
    // Period and balance come in as finished texts and replace the placeholders whole, prefix
    // included.
    f.RLLabelPeriodo->texto = periodo;
    f.RLLabelSaldo->texto = saldo;
    f.BufReceitas.copiaDe(receitas);
    f.BufEstornos.copiaDe(estornos);
    f.BufDespesas.copiaDe(despesas);
    f.Visualiza();
}
