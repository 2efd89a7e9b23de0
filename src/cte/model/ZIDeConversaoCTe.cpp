/*
 * Converts between the CT-e enumerations and the texts, version numbers, schemas and event codes
 * that stand for them. The table conversions rest on one idea: a table lists its codes in the
 * order of the enum members, so a position in the table is the ordinal of the value. TABELA makes
 * the tables and PAR makes a reader and a writer over the same table; switches cover mappings that
 * are not plain code lists. At start-up the code also registers its event reader with the
 * framework.
 */
#include "cte/model/ZIDeConversaoCTe.h"

#include <initializer_list>
#include <utility>

namespace cte {

namespace {

// The literals are decoded as UTF-8, which matters for texts such as "ANULAÇÃO". The order given
// is kept, because the result is indexed by enum ordinal.
QStringList Lista(std::initializer_list<const char *> codigos)
{
    QStringList r;
    for (const char *c : codigos)
        r.append(QString::fromUtf8(c));
    return r;
}

// Exact, case-sensitive and untrimmed; the last equal code wins; no match gives
// ok false and ordinal 0.
template <class E>
E CodigoParaValor(bool &ok, const QString &texto, const QStringList &tabela)
{
    int achado = -1;
    for (int i = 0; i < tabela.size(); ++i)
        if (tabela.at(i) == texto)
            achado = i;
    ok = achado >= 0;
    // The fallback is a real value, so the result alone does not show a failure: StrToTipoCTe with
    // "9" returns tcNormal, and only ok tells that apart from "0".
    return E(ok ? achado : 0);
}

// Uses the ordinal as the index, so the table must follow the declaration order of the enum. A
// value past the end, such as one cast from a larger number, gives a null QString instead of an
// out-of-range access.
template <class E>
QString ValorParaCodigo(E valor, const QStringList &tabela)
{
    const int i = int(valor);
    return i >= 0 && i < tabela.size() ? tabela.at(i) : QString();
}

// Runs the same lookup with a flag of its own and turns a miss into an exception, so the caller
// does not receive the fallback value.
template <class E>
E CodigoParaValorEstrito(const QString &texto, const QStringList &tabela, const char *nomeTipo)
{
    bool ok = false;
    const E v = CodigoParaValor<E>(ok, texto, tabela);
    // The two-argument arg call replaces both markers in one pass, so a "%1" inside the rejected
    // text stays as it is.
    if (!ok)
        throw ZAZOdAzududiza(QStringLiteral("Valor string inválido para %1: %2").arg(QLatin1String(nomeTipo), texto));
    return v;
}

// A function-local static is built on the first call, once even with several threads, and the
// reference stays valid until static objects are destroyed at exit. Being built on demand, a table
// also serves conversions made while other static objects are still being initialised.
#define TABELA(nome, ...)                                   \
    const QStringList &nome()                               \
    {                                                       \
        static const QStringList t = Lista({__VA_ARGS__}); \
        return t;                                           \
    }

// A position here belongs to the enum member with that ordinal, so adding or moving a member means
// the same change in its Tab table and, if it has one, its Desc table. Codes need not equal
// ordinals: position 5 of TabTipoServico holds "6". TabServico keeps places 13 and 14 for the two
// URL layouts, which puts "CTeRecepcaoSimp" at 15, the ordinal of LayCTeRecepcaoSimp.
TABELA(TabModeloNF, "01", "04")
TABELA(TabVersao, "2.00", "3.00", "4.00")
TABELA(TabModelo, "57", "64", "67", "57")
TABELA(TabModeloLeitura, "57", "64", "67")
TABELA(TabFormaPagamento, "0", "1", "2")
TABELA(TabTipoCTe, "0", "1", "2", "3", "4", "5", "6")
TABELA(TabTipoServico, "0", "1", "2", "3", "4", "6", "7", "8", "9")
TABELA(TabRetira, "0", "1")
TABELA(TabTomador, "0", "1", "2", "3", "4")
TABELA(TabLotacao, "0", "1")
TABELA(TabDirecao, "N", "L", "S", "O")
TABELA(TabTipoTrafego, "0", "1", "2", "3")
TABELA(TabTipoDataPeriodo, "0", "1", "2", "3", "4", "-1")
TABELA(TabTipoHorario, "0", "1", "2", "3", "4", "-1")
TABELA(TabTipoDocumento, "00", "10", "59", "65", "99")
TABELA(TabTipoDocumentoAnterior, "00", "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "99")
TABELA(TabTipoPropriedade, "P", "T")
TABELA(TabTrafegoMutuo, "1", "2")
TABELA(TabIndNegociavel, "0", "1")
TABELA(TabTipoVeiculo, "0", "1")
TABELA(TabRspSeg, "0", "1", "2", "3", "4", "5")
TABELA(TabEspecie, "1", "2", "3", "4")
TABELA(TabInfManu, "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13", "14", "15", "99")
TABELA(TabUniMed, "1", "2", "3", "4", "5")
TABELA(TabTpFretamento, "", "1", "2")
TABELA(TabTpComp, "1", "2", "3", "4", "5", "6")
TABELA(TabTpNumerario, "1", "2")
TABELA(TabCRT, "", "1", "2", "3", "4")
TABELA(TabTpMotivo, "1", "2", "3", "4")
TABELA(TabTpPrest, "1", "2")
TABELA(TabClassDuto, "", "1", "2", "3")
// The layout codes the pipeline contract as 0 (point to point), 1 (entry capacity) and 2 (exit capacity).
TABELA(TabTpContratacao, "", "0", "1", "2")
TABELA(TabServico, "CTeRecepcao", "CTeRetRecepcao", "CTeCancelamento", "CTeInutilizacao", "CTeConsultaProtocolo",
       "CTeStatusServico", "CTeConsultaCadastro", "RecepcaoEvento", "RecepcaoEventoAN", "CTeDistribuicaoDFe",
       "CTeRecepcaoOS", "CTeRecepcaoSinc", "CTeRecepcaoGTVe", "", "", "CTeRecepcaoSimp")
TABELA(TabSchema, "Erro", "CTe", "CTeOS", "GTVe", "cancCTe", "InutCTe", "EventoCTe", "CTeSimp", "consReciCTe",
       "consSitCTe", "consStatServCTe", "consCad", "cteModalAereo", "cteModalAquaviario", "cteModalDutoviario",
       "cteModalFerroviario", "cteModalRodoviario", "cteMultiModal", "evEPECCTe", "evCancCTe", "evRegMultimodal",
       "evCCeCTe", "distDFeInt", "cteModalRodoviarioOS", "evPrestDesacordo", "evGTV", "evCECTe", "evCancCECTe",
       "evCancPrestDesacordo", "evIECTe", "evCancIECTe")
TABELA(DescTipoCTe, "NORMAL", "COMPLEMENTO", "ANULAÇÃO", "SUBSTITUTO", "GTVe", "CTe Simplificado",
       "CTe Simplificado Substituto")
TABELA(DescFormaPagamento, "PAGO", "A PAGAR", "OUTROS")
TABELA(DescTipoServico, "NORMAL", "SUBCONTRATAÇÃO", "REDESPACHO", "REDESP. INTERMEDIÁRIO", "VINC. A MULTIMODAL",
       "TRANSP. PESSOAS", "TRANSP. VALORES", "EXCESSO BAGAGEM", "GTV")
TABELA(DescTomador, "REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "OUTROS")
TABELA(DescRspSeg, "REMETENTE", "EXPEDIDOR", "RECEBEDOR", "DESTINATARIO", "EMITENTE", "TOMADOR SERVICO")
TABELA(DescTpMotivo, "Não Encontrado", "Recusa", "Inexistente", "Outro")

#undef TABELA

} // namespace

// Both functions share one table, so as long as its codes are distinct, De reads back what Para
// wrote as the same value. Types that read and write differently are written out by hand below.
#define PAR(Tipo, De, Para, Tabela)                                                        \
    Tipo De(bool &ok, const QString &s) { return CodigoParaValor<Tipo>(ok, s, Tabela()); } \
    QString Para(Tipo v) { return ValorParaCodigo(v, Tabela()); }

PAR(TpcteModeloNF, StrToModeloNF, ModeloNFToStr, TabModeloNF)
PAR(TVersaoCTe, StrToVersaoCTe, VersaoCTeToStr, TabVersao)
PAR(TpcteTipoCTe, StrToTipoCTe, TipoCTeToStr, TabTipoCTe)
PAR(TpcteTipoServico, StrToTipoServico, TipoServicoToStr, TabTipoServico)
PAR(TpcteRetira, StrToRetira, RetiraToStr, TabRetira)
PAR(TpcteTomador, StrToTomador, TomadorToStr, TabTomador)
PAR(TpcteLotacao, StrToLotacao, LotacaoToStr, TabLotacao)
PAR(TpcteDirecao, StrToDirecao, DirecaoToStr, TabDirecao)
PAR(TpcteTipoTrafego, StrToTipoTrafego, TipoTrafegoToStr, TabTipoTrafego)
PAR(TpcteTipoDataPeriodo, StrToTipoDataPeriodo, TipoDataPeriodoToStr, TabTipoDataPeriodo)
PAR(TpcteTipoHorarioIntervalo, StrToTipoHorarioIntervalo, TipoHorarioIntervaloToStr, TabTipoHorario)
PAR(TpcteTipoDocumento, StrToTipoDocumento, TipoDocumentoToStr, TabTipoDocumento)
PAR(TpcteTipoDocumentoAnterior, StrToTipoDocumentoAnterior, TipoDocumentoAnteriorToStr, TabTipoDocumentoAnterior)
PAR(TpcteTipoPropriedade, StrToTipoPropriedade, TipoPropriedadeToStr, TabTipoPropriedade)
PAR(TpcteTrafegoMutuo, StrToTrafegoMutuo, TrafegoMutuoToStr, TabTrafegoMutuo)
PAR(TpcnindNegociavel, StrToindNegociavel, indNegociavelToStr, TabIndNegociavel)
PAR(TpcteTipoVeiculo, StrToTipoVeiculo, TipoVeiculoToStr, TabTipoVeiculo)
PAR(TpcteRspSeg, StrToRspSeg, RspSegToStr, TabRspSeg)
PAR(TEspecie, StrToEspecie, EspecieToStr, TabEspecie)
PAR(TpInfManu, StrToInfManu, InfManuToStr, TabInfManu)
PAR(TpUniMed, StrToUniMed, UniMedToStr, TabUniMed)
PAR(TtpFretamento, StrTotpFretamento, tpFretamentoToStr, TabTpFretamento)
PAR(TtpComp, StrTotpComp, tpCompToStr, TabTpComp)
PAR(TtpNumerario, StrTotpNumerario, tpNumerarioToStr, TabTpNumerario)
PAR(TCRT, StrToCRTCTe, CRTCTeToStr, TabCRT)
PAR(TtpMotivo, StrToTpMotivoCTe, TpMotivoCTeToStr, TabTpMotivo)
PAR(TtpPrest, StrTotpPrest, tpPrestToStr, TabTpPrest)
PAR(TLayOutCTe, ServicoToLayOutCTe, LayOutCTeToServico, TabServico)

#undef PAR

QString FormaPagamentoCTeToStr(TpcteFormaPagamento v) { return ValorParaCodigo(v, TabFormaPagamento()); }
QString FormaPagamentoCTeToDescricao(TpcteFormaPagamento v) { return ValorParaCodigo(v, DescFormaPagamento()); }
QString TipoCTeToDescricao(TpcteTipoCTe v) { return ValorParaCodigo(v, DescTipoCTe()); }
// Descriptions are found by ordinal, not by code: tsTranspPessoas is 5 and gives "TRANSP.
// PESSOAS", although its code is "6".
QString TipoServicoToDescricao(TpcteTipoServico v) { return ValorParaCodigo(v, DescTipoServico()); }
QString TomadorToDescricao(TpcteTomador v) { return ValorParaCodigo(v, DescTomador()); }
QString RspSegToDescricao(TpcteRspSeg v) { return ValorParaCodigo(v, DescRspSeg()); }
QString TpMotivoCTeToDescricao(TtpMotivo v) { return ValorParaCodigo(v, DescTpMotivo()); }

// Reading needs its own table because "57" stands in TabModelo for both moCTe and moCTeSimp. There
// the last equal code would win and "57" would read as moCTeSimp; TabModeloLeitura ends before
// that entry, so "57" gives position 0, moCTe.
TModeloCTe StrToModeloCTe(bool &ok, const QString &s) { return CodigoParaValor<TModeloCTe>(ok, s, TabModeloLeitura()); }
QString ModeloCTeToStr(TModeloCTe v) { return ValorParaCodigo(v, TabModelo()); }

QString ModeloCTeToPrefixo(TModeloCTe v)
{
    switch (v) {
    case TModeloCTe::moGTVe: return QStringLiteral("GTVe");
    case TModeloCTe::moCTeOS: return QStringLiteral("CTeOS");
    case TModeloCTe::moCTeSimp: return QStringLiteral("CTeSimp");
    default: return QStringLiteral("CTe");
    }
}

TVersaoCTe DblToVersaoCTe(bool &ok, double d)
{
    ok = true;
    // The three versions are exact in binary, so plain equality works. Nothing is rounded: 3.1
    // falls through to ok false and ve200.
    if (d == 2.0)
        return TVersaoCTe::ve200;
    if (d == 3.0)
        return TVersaoCTe::ve300;
    if (d == 4.0)
        return TVersaoCTe::ve400;
    ok = false;
    return TVersaoCTe::ve200;
}

double VersaoCTeToDbl(TVersaoCTe v)
{
    switch (v) {
    case TVersaoCTe::ve300: return 3.0;
    case TVersaoCTe::ve400: return 4.0;
    default: return 2.0;
    }
}

QString VersaoModalCTeToStr(TVersaoCTe versao, TModal modal)
{
    // The modal only decides whether there is a version at all; the text then depends on versao
    // alone, so ve400 gives "4.00" for rail and road alike.
    if (int(modal) > int(TModal::mdMultimodal))
        return {};
    switch (versao) {
    case TVersaoCTe::ve300: return QStringLiteral("3.00");
    case TVersaoCTe::ve400: return QStringLiteral("4.00");
    default: return QStringLiteral("2.00");
    }
}

// The flag is left as the caller had it, so failure shows only through the exception: "4" raises
// "Valor string inválido para TclassDuto: 4".
TclassDuto StrToclassDuto(bool &, const QString &s)
{
    return CodigoParaValorEstrito<TclassDuto>(s, TabClassDuto(), "TclassDuto");
}
QString classDutoToStr(TclassDuto v) { return ValorParaCodigo(v, TabClassDuto()); }
TtpContratacao StrTotpContratacao(bool &, const QString &s)
{
    return CodigoParaValorEstrito<TtpContratacao>(s, TabTpContratacao(), "TtpContratacao");
}
QString tpContratacaoToStr(TtpContratacao v) { return ValorParaCodigo(v, TabTpContratacao()); }

TUnidMed StrToCUnidCTe(bool &ok, const QString &s)
{
    // This reads a number, not a table code, so outer blanks and leading zeros do not matter: " 03
    // " and "3" both give 3.
    const int n = s.trimmed().toInt(&ok);
    // toInt leaves ok true for a number it can parse, so ok must be cleared here when that number
    // lies outside the enum, as with "06".
    if (!ok || n < int(TUnidMed::uM3) || n > int(TUnidMed::uMMBTU)) {
        ok = false;
        return TUnidMed::uM3;
    }
    return TUnidMed(n);
}

// Services can share a schema: both event layouts give schEventoCTe, and LayCTeRecepcao and
// LayCTeRecepcaoSinc both give schCTe, so a schema does not lead back to one layout.
TSchemaCTe LayOutCTeToSchema(TLayOutCTe v)
{
    switch (v) {
    case TLayOutCTe::LayCTeRecepcao: return TSchemaCTe::schCTe;
    case TLayOutCTe::LayCTeRetRecepcao: return TSchemaCTe::schconsReciCTe;
    case TLayOutCTe::LayCTeCancelamento: return TSchemaCTe::schcancCTe;
    case TLayOutCTe::LayCTeInutilizacao: return TSchemaCTe::schInutCTe;
    case TLayOutCTe::LayCTeConsulta: return TSchemaCTe::schconsSitCTe;
    case TLayOutCTe::LayCTeStatusServico: return TSchemaCTe::schconsStatServCTe;
    case TLayOutCTe::LayCTeCadastro: return TSchemaCTe::schconsCad;
    case TLayOutCTe::LayCTeEvento:
    case TLayOutCTe::LayCTeEventoAN: return TSchemaCTe::schEventoCTe;
    case TLayOutCTe::LayCTeDistDFeInt: return TSchemaCTe::schdistDFeInt;
    case TLayOutCTe::LayCTeRecepcaoOS: return TSchemaCTe::schCTeOS;
    case TLayOutCTe::LayCTeRecepcaoSinc: return TSchemaCTe::schCTe;
    case TLayOutCTe::LayCTeRecepcaoGTVe: return TSchemaCTe::schGTVe;
    case TLayOutCTe::LayCTeRecepcaoSimp: return TSchemaCTe::schCTeSimp;
    default: return TSchemaCTe::schErro;
    }
}

QString SchemaCTeToStr(TSchemaCTe v) { return ValorParaCodigo(v, TabSchema()); }

TZIDeTipoEvento StrToTpEventoCTe(bool &ok, const QString &s)
{
    using E = TZIDeTipoEvento;
    // The enum is the framework's, so code and value are paired explicitly instead of relying on
    // ordinals. The codes are distinct, so searching on after a hit does not change the result.
    static const std::pair<const char *, E> tabela[] = {
        {"-99999", E::teNaoMapeado},          {"110110", E::teCCe},
        {"110111", E::teCancelamento},        {"110113", E::teEPEC},
        {"110160", E::teMultiModal},          {"110170", E::teGTV},
        {"110180", E::teComprEntrega},        {"110181", E::teCancComprEntrega},
        {"310610", E::teMDFeAutorizado2},     {"310611", E::teMDFeCancelado2},
        {"610110", E::tePrestDesacordo},      {"610111", E::teCancPrestDesacordo},
        {"110190", E::teInsucessoEntregaCTe}, {"110191", E::teCancInsucessoEntregaCTe},
        {"510630", E::teRegistroPassagemMDFe},
    };
    // teNaoMapeado is both the fallback and the value of "-99999": that code gives it with ok
    // true, an unknown one with ok false.
    ok = false;
    E r = E::teNaoMapeado;
    for (const auto &[codigo, valor] : tabela)
        if (s == QLatin1String(codigo)) {
            ok = true;
            r = valor;
        }
    return r;
}

void IniciarConversaoCTe() { RegistrarConversorTpEvento(StrToTpEventoCTe, QStringLiteral("CTe")); }

namespace {
// The comma expression runs the registration during static initialisation and then yields true;
// nothing here reads the constant afterwards.
const bool kRegistrado = (IniciarConversaoCTe(), true);
}

} // namespace cte
