#pragma once

#include "dfe/codes/ZIDeConversao.h"

#include <QString>
#include <cstdint>

// NF-e codes that the event model and the event answer reader share with the
// NF-e model: payment indicator, payment form, card brand, event author type,
// interested-party authorisation and delivery-failure reason.
//
// XToStr / StrToX go through the generic converter (letter case ignored, ok false
// and the list's first value when nothing matches). StrToIndicadorPagamento
// compares exactly and raises ZAZOdAzududiza
// "Valor string inválido para TpcnIndicadorPagamento: <text>".

enum class TpcnIndicadorPagamento : uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
enum class TAutorizacao : uint8_t { taNaoPermite, taPermite, taNaoInformar };
enum class TTipoAutor : uint8_t { tau1, tau2, tau3, tau5, tau6, tau9, tau8 };
enum class TtpMotivo : uint8_t { tmNaoEncontrado, tmRecusa, tmInexistente, tmOutro };
enum class TFormaPagamento : uint8_t {
    pagDinheiro, pagCheque, pagCartaoCredito, pagCartaoDebito, pagCartaoLoja, pagValeAlimentacao, pagValeRefeicao,
    pagValePresente, pagValeCombustivel, pagDuplicataMercantil, pagBoletoBancario, pagDepositoBancario, pagPIXDinamico,
    pagTransferenciaBancaria, pagProgramaFidelidade, pagSemPagamento, pagRegimeEspecialNFF, pagOutro, pagPIXEstatico,
    pagCreditoLoja, pagFalhaHardware, pagPagamentoPosterior
};
enum class TBandeiraCartao : uint8_t {
    bandVisa, bandMasterCard, bandAmericanExpress, bandSorocred, bandDinersClub, bandElo, bandHipercard, bandAura,
    bandCabal, bandAlelo, bandBanesCard, bandCalCard, bandCredz, bandDiscover, bandGoodCard, bandGreenCard, bandHiper,
    bandJcB, bandMais, bandMaxVan, bandPolicard, bandRedeCompras, bandSodexo, bandValeCard, bandVerocheque, bandVR,
    bandTicket, bandOutros, bandNenhum = 255
};

// Exact code text ("0", "1", "2", "" for ipNenhum).
QString IndPagToStr(TpcnIndicadorPagamento v);
QString IndicadorPagamentoToStr(TpcnIndicadorPagamento v);
TpcnIndicadorPagamento StrToIndicadorPagamento(const QString &s);
QString AutorizacaoToStr(TAutorizacao v);
TAutorizacao StrToAutorizacao(bool &ok, const QString &s);
QString TipoAutorToStr(TTipoAutor v);
TTipoAutor StrToTipoAutor(bool &ok, const QString &s);
QString TpMotivoToStr(TtpMotivo v);
TtpMotivo StrToTpMotivo(bool &ok, const QString &s);
QString FormaPagamentoToStr(TFormaPagamento v);
TFormaPagamento StrToFormaPagamento(bool &ok, const QString &s);
QString BandeiraCartaoToStr(TBandeiraCartao v);
TBandeiraCartao StrToBandeiraCartao(bool &ok, const QString &s);
