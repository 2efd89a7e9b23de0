#include "database/Tabelas.h"

#include "database/QVDB.h"
#include "platform/sql/ErroBanco.h"
#include "platform/sql/FbQuery.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <exception>
#include <stdexcept>

namespace Tabelas {

std::vector<const PassoTabela *> passos()
{
    // Tables of one subject are not all created together: sellers come with the
    // sales, the incoming invoices after the transport documents, the quotes,
    // labels and restaurant-table items near the end, and the XML report record
    // last. The order also satisfies every foreign key.
    static const char *const ordem[] = {
        // access and people
        "LOCAIS_ACESSO", "PERMISSOES", "CLIENTES", "FORNECEDORES", "PRODUTOS_GRUPOS",
        "PRODUTOS_TRIB", "PRODUTOS_COMB", "PRODUTOS", "PRODUTOS_OUTROS",
        // register and sales
        "ABERTURAS_CAIXAS", "TIPOS_VENDA", "VENDEDORES", "VENDAS", "VENDA_ITENS",
        "FORMAS_PAGAMENTO", "BANDEIRAS_CARTAO", "PAGAMENTOS", "PARCELAS", "DESPESA_GRUPOS",
        "DESPESAS", "SANGRIAS", "CONTAS_PAGAR",
        // issued fiscal documents
        "NF", "NF_PAG", "NF_ITENS", "NF_ITEM_ICMS", "NF_ITEM_ICMS_INTER", "NF_ITEM_PIS",
        "NF_ITEM_COFINS", "NF_ITEM_COMB", "NF_ITEM_COMB_ORIG", "NF_ITEM_VEIC_NOVO", "NF_REF",
        "NF_REF_PROD", "NF_ENDERECOS", "NF_FRETE", "NF_REBOQUE", "NF_VOLUMES", "NF_EVENTOS",
        "NF_CARTA_CORRECAO", "NF_REJEICAO", "NF_DUPLICATAS", "NSUS",
        // transport documents
        "MDF", "MDF_CARREGA", "MDF_DESCARGAS", "MDF_DESC_DOCS", "MDF_PERCURSOS",
        "MDF_CONDUTORES", "MDF_REBOQUES", "MDF_EVENTOS", "MDF_SEGURO", "MDF_SEGURO_AVERB",
        "CTE", "CTE_INF_CARGA", "CTE_CHAVES", "CTE_CHAVES_ANT_CTE", "CTE_CARTA_CORRECAO",
        "CTE_EVENTOS", "CTE_ICMS", "CTE_REJEICAO", "CTEOS", "CTEOS_EVENTOS",
        "CTEOS_CARTA_CORRECAO",
        // incoming documents
        "XML_ENTRADA", "XML_ENT_ITENS",
        // quotes, labels and restaurant tables
        "ORCA", "ORCA_ITENS", "ETIQUETAS", "MESAS_ITENS",
        // monthly XML report
        "RELATORIO_XML",
    };

    QHash<QString, const PassoTabela *> porNome;
    for (const auto *grupo : {&tabelasPessoas(), &tabelasVendas(), &tabelasNF(), &tabelasTransporte()})
        for (const PassoTabela &p : *grupo)
            porNome.insert(QString::fromLatin1(p.tabela), &p);

    std::vector<const PassoTabela *> lista;
    for (const char *nome : ordem) {
        const PassoTabela *p = porNome.take(QString::fromLatin1(nome));
        Q_ASSERT(p);
        lista.push_back(p);
    }
    Q_ASSERT(porNome.isEmpty());
    return lista;
}

} // namespace Tabelas

