#include "backoffice/UnitReportAberturasCaixa.h"

#include "backoffice/RelatorioLista.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormReportAberturasCaixa::TFormReportAberturasCaixa(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportAberturasCaixa"));
    const QString dinheiro = S("#,##0.00"), data = S("dd/MM/yyyy"), hora = S("HH:mm:ss");
    const QList<RelatorioLista::Coluna> colunas = {
        {S("DATA_ABERTURA"), S("Data Ab."), 19, data},       {S("HORA_ABERTURA"), S("Hora Ab."), 16, hora},
        {S("DATA_FECHAMENTO"), S("Data Fech."), 19, data},   {S("HORA_FECHAMENTO"), S("Hora Fech."), 16, hora},
        {S("RECEITAS"), S("Receitas"), 21, dinheiro, true},  {S("DESPESAS"), S("Despesas"), 21, dinheiro, true},
        {S("SALDO"), S("Saldo"), 21, dinheiro, true},        {S("SALDO_CALCULADO"), S("Saldo Calc."), 21, dinheiro, true},
        {QString(), QString(), 3, {}},                       {S("USUARIO"), S("Usuário"), 33, {}},
    };
    RelatorioLista::Monta(RLReportAberturasCaixa, &m_fonte, S("Aberturas de Caixa"), colunas);
}

TFormReportAberturasCaixa::~TFormReportAberturasCaixa() = default;

Documento TFormReportAberturasCaixa::Prepara() { return RLReportAberturasCaixa.prepara(); }

void TFormReportAberturasCaixa::Visualiza()
{
    relatorio::Visualiza(Prepara(), this, RLReportAberturasCaixa.tituloDocumento);
}

void ImprimirAberturasCaixa(QWidget *dono, const TMemDataset &dados)
{
    TFormReportAberturasCaixa f(dono);
    f.setDono(dono);
    f.Buf.copiaDe(dados);
    f.Visualiza();
}
