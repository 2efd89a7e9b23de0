#include "platform/sql/FbConexao.h"

#include "platform/sql/CacheComandos.h"
#include "platform/sql/FbInterno.h"
#include "platform/sql/FbQuery.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>
#include <optional>
#include <unordered_set>

#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

using FbInterno::Status;

namespace {

// Every connection alive in the process. Never destroyed: it is read at the very
// end of the process, after the static objects of this file may be gone.
struct Conexoes {
    std::mutex trava;
    std::unordered_set<TFbConexao *> vivas;
};

Conexoes &conexoes()
{
    static Conexoes *c = new Conexoes;
    return *c;
}

} // namespace

TFbConexao::TFbConexao()
    : m_cache(std::make_unique<FbInterno::CacheComandos>(TamanhoCacheComandosPadrao))
{
    Conexoes &c = conexoes();
    std::lock_guard<std::mutex> trava(c.trava);
    c.vivas.insert(this);
}

void TFbConexao::desconectaTodas() noexcept
{
    Conexoes &c = conexoes();
    std::lock_guard<std::mutex> trava(c.trava);
    for (TFbConexao *conexao : c.vivas) {
        try {
            conexao->desconecta();
        } catch (const ErroBanco &) {
            // nothing can be shown any more; the engine's shutdown ends it all
        }
    }
}

TFbConexao::~TFbConexao()
{
    {
        Conexoes &c = conexoes();
        std::lock_guard<std::mutex> trava(c.trava);
        c.vivas.erase(this);
    }
    try {
        desconecta();
    } catch (const ErroBanco &) {
    }
    for (TFbQuery *q : m_queries)
        q->m_conexao = nullptr;
    if (m_transacao)
        m_transacao->m_conexao = nullptr;
}

QString TFbConexao::textoConexao() const
{
    if (embarcado())
        return m_banco;
    QString h = m_host;
    if (m_porta > 0)
        h += QLatin1Char('/') + QString::number(m_porta);
    return h + QLatin1Char(':') + m_banco;
}

void TFbConexao::setTransacao(TFbTransacao *t)
{
    if (m_transacao == t)
        return;
    if (m_transacao && m_transacao->ativa())
        m_transacao->rollback();
    m_transacao = t;
    if (t)
        t->m_conexao = this;
}

QByteArray TFbConexao::dpb(bool criar) const
{
    return FbInterno::blocoParametros(Firebird::IXpbBuilder::DPB, [&](Firebird::IXpbBuilder *b, Firebird::ThrowStatusWrapper *st) {
        if (!m_usuario.isEmpty())
            b->insertString(st, isc_dpb_user_name, m_usuario.toUtf8().constData());
        // The embedded engine trusts the process: no password goes with it.
        if (!embarcado() && !m_senha.isEmpty())
            b->insertString(st, isc_dpb_password, m_senha.toUtf8().constData());
        b->insertString(st, isc_dpb_lc_ctype, m_charset.toUtf8().constData());
        b->insertInt(st, isc_dpb_sql_dialect, m_dialeto);
        // Never let a plain path reach a server by accident, nor a server string
        // fall back to opening a file.
        b->insertString(st, isc_dpb_config,
                        embarcado() ? "Providers=Engine12" : "Providers=Remote");
        if (criar) {
            b->insertString(st, isc_dpb_set_db_charset, m_charset.toUtf8().constData());
            b->insertInt(st, isc_dpb_page_size, 8192);
        }
    });
}

