#pragma once

#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The computations of the NF item forms, kept apart from the widgets: each takes
// the values the boxes show (and what the opener handed in) and gives back what
// the boxes show afterwards. Products and quotients are rounded as the stored
// amounts are (four places, ties to even), then to the places each result below names.
class TFiscal;

namespace CalculosItemNF {

// The taxable unit value, (qcom x vuncom) / qtrib, as pt_BR text with 10
// decimals; "0,0000000000" when the product or the taxable quantity is 0.
QString ValorUnitarioTributavel(Currency qcom, Currency vuncom, Currency qtrib);

// The tax rule of an NCM/CEST pair as far as PIS or COFINS use it; `existe`
// false when the pair has none.
struct RegraPISCOFINS {
    bool existe = false;
    int cst = 0;
    Currency aliquota;
    Currency reducao; // % of the base taken off (one reduction for both taxes)
};

// The last computation of a PIS or COFINS form: the base it showed and the gross
// base that one was reduced from.
struct BaseCalculada {
    Currency mostrada;
    Currency bruta;
};

struct ResultadoPISCOFINS {
    std::optional<int> cst; // the rule's CST to select; empty: the selection stays
    Currency base;          // the (reduced) base, 4 places
    Currency aliquota;
    Currency valor;         // 2 places
    BaseCalculada calculo;  // to hand to the next computation
};

// "Carregar regras": an empty base takes `baseItem` (and the rule's CST, when there
// is a rule); an empty rate takes the rule's. The reduction applies to the gross
// base: a base still showing what the last computation gave is reduced from that
// computation's gross base again, so pressing twice gives the same result; any
// other base is gross as typed.
ResultadoPISCOFINS CalculaPISCOFINS(Currency base, Currency aliquota, Currency baseItem, const RegraPISCOFINS &regra,
                                    const std::optional<BaseCalculada> &anterior);

// The interstate sharing of ICMS with the destination state. `inter` 0 means no
// interstate rate chosen.
struct ICMSInterestadual {
    int inter = 0;          // 4, 7 or 12
    Currency vbc, vbcfcp, pfcp, pdest, vfcp, vicms;
};
// Empty values take their defaults (rate 12 %, both bases `baseItem`, FCP rate
// 2,00, destination rate 12,00); the FCP value is base x rate / 100 (2 places),
// the ICMS value (destination rate - interstate rate) / 100 x base (4 places),
// never below 0.
ICMSInterestadual CalculaICMSInterestadual(ICMSInterestadual valores, Currency baseItem);

// IPI: an empty base takes `baseItem`; the value is rate / 100 x base (4 places).
// The base and the value.
std::pair<Currency, Currency> CalculaIPI(Currency base, Currency aliquota, Currency baseItem);

// The share of the fuel still without an origin: 100 less the origins' sum.
Currency OrigemRestante(Currency totalOrigens);

// The origin (0 to 8) to store: the selected one, or the one loaded when none is
// selected (an item loaded with an origin outside the list).
int OrigemAGravar(int selecionada, int carregada);

// What a new vehicle lacks before it can be stored: the caption of the first list
// without a selection (code below 0), or empty. A chassis of fewer than 7
// characters is no vehicle (its row is deleted), so it lacks nothing.
QString FaltaNoVeiculo(const QString &chassi, const QList<std::pair<QString, int>> &codigos);


// ---- ICMS, PIS and COFINS of an item built from a product or a sale line ----

// The tax rule of the item's NCM/CEST pair as the item computations use it.
struct RegraItem {
    Currency picms;          // ICMS rate, %
    Currency predbc;         // ICMS base reduction, %
    Currency adrem;          // ad-rem ICMS rate per taxable unit (CST 61)
    Currency ppis, pcofins;  // %
    Currency reducaoPISCOFINS; // % of the PIS/COFINS base taken off
};

// The computed tax rows of one item (the rates are the rule's).
struct ImpostosItem {
    bool icmsCalculado = false; // CST 00, 20 or 61: the ICMS values below were computed
    int modbc = 0;
    Currency vbc, picms, predbc, vicms;
    Currency qbcmonoret, adremicmsret, vicmsmonoret;
    Currency vbcpis, ppis, vpis;
    Currency vbccofins, pcofins, vcofins;

    // Put the ICMS, PIS or COFINS values into the service object's fields (the
    // codes, the item id and the other fields are the caller's).
    void aplicaICMS(TFiscal &f) const;
    void aplicaPIS(TFiscal &f) const;
    void aplicaCOFINS(TFiscal &f) const;
};

// `valor` is the item's value (quantity x unit value - discount, 2 places) and
// `qtrib` its taxable quantity. CST 00: the base is the value; CST 20: the value
// reduced by the rule (when reduction and rate are above 0); CST 61: the ad-rem
// rate times the taxable quantity (4 places). Any other code computes no ICMS.
// PIS and COFINS: the value reduced by the rule's reduction when the rate is
// above 0, a base of 0 when the rate is 0. Values are the product rounded once
// to 2 places.
ImpostosItem CalculaImpostosItem(int cst, Currency valor, Currency qtrib, const RegraItem &regra);

// ---- the ICMS forms ----

// How a form computes its own ICMS: the exact product rounded once for display
// (CST 00); with the base reduction (CST 20, CSOSN 900); with the deferral (CST 51).
enum class FormaICMS { Exata, ComReducao, Diferida };

struct ValoresICMS {
    Currency vbc, picms, predbc, pdif;
};

struct ResultadoICMS {
    bool baseProposta = false; // vBC was 0 and took the item's base (modBC goes to 3)
    Currency vbc, picms, predbc, vicms;
    bool diferido = false;     // CST 51 with a deferral: vICMSOp and vICMSDif computed
    Currency vicmsop, vicmsdif;
    BaseCalculada calculo;     // to hand to the next press
};

// "Calcular ICMS": an empty base takes `baseItem`, an empty rate the rule's, an
// empty reduction (ComReducao) the rule's. The reduction applies to the gross
// base: a base still showing what the last press gave is reduced from that
// press's gross base again, so pressing twice gives the same result.
ResultadoICMS CalculaICMS(FormaICMS forma, const ValoresICMS &valores, Currency baseItem, Currency aliquotaRegra,
                          Currency reducaoRegra, const std::optional<BaseCalculada> &anterior);

// An FCP: an empty base takes `baseICMS`; the value is base x rate / 100 (4 places).
struct ResultadoFCP {
    Currency base, valor;
};
ResultadoFCP CalculaFCP(Currency base, Currency aliquota, Currency baseICMS);

// The effective ICMS (CST 60): an empty base takes `baseItem`; a reduction above 0
// with a rate above 0 reduces it (4 places); the value is base x rate / 100.
ResultadoFCP CalculaICMSEfetivo(Currency base, Currency reducao, Currency aliquota, Currency baseItem);

// The retained single-phase ICMS (CST 61): an empty quantity takes the item's, an
// empty ad-rem rate the rule's; the value is their product rounded once to 2 places.
struct Monofasico {
    Currency quantidade, adrem, valor;
};
Monofasico CalculaMonofasico(Currency quantidade, Currency adrem, Currency quantidadeItem, Currency adremRegra);

// a x p / 100 rounded once to 2 places (ties to even).
Currency Percentual2(Currency a, Currency p);

} // namespace CalculosItemNF
