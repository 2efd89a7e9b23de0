/*
 * Turns the text of parsed XML elements into typed values and raises ZAZOdAzududiza on malformed
 * numbers, dates and offsets. ObterConteudoNo trims the element's text and picks a reader by type.
 * Numbers first pass a check of their form in TextoNumerico and are converted afterwards, while
 * most dates go through LerDataHoraTexto, which normalises several spellings into one.
 * LerMomentoTexto runs that same date reader and then goes back to the text for the UTC offset
 * that it drops. These are free functions without shared mutable state, so they can be called in
 * any order; the reader class merely owns the document its subclasses work on.
 */
#include "dfe/xml/ZIDeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "platform/core/Texto.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

// `oque` carries its article and must be feminine to agree with "válida": "uma hora" gives
// "'25:00' não é uma hora válida". Passing both texts to one arg() call keeps a "%2" inside the
// input from being replaced.
[[noreturn]] void ErroConversao(const QString &texto, const QString &oque)
{
    throw ZAZOdAzududiza(QStringLiteral("'%1' não é %2 válida").arg(texto, oque));
}

// The characters are tested first because toInt alone would also take a sign or surrounding
// blanks. Empty text and a value too large for int both end with `ok` false and a result of 0.
int Numero(const QString &s, bool &ok)
{
    ok = !s.isEmpty();
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            ok = false;
    return ok ? s.toInt(&ok) : 0;
}

QTime LerHoraPartes(const QString &original, const QString &h, const QString &m, const QString &s)
{
    bool okH, okM, okS;
    const int hh = Numero(h, okH);
    const int mm = Numero(m, okM);
    int ss = Numero(s, okS);
    // The seconds are optional: "07:08" cut at fixed positions leaves `s` empty, which counts as
    // 0. Hour and minute have no such default.
    if (!okS)
        ss = 0;
    if (!okH || !okM || !QTime::isValid(hh, mm, ss))
        ErroConversao(original, QStringLiteral("uma hora"));
    return QTime(hh, mm, ss);
}

QString NomeDoNo(const TZIDeXmlNode *no) { return no ? no->ObterNome() : QString(); }

// The content as shown in a message: long garbage is cut.
QString Amostra(const QString &texto)
{
    return texto.size() > 40 ? texto.left(40) + QStringLiteral("...") : texto;
}

[[noreturn]] void ErroNumero(const TZIDeXmlNode *no, const QString &texto, const QString &oque)
{
    throw ZAZOdAzududiza(
        QStringLiteral("Conteúdo inválido na tag <%1>: \"%2\" não é %3.").arg(NomeDoNo(no), Amostra(texto), oque));
}

// The trimmed content of a numeric element, checked: digits, then optionally a
// point and digits, with a leading "-" only where the layout admits one. A missing
// element gives an empty text; a present but empty one, and any other form
// (signs, exponents, commas, a second point, letters, "NaN", "Infinity"), raise.
QString TextoNumerico(const TZIDeXmlNode *no, bool decimal, bool aceitaNegativo)
{
    if (!no)
        return {};
    const QString c = no->ObterConteudo().trimmed();
    // Since a blank element raises here, an empty result means a missing element and nothing else.
    // The callers rely on that when they turn an empty text into 0.
    if (c.isEmpty())
        throw ZAZOdAzududiza(
            QStringLiteral("A tag <%1> está vazia; um valor numérico é obrigatório.").arg(NomeDoNo(no)));
    // `v` is the copy without the sign, used for checking the form; `c` keeps the sign and is what
    // gets returned for conversion.
    QString v = c;
    if (v.startsWith(QLatin1Char('-'))) {
        if (!aceitaNegativo)
            throw ZAZOdAzududiza(QStringLiteral("A tag <%1> não admite valor negativo: \"%2\".")
                                     .arg(NomeDoNo(no), Amostra(c)));
        v = v.mid(1);
    }
    // The split is at the first point, so a second one lands in the right half and fails the digit
    // test: "1.2.3" becomes "1" and "2.3". For integers no point is looked for, and any point is
    // refused as a non-digit.
    const qsizetype ponto = decimal ? v.indexOf(QLatin1Char('.')) : -1;
    const bool ok = ponto < 0 ? Texto::SoDigitos(v) : Texto::SoDigitos(v.left(ponto)) && Texto::SoDigitos(v.mid(ponto + 1));
    if (!ok)
        ErroNumero(no, c, decimal ? QStringLiteral("um número decimal válido") : QStringLiteral("um número inteiro válido"));
    return c;
}

