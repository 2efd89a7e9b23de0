/*
 * Reads XML by searching its text, without building a tree. CarregarArquivo keeps the whole text;
 * ExtrairGrupo cuts a group for level N out of the text held at level N-1, so groups have to be
 * extracted from the outside in. The last extraction also becomes the current group, in which
 * LerCampo and LerAtributo then search. LerCampo converts the content by type through the helpers
 * for dates, times and decimals: missing or empty content gives a zero or empty value for the
 * supported types other than compact date-times, which need both parts once present, while
 * malformed numbers and dates raise.
 */
#include "dfe/xml/ZIDeLeitor.h"

#include "dfe/xml/ZIDeValorXml.h"
#include "dfe/xml/ZIDeXmlDocument.h"

#include "dfe/codes/ZAZOdAzududiza.h"
#include "platform/core/Texto.h"

#include <QDate>
#include <cmath>
#include <limits>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QTime>

namespace {

const QHash<QString, char32_t> &EntidadesNomeadas()
{
    // Built on the first call and shared afterwards; initialisation of a local static is
    // thread-safe in C++.
    static const QHash<QString, char32_t> tabela = [] {
        QHash<QString, char32_t> t{{QStringLiteral("amp"), U'&'}, {QStringLiteral("lt"), U'<'},
                                   {QStringLiteral("gt"), U'>'},  {QStringLiteral("quot"), U'"'},
                                   {QStringLiteral("apos"), U'\''}};
        // HTML's Latin-1 names, code points 160 to 255 in order.
        static const char *const latin1[] = {
            "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
            "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
            "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",
            "Atilde", "Auml", "Aring", "AElig", "Ccedil", "Egrave", "Eacute", "Ecirc", "Euml", "Igrave", "Iacute",
            "Icirc", "Iuml", "ETH", "Ntilde", "Ograve", "Oacute", "Ocirc", "Otilde", "Ouml", "times", "Oslash",
            "Ugrave", "Uacute", "Ucirc", "Uuml", "Yacute", "THORN", "szlig", "agrave", "aacute", "acirc", "atilde",
            "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
            "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
            "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml"};
        // The position in the list gives the code point: nbsp at 0 is 160, Agrave at 32 is 192,
        // yuml at 95 is 255. Removing or inserting a name would shift all names after it.
        for (int i = 0; i < 96; ++i)
            t.insert(QString::fromLatin1(latin1[i]), char32_t(160 + i));
        return t;
    }();
    return tabela;
}

[[noreturn]] void ErroConversao(const QString &texto)
{
    throw ZAZOdAzududiza(QStringLiteral("\"%1\" não é uma data ou hora válida").arg(texto));
}

// Characters `de` to `ate` (counted from 1) as a number; raises when not one.
int Numero(const QString &texto, int de, int ate, bool zeroSeInvalido = false)
{
    bool ok = false;
    // Characters 6 to 7 of 2024-03-15 are read as mid(5, 2), which gives 03 and so 3. A range past
    // the end of the text yields an empty string, which is no number and takes the error path.
    const int n = texto.mid(de - 1, ate - de + 1).toInt(&ok);
    if (!ok) {
        if (zeroSeInvalido)
            return 0;
        ErroConversao(texto);
    }
    return n;
}

QDate Data(const QString &texto, int ano, int mes, int dia)
{
    // The arguments are the starting characters of each part, so one routine serves all layouts:
    // 7, 4, 1 reads 15/03/2024 and 1, 5, 7 reads 20240315. Parts that are numbers but form no real
    // day, such as 31/02, raise below.
    const QDate d(Numero(texto, ano, ano + 3), Numero(texto, mes, mes + 1), Numero(texto, dia, dia + 1));
    if (!d.isValid())
        ErroConversao(texto);
    return d;
}

// hh:mm:ss (or hhmmss when compacta) starting at character `inicio`; seconds 0 when not a number.
QTime Hora(const QString &texto, int inicio, bool compacta)
{
    // The step is two digits plus the separator, if there is one. From character 1 the parts start
    // at 1, 4, 7 in 10:20:30 and at 1, 3, 5 in 102030; a text ending after the minutes gets zero
    // seconds.
    const int passo = compacta ? 2 : 3;
    const QTime h(Numero(texto, inicio, inicio + 1), Numero(texto, inicio + passo, inicio + passo + 1),
                  Numero(texto, inicio + 2 * passo, inicio + 2 * passo + 1, true));
    if (!h.isValid())
        ErroConversao(texto);
    return h;
}

// "." or "," as decimal separator, earlier separators taken as thousands; NaN when
// the text is no such number (letters, exponents, signs, "Infinity").
double LerDecimal(const QString &conteudo)
{
    QString t = conteudo.trimmed();
    // The last separator of either kind is the decimal one: both 1.234,56 and 1,234.56 become
    // 1234.56. A single separator is therefore never thousands, and 1.234 is read as one and a
    // fraction.
    const qsizetype ultimo = qMax(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
    if (ultimo >= 0) {
        QString inteira = t.left(ultimo);
        inteira.remove(QLatin1Char('.'));
        inteira.remove(QLatin1Char(','));
        t = inteira + QLatin1Char('.') + t.mid(ultimo + 1);
    }
    if (t.isEmpty())
        return 0.0;
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    const bool forma = ponto < 0 ? Texto::SoDigitos(t) : Texto::SoDigitos(t.left(ponto)) && Texto::SoDigitos(t.mid(ponto + 1));
    bool ok = false;
    const double d = forma ? t.toDouble(&ok) : 0.0;
    return ok && std::isfinite(d) ? d : std::numeric_limits<double>::quiet_NaN();
}


} // namespace

QString DecodificarEntidadesXml(const QString &texto)
{
    if (!texto.contains(QLatin1Char('&')))
        return texto;
    QString r;
    r.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        const qsizetype fim = c == QLatin1Char('&') ? texto.indexOf(QLatin1Char(';'), i) : -1;
        // A reference needs at least one character between ampersand and semicolon and at most 11.
        // This keeps a stray ampersand from pairing up with a distant semicolon; it is copied as
        // ordinary text instead.
        if (fim > i + 1 && fim - i <= 12) {
            const QString nome = texto.mid(i + 1, fim - i - 1);
            bool ok = false;
            char32_t cp = 0;
            if (nome.startsWith(QLatin1String("#x")) || nome.startsWith(QLatin1String("#X"))) {
                // Hexadecimal and decimal references lead to the same character: #xE7 and #231
                // both give ç.
                cp = nome.mid(2).toUInt(&ok, 16);
            } else if (nome.startsWith(QLatin1Char('#'))) {
                cp = nome.mid(1).toUInt(&ok, 10);
            } else {
                const auto it = EntidadesNomeadas().constFind(nome);
                ok = it != EntidadesNomeadas().constEnd();
                if (ok)
                    cp = it.value();
            }
            // Zero, values above the Unicode range and surrogates are no characters; such a
            // reference, like an unknown name, stays in the text as written.
            if (ok && cp > 0 && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
                r += QString::fromUcs4(&cp, 1);
                // Continuing behind the semicolon means the result is not decoded again: &amp;lt;
                // yields the text &lt; and not a less-than sign.
                i = fim + 1;
                continue;
            }
        }
        r += c;
        ++i;
    }
    return r;
}

