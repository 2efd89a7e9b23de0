/*
 * Lays out a consumer receipt (DANFE NFC-e) on A4 pages and sends it to the printer, a PDF file or
 * a stream. The public print methods first fix the note through DefinirNFe, then Imprimir builds
 * the document with Montar and picks the output. Montar hands the work to a short-lived form
 * object, which adds the bands in page order and fills their texts only later, in callbacks that
 * run while the report is prepared. Those callbacks read the note and the component settings by
 * reference, so both must stay alive and unchanged until the document is ready.
 */
#include "nfe/danfe/ZIDeDANFCeFortesFrA4.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "nfe/danfe/ZIDeDANFCeComum.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "nfe/model/ZIDeConversaoNFe.h"
#include "platform/report/Colunas.h"

#include <QFileInfo>

#include <algorithm>

using namespace relatorio;
using namespace ZIDeUtilImpressao;
using namespace ZIDeDANFCeComum;
using TDFeReportFortes::GravaPDF;
using TDFeReportFortes::Imprime;

namespace {

const QString Moeda = QStringLiteral("R$ ,0.00");
// The part after the semicolon formats negative amounts and puts the minus sign after the currency
// symbol.
const QString MoedaSinal = QStringLiteral("R$ ,0.00;R$ -,0.00");
// Base font size, in points, for the texts that are neither headings nor fine print.
constexpr double Pontos = 8;

// Joins the issuer's address into one line and skips empty parts, so no separator is left hanging.
// The number follows the street after a comma and the other parts are joined by dashes, as in "Rua
// A, 10 - Centro - Campinas - SP".
QString EnderecoEmitente(const TNFe &n)
{
    const TenderEmit &e = n.emit.enderEmit;
    QString t = e.xLgr;
    if (!e.nro.isEmpty()) t += QStringLiteral(", ") + e.nro;
    for (const QString &p : {e.xCpl, e.xBairro, e.xMun, e.UF})
        if (!p.isEmpty())
            t += QStringLiteral(" - ") + p;
    if (e.CEP != 0) {
        // The CEP is stored as a number and so loses its leading zeros; padding to eight digits
        // restores them. For example 1310100 becomes "01310100" and prints as "01310-100".
        const QString cep = IntToStrZero(e.CEP, 8);
        t += QStringLiteral(" - ") + cep.left(5) + QLatin1Char('-') + cep.right(3);
    }
    if (!e.fone.isEmpty())
        t += QStringLiteral(" - TEL: ") + FormatarFone(e.fone);
    return t;
}

// Builds one receipt and is then discarded. The section methods create bands and texts inside m_r
// and leave callbacks in antesImprimir that capture references to those texts, so the texts must
// keep their addresses while later bands are added. A callback that returns false keeps its band
// off the page.
class FormularioA4
{
public:
    // Keeps references to the component and the note without copying either; both must outlive
    // this object.
    FormularioA4(TZIDeNFeDANFCeFortesA4 &c, const TNFe &n) : m_c(c), m_n(n) {}
    Documento Montar();

private:
    // Adds a block that is not tied to a list of the note and returns its detail band for the
    // caller to fill. These blocks share the m_um source, so each one runs once, in the order in
    // which it was added.
    Banda &Secao()
    {
        SubDetalhe &s = m_r.adicionaSubDetalhe();
        s.fonte = &m_um;
        return s.detalhe;
    }
    // A line "title value" at the right half, printed when `quando` holds.
    void LinhaTotal(const QString &titulo, std::function<Currency()> valor, std::function<bool()> quando,
                    bool negrito = false);
    void Recibo();
    void Cabecalho();
    void Itens();
    void Totais();
    void Tributos();
    void Mensagens();

