/*
 * Translates the coded fields of NF-e and NFC-e documents between enumerators and their code
 * texts. Most types use a table from ZIDeNFeTabelas in which an entry's position is the
 * enumerator's ordinal, so one list serves writing and reading and has to keep the order of the
 * enum in the header. Types whose ordinals cannot follow that scheme pass parallel lists of texts
 * and values instead. The rest links services to schemas, schemas to names and event texts,
 * versions to numbers, and event codes to event types. Apart from constant tables the conversions
 * keep no state; the event conversion is also handed to a registry during static initialisation.
 */
#include "nfe/model/ZIDeConversaoNFe.h"

#include <cmath>
#include <utility>
#include <vector>

namespace ZIDeNFeTabelas {
// The codes start at 1 and the ordinals at 0, so code and ordinal differ by one: fnDevolucao has
// ordinal 3 and its text is "4". A new code belongs at the same position here and in
// TpcnFinalidadeNFe, otherwise every later entry shifts to the wrong enumerator.
const QStringList &FinalidadeNFe()
{
    // A function-local static is built on the first call and then shared by reference, so the
    // table is ready even when a conversion runs while another file's globals are still being
    // initialised. The other tables of this namespace follow the same pattern.
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    return t;
}
const QStringList &IdDest()
{
    // Shifted by one like the table above: iddExterior has ordinal 2 and the text "3".
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return t;
}
const QStringList &IndFinal()
{
    // Here code and ordinal coincide, "1" being ifiConsumidorFinal at ordinal 1.
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    return t;
}
const QStringList &IndPres()
{
    // The codes jump from 5 to 9 while the ordinals run on: iprOutros has ordinal 6 and the text
    // "9". Casting the number in the text to the enum would therefore give a wrong value.
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("9")};
    return t;
}
const QStringList &IndIntermed()
{
    // The leading QString() takes ordinal 0 for iiSemOperacao and pushes the real codes up by one,
    // so "0" is ordinal 1 (iiOperacaoSemIntermediador) and "1" is ordinal 2.
    static const QStringList t = QStringList{QString(), QStringLiteral("0"), QStringLiteral("1")};
    return t;
}
const QStringList &ModeloECFRef()
{
    // Position 0 belongs to mecNenhum; the three model codes follow in enum order, for example
    // "2C" at position 2 for mec2C.
    static const QStringList t = QStringList{QString(), QStringLiteral("2B"), QStringLiteral("2C"), QStringLiteral("2D")};
    return t;
}
const QStringList &ModalidadeFrete()
{
    // "9" sits at position 5 for mfSemFrete. An unmatched text falls back to position 0,
    // mfContaEmitente, which is a real code, so a caller has to look at ok before using the
    // result.
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9")};
    return t;
}
const QStringList &IndOperacaoCSC()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return t;
}
const QStringList &ModeloDF()
{
    // The texts are the document model numbers: 55 for moNFe and 65 for moNFCe.
    static const QStringList t = QStringList{QStringLiteral("55"), QStringLiteral("65")};
    return t;
}
const QStringList &VersaoDF()
{
    // This table is used for writing only; the way back to TpcnVersaoDF starts from a number, in
    // DblToVersaoDF. The texts carry two decimals, so ve310 gives "3.10" and not "3.1".
    static const QStringList t = QStringList{QStringLiteral("2.00"), QStringLiteral("3.00"), QStringLiteral("3.10"), QStringLiteral("4.00")};
    return t;
}
const QStringList &ModBC()
{
    // The entry for mbcNenhum comes last, at ordinal 4, not first as in the tables with a leading
    // QString(). An unmatched text therefore ends at mbcMargemValorAgregado with ok false, not at
    // mbcNenhum.
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()};
    return t;
}
const QStringList &CSTIPI()
{
    // The order is that of TCSTIPI, not ascending: 00, 49, 50 and 99 come first, then 01 to 05 and
    // 51 to 55. "99" is thus ordinal 3 and "01" ordinal 4. Sorting this list alone would silently
    // change the meaning of nearly all codes.
    static const QStringList t = QStringList{QStringLiteral("00"), QStringLiteral("49"), QStringLiteral("50"), QStringLiteral("99"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"), QStringLiteral("54"), QStringLiteral("55")};
    return t;
}
const QStringList &IndEscala()
{
    // As in ModBC, the entry without a code closes the list, at ordinal 2 for ieNenhum.
    static const QStringList t = QStringList{QStringLiteral("S"), QStringLiteral("N"), QString()};
    return t;
}
const QStringList &SitTribISSQN()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("N"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("I")};
    return t;
}
const QStringList &IndISS()
{
    // Code n is ordinal n - 1, so "7" is iiss7 at ordinal 6.
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    return t;
}
const QStringList &IndSomaPISST()
{
    // ispNenhum takes position 0, which keeps "not given" apart from an explicit "0" (ispNaoSoma,
    // ordinal 1).
    static const QStringList t = QStringList{QString(), QStringLiteral("0"), QStringLiteral("1")};
    return t;
}
const QStringList &IndSomaCOFINSST()
{
    // Same layout as IndSomaPISST but for a separate enum, so a change to one list does not carry
    // over to the other.
    static const QStringList t = QStringList{QString(), QStringLiteral("0"), QStringLiteral("1")};
    return t;
}
const QStringList &TpViaTransp()
{
    // The codes are texts without leading zeros, so "10" stands at position 9 for vt10.
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
    return t;
}
const QStringList &TpIntermedio()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return t;
}
const QStringList &IndImport()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    return t;
}
const QStringList &MotRedAdRem()
{
    // Two codes with a gap between them: "9" is ordinal 1, motOutros.
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("9")};
    return t;
}
const QStringList &TpAto()
{
    // Two-digit codes with gaps, where the zero in "08" is part of the text. taTermoAcordo is
    // ordinal 1 and gives "08"; taConvenioICMS is ordinal 5 and gives "15".
    static const QStringList t = QStringList{QString(), QStringLiteral("08"), QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("15")};
    return t;
}
const QStringList &IndProc()
{
    // Codes 0 to 4 equal their ordinals, but "9" is ordinal 5, iprocOutros.
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("9")};
    return t;
}
const QStringList &TipoOperacao()
{
    // "0" is placed last because toOutros is the last enumerator, ordinal 3. The fallback for an
    // unmatched text is hence "1", toVendaConcessionaria.
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("0")};
    return t;
}
const QStringList &CondicaoVeiculo()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return t;
}
const QStringList &TipoArma()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    return t;
}
const QStringList &TpNFDebito()
{
    // With tdNenhum at position 0 the number in each code equals its ordinal: "07" is ordinal 7,
    // tdPerdaEmEstoque. The leading zero has to be present, since these texts are compared
    // exactly.
    static const QStringList t = QStringList{QString(), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08")};
    return t;
}
const QStringList &TpNFCredito()
{
    // Same scheme as TpNFDebito, but the same code means something else here: "03" is tcRetorno,
    // while in the debit table it is tdDebitosNaoProcessadas.
    static const QStringList t = QStringList{QString(), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")};
    return t;
}
const QStringList &TpGuia()
{
    // One-digit codes without a leading zero, unlike the two note tables above; "1" is ordinal 1,
    // tpgGTA.
    static const QStringList t = QStringList{QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    return t;
}
const QStringList &TpCredPresIBSZFM()
{
    // Unlike TpGuia, the codes begin at "0", so ordinal and code differ by one: "0" is
    // tcpSemCredito at ordinal 1, and ordinal 0 is tcpNenhum.
    static const QStringList t = QStringList{QString(), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return t;
}
} // namespace ZIDeNFeTabelas

// Both directions of a pair read the same table, so a code added there is written and recognised
// at once. The template argument of StrParaTabela fixes the enum type, which the text alone cannot
// supply.
QString FinalidadeNFeToStr(TpcnFinalidadeNFe v) { return TabelaParaStr(v, ZIDeNFeTabelas::FinalidadeNFe()); }
TpcnFinalidadeNFe StrToFinalidadeNFe(bool &ok, const QString &s) { return StrParaTabela<TpcnFinalidadeNFe>(ok, s, ZIDeNFeTabelas::FinalidadeNFe()); }
QString IdDestToStr(TIdDest v) { return TabelaParaStr(v, ZIDeNFeTabelas::IdDest()); }
TIdDest StrToIdDest(bool &ok, const QString &s) { return StrParaTabela<TIdDest>(ok, s, ZIDeNFeTabelas::IdDest()); }
QString IndFinalToStr(TIndFinal v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndFinal()); }
TIndFinal StrToIndFinal(bool &ok, const QString &s) { return StrParaTabela<TIndFinal>(ok, s, ZIDeNFeTabelas::IndFinal()); }
QString IndPresToStr(TIndPres v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndPres()); }
TIndPres StrToIndPres(bool &ok, const QString &s) { return StrParaTabela<TIndPres>(ok, s, ZIDeNFeTabelas::IndPres()); }
QString IndIntermedToStr(TindIntermed v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndIntermed()); }
TindIntermed StrToIndIntermed(bool &ok, const QString &s) { return StrParaTabela<TindIntermed>(ok, s, ZIDeNFeTabelas::IndIntermed()); }
QString ModeloECFRefToStr(TModeloECFRef v) { return TabelaParaStr(v, ZIDeNFeTabelas::ModeloECFRef()); }
TModeloECFRef StrToModeloECFRef(bool &ok, const QString &s) { return StrParaTabela<TModeloECFRef>(ok, s, ZIDeNFeTabelas::ModeloECFRef()); }
QString ModalidadeFreteToStr(TpcnModalidadeFrete v) { return TabelaParaStr(v, ZIDeNFeTabelas::ModalidadeFrete()); }
TpcnModalidadeFrete StrToModalidadeFrete(bool &ok, const QString &s) { return StrParaTabela<TpcnModalidadeFrete>(ok, s, ZIDeNFeTabelas::ModalidadeFrete()); }
QString IndOperacaoCSCToStr(TIndOperacaoCSC v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndOperacaoCSC()); }
TIndOperacaoCSC StrToIndOperacaoCSC(bool &ok, const QString &s) { return StrParaTabela<TIndOperacaoCSC>(ok, s, ZIDeNFeTabelas::IndOperacaoCSC()); }
QString ModeloDFToStr(TpcnModeloDF v) { return TabelaParaStr(v, ZIDeNFeTabelas::ModeloDF()); }
TpcnModeloDF StrToModeloDF(bool &ok, const QString &s) { return StrParaTabela<TpcnModeloDF>(ok, s, ZIDeNFeTabelas::ModeloDF()); }
// There is no reading counterpart next to it; DblToVersaoDF fills that role.
QString VersaoDFToStr(TpcnVersaoDF v) { return TabelaParaStr(v, ZIDeNFeTabelas::VersaoDF()); }
QString ModBCToStr(TModBC v) { return TabelaParaStr(v, ZIDeNFeTabelas::ModBC()); }
TModBC StrToModBC(bool &ok, const QString &s) { return StrParaTabela<TModBC>(ok, s, ZIDeNFeTabelas::ModBC()); }
QString CSTIPIToStr(TCSTIPI v) { return TabelaParaStr(v, ZIDeNFeTabelas::CSTIPI()); }
TCSTIPI StrToCSTIPI(bool &ok, const QString &s) { return StrParaTabela<TCSTIPI>(ok, s, ZIDeNFeTabelas::CSTIPI()); }
QString IndEscalaToStr(TpcnIndEscala v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndEscala()); }
TpcnIndEscala StrToIndEscala(bool &ok, const QString &s) { return StrParaTabela<TpcnIndEscala>(ok, s, ZIDeNFeTabelas::IndEscala()); }
QString SitTribISSQNToStr(TSitTribISSQN v) { return TabelaParaStr(v, ZIDeNFeTabelas::SitTribISSQN()); }
TSitTribISSQN StrToSitTribISSQN(bool &ok, const QString &s) { return StrParaTabela<TSitTribISSQN>(ok, s, ZIDeNFeTabelas::SitTribISSQN()); }
QString IndISSToStr(TIndISS v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndISS()); }
TIndISS StrToIndISS(bool &ok, const QString &s) { return StrParaTabela<TIndISS>(ok, s, ZIDeNFeTabelas::IndISS()); }
QString IndSomaPISSTToStr(TIndSomaPISST v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndSomaPISST()); }
TIndSomaPISST StrToIndSomaPISST(bool &ok, const QString &s) { return StrParaTabela<TIndSomaPISST>(ok, s, ZIDeNFeTabelas::IndSomaPISST()); }
QString IndSomaCOFINSSTToStr(TIndSomaCOFINSST v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndSomaCOFINSST()); }
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool &ok, const QString &s) { return StrParaTabela<TIndSomaCOFINSST>(ok, s, ZIDeNFeTabelas::IndSomaCOFINSST()); }
QString TpViaTranspToStr(TTpViaTransp v) { return TabelaParaStr(v, ZIDeNFeTabelas::TpViaTransp()); }
TTpViaTransp StrToTpViaTransp(bool &ok, const QString &s) { return StrParaTabela<TTpViaTransp>(ok, s, ZIDeNFeTabelas::TpViaTransp()); }
QString TpIntermedioToStr(TTpIntermedio v) { return TabelaParaStr(v, ZIDeNFeTabelas::TpIntermedio()); }
TTpIntermedio StrToTpIntermedio(bool &ok, const QString &s) { return StrParaTabela<TTpIntermedio>(ok, s, ZIDeNFeTabelas::TpIntermedio()); }
QString IndImportToStr(TindImport v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndImport()); }
TindImport StrToIndImport(bool &ok, const QString &s) { return StrParaTabela<TindImport>(ok, s, ZIDeNFeTabelas::IndImport()); }
QString MotRedAdRemToStr(TmotRedAdRem v) { return TabelaParaStr(v, ZIDeNFeTabelas::MotRedAdRem()); }
TmotRedAdRem StrToMotRedAdRem(bool &ok, const QString &s) { return StrParaTabela<TmotRedAdRem>(ok, s, ZIDeNFeTabelas::MotRedAdRem()); }
QString TpAtoToStr(TtpAto v) { return TabelaParaStr(v, ZIDeNFeTabelas::TpAto()); }
TtpAto StrToTpAto(bool &ok, const QString &s) { return StrParaTabela<TtpAto>(ok, s, ZIDeNFeTabelas::TpAto()); }
QString IndProcToStr(TIndProc v) { return TabelaParaStr(v, ZIDeNFeTabelas::IndProc()); }
TIndProc StrToIndProc(bool &ok, const QString &s) { return StrParaTabela<TIndProc>(ok, s, ZIDeNFeTabelas::IndProc()); }
QString TipoOperacaoToStr(TpcnTipoOperacao v) { return TabelaParaStr(v, ZIDeNFeTabelas::TipoOperacao()); }
TpcnTipoOperacao StrToTipoOperacao(bool &ok, const QString &s) { return StrParaTabela<TpcnTipoOperacao>(ok, s, ZIDeNFeTabelas::TipoOperacao()); }
QString CondicaoVeiculoToStr(TpcnCondicaoVeiculo v) { return TabelaParaStr(v, ZIDeNFeTabelas::CondicaoVeiculo()); }
TpcnCondicaoVeiculo StrToCondicaoVeiculo(bool &ok, const QString &s) { return StrParaTabela<TpcnCondicaoVeiculo>(ok, s, ZIDeNFeTabelas::CondicaoVeiculo()); }
QString TipoArmaToStr(TpcnTipoArma v) { return TabelaParaStr(v, ZIDeNFeTabelas::TipoArma()); }
TpcnTipoArma StrToTipoArma(bool &ok, const QString &s) { return StrParaTabela<TpcnTipoArma>(ok, s, ZIDeNFeTabelas::TipoArma()); }
// From here the pairs use the raising converters. They have no ok parameter, so a caller learns of
// an unknown text by exception.
QString TpNFDebitoToStr(TtpNFDebito v) { return TabelaParaTexto(v, ZIDeNFeTabelas::TpNFDebito()); }
// The type name is passed as text because it becomes part of the error message: reading "09"
// raises "Valor string inválido para TtpNFDebito: 09".
TtpNFDebito StrToTpNFDebito(const QString &s) { return TextoParaTabela<TtpNFDebito>(s, ZIDeNFeTabelas::TpNFDebito(), "TtpNFDebito"); }
QString TpNFCreditoToStr(TtpNFCredito v) { return TabelaParaTexto(v, ZIDeNFeTabelas::TpNFCredito()); }
TtpNFCredito StrToTpNFCredito(const QString &s) { return TextoParaTabela<TtpNFCredito>(s, ZIDeNFeTabelas::TpNFCredito(), "TtpNFCredito"); }
QString TpGuiaToStr(TtpGuia v) { return TabelaParaTexto(v, ZIDeNFeTabelas::TpGuia()); }
TtpGuia StrToTpGuia(const QString &s) { return TextoParaTabela<TtpGuia>(s, ZIDeNFeTabelas::TpGuia(), "TtpGuia"); }
QString TpCredPresIBSZFMToStr(TTpCredPresIBSZFM v) { return TabelaParaTexto(v, ZIDeNFeTabelas::TpCredPresIBSZFM()); }
TTpCredPresIBSZFM StrToTpCredPresIBSZFM(const QString &s) { return TextoParaTabela<TTpCredPresIBSZFM>(s, ZIDeNFeTabelas::TpCredPresIBSZFM(), "TTpCredPresIBSZFM"); }


