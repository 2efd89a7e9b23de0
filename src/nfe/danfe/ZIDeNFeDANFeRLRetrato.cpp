/*
 * Lays out the printed DANFE, portrait and landscape, from an NF-e and the print settings; one
 * class serves both orientations and a flag tells them apart. Montar fills the report's bands with
 * placed texts, frames and bar codes, applies the fonts, then fits texts that are too long.
 * Callbacks set on the bands run at print time and redo heights, visibility and positions for each
 * page or row. Privado carries the state the steps share, mostly pointers to elements one step
 * creates and a later one changes, so the order of calls in Montar matters: Emitente and Rodape
 * before Status, CabecalhoItens before Itens, fonts before measuring.
 */
#include "nfe/danfe/ZIDeNFeDANFeRLRetrato.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/ZIDeNFe.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "nfe/model/ZIDeConversaoNFe.h"
#include "platform/report/Colunas.h"
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace relatorio;
using namespace ZIDeUtilImpressao;
using namespace ZIDeDANFCeComum;

namespace {

// Report units (1/96 inch) to millimetres.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }

// The role of a text, kept with its pointer in `classes`. Rot sets the caption sizes from it at
// once, and AplicarFontes later uses it to choose family, size and bold from the settings. Nenhuma
// still takes the family; it only means that the size is set by the code that creates the text.
enum class Classe { TituloCampo, TituloCaixa, Valor, Portal, ValorItem, InfCpl, Nenhuma };

QString Dinheiro(Currency v) { return FormatFloatBr(v, QStringLiteral(",0.00")); }
QString Peso(Currency v) { return FormatFloatBr(v, QStringLiteral(",0.000")); }
// A valid date in 1900 or earlier counts as not filled in and gives an empty string, so the field
// prints blank instead of a meaningless date.
QString Data(const QDateTime &d) { return d.isValid() && d.date().year() > 1900 ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); }
// Same rule for an unset date as Data, with the time added. Status joins the result to the
// protocol number and trims, so a missing date leaves no trailing blank.
QString DataHora(const QDateTime &d)
{
    return d.isValid() && d.date().year() > 1900 ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

// "999.999.999" when formatting document numbers, else the plain number.
QString NumeroNF(const TNFe &n, bool formatar)
{
    return formatar ? FormatFloatBr(Currency(n.ide.nNF), QStringLiteral("000,000,000")) : QString::number(n.ide.nNF);
}

// The street number with its separator, ready to append to the street: "123" gives ", 123", while
// "0" or an empty number gives nothing, so no stray comma prints.
QString Numero(const QString &nro) { return nro == QLatin1String("0") || nro.isEmpty() ? QString() : QStringLiteral(", ") + nro; }

} // namespace

// Working state of one report. The raw pointers are not owned here: they point at elements created
// through the bands, and they are null until the step that creates the element has run.
struct TfrlDANFeRLRetrato::Privado {
    TfrlDANFeRLRetrato &f;
    explicit Privado(TfrlDANFeRLRetrato &form) : f(form) {}

    // Every text that takes its font from the settings must be listed here before AplicarFontes
    // runs; one added directly to a band without an entry keeps the font it was created with.
    std::vector<std::pair<Texto *, Classe>> classes;
    // The report and the sub-band receive only the bare pointers of these row sources, so this
    // object has to outlive the printing.
    std::unique_ptr<FonteContagem> fonteItens, fonteInfAd;
    // The rectangles are measured from the top of the block, not of the band, so the page header's
    // callback can set the block below the stub on page 1 and at the top on later pages.
    std::vector<std::pair<Elemento *, QRectF>> emitente; // issuer block, positions without the stub
    // Elements of the stub, whichever band they were drawn in. They are listed so that they can be
    // hidden together and so that CaberCampos can find the receipt sentence.
    std::vector<Elemento *> canhoto;
    // Heights in millimetres. alturaCanhoto includes the space around the cutting line.
    // alturaRodape keeps the full footer height, because the footer's callback sets the band's own
    // height to zero.
    double alturaCanhoto = 0, alturaEmitente = 0, alturaRodape = 0;
    // Index of the item being printed. The detail callback sets it, and the additional-information
    // band under the row reads it, so that band depends on the detail having run first.
    int item = 0;
    int quantidadeItens = 0;

    // Item columns.
    struct Coluna {
        QString nome;
        // The title has two lines; when `titulo2` is empty the first is moved to the middle of the
        // header.
        Texto *titulo = nullptr, *titulo2 = nullptr, *valor = nullptr;
        // Separators to the left of the column. The first column has none, so both stay null there
        // and must be tested before use.
        Linha *sepCab = nullptr, *sepItem = nullptr;
        double x = 0, w = 0;
    };
    // The position in this vector is a contract: CabecalhoItens fills it, and Itens and Montar
    // refer to columns by index. 9 is the discount, 13 and 14 are the two rates, and 15 to 17
    // (EAN, ICMS S.T. base and value) exist only in landscape. A hidden column keeps its place so
    // the indexes stay valid.
    std::vector<Coluna> colunas;
    Retangulo *fundoItem = nullptr;
    Linha *baseItem = nullptr;
    Texto *infAdItem = nullptr;
    Texto *tituloItens = nullptr;

    const TNFe &n() const { return *f.fpNFe; }
    TZIDeNFeDANFeRL &c() const { return *f.fpDANFe; }
    double h() const { return U(c().AltLinhaComun); }

    // Creates a text, names it for later lookup and registers its role. Only captions get a size
    // here; a value keeps the default size, which AplicarFontes takes as the sign that nobody
    // chose one. The reference returned lets callers chain size and alignment.
    Texto &Rot(Banda &b, const QRectF &r, const QString &t, Classe k, const QString &nome = {})
    {
        Texto &x = b.rotulo(r, t);
        x.nome = nome;
        classes.emplace_back(&x, k);
        if (k == Classe::TituloCampo)
            x.tamanho(5);
        else if (k == Classe::TituloCaixa)
            x.tamanho(6).negrito();
        return x;
    }
    // A boxed field: frame, its caption on top and its value on the bottom.
    Texto &Campo(Banda &b, double x, double y, double w, const QString &titulo, const QString &valor, const QString &nome,
                 Qt::Alignment al = Qt::AlignLeft)
    {
        b.retangulo(QRectF(x, y, w, h()));
        Rot(b, QRectF(x + 0.8, y + U(1), w - 1.6, 2.2), titulo, Classe::TituloCampo, nome + QStringLiteral("Titulo"));
        Texto &v = Rot(b, QRectF(x + 0.8, y + h() - 4.0, w - 1.6, 3.8), valor, Classe::Valor, nome);
        v.alinha(al | Qt::AlignVCenter);
        valoresCampo.push_back(&v);
        return v;
    }
    // Writes the heading above a box and returns where the box starts: 3.2 of text plus 0.2 of gap
    // below `y`.
    double TituloCaixa(Banda &b, double y, const QString &t, const QString &nome)
    {
        Rot(b, QRectF(0, y, 150, 3.2), t, Classe::TituloCaixa, nome);
        return y + 3.4;
    }

    void Canhoto(Banda &b, double y0);
    // The stub's summary line with the recipient's name as given.
    QString TextoResumo(const QString &destinatario) const;
    // Each summary line that does not fit its box gets the recipient's name
    // shortened, so the date and the total always show.
    void CaberResumos();
    // The summary texts to be shortened once their final font is known. Each stub layout adds its
    // own.
    std::vector<Texto *> resumos;
    // Every boxed field's value and the issuer's address: a value too long for its
    // box prints smaller, and one that still does not fit wraps in the whole box
    // under its caption; the address memo shrinks to its frame.
    std::vector<Texto *> valoresCampo;
    Texto *enderecoEmitente = nullptr;
    void CaberCampos();
    void PosicionarLogo(Imagem &logo, Texto &nome, Texto &endereco, double y0, double wQ);
    void CanhotoBarra(Banda &b, double y0);
    double Emitente(Banda &b, double y0);
    void Status();
    // From here down to Transporte, each section takes the y at which it starts and returns the y
    // for the next one. A section that prints nothing returns its `y` unchanged, so it leaves no
    // gap on the page.
    double Destinatario(Banda &b, double y);
    double Local(Banda &b, double y, const TLocal &l, const QString &titulo, const QString &nome);
    double Fatura(Banda &b, double y);
    // A box of slots, four (landscape five) per row, as high as its rows.
    double Quadro(Banda &b, double y, const QString &titulo, const QString &nome, int quantidade,
                  const std::function<void(int, double, double, double)> &slot);
    double Duplicatas(Banda &b, double y);
    double Pagamentos(Banda &b, double y);
    double Imposto(Banda &b, double y);
    double Transporte(Banda &b, double y);
    void CabecalhoItens(Banda &b, double y);
    void Itens();
    void Rodape();
    void Continuacao(const QString &resto);
    void AplicarFontes();
    // Page-1 width: in landscape the stub strip takes its share.
    double Largura() const { return f.RLNFe.larguraUtil() - faixa; }
    // Set by the constructor, and has to be known before Montar, which chooses paper, stub and
    // columns by it.
    bool paisagem = false;
    double faixa = 0;          // stub strip and cutting line, landscape page 1
    bool faixaDireita = false; // the strip at the right edge
    // Band for an item's additional information. Null until Itens creates it, which is why
    // DevolverFaixa tests it.
    SubDetalhe *subInfAd = nullptr;
    void Faixa();
    void DevolverFaixa();

    // Status writes through these pointers without testing them. Emitente creates the key box
    // texts and the protocol, Rodape the `homologacao` line, and Montar the two banners, all
    // before Status is called.
    Texto *rllXmotivo = nullptr, *protocoloTitulo = nullptr, *protocoloValor = nullptr, *contingencia = nullptr,
          *cancelada = nullptr, *homologacao = nullptr;
    CodigoBarras *barras = nullptr, *barrasFS = nullptr;
    // The three portal lines, in order. Status addresses them by index.
    std::vector<Texto *> portal;
    Banda *bandaCancelada = nullptr;
    // Results of Status that Montar reads to decide how much room the banners take above the item
    // titles.
    bool mostraCancelada = false, mostraContingencia = false;
    // The part of the additional data that did not fit the footer box. Rodape sets it and
    // Continuacao prints it after the items.
    QString continuacao;
};

TfrlDANFeRLRetrato::TfrlDANFeRLRetrato() : d(std::make_unique<Privado>(*this)) {}
// Defined here, where Privado is a complete type, because the unique_ptr needs the full definition
// to delete it.
TfrlDANFeRLRetrato::~TfrlDANFeRLRetrato() = default;

// Registers a factory and not an object, so each request for this layout builds a new form with
// its own state.
void TfrlDANFeRLRetrato::Registrar()
{
    TZIDeNFeDANFeRL::RegistrarLayout(TLayoutDANFe::Retrato, [] { return std::make_unique<TfrlDANFeRLRetrato>(); });
}

// Looks the name up band by band and returns the first match, or null. The order counts when a
// name occurs in more than one band. The band under each item is not searched, so `rlmObsItem`
// cannot be found this way.
Elemento *TfrlDANFeRLRetrato::Controle(const QString &nome) const
{
    auto &r = const_cast<Relatorio &>(RLNFe);
    for (Banda *b : {&r.titulo(), &r.cabecalhoPagina(), &r.cabecalhoColunas(), &r.detalhe(), &r.resumo(), &r.rodapePagina()})
        if (Elemento *e = b->elemento(nome))
            return e;
    return nullptr;
}

// Null when the name is unknown and also when the element is not a text, such as a frame or a bar
// code.
Texto *TfrlDANFeRLRetrato::Rotulo(const QString &nome) const { return dynamic_cast<Texto *>(Controle(nome)); }

// Splits a text into what fits in `alturaMax` at the width and font of `medida`, and the rest. It
// measures the whole text, then cuts back one word at a time and measures again. With room for two
// words, "AAA BBB CCC" is cut at position 7 and gives "AAA BBB" and "CCC". `medida` itself is not
// changed.
std::pair<QString, QString> TfrlDANFeRLRetrato::DividirTexto(const Texto &medida, const QString &texto, double alturaMax)
{
    Texto m;
    m.fonte = medida.fonte;
    m.ret = medida.ret;
    m.quebraLinhas = true;
    m.texto = texto;
    // The small tolerance keeps a text that fills the box exactly from being split because of
    // rounding.
    if (AlturaTexto(m) <= alturaMax + 0.01)
        return {texto, {}};
    QString curto = texto;
    qsizetype pos = -1;
    for (;;) {
        qsizetype p = -1;
        // The rightmost of blank, carriage return and line feed is the next place to cut, so a
        // break can fall at the end of a line as well as between words.
        for (QChar sep : {QLatin1Char(' '), QLatin1Char('\r'), QLatin1Char('\n')})
            p = std::max(p, curto.lastIndexOf(sep));
        // No separator is left, so even the first word is too tall. Any earlier cut is dropped and
        // the whole text goes to the second part.
        if (p < 0) {
            pos = -1;
            curto.clear();
            break;
        }
        pos = p;
        curto = curto.left(p);
        m.texto = curto;
        if (AlturaTexto(m) <= alturaMax + 0.01)
            break;
    }
    if (pos < 0)
        return {QString(), texto};
    // `curto` is a prefix of `texto` throughout, so `pos` is valid in the original string too. The
    // separator at the cut belongs to neither part.
    return {curto, texto.mid(pos + 1)};
}

