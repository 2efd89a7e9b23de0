/*
 * Holds the code tables of the fiscal-document enumerations and the routines that apply them.
 * Position i of a table is the text of the enumerator with ordinal i, so an enumerator and its
 * text must be added, moved or removed together. The ParaTexto routines index a table, while the
 * TentarTextoPara and TextoPara ones search it and turn the position found into the enumerator.
 * Each list is a constant built on the first call and returned by reference, so callers share one
 * copy. CSOSNIcmsParaGrupo uses no table and maps several values to one group code.
 */
#include "dfe/codes/ZIDeDFeConversao.h"

namespace ZIDeDFeTabelas {

// Codes start at 1 but ordinals at 0: taProducao is ordinal 0 and gives "1", taHomologacao is
// ordinal 1 and gives "2". Writing the ordinal itself would give the wrong code.
const QStringList &TipoAmbiente()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    return t;
}

// Code and ordinal are the same number here, so tiNFCe, ordinal 4, gives "4".
const QStringList &TipoImpressao()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
    return t;
}

// The code is the ordinal plus one, so teOffLine, ordinal 8, stands for "9". None of the ParaTexto
// routines below reads this table; it is reached through the namespace.
const QStringList &TipoEmissao()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")};
    return t;
}

const QStringList &ProcessoEmissao()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    return t;
}

const QStringList &TipoNFe()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    return t;
}

// The order is the reverse of the numbers: tiSim is ordinal 0 and gives "1", tiNao is ordinal 1
// and gives "0". Casting the code number to TIndicador would swap yes and no.
const QStringList &Indicador()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("0")};
    return t;
}

// The first entry belongs to tieNenhum and pushes tieSim to position 1 and tieNao to position 2.
// The codes "1" and "0" are those of Indicador, one position later, so neither table can stand in
// for the other.
const QStringList &IndicadorEx()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("1"), QStringLiteral("0")};
    return t;
}

// The codes jump from 2 to 9: inNaoContribuinte is ordinal 2, and position 2 holds "9".
const QStringList &IndIEDest()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("9")};
    return t;
}

// The code is the ordinal plus one, so snEncerrado, ordinal 3, is "4". Like TipoEmissao, this
// table has no ParaTexto routine below.
const QStringList &SituacaoDFe()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return t;
}

// tiNaoInformado takes position 0, which makes code and ordinal agree for the other two:
// tiPagNaoIntegrado is 2 and gives "2".
const QStringList &TpIntegra()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("1"), QStringLiteral("2")};
    return t;
}

// The digits sit at their own positions and the entry for oeVazio comes last, at position 10, not
// first as in CSTIcms or CSOSNIcms.
const QStringList &OrigemMercadoria()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QString()};
    return t;
}

// Some texts repeat because the enumeration separates cases that share a code: "90" is at
// positions 14, 15 and 18 for cst90, cstICMSOutraUF and cstPart90, and "10", "41" and "60" stand
// twice. Value to text is unambiguous, but the text alone cannot tell which of these enumerators
// it came from. From position 21 on, the codes follow the order of the enumerators, not of the
// numbers.
const QStringList &CSTIcms()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("00"), QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("41"), QStringLiteral("45"), QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("81"), QStringLiteral("90"), QStringLiteral("90"), QStringLiteral("SN"), QStringLiteral("10"), QStringLiteral("90"), QStringLiteral("41"), QStringLiteral("60"), QStringLiteral("02"), QStringLiteral("15"), QStringLiteral("53"), QStringLiteral("61"), QStringLiteral("01"), QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("21"), QStringLiteral("72"), QStringLiteral("73"), QStringLiteral("74")};
    return t;
}

// Position and code are unrelated numbers, so only the order links them: csosn500 is ordinal 9,
// and position 9 holds "500".
const QStringList &CSOSNIcms()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"), QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"), QStringLiteral("300"), QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("900")};
    return t;
}

// Serves both TCSTPis and TCSTCofins, whose 33 enumerators stand in the same order, so a code
// added here needs an enumerator at the same position in both. The codes have gaps: position 9 is
// "49" and position 17 is "60".
const QStringList &CSTPis()
{
    static const QStringList t = QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("49"), QStringLiteral("50"), QStringLiteral("51"), QStringLiteral("52"), QStringLiteral("53"), QStringLiteral("54"), QStringLiteral("55"), QStringLiteral("56"), QStringLiteral("60"), QStringLiteral("61"), QStringLiteral("62"), QStringLiteral("63"), QStringLiteral("64"), QStringLiteral("65"), QStringLiteral("66"), QStringLiteral("67"), QStringLiteral("70"), QStringLiteral("71"), QStringLiteral("72"), QStringLiteral("73"), QStringLiteral("74"), QStringLiteral("75"), QStringLiteral("98"), QStringLiteral("99")};
    return t;
}