// Uses explicit pairs because crtnRegimeNormal stands in the value list twice, which a table
// indexed by ordinal could not express. The two lists are parallel and must keep the same length
// and order.
QString CRTToStr(TCRTNFe v)
{
    using C = TCRTNFe;
    // crtnRegimeNormal matches the first and the fourth pair; as the last match wins, it is
    // written as "3".
    return EnumeradoParaStr(v, {"", "1", "2", "3", "4"},
                            {C::crtnRegimeNormal, C::crtnSimplesNacional, C::crtnSimplesExcessoSublimite, C::crtnRegimeNormal, C::crtnMEI});
}

// The lists must mirror those in CRTToStr. Putting crtnRegimeNormal first also makes it the value
// returned for an unmatched text, where an ordinal table would return crtnSimplesNacional. So "3"
// gives crtnRegimeNormal with ok true, and "7" gives the same value with ok false.
TCRTNFe StrToCRT(bool &ok, const QString &s)
{
    using C = TCRTNFe;
    return StrParaEnumerado(ok, s, {"", "1", "2", "3", "4"},
                            {C::crtnRegimeNormal, C::crtnSimplesNacional, C::crtnSimplesExcessoSublimite, C::crtnRegimeNormal, C::crtnMEI});
}

namespace {
// Eight texts, of which the last belongs to mbstNenhum with the value 255. These lists are globals
// built when this file is initialised, so the conversions using them must not be called from
// another file's static initialisers, which may run earlier.
const QStringList kModBCST{"0", "1", "2", "3", "4", "5", "6", ""};
// Fifteen texts: thirteen and fourteen in the row, "16" and "90", have ordinals 12 and 13, and the
// last one belongs to mdiNenhum with the value 255.
const QStringList kMotDes{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "16", "90", ""};

// Builds the value list for enums that count up from 0 but end in an enumerator set to 255. The
// length n has to equal the number of texts it is paired with and be at least 1, since the closing
// 255 is added in any case.
std::vector<int> OrdinaisComUltimo255(int n)
{
    // For n = 8 the loop adds 0 to 6 and the final step adds 255, which gives eight values
    // matching TModBCST.
    std::vector<int> v;
    for (int i = 0; i < n - 1; ++i)
        v.push_back(i);
    v.push_back(255);
    return v;
}
} // namespace

