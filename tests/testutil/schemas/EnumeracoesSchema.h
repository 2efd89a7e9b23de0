#pragma once

// The coded elements of an official schema package, for comparing our code tables
// with the xs:enumeration values the schemas allow.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

using Conjunto = QSet<QString>;

class EnumeracoesSchema
{
public:
    // Reads the files (names inside `pasta`) in order; false when one is missing.
    bool Carregar(const QString &pasta, const QStringList &arquivos);

    // Union of the values of every element of that name whose enclosing elements
    // include `dentro` (when given) and not `fora` (when given). An element without
    // values of its own takes those of its named type (its type, or the base of its
    // inline restriction).
    Conjunto Valores(const QString &nome, const QString &dentro = {}, const QString &fora = {}) const;
    // The pattern of the first element of that name that has one.
    QString Padrao(const QString &nome) const;
    // The values of a named simple type.
    Conjunto Tipo(const QString &nome) const { return m_tipos.value(nome); }

private:
    struct Elemento {
        QString nome;
        QString tipo;
        QStringList ancestrais;
        Conjunto valores;
        QString padrao;
    };
    void Percorrer(const class TZIDeXmlNode *no, const QStringList &ancestrais);

    std::vector<Elemento> m_elementos;
    QHash<QString, Conjunto> m_tipos;
};

// The codes our conversion gives for the first `quantidade` values of an
// enumeration (and for 255, when asked), without empty texts.
template <class E, class F>
Conjunto Codigos(F paraTexto, int quantidade, bool com255 = false)
{
    Conjunto r;
    for (int i = 0; i < quantidade; ++i)
        r.insert(paraTexto(E(i)));
    if (com255)
        r.insert(paraTexto(E(255)));
    r.remove(QString());
    return r;
}

// The set sorted and joined with commas, for readable failures.
std::string TextoConjunto(const Conjunto &c);

// Same set of codes.
#define IGUAIS(schema, nossos) EXPECT_EQ(TextoConjunto(schema), TextoConjunto(nossos)) << #schema
// Every code of the schema is one of ours (ours may keep codes of older layouts).
#define CONTIDO(schema, nossos)                                                                            \
    do {                                                                                                   \
        const Conjunto a_ = (schema);                                                                      \
        EXPECT_FALSE(a_.isEmpty()) << #schema;                                                             \
        EXPECT_TRUE((nossos).contains(a_)) << #schema << ": " << TextoConjunto(a_) << " / "                 \
                                           << TextoConjunto(nossos);                                       \
    } while (0)
