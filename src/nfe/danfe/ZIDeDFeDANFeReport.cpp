/*
 * Supplies the default behaviour and shared text rules for printed notes: the print entry points
 * raise a not-implemented error until a layout overrides them, and the helpers turn note data into
 * ready-to-print strings and amounts. The item helpers build on one another, so the description
 * joins the additional information and order texts, and the net value uses the item discount.
 * Formatting follows the public option fields, so these must be set before printing. The linked
 * component supplies the loaded notes, the line-break marker and the PDF folder. The text and
 * value helpers work without it, while fetching loaded notes raises an error.
 */
#include "nfe/danfe/ZIDeDFeDANFeReport.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/codes/ZAZOdAzududiza.h"
#include "dfe/codes/ZIDeDFeConversao.h"
#include "dfe/print/ZIDeUtilImpressao.h"
#include "dfe/ZIDeVinculo.h"
#include "nfe/model/ZIDeConversaoNFe.h"

#include <QRegularExpression>

using namespace ZIDeUtilImpressao;

TZIDeDFeDANFeReport::TZIDeDFeDANFeReport() = default;

TZIDeDFeDANFeReport::~TZIDeDFeDANFeReport()
{
    // Clears both sides of the link, so the component doesn't keep pointing to a destroyed report.
    SetZIDeNFe(nullptr);
}

void TZIDeDFeDANFeReport::SetZIDeNFe(TZIDeNFeDANFeOrigem *nfe)
{
    Revincular(m_nfe, nfe, this, &TZIDeNFeDANFeOrigem::DANFEVinculado, &TZIDeNFeDANFeOrigem::DefinirDANFE);
}

void TZIDeDFeDANFeReport::SetTipoDANFE(TZIDeTipoImpressao tipo)
{
    if (tipo != m_tipoDANFE)
        m_tipoDANFE = tipo;
}

void TZIDeDFeDANFeReport::NaoImplementado(const QString &entrada) const
{
    throw EZIDeDFeException(entrada + QStringLiteral(" não implementado em: ") + NomeClasse());
}

void TZIDeDFeDANFeReport::ImprimirDANFE(TNFe *) { NaoImplementado(QStringLiteral("ImprimirDANFE")); }

// Raises the flag only around the virtual ImprimirDANFE, so a layout can read Cancelada while it
// prints. It ends false even if the caller had set it to true before.
void TZIDeDFeDANFeReport::ImprimirDANFECancelado(TNFe *nfe)
{
    Cancelada = true;
    try {
        ImprimirDANFE(nfe);
    } catch (...) {
        // An entry point that isn't overridden also throws through here; without this reset the
        // next ordinary printout would still be marked as cancelled.
        Cancelada = false;
        throw;
    }
    Cancelada = false;
}