// The position of mbstNenhum is 7 but its value is 255, so the table lookup by ordinal does not
// fit and values are passed along with the texts. The 8 here and in StrToModBCST must change
// together with kModBCST.
QString ModBCSTToStr(TModBCST v) { return ConverterEnumeradoEmTexto(int(v), kModBCST, OrdinaisComUltimo255(8)); }
// An unmatched text gives the first value, mbstPrecoTabelado, and not mbstNenhum, so ok has to be
// checked.
TModBCST StrToModBCST(bool &ok, const QString &s) { return TModBCST(ConverterTextoEmEnumerado(ok, s, kModBCST, OrdinaisComUltimo255(8))); }
// The 15 is the length of kMotDes. For mdi16 the ordinal 12 is found at position 12 and leads to
// the text "16".
QString MotDesICMSToStr(TMotDesICMS v) { return ConverterEnumeradoEmTexto(int(v), kMotDes, OrdinaisComUltimo255(15)); }
TMotDesICMS StrToMotDesICMS(bool &ok, const QString &s) { return TMotDesICMS(ConverterTextoEmEnumerado(ok, s, kMotDes, OrdinaisComUltimo255(15))); }

// The values are listed against the order of the enum: itSomaTotal has ordinal 0 but the code "1".
// An ordinal table would swap the two meanings.
QString IndTotToStr(TIndTot v) { return EnumeradoParaStr(v, {"0", "1"}, {TIndTot::itNaoSomaTotal, TIndTot::itSomaTotal}); }
// Same pairs as in IndTotToStr. Because "0" comes first, an unmatched text yields itNaoSomaTotal,
// although itSomaTotal is the enumerator with ordinal 0.
TIndTot StrToIndTot(bool &ok, const QString &s) { return StrParaEnumerado(ok, s, {"0", "1"}, {TIndTot::itNaoSomaTotal, TIndTot::itSomaTotal}); }

