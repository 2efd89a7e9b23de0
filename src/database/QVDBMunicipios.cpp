/*
 * Fills the UFS and MUNICIPIOS tables from data built into the program, and reads states,
 * municipalities and CFOP codes back as pairs of text and code. CriaUFs and CriaMunicipios compare
 * the table's row count with the built-in list: a full table is left alone, a short one is
 * completed by code, and a missing one is created in a transaction of its own before its rows go
 * in. The listing methods go through the object's shared query, so they copy their rows into a
 * list before returning.
 */
#include "database/QVDB.h"
#include "database/TabelaMunicipios.h"

#include "platform/sql/ErroBanco.h"

#include <QFile>

namespace {

// The texts are plain ASCII, read as Latin-1 and written between quotes in the SQL of CriaUFs, so
// an apostrophe in a name would break that statement.
struct Estado {
    int codigo;
    const char *nome;
    const char *uf;
};

// The 27 federative units in the order of their IBGE codes.
constexpr Estado kEstados[] = {
    {11, "RONDONIA", "RO"}, {12, "ACRE", "AC"}, {13, "AMAZONAS", "AM"}, {14, "RORAIMA", "RR"},
    {15, "PARA", "PA"}, {16, "AMAPA", "AP"}, {17, "TOCANTINS", "TO"}, {21, "MARANHAO", "MA"},
    {22, "PIAUI", "PI"}, {23, "CEARA", "CE"}, {24, "RIO GRANDE DO NORTE", "RN"}, {25, "PARAIBA", "PB"},
    {26, "PERNAMBUCO", "PE"}, {27, "ALAGOAS", "AL"}, {28, "SERGIPE", "SE"}, {29, "BAHIA", "BA"},
    {31, "MINAS GERAIS", "MG"}, {32, "ESPIRITO SANTO", "ES"}, {33, "RIO DE JANEIRO", "RJ"},
    {35, "SAO PAULO", "SP"}, {41, "PARANA", "PR"}, {42, "SANTA CATARINA", "SC"},
    {43, "RIO GRANDE DO SUL", "RS"}, {50, "MATO GROSSO DO SUL", "MS"}, {51, "MATO GROSSO", "MT"},
    {52, "GOIAS", "GO"}, {53, "DISTRITO FEDERAL", "DF"},
};

using Municipio = MunicipioIBGE;

const QList<Municipio> &municipios() { return MunicipiosIBGE(); }

} // namespace

// The IBGE table shipped with the program (resource ":/dados/municipios.csv":
// header "CODIGO;NOME;UF", then one municipality a line, grouped by state).
const QList<MunicipioIBGE> &MunicipiosIBGE()
{
    // The lambda runs on the first call only and later calls share the list. If it throws, the
    // static stays uninitialised and the next call tries again.
    static const QList<Municipio> lista = [] {
        QList<Municipio> l;
        QFile f(QStringLiteral(":/dados/municipios.csv"));
        if (!f.open(QIODevice::ReadOnly))
            throw ErroBanco(QStringLiteral("A tabela de municípios não está disponível no programa."));
        // Read whole: a line at a time takes a fresh buffer of the read chunk's size for each line.
        const QList<QByteArray> linhas = f.readAll().split('\n');
        bool cabecalho = true;
        for (const QByteArray &bruta : linhas) {
            // Trimming also removes the carriage return that a CRLF line ending leaves behind.
            const QString linha = QString::fromUtf8(bruta).trimmed();
            if (cabecalho) {
                cabecalho = false;
                continue;
            }
            const QStringList c = linha.split(QLatin1Char(';'));
            // Passes over anything but three fields, such as the empty piece after the file's last
            // newline.
            if (c.size() != 3)
                continue;
            l.append({c[0].toInt(), c[1], c[2]});
        }
        return l;
    }();
    return lista;
}

ContextoServicos &TDataModulo::Servicos() const
{
    // One default context shared by every object that has no services set, so callers need no null
    // test.
    static ContextoServicos padrao;
    return m_servicos ? *m_servicos : padrao;
}

