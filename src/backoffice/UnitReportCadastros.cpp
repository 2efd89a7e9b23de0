/*
 * Builds the layouts of the client, supplier and product printouts; the constructors place bands,
 * labels and fields on the inherited RLReport and load no rows. Most follow one path: set up the
 * page, write the title, describe the columns once for both titles and detail lines, then add sums
 * and the page footer. Labels left blank are given names, by which an opener can find and fill
 * them. The expressions capture RLReport by reference and run later, while printing, so they
 * depend on the form staying alive until then.
 */
#include "backoffice/UnitReportCadastros.h"

#include "app/QVBase.h"
#include "platform/report/Mascara.h"
#include "platform/core/Literais.h"

using namespace relatorio;
using namespace ReportComum;

namespace {

using ::Literais::S;

// Clients and suppliers: name, trade name and document.
void MontaPessoas(Relatorio &r, const QString &documento)
{
    PaginaA4(r, documento);
    Banda &t = r.titulo();
    // The title is left blank because clients and suppliers share this layout.
    Titulo(r, QString(), 19);
    t.rotulo({0, 12, 90, 5}, S("Razão / Nome")).negrito().tamanho(8).chamado(S("RLLabelRAZAO"));
    t.rotulo({90, 12, 60, 5}, S("Fantasia / Apelido")).negrito().tamanho(8);
    t.rotulo({150, 12, 40, 5}, S("CNPJ / CPF")).negrito().tamanho(8);
    DetalheAlternado(r.detalhe(), 5);
    r.detalhe().campo({0, 0.5, 90, 4}, S("RAZAO")).tamanho(8);
    r.detalhe().campo({90, 0.5, 60, 4}, S("FANTASIA")).tamanho(8);
    // The field prints through an expression, so DOC may be stored unformatted and is formatted
    // row by row.
    r.detalhe().campo({150, 0.5, 40, 4}, S("DOC")).tamanho(8).expressao = [&r] {
        return QVariant(TQVBase::FormataCNPJCPF(r.valor(S("DOC")).toString()));
    };
    RodapePagina(r);
}

// The sale's running sums of one group and of the whole report.
void SomasVendidos(Relatorio &r, Grupo &g)
{
    // The footer is reached through a pointer that is not tested, so the group passed in must
    // already have one.
    Banda &gr = *g.rodape;
    gr.altura = 8;
    // Label and sum span 100 + 60 + 30 = 190, ending at the right edge like the TOTAL column above
    // them. The summary repeats the same places so that both sums align.
    Soma(gr, 100, 1, 60, 30, S("Sub-total: "), S("TOTAL"));
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, 190, 0});
    Soma(s, 100, 2, 60, 30, S("Total: "), S("TOTAL"), S("#,##0.00"), 10);
}

// Title and period label of the reports of items sold.
void TituloVendidos(Relatorio &r)
{
    PaginaA4(r, S("Produtos Vendidos no Período"));
    Banda &t = r.titulo();
    Titulo(r, S("Produtos Vendidos no Período"), 18);
    // Blank until the opener writes the period; the name is what it is found by.
    t.rotulo({0, 10, 190, 5}, QString()).tamanho(9).alinha(Qt::AlignHCenter | Qt::AlignVCenter)
        .chamado(S("RLLabelPeriodo"));
}

} // namespace

TFormReportClientes::TFormReportClientes(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportClientes"));
    MontaPessoas(RLReport, S("Clientes"));
}

TFormReportFornecedores::TFormReportFornecedores(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportFornecedores"));
    MontaPessoas(RLReport, S("Fornecedores"));
}

