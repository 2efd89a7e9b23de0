/*
 * Maps the MDF-e enumerations to their XML codes and back through ordered string tables, where a
 * code's position equals the ordinal of its enumerator. Para and De wrap the framework's table
 * converters, and the public pairs differ only in the type and table they hand over. Schemas,
 * versions and event codes follow their own rules further down, because their values don't fit a
 * plain ordinal table. Loading the file also registers the event converter with the framework, so
 * event codes can be resolved before any function here is called directly.
 */
#include "mdfe/model/ZIDeConversaoMDFe.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace mdfe {

namespace {

// Undefined again at the end of the file, so this one-letter macro can't leak into other sources
// compiled in the same unit.
#define S QStringLiteral

// The i-th code belongs to the i-th value of the enumeration.
template <class E>
std::vector<int> Ordinais(int quantidade)
{
    // Builds 0, 1, ... quantidade - 1, so a table of four codes gets {0, 1, 2, 3}. That matches
    // the enumerators only while they have no explicit values and the table keeps their order.
    std::vector<int> v;
    for (int i = 0; i < quantidade; ++i)
        v.push_back(i);
    return v;
}

// The ordinal list takes its length from the code list, so the two can't differ in size. For
// example, tcFrete is ordinal 3 and gives "04", while tcOutros is ordinal 4 and gives "99".
template <class E>
QString Para(E valor, const QStringList &codigos)
{
    return ConverterEnumeradoEmTexto(int(valor), codigos, Ordinais<E>(int(codigos.size())));
}

// The cast doesn't check its range; it relies on the converter returning one of the ordinals
// passed in. Since a failure also yields the first value, only ok tells a real first code from an
// unknown one.
template <class E>
E De(bool &ok, const QString &texto, const QStringList &codigos)
{
    return E(ConverterTextoEmEnumerado(ok, texto, codigos, Ordinais<E>(int(codigos.size()))));
}

// The tables are function-local statics, built on first use, so a converter called while other
// files' globals are still being initialised finds its table filled.
const QStringList &TabTpEmitente() { static const QStringList t{S("1"), S("2"), S("3")}; return t; }
const QStringList &TabModal() { static const QStringList t{S("1"), S("2"), S("3"), S("4")}; return t; }
const QStringList &TabTransportador() { static const QStringList t{S("0"), S("1"), S("2"), S("3")}; return t; }
const QStringList &TabRspSeg() { static const QStringList t{S("1"), S("2")}; return t; }
const QStringList &TabCarga()
{
    static const QStringList t{S("01"), S("02"), S("03"), S("04"), S("05"), S("06"),
                               S("07"), S("08"), S("09"), S("10"), S("11"), S("12")};
    return t;
}
const QStringList &TabIndPag() { static const QStringList t{S("0"), S("1")}; return t; }
const QStringList &TabComp() { static const QStringList t{S("01"), S("02"), S("03"), S("04"), S("99")}; return t; }
// The first slot belongs to tvpNenhum and keeps the rest aligned: without it tvpTAG, ordinal 1,
// would be written as "02" instead of "01".
const QStringList &TabTpValePed() { static const QStringList t{QString(), S("01"), S("02"), S("03"), S("04")}; return t; }
// The codes have gaps and can't be computed from the number of axles: tcVeicCom4Eixos, ordinal 3,
// is "06", but tcVeicCom5Eixos, ordinal 4, is "07".
const QStringList &TabCategCombVeic()
{
    static const QStringList t{QString(), S("02"), S("04"), S("06"), S("07"), S("08"),
                               S("10"),   S("11"), S("12"), S("13"), S("14")};
    return t;
}
// Ordinal and code differ by one here: taNaoPermiteAntecipar is ordinal 1 but its code is "0", so
// neither can stand in for the other.
const QStringList &TabTpAntecip() { static const QStringList t{QString(), S("0"), S("1"), S("2")}; return t; }
// Requires tiSim to be ordinal 0 and tiNao ordinal 1, the reverse of a bool.
const QStringList &TabIndAltoDesemp() { static const QStringList t{S("1"), QString()}; return t; }
// Eight keys serve ten layouts: the URL layouts come last in the enumeration and so fall past the
// end of the table. A new layout with a service key must go before them, with its key at the same
// position here.
const QStringList &TabServico()
{
    static const QStringList t{S("MDFeRecepcao"),   S("MDFeRetRecepcao"), S("MDFeConsultaProtocolo"),
                               S("MDFeStatusServico"), S("RecepcaoEvento"), S("MDFeConsNaoEnc"),
                               S("MDFeDistDFeInt"), S("MDFeRecepcaoSinc")};
    return t;
}
// SchemaMDFeParaStr indexes this list directly, so its order must follow TSchemaMDFe exactly:
// schdistDFeInt is 13 and picks "distDFeInt". An insertion in the middle of only one of them
// shifts every later name.
const QStringList &NomesSchema()
{
    static const QStringList t{S("Erro"),
                               S("MDFe"),
                               S("EventoMDFe"),
                               S("consReciMDFe"),
                               S("consSitMDFe"),
                               S("consStatServMDFe"),
                               S("mdfeModalAereo"),
                               S("mdfeModalAquaviario"),
                               S("mdfeModalFerroviario"),
                               S("mdfeModalRodoviario"),
                               S("evCancMDFe"),
                               S("evEncMDFe"),
                               S("evIncCondutorMDFe"),
                               S("distDFeInt"),
                               S("consMDFeNaoEnc"),
                               S("evInclusaoDFeMDFe"),
                               S("evPagtoOperMDFe"),
                               S("evConfirmaServMDFe"),
                               S("evAlteracaoPagtoServMDFe")};
    return t;
}

} // namespace

