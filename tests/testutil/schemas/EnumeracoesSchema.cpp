/*
 * Builds a flat list of the elements declared in a set of XSD files, each with its enclosing
 * elements, allowed values and pattern, plus a table of named simple types. Carregar walks each
 * file with Percorrer, which hands the restrictions to Restricao, and then fills in values that
 * come from named types. The queries read only these two stores, so they depend on a load having
 * finished.
 */
#include "testutil/schemas/EnumeracoesSchema.h"

#include "dfe/xml/ZIDeXmlDocument.h"

#include <QDir>
#include <QFile>

namespace {

QString Atributo(const TZIDeXmlNode *n, const char *nome)
{
    auto *a = n->Atributos().Localizar(QLatin1String(nome));
    return a ? a->ObterConteudo() : QString();
}

// The enumeration values and the pattern of a simple type's restriction; the
// restriction's base when asked.
void Restricao(const TZIDeXmlNode *tipoSimples, Conjunto &valores, QString &padrao, QString *base = nullptr)
{
    for (TZIDeXmlNode *r : tipoSimples->Filhos()) {
        if (r->ObterNomeLocal() != QLatin1String("restriction"))
            continue;
        // A base already filled in is kept, so an element's own type attribute wins over the
        // restriction's.
        if (base && base->isEmpty())
            *base = Atributo(r, "base");
        for (TZIDeXmlNode *f : r->Filhos()) {
            if (f->ObterNomeLocal() == QLatin1String("enumeration"))
                valores.insert(Atributo(f, "value"));
            else if (f->ObterNomeLocal() == QLatin1String("pattern"))
                padrao = Atributo(f, "value");
        }
    }
}

} // namespace

bool EnumeracoesSchema::Carregar(const QString &pasta, const QStringList &arquivos)
{
    for (const QString &arq : arquivos) {
        QFile f(QDir(pasta).filePath(arq));
        if (!f.open(QIODevice::ReadOnly))
            return false;
        TZIDeXmlDocument d;
        d.CarregarXml(f.readAll());
        Percorrer(d.Raiz(), {});
    }
    // Types are resolved only after the last file, since an element may come before its type or in
    // another file. Inline enumerations are kept: only an element with no values takes those of
    // its type.
    for (Elemento &e : m_elementos)
        if (e.valores.isEmpty() && m_tipos.contains(e.tipo))
            e.valores = m_tipos.value(e.tipo);
    return true;
}

Conjunto EnumeracoesSchema::Valores(const QString &nome, const QString &dentro, const QString &fora) const
{
    Conjunto r;
    for (const Elemento &e : m_elementos) {
        if (e.nome != nome)
            continue;
        if (!dentro.isEmpty() && !e.ancestrais.contains(dentro))
            continue;
        if (!fora.isEmpty() && e.ancestrais.contains(fora))
            continue;
        r.unite(e.valores);
    }
    return r;
}

QString EnumeracoesSchema::Padrao(const QString &nome) const
{
    for (const Elemento &e : m_elementos)
        if (e.nome == nome && !e.padrao.isEmpty())
            return e.padrao;
    return {};
}

void EnumeracoesSchema::Percorrer(const TZIDeXmlNode *no, const QStringList &ancestrais)
{
    for (TZIDeXmlNode *f : no->Filhos()) {
        const QString local = f->ObterNomeLocal();
        // Only named types enter the table; an inline simpleType has no name and is read through
        // its element below. The pattern p of a named type is not stored, so Padrao finds inline
        // patterns only.
        if (local == QLatin1String("simpleType") && !Atributo(f, "name").isEmpty()) {
            Conjunto v;
            QString p;
            Restricao(f, v, p);
            m_tipos.insert(Atributo(f, "name"), v);
        }
        if (local == QLatin1String("element")) {
            Elemento e{Atributo(f, "name"), Atributo(f, "type"), ancestrais, {}, {}};
            // Passing e.tipo as the base lets an inline restriction of T without enumerations end
            // up with tipo T, and so with T's values.
            for (TZIDeXmlNode *t : f->Filhos())
                if (t->ObterNomeLocal() == QLatin1String("simpleType"))
                    Restricao(t, e.valores, e.padrao, &e.tipo);
            m_elementos.push_back(e);
            // Only elements extend the path. For A > complexType > sequence > B, B gets the
            // ancestors {A}, because the wrappers pass the list on unchanged.
            Percorrer(f, ancestrais + QStringList{e.nome});
        } else {
            Percorrer(f, ancestrais);
        }
    }
}

std::string TextoConjunto(const Conjunto &c)
{
    // A QSet has no fixed order, so sorting is what makes equal sets give equal texts.
    QStringList l(c.begin(), c.end());
    l.sort();
    return l.join(QLatin1Char(',')).toStdString();
}