void TZIDeDFeDANFeReport::ImprimirDANFEResumido(TNFe *) { NaoImplementado(QStringLiteral("ImprimirDANFEResumido")); }
void TZIDeDFeDANFeReport::ImprimirDANFEPDF(TNFe *) { NaoImplementado(QStringLiteral("ImprimirDANFEPDF")); }
void TZIDeDFeDANFeReport::ImprimirDANFEPDF(QIODevice *, TNFe *) { NaoImplementado(QStringLiteral("ImprimirDANFEPDF")); }
void TZIDeDFeDANFeReport::ImprimirDANFEResumidoPDF(TNFe *) { NaoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF")); }
void TZIDeDFeDANFeReport::ImprimirDANFEResumidoPDF(QIODevice *, TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirDANFEResumidoPDF"));
}
void TZIDeDFeDANFeReport::ImprimirINUTILIZACAOPDF(QIODevice *, TNFe *)
{
    NaoImplementado(QStringLiteral("ImprimirINUTILIZACAOPDF"));
}
void TZIDeDFeDANFeReport::ImprimirCupomVerde() { NaoImplementado(QStringLiteral("ImprimirCupomVerde")); }

QString TZIDeDFeDANFeReport::SeparadorDetalhamentos() const
{
    return QuebraLinhaEmDetalhamentos ? QStringLiteral("\r\n") : QStringLiteral(" - ");
}

QString TZIDeDFeDANFeReport::ObterQuebraDeLinha() const
{
    return m_nfe ? m_nfe->QuebradeLinha() : QStringLiteral("|");
}

QString TZIDeDFeDANFeReport::CodigoProdutoImpresso(const QString &cEAN, const QString &cProd) const
{
    const QString ean = cEAN.trimmed();
    // The literal "SEM GTIN" means the product has no barcode, so it falls back to the internal
    // code just as an empty value does.
    if (ImprimeCodigoEan && !ean.isEmpty() && ean != QStringLiteral("SEM GTIN"))
        return ean;
    return cProd.trimmed();
}

QString TZIDeDFeDANFeReport::NomeEmitenteImpresso(const QString &xNome, const QString &xFant) const
{
    return ImprimeNomeFantasia && !xFant.isEmpty() ? xFant : xNome;
}

// Puts the commercial unit on the first line and the taxable one below it, the same order as
// QuantidadesItem and ValoresUnitariosItem, so the three columns can be read across. Those two add
// their second line only for a value above zero.
QString TZIDeDFeDANFeReport::UnidadesItem(const QString &uCom, const QString &uTrib) const
{
    QString r = uCom.trimmed();
    if (!uTrib.trimmed().isEmpty())
        r += QStringLiteral("\r\n") + uTrib.trimmed();
    return r;
}

QString TZIDeDFeDANFeReport::QuantidadesItem(Currency qCom, Currency qTrib) const
{
    QString r = FormatarQuantidade(qCom);
    if (qTrib > Currency())
        r += QStringLiteral("\r\n") + FormatarQuantidade(qTrib);
    return r;
}

QString TZIDeDFeDANFeReport::ValoresUnitariosItem(double vUnCom, double vUnTrib) const
{
    QString r = FormatarValorUnitario(vUnCom);
    if (vUnTrib > 0)
        r += QStringLiteral("\r\n") + FormatarValorUnitario(vUnTrib);
    return r;
}

QString TZIDeDFeDANFeReport::TextoInfAdFisco(const TNFe &nfe) const
{
    QString t = nfe.infAdic.infAdFisco;
    // Trailing line breaks go first, otherwise the marker test below would miss a marker that
    // stands before them.
    while (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
        t.chop(1);
    const QString marca = ObterQuebraDeLinha();
    const bool outros = !nfe.infAdic.infCpl.isEmpty() || nfe.infAdic.obsCont.Count() > 0
        || nfe.infAdic.obsFisco.Count() > 0 || nfe.infAdic.procRef.Count() > 0;
    // The marker is added only when more text follows, and never doubled: with "|", both "ABC\r\n"
    // and "ABC|" give "ABC|". An empty text still yields the marker alone.
    if (outros && !t.endsWith(marca))
        t += marca;
    return t;
}

QString TZIDeDFeDANFeReport::CNPJCPFFormatado(const QString &documento) const
{
    if (documento.isEmpty())
        return {};
    // The length alone decides, so the document must come as bare digits; any non-empty length
    // other than 14 is formatted as a CPF.
    if (documento.size() == 14)
        return QStringLiteral(" CNPJ: ") + FormatarCNPJ(documento);
    return QStringLiteral(" CPF: ") + FormatarCPF(documento);
}

QString TZIDeDFeDANFeReport::TextoInfAdicionalProduto(const TNFe &nfe, int item) const
{
    if (ExibeInforAdicProduto != TinfAdcProd::infDescricao || !ItemValido(nfe, item))
        return {};
    QString t = nfe.det.GetItem(item)->infAdProd.trimmed();
    const QString marca = ObterQuebraDeLinha();
    // Replacing an empty search string would insert the separator between all the characters.
    if (!marca.isEmpty())
        t.replace(marca, SeparadorDetalhamentos(), Qt::CaseInsensitive);
    // The leading separator lets the text be appended straight to the product name; an empty text
    // adds nothing.
    if (!t.isEmpty())
        t = SeparadorDetalhamentos() + t;
    return t;
}

QString TZIDeDFeDANFeReport::TextoPedidoItem(const TNFe &nfe, int item) const
{
    if (!ImprimeXPedNItemPed || !ItemValido(nfe, item))
        return {};
    const TProd &p = nfe.det.GetItem(item)->prod;
    if (p.xPed.isEmpty() && p.nItemPed.isEmpty())
        return {};
    // The semicolon is a placeholder for the separator. With line breaks off, order 12 and item 3
    // give " - N.Pedido = 12  N.Item = 3".
    QString t = QStringLiteral(";N.Pedido = ") + p.xPed + QStringLiteral("  ") + QStringLiteral("N.Item = ") + p.nItemPed;
    return t.replace(QLatin1Char(';'), SeparadorDetalhamentos());
}

namespace {

// "xCampo: xTexto" per entry, separated by the marker, with the marker and a
// blank at the end; empty without entries.
template <class Lista>
QString Observacoes(const Lista &lista, const QString &marca)
{
    if (lista.Count() == 0)
        return {};
    QStringList partes;
    for (auto *o : lista)
        partes << o->xCampo + QStringLiteral(": ") + o->xTexto;
    return partes.join(marca) + marca + QLatin1Char(' ');
}

} // namespace

QString TZIDeDFeDANFeReport::TextoObsCont(const TNFe &nfe) const
{
    return ImprimeInfContr ? Observacoes(nfe.infAdic.obsCont, ObterQuebraDeLinha()) : QString();
}

QString TZIDeDFeDANFeReport::TextoObsFisco(const TNFe &nfe) const
{
    return Observacoes(nfe.infAdic.obsFisco, ObterQuebraDeLinha());
}

QString TZIDeDFeDANFeReport::TextoProcRef(const TNFe &nfe) const
{
    if (nfe.infAdic.procRef.Count() == 0)
        return {};
    const QString marca = ObterQuebraDeLinha();
    QStringList partes;
    for (auto *p : nfe.infAdic.procRef)
        partes << QStringLiteral("PROCESSO OU ATO CONCESSÓRIO Nº: ") + p->nProc + QStringLiteral(" - ORIGEM: ")
                + IndicadorProcessoToDescricao(p->indProc);
    return partes.join(marca) + marca + QLatin1Char(' ');
}

QString TZIDeDFeDANFeReport::ValorTotalItemImpresso(Currency desconto, Currency valor) const
{
    return FormatFloatBr(ImprimeTotalLiquido ? valor - desconto : valor);
}

QString TZIDeDFeDANFeReport::TextoCSTItem(TCRTNFe crt, TCSOSNIcms csosn, TCSTIcms cst) const
{
    const bool simples = crt == TCRTNFe::crtnSimplesNacional || crt == TCRTNFe::crtnMEI;
    // These tax codes print as CST even for a Simples Nacional or MEI issuer, where CSOSN is
    // otherwise used.
    const bool monofasico = cst == TCSTIcms::cst02 || cst == TCSTIcms::cst15 || cst == TCSTIcms::cst53
        || cst == TCSTIcms::cst61;
    if (!simples || monofasico)
        return CSTIcmsParaTexto(cst);
    return CSOSNIcmsParaTexto(csosn);
}

QString TZIDeDFeDANFeReport::ValorTributosItemImpresso(Currency valor) const
{
    // With the option off the result is a formatted zero, not an empty string.
    return FormatFloatBr(ExibeTotalTributosItem ? valor : Currency());
}

QString TZIDeDFeDANFeReport::MontarDescricaoProduto(const TNFe &nfe, int item) const
{
    if (!ItemValido(nfe, item))
        return {};
    return nfe.det.GetItem(item)->prod.xProd + TextoInfAdicionalProduto(nfe, item) + TextoPedidoItem(nfe, item);
}

Currency TZIDeDFeDANFeReport::CalcularValorLiquidoItem(const TNFe &nfe, int item, const TpcnOpcoesCalculo &opcoes) const
{
    if (!ItemValido(nfe, item))
        return {};
    const TDetCollectionItem &d = *nfe.det.GetItem(item);
    Currency v = d.prod.vProd;
    if (opcoes.contains(TpcnCalculoItem::Desconto))
        v -= CalcularDescontoItem(nfe, item);
    if (opcoes.contains(TpcnCalculoItem::Outro))
        v += d.prod.vOutro;
    // Either option adds both freight and insurance, and giving both still adds them once. For
    // example, product 100, discount 10, freight 5 and insurance 2 with Desconto and Frete give
    // 97.
    if (opcoes.contains(TpcnCalculoItem::Frete) || opcoes.contains(TpcnCalculoItem::Seguro))
        v += d.prod.vFrete + d.prod.vSeg;
    return v;
}

Currency TZIDeDFeDANFeReport::CalcularDescontoItem(const TNFe &nfe, int item) const
{
    if (!ItemValido(nfe, item))
        return {};
    const TDetCollectionItem &d = *nfe.det.GetItem(item);
    Currency v = d.prod.vDesc;
    if (ExibeICMSDesoneradoComoDesconto)
        v += d.imposto.ICMS.vICMSDeson;
    return v;
}

Currency TZIDeDFeDANFeReport::CalcularDescontoTotal(const TNFe &nfe) const
{
    Currency v = nfe.total.ICMSTot.vDesc;
    if (ExibeICMSDesoneradoComoDesconto)
        v += nfe.total.ICMSTot.vICMSDeson;
    return v;
}

QString TZIDeDFeDANFeReport::GetSeparadorPathPDF(const QString &pasta) const
{
    // The empty check must come before the clamp, whose upper bound would otherwise be -1, below
    // its lower bound.
    if (!m_nfe || m_nfe->QuantidadeNotas() == 0)
        return pasta;
    const int i = std::clamp(m_indiceNota, 0, m_nfe->QuantidadeNotas() - 1);
    return m_nfe->MontarPathPDF(pasta, m_nfe->Nota(i));
}

TNFe &TZIDeDFeDANFeReport::NotaOuPrimeira(TNFe *nfe) const
{
    if (nfe)
        return *nfe;
    if (!m_nfe)
        throw ZAZOdAzududiza(QStringLiteral("Componente ZIDeNFe não atribuído"));
    return m_nfe->Nota(0);
}

void TZIDeDFeDANFeReport::ParaCadaNota(const std::function<void(TNFe &)> &acao)
{
    if (!m_nfe)
        throw ZAZOdAzududiza(QStringLiteral("Componente ZIDeNFe não atribuído"));
    // The destructor resets the index even when the action throws, so a later PDF path isn't built
    // from the note that failed.
    struct Volta {
        int &i;
        ~Volta() { i = 0; }
    } volta{m_indiceNota};
    for (int i = 0; i < m_nfe->QuantidadeNotas(); ++i) {
        // Set before the action runs, because GetSeparadorPathPDF picks the note by this index.
        m_indiceNota = i;
        acao(m_nfe->Nota(i));
    }
}
