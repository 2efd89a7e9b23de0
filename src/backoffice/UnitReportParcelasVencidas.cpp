#include "backoffice/UnitReportParcelasVencidas.h"

#include "backoffice/RelatorioLista.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormReportParcelasVencidas::TFormReportParcelasVencidas(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportParcelasVencidas"));
    const QString dinheiro = S("#,##0.00");
    const QList<RelatorioLista::Coluna> colunas = {
        {S("ID_VENDA"), S("Venda"), 14, {}},
        {S("NOME_CLIENTE"), S("Cliente"), 75, {}},
        {S("DESCR"), S("Parcela"), 16, {}},
        {S("VENCIMENTO"), S("Vencimento"), 22, S("dd/MM/yyyy")},
        {S("VALOR"), S("Valor"), 22, dinheiro, true},
        {S("PAGO"), S("Pago"), 22, dinheiro, true},
        {S("RESTANTE"), S("Restante"), 22, dinheiro, true},
        {S("ATRAZO"), S("Atrazo"), 16, S("0"), true},
        {S("MULTA"), S("Multa"), 20, dinheiro, true},
        {S("JUROS"), S("Juros"), 20, dinheiro, true},
        {S("TOTAL"), S("Total"), 24, dinheiro, true},
    };
    Relatorio &r = RLReportParcelasVencidas;
    RelatorioLista::Monta(r, &m_fonte, S("Parcelas Vencidas"), colunas, true);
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
    TFormReportParcelasVencidas f(dono);
    f.setDono(dono);
    f.Buf.copiaDe(dados);
    f.Visualiza();
}
