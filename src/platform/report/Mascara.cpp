#include "platform/report/Mascara.h"

#include "platform/core/Datas.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace relatorio {

namespace {

struct Mascara {
    QString prefixo, sufixo;
    bool milhar = false;
    int minInteiros = 1;
    int minDecimais = 0;
    int maxDecimais = 0;
};

Mascara Interpreta(const QString &m, int decimaisPadrao)
{
    Mascara r;
    if (m.isEmpty()) {
        r.milhar = true;
        r.minDecimais = r.maxDecimais = decimaisPadrao;
        return r;
    }
    int inicio = -1, fim = -1;
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        if (inicio < 0 && (c == u'#' || c == u'0' || c == u',' || c == u'.'))
            inicio = i;
        if (c == u'#' || c == u'0')
            fim = i;
    }
    if (inicio < 0 || fim < inicio) {
        r.prefixo = m; // no digits at all: the mask is printed as it is
        r.minInteiros = 0;
        return r;
    }
    r.prefixo = m.left(inicio);
    r.sufixo = m.mid(fim + 1);
    const QString corpo = m.mid(inicio, fim - inicio + 1);
    const int ponto = corpo.indexOf(u'.');
    const QString inteiro = ponto < 0 ? corpo : corpo.left(ponto);
    const QString decimal = ponto < 0 ? QString() : corpo.mid(ponto + 1);
    r.milhar = inteiro.contains(u',');
    r.minInteiros = int(inteiro.count(u'0'));
    r.minDecimais = int(decimal.count(u'0'));
    r.maxDecimais = int(decimal.count(u'0') + decimal.count(u'#'));
    return r;
}

// The mask as last interpreted on this thread: a report formats every value of
// a column through the same mask, and reading it again each time cost more
// than the number itself.
const Mascara &Interpretada(const QString &mascara)
{
    thread_local QString ultima;
    thread_local Mascara m = Interpreta(QString(), 2);
    if (mascara != ultima) {
        m = Interpreta(mascara, 2);
        ultima = mascara;
    }
    return m;
}

// The number through the mask from its digits (`inteiro` without sign or
// grouping, `fracao` with every decimal the mask may show), written straight
// into one string: trailing zeros of the fraction dropped down to the mask's
// minimum, the integer part zero-padded to its minimum and grouped by
// thousands, and no minus sign on a zero.
QString Monta(bool negativo, QStringView inteiro, QStringView fracao, const Mascara &m)
{
    while (fracao.size() > m.minDecimais && fracao.endsWith(u'0'))
        fracao.chop(1);
    if (inteiro == u"0" && m.minInteiros == 0)
        inteiro = {};
    const qsizetype nInteiro = std::max<qsizetype>(inteiro.size(), m.minInteiros);
    const qsizetype zeros = nInteiro - inteiro.size();
    bool zero = true;
    for (QChar c : inteiro)
        zero = zero && !(c.isDigit() && c != u'0');
    for (QChar c : fracao)
        zero = zero && !(c.isDigit() && c != u'0');

    QString r;
    r.reserve(1 + m.prefixo.size() + nInteiro + nInteiro / 3 + 1 + fracao.size() + m.sufixo.size());
    if (negativo && !zero)
        r += u'-';
    r += m.prefixo;
    const bool agrupa = m.milhar && nInteiro > 3;
    for (qsizetype i = 0; i < nInteiro; ++i) {
        if (agrupa && i > 0 && (nInteiro - i) % 3 == 0)
            r += u'.';
        r += i < zeros ? QChar(u'0') : inteiro[i - zeros];
    }
    if (!fracao.isEmpty()) {
        r += u',';
        r += fracao;
    }
    r += m.sufixo;
    return r;
}

// The digits of |valor| rounded half away from zero to the mask's decimals,
// through the mask, without a string per part.
QString MontaCurrency(Currency valor, const Mascara &m)
{
    const int64_t raw = valor.raw();
    const uint64_t abs = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    const int casas = m.maxDecimais;
    const int usadas = std::min(casas, Currency::Casas);
    uint64_t fator = 1;
    for (int i = usadas; i < Currency::Casas; ++i)
        fator *= 10;
    const uint64_t q = (abs + fator / 2) / fator; // in units of 10^-usadas
    uint64_t base = 1;
    for (int i = 0; i < usadas; ++i)
        base *= 10;

    // `usadas` digits, then zeros up to `casas`.
    QVarLengthArray<char16_t, 24> fracao(casas);
    uint64_t f = q % base;
    for (int i = usadas - 1; i >= 0; --i, f /= 10)
        fracao[i] = char16_t(u'0' + f % 10);
    for (int i = usadas; i < casas; ++i)
        fracao[i] = u'0';

    // The integer part, most significant digit first.
    char16_t inteiro[24];
    int n = 0;
    for (uint64_t i = q / base; n == 0 || i > 0; i /= 10)
        inteiro[n++] = char16_t(u'0' + i % 10);
    std::reverse(inteiro, inteiro + n);
    return Monta(raw < 0, QStringView(inteiro, n), QStringView(fracao.constData(), casas), m);
}

