/*
 * Lays out the list of bills with placeholder texts, then lets the opener put the final ones in
 * through label pointers. The constructor finds those labels in the title band that ListaA4::Lista
 * has filled, so it must run first; ImprimirContasPagar sets the texts and copies the rows before
 * previewing.
 */
#include "backoffice/UnitReportContasPagar.h"

#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

// The label of the title band that reads `texto`.
Texto *tituloColuna(Relatorio &r, const QString &texto)
{
    // The cast skips elements that are not text, and the first exact match wins. With no match the
    // result is null.
    for (const auto &e : r.titulo().elementos())
        if (auto *t = dynamic_cast<Texto *>(e.get()); t && t->texto == texto)
            return t;
    return nullptr;
}

} // namespace

TFormReportContasPagar::TFormReportContasPagar(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportContasPagar"));
    using ListaA4::Coluna;
    Relatorio &r = RLReportContasPagar;
    ListaA4::Lista(r, &m_fonte, S("Titulo"),
                   {Coluna{"VENCIMENTO", "Vencimento", 0, 25, "dd/MM/yyyy"}, Coluna{"DESCR", "Descricao", 25, 115},
                    Coluna{"VALOR", "Valor", 140, 25, "#,##0.00", true},
                    Coluna{"OPERACAO", "Operacao", 168, 22, "dd/MM/yyyy"}});
    RLLabelTitulo = static_cast<Texto *>(r.titulo().elemento(S("RLLabelTitulo")));
    // The searched texts must equal the column titles given above, letter for letter;
    // ImprimirContasPagar uses the pointers without a test.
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
    f.RLLabelTitulo->texto = S("Contas a Pagar");
    f.RLReportContasPagar.tituloDocumento = S("Contas a Pagar");
    f.RLLabelDescr->texto = S("Descrição");
    f.RLLabelOperacao->texto = S("Operação");
    // The total arrives as text and is not summed from Buf, so it can differ from the sum of the
    // printed lines.
    f.RLLabelTotal->texto = S("Total: ") + total;
    f.Visualiza();
}