// The stub as one wide bar, with receipt boxes, bar code, number and series side by side. Canhoto
// calls it when the settings ask for this layout, and it must likewise leave its total height in
// alturaCanhoto.
void TfrlDANFeRLRetrato::Privado::CanhotoBarra(Banda &b, double y0)
{
    const double W = Largura();
    const bool resumo = c().ExibeResumoCanhoto;
    // About 22.5 mm with the summary line and 17.2 mm without it.
    const double H = U(resumo ? 85 : 65);
    // Records the element as part of the stub and hands it back. A text that is not passed through
    // here would stay visible when the rest of the stub is hidden.
    auto guarda = [&](Elemento &e) -> Elemento & {
        canhoto.push_back(&e);
        return e;
    };
    guarda(b.retangulo(QRectF(0, y0, W, H)));
    Texto &rec = Rot(b, QRectF(1, y0 + 0.5, W - 2, 3), {}, Classe::Nenhuma, QStringLiteral("rllRecebemos"));
    rec.tamanho(6);
    rec.texto = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                    .arg(n().emit.xNome);
    guarda(rec);
    // The boxes start 10 units down, or 35 when the summary takes a line above them. Their height
    // follows from that: 65 - 10 - 3 = 52 units without the summary and 85 - 35 - 3 = 47 with it.
    double yCaixas = y0 + U(10);
    if (resumo) {
        Texto &res = Rot(b, QRectF(1, y0 + U(15), W - 2, 2.8), {}, Classe::Valor, QStringLiteral("rllResumo"));
        res.texto = !c().TextoResumoCanhoto.isEmpty() ? c().TextoResumoCanhoto : TextoResumo(n().dest.xNome);
        resumos.push_back(&res);
        guarda(res);
        yCaixas = y0 + U(35);
    }
    const double alturaCaixas = y0 + H - yCaixas - U(3);
    guarda(b.retangulo(QRectF(U(3), yCaixas, U(130), alturaCaixas)));
    guarda(b.retangulo(QRectF(U(135), yCaixas, U(200), alturaCaixas)));
    guarda(Rot(b, QRectF(U(5), yCaixas + 0.3, U(125), 2.2), QStringLiteral("DATA DE RECEBIMENTO"), Classe::TituloCampo,
               QStringLiteral("rllDataRecebimento")));
    guarda(Rot(b, QRectF(U(137), yCaixas + 0.3, U(195), 2.2), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
               Classe::TituloCampo, QStringLiteral("rllIdentificacao")));
    CodigoBarras &cb = b.codigoBarras(QRectF(U(340), yCaixas, U(105), alturaCaixas), TipoCodigo::Code128, DigitosChave(n()));
    cb.nome = QStringLiteral("rlbCodigoBarrasCanhoto");
    guarda(cb);
    // With the summary line above, the number and series sit at about half the height of the
    // boxes; without it they go to the top of the bar.
    const double yt = resumo ? yCaixas + alturaCaixas / 2 - U(5) : y0 + U(1);
    guarda(Rot(b, QRectF(U(450), yt, U(38), 4), QStringLiteral("NF-e"), Classe::TituloCaixa, QStringLiteral("rllNFe")).tamanho(10));
    guarda(Rot(b, QRectF(U(490), yt, U(108), 4), QStringLiteral("Nº ") + NumeroNF(n(), c().FormatarNumeroDocumento), Classe::Valor,
               QStringLiteral("rllNumNF0"))
               .negrito());
    guarda(Rot(b, QRectF(U(600), yt, W - U(602), 4), QStringLiteral("SÉRIE ") + IntToStrZero(n().ide.serie, 3), Classe::Valor,
               QStringLiteral("rllSERIE0")));
    // The cutting line lies 6 units below the frame, in the middle of the 12 units added here.
    // What follows the stub starts at this height.
    alturaCanhoto = H + U(12);
    Linha &corte = b.linha(QRectF(0, y0 + H + U(6), W, 0));
    corte.nome = QStringLiteral("rlbDivisaoRecibo");
    guarda(corte);
}

// Kept apart from the layouts because CaberResumos has to rebuild the same sentence with a shorter
// name, and both versions must agree in everything but the name.
QString TfrlDANFeRLRetrato::Privado::TextoResumo(const QString &destinatario) const
{
    return QStringLiteral("EMISSÃO: ") + Data(n().ide.dhEmi) + QStringLiteral("  -  DEST. / REM.: ") + destinatario
        + QStringLiteral("  -  VALOR TOTAL: R$ ") + Dinheiro(n().total.ICMSTot.vNF);
}

// Runs after AplicarFontes, since the widths depend on the final font, and after Faixa, which adds
// the landscape summary. A summary given in the settings is left as it is, because there is no
// known name inside it to shorten.
void TfrlDANFeRLRetrato::Privado::CaberResumos()
{
    if (!c().TextoResumoCanhoto.isEmpty())
        return;
    for (Texto *t : resumos) {
        // True for a text turned on its side, whose line runs along the height of its box. A
        // rotation of 90 or 270 leaves 90 after the remainder, so the difference is 0; a rotation
        // of 0 or 180 gives a difference of 90.
        const bool deitado = std::abs(std::fmod(std::abs(t->rotacao), 180.0) - 90.0) < 45.0;
        const double caixa = deitado ? t->ret.height() : t->ret.width();
        const QFont f = Prepara(t->fonte);
        QString nome = n().dest.xNome.trimmed();
        if (LarguraTexto(f, TextoResumo(nome)) <= caixa)
            continue;
        // The dots are part of each measurement, so the finished line fits and not just the name.
        // The loop also ends when the name is used up; then the dots alone stand for it.
        while (!nome.isEmpty() && LarguraTexto(f, TextoResumo(nome + QStringLiteral("..."))) > caixa)
            nome.chop(1);
        // The name is trimmed again because a cut can fall just after a blank: "ANA " becomes
        // "ANA..." and not "ANA ...".
        t->texto = TextoResumo(nome.trimmed() + QStringLiteral("..."));
    }
}

namespace {

// The length of its box the text runs along (the height when turned).
double Comprimento(const Texto &t)
{
    const bool deitado = std::abs(std::fmod(std::abs(t.rotacao), 180.0) - 90.0) < 45.0;
    return deitado ? t.ret.height() : t.ret.width();
}

// Lowers a one-line text by half points, not below `minimo`, until `amostra`
// (its own text when empty) fits the length of its box.
void ReduzLinha(Texto &t, double minimo, const QString &amostra = {})
{
    // With a sample, the size depends on a typical content instead of the present one. That serves
    // texts filled in row by row, which are still empty when this runs.
    const QString &x = amostra.isEmpty() ? t.texto : amostra;
    // The next size is tested before it is taken, so the result never goes below `minimo`: with a
    // minimum of 4, a text at 4.5 may still go to 4 and then stops, even if it is still too long.
    while (t.fonte.pointSizeF() - 0.5 >= minimo && LarguraTexto(Prepara(t.fonte), x) > Comprimento(t))
        t.fonte.setPointSizeF(t.fonte.pointSizeF() - 0.5);
}

} // namespace

// Works on measured text, so it needs the final fonts and rectangles and belongs at the end of
// Montar. Values first, then the issuer's address, then the receipt sentence of the stub.
void TfrlDANFeRLRetrato::Privado::CaberCampos()
{
    for (Texto *v : valoresCampo) {
        // A text bound to a field or an expression has no fixed content to measure yet, so it is
        // passed over.
        if (!v->campo.isEmpty() || v->expressao)
            continue;
        // Under the caption (its foot 2.5 below the top of the frame) down to the value's foot.
        QRectF area = v->ret;
        // The value's foot lies h() - 0.2 below the top of the frame; going up by h() - 2.7 puts
        // the top of the area at 2.5, just below the caption.
        area.setTop(area.bottom() - (h() - 2.7));
        CabeOuQuebra(*v, area, 5, 4);
    }
    if (enderecoEmitente)
        ReduzAteCaber(*enderecoEmitente, 4);
    // The stub list also holds frames, lines and bar codes, hence the cast. The landscape sentence
    // has the same name and is turned; ReduzLinha then compares it with the height of its box.
    for (Elemento *e : canhoto)
        if (auto *t = dynamic_cast<Texto *>(e); t && t->nome == QLatin1String("rllRecebemos"))
            ReduzLinha(*t, 4);
}

// Draws the stub from `y0` down, in the page header or in the footer depending on the caller, and
// leaves its total height in alturaCanhoto. The landscape strip is drawn by Faixa instead.
void TfrlDANFeRLRetrato::Privado::Canhoto(Banda &b, double y0)
{
    if (c().PosCanhotoLayout == TPosReciboLayout::prlBarra) {
        CanhotoBarra(b, y0);
        return;
    }
    const double W = Largura();
    const bool resumo = c().ExibeResumoCanhoto;
    // The upper part holds the receipt sentence and, if asked for, the summary under it. The 26
    // units below are for the date and the signature, so the whole stub is 41 or 51 units high,
    // about 10.8 or 13.5 mm.
    const double interna = U(resumo ? 25 : 15);
    const double H = interna + U(26);
    // The block at the right with the document's number and series keeps its width of 120 units;
    // the receipt side takes whatever is left of the page width.
    const double direita = U(120);
    auto guarda = [&](Elemento &e) { canhoto.push_back(&e); };
    guarda(b.retangulo(QRectF(0, y0, W, H)));
    guarda(b.linha(QRectF(W - direita, y0, 0, H)));
    guarda(b.linha(QRectF(0, y0 + interna, W - direita, 0)));
    guarda(b.linha(QRectF(U(130), y0 + interna, 0, H - interna)));
    Texto &rec = Rot(b, QRectF(1, y0 + 0.5, W - direita - 2, 3), {}, Classe::Nenhuma, QStringLiteral("rllRecebemos"));
    rec.tamanho(6);
    rec.texto = QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO")
                    .arg(n().emit.xNome);
    guarda(rec);
    Texto &res = Rot(b, QRectF(1, y0 + 3.4, W - direita - 2, 2.8), {}, Classe::Valor, QStringLiteral("rllResumo"));
    // The summary is created even when it is switched off, but hidden. The page header's callback
    // applies the same setting by the element's name, so it does not come back when the stub is
    // shown.
    res.visivel = resumo;
    res.texto = !c().TextoResumoCanhoto.isEmpty() ? c().TextoResumoCanhoto : TextoResumo(n().dest.xNome);
    resumos.push_back(&res);
    guarda(res);
    guarda(Rot(b, QRectF(1, y0 + interna + U(3), U(125), 2.2), QStringLiteral("DATA DE RECEBIMENTO"), Classe::TituloCampo,
               QStringLiteral("rllDataRecebimento")));
    guarda(Rot(b, QRectF(U(132), y0 + interna + U(3), 100, 2.2), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
               Classe::TituloCampo, QStringLiteral("rllIdentificacao")));
    const double xr = W - direita + 1;
    guarda(Rot(b, QRectF(xr, y0 + 0.5, direita - 2, 4), QStringLiteral("NF-e"), Classe::TituloCaixa, QStringLiteral("rllNFe"))
               .alinha(Qt::AlignCenter)
               .tamanho(10));
    guarda(Rot(b, QRectF(xr, y0 + 4.5, direita - 2, 3.5), QStringLiteral("Nº ") + NumeroNF(n(), c().FormatarNumeroDocumento),
               Classe::Valor, QStringLiteral("rllNumNF0"))
               .alinha(Qt::AlignCenter));
    guarda(Rot(b, QRectF(xr, y0 + 8, direita - 2, 3.5), QStringLiteral("SÉRIE ") + IntToStrZero(n().ide.serie, 3),
               Classe::Valor, QStringLiteral("rllSERIE0"))
               .alinha(Qt::AlignCenter));
    // Room for the cutting line as in the bar layout: 6 units above it and 6 below.
    alturaCanhoto = H + U(12);
    Linha &corte = b.linha(QRectF(0, y0 + H + U(6), W, 0));
    corte.nome = QStringLiteral("rlbDivisaoRecibo");
    corte.espessura = 0.2;
    guarda(corte);
}

