/*
 * Turns numbers, dates and document numbers into the text the printouts show, and builds their
 * file names. A number passes through its mask in steps: Formata picks the section by the value's
 * sign, Converte splits that section into literal text and an engine mask, the report engine
 * writes the digits, and Completa adds leading zeros the engine mask does not carry. The other
 * functions are plain text rules, several of them resting on OnlyNumber and IntToStrZero. Nothing
 * here keeps state between calls.
 */
#include "dfe/print/ZIDeUtilImpressao.h"

#include "platform/core/Texto.h"
#include "platform/report/Mascara.h"

#include <QDir>
#include <QFileInfo>

namespace ZIDeUtilImpressao {

namespace {

// A minus sign is not among these characters, so in "R$ -,0.00" it stays in the literal prefix and
// is printed from there.
bool CaractereNumerico(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// The section of a Delphi-like mask turned into the report engine's mask.
struct Secao {
    // An empty mascara means the section has no numeric part; Formata then prints the text without
    // calling the engine.
    QString prefixo, mascara, sufixo;
    int minimoInteiros = 1; // zeros before the decimal point ("000,000,000" pads to 9 digits)
    bool milhar = false;
};

// The engine writes at least one integer digit; a mask with more zeros pads.
QString Completa(const QString &numero, const Secao &s)
{
    if (s.minimoInteiros <= 1)
        return numero;
    // The sign is set aside so that the zeros go after it: -5 through "000" gives "-005", not
    // "0-5".
    QString sinal, resto = numero;
    if (resto.startsWith(QLatin1Char('-'))) {
        sinal = QStringLiteral("-");
        resto.remove(0, 1);
    }
    const int virgula = int(resto.indexOf(QLatin1Char(',')));
    QString inteiros = virgula >= 0 ? resto.left(virgula) : resto;
    const QString decimais = virgula >= 0 ? resto.mid(virgula) : QString();
    // The engine's thousands points must go before padding, or they would count as digits. Through
    // "000,000,000", "1.234.567" becomes "1234567", then "001234567", and is regrouped as
    // "001.234.567".
    inteiros.remove(QLatin1Char('.'));
    inteiros = inteiros.rightJustified(s.minimoInteiros, QLatin1Char('0'));
    if (s.milhar)
        for (int i = int(inteiros.size()) - 3; i > 0; i -= 3)
            inteiros.insert(i, QLatin1Char('.'));
    return sinal + inteiros + decimais;
}

// The numeric part runs from the first to the last mask character, and what lies outside it is
// kept as text. For "R$ ,0.00" the prefix is "R$ ", the engine mask "#,##0.00" and minimoInteiros
// 1.
Secao Converte(QString secao)
{
    if (secao.isEmpty())
        secao = QStringLiteral(",0.00");
    int ini = -1, fim = -1;
    for (int i = 0; i < secao.size(); ++i)
        if (CaractereNumerico(secao.at(i))) {
            if (ini < 0)
                ini = i;
            fim = i;
        }
    Secao s;
    if (ini < 0) { // no numeric part: the text alone
        s.prefixo = secao;
        return s;
    }
    const QString num = secao.mid(ini, fim - ini + 1);
    s.prefixo = secao.left(ini);
    s.sufixo = secao.mid(fim + 1);
    // Mask syntax is the Delphi one here, "." for decimals and "," for thousands, the reverse of
    // the printed result. Both "0" and "#" after the point count as a decimal, and each becomes a
    // fixed "0" in the engine mask.
    const int ponto = int(num.indexOf(QLatin1Char('.')));
    int decimais = 0;
    if (ponto >= 0)
        for (int i = ponto + 1; i < num.size(); ++i)
            if (num.at(i) == QLatin1Char('0') || num.at(i) == QLatin1Char('#'))
                ++decimais;
    const bool milhar = num.left(ponto < 0 ? num.size() : ponto).contains(QLatin1Char(','));
    s.mascara = milhar ? QStringLiteral("#,##0") : QStringLiteral("0");
    s.milhar = milhar;
    s.minimoInteiros = int(num.left(ponto < 0 ? num.size() : ponto).count(QLatin1Char('0')));
    if (decimais > 0)
        s.mascara += QLatin1Char('.') + QString(decimais, QLatin1Char('0'));
    return s;
}

// The caller supplies the sign and the absolute value because Currency and double obtain them
// differently. A negative value with a second section is written without its own sign, which the
// section's text must show: -5 through ",0.00;R$ -,0.00" gives "R$ -5,00". With a single section
// the signed value goes to the engine.
template <class T>
QString Formata(T valor, bool negativo, T absoluto, const QString &mascara)
{
    const QStringList secoes = mascara.split(QLatin1Char(';'));
    if (negativo && secoes.size() > 1) {
        const Secao s = Converte(secoes.at(1));
        return s.prefixo + (s.mascara.isEmpty() ? QString() : Completa(relatorio::FormataNumero(absoluto, s.mascara), s))
            + s.sufixo;
    }
    const Secao s = Converte(secoes.at(0));
    return s.prefixo + (s.mascara.isEmpty() ? QString() : Completa(relatorio::FormataNumero(valor, s.mascara), s))
        + s.sufixo;
}

} // namespace

QString FormatFloatBr(Currency valor, const QString &mascara)
{
    return Formata(valor, valor.isNegative(), valor.abs(), mascara);
}

QString FormatFloatBr(double valor, const QString &mascara)
{
    return Formata(valor, valor < 0, std::abs(valor), mascara);
}

// The result is meant for FormatFloatBr: the defaults give ",0.00". Below one decimal, milhar has
// no effect.
QString FloatMask(int decimais, bool milhar)
{
    if (decimais < 1)
        return QStringLiteral("0");
    return (milhar ? QStringLiteral(",") : QString()) + QStringLiteral("0.") + QString(decimais, QLatin1Char('0'));
}

// A number already longer than tamanho is not cut.
QString IntToStrZero(qint64 numero, int tamanho)
{
    return QString::number(numero).rightJustified(tamanho, QLatin1Char('0'));
}

QString OnlyNumber(const QString &texto)
{
    return Texto::SoNumeros(texto, true);
}

QString PadRight(const QString &texto, int tamanho, QChar preencher)
{
    return texto.left(tamanho).leftJustified(tamanho, preencher);
}

QString PadSpace(const QString &texto, int tamanho, const QString &separador, QChar preencher, bool remover)
{
    if (separador.isEmpty() || !texto.contains(separador))
        return PadRight(texto, tamanho, preencher);
    QStringList partes = texto.split(separador);
    if (remover)
        for (QString &p : partes)
            p = p.trimmed();
    int ocupado = 0;
    for (const QString &p : partes)
        ocupado += int(p.size());
    // The separator was found above, so there is at least one gap and the divisions below cannot
    // be by zero.
    const int vaos = int(partes.size()) - 1;
    // "a|b|c" to length 10 has 3 characters of text and 7 free over 2 gaps: base 3, remainder 1,
    // so the gaps are 4 and 3. Text longer than tamanho leaves no free space; the parts are joined
    // directly and cut at the end.
    const int livre = std::max(0, tamanho - ocupado);
    const int base = livre / vaos;
    int resto = livre % vaos;
    QString r = partes.at(0);
    for (int i = 1; i < partes.size(); ++i) {
        r += QString(base + (resto > 0 ? 1 : 0), preencher);
        if (resto > 0)
            --resto;
        r += partes.at(i);
    }
    return r.left(tamanho);
}

// An invalid date gives an empty string, as QDateTime::toString does.
QString FormatDateBr(const QDateTime &data, const QString &formato)
{
    return data.toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formato);
}

QString FormatDateTimeBr(const QDateTime &data, const QString &formato)
{
    return data.toString(formato.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : formato);
}

// Letters are kept and upper-cased along with the digits, while punctuation is dropped. Shorter
// input gets zeros on the left so that the fixed positions below hold.
QString FormatarCNPJ(const QString &texto)
{
    QString s;
    for (QChar c : texto)
        if (c.isLetterOrNumber())
            s += c.toUpper();
    s = s.rightJustified(14, QLatin1Char('0'));
    return s.mid(0, 2) + QLatin1Char('.') + s.mid(2, 3) + QLatin1Char('.') + s.mid(5, 3) + QLatin1Char('/') + s.mid(8, 4)
        + QLatin1Char('-') + s.mid(12, 2);
}

QString FormatarCPF(const QString &texto)
{
    const QString s = OnlyNumber(texto).rightJustified(11, QLatin1Char('0'));
    return s.mid(0, 3) + QLatin1Char('.') + s.mid(3, 3) + QLatin1Char('.') + s.mid(6, 3) + QLatin1Char('-') + s.mid(9, 2);
}

QString FormatarCNPJouCPF(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.size() == 11)
        return FormatarCPF(t);
    if (t.size() == 14)
        return FormatarCNPJ(t);
    // Any other length comes back as received, without trimming.
    return texto;
}

