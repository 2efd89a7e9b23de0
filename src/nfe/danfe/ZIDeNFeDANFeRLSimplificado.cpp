/*
 * Builds a DANFE for roll paper, either the simplified one or a separate label, from the note and
 * the print options held by the base class. Registrar hands the layout registry a factory, and
 * Montar then fills the bands of RLNFe: title, column titles, item detail, page footer and
 * summary. Title and summary texts are fixed while Montar runs, but item rows are filled later by
 * a callback as the report prints, so the note and the options must outlive Montar. Two flags
 * steer the content: m_etiquetaPropria picks the separate label, and the Etiqueta option drops the
 * item table from the simplified one.
 */
#include "nfe/danfe/ZIDeNFeDANFeRLSimplificado.h"

#include "dfe/codes/ZIDeConversao.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/print/ZIDeUtilImpressao.h"

#include <QDateTime>

#include <algorithm>

using namespace relatorio;
using namespace ZIDeUtilImpressao;
using namespace ZIDeDANFCeComum;

namespace {

// Sizes written as U(n) are pixels turned into millimetres; bare numbers in the rectangles are
// already in the report's unit.
constexpr double U(double px) { return TDFeReportFortes::PxParaMm(px); }
QString Dinheiro(Currency v) { return FormatFloatBr(v, QStringLiteral(",0.00")); }
QString DataHora(const QDateTime &d)
{
    // An invalid date, or one in 1900 or earlier, counts as not filled in and gives an empty text.
    return d.isValid() && d.date().year() > 1900 ? d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}
// The formatted form uses a mask of nine digits in groups of three; the other is the bare number
// without padding.
QString NumeroNF(const TNFe &n, bool formatar)
{
    return formatar ? FormatFloatBr(Currency(n.ide.nNF), QStringLiteral("000,000,000")) : QString::number(n.ide.nNF);
}
// A template because issuer and recipient addresses are passed through it; whatever type is used
// must offer these same field names. A typical result is "Rua A, 10, Centro, Recife/ PE".
template <class E>
QString Endereco(const E &e)
{
    QString t = e.xLgr;
    // A number of "0" is treated like an empty one and left out together with its comma.
    if (e.nro != QLatin1String("0") && !e.nro.isEmpty())
        t += QStringLiteral(", ") + e.nro;
    if (!e.xCpl.isEmpty())
        t += QStringLiteral(", ") + e.xCpl;
    if (!e.xBairro.isEmpty())
        t += QStringLiteral(", ") + e.xBairro;
    return t + QStringLiteral(", ") + e.xMun + QStringLiteral("/ ") + e.UF;
}

// Creates a text of nominal height 3 at the top of the band, so texts made this way overlap until
// Empilha gives them their vertical place. Pass a horizontal alignment only, since top alignment
// is added here.
Texto &Linha1(Banda &b, double w, const QString &texto, double pt, const QString &nome, bool negrito = false,
              Qt::Alignment al = Qt::AlignLeft)
{
    Texto &t = b.memo(QRectF(0, 0, w, 3), texto);
    t.tamanho(pt).negrito(negrito);
    t.alinhamento = al | Qt::AlignTop;
    t.nome = nome;
    return t;
}

} // namespace

TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado() = default;
// The flag is fixed at construction and read throughout Montar; the label class below differs in
// content just by passing true.
TfrlDANFeRLSimplificado::TfrlDANFeRLSimplificado(bool etiquetaPropria) : m_etiquetaPropria(etiquetaPropria) {}
TfrlDANFeRLSimplificado::~TfrlDANFeRLSimplificado() = default;
TfrlDANFeRLEtiqueta::TfrlDANFeRLEtiqueta() : TfrlDANFeRLSimplificado(true) {}

void TfrlDANFeRLSimplificado::Registrar()
{
    // The registry gets a factory rather than an object, so each call of it yields a fresh layout
    // with its own report state.
    TZIDeNFeDANFeRL::RegistrarLayout(TLayoutDANFe::Simplificado, [] { return std::make_unique<TfrlDANFeRLSimplificado>(); });
}

void TfrlDANFeRLEtiqueta::Registrar()
{
    TZIDeNFeDANFeRL::RegistrarLayout(TLayoutDANFe::Etiqueta, [] { return std::make_unique<TfrlDANFeRLEtiqueta>(); });
}

