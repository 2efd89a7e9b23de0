/*
 * Holds seven reports that follow one pattern: the constructor lays out the bands, and Consulta
 * copies query rows into Buf for them. The period and client are not known when the layout is
 * built, so texts that depend on them are lambdas evaluated while printing. Grouped reports need
 * their rows already in group order, which comes from CopiaPorVenda for sales and from ORDER BY
 * for suppliers and days. The last report has two levels: a second query runs for each client and
 * also feeds the grand totals.
 */
#include "backoffice/UnitReportRelat.h"

#include "app/QVBase.h"
#include "backoffice/UnitReportVendas.h"
#include "platform/report/Mascara.h"
#include "platform/core/Literais.h"

#include <QLocale>

using namespace relatorio;
using namespace ReportComum;

namespace {

using ::Literais::S;

// The client condition of the sale reports, when a client is chosen.
void FiltroCliente(QString &sql, TParametros &p, int idCliente, const char *condicao)
{
    // An id of zero or less means all clients. Condition and parameter are added together, so the
    // SQL does not name a parameter that has no value. The condition starts with a space and
    // continues the WHERE clause, so call this before appending ORDER BY.
    if (idCliente > 0) {
        sql += S(condicao);
        p.append({S("ID_CLIENTE"), idCliente});
    }
}

// The LEFT JOINs keep a sale that has no client, seller or items; without items it gives one row
// with null item fields. BETWEEN includes both end dates. ID_ITEM is selected for the sort in
// CopiaPorVenda, which is why there is no ORDER BY.
const char *SqlVendasItens = "SELECT V.ID ID_VENDA, I.ID ID_ITEM, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, "
                             "V.NCAIXA, P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) "
                             "TOTAL FROM VVENDAS V LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON "
                             "V.ID_USUARIO = U.ID LEFT JOIN VENDEDORES VR ON V.ID_VENDEDOR = VR.ID LEFT JOIN "
                             "VENDA_ITENS I ON V.ID = I.ID_VENDA LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE "
                             "(V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = TRUE";

// Fills the buffer of a report grouped by sale (ID_VENDA, with the item's
// ID_ITEM): each sale's rows together, its items in the order they were
// stored, or a sale's group would split and its total be wrong. Sorted here
// rather than by the database: its sort carries every wide column of the rows
// (a busy month's 40,000 items), half of the whole query's time.
void CopiaPorVenda(TMemDataset &buf, const QString &sql, const TParametros &p)
{
    BancoAtual().Copia(buf, sql, p, S("Erro ao gerar relatório de vendas!\r"));
    // The minor key goes first. Sale/item rows 2/5, 1/9, 2/3, 1/4 become 2/3, 1/4, 2/5, 1/9 here
    // and then 1/4, 1/9, 2/3, 2/5. With the two calls swapped, the sales would end up interleaved.
    buf.ordena(S("ID_ITEM"));
    buf.ordena(S("ID_VENDA")); // a stable sort: the items stay in their order
}

} // namespace

// ---------------------------------------------------------------------------

TFormReportRelat01::TFormReportRelat01(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat01"));
    // The layout of the detailed sales list, plus the quantities summed at the end.
    TFormReportVendasDetalhadas::Monta(RLReport, &m_fonte);
    // Monta has to run before this, so that the height of 15, which makes room for the sum at 8,
    // is the last one set.
    Banda &s = RLReport.resumo();
    s.altura = 15;
    Soma(s, 90, 8, 70, 30, S("Total das Quantidades:  "), S("QTD"), S("#,##0.000"), 10);
}

void TFormReportRelat01::Consulta()
{
    QString sql = S(SqlVendasItens);
    TParametros p = Periodo();
    FiltroCliente(sql, p, ID_Cliente, " AND V.ID_CLIENTE = :ID_CLIENTE");
    CopiaPorVenda(Buf, sql, p);
}

// ---------------------------------------------------------------------------

