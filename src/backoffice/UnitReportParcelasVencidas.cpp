/*
 * Prints the overdue installments handed over by the caller, with the sum of their TOTAL column at
 * the end. ListaA4::Lista builds the page and columns, and a summary band is added to match.
 * ImprimirParcelasVencidas copies the rows into a temporary form, whose report reads them through
 * m_fonte.
 */
#include "backoffice/UnitReportParcelasVencidas.h"

#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {
using ::Literais::S;
} // namespace

TFormReportParcelasVencidas::TFormReportParcelasVencidas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportParcelasVencidas"));
    using ListaA4::Coluna;
    const char *dinheiro = "#,##0.00";
    Relatorio &r = RLReportParcelasVencidas;
    ListaA4::Lista(r, &m_fonte, S("Parcelas Vencidas"),
                   {Coluna{"ID_VENDA", "Venda", 0, 14}, Coluna{"NOME_CLIENTE", "Cliente", 14, 75},
                    Coluna{"DESCR", "Parcela", 89, 16}, Coluna{"VENCIMENTO", "Vencimento", 105, 22, "dd/MM/yyyy"},
                    Coluna{"VALOR", "Valor", 127, 22, dinheiro, true}, Coluna{"PAGO", "Pago", 149, 22, dinheiro, true},
                    Coluna{"RESTANTE", "Restante", 171, 22, dinheiro, true},
                    Coluna{"ATRAZO", "Atrazo", 193, 16, "0", true}, Coluna{"MULTA", "Multa", 209, 20, dinheiro, true},
                    Coluna{"JUROS", "Juros", 229, 20, dinheiro, true}, Coluna{"TOTAL", "Total", 249, 24, dinheiro, true}},
                   true);
    // Read after Lista has set up the page, so that the rule and the total follow its width. With
    // 273, where the last column ends (249 + 24), the label would span 163 to 243 and the sum 243
    // to 273, right-aligned under TOTAL.
    const double largura = r.larguraUtil();
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, largura, 0});
    s.rotulo({largura - 110, 2, 80, 6}, S("Total Pendente: R$ ")).negrito().tamanho(10).alinha(Qt::AlignRight | Qt::AlignVCenter);
    s.total({largura - 30, 2, 30, 6}, S("TOTAL"), S("#,##0.00")).negrito().tamanho(10).alinha(Qt::AlignRight | Qt::AlignVCenter);
}

TFormReportParcelasVencidas::~TFormReportParcelasVencidas() = default;

Documento TFormReportParcelasVencidas::Prepara() { return RLReportParcelasVencidas.prepara(); }

void TFormReportParcelasVencidas::Visualiza()
{
    relatorio::Visualiza(Prepara(), this, RLReportParcelasVencidas.tituloDocumento);
}

void ImprimirParcelasVencidas(QWidget *dono, const TMemDataset &dados)
{
    // A local form: it is destroyed on return, after Visualiza.
    TFormReportParcelasVencidas f(dono);
    f.setDono(dono);
    f.Buf.copiaDe(dados);
    f.Visualiza();
}
