/*
 * Checks Brazilian taxpayer numbers, state registrations, fiscal access keys and product codes by
 * their length, allowed characters and check digits. valida() sends a document to cpf, cnpj or ie,
 * which strip the punctuation first; ie then picks the state's rule from a table. The state rules
 * turn characters into numbers without testing them, so they rely on ie having let only digits
 * through, except for the São Paulo form that starts with P. Access keys take another path:
 * caracteresChave cleans the text, and chaveAcesso expects the bare 44 characters. The digito
 * functions compute a check digit from a body alone, so they serve to build a number as well as to
 * check one.
 */
#include "platform/core/ValidadorDocumento.h"

#include "platform/core/Texto.h"

#include <QList>

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace ValidadorDocumento {

namespace {

// Removes punctuation and blanks, upper-cases.
QString normaliza(const QString &doc)
{
    QString r;
    for (QChar c : doc) {
        // Other signs are kept on purpose, so that the digit tests after this refuse the text
        // instead of passing over them.
        if (c.isSpace() || c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-'))
            continue;
        r.append(c.toUpper());
    }
    return r;
}

// The caller must guarantee that the position exists and holds a digit; nothing is tested here.
int dig(const QString &s, int i) { return s.at(i).unicode() - '0'; }

// Sum of the digits of s[ini, ini+pesos.size()) times the weights.
int soma(const QString &s, int ini, std::initializer_list<int> pesos)
{
    int t = 0;
    int i = ini;
    // The weights pair with the digits from left to right, and their count decides how many digits
    // are read, so the text must reach at least ini plus that count.
    for (int p : pesos)
        t += dig(s, i++) * p;
    return t;
}

// Weights from 2 upwards, repeating after `maximo`, from the right, over the first n digits.
int somaDireita(const QString &s, int n, int maximo = 9)
{
    int t = 0;
    int p = 2;
    for (int i = n - 1; i >= 0; --i) {
        t += dig(s, i) * p;
        // With ten digits and a maximum of 9, the weights read from the left are 3, 2, 9, 8, 7, 6,
        // 5, 4, 3, 2.
        p = p == maximo ? 2 : p + 1;
    }
    return t;
}

// 11 - r, 0 when r is 0 or 1 (the usual modulo-11 rule).
int mod11(int total)
{
    const int r = total % 11;
    return r < 2 ? 0 : 11 - r;
}

// 11 - r, 0 when that gives 10 or 11 (same digits as mod11, kept for clarity).
int mod11Dez(int total)
{
    const int d = 11 - total % 11;
    return d >= 10 ? 0 : d;
}

// A computed value of 10 or 11 matches no digit, so a rule that lets one through refuses the
// number.
bool confere(const QString &s, int pos, int dv) { return dig(s, pos) == dv; }

bool todosIguais(const QString &s)
{
    // An empty text gives true without reaching s.at(0).
    for (QChar c : s)
        if (c != s.at(0))
            return false;
    return true;
}

// ---- the states ----

bool ieAC(const QString &s)
{
    if (s.size() != 13 || !s.startsWith(QLatin1String("01")))
        return false;
    // Eleven digits give the first check digit; the second sum below takes twelve, so it covers
    // the first check digit too.
    const int d1 = mod11Dez(soma(s, 0, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (!confere(s, 11, d1))
        return false;
    return confere(s, 12, mod11Dez(soma(s, 0, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool ieAL(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("24")))
        return false;
    if (!QStringLiteral("03578").contains(s.at(2)))
        return false;
    // Ten times the sum, modulo 11, is the same as 11 minus the remainder: for a sum of 25, 250 %
    // 11 = 8 and 11 - 3 = 8.
    int d = (somaDireita(s, 8) * 10) % 11;
    if (d == 10)
        d = 0;
    return confere(s, 8, d);
}

bool ieAP(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("03")))
        return false;
    // The number decides two constants: p is added to the sum, and dd is the digit used when the
    // result is 11. For 03017010 the sum is 68, plus 9 makes 77, the remainder is 0, d is 11, and
    // the check digit becomes 1. Outside both ranges the two constants are 0.
    const int numero = s.left(8).toInt();
    int p = 0, dd = 0;
    if (numero >= 3000001 && numero <= 3017000) {
        p = 5;
        dd = 0;
    } else if (numero >= 3017001 && numero <= 3019022) {
        p = 9;
        dd = 1;
    }
    int d = 11 - (p + somaDireita(s, 8)) % 11;
    if (d == 10)
        d = 0;
    else if (d == 11)
        d = dd;
    return confere(s, 8, d);
}

bool ieAM(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int t = somaDireita(s, 8);
    // This differs from plain mod11 only for a sum of 0: the result is 11, which no digit matches,
    // so a number of nine zeros is refused.
    const int d = t < 11 ? 11 - t : mod11(t);
    return confere(s, 8, d);
}

bool ieBA(const QString &s)
{
    if (s.size() != 8 && s.size() != 9)
        return false;
    const int n = s.size() - 2; // digits before the two check digits
    // The digit that chooses between modulo 10 and modulo 11 is the first in the 8-digit form and
    // the second in the 9-digit form. With 6, 7 or 9 there, modulo 11 applies.
    const QChar chave = s.size() == 8 ? s.at(0) : s.at(1);
    const bool modulo10 = QStringLiteral("0123458").contains(chave);
    auto calc = [&](int total) {
        if (modulo10) {
            const int r = total % 10;
            return r == 0 ? 0 : 10 - r;
        }
        return mod11(total);
    };
    // the second check digit comes first, over the body alone
    const int d2 = calc(somaDireita(s, n));
    if (!confere(s, n + 1, d2))
        return false;
    // the first over the body followed by the second digit
    QString comD2 = s.left(n) + s.at(n + 1);
    // The last digit is found first and then helps to find the one before it. For 12345663, the
    // body 123456 sums to 77, remainder 7, so the last digit is 3; then 1234563 sums to 104,
    // remainder 4, so the digit before it is 6.
    const int d1 = calc(somaDireita(comD2, n + 1));
    return confere(s, n, d1);
}

// The plain modulo-11 states: 8 digits weighted 9..2.
bool ieNove(const QString &s, const char *prefixo = nullptr)
{
    if (s.size() != 9)
        return false;
    // Without a prefix, any first digits are accepted.
    if (prefixo && !s.startsWith(QLatin1String(prefixo)))
        return false;
    return confere(s, 8, mod11(somaDireita(s, 8)));
}

bool ieDF(const QString &s)
{
    if (s.size() != 13 || !s.startsWith(QLatin1String("07")))
        return false;
    // The same weights as ieAC; only the required prefix differs.
    const int d1 = mod11Dez(soma(s, 0, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    if (!confere(s, 11, d1))
        return false;
    return confere(s, 12, mod11Dez(soma(s, 0, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool ieGO(const QString &s)
{
    if (s.size() != 9)
        return false;
    const int prefixo = s.left(2).toInt();
    if (prefixo != 10 && prefixo != 11 && prefixo != 15 && !(prefixo >= 20 && prefixo <= 29))
        return false;
    const QString corpo = s.left(8);
    // For this one body both 0 and 1 are accepted, so it is settled before the general rule.
    if (corpo == QLatin1String("11094402"))
        return s.at(8) == QLatin1Char('0') || s.at(8) == QLatin1Char('1');
    const int r = somaDireita(s, 8) % 11;
    int d;
    if (r == 0)
        d = 0;
    else if (r == 1) {
        // A remainder of 1 would give 10, which is not a digit. It becomes 1 for numbers inside
        // this range and 0 outside it.
        const int n = corpo.toInt();
        d = (n >= 10103105 && n <= 10119997) ? 1 : 0;
    } else
        d = 11 - r;
    return confere(s, 8, d);
}

bool ieMT(const QString &doc)
{
    if (doc.size() > 11)
        return false;
    // The zeros on the left add nothing to the sum, since the weights run from the right; they
    // only bring the check digit to position 10, so shorter forms can be read the same way.
    const QString s = doc.rightJustified(11, QLatin1Char('0'));
    return confere(s, 10, mod11(somaDireita(s, 10)));
}

bool ieMS(const QString &s)
{
    if (s.size() != 9 || !(s.startsWith(QLatin1String("28")) || s.startsWith(QLatin1String("50"))))
        return false;
    const int r = somaDireita(s, 8) % 11;
    int d = r == 0 ? 0 : 11 - r;
    // A remainder of 1 gives 10, which is written as 0.
    if (d > 9)
        d = 0;
    return confere(s, 8, d);
}

bool ieMG(const QString &s)
{
    if (s.size() != 13)
        return false;
    // first digit: the municipality code, a zero, then the number, weighted 1,2,1,2...
    const QString base = s.left(3) + QLatin1Char('0') + s.mid(3, 8);
    int t = 0;
    for (int i = 0; i < 12; ++i) {
        const int prod = dig(base, i) * (i % 2 == 0 ? 1 : 2);
        // The digits of each product are added, not the product itself: a 7 with weight 2 gives
        // 14, which counts as 1 + 4 = 5.
        t += prod / 10 + prod % 10;
    }
    // The outer modulo turns 10 into 0 when the sum is a multiple of ten.
    const int d1 = (10 - t % 10) % 10;
    if (!confere(s, 11, d1))
        return false;
    // The second digit uses the number as written, without the inserted zero, and includes the
    // first check digit.
    return confere(s, 12, mod11(soma(s, 0, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool iePR(const QString &s)
{
    if (s.size() != 10)
        return false;
    // The weights go from 2 up to 7 and start again, counted from the right. The second check
    // covers the first check digit as well.
    if (!confere(s, 8, mod11(soma(s, 0, {3, 2, 7, 6, 5, 4, 3, 2}))))
        return false;
    return confere(s, 9, mod11(soma(s, 0, {4, 3, 2, 7, 6, 5, 4, 3, 2})));
}

bool iePE(const QString &s)
{
    if (s.size() == 9) {
        // The 9-digit form has two check digits, and the second sum includes the first.
        if (!confere(s, 7, mod11(somaDireita(s, 7))))
            return false;
        return confere(s, 8, mod11(somaDireita(s, 8)));
    }
    if (s.size() == 14) { // the former registration
        int d = 11 - soma(s, 0, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}) % 11;
        // Here 10 becomes 0 and 11 becomes 1, unlike mod11, which gives 0 for both.
        if (d > 9)
            d -= 10;
        return confere(s, 13, d);
    }
    return false;
}

bool ieRJ(const QString &s)
{
    if (s.size() != 8)
        return false;
    // Seven digits with weights up to 7, so the first digit gets 2 again.
    return confere(s, 7, mod11(soma(s, 0, {2, 7, 6, 5, 4, 3, 2})));
}

bool ieRN(const QString &s)
{
    if ((s.size() != 9 && s.size() != 10) || !s.startsWith(QLatin1String("20")))
        return false;
    const int n = s.size() - 1;
    // The weights go up to 10 so that the first digit of the 10-digit form gets 10. In the 9-digit
    // form only eight digits are weighted and the limit is not reached.
    int d = (somaDireita(s, n, 10) * 10) % 11;
    if (d == 10)
        d = 0;
    return confere(s, n, d);
}

bool ieRS(const QString &s)
{
    if (s.size() != 10)
        return false;
    return confere(s, 9, mod11Dez(soma(s, 0, {2, 9, 8, 7, 6, 5, 4, 3, 2})));
}

bool ieRO(const QString &s)
{
    if (s.size() == 14) {
        int d = 11 - somaDireita(s, 13) % 11;
        // A result of 10 becomes 0 and 11 becomes 1.
        if (d >= 10)
            d -= 10;
        return confere(s, 13, d);
    }
    if (s.size() == 9) { // the former registration: municipality code, then five digits
        // The three digits of the municipality stay out of the sum, so an error in them is not
        // noticed here.
        int d = 11 - soma(s, 3, {6, 5, 4, 3, 2}) % 11;
        if (d >= 10)
            d -= 10;
        return confere(s, 8, d);
    }
    return false;
}

bool ieRR(const QString &s)
{
    if (s.size() != 9 || !s.startsWith(QLatin1String("24")))
        return false;
    // The remainder of 9 is itself the check digit, with no subtraction; it runs from 0 to 8.
    return confere(s, 8, soma(s, 0, {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

bool ieSP(const QString &doc)
{
    if (doc.startsWith(QLatin1Char('P'))) { // rural producer: P, 8 digits, check, 3 digits
        const QString s = doc.mid(1);
        // Tested here because ie() lets a text starting with P through without looking at the
        // rest.
        if (s.size() != 12 || !Texto::SoDigitos(s))
            return false;
        // A remainder of 10 becomes 0 through the second modulo. The three digits after the check
        // digit are not verified.
        return confere(s, 8, soma(s, 0, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10);
    }
    const QString &s = doc;
    if (s.size() != 12 || !Texto::SoDigitos(s))
        return false;
    // The first check digit sits in the middle, at position 8 counted from 0; the second, at the
    // end, covers the eleven digits before it.
    if (!confere(s, 8, soma(s, 0, {1, 3, 4, 5, 6, 7, 8, 10}) % 11 % 10))
        return false;
    return confere(s, 11, soma(s, 0, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}) % 11 % 10);
}

bool ieTO(const QString &s)
{
    if (s.size() == 9)
        return confere(s, 8, mod11(somaDireita(s, 8)));
    if (s.size() == 11) { // former form: digits 3-4 give the kind and are not weighted
        const QString tipo = s.mid(2, 2);
        if (tipo != QLatin1String("01") && tipo != QLatin1String("02") && tipo != QLatin1String("03")
            && tipo != QLatin1String("99"))
            return false;
        // With the kind taken out, the eleven digits become nine and follow the same rule as the
        // current form.
        const QString base = s.left(2) + s.mid(4);
        return confere(base, 8, mod11(somaDireita(base, 8)));
    }
    return false;
}

} // namespace

int digitoCNPJ(const QString &corpo)
{
    int t = 0;
    int p = 2;
    for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
        // A letter is worth its character code minus that of '0', so 'A' counts as 17; digits keep
        // their own value. The body may have 12 characters for the first check digit or 13 for the
        // second.
        t += (corpo.at(i).unicode() - '0') * p;
        p = p == 9 ? 2 : p + 1;
    }
    return mod11(t);
}

namespace {

bool caractereDaChave(QChar c, int posicao)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    // Positions count from 0. These twelve places hold the part of the issuer's CNPJ that may have
    // letters; its two check digits, at 18 and 19, must be digits, as in cnpj().
    return posicao >= 6 && posicao < 18 && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool corpoDaChave(const QString &s, int tamanho)
{
    if (s.size() != tamanho)
        return false;
    for (int i = 0; i < tamanho; ++i)
        if (!caractereDaChave(s.at(i), i))
            return false;
    return true;
}

} // namespace

bool formatoChave(const QString &chave)
{
    // Only the form is tested here; chaveAcesso also compares the check digit.
    return corpoDaChave(chave, 44) && chave.at(43).isDigit();
}

int digitoChave(const QString &corpo)
{
    // The -1 matches no digit, so comparing it with a key's last digit fails.
    if (!corpoDaChave(corpo, 43))
        return -1;
    int soma = 0;
    int peso = 2;
    for (int i = 42; i >= 0; --i) {
        // Letters count by their code minus that of '0', the same values digitoCNPJ gives them.
        soma += (corpo.at(i).unicode() - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return r < 2 ? 0 : 11 - r;
}

namespace {

bool digitoOuLetra(QChar c)
{
    // Lower-case letters are not accepted, so a caller that wants to keep them must upper-case the
    // text first.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

QString digitosELetras(QStringView texto)
{
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (digitoOuLetra(c))
            r += c;
    return r;
}

} // namespace

QString caracteresChave(const QString &texto)
{
    // The Id of a document or event starts with its family's name; no key
    // does (its first positions are digits), so a leading one is dropped, in
    // any case (the key boxes turn what is pasted into capitals).
    static const QLatin1String prefixos[] = {QLatin1String("NFCom"), QLatin1String("MDFe"), QLatin1String("NF3e"),
                                             QLatin1String("NFe"),   QLatin1String("CTe"),  QLatin1String("BPe"),
                                             QLatin1String("CFe"),   QLatin1String("GTVe"), QLatin1String("ID")};
    // A view, so trimming and dropping the prefix copy nothing. If its size still equals that of
    // the text, neither of them took anything away.
    QStringView t = QStringView(texto).trimmed();
    if (!t.isEmpty() && !t.front().isDigit())
        for (const QLatin1String &p : prefixos)
            if (t.startsWith(p, Qt::CaseInsensitive)) {
                t = t.mid(p.size());
                // At most one prefix is dropped.
                break;
            }
    // A key already bare (the usual case: the writers and the key's readers
    // pass their own result again) comes back as it is, without a copy.
    if (t.size() == texto.size() && std::all_of(t.begin(), t.end(), digitoOuLetra))
        return texto;
    // Blanks and punctuation between the groups go too: "3524 0312" becomes "35240312".
    return digitosELetras(t);
}

QString caracteresDocumento(const QString &texto)
{
    return digitosELetras(texto.toUpper());
}

bool chaveAcesso(const QString &chave)
{
    // The form is tested first, which guarantees that position 43 exists and that digitoChave gets
    // a body it accepts.
    return formatoChave(chave) && chave.at(43).unicode() - '0' == digitoChave(chave.left(43));
}

bool cpf(const QString &documento)
{
    const QString s = normaliza(documento);
    // Repeated digits must be refused by themselves because they satisfy the arithmetic: with
    // eleven 1s the first sum is 54 and the second 65, both leave 10, and both check digits come
    // out as 1.
    if (s.size() != 11 || !Texto::SoDigitos(s) || todosIguais(s))
        return false;
    int t = 0;
    for (int i = 0; i < 9; ++i)
        t += dig(s, i) * (10 - i);
    if (!confere(s, 9, mod11(t)))
        return false;
    t = 0;
    // The weights now start at 11, and the sum takes in the first check digit.
    for (int i = 0; i < 10; ++i)
        t += dig(s, i) * (11 - i);
    return confere(s, 10, mod11(t));
}

bool cnpj(const QString &documento)
{
    const QString s = normaliza(documento);
    // Only the two check digits have to be digits at this point; the loop below tests the other
    // twelve, which may have letters. Fourteen zeros would pass the sums, so equal characters are
    // refused.
    if (s.size() != 14 || !Texto::SoDigitos(s.right(2)) || todosIguais(s))
        return false;
    for (int i = 0; i < 12; ++i) {
        const QChar c = s.at(i);
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    }
    if (!confere(s, 12, digitoCNPJ(s.left(12))))
        return false;
    return confere(s, 13, digitoCNPJ(s.left(13)));
}

bool ie(const QString &documento, const QString &uf)
{
    const QString s = normaliza(documento);
    if (s.isEmpty())
        return false;
    // After this test the state rules may treat each character as a digit. The São Paulo form with
    // P goes through, and ieSP tests it.
    if (!(uf == QLatin1String("SP") && s.startsWith(QLatin1Char('P'))) && !Texto::SoDigitos(s))
        return false;
    // Built on the first call and reused by later ones. A new state rule takes effect only once it
    // is listed here.
    static const QHash<QString, std::function<bool(const QString &)>> regras = {
        {QStringLiteral("AC"), ieAC},
        {QStringLiteral("AL"), ieAL},
        {QStringLiteral("AP"), ieAP},
        {QStringLiteral("AM"), ieAM},
        {QStringLiteral("BA"), ieBA},
        {QStringLiteral("CE"), [](const QString &x) { return ieNove(x); }},
        {QStringLiteral("DF"), ieDF},
        {QStringLiteral("ES"), [](const QString &x) { return ieNove(x); }},
        {QStringLiteral("GO"), ieGO},
        {QStringLiteral("MA"), [](const QString &x) { return ieNove(x, "12"); }},
        {QStringLiteral("MT"), ieMT},
        {QStringLiteral("MS"), ieMS},
        {QStringLiteral("MG"), ieMG},
        {QStringLiteral("PA"), [](const QString &x) { return ieNove(x, "15"); }},
        {QStringLiteral("PB"), [](const QString &x) { return ieNove(x); }},
        {QStringLiteral("PR"), iePR},
        {QStringLiteral("PE"), iePE},
        {QStringLiteral("PI"), [](const QString &x) { return ieNove(x); }},
        {QStringLiteral("RJ"), ieRJ},
        {QStringLiteral("RN"), ieRN},
        {QStringLiteral("RS"), ieRS},
        {QStringLiteral("RO"), ieRO},
        {QStringLiteral("RR"), ieRR},
        {QStringLiteral("SC"), [](const QString &x) { return ieNove(x); }},
        {QStringLiteral("SP"), ieSP},
        {QStringLiteral("SE"), [](const QString &x) { return ieNove(x); }},
        {QStringLiteral("TO"), ieTO},
    };
    // A state that is not in the table makes the document invalid; it is not let through
    // unchecked.
    const auto it = regras.constFind(uf.trimmed().toUpper());
    return it != regras.constEnd() && it.value()(s);
}

int digitoGTIN(const QString &corpo)
{
    if (!Texto::SoDigitos(corpo))
        return -1;
    int t = 0;
    int peso = 3;
    for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
        t += dig(corpo, int(i)) * peso;
        // Weights alternate 3 and 1 from the right, so the same loop serves bodies of different
        // lengths. The body 1234567 sums to 60, and the outer modulo below turns 10 into 0, giving
        // 12345670.
        peso = peso == 3 ? 1 : 3;
    }
    return (10 - t % 10) % 10;
}

QString motivoGTIN(const QString &codigo)
{
    // Only the ends are trimmed; a blank or a hyphen inside is reported as not being a digit.
    const QString s = codigo.trimmed();
    if (!Texto::SoDigitos(s))
        return QStringLiteral("GTIN deve conter apenas dígitos");
    if (s.size() != 8 && s.size() != 12 && s.size() != 13 && s.size() != 14)
        return QStringLiteral("GTIN deve ter 8, 12, 13 ou 14 dígitos");
    if (dig(s, int(s.size()) - 1) != digitoGTIN(s.left(s.size() - 1)))
        return QStringLiteral("Dígito verificador do GTIN inválido");
    // An empty reason means a valid code, and gtin() depends on it.
    return QString();
}

bool gtin(const QString &codigo) { return motivoGTIN(codigo).isEmpty(); }

bool valida(Tipo tipo, const QString &documento, const QString &complemento, bool permiteVazio)
{
    // Judged after the punctuation is removed, so an input mask with nothing typed in it, such as
    // "  .  -", counts as empty.
    if (normaliza(documento).isEmpty())
        return permiteVazio;
    switch (tipo) {
    case Tipo::CPF: return cpf(documento);
    case Tipo::CNPJ: return cnpj(documento);
    // `complemento` is the state abbreviation and matters only in this case.
    case Tipo::IE: return ie(documento, complemento);
    }
    return false;
}

} // namespace ValidadorDocumento