namespace {

using namespace Tabelas;

// Every row's first column of a query whose text holds no outside input,
// trimmed.
QSet<QString> valores(TDataModulo &db, const QString &sql)
{
    db.AbreSQL(sql);
    TFbQuery &q = db.Query();
    QSet<QString> v;
    const QString coluna = q.colunas().value(0);
    for (q.primeiro(); !q.eof(); q.proximo())
        v.insert(q.campo(coluna).asString().trimmed());
    return v;
}

bool temLinha(TDataModulo &db, const QString &sql)
{
    db.AbreSQL(sql);
    return !db.Query().vazio();
}

// The names of every index of the database's own tables (the indexes that back
// keys and unique constraints included).
QSet<QString> indicesExistentes(TDataModulo &db)
{
    return valores(db, QStringLiteral(
        "SELECT RDB$INDEX_NAME FROM RDB$INDICES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
}

// Declared length in characters of a text column; 0 when the column is missing.
int largura(TDataModulo &db, const QString &tabela, const QString &coluna)
{
    db.AbreSQL(QStringLiteral(
                   "SELECT F.RDB$CHARACTER_LENGTH L FROM RDB$RELATION_FIELDS R "
                   "JOIN RDB$FIELDS F ON R.RDB$FIELD_SOURCE = F.RDB$FIELD_NAME "
                   "WHERE R.RDB$RELATION_NAME = :TABELA AND R.RDB$FIELD_NAME = :COLUNA"),
               {{QStringLiteral("TABELA"), tabela}, {QStringLiteral("COLUNA"), coluna}});
    return db.Query().vazio() ? 0 : db.Query().campo(QStringLiteral("L")).asInteger();
}

// The stored source of a view, without blanks, upper case.
QString fonteVisao(TDataModulo &db, const QString &visao)
{
    db.AbreSQL(QStringLiteral("SELECT RDB$VIEW_SOURCE FONTE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :VISAO"),
               {{QStringLiteral("VISAO"), visao}});
    QString fonte = db.Query().campo(QStringLiteral("FONTE")).asString().toUpper();
    fonte.remove(QRegularExpression(QStringLiteral("\\s")));
    return fonte;
}

void semeia(TDataModulo &db, const PassoTabela &p)
{
    if (p.sementes.empty())
        return;
    if (p.condicao && !temLinha(db, QString::fromLatin1(p.condicao)))
        return;
    if (!p.chaves) {
        // Rows the operator may edit or rename: seeded into an empty table only,
        // so a renamed row never comes back as a second one.
        if (temLinha(db, QStringLiteral("SELECT FIRST 1 1 UM FROM %1").arg(QString::fromLatin1(p.tabela))))
            return;
        for (const Semente &s : p.sementes)
            db.ExecutaSQL(QString::fromUtf8(s.sql));
        return;
    }
    const QSet<QString> presentes = valores(db, QString::fromLatin1(p.chaves));
    for (const Semente &s : p.sementes)
        if (!presentes.contains(QString::fromUtf8(s.chave)))
            db.ExecutaSQL(QString::fromUtf8(s.sql));
}

void criaTabela(TDataModulo &db, const PassoTabela &p, const QSet<QString> &tabelas, QSet<QString> &indices)
{
    if (!tabelas.contains(QString::fromLatin1(p.tabela)))
        db.ExecutaSQL(QString::fromLatin1(p.criacao));
    for (const Indice &i : p.indices) {
        const QString nome = QString::fromLatin1(i.nome);
        if (indices.contains(nome))
            continue;
        db.ExecutaSQL(QString::fromLatin1(i.sql));
        indices.insert(nome);
    }
}

void criaVisao(TDataModulo &db, const Visao &v)
{
    const QString sql = QString::fromLatin1(v.sql);
    const auto prepara = [&db, &v] {
        if (v.preparo)
            db.ExecutaSQL(QString::fromLatin1(v.preparo));
    };
    if (!db.ExisteTabela(QString::fromLatin1(v.nome))) {
        prepara();
        db.ExecutaSQL(sql);
        return;
    }
    if (v.defeituosa && fonteVisao(db, QString::fromLatin1(v.nome)).contains(QString::fromLatin1(v.defeituosa))) {
        static const QString criar = QStringLiteral("CREATE VIEW ");
        Q_ASSERT(sql.startsWith(criar));
        prepara();
        db.ExecutaSQL(QStringLiteral("CREATE OR ALTER VIEW ") + sql.mid(criar.size()));
    }
}

// The triggers and the indexes over upgraded columns that the database lacks.
void criaGatilhosEIndices(TDataModulo &db)
{
    const QSet<QString> existentes = valores(
        db, QStringLiteral("SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"));
    for (const Gatilho &g : gatilhos())
        if (!existentes.contains(QString::fromLatin1(g.nome)))
            db.ExecutaSQL(QString::fromLatin1(g.sql));
    const QSet<QString> indices = indicesExistentes(db);
    for (const Indice &i : indicesUpgrades())
        if (!indices.contains(QString::fromLatin1(i.nome)))
            db.ExecutaSQL(QString::fromLatin1(i.sql));
}

void aplicaUpgrades(TDataModulo &db)
{
    for (const ColunaNova &c : colunasNovas())
        if (!db.ExisteCampo(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna)))
            db.ExecutaSQL(QString::fromLatin1(c.sql));
    // Payment method 99 came with the wider authorisation code of card payments;
    // each is now checked on its own (the row with the seed rows).
    if (largura(db, QStringLiteral("NF_PAG"), QStringLiteral("CAUT")) < 128)
        db.ExecutaSQL(QStringLiteral("ALTER TABLE NF_PAG ALTER CAUT TYPE VARCHAR(128)"));
    // NCM descriptions were cut to 100 characters, losing the item's own text.
    if (largura(db, QStringLiteral("NCM"), QStringLiteral("DESCR")) < 500)
        db.ExecutaSQL(QStringLiteral("ALTER TABLE NCM ALTER DESCR TYPE VARCHAR(500)"));
}

// MDF numbers are unique within their series. A database that already holds a
// number twice keeps working without the rule: the operator is told which numbers
// repeat, and a later start adds the rule once they are put right.
void unicidadeMDF(TDataModulo &db)
{
    if (indicesExistentes(db).contains(QStringLiteral("UNQ_MDF_SERIE_NMDF")))
        return;
    db.AbreSQL(QStringLiteral("SELECT SERIE, NMDF, COUNT(*) Q FROM MDF WHERE SERIE IS NOT NULL AND NMDF IS NOT NULL "
                              "GROUP BY SERIE, NMDF HAVING COUNT(*) > 1 ORDER BY SERIE, NMDF"));
    QStringList repetidos;
    TFbQuery &q = db.Query();
    for (q.primeiro(); !q.eof(); q.proximo())
        repetidos << QStringLiteral("série %1, número %2 (%3 vezes)")
                         .arg(q.campo(QStringLiteral("SERIE")).asInteger())
                         .arg(q.campo(QStringLiteral("NMDF")).asInteger())
                         .arg(q.campo(QStringLiteral("Q")).asInteger());
    if (!repetidos.isEmpty()) {
        db.Contexto().aviso(QStringLiteral("Existem MDF com o mesmo número na mesma série:\n%1\nCorrija a numeração "
                                           "desses MDF; até lá o sistema não pode impedir números repetidos.")
                                .arg(repetidos.join(QLatin1Char('\n'))));
        return;
    }
    db.ExecutaSQL(QStringLiteral("ALTER TABLE MDF ADD CONSTRAINT UNQ_MDF_SERIE_NMDF UNIQUE (SERIE, NMDF)"));
}

// A purchase entry's access key is unique: the same note entered twice would be
// booked into stock twice. A database that already holds a key twice keeps
// working without the rule, and no screen removes a purchase entry: the operator
// is told once which entries repeat which keys, and meanwhile a unique index that
// leaves out only the repeated entries beyond the first of each key refuses any
// new entry with a key already present. Those entries are marked in a column of
// their own, which the index reads: any number of them fits (the engine takes no
// more than 1,500 values in one list). A later start, once the repeats are gone
// (by the support), drops that index and its column and adds the rule.
// Runs in phases of its own: the column must be committed before it takes marks.
void unicidadeChaveEntrada(TDataModulo &db)
{
    const QSet<QString> indices = indicesExistentes(db);
    if (indices.contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE")))
        return;
    const bool provisorio = indices.contains(QStringLiteral("UNQ_XML_ENTRADA_CHAVE_NOVAS"));
    TMemDataset repetidas;
    db.Copia(repetidas, QStringLiteral("SELECT ID, CHAVE, NNF, SERIE, RAZAO_EMIT, DATA FROM XML_ENTRADA WHERE CHAVE IN "
                                       "(SELECT CHAVE FROM XML_ENTRADA WHERE CHAVE IS NOT NULL GROUP BY CHAVE "
                                       "HAVING COUNT(*) > 1) ORDER BY CHAVE, ID"));
    const bool marcada = db.ExisteCampo(QStringLiteral("XML_ENTRADA"), QStringLiteral("CHAVE_REPETIDA"));
    if (repetidas.quantidade() == 0) {
        TGuardaTransacao guarda(db.Transacao());
        if (provisorio)
            db.ExecutaSQL(QStringLiteral("DROP INDEX UNQ_XML_ENTRADA_CHAVE_NOVAS"));
        if (marcada)
            db.ExecutaSQL(QStringLiteral("ALTER TABLE XML_ENTRADA DROP CHAVE_REPETIDA"));
        db.ExecutaSQL(QStringLiteral("ALTER TABLE XML_ENTRADA ADD CONSTRAINT UNQ_XML_ENTRADA_CHAVE UNIQUE (CHAVE)"));
        guarda.commit();
        return;
    }
    // Each key with its entries; the entries after the first of a key stay out of the index.
    QStringList linhas, foraDoIndice;
    QString chaveAtual;
    QStringList entradas;
    const auto fechaChave = [&] {
        if (!chaveAtual.isEmpty())
            linhas << QStringLiteral("%1 (%2 vezes): %3")
                          .arg(chaveAtual, QString::number(entradas.size()), entradas.join(QStringLiteral("; ")));
        entradas.clear();
    };
    for (repetidas.primeiro(); !repetidas.eof(); repetidas.proximo()) {
        const QString chave = repetidas.campo(QStringLiteral("CHAVE")).asString().trimmed();
        const qint64 id = repetidas.campo(QStringLiteral("ID")).asInteger();
        if (chave != chaveAtual) {
            fechaChave();
            chaveAtual = chave;
        } else {
            foraDoIndice << QString::number(id);
        }
        QString e = QStringLiteral("entrada %1").arg(id);
        const QString nnf = repetidas.campo(QStringLiteral("NNF")).asString().trimmed();
        const QString serie = repetidas.campo(QStringLiteral("SERIE")).asString().trimmed();
        const QString emitente = repetidas.campo(QStringLiteral("RAZAO_EMIT")).asString().trimmed();
        const QDate data = repetidas.campo(QStringLiteral("DATA")).asDate();
        if (!nnf.isEmpty())
            e += QStringLiteral(", nota %1").arg(nnf) + (serie.isEmpty() ? QString() : QStringLiteral(" série %1").arg(serie));
        if (!emitente.isEmpty())
            e += QStringLiteral(", ") + emitente;
        if (data.isValid())
            e += QStringLiteral(", ") + data.toString(QStringLiteral("dd/MM/yyyy"));
        entradas << e;
    }
    fechaChave();

    // An entry is left out of the index when an entry with a lower id holds its key.
    static const QString depoisDaPrimeira = QStringLiteral(
        "EXISTS (SELECT 1 FROM XML_ENTRADA O WHERE O.CHAVE = E.CHAVE AND O.ID < E.ID)");
    static const QString marcaErrada =
        QStringLiteral("COALESCE(E.CHAVE_REPETIDA, FALSE) <> IIF(%1, TRUE, FALSE)").arg(depoisDaPrimeira);
    static const QString expressao = QStringLiteral("IIF(CHAVE_REPETIDA, NULL, CHAVE)");
    const auto semBrancos = [](QString t) {
        t.remove(QRegularExpression(QStringLiteral("\\s")));
        return t.toUpper();
    };
    bool avisado = false;
    if (provisorio) {
        db.AbreSQL(QStringLiteral("SELECT RDB$EXPRESSION_SOURCE FONTE FROM RDB$INDICES WHERE RDB$INDEX_NAME = "
                                  "'UNQ_XML_ENTRADA_CHAVE_NOVAS'"));
        const QString fonte =
            semBrancos(db.Query().vazio() ? QString() : db.Query().campo(QStringLiteral("FONTE")).asString());
        // Already told, and already guarded, for these very entries.
        if (marcada && fonte.contains(semBrancos(expressao))
            && !temLinha(db, QStringLiteral("SELECT FIRST 1 E.ID FROM XML_ENTRADA E WHERE ") + marcaErrada))
            return;
        // The index of earlier starts listed the entries it left out: when it
        // lists these very ones, they were told of already.
        avisado = fonte.contains(semBrancos(
            QStringLiteral("IIF(ID IN (%1), NULL, CHAVE)").arg(foraDoIndice.join(QLatin1Char(',')))));
    }
    if (!marcada) {
        TGuardaTransacao guarda(db.Transacao());
        db.ExecutaSQL(QStringLiteral("ALTER TABLE XML_ENTRADA ADD CHAVE_REPETIDA BOOLEAN"));
        guarda.commit();
    }
    TGuardaTransacao guarda(db.Transacao());
    if (provisorio)
        db.ExecutaSQL(QStringLiteral("DROP INDEX UNQ_XML_ENTRADA_CHAVE_NOVAS"));
    db.ExecutaSQL(QStringLiteral("UPDATE XML_ENTRADA E SET E.CHAVE_REPETIDA = IIF(%1, TRUE, NULL) WHERE ")
                      .arg(depoisDaPrimeira)
                  + marcaErrada);
    db.ExecutaSQL(QStringLiteral("CREATE UNIQUE INDEX UNQ_XML_ENTRADA_CHAVE_NOVAS ON XML_ENTRADA COMPUTED BY (")
                  + expressao + QLatin1Char(')'));
    guarda.commit();
    if (!avisado)
        db.Contexto().aviso(QStringLiteral("Existem entradas de XML (compras) com a mesma chave de acesso:\n%1\n"
                                           "Nenhuma nova entrada pode repetir uma chave já lançada. As entradas repetidas "
                                           "acima só podem ser excluídas pelo suporte; este aviso não se repete.")
                                .arg(linhas.join(QLatin1Char('\n'))));
}

// Notes imported from XML before the import stored their total have none: it
// is taken from the total of the stored XML (ICMSTot/vNF). A row whose XML
// holds no readable total is left as it is.
// Every note written since stores its total, so this is done once per database:
// the description of the total's column marks it done, in the same transaction
// as the fill (a fill that fails leaves no mark, and the next start does it
// again). Walking the notes at every start would slow every start as the table
// grows.
void preencheTotalNF(TDataModulo &db)
{
    if (temLinha(db, QStringLiteral("SELECT 1 UM FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'NF' "
                                    "AND RDB$FIELD_NAME = 'VNF' AND RDB$DESCRIPTION IS NOT NULL")))
        return;
    TMemDataset notas;
    db.Copia(notas, QStringLiteral("SELECT ID, XML FROM NF WHERE VNF IS NULL AND XML IS NOT NULL"));
    static const QRegularExpression vnf(QStringLiteral("<(?:[A-Za-z_][\\w.-]*:)?vNF>\\s*([0-9]{1,13}(?:\\.[0-9]{1,4})?)\\s*<"));
    for (notas.primeiro(); !notas.eof(); notas.proximo()) {
        const QRegularExpressionMatch m = vnf.match(QString::fromLatin1(notas.campo(QStringLiteral("XML")).asBytes()));
        bool ok = false;
        const Currency total = m.hasMatch() ? Currency::parseC(m.captured(1), &ok) : Currency();
        if (ok)
            db.ExecutaSQL(QStringLiteral("UPDATE NF SET VNF = :VNF WHERE ID = :ID"),
                          {{QStringLiteral("VNF"), total}, {QStringLiteral("ID"), notas.campo(QStringLiteral("ID"))}});
    }
    db.ExecutaSQL(QStringLiteral("COMMENT ON COLUMN NF.VNF IS 'Total da nota'"));
}

void semeiaUpgrades(TDataModulo &db)
{
    db.AbreSQL(QStringLiteral("SELECT COUNT (ID) T FROM FORMAS_PAGAMENTO WHERE ID = 99"));
    if (db.Query().campo(QStringLiteral("T")).asInteger() == 0)
        db.ExecutaSQL(QStringLiteral("INSERT INTO FORMAS_PAGAMENTO (ID, DESCR) VALUES (99, 'OUTROS')"));
    // Databases seeded before the spelling was mended; a form the shop renamed
    // keeps its name.
    db.ExecutaSQL(QStringLiteral("UPDATE FORMAS_PAGAMENTO SET DESCR = 'TRANSFERÊNCIA BANCÁRIA' "
                                 "WHERE ID = 18 AND DESCR = 'TRANFERÊNCIA BANCÁRIA'"));
}

// After a failure: the failed command was already rolled back by the command
// runner; what is left open holds only catalogue reads.
void encerraLeitura(TDataModulo &db)
{
    try {
        db.Transacao().rollback();
    } catch (const std::exception &) {
        // The connection itself may be gone; the warning that follows says why.
    }
}

} // namespace

void TTabelas::CriaTabelas()
{
    if (DataModulo)
        CriaTabelas(*DataModulo);
}

void TTabelas::CriaTabelas(TDataModulo &db)
{
    try {
        // The base tables are created here too, wherever they are missing: the
        // database object creates them only in the local modes, and a new
        // server database would otherwise never get users to refer to.
        db.CriaTabelasBase();

        // A few transactions instead of one commit per statement. A table can
        // take rows only once the transaction that created it has ended, so the
        // work goes in phases: tables and indexes, new columns, triggers, views,
        // then the seed rows. A phase that fails leaves nothing of itself behind, and the
        // next start does it again.
        {
            TGuardaTransacao guarda(db.Transacao());
            const QSet<QString> tabelas = valores(
                db, QStringLiteral("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$FLAGS = 1"));
            QSet<QString> indices = indicesExistentes(db);
            for (const PassoTabela *p : passos())
                criaTabela(db, *p, tabelas, indices);
            guarda.commit();
        }
        {
            TGuardaTransacao guarda(db.Transacao());
            aplicaUpgrades(db);
            guarda.commit();
        }
        {
            TGuardaTransacao guarda(db.Transacao());
            unicidadeMDF(db);
            guarda.commit();
        }
        unicidadeChaveEntrada(db);
        {
            TGuardaTransacao guarda(db.Transacao());
            preencheTotalNF(db);
            guarda.commit();
        }
        // The triggers are in place (committed) before the views are filled
        // and switched to what they keep: a payment written meanwhile by
        // another terminal is summed by its trigger, not lost between the two.
        {
            TGuardaTransacao guarda(db.Transacao());
            criaGatilhosEIndices(db);
            guarda.commit();
        }
        {
            TGuardaTransacao guarda(db.Transacao());
            for (const Visao &v : visoes())
                criaVisao(db, v);
            guarda.commit();
        }
        {
            TGuardaTransacao guarda(db.Transacao());
            for (const PassoTabela *p : passos())
                semeia(db, *p);
            semeiaUpgrades(db);
            guarda.commit();
        }
        // States and municipalities in every connection mode, whenever their
        // tables are missing or short.
        db.CriaUFs();
        db.CriaMunicipios();
        // Ends the read transaction of the catalogue queries.
        db.Transacao().commit();
    } catch (const ErroBanco &e) {
        encerraLeitura(db);
        db.Contexto().aviso(e.mensagem());
    } catch (const std::exception &e) {
        encerraLeitura(db);
        db.Contexto().aviso(QString::fromUtf8(e.what()));
    }
}

QString Tabelas::SqlContaPendentes(int modelo)
{
    const QString pendente = QLatin1String(kCondicaoPendente);
    const QString construido = QStringLiteral(" AND CHAVE > ''");
    switch (modelo) {
    case 55:
    case 65:
        return QStringLiteral("SELECT COUNT(ID) T FROM NF WHERE MOD = %1 AND ").arg(modelo) + pendente;
    case 57:
        return QStringLiteral("SELECT COUNT(ID) T FROM CTE WHERE ") + pendente + construido;
    case 67:
        return QStringLiteral("SELECT COUNT(ID) T FROM CTEOS WHERE ") + pendente + construido;
    case 58:
        return QStringLiteral("SELECT COUNT(ID) T FROM MDF WHERE ") + pendente + construido
               + QStringLiteral(" AND CSTAT NOT IN (132, 135)");
    }
    throw std::invalid_argument("modelo de documento fiscal sem contagem de pendentes");
}
