#include "dfe/ssl/ZIDeDFeWinCrypt.h"

#include "dfe/ZIDeDFeException.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/certstore/CertStore.h"

TDFeWinCrypt::TDFeWinCrypt(TDFeSSL *dfeSSL)
    : TDFeOpenSSL(dfeSSL)
{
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

void TDFeWinCrypt::CarregarCertificadoDeNumeroSerie()
{
    const QString serie = FpDFeSSL->NumeroSerie();
    CertStore store(PastaStore());
    if (!store.localizarPorSerie(serie))
        throw EZIDeDFeException(QStringLiteral("Certificado Série: \"%1\", não encontrado!").arg(serie));
    try {
        m_pfxStore = store.carregar(serie);
    } catch (const CertStoreErro &e) {
        throw EZIDeDFeException(e.mensagem());
    }
    CarregarPKCS12(m_pfxStore, FpDFeSSL->Senha());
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
    for (const CertStoreItem &item : store.listar()) {
        if (!leitor.CarregarCertificadoPublico(QString::fromLatin1(item.der.toBase64())))
            continue;
        TDadosCertificado *d = ListaCertificados().New();
        *d = leitor.DadosCertificado();
        d->setTipo(tpcDesconhecido);
    }
}
