/*
 * Rewrites schema validator output, line by line, as short Portuguese messages for the operator.
 * TraduzirErroSchema finds the lines carrying the validator's code marker and hands the text after
 * it to traduzLinha, unless other text precedes the marker. traduzLinha extracts the field name,
 * then tries known English phrases in order and falls back to a general refusal. The matching
 * depends on the validator's exact wording, so a changed phrase ends in a vaguer message rather
 * than an error.
 */
#include "dfe/ssl/ZIDeDFeErroSchema.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// "{namespace}nome" or "prefixo:nome" as "nome".
QString semNamespace(QString nome)
{
    // Names cut from a comma-separated list arrive with spaces around them.
    nome = nome.trimmed();
    const qsizetype chave = nome.lastIndexOf(QLatin1Char('}'));
    if (chave >= 0)
        nome = nome.mid(chave + 1);
    const qsizetype doisPontos = nome.lastIndexOf(QLatin1Char(':'));
    if (doisPontos >= 0)
        nome = nome.mid(doisPontos + 1);
    return nome;
}

// Gives the first capture group, and a null string when the pattern does not match. A group that
// matched nothing is empty but not null, a difference traduzLinha relies on.
QString captura(const QString &texto, const QString &padrao)
{
    return QRegularExpression(padrao).match(texto).captured(1);
}

// "( {ns}a, {ns}b )" as "a, b".
QString esperados(const QString &texto)
{
    // Accepts both "Expected is ( ... )" and "Expected is one of ( ... )". Without such a list the
    // result is empty, and the callers use their shorter sentence.
    const QString lista = captura(texto, QStringLiteral("Expected is (?:one of )?\\(\\s*([^)]*)\\)"));
    QStringList nomes;
    for (const QString &n : lista.split(QLatin1Char(','), Qt::SkipEmptyParts))
        nomes << semNamespace(n);
    return nomes.join(QStringLiteral(", "));
}

// Expects one message with its code already removed. The order of the tests matters: length
// messages also quote the value, so they must be recognised before the general value test, which
// would hide the limit.
QString traduzLinha(const QString &linha)
{
    const QString campo = semNamespace(captura(linha, QStringLiteral("Element '([^']+)'")));
    const QString nome = campo.isEmpty() ? QString() : QStringLiteral("Campo %1").arg(campo);
    if (campo.isEmpty()) {
        if (linha.contains(QLatin1String("No matching global declaration")))
            return QStringLiteral("O documento não é do tipo que o schema espera.");
        return QStringLiteral("O XML foi recusado pelo schema (detalhes no log de erros).");
    }
    // "Element '{ns}prod': Missing child element(s). Expected is ( {ns}CFOP )." becomes "Grupo
    // prod incompleto: falta CFOP."
    if (linha.contains(QLatin1String("Missing child element"))) {
        const QString falta = esperados(linha);
        return falta.isEmpty() ? QStringLiteral("Grupo %1 incompleto.").arg(campo)
                               : QStringLiteral("Grupo %1 incompleto: falta %2.").arg(campo, falta);
    }
    if (linha.contains(QLatin1String("This element is not expected"))) {
        const QString esperado = esperados(linha);
        return esperado.isEmpty() ? QStringLiteral("%1 fora do lugar.").arg(nome)
                                  : QStringLiteral("%1 fora do lugar: era esperado %2.").arg(nome, esperado);
    }
    if (linha.contains(QLatin1String("[facet 'minLength']")) || linha.contains(QLatin1String("[facet 'length']"))) {
        const QString minimo = captura(linha, QStringLiteral("(?:minimum length|allowed length) of '(\\d+)'"));
        return minimo.isEmpty() ? QStringLiteral("%1: valor curto demais.").arg(nome)
                                : QStringLiteral("%1: o valor deve ter ao menos %2 caracteres.").arg(nome, minimo);
    }
    if (linha.contains(QLatin1String("[facet 'maxLength']"))) {
        const QString maximo = captura(linha, QStringLiteral("maximum length of '(\\d+)'"));
        return maximo.isEmpty() ? QStringLiteral("%1: valor longo demais.").arg(nome)
                                : QStringLiteral("%1: o valor deve ter no máximo %2 caracteres.").arg(nome, maximo);
    }
    QString valor = captura(linha, QStringLiteral("The value '([^']*)'"));
    // Tests for null, not empty: a quoted '' is a match and must lead to "nenhum valor informado",
    // while no match at all moves on to the next wording.
    if (valor.isNull())
        valor = captura(linha, QStringLiteral("'([^']*)' is not a valid value"));
    if (!valor.isNull())
        return valor.trimmed().isEmpty() ? QStringLiteral("%1: nenhum valor informado.").arg(nome)
                                         : QStringLiteral("%1: o valor \"%2\" não é válido.").arg(nome, valor);
    return QStringLiteral("%1: conteúdo recusado pelo schema.").arg(nome);
}

} // namespace

// Lines without the marker are kept as they are, in their place among the translated ones.
QString TraduzirErroSchema(const QString &mensagem)
{
    // " --> code - message", one message per line.
    static const QRegularExpression codigo(QStringLiteral("\\s*-->\\s*\\d+\\s*-\\s*"));
    QStringList saida;
    bool traduziu = false;
    for (const QString &linha : mensagem.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = codigo.match(linha);
        if (!m.hasMatch()) {
            saida << linha;
            continue;
        }
        traduziu = true;
        // After a text of our own ("Erro: Schema inválido --> ..."), the
        // validator's part is for the log only.
        const QString antes = linha.left(m.capturedStart()).trimmed();
        saida << (antes.isEmpty() ? traduzLinha(linha.mid(m.capturedEnd()))
                                  : antes + QStringLiteral(" (detalhes no log de erros)"));
    }
    // If no line had the marker, the caller gets the original text exactly, not even trimmed.
    // Otherwise trimming removes blank lines at the ends, such as the one left by a final newline.
    return traduziu ? saida.join(QLatin1Char('\n')).trimmed() : mensagem;
}