// An integer has lost its leading zeros, so they are restored to 8 digits before the split:
// 1234567 gives "01234-567".
QString FormatarCEP(int cep)
{
    const QString s = IntToStrZero(cep, 8);
    return s.left(5) + QLatin1Char('-') + s.mid(5);
}

QString FormatarFone(const QString &fone, const QString &dddPadrao)
{
    QString n = OnlyNumber(fone);
    // A single leading zero is dropped before the length decides whether an area code is present:
    // "01133334444" becomes ten digits and prints as "(11)3333-4444". With fewer than ten,
    // dddPadrao supplies the code, or none is shown.
    if (n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    if (n.isEmpty())
        return fone.trimmed();
    QString ddd;
    if (n.size() >= 10) {
        ddd = n.left(2);
        n = n.mid(2);
    } else {
        ddd = OnlyNumber(dddPadrao);
    }
    const QString numero = n.size() > 4 ? n.left(n.size() - 4) + QLatin1Char('-') + n.right(4) : n;
    return ddd.isEmpty() ? numero : QStringLiteral("(%1)%2").arg(ddd, numero);
}

QString FormatarIE(const QString &ie, const QString &uf)
{
    Q_UNUSED(uf)
    return ie.trimmed();
}

// An empty folder stays empty: adding "/" would turn a relative name into one at the root.
QString PathWithDelim(const QString &pasta)
{
    if (pasta.isEmpty() || pasta.endsWith(QLatin1Char('/')) || pasta.endsWith(QLatin1Char('\\')))
        return pasta;
    return pasta + QLatin1Char('/');
}

QString DefinirNomeArquivo(const QString &pasta, const QString &nomePadrao, const QString &nomePersonalizado,
                           const QString &extensao)
{
    QString nome = nomePersonalizado.trimmed();
    if (nome.isEmpty())
        nome = nomePadrao.trimmed();
    // With one kind of separator, a single search finds where the folder ends. A folder inside the
    // name replaces pasta instead of being appended to it.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int barra = int(nome.lastIndexOf(QLatin1Char('/')));
    const QString pastaPropria = barra >= 0 ? nome.left(barra + 1) : QString();
    QString arquivo = barra >= 0 ? nome.mid(barra + 1) : nome;
    // The dot is sought in the bare file name, so one in a folder name is not taken for an
    // extension.
    const int ponto = int(arquivo.lastIndexOf(QLatin1Char('.')));
    QString extPropria;
    if (ponto >= 0) {
        extPropria = arquivo.mid(ponto);
        arquivo = arquivo.left(ponto);
    }
    return (pastaPropria.isEmpty() ? PathWithDelim(pasta) : pastaPropria) + arquivo
        + (extPropria.isEmpty() ? extensao : extPropria);
}

} // namespace ZIDeUtilImpressao