TFormReportRelat02::TFormReportRelat02(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat02"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Lista de Compras"));
    Titulo(r, S("Lista de Compras"));

    // A new group starts when RAZAO changes, so the query must return the rows sorted by it.
    Grupo &g = r.adicionaGrupoCampo(S("RAZAO"));
    Banda &c = *g.cabecalho;
    c.altura = 13;
    c.rotulo({0, 1, 22, 5}, S("Fornecedor")).negrito().tamanho(8);
    c.campo({22, 1, 100, 5}, S("RAZAO")).tamanho(8);
    c.rotulo({125, 1, 12, 5}, S("CNPJ")).negrito().tamanho(8);
    Texto &cnpj = c.campo({137, 1, 53, 5}, S("CNPJ")).tamanho(8);
    // Replaces the raw field value with its formatted form. The lambda reads the current row
    // through r, a member of this form, so the reference stays valid after the constructor.
    cnpj.expressao = [&r] { return QVariant(TQVBase::FormataCNPJCPF(r.valor(S("CNPJ")).toString())); };
    const auto colunas = {Coluna{"CPROD", "Código", 0, 22}, Coluna{"XPROD", "Descrição", 22, 70},
                          Coluna{"CUSTO", "Custo", 92, 18, "#,##0.00", true},
                          Coluna{"LUCRO", "Margem", 110, 18, "#,##0.00", true},
                          Coluna{"VENDA", "Valor", 128, 20, "#,##0.00", true},
                          Coluna{"ESTOQUE", "Estoque", 148, 21, "#,##0.000", true},
                          Coluna{"MINIMO", "Mínimo", 169, 21, "#,##0.000", true}};
    Titulos(c, 7, colunas);
    c.linha({0, 12.5, 190, 0});
    LinhasDetalhe(r, colunas);
    // The footer has no content and only leaves space between suppliers.
    g.rodape->altura = 3;
    RodapePagina(r);
}

void TFormReportRelat02::Consulta()
{
    // Lists active products at or below their minimum: with MINIMO 5, a stock of 5 is included and
    // 6 is not. A null in either column makes the comparison unknown and drops the product.
    // Products without a supplier stay, with null F.CNPJ and F.RAZAO.
    BancoAtual().Copia(Buf, S("SELECT F.CNPJ, F.RAZAO, P.CPROD, P.XPROD, P.CUSTO, P.LUCRO, P.VENDA, P.ESTOQUE, P.MINIMO FROM PRODUTOS "
              "P LEFT JOIN FORNECEDORES F ON P.ID_FORNECEDOR = F.ID WHERE P.ESTOQUE <= P.MINIMO AND P.ATIVO = TRUE "
              "ORDER BY F.RAZAO, P.XPROD"),
            {}, S("Erro ao gerar lista de compras!\r"));
}

// ---------------------------------------------------------------------------

TFormReportRelat03::TFormReportRelat03(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat03"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Resumo dos Itens"));
    Banda &t = r.titulo();
    Titulo(r, S("Resumo dos Itens"), 28);
    // The text comes from an expression because Inicio and Fim get their values after
    // construction; a string built here would freeze the wrong dates.
    t.rotulo({0, 10, 190, 5}, QString())
        .tamanho(9)
        .chamado(S("RLLabelPeriodo"))
        .expressao = [this] {
        return QVariant(S("Período: ") + Inicio.toString(S("dd/MM/yyyy")) + S(" à ") + Fim.toString(S("dd/MM/yyyy")));
    };
    t.rotulo({0, 15, 190, 5}, QString()).tamanho(9).chamado(S("RLLabelCliente")).expressao = [this] {
        return QVariant(Cliente);
    };
    const auto colunas = {Coluna{"CPROD", "Código", 0, 25}, Coluna{"DESCR", "Descrição", 25, 105},
                          Coluna{"QTD", "QTD", 130, 28, "#,##0.000", true},
                          Coluna{"TOTAL", "Total", 158, 32, "#,##0.00", true}};
    Titulos(t, 21, colunas);
    LinhasDetalhe(r, colunas);
    Banda &s = r.resumo();
    s.altura = 8;
    s.linha({0, 0.5, 190, 0});
    // Both totals repeat the position and width of their columns, 130/28 and 158/32, and must move
    // with them.
    s.total({130, 2, 28, 5}, S("QTD"), S("#,##0.000")).negrito().tamanho(8).alinha(Direita);
    s.total({158, 2, 32, 5}, S("TOTAL"), S("R$ #,##0.00")).negrito().tamanho(8).alinha(Direita);
    RodapePagina(r);
}

