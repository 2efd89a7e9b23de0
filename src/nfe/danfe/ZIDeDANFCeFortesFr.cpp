/*
 * Lays out the NFC-e receipt, as a sale or as a cancellation, and sends it to the printer, to a
 * stream or to a PDF file. The public print methods choose the note through DefinirNFe and then
 * call Imprimir, which has Montar build a short-lived form. The form first adds bands and elements
 * to its report, then prepara runs the bands' antesImprimir handlers, which fill in the texts, set
 * the heights and return false to leave a band out. Papel has to run before the other section
 * methods because they size their elements from the width it computes. Handlers keep references to
 * the form, the note and the settings, so these must stay alive until prepara returns.
 */
#include "nfe/danfe/ZIDeDANFCeFortesFr.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "platform/report/Fontes.h"
#include "platform/report/Medida.h"

#include <QBuffer>

using namespace relatorio;
using namespace ZIDeUtilImpressao;
using namespace ZIDeDANFCeComum;
using TDFeReportFortes::GravaPDF;
using TDFeReportFortes::Imprime;
using TDFeReportFortes::PxParaMm;

namespace {

// Background of the band that warns of a test environment or a contingency issue.
const QColor CinzaContingencia(0xD8, 0xD8, 0xD8);
// Size in points of most receipt texts, and the size the URL labels go back to before they are
// shrunk to fit.
constexpr double PontosTexto = 7;

// Builds the issuer's address in one line. Each optional part brings its own separator, so a
// missing one leaves no stray comma or dash: street "Rua A", number "10" and city "Santos" give
// "Rua A, 10 - Santos". The CEP is numeric, and zero counts as absent.
QString EnderecoEmitente(const TNFe &nfe)
{
    const TenderEmit &e = nfe.emit.enderEmit;
    QString t = e.xLgr;
    if (!e.nro.isEmpty()) t += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty()) t += QLatin1Char(' ') + e.xCpl;
    if (!e.xBairro.isEmpty()) t += QLatin1Char(' ') + e.xBairro;
    if (!e.xMun.isEmpty()) t += QStringLiteral(" - ") + e.xMun;
    if (!e.UF.isEmpty()) t += QStringLiteral(" - ") + e.UF;
    if (e.CEP > 0) t += QLatin1Char(' ') + FormatarCEP(e.CEP);
    if (!e.fone.isEmpty()) t += QStringLiteral(" Fone: ") + FormatarFone(e.fone);
    if (!nfe.emit.IE.isEmpty()) t += QStringLiteral(" I.E.: ") + FormatarIE(nfe.emit.IE, e.UF);
    return t;
}

// Joins the five parts with blanks even when some are empty. With no address at all the result is
// four blanks rather than an empty string, which is why ChaveConsumidor trims it before deciding
// whether to show the line.
QString EnderecoConsumidor(const TNFe &nfe)
{
    const TEnderDest &e = nfe.dest.enderDest;
    return QStringList{e.xLgr.trimmed(), e.nro.trimmed(), e.xCpl.trimmed(), e.xBairro.trimmed(), e.xMun.trimmed()}.join(
        QLatin1Char(' '));
}

// One row of the item list: the item line or one of its adjustments.
struct LinhaItem {
    // The adjustment kinds stand in the order in which Itens adds them under their item.
    enum Tipo { Item, Desconto, Frete, Outro } tipo;
    // Index into the note's det list, not a row number of the printed list.
    int item;
};

// The receipt's layout for one print: built from the note and the settings,
// laid out once, then dropped.
class FormularioDANFCe
{
public:
    // Keeps references to the component and the note without copying them, so both must outlive
    // the form.
    FormularioDANFCe(TZIDeNFeDANFCeFortes &c, const TNFe &nfe, bool resumo) : m_c(c), m_nfe(nfe), m_resumo(resumo) {}

    Documento Venda();
    Documento Cancelamento();

private:
    // Adds a section of the report and returns its detail band. Without a source of its own the
    // section gets the shared one-row source, so its band runs once. Callers hold on to the
    // returned band and its elements while adding more sections, so these must keep their
    // addresses.
    Banda &Secao(FonteDados *fonte = nullptr)
    {
        SubDetalhe &s = m_r.adicionaSubDetalhe();
        s.fonte = fonte ? fonte : &m_umaLinha;
        return s.detalhe;
    }
    void Papel();
    void Cabecalho();
    void Itens();
    void Totais();
    void Pagamentos();
    void ChaveConsumidor();
    void Rodape(bool cancelamento);
    QString TextoItem(const TDetCollectionItem &d, int indice, QString *total, QString *linhaTotal);
    QString TextoNumeroSerie(bool lateral) const;
    QString TextoContingencia() const;
    QString TextoMensagemFiscal() const;
    QString TextoChave(bool *vermelho, bool qualquerEmissao) const;

    TZIDeNFeDANFCeFortes &m_c;
    const TNFe &m_nfe;
    bool m_resumo;
    // Holds the bands whose handlers capture this form's address; the form must therefore not be
    // copied or moved once sections have been added.
    Relatorio m_r;
    FonteUmaLinha m_umaLinha;
    // Printed rows of the item list, filled by Itens before the report runs and indexed by the
    // sub-list's current row.
    std::vector<LinhaItem> m_linhas;
    // The sub-lists keep plain pointers to these two sources, so the form owns them until the
    // report has been prepared.
    std::unique_ptr<FonteContagem> m_fonteItens;
    std::unique_ptr<FonteContagem> m_fontePag;
    // Zero until Papel sets it; an element created earlier would get no width.
    double m_largura = 0; // mm inside the margins
};

void FormularioDANFCe::Papel()
{
    // LarguraBobina is in pixels at 96 to the inch. A width of 302 gives 302 / 3.78 = 79.9,
    // rounded to an 80 mm roll.
    const double larguraMm = std::round(m_c.LarguraBobina / (96.0 / 25.4));
    // A continuous form takes a roll of that width; otherwise the page has the same width and a
    // fixed height of 297 mm.
    m_r.papel = m_c.FormularioContinuo ? relatorio::Papel::Bobina(larguraMm) : relatorio::Papel{larguraMm, 297};
    // The margins go in first, because the usable width read next depends on them.
    TDFeReportFortes::AplicarMargens(m_r, m_c);
    m_largura = m_r.larguraUtil();
    m_r.setFonte(&m_umaLinha);
}

