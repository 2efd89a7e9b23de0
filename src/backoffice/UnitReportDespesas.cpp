/*
 * Builds the A4 expense list and previews it from Buf. The layout is fixed in the constructor and
 * bound to m_fonte, so the caller has only to fill Buf before calling Prepara or Visualiza.
 */
#include "backoffice/UnitReportDespesas.h"

#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;
using ListaA4::Direita;

TFormReportDespesas::TFormReportDespesas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormReportDespesas"));
    Relatorio &r = RLReportDespesas;
    ListaA4::Pagina(r, &m_fonte, QStringLiteral("Despesas"));

    Banda &t = r.titulo();
    t.altura = 20;
    t.rotulo({0, 0, 190, 9}, QStringLiteral("Despesas"))
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    // One list feeds both Titulos and Campos, so each title stays above its field when a place
    // changes.
    const std::initializer_list<ListaA4::Coluna> colunas{
        {"DATA", "Data", 0, 22, "dd/MM/yyyy"},
        {"HORA", "Hora", 22, 18, "hh:mm:ss"},
        {"GRUPO", "Grupo", 40, 40},
        {"DESCR", "Descrição", 80, 80},
        {"VALOR", "Valor", 160, 30, "#,##0.00", true},
    };
    // The titles at 13 and the rule at 19 must stay within the band's height of 20.
    ListaA4::Titulos(t, 13, colunas);
    t.linha({0, 19, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    ListaA4::Campos(d, 0.5, colunas);

    Banda &s = r.resumo();
    s.altura = 8;
    s.linha({0, 0.5, 190, 0});
    // The label spans 100 to 160 and the sum starts there, with the same place and width as the
    // VALOR column.
    s.rotulo({100, 2, 60, 5}, QStringLiteral("Total: R$ ")).negrito().tamanho(9).alinha(Direita);
    s.total({160, 2, 30, 5}, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).negrito().tamanho(9).alinha(Direita);
    ListaA4::RodapePagina(r);
}

TFormReportDespesas::~TFormReportDespesas() = default;

Documento TFormReportDespesas::Prepara() { return RLReportDespesas.prepara(); }

void TFormReportDespesas::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReportDespesas.tituloDocumento); }
