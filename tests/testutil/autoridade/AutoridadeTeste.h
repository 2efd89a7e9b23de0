#pragma once

#include "peers/SefazFalsa.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class TZIDeDFe;

// The fixture of the web-service tests: a fake tax authority over TLS (client
// certificates of the test PKI demanded), recording every request it gets in
// "<pasta>/sefaz", and a component pointed at it through a services table of
// the test's own.
class AutoridadeTeste : public ::testing::Test
{
public:
    // An answer whose SOAP body holds `r` inside the result element `elemento` in
    // the namespace `ns`.
    static SefazFalsa::Cenario respostaSoap(const QByteArray &elemento, const QByteArray &ns, const QByteArray &r);

protected:
    void SetUp() override;

    // "https://127.0.0.1:<port><caminho>" as the services table holds it.
    QByteArray url(const QByteArray &caminho) const { return sefaz->url(caminho).toUtf8(); }

    // Writes `ini` as the services table "<pasta>/servicos.ini" and points the
    // component at it, trusting the test CA over OpenSSL with a 3 s time-out.
    void apontar(TZIDeDFe &componente, const QByteArray &ini);

    // Adds `secoes` (sections of the same form) to the services table `apontar` wrote,
    // and points the component at the whole.
    void acrescentar(TZIDeDFe &componente, const QByteArray &secoes);
    // Access key `chave` with emission type `tpEmis` (position 35), its check digit
    // computed again: the key of the same document issued in another form.
    static QByteArray chaveComEmissao(QByteArray chave, char tpEmis);

    // With `resposta` standing on every path of `caminhos`, runs `consulta` and checks
    // that it made exactly one request, on `esperado`, asking for `chave` in the element
    // `elementoChave` ("chNFe", "chCTe"), and that nothing was refused.
    void confereUnicoPedido(const QList<QByteArray> &caminhos, const SefazFalsa::Cenario &resposta,
                            const std::function<void()> &consulta, const QByteArray &esperado,
                            const QByteArray &elementoChave, const QByteArray &chave);

    // The requests received on one path, in order.
    QList<SefazFalsa::Requisicao> pedidos(const QByteArray &caminho) const;
    // Fails the test for each request the authority refused, with the reason.
    static void semFalha(const QList<SefazFalsa::Requisicao> &rs);

    QTemporaryDir pasta;
    std::unique_ptr<SefazFalsa> sefaz;
};
