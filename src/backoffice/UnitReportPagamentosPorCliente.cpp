/*
 * Prints a list of payments that the caller has already loaded. The constructor has ListaA4::Lista
 * build the page, headings and fields, then takes named labels out of the title band and adds a
 * total line. ImprimirPagamentosPorCliente fills a temporary form with rows and texts and previews
 * it; texts set after Visualiza would miss the printout, because that call prepares the document.
 */
#include "backoffice/UnitReportPagamentosPorCliente.h"

#include "app/QVBase.h"
#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {
using ::Literais::S;
} // namespace

TFormReportPagamentosPorCliente::TFormReportPagamentosPorCliente(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportPagamentosPorCliente"));
    using ListaA4::Coluna;
    Relatorio &r = RLReportPagamentosPorCliente;
    ListaA4::Lista(r, &m_fonte, S("Pagamentos por Cliente"),
                   {Coluna{"DATA", "Data", 0, 20, "dd/MM/yyyy"}, Coluna{"HORA", "Hora", 20, 16, "HH:mm:ss"},
                    Coluna{"VALOR", "Valor", 36, 20, "#,##0.00", true},
                    Coluna{"JUROS", "Juros", 56, 18, "#,##0.00", true},
                    Coluna{"TROCO", "Troco", 74, 18, "#,##0.00", true}, Coluna{"DESCR", "Descrição", 95, 42},
                    Coluna{"ID_VENDA", "Nº Venda", 137, 15}, Coluna{"DATA_VENDA", "Data Venda", 152, 20, "dd/MM/yyyy"},
                    Coluna{"HORA_VENDA", "Hora Venda", 172, 18, "HH:mm:ss"}},
                   false, S(" "));
    // Lista must have run first, since it creates these labels. static_cast does no check at run
    // time, so both names have to belong to Texto elements.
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
    // The total is the caller's figure, not a sum over Buf, and it replaces the constructor's zero
    // text.
    f.RLLabelTotal->texto = S("Total Valor + Juros: R$ ") + TQVBase::FormataValor(total, 2, true);
    f.Visualiza();
}