// Draws the issuer box, the DANFE title box and the access key box side by side, with two rows of
// fields under them. The protocol, the portal lines and the status text are only prepared here;
// Status fills or shows them later.
double TfrlDANFeRLRetrato::Privado::Emitente(Banda &b, double y0)
{
    const double W = Largura();
    // The band may already hold the stub, so this index marks where the issuer block begins. The
    // loops at the end touch only elements from here on.
    const size_t inicio = b.elementos().size();
    const double altoTopo = U(120);
    // The issuer box ends at 268, the title box runs from 270 to 392 and the key box starts at
    // 394, which leaves 2 units between them. DevolverFaixa uses the same 394 for its pivot, so
    // the two must change together.
    const double xT = U(270), wT = U(122), xC = U(394);
    // Issuer box.
    b.retangulo(QRectF(0, y0, xT - U(2), altoTopo)).nome = QStringLiteral("rlsQuadroEmitente");
    Rot(b, QRectF(1, y0 + 0.5, 40, 2.2), QStringLiteral("IDENTIFICAÇÃO DO EMITENTE"), Classe::TituloCampo,
        QStringLiteral("rllIdentificacaoEmitente"));
    Imagem &logo = b.imagem(QRectF(U(4), y0 + U(14), U(80), U(80)), QImage());
    logo.nome = QStringLiteral("rliLogo");
    // Whether the logo could be loaded decides the text column: with a logo the text starts at 88
    // and is 270 - 6 - 88 = 176 units wide, without one it starts at 4 and has 260.
    const bool temLogo = TDFeReportFortes::CarregarImagemLogo(logo, c().Logo);
    logo.visivel = temLogo;
    const double xTexto = temLogo ? U(88) : U(4);
    const double wTexto = xT - U(6) - xTexto;
    Texto &nome = b.memo(QRectF(xTexto, y0 + U(14), wTexto, U(28)));
    nome.nome = QStringLiteral("rlmEmitente");
    nome.texto = c().NomeEmitenteImpresso(n().emit.xNome, n().emit.xFant);
    nome.fonte.setPointSizeF(c().Fonte.TamanhoFonteRazaoSocial);
    nome.fonte.setBold(true);
    nome.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    classes.emplace_back(&nome, Classe::Nenhuma);
    const TenderEmit &e = n().emit.enderEmit;
    QString end = e.xLgr.trimmed() + Numero(e.nro) + QLatin1Char(' ') + e.xCpl.trimmed() + QStringLiteral(" - ")
        + e.xBairro.trimmed() + QStringLiteral(" - CEP:") + FormatarCEP(e.CEP) + QStringLiteral(" - ") + e.xMun
        + QStringLiteral(" - ") + e.UF + QStringLiteral("\nTEL: ") + FormatarFone(e.fone);
    if (!c().Site.isEmpty())
        end += QLatin1Char('\n') + c().Site;
    if (!c().Email.isEmpty())
        end += QLatin1Char('\n') + c().Email;
    Texto &endereco = b.memo(QRectF(xTexto, y0 + U(46), wTexto, U(60)));
    endereco.nome = QStringLiteral("rlmEndereco");
    endereco.texto = end;
    // A size of zero or less in the settings means 7 points.
    endereco.fonte.setPointSizeF(c().Fonte.TamanhoFonteEndereco > 0 ? c().Fonte.TamanhoFonteEndereco : 7);
    endereco.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    classes.emplace_back(&endereco, Classe::Nenhuma);
    enderecoEmitente = &endereco;
    // Called once logo, name and address all exist, because with a given logo size it replaces
    // both texts as well as moving the three rectangles.
    PosicionarLogo(logo, nome, endereco, y0, xT - U(2));

    // DANFE title box.
    b.retangulo(QRectF(xT, y0, wT, altoTopo));
    Rot(b, QRectF(xT, y0 + 1, wT, 5), QStringLiteral("DANFE"), Classe::TituloCaixa, QStringLiteral("rllDANFE"))
        .tamanho(12)
        .alinha(Qt::AlignCenter);
    Rot(b, QRectF(xT, y0 + 6, wT, 2.6), QStringLiteral("DOCUMENTO AUXILIAR DA"), Classe::TituloCampo, QStringLiteral("rllDocumento1"))
        .tamanho(6)
        .alinha(Qt::AlignCenter);
    Rot(b, QRectF(xT, y0 + 8.6, wT, 2.6), QStringLiteral("NOTA FISCAL ELETRÔNICA"), Classe::TituloCampo,
        QStringLiteral("rllDocumento2"))
        .tamanho(6)
        .alinha(Qt::AlignCenter);
    Rot(b, QRectF(xT + 2, y0 + 12.5, 20, 2.6), QStringLiteral("0 - ENTRADA"), Classe::TituloCampo, QStringLiteral("rllTipoEntrada"))
        .tamanho(6);
    Rot(b, QRectF(xT + 2, y0 + 15.1, 20, 2.6), QStringLiteral("1 - SAÍDA"), Classe::TituloCampo, QStringLiteral("rllTipoSaida"))
        .tamanho(6);
    b.retangulo(QRectF(xT + wT - 9, y0 + 12.5, 6, 5.4));
    // Prints 0 for an entry; any other value of tpNF prints 1.
    Rot(b, QRectF(xT + wT - 9, y0 + 12.5, 6, 5.4), n().ide.tpNF == TTipoNFe::tnEntrada ? QStringLiteral("0") : QStringLiteral("1"),
        Classe::Valor, QStringLiteral("rllEntradaSaida"))
        .alinha(Qt::AlignCenter)
        .tamanho(10);
    Rot(b, QRectF(xT, y0 + 19.5, wT, 4), QStringLiteral("Nº ") + NumeroNF(n(), c().FormatarNumeroDocumento), Classe::Valor,
        QStringLiteral("rllNumNF1"))
        .alinha(Qt::AlignCenter)
        .tamanho(10);
    Rot(b, QRectF(xT, y0 + 23.5, wT, 3.5), QStringLiteral("SÉRIE ") + IntToStrZero(n().ide.serie, 3), Classe::Valor,
        QStringLiteral("rllSERIE1"))
        .alinha(Qt::AlignCenter);
    Texto &folha = b.numeroPagina(QRectF(xT, y0 + 27, wT, 3.5), QStringLiteral("fl. %1/%2"));
    folha.nome = QStringLiteral("rllPageNumber");
    folha.alinha(Qt::AlignCenter);
    classes.emplace_back(&folha, Classe::Valor);

    // Key box.
    const double wC = W - xC;
    b.retangulo(QRectF(xC, y0, wC, altoTopo));
    const QString chave = DigitosChave(n());
    barras = &b.codigoBarras(QRectF(xC + U(6), y0 + U(4), wC - U(12), U(34)), TipoCodigo::Code128, chave);
    barras->nome = QStringLiteral("rlbCodigoBarras");
    b.linha(QRectF(xC, y0 + U(40), wC, 0));
    Rot(b, QRectF(xC + 1, y0 + U(41), 30, 2.2), QStringLiteral("CHAVE DE ACESSO"), Classe::TituloCampo,
        QStringLiteral("rllChaveAcessoTitulo"));
    Texto &tChave = Rot(b, QRectF(xC + 1, y0 + U(48), wC - 2, 3.6), ZIDeDFeUtil::FormatarChaveAcesso(chave), Classe::Valor,
                        QStringLiteral("rllChave"));
    tChave.alinha(Qt::AlignCenter);
    b.linha(QRectF(xC, y0 + U(64), wC, 0));
    // The three lines start hidden. They share their area with the status text and the contingency
    // bar code, and Status decides which of them is seen.
    const QStringList linhas{QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
                             QStringLiteral("www.nfe.fazenda.gov.br/portal"), QStringLiteral("ou no site da Sefaz Autorizadora")};
    for (int i = 0; i < 3; ++i) {
        Texto &p = Rot(b, QRectF(xC + 1, y0 + U(70) + i * 3.4, wC - 2, 3.2), linhas[i], Classe::Portal,
                       QStringLiteral("rllPortal%1").arg(i + 1));
        p.alinha(Qt::AlignCenter);
        p.visivel = false;
        portal.push_back(&p);
    }
    // Stays empty and hidden unless Status finds an emission type that needs the contingency key.
    barrasFS = &b.codigoBarras(QRectF(xC + U(6), y0 + U(68), wC - U(12), U(34)), TipoCodigo::Code128, {});
    barrasFS->nome = QStringLiteral("rlbCodigoBarrasFS");
    barrasFS->visivel = false;
    rllXmotivo = &Rot(b, QRectF(xC + 1, y0 + U(70), wC - 2, U(40)), {}, Classe::Nenhuma, QStringLiteral("rllXmotivo"));
    rllXmotivo->tamanho(11).negrito().alinha(Qt::AlignCenter);

    // Nature of operation and protocol; registrations and CNPJ.
    const double y1 = y0 + altoTopo;
    Campo(b, 0, y1, xC, QStringLiteral("NATUREZA DA OPERAÇÃO"), n().ide.natOp, QStringLiteral("rllNatOperacao"));
    // Created without a value: the protocol depends on the emission type and the status code,
    // which Status works out.
    protocoloValor = &Campo(b, xC, y1, wC, QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO"), {}, QStringLiteral("rllProtocolo"),
                            Qt::AlignHCenter);
    // Campo returns the value only, so the caption is fetched by the name Campo gave it. Renaming
    // the field would leave this pointer null, and Status uses it untested.
    protocoloTitulo = dynamic_cast<Texto *>(b.elemento(QStringLiteral("rllProtocoloTitulo")));
    const double terco = W / 3;
    Campo(b, 0, y1 + h(), terco, QStringLiteral("INSCRIÇÃO ESTADUAL"), n().emit.IE, QStringLiteral("rllInscricaoEstadual"));
    Campo(b, terco, y1 + h(), terco, QStringLiteral("INSC. ESTADUAL DO SUBST. TRIBUTÁRIO"), n().emit.IEST,
          QStringLiteral("rllInscrSuframa"));
    // The last field takes the remaining width instead of a third, so its frame ends exactly at
    // the right edge.
    Campo(b, 2 * terco, y1 + h(), W - 2 * terco, QStringLiteral("CNPJ"), FormatarCNPJouCPF(n().emit.CNPJCPF),
          QStringLiteral("rllCNPJ"));
    // For this kind of form the fixed titles, the issuer's texts, the logo, the frames and the
    // stub are hidden, while the field values stay in their places. Hiding keeps the layout, so
    // positions and lookups by name work as before.
    if (c().FormularioContinuo) {
        for (const QString &nm : {QStringLiteral("rllDANFE"), QStringLiteral("rllDocumento1"), QStringLiteral("rllDocumento2"),
                                  QStringLiteral("rllTipoEntrada"), QStringLiteral("rllTipoSaida"),
                                  QStringLiteral("rllIdentificacaoEmitente"), QStringLiteral("rlmEmitente"),
                                  QStringLiteral("rlmEndereco"), QStringLiteral("rliLogo"), QStringLiteral("rllChaveAcessoTitulo")})
            if (Elemento *el = b.elemento(nm))
                el->visivel = false;
        for (size_t i = inicio; i < b.elementos().size(); ++i)
            if (dynamic_cast<Retangulo *>(b.elementos()[i].get()))
                b.elementos()[i]->visivel = false;
        for (Elemento *el : canhoto)
            el->visivel = false;
    }
    // Stores each rectangle as if the block started at zero. The page header's callback adds the
    // page's own offset to it, so repeated printing does not add up shifts.
    for (size_t i = inicio; i < b.elementos().size(); ++i) {
        Elemento *el = b.elementos()[i].get();
        QRectF r = el->ret;
        r.translate(0, -y0);
        emitente.emplace_back(el, r);
    }
    // The upper boxes, two rows of fields and 2 units of space before the next band.
    alturaEmitente = altoTopo + 2 * h() + U(2);
    return y1 + 2 * h();
}

// The logo's size and place by the settings, and the issuer's name and address
// around it; `wQ` is the issuer box's width. Units are report pixels.
void TfrlDANFeRLRetrato::Privado::PosicionarLogo(Imagem &logo, Texto &nome, Texto &endereco, double y0, double wQ)
{
    const TZIDeNFeDANFeRL &dc = c();
    const double lw = U(dc.TamanhoLogoWidth), lh = U(dc.TamanhoLogoHeight);
    auto em = [y0](double x, double y, double w, double hh) { return QRectF(x, y0 + y, w, hh); };
    // Only when width and height are both zero is the default placement used; giving one of them
    // is enough to choose the sized layout below.
    if (dc.TamanhoLogoWidth == 0 && dc.TamanhoLogoHeight == 0) {
        // The logo takes the upper part, down to 58, and name and address follow below it over
        // nearly the full width of the box.
        if (dc.LogoemCima) {
            logo.ret = em(U(8), U(16), U(258), U(42));
            nome.ret = em(U(8), U(58), U(255), U(28));
            endereco.ret = em(U(8), U(80), U(255), U(25));
        }
        if (dc.ExpandeLogoMarca) {
            nome.visivel = false;
            endereco.visivel = false;
            logo.ret = em(U(2), U(14), wQ - U(4), U(101)); // 2 in from each side of the box
            // A comparison tells whether the settings placed the logo. If they did, their
            // coordinates count from the top of the box and `y0` has to be added; if the rectangle
            // is unchanged, it already includes `y0` and a second shift would push it out of the
            // box.
            const QRectF antes = logo.ret;
            TDFeReportFortes::AplicarExpandeLogoMarca(logo, dc.ExpandeLogoMarcaConfig);
            if (logo.ret != antes) // placed by the settings, inside the issuer box
                logo.ret.translate(0, y0);
        }
        return;
    }
    // A logo of a given size: the address in one text under the name.
    const TenderEmit &e = n().emit.enderEmit;
    // Replaces the text Emitente built: here site and e-mail follow on the same line, separated by
    // blanks instead of line breaks.
    QString end = e.xLgr.trimmed() + Numero(e.nro) + QLatin1Char(' ') + e.xCpl.trimmed() + QStringLiteral(" - ")
        + e.xBairro.trimmed() + QStringLiteral(" - ") + e.xMun + QStringLiteral(" - ") + e.UF + QStringLiteral(" - ")
        + FormatarCEP(e.CEP) + QStringLiteral(" - ") + FormatarFone(e.fone);
    if (!dc.Site.isEmpty())
        end += QLatin1Char(' ') + dc.Site;
    if (!dc.Email.isEmpty())
        end += QLatin1Char(' ') + dc.Email;
    endereco.texto = end;
    nome.texto = n().emit.xNome;
    // The image is stretched over the rectangle, which has exactly the size given in the settings.
    logo.modo = ModoImagem::Estica;
    const double alturaNome = U(28), alturaEnd = U(40);
    // First placement: the logo at the top left, the name beside it.
    logo.ret = em(U(4), U(3), lw, lh);
    nome.ret = em(U(4) + lw + U(2), U(3), wQ - lw - U(8), alturaNome);
    if (dc.LogoemCima) {
        // Centred under the box's caption, which it would otherwise cover.
        logo.ret = em((wQ - lw) / 2, U(11) + U(dc.RecuoLogo), lw, lh);
        nome.texto = nome.texto.trimmed();
        nome.ret = QRectF(U(2), logo.ret.bottom() + U(3), wQ - U(4), alturaNome);
        endereco.ret = QRectF(nome.ret.left(), nome.ret.bottom() + U(5), nome.ret.width(), alturaEnd);
        endereco.alinhamento = Qt::AlignHCenter | Qt::AlignTop;
    } else {
        // The logo's place depends on where the name was first put, so that bottom edge is saved
        // before the name is moved. It lies 3 + 28 = 31 units down, and the logo starts 5 further,
        // at 36, before any RecuoLogo.
        const double baseNome = nome.ret.bottom();
        nome.ret = em(U(4), U(12) + U(dc.RecuoEmpresa), wQ - U(4), alturaNome);
        logo.ret = QRectF(U(4), baseNome + U(5) + U(dc.RecuoLogo), lw, lh);
        // The address stands to the right of the logo and takes the rest of the box, so a wider
        // logo leaves it a narrower column.
        const double xEnd = logo.ret.right() + U(5);
        endereco.ret = QRectF(xEnd, nome.ret.bottom() + U(5), wQ - U(4) - xEnd, alturaEnd);
        endereco.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    }
    if (dc.RecuoEmpresa != 0)
        nome.ret.translate(0, U(dc.RecuoEmpresa));
    // Moves the address alone; a negative setting moves it up.
    if (dc.RecuoEndereco != 0)
        endereco.ret.translate(0, U(dc.RecuoEndereco));
    // Nothing leaves the issuer box.
    const double fundo = y0 + U(120) - U(1);
    // Shortens what passes the limit and leaves its top in place. A logo starting at 36 units and
    // 100 high would end at 136; it is cut at 119 and becomes 83 high. For a box that starts below
    // the limit the height becomes zero and not negative.
    for (Elemento *el : {static_cast<Elemento *>(&logo), static_cast<Elemento *>(&nome), static_cast<Elemento *>(&endereco)})
        if (el->ret.bottom() > fundo)
            el->ret.setBottom(std::max(el->ret.top(), fundo));
}

