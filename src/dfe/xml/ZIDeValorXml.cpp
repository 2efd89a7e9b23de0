/*
 * Turns a QVariant into the text of an XML element and judges the length of the result.
 * FormatarValorXml picks a branch by field type and fills one result with the text, an empty flag
 * and the size limits. Decimals go through one of two rounding routines, integer arithmetic for
 * Currency and digit text for everything else, so that no binary rounding shows in the output.
 * AlertaTamanhoXml later takes that result together with the text actually written and returns an
 * alert or an empty string. The functions keep no state between calls.
 */
#include "dfe/xml/ZIDeValorXml.h"

#include "platform/core/Currency.h"
#include "platform/core/Datas.h"

#include "platform/core/Texto.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <charconv>
#include <cstring>
#include <cmath>

namespace {

// Counts as "no date". ComoDataHora also gives it to a bare time, so a QTime in a date field comes
// out empty while an hour field still reads its time.
const QDate kDataVazia(1899, 12, 30);

bool EhDataVazia(const QDate &d) { return !d.isValid() || d == kDataVazia; }

// A variant of another type, text included, is not parsed: it gives an invalid QDateTime, which
// the date and hour branches treat as empty.
QDateTime ComoDataHora(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kDataVazia, v.toTime());
    default: return {};
    }
}