void FormularioDANFCe::Cabecalho()
{
    // Issuer block with the logo above it or at its left.
    Banda &b = Secao();
    // Position and picture stay empty here; the handler sets them once it knows whether a logo
    // could be loaded.
    Imagem &logo = b.imagem(QRectF(), QImage());
    logo.nome = QStringLiteral("imgLogo");
    Texto &fant = Memo(b, QStringLiteral("lNomeFantasia"), m_largura, 9, true);
    Texto &razao = Memo(b, QStringLiteral("lRazaoSocial"), m_largura, PontosTexto, true);
    Texto &ender = Memo(b, QStringLiteral("lEndereco"), m_largura, PontosTexto);
    // The whole block is arranged here, at run time, because its shape depends on the logo. A
    // hidden trade name leaves no gap, since Empilha skips invisible elements.
    b.antesImprimir = [this, &logo, &fant, &razao, &ender](Banda &banda) {
        fant.visivel = m_c.ImprimeNomeFantasia;
        fant.texto = m_nfe.emit.xFant;
        razao.texto = QStringLiteral("CNPJ: ") + FormatarCNPJ(m_nfe.emit.CNPJCPF) + QLatin1Char(' ') + m_nfe.emit.xNome;
        ender.texto = EnderecoEmitente(m_nfe);
        const bool temLogo = TDFeReportFortes::CarregarImagemLogo(logo, m_c.Logo);
        logo.visivel = temLogo;
        // Size from the settings, used unless the logo is to be expanded.
        double w = PxParaMm(m_c.TamanhoLogoWidth), h = PxParaMm(m_c.TamanhoLogoHeight);
        if (temLogo && m_c.ExpandeLogoMarca) { // the picture at its own size, within the width
            w = std::min(m_largura, PxParaMm(logo.imagem.width()));
            // The height shrinks by the same factor as the width. A picture of 100 by 50 mm on 70
            // mm of paper becomes 70 by 35. The 0.1 floor keeps a picture without width from
            // causing a division by zero.
            h = PxParaMm(logo.imagem.height()) * (w / std::max(0.1, PxParaMm(logo.imagem.width())));
        }
        logo.modo = ModoImagem::Escala;
        if (temLogo && m_c.ImprimeLogoLateral) {
            logo.ret = QRectF(0, 0, w, h);
            const double x = w + 1;
            // The texts take the column to the right of the logo, 1 mm away from it. Empilha
            // changes only top and height, so the x and width given here survive.
            for (Texto *t : {&fant, &razao, &ender}) {
                t->ret = QRectF(x, 0, m_largura - x, 3);
                t->alinhamento = Qt::AlignLeft | Qt::AlignTop;
            }
            // The band must hold the taller of the two columns, logo or texts.
            banda.altura = std::max(h, Empilha({&fant, &razao, &ender}));
        } else {
            // Centred over the texts: a 30 mm logo on 72 mm starts at 21 mm.
            logo.ret = QRectF((m_largura - w) / 2, 0, w, h);
            for (Texto *t : {&fant, &razao, &ender}) {
                t->ret = QRectF(0, 0, m_largura, 3);
                t->alinhamento = Qt::AlignHCenter | Qt::AlignTop;
            }
            // The texts start 1 mm below the logo, or at the top of the band when there is none,
            // so the size from the settings reserves no space for a missing picture.
            banda.altura = Empilha({&fant, &razao, &ender}, temLogo ? h + 1 : 0);
        }
        return true;
    };

    Banda &msg = Secao();
    Texto &tMsg = Memo(msg, QStringLiteral("lMsgDANFe"), m_largura, PontosTexto, true);
    tMsg.texto = QStringLiteral("DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA");
    msg.antesImprimir = [&tMsg](Banda &banda) {
        // Starting at 1 and adding 1 at the end leaves a millimetre of air above and below the
        // text, a pattern several bands here repeat.
        banda.altura = Empilha({&tMsg}, 1) + 1;
        return true;
    };

    Banda &cont = Secao();
    cont.cor = CinzaContingencia;
    Texto &tCont = Memo(cont, QStringLiteral("lMsgContingencia"), m_largura, 8, true);
    cont.antesImprimir = [this, &tCont](Banda &banda) {
        const bool homologacao = m_nfe.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao;
        const bool normal = m_nfe.ide.tpEmis == TZIDeTipoEmissao::teNormal;
        // A normal issue in production has nothing to warn about, so the grey band is left out
        // altogether.
        if (normal && !homologacao)
            return false;
        QStringList linhas;
        if (homologacao)
            linhas << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
        // The pending notice applies until the note has a protocol number. A contingency note that
        // was authorised later adds no line here, and in production the check below then drops the
        // band.
        if (!normal && m_nfe.protNFe.nProt.isEmpty())
            linhas << QStringLiteral("EMITIDA EM CONTINGÊNCIA") << QStringLiteral("Pendente de Autorização");
        if (linhas.isEmpty())
            return false;
        tCont.texto = linhas.join(QLatin1Char('\n'));
        banda.altura = Empilha({&tCont}, 1) + 1;
        return true;
    };

    Banda &leg = Secao();
    Texto &tLeg = leg.rotulo(QRectF(0, 0, m_largura, 3.5), QString());
    tLeg.nome = QStringLiteral("lLegendaItens");
    // The item lines' own font, not bold: one font less to embed in every PDF.
    tLeg.fonte = m_c.FonteLinhaItem;
    tLeg.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    leg.altura = 4;
    leg.antesImprimir = [this, &tLeg](Banda &) {
        // The summary prints no items, so column titles would stand over nothing.
        if (m_resumo)
            return false;
        // The bars mark where the columns split. The helper works in pixels, so the width is
        // converted, less 10 pixels, and it measures with the same font the label prints in.
        tLeg.texto = TDFeReportFortes::DistribuirTextoNaLargura(QStringLiteral("#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total"),
                                                                TDFeReportFortes::MmParaPx(m_largura) - 10, tLeg.fonte);
        return true;
    };
}

// Composes the text of one item in one of three layouts. In the single-line layout everything is
// in the returned text. In the other two, quantity, unit and unit price go to linhaTotal for a
// second line. The item total is handed back through total in each case, while linhaTotal stays
// untouched in the single-line layout.
QString FormularioDANFCe::TextoItem(const TDetCollectionItem &d, int indice, QString *total, QString *linhaTotal)
{
    const TProd &p = d.prod;
    const QString N = IntToStrZero(p.nItem, 3);
    const QString C = m_c.CodigoProdutoImpresso(p.cEAN, p.cProd);
    const QString Q = m_c.FormatarQuantidade(p.qCom, false);
    const QString U = p.uCom.trimmed();
    const QString V = m_c.FormatarValorUnitario(p.vUnCom);
    const QString T = FormatFloatBr(p.vProd);
    *total = T;
    const QFont fonte = Prepara(m_c.FonteLinhaItem);
    // The description cut or padded until the whole line fills the width
    // less 40 report pixels.
    const auto ajusta = [&](const QString &modelo) {
        const QString desc = p.xProd.trimmed();
        const double alvo = m_largura - PxParaMm(40);
        QString linha;
        // Tries longer and longer descriptions until the measured line reaches the target, since
        // character widths depend on the font. At least 10 characters of description are kept,
        // even when the line is then too long, and growth ends at 399 if the target is not
        // reached.
        for (int n = 10; n < 400; ++n) {
            linha = QString(modelo).replace(QStringLiteral("[DesProd]"), PadRight(desc, n));
            if (LarguraTexto(fonte, linha) >= alvo)
                break;
        }
        return linha;
    };
    // Width for the quantity line: the paper less the 20 mm value column that Itens reserves at
    // the right, and 10 pixels of clearance. The 20 here must match larguraValor there.
    const double larguraTotal = m_largura - PxParaMm(10) - 20;
    // Quantity, unit, price and total follow the description on the same line, so the description
    // absorbs whatever space they leave.
    if (m_c.ImprimeEmUmaLinha())
        return ajusta(N + QLatin1Char(' ') + C + QLatin1Char(' ') + QStringLiteral("[DesProd] ") + Q + QLatin1Char(' ') + U
                      + QStringLiteral(" X ") + V + QLatin1Char(' ') + T);
    *linhaTotal = TDFeReportFortes::DistribuirTextoNaLargura(
        QStringLiteral("| ") + Q + QLatin1Char('|') + U + QStringLiteral(" X ") + V + QLatin1Char('|'),
        TDFeReportFortes::MmParaPx(larguraTotal), m_c.FonteLinhaItem);
    // The description is fitted to exactly one line; quantity and total go on the next.
    if (m_c.ImprimeEmDuasLinhas())
        return ajusta(N + QLatin1Char(' ') + C + QLatin1Char(' ') + QStringLiteral("[DesProd]"));
    // In the remaining layout the description is not cut. The memo wraps it over as many lines as
    // it needs, followed by the item's additional information.
    QString t = N + QLatin1Char(' ') + C + QLatin1Char(' ') + p.xProd.trimmed();
    const QString inf = m_c.TextoInfAdicionalProduto(m_nfe, indice);
    if (!inf.isEmpty())
        t += inf;
    return t;
}

