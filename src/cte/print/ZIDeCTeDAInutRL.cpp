/*
 * Prints the voiding of a range of CT-e numbers, or saves it as a PDF. Imprimir and SalvarPDF both
 * build the form through Cria, which makes the layout, hands it the data, calls Montar and then
 * applies scale and margins. The report runs over a table of one record, so its detail band comes
 * out once. The voiding is required, while the CT-e may be null, as it serves only the title and
 * subject of the PDF.
 */
#include "cte/print/ZIDeCTeDAInutRL.h"

#include "cte/print/ZIDeCTeDACTeRL.h"
#include "cte/print/ZIDeCTeUtilImpressao.h"
#include "dfe/print/ZIDeUtilImpressao.h"

namespace cte {

using relatorio::Banda;
using relatorio::Texto;

namespace {

// Band heights are given in pixels and converted here; positions inside the bands are plain
// millimetres.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }
constexpr double kMargemProjeto = 7; // mm
constexpr double kAlturaCampo = 9;   // mm
// The voiding's boxes: a larger value than an event's.
constexpr TDFeReportFortes::TFormatoCaixa kCaixaInutilizacaoCTe{kAlturaCampo, 2.6, 5.5, 3.6, 5, 10};

QString Numero(int n) { return ImpressaoCTe::NumeroFormatado(n); }

} // namespace

TfrmCTeDAInutRL::TfrmCTeDAInutRL()
    : m_tabela(std::make_unique<relatorio::FonteTabela>(QStringList{QStringLiteral("CODIGO")}))
{
    // No control shows this value; the row exists so that the detail band has a record to print.
    m_tabela->adiciona({QStringLiteral("1")});
    RLCTeInut.papel = relatorio::Papel::A4();
    RLCTeInut.margens = {kMargemProjeto, kMargemProjeto, kMargemProjeto, kMargemProjeto};
    // The report is given a bare pointer, and m_tabela keeps the ownership, so the table must not
    // be replaced while the report uses it.
    RLCTeInut.setFonte(m_tabela.get());
}

TfrmCTeDAInutRL::~TfrmCTeDAInutRL() = default;

QString TfrmCTeDAInutRL::TituloPDF() const
{
    return fpCTe ? QStringLiteral("Inutilização - Conhecimento nº ") + Numero(fpCTe->ide.nCT) : QString();
}

QString TfrmCTeDAInutRL::AssuntoPDF() const
{
    return fpCTe ? ImpressaoCTe::DescricaoPDF(*fpCTe) : QString();
}

std::unique_ptr<TfrmCTeDAInutRL> TfrmCTeDAInutRL::Cria(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte,
                                                       const TinutCTe &inut, const TCTe *cte)
{
    std::unique_ptr<TfrmCTeDAInutRL> f = fabrica();
    // Only addresses are stored, so dacte, inut and cte have to outlive the returned form. They
    // must be set before Montar, which reads the first two without a check.
    f->fpDACTe = &dacte;
    f->fpInutCTe = &inut;
    f->fpCTe = cte;
    f->Montar();
    // Scaling follows Montar so that it meets the finished bands, and the margins come last, after
    // the scaling.
    if (dacte.AlterarEscalaPadrao)
        f->RLCTeInut.escala(ImpressaoCTe::FatorEscala(dacte));
    TDFeReportFortes::AplicarMargens(f->RLCTeInut, dacte);
    return f;
}

void TfrmCTeDAInutRL::Imprimir(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TinutCTe &inut, const TCTe *cte)
{
    auto f = Cria(fabrica, dacte, inut, cte);
    TDFeReportFortes::Imprime(dacte, f->RLCTeInut.prepara(), f->RLCTeInut.tituloDocumento);
}

void TfrmCTeDAInutRL::SalvarPDF(const Fabrica &fabrica, TZIDeCTeDACTeRL &dacte, const TinutCTe &inut, const TCTe *cte,
                                const QString &arquivo)
{
    const QString nome = TDFeReportFortes::PrepararFiltroPDF(dacte, arquivo);
    // The form is new for each call, so the thinner frames set below never reach a printout made
    // by Imprimir. The loop covers the three bands that Montar fills, and the cast picks the
    // rectangles out of their elements.
    auto f = Cria(fabrica, dacte, inut, cte);
    // The PDF draws every frame with a pen of one unit.
    for (relatorio::TipoBanda tipo : {relatorio::TipoBanda::Titulo, relatorio::TipoBanda::Detalhe,
                                      relatorio::TipoBanda::RodapePagina})
        for (Banda *b : f->RLCTeInut.bandas(tipo))
            for (const auto &e : b->elementos())
                if (auto *r = dynamic_cast<relatorio::Retangulo *>(e.get()))
                    r->espessura = TDFeReportFortes::PxParaMm(1);
    TDFeReportFortes::GravaPDF(f->RLCTeInut.prepara(), f->TituloPDF(), nullptr, nome, f->AssuntoPDF());
}

TfrmCTeDAInutRL::Fabrica TfrmCTeDAInutRLRetrato::Layout()
{
    return [] { return std::make_unique<TfrmCTeDAInutRLRetrato>(); };
}

QString TfrmCTeDAInutRLRetrato::RodapePadrao() { return QStringLiteral("Trovex - Conhecimento de Transporte"); }

// Searches title, detail and footer in that order. Returns null for an unknown name and also for a
// control that is not a text, such as the frame rlsTitulo.
Texto *TfrmCTeDAInutRLRetrato::Rotulo(const QString &nome) const
{
    // The cast is there to reach the band accessors from a const method; nothing is changed here,
    // but the caller gets a pointer it can write through.
    auto &r = const_cast<relatorio::Relatorio &>(RLCTeInut);
    for (Banda *b : {&r.titulo(), &r.detalhe(), &r.rodapePagina()})
        if (auto *t = dynamic_cast<Texto *>(b->elemento(nome)))
            return t;
    return nullptr;
}

void TfrmCTeDAInutRLRetrato::Montar()
{
    TZIDeCTeDACTeRL &c = *fpDACTe;
    // The printed values come from the authority's answer, except the environment, which is read
    // from the voiding itself.
    const TRetInutCTe &a = fpInutCTe->RetInutCTe();
    relatorio::Relatorio &r = RLCTeInut;
    r.tituloDocumento = QStringLiteral("Inutilização");
    const double W = r.larguraUtil();

    // Title: three fixed lines in a frame.
    Banda &t = r.titulo();
    t.altura = U(61);
    // Half a millimetre shorter than the band, so the lower edge of the frame stays inside it.
    t.retangulo(QRectF(0, 0, W, U(61) - 0.5)).nome = QStringLiteral("rlsTitulo");
    // Places one centred line over the full width. The three calls follow on without gaps: 1 + 5.5
    // = 6.5, then 6.5 + 4 = 10.5.
    const auto linha = [&](double y, double h, const QString &texto, double pt, bool negrito, const QString &nome) {
        Texto &x = t.rotulo(QRectF(0, y, W, h), texto);
        x.tamanho(pt).negrito(negrito).alinha(Qt::AlignCenter);
        x.nome = nome;
    };
    linha(1, 5.5, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA CT-E"), 12, true, QStringLiteral("rllTitulo"));
    linha(6.5, 4, QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), 9, false,
          QStringLiteral("rllTitulo2"));
    linha(10.5, 4, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 9, false,
          QStringLiteral("rllTitulo3"));

    // The voiding, printed once for the table's one record.
    Banda &d = r.detalhe();
    d.altura = U(220);
    d.retangulo(QRectF(0, 0, W, U(220) - 1)).nome = QStringLiteral("rlsInutilizacao");
    Texto &cab = d.rotulo(QRectF(1, 0.5, W - 2, 4), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"));
    cab.tamanho(8).negrito();
    cab.nome = QStringLiteral("rllInutilizacao");
    // The caption above ends at 4.5. The rows of boxes then start at 5, 14 and 23, and the
    // justification at 32, as y grows by kAlturaCampo after each row. The campo lambda captures y
    // by reference, so it has to be advanced before the next row is placed.
    double y = 5;
    const auto campo = [&](double x, double w, const QString &titulo, const QString &valor, const QString &nome) -> Texto & {
        return TDFeReportFortes::Caixa(d, kCaixaInutilizacaoCTe, x, y, w, titulo, valor, nome);
    };
    campo(0, W / 2, QStringLiteral("ORGÃO"), QString::number(a.cUF), QStringLiteral("rllOrgao"));
    // Any value other than taProducao prints as homologation, so a document is marked as
    // production only when the voiding says so.
    campo(W / 2, W / 2, QStringLiteral("AMBIENTE"),
          fpInutCTe->tpAmb == TZIDeTipoAmbiente::taProducao ? QStringLiteral("PRODUÇÃO")
                                                            : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"),
          QStringLiteral("rllTipoAmbiente"))
        .negrito();
    y += kAlturaCampo;
    campo(0, W / 4, QStringLiteral("ANO"), QString::number(a.ano), QStringLiteral("rllAno"));
    campo(W / 4, W / 4, QStringLiteral("MODELO"), QString::number(a.mod), QStringLiteral("rllModelo"));
    campo(W / 2, W / 4, QStringLiteral("SÉRIE"), QString::number(a.serie), QStringLiteral("rllSerie"));
    // Plain numbers without the grouping used in the PDF title: 10 and 15 give "10 a 15", and a
    // single voided number is printed as "10 a 10".
    campo(3 * W / 4, W / 4, QStringLiteral("NÚMERAÇÃO INUTILIZADA"),
          QString::number(a.nCTIni) + QStringLiteral(" a ") + QString::number(a.nCTFin), QStringLiteral("rllNumeracao"));
    y += kAlturaCampo;
    campo(0, W * 0.6, QStringLiteral("STATUS"), QString::number(a.cStat) + QStringLiteral(" - ") + a.xMotivo,
          QStringLiteral("rllStatus"));
    campo(W * 0.6, W * 0.4, QStringLiteral("Nº PROTOCOLO"),
          a.nProt + QLatin1Char(' ') + ImpressaoCTe::FormatarDataHora(a.dhRecbto), QStringLiteral("rllProtocolo"));
    y += kAlturaCampo;
    // Built by hand instead of through campo, because the text goes into a memo across the whole
    // width.
    Texto &jt = d.rotulo(QRectF(0.8, y + 0.3, W - 1.6, 2.6), QStringLiteral("JUSTIFICATIVA"));
    jt.tamanho(5.5);
    jt.nome = QStringLiteral("rllJustificativaTitulo");
    Texto &m = d.memo(QRectF(0.8, y + 3.4, W - 1.6, 5), a.xJust);
    m.tamanho(10);
    m.nome = QStringLiteral("rlmJustificativa");

    // Footer: the printing caption and the system line.
    Banda &f = r.rodapePagina();
    f.altura = U(32);
    f.linha(QRectF(0, 0.3, W, 0));
    Texto &momento = f.rotulo(QRectF(0, 1, W / 2, 4), QStringLiteral("DATA E HORA DA IMPRESSÃO: "));
    momento.tamanho(7);
    momento.nome = QStringLiteral("rllDataHoraImpressao");
    // One of the two is enough to replace the default caption, and both are then joined with " -
    // ". RodapePadrao is printed only when both are empty.
    const bool temSistema = !c.Sistema.isEmpty() || !c.Usuario.isEmpty();
    Texto &sistema = f.rotulo(QRectF(W / 2, 1, W / 2, 4),
                              temSistema ? c.Sistema + QStringLiteral(" - ") + c.Usuario : RodapePadrao());
    sistema.tamanho(7).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sistema.nome = QStringLiteral("rllSistema");
}

} // namespace cte