// ---- services, schemas, versions

namespace {
// Service names by ordinal of TLayOut. "RecepcaoEvento" is repeated at positions 7, 8 and 9
// because three layouts share that service; removing a repeat would shift all later entries. The
// list ends with LayNFCeEPEC at position 16, and the three URL enumerators after it have no
// service name, so they have to stay at the end of the enum.
const QStringList kServicos{"NfeRecepcao", "NfeRetRecepcao", "NfeCancelamento", "NfeInutilizacao", "NfeConsultaProtocolo",
                            "NfeStatusServico", "NfeConsultaCadastro", "RecepcaoEvento", "RecepcaoEvento", "RecepcaoEvento",
                            "NfeConsultaDest", "NfeDownloadNF", "NfeAutorizacao", "NfeRetAutorizacao", "AdministrarCSCNFCe",
                            "NFeDistribuicaoDFe", "EventoEPEC"};
// Enumerator names by ordinal of TSchemaNFe, spelled with their "sch" prefix. The spelling,
// including the uneven letter case, reaches callers through SchemaNFeToStr.
const QStringList kNomesSchema{"schErro", "schNfe", "schcancNFe", "schInutNFe", "schEnvCCe", "schEnvEventoCancNFe", "schEnvConfRecebto", "schEnvEPEC", "schconsReciNFe", "schconsSitNFe", "schconsStatServ", "schconsCad", "schenvEvento", "schconsNFeDest", "schdownloadNFe", "schretEnviNFe", "schadmCscNFCe", "schdistDFeInt", "scheventoEPEC", "schCancSubst", "schPedProrrog1", "schPedProrrog2", "schCanPedProrrog1", "schCanPedProrrog2", "schManifDestConfirmacao", "schManifDestCiencia", "schManifDestDesconhecimento", "schManifDestOperNaoRealizada", "schCompEntrega", "schCancCompEntrega", "schAtorInteressadoNFe", "schInsucessoEntregaNFe", "schCancInsucessoEntregaNFe", "schConcFinanceira", "schCancConcFinanceira", "schCancGenerico", "schPagIntegLibCredPresAdq", "schImporALCZFM", "schPerecPerdaRouboFurtoTranspContratFornec", "schFornecNaoRealizPagAntec", "schSolicApropCredPres", "schDestItemConsPessoal", "schPerecPerdaRouboFurtoTranspContratAqu", "schAceiteDebitoApuracaoNotaCredito", "schImobilizacaoItem", "schSolicApropCredCombustivel", "schSolicApropCredBensServicos", "schManifPedTransfCredIBSSucessao", "schManifPedTransfCredCBSSucessao", "schAtualizacaoDataPrevisaoEntrega"};
} // namespace

