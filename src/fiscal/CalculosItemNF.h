#pragma once

#include "platform/core/Currency.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The computations of the NF item forms, kept apart from the widgets: each takes
// the values the boxes show (and what the opener handed in) and gives back what
// the boxes show afterwards. Products and quotients are rounded as the stored
// amounts are (four places, ties to even), then to the places the Parts name.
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

} // namespace CalculosItemNF
