#include "backoffice/UnitReportContasPagar.h"

#include "backoffice/RelatorioLista.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;

namespace {

QString S(const char *t) { return QString::fromUtf8(t); }

// The label of the title band that reads `texto`.
Texto *tituloColuna(Relatorio &r, const QString &texto)
{
    for (const auto &e : r.titulo().elementos())
        if (auto *t = dynamic_cast<Texto *>(e.get()); t && t->texto == texto)
            return t;
    return nullptr;
}

} // namespace

TFormReportContasPagar::TFormReportContasPagar(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportContasPagar"));
    const QList<RelatorioLista::Coluna> colunas = {
        {S("VENCIMENTO"), S("Vencimento"), 25, S("dd/MM/yyyy")},
        {S("DESCR"), S("Descricao"), 115, {}},
        {S("VALOR"), S("Valor"), 25, S("#,##0.00"), true},
        {QString(), QString(), 3, {}},
        {S("OPERACAO"), S("Operacao"), 22, S("dd/MM/yyyy")},
    };
    Relatorio &r = RLReportContasPagar;
    RelatorioLista::Monta(r, &m_fonte, S("Titulo"), colunas);
    RLLabelTitulo = static_cast<Texto *>(r.titulo().elemento(S("RLLabelTitulo")));
    RLLabelDescr = tituloColuna(r, S("Descricao"));
    RLLabelOperacao = tituloColuna(r, S("Operacao"));
    const double largura = r.larguraUtil();
    Banda &s = r.resumo();
    s.altura = 9;
    s.linha({0, 0.5, largura, 0});
    RLLabelTotal = &s.rotulo({0, 2, largura, 6}, S("Total:")).negrito().tamanho(10).alinha(Qt::AlignRight | Qt::AlignVCenter);
}

TFormReportContasPagar::~TFormReportContasPagar() = default;

Documento TFormReportContasPagar::Prepara() { return RLReportContasPagar.prepara(); }

void TFormReportContasPagar::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReportContasPagar.tituloDocumento); }

void ImprimirContasPagar(QWidget *dono, const TMemDataset &dados, const QString &total)
{
    TFormReportContasPagar f(dono);
    f.setDono(dono);
    f.Buf.copiaDe(dados);
    f.RLLabelTitulo->texto = S("Contas à Pagar");
    f.RLReportContasPagar.tituloDocumento = S("Contas à Pagar");
    f.RLLabelDescr->texto = S("Descrição");
    f.RLLabelOperacao->texto = S("Operação");
    f.RLLabelTotal->texto = S("Total: ") + total;
    f.Visualiza();
}
