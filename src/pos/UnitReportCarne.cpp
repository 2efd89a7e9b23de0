/*
 * Prints each row of Buf as one detail band in which `via` draws the same fields twice, at two
 * widths. The trade name and message become fixed text when the form is created, while the row's
 * fields are read when Prepara runs, so Buf has to be filled before that.
 */
#include "pos/UnitReportCarne.h"

#include "app/libConfig.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"
#include "platform/core/Literais.h"

using namespace relatorio;

namespace {

using ::Literais::S;

// One part of a coupon, `largura` mm wide from `x`.
void via(Banda &b, double x, double largura, const QString &fantasia, const QString &mensagem)
{
    b.retangulo({x, 1, largura, 52});
    b.rotulo({x + 2, 2, largura - 4, 6}, fantasia).negrito().tamanho(11).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    // Values start 24 mm in, clear of the 22 mm titles, and end 2 mm before the frame: a part 70
    // mm wide leaves them 44 mm.
    const double c = x + 2, v = x + 24, w = largura - 26;
    struct Linha {
        const char *titulo, *campo, *mascara;
    } linhas[] = {{"Venda nº:", "ID_VENDA", ""},      {"Parcela:", "DESCR", ""},
                  {"Emissão:", "DATA", "dd/MM/yyyy"}, {"Vencimento:", "VENCIMENTO", "dd/MM/yyyy"},
                  {"Cliente nº:", "ID_CLIENTE", ""},  {"Cliente:", "NOME_CLIENTE", ""}};
    // Six lines of 5 mm bring y from 9 to 39, where the amount goes; another entry in `linhas`
    // pushes the amount and the message down.
    double y = 9;
    for (const Linha &l : linhas) {
        b.rotulo({c, y, 22, 5}, S(l.titulo)).negrito().tamanho(8);
        b.campo({v, y, w, 5}, S(l.campo), S(l.mascara)).tamanho(8);
        y += 5;
    }
    b.rotulo({c, y, 22, 6}, S("Valor:")).negrito().tamanho(10);
    b.campo({v, y, w, 6}, S("VALOR"), S("R$ #,##0.00")).negrito().tamanho(10);
    y += 7;
    b.memo({c, y, largura - 4, 10}, mensagem).tamanho(7);
}

} // namespace

TFormReportCarne::TFormReportCarne(QWidget *parent) : TQVPadrao(parent)
{
    setObjectName(S("FormReportCarne"));
    Relatorio &r = RLReportCarne;
    r.papel = Papel::A4();
    r.margens = {10, 10, 10, 10};
    r.tituloDocumento = S("Carnê");
    r.setFonte(&m_fonte);
    const QString fantasia = Config ? Config->FantasiaEmissor() : QString();
    const QString mensagem = Config ? Config->MensagemCarne() : QString();

    Banda &d = r.detalhe();
    d.altura = 58;
    // The parts of 70 and 115 mm with a gap of 5 mm fill the 190 mm line, and the cut at 72.5 runs
    // through the middle of the gap.
    via(d, 0, 70, fantasia, mensagem);
    via(d, 75, 115, fantasia, mensagem);
    // the cutting line between the two parts and after the coupon
    d.linha({72.5, 1, 0, 52});
    d.linha({0, 56, 190, 0});
}

TFormReportCarne::~TFormReportCarne() = default;

Documento TFormReportCarne::Prepara() { return RLReportCarne.prepara(); }

void TFormReportCarne::Visualiza() { relatorio::Visualiza(Prepara(), this, RLReportCarne.tituloDocumento); }
