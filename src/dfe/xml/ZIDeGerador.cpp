#include "dfe/xml/ZIDeGerador.h"

#include "dfe/xml/ZIDeXmlWriter.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

const QDate kDataVazia(1899, 12, 30);
const QString kCRLF = QStringLiteral("\r\n");

bool EhCurrency(const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); }

QDateTime ComoDataHora(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime();
    case QMetaType::QDate: return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QTime: return QDateTime(kDataVazia, v.toTime());
    default: return {};
    }
}

bool DataVazia(const QDate &d) { return !d.isValid() || d == kDataVazia; }

// The value in its own text form, as shown after an alert.
QString TextoDoValor(const QVariant &v)
{
    if (EhCurrency(v)) {
        QString t = v.value<Currency>().toPlain(4);
        while (t.contains(QLatin1Char('.')) && t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
        return t;
    }
    switch (v.metaType().id()) {
    case QMetaType::Double: {
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, v.toDouble());
        return QString::fromLatin1(buf, int(r.ptr - buf));
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    default: return v.toString();
    }
}

// A plain decimal text ("-12.3456") rounded to `casas` places, halves away from zero.
QString ArredondarDecimal(const QString &texto, int casas, QChar separador)
{
    QString t = texto;
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    const qsizetype p = t.indexOf(QLatin1Char('.'));
    QString inteira = p < 0 ? t : t.left(p);
    QString fracao = p < 0 ? QString() : t.mid(p + 1);
    if (inteira.isEmpty())
        inteira = QStringLiteral("0");
    const bool sobe = fracao.size() > casas && fracao.at(casas) >= QLatin1Char('5');
    QString digitos = inteira + fracao.left(casas).leftJustified(casas, QLatin1Char('0'));
    if (sobe) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos.at(i) == QLatin1Char('9')) {
                digitos[i] = QLatin1Char('0');
            } else {
                digitos[i] = QChar(digitos.at(i).unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digitos.prepend(QLatin1Char('1'));
    }
    inteira = digitos.left(digitos.size() - casas);
    while (inteira.size() > 1 && inteira.startsWith(QLatin1Char('0')))
        inteira.remove(0, 1);
    const bool zero = !digitos.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString r = negativo && !zero ? QStringLiteral("-") : QString();
    r += inteira;
    if (casas > 0)
        r += separador + digitos.right(casas);
    return r;
}

int CasasDecimais(TTipoValorXml t)
{
    switch (t) {
    case TTipoValorXml::tvDecimal1: return 1;
    case TTipoValorXml::tvDecimal2: return 2;
    case TTipoValorXml::tvDecimal3: return 3;
    case TTipoValorXml::tvDecimal4: return 4;
    case TTipoValorXml::tvDecimal5: return 5;
    case TTipoValorXml::tvDecimal6: return 6;
    case TTipoValorXml::tvDecimal8: return 8;
    case TTipoValorXml::tvDecimal10: return 10;
    default: return -1;
    }
}

bool SoDigitos(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Whether `texto` begins with one of the items of a "|a|b|" list.
bool ComecaComItem(const QString &texto, const QString &lista)
{
    const QStringList itens = lista.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &item : itens)
        if (texto.startsWith(item))
            return true;
    return false;
}

QString AparaControles(const QString &s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a).unicode() <= 32)
        ++a;
    while (b > a && s.at(b - 1).unicode() <= 32)
        --b;
    return s.mid(a, b - a);
}

} // namespace

QString EscaparTextoXml(const QString &texto)
{
    QString r = texto;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return r;
}

QString FiltrarTextoGerador(bool RetirarEspacos, const QString &texto, bool RetirarAcentos,
                            bool SubstituirQuebrasLinha, const QString &QuebraLinha)
{
    QString r = RetirarAcentos ? FiltrarTextoConteudo(false, texto, true, false) : texto;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    if (RetirarEspacos)
        while (r.contains(QLatin1String("  ")))
            r.replace(QLatin1String("  "), QLatin1String(" "));
    if (SubstituirQuebrasLinha && !AparaControles(r).isEmpty()) {
        r.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        r.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        if (QuebraLinha != QLatin1String("\n"))
            r.replace(QLatin1Char('\n'), QuebraLinha);
    }
    return AparaControles(r);
}

QString TGerador::Espacos() const
{
    return QString(qMax(0, m_opcoes.TamanhoIdentacao * m_opcoes.NivelIdentacao()), QLatin1Char(' '));
}

void TGerador::SubstituirTXT(const QString &nome, const QString &conteudo)
{
    if (m_layout.isEmpty())
        return;
    const QString marcaNivel = QLatin1Char('<') + m_idNivel + QLatin1Char('>');
    const QString marcaCampo = QLatin1Char('|') + nome.trimmed().toUpper() + QChar(0x00A8);
    QStringList linhas = m_txt.split(QLatin1Char('\r'));
    for (QString &linha : linhas) {
        const QString maiuscula = linha.toUpper();
        if (!maiuscula.contains(marcaNivel))
            continue;
        const qsizetype p = maiuscula.indexOf(marcaCampo);
        if (p >= 0)
            linha.replace(p, marcaCampo.size(), QLatin1Char('|') + conteudo);
    }
    m_txt = linhas.join(QLatin1Char('\r'));
}

