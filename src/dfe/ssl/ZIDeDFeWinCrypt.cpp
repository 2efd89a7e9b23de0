#include "dfe/ssl/ZIDeDFeWinCrypt.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/certstore/CertStore.h"

#include <memory>

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL *dfeSSL)
    : TDFeOpenSSL(dfeSSL)
{
}

TDFeWinCrypt::~TDFeWinCrypt()
{
    // The token's key goes before the module that serves it.
    DescarregarCertificado();
}

QString TDFeWinCrypt::PastaStore() const
{
    return CertStore::pastaPadrao(FpDFeSSL->StoreName());
}

QByteArray TDFeWinCrypt::GetCertPFXData()
{
    if (!FpDFeSSL->DadosPFX().isEmpty())
        return FpDFeSSL->DadosPFX();
    CarregarCertificadoSeNecessario();
    return m_pfxStore;
}

net::CertificadoCliente TDFeWinCrypt::CertificadoClienteTLS()
{
    if (FpDFeSSL->DadosPFX().isEmpty())
        CarregarCertificadoSeNecessario();
    if (m_token.chave) {
        net::CertificadoCliente c;
        c.certificado = m_token.certificado;
        c.chave = m_token.chave;
        return c;
    }
    return TDFeOpenSSL::CertificadoClienteTLS();
}

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie()
{
    const QString serie = FpDFeSSL->NumeroSerie();
    CertStore store(PastaStore());
    if (store.localizarPorSerie(serie)) {
        try {
            m_pfxStore = store.carregar(serie);
        } catch (const CertStoreErro &e) {
            throw EZIDeDFeException(e.mensagem());
        }
        CarregarPKCS12(m_pfxStore, FpDFeSSL->Senha());
        return;
    }
    // Not an A1 of the store: an A3 on a token, opened with the PIN.
    const QString naoEncontrado = QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(serie);
    std::unique_ptr<TokensPKCS11> tokens;
    bool noToken = false;
    try {
        tokens = std::make_unique<TokensPKCS11>(FpDFeSSL->ModuloPKCS11());
        for (const TokenCertificado &c : tokens->listar())
            noToken = noToken || c.numeroSerie == serie;
    } catch (const CertStoreErro &e) {
        // Without a module of its own, a machine without the system's proxy has no tokens.
        if (FpDFeSSL->ModuloPKCS11().trimmed().isEmpty())
            throw EZIDeDFeException(naoEncontrado);
        throw EZIDeDFeException(naoEncontrado + QStringLiteral("\r\n") + e.mensagem());
    }
    if (!noToken)
        throw EZIDeDFeException(naoEncontrado);
    try {
        m_token = tokens->abrir(serie, FpDFeSSL->Senha());
    } catch (const CertStoreErro &e) {
        throw EZIDeDFeException(e.mensagem());
    }
    UsarCertificadoEChave(m_token.certificado.get(), m_token.chave.get());
    DadosCertificado().setTipo(tpcA3);
}

void TDFeWinCrypt::DescarregarCertificado()
{
    TDFeOpenSSL::DescarregarCertificado();
    m_pfxStore.clear();
    m_token = ChaveToken();
}

QString TDFeWinCrypt::Versao()
{
    return QStringLiteral("certstore ") + TDFeOpenSSL::Versao();
}

void TDFeWinCrypt::LerCertificadosStore()
{
    ListaCertificados().Clear();
    const CertStore store(PastaStore());
    TDFeSSL leitor;
    leitor.setSSLCryptLib(cryOpenSSL);
    auto incluir = [&](const QByteArray &der, TSSLTipoCertificado tipo) {
        if (!leitor.CarregarCertificadoPublico(QString::fromLatin1(der.toBase64())))
            return;
        TDadosCertificado *d = ListaCertificados().New();
        *d = leitor.DadosCertificado();
        d->setTipo(tipo);
    };
    for (const CertStoreItem &item : store.listar())
        incluir(item.der, tpcDesconhecido);

    // The tokens present now. Without a module of its own the system's proxy is tried, and
    // a machine without one simply has no tokens; a module that was set must load.
    try {
        TokensPKCS11 tokens(FpDFeSSL->ModuloPKCS11());
        for (const TokenCertificado &c : tokens.listar())
            incluir(c.der, tpcA3);
    } catch (const CertStoreErro &e) {
        if (!FpDFeSSL->ModuloPKCS11().trimmed().isEmpty())
            throw EZIDeDFeException(e.mensagem());
    }
}
