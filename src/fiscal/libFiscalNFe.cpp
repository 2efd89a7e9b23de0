#include "fiscal/libFiscal.h"

#include "app/CatalogoConfig.h"
#include "app/QVBase.h"
#include "app/libConfig.h"
#include "nfe/ZIDeNFe.h"
#include "platform/core/Caminhos.h"

#include <QDir>
#include <QFileInfo>

void TFiscal::ExigirCertificadoA1(TConfig &cfg)
{
    if (!cfg.NF_CertA1())
        return;
    const QString pfx = Caminhos::CaminhoArmazenado(cfg.NF_LocalCertA1());
    if (!pfx.isEmpty() && !QFileInfo(pfx).isFile())
        throw EQVErro(QStringLiteral("Certificado digital não encontrado: %1").arg(pfx));
}

bool TFiscal::ConfigurarNFe(TZIDeNFe &nfe, TCertificadosLoja *certificados)
{
    TConfig &cfg = config();
    TConfiguracoesNFe &conf = nfe.Configuracoes();

    // Environment
    if (cfg.NF_AmbienteProducao()) {
        conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taProducao);
        conf.WebServices().setVisualizar(false);
    } else {
        conf.WebServices().setAmbiente(TZIDeTipoAmbiente::taHomologacao);
        conf.WebServices().setVisualizar(true);
    }

    // Transport and signing
    conf.WebServices().setSSLType(LT_TLSv1_2);
    conf.Geral().setSSLXmlSignLib(xsLibXml2);
    conf.Certificados().setSenha(cfg.NF_Senha_Cert());

    // Model
    if (Modelo == 55) {
        conf.Geral().SetModeloDF(TpcnModeloDF::moNFe);
    } else if (Modelo == 65) {
        conf.Geral().SetModeloDF(TpcnModeloDF::moNFCe);
        conf.Geral().SetIdCSC(cfg.NF_ID_CSC());
        conf.Geral().SetCSC(cfg.NF_CSC());
    }

    // General: the digests of answers are checked, so a protocol that does not match
    // the document sent is never taken for an authorisation.
    conf.Geral().setSalvar(false);
    conf.Geral().SetVersaoDF(TpcnVersaoDF::ve400);
    conf.Geral().setAtualizarXMLCancelado(true);
    conf.Geral().setForcarGerarTagRejeicao938(TForcarGeracaoTag::fgtSempre);
    conf.Geral().setValidarDigest(true);
    conf.Geral().setRetirarAcentos(false);
    // A problem found while writing names the field for the operator (the default
    // template would leave its "%TAGNIVEL%" in the text).
    conf.Geral().setFormatoAlerta(QStringLiteral("Campo %TAG% (%DESCRICAO%, %ID%): %MSG%."));

    // Responsible technician: the code and its id as the company configured them;
    // without both, the document carries no idCSRT/hashCSRT.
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

    // Emission form
    if (!cfg.NF_Contigencia()) {
        conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teNormal);
    } else if (Modelo == 55) {
        if (cfg.NFServidorOffLine() == 0)
            conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCRS);
        else if (cfg.NFServidorOffLine() == 1)
            conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teSVCAN);
    } else if (Modelo == 65) {
        conf.Geral().setFormaEmissao(TZIDeTipoEmissao::teOffLine);
    }

    // Files
    const QString arquivos = Caminhos::CaminhoArmazenado(cfg.NF_Local_Arquivos());
    conf.Arquivos().setSalvar(true);
    conf.Arquivos().setSalvarEvento(true);
    conf.Arquivos().setSepararPorModelo(true);
    conf.Arquivos().setSepararPorMes(true);
    conf.Arquivos().setSalvarApenasNFeProcessadas(true);
    conf.Arquivos().setPathNFe(QDir(arquivos).filePath(QStringLiteral("NF")));
    conf.Arquivos().setPathEvento(QDir(arquivos).filePath(QStringLiteral("Evento")));
    conf.Arquivos().setPathSalvar(QDir(arquivos).filePath(QStringLiteral("NF")));
    conf.Arquivos().setPathSchemas(QDir(Caminhos::CaminhoArmazenado(cfg.NF_Local_Schemas())).filePath(QStringLiteral("NFe")));

    // Where the web services are and whom to trust, when the installation says so.
    const QString ini = cfg.LeConfig(QStringLiteral("NF_INI_SERVICOS")).trimmed();
    if (!ini.isEmpty())
        conf.Arquivos().setIniServicos(ini);
    const QString ca = cfg.LeConfig(QStringLiteral("NF_CA_BUNDLE")).trimmed();
    if (!ca.isEmpty())
        conf.WebServices().setCaBundle(ca);

    // The web services of the issuer's state
    const QString uf = cfg.UFEmissor().trimmed().toUpper();
    if (!uf.isEmpty())
        conf.WebServices().SetUF(uf);

    // Certificate
    bool temCertificado = false;
    const QString serie = cfg.Cert_Serial_Windows().trimmed();
    if (cfg.NF_CertA1()) {
        // ".\cert.pfx" is the program folder's. A file the user named that is missing
        // is told as such, with the path looked at; the default file of an
        // installation without a certificate yet only means "none" here (the settings
        // screens stay quiet) and is told as not found when a note is signed.
        if (cfg.NF_LocalCertA1().trimmed() != CatalogoConfig::Padrao(QStringLiteral("FISCAL"), "LOCAL CERTIFICADO A1"))
            ExigirCertificadoA1(cfg);
        const QString pfx = Caminhos::CaminhoArmazenado(cfg.NF_LocalCertA1());
        if (!pfx.isEmpty()) {
            // Named even when missing: whatever signs or sends later says the
            // file was not found, with its path, not that none was given.
            conf.Geral().setSSLCryptLib(cryOpenSSL);
            conf.Geral().setSSLHttpLib(httpOpenSSL);
            conf.Certificados().setArquivoPFX(pfx);
            temCertificado = QFileInfo(pfx).isFile();
        }
    } else {
        conf.Geral().setSSLCryptLib(cryWinCrypt);
        conf.Geral().setSSLHttpLib(httpWinHttp);
        nfe.SSL().LerCertificadosStore();
        if (certificados) {
            certificados->itens = QStringList{QString()};
            certificados->escolhido = 0;
            TListaCertificados &lista = nfe.SSL().ObterListaCertificados();
            for (int i = 0; i < lista.Count(); ++i) {
                const TDadosCertificado *c = lista[i];
                certificados->itens << c->RazaoSocial() + QStringLiteral("|") + c->NumeroSerie();
                if (!serie.isEmpty() && c->NumeroSerie() == serie)
                    certificados->escolhido = int(certificados->itens.size()) - 1;
            }
        }
        if (!serie.isEmpty()) {
            conf.Certificados().setNumeroSerie(serie);
            nfe.SSL().CarregarCertificado();
        }
    }
    if (!temCertificado && serie.isEmpty())
        return false;

    CNPJ_CERT = nfe.SSL().ObterCertCNPJ();
    RazaoCert = nfe.SSL().ObterCertRazaoSocial();
    ValidadeCert = nfe.SSL().ObterCertDataVenc().date();
    return true;
}
