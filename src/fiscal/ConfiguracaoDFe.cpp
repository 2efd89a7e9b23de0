#include "fiscal/ConfiguracaoDFe.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/core/Caminhos.h"

#include <QFileInfo>

namespace ConfiguracaoDFe {

void ExigeCertificadoA1(TConfig &cfg)
{
    if (!cfg.NF_CertA1())
        return;
    const QString pfx = Caminhos::CaminhoArmazenado(cfg.NF_LocalCertA1());
    if (!pfx.isEmpty() && !QFileInfo(pfx).isFile())
        throw EQVErro(QStringLiteral("Certificado digital não encontrado: %1").arg(pfx));
}

namespace {

void respTec(TConfig &cfg, TConfiguracoes &conf)
{
    bool idOk = false;
    const int idCSRT = cfg.LeConfig(QStringLiteral("NF_ID_CSRT")).trimmed().toInt(&idOk);
    QString csrt;
    if (!cfg.LeSegredoEmpresa(QStringLiteral("NF_CSRT"), csrt))
        csrt.clear();
    if (idOk && idCSRT > 0 && !csrt.trimmed().isEmpty()) {
        conf.RespTec().setIdCSRT(idCSRT);
        conf.RespTec().setCSRT(csrt.trimmed());
    } else {
        conf.RespTec().setIdCSRT(0);
        conf.RespTec().setCSRT(QString());
    }
}

// True when a certificate file exists or a store serial is set.
bool certificado(TConfig &cfg, TConfiguracoes &conf, TDFeSSL &ssl, CertificadosLoja *certificados)
{
    const QString serie = cfg.Cert_Serial_Windows().trimmed();
    if (cfg.NF_CertA1()) {
        // ".\cert.pfx" is the program folder's. A file the user named that is missing
        // is told as such, with the path looked at; the default file of an
        // installation without a certificate yet only means "none" here (the settings
        // screens stay quiet) and is told as not found when a document is signed.
        if (cfg.NF_LocalCertA1().trimmed() != CatalogoConfig::Padrao(QStringLiteral("FISCAL"), "LOCAL CERTIFICADO A1"))
            ExigeCertificadoA1(cfg);
        const QString pfx = Caminhos::CaminhoArmazenado(cfg.NF_LocalCertA1());
        if (pfx.isEmpty())
            return !serie.isEmpty();
        // Named even when missing: whatever signs or sends later says the file was
        // not found, with its path, not that none was given.
        conf.Geral().setSSLCryptLib(cryOpenSSL);
        conf.Geral().setSSLHttpLib(httpOpenSSL);
        conf.Certificados().setArquivoPFX(pfx);
        return QFileInfo(pfx).isFile() || !serie.isEmpty();
    }
    conf.Geral().setSSLCryptLib(cryWinCrypt);
    conf.Geral().setSSLHttpLib(httpWinHttp);
    ssl.LerCertificadosStore();
    if (certificados) {
        certificados->itens = QStringList{QString()};
        certificados->escolhido = 0;
        TListaCertificados &lista = ssl.ObterListaCertificados();
        for (int i = 0; i < lista.Count(); ++i) {
            const TDadosCertificado *c = lista[i];
            certificados->itens << c->RazaoSocial() + QStringLiteral("|") + c->NumeroSerie();
            if (!serie.isEmpty() && c->NumeroSerie() == serie)
                certificados->escolhido = int(certificados->itens.size()) - 1;
        }
    }
    if (serie.isEmpty())
        return false;
    conf.Certificados().setNumeroSerie(serie);
    ssl.CarregarCertificado();
    return true;
}

} // namespace

bool ConfiguraComum(TConfig &cfg, TConfiguracoes &conf, TDFeSSL &ssl, CertificadosLoja *certificados)
{
    conf.WebServices().setAmbiente(cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao
                                                             : TZIDeTipoAmbiente::taHomologacao);
    const QString uf = cfg.UFEmissor().trimmed().toUpper();
    if (!uf.isEmpty())
        conf.WebServices().SetUF(uf);

    conf.WebServices().setSSLType(LT_TLSv1_2);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Geral().setValidarDigest(true);
    conf.Certificados().setSenha(cfg.NF_Senha_Cert());

    const QString ca = cfg.LeConfig(QStringLiteral("NF_CA_BUNDLE")).trimmed();
    if (!ca.isEmpty())
        conf.WebServices().setCaBundle(ca);

    respTec(cfg, conf);
    return certificado(cfg, conf, ssl, certificados);
}

ResponsavelTecnico LeResponsavelTecnico(TConfig &cfg)
{
    return {cfg.LeConfig(QStringLiteral("NF_RESPTEC_CNPJ")).trimmed(),
            cfg.LeConfig(QStringLiteral("NF_RESPTEC_CONTATO")).trimmed(),
            cfg.LeConfig(QStringLiteral("NF_RESPTEC_EMAIL")).trimmed(),
            cfg.LeConfig(QStringLiteral("NF_RESPTEC_FONE")).trimmed()};
}

QString RodapeImpressao(TConfig &cfg)
{
    const QString site = cfg.LeConfig(QStringLiteral("NF_SITE_FABRICANTE")).trimmed();
    return site.isEmpty() ? QStringLiteral("Trovex") : QStringLiteral("Trovex - ") + site;
}

} // namespace ConfiguracaoDFe