qlonglong LerInteiroEstrito(const TZIDeXmlNode *no, qlonglong maximo)
{
    const QString t = TextoNumerico(no, false, false);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    // Parsing as unsigned 64-bit and then comparing lets one function serve both integer widths.
    // With the int limit, "2147483648" parses but exceeds 2147483647 and raises; `maximo` must not
    // be negative, or the cast would turn it into a huge limit.
    const qulonglong v = t.toULongLong(&ok);
    if (!ok || v > qulonglong(maximo))
        ErroNumero(no, t, QStringLiteral("um número inteiro dentro do limite"));
    return qlonglong(v);
}

// Whether `d`, written back with as many places as `texto` has, gives `texto`
// again (leading zeros aside): a value whose digits a double cannot hold (thirty
// digits of a unit value) fails, one that only looks long ("120.5000000000") passes.
bool DecimalGuardadoExatamente(const QString &texto, double d)
{
    QString s = texto;
    if (s.startsWith(QLatin1Char('-')))
        s.remove(0, 1);
    const qsizetype ponto = s.indexOf(QLatin1Char('.'));
    QString inteiro = ponto < 0 ? s : s.left(ponto);
    const QString fracao = ponto < 0 ? QString() : s.mid(ponto + 1);
    qsizetype zeros = 0;
    // Stops before the last digit so that a zero survives: "000" becomes "0" and "007" becomes
    // "7", as QString::number would write them.
    while (zeros < inteiro.size() - 1 && inteiro.at(zeros) == QLatin1Char('0'))
        ++zeros;
    inteiro = inteiro.isEmpty() ? QStringLiteral("0") : inteiro.mid(zeros);
    const QString esperado = fracao.isEmpty() ? inteiro : inteiro + QLatin1Char('.') + fracao;
    // Compares digits, not binary values: "0.1" passes although no double equals it exactly,
    // because one decimal place prints "0.1" again. The sign was removed above, hence the fabs.
    return QString::number(std::fabs(d), 'f', int(fracao.size())) == esperado;
}

double LerDecimalEstrito(const TZIDeXmlNode *no, bool aceitaNegativo)
{
    const QString t = TextoNumerico(no, true, aceitaNegativo);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        ErroNumero(no, t, QStringLiteral("um número decimal dentro do limite"));
    // Has to follow the finite check, since the comparison prints `d` back as plain digits.
    if (!DecimalGuardadoExatamente(t, d))
        ErroNumero(no, t, QStringLiteral("um número decimal que se possa ler sem perder dígitos"));
    return d;
}

} // namespace

