/*
 * Holds the settings and helpers shared by the fiscal printouts: where a PDF goes and what it is
 * called, how numbers are formatted, how a finished document is printed or saved, and how the
 * event boxes are drawn. TZIDeDFeReport keeps the settings of one report, and the functions of
 * TDFeReportFortes take it as their configuration. The program folder, the installed print output
 * and the screen DPI are process-wide, so changing one affects every report. An output must be
 * installed through setSaidaImpressao before Imprime is called.
 */
#include "dfe/print/ZIDeDFeReport.h"

#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFileDevice>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFileInfo>

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"

using namespace ZIDeUtilImpressao;

namespace {

// A static inside a function is created on first use, so it can be set or read during start-up
// regardless of the order in which other globals are built.
QString &PastaProgramaDefinida()
{
    static QString pasta;
    return pasta;
}

TSaidaImpressao &SaidaInstalada()
{
    static TSaidaImpressao saida;
    return saida;
}

// The path code below searches for '/' only, so backslashes are converted first: "C:\notas\a.pdf"
// becomes "C:/notas/a.pdf".
QString Normaliza(QString s)
{
    return s.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace

TZIDeDFeReport::TZIDeDFeReport()
    : Sistema(QStringLiteral("Trovex - Gestão Comercial"))
{
}

TZIDeDFeReport::~TZIDeDFeReport() = default;

void TZIDeDFeReport::setNumCopias(int n)
{
    // A negative count is ignored and the old one stays. Zero is accepted, and
    // ConfigurarImpressora then leaves the printer name unset.
    if (n >= 0)
        m_numCopias = n;
}

QString TZIDeDFeReport::PastaPrograma()
{
    // An explicitly set folder comes first, then the executable's folder, then the current
    // directory. applicationDirPath needs an application object, hence the instance test.
    if (!PastaProgramaDefinida().isEmpty())
        return PastaProgramaDefinida();
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

void TZIDeDFeReport::setPastaPrograma(const QString &pasta)
{
    PastaProgramaDefinida() = pasta;
}

void TZIDeDFeReport::setSaidaImpressao(TSaidaImpressao saida)
{
    // Replaces the output for the whole process; installing an empty one makes Imprime throw.
    SaidaInstalada() = std::move(saida);
}

const TSaidaImpressao &TZIDeDFeReport::SaidaImpressao()
{
    return SaidaInstalada();
}

// Worked out on each call and not stored, so with no folder configured a later setPastaPrograma
// also moves the PDF folder.
QString TZIDeDFeReport::PathPDF() const
{
    QString pasta = m_pathPDF.trimmed();
    if (pasta.isEmpty())
        pasta = PathWithDelim(PastaPrograma()) + QStringLiteral("pdf/");
    // The separator step applies to the default folder as well as to a configured one.
    if (UsaSeparadorPathPDF)
        pasta = PathWithDelim(GetSeparadorPathPDF(pasta));
    return pasta;
}

void TZIDeDFeReport::setPathPDF(const QString &valor)
{
    if (valor == m_pathPDF)
        return;
    QString t = Normaliza(valor.trimmed());
    QString arquivo;
    // A last part with a suffix is taken as a file name: "C:\notas\nfe.pdf" sets the folder to
    // "C:/notas/" and the document name to "nfe.pdf". A lone "nfe.pdf" has no folder part, so only
    // the name changes.
    if (!QFileInfo(t).suffix().isEmpty()) {
        const int barra = int(t.lastIndexOf(QLatin1Char('/')));
        arquivo = t.mid(barra + 1);
        t = barra >= 0 ? t.left(barra) : QString();
    }
    if (!t.isEmpty())
        m_pathPDF = PathWithDelim(t);
    // The name passed on has no slash left, so setNomeDocumento cannot change the folder just
    // stored.
    if (!arquivo.isEmpty())
        setNomeDocumento(arquivo);
}

// Accepts a path too, and moves its folder part to the PDF folder: "saida/nota" gives the folder
// "saida/" and the name "nota.pdf".
void TZIDeDFeReport::setNomeDocumento(const QString &valor)
{
    if (valor == m_nomeDocumento)
        return;
    QString t = Normaliza(valor.trimmed());
    const int barra = int(t.lastIndexOf(QLatin1Char('/')));
    if (barra >= 0) {
        const QString pasta = t.left(barra);
        if (!pasta.isEmpty())
            m_pathPDF = PathWithDelim(pasta);
        t = t.mid(barra + 1);
    }
    // A value ending in a slash has already changed the folder at this point, while the earlier
    // document name is kept. An empty value changes nothing.
    if (t.isEmpty())
        return;
    if (QFileInfo(t).suffix().isEmpty())
        t += QStringLiteral(".pdf");
    m_nomeDocumento = t;
}

QString TZIDeDFeReport::GetSeparadorPathPDF(const QString &pasta) const
{
    return pasta;
}

QString TZIDeDFeReport::FormatarQuantidade(Currency valor, bool forcarDecimais) const
{
    // The whole-number test uses the scaled integer, so no floating-point rounding is involved. A
    // raw value of 3 * Escala prints as "3" unless forcarDecimais is set, which sends it through
    // the mask.
    const bool inteiro = valor.raw() % Currency::Escala == 0;
    if (inteiro && !forcarDecimais)
        return QString::number(valor.raw() / Currency::Escala);
    // In tdetMascara format the configured mask is used as it stands; otherwise a mask is built
    // from the configured number of decimals. Unit values and rates below follow the same choice.
    return FormatFloatBr(valor, m_casas.Formato == TDetFormato::tdetMascara ? m_casas.MaskqCom : FloatMask(m_casas.qCom()));
}

QString TZIDeDFeReport::FormatarValorUnitario(double valor) const
{
    return FormatFloatBr(valor,
                         m_casas.Formato == TDetFormato::tdetMascara ? m_casas.MaskvUnCom : FloatMask(m_casas.vUnCom()));
}

QString TZIDeDFeReport::FormatarAliquota(double valor) const
{
    return FormatFloatBr(valor,
                         m_casas.Formato == TDetFormato::tdetMascara ? m_casas.MaskAliquota : FloatMask(m_casas.Aliquota()));
}

QString TZIDeDFeReport::NomeArquivoPDF(const QString &nomePadrao, bool varios, const QString &distintivo) const
{
    QString proprio = NomeDocumento().trimmed();
    // Several documents sharing one configured name would get the same path, so the distinguishing
    // text goes before the extension: "nota.pdf" with "2" becomes "nota-2.pdf". A name without a
    // dot, or with its only dot in front, gets it at the end.
    if (!proprio.isEmpty() && varios) {
        const int ponto = int(proprio.lastIndexOf(QLatin1Char('.')));
        proprio = ponto > 0 ? proprio.left(ponto) + QLatin1Char('-') + distintivo + proprio.mid(ponto)
                            : proprio + QLatin1Char('-') + distintivo;
    }
    return ZIDeUtilImpressao::DefinirNomeArquivo(PathPDF(), nomePadrao, proprio, QStringLiteral(".pdf"));
}

namespace TDFeReportFortes {

void ConfigurarImpressora(TPedidoImpressao &pedido, const TZIDeDFeReport &config)
{
    pedido.preview = config.MostraPreview;
    // The preview takes precedence: with both options on, the setup dialog is not requested.
    pedido.dialogo = config.MostraSetup && !config.MostraPreview;
    pedido.copias = config.NumCopias();
    // With zero copies the request keeps the printer name it came with.
    if (config.NumCopias() > 0)
        pedido.impressora = config.Impressora.trimmed();
}

void AplicarMargens(relatorio::Relatorio &r, const TZIDeDFeReport &config)
{
    r.margens.superior = config.MargemSuperior;
    r.margens.inferior = config.MargemInferior;
    r.margens.esquerda = config.MargemEsquerda;
    r.margens.direita = config.MargemDireita;
}

QString PrepararFiltroPDF(const TZIDeDFeReport &config, const QString &arquivo)
{
    Q_UNUSED(config)
    QString nome = Normaliza(arquivo.trimmed());
    if (nome.isEmpty())
        throw ZAZOdAzududiza(QStringLiteral("Erro ao gerar PDF. Arquivo não informado"));
    // A bare file name goes to the program folder, not to the configured PDF folder.
    if (!nome.contains(QLatin1Char('/')))
        nome = PathWithDelim(TZIDeDFeReport::PastaPrograma()) + nome;
    const QString pasta = QFileInfo(nome).path();
    // mkpath creates missing parent folders and also succeeds when the folder exists, so failure
    // here means the folder cannot be had.
    if (!QDir().mkpath(pasta))
        throw ZAZOdAzududiza(QStringLiteral("Erro ao gerar PDF. Diretório: ") + pasta + QStringLiteral(" não pode ser criado"));
    return nome;
}

bool CarregarImagemLogo(relatorio::Imagem &imagem, const QString &logo)
{
    // Cleared first, so a failed load leaves an empty picture and not the previous logo.
    imagem.imagem = QImage();
    const QString t = logo.trimmed();
    if (t.isEmpty())
        return false;
    // An existing file settles the matter: if it is no readable image the result is false, and its
    // path is not tried as image data.
    if (QFileInfo::exists(t) && QFileInfo(t).isFile()) {
        QImage img(t);
        if (img.isNull())
            return false;
        imagem.imagem = img;
        return true;
    }
    QImage img;
    // Otherwise the string itself is taken as the bytes of an image, one Latin-1 character per
    // byte. The untrimmed logo is used because trimming could remove bytes that belong to the
    // image.
    if (!img.loadFromData(logo.toLatin1()) || img.isNull())
        return false;
    imagem.imagem = img;
    return true;
}

void AplicarExpandeLogoMarca(relatorio::Imagem &imagem, const TExpandeLogoMarcaConfig &c)
{
    // Esticar wins over Dimensionar; with neither, the image is centred.
    imagem.modo = c.Esticar ? relatorio::ModoImagem::Estica
                            : (c.Dimensionar ? relatorio::ModoImagem::Escala : relatorio::ModoImagem::Centro);
    // One measure of at least 1 is enough to replace the whole rectangle, and the other three are
    // then applied too, zeros included. With none, the layout's own rectangle stays.
    if (c.Altura >= 1 || c.Esquerda >= 1 || c.Topo >= 1 || c.Largura >= 1)
        imagem.ret = QRectF(PxParaMm(c.Esquerda), PxParaMm(c.Topo), PxParaMm(c.Largura), PxParaMm(c.Altura));
}

void ReduzirFonteAteCaber(relatorio::Texto &memo, int tamanhoMinimo)
{
    // Keeps the lower limit at one point or more, because Qt does not accept a point size of zero
    // or below.
    const int minimo = std::max(1, tamanhoMinimo);
    QFont f = memo.fonte;
    int tamanho = int(f.pointSizeF());
    auto largura = [&](int pt) {
        QFont g = f;
        g.setPointSize(pt);
        return relatorio::LarguraTexto(relatorio::Prepara(g), memo.texto);
    };
    // Goes down in whole points from the truncated size, so 7.5 starts at 7 even when the text
    // already fits. It stops at the minimum, where the text may still be too wide. Only the width
    // is compared, not the height.
    while (tamanho > minimo && largura(tamanho) > memo.ret.width())
        --tamanho;
    memo.fonte.setPointSize(tamanho);
}

QString DistribuirTextoNaLargura(const QString &texto, double larguraPx, const QFont &fonte)
{
    const QFont f = relatorio::Prepara(fonte);
    const double largura = PxParaMm(larguraPx);
    // The first length whose text reaches the width; one blank less is the
    // widest that fits. From the text's own length on, every gap holds a blank
    // at least, so each further blank only widens the text: the lengths are
    // searched by halves instead of one by one (a line is measured a handful of
    // times, not once per blank). Bounded: a text never needs more blanks than
    // the width holds.
    int n = int(texto.size());
    // A text of 10 characters searches lengths 10 to 1010 and measures 510 first. Halving about
    // 1000 candidates takes some ten measurements.
    int limite = n + 1000;
    while (n < limite) {
        const int meio = n + (limite - n) / 2;
        if (relatorio::LarguraTexto(f, PadSpace(texto, meio)) < largura)
            n = meio + 1;
        else
            limite = meio;
    }
    // n is the first length that reaches the width, so one less is returned. The max keeps the
    // length from going negative when an empty text meets a width of zero.
    return PadSpace(texto, std::max(0, n - 1));
}

void Imprime(const TZIDeDFeReport &config, const relatorio::Documento &doc, const QString &titulo)
{
    TPedidoImpressao pedido;
    pedido.documento = &doc;
    pedido.titulo = titulo;
    ConfigurarImpressora(pedido, config);
    // Checked before the call so that a missing output gives a readable error. The request is a
    // local that points to the caller's document, so an output must not keep either past its
    // return.
    if (!TZIDeDFeReport::SaidaImpressao())
        throw EZIDeDFeException(QStringLiteral("Nenhuma impressora configurada para imprimir o documento."));
    TZIDeDFeReport::SaidaImpressao()(pedido);
}

void GravaPDF(const relatorio::Documento &doc, const QString &titulo, QIODevice *stream, const QString &arquivo,
              const QString &assunto, const QString &palavrasChave)
{
    const relatorio::InfoPDF info{titulo, QStringLiteral("Trovex"), assunto, palavrasChave};
    QString erro;
    // A given stream takes precedence and arquivo is then ignored. A failure in either becomes an
    // exception carrying the writer's own message.
    const bool ok = stream ? doc.salvaPDF(stream, info, &erro) : doc.salvaPDF(arquivo, info, &erro);
    if (!ok)
        throw EZIDeDFeException(erro);
}

namespace {

// Zero means that no DPI has been set and DpiTela should find one.
double &DpiDefinido()
{
    static double dpi = 0;
    return dpi;
}

} // namespace

// Draws a frame with a title above a value and returns the value's text, so the caller can go on
// styling it. Both texts are inset 0.8 on each side: a box 40 wide leaves 38.4 for them. The title
// is named after the value plus "Titulo", which lets both be found by name.
relatorio::Texto &Caixa(relatorio::Banda &b, const TFormatoCaixa &f, double x, double y, double w,
                        const QString &titulo, const QString &valor, const QString &nome)
{
    b.retangulo(QRectF(x, y, w, f.altura));
    relatorio::Texto &t = b.rotulo(QRectF(x + 0.8, y + 0.3, w - 1.6, f.alturaTitulo), titulo);
    t.tamanho(f.tamanhoTitulo);
    t.nome = nome + QStringLiteral("Titulo");
    relatorio::Texto &v = b.rotulo(QRectF(x + 0.8, y + f.topoValor, w - 1.6, f.alturaValor), valor);
    v.tamanho(f.tamanhoValor);
    v.nome = nome;
    return v;
}

relatorio::Texto &CaixaEvento(relatorio::Banda &b, double x, double y, double w, const QString &titulo,
                              const QString &valor, const QString &nome)
{
    return Caixa(b, TFormatoCaixa{}, x, y, w, titulo, valor, nome);
}

relatorio::Texto &CabecalhoEvento(relatorio::Banda &b, double largura, const QString &texto, const QString &nome)
{
    // The heading ends at 0.3 + 3.6 = 3.9, just above the first row of boxes that BandaEvento
    // starts at 4.5.
    relatorio::Texto &t = b.rotulo(QRectF(0, 0.3, largura, 3.6), texto);
    t.tamanho(7.5).negrito();
    t.nome = nome;
    return t;
}

QString AmbienteEvento(bool producao)
{
    return producao ? QStringLiteral("PRODUÇÃO") : QStringLiteral("HOMOLOGAÇÃO - SEM VALOR FISCAL");
}

// Draws three rows of boxes, y growing by one box height between them. The fractions of a row add
// up to the full width, such as 0.15 + 0.45 + 0.4 in the first, so widening one box means
// narrowing another.
void BandaEvento(relatorio::Banda &b, double W, const TCaixasEvento &c)
{
    b.altura = PxParaMm(120);
    CabecalhoEvento(b, W, c.titulo, QStringLiteral("rllTituloEventoCaixa"));
    double y = 4.5;
    CaixaEvento(b, 0, y, W * 0.15, QStringLiteral("ORGÃO"), c.orgao, QStringLiteral("rllOrgao"));
    CaixaEvento(b, W * 0.15, y, W * 0.45, QStringLiteral("AMBIENTE"), c.ambiente, QStringLiteral("rllTipoAmbiente"));
    CaixaEvento(b, W * 0.6, y, W * 0.4, QStringLiteral("DATA E HORA DE EMISSÃO DO EVENTO"), c.emissao,
                QStringLiteral("rllEmissaoEvento"));
    y += kAlturaCaixaEvento;
    CaixaEvento(b, 0, y, W * 0.15, QStringLiteral("EVENTO"), c.tipo, QStringLiteral("rllTipoEvento"));
    CaixaEvento(b, W * 0.15, y, W * 0.6, QStringLiteral("DESCRIÇÃO DO EVENTO"), c.descricao,
                QStringLiteral("rllDescricaoEvento"));
    CaixaEvento(b, W * 0.75, y, W * 0.25, QStringLiteral("SEQUÊNCIA DO EVENTO"), c.sequencia,
                QStringLiteral("rllSequenciaEvento"));
    y += kAlturaCaixaEvento;
    CaixaEvento(b, 0, y, W * 0.6, QStringLiteral("STATUS"), c.status, QStringLiteral("rllStatus"));
    CaixaEvento(b, W * 0.6, y, W * 0.4, c.rotuloProtocolo, c.protocolo, QStringLiteral("rllProtocolo"));
}

// The order matters: BandaItensEvento lays the fields out from left to right as listed, three for
// each of two items side by side.
QStringList CamposItensEvento()
{
    return {QStringLiteral("TIPO_1"), QStringLiteral("CNPJCPF_1"), QStringLiteral("DOCUMENTO_1"),
            QStringLiteral("TIPO_2"), QStringLiteral("CNPJCPF_2"), QStringLiteral("DOCUMENTO_2")};
}

void BandaItensEvento(relatorio::Banda &b, double W)
{
    b.altura = PxParaMm(13);
    const QStringList campos = CamposItensEvento();
    // The divisor 6 is the number of names in CamposItensEvento and has to change with it. With W
    // at 180 the columns are 30 wide and the third starts at 60.
    for (int i = 0; i < campos.size(); ++i)
        b.campo(QRectF(i * W / 6, 0, W / 6, PxParaMm(13)), campos.at(i)).tamanho(6).nome =
            QStringLiteral("rlb09_") + campos.at(i);
}

void BandaSistemaEvento(relatorio::Banda &b, double W, const QString &momento, const QString &sistema)
{
    b.altura = PxParaMm(19);
    b.linha(QRectF(0, 0.3, W, 0));
    relatorio::Texto &m = b.rotulo(QRectF(0, 0.8, W / 2, 3.5), QStringLiteral("DATA E HORA DA IMPRESSÃO: ") + momento);
    m.tamanho(6.5);
    m.nome = QStringLiteral("rllDataHoraImpressao");
    relatorio::Texto &s = b.rotulo(QRectF(W / 2, 0.8, W / 2, 3.5), sistema);
    s.tamanho(6.5).alinha(Qt::AlignRight | Qt::AlignVCenter);
    s.nome = QStringLiteral("rllSistema");
}

// Prepares a stream to be written from the start. A QBuffer is always emptied, a file only when
// truncarArquivo is set; otherwise the stream is just rewound, and old bytes beyond the new
// content remain.
void EsvaziarStream(QIODevice &stream, bool truncarArquivo)
{
    auto *f = truncarArquivo ? qobject_cast<QFileDevice *>(&stream) : nullptr;
    if (auto *b = qobject_cast<QBuffer *>(&stream)) {
        b->buffer().clear();
        // Clearing the array does not move the device position, so it is set back to the start
        // explicitly.
        b->seek(0);
    } else if (f) {
        f->resize(0);
        f->seek(0);
    } else {
        stream.seek(0);
    }
}

double DpiTela()
{
    // A DPI set by DefinirDpiTela comes first, then the primary screen's logical DPI, then 96. The
    // screen is asked only under a QGuiApplication, since a console program has none.
    if (DpiDefinido() > 0)
        return DpiDefinido();
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *tela = QGuiApplication::primaryScreen())
            if (tela->logicalDotsPerInch() > 0)
                return tela->logicalDotsPerInch();
    return 96;
}

// Zero or a negative value removes the setting and returns DpiTela to the screen's own value.
void DefinirDpiTela(double dpi) { DpiDefinido() = dpi > 0 ? dpi : 0; }

double FatorEscala(const TZIDeDFeReport &config)
{
    // A factor of 1 leaves the scale alone; the test also keeps a zero or negative NovaEscala out
    // of the division. For example, NovaEscala 120 on a 96 DPI screen gives 1.25.
    if (!config.AlterarEscalaPadrao || config.NovaEscala <= 0)
        return 1;
    return config.NovaEscala / DpiTela();
}

} // namespace TDFeReportFortes
