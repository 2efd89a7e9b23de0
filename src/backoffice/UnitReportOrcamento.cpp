#include "backoffice/UnitReportOrcamento.h"

#include "app/RegistroFormularios.h"
#include "backoffice/RelatorioPadrao.h"
#include "platform/report/Mascara.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "pos/libOrcamentos.h"

using namespace relatorio;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

} // namespace

using RelatorioPadrao::Direita;

TFormReportOrcamento::TFormReportOrcamento(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportOrcamento"));
    Relatorio &r = RLReportOrcamento;
    RelatorioPadrao::paginaA4(r, &m_fonte, QString());

    Banda &t = r.titulo();
    t.altura = 34;
    RLLabelTitulo = &t.rotulo({0, 0, 190, 9}, S("Titulo"))
                         .negrito()
                         .tamanho(14)
                         .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
                         .chamado(S("RLLabelTitulo"));
    RLMemoCliente = &t.memo({0, 11, 190, 12}).tamanho(9).chamado(S("RLMemoCliente"));
    const double x[] = {0, 25, 105, 127, 152, 172};
    const double w[] = {25, 80, 22, 25, 20, 18};
    const char *const titulos[] = {"Código", "Descrição", "Valor", "Quantidade", "Desconto", "Total"};
    RelatorioPadrao::titulosColunas(t, 27, x, w, titulos, 6, 2);
    t.linha({0, 33, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    RelatorioPadrao::linhasAlternadas(d);
    d.campo({x[0], 0.5, w[0], 4}, S("CPROD")).tamanho(8);
    d.campo({x[1], 0.5, w[1], 4}, S("XPROD")).tamanho(8);
    d.campo({x[2], 0.5, w[2], 4}, S("VALOR"), S("#,##0.00")).tamanho(8).alinha(Direita);
    d.campo({x[3], 0.5, w[3], 4}, S("QTD"), S("#,##0.0000")).tamanho(8).alinha(Direita);
    d.campo({x[4], 0.5, w[4], 4}, S("DESCONTO"), S("#,##0.00")).tamanho(8).alinha(Direita);
    d.campo({x[5], 0.5, w[5], 4}, S("TOTAL"), S("#,##0.00")).tamanho(8).alinha(Direita);

    // the items before their discounts, the discounts and what is to be paid
    Banda &s = r.resumo();
    s.altura = 20;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({90, 2, 70, 5}, S("Total dos Itens: R$ ")).tamanho(9).alinha(Direita);
    Total &bruto = s.total({160, 2, 30, 5}, QString(), S("#,##0.00"));
    bruto.tamanho(9).alinha(Direita);
    bruto.expressao = [&r] {
        Currency valor, qtd;
        if (!ComoCurrency(r.valor(S("VALOR")), valor) || !ComoCurrency(r.valor(S("QTD")), qtd))
            return QVariant();
        return QVariant::fromValue(valor * qtd);
    };
    s.rotulo({90, 7, 70, 5}, S("Total dos Descontos: R$ ")).tamanho(9).alinha(Direita);
    s.total({160, 7, 30, 5}, S("DESCONTO"), S("#,##0.00")).tamanho(9).alinha(Direita);
    s.rotulo({90, 13, 70, 6}, S("Total: R$ ")).negrito().tamanho(10).alinha(Direita);
    s.total({160, 13, 30, 6}, S("TOTAL"), S("#,##0.00")).negrito().tamanho(10).alinha(Direita);

    RelatorioPadrao::rodapePagina(r);
}

TFormReportOrcamento::~TFormReportOrcamento() = default;

void TFormReportOrcamento::Preenche(int idOrca)
{
    TOrcamento o;
    o.ID = idOrca;
    o.ListaItens(Buf);
}

void TFormReportOrcamento::DefineTitulo(const QString &titulo)
{
    RLLabelTitulo->texto = titulo;
    RLReportOrcamento.tituloDocumento = titulo;
}

void TFormReportOrcamento::DefineMemoCliente(const QStringList &linhas)
{
    RLMemoCliente->texto = linhas.join(u'\n');
}

Documento TFormReportOrcamento::Prepara() { return RLReportOrcamento.prepara(); }

void TFormReportOrcamento::Visualiza()
{
    relatorio::Visualiza(Prepara(), this, RLReportOrcamento.tituloDocumento);
}

void RegistraReportOrcamento()
{
    TRegistroFormularios::registra(S("TFormReportOrcamento"), [](QWidget *dono, const QVariantMap &p) {
        TFormReportOrcamento form(dono);
        form.setDono(dono);
        form.Preenche(p.value(S("ID_Orca")).toInt());
        form.DefineTitulo(p.value(S("Titulo")).toString());
        form.DefineMemoCliente(p.value(S("MemoCliente")).toStringList());
        form.Visualiza();
    });
}
