/*
 * Prints a quote from its id. The constructor ties the layout to m_fonte, which reads Buf, so rows
 * loaded afterwards by Preenche are the ones printed. Title and memo are written through pointers
 * kept from the constructor, and this has to happen before Prepara, which Visualiza calls. The
 * registered opener runs the whole sequence from a parameter map.
 */
#include "backoffice/UnitReportOrcamento.h"

#include "app/RegistroFormularios.h"
#include "platform/report/ListaA4.h"
#include "platform/report/Mascara.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "pos/libOrcamentos.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

} // namespace

using ListaA4::Direita;

TFormReportOrcamento::TFormReportOrcamento(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportOrcamento"));
    Relatorio &r = RLReportOrcamento;
    ListaA4::Pagina(r, &m_fonte, QString());

    Banda &t = r.titulo();
    t.altura = 34;
    RLLabelTitulo = &t.rotulo({0, 0, 190, 9}, S("Titulo"))
                         .negrito()
                         .tamanho(14)
                         .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
                         .chamado(S("RLLabelTitulo"));
    RLMemoCliente = &t.memo({0, 11, 190, 12}).tamanho(9).chamado(S("RLMemoCliente"));
    const std::initializer_list<ListaA4::Coluna> colunas{
        {"CPROD", "Código", 0, 25},
        {"XPROD", "Descrição", 25, 80},
        {"VALOR", "Valor", 105, 22, "#,##0.00", true},
        {"QTD", "Quantidade", 127, 25, "#,##0.0000", true},
        {"DESCONTO", "Desconto", 152, 20, "#,##0.00", true},
        {"TOTAL", "Total", 172, 18, "#,##0.00", true},
    };
    // The headings at 27 clear the memo, which spans 11 to 23, and the rule at 33 stays inside the
    // band's 34.
    ListaA4::Titulos(t, 27, colunas);
    t.linha({0, 33, 190, 0});

    Banda &d = r.detalhe();
    d.altura = 5;
    ListaA4::LinhasAlternadas(d);
    ListaA4::Campos(d, 0.5, colunas);

    // the items before their discounts, the discounts and what is to be paid
    Banda &s = r.resumo();
    s.altura = 20;
    s.linha({0, 0.5, 190, 0});
    s.rotulo({90, 2, 70, 5}, S("Total dos Itens: R$ ")).tamanho(9).alinha(Direita);
    Total &bruto = s.total({160, 2, 30, 5}, QString(), S("#,##0.00"));
    bruto.tamanho(9).alinha(Direita);
    // Sums price times quantity over the items, before discount: 2.50 x 4 adds 10.00. A row where
    // either field does not convert yields an empty QVariant instead of a made-up zero. The
    // captured r refers to the form's own report member, so it outlives the constructor.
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

    ListaA4::RodapePagina(r);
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
    // Visualiza passes this copy to the preview, so both must change together.
    RLReportOrcamento.tituloDocumento = titulo;
}

void TFormReportOrcamento::DefineMemoCliente(const QStringList &linhas)
{
    RLMemoCliente->texto = linhas.join(u'\n');
}

Documento TFormReportOrcamento::Prepara() { return RLReportOrcamento.prepara(); }

void TFormReportOrcamento::Visualiza()
{
    // The qualified name is needed: inside the class, plain Visualiza finds this method, not the
    // library function.
    relatorio::Visualiza(Prepara(), this, RLReportOrcamento.tituloDocumento);
}

void RegistraReportOrcamento()
{
    TRegistroFormularios::registra(S("TFormReportOrcamento"), [](QWidget *dono, const QVariantMap &p) {
        TFormReportOrcamento form(dono);
        form.setDono(dono);
        // A key absent from the map gives id 0, or an empty title or memo, since
        // QVariantMap::value then returns an invalid QVariant.
        form.Preenche(p.value(S("ID_Orca")).toInt());
        form.DefineTitulo(p.value(S("Titulo")).toString());
        form.DefineMemoCliente(p.value(S("MemoCliente")).toStringList());
        form.Visualiza();
    });
}