QString LayOutToServico(TLayOut v) { return TabelaParaStr(v, kServicos); }
// Not a full inverse of LayOutToServico: LayNFeCCe is written as "RecepcaoEvento", and reading
// that text gives LayNFeEventoAN, the last of the three layouts with this name.
TLayOut ServicoToLayOut(bool &ok, const QString &s) { return StrParaTabela<TLayOut>(ok, s, kServicos); }

// Picks the schema for a service request. Several layouts may lead to one schema, so the layout
// cannot be recovered from the result.
TSchemaNFe LayOutToSchema(TLayOut v)
{
    using L = TLayOut;
    using S = TSchemaNFe;
    switch (v) {
    case L::LayNfeRecepcao:
    // Falls together with LayNfeRecepcao: both ways of sending documents use schNfe.
    case L::LayNfeAutorizacao: return S::schNfe;
    case L::LayNfeRetRecepcao: return S::schconsReciNFe;
    case L::LayNfeCancelamento: return S::schcancNFe;
    case L::LayNfeInutilizacao: return S::schInutNFe;
    case L::LayNfeConsulta: return S::schconsSitNFe;
    case L::LayNfeStatusServico: return S::schconsStatServ;
    case L::LayNfeCadastro: return S::schconsCad;
    case L::LayNFeCCe:
    case L::LayNFeEvento:
    // The three event layouts share the general envelope schema; the schema of a particular event
    // is named by SchemaEventoToStr.
    case L::LayNFeEventoAN: return S::schenvEvento;
    case L::LayNFeConsNFeDest: return S::schconsNFeDest;
    case L::LayNFeDownloadNFe: return S::schdownloadNFe;
    case L::LayNfeRetAutorizacao: return S::schretEnviNFe;
    case L::LayAdministrarCSCNFCe: return S::schadmCscNFCe;
    case L::LayDistDFeInt: return S::schdistDFeInt;
    case L::LayNFCeEPEC: return S::scheventoEPEC;
    // Reached by the three URL layouts, which have no schema, and by values outside the enum.
    // schErro is therefore the sign for "no schema" that a caller should test for.
    default: return S::schErro;
    }
}

