/*
 * Gives each web-service test its own fake authority and points the component under test at it.
 * SetUp starts the server with the test PKI's files; a test then writes its services table with
 * apontar, may extend it with acrescentar, and runs the component. The remaining helpers build
 * answers and keys, and check the requests that the server recorded.
 */
#include "testutil/autoridade/AutoridadeTeste.h"

#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "testutil/PkiTeste.h"

#include <QDir>
#include <QFile>

void AutoridadeTeste::SetUp()
{
    // A fatal failure here makes GoogleTest skip the test body, so tests may use the server
    // without checking it.
    ASSERT_FALSE(PkiTeste::pasta().isEmpty()) << PkiTeste::erro().toStdString();
    ASSERT_TRUE(pasta.isValid());
    sefaz = std::make_unique<SefazFalsa>(SefazFalsa::Opcoes{PkiTeste::arquivo(QStringLiteral("server.pem")),
                                                            PkiTeste::arquivo(QStringLiteral("server.key")),
                                                            PkiTeste::arquivo(QStringLiteral("ca.pem")), 0});
    ASSERT_TRUE(QDir().mkpath(pasta.filePath(QStringLiteral("sefaz"))));
    sefaz->gravaRequisicoesEm(pasta.filePath(QStringLiteral("sefaz")));
}

// Each call replaces the whole table, as opening for writing truncates the file. A failed
// assertion leaves only this method, before the component is changed.
void AutoridadeTeste::apontar(TZIDeDFe &componente, const QByteArray &ini)
{
    QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << f.errorString().toStdString();
    ASSERT_EQ(f.write(ini), ini.size());
    f.close();
    TConfiguracoes &cfg = componente.Configuracoes();
    cfg.Arquivos().setIniServicos(f.fileName());
    cfg.Geral().setSSLHttpLib(httpOpenSSL);
    cfg.WebServices().setCaBundle(PkiTeste::arquivo(QStringLiteral("ca.pem")));
    // Generous: under the sanitizers and a loaded machine one TLS exchange with a client
    // certificate can take seconds; the tests of the time-out set their own.
    cfg.WebServices().setTimeOut(15000);
}

// Needs an earlier apontar, because the file must exist to be read. The new sections are joined on
// directly, so the stored table has to end with a line break or the addition begin with one.
void AutoridadeTeste::acrescentar(TZIDeDFe &componente, const QByteArray &secoes)
{
    QFile f(pasta.filePath(QStringLiteral("servicos.ini")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.errorString().toStdString();
    const QByteArray ini = f.readAll();
    f.close();
    apontar(componente, ini + secoes);
}

QByteArray AutoridadeTeste::chaveComEmissao(QByteArray chave, char tpEmis)
{
    // Index 34 is position 35 of the key. The check digit covers the first 43 characters, so it is
    // computed after this change and replaces the 44th.
    chave[34] = tpEmis;
    int digito = 0;
    ZIDeDFeUtil::CalcularDigitoChave(digito, QString::fromLatin1(chave.left(43)));
    return chave.left(43) + QByteArray::number(digito);
}

void AutoridadeTeste::confereUnicoPedido(const QList<QByteArray> &caminhos, const SefazFalsa::Cenario &resposta,
                                         const std::function<void()> &consulta, const QByteArray &esperado,
                                         const QByteArray &elementoChave, const QByteArray &chave)
{
    // Every listed path answers, so a request sent to the wrong one still completes and is caught
    // by the path check below.
    for (const QByteArray &caminho : caminhos)
        sefaz->responde(caminho, resposta);
    consulta();
    // The list must hold this query's request alone: an earlier one recorded in the same test
    // would make the count fail.
    const auto rs = sefaz->requisicoes();
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs.first().caminho, esperado);
    const QByteArray pedido = "<" + elementoChave + ">" + chave + "</" + elementoChave + ">";
    EXPECT_TRUE(rs.first().pedido.contains(pedido)) << rs.first().pedido.toStdString();
    semFalha(rs);
}

QList<SefazFalsa::Requisicao> AutoridadeTeste::pedidos(const QByteArray &caminho) const
{
    QList<SefazFalsa::Requisicao> r;
    for (const auto &p : sefaz->requisicoes())
        if (p.caminho == caminho)
            r.append(p);
    return r;
}

void AutoridadeTeste::semFalha(const QList<SefazFalsa::Requisicao> &rs)
{
    // Non-fatal checks, so one run reports every refused request, each with the first 600 bytes of
    // its body.
    for (const auto &r : rs)
        EXPECT_TRUE(r.falha.isEmpty()) << r.falha.toStdString() << "\n" << r.corpo.left(600).toStdString();
}

SefazFalsa::Cenario AutoridadeTeste::respostaSoap(const QByteArray &elemento, const QByteArray &ns, const QByteArray &r)
{
    SefazFalsa::Cenario c;
    c.resultado = r;
    c.elementoResultado = elemento;
    c.namespaceResultado = ns;
    return c;
}
