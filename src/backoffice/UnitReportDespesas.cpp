#include "backoffice/UnitReportDespesas.h"

#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

const Qt::Alignment Direita = Qt::AlignRight | Qt::AlignVCenter;

} // namespace

TFormReportDespesas::TFormReportDespesas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportDespesas"));
    Relatorio &r = RLReportDespesas;
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Despesas");
    r.setFonte(&m_fonte);

    Banda &t = r.titulo();
    t.altura = 20;
    t.rotulo({0, 0, 190, 9}, S("Despesas")).negrito().tamanho(14).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    const double x[] = {0, 22, 40, 80, 160};
    const double w[] = {22, 18, 40, 80, 30};
    const char *titulos[] = {"Data", "Hora", "Grupo", "Descrição", "Valor"};
    for (int i = 0; i < 5; ++i) {
        Texto &c = t.rotulo({x[i], 13, w[i], 5}, S(titulos[i])).negrito().tamanho(8);
        if (i == 4)
            c.alinha(Direita);
    }
    t.linha({0, 19, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    d.cor = Qt::white;
    d.antesImprimir = [](Banda &b) {
        Banda::alternaCor(b);
        return true;
    };
    d.campo({x[0], 0.5, w[0], 4}, S("DATA"), S("dd/MM/yyyy")).tamanho(8);
    d.campo({x[1], 0.5, w[1], 4}, S("HORA"), S("hh:mm:ss")).tamanho(8);
    d.campo({x[2], 0.5, w[2], 4}, S("GRUPO")).tamanho(8);
    d.campo({x[3], 0.5, w[3], 4}, S("DESCR")).tamanho(8);
    d.campo({x[4], 0.5, w[4], 4}, S("VALOR"), S("#,##0.00")).tamanho(8).alinha(Direita);

    Banda &s = r.resumo();
    s.altura = 8;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({100, 2, 60, 5}, S("Total: R$ ")).negrito().tamanho(9).alinha(Direita);
    s.total({160, 2, 30, 5}, S("VALOR"), S("#,##0.00")).negrito().tamanho(9).alinha(Direita);

    Banda &rodape = r.rodapePagina();
    rodape.altura = 6;
    rodape.linha({0, 0.5, 190, 0});
    rodape.numeroPagina({110, 1, 80, 5}).tamanho(8).alinha(Direita);
}

TFormReportDespesas::~TFormReportDespesas() = default;

Documento TFormReportDespesas::Prepara() { return RLReportDespesas.prepara(); }

void TFormReportDespesas::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReportDespesas.tituloDocumento); }
