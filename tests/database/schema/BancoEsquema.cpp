#include "BancoEsquema.h"

#include "database/QVDB.h"
#include "database/Tabelas.h"
#include "platform/sql/ErroBanco.h"
#include "testutil/RoteiroDialogos.h"

#include <QFile>

namespace {

QTemporaryDir *g_modelo = nullptr;

QString arquivoModelo()
{
    return g_modelo->filePath(QStringLiteral("modelo.fdb"));
}

void configura(TFbConexao &c, TFbTransacao &t, const QString &arquivo)
{
    c.setUsuario(QStringLiteral("SYSDBA"));
    c.setBanco(arquivo);
    c.setCharset(QStringLiteral("WIN1252"));
    c.setDialeto(3);
    t.parametros() = QStringList{QStringLiteral("isc_tpb_read_committed"), QStringLiteral("isc_tpb_rec_version"),
                                 QStringLiteral("isc_tpb_wait"), QStringLiteral("isc_tpb_lock_timeout=7")};
}

} // namespace

void BancoEsquema::SetUpTestSuite()
{
    FirebirdTeste::isolaTravas();
    g_modelo = new QTemporaryDir;
    ASSERT_TRUE(g_modelo->isValid());
    const QStringList avisos = criaTabelas(arquivoModelo());
    ASSERT_TRUE(avisos.isEmpty()) << avisos.join(QLatin1Char('\n')).toStdString();
}

void BancoEsquema::TearDownTestSuite()
{
    delete g_modelo;
    g_modelo = nullptr;
}

void BancoEsquema::SetUp()
{
    ASSERT_TRUE(g_modelo && QFile::exists(arquivoModelo()));
    ASSERT_TRUE(m_pasta.isValid());
    ASSERT_TRUE(QFile::copy(arquivoModelo(), arquivo()));
    QFile::setPermissions(arquivo(), QFile::ReadOwner | QFile::WriteOwner);
    abre();
}

void BancoEsquema::TearDown()
{
    fecha();
}

QString BancoEsquema::arquivo() const
{
    return m_pasta.filePath(QStringLiteral("teste.fdb"));
}

void BancoEsquema::abre()
{
    m_conexao = std::make_unique<TFbConexao>();
    m_transacao = std::make_unique<TFbTransacao>(m_conexao.get());
    configura(*m_conexao, *m_transacao, arquivo());
}

void BancoEsquema::fecha()
{
    if (m_conexao && m_conexao->conectado())
        m_conexao->desconecta();
    m_transacao.reset();
    m_conexao.reset();
}

QStringList BancoEsquema::novaPartida()
{
    // Our own attachment would hold the tables the builder alters.
    fecha();
    const QStringList avisos = criaTabelas(arquivo());
    abre();
    return avisos;
}

void BancoEsquema::executa(const QString &sql)
{
    TFbQuery q(m_conexao.get());
    q.setSQL(sql);
    try {
        q.executa();
        m_transacao->commit();
    } catch (const ErroBanco &e) {
        m_transacao->rollback();
        ADD_FAILURE() << sql.toStdString() << "\n" << e.mensagem().toStdString();
    }
}

Valor BancoEsquema::valor(const QString &sql)
{
    TFbQuery q(m_conexao.get());
    q.setSQL(sql);
    q.abre();
    const Valor v = q.vazio() ? Valor() : q.campo(q.colunas().value(0));
    m_transacao->commit();
    return v;
}

QString BancoEsquema::falha(const QString &sql)
{
    TFbQuery q(m_conexao.get());
    q.setSQL(sql);
    try {
        q.executa();
        m_transacao->commit();
    } catch (const ErroBanco &e) {
        m_transacao->rollback();
        return e.mensagem();
    }
    return QString();
}

void BancoEsquema::executaEm(const QString &arquivo, const QString &sql)
{
    TFbConexao c;
    TFbTransacao t(&c);
    configura(c, t, arquivo);
    TFbQuery q(&c);
    q.setSQL(sql);
    q.executa();
    t.commit();
    c.desconecta();
}

QStringList BancoEsquema::criaTabelas(const QString &arquivo)
{
    RoteiroDialogos roteiro;
    roteiro.aceitaAvisos();
    {
        // TODO adapt to the database object
        TDataModulo db(arquivo);
        TTabelas::CriaTabelas(db);
    }
    return roteiro.textos();
}