void TGerador::GerarGrupo(const QString &TAG, const QString &ID, bool Identar)
{
    const bool fechamento = TAG.startsWith(QLatin1Char('/'));
    const QString texto = fechamento ? QLatin1Char('/') + m_prefixo + TAG.mid(1) : m_prefixo + TAG;

    m_idNivel = ID.toUpper();
    if (!m_layout.isEmpty() && !ID.isEmpty()) {
        const QString marca = QLatin1Char('<') + m_idNivel + QLatin1Char('>');
        for (const QString &linha : std::as_const(m_layout))
            if (linha.toUpper().contains(marca))
                m_txt += linha + QLatin1Char('\r');
    }

    const qsizetype igual = texto.indexOf(QLatin1String("=\""));
    const qsizetype igualEspaco = texto.indexOf(QLatin1String("= \""));
    if (igual >= 0 || igualEspaco >= 0) {
        const qsizetype a = texto.indexOf(QLatin1Char('"'));
        const qsizetype b = texto.indexOf(QLatin1Char('"'), a + 1);
        const qsizetype espaco = texto.indexOf(QLatin1Char(' '));
        const qsizetype sinal = texto.indexOf(QLatin1Char('='));
        if (b > a && espaco >= 0 && sinal > espaco)
            SubstituirTXT(texto.mid(espaco + 1, sinal - espaco - 1), texto.mid(a + 1, b - a - 1));
    }

    if (!ComecaComItem(texto, m_semNivel)) {
        if (!fechamento) {
            m_tagNivel += QLatin1Char('<') + texto + QLatin1Char('>');
        } else {
            const QString nome = texto.mid(1);
            if (nome == m_prefixo + QLatin1String("det")) {
                const qsizetype p = m_tagNivel.indexOf(QLatin1Char('<') + nome);
                if (p >= 0)
                    m_tagNivel.truncate(p);
            } else {
                const QString marca = QLatin1Char('<') + nome + QLatin1Char('>');
                const qsizetype p = m_tagNivel.indexOf(marca);
                if (p >= 0)
                    m_tagNivel.remove(p, marca.size());
            }
        }
    }

    if (Identar && fechamento)
        m_opcoes.setNivelIdentacao(m_opcoes.NivelIdentacao() - 1);
    if (ComecaComItem(texto, m_semIdentacao))
        m_opcoes.setNivelIdentacao(m_opcoes.NivelIdentacao() - 1);

    if (m_opcoes.IdentarXML)
        m_xml += Espacos() + QLatin1Char('<') + texto + QLatin1Char('>') + kCRLF;
    else
        m_xml += QLatin1Char('<') + texto + QLatin1Char('>');

    if (Identar && !fechamento)
        m_opcoes.setNivelIdentacao(m_opcoes.NivelIdentacao() + 1);
}