namespace {

// The engine opens the database file without close-on-exec. A program started
// afterwards (a viewer, the browser, an operator's command) would inherit it and
// keep the file locked: once this process lets go of the database, it could not
// attach again while that program runs. Every descriptor of this process is
// marked close-on-exec after the engine opened its files.
void fechaDescritoresNaExecucao()
{
    DIR *d = opendir("/proc/self/fd");
    if (!d)
        return;
    const int proprio = dirfd(d);
    while (const dirent *e = readdir(d)) {
        char *fim = nullptr;
        const long fd = strtol(e->d_name, &fim, 10);
        if (fim == e->d_name || *fim != '\0' || fd <= 2 || fd == proprio)
            continue;
        const int flags = fcntl(int(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
    closedir(d);
}

} // namespace

Firebird::IAttachment *TFbConexao::anexa() const
{
    Firebird::IAttachment *att = nullptr;
    try {
        Status st;
        const QByteArray d = dpb(false);
        Firebird::IProvider *prov = FbInterno::master()->getDispatcher();
        try {
            att = prov->attachDatabase(&st, textoConexao().toUtf8().constData(), unsigned(d.size()),
                                       reinterpret_cast<const unsigned char *>(d.constData()));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
    } catch (const Firebird::FbException &e) {
        throw FbInterno::erro(e);
    }
    fechaDescritoresNaExecucao();
    return att;
}

void TFbConexao::conecta()
{
    if (m_att)
        return;
    if (m_retencao) {
        // The attachment a closed form left idle: its work was undone then, and
        // the statements it kept prepared are still good.
        m_att = m_retencao;
        m_retencao = nullptr;
        return;
    }
    if (m_banco.isEmpty())
        throw ErroBanco(QStringLiteral("Banco de dados não informado."));
    m_att = anexa();
}

void TFbConexao::setBanco(const QString &v)
{
    if (v != m_banco)
        liberaArquivo();
    m_banco = v;
}

void TFbConexao::setHost(const QString &v)
{
    if (v.trimmed() != m_host)
        liberaArquivo();
    m_host = v.trimmed();
}

void TFbConexao::criaBanco()
{
    if (m_att)
        desconecta();
    try {
        Status st;
        const QByteArray d = dpb(true);
        Firebird::IProvider *prov = FbInterno::master()->getDispatcher();
        try {
            m_att = prov->createDatabase(&st, textoConexao().toUtf8().constData(), unsigned(d.size()),
                                         reinterpret_cast<const unsigned char *>(d.constData()));
        } catch (...) {
            prov->release();
            throw;
        }
        prov->release();
    } catch (const Firebird::FbException &e) {
        throw FbInterno::erro(e);
    }
    fechaDescritoresNaExecucao();
}

void TFbConexao::desconecta()
{
    // The file is let go of whatever the detach says.
    struct Libera {
        TFbConexao *c;
        ~Libera() { c->liberaArquivo(); }
    } libera{this};
    solta();
}

void TFbConexao::desconectaMantendoArquivo()
{
    if (!m_att || !embarcado()) {
        solta();
        return;
    }
    // The embedded engine: the work is ended as a disconnection ends it (queries
    // closed, the transaction rolled back), and the attachment stays idle on the
    // file with its prepared statements, to be taken up by the next statement.
    for (TFbQuery *q : m_queries)
        q->fecha();
    if (m_mudancaMetadados) {
        m_mudancaMetadados = false;
        m_cache->limpa();
    }
    if (m_transacao && m_transacao->ativa()) {
        try {
            m_transacao->rollback();
        } catch (const ErroBanco &) {
            // An attachment that cannot undo its work is no good to keep.
            m_transacao->descarta();
            solta();
            throw;
        }
    }
    liberaArquivo();
    m_retencao = m_att;
    m_att = nullptr;
}

void TFbConexao::liberaArquivo() noexcept
{
    Firebird::IAttachment *att = m_retencao;
    m_retencao = nullptr;
    if (!att)
        return;
    // The statements kept are the idle attachment's while no other is open.
    if (!m_att)
        m_cache->limpa();
    try {
        Status st;
        att->detach(&st);
        att->release();
    } catch (const Firebird::FbException &) {
        att->release();
    }
}

void TFbConexao::solta()
{
    if (!m_att)
        return;
    for (TFbQuery *q : m_queries)
        q->fecha();
    m_cache->limpa();
    m_mudancaMetadados = false;
    std::optional<ErroBanco> falha;
    if (m_transacao && m_transacao->ativa()) {
        try {
            m_transacao->rollback();
        } catch (const ErroBanco &e) {
            falha = e;
            m_transacao->descarta();
        }
    }
    Firebird::IAttachment *att = m_att;
    m_att = nullptr;
    try {
        Status st;
        att->detach(&st);
        att->release();
    } catch (const Firebird::FbException &e) {
        // The handle is useless now: drop it, report the engine's text.
        att->release();
        if (!falha)
            falha = FbInterno::erro(e);
    }
    if (falha)
        throw *falha;
}

Firebird::IAttachment *TFbConexao::attachment()
{
    conecta();
    return m_att;
}

int TFbConexao::tamanhoCacheComandos() const
{
    return m_cache->capacidade();
}

void TFbConexao::setTamanhoCacheComandos(int n)
{
    m_cache->setCapacidade(n);
}

int TFbConexao::comandosEmCache() const
{
    return m_cache->quantidade();
}

void TFbConexao::limpaCacheComandos()
{
    m_cache->limpa();
}

void TFbConexao::iniciaMudancaMetadados()
{
    // A kept statement holds the tables it reads: the engine would refuse to
    // drop or change them while it lives.
    m_cache->limpa();
    m_mudancaMetadados = true;
}

void TFbConexao::fimDaTransacao()
{
    if (!m_mudancaMetadados)
        return;
    m_mudancaMetadados = false;
    m_cache->limpa();
}

// ---------------------------------------------------------------------------

TFbTransacao::TFbTransacao(TFbConexao *conexao)
    : m_conexao(nullptr)
{
    if (conexao)
        conexao->setTransacao(this);
}

TFbTransacao::~TFbTransacao()
{
    try {
        desfaz();
    } catch (const ErroBanco &) {
        descarta();
    }
    if (m_conexao && m_conexao->m_transacao == this)
        m_conexao->m_transacao = nullptr;
}

QByteArray TFbTransacao::tpb() const
{
    static const QHash<QString, unsigned char> itens = {
        {QStringLiteral("isc_tpb_consistency"), isc_tpb_consistency},
        {QStringLiteral("isc_tpb_concurrency"), isc_tpb_concurrency},
        {QStringLiteral("isc_tpb_read_committed"), isc_tpb_read_committed},
        {QStringLiteral("isc_tpb_rec_version"), isc_tpb_rec_version},
        {QStringLiteral("isc_tpb_no_rec_version"), isc_tpb_no_rec_version},
        {QStringLiteral("isc_tpb_wait"), isc_tpb_wait},
        {QStringLiteral("isc_tpb_nowait"), isc_tpb_nowait},
        {QStringLiteral("isc_tpb_read"), isc_tpb_read},
        {QStringLiteral("isc_tpb_write"), isc_tpb_write},
        {QStringLiteral("isc_tpb_autocommit"), isc_tpb_autocommit},
        {QStringLiteral("isc_tpb_lock_timeout"), isc_tpb_lock_timeout},
    };
    return FbInterno::blocoParametros(Firebird::IXpbBuilder::TPB, [&](Firebird::IXpbBuilder *b, Firebird::ThrowStatusWrapper *st) {
        for (const QString &p : m_parametros) {
            const QString nome = p.section(QLatin1Char('='), 0, 0).trimmed().toLower();
            const auto it = itens.constFind(nome);
            if (it == itens.constEnd())
                throw ErroBanco(QStringLiteral("Parâmetro de transação desconhecido: %1").arg(p));
            if (*it == isc_tpb_lock_timeout) {
                bool ok = false;
                const int s = p.section(QLatin1Char('='), 1).trimmed().toInt(&ok);
                if (!ok || s < 0)
                    throw ErroBanco(QStringLiteral("Parâmetro de transação inválido: %1").arg(p));
                b->insertInt(st, *it, s);
            } else {
                b->insertTag(st, *it);
            }
        }
    });
}

void TFbTransacao::inicia()
{
    if (m_tra)
        return;
    if (!m_conexao)
        throw ErroBanco(QStringLiteral("Transação sem conexão."));
    try {
        const QByteArray t = tpb();
        Firebird::IAttachment *att = m_conexao->attachment();
        Status st;
        m_tra = att->startTransaction(&st, unsigned(t.size()), reinterpret_cast<const unsigned char *>(t.constData()));
    } catch (const Firebird::FbException &e) {
        throw FbInterno::erro(e);
    }
}

void TFbTransacao::commit()
{
    if (m_guardas > 0)
        return;
    confirma();
}

void TFbTransacao::rollback()
{
    if (m_guardas > 0)
        m_desfeita = true;
    desfaz();
}

void TFbTransacao::executaDireto(const QString &sql)
{
    try {
        Firebird::ITransaction *tra = handle();
        Status st;
        const QByteArray texto = FbInterno::codifica(sql, m_conexao->charset());
        m_conexao->attachment()->execute(&st, tra, unsigned(texto.size()), texto.constData(),
                                         unsigned(m_conexao->dialeto()), nullptr, nullptr, nullptr, nullptr);
    } catch (const Firebird::FbException &e) {
        throw FbInterno::erro(e);
    }
}

namespace {

// Savepoint names are the program's own; anything else is refused before it
// reaches the statement text.
const QString &nomePonto(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    if (!re.match(nome).hasMatch())
        throw ErroBanco(QStringLiteral("Nome de ponto de salvamento inválido: \"%1\"").arg(nome));
    return nome;
}

} // namespace

void TFbTransacao::criaPontoSalvamento(const QString &nome)
{
    executaDireto(QStringLiteral("SAVEPOINT ") + nomePonto(nome));
}

void TFbTransacao::voltaAoPontoSalvamento(const QString &nome)
{
    executaDireto(QStringLiteral("ROLLBACK TO SAVEPOINT ") + nomePonto(nome));
}

void TFbTransacao::liberaPontoSalvamento(const QString &nome)
{
    executaDireto(QStringLiteral("RELEASE SAVEPOINT ") + nomePonto(nome) + QStringLiteral(" ONLY"));
}

void TFbTransacao::confirma()
{
    if (!m_tra)
        return;
    try {
        Status st;
        m_tra->commit(&st); // releases the handle on success
        m_tra = nullptr;
    } catch (const Firebird::FbException &e) {
        throw FbInterno::erro(e);
    }
    if (m_conexao)
        m_conexao->fimDaTransacao();
}

void TFbTransacao::desfaz()
{
    if (!m_tra)
        return;
    try {
        Status st;
        m_tra->rollback(&st);
        m_tra = nullptr;
    } catch (const Firebird::FbException &e) {
        ErroBanco erro = FbInterno::erro(e);
        descarta();
        throw erro;
    }
    if (m_conexao)
        m_conexao->fimDaTransacao();
}

void TFbTransacao::descarta()
{
    if (m_tra) {
        m_tra->release();
        m_tra = nullptr;
    }
    if (m_conexao)
        m_conexao->fimDaTransacao();
}

Firebird::ITransaction *TFbTransacao::handle()
{
    inicia();
    return m_tra;
}