bool EhCurrency(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

// Rounds a plain decimal text ("-12.3456", as to_chars writes a double) to `casas`
// places, halves away from zero, in one buffer: the digits are rounded as written,
// a negative value that rounds to zero loses its sign.
QString ArredondarTextoDecimal(const char *t, qsizetype n, int casas, QChar separador)
{
    // The sign is set aside so that the digits round by magnitude: "-12.3456" to 2 places becomes
    // the digits 01235 and is written "-12.35".
    const bool negativo = n > 0 && t[0] == '-';
    if (negativo) {
        ++t;
        --n;
    }
    qsizetype ponto = 0;
    while (ponto < n && t[ponto] != '.')
        ++ponto;
    const char *fracao = ponto < n ? t + ponto + 1 : t + n;
    const qsizetype nFracao = ponto < n ? n - ponto - 1 : 0;

    // dig[0] is room for a carry out of the integer part; a double's text has at
    // most some 330 characters and there are at most 10 places.
    Q_ASSERT(ponto + casas + 2 <= 420);
    char dig[420];
    qsizetype nd = 0;
    dig[nd++] = '0';
    // Text such as ".5" has no integer digit, so a zero is supplied.
    if (ponto == 0)
        dig[nd++] = '0';
    std::memcpy(dig + nd, t, size_t(ponto));
    nd += ponto;
    // Places the text does not have are filled with zeros: "1.5" to 3 places gives 1500 after the
    // carry digit.
    for (int i = 0; i < casas; ++i)
        dig[nd++] = i < nFracao ? fracao[i] : '0';
    if (nFracao > casas && fracao[casas] >= '5') {
        qsizetype i = nd - 1;
        // The carry runs left over nines and must stop at dig[0], which is still '0' here. "9.996"
        // to 2 places holds 0999, turns into 1000 and is written "10.00".
        for (; dig[i] == '9'; --i)
            dig[i] = '0';
        ++dig[i];
    }
    const qsizetype fimInteira = nd - casas;
    qsizetype ini = 0;
    // Stops one short of the decimals so that at least one integer digit remains: 0005 with 2
    // places is "0.05", not ".05".
    while (ini < fimInteira - 1 && dig[ini] == '0')
        ++ini;
    // Judged after rounding, so "-0.004" to 2 places is "0.00" without a sign.
    bool zero = true;
    for (qsizetype i = ini; i < nd; ++i)
        if (dig[i] != '0')
            zero = false;

    char saida[424];
    qsizetype ns = 0;
    if (negativo && !zero)
        saida[ns++] = '-';
    std::memcpy(saida + ns, dig + ini, size_t(fimInteira - ini));
    ns += fimInteira - ini;
    if (casas <= 0)
        return QString::fromLatin1(saida, ns);
    // A separator beyond ASCII does not fit in the char buffer, so the text is joined as a QString
    // instead.
    if (separador.unicode() >= 0x80) {
        QString r = QString::fromLatin1(saida, ns);
        r += separador;
        r += QLatin1String(dig + fimInteira, casas);
        return r;
    }
    saida[ns++] = char(separador.unicode());
    std::memcpy(saida + ns, dig + fimInteira, size_t(casas));
    ns += casas;
    return QString::fromLatin1(saida, ns);
}

// The same rounding as ArredondarTextoDecimal for a Currency, in integer arithmetic:
// money and quantities are written once per field of every document.
QString ArredondarCurrency(const Currency &c, int casas, QChar separador)
{
    const int64_t raw = c.raw();
    // Negating in unsigned arithmetic also works for the lowest int64_t, whose magnitude has no
    // signed form.
    uint64_t abs = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    uint64_t unidades = abs; // in units of 10^-max(casas, 4)
    int escala = Currency::Casas;
    // With four stored places, 12.3456 is raw 123456. For 2 places div is 100, giving 1234 plus 1
    // because the remainder 56 reaches 50; 1235 then splits into 12 and 35. When casas is 4 or
    // more nothing is rounded and the missing places are padded with zeros below.
    if (casas < Currency::Casas) {
        uint64_t div = 1;
        for (int i = casas; i < Currency::Casas; ++i)
            div *= 10;
        unidades = abs / div + (abs % div >= div / 2 ? 1 : 0);
        escala = casas;
    }
    uint64_t pot = 1;
    for (int i = 0; i < escala; ++i)
        pot *= 10;
    const uint64_t inteira = unidades / pot;
    const uint64_t fracao = unidades % pot;

    char buf[64];
    char *p = buf;
    // Tests the rounded amount, so a small negative that rounds to zero carries no sign.
    if (raw < 0 && unidades != 0)
        *p++ = '-';
    p = std::to_chars(p, buf + sizeof buf, inteira).ptr;
    if (casas <= 0)
        return QString::fromLatin1(buf, int(p - buf));
    // The whole text in one buffer (the separator is a plain character in practice).
    const bool separadorSimples = separador.unicode() < 0x80 && casas <= 24;
    if (separadorSimples)
        *p++ = char(separador.unicode());
    char dig[32];
    uint64_t f = fracao;
    // Filled from the right over the full scale, which keeps leading zeros: a fraction of 5 with
    // two places is "05".
    for (int i = escala - 1; i >= 0; --i) {
        dig[i] = char('0' + f % 10);
        f /= 10;
    }
    if (!separadorSimples) {
        QString r = QString::fromLatin1(buf, int(p - buf));
        r += separador;
        r += QLatin1String(dig, escala);
        for (int i = escala; i < casas; ++i)
            r += QLatin1Char('0');
        return r;
    }
    std::memcpy(p, dig, size_t(escala));
    p += escala;
    for (int i = escala; i < casas; ++i)
        *p++ = '0';
    return QString::fromLatin1(buf, int(p - buf));
}

// The date types' texts of a four-digit year, written digit by digit (the same
// text as QDateTime::toString with the type's format); false for any other year.
bool TextoDataRapido(TTipoValorXml tipo, const QDateTime &dh, QString &r)
{
    const char *padrao = nullptr;
    switch (tipo) {
    case TTipoValorXml::tvData: padrao = "Y-M-D"; break;
    case TTipoValorXml::tvDataCompacta: padrao = "YMD"; break;
    case TTipoValorXml::tvDataDMA: padrao = "D/M/Y"; break;
    case TTipoValorXml::tvDataMDA: padrao = "M/D/Y"; break;
    case TTipoValorXml::tvDataDMACompacta: padrao = "DMY"; break;
    case TTipoValorXml::tvDataHora: padrao = "Y-M-DTh:m:s"; break;
    case TTipoValorXml::tvDataHoraCompacta: padrao = "YMDhms"; break;
    default: return false;
    }
    const QDate d = dh.date();
    const int ano = d.year();
    // Outside this range the year is not plainly four digits, so the caller falls back to
    // QDateTime::toString.
    if (ano < 1000 || ano > 9999)
        return false;
    const QTime t = dh.time();
    // The longest pattern, "Y-M-DTh:m:s", takes 19 characters.
    char16_t buf[24];
    const qsizetype n = Datas::escreve(buf, padrao, ano, d.month(), d.day(), t.hour(), t.minute(), t.second());
    r = QString(reinterpret_cast<const QChar *>(buf), n);
    return true;
}

} // namespace