// A date through "dd/MM/yyyy", the mask nearly every report prints dates
// with, written digit by digit (a column of dates went through the calendar's
// general formatter for each row). Empty when the date takes the general way:
// another mask, an invalid date, a year without four digits.
QString DataComum(const QDate &d, const QString &mascara)
{
    if (!mascara.isEmpty() && mascara != u"dd/MM/yyyy")
        return {};
    int ano = 0, mes = 0, dia = 0;
    d.getDate(&ano, &mes, &dia);
    if (!d.isValid() || ano < 1000 || ano > 9999)
        return {};
    char16_t t[10];
    return QString(reinterpret_cast<const QChar *>(t), Datas::escreve(t, "D/M/Y", ano, mes, dia));
}

// A time through "HH:mm:ss" or "hh:mm:ss" (the same without AM/PM), or
// through "HH:mm" or "hh:mm", the same way. Empty for any other mask or an
// invalid time.
QString HoraComum(const QTime &h, const QString &mascara)
{
    const bool segundos = mascara.isEmpty() || mascara == u"HH:mm:ss" || mascara == u"hh:mm:ss";
    if ((!segundos && mascara != u"HH:mm" && mascara != u"hh:mm") || !h.isValid())
        return {};
    char16_t t[8];
    const qsizetype n = Datas::escreve(t, segundos ? "h:m:s" : "h:m", 0, 0, 0, h.hour(), h.minute(), h.second());
    return QString(reinterpret_cast<const QChar *>(t), n);
}

} // namespace

QString FormataNumero(Currency valor, const QString &mascara)
{
    const Mascara &m = Interpretada(mascara);
    if (m.minInteiros == 0 && m.maxDecimais == 0 && m.prefixo == mascara && !mascara.isEmpty())
        return mascara;
    return MontaCurrency(valor, m);
}

QString FormataNumero(double valor, const QString &mascara)
{
    if (!std::isfinite(valor))
        return QString();
    const Mascara m = Interpretada(mascara);
    if (m.maxDecimais <= Currency::Casas && std::abs(valor) < 9e14)
        return FormataNumero(Currency::fromDouble(valor), mascara);
    const QString t = QString::number(std::abs(valor), 'f', m.maxDecimais);
    const int ponto = int(t.indexOf(u'.'));
    return Monta(valor < 0, ponto < 0 ? t : t.left(ponto), ponto < 0 ? QString() : t.mid(ponto + 1), m);
}

bool ComoCurrency(const QVariant &v, Currency &saida)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        saida = v.value<Currency>();
        return true;
    }
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
        saida = Currency(v.toInt());
        return true;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        saida = Currency::fromInt64(v.toLongLong());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        try {
            saida = Currency::fromDouble(v.toDouble());
            return true;
        } catch (const std::exception &) {
            return false;
        }
    default:
        return false;
    }
}

QString FormataValor(const QVariant &v, const QString &mascara)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (QString t = DataComum(d, mascara); !t.isEmpty())
            return t;
        return d.toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy") : mascara);
    }
    case QMetaType::QTime: {
        const QTime h = v.toTime();
        if (QString t = HoraComum(h, mascara); !t.isEmpty())
            return t;
        return h.toString(mascara.isEmpty() ? QStringLiteral("HH:mm:ss") : mascara);
    }
    case QMetaType::QDateTime:
        return v.toDateTime().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : mascara);
    case QMetaType::Double:
    case QMetaType::Float:
        return FormataNumero(v.toDouble(), mascara);
    default:
        break;
    }
    Currency c;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return FormataNumero(v.value<Currency>(), mascara);
    if (ComoCurrency(v, c))
        return mascara.isEmpty() ? v.toString() : FormataNumero(c, mascara);
    return v.toString();
}

} // namespace relatorio