TLeitor::TLeitor()
{
    // Creates NivelMaximo + 1 entries, since index 0 holds the whole text and groups use 1 to
    // NivelMaximo. Later code assigns by index and relies on them being there.
    for (int i = 0; i <= NivelMaximo; ++i)
        m_niveis.append(QString());
}

QString TLeitor::Nivel(int nivel) const
{
    // A level outside the range gives an empty text and no access error. Level 0 is filled by
    // ExtrairGrupo, as CarregarArquivo itself sets just m_arquivo.
    return nivel >= 0 && nivel <= NivelMaximo ? m_niveis.at(nivel) : QString();
}

bool TLeitor::CarregarArquivo(const QString &nomeArquivo)
{
    QFile f(nomeArquivo);
    // Opened once beforehand so that a missing or locked file raises with its name and the
    // system's reason; the content is read by LerArquivoXml after closing.
    if (!f.open(QIODevice::ReadOnly))
        throw ZAZOdAzududiza(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(nomeArquivo, f.errorString()));
    f.close();
    // In its declared encoding, and refused above the size cap before it is read.
    m_arquivo = LerArquivoXml(nomeArquivo);
    return true;
}

// Cuts the Item-th group out of the next outer level and stores it both as level Nivel and as
// current group. The current group is cleared first, so after a miss the field reads find nothing
// and do not return values of the group read before. Tag names are compared with case here, unlike
// in LerCampo.
QString TLeitor::ExtrairGrupo(int Nivel, const QString &TagInicio, const QString &TagFimIn, int Item)
{
    m_grupo.clear();
    m_niveis[0] = m_arquivo;
    if (Nivel < 1 || Nivel > NivelMaximo)
        return QString();
    const QString TagFim = TagFimIn.trimmed().isEmpty() ? TagInicio : TagFimIn;
    const QString fecha = QStringLiteral("</") + TagFim + QLatin1Char('>');
    const QString fechaPrefixo = QStringLiteral("</") + TagFim + QLatin1Char(':');

    // Cuts the text just after the first closing tag (unchanged when there is none).
    auto cortarNoFechamento = [&](const QString &t) {
        qsizetype p = t.indexOf(fecha);
        if (p >= 0)
            return t.left(p + fecha.size());
        p = t.indexOf(fechaPrefixo);
        if (p >= 0) {
            const qsizetype gt = t.indexOf(QLatin1Char('>'), p);
            return gt < 0 ? t : t.left(gt + 1);
        }
        return t;
    };

    QString texto = m_niveis.at(Nivel - 1);
    // Skips one closing tag per preceding item: Item 3 passes two, Items 0 and 1 pass none. When
    // the tags run out the text becomes empty and the search below returns an empty group, which
    // lets a caller count up until nothing comes back.
    for (int i = 1; i < Item; ++i) {
        const qsizetype p = texto.indexOf(fecha);
        texto = p < 0 ? QString() : texto.mid(p + fecha.size());
    }
    // Cutting at the closing tag before looking for the opening one keeps the search within this
    // item and away from the next.
    texto = cortarNoFechamento(texto);

    // The character after the name is part of the search, so det does not match detPag. The bare
    // tag is tried first, then one with attributes, then the name followed by a colon.
    qsizetype inicio = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char('>'));
    if (inicio < 0)
        inicio = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char(' '));
    if (inicio < 0)
        inicio = texto.indexOf(QLatin1Char('<') + TagInicio + QLatin1Char(':'));
    if (inicio < 0)
        return QString();

    QString resultado = cortarNoFechamento(texto.mid(inicio));
    while (!resultado.isEmpty() && resultado.back().isSpace())
        resultado.chop(1);
    m_niveis[Nivel] = resultado;
    m_grupo = resultado;
    return resultado;
}