void TGerador::GerarCampo(TTipoValorXml Tipo, const QString &IDIn, const QString &TAG, int Min, int Max,
                          int Ocorrencia, const QVariant &Valor, const QString &Descricao, bool ParseTextoXML,
                          const QString &AtributoIn)
{
    if (Ocorrencia < 0)
        return;
    const QString ID = IDIn.trimmed();
    QString Atributo = AtributoIn.trimmed();
    const QString nome = m_prefixo + TAG.trimmed();
    int TamMin = Min;
    int TamMax = Max;
    bool Vazio = false;
    QString Conteudo;

    auto padEsq = [&](const QString &s) {
        return s.size() < TamMin ? s.rightJustified(TamMin, QLatin1Char('0')) : s;
    };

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
        Vazio = Conteudo.isEmpty();
        Conteudo = padEsq(Conteudo);
        break;
    case TTipoValorXml::tvInteiro:
    case TTipoValorXml::tvInteiro64: {
        const QString t = TextoDoValor(Valor).trimmed();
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
    case TTipoValorXml::tvDataDMACompacta:
    case TTipoValorXml::tvDataHora:
    case TTipoValorXml::tvDataHoraCompacta: {
        const QDateTime dh = ComoDataHora(Valor);
        Vazio = DataVazia(dh.date());
        if (!Vazio) {
            QString formato;
            switch (Tipo) {
            case TTipoValorXml::tvData: formato = QStringLiteral("yyyy-MM-dd"); break;
            case TTipoValorXml::tvDataCompacta: formato = QStringLiteral("yyyyMMdd"); break;
            case TTipoValorXml::tvDataDMA: formato = QStringLiteral("dd/MM/yyyy"); break;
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
        Vazio = h.hour() == 0 && h.minute() == 0 && h.second() == 0;
        if (!Vazio)
            Conteudo = h.toString(Tipo == TTipoValorXml::tvHora ? QStringLiteral("HH:mm:ss") : QStringLiteral("HHmmss"));
        break;
    }
    case TTipoValorXml::tvDigitos:
        Conteudo = Valor.isValid() ? Valor.toString().trimmed() : QString();
        if (!SoDigitos(Conteudo))
            AdicionarAlerta(ID, nome, Descricao, ERR_MSG_INVALIDO);
        Vazio = Conteudo.isEmpty();
        break;
    case TTipoValorXml::tvLogicoLegado:
        Conteudo = Valor.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case TTipoValorXml::tvLogico:
    case TTipoValorXml::tvDataMDA:
    case TTipoValorXml::tvDecimal7:
        // Not written by this generator (no caller passes them): empty content.
        Vazio = true;
        break;
    default: { // decimals
        const int casas = CasasDecimais(Tipo);
        if (!m_opcoes.SuprimirDecimais) {
            ++TamMin;
            ++TamMax;
        }
        QString plano;
        bool inteiro = false;
        bool zero = false;
        if (EhCurrency(Valor)) {
            const Currency c = Valor.value<Currency>();
            plano = c.toPlain(4);
            inteiro = c.raw() % Currency::Escala == 0;
            zero = c.isZero();
        } else {
            bool ok = false;
            double d = Valor.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                d = 0;
            char buf[400];
            const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
            plano = QString::fromLatin1(buf, int(r.ptr - buf));
            inteiro = std::trunc(d) == d;
            zero = d == 0;
        }
        Conteudo = ArredondarDecimal(plano, m_opcoes.SuprimirDecimais && inteiro ? 0 : casas, m_opcoes.DecimalChar);
        Conteudo = padEsq(Conteudo);
        Vazio = zero && Ocorrencia == 0;
        break;
    }
    }

    QString Alerta;
    if (Ocorrencia == 1 && Vazio && Min > 0)
        Alerta = ERR_MSG_VAZIO;
    const int tamanho = int(Conteudo.toUtf8().size());
    if (Alerta.isEmpty() && tamanho > 0 && tamanho < TamMin)
        Alerta = ERR_MSG_MENOR;
    if (tamanho > TamMax)
        Alerta = ERR_MSG_MAIOR;
    if (!Alerta.isEmpty() && !Alerta.contains(ERR_MSG_VAZIO) && !Vazio)
        Alerta += QStringLiteral(" [") + TextoDoValor(Valor) + QLatin1Char(']');
    AdicionarAlerta(ID, nome, Descricao, Alerta);

    if (m_opcoes.SomenteValidar)
        return;

    SubstituirTXT(nome, Vazio ? QString() : Conteudo);

    if (!Atributo.isEmpty())
        Atributo.prepend(QLatin1Char(' '));

    if (Ocorrencia == 1 && Vazio) {
        if (m_opcoes.IdentarXML) {
            m_xml += Espacos()
                     + (m_opcoes.TagVaziaNoFormatoResumido
                            ? QLatin1Char('<') + nome + QStringLiteral("/>")
                            : QLatin1Char('<') + nome + QStringLiteral("></") + nome + QLatin1Char('>'))
                     + kCRLF;
        } else {
            m_xml += m_opcoes.TagVaziaNoFormatoResumido
                         ? QLatin1Char('<') + nome + Atributo + QStringLiteral("/>")
                         : QLatin1Char('<') + nome + Atributo + QStringLiteral("></") + nome + QLatin1Char('>');
        }
        return;
    }
    if (Ocorrencia == 1 || !Vazio) {
        const QString texto = ParseTextoXML ? FiltrarTextoGerador(m_opcoes.RetirarEspacos, Conteudo,
                                                                  m_opcoes.RetirarAcentos, true, m_opcoes.QuebraLinha)
                                            : Conteudo;
        const QString elemento = QLatin1Char('<') + nome + Atributo + QLatin1Char('>') + texto + QStringLiteral("</")
                                 + nome + QLatin1Char('>');
        m_xml += m_opcoes.IdentarXML ? Espacos() + elemento + kCRLF : elemento;
    }
}

void TGerador::AdicionarAlerta(const QString &ID, const QString &TAG, const QString &Descricao, const QString &Alerta)
{
    if (Alerta.trimmed().isEmpty())
        return;
    QString t = m_opcoes.FormatoAlerta;
    t.replace(QLatin1String("%TAGNIVEL%"), m_tagNivel);
    t.replace(QLatin1String("%TAG%"), TAG);
    t.replace(QLatin1String("%ID%"), ID);
    t.replace(QLatin1String("%MSG%"), Alerta);
    t.replace(QLatin1String("%DESCRICAO%"), Descricao.trimmed());
    m_alertas.append(t);
}
