/*
 * Describes the printed list of change-log rows. The constructor builds a title band, a detail
 * band whose fields are bound by name, and a page footer, all while Buf is still empty. The caller
 * then fills Buf and calls Visualiza, which has Prepara lay out the document and passes it to the
 * preview.
 */
#include "app/UnitReportAcoes.h"

#include "platform/report/ListaA4.h"
#include "platform/report/impressao/ImpressaoRelatorio.h"

using namespace relatorio;

namespace {


// Returns the label itself so that a caller can chain further settings, such as chamado.
Texto &rotulo(Banda &b, const QRectF &r, const QString &t)
{
    return b.rotulo(r, t).negrito().tamanho(8);
}

} // namespace

TFormReportAcoes::TFormReportAcoes(QWidget *parent)
    : TQVPadrao(parent)
{
    setObjectName(QStringLiteral("FormReportAcoes"));
    // The report receives the address of m_fonte, which is tied to Buf, so rows put into Buf after
    // construction are the ones printed.
    Relatorio &r = RLReportAcoes;
    ListaA4::Pagina(r, &m_fonte, QStringLiteral("Relatório de Ações"));

    Banda &titulo = r.titulo();
    titulo.altura = 12;
    titulo.rotulo({0, 0, 190, 9}, QStringLiteral("Relatório de Ações"))
        .negrito()
        .tamanho(14)
        .alinha(Qt::AlignHCenter | Qt::AlignVCenter)
        .chamado(QStringLiteral("RLLabelTitulo"));
    titulo.linha({0, 10.5, 190, 0});

    // Line 1: date, time, table, field and user; below, the identification and
    // the two values side by side, each a memo that grows the band.
    Banda &d = r.detalhe();
    // The memos start at 9.5 and are 4 high, ending at 13.5, which leaves 1.5 below them. Both the
    // first line and the memo columns (0 to 93, 95 to 141, 143 to 190) end at 190, the width of
    // the title.
    d.altura = 15;
    ListaA4::LinhasAlternadas(d);
    rotulo(d, {0, 0.5, 10, 4.5}, QStringLiteral("Data:"));
    d.campo({10, 0.5, 19, 4.5}, QStringLiteral("DATA")).tamanho(8);
    rotulo(d, {30, 0.5, 10, 4.5}, QStringLiteral("Hora:"));
    d.campo({40, 0.5, 15, 4.5}, QStringLiteral("HORA")).tamanho(8);
    rotulo(d, {56, 0.5, 13, 4.5}, QStringLiteral("Tabela:"));
    d.campo({69, 0.5, 40, 4.5}, QStringLiteral("TABELA")).tamanho(8);
    rotulo(d, {110, 0.5, 12, 4.5}, QStringLiteral("Campo:"));
    d.campo({122, 0.5, 35, 4.5}, QStringLiteral("CAMPO")).tamanho(8);
    rotulo(d, {158, 0.5, 13, 4.5}, QStringLiteral("Usuário")).chamado(QStringLiteral("RLLabelUsuario"));
    d.campo({171, 0.5, 19, 4.5}, QStringLiteral("NOME")).tamanho(8);
    rotulo(d, {0, 5.5, 93, 4}, QStringLiteral("Identificação:")).chamado(QStringLiteral("RLLabelIdentificacao"));
    rotulo(d, {95, 5.5, 46, 4}, QStringLiteral("Valor Antigo:"));
    rotulo(d, {143, 5.5, 47, 4}, QStringLiteral("Valor Novo:"));
    d.memoCampo({0, 9.5, 93, 4}, QStringLiteral("IDENTIFICACAO")).tamanho(8);
    d.memoCampo({95, 9.5, 46, 4}, QStringLiteral("VAL_ANTIGO")).tamanho(8);
    d.memoCampo({143, 9.5, 47, 4}, QStringLiteral("VAL_NOVO")).tamanho(8);

    ListaA4::RodapePagina(r);
}

TFormReportAcoes::~TFormReportAcoes() = default;

Documento TFormReportAcoes::Prepara()
{
    return RLReportAcoes.prepara();
}

void TFormReportAcoes::Visualiza()
{
    const Documento doc = Prepara();
    // The qualified name is needed: a plain Visualiza would find this class's own method, which
    // takes no arguments.
    relatorio::Visualiza(doc, this, RLReportAcoes.tituloDocumento);
}