// Decides what the document says about its own state, in two passes. First the emission type sets
// protocol, contingency text and second bar code; then the cancelled setting and the status code
// override what they need to. Because later assignments win, the order of the passes matters.
void TfrlDANFeRLRetrato::Privado::Status()
{
    const TNFe &nf = n();
    const TZIDeTipoEmissao tp = nf.ide.tpEmis;
    // A protocol given in the settings wins over the one in the note. With neither, only the blank
    // between number and date is left, and the trim below turns it into an empty field.
    QString protocolo = c().Protocolo.isEmpty() ? nf.protNFe.nProt + QLatin1Char(' ') + DataHora(nf.protNFe.dhRecbto) : c().Protocolo;
    protocoloTitulo->texto = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    protocoloValor->texto = protocolo.trimmed();
    barras->visivel = true;
    // Every emission type but the normal one starts with the contingency warning; the cases below
    // may take it back.
    mostraContingencia = tp != TZIDeTipoEmissao::teNormal;
    contingencia->texto = QStringLiteral("DANFE em Contingência - Impresso em decorrência de problemas técnicos");
    switch (tp) {
    // Both types print a second bar code under the access key, and the protocol field shows the
    // same digits for reading.
    case TZIDeTipoEmissao::teContingencia:
    case TZIDeTipoEmissao::teFSDA: {
        protocoloTitulo->texto = QStringLiteral("DADOS DA NF-E");
        const QString fs = TZIDeNFe::MontarChaveContingencia(nf);
        barrasFS->texto = fs;
        barrasFS->visivel = true;
        QString grupos;
        // Sets a blank before each group of four except the first: "12345678" becomes "1234 5678".
        for (int i = 0; i < fs.size(); i += 4)
            grupos += (i ? QStringLiteral(" ") : QString()) + fs.mid(i, 4);
        protocoloValor->texto = grupos;
        break;
    }
    // Shows the first two portal lines. The warning is needed only while the note has no protocol
    // of its own; until then the field carries the registration number given in the settings.
    case TZIDeTipoEmissao::teDPEC:
        portal[0]->visivel = portal[1]->visivel = true;
        mostraContingencia = nf.protNFe.nProt.isEmpty();
        contingencia->texto = QStringLiteral("DANFE impresso em contingência - DPEC regularmente recebida pela Receita Federal do Brasil");
        if (mostraContingencia) {
            protocoloTitulo->texto = QStringLiteral("NÚMERO DE REGISTRO DO EPEC");
            protocoloValor->texto = c().Protocolo;
        } else {
            protocoloValor->texto = (nf.protNFe.nProt + QLatin1Char(' ') + DataHora(nf.protNFe.dhRecbto)).trimmed();
        }
        break;
    // Keeps what was set above: the general warning and the protocol, without portal lines.
    case TZIDeTipoEmissao::teOffLine: break;
    // The portal lines appear only when the note carries a status code. Landscape drops the third
    // line.
    default:
        for (Texto *p : portal)
            p->visivel = nf.protNFe.cStat > 0;
        if (paisagem)
            portal[2]->visivel = false;
        break;
    }
    // Both the time and the reason must be present for the detailed text; otherwise the text
    // chosen by emission type stays.
    if (nf.ide.dhCont.isValid() && !nf.ide.xJust.isEmpty())
        contingencia->texto = QStringLiteral("Data / Hora da entrada em contingência: ") + DataHora(nf.ide.dhCont)
            + QStringLiteral(" Motivo contingência: ") + nf.ide.xJust;

    const int st = nf.protNFe.cStat;
    rllXmotivo->visivel = true;
    mostraCancelada = c().Cancelada;
    // The texts for a cancelled note in one place, since both the setting and certain status codes
    // lead to them.
    auto cancela = [&] {
        rllXmotivo->texto = QStringLiteral("NF-e CANCELADA");
        protocoloTitulo->texto = QStringLiteral("PROTOCOLO DE HOMOLOGAÇÃO DE CANCELAMENTO");
        cancelada->texto = QStringLiteral("NF-e CANCELADA");
        mostraCancelada = true;
    };
    // The setting is tested first, so a note marked as cancelled prints as such whatever status
    // code it holds.
    if (c().Cancelada) {
        cancela();
    } else if (st < 1 && (tp == TZIDeTipoEmissao::teNormal || tp == TZIDeTipoEmissao::teSCAN)) {
        rllXmotivo->texto = QStringLiteral("NF-E NÃO ENVIADA PARA SEFAZ");
        // There is no protocol to show, so caption and value go. The line in the footer that
        // Rodape prepared for the test environment is taken over for the warning, and is shown in
        // production too.
        protocoloTitulo->visivel = protocoloValor->visivel = false;
        homologacao->visivel = true;
        homologacao->texto = QStringLiteral("NF-e NÃO PROTOCOLADA NA SEFAZ - SEM VALOR FISCAL");
    } else if (st < 1) {
        // No status code, but an emission type in which that is expected. With an empty text, the
        // area stays free for the contingency bar code or the portal lines.
        rllXmotivo->texto.clear();
    } else if (st == 100 || st == 150) {
        // For an authorised note the status text is hidden, which lets the portal lines stay.
        rllXmotivo->visivel = false;
        protocoloTitulo->texto = QStringLiteral("PROTOCOLO DE AUTORIZAÇÃO DE USO");
    } else if (st == 101 || st == 135 || st == 151 || st == 155) {
        cancela();
    } else if (st == 110 || st == 205 || st == 301 || st == 302) {
        // A denied note uses the same large banner as a cancelled one, with its own wording.
        rllXmotivo->texto = QStringLiteral("NF-e DENEGADA");
        protocoloTitulo->texto = QStringLiteral("PROTOCOLO DE DENEGAÇÃO DE USO");
        cancelada->texto = QStringLiteral("NF-e DENEGADA");
        mostraCancelada = true;
    } else {
        // For any other code the reason stored in the note is printed and the protocol is hidden.
        rllXmotivo->texto = nf.protNFe.xMotivo;
        protocoloTitulo->visivel = protocoloValor->visivel = false;
    }
    // The status text and the contingency bar code share the area under the key.
    if (rllXmotivo->visivel && !rllXmotivo->texto.isEmpty())
        for (Texto *p : portal)
            p->visivel = false;
}

// Three rows of fields. The right-hand column with dates and time has the same width in each row,
// and in each row one field at the left takes the remaining width, so the section fits both the
// portrait page and the narrower landscape one.
double TfrlDANFeRLRetrato::Privado::Destinatario(Banda &b, double y)
{
    const double W = Largura();
    y = TituloCaixa(b, y, QStringLiteral("DESTINATÁRIO / REMETENTE"), QStringLiteral("rllDestinatario"));
    const TDest &de = n().dest;
    // A foreign recipient's identifier takes the place of CNPJ or CPF, and prints as given,
    // without formatting.
    const QString doc = !de.idEstrangeiro.isEmpty() ? de.idEstrangeiro : FormatarCNPJouCPF(de.CNPJCPF);
    const double wData = U(104), wDoc = U(130);
    const double wNome = W - wData - wDoc;
    Campo(b, 0, y, wNome, QStringLiteral("NOME / RAZÃO SOCIAL"), de.xNome, QStringLiteral("rllDestNome"));
    Campo(b, wNome, y, wDoc, QStringLiteral("CNPJ / CPF"), doc, QStringLiteral("rllDestCNPJ"));
    Campo(b, W - wData, y, wData, QStringLiteral("DATA DA EMISSÃO"), Data(n().ide.dhEmi), QStringLiteral("rllEmissao"));
    const TEnderDest &e = de.enderDest;
    const QString end = e.xLgr + Numero(e.nro) + (e.xCpl.isEmpty() ? QString() : QLatin1Char(' ') + e.xCpl);
    const double wCep = U(70), wBairro = U(150);
    const double wEnd = W - wData - wCep - wBairro;
    Campo(b, 0, y + h(), wEnd, QStringLiteral("ENDEREÇO"), end, QStringLiteral("rllDestEndereco"));
    Campo(b, wEnd, y + h(), wBairro, QStringLiteral("BAIRRO / DISTRITO"), e.xBairro, QStringLiteral("rllDestBairro"));
    // A postal code of zero means not filled in and prints blank.
    Campo(b, wEnd + wBairro, y + h(), wCep, QStringLiteral("CEP"), e.CEP ? FormatarCEP(e.CEP) : QString(),
          QStringLiteral("rllDestCEP"));
    Campo(b, W - wData, y + h(), wData, QStringLiteral("DATA DA SAÍDA / ENTRADA"), Data(n().ide.dhSaiEnt),
          QStringLiteral("rllSaida"));
    const double wUF = U(30), wIE = U(150), wFone = U(120);
    const double wMun = W - wData - wUF - wIE - wFone;
    Campo(b, 0, y + 2 * h(), wMun, QStringLiteral("MUNICÍPIO"), e.xMun, QStringLiteral("rllDestCidade"));
    Campo(b, wMun, y + 2 * h(), wFone, QStringLiteral("FONE / FAX"), FormatarFone(e.fone), QStringLiteral("rllDestFone"));
    Campo(b, wMun + wFone, y + 2 * h(), wUF, QStringLiteral("UF"), e.UF, QStringLiteral("rllDestUF"));
    Campo(b, wMun + wFone + wUF, y + 2 * h(), wIE, QStringLiteral("INSCRIÇÃO ESTADUAL"), de.IE, QStringLiteral("rllDestIE"));
    // Exit time: the time of the exit date, or of hSaiEnt on layout 2.00.
    const bool v200 = n().infNFe.versao > 0 && n().infNFe.versao < 3;
    // Version 2.00 reads hSaiEnt. Versions from 3 up, and a version of zero, which means not
    // filled in, read the time out of the exit date.
    const QDateTime hs = v200 ? n().ide.hSaiEnt : n().ide.dhSaiEnt;
    // Midnight cannot be told from a date without a time, so 00:00:00 prints blank.
    const QString hora = hs.isValid() && hs.time() != QTime(0, 0) ? hs.time().toString(QStringLiteral("hh:mm:ss")) : QString();
    Campo(b, W - wData, y + 2 * h(), wData, QStringLiteral("HORA DA SAÍDA"), hora, QStringLiteral("rllHoraSaida"));
    return y + 3 * h() + U(4);
}

// Prints the pickup or the delivery place. `nome` is the prefix of its element names, which keeps
// the two sections apart.
double TfrlDANFeRLRetrato::Privado::Local(Banda &b, double y, const TLocal &l, const QString &titulo, const QString &nome)
{
    // The street decides whether the section exists; without it nothing is drawn, not even the
    // heading.
    if (l.xLgr.isEmpty())
        return y;
    const double W = Largura();
    y = TituloCaixa(b, y, titulo, nome);
    const double wDoc = U(130), wIE = U(120);
    Campo(b, 0, y, W - wDoc - wIE, QStringLiteral("NOME / RAZÃO SOCIAL"), l.xNome, nome + QStringLiteral("Nome"));
    Campo(b, W - wDoc - wIE, y, wDoc, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(l.CNPJCPF), nome + QStringLiteral("CNPJ"));
    Campo(b, W - wIE, y, wIE, QStringLiteral("INSCRIÇÃO ESTADUAL"), l.IE, nome + QStringLiteral("IE"));
    const QString end = l.xLgr + Numero(l.nro) + (l.xCpl.isEmpty() ? QString() : QStringLiteral(" - ") + l.xCpl);
    const double wB = U(110), wCep = U(60), wMun = U(110), wUF = U(25), wF = U(90);
    // The other five fields take 110 + 60 + 110 + 25 + 90 = 395 units, and the address gets the
    // rest.
    const double wEnd = W - wB - wCep - wMun - wUF - wF;
    double x = 0;
    Campo(b, x, y + h(), wEnd, QStringLiteral("ENDEREÇO"), end, nome + QStringLiteral("Endereco"));
    x += wEnd;
    Campo(b, x, y + h(), wB, QStringLiteral("BAIRRO"), l.xBairro, nome + QStringLiteral("Bairro"));
    x += wB;
    Campo(b, x, y + h(), wCep, QStringLiteral("CEP"), l.CEP ? FormatarCEP(l.CEP) : QString(), nome + QStringLiteral("CEP"));
    x += wCep;
    Campo(b, x, y + h(), wMun, QStringLiteral("MUNICÍPIO"), l.xMun, nome + QStringLiteral("Municipio"));
    x += wMun;
    Campo(b, x, y + h(), wUF, QStringLiteral("UF"), l.UF, nome + QStringLiteral("UF"));
    x += wUF;
    Campo(b, x, y + h(), wF, QStringLiteral("FONE"), FormatarFone(l.fone), nome + QStringLiteral("Fone"));
    return y + 2 * h() + U(4);
}

// Has three ways to be left out: the setting, a newer note without an invoice number, and an older
// one without a number and with neither cash nor term payment.
double TfrlDANFeRLRetrato::Privado::Fatura(Banda &b, double y)
{
    if (!c().ExibeCampoFatura)
        return y;
    const TFat &fat = n().cobr.fat;
    QString primeiro;
    bool visivel = true;
    // From version 4, or when no version is given, the invoice number alone decides. Older
    // versions carry a payment indicator, and the two named kinds are printed even without a
    // number.
    if (n().infNFe.versao >= 4 || n().infNFe.versao == 0) {
        primeiro = QStringLiteral("DADOS DA FATURA");
        visivel = !fat.nFat.isEmpty();
    } else {
        switch (n().ide.indPag) {
        case TpcnIndicadorPagamento::ipVista: primeiro = QStringLiteral("PAGAMENTO A VISTA"); break;
        case TpcnIndicadorPagamento::ipPrazo: primeiro = QStringLiteral("PAGAMENTO A PRAZO"); break;
        default:
            primeiro = QStringLiteral("OUTROS");
            visivel = !fat.nFat.isEmpty();
            break;
        }
    }
    if (!visivel)
        return y;
    const double W = Largura();
    y = TituloCaixa(b, y, QStringLiteral("FATURA"), QStringLiteral("rllFatura"));
    b.retangulo(QRectF(0, y, W, h()));
    Rot(b, QRectF(1, y + 1, U(250), 3), primeiro, Classe::Valor, QStringLiteral("rllFatura1"));
    if (!fat.nFat.isEmpty()) {
        // Fixed positions from the left edge, each with 100 units for its text; the sentence at
        // the left has the space before the first of them.
        const double xs[] = {U(264), U(439), U(541), U(652)};
        const QString tit[] = {QStringLiteral("NÚMERO"), QStringLiteral("VALOR ORIGINAL"), QStringLiteral("VALOR DESCONTO"),
                               QStringLiteral("VALOR LÍQUIDO")};
        const QString val[] = {fat.nFat, Dinheiro(fat.vOrig), Dinheiro(fat.vDesc), Dinheiro(fat.vLiq)};
        // The names count from 2, since number 1 is the sentence at the left.
        for (int i = 0; i < 4; ++i) {
            Rot(b, QRectF(xs[i], y + U(1), U(100), 2.2), tit[i], Classe::TituloCampo, QStringLiteral("rllFaturaTitulo%1").arg(i + 2));
            Rot(b, QRectF(xs[i], y + h() - 4, U(100), 3.8), val[i], Classe::Valor, QStringLiteral("rllFatura%1").arg(i + 2));
        }
    }
    return y + h() + U(4);
}

double TfrlDANFeRLRetrato::Privado::Quadro(Banda &b, double y, const QString &titulo, const QString &nome, int quantidade,
                                          const std::function<void(int, double, double, double)> &slot)
{
    const double W = Largura();
    y = TituloCaixa(b, y, titulo, QStringLiteral("rll") + nome);
    const int porLinha = paisagem ? 5 : 4, passo = paisagem ? 12 : 13;
    // Division rounded up: five entries at four a row give (5 + 3) / 4 = 2 rows. Callers do not
    // ask for an empty box, so there is at least one row.
    const int linhas = (quantidade + porLinha - 1) / porLinha;
    // The first row is covered by the 27 units and each further row adds one step: two portrait
    // rows make 27 + 13 = 40 units.
    const double alto = U(27 + passo * (linhas - 1));
    b.retangulo(QRectF(0, y, W, alto)).nome = QStringLiteral("rlsQuadro") + nome;
    const double wc = W / porLinha;
    for (int s = 1; s < porLinha; ++s)
        b.linha(QRectF(s * wc, y, 0, alto));
    // Gives the callback the entry's index, its left and top, and the column width. In portrait,
    // entry 5 lands in the second column of the second row.
    for (int i = 0; i < quantidade; ++i)
        slot(i, (i % porLinha) * wc + 1, y + U(2) + (i / porLinha) * U(passo), wc);
    return y + alto + U(4);
}

