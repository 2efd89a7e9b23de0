#include "backoffice/UnitReportDespesas.h"

#include "backoffice/RelatorioPadrao.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;
using RelatorioPadrao::Direita;

TFormReportDespesas::TFormReportDespesas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormReportDespesas"));
    Relatorio &r = RLReportDespesas;
    RelatorioPadrao::paginaA4(r, &m_fonte, QStringLiteral("Despesas"));

    Banda &t = r.titulo();
    t.altura = 20;
    t.rotulo({0, 0, 190, 9}, QStringLiteral("Despesas"))
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    const double x[] = {0, 22, 40, 80, 160};
    const double w[] = {22, 18, 40, 80, 30};
    const char *const titulos[] = {"Data", "Hora", "Grupo", "Descrição", "Valor"};
    RelatorioPadrao::titulosColunas(t, 13, x, w, titulos, 5, 4);
    t.linha({0, 19, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    RelatorioPadrao::linhasAlternadas(d);
    d.campo({x[0], 0.5, w[0], 4}, QStringLiteral("DATA"), QStringLiteral("dd/MM/yyyy")).tamanho(8);
    d.campo({x[1], 0.5, w[1], 4}, QStringLiteral("HORA"), QStringLiteral("hh:mm:ss")).tamanho(8);
    d.campo({x[2], 0.5, w[2], 4}, QStringLiteral("GRUPO")).tamanho(8);
    d.campo({x[3], 0.5, w[3], 4}, QStringLiteral("DESCR")).tamanho(8);
    d.campo({x[4], 0.5, w[4], 4}, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 8;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({100, 2, 60, 5}, QStringLiteral("Total: R$ ")).negrito().tamanho(9).alinha(Direita);
    s.total({160, 2, 30, 5}, QStringLiteral("VALOR"), QStringLiteral("#,##0.00")).negrito().tamanho(9).alinha(Direita);
    RelatorioPadrao::rodapePagina(r);
}

TFormReportDespesas::~TFormReportDespesas() = default;

Documento TFormReportDespesas::Prepara() { return RLReportDespesas.prepara(); }

void TFormReportDespesas::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReportDespesas.tituloDocumento); }
