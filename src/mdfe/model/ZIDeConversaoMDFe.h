#pragma once

#include "dfe/codes/ZIDeConversao.h"

#include <QString>
#include <cstdint>

namespace mdfe {

// Enumerations that only the MDF-e uses and their codes in the XML.
//
// Every pair goes through the framework's table converters: XParaStr gives the code
// of a value (empty for a value outside the table), StrParaX gives the value of a
// code with ok true, or ok false and the first value for a code outside the table
// (letter case ignored, as ConverterTextoEmEnumerado does).

enum class TVersaoMDFe : uint8_t { ve100, ve300 };
enum class TTpEmitenteMDFe : uint8_t { teTransportadora, teTranspCargaPropria, teTranspCTeGlobalizado };
enum class TModalMDFe : uint8_t { moRodoviario, moAereo, moAquaviario, moFerroviario };
enum class TTransportadorMDFe : uint8_t { ttNenhum, ttETC, ttTAC, ttCTC };
enum class TRspSegMDFe : uint8_t { rsEmitente, rsTomadorServico };
enum class TCarga : uint8_t {
    tcGranelSolido, tcGranelLiquido, tcFrigorificada, tcConteinerizada, tcCargaGeral, tcNeogranel,
    tcPerigosaGranelSolido, tcPerigosaGranelLiquido, tcPerigosaCargaFrigorificada, tcPerigosaConteinerizada,
    tcPerigosaCargaGeral, tcGranelPressurizada
};
enum class TIndPag : uint8_t { ipVista, ipPrazo };
enum class TComp : uint8_t { tcValePedagio, tcImpostos, tcDespesas, tcFrete, tcOutros };
enum class TtpValePed : uint8_t { tvpNenhum, tvpTAG, tvpCupom, tvpCartao, tvpLeituraPlaca };
enum class TcategCombVeic : uint8_t {
    tcNenhum, tcVeicCom2Eixos, tcVeicCom3Eixos, tcVeicCom4Eixos, tcVeicCom5Eixos, tcVeicCom6Eixos, tcVeicCom7Eixos,
    tcVeicCom8Eixos, tcVeicCom9Eixos, tcVeicCom10Eixos, tcVeicComAcima10Eixos
};
enum class TtpAntecip : uint8_t { taNenhum, taNaoPermiteAntecipar, taPermiteAntecipar, taPermiteAnteciparComConfirmacao };

enum class TLayOutMDFe : uint8_t {
    LayMDFeRecepcao, LayMDFeRetRecepcao, LayMDFeConsulta, LayMDFeStatusServico, LayMDFeEvento, LayMDFeConsNaoEnc,
    LayMDFeDistDFeInt, LayMDFeRecepcaoSinc, LayMDFeURLQRCode, LayURLConsultaMDFe
};
enum class TSchemaMDFe : uint8_t {
    schErro, schMDFe, schEventoMDFe, schconsReciMDFe, schconsSitMDFe, schconsStatServMDFe, schmdfeModalAereo,
    schmdfeModalAquaviario, schmdfeModalFerroviario, schmdfeModalRodoviario, schevCancMDFe, schevEncMDFe,
    schevIncCondutorMDFe, schdistDFeInt, schconsMDFeNaoEnc, schevInclusaoDFeMDFe, schevPagtoOperMDFe,
    schevConfirmaServMDFe, schevAlteracaoPagtoServMDFe
};

QString TpEmitenteParaStr(TTpEmitenteMDFe v);
TTpEmitenteMDFe StrParaTpEmitente(bool &ok, const QString &s);
QString ModalParaStr(TModalMDFe v);
TModalMDFe StrParaModal(bool &ok, const QString &s);
QString TransportadorParaStr(TTransportadorMDFe v);
TTransportadorMDFe StrParaTransportador(bool &ok, const QString &s);
QString RspSegParaStr(TRspSegMDFe v);
TRspSegMDFe StrParaRspSeg(bool &ok, const QString &s);
// "EMITENTE" / "TOMADOR SERVICO", as the DAMDFE prints them.
QString RspSegParaDescricao(TRspSegMDFe v);
QString CargaParaStr(TCarga v);
TCarga StrParaCarga(bool &ok, const QString &s);
QString IndPagParaStr(TIndPag v);
TIndPag StrParaIndPag(bool &ok, const QString &s);
QString CompParaStr(TComp v);
TComp StrParaComp(bool &ok, const QString &s);
QString TpValePedParaStr(TtpValePed v);
TtpValePed StrParaTpValePed(bool &ok, const QString &s);
QString CategCombVeicParaStr(TcategCombVeic v);
TcategCombVeic StrParaCategCombVeic(bool &ok, const QString &s);
QString TpAntecipParaStr(TtpAntecip v);
TtpAntecip StrParaTpAntecip(bool &ok, const QString &s);
// The high-performance indicator: tiSim "1", tiNao empty (element left out).
QString IndAltoDesempParaStr(TIndicador v);
TIndicador StrParaIndAltoDesemp(bool &ok, const QString &s);

// Service key of a layout in the services table ("MDFeConsultaProtocolo",
// "RecepcaoEvento", ...); empty for the two URL layouts.
QString LayOutParaServico(TLayOutMDFe v);
TLayOutMDFe ServicoParaLayOut(bool &ok, const QString &s);
TSchemaMDFe LayOutParaSchema(TLayOutMDFe v);
// The schema file stem: the value's name without "sch" ("MDFe", "evCancMDFe").
QString SchemaMDFeParaStr(TSchemaMDFe v);

double VersaoMDFeParaDbl(TVersaoMDFe v);
TVersaoMDFe DblParaVersaoMDFe(bool &ok, double d);
// The versaoModal attribute of infModal: "1.00" or "3.00" after the layout.
QString ObterVersaoModal(TVersaoMDFe versao, TModalMDFe modal);

// An MDF-e event code to the shared event type; registered under "MDFe".
TZIDeTipoEvento StrParaTpEventoMDFe(bool &ok, const QString &s);
// Registers StrParaTpEventoMDFe under "MDFe" (done once when the library loads; a
// second call changes nothing).
void IniciarConversaoMDFe();

} // namespace mdfe