void TFormReportRelat03::Consulta()
{
    QStringList linhas{S("SELECT P.ID, P.CPROD, I.DESCR,"),
                       S("  CAST(SUM(I.QTD)   AS NUMERIC(15,4)) QTD,"),
                       S("  CAST(SUM(I.TOTAL) AS NUMERIC(15,4)) TOTAL"),
                       S("FROM VENDA_ITENS I"),
                       S("LEFT JOIN VENDAS   V ON I.ID_VENDA   = V.ID"),
                       S("LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID"),
                       S("LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID"),
                       S("WHERE V.ATIVO = TRUE"),
                       S("  AND (V.DATA BETWEEN :INICIO AND :FIM)")};
    TParametros p = Periodo();
    // Added before the GROUP BY lines below, because the condition still belongs to WHERE.
    if (ID_Cliente > 0) {
        linhas << S("  AND C.ID = :ID_CLIENTE");
        p.append({S("ID_CLIENTE"), ID_Cliente});
    }
    // Grouping by DESCR as well gives one product two lines if it was sold under two descriptions.
    // HAVING drops lines whose quantities cancel out, such as 3 and -3, or fall below zero.
    linhas << S("GROUP BY P.ID, P.CPROD, I.DESCR") << S("HAVING SUM(I.QTD) > 0") << S("ORDER BY P.CPROD");
    BancoAtual().Copia(Buf, linhas.join(u'\n'), p, S("Erro ao gerar relatório de resumo dos itens!\r"));
}

// ---------------------------------------------------------------------------

TFormReportRelat04::TFormReportRelat04(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat04"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Vendas"));
    Titulo(r, S("Vendas"));

    const auto colunas = {Coluna{"CPROD", "Código", 0, 20},
                          Coluna{"DESCR", "Descrição", 20, 58},
                          Coluna{"VALOR", "Valor", 78, 16, "#,##0.00", true},
                          Coluna{"QTD", "Qtd", 94, 18, "#,##0.0000", true},
                          Coluna{"DESCONTO", "Desconto", 112, 18, "#,##0.00", true},
                          Coluna{"TOTAL", "Total", 130, 20, "#,##0.00", true},
                          Coluna{"CUSTO", "Custo", 150, 20, "#,##0.00", true},
                          Coluna{"LUCRO", "Lucro", 170, 20, "#,##0.00", true}};
    // The columns are passed in, and only the footer totals of the returned group are added here,
    // at the same positions as TOTAL and LUCRO.
    Grupo &g = GrupoPorVenda(r, colunas);

    Banda &gr = *g.rodape;
    gr.altura = 8;
    gr.total({130, 1, 20, 5}, S("TOTAL"), S("R$ #,##0.00")).negrito().tamanho(8).alinha(Direita);
    gr.total({170, 1, 20, 5}, S("LUCRO"), S("R$ #,##0.00")).negrito().tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 20;
    s.linha({0, 0.5, 190, 0});
    Soma(s, 90, 2, 70, 30, S("Soma das vendas: R$ "), S("TOTAL"), S("#,##0.00"), 9);
    Soma(s, 90, 8, 70, 30, S("Soma das quantidades: R$ "), S("QTD"), S("#,##0.000"), 9);
    Soma(s, 90, 14, 70, 30, S("Soma da média de lucro: R$ "), S("LUCRO"), S("#,##0.00"), 9);
    RodapePagina(r);
}