// Finds a field in the current group without regard to case and converts its content according to
// Tipo. Positions are counted from 1 so that 0 can mean absent.
QVariant TLeitor::LerCampo(TTipoValorXml Tipo, const QString &TAGIn, const QString &TagLimite)
{
    const QString TAG = TAGIn.trimmed().toUpper();
    const QString abre = QLatin1Char('<') + TAG + QLatin1Char('>');
    const QString fecha = QStringLiteral("</") + TAG + QLatin1Char('>');
    // Positions counted from 1, 0 when absent.
    auto pos = [this](const QString &s, qsizetype de = 0) { return m_grupo.indexOf(s, de, Qt::CaseInsensitive) + 1; };

    const qsizetype Inicio = pos(abre);
    qsizetype Fim = 0;
    // With a limit tag the field counts only when it opens before that tag; if the limit comes
    // first, Fim is smaller than Inicio and the content stays empty. A limit that does not occur
    // sets no bound.
    if (!TagLimite.isEmpty()) {
        Fim = pos(QLatin1Char('<') + TagLimite.trimmed() + QLatin1Char('>'));
        if (Fim == 0)
            Fim = Inicio;
    } else {
        Fim = pos(fecha);
    }

    QString ConteudoTag;
    // If neither opening nor closing tag is there, both positions are 0 and the content remains
    // empty.
    if (Fim >= Inicio && Fim > 0) {
        qsizetype de = 0; // 0-based start of the content
        if (Inicio > 0) {
            de = Inicio - 1 + abre.size();
        } else {
            // The opening tag was not found in its bare form, for instance because it has
            // attributes. The content then starts after the last closing bracket in front of the
            // end tag: with v a="1" holding 5, Fim is 11, that bracket is at index 8 and the
            // content starts at 9.
            const qsizetype gt = m_grupo.lastIndexOf(QLatin1Char('>'), Fim - 2);
            de = gt + 1;
        }
        const qsizetype ate = m_grupo.indexOf(fecha, de, Qt::CaseInsensitive);
        if (ate >= de)
            ConteudoTag = m_grupo.mid(de, ate - de).trimmed();
    }

    // Numbers from outside are read strictly: garbage is an error, never a silent 0.
    const auto invalido = [&]() -> QVariant {
        throw ZAZOdAzududiza(QStringLiteral("Tag <") + TAG + QStringLiteral("> com conteúdo inválido. ") + ConteudoTag);
    };
    switch (Tipo) {
    case TTipoValorXml::tvTexto:
        // Entities are decoded for this type alone; the other types work on the raw content.
        return DecodificarEntidadesXml(ConteudoTag);
    case TTipoValorXml::tvDigitos:
        return ConteudoTag;
    case TTipoValorXml::tvInteiro: {
        if (ConteudoTag.isEmpty())
            return 0;
        bool ok = false;
        // Digits that do not fit in 32 bits, such as 3000000000, leave ok false and raise;
        // tvInteiro64 takes them.
        const int n = Texto::SoDigitos(ConteudoTag) ? ConteudoTag.toInt(&ok) : 0;
        return ok ? QVariant(n) : invalido();
    }
    case TTipoValorXml::tvInteiro64: {
        if (ConteudoTag.isEmpty())
            return 0LL;
        bool ok = false;
        const qlonglong n = Texto::SoDigitos(ConteudoTag) ? ConteudoTag.toLongLong(&ok) : 0;
        return ok ? QVariant(n) : invalido();
    }
    case TTipoValorXml::tvData:
        return ConteudoTag.isEmpty() ? QDate() : Data(ConteudoTag, 1, 6, 9);
    case TTipoValorXml::tvDataCompacta:
        return ConteudoTag.isEmpty() ? QDate() : Data(ConteudoTag, 1, 5, 7);
    case TTipoValorXml::tvDataDMA:
        return ConteudoTag.isEmpty() ? QDate() : Data(ConteudoTag, 7, 4, 1);
    case TTipoValorXml::tvDataDMACompacta:
        return ConteudoTag.isEmpty() ? QDate() : Data(ConteudoTag, 5, 3, 1);
    case TTipoValorXml::tvDataHora: {
        if (ConteudoTag.isEmpty())
            return QDateTime();
        // A slash marks the day-first form. In 15/03/2024 10:20:30 the separator at index 10 puts
        // the time at character 12; without a separator it starts at 11.
        if (ConteudoTag.contains(QLatin1Char('/'))) {
            const QDate d = Data(ConteudoTag, 7, 4, 1);
            const bool separador = ConteudoTag.size() > 10
                                   && (ConteudoTag.at(10) == QLatin1Char('T') || ConteudoTag.at(10) == QLatin1Char(' '));
            const int inicioHora = separador ? 12 : 11;
            return QDateTime(d, ConteudoTag.size() >= inicioHora ? Hora(ConteudoTag, inicioHora, false) : QTime(0, 0));
        }
        // Year-first form, with the time from character 12. Whatever follows the seconds, such as
        // a zone offset in 2024-03-15T10:20:30-03:00, is not read, so the result is the written
        // clock time. A text too short for a time gives midnight.
        const QDate d = Data(ConteudoTag, 1, 6, 9);
        return QDateTime(d, ConteudoTag.size() >= 12 ? Hora(ConteudoTag, 12, false) : QTime(0, 0));
    }
    case TTipoValorXml::tvDataHoraCompacta:
        if (ConteudoTag.isEmpty())
            return QDateTime();
        // Both parts are needed here: in 20240315102030 the time starts at character 9, and a text
        // with the date alone raises.
        return QDateTime(Data(ConteudoTag, 1, 5, 7), Hora(ConteudoTag, 9, true));
    case TTipoValorXml::tvHora:
        return ConteudoTag.isEmpty() ? QTime(0, 0) : Hora(ConteudoTag, 1, false);
    case TTipoValorXml::tvHoraCompacta:
        return ConteudoTag.isEmpty() ? QTime(0, 0) : Hora(ConteudoTag, 1, true);
    case TTipoValorXml::tvDecimal1:
    case TTipoValorXml::tvDecimal2:
    case TTipoValorXml::tvDecimal3:
    case TTipoValorXml::tvDecimal4:
    case TTipoValorXml::tvDecimal5:
    case TTipoValorXml::tvDecimal6:
    case TTipoValorXml::tvDecimal7:
    case TTipoValorXml::tvDecimal8:
    case TTipoValorXml::tvDecimal10: {
        if (!m_floatIsIntString) {
            const double v = LerDecimal(ConteudoTag);
            return std::isnan(v) ? invalido() : QVariant(v);
        }
        if (ConteudoTag.isEmpty())
            return 0.0;
        if (!Texto::SoDigitos(ConteudoTag))
            return invalido();
        const int casas = CasasDoTipoXml(Tipo);
        // The digits carry an implied decimal point. With two places 1234 becomes 12.34; 5 is
        // first filled to 005 and becomes 0.05, so at least one digit always stands before the
        // point.
        QString d = ConteudoTag.rightJustified(casas + 1, QLatin1Char('0'));
        return LerDecimal(d.left(d.size() - casas) + QLatin1Char('.') + d.right(casas));
    }
    default:
        throw ZAZOdAzududiza(QStringLiteral("Tag <") + TAG + QStringLiteral("> com conteúdo inválido. ") + ConteudoTag);
    }
}