// Derives the name from the enumerator's own spelling, so kNomesSchema and TSchemaNFe have to be
// extended together.
QString SchemaNFeToStr(TSchemaNFe v)
{
    const int i = int(v);
    // mid(3) drops the "sch" prefix: schconsStatServ becomes "consStatServ", and schErro becomes
    // "Erro". An ordinal beyond the list gives an empty string instead of an access out of range.
    return i >= 0 && i < kNomesSchema.size() ? kNomesSchema.at(i).mid(3) : QString();
}

// Gives the event text, "e" followed by the six-digit event code, for schemas that belong to one
// event. The same codes without the letter are listed in StrToTpEventoNFe, so a new event needs an
// entry in both places.
QString SchemaEventoToStr(TSchemaNFe v)
{
    using S = TSchemaNFe;
    // Keyed by schema and not by position, so the order of the entries has no effect as long as
    // each schema occurs once. schcancNFe, for example, gives "e110111".
    static const std::vector<std::pair<S, const char *>> tabela{
        {S::schCancGenerico, "e110001"},
        {S::schEnvCCe, "e110110"},
        {S::schcancNFe, "e110111"},
        {S::schCancSubst, "e110112"},
        {S::schEnvEPEC, "e110140"},
        {S::schPedProrrog1, "e111500"},
        {S::schPedProrrog2, "e111501"},
        {S::schCanPedProrrog1, "e111502"},
        {S::schCanPedProrrog2, "e111503"},
        {S::schManifDestConfirmacao, "e210200"},
        {S::schManifDestCiencia, "e210210"},
        {S::schManifDestDesconhecimento, "e210220"},
        {S::schManifDestOperNaoRealizada, "e210240"},
        {S::schCompEntrega, "e110130"},
        {S::schCancCompEntrega, "e110131"},
        {S::schAtorInteressadoNFe, "e110150"},
        {S::schInsucessoEntregaNFe, "e110192"},
        {S::schCancInsucessoEntregaNFe, "e110193"},
        {S::schConcFinanceira, "e110750"},
        {S::schCancConcFinanceira, "e110751"},
        {S::schPagIntegLibCredPresAdq, "e112110"},
        {S::schImporALCZFM, "e112120"},
        {S::schPerecPerdaRouboFurtoTranspContratFornec, "e112130"},
        {S::schFornecNaoRealizPagAntec, "e112140"},
        {S::schSolicApropCredPres, "e211110"},
        {S::schDestItemConsPessoal, "e211120"},
        {S::schPerecPerdaRouboFurtoTranspContratAqu, "e211124"},
        {S::schAceiteDebitoApuracaoNotaCredito, "e211128"},
        {S::schImobilizacaoItem, "e211130"},
        {S::schSolicApropCredCombustivel, "e211140"},
        {S::schSolicApropCredBensServicos, "e211150"},
        {S::schManifPedTransfCredIBSSucessao, "e212110"},
        {S::schManifPedTransfCredCBSSucessao, "e212120"},
        {S::schAtualizacaoDataPrevisaoEntrega, "e112150"}
    };
    // Stays empty when the schema has no entry, as with schNfe or schenvEvento. The loop runs to
    // the end without stopping, so a schema entered twice would take its later text.
    QString r;
    for (const auto &[s, c] : tabela)
        if (s == v)
            r = QLatin1String(c);
    return r;
}

