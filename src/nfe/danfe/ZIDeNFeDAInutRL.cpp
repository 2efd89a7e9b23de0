/*
 * Builds the printed voiding statement from a layout that a factory supplies, and sends it to a
 * printer, a PDF file or a stream. All three routes go through one helper, which creates the
 * layout, hands it its inputs as raw pointers and only then lets Montar fill the title and footer
 * bands. The layout does not own those inputs, so they must outlive it. The note may be null: the
 * portrait layout does not read it, and the PDF title and keywords then come out empty.
 */
#include "nfe/danfe/ZIDeNFeDAInutRL.h"

#include "nfe/danfe/ZIDeDANFCeComum.h"
#include "dfe/print/ZIDeUtilImpressao.h"

#include <QDateTime>

using namespace relatorio;
using namespace ZIDeUtilImpressao;

namespace {

// The three pointers have to be set before Montar runs, because the layout dereferences the
// settings and the voiding data there. The factory must return an object, since its result is used
// at once.
std::unique_ptr<TfrmNFeDAInutRL> Cria(const TfrmNFeDAInutRL::Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut,
                                      const TNFe *nfe, bool pdf)
{
    std::unique_ptr<TfrmNFeDAInutRL> f = fabrica();
    f->fpDANFe = &danfe;
    f->fpInutNFe = &inut;
    f->fpNFe = nfe;
    f->Montar();
    // This pass has to follow Montar, as the frames exist only from then on. The cast picks out
    // the rectangles and leaves other elements as they are.
    if (pdf) {
        // The PDF draws every frame with a pen of one unit.
        for (Banda *b : {&f->RLNFeInut.titulo(), &f->RLNFeInut.rodapePagina()})
            for (const auto &e : b->elementos())
                if (auto *r = dynamic_cast<Retangulo *>(e.get()))
                    r->espessura = TDFeReportFortes::PxParaMm(1);
    }
    return f;
}

// The mask pads the number to nine digits in groups of three, so 1234 becomes 000.001.234.
QString NumeroFormatado(const TNFe &n) { return FormatFloatBr(Currency(n.ide.nNF), QStringLiteral("000,000,000")); }

} // namespace

TfrmNFeDAInutRL::TfrmNFeDAInutRL() = default;
TfrmNFeDAInutRL::~TfrmNFeDAInutRL() = default;

QString TfrmNFeDAInutRL::TituloPDF(const TNFe *nfe)
{
    return nfe ? QStringLiteral("Inutilização - Nota fiscal nº ") + NumeroFormatado(*nfe) : QString();
}

QString TfrmNFeDAInutRL::PalavrasChavePDF(const TNFe *nfe)
{
    // With no note the result is empty, so both SalvarPDF overloads can pass their pointer on
    // unchecked.
    if (!nfe)
        return {};
    return QStringLiteral("Número:") + NumeroFormatado(*nfe) + QStringLiteral("; Data de emissão: ")
        + nfe->ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("; Destinatário: ") + nfe->dest.xNome
        + QStringLiteral("; CNPJ: ") + nfe->dest.CNPJCPF;
}

void TfrmNFeDAInutRL::Imprimir(const Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut, const TNFe *nfe)
{
    // The layout owns the report, so it is held in a local until printing has returned.
    auto f = Cria(fabrica, danfe, inut, nfe, false);
    TDFeReportFortes::Imprime(danfe, f->RLNFeInut.prepara(), QStringLiteral("Inutilização"));
}

void TfrmNFeDAInutRL::SalvarPDF(const Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut, const TNFe *nfe,
                                const QString &arquivo)
{
    const QString nome = TDFeReportFortes::PrepararFiltroPDF(danfe, arquivo);
    // The temporary layout lives to the end of the whole statement, so its report still exists
    // while GravaPDF runs. This overload passes a null stream and a file name; the other passes
    // the stream and an empty name.
    TDFeReportFortes::GravaPDF(Cria(fabrica, danfe, inut, nfe, true)->RLNFeInut.prepara(), TituloPDF(nfe), nullptr, nome,
                               {}, PalavrasChavePDF(nfe));
}