QString TpEmitenteParaStr(TTpEmitenteMDFe v) { return Para(v, TabTpEmitente()); }
TTpEmitenteMDFe StrParaTpEmitente(bool &ok, const QString &s) { return De<TTpEmitenteMDFe>(ok, s, TabTpEmitente()); }
QString ModalParaStr(TModalMDFe v) { return Para(v, TabModal()); }
TModalMDFe StrParaModal(bool &ok, const QString &s) { return De<TModalMDFe>(ok, s, TabModal()); }
QString TransportadorParaStr(TTransportadorMDFe v) { return Para(v, TabTransportador()); }
TTransportadorMDFe StrParaTransportador(bool &ok, const QString &s)
{
    return De<TTransportadorMDFe>(ok, s, TabTransportador());
}
QString RspSegParaStr(TRspSegMDFe v) { return Para(v, TabRspSeg()); }
TRspSegMDFe StrParaRspSeg(bool &ok, const QString &s) { return De<TRspSegMDFe>(ok, s, TabRspSeg()); }
QString RspSegParaDescricao(TRspSegMDFe v)
{
    static const QStringList t{S("EMITENTE"), S("TOMADOR SERVICO")};
    return Para(v, t);
}
QString CargaParaStr(TCarga v) { return Para(v, TabCarga()); }
TCarga StrParaCarga(bool &ok, const QString &s) { return De<TCarga>(ok, s, TabCarga()); }
QString IndPagParaStr(TIndPag v) { return Para(v, TabIndPag()); }
TIndPag StrParaIndPag(bool &ok, const QString &s) { return De<TIndPag>(ok, s, TabIndPag()); }
QString CompParaStr(TComp v) { return Para(v, TabComp()); }
TComp StrParaComp(bool &ok, const QString &s) { return De<TComp>(ok, s, TabComp()); }
QString TpValePedParaStr(TtpValePed v) { return Para(v, TabTpValePed()); }
TtpValePed StrParaTpValePed(bool &ok, const QString &s) { return De<TtpValePed>(ok, s, TabTpValePed()); }
QString CategCombVeicParaStr(TcategCombVeic v) { return Para(v, TabCategCombVeic()); }
TcategCombVeic StrParaCategCombVeic(bool &ok, const QString &s)
{
    return De<TcategCombVeic>(ok, s, TabCategCombVeic());
}
QString TpAntecipParaStr(TtpAntecip v) { return Para(v, TabTpAntecip()); }
TtpAntecip StrParaTpAntecip(bool &ok, const QString &s) { return De<TtpAntecip>(ok, s, TabTpAntecip()); }
QString IndAltoDesempParaStr(TIndicador v) { return Para(v, TabIndAltoDesemp()); }
TIndicador StrParaIndAltoDesemp(bool &ok, const QString &s) { return De<TIndicador>(ok, s, TabIndAltoDesemp()); }

QString LayOutParaServico(TLayOutMDFe v) { return Para(v, TabServico()); }
TLayOutMDFe ServicoParaLayOut(bool &ok, const QString &s) { return De<TLayOutMDFe>(ok, s, TabServico()); }