double TfrlDANFeRLRetrato::Privado::Duplicatas(Banda &b, double y)
{
    const int total = n().cobr.dup.Count();
    if (total == 0 || !c().ExibeCampoDuplicata)
        return y;
    // The box holds at most 60 entries in portrait, which is 15 rows and about 55 mm, and 15 in
    // landscape, which is 3 rows. Entries beyond that are not drawn.
    return Quadro(b, y, QStringLiteral("DUPLICATAS"), QStringLiteral("Duplicatas"), std::min(total, paisagem ? 15 : 60),
                  [&](int i, double x, double yy, double wc) {
                      const TDupCollectionItem &dp = *n().cobr.dup.GetItem(i);
                      // The due date takes the wider part: its ten characters must show whole.
                      Rot(b, QRectF(x, yy, wc * 0.28, 3), dp.nDup, Classe::Valor, QStringLiteral("rllNumDup%1").arg(i + 1));
                      // The three parts take 28, 38 and 32 percent of the column. The 2 percent
                      // left over keep the amount off the separator line.
                      Rot(b, QRectF(x + wc * 0.28, yy, wc * 0.38, 3), Data(dp.dVenc), Classe::Valor,
                          QStringLiteral("rllDataDup%1").arg(i + 1));
                      Rot(b, QRectF(x + wc * 0.66, yy, wc * 0.32, 3), Dinheiro(dp.vDup), Classe::Valor,
                          QStringLiteral("rllValorDup%1").arg(i + 1))
                          .alinha(Qt::AlignRight | Qt::AlignVCenter);
                  });
}

double TfrlDANFeRLRetrato::Privado::Pagamentos(Banda &b, double y)
{
    const int total = n().pag.Count();
    // Payments get a box of their own only with this setting.
    if (c().ExibeCampoDePagamento != TpcnInformacoesDePagamento::eipQuadro || total == 0)
        return y;
    // Up to four rows in portrait and three in landscape; further payments are not drawn.
    return Quadro(b, y, QStringLiteral("PAGAMENTO"), QStringLiteral("Pagamentos"), std::min(total, paisagem ? 15 : 16),
                  [&](int i, double x, double yy, double wc) {
                      const TpagCollectionItem &p = *n().pag.GetItem(i);
                      Rot(b, QRectF(x, yy, wc * 0.6, 3), FormaPagamentoToDescricao(p.tPag, p.xPag), Classe::Valor,
                          QStringLiteral("rllFormaPag%1").arg(i + 1));
                      Rot(b, QRectF(x + wc * 0.6, yy, wc * 0.38, 3), Dinheiro(p.vPag), Classe::Valor,
                          QStringLiteral("rllValorPag%1").arg(i + 1))
                          .alinha(Qt::AlignRight | Qt::AlignVCenter);
                  });
}

double TfrlDANFeRLRetrato::Privado::Imposto(Banda &b, double y)
{
    const double W = Largura();
    y = TituloCaixa(b, y, QStringLiteral("CÁLCULO DO IMPOSTO"), QStringLiteral("rllImposto"));
    const TICMSTot &t = n().total.ICMSTot;
    // The approximate taxes get a column only when the setting asks for it and there is an amount
    // to show.
    const bool tributos = c().ImprimeTributos == TpcnTributos::trbNormal && t.vTotTrib > Currency();
    // Each field is a caption, an amount and an element name. The widths come from the length of
    // the list, so a field can be added without touching any coordinate.
    std::vector<std::tuple<QString, Currency, QString>> l1{
        {QStringLiteral("BASE DE CÁLCULO DO ICMS"), t.vBC, QStringLiteral("rllBaseICMS")},
        {QStringLiteral("VALOR DO ICMS"), t.vICMS, QStringLiteral("rllValorICMS")},
        {QStringLiteral("BASE CÁLC. ICMS SUBST."), t.vBCST, QStringLiteral("rllBaseICMSST")},
        {QStringLiteral("VALOR DO ICMS SUBST."), t.vST, QStringLiteral("rllValorICMSST")}};
    if (tributos)
        l1.emplace_back(QStringLiteral("VALOR APROX. DOS TRIBUTOS"), t.vTotTrib, QStringLiteral("rllTotalTributos"));
    l1.emplace_back(QStringLiteral("VALOR TOTAL DOS PRODUTOS"), t.vProd, QStringLiteral("rllTotalProdutos"));
    const std::vector<std::tuple<QString, Currency, QString>> l2{
        {QStringLiteral("VALOR DO FRETE"), t.vFrete, QStringLiteral("rllValorFrete")},
        {QStringLiteral("VALOR DO SEGURO"), t.vSeg, QStringLiteral("rllValorSeguro")},
        {QStringLiteral("DESCONTO"), t.vDesc, QStringLiteral("rllDescontos")},
        {QStringLiteral("OUTRAS DESP. ACESS."), t.vOutro, QStringLiteral("rllAcessorias")},
        {QStringLiteral("VALOR DO IPI"), t.vIPI, QStringLiteral("rllValorIPI")},
        {QStringLiteral("VALOR TOTAL DA NOTA"), t.vNF, QStringLiteral("rllTotalNF")}};
    for (int linha = 0; linha < 2; ++linha) {
        const auto &lst = linha == 0 ? l1 : l2;
        // Each row is divided by its own count: without the taxes the upper row has five fields of
        // W / 5, while the lower one keeps six of W / 6.
        const double wc = W / double(lst.size());
        for (size_t i = 0; i < lst.size(); ++i) {
            const double x = i * wc;
            // The last field ends at the right edge, whatever rounding the division left.
            const double w = i + 1 == lst.size() ? W - x : wc;
            Campo(b, x, y + linha * h(), w, std::get<0>(lst[i]), Dinheiro(std::get<1>(lst[i])), std::get<2>(lst[i]),
                  Qt::AlignRight);
        }
    }
    return y + 2 * h() + U(4);
}