void TFormReportRelat04::Consulta()
{
    // LUCRO is the margin of one unit, not of the line: price 10, cost 6 and quantity 3 give 4,
    // not 12. A null price or cost gives 0. The sums in the group footer and summary add these
    // unit margins.
    QString sql = S("SELECT V.ID ID_VENDA, I.ID ID_ITEM, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, "
                    "V.NCAIXA, P.CPROD, I.DESCR, P.CUSTO, CAST(COALESCE(I.VALOR - P.CUSTO,0) AS NUMERIC(15,4)) LUCRO, I.VALOR, "
                    "I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL FROM VVENDAS V LEFT JOIN CLIENTES C ON "
                    "V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON V.ID_USUARIO = U.ID LEFT JOIN VENDEDORES VR ON "
                    "V.ID_VENDEDOR = VR.ID LEFT JOIN VENDA_ITENS I ON V.ID = I.ID_VENDA LEFT JOIN PRODUTOS P ON "
                    "I.ID_PRODUTO = P.ID WHERE (V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = TRUE");
    TParametros p = Periodo();
    FiltroCliente(sql, p, ID_Cliente, " AND V.ID_CLIENTE = :ID_CLIENTE");
    CopiaPorVenda(Buf, sql, p);
}

// ---------------------------------------------------------------------------

TFormReportRelat05::TFormReportRelat05(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat05"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("Vendas por Dia no Período Média de Lucro"));
    Banda &t = r.titulo();
    t.rotulo({0, 0, 190, 9}, S("Vendas por Dia no Período Média de Lucro"))
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
        .chamado(S("RLLabelTitulo"));
    // The hook below keeps a reference to this label, so the element must stay in place for as
    // long as the report can be prepared.
    Texto &cliente = t.rotulo({0, 11, 190, 8}, QString()).tamanho(10).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    cliente.chamado(S("RLLabelCliente"));
    // with a client the band is taller (90 px) and shows it; without, 50 px
    t.antesImprimir = [this, &cliente](Banda &b) {
        // Read at print time, since the client is chosen after construction. The label spans 11 to
        // 19, which fits a height of 24 but not 13, so it is hidden as well as emptied when there
        // is no client.
        const bool comCliente = ID_Cliente > 0;
        b.altura = comCliente ? 24 : 13;
        cliente.texto = comCliente ? Cliente : QString();
        cliente.visivel = comCliente;
        return true;
    };

    const auto colunas = {Coluna{"CPROD", "Código", 0, 20},
                          Coluna{"DESCR", "Descrição", 20, 56},
                          Coluna{"CUSTO", "Custo", 76, 19, "#,##0.00", true},
                          Coluna{"LUCRO", "Lucro", 95, 19, "#,##0.00", true},
                          Coluna{"VALOR", "Valor", 114, 19, "#,##0.00", true},
                          Coluna{"QTD", "Qtd", 133, 19, "#,##0.00", true},
                          Coluna{"DESCONTO", "Desconto", 152, 19, "#,##0.00", true},
                          Coluna{"TOTAL", "Total", 171, 19, "#,##0.00", true}};
    // Relies on the ORDER BY V.DATA in Consulta; unsorted rows would split a day into several
    // groups.
    Grupo &g = r.adicionaGrupoCampo(S("DATA"));
    Banda &c = *g.cabecalho;
    c.altura = 12;
    c.rotulo({0, 1, 12, 5}, S("Data: ")).negrito().tamanho(9);
    c.campo({12, 1, 30, 5}, S("DATA"), S("dd/MM/yyyy")).negrito().tamanho(9);
    Titulos(c, 6.5, colunas);
    c.linha({0, 11.5, 190, 0});
    LinhasDetalhe(r, colunas);

    Banda &gr = *g.rodape;
    gr.altura = 8;
    gr.rotulo({20, 1, 56, 5}, S("Totais:")).negrito().tamanho(8).alinha(Direita);
    // Right alignment doubles as the mark of a column to be summed, so CPROD and DESCR are skipped
    // and the other six get a total under their own column. A new right-aligned column would get
    // one too.
    for (const Coluna &col : colunas)
        if (col.direita)
            gr.total({col.x, 1, col.largura, 5}, S(col.campo), S("#,##0.00")).negrito().tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 38;
    s.linha({0, 0.5, 190, 0});
    const char *finais[][2] = {{"Total dos Custos: R$ ", "CUSTO"},        {"Total dos Lucros: R$ ", "LUCRO"},
                               {"Total dos Valores: R$ ", "VALOR"},       {"Total das Quantidades: ", "QTD"},
                               {"Total dos Descontos: R$ ", "DESCONTO"}, {"Total Geral: R$ ", "TOTAL"}};
    // The lines start at 2, 8, 14, 20, 26 and 32, and with a step of 6 the last ends at 38, the
    // band's height. A seventh entry needs both this bound and the height raised.
    for (int i = 0; i < 6; ++i)
        Soma(s, 90, 2 + 6 * i, 70, 30, S(finais[i][0]), S(finais[i][1]), S("#,##0.00"), 9);
    RodapePagina(r);
}