// Both reception layouts share one schema, so a schema can't be turned back into its layout.
TSchemaMDFe LayOutParaSchema(TLayOutMDFe v)
{
    switch (v) {
    case TLayOutMDFe::LayMDFeRecepcao:
    case TLayOutMDFe::LayMDFeRecepcaoSinc: return TSchemaMDFe::schMDFe;
    case TLayOutMDFe::LayMDFeRetRecepcao: return TSchemaMDFe::schconsReciMDFe;
    case TLayOutMDFe::LayMDFeConsulta: return TSchemaMDFe::schconsSitMDFe;
    case TLayOutMDFe::LayMDFeStatusServico: return TSchemaMDFe::schconsStatServMDFe;
    case TLayOutMDFe::LayMDFeEvento: return TSchemaMDFe::schEventoMDFe;
    case TLayOutMDFe::LayMDFeConsNaoEnc: return TSchemaMDFe::schconsMDFeNaoEnc;
    case TLayOutMDFe::LayMDFeDistDFeInt: return TSchemaMDFe::schdistDFeInt;
    // These two, and a number cast from outside the enumeration, end in schErro, which
    // SchemaMDFeParaStr names "Erro" rather than leaving empty.
    case TLayOutMDFe::LayMDFeURLQRCode:
    case TLayOutMDFe::LayURLConsultaMDFe: break;
    }
    return TSchemaMDFe::schErro;
}

QString SchemaMDFeParaStr(TSchemaMDFe v)
{
    // The range is tested because QStringList::at requires a valid index; a cast value such as 19,
    // one past the last name, gives an empty string.
    const int i = int(v);
    return i >= 0 && i < NomesSchema().size() ? NomesSchema().at(i) : QString();
}

double VersaoMDFeParaDbl(TVersaoMDFe v)
{
    switch (v) {
    case TVersaoMDFe::ve100: return 1.0;
    case TVersaoMDFe::ve300: return 3.0;
    }
    return 0;
}

TVersaoMDFe DblParaVersaoMDFe(bool &ok, double d)
{
    // Versions are given with two places; compare them as such.
    const long centesimos = std::lround(d * 100);
    // Rounding absorbs small errors: 2.996 becomes 300 and is accepted as ve300, while 3.006
    // becomes 301 and is refused. A refused number still returns ve100, so the result means
    // nothing until ok is checked.
    ok = centesimos == 100 || centesimos == 300;
    return centesimos == 300 ? TVersaoMDFe::ve300 : TVersaoMDFe::ve100;
}

QString ObterVersaoModal(TVersaoMDFe versao, TModalMDFe modal)
{
    // The test works because moFerroviario is the last enumerator; a modal added after it would
    // get no version. Past this point only the layout version decides the text.
    if (int(modal) > int(TModalMDFe::moFerroviario))
        return {};
    switch (versao) {
    case TVersaoMDFe::ve100: return S("1.00");
    case TVersaoMDFe::ve300: return S("3.00");
    }
    return {};
}

TZIDeTipoEvento StrParaTpEventoMDFe(bool &ok, const QString &s)
{
    using E = TZIDeTipoEvento;
    // Codes and valores pair up by position, so an entry must be added to both at the same index:
    // "110115" at index 4 gives teInclusaoDFe. An unknown code also ends in teNaoMapeado, but with
    // ok false, whereas "-99999" gives it with ok true.
    static const QStringList codigos{S("-99999"), S("110111"), S("110112"), S("110114"), S("110115"),
                                     S("110116"), S("310112"), S("510620"), S("110117"), S("110118")};
    static const std::vector<int> valores{int(E::teNaoMapeado),        int(E::teCancelamento),
                                          int(E::teEncerramento),      int(E::teInclusaoCondutor),
                                          int(E::teInclusaoDFe),       int(E::tePagamentoOperacao),
                                          int(E::teEncerramentoFisco), int(E::teRegistroPassagemBRId),
                                          int(E::teConfirmaServMDFe),  int(E::teAlteracaoPagtoServMDFe)};
    return E(ConverterTextoEmEnumerado(ok, s, codigos, valores));
}

// Runs during static initialisation, through kRegistrado below. StrParaTpEventoMDFe can be
// registered that early because its own tables are built on its first call.
void IniciarConversaoMDFe() { RegistrarConversorTpEvento(StrParaTpEventoMDFe, S("MDFe")); }

namespace {
// In this file, so that any program using a conversion also registers the converter.
const bool kRegistrado = (IniciarConversaoMDFe(), true);
} // namespace

} // namespace mdfe

#undef S