TFormReportCliente::TFormReportCliente(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportCliente"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Dados do Cliente"));
    Titulo(r, S("Dados do Cliente"));
    // Makes a blank label called RLLabel plus its number. The numbers are the contract with the
    // opener, so renumbering would put values in the wrong places.
    auto rotulo = [](Banda &b, int n, double x, double y) {
        b.rotulo({x, y, 95, 5}, QString()).tamanho(9).chamado(S("RLLabel") + QString::number(n));
    };
    // The client in two columns of labels, then its notes, which may run long.
    Banda &t = r.titulo();
    t.altura = 74;
    // Nine rows, 6 apart: the left column gets 1 to 9, the right one 10 to 18. The last row, i =
    // 8, places RLLabel9 and RLLabel18 at 14 + 48 = 62, so they end at 67, just above the memo at
    // 68.
    for (int i = 0; i < 9; ++i) {
        rotulo(t, 1 + i, 0, 14 + 6 * i);
        rotulo(t, 10 + i, 95, 14 + 6 * i);
    }
    t.memo({0, 68, 190, 5}).tamanho(9).chamado(S("RLMemo1"));
    // The company.
    Banda &e = r.resumo();
    e.altura = 52;
    e.linha({0, 1, 190, 0});
    e.rotulo({0, 2, 190, 6}, S("Empresa")).negrito().tamanho(11);
    for (int i = 0; i < 7; ++i) {
        rotulo(e, 19 + i, 0, 9 + 6 * i);
        // The right column has one label fewer than the left: i = 5 gives RLLabel31, and i = 6
        // would give 32, which is skipped.
        if (26 + i <= 31)
            rotulo(e, 26 + i, 95, 9 + 6 * i);
    }
    RodapePagina(r);
}

TFormReportAniversariantes::TFormReportAniversariantes(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportAniversariantes"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Aniversariantes"));
    Titulo(r, S("    Aniversariantes    "));
    // The list's array lives only as long as this variable, so it is named and used within the
    // constructor, not kept. The same holds for the column lists below.
    const auto colunas = {Coluna{"RAZAO", "Clientes", 0, 120}, Coluna{"NASCIMENTO", "Data", 120, 40, "dd/MM/yyyy"},
                          Coluna{"IDADE", "Idade", 160, 30, "0", true}};
    Banda &c = r.cabecalhoColunas(); // on every page
    c.altura = 7;
    Titulos(c, 0.5, colunas);
    c.linha({0, 6, 190, 0});
    LinhasDetalhe(r, colunas);
    RodapePagina(r);
}

TFormReportProdutos::TFormReportProdutos(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportProdutos"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Produtos"));
    Banda &t = r.titulo();
    Titulo(r, S("Produtos"), 19);
    // The widths add up to the full line: 22 + 80 + 18 + 22 + 24 + 24 = 190. Widening one column
    // means narrowing another.
    const auto colunas = {Coluna{"CPROD", "Código", 0, 22},
                          Coluna{"XPROD", "Descrição", 22, 80},
                          Coluna{"NCM", "NCM", 102, 18},
                          Coluna{"CUSTO", "Custo", 120, 22, "#,##0.0000", true},
                          Coluna{"VENDA", "Venda", 142, 24, "#,##0.0000", true},
                          Coluna{"ESTOQUE", "Estoque", 166, 24, "#,##0.0000", true}};
    Titulos(t, 12, colunas);
    LinhasDetalhe(r, colunas);

    Banda &s = r.resumo();
    s.altura = 33;
    s.linha({0, 0.5, 190, 0});
    const QString m = S("#,##0.0000");
    // These add the unit values once per product, whatever the stock. Costs of 2 and 3 give 5
    // here, while stocks of 10 and 4 make the value at cost further down 20 + 12 = 32.
    Soma(s, 40, 2, 110, 40, S("Soma dos valores de custo: R$ "), S("CUSTO"), m);
    Soma(s, 40, 8, 110, 40, S("Soma dos valores de venda: R$ "), S("VENDA"), m);
    Soma(s, 40, 14, 110, 40, S("Soma do estoque: "), S("ESTOQUE"), m);
    // Returns an expression for one row's price times its stock. The pointer valor is copied into
    // it, which works because the callers pass string literals that outlive the report.
    auto produto = [&r](const char *valor) {
        return [&r, valor] {
            Currency a, b;
            // When either field does not convert to Currency, the row yields an empty value
            // instead of a product.
            if (!ComoCurrency(r.valor(S(valor)), a) || !ComoCurrency(r.valor(S("ESTOQUE")), b))
                return QVariant();
            return QVariant::fromValue(a * b);
        };
    };
    // No field holds this amount, so the expression supplies it: a cost of 2.50 with a stock of 4
    // counts as 10.
    Soma(s, 40, 20, 110, 40, S("Valor total dos produtos em estoque por custo: R$ "), QString(), m).expressao =
        produto("CUSTO");
    Soma(s, 40, 26, 110, 40, S("Valor total dos produtos em estoque por preço de venda: R$ "), QString(), m)
        .expressao = produto("VENDA");
    RodapePagina(r);
}

