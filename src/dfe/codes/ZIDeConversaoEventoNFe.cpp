/*
 * Converts the NF-e codes for payment, card brand, event author, authorisation and failure reason
 * to text and back. Position i of a table holds the text of ordinal i, and both directions of a
 * pair read the same table, so they stay in step. Card brands are the exception: they need a
 * separate list of ordinals because bandNenhum does not directly follow bandOutros.
 */
#include "dfe/codes/ZIDeConversaoEventoNFe.h"

#include "dfe/codes/ZIDeDFeConversao.h"

#include <vector>

namespace {

const QStringList &TabIndicadorPagamento()
{
    static const QStringList t{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QString()};
    return t;
}
const QStringList &TabAutorizacao()
{
    static const QStringList t{QStringLiteral("0"), QStringLiteral("1"), QString()};
    return t;
}
const QStringList &TabTipoAutor()
{
    // "9" stands before "8" because tau9 is declared before tau8; sorting the texts would make
    // tau9 give "8".
    static const QStringList t{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("5"),
                               QStringLiteral("6"), QStringLiteral("9"), QStringLiteral("8")};
    return t;
}
const QStringList &TabTpMotivo()
{
    static const QStringList t{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return t;
}
const QStringList &TabFormaPagamento()
{
    // Follows the enumerators, not numeric order: "90" is at position 15 for pagSemPagamento,
    // while "20" comes later, at position 18, for pagPIXEstatico.
    static const QStringList t{"01", "02", "03", "04", "05", "10", "11", "12", "13", "14", "15",
                               "16", "17", "18", "19", "90", "98", "99", "20", "21", "22", "91"};
    return t;
}
const QStringList &TabBandeiras()
{
    // Pairs by position with OrdinaisBandeiras, so both lists need the same 29 entries; "99" at
    // position 27 is bandOutros.
    static const QStringList t{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15",
                               "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "99", ""};
    return t;
}
// Ordinals of the card brands: 0..27, then bandNenhum (255).
const std::vector<int> &OrdinaisBandeiras()
{
    static const std::vector<int> v = [] {
        std::vector<int> r;
        for (int i = 0; i < 28; ++i)
            r.push_back(i);
        // Position 28 maps to 255, so TabelaParaStr and StrParaTabela, which take the position as
        // the ordinal, cannot serve this enumeration.
        r.push_back(255);
        return r;
    }();
    return v;
}

} // namespace

QString IndPagToStr(TpcnIndicadorPagamento v) { return TabelaParaTexto(v, TabIndicadorPagamento()); }
QString IndicadorPagamentoToStr(TpcnIndicadorPagamento v) { return TabelaParaStr(v, TabIndicadorPagamento()); }
TpcnIndicadorPagamento StrToIndicadorPagamento(const QString &s)
{
    // A text outside the table, such as "3", raises here, while the other StrToX routines report
    // it through ok.
    return TextoParaTabela<TpcnIndicadorPagamento>(s, TabIndicadorPagamento(), "TpcnIndicadorPagamento");
}
QString AutorizacaoToStr(TAutorizacao v) { return TabelaParaStr(v, TabAutorizacao()); }
TAutorizacao StrToAutorizacao(bool &ok, const QString &s) { return StrParaTabela<TAutorizacao>(ok, s, TabAutorizacao()); }
QString TipoAutorToStr(TTipoAutor v) { return TabelaParaStr(v, TabTipoAutor()); }
TTipoAutor StrToTipoAutor(bool &ok, const QString &s) { return StrParaTabela<TTipoAutor>(ok, s, TabTipoAutor()); }
QString TpMotivoToStr(TtpMotivo v) { return TabelaParaStr(v, TabTpMotivo()); }
TtpMotivo StrToTpMotivo(bool &ok, const QString &s) { return StrParaTabela<TtpMotivo>(ok, s, TabTpMotivo()); }
QString FormaPagamentoToStr(TFormaPagamento v) { return TabelaParaStr(v, TabFormaPagamento()); }
TFormaPagamento StrToFormaPagamento(bool &ok, const QString &s)
{
    return StrParaTabela<TFormaPagamento>(ok, s, TabFormaPagamento());
}
QString BandeiraCartaoToStr(TBandeiraCartao v) { return ConverterEnumeradoEmTexto(int(v), TabBandeiras(), OrdinaisBandeiras()); }
TBandeiraCartao StrToBandeiraCartao(bool &ok, const QString &s)
{
    return TBandeiraCartao(ConverterTextoEmEnumerado(ok, s, TabBandeiras(), OrdinaisBandeiras()));
}