// "0" stands last, for RTISSNenhum at ordinal 6, so "1" is at position 0. Moving "0" to the front
// would shift the code of every value.
const QStringList &RegTribISSQN()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("0")};
    return t;
}

// No is "2" here, unlike Indicador, where it is "0".
const QStringList &IndIncentivo()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    return t;
}

// The leading zeros are part of the code: an exact search finds "000" at position 1 for cst000,
// but "0" matches nothing.
const QStringList &CSTIBSCBS()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("000"), QStringLiteral("010"), QStringLiteral("011"), QStringLiteral("200"), QStringLiteral("220"), QStringLiteral("221"), QStringLiteral("222"), QStringLiteral("400"), QStringLiteral("410"), QStringLiteral("510"), QStringLiteral("515"), QStringLiteral("550"), QStringLiteral("620"), QStringLiteral("800"), QStringLiteral("810"), QStringLiteral("811"), QStringLiteral("820"), QStringLiteral("830")};
    return t;
}

// With cpNenhum at position 0, the ordinal equals the code number: cp07 is 7 and gives "07",
// always with two digits.
const QStringList &CCredPres()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06"), QStringLiteral("07"), QStringLiteral("08"), QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")};
    return t;
}

// tcgNenhum takes position 0, so tcgMunicipios is ordinal 4 and gives "4".
const QStringList &TpEnteGov()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return t;
}

const QStringList &TpOperGov()
{
    static const QStringList t = QStringList{QString(), QStringLiteral("1"), QStringLiteral("2")};
    return t;
}

// No comes first, so ordinal and code agree, the opposite of Indicador.
const QStringList &IndAceitacao()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    return t;
}

// The code is the ordinal plus one, in two digits: mdRodoviario, ordinal 0, is "01" and
// mdMultimodal, ordinal 5, is "06".
const QStringList &Modal()
{
    static const QStringList t = QStringList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06")};
    return t;
}

// Numbering starts at "00", so unlike Modal there is no shift: trTruck, ordinal 1, gives "01".
const QStringList &TipoRodado()
{
    static const QStringList t = QStringList{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06")};
    return t;
}

const QStringList &TipoCarroceria()
{
    static const QStringList t = QStringList{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")};
    return t;
}

// The code is the ordinal plus one, so utOutros, ordinal 6, gives "7".
const QStringList &UnidTransp()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    return t;
}

const QStringList &UnidCarga()
{
    static const QStringList t = QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    return t;
}

// No shift here, unlike the two unit tables above: tpOutros, ordinal 2, gives "2".
const QStringList &TpProp()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")};
    return t;
}

// The ordinal in two digits, so uMMBTU, ordinal 5, gives "05".
const QStringList &UnidMed()
{
    static const QStringList t = QStringList{QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"), QStringLiteral("05")};
    return t;
}

const QStringList &TipoNavegacao()
{
    static const QStringList t = QStringList{QStringLiteral("0"), QStringLiteral("1")};
    return t;
}

// The list follows TZIDeTipoEvento and not numeric order: "112150" is last, ten places after
// "112140". Seven codes stand twice, for example "110112" at position 7 for teEncerramento and at
// position 53 for teCancSubst, so a text alone does not always settle the event. An entry inserted
// here without its enumerator at the same place shifts the code of every later event.
const QStringList &TipoEvento()
{
    static const QStringList t{
    QStringLiteral("-99999"),
    QStringLiteral("110110"),
    QStringLiteral("110111"),
    QStringLiteral("210200"),
    QStringLiteral("210210"),
    QStringLiteral("210220"),
    QStringLiteral("210240"),
    QStringLiteral("110112"),
    QStringLiteral("110113"),
    QStringLiteral("110114"),
    QStringLiteral("110160"),
    QStringLiteral("310620"),
    QStringLiteral("510620"),
    QStringLiteral("110140"),
    QStringLiteral("610600"),
    QStringLiteral("610501"),
    QStringLiteral("610550"),
    QStringLiteral("610601"),
    QStringLiteral("610611"),
    QStringLiteral("990900"),
    QStringLiteral("111500"),
    QStringLiteral("111501"),
    QStringLiteral("111502"),
    QStringLiteral("111503"),
    QStringLiteral("411500"),
    QStringLiteral("411501"),
    QStringLiteral("411502"),
    QStringLiteral("411503"),
    QStringLiteral("610500"),
    QStringLiteral("990910"),
    QStringLiteral("000000"),
    QStringLiteral("610610"),
    QStringLiteral("610110"),
    QStringLiteral("110170"),
    QStringLiteral("310610"),
    QStringLiteral("110115"),
    QStringLiteral("310611"),
    QStringLiteral("610614"),
    QStringLiteral("610510"),
    QStringLiteral("610514"),
    QStringLiteral("610554"),
    QStringLiteral("610615"),
    QStringLiteral("790700"),
    QStringLiteral("240130"),
    QStringLiteral("240131"),
    QStringLiteral("240140"),
    QStringLiteral("240150"),
    QStringLiteral("240160"),
    QStringLiteral("240170"),
    QStringLiteral("440130"),
    QStringLiteral("440140"),
    QStringLiteral("440150"),
    QStringLiteral("440160"),
    QStringLiteral("110112"),
    QStringLiteral("110116"),
    QStringLiteral("110180"),
    QStringLiteral("110181"),
    QStringLiteral("110115"),
    QStringLiteral("240140"),
    QStringLiteral("240150"),
    QStringLiteral("240170"),
    QStringLiteral("110116"),
    QStringLiteral("110117"),
    QStringLiteral("310112"),
    QStringLiteral("110130"),
    QStringLiteral("110131"),
    QStringLiteral("110150"),
    QStringLiteral("610130"),
    QStringLiteral("610131"),
    QStringLiteral("110117"),
    QStringLiteral("110118"),
    QStringLiteral("610111"),
    QStringLiteral("110190"),
    QStringLiteral("110191"),
    QStringLiteral("110192"),
    QStringLiteral("110193"),
    QStringLiteral("110750"),
    QStringLiteral("110751"),
    QStringLiteral("510630"),
    QStringLiteral("110001"),
    QStringLiteral("112110"),
    QStringLiteral("112120"),
    QStringLiteral("112130"),
    QStringLiteral("112140"),
    QStringLiteral("211110"),
    QStringLiteral("211120"),
    QStringLiteral("211124"),
    QStringLiteral("211128"),
    QStringLiteral("211130"),
    QStringLiteral("211140"),
    QStringLiteral("211150"),
    QStringLiteral("212110"),
    QStringLiteral("212120"),
    QStringLiteral("112150")
    };
    return t;
}

} // namespace ZIDeDFeTabelas

