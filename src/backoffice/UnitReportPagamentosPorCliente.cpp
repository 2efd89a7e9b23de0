#include "backoffice/UnitReportPagamentosPorCliente.h"

#include "app/QVBase.h"
#include "backoffice/RelatorioLista.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;

namespace {
QString S(const char *t) { return QString::fromUtf8(t); }
} // namespace

TFormReportPagamentosPorCliente::TFormReportPagamentosPorCliente(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportPagamentosPorCliente"));
    const QString dinheiro = S("#,##0.00");
    const QList<RelatorioLista::Coluna> colunas = {
        {S("DATA"), S("Data"), 20, S("dd/MM/yyyy")},  {S("HORA"), S("Hora"), 16, S("HH:mm:ss")},
        {S("VALOR"), S("Valor"), 20, dinheiro, true}, {S("JUROS"), S("Juros"), 18, dinheiro, true},
        {S("TROCO"), S("Troco"), 18, dinheiro, true}, {QString(), QString(), 3, {}},
        {S("DESCR"), S("Descrição"), 42, {}},         {S("ID_VENDA"), S("Nº Venda"), 15, {}},
        {S("DATA_VENDA"), S("Data Venda"), 20, S("dd/MM/yyyy")},
        {S("HORA_VENDA"), S("Hora Venda"), 18, S("HH:mm:ss")},
    };
    Relatorio &r = RLReportPagamentosPorCliente;
    RelatorioLista::Monta(r, &m_fonte, S("Pagamentos por Cliente"), colunas, false, S(" "));
    RLLabelTitulo = static_cast<Texto *>(r.titulo().elemento(S("RLLabelTitulo")));
    RLLabelCliente = static_cast<Texto *>(r.titulo().elemento(S("RLLabelSubtitulo")));
    const double largura = r.larguraUtil();
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, largura, 0});
    RLLabelTotal = &s.rotulo({0, 2, largura, 6}, S("Total: R$ 0,00"))
                        .negrito()
                        .tamanho(10)
                        .alinha(Qt::AlignRight | Qt::AlignVCenter)
                        .chamado(S("RLLabelTotal"));
}

TFormReportPagamentosPorCliente::~TFormReportPagamentosPorCliente() = default;

Documento TFormReportPagamentosPorCliente::Prepara() { return RLReportPagamentosPorCliente.prepara(); }

void TFormReportPagamentosPorCliente::Visualiza()
{
    relatorio::Visualiza(Prepara(), this, RLReportPagamentosPorCliente.tituloDocumento);
}

void ImprimirPagamentosPorCliente(QWidget *dono, const TMemDataset &dados, const QString &cliente, Currency total)
{
    TFormReportPagamentosPorCliente f(dono);
    f.setDono(dono);
    f.Buf.copiaDe(dados);
    f.RLLabelCliente->texto = cliente;
    f.RLLabelTotal->texto = S("Total Valor + Juros: R$ ") + TQVBase::FormataValor(total, 2, true);
    f.Visualiza();
}