TFormReportProdutosVencidos::TFormReportProdutosVencidos(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportProdutosVencidos"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Produtos Vencidos"));
    Banda &t = r.titulo();
    Titulo(r, S("Produtos Vencidos"), 19);
    // Prints the rows as Buf holds them; no expiry test is made here, so choosing the products is
    // up to the opener.
    const auto colunas = {Coluna{"CPROD", "Código", 0, 22},        Coluna{"XPROD", "Descrição", 22, 78},
                          Coluna{"FABRICA", "Fabricação", 100, 22, "dd/MM/yyyy"},
                          Coluna{"VALIDADE", "Validade", 122, 22, "dd/MM/yyyy"},
                          Coluna{"LOTE", "Lote", 144, 22},
                          Coluna{"ESTOQUE", "Estoque", 166, 24, "#,##0.0000", true}};
    Titulos(t, 12, colunas);
    LinhasDetalhe(r, colunas);
    RodapePagina(r);
}

TFormReportProdutosVendidosPeriodo::TFormReportProdutosVendidosPeriodo(QWidget *parent) : TFormReportLista(parent)
{
    setObjectName(S("FormReportProdutosVendidosPeriodo"));
    Relatorio &r = RLReport;
    TituloVendidos(r);
    const auto colunas = {Coluna{"CPROD", "Código", 0, 25},
                          Coluna{"DESCR", "Descrição", 25, 85},
                          Coluna{"VALOR", "Valor", 110, 20, "#,##0.00", true},
                          Coluna{"QTD", "Qtd", 130, 22, "#,##0.0000", true},
                          Coluna{"DESCONTO", "Desconto", 152, 20, "#,##0.00", true},
                          Coluna{"TOTAL", "Total", 172, 18, "#,##0.00", true}};
    // The group must come first, since SomasVendidos writes the sub-total into its footer.
    Grupo &g = GrupoPorVenda(r, colunas);
    SomasVendidos(r, g);
    RodapePagina(r);
}

TFormReportProdutosVendidosPeriodoVendedor::TFormReportProdutosVendidosPeriodoVendedor(QWidget *parent)
    : TFormReportLista(parent)
{
    setObjectName(S("FormReportProdutosVendidosPeriodoVendedor"));
    Relatorio &r = RLReport;
    TituloVendidos(r);
    // The seller is the group's field and heads each group, so it is not repeated as a column.
    Grupo &g = r.adicionaGrupoCampo(S("VENDEDOR"));
    Banda &c = *g.cabecalho;
    c.altura = 12;
    c.rotulo({0, 1, 25, 5}, S("Vendedor(a):")).negrito().tamanho(9);
    c.campo({25, 1, 165, 5}, S("VENDEDOR")).negrito().tamanho(9);
    // ID_VENDA ends at 20 + 14 = 34 and CPROD starts at 37; the gap keeps the number from touching
    // the code.
    const auto colunas = {Coluna{"DATA", "Data", 0, 20, "dd/MM/yyyy"},
                          Coluna{"ID_VENDA", "Venda", 20, 14, "0", true},
                          Coluna{"CPROD", "Código", 37, 20},
                          Coluna{"DESCR", "Descrição", 57, 60},
                          Coluna{"VALOR", "Valor", 117, 17, "#,##0.00", true},
                          Coluna{"QTD", "Qtd", 134, 20, "#,##0.0000", true},
                          Coluna{"DESCONTO", "Desconto", 154, 18, "#,##0.00", true},
                          Coluna{"TOTAL", "Total", 172, 18, "#,##0.00", true}};
    // The titles belong to the group header, so they print again for each seller. They sit below
    // the name, which ends at 1 + 5 = 6, and above the rule at 11.5.
    Titulos(c, 6.5, colunas);
    c.linha({0, 11.5, 190, 0});
    LinhasDetalhe(r, colunas);
    SomasVendidos(r, g);
    RodapePagina(r);
}
