/*
 * Writes XML as plain text while filling in a parallel TXT layout and collecting alerts.
 * GerarGrupo opens or closes a group and sets the level id, the path of groups and the
 * indentation; GerarCampo then formats a value, checks it and appends it at that level. Both
 * outputs grow in call order, so a field has to follow the opening of its group. SubstituirTXT
 * finds its lines by the level id that the last GerarGrupo call left behind, and AdicionarAlerta
 * quotes the current group path.
 */
#include "dfe/xml/ZIDeGerador.h"

#include "dfe/xml/ZIDeValorXml.h"
#include "dfe/xml/ZIDeXmlWriter.h"
#include "platform/core/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <charconv>
#include <cmath>

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// Whether `texto` begins with one of the items of a "|a|b|" list.
bool ComecaComItem(const QString &texto, const QString &lista)
{
    // Empty parts must be skipped, since every text begins with an empty item and all groups would
    // match. The test is by beginning, so an item Sig also matches SignatureMethod.
    const QStringList itens = lista.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &item : itens)
        if (texto.startsWith(item))
            return true;
    return false;
}

// Cuts characters with codes up to 32 from both ends. A no-break space (160) stays, which
// QString::trimmed would remove.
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
    // The ampersand has to go first; done later, it would escape the ampersands of the entities
    // just written and turn &lt; into &amp;lt;.
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return r;
}

QString FiltrarTextoGerador(bool RetirarEspacos, const QString &texto, bool RetirarAcentos,
                            bool SubstituirQuebrasLinha, const QString &QuebraLinha)
{
    // Accents are dealt with before the escaping below, so that step sees the field's own
    // characters and not entities.
    QString r = RetirarAcentos ? FiltrarTextoConteudo(false, texto, true, false) : texto;
    r.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    r.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    r.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    r.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    r.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    // One pass only halves a run of spaces: four become two, then one. The loop goes on until no
    // pair is left.
    if (RetirarEspacos)
        while (r.contains(QLatin1String("  ")))
            r.replace(QLatin1String("  "), QLatin1String(" "));
    // The pair CR LF is reduced before the lone CR, otherwise one Windows line break would count
    // as two. All breaks are then LF, and a single replacement puts QuebraLinha in their place.
    // Text made up of nothing but blanks and control characters skips this and ends up empty in
    // the final trim.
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
    // Level 2 with a width of 3 gives 6 spaces. The level can fall below zero because groups are
    // not checked for balance, hence the lower bound.
    return QString(qMax(0, m_opcoes.TamanhoIdentacao * m_opcoes.NivelIdentacao()), QLatin1Char(' '));
}

// Fills the mark of one field in the TXT lines of the current level, for example |CUF¨ with
// content 35 becomes |35. The mark disappears with the replacement, so when a group is repeated
// its earlier lines keep their values and just the newly added line is filled.
void TGerador::SubstituirTXT(const QString &nome, const QString &conteudo)
{
    if (m_layout.isEmpty())
        return;
    const QString marcaNivel = QLatin1Char('<') + m_idNivel + QLatin1Char('>');
    const QString marcaCampo = QLatin1Char('|') + nome.trimmed().toUpper() + QChar(0x00A8);
    QStringList linhas = m_txt.split(QLatin1Char('\r'));
    for (QString &linha : linhas) {
        // The search runs on an upper-case copy because the marks are built in upper case; the
        // replacement is made in the line itself, whose other text keeps its case.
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
    // The prefix belongs behind the slash: with prefix ns: the text /det becomes /ns:det.
    const QString texto = fechamento ? QLatin1Char('/') + m_prefixo + TAG.mid(1) : m_prefixo + TAG;

    m_idNivel = ID.toUpper();
    // Copies the layout lines of this level into the TXT with their marks still open; the
    // following GerarCampo calls fill them. This must come before the attribute step below, which
    // already replaces a mark in these lines.
    if (!m_layout.isEmpty() && !ID.isEmpty()) {
        const QString marca = QLatin1Char('<') + m_idNivel + QLatin1Char('>');
        for (const QString &linha : std::as_const(m_layout))
            if (linha.toUpper().contains(marca))
                m_txt += linha + QLatin1Char('\r');
    }

    const qsizetype igual = texto.indexOf(QLatin1String("=\""));
    const qsizetype igualEspaco = texto.indexOf(QLatin1String("= \""));
    if (igual >= 0 || igualEspaco >= 0) {
        // Takes the first attribute of the group text as a TXT field. In infNFe versao="4.00" the
        // space is at 6 and the equals sign at 13, so the name is the 6 characters from 7, versao,
        // and the value is 4.00.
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
            // A det group is looked up by the beginning of its opening text, so one opened with
            // attributes is found as well. Truncating there also drops the groups nested inside it
            // from the path.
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

    // A closing tag steps back before it is written and an opening tag steps forward after it,
    // which puts both in the same column and the content one level deeper.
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
    // A negative occurrence leaves no trace at all: no alert, no TXT replacement, no element.
    if (Ocorrencia < 0)
        return;
    const QString ID = IDIn.trimmed();
    QString Atributo = AtributoIn.trimmed();
    const QString nome = m_prefixo + TAG.trimmed();
    TOpcoesValorXml formato;
    formato.SuprimirDecimais = m_opcoes.SuprimirDecimais;
    formato.DecimalChar = m_opcoes.DecimalChar;
    formato.SemTiposNovos = true;
    const TValorXmlFormatado f = FormatarValorXml(Tipo, Valor, Min, Max, Ocorrencia, formato);
    const QString &Conteudo = f.Conteudo;
    const bool Vazio = f.Vazio;
    if (f.DigitosInvalidos)
        AdicionarAlerta(ID, nome, Descricao, ERR_MSG_INVALIDO);

    // Counted as the writer base counts: characters of the text as it is written.
    const QString escrito = ParseTextoXML ? FiltrarTextoConteudo(m_opcoes.RetirarEspacos, Conteudo, m_opcoes.RetirarAcentos,
                                                                 true, m_opcoes.QuebraLinha)
                                          : Conteudo;
    const QString Alerta = AlertaTamanhoXml(f, escrito, Min, Ocorrencia, Valor);
    // Called without a condition, because AdicionarAlerta drops an empty message.
    AdicionarAlerta(ID, nome, Descricao, Alerta);

    // In validation mode the field's alerts are already collected at this point, and neither
    // output receives the field.
    if (m_opcoes.SomenteValidar)
        return;

    // The TXT gets the formatted value without the XML escaping. An empty value is passed on too,
    // so that its mark does not remain in the line.
    SubstituirTXT(nome, Vazio ? QString() : Conteudo);

    if (!Atributo.isEmpty())
        Atributo.prepend(QLatin1Char(' '));

    // A required field without content still gets its element, as an empty tag in the short or the
    // long form.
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
    // An optional field without content passes this test by and adds nothing to the XML.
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
    // With the default format, path ide, ID B02, tag cUF and no description, the part before the
    // message reads TAG:ide ID:B02/cUF() with the path in its angle brackets. The replacements run
    // one after another, so a placeholder contained in an inserted text can be replaced by a later
    // step.
    QString t = m_opcoes.FormatoAlerta;
    t.replace(QLatin1String("%TAGNIVEL%"), m_tagNivel);
    t.replace(QLatin1String("%TAG%"), TAG);
    t.replace(QLatin1String("%ID%"), ID);
    t.replace(QLatin1String("%MSG%"), Alerta);
    t.replace(QLatin1String("%DESCRICAO%"), Descricao.trimmed());
    m_alertas.append(t);
}