void TDataModulo::progresso(int maximo, int posicao, const QString &titulo, const QString &detalhe)
{
    Servicos().progressoBanco(maximo, posicao, titulo, detalhe);
}

void TDataModulo::CriaUFs()
{
    const int total = int(std::size(kEstados));
    QStringList ddl;
    if (!ExisteTabela(QStringLiteral("UFS"))) {
        ddl << QStringLiteral("CREATE TABLE UFS (CODIGO INTEGER NOT NULL, ESTADO VARCHAR(30), UF VARCHAR(2))")
            << QStringLiteral("ALTER TABLE UFS ADD CONSTRAINT PK_UFS PRIMARY KEY (CODIGO)");
    } else {
        // A table left short by an interrupted start is completed.
        AbreSQL(QStringLiteral("SELECT COUNT(*) AS N FROM UFS"));
        // A count below 27 falls through with ddl still empty, which is what selects completion
        // below.
        if (Query().campo(QStringLiteral("N")).asInteger() >= total)
            return;
    }
    // An existing table may hold some of the rows, so they are matched by code; a plain INSERT
    // would collide with the primary key.
    const bool completar = ddl.isEmpty();
    QStringList linhas;
    for (const Estado &e : kEstados) {
        const QString valores = QStringLiteral("VALUES (%1, '%2', '%3')")
                                    .arg(e.codigo)
                                    .arg(QLatin1String(e.nome), QLatin1String(e.uf));
        linhas << (completar ? QStringLiteral("UPDATE OR INSERT INTO UFS (CODIGO, ESTADO, UF) ") + valores
                                   + QStringLiteral(" MATCHING (CODIGO)")
                             : QStringLiteral("INSERT INTO UFS (CODIGO, ESTADO, UF) ") + valores);
    }
    // Two transactions, no pause: the table (usable only once its transaction
    // has ended), then every row; an interrupted run leaves no half table.
    const int passos = int(ddl.size() + linhas.size());
    int passo = 0;
    if (!ddl.isEmpty()) {
        // Scoped to this block so that it ends before the guard for the rows begins.
        TGuardaTransacao guarda(m_transacao);
        for (const QString &c : ddl) {
            ExecutaSQL(c);
            progresso(passos, passo++, QStringLiteral("Criando UFs..."), c);
        }
        guarda.commit();
    }
    // If this part fails, the table remains without the new rows; the next run counts fewer than
    // 27 and completes it.
    TGuardaTransacao guarda(m_transacao);
    for (const QString &c : linhas) {
        ExecutaSQL(c);
        progresso(passos, passo++, QStringLiteral("Criando UFs..."), c);
    }
    guarda.commit();
}

void TDataModulo::PreencheMunicipios()
{
    // Appends in the order of the list, so entry i is municipality i; the caller must clear the
    // list first. The two texts go through one arg call, so a percent sign in a name is not taken
    // for a placeholder.
    for (const Municipio &m : municipios())
        InsertsMunicipios << QStringLiteral("INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (%1, '%2', '%3')")
                                 .arg(m.codigo)
                                 .arg(m.nome, m.uf);
}