using namespace ZIDeDFeTabelas;

// These routines differ only in the table they pass. A value beyond the end of its table gives an
// empty text, not an error.
QString TipoImpressaoParaTexto(TZIDeTipoImpressao v) { return TabelaParaTexto(v, TipoImpressao()); }
QString TipoAmbienteParaTexto(TZIDeTipoAmbiente v) { return TabelaParaTexto(v, TipoAmbiente()); }
QString ProcessoEmissaoParaTexto(TZIDeProcessoEmissao v) { return TabelaParaTexto(v, ProcessoEmissao()); }
QString IndicadorParaTexto(TIndicador v) { return TabelaParaTexto(v, Indicador()); }
QString IndicadorExParaTexto(TIndicadorEx v) { return TabelaParaTexto(v, IndicadorEx()); }
QString TipoNFeParaTexto(TTipoNFe v) { return TabelaParaTexto(v, TipoNFe()); }
QString IndIEDestParaTexto(TindIEDest v) { return TabelaParaTexto(v, IndIEDest()); }
QString TpIntegraParaTexto(TtpIntegra v) { return TabelaParaTexto(v, TpIntegra()); }
// Repeated codes do not matter in this direction: teEncerramento and teCancSubst both give
// "110112".
QString TipoEventoParaTexto(TZIDeTipoEvento v) { return TabelaParaTexto(v, TipoEvento()); }
QString OrigemMercadoriaParaTexto(TOrigemMercadoria v) { return TabelaParaTexto(v, OrigemMercadoria()); }
QString CSTIcmsParaTexto(TCSTIcms v) { return TabelaParaTexto(v, CSTIcms()); }
QString CSOSNIcmsParaTexto(TCSOSNIcms v) { return TabelaParaTexto(v, CSOSNIcms()); }
QString CSTPisParaTexto(TCSTPis v) { return TabelaParaTexto(v, CSTPis()); }
// Reads the PIS table with a COFINS ordinal: cof49 is ordinal 9, and position 9 holds "49".
QString CSTCofinsParaTexto(TCSTCofins v) { return TabelaParaTexto(v, CSTPis()); }
QString RegTribISSQNParaTexto(TRegTribISSQN v) { return TabelaParaTexto(v, RegTribISSQN()); }
QString IndIncentivoParaTexto(TindIncentivo v) { return TabelaParaTexto(v, IndIncentivo()); }
QString CSTIBSCBSParaTexto(TCSTIBSCBS v) { return TabelaParaTexto(v, CSTIBSCBS()); }
QString CCredPresParaTexto(TcCredPres v) { return TabelaParaTexto(v, CCredPres()); }
QString TpEnteGovParaTexto(TtpEnteGov v) { return TabelaParaTexto(v, TpEnteGov()); }
QString TpOperGovParaTexto(TtpOperGov v) { return TabelaParaTexto(v, TpOperGov()); }
QString IndAceitacaoParaTexto(TIndAceitacao v) { return TabelaParaTexto(v, IndAceitacao()); }
QString ModalParaTexto(TModal v) { return TabelaParaTexto(v, Modal()); }
QString TipoRodadoParaTexto(TTipoRodado v) { return TabelaParaTexto(v, TipoRodado()); }
QString TipoCarroceriaParaTexto(TTipoCarroceria v) { return TabelaParaTexto(v, TipoCarroceria()); }
QString UnidTranspParaTexto(TUnidTransp v) { return TabelaParaTexto(v, UnidTransp()); }
QString UnidCargaParaTexto(TUnidCarga v) { return TabelaParaTexto(v, UnidCarga()); }
QString TpPropParaTexto(TtpProp v) { return TabelaParaTexto(v, TpProp()); }
QString UnidMedParaTexto(TUnidMed v) { return TabelaParaTexto(v, UnidMed()); }
QString TipoNavegacaoParaTexto(TTipoNavegacao v) { return TabelaParaTexto(v, TipoNavegacao()); }