// Searches the bands in the order listed and returns the first match, so a name used in two bands
// finds the earlier one. The const_cast lets a const method hand out an element that the caller
// can still change.
Elemento *TfrlDANFeRLSimplificado::Controle(const QString &nome) const
{
    auto &r = const_cast<Relatorio &>(RLNFe);
    for (Banda *b : {&r.titulo(), &r.cabecalhoColunas(), &r.detalhe(), &r.resumo(), &r.rodapePagina()})
        if (Elemento *e = b->elemento(nome))
            return e;
    return nullptr;
}

// Gives null both when the name is unknown and when the element is not a text, such as the logo or
// the barcode.
Texto *TfrlDANFeRLSimplificado::Rotulo(const QString &nome) const { return dynamic_cast<Texto *>(Controle(nome)); }

// Needs fpNFe and fpDANFe set beforehand, as both are dereferenced at once. Paper comes first
// because the usable width W, on which the element widths depend, is read from it.
void TfrlDANFeRLSimplificado::Montar()
{
    const TNFe &n = *fpNFe;
    TZIDeNFeDANFeRL &c = *fpDANFe;
    const bool etiqueta = c.Etiqueta;
    RLNFe.papel = Papel::Bobina(m_etiquetaPropria ? 110 : 90);
    RLNFe.tituloDocumento = QStringLiteral("NF-e: ") + NumeroNF(n, c.FormatarNumeroDocumento);
    const double W = RLNFe.larguraUtil();
    const bool contingencia = n.ide.tpEmis == TZIDeTipoEmissao::teContingencia || n.ide.tpEmis == TZIDeTipoEmissao::teFSDA;

    // Issuer, emission data, key block: all in the title.
    Banda &t = RLNFe.titulo();
    std::vector<Elemento *> ordem;
    // Configured logo sizes count just for the separate label, and a zero there falls back to 120
    // by 60 pixels. The width is capped at W so that a large setting cannot run off the roll.
    Imagem &logo = t.imagem(QRectF(0, 0, std::min(W, U(m_etiquetaPropria && c.TamanhoLogoWidth ? c.TamanhoLogoWidth : 120)),
                                   U(m_etiquetaPropria && c.TamanhoLogoHeight ? c.TamanhoLogoHeight : 60)),
                            QImage());
    logo.nome = QStringLiteral("rliLogo");
    logo.visivel = TDFeReportFortes::CarregarImagemLogo(logo, c.Logo);
    // Enlarging must happen before the stacking below, which takes the logo's rectangle into
    // account when placing what follows it.
    if (logo.visivel && c.ExpandeLogoMarca && !m_etiquetaPropria) {
        logo.ret = QRectF(0, 0, std::min(W, U(284)), U(108));
        TDFeReportFortes::AplicarExpandeLogoMarca(logo, c.ExpandeLogoMarcaConfig);
    }
    // The separate label wins over the Etiqueta option, which therefore has no effect on that
    // layout.
    const QString titulo = m_etiquetaPropria ? QStringLiteral("DANFE Etiqueta")
        : etiqueta                           ? QStringLiteral("DANFE Simplificado - Etiqueta")
                                             : QStringLiteral("DANFE Simplificado da NF-e");
    Texto &tit = Linha1(t, W, titulo, 10, QStringLiteral("rllTitulo"), true, Qt::AlignHCenter);
    Texto &emit = Linha1(t, W,
                         c.NomeEmitenteImpresso(n.emit.xNome, n.emit.xFant) + QLatin1Char('\n') + Endereco(n.emit.enderEmit)
                             + QStringLiteral("\nCNPJ: ") + FormatarCNPJouCPF(n.emit.CNPJCPF) + QStringLiteral(" IE: ") + n.emit.IE,
                         7, QStringLiteral("rlmEmitente"));
    Texto &tipo = Linha1(t, W, contingencia ? QStringLiteral("CONTINGENCIA FS-DA") : QStringLiteral("EMISSÃO NORMAL"), 8,
                         QStringLiteral("rllTipoEmissao"), true);
    Texto &num = Linha1(t, W,
                        QStringLiteral("Número: ") + NumeroNF(n, c.FormatarNumeroDocumento) + QStringLiteral(" - Série: ")
                            + IntToStrZero(n.ide.serie, 3),
                        8, QStringLiteral("rllNumero"));
    Texto &emi = Linha1(t, W, QStringLiteral("Emissão: ") + DataHora(n.ide.dhEmi), 8, QStringLiteral("rllEmissao"));
    // Anything other than tnEntrada is printed as 1, an outgoing note.
    Texto &es = Linha1(t, W,
                       QStringLiteral("0 - ENTRADA / 1 - SAÍDA: ")
                           + (n.ide.tpNF == TTipoNFe::tnEntrada ? QStringLiteral("0") : QStringLiteral("1")),
                       8, QStringLiteral("rllEntradaSaida"));
    Texto &chaveTit = Linha1(t, W, QStringLiteral("CHAVE DE ACESSO"), 7, QStringLiteral("rllChaveTitulo"), true);
    Texto &chave = Linha1(t, W, ZIDeDFeUtil::FormatarChaveAcesso(DigitosChave(n)), 7, QStringLiteral("rllChave"), false,
                          Qt::AlignHCenter);
    QString protTit = QStringLiteral("Protocolo de Autorização:");
    // The protocol status refines the caption just for these two emission types; other types, and
    // statuses not listed here, keep the default caption.
    if (n.ide.tpEmis == TZIDeTipoEmissao::teNormal || n.ide.tpEmis == TZIDeTipoEmissao::teSCAN) {
        const int st = n.protNFe.cStat;
        if (st == 100)
            protTit = QStringLiteral("Protocolo de Autorização");
        else if (st == 101 || st == 151 || st == 155)
            protTit = QStringLiteral("Protocolo de Homologação de Cancelamento");
        else if (st == 110)
            protTit = QStringLiteral("Protocolo de Denegação de Uso");
    }
    Texto &pTit = Linha1(t, W, protTit, 7, QStringLiteral("rllProtocoloTitulo"), true);
    // A protocol given in the options replaces the note's own number and receipt date. Trimming
    // removes the joining blank when either part is missing, so a note without protocol prints an
    // empty text.
    Texto &prot = Linha1(t, W,
                         !c.Protocolo.isEmpty() ? c.Protocolo
                                                : (n.protNFe.nProt + QLatin1Char(' ') + DataHora(n.protNFe.dhRecbto)).trimmed(),
                         7, QStringLiteral("rllProtocolo"));
    // Encodes the same key digits that are printed above in groups, inset by 1 on both sides of
    // the width.
    CodigoBarras &barras = t.codigoBarras(QRectF(1, 0, W - 2, 11), TipoCodigo::Code128, DigitosChave(n));
    barras.nome = QStringLiteral("rlbCodigoBarras");
    // Recipient and the status message.
    Texto &destTit = Linha1(t, W, m_etiquetaPropria ? QStringLiteral("Destinatário") : QStringLiteral("DESTINATÁRIO"), 8,
                            QStringLiteral("rllDestinatario"), true);
    Texto &dest = Linha1(t, W,
                         n.dest.xNome + QLatin1Char('\n') + Endereco(n.dest.enderDest) + QStringLiteral("\nCPF/CNPJ: ")
                             + FormatarCNPJouCPF(n.dest.CNPJCPF) + QStringLiteral(" IE: ") + n.dest.IE,
                         7, QStringLiteral("rlmDestinatario"));
    // One text serves all the status messages and stays hidden until mensagem is called. Each call
    // overwrites the one before, so the order of the tests below is their priority, with
    // contingency strongest: a test-environment note with status 101 shows "NF-e CANCELADA".
    Texto &msg = Linha1(t, W, {}, 8, QStringLiteral("rllMsgTeste"), true, Qt::AlignHCenter);
    msg.visivel = false;
    auto mensagem = [&msg](const QString &s) {
        msg.texto = s;
        msg.visivel = true;
    };
    const int st = n.protNFe.cStat;
    if (n.ide.tpAmb == TZIDeTipoAmbiente::taHomologacao)
        mensagem(QStringLiteral("HOMOLOGAÇÂO - SEM VALOR FISCAL"));
    // The Cancelada option takes effect just when a protocol status is present; with status 0 it
    // adds no message.
    if (st > 0 && (c.Cancelada || st == 101 || st == 151 || st == 155))
        mensagem(QStringLiteral("NF-e CANCELADA"));
    if (st == 110)
        mensagem(QStringLiteral("NF-e DENEGADA"));
    if (st > 0 && st != 100 && st != 101 && st != 110 && st != 151 && st != 155)
        mensagem(n.protNFe.xMotivo);
    if (contingencia)
        mensagem(QStringLiteral("DANFE em Contingencia - impresso em decorrencia de problemas tecnicos"));
    // The order of these lists, not the order of creation above, decides the order on paper. An
    // element added to the title has to be put in both lists, or it stays at the top over the
    // others.
    double y = m_etiquetaPropria
        ? Empilha({&logo, &tit, &emit, &tipo, &num, &emi, &es, &chave, &chaveTit, &pTit, &prot, &barras, &destTit, &dest, &msg},
                  0, 1)
        : Empilha({&tit, &chaveTit, &chave, &pTit, &prot, &barras, &logo, &emit, &tipo, &num, &emi, &es, &destTit, &dest, &msg},
                  0, 1);
    t.linha(QRectF(0, y + 0.5, W, 0));
    // The band height follows from the stacked content and leaves room for the closing rule drawn
    // 0.5 below it.
    t.altura = y + 1;

    // Item table, totals, invoice and instalments all hang on this flag, which holds just for the
    // simplified layout without the Etiqueta option.
    const bool comItens = !m_etiquetaPropria && !etiqueta;
    if (comItens) {
        // Column titles and one two-line row per item.
        Banda &cab = RLNFe.cabecalhoColunas();
        const bool simples = n.emit.CRT == TCRTNFe::crtnSimplesNacional || n.emit.CRT == TCRTNFe::crtnMEI;
        // The product code column is at least 10 pixels wide, so a setting of 0 still leaves a
        // column; the description starts 2 pixels after it.
        const double cod = U(std::max(10, c.LarguraCodProd));
        cab.rotulo(QRectF(0, 0, 7, 3), QStringLiteral("Item")).tamanho(6).negrito();
        cab.rotulo(QRectF(7, 0, cod, 3), QStringLiteral("Codigo")).tamanho(6).negrito();
        cab.rotulo(QRectF(7 + cod + U(2), 0, W - 7 - cod, 3), QStringLiteral("Descrição do Produto")).tamanho(6).negrito();
        const QString tits[] = {QStringLiteral("Cfop"), simples ? QStringLiteral("Csosn/Cst") : QStringLiteral("Cst"),
                                QStringLiteral("Qtd"), QStringLiteral("Und"), QStringLiteral("V.Unit. (R$)"),
                                QStringLiteral("V.Item (R$)")};
        // Left edges of the six value columns as fractions of W. A column reaches to the next edge
        // and the last one to 1.0: the quantity runs from 0.25 to 0.42, which is 17% of the width.
        // The detail row uses the same table, which keeps titles and values aligned.
        const double xs[] = {0, 0.1, 0.25, 0.42, 0.55, 0.78};
        for (int i = 0; i < 6; ++i) {
            Texto &x = cab.rotulo(QRectF(W * xs[i], 3, W * ((i < 5 ? xs[i + 1] : 1.0) - xs[i]), 3), tits[i]);
            x.tamanho(6).negrito();
            x.nome = QStringLiteral("rllTituloCol%1").arg(i);
        }
        cab.linha(QRectF(0, 6.3, W, 0));
        cab.altura = 6.6;

        Banda &d = RLNFe.detalhe();
        // The row's elements are created once here and refilled for every item by the callback
        // below.
        Texto &nItem = d.rotulo(QRectF(0, 0, 7, 3), {});
        // Codes run up to sixty characters: wrapped in their column like the description.
        Texto &codigo = d.memo(QRectF(7, 0, cod, 3));
        codigo.nome = QStringLiteral("rlmCodigo");
        Texto &desc = d.memo(QRectF(7 + cod + U(2), 0, W - 7 - cod - U(2), 3));
        desc.nome = QStringLiteral("rlmDescricao");
        std::vector<Texto *> v;
        for (int i = 0; i < 6; ++i) {
            Texto &x = d.rotulo(QRectF(W * xs[i], 3, W * ((i < 5 ? xs[i + 1] : 1.0) - xs[i]), 3), {});
            // Columns 0 and 1 are left-aligned, the unit (3) is centred, and quantity, unit price
            // and item value are right-aligned.
            x.tamanho(6).alinha((i == 3 ? Qt::AlignHCenter : i >= 2 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            x.nome = QStringLiteral("rllItemCol%1").arg(i);
            v.push_back(&x);
        }
        for (Texto *x : {&nItem, &codigo, &desc})
            x->tamanho(6);
        // The report receives a bare pointer, so m_itens must keep the source alive until printing
        // ends. The count is asked of the note when needed rather than copied here.
        m_itens = std::make_unique<FonteContagem>([&n] { return n.det.Count(); });
        RLNFe.setFonte(m_itens.get());
        // Runs at print time, after Montar has returned. The texts are captured by reference
        // because the band owns them, while v is a local vector and has to be copied.
        d.antesImprimir = [this, &nItem, &codigo, &desc, v, W](Banda &b) {
            const int i = RLNFe.linha();
            const TNFe &nf = *fpNFe;
            // A row outside the item list leaves the texts untouched and reports false.
            if (i < 0 || i >= nf.det.Count())
                return false;
            const TDetCollectionItem &it = *nf.det.GetItem(i);
            TZIDeNFeDANFeRL &dc = *fpDANFe;
            nItem.texto = IntToStrZero(i + 1, 3);
            codigo.texto = dc.CodigoProdutoImpresso(it.prod.cEAN, it.prod.cProd);
            const QString inf = dc.TextoInfAdicionalProduto(nf, i);
            desc.texto = it.prod.xProd + (inf.isEmpty() ? QString() : QStringLiteral("\n\n InfAd: ") + inf);
            // Heights must be measured after the texts are set, since the wrapping depends on
            // them.
            desc.ret.setHeight(AlturaTexto(desc));
            codigo.ret.setHeight(AlturaTexto(codigo));
            // The taller of code and description sets where the value line goes. With h = 6 the
            // values start at 6.3, end at 9.3, and the band is 9.6 high. Both are set anew for
            // each row, so a long description does not stretch the next item.
            const double h = std::max(desc.ret.height(), codigo.ret.height());
            const TICMS &ic = it.imposto.ICMS;
            // The order must match the column titles. The second value joins the goods' origin
            // code with the CST or CSOSN text chosen by the tax regime.
            const QString vals[] = {it.prod.CFOP, OrigParaStr(ic.orig) + dc.TextoCSTItem(nf.emit.CRT, ic.CSOSN, ic.CST),
                                    dc.FormatarQuantidade(it.prod.qCom), it.prod.uCom,
                                    dc.FormatarValorUnitario(it.prod.vUnCom), Dinheiro(it.prod.vProd)};
            for (int k = 0; k < 6; ++k) {
                v[k]->texto = vals[k];
                v[k]->ret.moveTop(h + 0.3);
            }
            b.altura = h + 3.6;
            Q_UNUSED(W)
            return true;
        };
        RLNFe.rodapePagina().linha(QRectF(0, 0.5, W, 0)).nome = QStringLiteral("rlb05c_Lin_Itens");
        RLNFe.rodapePagina().altura = 1;
    }

    // Summary: totals, invoice, instalments, tributes, label total, additional data.
    Banda &r = RLNFe.resumo();
    std::vector<Elemento *> pilha;
    if (comItens) {
        // Titles and values are two separate texts side by side, paired by line position alone; a
        // line added to one must be added to the other at the same place.
        Texto &tt = Linha1(r, W / 2, QStringLiteral("Qtde Total de Itens\nDesconto\nValor Total"), 8, QStringLiteral("rlmTotaisTitulos"));
        Texto &tv = Linha1(r, W / 2,
                           QString::number(n.det.Count()) + QLatin1Char('\n') + Dinheiro(n.total.ICMSTot.vDesc) + QLatin1Char('\n')
                               + Dinheiro(n.total.ICMSTot.vNF),
                           8, QStringLiteral("rlmTotaisValores"), false, Qt::AlignRight);
        Empilha({&tt}, 0.5);
        Empilha({&tv}, 0.5);
        tv.ret.moveLeft(W / 2);
        // Just the titles enter the pile, because the values stand beside them and take no height
        // of their own.
        pilha.push_back(&tt);
        // FATURA.
        const TFat &fat = n.cobr.fat;
        bool faturaVisivel = c.ExibeCampoFatura;
        QString condicao = QStringLiteral("Fatura");
        // Version 0 is handled like 4 and later: the block then depends on an invoice number. For
        // earlier versions the payment indicator chooses the caption, and cash or term payment
        // shows the block even without a number.
        if (n.infNFe.versao >= 4 || n.infNFe.versao == 0) {
            faturaVisivel = faturaVisivel && !fat.nFat.isEmpty();
        } else {
            switch (n.ide.indPag) {
            case TpcnIndicadorPagamento::ipVista: condicao = QStringLiteral("PAGAMENTO A VISTA"); break;
            case TpcnIndicadorPagamento::ipPrazo: condicao = QStringLiteral("PAGAMENTO A PRAZO"); break;
            default:
                condicao = QStringLiteral("OUTROS");
                faturaVisivel = faturaVisivel && !fat.nFat.isEmpty();
            }
        }
        if (faturaVisivel) {
            pilha.push_back(&Linha1(r, W, QStringLiteral("FATURA"), 8, QStringLiteral("rllFatura"), true));
            pilha.push_back(&Linha1(r, W, condicao, 7, QStringLiteral("rllFaturaCondicao")));
            // Reached without an invoice number in the cash and term cases, where the caption
            // stands alone.
            if (!fat.nFat.isEmpty())
                pilha.push_back(&Linha1(r, W,
                                        QStringLiteral("NÚMERO: ") + fat.nFat + QStringLiteral("  Valor: ") + Dinheiro(fat.vOrig)
                                            + QStringLiteral("  Desconto: ") + Dinheiro(fat.vDesc)
                                            + QStringLiteral("  Valor Liquido: ") + Dinheiro(fat.vLiq),
                                        7, QStringLiteral("rllFaturaValores")));
        }
        if (n.cobr.dup.Count() > 0 && c.ExibeCampoDuplicata) {
            pilha.push_back(&Linha1(r, W, QStringLiteral("DUPLICATAS"), 8, QStringLiteral("rllDuplicatas"), true));
            // At most 15 instalments are printed, and later ones are left out. Names count from 1,
            // so the first is rllNumDup1.
            for (int i = 0; i < std::min(15, n.cobr.dup.Count()); ++i) {
                const TDupCollectionItem &dp = *n.cobr.dup.GetItem(i);
                pilha.push_back(&Linha1(r, W,
                                        QStringLiteral("Nº DUPLICATA: ") + dp.nDup + QStringLiteral("  VENC.: ")
                                            + (dp.dVenc.isValid() ? dp.dVenc.toString(QStringLiteral("dd/MM/yyyy")) : QString())
                                            + QStringLiteral("  VALOR: ") + Dinheiro(dp.vDup),
                                        7, QStringLiteral("rllNumDup%1").arg(i + 1)));
            }
        }
        const Currency vNF = n.total.ICMSTot.vNF, trib = n.total.ICMSTot.vTotTrib;
        // The test avoids dividing by zero on a note without value. Tributes of 31 on a total of
        // 200 give 15.5%.
        const double perc = vNF > Currency() ? trib.toDouble() / vNF.toDouble() * 100 : 0;
        pilha.push_back(&Linha1(r, W,
                                QStringLiteral("Valor aprox. dos tributos: ") + Dinheiro(trib) + QLatin1Char('(')
                                    + FormatFloatBr(perc, QStringLiteral("0.00")) + QStringLiteral("%)(Fonte: IBPT)"),
                                7, QStringLiteral("rllTributos")));
    } else if (!m_etiquetaPropria) {
        // Without the item table the total has no other place, so the Etiqueta variant prints it
        // here; the separate label prints no total.
        pilha.push_back(&Linha1(r, W, QStringLiteral("VALOR TOTAL DA NOTA FISCAL: ") + Dinheiro(n.total.ICMSTot.vNF), 9,
                                QStringLiteral("rllTotalEtiqueta"), true));
    }
    Texto &inf = Linha1(r, W, QStringLiteral("Informações Adicionais:\n") + n.infAdic.infCpl, 7,
                        QStringLiteral("rlmDadosAdicionais"));
    // The heading is swapped before the pile is laid out, so the final text is the one that gets
    // placed.
    if (m_etiquetaPropria)
        inf.texto = QStringLiteral("Dados Adicionais\n") + n.infAdic.infCpl;
    pilha.push_back(&inf);
    // With items, the front of the pile is the totals titles, already placed at 0.5. The rest
    // therefore starts below them and the loop skips index 0: a titles height of 9 gives a start
    // of 10.5. Whatever is pushed first in that case must remain a text.
    double yr = comItens ? 0.5 + AlturaTexto(*dynamic_cast<Texto *>(pilha.front())) + 1 : 0.5;
    // Passing the entries one by one lets a pile of varying length be stacked, each call
    // continuing from the position the last one returned.
    for (size_t i = comItens ? 1 : 0; i < pilha.size(); ++i)
        yr = Empilha({pilha[i]}, yr, 1);
    r.altura = yr + 1;
}
