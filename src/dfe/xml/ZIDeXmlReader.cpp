#include "dfe/xml/ZIDeXmlReader.h"

#include "dfe/codes/ZAZOdAzududiza.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {

[[noreturn]] void ErroConversao(const QString &texto, const QString &oque)
{
    throw ZAZOdAzududiza(QStringLiteral("'%1' não é %2 válida").arg(texto, oque));
}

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
    if (!okS)
        ss = 0;
    if (!okH || !okM || !QTime::isValid(hh, mm, ss))
        ErroConversao(original, QStringLiteral("uma hora"));
    return QTime(hh, mm, ss);
}

double LerDecimal(QString t)
{
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const int ultimo = t.lastIndexOf(QLatin1Char('.'));
    if (ultimo >= 0) {
        QString antes = t.left(ultimo);
        antes.remove(QLatin1Char('.'));
        t = antes + t.mid(ultimo);
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0;
}

QString SoDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

} // namespace

QDateTime LerDataHoraTexto(const QString &textoIn, const char *ordem)
{
    QString t = textoIn.trimmed();
    t.remove(QLatin1Char('Z'));
    if (t.isEmpty())
        return {};
    int corte = t.indexOf(QLatin1Char('T'));
    if (corte < 0)
        corte = t.indexOf(QLatin1Char(' '));
    QString data = corte < 0 ? t : t.left(corte);
    QString hora = corte < 0 ? QString() : t.mid(corte + 1).trimmed();

    data = data.left(10);
    data.replace(QLatin1Char('-'), QLatin1Char('/'));
    if (data.size() == 8 && SoDigitos(data) == data)
        data = data.left(4) + QLatin1Char('/') + data.mid(4, 2) + QLatin1Char('/') + data.mid(6, 2);
    else if (data.size() == 6)
        data = data.left(4) + QLatin1Char('/') + data.mid(4, 2) + QStringLiteral("/01");
    else if (data.size() == 7)
        data = data.indexOf(QLatin1Char('/')) == 2 ? QStringLiteral("01/") + data : data + QStringLiteral("/01");
    if (data.contains(QLatin1String("0000/")) || data.contains(QLatin1String("/0000")))
        return {};

    const QStringList partes = data.split(QLatin1Char('/'));
    if (partes.size() != 3)
        ErroConversao(textoIn, QStringLiteral("uma data"));
    int y = 0, m = 0, d = 0;
    bool ok1, ok2, ok3;
    const std::string o(ordem);
    for (int i = 0; i < 3; ++i) {
        bool ok;
        const int v = Numero(partes[i], ok);
        (i == 0 ? ok1 : i == 1 ? ok2 : ok3) = ok;
        switch (o[size_t(i)]) {
        case 'Y': y = v; break;
        case 'M': m = v; break;
        default: d = v; break;
        }
    }
    if (!ok1 || !ok2 || !ok3 || !QDate::isValid(y, m, d))
        ErroConversao(textoIn, QStringLiteral("uma data"));

    QTime h(0, 0);
    if (!hora.isEmpty()) {
        int fim = hora.size();
        for (QChar c : {QLatin1Char('-'), QLatin1Char('+'), QLatin1Char(' '), QLatin1Char('.')}) {
            const int p = hora.indexOf(c);
            if (p >= 0 && p < fim)
                fim = p;
        }
        hora = hora.left(fim);
        const QStringList hp = hora.split(QLatin1Char(':'));
        if (hp.size() < 2 || hp.size() > 3)
            ErroConversao(textoIn, QStringLiteral("uma hora"));
        h = LerHoraPartes(textoIn, hp[0], hp[1], hp.size() > 2 ? hp[2] : QStringLiteral("0"));
    }
    return QDateTime(QDate(y, m, d), h);
}

QDateTime LerMomentoTexto(const QString &texto)
{
    const QDateTime relogio = LerDataHoraTexto(texto, "YMD");
    if (!relogio.isValid())
        return relogio;
    const QString t = texto.trimmed();
    int corte = t.indexOf(QLatin1Char('T'));
    if (corte < 0)
        return relogio;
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
    const int segundos = (h * 3600 + min * 60) * (m.captured(1) == QLatin1String("-") ? -1 : 1);
    return QDateTime(relogio.date(), relogio.time(), Qt::OffsetFromUTC, segundos);
}

QDateTime ObterMomentoNo(const TZIDeXmlNode *no)
{
    return no ? LerMomentoTexto(ObterConteudoNo(no, TTipoValorXml::tvTexto).toString()) : QDateTime();
}

QVariant ObterConteudoNo(const TZIDeXmlNode *no, TTipoValorXml tipo)
{
    const QString c = no ? no->ObterConteudo().trimmed() : QString();
    switch (tipo) {
    case TTipoValorXml::tvTexto:
    case TTipoValorXml::tvDigitos:
    case TTipoValorXml::tvTextoOriginal:
    case TTipoValorXml::tvTextoNumerico:
        return c;
    case TTipoValorXml::tvInteiro: {
        bool ok = false;
        const int v = SoDigitos(c).toInt(&ok);
        return ok ? v : 0;
    }
    case TTipoValorXml::tvInteiro64: {
        bool ok = false;
        const qlonglong v = SoDigitos(c).toLongLong(&ok);
        return ok ? v : 0LL;
    }
    case TTipoValorXml::tvDecimal1:
    case TTipoValorXml::tvDecimal2:
    case TTipoValorXml::tvDecimal3:
    case TTipoValorXml::tvDecimal4:
    case TTipoValorXml::tvDecimal5:
    case TTipoValorXml::tvDecimal6:
    case TTipoValorXml::tvDecimal7:
    case TTipoValorXml::tvDecimal8:
    case TTipoValorXml::tvDecimal10:
        return LerDecimal(c);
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
        return c.toLower() == QLatin1String("true");
    }
    return c;
}

QString ObterConteudoAtributo(const TZIDeXmlAttribute *atributo)
{
    return atributo ? atributo->ObterConteudo().trimmed() : QString();
}

QString ObterCNPJCPFNo(const TZIDeXmlNode *no)
{
    if (!no)
        return {};
    QString r = ObterConteudoNo(no->Filhos().Localizar(QStringLiteral("CNPJ")), TTipoValorXml::tvTexto).toString();
    if (r.isEmpty())
        r = ObterConteudoNo(no->Filhos().Localizar(QStringLiteral("CPF")), TTipoValorXml::tvTexto).toString();
    return r;
}

void LerSignature(const TZIDeXmlNode *no, TSignature &assinatura)
{
    if (!no)
        return;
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

TZIDeXmlReader::TZIDeXmlReader() : m_documento(std::make_unique<TZIDeXmlDocument>()) {}

TZIDeXmlReader::~TZIDeXmlReader() = default;
