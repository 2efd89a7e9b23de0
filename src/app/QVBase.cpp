/*
 * Gathers general helpers: message boxes, text clean-up, key filters, rounding and pt_BR number
 * text, month limits, combo boxes and the clipboard. The text functions pass straight to Texto,
 * while the number functions build on one another: the double FormataValor rounds through
 * Arredonda, and DivideParcelas is two calls to Divide around the remainder. Numbers come as
 * double or as Currency, and the two families differ in how they treat negative decimals. Nothing
 * here keeps state between calls apart from a cached locale.
 */
#include "app/QVBase.h"

#include "platform/core/ErroLocalizado.h"
#include "platform/core/Texto.h"
#include "platform/gui/Dialogos.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>

namespace {

const char *const kMsgPrecisao = "Não é permitido precisão para arrendoamento maior que 10!";

// 10^n for 0 <= n <= 18, exact.
int64_t potencia10(int n)
{
    int64_t p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// Nearest 64-bit integer, ties to even (the processor's default rounding).
int64_t paraInt64(long double x)
{
    // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Code that changes the thread's
    // rounding mode changes these results too.
    const long double r = std::nearbyint(x);
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // upper limit is excluded because 2^63 itself does not fit in int64_t.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        throw Localizado<std::overflow_error>("Operação de ponto flutuante inválida");
    return static_cast<int64_t>(r);
}

// Thousands dots in a string of digits.
QString agrupa(const QString &digitos)
{
    QString r;
    const qsizetype n = digitos.size();
    // A dot goes in wherever a multiple of three digits is left: in "1234567" that is before
    // positions 1 and 4, giving "1.234.567".
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            r.append(QLatin1Char('.'));
        r.append(digitos.at(i));
    }
    return r;
}

QString textoZero(int decimais)
{
    return decimais <= 0 ? QStringLiteral("0") : QStringLiteral("0,") + QString(decimais, QLatin1Char('0'));
}

// A C-formatted number ("-1234.5678") in pt_BR form.
QString ptBR(const QString &c, bool milhar)
{
    QString texto = c;
    bool negativo = texto.startsWith(QLatin1Char('-'));
    if (negativo)
        texto.remove(0, 1);
    const qsizetype ponto = texto.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? texto : texto.left(ponto);
    const QString fracao = ponto < 0 ? QString() : texto.mid(ponto + 1);
    if (milhar)
        inteiro = agrupa(inteiro);
    // "-0,00000" is shown without its sign.
    bool zero = true;
    for (QChar ch : texto)
        if (ch.isDigit() && ch != QLatin1Char('0'))
            zero = false;
    if (zero)
        negativo = false;
    QString r = negativo ? QStringLiteral("-") : QString();
    r += inteiro;
    if (!fracao.isEmpty())
        r += QLatin1Char(',') + fracao;
    return r;
}

} // namespace

QString SeEntao(bool condicao, const QString &a, const QString &b)
{
    return Texto::SeEntao(condicao, a, b);
}

// ---- dialogs ----

void TQVBase::Aviso(const QString &texto)
{
    Dialogos::Pedido p;
    p.tipo = Dialogos::Tipo::Aviso;
    p.titulo = QStringLiteral("Atenção");
    p.instrucao = QStringLiteral("Aviso!");
    p.texto = texto;
    Dialogos::perguntar(p);
}

bool TQVBase::Confirma(const QString &texto)
{
    Dialogos::Pedido p;
    p.tipo = Dialogos::Tipo::Confirmacao;
    p.titulo = QStringLiteral("Atenção");
    p.instrucao = QStringLiteral("Confirmação!");
    p.texto = texto;
    // A dialog that throws counts as a refusal, so a caller never takes a failure for consent.
    try {
        return Dialogos::perguntar(p).aceito;
    } catch (...) {
        return false;
    }
}

// ---- text ----

QString TQVBase::LimpaTexto(const QString &texto, bool maiusculas) { return Texto::LimpaTexto(texto, maiusculas); }
QString TQVBase::TiraAcentos(const QString &texto, bool maiusculas) { return Texto::TiraAcentos(texto, maiusculas); }
QString TQVBase::SoNumeros(const QString &texto, bool permiteVazio) { return Texto::SoNumeros(texto, permiteVazio); }
int TQVBase::SoNumerosInt(const QString &texto) { return Texto::SoNumerosInt(texto); }
QString TQVBase::PreencheEsquerda(const QString &texto, const QString &preenchimento, int tamanho)
{
    return Texto::PreencheEsquerda(texto, preenchimento, tamanho);
}
bool TQVBase::TextoVazio(const QString &texto) { return Texto::TextoVazio(texto); }
int TQVBase::TamanhoUTF8(const QString &texto) { return Texto::TamanhoUTF8(texto); }
QString TQVBase::CopiaUTF8(const QString &texto, int inicio, int quantidade) { return Texto::CopiaUTF8(texto, inicio, quantidade); }
QString TQVBase::MaiusculaUTF8(const QString &texto) { return Texto::MaiusculaUTF8(texto); }
QString TQVBase::AparaUTF8(const QString &texto) { return Texto::AparaUTF8(texto); }
QString TQVBase::RemoveFinalUTF8(const QString &texto, int quantidade) { return Texto::RemoveFinalUTF8(texto, quantidade); }