// With cost 6, quantity 3 and a line total of 30, CUSTO is 18 and LUCRO is 12. A product without a
// cost counts as 0, so its whole total becomes profit. VALOR stays the price of one unit.
void TFormReportRelat05::Consulta()
{
    // The cost and profit of each line are the line's (cost times quantity), so
    // that the profits add up to the total less the costs.
    QString sql = S("SELECT V.DATA, P.CPROD, VI.DESCR, CAST(COALESCE(P.CUSTO, 0) * VI.QTD AS NUMERIC(15,4)) CUSTO, "
                    "CAST(VI.TOTAL - COALESCE(P.CUSTO, 0) * VI.QTD AS NUMERIC(15,4)) LUCRO, VI.VALOR, VI.QTD, VI.DESCONTO, CAST(VI.TOTAL AS NUMERIC(15,4)) TOTAL FROM "
                    "VENDAS V LEFT JOIN VENDA_ITENS VI ON V.ID = VI.ID_VENDA LEFT JOIN PRODUTOS P ON VI.ID_PRODUTO = "
                    "P.ID WHERE (V.DATA BETWEEN :INICIO AND :FIM) AND V.ATIVO = TRUE");
    TParametros p = Periodo();
    FiltroCliente(sql, p, ID_Cliente, " AND V.ID_CLIENTE = :ID_CLIENTE");
    // Comes after FiltroCliente, whose condition must still fall inside WHERE. The day groups
    // depend on this order.
    sql += S(" ORDER BY V.DATA");
    BancoAtual().Copia(Buf, sql, p, S("Erro ao gerar relatório de vendas!\r"));
}

// ---------------------------------------------------------------------------

TFormReportRelat06::TFormReportRelat06(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat06"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("SOMAS POR CFOP"));
    Banda &t = r.titulo();
    Titulo(r, S("SOMAS POR CFOP"), 19);
    // The two columns run from 40 to 150, and the summary's rule, 110 wide from 40, matches them.
    const auto colunas = {Coluna{"CFOP", "CFOP", 40, 40}, Coluna{"TOTAL", "Total", 80, 70, "#,##0.00", true}};
    Titulos(t, 12, colunas, 9);
    LinhasDetalhe(r, colunas, 9);
    Banda &s = r.resumo();
    s.altura = 8;
    s.linha({40, 0.5, 110, 0});
    s.total({80, 2, 70, 5}, S("TOTAL"), S("R$ #,##0.00")).negrito().tamanho(9).alinha(Direita);
    RodapePagina(r);
}

