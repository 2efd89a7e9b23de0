/*
 * Runs SQL with named parameters on a connection and keeps the whole result in memory. Setting the
 * text records the parameter names, values are then bound by name, and abre or executa both end in
 * roda. There the names become "?", a prepared statement is taken from the connection's cache or
 * prepared anew, the values are packed into an input message, and the rows are decoded into
 * m_linhas. Fields are read afterwards from the row at m_pos, without going back to the engine.
 * The connection holds a list of its queries and closes them when it disconnects, so each query
 * must enter and leave that list through setConexao.
 */
#include "platform/sql/FbQuery.h"

#include "platform/sql/CacheComandos.h"
#include "platform/sql/FbConexao.h"
#include "platform/sql/FbInterno.h"

#include <QRegularExpression>

#include <cstring>
#include <memory>
#include <vector>

using FbInterno::Status;

TFbQuery::TFbQuery(TFbConexao *conexao)
{
    setConexao(conexao);
}

TFbQuery::~TFbQuery()
{
    // Takes the query off the connection's list, which would otherwise keep a pointer to a
    // destroyed object. When the connection is destroyed first, it has already set m_conexao to
    // null and nothing is left to do here.
    setConexao(nullptr);
}

void TFbQuery::setConexao(TFbConexao *c)
{
    if (m_conexao == c)
        return;
    // The result goes before the connection changes, so rows read through one connection are not
    // shown as those of another.
    fecha();
    if (m_conexao)
        m_conexao->m_queries.removeAll(this);
    m_conexao = c;
    if (c)
        c->m_queries.append(this);
}

void TFbQuery::setSQL(const QString &sql)
{
    fecha();
    m_sql = sql;
    // Bound values go with the old text, so setParam must come after the text is complete.
    // adicionaSQL passes through here too: each added line drops the values bound before it.
    m_params.clear();
    m_nomesParams.clear();
    // The translated text is thrown away here and just the names are kept; roda translates again
    // when it runs. With m_paramCheck off the list stays empty and setParam refuses every name.
    if (m_paramCheck)
        traduzParametros(m_sql, &m_nomesParams);
}

void TFbQuery::adicionaSQL(const QString &linha)
{
    setSQL(m_sql.isEmpty() ? linha : m_sql + QLatin1Char('\n') + linha);
}

QStringList TFbQuery::parametros() const
{
    // m_nomesParams has one entry for each "?", repeats included; this returns each name once, in
    // order of first appearance. "A = :X OR B = :Y OR C = :X" gives X, Y.
    QStringList out;
    for (const QString &n : m_nomesParams)
        if (!out.contains(n))
            out << n;
    return out;
}

void TFbQuery::setParam(const QString &nome, const Valor &valor)
{
    // Names are stored in upper case by traduzParametros, so the lookup folds case the same way.
    // One value serves every place where the name occurs in the text.
    const QString n = nome.toUpper();
    if (!m_nomesParams.contains(n))
        throw ErroBanco(QStringLiteral("Parâmetro %1 não encontrado.").arg(nome));
    m_params.insert(n, valor);
}

Valor TFbQuery::param(const QString &nome) const
{
    return m_params.value(nome.toUpper());
}