// Any value other than moNFCe gives "NFe", so a model added to the enum would take that prefix
// until it is handled here.
QString ModeloDFToPrefixo(TpcnModeloDF v) { return v == TpcnModeloDF::moNFCe ? QStringLiteral("NFCe") : QStringLiteral("NFe"); }

// Sorts a number into version ranges instead of comparing for equality, so values between two
// versions are accepted: 3.05 gives ve300, 3.5 gives ve310 and 5 gives ve400. The order of the
// tests matters, since each one relies on the ranges before it having been ruled out.
TpcnVersaoDF DblToVersaoDF(bool &ok, double d)
{
    ok = true;
    // There is no lower limit: 0 and negative numbers also count as ve200 with ok true.
    if (d < 3)
        return TpcnVersaoDF::ve200;
    // The bound 3.1 in extended precision lies below the double nearest 3.1, which so reads as 3.10.
    if (static_cast<long double>(d) < 3.1L && d >= 3)
        return TpcnVersaoDF::ve300;
    // Takes what the previous test left over, from 3.1 up to but not including 4.
    if (d >= 3 && d < 4)
        return TpcnVersaoDF::ve310;
    // There is no upper limit either, so every number from 4 on is ve400.
    if (d >= 4)
        return TpcnVersaoDF::ve400;
    // A NaN fails every comparison above and is the one input that arrives here. The ve310
    // returned with it is a placeholder to be ignored when ok is false.
    ok = false; // not a number
    return TpcnVersaoDF::ve310;
}

// The values fit the ranges in DblToVersaoDF, so each of the four versions survives the way to a
// number and back; 3.1 returns as ve310.
double VersaoDFToDbl(TpcnVersaoDF v)
{
    switch (v) {
    case TpcnVersaoDF::ve200: return 2;
    case TpcnVersaoDF::ve300: return 3;
    case TpcnVersaoDF::ve310: return 3.1;
    case TpcnVersaoDF::ve400: return 4;
    }
    // Reached only by a value cast from outside the enum; 0 is not the number of any version here.
    return 0;
}

// The number is the major version: veqr200 gives 2.
double VersaoQrCodeToDbl(TpcnVersaoQrCode v)
{
    switch (v) {
    case TpcnVersaoQrCode::veqr000: return 0;
    case TpcnVersaoQrCode::veqr100: return 1;
    case TpcnVersaoQrCode::veqr200: return 2;
    case TpcnVersaoQrCode::veqr300: return 3;
    }
    // The same 0 as for veqr000, so the result does not tell an invalid value from that version.
    return 0;
}

