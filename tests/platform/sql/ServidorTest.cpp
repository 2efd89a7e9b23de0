#include "BancoTeste.h"

#include "platform/sql/ErroBanco.h"
#include "testutil/Excecao.h"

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
        BancoTesteConfig::configura(c, t, arquivo);
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPorta(servidor.porta());
        c.setSenha(servidor.senha());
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
        BancoTesteConfig::configura(c, t, arquivo);
        c.setHost(QStringLiteral("127.0.0.1"));
        c.setPorta(servidor.porta());
        c.setSenha(QStringLiteral("senha errada"));
        const QString mensagem = MensagemDaExcecao<ErroBanco>([&] { c.conecta(); });
        EXPECT_TRUE(mensagem.contains(QStringLiteral("password"))) << mensagem.toStdString();
    }
}