// `ordem` must hold at least three letters, one for each part of the date once it is split at the
// slashes. "05/03/2024" is 5 March under "DMY" and 3 May under "MDY".
QDateTime LerDataHoraTexto(const QString &textoIn, const char *ordem)
{
    QString t = textoIn.trimmed();
    if (t.endsWith(QLatin1Char('Z')))
        t.chop(1);
    if (t.isEmpty())
        return {};
    int corte = t.indexOf(QLatin1Char('T'));
    if (corte < 0)
        corte = t.indexOf(QLatin1Char(' '));
    QString data = corte < 0 ? t : t.left(corte);
    QString hora = corte < 0 ? QString() : t.mid(corte + 1).trimmed();

    // Nothing is cut away: a date longer than its form (a five-digit year) is refused.
    if (data.size() > 10)
        ErroConversao(textoIn, QStringLiteral("uma data"));
    // Brings every accepted spelling to three parts separated by slashes, so one loop can read
    // them all.
    data.replace(QLatin1Char('-'), QLatin1Char('/'));
    // The compact forms are expanded year first whatever `ordem` says: "20240305" becomes
    // "2024/03/05" and "202403" becomes "2024/03/01". Under another order the four-digit part
    // falls on a day or month and is refused.
    if (data.size() == 8 && Texto::SoNumeros(data, true) == data)
        data = data.left(4) + QLatin1Char('/') + data.mid(4, 2) + QLatin1Char('/') + data.mid(6, 2);
    else if (data.size() == 6 && Texto::SoNumeros(data, true) == data)
        data = data.left(4) + QLatin1Char('/') + data.mid(4, 2) + QStringLiteral("/01");
    else if (data.size() == 7)
        data = data.indexOf(QLatin1Char('/')) == 2 ? QStringLiteral("01/") + data : data + QStringLiteral("/01");

    const QStringList partes = data.split(QLatin1Char('/'));
    if (partes.size() != 3)
        ErroConversao(textoIn, QStringLiteral("uma data"));
    int y = 0, m = 0, d = 0;
    bool valida = true;
    const std::string o(ordem);
    for (int i = 0; i < 3; ++i) {
        const QString &parte = partes[i];
        const char qual = o[size_t(i)];
        // The year has exactly four digits, day and month one or two.
        if (qual == 'Y' ? parte.size() != 4 : (parte.isEmpty() || parte.size() > 2))
            valida = false;
        bool ok;
        const int v = Numero(parte, ok);
        valida = valida && ok;
        switch (qual) {
        case 'Y': y = v; break;
        case 'M': m = v; break;
        default: d = v; break;
        }
    }
    if (!valida || y < 1 || !QDate::isValid(y, m, d))
        ErroConversao(textoIn, QStringLiteral("uma data"));

    QTime h(0, 0);
    if (!hora.isEmpty()) {
        // The clock time stays as written; a UTC offset and fractional seconds are
        // dropped, but must be well formed.
        int fim = hora.size();
        // Finds the earliest of the four marks, so their order in the list does not matter.
        // "07:08:09.123-03:00" is cut at the point, leaving "07:08:09" and ".123-03:00".
        for (QChar c : {QLatin1Char('-'), QLatin1Char('+'), QLatin1Char(' '), QLatin1Char('.')}) {
            const int p = hora.indexOf(c);
            if (p >= 0 && p < fim)
                fim = p;
        }
        QString resto = hora.mid(fim).trimmed();
        hora = hora.left(fim);
        if (resto.startsWith(QLatin1Char('.'))) {
            int i = 1;
            // isDigit also accepts digits of other scripts; the comparison with '9' limits the
            // fraction to ASCII ones. If `i` stays at 1, the point had no digit after it.
            while (i < resto.size() && resto[i].isDigit() && resto[i].unicode() <= '9')
                ++i;
            if (i == 1)
                ErroConversao(textoIn, QStringLiteral("uma hora"));
            resto = resto.mid(i).trimmed();
        }
        if (!resto.isEmpty()) {
            const bool sinal = resto.startsWith(QLatin1Char('-')) || resto.startsWith(QLatin1Char('+'));
            QString fuso = resto.mid(1);
            // With the colon removed, "-03:00" and "-0300" share one check: a sign, four digits,
            // at most 14 hours and 59 minutes.
            fuso.remove(QLatin1Char(':'));
            if (!sinal || fuso.size() != 4 || Texto::SoNumeros(fuso, true) != fuso || fuso.left(2).toInt() > 14
                || fuso.mid(2).toInt() > 59 || resto.mid(1).count(QLatin1Char(':')) > 1)
                ErroConversao(textoIn, QStringLiteral("uma data e hora"));
        }
        const QStringList hp = hora.split(QLatin1Char(':'));
        if (hp.size() < 2 || hp.size() > 3)
            ErroConversao(textoIn, QStringLiteral("uma hora"));
        for (const QString &p : hp)
            if (p.isEmpty() || p.size() > 2 || Texto::SoNumeros(p, true) != p)
                ErroConversao(textoIn, QStringLiteral("uma hora"));
        h = LerHoraPartes(textoIn, hp[0], hp[1], hp.size() > 2 ? hp[2] : QStringLiteral("0"));
    }
    return QDateTime(QDate(y, m, d), h);
}

