/*
 * Lays out an A4 list of cash openings and previews it over a copy of the caller's rows. The
 * constructor binds the layout to m_fonte, which reads Buf, so the rows may arrive later but must
 * be there before Prepara or Visualiza runs.
 */
#include "backoffice/UnitReportAberturasCaixa.h"

#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {
using ::Literais::S;
} // namespace

TFormReportAberturasCaixa::TFormReportAberturasCaixa(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportAberturasCaixa"));
    using ListaA4::Coluna;
    // Each column gives its field, title, left edge and width. The edges run to 157 + 33 = 190,
    // with a gap of 3 after SALDO_CALCULADO (133 + 21 = 154) to keep the amounts apart from the
    // user.
    ListaA4::Lista(RLReportAberturasCaixa, &m_fonte, S("Aberturas de Caixa"),
                   {Coluna{"DATA_ABERTURA", "Data Ab.", 0, 19, "dd/MM/yyyy"},
                    Coluna{"HORA_ABERTURA", "Hora Ab.", 19, 16, "HH:mm:ss"},
                    Coluna{"DATA_FECHAMENTO", "Data Fech.", 35, 19, "dd/MM/yyyy"},
                    Coluna{"HORA_FECHAMENTO", "Hora Fech.", 54, 16, "HH:mm:ss"},
                    Coluna{"RECEITAS", "Receitas", 70, 21, "#,##0.00", true},
                    Coluna{"DESPESAS", "Despesas", 91, 21, "#,##0.00", true},
                    Coluna{"SALDO", "Saldo", 112, 21, "#,##0.00", true},
                    Coluna{"SALDO_CALCULADO", "Saldo Calc.", 133, 21, "#,##0.00", true},
                    Coluna{"USUARIO", "Usuário", 157, 33}});
}

TFormReportAberturasCaixa::~TFormReportAberturasCaixa() = default;

Documento TFormReportAberturasCaixa::Prepara() { return RLReportAberturasCaixa.prepara(); }

void TFormReportAberturasCaixa::Visualiza()
{
    relatorio::Visualiza(Prepara(), this, RLReportAberturasCaixa.tituloDocumento);
}

void ImprimirAberturasCaixa(QWidget *dono, const TMemDataset &dados)
{
    // The form is a local, so it and its copy of the rows end with this call.
    TFormReportAberturasCaixa f(dono);
    f.setDono(dono);
    f.Buf.copiaDe(dados);
    f.Visualiza();
}
