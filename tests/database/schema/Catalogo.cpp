/*
 * Turns Firebird's system tables into text lines that can be compared with a handwritten list.
 * descreveTabela() reads the columns, then the constraints, then the remaining indexes, using
 * tipo() for the type names and segmentos() for the column lists of keys and indexes. The other
 * functions return plain name lists. Nothing here commits; the queries run in the transaction of
 * the caller's connection.
 */
#include "Catalogo.h"

#include "platform/sql/FbConexao.h"
#include "platform/sql/FbQuery.h"

#include <QRegularExpression>

namespace {

// Builds the SQL type name from the current row of q, which must carry the aliases TIPO, SUBTIPO,
// ESCALA, PRECISAO and TAMANHO.
QString tipo(const TFbQuery &q)
{
    const int t = q.campo(QStringLiteral("TIPO")).asInteger();
    const int sub = q.campo(QStringLiteral("SUBTIPO")).asInteger();
    // Firebird stores the scale as a negative number: -2 means two decimals.
    const int escala = -q.campo(QStringLiteral("ESCALA")).asInteger();
    const int precisao = q.campo(QStringLiteral("PRECISAO")).asInteger();
    const int tamanho = q.campo(QStringLiteral("TAMANHO")).asInteger();
    const auto numerico = [&](const char *inteiro) {
        // Exact numerics are stored as integers, so the subtype tells them apart: type 16 with
        // subtype 1, precision 15 and scale -2 gives NUMERIC(15,2). NUMERIC(9,0) has scale 0 and
        // would pass for INTEGER without the subtype check.
        if (sub == 1 || sub == 2 || escala != 0)
            return QStringLiteral("%1(%2,%3)").arg(sub == 2 ? "DECIMAL" : "NUMERIC").arg(precisao).arg(escala);
        return QString::fromLatin1(inteiro);
    };
    switch (t) {
    case 7: return numerico("SMALLINT");
    case 8: return numerico("INTEGER");
    case 16: return numerico("BIGINT");
    case 10: return QStringLiteral("FLOAT");
    case 27: return QStringLiteral("DOUBLE PRECISION");
    case 12: return QStringLiteral("DATE");
    case 13: return QStringLiteral("TIME");
    case 35: return QStringLiteral("TIMESTAMP");
    case 14: return QStringLiteral("CHAR(%1)").arg(tamanho);
    // The length is counted in characters, not bytes, so a multi-byte character set does not
    // inflate it.
    case 37: return QStringLiteral("VARCHAR(%1)").arg(tamanho);
    case 23: return QStringLiteral("BOOLEAN");
    case 261: return sub == 0 ? QStringLiteral("BLOB") : QStringLiteral("BLOB SUB_TYPE %1").arg(sub);
    // An unlisted type still yields a visible name, so it shows up in the diff instead of
    // vanishing.
    default: return QStringLiteral("TYPE%1").arg(t);
    }
}

// Column order is part of an index's meaning, (A,B) not being (B,A), hence the sort by position.
// An index over an expression has no segments and gives an empty list.
QStringList segmentos(TFbConexao &c, const QString &indice)
{
    TFbQuery q(&c);
    q.setSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) C FROM RDB$INDEX_SEGMENTS "
                            "WHERE RDB$INDEX_NAME = :I ORDER BY RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("I"), indice);
    q.abre();
    QStringList s;
    for (q.primeiro(); !q.eof(); q.proximo())
        s << q.campo(QStringLiteral("C")).asString();
    return s;
}

// The statement must name its column N. Names are trimmed because the catalogue pads them with
// blanks.
QStringList nomes(TFbConexao &c, const QString &sql)
{
    TFbQuery q(&c);
    q.setSQL(sql);
    q.abre();
    QStringList s;
    for (q.primeiro(); !q.eof(); q.proximo())
        s << q.campo(QStringLiteral("N")).asString().trimmed();
    return s;
}

} // namespace