double TfrlDANFeRLRetrato::Privado::Transporte(Banda &b, double y)
{
    const double W = Largura();
    y = TituloCaixa(b, y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"), QStringLiteral("rllTransportador"));
    const TTransp &t = n().transp;
    bool ok = true;
    // The wording of the freight mode depends on the version of the note; a note without one is
    // treated as version 4. `ok` is filled by the call and not used further.
    const TpcnVersaoDF versao = DblToVersaoDF(ok, n().infNFe.versao > 0 ? n().infNFe.versao : 4);
    // Both rows are laid out in sixths of the width. In the first, 2 + 1 + 0.8 + 0.8 + 0.4 make 5,
    // and the last field takes the remaining sixth.
    const double w6 = W / 6;
    Campo(b, 0, y, 2 * w6, QStringLiteral("NOME / RAZÃO SOCIAL"), t.transporta.xNome, QStringLiteral("rllTransNome"));
    Campo(b, 2 * w6, y, w6, QStringLiteral("FRETE POR CONTA"), ModalidadeFreteToDescricao(t.modFrete, versao),
          QStringLiteral("rllTransModFrete"));
    Campo(b, 3 * w6, y, w6 * 0.8, QStringLiteral("CÓDIGO ANTT"), t.veicTransp.RNTC, QStringLiteral("rllTransCodigoANTT"));
    Campo(b, 3.8 * w6, y, w6 * 0.8, QStringLiteral("PLACA DO VEÍCULO"), t.veicTransp.placa, QStringLiteral("rllTransPlaca"));
    Campo(b, 4.6 * w6, y, w6 * 0.4, QStringLiteral("UF"), t.veicTransp.UF, QStringLiteral("rllTransUFPlaca"));
    Campo(b, 5 * w6, y, W - 5 * w6, QStringLiteral("CNPJ / CPF"), FormatarCNPJouCPF(t.transporta.CNPJCPF),
          QStringLiteral("rllTransCNPJ"));
    Campo(b, 0, y + h(), 3 * w6, QStringLiteral("ENDEREÇO"), t.transporta.xEnder, QStringLiteral("rllTransEndereco"));
    Campo(b, 3 * w6, y + h(), 1.6 * w6, QStringLiteral("MUNICÍPIO"), t.transporta.xMun, QStringLiteral("rllTransCidade"));
    Campo(b, 4.6 * w6, y + h(), 0.4 * w6, QStringLiteral("UF"), t.transporta.UF, QStringLiteral("rllTransUF"));
    Campo(b, 5 * w6, y + h(), W - 5 * w6, QStringLiteral("INSCRIÇÃO ESTADUAL"), t.transporta.IE, QStringLiteral("rllTransIE"));
    const QString titulos[] = {QStringLiteral("QUANTIDADE"), QStringLiteral("ESPÉCIE"), QStringLiteral("MARCA"),
                               QStringLiteral("NUMERAÇÃO"), QStringLiteral("PESO BRUTO"), QStringLiteral("PESO LÍQUIDO")};
    const QString nomes[] = {QStringLiteral("rllTransQTDE"), QStringLiteral("rllTransEspecie"), QStringLiteral("rllTransMarca"),
                             QStringLiteral("rllTransNumeracao"), QStringLiteral("rllTransPesoBruto"),
                             QStringLiteral("rllTransPesoLiq")};
    const int vols = t.vol.Count();
    const double yv = y + 2 * h();
    const double alturaLabel = 3.8;
    // The box has room for one volume and grows by 3.8 mm for each further one: three volumes add
    // 7.6.
    const double alto = h() + std::max(0, vols - 1) * alturaLabel;
    b.retangulo(QRectF(0, yv, W, alto)).nome = QStringLiteral("rlsQuadroVolumes");
    for (int i = 0; i < 6; ++i) {
        const double x = i * w6;
        if (i)
            b.linha(QRectF(x, yv, 0, alto));
        Rot(b, QRectF(x + 0.8, yv + U(1), w6 - 1.6, 2.2), titulos[i], Classe::TituloCampo, nomes[i] + QStringLiteral("Titulo"));
    }
    // Runs at least once, so a note without volumes still has its six named, empty values.
    for (int v = 0; v < std::max(1, vols); ++v) {
        QString val[6];
        if (v < vols) {
            const TVolCollectionItem &vo = *t.vol.GetItem(v);
            // Quantity and weights of zero print blank and not as a number.
            val[0] = vo.qVol > 0 ? QString::number(vo.qVol) : QString();
            val[1] = vo.esp;
            val[2] = vo.marca;
            val[3] = vo.nVol;
            val[4] = vo.pesoB > Currency() ? Peso(vo.pesoB) : QString();
            val[5] = vo.pesoL > Currency() ? Peso(vo.pesoL) : QString();
        }
        for (int i = 0; i < 6; ++i) {
            // The first row keeps the plain names, and later rows add their index: rllTransMarca,
            // rllTransMarca1, rllTransMarca2.
            const QString nome = v == 0 ? nomes[i] : nomes[i] + QString::number(v);
            // These values do not go through Campo, so CaberCampos leaves them alone: they share
            // one frame and could not wrap without running into the next volume.
            Rot(b, QRectF(i * w6 + 0.8, yv + h() - 4 + v * alturaLabel, w6 - 1.6, alturaLabel), val[i], Classe::Valor, nome)
                .alinha((i == 0 || i >= 4 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
    }
    return yv + alto + U(4);
}

// Works out the item columns and draws their titles. Widths are settled in report units first,
// because the column positions and the title thresholds are given in them, and converted to
// millimetres only when the elements are made. Itens uses the resulting `colunas`, so this has to
// run before it.
void TfrlDANFeRLRetrato::Privado::CabecalhoItens(Banda &b, double y)
{
    const double W = Largura();
    tituloItens = &Rot(b, QRectF(0, y, 150, 3.2), QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"), Classe::TituloCaixa,
                       QStringLiteral("rllDadosProdutos"));
    const double yc = y + 3.4;
    const double hc = U(30);
    b.retangulo(QRectF(0, yc, W, hc)).nome = QStringLiteral("rlsCabecalhoItens");
    // A code column narrower than 10 units is not accepted from the settings.
    const int larguraCod = std::max(10, c().LarguraCodProd);
    // The same question is asked again in Itens; header and rows must get the same answer, or
    // values would stand under the wrong titles.
    const bool desconto = c().ExibirDescAcrescItem(n().total.ICMSTot.vDesc);
    // Design columns: left and width in report units.
    struct D {
        double x, w;
        QString t1, t2, nome;
    };
    // Portrait positions. The order is that of the values in Itens. A width of zero and an empty
    // title are filled in below, once the code width and the settings are known.
    std::vector<D> cols{{3, double(larguraCod), {}, {}, QStringLiteral("Cod")},
                        {double(3 + larguraCod + 2), 0, {}, {}, QStringLiteral("Descricao")},
                        {244, 38, QStringLiteral("NCM / SH"), {}, QStringLiteral("NCM")},
                        {284, 22, {}, {}, QStringLiteral("CST")},
                        {308, 22, QStringLiteral("CFOP"), {}, QStringLiteral("CFOP")},
                        {331, 27, QStringLiteral("UNID."), {}, QStringLiteral("Unidade")},
                        {359, 46, {}, {}, QStringLiteral("Quantidade")},
                        {405, 50, {}, {}, QStringLiteral("ValorUnitario")},
                        {455, 52, {}, {}, QStringLiteral("ValorTotal")},
                        {509, 44, QStringLiteral("DESCONTO"), {}, QStringLiteral("Desconto")},
                        {556, 52, QStringLiteral("BASE"), QStringLiteral("CÁLC. ICMS"), QStringLiteral("BaseICMS")},
                        {611, 38, QStringLiteral("VALOR"), QStringLiteral("I.C.M.S."), QStringLiteral("ValorICMS")},
                        {652, 38, QStringLiteral("VALOR"), QStringLiteral("I.P.I."), QStringLiteral("ValorIPI")},
                        {692, 22, QStringLiteral("ALÍQUOTAS"), QStringLiteral("ICMS"), QStringLiteral("AliqICMS")},
                        {716, 22, QString(), QStringLiteral("IPI"), QStringLiteral("AliqIPI")}};
    // The description takes what lies between the code and the NCM column. With a code width of 54
    // it starts at 3 + 54 + 2 = 59 and is 244 - 2 - 59 = 183 units wide.
    cols[1].w = 244 - 2 - cols[1].x;
    if (paisagem) {
        // Left panel: code, EAN, description; right panel from R0.
        const double R0 = TDFeReportFortes::MmParaPx(W) - 634;
        // Offsets from the start of the right panel for the columns from NCM to the IPI rate. The
        // last one ends at 608 + 24 = 632, so the panel closes 2 units before the right edge of
        // the 634 set aside.
        const double dx[] = {0, 48, 72, 97, 128, 182, 247, 295, 351, 409, 543, 582, 608};
        const double dw[] = {42, 22, 22, 25, 51, 62, 43, 53, 56, 38, 38, 24, 24};
        for (int i = 0; i < 13; ++i) {
            cols[2 + i].x = R0 + dx[i];
            cols[2 + i].w = dw[i];
        }
        // The three extra columns are added at the end so that the indexes of the others do not
        // change; their order here is not their order on paper. The two S.T. columns fill the
        // space from 449 to 541 between the ICMS value and the IPI value.
        cols.push_back({double(3 + larguraCod + 2), 70, QStringLiteral("EAN"), {}, QStringLiteral("EAN")});
        cols.push_back({R0 + 449, 50, QStringLiteral("BASE CALC"), QStringLiteral("ICMS S.T."), QStringLiteral("BaseICMSST")});
        cols.push_back({R0 + 501, 40, QStringLiteral("VALOR"), QStringLiteral("ICMS S.T."), QStringLiteral("ValorICMSST")});
        // The EAN column sits where the description would start, so the description moves to its
        // right when it is shown.
        cols[1].x = c().ExibeEAN() ? cols[15].x + cols[15].w + 2 : cols[1].x;
        cols[1].w = R0 - 2 - cols[1].x;
    }
    // Without a discount column, quantity, unit value and total share its space. In portrait that
    // is 359 to 553: less two gaps of 4 and another 4 units, a third of it is 60. The total then
    // starts at 487 and takes the remaining 66.
    if (!desconto) {
        const double inicio = cols[6].x, fim = cols[9].x + cols[9].w;
        const double w = std::floor((fim - inicio - 12) / 3);
        cols[6].w = w;
        cols[7].x = cols[6].x + w + 4;
        cols[7].w = w;
        cols[8].x = cols[7].x + w + 4;
        cols[8].w = fim - cols[8].x;
    } else {
        cols[6].w = paisagem ? 51 : 45;
    }
    // Titles that follow the widths.
    cols[0].t1 = cols[0].w < 114 ? QStringLiteral("CÓDIGO DO PROD. / SERV.") : QStringLiteral("CÓDIGO DO PRODUTO / SERVIÇO");
    cols[1].t1 = cols[1].w < 73 ? QStringLiteral("DESCR. PROD. / SERV.") : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO");
    // Issuers under these two regimes report CSOSN codes, so the column's title changes with the
    // issuer.
    const bool simples = n().emit.CRT == TCRTNFe::crtnSimplesNacional || n().emit.CRT == TCRTNFe::crtnMEI;
    cols[3].t1 = simples ? QStringLiteral("CSOSN") : QStringLiteral("CST");
    cols[3].t2 = simples ? QStringLiteral("/ CST") : QString();
    cols[6].t1 = cols[6].w < 48 ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE");
    if (cols[7].w < 62) {
        cols[7].t1 = QStringLiteral("VALOR");
        cols[7].t2 = QStringLiteral("UNITÁRIO");
    } else {
        cols[7].t1 = QStringLiteral("VALOR UNITÁRIO");
    }
    // In portrait the total is 66 units wide without a discount column and keeps a one-line title;
    // with one it is 52 and the title goes on two lines.
    if (cols[8].w < 53) {
        cols[8].t1 = QStringLiteral("VALOR");
        cols[8].t2 = QStringLiteral("TOTAL");
    } else {
        cols[8].t1 = QStringLiteral("VALOR TOTAL");
    }
    // This block also writes to the settings object. The row callback in Itens reads
    // ImprimeTotalLiquido from there, so titles and amounts agree because the header is built
    // first.
    if (paisagem) {
        // Discount as a percentage rules out the net total; the net total
        // swaps the meaning of the total and discount columns.
        if (c().ImprimeDescPorPercentual)
            c().ImprimeTotalLiquido = false;
        cols[9].t1 = c().ImprimeDescPorPercentual ? QStringLiteral("PERC.(%)") : QStringLiteral("VALOR");
        cols[9].t2 = QStringLiteral("DESCONTO");
        if (c().ImprimeTotalLiquido) {
            cols[8].t1 = QStringLiteral("VALOR");
            cols[8].t2 = QStringLiteral("DESCONTO");
            cols[9].t1 = QStringLiteral("VALOR");
            cols[9].t2 = QStringLiteral("LÍQUIDO");
        }
    }
    // "ALÍQUOTAS" spans the two rate columns.
    cols[14].t1.clear();
    colunas.clear();
    // Hidden columns are created like the others and only made invisible, which keeps this vector
    // in step with the list of values in Itens.
    for (size_t i = 0; i < cols.size(); ++i) {
        Coluna col;
        col.nome = cols[i].nome;
        col.x = U(cols[i].x);
        col.w = U(cols[i].w);
        col.titulo = &Rot(b, QRectF(col.x, yc + U(4), col.w, 2.6), cols[i].t1, Classe::TituloCampo,
                          QStringLiteral("rllTitulo%1").arg(cols[i].nome));
        col.titulo->alinha(Qt::AlignCenter);
        col.titulo2 = &Rot(b, QRectF(col.x, yc + U(16), col.w, 2.6), cols[i].t2, Classe::TituloCampo,
                           QStringLiteral("rllTitulo%1b").arg(cols[i].nome));
        col.titulo2->alinha(Qt::AlignCenter);
        // A title of one line is moved from 4 to 11 units, to the middle of the 30 of the header.
        if (cols[i].t2.isEmpty())
            col.titulo->ret.moveTop(yc + U(11));
        if (i > 0) {
            // The separator stands 1.5 units left of the column, within the gap to the one before.
            col.sepCab = &b.linha(QRectF(col.x - U(1.5), yc, 0, hc));
        }
        // The discount follows the setting and the EAN column has its own switch. Itens repeats
        // this rule for the values, so a change here has to be made there too.
        const bool visivel = (i != 9 || desconto) && (i != 15 || c().ExibeEAN());
        col.titulo->visivel = col.titulo2->visivel = visivel;
        if (col.sepCab)
            col.sepCab->visivel = visivel;
        colunas.push_back(col);
    }
    // In portrait the two rate columns run from 692 to 738, which is 22 + 2 + 22 = 46 units, and
    // the shared title is centred over both.
    colunas[13].titulo->ret.setWidth(U(46));
    // The line between the two rates starts below the shared title instead of cutting through it;
    // the horizontal line drawn next closes the space under that title.
    colunas[14].sepCab->ret = QRectF(colunas[14].x - U(1.5), yc + U(14), 0, hc - U(14));
    b.linha(QRectF(colunas[13].x - U(1.5), yc + U(14), U(48), 0));
    // Narrow code and description titles wrap over two lines.
    for (int i : {0, 1}) {
        // A narrow title gets a taller box that starts higher, so its two lines stay inside the
        // header.
        if (cols[i].w < (i == 0 ? 91 : 129)) {
            Texto *t = colunas[i].titulo;
            t->quebraLinhas = true;
            t->ret = QRectF(t->ret.x(), yc + U(9), t->ret.width(), U(14));
            t->alinhamento = Qt::AlignHCenter | Qt::AlignTop;
        }
    }
}

// Sets up the row for an item and the band under it. The elements are made once; the callbacks
// then refill them and stretch them for each item. It needs `colunas` as left by CabecalhoItens
// and adds the value elements to it.
void TfrlDANFeRLRetrato::Privado::Itens()
{
    Banda &b = f.RLNFe.detalhe();
    const double W = Largura();
    // A row is at least 12 units high in portrait, even if the settings ask for less.
    double minimo = U(std::max(12, c().EspacoEntreProdutos));
    if (paisagem) {
        // Base row height by the font; the setting wins only above base + 2.
        const int base = c().Fonte.Nome == TNomeFonte::nfCourierNew ? 10 : 11;
        // With Courier New the base is 10: a setting of 12 is not above 10 + 2, so the row stays
        // at 10, while a setting of 13 is taken as it is.
        minimo = U(c().EspacoEntreProdutos > base + 2 ? c().EspacoEntreProdutos : base);
    }
    b.altura = minimo;
    fundoItem = &b.retangulo(QRectF(0, 0, W, minimo));
    fundoItem->espessura = 0;
    fundoItem->fundo = f.CorDestaqueProdutos;
    fundoItem->visivel = false;
    fundoItem->nome = QStringLiteral("rlsFundoItem");
    const bool desconto = c().ExibirDescAcrescItem(n().total.ICMSTot.vDesc);
    for (size_t i = 0; i < colunas.size(); ++i) {
        Coluna &col = colunas[i];
        // Code, description, unit, quantity, unit value and EAN may need more than one line and
        // are made as memos. The rest are one-line labels and do not make a row higher.
        const bool texto = i <= 1 || (i >= 5 && i <= 7) || i == 15;
        Texto &v = texto ? b.memo(QRectF(col.x + 0.2, 0.3, col.w - 1.0, minimo)) : b.rotulo(QRectF(col.x + 0.2, 0.3, col.w - 1.0, 3), {});
        v.nome = QStringLiteral("rllItem%1").arg(int(i));
        // Amounts line up at the right from the quantity on. The EAN has a high index but is a
        // code, so it is centred.
        const bool direita = i >= 6 && i != 15;
        v.alinhamento = (direita ? Qt::AlignRight : (i == 1 ? Qt::AlignLeft : Qt::AlignHCenter)) | Qt::AlignTop;
        v.visivel = (i != 9 || desconto) && (i != 15 || c().ExibeEAN());
        classes.emplace_back(&v, Classe::ValorItem);
        col.valor = &v;
        if (i > 0) {
            col.sepItem = &b.linha(QRectF(col.x - U(1.5), 0, 0, minimo));
            col.sepItem->visivel = v.visivel;
        }
    }
    b.linha(QRectF(0, 0, 0, minimo)).nome = QStringLiteral("rllItemBordaEsq");
    b.linha(QRectF(W, 0, 0, minimo)).nome = QStringLiteral("rllItemBordaDir");
    baseItem = &b.linha(QRectF(0, minimo, W, 0));
    // The count is read when the report asks for it and not copied here.
    fonteItens = std::make_unique<FonteContagem>([this] { return quantidadeItens; });
    f.RLNFe.setFonte(fonteItens.get());
    // Runs before each row: picks the values, writes them, measures the ones that wrap and then
    // gives the row, its lines and its background one common height. `minimo` and `W` are captured
    // by value because this function has ended by then.
    b.antesImprimir = [this, minimo, W](Banda &banda) {
        item = f.RLNFe.linha();
        const TNFe &nf = n();
        // Returns false without touching the texts when there is no such item.
        if (item < 0 || item >= nf.det.Count())
            return false;
        const TDetCollectionItem &it = *nf.det.GetItem(item);
        const TProd &p = it.prod;
        TZIDeNFeDANFeRL &dc = c();
        QString un, qt, vu;
        switch (dc.ImprimeValor) {
        case TImprimirUnidQtdeValor::iuTributavel:
            un = p.uTrib;
            qt = dc.FormatarQuantidade(p.qTrib);
            vu = dc.FormatarValorUnitario(p.vUnTrib);
            break;
        case TImprimirUnidQtdeValor::iuComercialETributavel:
            // Both units are shown only if the taxable one is filled in and differs; otherwise the
            // case falls through to the commercial values, so nothing prints twice.
            if (p.uCom != p.uTrib && !p.uTrib.isEmpty()) {
                un = dc.UnidadesItem(p.uCom, p.uTrib);
                qt = dc.QuantidadesItem(p.qCom, p.qTrib);
                vu = dc.ValoresUnitariosItem(p.vUnCom, p.vUnTrib);
                break;
            }
            [[fallthrough]];
        default:
            un = p.uCom;
            qt = dc.FormatarQuantidade(p.qCom);
            vu = dc.FormatarValorUnitario(p.vUnCom);
            break;
        }
        const TICMS &ic = it.imposto.ICMS;
        // In portrait an item with a service list code leaves the CST column blank; landscape
        // fills it for services too.
        const QString cst = it.imposto.ISSQN.cListServ.isEmpty() || paisagem
            ? OrigParaStr(ic.orig) + dc.TextoCSTItem(nf.emit.CRT, ic.CSOSN, ic.CST)
            : QString();
        // Landscape: the discount (or its percentage), and with the net total
        // the total column shows the discount and the discount column the net.
        QString total = Dinheiro(p.vProd), desconto = Dinheiro(p.vDesc);
        if (paisagem) {
            const double d = dc.CalcularDescontoOuPercentual(p.qCom.toDouble(), p.vUnCom, p.vDesc.toDouble());
            desconto = FormatFloatBr(d, QStringLiteral(",0.00"));
            if (dc.ImprimeTotalLiquido) {
                // With goods of 100.00 and a discount of 10.00, the total column shows 10.00 and
                // the discount column 90.00, which matches the titles changed in CabecalhoItens.
                total = Dinheiro(p.vDesc);
                desconto = Dinheiro(p.vProd - p.vDesc);
            }
        }
        // One value for each column, in the order of `colunas`. Portrait uses the first 15 and
        // landscape all 18. Landscape prints the plain product code here because the EAN has a
        // column of its own. A column added in CabecalhoItens needs its value at the same position
        // here.
        const QString valores[] = {paisagem ? p.cProd : dc.CodigoProdutoImpresso(p.cEAN, p.cProd).trimmed(),
                                   dc.MontarDescricaoProduto(nf, item),
                                   p.NCM,
                                   cst,
                                   p.CFOP,
                                   un.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                   qt.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                   vu.replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
                                   total,
                                   desconto,
                                   Dinheiro(ic.vBC),
                                   Dinheiro(ic.vICMS),
                                   Dinheiro(it.imposto.IPI.vIPI),
                                   Dinheiro(ic.pICMS),
                                   Dinheiro(it.imposto.IPI.pIPI),
                                   p.cEAN,
                                   Dinheiro(ic.vBCST),
                                   Dinheiro(ic.vICMSST)};
        // The row starts from the minimum height and grows to the tallest wrapped text plus 0.6 of
        // margin.
        double alto = minimo;
        for (size_t i = 0; i < colunas.size(); ++i) {
            Texto *v = colunas[i].valor;
            v->texto = TrocaQuebra(dc, valores[i]);
            // Measured after line breaks are replaced, since they change the height. Hidden
            // columns are skipped, so a value nobody sees cannot make the row taller.
            if (v->quebraLinhas && v->visivel)
                alto = std::max(alto, AlturaTexto(*v) + 0.6);
        }
        // A second pass is needed because the height is known only after the last column was
        // measured. Each separator then reaches the foot of the row, whichever column made it
        // tall.
        for (auto &col : colunas) {
            if (col.valor->quebraLinhas)
                col.valor->ret.setHeight(alto - 0.6);
            if (col.sepItem)
                col.sepItem->ret.setHeight(alto);
        }
        banda.elemento(QStringLiteral("rllItemBordaEsq"))->ret.setHeight(alto);
        banda.elemento(QStringLiteral("rllItemBordaDir"))->ret.setHeight(alto);
        baseItem->ret = QRectF(baseItem->ret.x(), alto, baseItem->ret.width(), 0);
        fundoItem->ret.setHeight(alto);
        // The highlight goes to odd indexes, which are the second, fourth and later even rows as
        // counted on paper.
        fundoItem->visivel = dc.AlternaCoresProdutos && item % 2 == 1;
        banda.altura = alto;
        return true;
    };

    // A row laid out on one page and moved to the next takes the next page's columns
    // (landscape: the stub strip's width is given back from page 2 on).
    b.remontaNaNovaPagina = true;

    // The item's additional information in a band of its own.
    SubDetalhe &sub = f.RLNFe.adicionaSubDetalhe();
    subInfAd = &sub;
    sub.detalhe.remontaNaNovaPagina = true;
    // A source with one row or none, asked about the current item. It gives a row only if the
    // setting wants the information apart and the item has some, so other items have no empty
    // strip below them.
    fonteInfAd = std::make_unique<FonteContagem>([this] {
        if (c().ExibeInforAdicProduto != TinfAdcProd::infSeparadamente || item < 0 || item >= n().det.Count())
            return 0;
        return n().det.GetItem(item)->infAdProd.trimmed().isEmpty() ? 0 : 1;
    });
    sub.fonte = fonteInfAd.get();
    // Indented by 6 units on both sides to set it off from the item's own columns.
    infAdItem = &sub.detalhe.memo(QRectF(U(6), 0.3, W - U(12), 3));
    infAdItem->nome = QStringLiteral("rlmObsItem");
    classes.emplace_back(infAdItem, Classe::ValorItem);
    sub.detalhe.altura = 3.6;
    Linha &esq = sub.detalhe.linha(QRectF(0, 0, 0, 3.6));
    Linha &dir = sub.detalhe.linha(QRectF(W, 0, 0, 3.6));
    Linha &base = sub.detalhe.linha(QRectF(0, 3.6, W, 0));
    // The three lines are captured by reference, which is valid as long as the band that holds
    // them exists. As in the item row, the text is measured first, and borders and band follow its
    // height.
    sub.detalhe.antesImprimir = [this, &esq, &dir, &base, W](Banda &banda) {
        infAdItem->texto = TrocaQuebra(c(), n().det.GetItem(item)->infAdProd.trimmed());
        const double alto = AlturaTexto(*infAdItem) + 0.6;
        infAdItem->ret.setHeight(alto - 0.6);
        esq.ret.setHeight(alto);
        dir.ret.setHeight(alto);
        base.ret = QRectF(base.ret.x(), alto, base.ret.width(), 0);
        banda.altura = alto;
        return true;
    };
}

// Builds the footer of page 1: the ISSQN row, the additional data, the notices and, in portrait,
// the stub if it belongs at the bottom. It also decides how much of the additional data goes over
// to the continuation band.
void TfrlDANFeRLRetrato::Privado::Rodape()
{
    Banda &b = f.RLNFe.rodapePagina();
    const double W = Largura();
    const TNFe &nf = n();
    double y = 0;
    const TISSQNtot &is = nf.total.ISSQNtot;
    // The ISSQN row appears on request, or on its own when there are service amounts and the
    // issuer has a municipal registration.
    const bool issqn = c().ExibeDadosISSQN || ((is.vServ + is.vBC + is.vISS) > Currency() && !nf.emit.IM.isEmpty());
    if (issqn) {
        y = TituloCaixa(b, y, QStringLiteral("CÁLCULO DO ISSQN"), QStringLiteral("rllISSQN"));
        const double w4 = W / 4;
        Campo(b, 0, y, w4, QStringLiteral("INSCRIÇÃO MUNICIPAL"), nf.emit.IM, QStringLiteral("rllISSQNInscricao"));
        Campo(b, w4, y, w4, QStringLiteral("VALOR TOTAL DOS SERVIÇOS"), Dinheiro(is.vServ), QStringLiteral("rllISSQNValorServicos"),
              Qt::AlignRight);
        Campo(b, 2 * w4, y, w4, QStringLiteral("BASE DE CÁLCULO DO ISSQN"), Dinheiro(is.vBC), QStringLiteral("rllISSQNBaseCalculo"),
              Qt::AlignRight);
        Campo(b, 3 * w4, y, W - 3 * w4, QStringLiteral("VALOR DO ISSQN"), Dinheiro(is.vISS), QStringLiteral("rllISSQNValorISSQN"),
              Qt::AlignRight);
        y += h() + U(4);
    }
    y = TituloCaixa(b, y, QStringLiteral("DADOS ADICIONAIS"), QStringLiteral("rllDadosAdicionais"));
    const double wInf = W * 0.68;
    double altoCaixa = U(132);
    Rot(b, QRectF(1, y + 0.4, 60, 2.2), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), Classe::TituloCampo,
        QStringLiteral("rllInfComplementaresTitulo"));
    Rot(b, QRectF(wInf + 1, y + 0.4, 60, 2.2), QStringLiteral("RESERVADO AO FISCO"), Classe::TituloCampo,
        QStringLiteral("rllReservadoFiscoTitulo"));
    Texto &inf = b.memo(QRectF(1, y + 3, wInf - 2, altoCaixa - 3.5));
    inf.nome = QStringLiteral("rlmDadosAdicionais");
    // The size is set here and not left to AplicarFontes, because the text is measured a few lines
    // below to size or split the box.
    inf.fonte.setPointSizeF(c().Fonte.TamanhoFonteInformacoesComplementares);
    inf.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    classes.emplace_back(&inf, Classe::InfCpl);
    const QString texto = TrocaQuebra(c(), c().MontarDadosAdicionais(nf)).trimmed();
    // There are two ways to deal with a long text. Here the box grows until it holds everything,
    // and nothing is left to continue. In the other case the box keeps its 132 units, about 35 mm,
    // and the rest goes to `continuacao`.
    if (c().ExpandirDadosAdicionaisAuto) {
        inf.texto = texto;
        altoCaixa = std::max(altoCaixa, AlturaTexto(inf) + 3.5 + U(10));
        // The text starts 3 below the top of the box, under its caption, and ends 0.5 above the
        // foot, which together make the 3.5.
        inf.ret.setHeight(altoCaixa - 3.5);
    } else {
        auto [cabe, resto] = DividirTexto(inf, texto, inf.ret.height());
        inf.texto = cabe;
        continuacao = resto;
    }
    b.retangulo(QRectF(0, y, wInf, altoCaixa)).nome = QStringLiteral("rlsQuadroDadosAdicionais");
    b.retangulo(QRectF(wInf, y, W - wInf, altoCaixa)).nome = QStringLiteral("rlsQuadroReservadoFisco");
    Texto &fisco = b.memo(QRectF(wInf + 1, y + 3, W - wInf - 2, altoCaixa - 3.5));
    fisco.nome = QStringLiteral("rlmReservadoFisco");
    fisco.texto = nf.protNFe.xMsg;
    classes.emplace_back(&fisco, Classe::InfCpl);
    y += altoCaixa;
    // Always created, because Status may give it another text and show it even when the note is
    // not from the test environment.
    homologacao = &Rot(b, QRectF(0, y + 0.3, W, 3), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"),
                       Classe::Nenhuma, QStringLiteral("rllHomologacao"));
    homologacao->negrito().tamanho(8).alinha(Qt::AlignCenter);
    homologacao->visivel = nf.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao;
    y += 3.3;
    Texto &usuario = Rot(b, QRectF(0, y, W / 2, 2.6), {}, Classe::Nenhuma, QStringLiteral("rllUsuario"));
    usuario.tamanho(6);
    usuario.visivel = !c().Usuario.isEmpty();
    usuario.texto = QStringLiteral("DATA / HORA DA IMPRESSÃO: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
        + QStringLiteral(" - ") + c().Usuario;
    Texto &sistema = Rot(b, QRectF(W / 2, y, W / 2, 2.6), c().Sistema, Classe::Nenhuma, QStringLiteral("rllSistema"));
    sistema.tamanho(6).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sistema.visivel = !c().Sistema.isEmpty();
    y += 2.8;
    // The landscape stub is a strip that Faixa draws later, so only portrait puts one here. With
    // this setting Montar leaves the page header without a stub, so it is not printed twice.
    if (c().PosCanhoto == TPosRecibo::prRodape && !c().FormularioContinuo && !paisagem) {
        const size_t antes = canhoto.size();
        Canhoto(b, y + U(4));
        // Cutting line first, then the stub under it.
        Q_UNUSED(antes)
        y += U(4) + alturaCanhoto;
    }
    // Kept apart from the band's height because others need the full value later: Faixa to find
    // the top of the page, and the watermark to find where the items end.
    alturaRodape = y;
    b.altura = y;
    b.antesImprimir = [this](Banda &banda) {
        if (f.RLNFe.paginaAtual() != 1)
            return false;
        // Only page 1 carries it: later pages keep the whole body for items.
        banda.altura = 0;
        return true;
    };
}

// Puts the rest of the additional data in the report's summary band. It takes the text Rodape left
// over, so it has to be called after it.
void TfrlDANFeRLRetrato::Privado::Continuacao(const QString &resto)
{
    Banda &b = f.RLNFe.resumo();
    // Without a rest the band is hidden and nothing is added to it.
    if (resto.isEmpty()) {
        b.visivel = false;
        return;
    }
    const double W = Largura();
    const double y = TituloCaixa(b, U(4), QStringLiteral("CONTINUAÇÃO DAS INFORMAÇÕES COMPLEMENTARES"),
                                 QStringLiteral("rllContinuacao"));
    Texto &m = b.memo(QRectF(1, y + 0.5, W - 2, 3));
    m.nome = QStringLiteral("rlmContinuacaoDadosAdicionais");
    m.texto = resto;
    m.fonte.setPointSizeF(c().Fonte.TamanhoFonteInformacoesComplementares);
    m.alinhamento = Qt::AlignLeft | Qt::AlignTop;
    classes.emplace_back(&m, Classe::InfCpl);
    // The memo was made 3 mm high only as a start; the measured height then sets both the memo and
    // the frame around it.
    const double alto = AlturaTexto(m);
    m.ret.setHeight(alto);
    b.retangulo(QRectF(0, y, W, alto + U(2) + 0.5)).nome = QStringLiteral("rlsQuadroContinuacao");
    // If the items end on page 1 and the setting does not allow the continuation there, a new page
    // is asked for. From page 2 on, the text follows the items directly.
    b.antesImprimir = [this](Banda &banda) {
        if (!c().ImprimeContinuacaoDadosAdicionaisPrimeiraPagina && f.RLNFe.paginaAtual() == 1)
            banda.novaPaginaAntes = true;
        return true;
    };
}

// To be called once, after all texts it should style are registered: it lowers sizes and takes
// width off relative to the present values, so a second call would shrink them again.
void TfrlDANFeRLRetrato::Privado::AplicarFontes()
{
    const TFonte &fo = c().Fonte;
    const QString familia = NomeFamiliaFonte(fo.Nome);
    const double correcao = U(f.CorrecaoLarguraPDF);
    for (auto &[t, k] : classes) {
        if (k == Classe::Valor || k == Classe::ValorItem) {
            t->fonte.setBold(fo.Negrito);
            // The configured size goes only to a text without a size or still at the default one.
            // A value that was given its own size, such as the 10 points of the number in the
            // title box, keeps it. Item values are set in any case, at 7 points at the most.
            if (!t->fonte.pointSizeF() || t->fonte.pointSizeF() == QFont().pointSizeF() || k == Classe::ValorItem)
                t->tamanho(k == Classe::ValorItem ? std::min(fo.TamanhoFonteDemaisCampos, 7) : fo.TamanhoFonteDemaisCampos);
            // Only left-aligned texts on one line lose the correction. Taking width from a centred
            // or right-aligned text would move what is printed. The width does not go below 1 mm.
            if (k == Classe::Valor && !(t->alinhamento & (Qt::AlignRight | Qt::AlignHCenter)) && !t->quebraLinhas)
                t->ret.setWidth(std::max(1.0, t->ret.width() - correcao));
        }
        // The additional data keep their own family unless Courier New is chosen; that one applies
        // everywhere.
        if (k != Classe::InfCpl || fo.Nome == TNomeFonte::nfCourierNew)
            t->familia(familia);
        // Courier New is wider than the other fonts at the same size, so values and notices go
        // down one point, but not below 4. Captions keep their size.
        if (fo.Nome == TNomeFonte::nfCourierNew
            && (k == Classe::Valor || k == Classe::Portal || k == Classe::ValorItem || k == Classe::Nenhuma))
            t->tamanho(std::max(4.0, t->fonte.pointSizeF() - 1));
    }
}

// Builds the whole report before printing. Sections come first, then the status, which decides the
// height of the column header, then the items, and at the end the steps that need final fonts and
// positions.
void TfrlDANFeRLRetrato::Montar()
{
    Privado &p = *d;
    const TNFe &nf = *fpNFe;
    TZIDeNFeDANFeRL &c = *fpDANFe;
    // Paper and strip width are set before any section is drawn, because Largura() depends on
    // both.
    RLNFe.papel = p.paisagem ? Papel::A4Paisagem() : Papel::A4();
    RLNFe.tituloDocumento = DigitosChave(nf);
    if (p.paisagem) {
        // 57 units for the strip and 16 for the cutting line beside it, about 19.3 mm in all.
        p.faixa = U(57 + 16);
        p.faixaDireita = c.PosCanhoto == TPosRecibo::prRodape;
    }
    p.quantidadeItens = nf.det.Count();

    // Page header: the stub (page 1), then the issuer block.
    Banda &cab = RLNFe.cabecalhoPagina();
    // In portrait the stub goes to the top for any position other than the footer. In landscape it
    // is left out here.
    const bool canhotoNoTopo = c.PosCanhoto != TPosRecibo::prRodape && !c.FormularioContinuo && !p.paisagem;
    if (canhotoNoTopo)
        p.Canhoto(cab, 0);
    const double yE = canhotoNoTopo ? p.alturaCanhoto : 0;
    p.Emitente(cab, yE);
    cab.altura = yE + p.alturaEmitente;
    // Runs on each page. Page 1 keeps room for the stub; on later pages the stub is hidden, the
    // issuer block moves to the top and the band becomes lower by the stub's height.
    cab.antesImprimir = [&p, this](Banda &b) {
        const bool primeira = RLNFe.paginaAtual() == 1;
        const double desloc = primeira ? (fpDANFe->PosCanhoto != TPosRecibo::prRodape && !fpDANFe->FormularioContinuo ? p.alturaCanhoto : 0) : 0;
        // The stub may lie in the footer, which has its own rule for page 1, so only elements that
        // belong to this band are touched.
        for (Elemento *e : p.canhoto)
            if (e && std::find_if(b.elementos().begin(), b.elementos().end(), [e](const auto &u) { return u.get() == e; })
                    != b.elementos().end())
                e->visivel = primeira && !fpDANFe->FormularioContinuo
                    && (e->nome != QLatin1String("rllResumo") || fpDANFe->ExibeResumoCanhoto);
        // Places each element from its stored rectangle and not from where it was on the previous
        // page, so pages can be laid out repeatedly with the same result.
        for (auto &[e, r] : p.emitente)
            e->ret = r.translated(0, desloc);
        b.altura = desloc + p.alturaEmitente;
        return true;
    };

    // Column header: cancelled/denied banner, contingency warning, item titles.
    Banda &col = RLNFe.cabecalhoColunas();
    const double W = p.Largura();
    // Both banners are created before Status, which writes their texts. Whether they are seen and
    // where they stand is settled after it.
    p.cancelada = &p.Rot(col, QRectF(0, 0, W, U(36)), {}, Classe::Nenhuma, QStringLiteral("rllCanceladaDenegada"));
    p.cancelada->tamanho(24).negrito().alinha(Qt::AlignCenter);
    p.cancelada->cor = QColor(0xCC, 0, 0);
    p.contingencia = &p.Rot(col, QRectF(0, 0, W, U(16)), {}, Classe::Nenhuma, QStringLiteral("rllContingencia"));
    p.contingencia->tamanho(8).negrito().alinha(Qt::AlignCenter);

    // Title bands, page 1 only.
    Banda &tit = RLNFe.titulo();
    // Runs down the band; each section gives the start of the next, and what is left at the end is
    // the height of the band.
    double y = U(2);
    y = p.Destinatario(tit, y);
    y = p.Local(tit, y, nf.retirada, QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"), QStringLiteral("rllRetirada"));
    y = p.Local(tit, y, nf.entrega, QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA"), QStringLiteral("rllEntrega"));
    y = p.Fatura(tit, y);
    y = p.Duplicatas(tit, y);
    y = p.Pagamentos(tit, y);
    y = p.Imposto(tit, y);
    y = p.Transporte(tit, y);
    tit.altura = y;

    // Has to come before Status, which writes to the line for the test environment that is created
    // here.
    p.Rodape();
    p.Status();

    // Banner and contingency line sit above the item titles.
    double yc = 0;
    p.cancelada->visivel = p.mostraCancelada;
    if (p.mostraCancelada) {
        p.cancelada->ret.moveTop(yc);
        yc += U(38);
    }
    p.contingencia->visivel = p.mostraContingencia;
    if (p.mostraContingencia) {
        p.contingencia->ret.moveTop(yc);
        yc += U(18);
    }
    // The banners are already in the band. This index separates them from the item titles, so that
    // the titles alone can be hidden when there are no items.
    const size_t antesItens = col.elementos().size();
    p.CabecalhoItens(col, yc);
    std::vector<Elemento *> cabItens;
    for (size_t i = antesItens; i < col.elementos().size(); ++i)
        cabItens.push_back(col.elementos()[i].get());
    // The intended visibility is saved because the callback overwrites it. Without this copy, a
    // column hidden by the settings would appear as soon as there are items.
    std::vector<bool> visiveisItens;
    for (Elemento *e : cabItens)
        visiveisItens.push_back(e->visivel);
    const double alturaColunas = yc + 3.4 + U(30);
    col.altura = alturaColunas;
    // A note without items shows the banners only, and the band shrinks to their height. If there
    // are no banners either, the height is zero and the band is skipped. The heading changes from
    // page 2 on.
    col.antesImprimir = [&p, this, cabItens, visiveisItens, yc, alturaColunas](Banda &b) {
        const bool temItens = p.quantidadeItens > 0;
        for (size_t i = 0; i < cabItens.size(); ++i)
            cabItens[i]->visivel = temItens && visiveisItens[i];
        b.altura = temItens ? alturaColunas : yc;
        p.tituloItens->texto = RLNFe.paginaAtual() == 1 ? QStringLiteral("DADOS DO PRODUTO / SERVIÇOS")
                                                        : QStringLiteral("CONTINUAÇÃO DOS DADOS DO PRODUTO / SERVIÇOS");
        return b.altura > 0;
    };

    p.Itens();
    // Takes the rest that Rodape split off earlier, and is called even when it is empty, so that
    // the band gets hidden.
    p.Continuacao(p.continuacao);

    // Watermark over the item area of the page (drawn faint, under the rest).
    Imagem *marcaDagua = nullptr;
    // A missing or unreadable image file means no watermark, and the report prints as usual.
    if (!c.MarcadAgua.isEmpty() && QFileInfo::exists(c.MarcadAgua)) {
        QImage marca(c.MarcadAgua);
        if (!marca.isNull()) {
            Imagem &m = col.imagem(QRectF(W / 4, 0, W / 2, 80), marca);
            m.nome = QStringLiteral("rliMarcaDagua1");
            m.marcaDagua = true;
            marcaDagua = &m;
        }
    }
    // Everything that prints in portrait exists by now. The size changes to single columns come
    // after this call, since it would overwrite them.
    p.AplicarFontes();
    // The eight NCM digits fit their narrow column only a point smaller.
    if (p.colunas.size() > 2)
        p.colunas[2].valor->tamanho(std::max(4.0, p.colunas[2].valor->fonte.pointSizeF() - 1));
    // Nor the four CFOP digits, in the fonts whose digits are wider.
    if (p.colunas.size() > 4)
        ReduzLinha(*p.colunas[4].valor, 4, QStringLiteral("5102"));
    // In landscape the stub is not in the header, so the shift by page is dropped and the header
    // has one height. DevolverFaixa comes before Faixa: it moves all elements in the footer
    // sideways, and the strip, drawn in the same band, must not move with them.
    if (p.paisagem) {
        cab.antesImprimir = nullptr;
        cab.altura = p.alturaEmitente;
        p.DevolverFaixa();
        p.Faixa();
    }
    // Both measure text, so they wait for the final fonts and, in landscape, for the summary and
    // the receipt sentence that Faixa adds.
    p.CaberResumos();
    p.CaberCampos();
    // The footer's callback leaves the band at height zero, so the full height is put back before
    // the report is printed.
    RLNFe.antesImprimir = [&p](Relatorio &r) { r.rodapePagina().altura = p.alturaRodape; };
    if (marcaDagua) {
        // On every page it lies behind the item area: centred between the top of the
        // item titles and the end of the body (the additional data on page 1).
        auto antigoColunas = col.antesImprimir;
        // Wraps the callback set earlier instead of replacing it: that one still decides the
        // titles and the height, and its result is passed on.
        col.antesImprimir = [this, &p, marcaDagua, antigoColunas](Banda &b) {
            const bool ok = antigoColunas ? antigoColunas(b) : true;
            const double topo = RLNFe.posicaoAtual();
            const double alturaUtil = RLNFe.papel.altura - RLNFe.margens.superior - RLNFe.margens.inferior;
            const double fim = alturaUtil - (RLNFe.paginaAtual() == 1 ? p.alturaRodape : 0);
            QRectF r = marcaDagua->ret;
            // With 60 mm between the top of the titles and the end of the body, the image gets 56
            // mm and its centre at 30. With 150 mm it stops at 80 and is centred at 75. It is
            // never lower than 10.
            r.setHeight(std::clamp(fim - topo - 4, 10.0, 80.0));
            r.moveCenter(QPointF(r.center().x(), (fim - topo) / 2));
            marcaDagua->ret = r;
            return ok;
        };
    }
}

// Builds on the default constructor and then sets the orientation; nothing is drawn until Montar,
// so the flag is in time.
TfrlDANFeRLRetrato::TfrlDANFeRLRetrato(bool paisagem) : TfrlDANFeRLRetrato()
{
    d->paisagem = paisagem;
}

// The sections are drawn from zero at the width left by the strip. This moves them clear of a
// strip at the left edge and wraps the callbacks so that later pages, which have no strip, use the
// full width.
void TfrlDANFeRLRetrato::Privado::DevolverFaixa()
{
    Relatorio &r = f.RLNFe;
    // With the strip at the right the content already stands in the right place on page 1; with
    // the strip at the left it moves by the strip's width.
    const double desloc = faixaDireita ? 0 : faixa;
    std::vector<Banda *> bandas{&r.cabecalhoPagina(), &r.titulo(), &r.cabecalhoColunas(), &r.detalhe(), &r.resumo(),
                                &r.rodapePagina()};
    if (subInfAd)
        bandas.push_back(&subInfAd->detalhe);
    for (Banda *b : bandas)
        for (const auto &e : b->elementos())
            e->ret.translate(desloc, 0);
    // From page 2 on the strip is gone: what lies left of the pivot moves into
    // its place (right strip: what lies right of it moves out), what spans the
    // pivot widens by the strip's width.
    auto envolve = [this](Banda &b, double pivo) {
        // The page 1 positions, taken after the move. Each page starts again from these, so the
        // shifts do not add up.
        std::vector<std::pair<Elemento *, QRectF>> base;
        for (const auto &e : b.elementos())
            base.emplace_back(e.get(), e->ret);
        auto antigo = b.antesImprimir;
        // The earlier callback goes first, because it sets heights and vertical positions. Only
        // left edge and width are replaced here; y and height are kept as it left them.
        b.antesImprimir = [this, base, pivo, antigo](Banda &banda) {
            const bool ok = antigo ? antigo(banda) : true;
            const bool primeira = f.RLNFe.paginaAtual() == 1;
            for (const auto &[e, r0] : base) {
                double l = r0.left(), rr = r0.right();
                if (!primeira) {
                    if (faixaDireita) {
                        l += l > pivo ? faixa : 0;
                        rr += rr > pivo ? faixa : 0;
                    } else {
                        // Each edge is tested alone. With a strip of 19.3 and a pivot at 60, a
                        // frame from 19.3 to 50 moves to 0 to 30.7, while one from 19.3 to 200
                        // becomes 0 to 200, wider by the strip.
                        l -= l < pivo ? faixa : 0;
                        rr -= rr <= pivo ? faixa : 0;
                    }
                }
                e->ret = QRectF(l, e->ret.y(), rr - l, e->ret.height());
            }
            return ok;
        };
    };
    // Just inside the description column, so that column takes up the width of the strip. The
    // columns on one side of it move as a block and keep their widths.
    const double pivoItens = colunas.size() > 1 ? colunas[1].x + desloc + 0.5 : desloc + 0.5;
    // Just inside the key box, so this one widens while the issuer and title boxes keep their
    // size. The title band and the footer print on page 1 only and need no wrapping.
    envolve(r.cabecalhoPagina(), U(394) + desloc + 0.5);
    envolve(r.cabecalhoColunas(), pivoItens);
    envolve(r.detalhe(), pivoItens);
    if (subInfAd)
        envolve(subInfAd->detalhe, pivoItens);
    envolve(r.resumo(), faixaDireita ? Largura() - 0.5 : desloc + 0.5);
}

// Draws the landscape stub as a strip over the full height of page 1, with its texts turned to be
// read from bottom to top. It fixes its own font sizes, and it adds its elements to `canhoto` and
// `resumos` so the fitting steps find them.
void TfrlDANFeRLRetrato::Privado::Faixa()
{
    if (c().FormularioContinuo)
        return;
    // The footer prints on page 1 only, just like the stub, so the strip belongs to this band
    // although it reaches far above it.
    Banda &b = f.RLNFe.rodapePagina();
    Relatorio &r = f.RLNFe;
    const double alturaUtil = r.papel.altura - r.margens.superior - r.margens.inferior;
    // Negative, since the band starts alturaRodape above the foot of the page. With a usable
    // height of 190 and a footer of 50, the strip runs from -140 to 50.
    const double topo = -(alturaUtil - alturaRodape);
    const double H = alturaUtil;
    const double larguraCanhoto = U(57);
    const double sx = faixaDireita ? r.larguraUtil() - larguraCanhoto : 0;
    // In both cases the line lies 8 units from the strip, in the middle of the 16 between strip
    // and content.
    const double corte = faixaDireita ? r.larguraUtil() - faixa + U(8) : larguraCanhoto + U(8);
    auto guarda = [&](Elemento &e, const QString &nome) {
        e.nome = nome;
        canhoto.push_back(&e);
    };
    guarda(b.retangulo(QRectF(sx, topo, larguraCanhoto, H)), QStringLiteral("pnlCanhoto"));
    Linha &div = b.linha(QRectF(corte, topo, 0, H));
    guarda(div, QStringLiteral("pnlDivisao"));
    // Along the strip, read bottom to top: the stub's number block at the top.
    const double bloco = H * 0.22;
    // Width of the part with the receipt sentence and, when asked for, the summary beside it, as
    // in the portrait stub. The date and the signature share the rest of the strip.
    const double interna = U(c().ExibeResumoCanhoto ? 25 : 15);
    b.linha(QRectF(sx, topo + bloco, larguraCanhoto, 0));
    b.linha(QRectF(sx + interna, topo + bloco, 0, H - bloco));
    b.linha(QRectF(sx + interna, topo + bloco + (H - bloco) * 0.35, larguraCanhoto - interna, 0));
    // Makes a text turned by 90 degrees, so the height of its rectangle is the length of the line
    // and the width its thickness. Both fitting steps recognise this by the rotation.
    auto girado = [&](const QRectF &ret, const QString &t, double pt, const QString &nome, bool negrito = false) -> Texto & {
        Texto &x = b.rotulo(ret, t);
        x.rotacao = 90;
        x.tamanho(pt).negrito(negrito).alinha(Qt::AlignCenter);
        guarda(x, nome);
        classes.emplace_back(&x, Classe::Nenhuma);
        return x;
    };
    girado(QRectF(sx + 0.5, topo + 1, 4.5, bloco - 2), QStringLiteral("NF-e"), 10, QStringLiteral("rllNFe"), true);
    girado(QRectF(sx + 5, topo + 1, 4, bloco - 2), QStringLiteral("Nº ") + NumeroNF(n(), c().FormatarNumeroDocumento), 8,
           QStringLiteral("rllNumNF0"));
    girado(QRectF(sx + 9.5, topo + 1, 4, bloco - 2), QStringLiteral("SÉRIE ") + IntToStrZero(n().ide.serie, 3), 8,
           QStringLiteral("rllSERIE0"));
    const double resto = H - bloco;
    girado(QRectF(sx + 0.3, topo + bloco + 1, 3, resto - 2),
           QStringLiteral("RECEBEMOS DE %1 OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO").arg(n().emit.xNome),
           5.5, QStringLiteral("rllRecebemos"));
    if (c().ExibeResumoCanhoto) {
        const QString resumo = !c().TextoResumoCanhoto.isEmpty() ? c().TextoResumoCanhoto : TextoResumo(n().dest.xNome);
        // Queued for CaberResumos, which compares the sentence with the height of this box because
        // it is turned.
        resumos.push_back(&girado(QRectF(sx + 3.3, topo + bloco + 1, 3, resto - 2), resumo, 5.5, QStringLiteral("rllResumo")));
    }
    // The date takes the lower 65 percent of what remains below the number block and the signature
    // the upper 35. Read from bottom to top, the date comes first.
    girado(QRectF(sx + interna + U(3), topo + bloco + (H - bloco) * 0.35 + 1, 2.5, (H - bloco) * 0.65 - 2),
           QStringLiteral("DATA DE RECEBIMENTO"), 5, QStringLiteral("rllDataRecebimento"))
        .alinha(Qt::AlignLeft | Qt::AlignVCenter);
    girado(QRectF(sx + interna + U(3), topo + bloco + 1, 2.5, (H - bloco) * 0.35 - 2),
           QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), 5, QStringLiteral("rllIdentificacao"))
        .alinha(Qt::AlignLeft | Qt::AlignVCenter);
}

// The landscape form is the same class with the flag set; it has no drawing code of its own.
TfrlDANFeRLPaisagem::TfrlDANFeRLPaisagem() : TfrlDANFeRLRetrato(true) {}

// Registers this form under the landscape layout, apart from the portrait registration; each
// layout has to be registered by its own call.
void TfrlDANFeRLPaisagem::Registrar()
{
    TZIDeNFeDANFeRL::RegistrarLayout(TLayoutDANFe::Paisagem, [] { return std::make_unique<TfrlDANFeRLPaisagem>(); });
}