// Flattens the items and their adjustments into one list of rows, then adds a single band that
// draws any row of it. An item with a discount and freight but no other charges gives three rows:
// Item, Desconto and Frete.
void FormularioDANFCe::Itens()
{
    // In a summary the list stays empty, so the sub-list has zero rows and prints no items.
    if (!m_resumo)
        for (int i = 0; i < m_nfe.det.Count(); ++i) {
            const TProd &p = m_nfe.det.GetItem(i)->prod;
            m_linhas.push_back({LinhaItem::Item, i});
            if (!m_c.ImprimeDescAcrescItem)
                continue;
            if (m_c.CalcularDescontoItem(m_nfe, i) > Currency())
                m_linhas.push_back({LinhaItem::Desconto, i});
            if (p.vFrete > Currency())
                m_linhas.push_back({LinhaItem::Frete, i});
            // Insurance has no row of its own; it is added to the other charges, here and in the
            // totals.
            if (p.vOutro + p.vSeg > Currency())
                m_linhas.push_back({LinhaItem::Outro, i});
        }
    // The count is taken when the report asks for it, from the list filled above.
    m_fonteItens = std::make_unique<FonteContagem>([this] { return int(m_linhas.size()); });
    SubDetalhe &sub = m_r.adicionaSubDetalhe();
    sub.fonte = m_fonteItens.get();
    Banda &b = sub.detalhe;
    // Width of the value column in mm, which TextoItem also leaves free.
    const double larguraValor = 20;
    Texto &linha = b.memo(QRectF(0, 0, m_largura, 3));
    linha.nome = QStringLiteral("mLinhaItem");
    Texto &linhaTotal = b.rotulo(QRectF(), QString());
    linhaTotal.nome = QStringLiteral("mLinhaTotalItem");
    Texto &total = b.rotulo(QRectF(), QString());
    total.nome = QStringLiteral("lTotalItem");
    total.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    Texto &titulo = b.rotulo(QRectF(0, 0, 30, PxParaMm(12)), QString());
    Texto &valor = b.rotulo(QRectF(m_largura - larguraValor, 0, larguraValor, PxParaMm(12)), QString());
    valor.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    Texto &tituloLiq = b.rotulo(QRectF(0, PxParaMm(12), 30, PxParaMm(12)), QStringLiteral("Valor Líquido"));
    Texto &valorLiq = b.rotulo(QRectF(m_largura - larguraValor, PxParaMm(12), larguraValor, PxParaMm(12)), QString());
    valorLiq.alinhamento = Qt::AlignRight | Qt::AlignVCenter;
    for (Texto *t : {&linha, &linhaTotal, &total, &titulo, &valor, &tituloLiq, &valorLiq})
        t->fonte = m_c.FonteLinhaItem;

    // Runs once per row and reuses the same seven elements for both kinds of row. Whatever one row
    // changes, such as visibility or position, has to be set again for the next.
    b.antesImprimir = [this, &sub, &linha, &linhaTotal, &total, &titulo, &valor, &tituloLiq, &valorLiq,
                       larguraValor](Banda &banda) {
        // The sub-list's current row selects the entry, and the entry leads back to the item in
        // the note.
        const LinhaItem li = m_linhas.at(size_t(sub.linha()));
        const TDetCollectionItem &d = *m_nfe.det.GetItem(li.item);
        const bool ehItem = li.tipo == LinhaItem::Item;
        for (Texto *t : {&linha, &linhaTotal, &total})
            t->visivel = ehItem;
        for (Texto *t : {&titulo, &valor, &tituloLiq, &valorLiq})
            t->visivel = !ehItem;
        if (ehItem) {
            QString tot, linhaTot;
            linha.texto = TextoItem(d, li.item, &tot, &linhaTot);
            linha.ret = QRectF(0, 0, m_largura, 3);
            // Measured after text and width are set, because the height depends on how the
            // description wraps.
            const double h = AlturaTexto(linha);
            const double hLinha = AlturaLinha(Prepara(m_c.FonteLinhaItem));
            const bool umaLinha = m_c.ImprimeEmUmaLinha();
            // Overrides the visibility set above: in the single-line layout the item text already
            // holds quantity and total.
            linhaTotal.visivel = total.visivel = !umaLinha;
            linhaTotal.texto = linhaTot;
            total.texto = tot;
            // Both go right below the last wrapped line of the description, side by side: quantity
            // at the left, total in the value column.
            linhaTotal.ret = QRectF(0, h, m_largura - larguraValor, hLinha);
            total.ret = QRectF(m_largura - larguraValor, h, larguraValor, hLinha);
            banda.altura = umaLinha ? h : h + hLinha;
            return true;
        }
        const double meia = PxParaMm(12);
        bool mostraLiq = true;
        switch (li.tipo) {
        case LinhaItem::Desconto:
            titulo.texto = QStringLiteral("Desconto");
            valor.texto = FormatFloatBr(m_c.CalcularDescontoItem(m_nfe, li.item), QStringLiteral("-,0.00"));
            // The net value belongs under the last adjustment of an item. With a discount of 2.00
            // and freight of 5.00 the discount row hides it and the freight row shows it; with the
            // discount alone it appears here.
            mostraLiq = !(d.prod.vFrete + d.prod.vSeg + d.prod.vOutro > Currency());
            valorLiq.texto = FormatFloatBr(m_c.CalcularValorLiquidoItem(m_nfe, li.item, {TpcnCalculoItem::Desconto}));
            break;
        case LinhaItem::Frete:
            titulo.texto = QStringLiteral("Frete");
            valor.texto = FormatFloatBr(d.prod.vFrete, QStringLiteral("+,0.00"));
            // Freight is the last adjustment unless insurance or other charges follow. Its net
            // value takes in the discount as well, which was printed in an earlier row.
            mostraLiq = !(d.prod.vOutro + d.prod.vSeg > Currency());
            valorLiq.texto = FormatFloatBr(
                m_c.CalcularValorLiquidoItem(m_nfe, li.item, {TpcnCalculoItem::Frete, TpcnCalculoItem::Desconto}));
            break;
        default:
            // This is the last possible row of an item, so the net value stays visible and covers
            // freight, discount and other charges.
            titulo.texto = QStringLiteral("Acréscimo");
            valor.texto = FormatFloatBr(d.prod.vOutro + d.prod.vSeg, QStringLiteral("+,0.00"));
            valorLiq.texto = FormatFloatBr(m_c.CalcularValorLiquidoItem(
                m_nfe, li.item, {TpcnCalculoItem::Frete, TpcnCalculoItem::Desconto, TpcnCalculoItem::Outro}));
            break;
        }
        tituloLiq.visivel = valorLiq.visivel = mostraLiq;
        // One line of 12 pixels without the net value, two with it.
        banda.altura = mostraLiq ? 2 * meia : meia;
        return true;
    };

    // Two millimetres between the items and the totals, left out along with the items in a
    // summary.
    Banda &gap = Secao();
    gap.altura = 2;
    gap.antesImprimir = [this](Banda &) { return !m_resumo; };
}

