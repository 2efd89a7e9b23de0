/*
 * Cleans, pads, measures and converts text, with no state kept between calls. The cleaners work on
 * QString's UTF-16 units and trim with apara32, while the routines that count or cut characters
 * first turn the text into code points, so a character stored as two units is neither counted
 * twice nor split. LimpaTexto and TiraAcentos depend on the order of their replacements.
 */
#include "platform/core/Texto.h"

#include "platform/core/ErroLocalizado.h"

#include <QList>

#include <stdexcept>

namespace Texto {

namespace {

// Removes characters up to 32 at both ends (blanks and control characters).
QString apara32(const QString &texto)
{
    // Text made only of blanks moves ini up to fim, so the second loop does not run and the result
    // is empty. A no-break space is above 32 and stays.
    qsizetype ini = 0;
    qsizetype fim = texto.size();
    while (ini < fim && texto.at(ini).unicode() <= 32)
        ++ini;
    while (fim > ini && texto.at(fim - 1).unicode() <= 32)
        --fim;
    return texto.mid(ini, fim - ini);
}

QString maiusculasAscii(QString texto)
{
    for (QChar &c : texto) {
        // Accented letters are left alone: "ação" becomes "AçãO".
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return texto;
}

void troca(QString &texto, const char16_t *de, const QString &para)
{
    // Each UTF-16 unit of `de` is replaced by itself, so the list can hold only characters that
    // fit in one unit. An empty `para` deletes them.
    for (const char16_t *p = de; *p; ++p)
        texto.replace(QChar(*p), para);
}

bool invisivel(char32_t c)
{
    if (c <= 0x20 || (c >= 0x7F && c <= 0x9F))
        return true;
    // The direction marks have no width but are not spaces to isSpace, so they are tested by
    // themselves.
    if (c == 0x200E || c == 0x200F)
        return true;
    return QChar::isSpace(c);
}

} // namespace

QString LimpaTexto(const QString &texto, bool maiusculas)
{
    QString r = apara32(texto);
    r.remove(QLatin1Char('"'));
    r.remove(QChar(0x00A8));
    r.replace(QLatin1Char('&'), QLatin1Char('E'));
    // Line feeds go before the blanks are folded, so "a \n b" ends as "a b". None is put in their
    // place: "a\nb" gives "ab".
    r.remove(QLatin1Char('\n'));
    // One pass over pairs: three blanks leave two, and four leave two.
    r.replace(QLatin1String("  "), QLatin1String(" "));
    return maiusculas ? maiusculasAscii(r) : r;
}

QString TiraAcentos(const QString &texto, bool maiusculas)
{
    QString r = apara32(texto);
    // Must come before the line feeds are removed below, or the CR would be left behind and the
    // words joined.
    r.replace(QLatin1String("\r\n"), QLatin1String(" "));
    troca(r, u"ÁÀÃÄÂ", QStringLiteral("A"));
    troca(r, u"ÉÈËÊ", QStringLiteral("E"));
    troca(r, u"ÍÌÎÏ", QStringLiteral("I"));
    troca(r, u"ÓÒÕÔÖ", QStringLiteral("O"));
    troca(r, u"ÚÙÛÜ", QStringLiteral("U"));
    troca(r, u"Ç", QStringLiteral("C"));
    troca(r, u"áàãäâ", QStringLiteral("a"));
    troca(r, u"éèëê", QStringLiteral("e"));
    troca(r, u"íìîï", QStringLiteral("i"));
    troca(r, u"óòõôö", QStringLiteral("o"));
    troca(r, u"úùûü", QStringLiteral("u"));
    troca(r, u"ç", QStringLiteral("c"));
    troca(r, u"~^", QString());
    // A capital whatever `maiusculas` says: "1ª" gives "1A", while "1º" gives "1".
    troca(r, u"ª", QStringLiteral("A"));
    troca(r, u"º´`\"¨|", QString());
    r.replace(QLatin1Char('&'), QLatin1Char('E'));
    r.remove(QLatin1Char('\n'));
    r.replace(QLatin1String("  "), QLatin1String(" "));
    return maiusculas ? maiusculasAscii(r) : r;
}

QString SoNumeros(const QString &texto, bool permiteVazio)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r.append(c);
    }
    if (r.isEmpty() && !permiteVazio)
        return QStringLiteral("0");
    return r;
}

int SoNumerosInt(const QString &texto)
{
    // A text without digits gives 0, and a sign is lost: "-12" gives 12. The digits 2147483648 are
    // one too many for an int and throw.
    const QString d = SoNumeros(texto, false);
    bool ok = false;
    const int v = d.toInt(&ok, 10);
    if (!ok)
        throw Localizado<std::invalid_argument>(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(d).toStdString());
    return v;
}

QString PreencheEsquerda(const QString &texto, const QString &preenchimento, int tamanho)
{
    QString r = texto;
    // The length is measured again in bytes on each turn, so an accented letter counts as two. A
    // filler of several characters can overshoot: "1" filled with "ab" to 4 goes to "ab1" and then
    // "abab1". The limit on turns ends the loop when the filler is empty.
    for (int voltas = 0; voltas < 101 && r.toUtf8().size() < tamanho; ++voltas)
        r.prepend(preenchimento);
    return r;
}

QString Apara(const QString &texto)
{
    return apara32(texto);
}

bool SoDigitos(const QString &texto)
{
    if (texto.isEmpty())
        return false;
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool TextoVazio(const QString &texto)
{
    return apara32(texto).isEmpty();
}

// Both texts are built before the call, unlike with the ?: operator, so neither may depend on the
// condition to be valid.
QString SeEntao(bool condicao, const QString &a, const QString &b)
{
    return condicao ? a : b;
}

int TamanhoUTF8(const QString &texto)
{
    return int(texto.toUcs4().size());
}

QString CopiaUTF8(const QString &texto, int inicio, int quantidade)
{
    const QList<uint> cps = texto.toUcs4();
    // A start below 1 moves to 1 without shortening the count.
    if (inicio < 1)
        inicio = 1;
    if (quantidade <= 0 || inicio > cps.size())
        return QString();
    // Bounded by subtraction, so a huge `quantidade` cannot overflow. For "abcde" from 4 with 10
    // asked, n is min(10, 5 - 3) = 2, giving "de".
    const qsizetype n = qMin<qsizetype>(quantidade, cps.size() - (inicio - 1));
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cps.constData()) + (inicio - 1), n);
}

QString MaiusculaUTF8(const QString &texto)
{
    // The length may change: "ß" becomes "SS".
    return texto.toUpper();
}

QString AparaUTF8(const QString &texto)
{
    const QList<uint> cps = texto.toUcs4();
    qsizetype ini = 0;
    qsizetype fim = cps.size();
    while (ini < fim && invisivel(cps.at(ini)))
        ++ini;
    while (fim > ini && invisivel(cps.at(fim - 1)))
        --fim;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(cps.constData()) + ini, fim - ini);
}

QString RemoveFinalUTF8(const QString &texto, int quantidade)
{
    const int total = TamanhoUTF8(texto);
    if (quantidade <= 0)
        return texto;
    // Removing as many characters as there are, or more, asks for a count of zero or less, which
    // gives an empty text.
    return CopiaUTF8(texto, 1, total - quantidade);
}

int BoolParaInt(bool valor)
{
    return valor ? 1 : 0;
}

QString BoolParaTexto(bool valor)
{
    return valor ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool TextoParaBool(const QString &texto)
{
    // " true " is true; "1" is false.
    return maiusculasAscii(apara32(texto)) == QLatin1String("TRUE");
}

} // namespace Texto
