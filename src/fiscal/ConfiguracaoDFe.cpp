#include "fiscal/ConfiguracaoDFe.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "dfe/ZIDeDFe.h"
#include "dfe/ZIDeDFeConfiguracoes.h"
#include "dfe/codes/ZIDeDFeUtil.h"
#include "dfe/ssl/ZIDeDFeSSL.h"
#include "platform/core/Caminhos.h"

#include <QFileInfo>

#include <algorithm>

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
    const TChavesDaLoja chaves(cfg); // the caller's reading of the shop's switches, or one of its own
    conf.WebServices().setAmbiente(cfg.NF_AmbienteProducao() ? TZIDeTipoAmbiente::taProducao
                                                             : TZIDeTipoAmbiente::taHomologacao);
    const QString uf = cfg.UFEmissor().trimmed().toUpper();
    if (!uf.isEmpty())
        conf.WebServices().SetUF(uf);

    conf.WebServices().setSSLType(LT_TLSv1_2);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Geral().setValidarDigest(true);
    // A problem found while writing names the field for the operator (the default
    // template would leave its "%TAGNIVEL%" in the text).
    conf.Geral().setFormatoAlerta(QStringLiteral("Campo %TAG% (%DESCRICAO%, %ID%): %MSG%."));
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

QString JustificativaContingencia(TConfig &cfg)
{
    return QStringLiteral("Contingência por motivo de indisponibilidade no serviço da SEFAZ-%1")
        .arg(cfg.UFEmissor().trimmed().toUpper());
}

int CodigoNumerico(const QString &chaveGuardada, int modelo, int serie, int numero,
                   const std::function<int()> &sorteia)
{
    // The key: cUF(2) AAMM(4) CNPJ(14) mod(2) serie(3) number(9) tpEmis(1) code(8) DV(1).
    const auto digitos = [](const QString &s) {
        return !s.isEmpty()
               && std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    const QString chave = chaveGuardada.trimmed();
    if (chave.size() == 44 && digitos(chave.mid(20, 24)) && chave.mid(20, 2).toInt() == modelo
        && chave.mid(22, 3).toInt() == serie && chave.mid(25, 9).toInt() == numero) {
        const int codigo = chave.mid(35, 8).toInt();
        if (codigo > 0)
            return codigo;
    }
    const std::vector<int> &proibidos = ZIDeDFeUtil::CodigosNumericosProibidos(8);
    for (;;) {
        const int c = sorteia();
        if (c >= 10000000 && c <= 99999999 && c != numero
            && std::find(proibidos.begin(), proibidos.end(), c) == proibidos.end())
            return c;
    }
}

void AvisaArquivosNaoGravados(TZIDeDFe &componente, int cStat, const QString &xMotivo)
{
    const QList<TArquivoNaoGravado> falhas = componente.TomarArquivosNaoGravados();
    if (!falhas.isEmpty())
        TQVBase::Aviso(TextoArquivosNaoGravados(QString::number(cStat) + QStringLiteral(" - ") + xMotivo.trimmed(), falhas));
}

} // namespace ConfiguracaoDFe
