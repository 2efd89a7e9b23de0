/*
 * Computes the tax amounts of an NF item with functions that keep nothing between calls: Currency
 * values come in and small structs go back. Percentages are taken on raw integers in 128 bits and
 * rounded by a single division, to 4 places in percentual and to 2 in Percentual2. The form
 * computations read a zero input as an empty box and fill it from the item, the rule or a default.
 * CalculaPISCOFINS and CalculaICMS also return a BaseCalculada, which the caller hands back on the
 * next call so that a reduction is not applied twice. CalculaImpostosItem does a whole item at
 * once, and the aplica methods copy its result into a TFiscal.
 */
#include "fiscal/CalculosItemNF.h"

#include "app/QVBase.h"
#include "fiscal/libFiscal.h"

namespace CalculosItemNF {

namespace {

// Half to even, as the stored amounts are rounded.
__int128 divideParEven(__int128 a, __int128 b)
{
    // The correction and the tie test below need a positive divisor, so a negative one passes its
    // sign to `a`. `b` must not be 0.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    __int128 q = a / b;
    __int128 r = a % b;
    // C++ division truncates toward zero; this moves the quotient down to the floor, leaving 0 <=
    // r < b. For -7 / 2, q goes from -3 to -4 and r from -1 to 1.
    if (r < 0) {
        --q;
        r += b;
    }
    // A tie goes up only from an odd quotient: 5 / 2 stays at 2, 7 / 2 goes from 3 to 4.
    if (2 * r > b || (2 * r == b && (q % 2 != 0)))
        ++q;
    return q;
}

// `v` is the number times 10^casas: decimal(-5, 2) pads "5" to "005" and gives "-0,05".
QString decimal(__int128 v, int casas)
{
    const bool negativo = v < 0;
    const bool zero = v == 0;
    if (negativo)
        v = -v;
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while (digitos.size() <= casas)
        digitos.prepend(u'0');
    QString r = digitos.left(digitos.size() - casas) + u',' + digitos.right(casas);
    return negativo && !zero ? u'-' + r : r;
}

Currency cem() { return Currency(100); }

// a x p / 100 in one step, rounded once to 4 places (ties to even): a rate of 4
// places over 100 would lose places on its own.
Currency percentual(Currency a, Currency p)
{
    // The raw product carries 8 places; dividing by 10^6 takes the percent and leaves 4. 200,00 at
    // 18: 2000000 x 180000 / 10^6 = 360000, which is 36,0000.
    const __int128 r = divideParEven(__int128(a.raw()) * p.raw(), __int128(Currency::Escala) * 100);
    return Currency::fromRaw(int64_t(r));
}

} // namespace

QString ValorUnitarioTributavel(Currency qcom, Currency vuncom, Currency qtrib)
{
    const Currency total = qcom * vuncom;
    // Leaves before the division, whose divisor is qtrib. Otherwise 10,00 / 3 becomes 10^15 /
    // 30000 = 33333333333, shown as "3,3333333333".
    if (total.isZero() || qtrib.isZero())
        return decimal(0, 10);
    // total / qtrib at 10 places: (total.raw / 10^4) / (qtrib.raw / 10^4) x 10^10.
    return decimal(divideParEven(__int128(total.raw()) * 10000000000LL, qtrib.raw()), 10);
}

ResultadoPISCOFINS CalculaPISCOFINS(Currency base, Currency aliquota, Currency baseItem, const RegraPISCOFINS &regra,
                                    const std::optional<BaseCalculada> &anterior)
{
    ResultadoPISCOFINS r;
    Currency bruta = base;
    if (base.isZero()) {
        bruta = baseItem;
        if (regra.existe)
            r.cst = regra.cst;
    } else if (anterior && base == anterior->mostrada) {
        // With 100,00 gross and a reduction of 40 the box shows 60,00; the next press finds 60,00
        // and starts from 100,00 again, not reaching 36,00.
        bruta = anterior->bruta;
    }
    r.aliquota = aliquota.isZero() ? (regra.existe ? regra.aliquota : Currency()) : aliquota;
    r.base = bruta;
    if (regra.existe && regra.reducao > Currency() && r.aliquota > Currency())
        r.base = percentual(bruta, cem() - regra.reducao);
    // Uses the 4-place base, not the 2-place one the box shows.
    r.valor = TQVBase::Arredonda(2, percentual(r.base, r.aliquota));
    // What the box shows is the base at 2 places: that is what the next press sees.
    r.calculo = BaseCalculada{TQVBase::Arredonda(2, r.base), bruta};
    return r;
}

ICMSInterestadual CalculaICMSInterestadual(ICMSInterestadual v, Currency baseItem)
{
    if (v.inter == 0)
        v.inter = 12;
    if (v.vbc.isZero())
        v.vbc = baseItem;
    if (v.vbcfcp.isZero())
        v.vbcfcp = baseItem;
    if (v.pfcp.isZero())
        v.pfcp = Currency(2);
    if (v.pdest.isZero())
        v.pdest = Currency(12);
    v.vfcp = TQVBase::Arredonda(2, percentual(v.vbcfcp, v.pfcp));
    // Runs after the defaults, so an untouched form gives 12 - 12 = 0. Base 1000,00 with rates 18
    // and 12 gives 60,0000; a destination rate below the interstate one gives a negative value,
    // cut to 0 next.
    v.vicms = percentual(v.vbc, v.pdest - Currency(v.inter));
    if (v.vicms.isNegative())
        v.vicms = Currency();
    return v;
}

std::pair<Currency, Currency> CalculaIPI(Currency base, Currency aliquota, Currency baseItem)
{
    if (base.isZero())
        base = baseItem;
    return {base, percentual(base, aliquota)};
}

Currency OrigemRestante(Currency totalOrigens) { return cem() - totalOrigens; }

int OrigemAGravar(int selecionada, int carregada)
{
    // 0 is a valid origin, so only a negative or too large selection falls back: (-1, 5) gives 5.
    return selecionada >= 0 && selecionada <= 8 ? selecionada : carregada;
}

QString FaltaNoVeiculo(const QString &chassi, const QList<std::pair<QString, int>> &codigos)
{
    // Counts code points, not UTF-16 units, and ignores blanks at the ends.
    if (chassi.trimmed().toUcs4().size() < 7)
        return {};
    for (const auto &[legenda, codigo] : codigos)
        if (codigo < 0)
            return legenda;
    return {};
}


Currency Percentual2(Currency a, Currency p)
{
    // Dividing by 10^8 gives whole cents, and x 100 returns them to the raw scale. 10,25 at 18 is
    // 184,5 cents, a tie that goes to 184: 1,84.
    const __int128 r = divideParEven(__int128(a.raw()) * p.raw(), __int128(Currency::Escala) * Currency::Escala);
    return Currency::fromRaw(int64_t(r * 100));
}

namespace {

// a x b rounded once to 2 places.
Currency produto2(Currency a, Currency b)
{
    const __int128 r = divideParEven(__int128(a.raw()) * b.raw(), __int128(Currency::Escala) * 100);
    return Currency::fromRaw(int64_t(r * 100));
}

} // namespace

ImpostosItem CalculaImpostosItem(int cst, Currency valor, Currency qtrib, const RegraItem &regra)
{
    ImpostosItem r;
    // Copied for every CST, so with a code outside the branches below the rates are filled while
    // base and value stay 0; icmsCalculado tells the cases apart.
    r.picms = regra.picms;
    r.predbc = regra.predbc;
    if (cst == 0 || cst == 20) {
        r.icmsCalculado = true;
        r.modbc = 3;
        r.vbc = valor;
        // The reduced base is rounded to cents before the rate applies: 100,00 less 33,33 % is
        // 66,67, and 18 % of that is 12,00.
        if (cst == 20 && r.predbc > Currency() && r.picms > Currency())
            r.vbc = Percentual2(r.vbc, cem() - r.predbc);
        r.vicms = Percentual2(r.vbc, r.picms);
    } else if (cst == 61) {
        r.icmsCalculado = true;
        r.qbcmonoret = TQVBase::Arredonda(4, qtrib);
        r.adremicmsret = regra.adrem;
        r.vicmsmonoret = produto2(r.adremicmsret, r.qbcmonoret);
    }
    // Shared by PIS and COFINS, each with its own rate, so one can have a zero base while the
    // other keeps the item's value.
    auto base = [&](Currency aliquota) {
        if (aliquota.isZero())
            return Currency();
        return regra.reducaoPISCOFINS > Currency() && aliquota > Currency()
            ? Percentual2(valor, cem() - regra.reducaoPISCOFINS)
            : valor;
    };
    r.ppis = regra.ppis;
    r.vbcpis = base(r.ppis);
    r.vpis = Percentual2(r.vbcpis, r.ppis);
    r.pcofins = regra.pcofins;
    r.vbccofins = base(r.pcofins);
    r.vcofins = Percentual2(r.vbccofins, r.pcofins);
    return r;
}

void ImpostosItem::aplicaICMS(TFiscal &f) const
{
    f.MODBC = modbc;
    f.VBC = vbc;
    f.PICMS = picms;
    f.PREDBC = predbc;
    f.VICMS = vicms;
    f.QBCMONORET = qbcmonoret;
    f.ADREMICMSRET = adremicmsret;
    f.VICMSMONORET = vicmsmonoret;
}

// aplicaICMS, aplicaPIS and aplicaCOFINS all write VBC, so on one TFiscal the last call wins: use
// its values before applying the next tax.
void ImpostosItem::aplicaPIS(TFiscal &f) const
{
    f.VBC = vbcpis;
    f.PPIS = ppis;
    f.VPIS = vpis;
    f.QBCPROD = Currency();
    f.VALIQPROD = Currency();
    f.INDSOMAPISST = 1;
}

void ImpostosItem::aplicaCOFINS(TFiscal &f) const
{
    f.VBC = vbccofins;
    f.PCOFINS = pcofins;
    f.VCOFINS = vcofins;
    f.QBCPROD = Currency();
    f.VALIQPROD = Currency();
    f.INDSOMACOFINSST = 1;
}

ResultadoICMS CalculaICMS(FormaICMS forma, const ValoresICMS &v, Currency baseItem, Currency aliquotaRegra,
                          Currency reducaoRegra, const std::optional<BaseCalculada> &anterior)
{
    ResultadoICMS r;
    Currency bruta = v.vbc;
    if (bruta.isZero()) {
        bruta = baseItem;
        r.baseProposta = true;
    } else if (forma == FormaICMS::ComReducao && anterior && v.vbc == anterior->mostrada) {
        bruta = anterior->bruta;
    }
    r.vbc = bruta;
    r.picms = v.picms.isZero() ? aliquotaRegra : v.picms;
    r.predbc = v.predbc;
    if (forma == FormaICMS::ComReducao) {
        if (r.predbc.isZero())
            r.predbc = reducaoRegra;
        if (r.predbc > Currency() && r.picms > Currency())
            r.vbc = percentual(bruta, cem() - r.predbc);
    }
    // 10,25 at 18 gives 1,84 in the Exata form and 1,8450 in the others.
    r.vicms = forma == FormaICMS::Exata ? Percentual2(r.vbc, r.picms) : percentual(r.vbc, r.picms);
    if (forma == FormaICMS::Diferida && v.pdif > Currency()) {
        r.diferido = true;
        r.vicmsop = percentual(r.vbc, r.picms);
        r.vicmsdif = percentual(r.vicmsop, v.pdif);
        // Taken by subtraction, so the two parts always add up to vicmsop: 180,00 with 33,33
        // deferred gives 59,9940 and 120,0060.
        r.vicms = r.vicmsop - r.vicmsdif;
    }
    r.calculo = BaseCalculada{TQVBase::Arredonda(2, r.vbc), bruta};
    return r;
}

ResultadoFCP CalculaFCP(Currency base, Currency aliquota, Currency baseICMS)
{
    if (base.isZero())
        base = baseICMS;
    return {base, percentual(base, aliquota)};
}

ResultadoFCP CalculaICMSEfetivo(Currency base, Currency reducao, Currency aliquota, Currency baseItem)
{
    if (base.isZero())
        base = baseItem;
    // 200,00 reduced by 10 gives 180,00, and a rate of 18 then gives 32,40.
    if (reducao > Currency() && aliquota > Currency())
        base = percentual(base, cem() - reducao);
    return {base, percentual(base, aliquota)};
}

Monofasico CalculaMonofasico(Currency quantidade, Currency adrem, Currency quantidadeItem, Currency adremRegra)
{
    Monofasico m;
    // Quantity and rate fall back separately, so a typed quantity can go with the rule's rate.
    m.quantidade = quantidade.isZero() ? quantidadeItem : quantidade;
    m.adrem = adrem.isZero() ? adremRegra : adrem;
    m.valor = produto2(m.quantidade, m.adrem);
    return m;
}

} // namespace CalculosItemNF
