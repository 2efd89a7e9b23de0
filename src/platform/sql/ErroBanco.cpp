/*
 * Turns the engine's error text into facts and then into a Portuguese sentence for the operator.
 * The parsing methods pull table, key values and maximum length out of the message with regular
 * expressions, giving empty or zero results when the wording is not found. textoConflito combines
 * them with the installed column captions, and textoEmUso builds the final sentence.
 */
#include "platform/sql/ErroBanco.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

ErroBanco::NomesCampos &nomesCampos()
{
    static ErroBanco::NomesCampos nomes;
    return nomes;
}

QString nomeCampo(const QString &tabela, const QString &coluna)
{
    const QString nome = nomesCampos() ? nomesCampos()(tabela, coluna) : QString();
    return nome.isEmpty() ? coluna : nome;
}

// A key value as the engine quotes it: 'text' (quotes doubled inside), a number, NULL.
QString valorSemAspas(QString v)
{
    // 'D''AGUA' becomes D'AGUA. A bare NULL becomes an empty string, while a quoted 'NULL' has
    // already returned as ordinary text.
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        return v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    if (v == QLatin1String("NULL"))
        return QString();
    return v;
}

// Three names give "A, B e C"; an empty list gives an empty string.
QString lista(const QStringList &nomes)
{
    if (nomes.size() <= 1)
        return nomes.value(0);
    return nomes.mid(0, nomes.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + nomes.last();
}

} // namespace

void ErroBanco::setNomesCampos(NomesCampos nomes)
{
    nomesCampos() = std::move(nomes);
}

bool ErroBanco::textoLongo() const
{
    // The engine reports it under its first code, which depends on where the text
    // was cut (an arithmetic exception, a dynamic SQL error): its own line says it.
    return m_codigo != 0 && m_mensagem.contains(QLatin1String("string right truncation"));
}

QString ErroBanco::tabelaDaChave() const
{
    static const QRegularExpression re(QStringLiteral("constraint \"[^\"]*\" on table \"([^\"]+)\""));
    return re.match(m_mensagem).captured(1);
}

QList<std::pair<QString, QString>> ErroBanco::valoresDaChave() const
{
    QList<std::pair<QString, QString>> r;
    const int i = m_mensagem.indexOf(QLatin1String("Problematic key value is ("));
    if (i < 0)
        return r;
    // The quoted form is tried first, so commas and parentheses inside a text do not end the
    // value: "NOME" = 'A, B', "LOJA" = 3 yields the pairs NOME with A, B and LOJA with 3.
    static const QRegularExpression par(QStringLiteral("\"([^\"]+)\"\\s*=\\s*('(?:[^']|'')*'|[^,)]*)"));
    auto it = par.globalMatch(m_mensagem, i);
    while (it.hasNext()) {
        const auto m = it.next();
        r.append({m.captured(1), valorSemAspas(m.captured(2))});
    }
    return r;
}

int ErroBanco::tamanhoMaximo() const
{
    // Without a match the capture is empty and toInt gives 0, which textoConflito takes as a
    // length not reported.
    static const QRegularExpression re(QStringLiteral("expected length (\\d+)"));
    return re.match(m_mensagem).captured(1).toInt();
}

QString ErroBanco::textoConflito() const
{
    if (textoLongo()) {
        const int n = tamanhoMaximo();
        return n > 0 ? QStringLiteral("Um dos textos digitados é longo demais para o seu campo (no máximo %1 caracteres).").arg(n)
                     : QStringLiteral("Um dos textos digitados é longo demais para o seu campo.");
    }
    if (!chaveDuplicada())
        return QString();
    const QString tabela = tabelaDaChave();
    const auto valores = valoresDaChave();
    // the fields that hold a value say what clashes; an all-empty key names them all
    QList<std::pair<QString, QString>> campos;
    // An empty part of a composite key is left out of the sentence: with LOJA 3 and a NULL SERIE,
    // only LOJA is named.
    for (const auto &[coluna, valor] : valores)
        if (!valor.trimmed().isEmpty())
            campos.append({nomeCampo(tabela, coluna), valor.trimmed()});
    if (campos.isEmpty())
        for (const auto &[coluna, valor] : valores)
            campos.append({nomeCampo(tabela, coluna), QString()});
    return textoEmUso(campos);
}

QString ErroBanco::textoEmUso(const QList<std::pair<QString, QString>> &campos)
{
    if (campos.isEmpty())
        return QStringLiteral("Os dados informados já estão em uso em outro registro.");
    QStringList nomes, pares;
    // A single field shows its value alone, as in "CPF (123)"; with several, each value follows
    // its name, as in "LOJA e CODIGO (LOJA 1, CODIGO 7)".
    for (const auto &[nome, valor] : campos) {
        nomes << nome;
        if (!valor.isEmpty())
            pares << (campos.size() == 1 ? valor : nome + QLatin1Char(' ') + valor);
    }
    const QString valoresTexto = pares.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(pares.join(QStringLiteral(", ")));
    // Both texts go into one arg call: chained calls would take a "%2" inside a caption for a
    // placeholder.
    if (campos.size() == 1)
        return QStringLiteral("O valor informado em %1%2 já está em uso em outro registro.").arg(nomes.first(), valoresTexto);
    return QStringLiteral("Os valores informados em %1%2 já estão em uso em outro registro.").arg(lista(nomes), valoresTexto);
}
