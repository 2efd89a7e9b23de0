/*
 * Keeps an INI text as an ordered list of sections, each holding an ordered list of key and value
 * pairs, and turns it back into text. Loading runs from CarregarTexto through CarregarLinhas.
 * Typed reads go through valor, and typed writes end in EscreverString, which creates a missing
 * section or key. Searches are linear, so the first match decides, and comment lines are not kept
 * for Texto to write back.
 */
#include "dfe/ZIDeIni.h"

void TZIDeIni::CarregarLinhas(const QStringList &linhas)
{
    m_secoes.clear();
    // Points into m_secoes, whose growth can move the sections; it stays valid because each call
    // that may add a section also reassigns it.
    Secao *atual = nullptr;
    for (const QString &bruta : linhas) {
        const QString linha = bruta.trimmed();
        if (linha.isEmpty() || linha.startsWith(QLatin1Char(';')))
            continue;
        if (linha.startsWith(QLatin1Char('[')) && linha.endsWith(QLatin1Char(']'))) {
            // A header seen again, even in another letter case, reopens the first section, so
            // "[A]" and a later "[a]" fill one section.
            atual = &secaoParaEscrita(linha.mid(1, linha.size() - 2).trimmed());
            continue;
        }
        const qsizetype igual = linha.indexOf(QLatin1Char('='));
        // Drops lines before the first header, lines without '=' and lines starting with it. Only
        // the first '=' splits: "a=b=c" gives key "a" and value "b=c".
        if (!atual || igual <= 0)
            continue;
        const QString chave = linha.left(igual).trimmed();
        const QString v = linha.mid(igual + 1).trimmed();
        bool achou = false;
        for (auto &[k, val] : atual->valores)
            if (k.compare(chave, Qt::CaseInsensitive) == 0) {
                achou = true; // the first occurrence of a key stays
                break;
            }
        if (!achou)
            atual->valores.emplace_back(chave, v);
    }
}

void TZIDeIni::CarregarTexto(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A lone CR ends a line too.
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    CarregarLinhas(t.split(QLatin1Char('\n')));
}

QString TZIDeIni::Texto() const
{
    QString t;
    for (const Secao &s : m_secoes) {
        t += QLatin1Char('[') + s.nome + QLatin1String("]\r\n");
        for (const auto &[k, v] : s.valores)
            t += k + QLatin1Char('=') + v + QLatin1String("\r\n");
        t += QLatin1String("\r\n");
    }
    return t;
}

const TZIDeIni::Secao *TZIDeIni::secao(const QString &nome) const
{
    for (const Secao &s : m_secoes)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// The reference holds only until another section is added, since the vector may then reallocate.
TZIDeIni::Secao &TZIDeIni::secaoParaEscrita(const QString &nome)
{
    for (Secao &s : m_secoes)
        if (s.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return s;
    m_secoes.push_back(Secao{nome, {}});
    return m_secoes.back();
}

// Points at the stored value, or is null when the section or the key is absent. An empty value is
// still found, so LerString returns it instead of the default.
const QString *TZIDeIni::valor(const QString &secaoNome, const QString &chave) const
{
    const Secao *s = secao(secaoNome);
    if (!s)
        return nullptr;
    for (const auto &[k, v] : s->valores)
        if (k.compare(chave, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

bool TZIDeIni::SecaoExiste(const QString &s) const { return secao(s) != nullptr; }

QStringList TZIDeIni::Chaves(const QString &secaoNome) const
{
    QStringList r;
    if (const Secao *s = secao(secaoNome))
        for (const auto &par : s->valores)
            r << par.first;
    return r;
}

bool TZIDeIni::ChaveExiste(const QString &s, const QString &chave) const { return valor(s, chave) != nullptr; }

QString TZIDeIni::LerString(const QString &s, const QString &chave, const QString &padrao) const
{
    const QString *v = valor(s, chave);
    return v ? *v : padrao;
}

int TZIDeIni::LerInteiro(const QString &s, const QString &chave, int padrao) const
{
    const QString *v = valor(s, chave);
    if (!v)
        return padrao;
    bool ok = false;
    // toInt also fails on empty text and on overflow, so "3000000000" gives the default.
    const int n = v->toInt(&ok);
    return ok ? n : padrao;
}

bool TZIDeIni::LerBool(const QString &s, const QString &chave, bool padrao) const
{
    const QString *v = valor(s, chave);
    if (!v)
        return padrao;
    bool ok = false;
    const int n = v->toInt(&ok);
    // Only numbers count: "2" reads as true, "0" as false, and "true" gives the default.
    return ok ? n != 0 : padrao;
}

void TZIDeIni::EscreverString(const QString &s, const QString &chave, const QString &v)
{
    Secao &sec = secaoParaEscrita(s);
    for (auto &[k, val] : sec.valores)
        if (k.compare(chave, Qt::CaseInsensitive) == 0) {
            // The key keeps its place and its first spelling; only the value changes.
            val = v;
            return;
        }
    sec.valores.emplace_back(chave, v);
}

void TZIDeIni::EscreverInteiro(const QString &s, const QString &chave, int v) { EscreverString(s, chave, QString::number(v)); }

void TZIDeIni::EscreverBool(const QString &s, const QString &chave, bool v)
{
    EscreverString(s, chave, v ? QStringLiteral("1") : QStringLiteral("0"));
}

void TZIDeIni::EscreverChaves(const QString &s, const std::vector<TChaveIni> &chaves)
{
    for (const TChaveIni &c : chaves) {
        // Each TChaveIni constructor sets exactly one of the two pointers, so a null Logico means
        // Texto can be dereferenced.
        if (c.Logico())
            EscreverBool(s, c.Nome(), *c.Logico());
        else
            EscreverString(s, c.Nome(), *c.Texto());
    }
}

void TZIDeIni::LerChaves(const QString &s, const std::vector<TChaveIni> &chaves) const
{
    for (const TChaveIni &c : chaves) {
        // The setting's current value is passed as the default, which is how a missing key leaves
        // it unchanged.
        if (c.Logico())
            *c.Logico() = LerBool(s, c.Nome(), *c.Logico());
        else
            *c.Texto() = LerString(s, c.Nome(), *c.Texto());
    }
}