void TFormReportRelat06::Consulta()
{
    // The outer query finds the CFOPs in use and the inner one sums the items of each. Both carry
    // the same period and CSTAT conditions; if they differed, a CFOP could be listed with a total
    // from other notes. QCOM 2, VUNCOM 10, VFRETE 3, VSEG 1, VOUTRO 0 and VDESC 4 give 2 x 10 + 3
    // + 1 + 0 - 4 = 20. A null in one of these makes the item's value null, and SUM skips it.
    BancoAtual().Copia(Buf, S("SELECT NI.CFOP, CAST((SELECT SUM((I.QCOM * I.VUNCOM) + I.VFRETE + I.VSEG + I.VOUTRO - I.VDESC) FROM "
              "NF_ITENS I LEFT JOIN NF N ON I.ID_NF = N.ID WHERE I.CFOP = NI.CFOP AND N.CSTAT = 100 AND "
              "(N.DATA_SAI_ENT BETWEEN :INICIO AND :FIM)) AS NUMERIC(15,4)) TOTAL FROM NF LEFT JOIN NF_ITENS NI ON "
              "NF.ID = NI.ID_NF WHERE (NF.DATA_SAI_ENT BETWEEN :INICIO AND :FIM) AND NF.CSTAT = 100 GROUP BY "
              "NI.CFOP"),
            Periodo(), S("Erro ao gerar relatório fiscal!\r"));
}

// ---------------------------------------------------------------------------

TFormReportRelat07::TFormReportRelat07(QWidget *parent) : TFormReportConsulta(parent)
{
    setObjectName(S("FormReportRelat07"));
    Relatorio &r = RLReport;
    PaginaA4(r, S("ITENS VENDIDOS POR CLIENTE"));
    Banda &t = r.titulo();
    Titulo(r, S("ITENS VENDIDOS POR CLIENTE"), 18);
    t.rotulo({0, 10, 190, 5}, QString()).tamanho(9).alinha(Qt::AlignHCenter | Qt::AlignVCenter)
        .chamado(S("RLLabelPeriodo"))
        .expressao = [this] {
        // The dates follow the default locale's short format, unlike the fixed mask of the item
        // summary report.
        return QVariant(S("Período: de ") + QLocale().toString(Inicio, QLocale::ShortFormat) + S(" à ") +
                        QLocale().toString(Fim, QLocale::ShortFormat));
    };

    // each client, then its products
    Banda &d = r.detalhe();
    d.altura = 11;
    d.rotulo({0, 1, 16, 5}, S("Cliente:")).negrito().tamanho(9);
    d.campo({16, 1, 15, 5}, S("ID")).negrito().tamanho(9);
    d.campo({31, 1, 159, 5}, S("NOME_CLIENTE")).negrito().tamanho(9);
    d.rotulo({0, 6, 20, 5}, S("Documento:")).negrito().tamanho(8);
    d.campo({20, 6, 60, 5}, S("CPF_CNPJ")).tamanho(8).expressao = [&r] {
        return QVariant(TQVBase::FormataCNPJCPF(r.valor(S("CPF_CNPJ")).toString()));
    };

    SubDetalhe &sub = r.adicionaSubDetalhe();
    sub.fonte = &m_fonte2;
    // Buf2 holds the items of one client at a time and is reloaded from the current client row
    // before its lines are printed. CarregaItens also adds to the grand totals, so it must run
    // once per client: a second call would count that client twice.
    sub.antesImprimir = [this, &r](SubDetalhe &) {
        CarregaItens(r.valor(S("ID")).toInt());
        return true;
    };
    const auto colunas = {Coluna{"CPROD", "Código", 0, 22}, Coluna{"DESCR", "Descrição", 22, 88},
                          Coluna{"QTD_TOTAL", "QTD", 110, 25, "#,###,##.0000", true},
                          Coluna{"VALOR_UNITARIO", "Valor", 135, 25, "#,###,##.00", true},
                          Coluna{"VALOR_TOTAL", "Total", 160, 30, "#,###,##.00", true}};
    sub.cabecalho.altura = 6;
    Titulos(sub.cabecalho, 0.5, colunas);
    sub.cabecalho.linha({0, 5.5, 190, 0});
    DetalheAlternado(sub.detalhe, 5);
    Campos(sub.detalhe, 0.5, colunas);
    sub.rodape.altura = 9;
    sub.rodape.linha({110, 0.5, 80, 0});
    // The right-aligned columns get a subtotal with their own mask, VALOR_UNITARIO included.
    for (const Coluna &c : colunas)
        if (c.direita)
            sub.rodape.total({c.x, 1.5, c.largura, 5}, S(c.campo), S(c.mascara)).negrito().tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({60, 2, 50, 5}, S("Total Geral:")).negrito().tamanho(9).alinha(Direita);
    // The main rows are clients and have no quantity or value to sum, so the grand totals come
    // from the members that CarregaItens builds up. They are read while printing, when the clients
    // have been gone through.
    s.rotulo({110, 2, 25, 5}, QString()).negrito().tamanho(9).alinha(Direita).expressao = [this] {
        return QVariant(FormataNumero(m_qtdGeral, S("#,###,##.0000")));
    };
    s.rotulo({160, 2, 30, 5}, QString()).negrito().tamanho(9).alinha(Direita).expressao = [this] {
        return QVariant(FormataNumero(m_totalGeral, S("#,###,##.00")));
    };
    RodapePagina(r);
}