// FormatarValorXml uses the result directly as the number of places, so a new decimal type needs
// its case here. With -1, a Currency of 127 would be written as 13.
int CasasDoTipoXml(TTipoValorXml t)
{
    switch (t) {
    case TTipoValorXml::tvDecimal1: return 1;
    case TTipoValorXml::tvDecimal2: return 2;
    case TTipoValorXml::tvDecimal3: return 3;
    case TTipoValorXml::tvDecimal4: return 4;
    case TTipoValorXml::tvDecimal5: return 5;
    case TTipoValorXml::tvDecimal6: return 6;
    case TTipoValorXml::tvDecimal7: return 7;
    case TTipoValorXml::tvDecimal8: return 8;
    case TTipoValorXml::tvDecimal10: return 10;
    default: return -1;
    }
}

QString TextoDoValorXml(const QVariant &v)
{
    if (EhCurrency(v)) {
        QString t = v.value<Currency>().toPlain(4);
        // The test for a point protects the zeros of the integer part: "100.0000" shrinks to
        // "100." and then to "100".
        while (t.contains(QLatin1Char('.')) && t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double: {
        char buf[64];
        // Without a format, to_chars gives the shortest text that reads back as the same double,
        // possibly with an exponent.
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default: return v.toString();
    }
}

TValorXmlFormatado FormatarValorXml(TTipoValorXml Tipo, const QVariant &Valor, int Min, int Max,
                                    int Ocorrencia, const TOpcoesValorXml &opcoes)
{
    TValorXmlFormatado f;
    f.TamMin = Min;
    f.TamMax = Max;
    QString &Conteudo = f.Conteudo;
    bool &Vazio = f.Vazio;

    // Reads f.TamMin when called, so the decimal branch pads to the size already widened for the
    // separator.
    auto padEsq = [&](const QString &s) {
        return s.size() < f.TamMin ? s.rightJustified(f.TamMin, QLatin1Char('0')) : s;
    };

    // Leaves before the switch because tvLogico would otherwise never be Vazio, even when false.
    if (opcoes.SemTiposNovos
        && (Tipo == TTipoValorXml::tvLogico || Tipo == TTipoValorXml::tvDataMDA
            || Tipo == TTipoValorXml::tvDecimal7)) {
        f.Vazio = true;
        return f;
    }

    switch (Tipo) {
    case TTipoValorXml::tvTexto:
        Conteudo = Valor.toString().trimmed();
        Vazio = Conteudo.isEmpty();
        break;
    case TTipoValorXml::tvTextoOriginal:
        Conteudo = Valor.toString();
        Vazio = Conteudo.isEmpty();
        break;
    case TTipoValorXml::tvTextoNumerico:
        Conteudo = Valor.toString().trimmed();
        // Decided before the padding: an empty value with a minimum of 3 becomes "000" and would
        // no longer look empty.
        Vazio = Conteudo.isEmpty();
        Conteudo = padEsq(Conteudo);
        break;
    case TTipoValorXml::tvInteiro:
    case TTipoValorXml::tvInteiro64: {
        // A number held as such is written at once (its text read back is itself).
        const int idTipo = Valor.metaType().id();
        // A LongLong in a tvInteiro field takes the longer path on purpose, since toInt there
        // checks the range: 3000000000 fails and is written "0".
        if (idTipo == QMetaType::Int || (idTipo == QMetaType::LongLong && Tipo == TTipoValorXml::tvInteiro64)) {
            const qlonglong n = idTipo == QMetaType::Int ? *static_cast<const int *>(Valor.constData())
                                                         : *static_cast<const qlonglong *>(Valor.constData());
            Conteudo = QString::number(n);
            // Zero counts as missing only in an optional field; with any other Ocorrencia it is a
            // real value.
            Vazio = n == 0 && Ocorrencia == 0;
            Conteudo = padEsq(Conteudo);
            break;
        }
        // A Currency of 5 must read "5", as "5.0000" would not parse as an integer. A fractional
        // 5.5 does fail and becomes "0".
        const QString t = EhCurrency(Valor) ? TextoDoValorXml(Valor) : Valor.toString().trimmed();
        bool ok = false;
        if (Tipo == TTipoValorXml::tvInteiro) {
            const int n = t.toInt(&ok);
            Conteudo = ok ? QString::number(n) : QStringLiteral("0");
        } else {
            const qlonglong n = t.toLongLong(&ok);
            Conteudo = ok ? QString::number(n) : QStringLiteral("0");
        }
        Vazio = Conteudo == QLatin1String("0") && Ocorrencia == 0;
        Conteudo = padEsq(Conteudo);
        break;
    }
    case TTipoValorXml::tvData:
    case TTipoValorXml::tvDataCompacta:
    case TTipoValorXml::tvDataDMA:
    case TTipoValorXml::tvDataMDA:
    case TTipoValorXml::tvDataDMACompacta:
    case TTipoValorXml::tvDataHora:
    case TTipoValorXml::tvDataHoraCompacta: {
        const QDateTime dh = ComoDataHora(Valor);
        Vazio = EhDataVazia(dh.date());
        if (!Vazio && TextoDataRapido(Tipo, dh, Conteudo))
            break;
        // Reached only by filled dates whose year the fast path refused. The formats must stay in
        // step with the patterns in TextoDataRapido.
        if (!Vazio) {
            QString formato;
            switch (Tipo) {
            case TTipoValorXml::tvData: formato = QStringLiteral("yyyy-MM-dd"); break;
            case TTipoValorXml::tvDataCompacta: formato = QStringLiteral("yyyyMMdd"); break;
            case TTipoValorXml::tvDataDMA: formato = QStringLiteral("dd/MM/yyyy"); break;
            case TTipoValorXml::tvDataMDA: formato = QStringLiteral("MM/dd/yyyy"); break;
            case TTipoValorXml::tvDataDMACompacta: formato = QStringLiteral("ddMMyyyy"); break;
            case TTipoValorXml::tvDataHora: formato = QStringLiteral("yyyy-MM-ddTHH:mm:ss"); break;
            default: formato = QStringLiteral("yyyyMMddHHmmss"); break;
            }
            Conteudo = dh.toString(formato);
        }
        break;
    }
    case TTipoValorXml::tvHora:
    case TTipoValorXml::tvHoraCompacta: {
        const QDateTime dh = ComoDataHora(Valor);
        const QTime h = dh.isValid() ? dh.time() : QTime(0, 0);
        // Midnight cannot be told apart from a missing time, so both give an empty text;
        // milliseconds are ignored.
        Vazio = h.hour() == 0 && h.minute() == 0 && h.second() == 0;
        if (!Vazio)
            Conteudo = h.toString(Tipo == TTipoValorXml::tvHora ? QStringLiteral("HH:mm:ss") : QStringLiteral("HHmmss"));
        break;
    }
    case TTipoValorXml::tvDigitos:
        Conteudo = Valor.isValid() ? Valor.toString().trimmed() : QString();
        // Only reports the problem; the trimmed text is kept as it came.
        f.DigitosInvalidos = !Texto::SoDigitos(Conteudo);
        Vazio = Conteudo.isEmpty();
        break;
    case TTipoValorXml::tvLogico:
    case TTipoValorXml::tvLogicoLegado:
        // Vazio stays false, so a false value is written as "false" rather than treated as
        // missing.
        Conteudo = Valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    default: { // decimals
        // Min and Max leave out the separator, so both grow by one. With Min 4, a tvDecimal2 value
        // of 1.5 is padded to five characters, "01.50".
        if (!opcoes.SuprimirDecimais) {
            ++f.TamMin;
            ++f.TamMax;
        }
        if (EhCurrency(Valor)) {
            const Currency c = Valor.value<Currency>();
            const bool inteiro = c.raw() % Currency::Escala == 0;
            // Only whole values lose their decimals: under SuprimirDecimais, 5 in a tvDecimal2
            // field is "5" but 5.5 is still "5.50".
            const int casas = opcoes.SuprimirDecimais && inteiro ? 0 : CasasDoTipoXml(Tipo);
            Conteudo = padEsq(ArredondarCurrency(c, casas, opcoes.DecimalChar));
            // Looks at the value and not at its rounded text, so 0.004 written as "0.00" is not
            // Vazio.
            Vazio = c.isZero() && Ocorrencia == 0;
            break;
        }
        bool ok = false;
        double d = Valor.toDouble(&ok);
        // Text that is not a number, NaN and infinity all become 0, because the rounding below
        // handles plain digits only.
        if (!ok || !std::isfinite(d))
            d = 0;
        char buf[400];
        // Fixed notation keeps exponents out of the rounding. It also rounds the decimal digits a
        // person would read: 1.005 to 2 places gives "1.01", although the stored double lies
        // slightly below 1.005.
        const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        const bool inteiro = std::trunc(d) == d;
        const bool zero = d == 0;
        const int casas = opcoes.SuprimirDecimais && inteiro ? 0 : CasasDoTipoXml(Tipo);
        Conteudo = padEsq(ArredondarTextoDecimal(buf, r.ptr - buf, casas, opcoes.DecimalChar));
        Vazio = zero && Ocorrencia == 0;
        break;
    }
    }
    return f;
}

// QString counts UTF-16 units, so a letter followed by an emoji has size 3 and counts as 2 here.
qsizetype QuantidadeDeCaracteres(const QString &texto)
{
    // A surrogate pair is one character; a lone surrogate counts as one, as a
    // conversion to UCS-4 leaves it.
    qsizetype n = texto.size();
    const QChar *c = texto.constData();
    for (qsizetype i = 0; i + 1 < texto.size(); ++i)
        if (c[i].isHighSurrogate() && c[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

QString AlertaTamanhoXml(const TValorXmlFormatado &f, const QString &escrito, int Min, int Ocorrencia,
                         const QVariant &Valor)
{
    // Message texts as ERR_MSG_VAZIO, ERR_MSG_MENOR and ERR_MSG_MAIOR of the writer base.
    static const QString vazio = QStringLiteral("Nenhum valor informado");
    QString alerta;
    // Uses the caller's Min, not f.TamMin: a decimal field with minimum 0 was widened to 1 and
    // would otherwise raise this alert when empty.
    if (Ocorrencia == 1 && f.Vazio && Min > 0)
        alerta = vazio;
    const qsizetype tam = QuantidadeDeCaracteres(escrito);
    if (alerta.isEmpty() && tam >= 2 && tam < f.TamMin)
        alerta = QStringLiteral("Tamanho menor que o mínimo permitido");
    // Checked whatever came before, so being too long replaces an earlier alert.
    if (tam > f.TamMax)
        alerta = QStringLiteral("Tamanho maior que o máximo permitido");
    // Shows the original value rather than the written text: a tvData field written as yyyy-MM-dd
    // appears in the alert as dd/MM/yyyy.
    if (!alerta.isEmpty() && !alerta.contains(vazio) && !f.Vazio)
        alerta += QStringLiteral(" [") + TextoDoValorXml(Valor) + QLatin1Char(']');
    return alerta;
}

namespace EscritaXml {

QString SomenteNumeros(const QString &texto) { return Texto::SoNumeros(texto, true); }

// Text made of blanks counts as absent, the same test that sets Vazio for tvTexto.
bool Presente(const QString &texto) { return !texto.trimmed().isEmpty(); }

} // namespace EscritaXml