// Reads the event code of a document. It covers more than the events with a schema in
// SchemaEventoToStr: "610600", for instance, has an event type here but no schema text there.
TZIDeTipoEvento StrToTpEventoNFe(bool &ok, const QString &s)
{
    using E = TZIDeTipoEvento;
    // teNaoMapeado must stay first, because the first value is what an unmatched code returns.
    // "123456" thus gives teNaoMapeado with ok false, while the text "-99999" gives the same type
    // with ok true. The remaining order has no effect while the codes are distinct.
    static const std::vector<std::pair<const char *, E>> lista{
        {"-99999", E::teNaoMapeado},
        {"110110", E::teCCe},
        {"110111", E::teCancelamento},
        {"110112", E::teCancSubst},
        {"110140", E::teEPECNFe},
        {"111500", E::tePedProrrog1},
        {"111501", E::tePedProrrog2},
        {"111502", E::teCanPedProrrog1},
        {"111503", E::teCanPedProrrog2},
        {"210200", E::teManifDestConfirmacao},
        {"210210", E::teManifDestCiencia},
        {"210220", E::teManifDestDesconhecimento},
        {"210240", E::teManifDestOperNaoRealizada},
        {"610600", E::teRegistroCTe},
        {"610614", E::teMDFeAutorizadoComCTe},
        {"790700", E::teAverbacaoExportacao},
        {"990900", E::teVistoriaSuframa},
        {"990910", E::teConfInternalizacao},
        {"110180", E::teComprEntrega},
        {"610554", E::teRegPasAutMDFeComCte},
        {"610510", E::teRegPasNfeProMDFe},
        {"610615", E::teCancelamentoMDFeAutComCTe},
        {"610610", E::teMDFeAutorizado},
        {"110130", E::teComprEntregaNFe},
        {"110131", E::teCancComprEntregaNFe},
        {"110150", E::teAtorInteressadoNFe},
        {"610130", E::teComprEntregaCTe},
        {"610131", E::teCancComprEntregaCTe},
        {"610601", E::teCTeCancelado},
        {"110192", E::teInsucessoEntregaNFe},
        {"110193", E::teCancInsucessoEntregaNFe},
        {"610514", E::teRegPasNfeProMDFeCte},
        {"610500", E::teRegistroPassagemNFe},
        {"110750", E::teConcFinanceira},
        {"110751", E::teCancConcFinanceira},
        {"510630", E::teRegistroPassagemMDFe},
        {"110001", E::teCancGenerico},
        {"112110", E::tePagIntegLibCredPresAdq},
        {"112120", E::teImporALCZFM},
        {"112130", E::tePerecPerdaRouboFurtoTranspContratFornec},
        {"112140", E::teFornecNaoRealizPagAntec},
        {"211110", E::teSolicApropCredPres},
        {"211120", E::teDestItemConsPessoal},
        {"211124", E::tePerecPerdaRouboFurtoTranspContratAqu},
        {"211128", E::teAceiteDebitoApuracaoNotaCredito},
        {"211130", E::teImobilizacaoItem},
        {"211140", E::teSolicApropCredCombustivel},
        {"211150", E::teSolicApropCredBensServicos},
        {"212110", E::teManifPedTransfCredIBSSucessao},
        {"212120", E::teManifPedTransfCredCBSSucessao},
        {"112150", E::teAtualizacaoDataPrevisaoEntrega}
    };
    // The pairs are split into two parallel lists because the converter takes texts and values
    // separately. This happens on each call; only the pair list itself is kept.
    QStringList textos;
    std::vector<int> valores;
    for (const auto &[c, e] : lista) {
        textos << QLatin1String(c);
        valores.push_back(int(e));
    }
    // The values travel as int and are cast back, so the enumerators of TZIDeTipoEvento need not
    // be consecutive.
    return E(ConverterTextoEmEnumerado(ok, s, textos, valores));
}

// The initialiser of kRegistrado calls this during static initialisation, so the registry behind
// RegistrarConversorTpEvento has to be usable by then. When this module sits in a static library,
// a linker takes it in only if something refers to one of its symbols; calling this function
// explicitly is such a reference.
void IniciarConversaoNFe() { RegistrarConversorTpEvento(StrToTpEventoNFe, QStringLiteral("NFe")); }

namespace {
// Registration at start-up, as soon as this module is part of the program.
const bool kRegistrado = (IniciarConversaoNFe(), true);
} // namespace