void TFormReportRelat07::Consulta()
{
    // CarregaItens only adds to these, so without the reset a second run would start from the
    // first one's totals: 100 would print as 200.
    m_qtdGeral = m_totalGeral = Currency();
    // DISTINCT gives one row per client, however many sales it has, and the INNER JOIN leaves out
    // sales without a client. NULLIF turns a blank RAZAO or CNPJ into null, so COALESCE falls back
    // to FANTASIA or CPF.
    BancoAtual().Copia(Buf, S("SELECT DISTINCT C.ID, COALESCE(NULLIF(TRIM(C.RAZAO),''), C.FANTASIA) AS NOME_CLIENTE, "
              "COALESCE(NULLIF(TRIM(C.CNPJ),''), C.CPF) AS CPF_CNPJ FROM VENDAS V INNER JOIN CLIENTES C ON C.ID = "
              "V.ID_CLIENTE WHERE V.DATA BETWEEN :INICIO AND :FIM AND V.ATIVO = TRUE ORDER BY NOME_CLIENTE"),
            Periodo(), S("Erro ao buscar clientes!\r"));
}

void TFormReportRelat07::CarregaItens(int idCliente)
{
    TParametros p = Periodo();
    p.append({S("ID_CLIENTE"), idCliente});
    // The unit price is part of the grouping: a product sold at 10 and at 9 gives two lines. The
    // period and ATIVO conditions match those of Consulta, so the items belong to the sales that
    // put the client on the list.
    BancoAtual().Copia(Buf2, S("SELECT P.CPROD, VI.DESCR, SUM(VI.QTD) AS QTD_TOTAL, VI.VALOR AS VALOR_UNITARIO, SUM(VI.TOTAL) AS "
              "VALOR_TOTAL FROM VENDAS V INNER JOIN VENDA_ITENS VI ON VI.ID_VENDA = V.ID INNER JOIN PRODUTOS P ON "
              "P.ID = VI.ID_PRODUTO WHERE V.DATA BETWEEN :INICIO AND :FIM AND V.ATIVO = TRUE AND V.ID_CLIENTE = "
              ":ID_CLIENTE GROUP BY P.CPROD, VI.DESCR, VI.VALOR ORDER BY VI.DESCR"),
            p, S("Erro ao buscar itens!\r"));
    // The column positions are looked up once, after the copy has filled Buf2. With no rows the
    // loop does not run and the totals stay as they were.
    const int qtd = Buf2.indiceColuna(S("QTD_TOTAL")), total = Buf2.indiceColuna(S("VALOR_TOTAL"));
    for (int i = 0; i < Buf2.quantidade(); ++i) {
        m_qtdGeral += Buf2.valor(i, qtd).asCurrency();
        m_totalGeral += Buf2.valor(i, total).asCurrency();
    }
}
