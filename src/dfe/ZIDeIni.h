#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A key of a section tied to the setting that holds it, for the settings written and
// read back as they stand: a yes/no or a text.
class TChaveIni
{
public:
    TChaveIni(const char *nome, bool &valor) : m_nome(QString::fromLatin1(nome)), m_logico(&valor) {}
    TChaveIni(const char *nome, QString &valor) : m_nome(QString::fromLatin1(nome)), m_texto(&valor) {}

    const QString &Nome() const { return m_nome; }
    bool *Logico() const { return m_logico; }
    QString *Texto() const { return m_texto; }

private:
    QString m_nome;
    bool *m_logico = nullptr;
    QString *m_texto = nullptr;
};

// An in-memory INI text: sections and keys matched without regard to letter case,
// ";" comment lines, booleans written "1"/"0". Sections and keys keep their order.
class TZIDeIni
{
public:
    TZIDeIni() = default;

    // Replaces the content by the given lines (comments and blank lines dropped).
    void CarregarLinhas(const QStringList &linhas);
    void CarregarTexto(const QString &texto);
    // The INI text, CR LF line ends.
    QString Texto() const;
    void Limpar() { m_secoes.clear(); }

    bool SecaoExiste(const QString &secao) const;
    // The keys of a section, in order (empty when the section is absent).
    QStringList Chaves(const QString &secao) const;
    bool ChaveExiste(const QString &secao, const QString &chave) const;

    QString LerString(const QString &secao, const QString &chave, const QString &padrao = QString()) const;
    int LerInteiro(const QString &secao, const QString &chave, int padrao) const;
    bool LerBool(const QString &secao, const QString &chave, bool padrao) const;

    void EscreverString(const QString &secao, const QString &chave, const QString &valor);
    void EscreverInteiro(const QString &secao, const QString &chave, int valor);
    void EscreverBool(const QString &secao, const QString &chave, bool valor);

    // Every key of the table with its setting's value, in the table's order.
    void EscreverChaves(const QString &secao, const std::vector<TChaveIni> &chaves);
    // Every key of the table into its setting; a key the section lacks (or a yes/no
    // that is no number) leaves the setting as it is.
    void LerChaves(const QString &secao, const std::vector<TChaveIni> &chaves) const;

private:
    struct Secao {
        QString nome;
        std::vector<std::pair<QString, QString>> valores;
    };
    const Secao *secao(const QString &nome) const;
    Secao &secaoParaEscrita(const QString &nome);
    const QString *valor(const QString &secao, const QString &chave) const;

    std::vector<Secao> m_secoes;
};

// An enumeration's ordinal read from an INI: a value outside 0..maximo keeps `atual`.
template <typename E>
E OrdinalIni(int valor, E maximo, E atual)
{
    return valor >= 0 && valor <= static_cast<int>(maximo) ? static_cast<E>(valor) : atual;
}