void TDataModulo::CriaMunicipios()
{
    // Fetched before the table is looked at: a missing resource raises before anything is created.
    const QList<Municipio> &lista = municipios();
    if (!ExisteTabela(QStringLiteral("MUNICIPIOS"))) {
        TGuardaTransacao guarda(m_transacao);
        ExecutaSQL(QStringLiteral("CREATE TABLE MUNICIPIOS(CODIGO INTEGER NOT NULL, NOME VARCHAR(50), UF VARCHAR(2))"));
        ExecutaSQL(QStringLiteral("ALTER TABLE MUNICIPIOS ADD CONSTRAINT PK_MUNICIPIOS PRIMARY KEY (CODIGO)"));
        guarda.commit();
    } else {
        AbreSQL(QStringLiteral("SELECT COUNT(*) AS N FROM MUNICIPIOS"));
        if (Query().campo(QStringLiteral("N")).asInteger() >= lista.size())
            return;
    }

    InsertsMunicipios.clear();
    // Empties the statement list on every way out, exceptions included, as it is needed only
    // during the fill.
    struct Libera {
        QStringList &l;
        ~Libera() { l.clear(); }
    } libera{InsertsMunicipios};
    PreencheMunicipios();
    // Equal to lista.size(), as each municipality gave one statement; the loop indexes both lists
    // with the same i.
    const int n = int(InsertsMunicipios.size());

    // All rows in one transaction: an interrupted run leaves no half table, and
    // a table left short by an older start is completed by code.
    const QString sql = QStringLiteral(
        "UPDATE OR INSERT INTO MUNICIPIOS (CODIGO, NOME, UF) VALUES (:CODIGO, :NOME, :UF) MATCHING (CODIGO)");
    int i = 0;
    TGuardaTransacao guarda(m_transacao);
    try {
        for (; i < n; ++i) {
            const Municipio &m = lista.at(i);
            Query().fecha();
            Query().setSQL(sql);
            // The values are bound, so a name with an apostrophe goes in intact. The texts in
            // InsertsMunicipios are not executed here; they serve the progress display and the
            // error report.
            Query().setParam(QStringLiteral("CODIGO"), m.codigo);
            Query().setParam(QStringLiteral("NOME"), m.nome);
            Query().setParam(QStringLiteral("UF"), m.uf);
            Query().executa();
            progresso(n, i, QStringLiteral("Criando Municípios..."), InsertsMunicipios.at(i));
        }
        guarda.commit();
    } catch (const ErroBanco &e) {
        // While i < n the text with the row's own values tells which municipality failed; i equal
        // to n means the commit failed, and the general statement is reported.
        falhaComando(i < n ? InsertsMunicipios.at(i) : sql, e, std::source_location::current());
    }
}

QList<std::pair<QString, int>> TDataModulo::ListaUFs()
{
    QList<std::pair<QString, int>> lista;
    AbreSQL(QStringLiteral("SELECT UF, CODIGO FROM UFS ORDER BY UF"));
    // Pairs of abbreviation and code in alphabetical order; with the full table the first is "AC"
    // with 12.
    for (Query().primeiro(); !Query().eof(); Query().proximo())
        lista.append({Query().campo(QStringLiteral("UF")).asString(), Query().campo(QStringLiteral("CODIGO")).asInteger()});
    return lista;
}

QList<std::pair<QString, int>> TDataModulo::ListaMunicipios(const QString &uf)
{
    QList<std::pair<QString, int>> lista;
    // The state is bound, never written into the statement: it may come from a
    // web look-up. Upper-cased as the statement text would be.
    // An abbreviation that cannot fit the column matches nothing.
    const QString sigla = MaiusculasAscii(uf.trimmed());
    if (sigla.size() > 2)
        return lista;
    AbreSQL(QStringLiteral("SELECT NOME, CODIGO FROM MUNICIPIOS WHERE UF = :UF ORDER BY NOME"),
            {{QStringLiteral("UF"), sigla}});
    for (Query().primeiro(); !Query().eof(); Query().proximo())
        lista.append({Query().campo(QStringLiteral("NOME")).asString(), Query().campo(QStringLiteral("CODIGO")).asInteger()});
    return lista;
}

QList<std::pair<QString, int>> TDataModulo::ListaCFOPs()
{
    QList<std::pair<QString, int>> lista;
    AbreSQL(QStringLiteral("SELECT COD FROM CFOP ORDER BY COD"));
    for (Query().primeiro(); !Query().eof(); Query().proximo()) {
        const int cod = Query().campo(QStringLiteral("COD")).asInteger();
        // The code serves as its own text, as in "5102" with 5102, which keeps the pair shape of
        // the other lists.
        lista.append({QString::number(cod), cod});
    }
    return lista;
}
