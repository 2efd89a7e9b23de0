/*
 * Lays out two sales reports, a list with one line per sale and a detailed one grouped by sale
 * with its items. Both constructors pass their layout function a source over Buf before it holds
 * data; the fields are bound by column name, so Buf has to be filled before Prepara. The plain
 * list receives its rows from the opener, while the detailed report queries its own in Preenche.
 * ImprimirRelatorioVendas runs the detailed one from filters to preview.
 */
#include "backoffice/UnitReportVendas.h"

#include "backoffice/ReportComum.h"
#include "database/QVDB.h"
#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/sql/ErroBanco.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

const Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

// ---------------------------------------------------------------------------

TFormReportVendas::TFormReportVendas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportVendas"));
    Monta(RLReport, &m_fonte);
}

// Static and free of form state, so the same layout can be put over another source that has the
// columns DATA, HORA, TIPO, RAZAO, VALOR and TROCO.
void TFormReportVendas::Monta(Relatorio &r, FonteDados *fonte)
{
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Vendas");
    r.setFonte(fonte);

    Banda &t = r.titulo();
    t.altura = 20;
    t.rotulo({0, 0, 190, 9}, S("VENDAS")).negrito().tamanho(14).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    // Left edges and widths in millimetres, shared by the titles and the detail fields so that
    // both stay aligned. Each column starts where the previous one ends, and the last reaches 170
    // + 20 = 190, the printable width.
    const double x[] = {0, 22, 40, 80, 150, 170};
    const double w[] = {22, 18, 40, 70, 20, 20};
    const char *titulos[] = {"Data", "Hora", "Tipo", "Cliente", "Valor", "Troco"};
    for (int i = 0; i < 6; ++i) {
        Texto &c = t.rotulo({x[i], 13, w[i], 5}, S(titulos[i])).negrito().tamanho(8);
        // Columns 4 and 5 are the amounts, Valor and Troco; their titles go right to match the
        // fields below.
        if (i >= 4)
            c.alinha(Direita);
    }
    t.linha({0, 19, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    d.campo({x[0], 0.5, w[0], 4}, S("DATA"), S("dd/MM/yyyy")).tamanho(8);
    d.campo({x[1], 0.5, w[1], 4}, S("HORA"), S("hh:mm:ss")).tamanho(8);
    d.campo({x[2], 0.5, w[2], 4}, S("TIPO")).tamanho(8);
    d.campo({x[3], 0.5, w[3], 4}, S("RAZAO")).tamanho(8);
    d.campo({x[4], 0.5, w[4], 4}, S("VALOR"), S("#,##0.00")).tamanho(8).alinha(Direita);
    d.campo({x[5], 0.5, w[5], 4}, S("TROCO"), S("#,##0.00")).tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 8;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({100, 2, 50, 5}, S("Total: R$ ")).negrito().tamanho(9).alinha(Direita);
    // Same left edge and width as the Valor column, so the sum sits under the figures it adds.
    // Troco has no total.
    s.total({150, 2, 20, 5}, S("VALOR"), S("#,##0.00")).negrito().tamanho(9).alinha(Direita);
    ReportComum::RodapePagina(r);
}

TFormReportVendas::~TFormReportVendas() = default;

Documento TFormReportVendas::Prepara() { return RLReport.prepara(); }

void TFormReportVendas::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReport.tituloDocumento); }

// ---------------------------------------------------------------------------

TFormReportVendasDetalhadas::TFormReportVendasDetalhadas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportVendasDetalhadas"));
    Monta(RLReport, &m_fonte);
}

