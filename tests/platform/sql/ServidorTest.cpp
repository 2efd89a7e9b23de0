#include "BancoTeste.h"

#include "peers/PortaFechada.h"
#include "platform/sql/ErroBanco.h"
#include "testutil/Excecao.h"

#include <QTcpServer>

#include <functional>
#include <memory>

// Server mode: our own Firebird server on 127.0.0.1, a database created through it.
TEST(ServidorFirebirdTest, ConectaPeloServidorComUsuarioESenha)
{
    FirebirdTeste::isolaTravas();
    ServidorFirebird servidor;
    ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();

    const QString arquivo = servidor.pastaDados() + QStringLiteral("/rede.fdb");
    {
        TFbConexao c;
        TFbTransacao t(&c);
        BancoTesteConfig::configuraNoServidor(c, t, servidor, arquivo);
        EXPECT_EQ(c.textoConexao(), QStringLiteral("127.0.0.1/%1:%2").arg(servidor.porta()).arg(arquivo));
        c.criaBanco();
        TFbQuery q(&c);
        q.setSQL(QStringLiteral("SELECT MON$REMOTE_PROTOCOL P, RDB$CHARACTER_SET_NAME CS "
                                "FROM MON$ATTACHMENTS, RDB$DATABASE WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"));
        q.abre();
        EXPECT_EQ(q.campo(QStringLiteral("P")).asString().trimmed(), QStringLiteral("TCPv4"));
        EXPECT_EQ(q.campo(QStringLiteral("CS")).asString().trimmed(), QStringLiteral("WIN1252"));
        q.setSQL(QStringLiteral("CREATE TABLE T (S VARCHAR(20) CHARACTER SET WIN1252)"));
        q.executa();
        t.commit();
        q.setSQL(QStringLiteral("INSERT INTO T VALUES (:S) RETURNING S"));
        q.setParam(QStringLiteral("S"), QStringLiteral("Pão de açúcar"));
        q.executa();
        EXPECT_EQ(q.campo(QStringLiteral("S")).asString(), QStringLiteral("Pão de açúcar"));
        t.commit();
        // Through a server nothing is kept: the server owns the file.
        c.desconectaMantendoArquivo();
        EXPECT_FALSE(c.conectado());
        EXPECT_FALSE(c.mantemArquivo());
    }
    {
        TFbConexao c;
        TFbTransacao t(&c);
        BancoTesteConfig::configuraNoServidor(c, t, servidor, arquivo);
        c.setSenha(QStringLiteral("senha errada"));
        const QString mensagem = MensagemDaExcecao<ErroBanco>([&] { c.conecta(); });
        EXPECT_TRUE(mensagem.contains(QStringLiteral("password"))) << mensagem.toStdString();
    }
}

// The port a server is given may already be taken when it starts (test programs run
// side by side): by another Firebird server, by any other listener, by a socket bound
// there without listening. The server then moves on to a port where its own process
// listens, and its own login works there.
TEST(ServidorFirebirdTest, PortaTomadaPorOutroProgramaLevaAOutraPorta)
{
    FirebirdTeste::isolaTravas();
    struct Caso {
        const char *nome;
        // Takes a port, holding it while the object returned lives.
        std::function<std::shared_ptr<void>(int &porta)> toma;
    };
    const Caso casos[] = {
        {"outro servidor Firebird",
         [](int &porta) {
             auto outro = std::make_shared<ServidorFirebird>();
             porta = outro->iniciado() ? outro->porta() : 0;
             return std::shared_ptr<void>(outro);
         }},
        {"outro programa escutando",
         [](int &porta) {
             auto ouvinte = std::make_shared<QTcpServer>();
             porta = ouvinte->listen(QHostAddress::LocalHost) ? ouvinte->serverPort() : 0;
             return std::shared_ptr<void>(ouvinte);
         }},
        {"socket ligado sem escutar",
         [](int &porta) {
             auto fechada = std::make_shared<PortaFechada>();
             porta = fechada->porta();
             return std::shared_ptr<void>(fechada);
         }},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nome);
        int tomada = 0;
        const std::shared_ptr<void> dono = caso.toma(tomada);
        ASSERT_GT(tomada, 0);

        ServidorFirebird servidor(tomada);
        ASSERT_TRUE(servidor.iniciado()) << servidor.erro().toStdString();
        EXPECT_NE(servidor.porta(), tomada);

        TFbConexao c;
        TFbTransacao t(&c);
        BancoTesteConfig::configuraNoServidor(c, t, servidor, servidor.pastaDados() + QStringLiteral("/tomada.fdb"));
        c.criaBanco();
        EXPECT_TRUE(c.conectado());
        c.desconecta();
    }
}
