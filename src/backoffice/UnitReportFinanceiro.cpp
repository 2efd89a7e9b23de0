/*
 * Lays out four A4 list reports, each built in its constructor on the inherited RLReport: page and
 * title first, then the detail fields, a summary where there is one, and the page footer. Where a
 * report keeps its columns in one table, that table feeds both headings and fields, so the two
 * stay aligned. Rows are not loaded here. Labels whose text depends on the opener get a name
 * through chamado and are written later through that name, as setMemoCliente does.
 */
#include "backoffice/UnitReportFinanceiro.h"

using namespace relatorio;
using namespace ReportComum;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

} // namespace

TFormReportOrcamento::TFormReportOrcamento(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportOrcamento"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Orçamento"));
    Banda &t = r.titulo();
    Titulo(r, QString(), 30);
    t.memo({0, 11, 190, 5}).tamanho(9).chamado(S("RLMemoCliente"));
    // An entry gives field, heading, left edge and width, then mask and right alignment where
    // needed. The columns touch and fill the 190 width of the rules: 25 + 85 = 110 is where VALOR
    // starts, and 172 + 18 = 190. Widening one means moving those after it.
    const auto colunas = {Coluna{"CPROD", "Código", 0, 25},
                          Coluna{"XPROD", "Descrição", 25, 85},
                          Coluna{"VALOR", "Valor", 110, 20, "#,##0.00", true},
                          Coluna{"QTD", "Quantidade", 130, 22, "#,##0.0000", true},
                          Coluna{"DESCONTO", "Desconto", 152, 20, "#,##0.00", true},
                          Coluna{"TOTAL", "Total", 172, 18, "#,##0.00", true}};
    // the column titles move down with the memo
    Banda &c = r.cabecalhoColunas();
    c.altura = 7;
    Titulos(c, 0.5, colunas);
    c.linha({0, 6, 190, 0});
    DetalheAlternado(r.detalhe(), 5);
    Campos(r.detalhe(), 0.5, colunas);
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, 190, 0});
    Soma(s, 100, 2, 60, 30, S("Total: R$ "), S("TOTAL"), S("#,##0.00"), 10);
    RodapePagina(r);
}

void TFormReportOrcamento::setMemoCliente(const QStringList &linhas)
{
    // The name must match the one given to the memo in the constructor. Entries become lines of
    // one text, and an empty list gives an empty text.
    setRotulo(S("RLMemoCliente"), linhas.join(u'\n'));
}

TFormReportContasPagar::TFormReportContasPagar(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportContasPagar"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Contas à Pagar"));
    Banda &t = r.titulo();
    Titulo(r, QString(), 19);
    t.rotulo({0, 12, 25, 5}, S("Vencimento")).negrito().tamanho(8);
    t.rotulo({25, 12, 105, 5}, QString()).negrito().tamanho(8).chamado(S("RLLabelDESCR"));
    t.rotulo({130, 12, 30, 5}, S("Valor")).negrito().tamanho(8).alinha(Direita);
    t.rotulo({165, 12, 25, 5}, QString()).negrito().tamanho(8).chamado(S("RLLabelOPERACAO"));
    DetalheAlternado(r.detalhe(), 5);
    // The headings are placed by hand above, two of them for the opener to write, so these fields
    // carry empty titles. Positions and widths must be kept equal in both places, such as 130 and
    // 30 for VALOR.
    Campos(r.detalhe(), 0.5,
           {Coluna{"VENCIMENTO", "", 0, 25, "dd/MM/yyyy"}, Coluna{"DESCR", "", 25, 105},
            Coluna{"VALOR", "", 130, 30, "#,##0.00", true}, Coluna{"OPERACAO", "", 165, 25}});
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, 190, 0});
    // Starts empty and is no running sum: the opener supplies the whole line.
    s.rotulo({60, 2, 130, 6}, QString()).negrito().tamanho(10).alinha(Direita).chamado(S("RLLabelTotal"));
    RodapePagina(r);
}

TFormReportAberturasCaixa::TFormReportAberturasCaixa(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportAberturasCaixa"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Aberturas de Caixa"));
    Banda &t = r.titulo();
    Titulo(r, S("Aberturas de Caixa"), 19);
    // SALDO_CALCULADO ends at 136 + 22 = 158 and USUARIO starts at 161, which keeps the
    // right-aligned figure off the left-aligned name.
    const auto colunas = {Coluna{"DATA_ABERTURA", "Data Ab.", 0, 19, "dd/MM/yyyy"},
                          Coluna{"HORA_ABERTURA", "Hora Ab.", 19, 15, "hh:mm"},
                          Coluna{"DATA_FECHAMENTO", "Data Fech.", 34, 19, "dd/MM/yyyy"},
                          Coluna{"HORA_FECHAMENTO", "Hora Fech.", 53, 17, "hh:mm"},
                          Coluna{"RECEITAS", "Receitas", 70, 22, "#,##0.00", true},
                          Coluna{"DESPESAS", "Despesas", 92, 22, "#,##0.00", true},
                          Coluna{"SALDO", "Saldo", 114, 22, "#,##0.00", true},
                          Coluna{"SALDO_CALCULADO", "Saldo Calc.", 136, 22, "#,##0.00", true},
                          Coluna{"USUARIO", "Usuário", 161, 29}};
    Titulos(t, 12, colunas);
    DetalheAlternado(r.detalhe(), 5);
    Campos(r.detalhe(), 0.5, colunas);
    RodapePagina(r);
}

TFormReportPagamentosPorCliente::TFormReportPagamentosPorCliente(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportPagamentosPorCliente"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Pagamentos por Cliente"));
    Banda &t = r.titulo();
    Titulo(r, QString(), 19);
    const auto colunas = {Coluna{"DATA", "Data", 0, 18, "dd/MM/yyyy"},
                          Coluna{"HORA", "Hora", 18, 13, "hh:mm"},
                          Coluna{"VALOR", "Valor", 31, 19, "#,##0.00", true},
                          Coluna{"JUROS", "Juros", 50, 17, "#,##0.00", true},
                          Coluna{"TROCO", "Troco", 67, 17, "#,##0.00", true},
                          Coluna{"DESCR", "Descrição", 87, 50},
                          Coluna{"ID_VENDA", "Nº Venda", 137, 16, "0", true},
                          Coluna{"DATA_VENDA", "Data Venda", 156, 20, "dd/MM/yyyy"},
                          Coluna{"HORA_VENDA", "Hora", 176, 14, "hh:mm"}};
    Titulos(t, 12, colunas);
    DetalheAlternado(r.detalhe(), 5);
    Campos(r.detalhe(), 0.5, colunas);
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, 190, 0});
    // A plain label: printing rows does not change it, so the zero text stays until the opener
    // replaces it.
    s.rotulo({60, 2, 130, 6}, S("Total: R$ 0,00")).negrito().tamanho(10).alinha(Direita).chamado(S("RLLabelTotal"));
    RodapePagina(r);
}