void TfrmNFeDAInutRL::SalvarPDF(const Fabrica &fabrica, TZIDeNFeDANFeRL &danfe, const TinutNFe &inut, const TNFe *nfe,
                                QIODevice *stream)
{
    TDFeReportFortes::GravaPDF(Cria(fabrica, danfe, inut, nfe, true)->RLNFeInut.prepara(), TituloPDF(nfe), stream, {},
                               {}, PalavrasChavePDF(nfe));
}

TfrmNFeDAInutRL::Fabrica TfrmNFeDAInutRLRetrato::Layout()
{
    // Each call of the factory builds a new layout, so no band content carries over from one
    // output to the next.
    return [] { return std::make_unique<TfrmNFeDAInutRLRetrato>(); };
}

QString TfrmNFeDAInutRLRetrato::RodapePadrao() { return QStringLiteral("Trovex - Documentos Fiscais"); }

Texto *TfrmNFeDAInutRLRetrato::Rotulo(const QString &nome) const
{
    // The title band is searched before the footer, and only texts count: asking for
    // rlsJustificativa, which names a rectangle, gives null.
    auto &r = const_cast<Relatorio &>(RLNFeInut);
    for (Banda *b : {&r.titulo(), &r.rodapePagina()})
        if (auto *t = dynamic_cast<Texto *>(b->elemento(nome)))
            return t;
    return nullptr;
}

