#include "platform/report/Mascara.h"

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

// The same result as Monta over the digits of |valor| rounded half away from
// zero to the mask's decimals, written straight into one string.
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

    // The fraction: `usadas` digits, zeros up to `casas`, then trailing zeros
    // dropped down to the mask's minimum.
    QVarLengthArray<char16_t, 24> fracao(casas);
    uint64_t f = q % base;
    for (int i = usadas - 1; i >= 0; --i, f /= 10)
        fracao[i] = char16_t(u'0' + f % 10);
    for (int i = usadas; i < casas; ++i)
        fracao[i] = u'0';
    qsizetype nFracao = casas;
    while (nFracao > m.minDecimais && fracao[nFracao - 1] == u'0')
        --nFracao;

    // The integer part, most significant digit first, zero-padded to the mask's minimum.
    char16_t invertido[24];
    int nDigitos = 0;
    for (uint64_t i = q / base; nDigitos == 0 || i > 0; i /= 10)
        invertido[nDigitos++] = char16_t(u'0' + i % 10);
    if (nDigitos == 1 && invertido[0] == u'0' && m.minInteiros == 0)
        nDigitos = 0;
    const int nInteiro = std::max(nDigitos, m.minInteiros);
    QVarLengthArray<char16_t, 24> inteiro(nInteiro);
    for (int i = 0; i < nInteiro; ++i)
        inteiro[i] = i < nInteiro - nDigitos ? u'0' : invertido[nInteiro - 1 - i];

    bool zero = true;
    for (char16_t c : inteiro)
        zero = zero && c == u'0';
    for (qsizetype i = 0; i < nFracao; ++i)
        zero = zero && fracao[i] == u'0';

    QString r;
    r.reserve(1 + m.prefixo.size() + nInteiro + nInteiro / 3 + 1 + nFracao + m.sufixo.size());
    if (raw < 0 && !zero)
        r += u'-';
    r += m.prefixo;
    const bool agrupa = m.milhar && nInteiro > 3;
    for (int i = 0; i < nInteiro; ++i) {
        if (agrupa && i > 0 && (nInteiro - i) % 3 == 0)
            r += u'.';
        r += QChar(inteiro[i]);
    }
    if (nFracao > 0) {
        r += u',';
        r.append(reinterpret_cast<const QChar *>(fracao.constData()), nFracao);
    }
    r += m.sufixo;
    return r;
}

QString Monta(bool negativo, QString inteiro, QString fracao, const Mascara &m)
{
    while (fracao.size() > m.minDecimais && fracao.endsWith(u'0'))
        fracao.chop(1);
    if (inteiro == QLatin1String("0") && m.minInteiros == 0)
        inteiro.clear();
    if (inteiro.size() < m.minInteiros)
        inteiro = inteiro.rightJustified(m.minInteiros, u'0');
    if (m.milhar && inteiro.size() > 3) {
        QString g;
        const int n = int(inteiro.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0)
                g += u'.';
            g += inteiro.at(i);
        }
        inteiro = g;
    }
    QString r = inteiro;
    if (!fracao.isEmpty())
        r += u',' + fracao;
    bool zero = true;
    for (QChar c : r)
        if (c.isDigit() && c != u'0')
            zero = false;
    return (negativo && !zero ? QStringLiteral("-") : QString()) + m.prefixo + r + m.sufixo;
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
    case QMetaType::QDate:
        return v.toDate().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy") : mascara);
    case QMetaType::QTime:
        return v.toTime().toString(mascara.isEmpty() ? QStringLiteral("HH:mm:ss") : mascara);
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