// ---- key filters ----

namespace {
bool teclaControle(QChar c) { return c.unicode() == 8 || c.unicode() == 13; }
bool digito(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

QChar TQVBase::FiltraTeclaNumero(QChar tecla)
{
    if (tecla == QLatin1Char('.'))
        return QLatin1Char(',');
    return teclaControle(tecla) || digito(tecla) ? tecla : QChar(0);
}

// Returns the key to use, or QChar(0) for one that is refused. A dot turns into the comma that
// pt_BR uses for decimals. Each key is judged alone, with no knowledge of the text already typed.
QChar TQVBase::FiltraTeclaValor(QChar tecla)
{
    if (tecla == QLatin1Char('.'))
        return QLatin1Char(',');
    if (teclaControle(tecla) || digito(tecla) || tecla == QLatin1Char(',') || tecla == QLatin1Char('-'))
        return tecla;
    return QChar(0);
}

QChar TQVBase::FiltraTeclaDocumento(QChar tecla)
{
    if (teclaControle(tecla) || digito(tecla))
        return tecla;
    const char16_t u = tecla.unicode();
    const bool letra = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (letra && !QStringLiteral("FIOQUfioqu").contains(tecla))
        return tecla;
    return QChar(0);
}

// ---- numbers ----

double TQVBase::Arredonda(int decimais, double valor)
{
    if (decimais > 10)
        throw EQVBase(kMsgPrecisao);
    if (decimais == 0)
        return double(paraInt64(valor));
    // p is the inexact double 10^-n; the quotient is taken in extended precision
    // (64-bit mantissa), which the stored values and printed totals rely on:
    // 2.675 / 0.01 stays below 267.5 there, while a double quotient would round
    // up to the tie.
    const double p = decimais > 0 ? 1.0 / double(potencia10(decimais)) : double(potencia10(-decimais));
    // Negative decimals round to the left of the comma: with -2, p is 100, 1250 gives q = 12.5,
    // the tie goes to 12 and the result is 1200.
    const long double q = static_cast<long double>(valor) / static_cast<long double>(p);
    return static_cast<double>(static_cast<long double>(p) * static_cast<long double>(paraInt64(q)));
}

Currency TQVBase::Arredonda(int decimais, Currency valor)
{
    if (decimais > 10)
        throw EQVBase(kMsgPrecisao);
    if (decimais < 0)
        throw Localizado<std::invalid_argument>("Número de casas decimais negativo");
    return decimais >= Currency::Casas ? valor : valor.rounded(decimais);
}

QString TQVBase::FormataValor(double valor, int decimais, bool milhar)
{
    if (decimais > 10)
        throw EQVBase(kMsgPrecisao);
    if (decimais < 0)
        decimais = 0;
    double v = 0;
    // NaN, infinity and values too large to round are shown as zero, "0,00" for two decimals,
    // instead of raising an exception. Too many decimals is the caller's error and is thrown
    // before this point.
    try {
        v = Arredonda(decimais, valor);
    } catch (...) {
        return textoZero(decimais);
    }
    if (decimais <= Currency::Casas)
        return Currency::fromDouble(v).format(decimais, milhar);
    return ptBR(QString::number(v, 'f', decimais), milhar);
}

QString TQVBase::FormataValor(Currency valor, int decimais, bool milhar)
{
    if (decimais > 10)
        throw EQVBase(kMsgPrecisao);
    if (decimais < 0)
        decimais = 0;
    if (decimais <= Currency::Casas)
        return valor.format(decimais, milhar);
    return valor.format(Currency::Casas, milhar) + QString(decimais - Currency::Casas, QLatin1Char('0'));
}

QString TQVBase::FormataValorTexto(const QString &texto, int decimais, bool milhar)
{
    static const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    bool ok = false;
    // Read with pt_BR rules, so "1.234,56" is 1234.56. Text that is not a number, an empty one
    // included, counts as zero.
    double v = brasil.toDouble(texto.trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        v = 0;
    return FormataValor(v, decimais, milhar);
}

double TQVBase::Divide(double dividendo, double divisor, int decimais)
{
    // A zero divisor gives zero instead of infinity or NaN. decimais is not checked on this path,
    // while the Currency overload checks it first.
    if (dividendo == 0 || divisor == 0)
        return 0;
    return Arredonda(decimais, dividendo / divisor);
}

Currency TQVBase::Divide(Currency dividendo, Currency divisor, int decimais)
{
    if (decimais > 10)
        throw EQVBase(kMsgPrecisao);
    if (decimais < 0)
        throw Localizado<std::invalid_argument>("Número de casas decimais negativo");
    if (dividendo.isZero() || divisor.isZero())
        return Currency();
    const int n = qMin(decimais, Currency::Casas);
    // quotient in units of 10^-n, rounded half to even, exact in 128 bits
    __int128 num = static_cast<__int128>(dividendo.raw()) * potencia10(n);
    // Both raw values carry the same scale, so it cancels out and num / den is the quotient in
    // units of 10^-n.
    __int128 den = divisor.raw();
    const bool negativo = (num < 0) != (den < 0);
    if (num < 0)
        num = -num;
    if (den < 0)
        den = -den;
    __int128 q = num / den;
    const __int128 resto = num % den;
    // Worked with two decimals: 1 / 8 gives 12 with exactly half left over, 12 is even and stays,
    // so 0.12; 3 / 8 gives 37 with half left over, 37 is odd and goes up, so 0.38.
    if (resto * 2 > den || (resto * 2 == den && (q & 1)))
        ++q;
    q *= potencia10(Currency::Casas - n);
    if (negativo)
        q = -q;
    // Checked while still in 128 bits, since narrowing first would hide the overflow.
    if (q > INT64_MAX || q < INT64_MIN)
        throw Localizado<std::overflow_error>("Currency overflow");
    return Currency::fromRaw(static_cast<int64_t>(q));
}

// Splits total into equal parts and puts in resto what rounding leaves over. 100 in 3 with two
// decimals: q is 33.33, the parts add up to 99.99, resto is 0.01 and 33.33 is returned. 200 in 3:
// q is 66.67, the parts reach 200.01 and resto is -0.01, so it can be negative. With zero parts
// the result is 0 and resto is the whole total, rounded.
double TQVBase::DivideParcelas(double total, double parcelas, int decimais, double &resto)
{
    const double q = Divide(total, parcelas, decimais);
    resto = Arredonda(decimais, parcelas * q);
    resto = Arredonda(decimais, total - resto);
    return Divide(total - resto, parcelas, decimais);
}

Currency TQVBase::DivideParcelas(Currency total, Currency parcelas, int decimais, Currency &resto)
{
    const Currency q = Divide(total, parcelas, decimais);
    resto = Arredonda(decimais, parcelas * q);
    resto = Arredonda(decimais, total - resto);
    return Divide(total - resto, parcelas, decimais);
}

// ---- dates ----

QDateTime TQVBase::PrimeiroDiaMes(const QDateTime &data)
{
    const QDate d = data.date();
    if (!d.isValid())
        return QDateTime();
    return QDateTime(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime TQVBase::UltimoDiaMes(const QDateTime &data)
{
    const QDate d = data.date();
    if (!d.isValid())
        return QDateTime();
    // Last millisecond of the month, so that with PrimeiroDiaMes it makes a range closed at both
    // ends. daysInMonth knows leap years, so February ends on the 28th or 29th as needed.
    return QDateTime(QDate(d.year(), d.month(), d.daysInMonth()), QTime(23, 59, 59, 999));
}

// ---- combo boxes ----

int TQVBase::PegaIDCombo(const QComboBox *combo)
{
    if (!combo || combo->currentIndex() < 0)
        return -1;
    bool ok = false;
    const int id = combo->itemData(combo->currentIndex()).toInt(&ok);
    // -1 stands alike for no combo, no selection and item data that is not an integer, so it
    // cannot double as a real id.
    return ok ? id : -1;
}

void TQVBase::SelecionaIDCombo(QComboBox *combo, int id)
{
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        bool ok = false;
        // A failed conversion yields 0, so without ok an item with no data would be taken for id
        // 0. The first match wins.
        if (combo->itemData(i).toInt(&ok) == id && ok) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    combo->setCurrentIndex(-1);
}

// ---- conversions and clipboard ----

int TQVBase::BoolParaInt(bool valor) { return Texto::BoolParaInt(valor); }
QString TQVBase::BoolParaTexto(bool valor) { return Texto::BoolParaTexto(valor); }
bool TQVBase::TextoParaBool(const QString &texto) { return Texto::TextoParaBool(texto); }

int TQVBase::TipoConexaoParaInt(TTipoConexao tipo)
{
    switch (tipo) {
    case tcWindowsLocalEmbarcado: return 0;
    case tcWindowsLocalInstalado: return 1;
    case tcRedeLocal: return 2;
    case tcLinuxOnline: return 3;
    }
    return -1;
}

TTipoConexao TQVBase::IntParaTipoConexao(int valor)
{
    switch (valor) {
    case 1: return tcWindowsLocalInstalado;
    case 2: return tcRedeLocal;
    case 3: return tcLinuxOnline;
    // An unknown number falls back to the embedded local connection, so the -1 that
    // TipoConexaoParaInt can give comes back as that type and not as an error.
    default: return tcWindowsLocalEmbarcado;
    }
}

QString TQVBase::LeClipboard()
{
    // The clipboard belongs to QGuiApplication; in a console program, or before the application
    // object exists, the cast gives null and the text is empty.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QString();
    return QGuiApplication::clipboard()->text();
}

void TQVBase::CopiaClipboard(const QString &texto)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(texto);
}