namespace {

bool charNome(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Trigger, procedure and function bodies, and EXECUTE BLOCK, hold ":variavel" of their own.
bool corpoPsql(const QString &sql)
{
    // The pattern is tied to the start of the text: "CREATE OR ALTER PROCEDURE ..." matches, while
    // the word PROCEDURE further inside a SELECT does not.
    static const QRegularExpression re(
        QStringLiteral("^\\s*((CREATE|ALTER|RECREATE)(\\s+OR\\s+ALTER)?\\s+(TRIGGER|PROCEDURE|FUNCTION|PACKAGE)\\b"
                       "|EXECUTE\\s+BLOCK\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

} // namespace

// Copies the text in one pass, replacing each ":name" with "?" and appending the name in upper
// case, one entry per "?". Quoted text and comments are copied whole, so a colon inside them is
// left alone: "A = :ini AND B = ':x'" becomes "A = ? AND B = ':x'" with the name INI. A PSQL body
// comes back unchanged and adds no names.
QString TFbQuery::traduzParametros(const QString &sql, QStringList *nomes)
{
    if (corpoPsql(sql))
        return sql;
    QString out;
    out.reserve(sql.size());
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // literal or quoted name; a doubled quote stays inside
            int j = i + 1;
            // In 'D''AGUA' the quote after D is followed by another, so j jumps over both and the
            // literal goes on to the last quote. Without a closing quote j reaches n, mid() stops
            // at the end of the text and the outer loop ends.
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The line break is copied with the comment; on a last line without one, the comment
            // runs to the end of the text.
            int j = sql.indexOf(QLatin1Char('\n'), i);
            if (j < 0)
                j = n - 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            j = j < 0 ? n - 1 : j + 1;
            out += sql.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char(':') && i + 1 < n && charNome(sql[i + 1])
                   && (i == 0 || !charNome(sql[i - 1]))) {
            // A colon counts as a parameter when a name character follows and none comes before
            // it, so "1:3" stays as written. For ":ini" at position 0, j stops at 4, the name is
            // the 3 characters from position 1, and i is left at 3 for the loop to step to 4.
            int j = i + 1;
            while (j < n && charNome(sql[j]))
                ++j;
            if (nomes)
                nomes->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += QLatin1Char('?');
            i = j - 1;
        } else {
            out += c;
        }
    }
    return out;
}

// Drops the result and its columns but keeps the SQL text and the bound values, so the same query
// can run again as it stands.
void TFbQuery::fecha()
{
    m_colunas.clear();
    m_escalas.clear();
    m_linhas.clear();
    m_pos = 0;
    m_ativa = false;
}

QList<QList<Valor>> TFbQuery::entregaLinhas()
{
    // The rows are moved out before fecha() clears the list. The query is closed afterwards,
    // column names included, so a caller that needs the names must read them first.
    QList<QList<Valor>> linhas = std::move(m_linhas);
    fecha();
    return linhas;
}

void TFbQuery::abre()
{
    roda(true);
}

void TFbQuery::executa()
{
    roda(false);
}

void TFbQuery::setPosicao(int linha)
{
    // A position equal to the number of rows is allowed and means past the last row, where campo
    // gives a null value. With 3 rows the range is 0 to 3; with none it is just 0.
    m_pos = qBound(0, linha, int(m_linhas.size()));
}

// Compares without regard to case. When two columns share a name the first one is found; a missing
// name gives -1.
int TFbQuery::indice(const QString &nome) const
{
    // Folding case keeps the length of a text: names of another length are
    // passed over without comparing them letter by letter.
    for (int i = 0; i < m_colunas.size(); ++i)
        if (m_colunas[i].size() == nome.size() && m_colunas[i].compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Valor TFbQuery::campo(const QString &nome) const
{
    // The name is checked before the position: an unknown column raises even when there are no
    // rows, while a known one on an empty result gives a null value. A closed query has no
    // columns, so any name raises.
    const int i = indice(nome);
    if (i < 0)
        throw ErroBanco(QStringLiteral("Campo %1 não encontrado.").arg(nome));
    if (m_pos >= m_linhas.size())
        return Valor();
    return m_linhas[m_pos][i];
}

int TFbQuery::escala(const QString &nome) const
{
    const int i = indice(nome);
    // The result is a count of decimal places, positive because prepara turns the engine's sign
    // around: NUMERIC(15,2) gives 2. An unknown name gives 0 rather than an error.
    return i < 0 ? 0 : m_escalas.value(i);
}

// ---------------------------------------------------------------------------
// Encoding and decoding of messages.

namespace {

constexpr int kDiasMjd = 2400001; // QDate::toJulianDay() of 17/11/1858, day 0 of ISC_DATE

// Days counted from day 0: 01/01/1970 has Julian day 2440588 and is stored as 40587. deIscDate is
// the exact inverse.
ISC_DATE iscDate(const QDate &d) { return ISC_DATE(d.toJulianDay() - kDiasMjd); }
QDate deIscDate(ISC_DATE d) { return QDate::fromJulianDay(qint64(d) + kDiasMjd); }
// ISC_TIME counts ten-thousandths of a second, ten to each millisecond: noon is 43200000 ms,
// stored as 432000000. On the way back the digit below the millisecond is dropped.
ISC_TIME iscTime(const QTime &t) { return ISC_TIME(t.msecsSinceStartOfDay()) * 10; }
QTime deIscTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(int(t / 10)); }

int64_t potencia10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A scaled integer read from the engine as Currency (four places).
Currency deEscalado(int64_t v, int escala)
{
    if (escala == 0)
        return Currency::fromInt64(v);
    const int casas = -escala;
    // escala is the engine's own, negative for decimal places. With -2, 12345 stands for 123.45:
    // casas is 2 and the raw value becomes 12345 * 100 = 1234500, in units of 1/10000.
    if (casas <= Currency::Casas)
        return Currency::fromRaw(v * potencia10(Currency::Casas - casas));
    // More than four places: round half to even to four.
    const int64_t div = potencia10(casas - Currency::Casas);
    // Integer division cuts towards zero and the remainder takes the sign of v, hence the absolute
    // value kept in ar for the comparison.
    int64_t q = v / div, r = v % div;
    const int64_t meio = div / 2;
    const int64_t ar = r < 0 ? -r : r;
    // With six places div is 100: 1234550 gives q 12345 and r 50, an exact half on an odd q, so it
    // goes up to 12346; 1234450 stays at 12344. The sign of the step comes from v because q may be
    // 0: -60 gives q 0 and must become -1.
    if (ar > meio || (ar == meio && (q % 2 != 0)))
        q += v < 0 ? -1 : 1;
    return Currency::fromRaw(q);
}

// Owns a handle of the client library: released on every path out of scope.
// A handle whose close() succeeded is freed by the library; the owner then
// lets go of it with release().
template <typename T> struct LiberaHandle
{
    void operator()(T *p) const
    {
        if (p)
            p->release();
    }
};
template <typename T> using Ref = std::unique_ptr<T, LiberaHandle<T>>;

struct Blob
{
    static QByteArray le(Firebird::IAttachment *att, Firebird::ITransaction *tra, ISC_QUAD id)
    {
        Status st;
        Ref<Firebird::IBlob> b(att->openBlob(&st, tra, &id, 0, nullptr));
        QByteArray out;
        char buf[32768];
        for (;;) {
            unsigned lidos = 0;
            // When a segment is larger than the buffer, the call returns part of it with a result
            // other than RESULT_NO_DATA and the loop fetches the rest, so segment borders leave no
            // mark in the bytes returned.
            const int r = b->getSegment(&st, sizeof buf, buf, &lidos);
            if (r == Firebird::IStatus::RESULT_NO_DATA)
                break;
            out.append(buf, int(lidos));
        }
        b->close(&st);
        (void)b.release(); // a successful close() frees the blob itself
        return out;
    }

    static ISC_QUAD grava(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &dados)
    {
        Status st;
        ISC_QUAD id{};
        Ref<Firebird::IBlob> b(att->createBlob(&st, tra, &id, 0, nullptr));
        // The content goes in pieces of at most 32000 bytes: 70000 bytes are written as 32000,
        // 32000 and 6000. Empty data writes no piece and still returns the id of an empty blob,
        // which is not the same as NULL.
        for (int i = 0; i < dados.size(); i += 32000) {
            const int n = int(qMin<qsizetype>(32000, dados.size() - i));
            b->putSegment(&st, unsigned(n), dados.constData() + i);
        }
        b->close(&st);
        (void)b.release(); // a successful close() frees the blob itself
        return id;
    }
};

// Copies byte by byte because an offset in the message need not be aligned for T as seen by the
// compiler. T sets how many bytes are written, so callers name it wherever the value's own type
// could have another width.
template <typename T> void poe(std::vector<unsigned char> &buf, unsigned off, T v)
{
    std::memcpy(buf.data() + off, &v, sizeof v);
}

template <typename T> T tira(const std::vector<unsigned char> &buf, unsigned off)
{
    T v;
    std::memcpy(&v, buf.data() + off, sizeof v);
    return v;
}

} // namespace

namespace {

using FbInterno::ColunaSaida;
using FbInterno::ComandoPreparado;

// Statements run again as they are: reading and writing rows and calling procedures.
bool guardavel(unsigned tipo)
{
    // Statements of other kinds, DDL among them, are not given back to the cache and are prepared
    // again at each run.
    switch (tipo) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
        return true;
    default:
        return false;
    }
}

// A block or statement that builds its own text may change metadata.
bool textoDinamico(const QString &sql)
{
    // Searches the whole text, literals and comments included. A match that is not a real EXECUTE
    // STATEMENT costs no more than emptied and paused caching until the transaction ends.
    static const QRegularExpression re(QStringLiteral("\\bEXECUTE\\s+STATEMENT\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

std::unique_ptr<ComandoPreparado> prepara(Firebird::IAttachment *att, Firebird::ITransaction *tra,
                                          const QByteArray &sql, int dialeto)
{
    Status st;
    auto c = std::make_unique<ComandoPreparado>();
    c->stmt = att->prepare(&st, tra, unsigned(sql.size()), sql.constData(), unsigned(dialeto),
                           Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    c->tipo = c->stmt->getType(&st);
    c->flags = c->stmt->getFlags(&st);
    c->entrada = c->stmt->getInputMetadata(&st);
    c->nEntrada = c->entrada->getCount(&st);
    c->saida = c->stmt->getOutputMetadata(&st);
    c->tamanhoSaida = c->saida->getMessageLength(&st);
    // The layout of each column is read once; the rows are then decoded from
    // the buffer alone.
    const unsigned nOut = c->saida->getCount(&st);
    c->layoutSaida.resize(nOut);
    Firebird::IMessageMetadata *m = c->saida;
    for (unsigned i = 0; i < nOut; ++i) {
        // The alias comes first, so "SELECT NOME AS CLIENTE" is found by campo as CLIENTE; the
        // field's own name serves when the alias is empty.
        const char *alias = m->getAlias(&st, i);
        c->colunas << QString::fromUtf8(alias && *alias ? alias : m->getField(&st, i));
        // Two signs are kept on purpose: escalas holds the number of places (2), while layoutSaida
        // keeps the engine's scale (-2), which is what deEscalado expects.
        c->escalas << -m->getScale(&st, i);
        c->layoutSaida[i] = {m->getType(&st, i), m->getOffset(&st, i), m->getNullOffset(&st, i),
                             m->getLength(&st, i), m->getCharSet(&st, i), m->getScale(&st, i),
                             m->getSubType(&st, i)};
    }
    return c;
}

} // namespace

// Does the work of abre and executa: obtains the statement, types and fills the input message,
// runs it and decodes all rows before returning. On any failure the query is left closed and the
// exception goes on to the caller; the transaction is not rolled back here.
void TFbQuery::roda(bool esperaLinhas)
{
    // The statement's own flags decide whether a cursor is opened, so a SELECT run through executa
    // fills m_linhas just as abre does.
    Q_UNUSED(esperaLinhas);
    // Closing comes before the checks, so a run refused for want of a connection or transaction
    // does not leave the previous rows readable.
    fecha();
    if (!m_conexao)
        throw ErroBanco(QStringLiteral("Consulta sem conexão."));
    TFbTransacao *t = m_conexao->transacao();
    if (!t)
        throw ErroBanco(QStringLiteral("Conexão sem transação."));
    // One name for each "?", in text order, so nomes[i] belongs to the engine's input parameter i.
    // Without m_paramCheck the list is empty, and a text holding "?" is refused by the count check
    // below.
    QStringList nomes;
    const QString texto = m_paramCheck ? traduzParametros(m_sql, &nomes) : m_sql;
    const QString cs = m_conexao->charset();
    const QByteArray sqlBytes = FbInterno::codifica(texto, cs);
    // The same text under another dialect is another statement.
    const QByteArray chave = QByteArray::number(m_conexao->dialeto()) + ':' + sqlBytes;

    try {
        Status st;
        // attachment() connects and handle() starts the transaction when needed; preparing a
        // statement takes both.
        Firebird::IAttachment *att = m_conexao->attachment();
        Firebird::ITransaction *tra = t->handle();
        // Taken out of the connection's cache while it runs; given back only
        // when it ran well.
        std::unique_ptr<ComandoPreparado> cmd = m_conexao->cache().retira(chave);
        if (!cmd)
            cmd = prepara(att, tra, sqlBytes, m_conexao->dialeto());
        Firebird::IStatement *stmt = cmd->stmt;
        const bool metadados = cmd->tipo == isc_info_sql_stmt_ddl || textoDinamico(texto);
        // Must come before the execution, since kept statements hold the tables about to change.
        // The running statement is not touched by the purge: retira has already taken it out, or
        // it was just prepared.
        if (metadados)
            m_conexao->iniciaMudancaMetadados();

        // Input message: each parameter typed after the value bound to it.
        Firebird::IMessageMetadata *descr = cmd->entrada;
        const unsigned nIn = cmd->nEntrada;
        if (nIn != unsigned(nomes.size())) {
            throw ErroBanco(QStringLiteral("Parâmetros do comando não conferem (%1 no texto, %2 no comando).")
                                .arg(nomes.size()).arg(nIn));
        }
        std::vector<Valor> valores(nIn);
        // Holds the encoded bytes between the two passes: the first needs their length to declare
        // the type, the second copies them into the message.
        std::vector<QByteArray> textos(nIn);
        // Starts from the engine's description and replaces the type of each non-null, non-blob
        // parameter with that of its value; the engine converts to the target column.
        Ref<Firebird::IMetadataBuilder> builder(descr->getBuilder(&st));
        for (unsigned i = 0; i < nIn; ++i) {
            // A name with no value bound yields a default Valor, the same one used for a null
            // column, so it is sent as NULL.
            const Valor v = m_params.value(nomes[int(i)]);
            valores[i] = v;
            const unsigned tipoAlvo = descr->getType(&st, i);
            if (v.ehNulo())
                continue;
            // A blob parameter keeps the described type, because the message carries just its id;
            // the content is written apart in the second pass. Bytes go as they are, other values
            // as text in the connection's character set.
            if (tipoAlvo == SQL_BLOB) {
                textos[i] = v.tipo() == Valor::Tipo::Bytes ? v.asBytes() : FbInterno::codifica(v.asString(), cs);
                continue;
            }
            switch (v.tipo()) {
            case Valor::Tipo::Inteiro:
                builder->setType(&st, i, SQL_INT64); builder->setLength(&st, i, 8); builder->setScale(&st, i, 0);
                break;
            case Valor::Tipo::Moeda:
                // Currency travels as its raw integer with scale -4: 12.50 is sent as 125000, with
                // no passage through floating point.
                builder->setType(&st, i, SQL_INT64); builder->setLength(&st, i, 8); builder->setScale(&st, i, -4);
                break;
            case Valor::Tipo::Real:
                builder->setType(&st, i, SQL_DOUBLE); builder->setLength(&st, i, 8); builder->setScale(&st, i, 0);
                break;
            case Valor::Tipo::Logico:
                builder->setType(&st, i, SQL_BOOLEAN); builder->setLength(&st, i, 1); builder->setScale(&st, i, 0);
                break;
            case Valor::Tipo::Data:
                builder->setType(&st, i, SQL_TYPE_DATE); builder->setLength(&st, i, 4); builder->setScale(&st, i, 0);
                break;
            case Valor::Tipo::Hora:
                builder->setType(&st, i, SQL_TYPE_TIME); builder->setLength(&st, i, 4); builder->setScale(&st, i, 0);
                break;
            case Valor::Tipo::DataHora:
                builder->setType(&st, i, SQL_TIMESTAMP); builder->setLength(&st, i, 8); builder->setScale(&st, i, 0);
                break;
            case Valor::Tipo::Bytes:
                textos[i] = v.asBytes();
                builder->setType(&st, i, SQL_VARYING); builder->setCharSet(&st, i, 1 /* OCTETS */);
                // The declared length is at least 1; an empty value is still sent as empty, since
                // its real length goes in the prefix of the message.
                builder->setLength(&st, i, unsigned(qMax<qsizetype>(1, textos[i].size())));
                break;
            case Valor::Tipo::Texto:
            default:
                textos[i] = FbInterno::codifica(v.asString(), cs);
                builder->setType(&st, i, SQL_VARYING); builder->setCharSet(&st, i, unsigned(FbInterno::idCharset(cs)));
                builder->setLength(&st, i, unsigned(qMax<qsizetype>(1, textos[i].size())));
                break;
            }
        }
        // The final layout exists once all types are set. Offsets must be read from inMeta, not
        // from descr, because changed types and lengths move the fields.
        Ref<Firebird::IMessageMetadata> inMeta(builder->getMetadata(&st));
        builder.reset();

        // The eight extra bytes keep the buffer non-empty, with a valid address, even for a
        // statement without parameters.
        std::vector<unsigned char> inBuf(inMeta->getMessageLength(&st) + 8, 0);
        for (unsigned i = 0; i < nIn; ++i) {
            const unsigned off = inMeta->getOffset(&st, i);
            const unsigned offNulo = inMeta->getNullOffset(&st, i);
            const Valor &v = valores[i];
            // The null indicator is a separate short: -1 for null, 0 for a value. For a null the
            // data bytes stay zero and are not filled.
            poe<short>(inBuf, offNulo, v.ehNulo() ? short(-1) : short(0));
            if (v.ehNulo())
                continue;
            // Follows the final type in inMeta; the cases cover blob and every type the first pass
            // can set.
            switch (inMeta->getType(&st, i)) {
            case SQL_BLOB: poe(inBuf, off, Blob::grava(att, tra, textos[i])); break;
            // SQL_INT64 serves both integers and currency; the scale declared in the first pass
            // tells them apart, so currency must be stored raw.
            case SQL_INT64: poe<int64_t>(inBuf, off, v.tipo() == Valor::Tipo::Moeda ? v.asCurrency().raw() : v.asInt64()); break;
            case SQL_DOUBLE: poe<double>(inBuf, off, v.asDouble()); break;
            case SQL_BOOLEAN: poe<unsigned char>(inBuf, off, v.asBoolean() ? 1 : 0); break;
            case SQL_TYPE_DATE: poe<ISC_DATE>(inBuf, off, iscDate(v.asDate())); break;
            case SQL_TYPE_TIME: poe<ISC_TIME>(inBuf, off, iscTime(v.asTime())); break;
            case SQL_TIMESTAMP: {
                const QDateTime dt = v.asDateTime();
                ISC_TIMESTAMP ts{iscDate(dt.date()), iscTime(dt.time())};
                poe(inBuf, off, ts);
                break;
            }
            case SQL_VARYING: {
                const QByteArray &b = textos[i];
                // A varying field is a two-byte length followed by the bytes: "ABC" puts 3 at off
                // and the letters from off + 2.
                poe<unsigned short>(inBuf, off, (unsigned short)b.size());
                std::memcpy(inBuf.data() + off + 2, b.constData(), size_t(b.size()));
                break;
            }
            default:
                throw ErroBanco(QStringLiteral("Tipo de parâmetro não suportado (%1).").arg(nomes[int(i)]));
            }
        }

        // Output message, in the engine's own types.
        Firebird::IMessageMetadata *outMeta = cmd->saida;
        const unsigned nOut = unsigned(cmd->layoutSaida.size());
        const std::vector<ColunaSaida> &saida = cmd->layoutSaida;
        // The columns are set before any row is read, so an empty result still knows its field
        // names.
        m_colunas = cmd->colunas;
        m_escalas = cmd->escalas;
        const bool utf8 = cs == QLatin1String("UTF8") || cs == QLatin1String("UNICODE_FSS");
        // Plain ASCII reads the same in every character set: the common case skips
        // the per-character table.
        // A plain-ASCII text equal to the one above it in the same column (a
        // sale's client, user and seller on each of its items) shares that
        // row's copy: a large result holds far fewer strings.
        std::vector<QString> anteriores(nOut);
        // Turns the bytes of a text column into a value. For ANA, ANA, BIA in one column, the
        // second row shares the first row's string and the third replaces it. Text with any byte
        // from 0x80 up is decoded again on each row and becomes the new one to compare with.
        auto texto = [&](unsigned coluna, const char *p, int n) -> Valor {
            int k = 0;
            while (k < n && static_cast<unsigned char>(p[k]) < 0x80)
                ++k;
            QString &anterior = anteriores[coluna];
            if (k == n) {
                if (anterior.isNull() || anterior.size() != n || QLatin1StringView(p, n) != anterior)
                    anterior = QString::fromLatin1(p, n);
                return Valor(anterior);
            }
            anterior = utf8 ? QString::fromUtf8(p, n) : FbInterno::decodifica(QByteArray(p, n), cs);
            return Valor(anterior);
        };
        std::vector<unsigned char> outBuf(cmd->tamanhoSaida + 8, 0);
        // Decodes the row now in outBuf and appends it to m_linhas. Each fetch overwrites that
        // buffer, so the values must be copies and not point into it.
        auto leLinha = [&] {
            QList<Valor> linha;
            linha.reserve(int(nOut));
            for (unsigned i = 0; i < nOut; ++i) {
                const ColunaSaida &c = saida[i];
                if (tira<short>(outBuf, c.offNulo) != 0) {
                    linha << Valor();
                    continue;
                }
                const unsigned off = c.offset;
                const int escala = c.escala;
                switch (c.tipo) {
                // A fixed-width column comes at its full length with its padding: under a one-byte
                // character set, CHAR(5) holding AB yields AB and three spaces. Character set 1 is
                // OCTETS, returned as bytes without decoding.
                case SQL_TEXT: {
                    const char *p = reinterpret_cast<const char *>(outBuf.data() + off);
                    linha << (c.cset == 1 ? Valor(QByteArray(p, int(c.tamanho))) : texto(i, p, int(c.tamanho)));
                    break;
                }
                case SQL_VARYING: {
                    const unsigned short len = tira<unsigned short>(outBuf, off);
                    const char *p = reinterpret_cast<const char *>(outBuf.data() + off + 2);
                    linha << (c.cset == 1 ? Valor(QByteArray(p, len)) : texto(i, p, len));
                    break;
                }
                // NUMERIC and DECIMAL arrive as integers with a scale: 1250 with scale -2 becomes
                // the currency 12.50. Scale 0 stays a plain integer. The two wider integer cases
                // work the same way.
                case SQL_SHORT: {
                    const int64_t v = tira<short>(outBuf, off);
                    linha << (escala == 0 ? Valor(v) : Valor(deEscalado(v, escala)));
                    break;
                }
                case SQL_LONG: {
                    const int64_t v = tira<int32_t>(outBuf, off);
                    linha << (escala == 0 ? Valor(v) : Valor(deEscalado(v, escala)));
                    break;
                }
                case SQL_INT64: {
                    const int64_t v = tira<int64_t>(outBuf, off);
                    linha << (escala == 0 ? Valor(v) : Valor(deEscalado(v, escala)));
                    break;
                }
                case SQL_FLOAT: linha << Valor(double(tira<float>(outBuf, off))); break;
                case SQL_DOUBLE:
                case SQL_D_FLOAT: linha << Valor(tira<double>(outBuf, off)); break;
                case SQL_BOOLEAN: linha << Valor(tira<unsigned char>(outBuf, off) != 0); break;
                case SQL_TYPE_DATE: linha << Valor(deIscDate(tira<ISC_DATE>(outBuf, off))); break;
                case SQL_TYPE_TIME: linha << Valor(deIscTime(tira<ISC_TIME>(outBuf, off))); break;
                case SQL_TIMESTAMP: {
                    const auto ts = tira<ISC_TIMESTAMP>(outBuf, off);
                    linha << Valor(QDateTime(deIscDate(ts.timestamp_date), deIscTime(ts.timestamp_time)));
                    break;
                }
                case SQL_BLOB: {
                    // The row holds just the blob's id; the content is read whole at this point,
                    // while attachment and transaction are at hand. Subtype 1 is text and is
                    // decoded; the others are returned as bytes.
                    const QByteArray b = Blob::le(att, tra, tira<ISC_QUAD>(outBuf, off));
                    linha << (c.subtipo == 1 ? Valor(FbInterno::decodifica(b, cs)) : Valor(b));
                    break;
                }
                default:
                    throw ErroBanco(QStringLiteral("Tipo de coluna não suportado: %1.").arg(m_colunas[int(i)]));
                }
            }
            m_linhas << linha;
        };

        if (cmd->flags & Firebird::IStatement::FLAG_HAS_CURSOR) {
            Ref<Firebird::IResultSet> rs(stmt->openCursor(&st, tra, inMeta.get(), inBuf.data(), outMeta, 0));
            // All rows are fetched before the cursor closes, so the result can be read after the
            // transaction ends, and a large result takes memory in proportion. Errors leave the
            // loop as exceptions, through the Status wrapper.
            while (rs->fetchNext(&st, outBuf.data()) == Firebird::IStatus::RESULT_OK)
                leLinha();
            rs->close(&st);
            (void)rs.release(); // a successful close() frees the cursor itself
        } else {
            // Without a cursor the output is a single message, as with EXECUTE PROCEDURE, and
            // becomes one row. A statement with no output columns gets null for both metadata and
            // buffer.
            stmt->execute(&st, tra, inMeta.get(), inBuf.data(), nOut ? outMeta : nullptr,
                          nOut ? outBuf.data() : nullptr);
            if (nOut)
                leLinha();
            m_afetadas = int64_t(stmt->getAffectedRecords(&st));
        }
        if (!metadados && !m_conexao->m_mudancaMetadados && guardavel(cmd->tipo))
            m_conexao->cache().devolve(chave, std::move(cmd));
    } catch (const Firebird::FbException &e) {
        // Rows decoded before the failure are dropped, so a partial result is not taken for a
        // complete one.
        fecha();
        throw FbInterno::erro(e);
    } catch (...) {
        fecha();
        throw;
    }
    // Set last, after every step that can raise, so an active query has a complete result.
    m_ativa = true;
    m_pos = 0;
}