void FormularioDANFCe::Totais()
{
    // Adds a band with a title at the left and a 25 mm value at the right. It returns pointers so
    // that the caller can attach the handler. The handlers run after Totais has returned, so they
    // must capture these pointers by value and not refer to the local variables.
    const auto linha = [this](const QString &nomeTitulo, const QString &titulo, const QString &nomeValor,
                              bool negrito) -> std::pair<Banda *, Texto *> {
        Banda &b = Secao();
        b.altura = 3.6;
        Texto &tt = b.rotulo(QRectF(0, 0, m_largura - 25, 3.6), titulo);
        tt.nome = nomeTitulo;
        tt.tamanho(PontosTexto).negrito(negrito);
        Texto &v = b.rotulo(QRectF(m_largura - 25, 0, 25, 3.6), QString());
        v.nome = nomeValor;
        v.tamanho(PontosTexto).negrito(negrito).alinha(Qt::AlignRight | Qt::AlignVCenter);
        return {&b, &v};
    };
    auto [bQtd, vQtd] = linha(QStringLiteral("lQtdTotalItens"), QStringLiteral("QTD. TOTAL DE ITENS"),
                              QStringLiteral("lQtdTotalItensVal"), false);
    bQtd->antesImprimir = [this, vQtd](Banda &) {
        // Counts the item entries of the note, not the quantities sold: two items of 5 units each
        // print as "002".
        vQtd->texto = IntToStrZero(m_nfe.det.Count(), 3);
        return true;
    };
    auto [bTot, vTot] = linha(QStringLiteral("lTitTotal"), QStringLiteral("VALOR TOTAL R$"), QStringLiteral("lTotal"), true);
    bTot->antesImprimir = [this, vTot, &t = m_nfe.total.ICMSTot](Banda &) {
        // Gross value of products and services, before discounts and charges.
        vTot->texto = FormatFloatBr(t.vProd + m_nfe.total.ISSQNtot.vServ);
        return true;
    };
    auto [bDesc, vDesc] = linha(QStringLiteral("lTitTotalDesconto"), QStringLiteral("Descontos R$"),
                                QStringLiteral("lTotalDesconto"), false);
    bDesc->antesImprimir = [this, vDesc](Banda &) {
        const Currency d = m_c.CalcularDescontoTotal(m_nfe);
        vDesc->texto = QLatin1Char('-') + FormatFloatBr(d);
        // Without a discount the line disappears; the text set just above then goes unused.
        return d > Currency();
    };
    auto [bFrete, vFrete] = linha(QStringLiteral("lTitTotalFrete"), QStringLiteral("Frete R$"),
                                  QStringLiteral("lTotalFrete"), false);
    bFrete->antesImprimir = [vFrete, &t = m_nfe.total.ICMSTot](Banda &) {
        vFrete->texto = QLatin1Char('+') + FormatFloatBr(t.vFrete);
        return t.vFrete > Currency();
    };
    auto [bAcr, vAcr] = linha(QStringLiteral("lTitTotalAcrescimo"), QStringLiteral("Acréscimos R$"),
                              QStringLiteral("lTotalAcrescimo"), false);
    bAcr->antesImprimir = [vAcr, &t = m_nfe.total.ICMSTot](Banda &) {
        vAcr->texto = QLatin1Char('+') + FormatFloatBr(t.vOutro + t.vSeg);
        // Insurance and other charges share one line, in step with the item rows.
        return t.vOutro + t.vSeg > Currency();
    };
    auto [bPagar, vPagar] = linha(QStringLiteral("lTitTotalAPagar"), QStringLiteral("VALOR A PAGAR R$"),
                                  QStringLiteral("lTotalAPagar"), true);
    bPagar->antesImprimir = [vPagar, &t = m_nfe.total.ICMSTot](Banda &) {
        vPagar->texto = FormatFloatBr(t.vNF);
        // The amount payable is printed when a discount, freight, insurance or another charge is
        // present. A sale of 100.00 with none of these shows the total alone.
        return t.vSeg + t.vFrete + t.vOutro > Currency() || t.vDesc > Currency();
    };
}

// Prints the payments as a sub-list with one row per payment, a heading above and the change
// below.
void FormularioDANFCe::Pagamentos()
{
    // The report reads the number of payments when it runs, through a source the form keeps alive.
    m_fontePag = std::make_unique<FonteContagem>([this] { return m_nfe.pag.Count(); });
    SubDetalhe &sub = m_r.adicionaSubDetalhe();
    sub.fonte = m_fontePag.get();
    // Holds the 3.6 mm labels plus the 0.2 mm by which they are set down: 3.8 in all.
    sub.cabecalho.altura = 3.8;
    sub.cabecalho.rotulo(QRectF(0, 0.2, m_largura - 25, 3.6), QStringLiteral("FORMA DE PAGAMENTO"))
        .tamanho(PontosTexto)
        .negrito();
    sub.cabecalho.rotulo(QRectF(m_largura - 25, 0.2, 25, 3.6), QStringLiteral("Valor Pago"))
        .tamanho(PontosTexto)
        .negrito()
        .alinha(Qt::AlignRight | Qt::AlignVCenter);
    Texto &meio = sub.detalhe.rotulo(QRectF(0, 0, m_largura - 25, 3.6), QString());
    meio.nome = QStringLiteral("lMeioPagamento");
    meio.tamanho(PontosTexto);
    Texto &valor = sub.detalhe.rotulo(QRectF(m_largura - 25, 0, 25, 3.6), QString());
    valor.nome = QStringLiteral("lPagamento");
    valor.tamanho(PontosTexto).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sub.detalhe.altura = 3.6;
    sub.detalhe.antesImprimir = [this, &sub, &meio, &valor](Banda &) {
        // The current row is the index in the note's payment list, as the source counts that same
        // list.
        const TpagCollectionItem &p = *m_nfe.pag.GetItem(sub.linha());
        meio.texto = m_c.MontarDescricaoPagamento(p);
        valor.texto = FormatFloatBr(p.vPag);
        return true;
    };
    sub.rodape.altura = 3.6;
    sub.rodape.rotulo(QRectF(0, 0, m_largura - 25, 3.6), QStringLiteral("Troco R$")).tamanho(PontosTexto);
    Texto &troco = sub.rodape.rotulo(QRectF(m_largura - 25, 0, 25, 3.6), QString());
    troco.nome = QStringLiteral("lTroco");
    troco.tamanho(PontosTexto).alinha(Qt::AlignRight | Qt::AlignVCenter);
    sub.rodape.antesImprimir = [this, &troco](Banda &) {
        Currency v = m_nfe.pag.vTroco;
        // The change recorded in the note comes first; a zero there falls back to the value set on
        // the component. If that is zero too, the footer is dropped.
        if (v == Currency())
            v = m_c.vTroco;
        troco.texto = FormatFloatBr(v);
        return v > Currency();
    };
}