void TfrmNFeDAInutRLRetrato::Montar()
{
    // The report receives the address of this font object and is prepared after Montar has
    // returned, so the object must be static.
    static ZIDeDANFCeComum::FonteUmaLinha umaLinha;
    TZIDeNFeDANFeRL &c = *fpDANFe;
    const TRetInutNFe &a = fpInutNFe->retInutNFe;
    TDFeReportFortes::AplicarMargens(RLNFeInut, c);
    RLNFeInut.papel = Papel::A4();
    RLNFeInut.tituloDocumento = QStringLiteral("Inutilização");
    RLNFeInut.setFonte(&umaLinha);
    // The width is read after margins and paper are set, because every horizontal position below
    // derives from it.
    const double W = RLNFeInut.larguraUtil();
    std::vector<Texto *> textos;
    Banda &t = RLNFeInut.titulo();
    // Adds a text to the title band and records it in textos, so that the font family can be
    // applied to all of them at the end.
    auto rot = [&](const QRectF &r, const QString &s, double pt, const QString &nome, bool negrito = false,
                   Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) -> Texto & {
        Texto &x = t.rotulo(r, s);
        x.tamanho(pt).negrito(negrito).alinha(al);
        x.nome = nome;
        textos.push_back(&x);
        return x;
    };
    // Title box.
    t.retangulo(QRectF(0, 0, W, 17));
    rot(QRectF(0, 1, W, 6), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), 12, QStringLiteral("rllTitulo"), true,
        Qt::AlignCenter);
    rot(QRectF(0, 7, W, 4.5), QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."), 10,
        QStringLiteral("rllTitulo2"), false, Qt::AlignCenter);
    rot(QRectF(0, 11.5, W, 4.5), QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), 10,
        QStringLiteral("rllTitulo3"), false, Qt::AlignCenter);

    // Voiding box.
    double y = 19;
    t.retangulo(QRectF(0, y, W, 4.5));
    rot(QRectF(1, y, W, 4.5), QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), 8, QStringLiteral("rllInutilizacao"), true);
    y += 4.5;
    // Draws one cell, 9 high, with a small caption above its value. It reads y by reference and
    // does not advance it, so cells of one row share the same y and the caller moves down
    // afterwards.
    auto campo = [&](double x, double w, const QString &titulo, const QString &valor, const QString &nome,
                     bool negrito = false) -> Texto & {
        t.retangulo(QRectF(x, y, w, 9));
        rot(QRectF(x + 0.8, y + 0.3, w - 1.6, 2.4), titulo, 5, nome + QStringLiteral("Titulo"));
        return rot(QRectF(x + 0.8, y + 3.6, w - 1.6, 5), valor, 10, nome, negrito);
    };
    campo(0, W / 2, QStringLiteral("ORGÃO"), QString::number(a.cUF), QStringLiteral("rllOrgao"));
    // Any environment other than production is printed as having no fiscal value.
    campo(W / 2, W / 2, QStringLiteral("AMBIENTE"),
          a.tpAmb == TZIDeTipoAmbiente::taProducao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL"),
          QStringLiteral("rllAmbiente"), true);
    y += 9;
    campo(0, W / 4, QStringLiteral("ANO"), QString::number(a.ano), QStringLiteral("rllAno"));
    campo(W / 4, W / 4, QStringLiteral("MODELO"), QString::number(a.mod), QStringLiteral("rllModelo"));
    campo(W / 2, W / 4, QStringLiteral("SÉRIE"), QString::number(a.serie), QStringLiteral("rllSerie"));
    campo(3 * W / 4, W / 4, QStringLiteral("NÚMERAÇÃO INUTILIZADA"),
          QString::number(a.nNFIni) + QStringLiteral(" a ") + QString::number(a.nNFFin), QStringLiteral("rllNumeracao"));
    y += 9;
    campo(0, W * 0.6, QStringLiteral("STATUS"), QString::number(a.cStat) + QStringLiteral(" - ") + a.xMotivo,
          QStringLiteral("rllStatus"));
    const QString dh = a.dhRecbto.isValid() ? a.dhRecbto.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
    campo(W * 0.6, W * 0.4, QStringLiteral("Nº PROTOCOLO"), a.nProt + QLatin1Char(' ') + dh, QStringLiteral("rllProtocolo"));
    y += 9;
    rot(QRectF(0.8, y + 0.3, W - 1.6, 2.4), QStringLiteral("JUSTIFICATIVA"), 5, QStringLiteral("rllJustificativaTitulo"));
    QString just = a.xJust;
    const QString marca = c.ObterQuebraDeLinha();
    // An empty mark must be skipped, because QString::replace with an empty search text would
    // insert a line break at every position.
    if (!marca.isEmpty())
        just.replace(marca, QStringLiteral("\r\n"));
    Texto &m = t.memo(QRectF(0.8, y + 3.2, W - 1.6, 5), just);
    m.nome = QStringLiteral("rlmJustificativa");
    m.tamanho(10);
    textos.push_back(&m);
    // The text is measured after its size is set, and the box never gets lower than 5. The frame
    // adds 3.2 for the caption above and 1 below: a short text starts at y 50.5, gets a frame of
    // 9.2 and ends the band at 59.7.
    const double hm = std::max(5.0, ZIDeDANFCeComum::AlturaTexto(m));
    m.ret.setHeight(hm);
    t.retangulo(QRectF(0, y, W, hm + 4.2)).nome = QStringLiteral("rlsJustificativa");
    y += hm + 4.2;
    t.altura = y;

    // Footer: printing moment at the left, system line at the right.
    Banda &r = RLNFeInut.rodapePagina();
    r.altura = 4.5;
    r.linha(QRectF(0, 0.3, W, 0));
    Texto &data = r.rotulo(QRectF(0, 0.8, W / 2, 3.5),
                           QStringLiteral("DATA E HORA DA IMPRESSÃO: ")
                               + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")));
    data.tamanho(7);
    data.nome = QStringLiteral("rllDataHoraImpressao");
    QString sistema = c.Sistema.trimmed();
    // System "ERP" with user "caixa1" gives "ERP - caixa1"; with only one of them set, that one
    // stands alone without the dash.
    if (!c.Usuario.isEmpty())
        sistema = sistema.isEmpty() ? c.Usuario : sistema + QStringLiteral(" - ") + c.Usuario;
    if (sistema.isEmpty())
        sistema = RodapePadrao();
    Texto &sis = r.rotulo(QRectF(W / 2, 0.8, W / 2, 3.5), sistema);
    sis.tamanho(7).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sis.nome = QStringLiteral("rllSistema");
    // The footer texts do not pass through rot, so they are added by hand before the font family
    // is applied.
    textos.insert(textos.end(), {&data, &sis});

    AplicarFamiliaFonte(textos, c.Fonte.Nome);
}