// Expects the rows of a sale to be adjacent, since the group breaks when ID_VENDA changes. Rows of
// one sale split by another would give it two headers and two partial totals.
void TFormReportVendasDetalhadas::Monta(Relatorio &r, FonteDados *fonte)
{
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Vendas");
    r.setFonte(fonte);

    Banda &t = r.titulo();
    t.altura = 12;
    t.rotulo({0, 0, 190, 9}, S("Vendas")).negrito().tamanho(14).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    t.linha({0, 11, 190, 0});

    Grupo &g = r.adicionaGrupoCampo(S("ID_VENDA"));
    Banda &c = *g.cabecalho;
    c.altura = 22;
    // The upper part of the band is left to the sale's data; the column titles start at 16.5 and
    // end at the line drawn at 21.5. They belong to the group header, so they are printed again
    // for each sale.
    ReportComum::CabecalhoVenda(c);
    // Six columns without gaps, ending at 172 + 18 = 190; both the titles and the item fields
    // index these arrays, so their order must match.
    const double x[] = {0, 25, 110, 130, 152, 172};
    const double w[] = {25, 85, 20, 22, 20, 18};
    const char *titulos[] = {"Código", "Descrição", "Valor", "Qtd", "Desconto", "Total"};
    for (int i = 0; i < 6; ++i) {
        Texto &l = c.rotulo({x[i], 16.5, w[i], 5}, S(titulos[i])).negrito().tamanho(8);
        // From index 2 on the columns are numeric, so those titles are right-aligned.
        if (i >= 2)
            l.alinha(Direita);
    }
    c.linha({0, 21.5, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    d.campo({x[0], 0.5, w[0], 4}, S("CPROD")).tamanho(8);
    d.campo({x[1], 0.5, w[1], 4}, S("DESCR")).tamanho(8);
    d.campo({x[2], 0.5, w[2], 4}, S("VALOR"), S("#,##0.00")).tamanho(8).alinha(Direita);
    // Quantities show four decimals, where the amounts show two.
    d.campo({x[3], 0.5, w[3], 4}, S("QTD"), S("#,##0.0000")).tamanho(8).alinha(Direita);
    d.campo({x[4], 0.5, w[4], 4}, S("DESCONTO"), S("#,##0.00")).tamanho(8).alinha(Direita);
    d.campo({x[5], 0.5, w[5], 4}, S("TOTAL"), S("#,##0.00")).tamanho(8).alinha(Direita);

    Banda &gr = *g.rodape;
    gr.altura = 8;
    gr.rotulo({100, 1, 60, 5}, S("Total dos Itens: R$ ")).negrito().tamanho(8).alinha(Direita);
    // Same column as the grand total below, but placed in the group footer, so it covers one sale.
    gr.total({160, 1, 30, 5}, S("TOTAL"), S("#,##0.00")).negrito().tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({90, 2, 70, 6}, S("Total das Vendas: R$ ")).negrito().tamanho(10).alinha(Direita);
    // Adds the item totals of all the sales listed, not a value stored on the sale, so a sale
    // without items adds nothing.
    s.total({160, 2, 30, 6}, S("TOTAL"), S("#,##0.00")).negrito().tamanho(10).alinha(Direita);
    ReportComum::RodapePagina(r);
}

TFormReportVendasDetalhadas::~TFormReportVendasDetalhadas() = default;

// Builds the query from the fixed conditions and adds one condition, with its parameter, for each
// filter of 1 or more. The period includes both end dates, and ativo is a plain choice between
// active and inactive sales, with no value for both.
void TFormReportVendasDetalhadas::Preenche(int idCliente, int tipo, int situacao, int idForma, const QDate &inicio,
                                           const QDate &fim, bool ativo)
{
    // The left joins keep a sale that has no items; it comes back as one row with empty item
    // columns.
    QString sql = S("SELECT V.ID ID_VENDA, V.DATA, V.HORA, C.RAZAO, U.NOME USUARIO, VR.NOME VENDEDOR, V.NCAIXA, "
                    "P.CPROD, I.DESCR, I.VALOR, I.QTD, I.DESCONTO, CAST(I.TOTAL AS NUMERIC(15,4)) TOTAL FROM VVENDAS V "
                    "LEFT JOIN CLIENTES C ON V.ID_CLIENTE = C.ID LEFT JOIN USUARIOS U ON V.ID_USUARIO = U.ID "
                    "LEFT JOIN VENDEDORES VR ON V.ID_VENDEDOR = VR.ID LEFT JOIN VENDA_ITENS I ON V.ID = I.ID_VENDA "
                    "LEFT JOIN PRODUTOS P ON I.ID_PRODUTO = P.ID WHERE (V.DATA BETWEEN :INICIO AND :FIM) AND "
                    "V.ATIVO = :ATIVO");
    TParametros p{{S("INICIO"), inicio}, {S("FIM"), fim}, {S("ATIVO"), ativo}};
    // Text and parameter are added together, so the query never names a parameter that was not
    // supplied.
    if (idCliente >= 1) {
        sql += S(" AND V.ID_CLIENTE = :ID_CLIENTE");
        p.append({S("ID_CLIENTE"), idCliente});
    }
    if (tipo >= 1) {
        sql += S(" AND V.ID_TIPO_VENDA = :ID_TIPO_VENDA");
        p.append({S("ID_TIPO_VENDA"), tipo});
    }
    if (situacao >= 1) {
        sql += S(" AND V.PAGO = :PAGO");
        // 1 lists the paid sales and a higher value the unpaid ones; 0 skips the condition and
        // lists both.
        p.append({S("PAGO"), situacao == 1});
    }
    if (idForma >= 1) {
        // A subquery and not a join, because a join would repeat the items for each matching
        // payment. A sale with one item of 50.00 and two payments in the chosen form would then
        // total 100.00.
        sql += S(" AND V.ID IN (SELECT P.ID_VENDA FROM PAGAMENTOS P WHERE P.ATIVO = TRUE AND "
                 "P.ID_FORMA_PAGAMENTO = :ID_FORMA_PAGAMENTO)");
        p.append({S("ID_FORMA_PAGAMENTO"), idForma});
    }
    // by sale, then by item: the group break needs each sale's rows together
    sql += S(" ORDER BY V.ID, I.ID");
    BancoAtual().Copia(Buf, sql, p, S("Erro listar vendas!\r"));
}

Documento TFormReportVendasDetalhadas::Prepara() { return RLReport.prepara(); }

void TFormReportVendasDetalhadas::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReport.tituloDocumento); }

void ImprimirRelatorioVendas(QWidget *dono, int idCliente, int tipo, int situacao, int idForma, const QDate &inicio,
                             const QDate &fim, bool ativo)
{
    // The form is a local object, so its buffer and layout last until Visualiza returns and are
    // released with it.
    TFormReportVendasDetalhadas f(dono);
    f.Preenche(idCliente, tipo, situacao, idForma, inicio, fim, ativo);
    f.Visualiza();
}