// "2" sets valor to taHomologacao and returns true; "02" or " 2" returns false, because nothing is
// trimmed or padded before the comparison.
bool TentarTextoParaTipoAmbiente(const QString &texto, TZIDeTipoAmbiente &valor) { return TentarTextoParaTabela(texto, valor, TipoAmbiente()); }
// For "3" this raises "Valor string inválido para TZIDeTipoAmbiente: 3", so use the Tentar form
// where an unknown code is an expected case.
TZIDeTipoAmbiente TextoParaTipoAmbiente(const QString &texto) { return TextoParaTabela<TZIDeTipoAmbiente>(texto, TipoAmbiente(), "TZIDeTipoAmbiente"); }
bool TentarTextoParaCSTIBSCBS(const QString &texto, TCSTIBSCBS &valor) { return TentarTextoParaTabela(texto, valor, CSTIBSCBS()); }
TCSTIBSCBS TextoParaCSTIBSCBS(const QString &texto) { return TextoParaTabela<TCSTIBSCBS>(texto, CSTIBSCBS(), "TCSTIBSCBS"); }
bool TentarTextoParaCCredPres(const QString &texto, TcCredPres &valor) { return TentarTextoParaTabela(texto, valor, CCredPres()); }
TcCredPres TextoParaCCredPres(const QString &texto) { return TextoParaTabela<TcCredPres>(texto, CCredPres(), "TcCredPres"); }
bool TentarTextoParaTpEnteGov(const QString &texto, TtpEnteGov &valor) { return TentarTextoParaTabela(texto, valor, TpEnteGov()); }
// The type name is passed as plain text for the error message, so it has to be changed by hand if
// the enumeration is renamed.
TtpEnteGov TextoParaTpEnteGov(const QString &texto) { return TextoParaTabela<TtpEnteGov>(texto, TpEnteGov(), "TtpEnteGov"); }
bool TentarTextoParaTpOperGov(const QString &texto, TtpOperGov &valor) { return TentarTextoParaTabela(texto, valor, TpOperGov()); }
TtpOperGov TextoParaTpOperGov(const QString &texto) { return TextoParaTabela<TtpOperGov>(texto, TpOperGov(), "TtpOperGov"); }
bool TentarTextoParaIndAceitacao(const QString &texto, TIndAceitacao &valor) { return TentarTextoParaTabela(texto, valor, IndAceitacao()); }
TIndAceitacao TextoParaIndAceitacao(const QString &texto) { return TextoParaTabela<TIndAceitacao>(texto, IndAceitacao(), "TIndAceitacao"); }

// Gives the code of the group a value belongs to, where CSOSNIcmsParaTexto gives the value's own
// code: for csosn300 that routine returns "300" and this one "102".
QString CSOSNIcmsParaGrupo(TCSOSNIcms v)
{
    switch (v) {
    case TCSOSNIcms::csosn101: return QStringLiteral("101");
    // Four values share group "102". A label removed from this run would fall to the default and
    // give an empty text.
    case TCSOSNIcms::csosn102:
    case TCSOSNIcms::csosn103:
    case TCSOSNIcms::csosn300:
    case TCSOSNIcms::csosn400: return QStringLiteral("102");
    case TCSOSNIcms::csosn201: return QStringLiteral("201");
    // csosn203 joins csosn202 here, while csosn201 keeps a group of its own.
    case TCSOSNIcms::csosn202:
    case TCSOSNIcms::csosn203: return QStringLiteral("202");
    case TCSOSNIcms::csosn500: return QStringLiteral("500");
    case TCSOSNIcms::csosn900: return QStringLiteral("900");
    // Reached by csosnVazio and by a number outside the enumeration, so a caller must be ready for
    // an empty group. A new enumerator also lands here until it gets its own case.
    default: return {};
    }
}