QVariant TLeitor::LerAtributo(const QString &NomeAtributoIn, const QString &TAG)
{
    const QString NomeAtributo = NomeAtributoIn.trimmed();
    if (NomeAtributo.isEmpty())
        return QString();

    // Looks for the attribute name followed by an equals sign, or failing that by a space, and
    // reports through tamanho how many characters to skip to get past it. A name passed with its
    // own equals sign is searched as it is.
    auto procurar = [&](qsizetype de, qsizetype &tamanho) {
        if (NomeAtributo.endsWith(QLatin1Char('='))) {
            tamanho = NomeAtributo.size();
            return m_grupo.indexOf(NomeAtributo, de);
        }
        tamanho = NomeAtributo.size() + 1;
        qsizetype p = m_grupo.indexOf(NomeAtributo + QLatin1Char('='), de);
        if (p < 0)
            p = m_grupo.indexOf(NomeAtributo + QLatin1Char(' '), de);
        return p;
    };

    qsizetype tamanho = 0;
    qsizetype p = procurar(0, tamanho);
    const qsizetype posTag = TAG.isEmpty() ? -1 : m_grupo.indexOf(TAG);
    // When TAG occurs in the group, a hit in front of it belongs to another element, and the
    // search is repeated from TAG on. Without TAG, or when it is not found, the first hit stands.
    if (posTag >= 0 && p < posTag)
        p = procurar(posTag, tamanho);
    if (p < 0)
        return QString();

    const QString resto = m_grupo.mid(p + tamanho).trimmed();
    const qsizetype aspasDuplas = resto.indexOf(QLatin1Char('"'));
    const qsizetype aspasSimples = resto.indexOf(QLatin1Char('\''));
    qsizetype a = aspasDuplas;
    // Whichever quote comes first opens the value, and the same kind has to close it, so the other
    // kind may appear inside: "d'agua" is read whole.
    if (a < 0 || (aspasSimples >= 0 && aspasSimples < a))
        a = aspasSimples;
    if (a < 0)
        return QString();
    const qsizetype b = resto.indexOf(resto.at(a), a + 1);
    if (b < 0)
        return QString();
    QString valor = resto.mid(a + 1, b - a - 1);
    // CDATA content is literal, so its 9-character opening and 3-character end are taken off and
    // entities are left undecoded.
    if (valor.contains(QLatin1String("<![CDATA["))) {
        valor.replace(valor.indexOf(QLatin1String("<![CDATA[")), 9, QString());
        const qsizetype f = valor.indexOf(QLatin1String("]]>"));
        if (f >= 0)
            valor.remove(f, 3);
    } else {
        valor = DecodificarEntidadesXml(valor);
    }
    return valor.trimmed();
}