namespace Catalogo {

// The name must match the catalogue exactly, upper case for unquoted names. An unknown table gives
// an empty list, not an error.
QStringList descreveTabela(TFbConexao &c, const QString &tabela)
{
    QStringList linhas;
    TFbQuery q(&c);
    // RF is the column and F the domain behind it, so a NOT NULL or collation set on either one is
    // found. The character set joins are LEFT joins because numeric and date columns have no
    // character set and would otherwise drop out.
    q.setSQL(QStringLiteral(
        "SELECT TRIM(RF.RDB$FIELD_NAME) NOME, F.RDB$FIELD_TYPE TIPO, F.RDB$FIELD_SUB_TYPE SUBTIPO, "
        "F.RDB$FIELD_PRECISION PRECISAO, F.RDB$FIELD_SCALE ESCALA, F.RDB$CHARACTER_LENGTH TAMANHO, "
        "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) NAO_NULO, RF.RDB$IDENTITY_TYPE IDENT, "
        "F.RDB$COMPUTED_SOURCE CALCULO, TRIM(CO.RDB$COLLATION_NAME) COLACAO, "
        "TRIM(CS.RDB$CHARACTER_SET_NAME) CHARSET "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON RF.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME "
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "AND CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
        "WHERE RF.RDB$RELATION_NAME = :T ORDER BY RF.RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("T"), tabela);
    q.abre();
    for (q.primeiro(); !q.eof(); q.proximo()) {
        const QString t = tipo(q);
        QString l = QStringLiteral("COL %1 %2").arg(q.campo(QStringLiteral("NOME")).asString(), t);
        if (q.campo(QStringLiteral("NAO_NULO")).asInteger() == 1)
            l += QStringLiteral(" NOT NULL");
        // Identity type 1 is GENERATED BY DEFAULT, which accepts explicit IDs; the other type is
        // GENERATED ALWAYS.
        if (!q.campo(QStringLiteral("IDENT")).ehNulo())
            l += q.campo(QStringLiteral("IDENT")).asInteger() == 1 ? QStringLiteral(" IDENTITY")
                                                                   : QStringLiteral(" IDENTITY ALWAYS");
        const Valor calculo = q.campo(QStringLiteral("CALCULO"));
        // Blanks are removed so that the layout of the formula does not matter: "(A + B)" and
        // "(A+B)" compare equal.
        if (!calculo.ehNulo())
            l += QStringLiteral(" COMPUTED ") + calculo.asString().remove(QRegularExpression(QStringLiteral("\\s")));
        if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR"))) {
            const QString cs = q.campo(QStringLiteral("CHARSET")).asString();
            const QString co = q.campo(QStringLiteral("COLACAO")).asString();
            // A character set's default collation bears the set's own name, so only a differing
            // one is printed. A WIN1252 column collated as WIN_PTBR ends in " WIN_PTBR", while a
            // UTF8 column with its default collation ends in " CHARSET UTF8".
            if (co != cs)
                l += QLatin1Char(' ') + co;
            if (cs != QLatin1String("WIN1252"))
                l += QStringLiteral(" CHARSET ") + cs;
        }
        linhas << l;
    }

    QStringList outras;
    // CHECK and NOT NULL constraints are filtered out; the latter already show on the column
    // lines. For a foreign key, RC2 is the primary or unique constraint it points to, and for the
    // other kinds the LEFT joins leave those fields null.
    q.setSQL(QStringLiteral(
        "SELECT TRIM(RC.RDB$CONSTRAINT_NAME) NOME, TRIM(RC.RDB$CONSTRAINT_TYPE) TIPO, "
        "TRIM(RC.RDB$INDEX_NAME) INDICE, TRIM(REF.RDB$DELETE_RULE) REGRA, "
        "TRIM(RC2.RDB$RELATION_NAME) TABELA_REF, TRIM(RC2.RDB$INDEX_NAME) INDICE_REF "
        "FROM RDB$RELATION_CONSTRAINTS RC "
        "LEFT JOIN RDB$REF_CONSTRAINTS REF ON REF.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME "
        "LEFT JOIN RDB$RELATION_CONSTRAINTS RC2 ON RC2.RDB$CONSTRAINT_NAME = REF.RDB$CONST_NAME_UQ "
        "WHERE RC.RDB$RELATION_NAME = :T AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE', 'FOREIGN KEY')"));
    q.setParam(QStringLiteral("T"), tabela);
    q.abre();
    struct Restricao { QString nome, tipo, indice, regra, tabelaRef, indiceRef; };
    // The rows are gathered first so that q has been read to its end before segmentos() runs more
    // queries on the same connection.
    QList<Restricao> rs;
    for (q.primeiro(); !q.eof(); q.proximo())
        rs.append({q.campo(QStringLiteral("NOME")).asString(), q.campo(QStringLiteral("TIPO")).asString(),
                   q.campo(QStringLiteral("INDICE")).asString(), q.campo(QStringLiteral("REGRA")).asString(),
                   q.campo(QStringLiteral("TABELA_REF")).asString(), q.campo(QStringLiteral("INDICE_REF")).asString()});
    for (const Restricao &r : rs) {
        // A foreign key needs two lookups, its own index and the referenced one, giving for
        // example "FK NAME (ID_VENDA) VENDAS(ID) CASCADE".
        const QString cols = segmentos(c, r.indice).join(QLatin1Char(','));
        if (r.tipo == QLatin1String("PRIMARY KEY"))
            outras << QStringLiteral("PK %1 (%2)").arg(r.nome, cols);
        else if (r.tipo == QLatin1String("UNIQUE"))
            outras << QStringLiteral("UNQ %1 (%2)").arg(r.nome, cols);
        else
            outras << QStringLiteral("FK %1 (%2) %3(%4) %5")
                          .arg(r.nome, cols, r.tabelaRef, segmentos(c, r.indiceRef).join(QLatin1Char(',')), r.regra);
    }

    // Indexes that back a constraint are left out, since they already appear as PK, UNQ or FK
    // lines.
    q.setSQL(QStringLiteral(
        "SELECT TRIM(I.RDB$INDEX_NAME) NOME, COALESCE(I.RDB$UNIQUE_FLAG, 0) U, COALESCE(I.RDB$INDEX_TYPE, 0) D, "
        "I.RDB$EXPRESSION_SOURCE EXPRESSAO "
        "FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = :T AND NOT EXISTS "
        "(SELECT 1 FROM RDB$RELATION_CONSTRAINTS RC WHERE RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME)"));
    q.setParam(QStringLiteral("T"), tabela);
    q.abre();
    struct Ind { QString nome; bool unico, desc; QString expressao; };
    QList<Ind> is;
    for (q.primeiro(); !q.eof(); q.proximo())
        is.append({q.campo(QStringLiteral("NOME")).asString(), q.campo(QStringLiteral("U")).asInteger() == 1,
                   q.campo(QStringLiteral("D")).asInteger() == 1,
                   q.campo(QStringLiteral("EXPRESSAO")).asString().remove(QRegularExpression(QStringLiteral("\\s")))});
    // An index over an expression lists it in place of its columns.
    for (const Ind &i : is)
        outras << QStringLiteral("%1 %2 (%3)%4")
                      .arg(i.unico ? QStringLiteral("UIDX") : QStringLiteral("IDX"), i.nome,
                           i.expressao.isEmpty() ? segmentos(c, i.nome).join(QLatin1Char(','))
                                                 : QStringLiteral("COMPUTED ") + i.expressao,
                           i.desc ? QStringLiteral(" DESC") : QString());
    // The constraint and index queries have no ORDER BY, so sorting makes the result stable. The
    // prefixes fall in the order FK, IDX, PK, UIDX, UNQ, and an expected list must follow it. The
    // column lines stay in table order.
    outras.sort();
    return linhas + outras;
}

// Works for views as well, because RDB$RELATION_FIELDS holds the columns of both.
QStringList colunas(TFbConexao &c, const QString &relacao)
{
    TFbQuery q(&c);
    q.setSQL(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) N FROM RDB$RELATION_FIELDS "
                            "WHERE RDB$RELATION_NAME = :R ORDER BY RDB$FIELD_POSITION"));
    q.setParam(QStringLiteral("R"), relacao);
    q.abre();
    QStringList s;
    for (q.primeiro(); !q.eof(); q.proximo())
        s << q.campo(QStringLiteral("N")).asString();
    return s;
}

QStringList tabelas(TFbConexao &c)
{
    // Views share RDB$RELATIONS with tables; a null RDB$VIEW_BLR marks a table, and visoes() uses
    // the reverse test.
    return nomes(c, QStringLiteral("SELECT RDB$RELATION_NAME N FROM RDB$RELATIONS WHERE "
                                   "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
}

QStringList visoes(TFbConexao &c)
{
    return nomes(c, QStringLiteral("SELECT RDB$RELATION_NAME N FROM RDB$RELATIONS WHERE "
                                   "COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NOT NULL ORDER BY 1"));
}

} // namespace Catalogo