    TZIDeNFeDANFCeFortesA4 &m_c;
    const TNFe &m_n;
    // Holds the bands, whose callbacks point back into this object, so it is prepared before the
    // object goes away.
    Relatorio m_r;
    FonteUmaLinha m_um;
    // Sources for the item and payment rows. The report gets only raw pointers to them, so they
    // are owned here and must live until prepara() has finished.
    std::unique_ptr<FonteContagem> m_itens, m_pags;
    // Usable page width in millimetres. It is zero until Montar sets it, and the section methods
    // compute their positions from it at once, so none of them may run earlier.
    double L = 0;
};

// Adds one row to the totals column. With L = 190 the title takes 100 to 160 mm and the value 160
// to 190 mm, both right-aligned, so that the amounts line up with the subtotal row above.
void FormularioA4::LinhaTotal(const QString &titulo, std::function<Currency()> valor, std::function<bool()> quando,
                              bool negrito)
{
    Banda &b = Secao();
    b.altura = 4.5;
    b.rotulo(QRectF(L - 90, 0, 60, 4.5), titulo).tamanho(Pontos).negrito(negrito).alinha(Qt::AlignRight | Qt::AlignVCenter);
    Texto &v = b.rotulo(QRectF(L - 30, 0, 30, 4.5), QString());
    v.tamanho(Pontos).negrito(negrito).alinha(Qt::AlignRight | Qt::AlignVCenter);
    // The functions are moved into the callback because it runs long after this method has
    // returned. The amount is formatted before quando() is asked, so valor() must also work for
    // rows that end up hidden.
    b.antesImprimir = [&v, valor = std::move(valor), quando = std::move(quando)](Banda &) {
        v.texto = FormatFloatBr(valor(), MoedaSinal);
        return quando();
    };
}

// Builds the tear-off stub that the recipient signs. It sits in the page header band, which puts
// it above the title, and its callback limits it to the first page.
void FormularioA4::Recibo()
{
    Banda &b = m_r.cabecalhoPagina();
    // The boxes end at 16 mm and the cut line at 20.8 mm, which leaves a small gap before the
    // title band.
    b.altura = 22;
    const QString legenda = QStringLiteral(
        "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO");
    b.retangulo(QRectF(0, 0, L - 35, 16));
    b.retangulo(QRectF(L - 35, 0, 35, 16));
    Texto &receb = b.memo(QRectF(1, 0.5, L - 37, 4));
    receb.nome = QStringLiteral("rllRecebemosDe");
    receb.tamanho(7);
    Texto &resumo = b.rotulo(QRectF(1, 4.5, L - 37, 3.5), QString());
    resumo.nome = QStringLiteral("rllResumo");
    resumo.tamanho(7);
    b.linha(QRectF(0, 8.5, L - 35, 0));
    b.rotulo(QRectF(1, 9, 40, 3), QStringLiteral("DATA DE RECEBIMENTO")).tamanho(6);
    b.linha(QRectF(45, 8.5, 0, 7.5));
    b.rotulo(QRectF(46, 9, 100, 3), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR")).tamanho(6);
    b.rotulo(QRectF(L - 35, 1, 35, 5), QStringLiteral("NFC-e")).tamanho(11).negrito().alinha(Qt::AlignCenter);
    Texto &num = b.rotulo(QRectF(L - 35, 6, 35, 4.5), QString());
    num.nome = QStringLiteral("rllNumNF0");
    num.tamanho(Pontos).negrito().alinha(Qt::AlignCenter);
    Texto &serie = b.rotulo(QRectF(L - 35, 10.5, 35, 4.5), QString());
    serie.nome = QStringLiteral("rllSERIE0");
    serie.tamanho(Pontos).negrito().alinha(Qt::AlignCenter);
    // The row of grey hyphens marks where the stub is torn off.
    b.rotulo(QRectF(0, 17.2, L, 3.6), QString(120, QLatin1Char('-')))
        .tamanho(6)
        .alinha(Qt::AlignCenter)
        .cor = QColor(Qt::gray);
    b.antesImprimir = [this, legenda, &receb, &resumo, &num, &serie](Banda &) {
        // The header band comes up on every page, but the stub belongs on the first one only.
        // Without a recipient name there is nobody to sign for the goods, so it is dropped there
        // too.
        if (m_r.paginaAtual() != 1 || m_n.dest.xNome.trimmed().isEmpty())
            return false;
        // The replacement works on a copy because replace() changes the string in place, and the
        // captured legend must keep its placeholder.
        receb.texto = QString(legenda).replace(QStringLiteral("%s"), m_n.emit.xNome);
        resumo.texto = QStringLiteral("EMISSÃO: ") + FormatDateBr(m_n.ide.dhEmi) + QStringLiteral("  -  ")
            + QStringLiteral("DEST. / REM.: ") + m_n.dest.xNome + QStringLiteral("  -  ") + QStringLiteral("VALOR TOTAL: R$ ")
            + FormatFloatBr(m_n.total.ICMSTot.vNF);
        num.texto = QStringLiteral("Nº ") + NumeroNota(m_n, m_c.FormatarNumeroDocumento);
        serie.texto = QStringLiteral(" Série ") + IntToStrZero(m_n.ide.serie, 3);
        // Long names print smaller, each line inside its own strip of the stub.
        for (Texto *t : {&receb, &resumo}) {
            // The size goes back to 7 before each fit, since ReduzAteCaber changes the text object
            // itself and a reduction left from an earlier call would otherwise carry over.
            t->tamanho(7);
            ReduzAteCaber(*t, 4.5);
        }
        return true;
    };
}

// Builds the issuer block with the logo and the document title below it. The heights given at
// creation are only starting values; the callback works them out again once the address text is
// known.
void FormularioA4::Cabecalho()
{
    Banda &b = m_r.titulo();
    Retangulo &moldura = b.retangulo(QRectF(0, 0, L, 30));
    Imagem &logo = b.imagem(QRectF(1, 1, 40, 26), QImage());
    logo.nome = QStringLiteral("imgLogo");
    // The logo ends at 41 mm, so the texts start at 44 and stop 2 mm before the right edge of the
    // frame.
    const double x = 44, w = L - x - 2;
    Texto &fant = b.rotulo(QRectF(x, 1, w, 5), QString());
    fant.nome = QStringLiteral("lNomeFantasia");
    fant.tamanho(11).negrito();
    Texto &nome = b.rotulo(QRectF(x, 6, w, 5), QString());
    nome.nome = QStringLiteral("RLLabel1");
    nome.tamanho(10).negrito();
    Texto &cnpj = b.rotulo(QRectF(x, 11, w / 2, 4), QString());
    cnpj.tamanho(Pontos);
    Texto &im = b.rotulo(QRectF(x + w / 2, 11, w / 2, 4), QString());
    im.tamanho(Pontos).alinha(Qt::AlignRight | Qt::AlignVCenter);
    Texto &ie = b.rotulo(QRectF(x + w / 2, 15, w / 2, 4), QString());
    ie.tamanho(Pontos).alinha(Qt::AlignRight | Qt::AlignVCenter);
    Texto &ender = b.memo(QRectF(x, 19.5, w, 4));
    ender.nome = QStringLiteral("RLMemo3");
    ender.tamanho(Pontos);
    Texto &t1 = b.rotulo(QRectF(0, 31, L, 5),
                         QStringLiteral("DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica"));
    t1.tamanho(10).negrito().alinha(Qt::AlignCenter);
    Texto &t2 = b.rotulo(QRectF(0, 36, L, 4), QStringLiteral("Não permite aproveitamento de crédito de ICMS"));
    t2.tamanho(Pontos).alinha(Qt::AlignCenter);
    b.altura = 41;
    b.antesImprimir = [this, &logo, &fant, &nome, &cnpj, &im, &ie, &ender, &moldura, &t1, &t2](Banda &banda) {
        // The result of loading the logo decides whether it shows, so a logo that cannot be loaded
        // leaves its area blank and does not move the texts.
        logo.visivel = TDFeReportFortes::CarregarImagemLogo(logo, m_c.Logo);
        fant.visivel = m_c.ImprimeNomeFantasia;
        fant.texto = m_n.emit.xFant;
        nome.texto = m_n.emit.xNome;
        cnpj.texto = QStringLiteral("CNPJ: ") + FormatarCNPJ(m_n.emit.CNPJCPF);
        im.visivel = !m_n.emit.IM.trimmed().isEmpty();
        im.texto = QStringLiteral("Inscrição Municipal: ") + m_n.emit.IM;
        ie.visivel = !m_n.emit.IE.trimmed().isEmpty();
        ie.texto = QStringLiteral("Inscrição Estadual: ") + m_n.emit.IE;
        ender.texto = EnderecoEmitente(m_n);
        // The frame grows with a long address but never falls below 28 mm, which keeps the logo,
        // ending at 27 mm, inside it. An address 4 mm high gives 24.5 and so 28; one 10 mm high
        // gives 30.5, and the two title lines then start at 31.5 and 36.5. The address text must
        // be set before it is measured here.
        const double fim = std::max(28.0, 19.5 + AlturaTexto(ender) + 1);
        moldura.ret.setHeight(fim);
        t1.ret.moveTop(fim + 1);
        t2.ret.moveTop(fim + 6);
        banda.altura = fim + 11;
        return true;
    };
}

// Builds the column headings and the item rows. The setting for the discount and surcharge columns
// is read once, here, so that headings and cells always agree on the layout.
void FormularioA4::Itens()
{
    const bool ajustes = m_c.ImprimeDescAcrescItem;
    // Column layout (mm): code, description, quantity, unit value, total, then the two optional ones.
    const double cCod = 22, cQtd = 24, cUn = 24, cTot = 24, cAj = ajustes ? 20 : 0;
    // The description takes whatever the fixed columns leave. With L = 190 that is 96 mm, or 56 mm
    // when the two 20 mm adjustment columns are present.
    const double cDesc = L - cCod - cQtd - cUn - cTot - 2 * cAj;
    Banda &h = m_r.cabecalhoColunas();
    h.altura = 5;
    h.cor = QColor(0xE5, 0xE5, 0xE5);
    double x = 0;
    // Each call places a heading at x and moves x on by the column width. The calls must therefore
    // follow the same order and widths as the cel calls below.
    const auto col = [&h, &x](double w, const QString &t, Qt::Alignment a) {
        h.rotulo(QRectF(x + 0.5, 0, w - 1, 5), t).tamanho(Pontos).negrito().alinha(a | Qt::AlignVCenter);
        x += w;
    };
    col(cCod, QStringLiteral("Produto"), Qt::AlignLeft);
    col(cDesc, QStringLiteral("Descrição do Produto"), Qt::AlignLeft);
    col(cQtd, QStringLiteral("Quantidade"), Qt::AlignRight);
    col(cUn, QStringLiteral("Vlr.Unitário"), Qt::AlignRight);
    if (ajustes) {
        col(cAj, QStringLiteral("Desconto"), Qt::AlignRight);
        col(cAj, QStringLiteral("Acrésc/Frete"), Qt::AlignRight);
    }
    col(cTot, QStringLiteral("Valor Total"), Qt::AlignRight);

    // The count is taken through a function, so it reflects the note at the time the report asks
    // for it.
    m_itens = std::make_unique<FonteContagem>([this] { return m_n.det.Count(); });
    SubDetalhe &sub = m_r.adicionaSubDetalhe();
    sub.fonte = m_itens.get();
    Banda &b = sub.detalhe;
    b.cor = Qt::white;
    // Headings and cells share x, so it goes back to the left edge before the cells are placed.
    x = 0;
    std::vector<Texto *> cels;
    // Creates a cell for the next column and advances x, as col does for the headings. It captures
    // locals by reference and so may be used only during setup, never from a print callback.
    const auto cel = [&](double w, Qt::Alignment a, bool memo) -> Texto & {
        // A memo's first line sits where the one-line cells centre their text.
        Texto &t = memo ? b.memo(QRectF(x + 0.5, 0.85, w - 1, 4)) : b.rotulo(QRectF(x + 0.5, 0.5, w - 1, 4), QString());
        t.tamanho(Pontos).alinha(a | (memo ? Qt::AlignTop : Qt::AlignVCenter));
        x += w;
        return t;
    };
    // Codes run up to sixty characters: wrapped in their column like the description.
    Texto &cod = cel(cCod, Qt::AlignLeft, true);
    Texto &desc = cel(cDesc, Qt::AlignLeft, true);
    Texto &qtd = cel(cQtd, Qt::AlignRight, false);
    Texto &un = cel(cUn, Qt::AlignRight, false);
    // Both pointers stay null when the columns are switched off, and the callback tests them
    // before writing.
    Texto *desconto = ajustes ? &cel(cAj, Qt::AlignRight, false) : nullptr;
    Texto *acresc = ajustes ? &cel(cAj, Qt::AlignRight, false) : nullptr;
    Texto &tot = cel(cTot, Qt::AlignRight, false);
    // One set of text objects serves all the rows: each call overwrites them with the item at the
    // current row. The two pointers are captured by value because they are locals of this method.
    b.antesImprimir = [this, &sub, &cod, &desc, &qtd, &un, desconto, acresc, &tot](Banda &banda) {
        const TDetCollectionItem &d = *m_n.det.GetItem(sub.linha());
        const TProd &p = d.prod;
        cod.texto = p.cProd;
        desc.texto = d.infAdProd.isEmpty() ? p.xProd : p.xProd + QStringLiteral(" - ") + TrocaQuebra(m_c, d.infAdProd);
        qtd.texto = m_c.FormatarQuantidade(p.qCom, true) + QLatin1Char(' ') + p.uCom;
        un.texto = QStringLiteral("R$ ") + m_c.FormatarValorUnitario(p.vUnCom);
        if (desconto)
            desconto->texto = FormatFloatBr(p.vDesc, QStringLiteral(",0.00"));
        // Insurance, freight and other charges of the item share a single column, so 1.00 + 5.00 +
        // 2.00 prints as 8,00.
        if (acresc)
            acresc->texto = FormatFloatBr(p.vSeg + p.vFrete + p.vOutro, QStringLiteral(",0.00"));
        tot.texto = FormatFloatBr(p.vProd, Moeda);
        Banda::alternaCor(banda);
        // The row is as high as its tallest wrapped text plus 1 mm, and at least 5 mm. A code 4 mm
        // high beside a description 11 mm high gives max(5, 12, 5) = 12. The texts have to be
        // assigned first, as the height is measured from them.
        banda.altura = std::max({5.0, AlturaTexto(desc) + 1, AlturaTexto(cod) + 1});
        return true;
    };
}

// Adds the item count and subtotal, the optional adjustment rows, the grand total and then the
// payments with the change.
void FormularioA4::Totais()
{
    // This refers to the totals inside the note and not to a local copy, so the callbacks that
    // capture it remain valid after this method returns.
    const TICMSTot &t = m_n.total.ICMSTot;
    Banda &b5 = Secao();
    b5.altura = 5;
    b5.linha(QRectF(0, 0.5, L, 0));
    b5.rotulo(QRectF(0, 1, 45, 4), QStringLiteral("Quantidade Total de Itens:")).tamanho(Pontos);
    Texto &qtd = b5.rotulo(QRectF(45, 1, 20, 4), QString());
    qtd.tamanho(Pontos).negrito();
    b5.rotulo(QRectF(L - 90, 1, 60, 4), QStringLiteral("Subtotal :")).tamanho(Pontos).alinha(Qt::AlignRight | Qt::AlignVCenter);
    Texto &sub = b5.rotulo(QRectF(L - 30, 1, 30, 4), QString());
    sub.tamanho(Pontos).alinha(Qt::AlignRight | Qt::AlignVCenter);
    b5.antesImprimir = [this, &qtd, &sub, &t](Banda &) {
        // Counts the item lines of the note, not the units sold: one line with a quantity of 3
        // adds 1.
        qtd.texto = FormatFloatBr(Currency(m_n.det.Count()), QStringLiteral(",0"));
        sub.texto = FormatFloatBr(t.vProd, MoedaSinal);
        return true;
    };
    // A row without a discount is left out instead of printing zero.
    LinhaTotal(QStringLiteral("Valor Desconto :"), [&t] { return t.vDesc; }, [&t] { return t.vDesc > Currency(); });
    LinhaTotal(QStringLiteral("Valor Acréscimo :"), [&t] { return t.vOutro + t.vSeg; },
               [&t] { return t.vSeg + t.vFrete + t.vOutro > Currency(); });
    LinhaTotal(QStringLiteral("Valor Frete :"), [&t] { return t.vFrete; }, [&t] { return t.vFrete > Currency(); });
    // The grand total is the one row made by LinhaTotal that always prints, even when it is zero.
    LinhaTotal(QStringLiteral("VALOR TOTAL :"), [&t] { return t.vNF; }, [] { return true; }, true);

    m_pags = std::make_unique<FonteContagem>([this] { return m_n.pag.Count(); });
    // The payment block keeps its column titles in the header, one row per payment in the detail
    // and the change in the footer, so the change follows the last payment.
    SubDetalhe &p = m_r.adicionaSubDetalhe();
    p.fonte = m_pags.get();
    p.cabecalho.altura = 5;
    p.cabecalho.rotulo(QRectF(L - 90, 0.5, 60, 4.5), QStringLiteral("Forma de Pagamento")).tamanho(Pontos).negrito();
    p.cabecalho.rotulo(QRectF(L - 30, 0.5, 30, 4.5), QStringLiteral("Valor Pago"))
        .tamanho(Pontos)
        .negrito()
        .alinha(Qt::AlignRight | Qt::AlignVCenter);
    p.detalhe.altura = 4.5;
    Texto &forma = p.detalhe.rotulo(QRectF(L - 90, 0, 60, 4.5), QString());
    forma.nome = QStringLiteral("RLLabel27");
    forma.tamanho(Pontos);
    Texto &valor = p.detalhe.rotulo(QRectF(L - 30, 0, 30, 4.5), QString());
    valor.tamanho(Pontos).alinha(Qt::AlignRight | Qt::AlignVCenter);
    p.detalhe.antesImprimir = [this, &p, &forma, &valor](Banda &) {
        const TpagCollectionItem &pg = *m_n.pag.GetItem(p.linha());
        forma.texto = FormaPagamentoToDescricao(pg.tPag, pg.xPag);
        valor.texto = FormatFloatBr(pg.vPag, Moeda);
        return true;
    };
    p.rodape.altura = 4.5;
    p.rodape.rotulo(QRectF(L - 90, 0, 60, 4.5), QStringLiteral("Troco :")).tamanho(Pontos);
    Texto &troco = p.rodape.rotulo(QRectF(L - 30, 0, 30, 4.5), QString());
    troco.tamanho(Pontos).alinha(Qt::AlignRight | Qt::AlignVCenter);
    p.rodape.antesImprimir = [this, &troco](Banda &) {
        // The change recorded in the note wins; the component's value is used only when the note
        // has zero. With 0 in the note and 5.00 in the component, 5,00 prints; if both are zero
        // the footer is left out.
        const Currency v = m_n.pag.vTroco == Currency() ? m_c.vTroco : m_n.pag.vTroco;
        troco.texto = FormatFloatBr(v, Moeda);
        return v > Currency();
    };
}

// Adds three blocks about the approximate taxes: an introduction or combined sentence, the
// separate amounts, and the legal notice with the source of the figures.
void FormularioA4::Tributos()
{
    // The amounts are copied while the layout is built, and the callbacks capture them by value
    // because these locals are gone by the time they run.
    const Currency fed = m_c.ValorTributosFederais, est = m_c.ValorTributosEstaduais, mun = m_c.ValorTributosMunicipais;
    const Currency soma = fed + est + mun;
    const Currency zero;

    Banda &b9 = Secao();
    Texto &t31 = Memo(b9, QStringLiteral("RLLabel31"), L, Pontos, false, Qt::AlignLeft);
    b9.antesImprimir = [=, this, &t31](Banda &b) {
        if (m_c.ImprimeTributos == TpcnTributos::trbNenhum)
            return false;
        QString t;
        // In the separate mode this band carries only the introduction; the amounts follow in the
        // next band.
        if (m_c.ImprimeTributos == TpcnTributos::trbSeparadamente) {
            t = QStringLiteral("Você pagou aproximadamente : ");
        } else if (soma > zero) {
            // Chooses the joining words, so that with all three amounts present the state value is
            // followed by "e" and the municipal one closes the sentence.
            const bool estEMun = est > zero && mun > zero;
            t = QStringLiteral("Tributos aproxidamente R$:");
            if (fed > zero)
                t += QLatin1Char(' ') + FormatFloatBr(fed, QStringLiteral(",0.00"))
                    + (estEMun ? QStringLiteral(" Federal, ") : QStringLiteral(" Federal e "));
            if (est > zero)
                t += QLatin1Char(' ') + FormatFloatBr(est, QStringLiteral(",0.00"))
                    + (estEMun ? QStringLiteral(" Estadual e ") : QStringLiteral(" Estadual"));
            if (mun > zero)
                t += QLatin1Char(' ') + FormatFloatBr(mun, QStringLiteral(",0.00")) + QStringLiteral(" municipal");
        }
        t31.texto = t;
        b.altura = Empilha({&t31}, 1);
        return true;
    };

    Banda &b15 = Secao();
    b15.altura = 4.5;
    Texto &rotulo = b15.rotulo(QRectF(0, 0, 120, 4.5), QString());
    rotulo.tamanho(Pontos);
    b15.antesImprimir = [=, this, &rotulo](Banda &) {
        if (m_c.ImprimeTributos != TpcnTributos::trbSeparadamente)
            return false;
        const TICMSTot &t = m_n.total.ICMSTot;
        QString pelos = QStringLiteral("pelos produtos/serviços :");
        // The wording follows which taxes are present. Federal with municipal only means services,
        // federal with state only means goods, and any other mix keeps the text that names both.
        // For example, federal 3.00, state 0 and municipal 2.00 give "pelos serviços".
        if (fed > zero && est > zero && mun > zero)
            pelos = QStringLiteral("pelos produtos/serviços :");
        else if (fed > zero && mun > zero && est == zero)
            pelos = QStringLiteral("pelos serviços :");
        else if (fed > zero && est > zero && mun == zero)
            pelos = QStringLiteral("pelos produtos :");
        rotulo.texto = QStringLiteral("Tributos Federais : ") + FormatFloatBr(fed, Moeda) + QStringLiteral("   Tributos Estaduais : ")
            + FormatFloatBr(est, Moeda) + QStringLiteral("   Tributos Municipais : ") + FormatFloatBr(mun, Moeda)
            + QStringLiteral("   ") + pelos + QLatin1Char(' ')
            + FormatFloatBr(t.vProd - t.vDesc + t.vOutro + t.vFrete - soma, Moeda);
        return true;
    };

    Banda &b16 = Secao();
    Texto &t50 = Memo(b16, QStringLiteral("RLLabel50"), L, Pontos, false, Qt::AlignLeft);
    b16.antesImprimir = [=, this, &t50](Banda &b) {
        const QString lei = QStringLiteral("Informação dos Tributos Totais (Lei Federal 12.741/2012 ) ");
        QString t;
        // The component's own sum takes precedence in the separate mode; otherwise the total
        // stated in the note is used, whatever the value of ImprimeTributos.
        if (m_c.ImprimeTributos == TpcnTributos::trbSeparadamente && soma > zero)
            t = lei + FormatFloatBr(soma, Moeda);
        else if (m_n.total.ICMSTot.vTotTrib > zero)
            t = lei + FormatFloatBr(m_n.total.ICMSTot.vTotTrib, Moeda);
        if (!m_c.FonteTributos.isEmpty())
            t += QStringLiteral("Fonte : ") + m_c.FonteTributos + QStringLiteral("  ") + m_c.ReferenciaTributos
                + QLatin1Char(' ');
        t50.texto = t;
        // With neither an amount nor a source there is nothing to announce, so the band is
        // dropped.
        if (t.isEmpty())
            return false;
        b.altura = Empilha({&t50}, 1);
        return true;
    };
}

// Adds the closing blocks in print order: taxpayer message, fiscal message with the access key,
// consumer, and the QR code with the protocol. Their callbacks set the texts first and then let
// Empilha place them and give the band its height, so a new text must also be added to that list.
void FormularioA4::Mensagens()
{
    Banda &b10 = Secao();
    b10.linha(QRectF(0, 0, L, 0));
    Texto &tit = Memo(b10, QStringLiteral("lTitContribuinte"), L, Pontos, true);
    tit.texto = QStringLiteral("ÁREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE");
    Texto &memo = Memo(b10, QStringLiteral("RLMemo2"), L, Pontos, false, Qt::AlignLeft);
    b10.antesImprimir = [this, &tit, &memo](Banda &b) {
        // The complementary information decides whether the block appears: when it is blank, the
        // notes from obsCont and the delivery address are not printed either.
        const QString cpl = TrocaQuebra(m_c, m_n.infAdic.infCpl).trimmed();
        if (cpl.isEmpty())
            return false;
        QString t;
        if (m_c.ImprimeInfContr)
            for (auto *o : m_n.infAdic.obsCont)
                t += TrocaQuebra(m_c, o->xCampo + QStringLiteral(": ") + o->xTexto) + QLatin1Char('\n');
        t += TrocaQuebra(m_c, m_n.infAdic.infCpl) + QLatin1Char('\n');
        const TEntrega &e = m_n.entrega;
        // Delivery data is added only when a street is given; the recipient's name then goes on
        // its own line above the address.
        if (!e.xLgr.isEmpty()) {
            t += QStringLiteral("\nINFORMAÇÕES SOBRE A ENTREGA");
            if (!e.xNome.isEmpty())
                t += QLatin1Char('\n') + e.xNome;
            const QString l = QStringList{e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun, e.UF}.join(QLatin1Char(' ')).trimmed();
            if (!l.isEmpty())
                t += QLatin1Char('\n') + l;
        }
        memo.texto = t.trimmed();
        b.altura = Empilha({&tit, &memo}, 1) + 1;
        return true;
    };

    Banda &b11 = Secao();
    b11.linha(QRectF(0, 0, L, 0));
    Texto &fiscal = Memo(b11, QStringLiteral("RLLabel32"), L, Pontos, true);
    Texto &numero = Memo(b11, QStringLiteral("RLLabel33"), L, Pontos, false);
    Texto &url = Memo(b11, QStringLiteral("RLLabel35"), L, Pontos, false);
    Texto &titChave = Memo(b11, QStringLiteral("lTitChave"), L, Pontos, true);
    titChave.texto = QStringLiteral("CHAVE DE ACESSO");
    Texto &chave = Memo(b11, QStringLiteral("RLLabel37"), L, 9, true);
    Texto &canc = Memo(b11, QStringLiteral("lCancelada"), L, 12, true);
    canc.cor = Qt::red;
    Texto &fisco = Memo(b11, QStringLiteral("rllFisco"), L, Pontos, false);
    b11.antesImprimir = [this, &fiscal, &numero, &url, &titChave, &chave, &canc, &fisco](Banda &b) {
        // Combined with the environment, this selects one of four headings: production or
        // homologation, each in normal or contingency issue.
        const bool normal = m_n.ide.tpEmis == TZIDeTipoEmissao::teNormal;
        if (m_n.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
            fiscal.texto = normal ? QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL")
                                  : QStringLiteral("EMITIDA EM CONTINGÊNCIA - AMBIENTE DE HOMOLOGAÇÃO -  SEM VALOR FISCAL");
        else
            fiscal.texto = normal ? QStringLiteral("ÁREA DE MENSAGEM FISCAL") : QStringLiteral("EMITIDA EM CONTINGÊNCIA");
        numero.texto = QStringLiteral("Número ") + NumeroNota(m_n, m_c.FormatarNumeroDocumento) + QStringLiteral(" Série ")
            + IntToStrZero(m_n.ide.serie, 3) + QStringLiteral(" Emissão ")
            + m_n.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        url.texto = QStringLiteral("Consulte pela Chave de Acesso em ") + URLConsulta(m_c, m_n);
        // A zero status means that no answer from the tax authority is recorded. For a normal
        // issue the warning then replaces the key, while a contingency note still shows its key,
        // because it is handed over before authorisation.
        const bool naoEnviada = normal && m_n.protNFe.cStat == 0;
        chave.texto = naoEnviada ? QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ")
                                 : ZIDeDFeUtil::FormatarChaveAcesso(DigitosChave(m_n));
        chave.cor = naoEnviada ? QColor(Qt::red) : QColor(Qt::black);
        canc.visivel = m_c.Cancelada;
        canc.texto = QStringLiteral("NF-e CANCELADA");
        fisco.texto = m_n.protNFe.xMsg;
        fisco.visivel = !fisco.texto.isEmpty();
        b.altura = Empilha({&fiscal, &numero, &url, &titChave, &chave, &canc, &fisco}, 1) + 1;
        return true;
    };

    Banda &bc = Secao();
    bc.linha(QRectF(0, 0, L, 0));
    Texto &tc = Memo(bc, QStringLiteral("lTitConsumidor"), L, Pontos, true);
    tc.texto = QStringLiteral("CONSUMIDOR");
    Texto &doc = Memo(bc, QStringLiteral("lCPF_CNPJ_ID"), L, Pontos);
    Texto &ender = Memo(bc, QStringLiteral("lEnderecoConsumidor"), L, Pontos);
    bc.antesImprimir = [this, &tc, &doc, &ender](Banda &b) {
        const TDest &d = m_n.dest;
        const QString id = d.CNPJCPF.trimmed();
        // A foreign identification has priority over CNPJCPF, and the consumer counts as
        // unidentified only when both are empty.
        if (d.idEstrangeiro.isEmpty() && id.isEmpty())
            doc.texto = QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO");
        else if (!d.idEstrangeiro.isEmpty())
            doc.texto = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + d.idEstrangeiro + QLatin1Char(' ') + d.xNome;
        else
            doc.texto = QStringLiteral("CNPJ/CPF/ID Estrangeiro -") + (id.size() < 12 ? FormatarCPF(id) : FormatarCNPJ(id))
                + QLatin1Char(' ') + d.xNome;
        const TEnderDest &e = d.enderDest;
        ender.texto = QStringList{e.xLgr, e.nro, e.xCpl, e.xBairro, e.xMun}.join(QLatin1Char(' ')).trimmed();
        ender.visivel = !ender.texto.isEmpty();
        b.altura = Empilha({&tc, &doc, &ender}, 1) + 1;
        return true;
    };

    Banda &br = Secao();
    br.linha(QRectF(0, 0, L, 0));
    Texto &tq = Memo(br, QStringLiteral("lTitQRCode"), L, Pontos, true);
    tq.texto = QStringLiteral("Consulta via leitor de QR Code");
    const double lado = 40;
    // Only the horizontal position is final here: with L = 190 the code starts at 75 mm. The
    // vertical one is set when Empilha places it under its title.
    CodigoQR &qr = br.codigoQR(QRectF((L - lado) / 2, 0, lado, lado), QString());
    qr.nome = QStringLiteral("imgQRCode");
    Texto &prot = Memo(br, QStringLiteral("lProtocolo"), L, Pontos, true);
    Texto &sis = br.rotulo(QRectF(0, 0, L, 3), QString());
    sis.nome = QStringLiteral("lSistema");
    sis.tamanho(6).alinha(Qt::AlignRight | Qt::AlignVCenter);
    br.antesImprimir = [this, &tq, &qr, &prot, &sis](Banda &b) {
        qr.texto = TextoQRCode(m_c, m_n);
        prot.texto = QStringLiteral("Protocolo de Autorização: ") + m_n.protNFe.nProt + QLatin1Char(' ')
            + (m_n.protNFe.dhRecbto.isValid() ? FormatDateTimeBr(m_n.protNFe.dhRecbto) : QString());
        // A blank system name falls back to a fixed one, so the corner line is not left empty.
        sis.texto = m_c.Sistema.trimmed().isEmpty() ? QStringLiteral("Trovex") : m_c.Sistema.trimmed();
        b.altura = Empilha({&tq, &qr, &prot, &sis}, 1) + 1;
        return true;
    };
}

// Paper and margins come first because the usable width depends on them, and the sections need
// that width. The order of the section calls is the order of the bands on the page, and prepara()
// then runs the callbacks.
Documento FormularioA4::Montar()
{
    m_r.papel = Papel::A4();
    TDFeReportFortes::AplicarMargens(m_r, m_c);
    L = m_r.larguraUtil();
    m_r.setFonte(&m_um);
    Recibo();
    Cabecalho();
    Itens();
    Totais();
    Tributos();
    Mensagens();
    return m_r.prepara();
}

} // namespace

// The form and its callbacks end with this call, so the returned document has to be fully laid out
// by then.
Documento TZIDeNFeDANFCeFortesA4::Montar(const TNFe &nfe)
{
    FormularioA4 f(*this, nfe);
    return f.Montar();
}

// A name set on the component is used as it is. Otherwise the title is the key digits plus
// "-nfe.xml", with "-cancelado" in between for a cancelled note. Imprimir also derives the PDF
// file name from it.
QString TZIDeNFeDANFCeFortesA4::TituloDocumento(const TNFe &nfe) const
{
    if (!NomeDocumento().isEmpty())
        return NomeDocumento();
    return DigitosChave(nfe) + (Cancelada ? QStringLiteral("-cancelado") : QString()) + QStringLiteral("-nfe.xml");
}

// Stores a pointer without taking ownership, so the note must live until Imprimir is done. A null
// argument leaves the choice to NotaOuPrimeira.
void TZIDeNFeDANFCeFortesA4::DefinirNFe(TNFe *nfe)
{
    m_nfe = &NotaOuPrimeira(nfe);
}

// Needs DefinirNFe to have run, as it dereferences m_nfe unchecked. Without PDF export the stream
// is ignored; with it, a null stream means a file under PathPDF.
void TZIDeNFeDANFCeFortesA4::Imprimir(QIODevice *stream, bool exportaPDF)
{
    const Documento doc = Montar(*m_nfe);
    const QString titulo = TituloDocumento(*m_nfe);
    if (!exportaPDF) {
        Imprime(*this, doc, titulo);
        return;
    }
    if (stream) {
        GravaPDF(doc, titulo, stream, {});
        return;
    }
    const QFileInfo fi(titulo);
    // completeBaseName drops any folder and the last extension, so a title ending in "-nfe.xml"
    // yields a file ending in "-nfe.pdf". A NomeDocumento such as "recibo.v2" would become
    // "recibo.pdf".
    const QString nome = PathWithDelim(PathPDF()) + fi.completeBaseName() + QStringLiteral(".pdf");
    GravaPDF(doc, titulo, nullptr, nome);
    // Recorded only after the file has been written, so an exception while saving does not leave
    // the name of a file that was never finished.
    setArquivoPDF(nome);
}

void TZIDeNFeDANFCeFortesA4::ImprimirDANFE(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(nullptr, false);
}

void TZIDeNFeDANFCeFortesA4::ImprimirDANFEResumido(TNFe *nfe)
{
    // Montar takes no summary switch here, so this request prints the same page, items included.
    ImprimirDANFE(nfe);
}

void TZIDeNFeDANFCeFortesA4::ImprimirDANFEPDF(TNFe *nfe)
{
    if (!ZIDeNFe())
        throw ZAZOdAzududiza(QStringLiteral("Componente ZIDeNFe não atribuído"));
    // Cleared first, so that a name from an earlier export does not remain if this one fails.
    setArquivoPDF({});
    if (nfe) {
        DefinirNFe(nfe);
        Imprimir(nullptr, true);
        return;
    }
    // Without a given note, each note of the component gets its own file. The file names come from
    // the titles, so a fixed NomeDocumento gives all of them the same name.
    ParaCadaNota([this](TNFe &n) {
        DefinirNFe(&n);
        Imprimir(nullptr, true);
    });
}

void TZIDeNFeDANFCeFortesA4::ImprimirDANFEPDF(QIODevice *stream, TNFe *nfe)
{
    // A stream receives a single document, so a null note is not expanded into the whole list
    // here, unlike in the file version.
    DefinirNFe(nfe);
    Imprimir(stream, true);
}

void TZIDeNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(nullptr, true);
}

void TZIDeNFeDANFCeFortesA4::ImprimirDANFEResumidoPDF(QIODevice *stream, TNFe *nfe)
{
    DefinirNFe(nfe);
    Imprimir(stream, true);
}