QDateTime LerMomentoTexto(const QString &texto)
{
    // Validates the whole text first, so a malformed offset has already raised before the code
    // below looks for one.
    const QDateTime relogio = LerDataHoraTexto(texto, "YMD");
    if (!relogio.isValid())
        return relogio;
    const QString t = texto.trimmed();
    int corte = t.indexOf(QLatin1Char('T'));
    if (corte < 0)
        return relogio;
    // Searching after the "T" keeps the dashes of the date out of the offset match.
    const QString hora = t.mid(corte + 1);
    if (hora.endsWith(QLatin1Char('Z')))
        return QDateTime(relogio.date(), relogio.time(), Qt::UTC);
    static const QRegularExpression offset(QStringLiteral("([+-])(\\d\\d):?(\\d\\d)$"));
    const auto m = offset.match(hora);
    if (!m.hasMatch())
        return relogio;
    const int h = m.captured(2).toInt(), min = m.captured(3).toInt();
    if (h > 14 || min >= 60)
        ErroConversao(texto, QStringLiteral("uma data"));
    // "-02:00" gives -(2 * 3600) = -7200 and "+05:30" gives 19800. The clock time is not shifted;
    // the offset is attached to it, so 07:08:09-02:00 is the instant 09:08:09 UTC.
    const int segundos = (h * 3600 + min * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    return QDateTime(relogio.date(), relogio.time(), Qt::OffsetFromUTC, segundos);
}

QDateTime ObterMomentoNo(const TZIDeXmlNode *no)
{
    return no ? LerMomentoTexto(ObterConteudoNo(no, TTipoValorXml::tvTexto).toString()) : QDateTime();
}

QVariant ObterConteudoNo(const TZIDeXmlNode *no, TTipoValorXml tipo)
{
    // The numeric cases ignore this text and go back to the node, because they must tell a missing
    // element from an empty one and name the tag in their errors. For texts and dates both cases
    // read as empty.
    const QString c = no ? no->ObterConteudo().trimmed() : QString();
    switch (tipo) {
    case TTipoValorXml::tvTexto:
    case TTipoValorXml::tvDigitos:
    case TTipoValorXml::tvTextoOriginal:
    case TTipoValorXml::tvTextoNumerico:
        return c;
    case TTipoValorXml::tvInteiro:
        return int(LerInteiroEstrito(no, std::numeric_limits<int>::max()));
    case TTipoValorXml::tvInteiro64:
        return LerInteiroEstrito(no, std::numeric_limits<qlonglong>::max());
    case TTipoValorXml::tvDecimal1:
    case TTipoValorXml::tvDecimal2:
    case TTipoValorXml::tvDecimal3:
    case TTipoValorXml::tvDecimal4:
    case TTipoValorXml::tvDecimal5:
    case TTipoValorXml::tvDecimal6:
    case TTipoValorXml::tvDecimal7:
    case TTipoValorXml::tvDecimal8:
    case TTipoValorXml::tvDecimal10:
        // The number of places in the type plays no part in reading: tvDecimal2 and tvDecimal10
        // accept the same texts and give the same double.
        return LerDecimalEstrito(no, false);
    case TTipoValorXml::tvData:
    case TTipoValorXml::tvDataHora:
    case TTipoValorXml::tvDataCompacta:
    case TTipoValorXml::tvDataHoraCompacta:
        return LerDataHoraTexto(c, "YMD");
    case TTipoValorXml::tvDataDMA:
        return LerDataHoraTexto(c, "DMY");
    case TTipoValorXml::tvDataMDA:
        return LerDataHoraTexto(c, "MDY");
    case TTipoValorXml::tvHora:
        if (c.isEmpty())
            return QTime(0, 0);
        return LerHoraPartes(c, c.mid(0, 2), c.mid(3, 2), c.mid(6, 2));
    case TTipoValorXml::tvHoraCompacta:
        if (c.isEmpty())
            return QTime(0, 0);
        return LerHoraPartes(c, c.mid(0, 2), c.mid(2, 2), c.mid(4, 2));
    // Cannot share LerDataHoraTexto, which takes eight bare digits as year first. Here "05032024"
    // is cut into 05, 03 and 2024.
    case TTipoValorXml::tvDataDMACompacta: {
        if (c.isEmpty())
            return QDateTime();
        bool okD, okM, okY;
        const int d = Numero(c.mid(0, 2), okD), m = Numero(c.mid(2, 2), okM), y = Numero(c.mid(4, 4), okY);
        if (!okD || !okM || !okY || !QDate::isValid(y, m, d))
            ErroConversao(c, QStringLiteral("uma data"));
        return QDateTime(QDate(y, m, d), QTime(0, 0));
    }
    case TTipoValorXml::tvLogico:
    case TTipoValorXml::tvLogicoLegado:
        // Any other content, "1" included, reads as false, as does a missing element.
        return c.toLower() == QLatin1String("true");
    }
    // Reached just for a value outside the enumeration, since the cases above cover all its
    // members.
    return c;
}

Currency ObterValorNo(const TZIDeXmlNode *no)
{
    const QString t = TextoNumerico(no, true, false);
    if (t.isEmpty())
        return {};
    bool ok = false;
    // The form has already been checked, so a failure here is reported as a value out of range.
    const Currency v = Currency::parseC(t, &ok);
    if (!ok)
        ErroNumero(no, t, QStringLiteral("um valor dentro do limite"));
    return v;
}

double ObterDecimalComSinalNo(const TZIDeXmlNode *no) { return LerDecimalEstrito(no, true); }

QString ObterConteudoAtributo(const TZIDeXmlAttribute *atributo)
{
    return atributo ? atributo->ObterConteudo().trimmed() : QString();
}

QString ObterCNPJCPFNo(const TZIDeXmlNode *no)
{
    if (!no)
        return {};
    QString r = ObterConteudoNo(no->Filhos().Localizar(QStringLiteral("CNPJ")), TTipoValorXml::tvTexto).toString();
    // CPF is consulted when CNPJ is missing or blank; if both are filled, CNPJ wins.
    if (r.isEmpty())
        r = ObterConteudoNo(no->Filhos().Localizar(QStringLiteral("CPF")), TTipoValorXml::tvTexto).toString();
    return r;
}

void LerSignature(const TZIDeXmlNode *no, TSignature &assinatura)
{
    if (!no)
        return;
    // Passes a null parent through as null, so the nested lookups below need no check at each
    // level: a missing KeyInfo simply ends as an empty certificate text.
    auto filho = [](const TZIDeXmlNode *pai, const char *nome) -> const TZIDeXmlNode * {
        return pai ? pai->Filhos().LocalizarPorNomeLocal(QLatin1String(nome)) : nullptr;
    };
    auto texto = [](const TZIDeXmlNode *n) { return ObterConteudoNo(n, TTipoValorXml::tvTexto).toString(); };
    const TZIDeXmlNode *ref = filho(filho(no, "SignedInfo"), "Reference");
    assinatura.URI = ref ? ObterConteudoAtributo(ref->Atributos().Localizar(QStringLiteral("URI"))) : QString();
    assinatura.DigestValue = texto(filho(ref, "DigestValue"));
    assinatura.SignatureValue = texto(filho(no, "SignatureValue"));
    assinatura.X509Certificate = texto(filho(filho(filho(no, "KeyInfo"), "X509Data"), "X509Certificate"));
}

// The document is created with the reader and owned by it, so the pointer from Documento() must
// not be deleted or used after the reader is gone.
TZIDeXmlReader::TZIDeXmlReader() : m_documento(std::make_unique<TZIDeXmlDocument>()) {}

TZIDeXmlReader::~TZIDeXmlReader() = default;