// Gives number, series and issue date, spread over several lines for the narrow column beside the
// QR code and in one line otherwise. The copy name, consumer or company, is added just while the
// note has no protocol.
QString FormularioDANFCe::TextoNumeroSerie(bool lateral) const
{
    const QString via = m_nfe.protNFe.nProt.isEmpty()
        ? QStringLiteral(" Via ") + (m_c.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Empresa"))
        : QString();
    const QString numero = NumeroNota(m_nfe, m_c.FormatarNumeroDocumento);
    const QString serie = IntToStrZero(m_nfe.ide.serie, 3);
    const QString data = FormatDateTimeBr(m_nfe.ide.dhEmi);
    if (lateral)
        return QStringLiteral("NFC-e nº ") + numero + QStringLiteral(" \n") + QStringLiteral("Série ") + serie
            + QStringLiteral(" \n") + data + QLatin1Char('\n') + via;
    return QStringLiteral("NFC-e nº ") + numero + QLatin1Char(' ') + QStringLiteral("Série ") + serie + QLatin1Char(' ')
        + data + via;
}

// Empty for a normal issue and for a contingency note that already has a protocol; the caller then
// hides the element.
QString FormularioDANFCe::TextoContingencia() const
{
    if (m_nfe.ide.tpEmis != TZIDeTipoEmissao::teNormal && m_nfe.protNFe.nProt.isEmpty())
        return QStringLiteral("EMITIDA EM CONTINGÊNCIA\nPendente de Autorização");
    return {};
}

// Puts the test-environment warning before the message from the protocol. Either part may be
// missing, and with neither the result is empty and the caller hides the text.
QString FormularioDANFCe::TextoMensagemFiscal() const
{
    QStringList l;
    if (m_nfe.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
        l << QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO") << QStringLiteral("SEM VALOR FISCAL");
    if (!m_nfe.protNFe.xMsg.isEmpty())
        l << m_nfe.protNFe.xMsg;
    return l.join(QLatin1Char('\n'));
}

// Returns the formatted access key, or a warning when the protocol status is still 0, and tells
// the caller through vermelho to colour it red. With qualquerEmissao false a contingency note
// keeps its key, as it may be printed before it is sent. The cancellation passes true, so there
// the warning covers each type of issue.
QString FormularioDANFCe::TextoChave(bool *vermelho, bool qualquerEmissao) const
{
    *vermelho = (qualquerEmissao || m_nfe.ide.tpEmis == TZIDeTipoEmissao::teNormal) && m_nfe.protNFe.cStat == 0;
    if (*vermelho)
        return QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ");
    return ZIDeDFeUtil::FormatarChaveAcesso(DigitosChave(m_nfe));
}

// Adds the access key, the consumer and protocol data, the fiscal messages and the QR code. The
// arrangement with the code below and the one with the code at the side are both built here; when
// the report runs, ImprimeQRCodeLateral makes the bands of the other one return false.
void FormularioDANFCe::ChaveConsumidor()
{
    // Access key.
    Banda &bChave = Secao();
    Texto &tit = Memo(bChave, QStringLiteral("lTitConsulteChave"), m_largura, PontosTexto, true);
    Texto &url = bChave.rotulo(QRectF(0, 0, m_largura, 3), QString());
    url.nome = QStringLiteral("lURLConsulta");
    url.tamanho(PontosTexto).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    Texto &chave = Memo(bChave, QStringLiteral("lChaveDeAcesso"), m_largura, PontosTexto, true);
    bChave.antesImprimir = [this, &tit, &url, &chave](Banda &b) {
        tit.texto = QStringLiteral("Consulte pela Chave de Acesso em");
        url.texto = URLConsulta(m_c, m_nfe);
        // The helper below reduces the font in place, so size and width are put back first;
        // otherwise the fitting would start from an already reduced label.
        url.fonte.setPointSizeF(PontosTexto);
        url.ret.setWidth(m_largura);
        TDFeReportFortes::ReduzirFonteAteCaber(url, 5);
        bool vermelho = false;
        chave.texto = TextoChave(&vermelho, false);
        // Both colours are set explicitly, so a red left by a previous run cannot remain.
        chave.cor = vermelho ? QColor(Qt::red) : QColor(Qt::black);
        b.altura = Empilha({&tit, &url, &chave}, 1) + 1;
        return true;
    };

    // Consumer and protocol: a band of their own, or beside the QR code.
    const auto consumidor = [this](Texto &cons, Texto &nome, Texto &ender, Texto &numero, Texto &prot, Texto &data,
                                   Texto &cont, bool lateral) {
        const TDest &d = m_nfe.dest;
        const QString doc = d.CNPJCPF.trimmed();
        // Cleared first because the branch for an unidentified consumer sets no name.
        nome.texto.clear();
        if (!d.idEstrangeiro.isEmpty() || !doc.isEmpty()) {
            // A foreign id takes precedence over CPF or CNPJ. Between those two the length
            // decides: a CPF has 11 characters and a CNPJ 14, so anything under 12 is formatted as
            // a CPF.
            if (!d.idEstrangeiro.isEmpty())
                cons.texto = QStringLiteral("CONSUMIDOR Id. Estrangeiro: ") + d.idEstrangeiro;
            else if (doc.size() < 12)
                cons.texto = QStringLiteral("CONSUMIDOR CPF: ") + FormatarCPF(doc);
            else
                cons.texto = QStringLiteral("CONSUMIDOR CNPJ: ") + FormatarCNPJ(doc);
            nome.texto = d.xNome;
            nome.visivel = !d.xNome.trimmed().isEmpty();
        } else {
            cons.texto = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
            nome.visivel = false;
        }
        ender.texto = EnderecoConsumidor(m_nfe);
        // Trimming is needed because an empty address comes back as blanks.
        ender.visivel = !ender.texto.trimmed().isEmpty();
        numero.texto = TextoNumeroSerie(lateral);
        const TProcNFe &p = m_nfe.protNFe;
        // Without a protocol number both authorisation lines are hidden; with one, the date still
        // depends on a valid receipt time.
        if (p.nProt.isEmpty()) {
            prot.texto.clear();
            data.texto.clear();
            prot.visivel = data.visivel = false;
        } else {
            prot.texto = QStringLiteral("Protocolo de Autorização: ") + p.nProt;
            prot.visivel = true;
            data.visivel = p.dhRecbto.isValid();
            data.texto = data.visivel ? QStringLiteral("Data de Autorização ") + FormatDateTimeBr(p.dhRecbto) : QString();
        }
        cont.texto = TextoContingencia();
        cont.visivel = !cont.texto.trimmed().isEmpty();
    };

    Banda &bCons = Secao();
    Texto &cons = Memo(bCons, QStringLiteral("lConsumidor"), m_largura, PontosTexto, true);
    Texto &nome = Memo(bCons, QStringLiteral("lNomeConsumidor"), m_largura, PontosTexto);
    Texto &ender = Memo(bCons, QStringLiteral("lEnderecoConsumidor"), m_largura, PontosTexto);
    Texto &numero = Memo(bCons, QStringLiteral("lNumeroSerie"), m_largura, PontosTexto, true);
    Texto &prot = Memo(bCons, QStringLiteral("lProtocolo"), m_largura, PontosTexto, true);
    Texto &data = Memo(bCons, QStringLiteral("lDataAutorizacao"), m_largura, PontosTexto, true);
    Texto &cont = Memo(bCons, QStringLiteral("lContingencia"), m_largura, PontosTexto, true);
    // The copy capture brings the consumidor function into the handler, since that local is gone
    // by the time the report runs. The text elements are captured by reference because they live
    // in the report.
    bCons.antesImprimir = [=, this, &cons, &nome, &ender, &numero, &prot, &data, &cont](Banda &b) {
        if (m_c.ImprimeQRCodeLateral)
            return false;
        consumidor(cons, nome, ender, numero, prot, data, cont, false);
        b.altura = Empilha({&cons, &nome, &ender, &numero, &prot, &data, &cont}, 1) + 1;
        return true;
    };

    Banda &bMsg = Secao();
    Texto &canc = Memo(bMsg, QStringLiteral("lCancelada"), m_largura, 10, true);
    canc.cor = Qt::red;
    Texto &msg = Memo(bMsg, QStringLiteral("lMensagemFiscal"), m_largura, PontosTexto, true);
    bMsg.antesImprimir = [this, &canc, &msg](Banda &b) {
        canc.visivel = m_c.Cancelada;
        canc.texto = QStringLiteral("NFC-e CANCELADA");
        // With the QR code at the side the fiscal message is printed in that column, so it is left
        // blank here to avoid showing it twice.
        msg.texto = m_c.ImprimeQRCodeLateral ? QString() : TextoMensagemFiscal();
        msg.visivel = !msg.texto.trimmed().isEmpty();
        b.altura = Empilha({&canc, &msg});
        // The extra millimetre is added when something is visible; with both texts hidden the band
        // keeps height zero.
        if (b.altura > 0)
            b.altura += 1;
        return true;
    };

    // The code is a square of at most 38 mm, or the paper's width if that is less. On 72 mm it
    // starts at (72 - 38) / 2 = 17 mm.
    const double ladoQR = std::min(m_largura, 38.0);
    Banda &bQR = Secao();
    CodigoQR &qr = bQR.codigoQR(QRectF((m_largura - ladoQR) / 2, 1, ladoQR, ladoQR), QString());
    qr.nome = QStringLiteral("imgQRCode");
    // One millimetre above the code, matching its top position of 1, and one below.
    bQR.altura = ladoQR + 2;
    bQR.antesImprimir = [this, &qr](Banda &) {
        if (m_c.ImprimeQRCodeLateral)
            return false;
        qr.texto = TextoQRCode(m_c, m_nfe);
        return true;
    };

    Banda &bLat = Secao();
    // Limited to half the width, so that the text column beside it keeps nearly the other half.
    const double ladoLat = std::min(PxParaMm(144), m_largura / 2);
    CodigoQR &qrLat = bLat.codigoQR(QRectF(0, 0, ladoLat, ladoLat), QString());
    qrLat.nome = QStringLiteral("imgQRCodeLateral");
    // The text column starts 1 mm after the code and takes the rest of the width.
    const double x = ladoLat + 1, w = m_largura - x;
    const auto col = [&](const QString &n, bool negrito) -> Texto & {
        Texto &t = Memo(bLat, n, w, 6, negrito, Qt::AlignLeft);
        // Memo places its element at the left edge, so it is moved into the column here; the later
        // stacking keeps this x and width.
        t.ret = QRectF(x, 0, w, 3);
        return t;
    };
    Texto &cons1 = col(QStringLiteral("lConsumidor1"), true);
    Texto &nome1 = col(QStringLiteral("lNomeConsumidor1"), false);
    Texto &ender1 = col(QStringLiteral("lEnderecoConsumidor1"), false);
    Texto &numero1 = col(QStringLiteral("lNumeroSerie1"), true);
    Texto &prot1 = col(QStringLiteral("lProtocolo1"), true);
    Texto &data1 = col(QStringLiteral("lDataAutorizacao1"), true);
    Texto &cont1 = col(QStringLiteral("lContingencia1"), true);
    Texto &msg1 = col(QStringLiteral("lMensagemFiscal1"), true);
    // Counterpart of the two bands above for the side arrangement. The copy capture again carries
    // the local function, and with it the side of the code.
    bLat.antesImprimir = [=, this, &qrLat, &cons1, &nome1, &ender1, &numero1, &prot1, &data1, &cont1, &msg1](Banda &b) {
        if (!m_c.ImprimeQRCodeLateral)
            return false;
        qrLat.texto = TextoQRCode(m_c, m_nfe);
        consumidor(cons1, nome1, ender1, numero1, prot1, data1, cont1, true);
        msg1.texto = TextoMensagemFiscal();
        msg1.visivel = !msg1.texto.trimmed().isEmpty();
        // The band is as tall as the code or the stacked texts, whichever is more, so a long
        // consumer address cannot run out of it.
        b.altura = std::max(ladoLat, Empilha({&cons1, &nome1, &ender1, &numero1, &prot1, &data1, &cont1, &msg1})) + 1;
        return true;
    };
}

// Adds the closing band: notes to the buyer, the tax line and the name of the system. With
// cancelamento set, the notes and the tax line are hidden and the system line remains.
void FormularioDANFCe::Rodape(bool cancelamento)
{
    Banda &b = Secao();
    Texto &obs = Memo(b, QStringLiteral("lObservacoes"), m_largura, 6);
    Texto &lei = Memo(b, QStringLiteral("lTitLei12741"), m_largura, 6);
    Texto &sistema = b.rotulo(QRectF(0, 0, m_largura, 2.6), QString());
    sistema.nome = QStringLiteral("lSistema");
    sistema.tamanho(5).alinha(Qt::AlignRight | Qt::AlignVCenter);
    b.antesImprimir = [this, &obs, &lei, &sistema, cancelamento](Banda &banda) {
        const TICMSTot &t = m_nfe.total.ICMSTot;
        // These three amounts come from the component's settings, not from the note.
        const Currency soma = m_c.ValorTributosFederais + m_c.ValorTributosEstaduais + m_c.ValorTributosMunicipais;
        QString tributos;
        // The breakdown needs its option and a positive sum: 10.00, 5.00 and 1.00 print a total of
        // 16.00 and the three parts. If the sum is zero, the same option falls back to the note's
        // own tax total, provided that is positive.
        if (m_c.ImprimeTributos == TpcnTributos::trbSeparadamente && soma > Currency())
            tributos = QStringLiteral("Tributos Incidentes Lei Federal 12.741/12 - Total R$ %1 Federal R$ %2 Estadual R$ %3 "
                                      "Municipal R$ %4")
                           .arg(FormatFloatBr(soma), FormatFloatBr(m_c.ValorTributosFederais),
                                FormatFloatBr(m_c.ValorTributosEstaduais), FormatFloatBr(m_c.ValorTributosMunicipais));
        else if (m_c.ImprimeTributos != TpcnTributos::trbNenhum && t.vTotTrib > Currency())
            tributos = QStringLiteral("Tributos Totais Incidentes(Lei Federal 12.741/12): R$ %1").arg(FormatFloatBr(t.vTotTrib));
        lei.texto = tributos;
        lei.visivel = !cancelamento && !tributos.isEmpty();

        QStringList linhas;
        // The option governs the named observation fields alone; the complementary information
        // after them is printed whenever the note has it.
        if (m_c.ImprimeInfContr)
            for (auto *o : m_nfe.infAdic.obsCont)
                linhas << TrocaQuebra(m_c, o->xCampo + QStringLiteral(": ") + o->xTexto);
        if (!m_nfe.infAdic.infCpl.isEmpty())
            linhas << TrocaQuebra(m_c, m_nfe.infAdic.infCpl);
        const TEntrega &e = m_nfe.entrega;
        // The street decides whether the delivery block appears; a delivery with just a name
        // prints nothing.
        if (!e.xLgr.isEmpty()) {
            linhas << QStringLiteral("INFORMAÇÕES SOBRE A ENTREGA");
            if (!e.xNome.isEmpty())
                linhas << e.xNome;
            // Empty parts still contribute their separating blank.
            const QString l = QStringList{e.xLgr.trimmed(), e.nro.trimmed(), e.xCpl.trimmed(), e.xBairro.trimmed(),
                                          e.xMun.trimmed(), e.UF.trimmed()}
                                  .join(QLatin1Char(' '));
            if (!l.trimmed().isEmpty())
                linhas << l;
        }
        obs.texto = linhas.join(QLatin1Char('\n'));
        obs.visivel = !cancelamento && !linhas.isEmpty();
        // The text is right-aligned, so the eight trailing blanks move a configured name away from
        // the edge. Without one a default name is used.
        sistema.texto = m_c.Sistema.isEmpty() ? QStringLiteral("Trovex") : m_c.Sistema + QString(8, QLatin1Char(' '));
        // EspacoFinal, in pixels, adds blank paper after the last line.
        banda.altura = Empilha({&obs, &lei, &sistema}, 1) + PxParaMm(m_c.EspacoFinal);
        return true;
    };
}

// Builds the sale receipt. After Papel, the order of these calls is the order in which the
// sections are added to the report, so moving one moves its part of the receipt.
Documento FormularioDANFCe::Venda()
{
    Papel();
    Cabecalho();
    Itens();
    Totais();
    Pagamentos();
    ChaveConsumidor();
    Rodape(false);
    return m_r.prepara();
}

// Builds the cancellation receipt with bands of its own, sharing just the paper setup and the text
// helpers with the sale. It has no items, totals or payments, and the summary flag plays no part
// in it.
Documento FormularioDANFCe::Cancelamento()
{
    Papel();
    const TNFe &n = m_nfe;

    Banda &bEmit = Secao();
    Texto &fant = Memo(bEmit, QStringLiteral("lNomeFantasiaCanc"), m_largura, 9, true);
    Texto &razao = Memo(bEmit, QStringLiteral("lRazaoSocialCanc"), m_largura, PontosTexto, true);
    Texto &doc = Memo(bEmit, QStringLiteral("lEmitCNPJ_IE_IM_Camc"), m_largura, PontosTexto);
    Texto &ender = Memo(bEmit, QStringLiteral("lEnderecoCanc"), m_largura, PontosTexto);
    // The rules are stacked like the texts: Empilha gives each one a millimetre and puts the line
    // in the middle of it.
    Linha &l1 = bEmit.linha(QRectF(0, 0, m_largura, 0));
    Texto &t1 = Memo(bEmit, QStringLiteral("lTitDANFeCanc1"), m_largura, PontosTexto, true);
    Texto &t2 = Memo(bEmit, QStringLiteral("lTitDANFeCanc2"), m_largura, PontosTexto, true);
    Texto &t3 = Memo(bEmit, QStringLiteral("lTitCancelado"), m_largura, 9, true);
    t1.texto = QStringLiteral("DANFE NFC-e - Documento Auxiliar");
    t2.texto = QStringLiteral("da Nota Fiscal Eletrônica para Consumidor Final");
    t3.texto = QStringLiteral("DOCUMENTO CANCELADO");
    // Capturing by reference is possible in this method because prepara is called at its end,
    // while the local references still exist. Moving that call out would leave the handlers with
    // dangling captures, unlike those of the section methods, which are written to outlive them.
    bEmit.antesImprimir = [&, this](Banda &b) {
        fant.texto = n.emit.xFant;
        fant.visivel = !fant.texto.isEmpty();
        razao.texto = n.emit.xNome;
        // Printed as stored in the note, without the punctuation the sale's header applies; the
        // registrations follow when present.
        QString d = QStringLiteral("CNPJ:") + n.emit.CNPJCPF;
        if (!n.emit.IE.isEmpty()) d += QStringLiteral(" IE:") + n.emit.IE;
        if (!n.emit.IM.isEmpty()) d += QStringLiteral(" IM:") + n.emit.IM;
        doc.texto = d;
        ender.texto = EnderecoEmitente(n);
        b.altura = Empilha({&fant, &razao, &doc, &ender, &l1, &t1, &t2, &t3}) + 1;
        return true;
    };

    Banda &bContrib = Secao();
    Linha &l2 = bContrib.linha(QRectF(0, 0, m_largura, 0));
    Texto &tc = Memo(bContrib, QStringLiteral("lTitMensagemContribuinteCanc"), m_largura, PontosTexto, true);
    tc.texto = QStringLiteral("AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE");
    Texto &obs = Memo(bContrib, QStringLiteral("lObservacoesCanc"), m_largura, 6);
    bContrib.antesImprimir = [&, this](Banda &b) {
        // Without complementary information the whole block goes, including its rule and title.
        if (n.infAdic.infCpl.isEmpty())
            return false;
        obs.texto = TrocaQuebra(m_c, n.infAdic.infCpl);
        b.altura = Empilha({&l2, &tc, &obs}) + 1;
        return true;
    };

    Banda &bCons = Secao();
    Linha &l3 = bCons.linha(QRectF(0, 0, m_largura, 0));
    Texto &tCons = Memo(bCons, QStringLiteral("lTitConsumidorCanc"), m_largura, PontosTexto, true);
    tCons.texto = QStringLiteral("CONSUMIDOR");
    Texto &cons = Memo(bCons, QStringLiteral("lCPF_CNPJ_ID_Canc"), m_largura, PontosTexto);
    Texto &enderCons = Memo(bCons, QStringLiteral("lEnderecoConsumidorCanc"), m_largura, PontosTexto);
    bCons.antesImprimir = [&, this](Banda &b) {
        const QString docDest = n.dest.CNPJCPF.trimmed();
        // Same precedence as in the sale, foreign id first and then CPF or CNPJ by length, but
        // here the name goes on the same line.
        if (!n.dest.idEstrangeiro.isEmpty())
            cons.texto = QStringLiteral("CONSUMIDOR ID Estrangeiro: ") + n.dest.idEstrangeiro + QLatin1Char(' ') + n.dest.xNome;
        else if (!docDest.isEmpty())
            cons.texto = (docDest.size() < 12 ? QStringLiteral("CONSUMIDOR CPF: ") + FormatarCPF(docDest)
                                              : QStringLiteral("CONSUMIDOR CNPJ: ") + FormatarCNPJ(docDest))
                + QLatin1Char(' ') + n.dest.xNome;
        else
            cons.texto = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        enderCons.texto = EnderecoConsumidor(n);
        b.altura = Empilha({&l3, &tCons, &cons, &enderCons}) + 1;
        return true;
    };

    Banda &bFisc = Secao();
    Linha &l4 = bFisc.linha(QRectF(0, 0, m_largura, 0));
    Texto &msg = Memo(bFisc, QStringLiteral("lMensagemFiscalCanc"), m_largura, PontosTexto, true);
    Texto &numero = Memo(bFisc, QStringLiteral("lNumeroSerieCanc"), m_largura, PontosTexto, true);
    Texto &emissao = Memo(bFisc, QStringLiteral("lEmissaoViaCanc"), m_largura, PontosTexto);
    Linha &l5 = bFisc.linha(QRectF(0, 0, m_largura, 0));
    Texto &consulta = bFisc.rotulo(QRectF(0, 0, m_largura, 3), QString());
    consulta.nome = QStringLiteral("lTitConsulteChaveCanc");
    consulta.tamanho(PontosTexto).alinha(Qt::AlignHCenter | Qt::AlignVCenter);
    Texto &tChave = Memo(bFisc, QStringLiteral("lTitChaveCanc"), m_largura, PontosTexto, true);
    tChave.texto = QStringLiteral("CHAVE DE ACESSO");
    Texto &chave = Memo(bFisc, QStringLiteral("lChaveDeAcessoCanc"), m_largura, PontosTexto);
    Texto &canc = Memo(bFisc, QStringLiteral("lCanceladaCanc"), m_largura, 10, true);
    canc.cor = Qt::red;
    Texto &fisco = Memo(bFisc, QStringLiteral("rllFisco"), m_largura, PontosTexto);
    bFisc.antesImprimir = [&, this](Banda &b) {
        // One message at most: the test environment outranks contingency, while the sale can show
        // both. The contingency text here does not depend on the protocol.
        if (n.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
            msg.texto = QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
        else if (n.ide.tpEmis != TZIDeTipoEmissao::teNormal)
            msg.texto = QStringLiteral("EMITIDA EM CONTINGÊNCIA");
        else
            msg.texto.clear();
        msg.visivel = !msg.texto.isEmpty();
        numero.texto = QStringLiteral("Número ") + NumeroNota(n, m_c.FormatarNumeroDocumento) + QStringLiteral(" - ")
            + QStringLiteral("Série ") + IntToStrZero(n.ide.serie, 3);
        emissao.texto = QStringLiteral("Emissão ") + FormatDateTimeBr(n.ide.dhEmi) + QStringLiteral(" - ")
            + QStringLiteral("Via ") + (m_c.ViaConsumidor ? QStringLiteral("Consumidor") : QStringLiteral("Estabelecimento"));
        consulta.texto = QStringLiteral("Consulte pela Chave de Acesso em ") + URLConsulta(m_c, n);
        // Put back to full size before fitting, because the helper reduces the label's own font.
        consulta.fonte.setPointSizeF(PontosTexto);
        TDFeReportFortes::ReduzirFonteAteCaber(consulta, 5);
        bool vermelho = false;
        // True asks for the not-sent warning whatever the type of issue.
        chave.texto = TextoChave(&vermelho, true);
        chave.cor = vermelho ? QColor(Qt::red) : QColor(Qt::black);
        canc.texto = QStringLiteral("NFC-e CANCELADA");
        canc.visivel = m_c.Cancelada;
        fisco.texto = n.protNFe.xMsg;
        fisco.visivel = !fisco.texto.isEmpty();
        b.altura = Empilha({&l4, &msg, &numero, &emissao, &l5, &consulta, &tChave, &chave, &canc, &fisco}) + 1;
        return true;
    };

    Banda &bRod = Secao();
    Linha &l6 = bRod.linha(QRectF(0, 0, m_largura, 0));
    Texto &tQR = Memo(bRod, QStringLiteral("lTitQRCodeCanc"), m_largura, PontosTexto, true);
    tQR.texto = QStringLiteral("Consulta via leitor de QR Code");
    const double ladoQR = std::min(m_largura, 38.0);
    CodigoQR &qr = bRod.codigoQR(QRectF((m_largura - ladoQR) / 2, 0, ladoQR, ladoQR), QString());
    qr.nome = QStringLiteral("imgQRCodeCanc");
    Texto &prot = Memo(bRod, QStringLiteral("lProtocoloCanc"), m_largura, PontosTexto, true);
    Texto &sistema = bRod.rotulo(QRectF(0, 0, m_largura, 2.6), QString());
    sistema.nome = QStringLiteral("lSistemaCanc");
    sistema.tamanho(5).alinha(Qt::AlignRight | Qt::AlignVCenter);
    bRod.antesImprimir = [&, this, ladoQR](Banda &b) {
        qr.texto = TextoQRCode(m_c, n);
        // The side is restored because Empilha takes the height of anything that is neither text
        // nor rule from its rectangle; the top given here is then replaced by the stacked
        // position.
        qr.ret = QRectF((m_largura - ladoQR) / 2, 0, ladoQR, ladoQR);
        // The date follows the number when the receipt time is valid.
        prot.texto = QStringLiteral("Protocolo de Autorização: ") + n.protNFe.nProt + QLatin1Char(' ')
            + (n.protNFe.dhRecbto.isValid() ? FormatDateTimeBr(n.protNFe.dhRecbto) : QString());
        sistema.texto = m_c.Sistema.isEmpty() ? QStringLiteral("Trovex") : m_c.Sistema + QString(8, QLatin1Char(' '));
        b.altura = Empilha({&l6, &tQR, &qr, &prot, &sistema}) + PxParaMm(m_c.EspacoFinal);
        return true;
    };
    return m_r.prepara();
}

} // namespace

// Presets the item font with a fixed-pitch one, in which descriptions padded to the same length
// take the same width. The item lines, their measurements and the column titles all use
// FonteLinhaItem, so a change to it affects the three together.
TZIDeNFeDANFCeFortes::TZIDeNFeDANFCeFortes()
{
    FonteLinhaItem.setFamily(QStringLiteral("Lucida Console"));
    FonteLinhaItem.setPointSizeF(7);
}

// A document name set by the caller wins. Otherwise the title comes from the access key, with
// "-cancelado" before the ending for a cancellation, as in "<key>-cancelado-nfe.xml".
QString TZIDeNFeDANFCeFortes::TituloDocumento(const TNFe &nfe, bool cancelamento) const
{
    if (!NomeDocumento().isEmpty())
        return NomeDocumento();
    return DigitosChave(nfe) + (cancelamento ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
}

// Builds the document with a form that exists just for this call. Turning ImprimeItens off has the
// same effect on a sale as asking for the summary.
Documento TZIDeNFeDANFCeFortes::Montar(const TNFe &nfe, bool cancelamento, bool resumo)
{
    FormularioDANFCe f(*this, nfe, resumo || !ImprimeItens);
    return cancelamento ? f.Cancelamento() : f.Venda();
}

// Stores the address of the chosen note without taking ownership. It must run before Imprimir,
// which dereferences the pointer, and the note has to stay alive until printing is over.
void TZIDeNFeDANFCeFortes::DefinirNFe(TNFe *nfe)
{
    m_nfe = &NotaOuPrimeira(nfe);
}

// Common end of the print methods: builds the document once and sends it to one destination.
// Without export it goes to the printer and stream is ignored; with export a given stream is
// preferred to a file.
void TZIDeNFeDANFCeFortes::Imprimir(bool cancelamento, bool resumo, QIODevice *stream, Exportacao exportacao)
{
    const TNFe &nfe = *m_nfe;
    const Documento doc = Montar(nfe, cancelamento, resumo);
    const QString titulo = TituloDocumento(nfe, cancelamento);
    if (exportacao == Exportacao::Nenhuma) {
        Imprime(*this, doc, titulo);
        return;
    }
    if (stream) {
        GravaPDF(doc, titulo, stream, {});
        return;
    }
    // The file name is based on the access key and the PDF folder, with the caller's document name
    // passed along as well.
    const QString nome = DefinirNomeArquivo(PathPDF(), DigitosChave(nfe) + QStringLiteral("-nfe.pdf"), NomeDocumento(),
                                            QStringLiteral("pdf"));
    GravaPDF(doc, titulo, nullptr, nome);
    // Recorded after the file has been written, and not for printer or stream output.
    setArquivoPDF(nome);
}

void TZIDeNFeDANFCeFortes::ImprimirDANFE(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(false, false, nullptr, Exportacao::Nenhuma);
}

// Both flags are set, but the cancellation layout has no items anyway, so the first one decides.
void TZIDeNFeDANFCeFortes::ImprimirDANFECancelado(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(true, true, nullptr, Exportacao::Nenhuma);
}

// The sale layout without its item list; totals and payments are still printed.
void TZIDeNFeDANFCeFortes::ImprimirDANFEResumido(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(false, true, nullptr, Exportacao::Nenhuma);
}

void TZIDeNFeDANFCeFortes::ImprimirDANFEPDF(TNFe *nfe)
{
    // Forgets the path of an earlier export, so a failure cannot leave the old one looking like
    // the new result.
    setArquivoPDF({});
    if (nfe) {
        DefinirNFe(nfe);
        Imprimir(false, false, nullptr, Exportacao::PDF);
        return;
    }
    // Without a note, the loaded ones are exported one after the other, and m_nfe is left pointing
    // at the last one handled.
    ParaCadaNota([this](TNFe &n) {
        DefinirNFe(&n);
        Imprimir(false, false, nullptr, Exportacao::PDF);
    });
}

// Writes a single note, because a stream receives one document; the recorded PDF path is not
// changed.
void TZIDeNFeDANFCeFortes::ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(false, false, stream, Exportacao::PDF);
}

// Exports the sale without its items to a file and records the path.
void TZIDeNFeDANFCeFortes::ImprimirDANFEResumidoPDF(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(false, true, nullptr, Exportacao::PDF);
}

void TZIDeNFeDANFCeFortes::ImprimirDANFEResumidoPDF(QIODevice *stream, TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(false, true, stream, Exportacao::PDF);
}

// An event is printed as the cancellation receipt of its note.
void TZIDeNFeDANFCeFortes::ImprimirEVENTO(TNFe *nfe)
{
    ImprimirDANFECancelado(nfe);
}

// File export of that same cancellation layout, with the file named after the note's key.
void TZIDeNFeDANFCeFortes::ImprimirEVENTOPDF(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(true, true, nullptr, Exportacao::PDF);
}

// As above, but into the caller's stream, so no file name is worked out.
void TZIDeNFeDANFCeFortes::ImprimirEVENTOPDF(QIODevice *stream, TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(true, true, stream, Exportacao::PDF);
}
